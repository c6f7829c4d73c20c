// The per-device command thread: runs the commands a window hands over through ExecCmd, polls the instantaneous
// values in between, and reports every step to the window's views. Owned by the reader subsystem.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devicedefs/Types.h"
#include "interpreter/Interpreter.h"
#include "reader/InstValues.h"
#include "reader/IoData.h"
#include "reader/ReaderCmd.h"
#include "reader/ReaderView.h"

namespace velmo {

class TMyComObject;
class TEvent;

// The longest single sleep of the thread while it waits for bytes or for its poll interval: bounds how late the
// socket watch refreshes the interface label. Every hand-over, Terminate and baud change wakes it at once.
inline constexpr uint32_t READER_THREAD_MAX_IDLE_WAIT_MS = 100;
// The longest sleep while a sent poll waits for its answer (bytes wake the thread at once).
inline constexpr uint32_t READER_THREAD_ANSWER_WAIT_MS = 20;

// The command hand-over between a caller and the thread: enFree -> enHandedOver (ExecCmd) -> enFinished (the
// thread) -> enFree (ExecCmd collected it).
enum class TCmdHandOver { enFree = 0, enHandedOver = 1, enFinished = 2 };

class ReaderThread {
public:
    // All callers create the thread suspended; it starts with Resume().
    explicit ReaderThread(bool bCreateSuspended = true);
    ~ReaderThread();  // terminates and waits if still running
    ReaderThread(const ReaderThread&) = delete;
    ReaderThread& operator=(const ReaderThread&) = delete;

    // Terminal form.
    void Init(const TInterpreterSettings& Interpreter, TMyComObject* CommunicationObject, ReaderMemoView* IO_Memo,
              ReaderInstValView* Messwerte, ReaderLabelView* Interface_Label, const std::string& sName,
              ReaderIODataView* IO_ASCII_Data_Memo, ReaderIODataView* IO_BINAER_Data_Memo);
    // Configuration form: no communication memo.
    void Init(const TInterpreterSettings& Interpreter, TMyComObject* CommunicationObject, ReaderInstValView* Messwerte,
              ReaderLabelView* Interface_Label, const std::string& sName, ReaderIODataView* IO_ASCII_Data_Memo,
              ReaderIODataView* IO_BINAER_Data_Memo);
    // Device-search form: only the I/O data views.
    void Init(const TInterpreterSettings& Interpreter, TMyComObject* CommunicationObject, const std::string& sName,
              ReaderIODataView* IO_ASCII_Data_Memo, ReaderIODataView* IO_BINAER_Data_Memo);
    // Further optional views (before Resume).
    void SetIndicatorView(ReaderIndicatorView* pView) { Views.pIndicator = pView; }
    void SetMessageView(ReaderMessageView* pView) { Views.pMessage = pView; }
    // Called on the thread each time a handed-over command has completed (ExecCmd will return 1), so a front end
    // can collect it at once instead of on its next timer tick. Set before Resume; must not block.
    void SetCommandDoneNotify(std::function<void()> Fn) { CommandDoneNotify = std::move(Fn); }

    void Resume();     // starts the thread after Init; ends a pause
    void Terminate();  // asks the thread to end after its current step
    void WaitFor();    // waits for the end of the thread
    // Waits for the end while calling Pump (e.g. the GUI's event processing) every few milliseconds, so a view
    // call in flight that needs the GUI thread still completes.
    void WaitFor(const std::function<void()>& Pump);
    // No further view calls after this (a call already running completes). For the window's shutdown.
    void DetachViews();
    bool Finished() const { return bFinished.load(std::memory_order_acquire); }

    // Hand-over (GUI thread, called repeatedly with the same record): 1 when the finished command has been copied
    // back into Cmd, else 0.
    int ExecCmd(TReaderCmd& Cmd);
    // Waits up to uMaxMs for the handed-over command to finish (true when it has; also false once terminated), so
    // a front end with nothing else to do collects an answer when it arrives instead of on its next timer tick.
    bool WaitCmdDone(uint32_t uMaxMs);

    int SetNewBaudrate(int32_t iBaudrate);
    void SetReadTimeout(int32_t iTimeout);
    void SetWriteTimeout(int32_t iTimeout);
    int SetBaudrates4AutoDetect(const std::vector<std::string>& slBaudrates);
    int SetSearchDevPara4AutoDetect(int32_t iPara);
    void SetBlockMode();
    void ResetBlockMode();
    void SetBinaryViewMode() { bBinaryViewMode.store(true); }
    void ResetBinaryViewMode() { bBinaryViewMode.store(false); }
    void SetLanguage(bool bGerman);
    void ActiveIODataLog(bool bOn);
    void IODataLogWithCommPort(bool bOn) { bIODataLogWithCommPort.store(bOn); }
    int SetXmodemSendData(const std::string& sData);
    // Stops a running firmware transfer (CAN CAN to the boot loader); safe from any thread.
    void CancelXmodem()
    {
        if (CmdInterpreter) CmdInterpreter->CancelXmodem();
    }
    // See InterpreterClass::SetCmdTimeLimit / EndRunningCmdWithin; safe from any thread.
    void SetCmdTimeLimit(int32_t iMs)
    {
        if (CmdInterpreter) CmdInterpreter->SetCmdTimeLimit(iMs);
    }
    void EndRunningCmdWithin(uint32_t uMs)
    {
        if (CmdInterpreter) CmdInterpreter->EndRunningCmdWithin(uMs);
    }
    tXMODEM_SEND_INFO GetXmodemSendInfo() const;
    TInterpreterSettings GetSettings() const;
    std::string GetComPort() const;
    // Where the auto-detection stands (any thread): the baud rate being tried and the rounds started so far.
    void GetAutoDetectProgress(int32_t& iBaudrate, int32_t& iRounds) const;
    void GetModbusDevId(TModbusRTU_ReadDevId_ObjItem* pItems) const;
    // Column widths of the values grid are measured again at the next update.
    void Realign() { bRealign.store(true); }
    // Opens the value log file (the window forces ".txt" with ForceTxtExtension). 0 or -1.
    int GenerateInstValLogFile(const std::string& sFileName);
    // errno of the first failed open or write of the value log (0: none).
    int InstValLogWriteError() const { return LogFile.WriteError(); }
    // Copy of the latest values and their counter (incremented on every decoded poll, 0 while a poll is pending).
    std::vector<TInstMeasVal> GetInstMeasVal() const;
    int32_t GetNewInstValuesAvailable() const { return iNewInstValuesAvailable.load(); }
    int32_t GetInstValError() const { return iInstValError.load(); }
    bool HasDefaultCmd() const { return bHasDefCmd; }
    const TReaderCmd& GetDefCmd() const { return DefCmd; }

    // The label text for an interface state (both languages).
    static std::string InterfaceLabelText(TMyComObject* pComObj, bool bGerman);

private:
    friend class ChannelPause;
    void InitCommon(const TInterpreterSettings& Interpreter, TMyComObject* CommunicationObject, const TReaderViews& V,
                    const std::string& sName);
    void Execute();
    void ExecuteBody();
    void SetCmd2Process();
    bool IsAsciiCmd(int32_t iType) const;
    bool ViewsOn() const { return !bViewsDetached.load(std::memory_order_acquire); }
    void Wake();
    // Sleeps up to uMs or until woken; bOnChannel: also wake when bytes arrive.
    void IdleWait(uint32_t uMs, bool bOnChannel);
    void PauseGate(std::unique_lock<std::mutex>& ChannelLock);
    void RefreshLabel();
    void MemoLine(const std::string& s);
    void MemoTraffic(TTrafficDir Dir, const std::string& sText, bool bTime = true);
    bool bMemoPoll = false;  // the command on the line is an automatic value poll (thread-only)
    void ShowResult();
    void ShowInBuffer();
    void ShowAutoDetect();
    void ShowSent();
    void ShowError();
    void ShowAsciiRec(const std::string& sText);
    void UpdateInstValView();
    void AddIOData2Memo();
    void ReportException(const std::string& sClassName);

    // Set-up (GUI thread, before Resume).
    TMyComObject* ComObj = nullptr;
    std::unique_ptr<InterpreterClass> CmdInterpreter;
    TReaderViews Views;
    std::function<void()> CommandDoneNotify;
    TReaderCmd DefCmd;
    TInterpreterSettings Settings;  // the thread's copy; the interpreter's Modbus decoding writes into it
    std::string sThreadName;
    bool bHasDefCmd = false;
    bool bStartOnInit = false;

    // Hand-over. The GUI writes NewCmd only while iCmdDone is enFree, the thread only before it stores enFinished.
    TReaderCmd NewCmd;
    std::atomic<bool> bNewCmd{false};
    std::atomic<TCmdHandOver> iCmdDone{TCmdHandOver::enFree};
    std::mutex mtxDone;
    std::condition_variable cvDone;
    std::atomic<TReaderThreadCmd> iCmd{TReaderThreadCmd::READER_THREAD_NO_CMD};
    std::atomic<TProcessResult> iProcCmdRes{RET_VAL_SUCCESS};

    // Flags set by the GUI, read by the thread on its next pass.
    std::atomic<bool> bBlockMode{false};
    std::atomic<bool> bBinaryViewMode{false};
    std::atomic<bool> bRealign{false};
    std::atomic<bool> bLang_DEU{true};
    std::atomic<bool> bIODataLogWithCommPort{false};
    std::atomic<bool> bViewsDetached{false};

    // Thread-only state.
    TReaderCmd Cmd2Process;
    int32_t iDelay = 0;
    bool bDefInFlight = false;  // the default command has been sent and waits for its answer
    uint32_t cStartTickCount = 0;
    int32_t iRetryCnt = 0;
    std::string sRecDataBinary;
    std::string sASCII_RecStr;
    bool bLastLineComplete = true;
    std::string sExceptionOutputStr;

    // Values (decoded on the thread; copies handed out under mtxValues).
    mutable std::mutex mtxValues;
    std::vector<TInstMeasVal> InstMeasVal;
    std::atomic<int32_t> iNewInstValuesAvailable{0};
    std::atomic<int32_t> iInstValError{0};
    tXMODEM_SEND_INFO XmodemSendInfo;
    TInstValLogFile LogFile;

    // The channel lock: held by the thread around each use of the interpreter and the communication object, and
    // by GUI-thread calls that touch them (baud change, time-outs, ...). Never held during a view call or a sleep,
    // so a GUI thread that takes it never waits for itself.
    mutable std::mutex mtxChannel;
    std::atomic<int> iPauseRequests{0};
    std::condition_variable cvPause;

    // Sleeping and waking.
    std::mutex mtxWake;
    std::condition_variable cvWake;
    bool bWakePending = false;
    std::atomic<TEvent*> pReadEvent{nullptr};

    // Life cycle.
    std::thread Thread;
    std::atomic<bool> bTerminated{false};
    std::atomic<bool> bStarted{false};
    std::atomic<bool> bFinished{false};
    std::mutex mtxFinished;
    std::condition_variable cvFinished;
};

}  // namespace velmo
