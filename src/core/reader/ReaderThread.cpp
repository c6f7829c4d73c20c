// The per-device command thread.
#include "reader/ReaderThread.h"

#include <cxxabi.h>
#include <pthread.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <typeinfo>

#include "devicedefs/Errors.h"
#include "devicedefs/TextBytes.h"
#include "transport/ComObject.h"
#include "transport/Tick.h"

namespace velmo {

using enum TReaderThreadCmd;
using enum TCmdHandOver;

namespace {

std::string TimeText() { return LocalTimeText("%H:%M:%S"); }

std::string DateTimeText() { return LocalTimeText("%d.%m.%Y %H:%M:%S"); }

// Falls back to the raw name when the runtime cannot demangle it. __cxa_demangle returns a
// malloc'd buffer that the caller owns, hence the free; on failure p is null and freeing it does
// nothing.
std::string Demangle(const char* pcName)
{
    int iStatus = 0;
    char* p = abi::__cxa_demangle(pcName, nullptr, nullptr, &iStatus);
    std::string s = (iStatus == 0 && p) ? p : pcName;
    std::free(p);
    return s;
}

// Gives the wording for the overlap report in ExecCmd. The default branch keeps the return valid
// even for a number outside the enum.
const char* CmdKindText(TReaderThreadCmd iCmd)
{
    switch (iCmd) {
        case READER_THREAD_NO_CMD:
            return "NO COMMAND";
        case READER_THREAD_DEF_CMD:
            return "DEFAULT COMMAND";
        case READER_THREAD_SPEC_CMD:
            return "SPECIFIC COMMAND";
        default:
            return "ERROR: UNKNOWN COMMAND";
    }
}

const char* CmdResultText(TProcessResult iRes)
{
    switch (iRes) {
        case RET_VAL_SUCCESS:
            return "SUCCESS";
        case RET_VAL_RUNNING:
            return "RUNNING";
        case RET_VAL_SEND_CMD:
            return "SEND";
        case RET_VAL_RUNNING_AUTO_DETECT:
            return "RUNNING AUTO-DETECT";
        case RET_VAL_RUNNING_XMODEM_SEND:
            return "RUNNING XMODEM-SEND";
        case RET_VAL_SUCCESS_BINARY:
            return "SUCCESS BINARY";
        case RET_VAL_ERROR:
            return "ERROR";
        default:
            return "UNKNOWN CMD RESULT";
    }
}

// Decides when a command has ended. Step 2 of the loop hands a result back, and step 3 starts a
// new command, only on one of these two values; RET_VAL_SUCCESS_BINARY does not count as an end.
bool IsFinal(TProcessResult iRes)
{
    return iRes == RET_VAL_SUCCESS || iRes == RET_VAL_ERROR;
}

}  // namespace

// Holds the channel lock for a GUI-thread call, with priority over the thread's next step.
class ChannelPause {
public:
    explicit ChannelPause(ReaderThread& T) : t(T)
    {
        // Raised before the lock is requested, so PauseGate already makes the thread step aside
        // while this caller is still waiting. Wake then sets the receive event, which ends a read
        // that is holding the channel while it waits for data.
        t.iPauseRequests.fetch_add(1);
        t.Wake();
        Lock = std::unique_lock<std::mutex>(t.mtxChannel);
    }
    // Pauses may overlap: the thread passes its gate only when the counter is back at 0, so
    // several GUI calls in a row can all go first.
    ~ChannelPause()
    {
        t.iPauseRequests.fetch_sub(1);  // under the lock, so the thread's gate cannot miss it
        Lock.unlock();
        t.cvPause.notify_all();
    }

private:
    ReaderThread& t;
    std::unique_lock<std::mutex> Lock;
};

// Does not start the thread even when bCreateSuspended is false. It only notes the wish;
// InitCommon calls Resume once the port, settings and views are in place.
ReaderThread::ReaderThread(bool bCreateSuspended)
    : CmdInterpreter(std::make_unique<InterpreterClass>()), bStartOnInit(!bCreateSuspended)
{
    DefCmd.iInterpreterType = -1;
    NewCmd.iInterpreterType = -1;
}

// A std::thread that is destroyed while still joinable ends the process, so a started thread is
// stopped and joined here. After an earlier WaitFor the join is skipped, because the thread is no
// longer joinable.
ReaderThread::~ReaderThread()
{
    if (bStarted.load()) {
        Terminate();
        WaitFor();
    }
}

void ReaderThread::Init(const TInterpreterSettings& Interpreter, TMyComObject* CommunicationObject,
                        ReaderMemoView* IO_Memo, ReaderInstValView* Messwerte, ReaderLabelView* Interface_Label,
                        const std::string& sName, ReaderIODataView* IO_ASCII_Data_Memo,
                        ReaderIODataView* IO_BINAER_Data_Memo)
{
    // Starts from the present views so that the ones without a parameter here, such as pIndicator
    // and pMessage, keep their values.
    TReaderViews V = Views;
    V.pMemo = IO_Memo;
    V.pInstVal = Messwerte;
    V.pLabel = Interface_Label;
    V.pIOAscii = IO_ASCII_Data_Memo;
    V.pIOBinary = IO_BINAER_Data_Memo;
    InitCommon(Interpreter, CommunicationObject, V, sName);
}

// For windows without a memo: the null pointer makes the memo output methods do nothing.
void ReaderThread::Init(const TInterpreterSettings& Interpreter, TMyComObject* CommunicationObject,
                        ReaderInstValView* Messwerte, ReaderLabelView* Interface_Label, const std::string& sName,
                        ReaderIODataView* IO_ASCII_Data_Memo, ReaderIODataView* IO_BINAER_Data_Memo)
{
    Init(Interpreter, CommunicationObject, nullptr, Messwerte, Interface_Label, sName, IO_ASCII_Data_Memo,
         IO_BINAER_Data_Memo);
}

void ReaderThread::Init(const TInterpreterSettings& Interpreter, TMyComObject* CommunicationObject,
                        const std::string& sName, ReaderIODataView* IO_ASCII_Data_Memo,
                        ReaderIODataView* IO_BINAER_Data_Memo)
{
    Init(Interpreter, CommunicationObject, nullptr, nullptr, nullptr, sName, IO_ASCII_Data_Memo, IO_BINAER_Data_Memo);
}

void ReaderThread::InitCommon(const TInterpreterSettings& Interpreter, TMyComObject* CommunicationObject,
                              const TReaderViews& V, const std::string& sName)
{
    {
        // The pause keeps the thread out of the channel while port, settings and interpreter are
        // exchanged together. It must end before RefreshLabel below, which locks the same
        // non-recursive mutex and would otherwise block itself.
        ChannelPause Pause(*this);
        ComObj = CommunicationObject;
        Views = V;
        Settings = Interpreter;
        TInstValGridSetup Grid;
        {
            // Lock order is mtxChannel first, then mtxValues, the same as in the XMODEM branch of
            // ExecuteBody. Taking them the other way round somewhere could deadlock.
            std::lock_guard<std::mutex> Lock(mtxValues);
            // Must run before CmdInterpreter->Init: for Modbus it writes the generated value list
            // into Settings, and the interpreter is then set up with that extended copy.
            InitDefaultCmd4InstValues(Settings, DefCmd, InstMeasVal, Grid, Views.pInstVal != nullptr);
        }
        if (Views.pInstVal && ViewsOn()) Views.pInstVal->SetupInstValGrid(Grid);
        CmdInterpreter->Init(ComObj, Settings);
        sThreadName = sName;
        // Kept as an atomic pointer so that Wake can set the event without the channel lock, which
        // the thread may be holding in a read.
        pReadEvent.store(ComObj ? ComObj->GetReadDataEvent() : nullptr);
        const bool bAscii = Settings.sInterpreter.Type() == enASCII_INTERPRETER;
        // ASCII devices have no default command. For others a telegram number alone is enough
        // here, though ExecuteBody sends the command only if polling or automatic values are set
        // as well.
        bHasDefCmd = !bAscii && (Settings.bPollInstValues || Settings.bDeviceWithAutoInstValues ||
                                 !Settings.sTeleNrMomentanwerte.empty());
    }
    RefreshLabel();
    if (bStartOnInit) Resume();
}

void ReaderThread::Resume()
{
    // The exchange lets just the first call create the thread, so Resume may be repeated, for
    // instance by a second Init.
    if (!bStarted.exchange(true)) Thread = std::thread(&ReaderThread::Execute, this);
}

// Only asks the thread to stop and returns at once; WaitFor does the joining. The flag is set
// before Wake so that the woken thread finds it.
void ReaderThread::Terminate()
{
    bTerminated.store(true, std::memory_order_release);
    Wake();
}

void ReaderThread::WaitFor()
{
    if (bStarted.load() && Thread.joinable()) Thread.join();
}

// For a caller that has to keep serving its own events while the thread ends, because the thread's
// last view calls may depend on them. Pump runs about every 5 ms until Execute reports its end,
// then the plain WaitFor joins. An empty Pump is allowed.
void ReaderThread::WaitFor(const std::function<void()>& Pump)
{
    if (!bStarted.load()) return;
    std::unique_lock<std::mutex> Lock(mtxFinished);
    while (!bFinished.load(std::memory_order_acquire)) {
        // Pump runs unlocked, otherwise Execute could not take mtxFinished to set bFinished while
        // events are being served.
        Lock.unlock();
        if (Pump) Pump();
        Lock.lock();
        cvFinished.wait_for(Lock, std::chrono::milliseconds(5),
                            [this] { return bFinished.load(std::memory_order_acquire); });
    }
    Lock.unlock();
    WaitFor();
}

void ReaderThread::DetachViews()
{
    bViewsDetached.store(true, std::memory_order_release);
}

// Ends both kinds of sleep: the condition variable for waits off the channel, the receive event
// for waits and reads on it. bWakePending remembers a call made while the thread is busy, so its
// next IdleWait returns at once.
void ReaderThread::Wake()
{
    {
        std::lock_guard<std::mutex> Lock(mtxWake);
        bWakePending = true;
    }
    cvWake.notify_all();
    // A spurious receive event only makes the next read return no bytes.
    if (TEvent* pEv = pReadEvent.load()) pEv->Set();
}

// Sleeps for at most uMs and may return early, so callers must check their condition again. With
// bOnChannel set, incoming data ends the wait too; if the port has no receive event, the wait
// falls back to the condition variable. The pending wake is used up on the way out.
void ReaderThread::IdleWait(uint32_t uMs, bool bOnChannel)
{
    if (uMs == 0) return;
    if (bOnChannel) {
        if (TEvent* pEv = pReadEvent.load()) {
            {
                std::lock_guard<std::mutex> Lock(mtxWake);
                // A read may already have consumed the event that Wake set. The flag still shows
                // the request, so the thread does not sleep through it.
                if (bWakePending) {
                    bWakePending = false;
                    return;
                }
            }
            // The interpreter's read waits on the same event: leave it set for that read.
            if (pEv->WaitFor(uMs)) pEv->Set();
            std::lock_guard<std::mutex> Lock(mtxWake);
            bWakePending = false;
            return;
        }
    }
    std::unique_lock<std::mutex> Lock(mtxWake);
    cvWake.wait_for(Lock, std::chrono::milliseconds(uMs), [this] { return bWakePending; });
    bWakePending = false;
}

// Called with the channel lock held. The wait releases the lock while a ChannelPause is pending
// and takes it back afterwards. A std::mutex promises no fairness, so without this gate the
// looping thread could keep winning the lock over a GUI call.
void ReaderThread::PauseGate(std::unique_lock<std::mutex>& ChannelLock)
{
    cvPause.wait(ChannelLock, [this] { return iPauseRequests.load() == 0; });
}

// Meant to be called repeatedly with the same Cmd until it returns 1. The first call on a free
// slot hands the command over and gives 0, calls during execution give 0, and the call after the
// end copies the results into Cmd, frees the slot and gives 1. If an earlier result is still
// waiting, Cmd is overwritten with that result and not started.
int ReaderThread::ExecCmd(TReaderCmd& Cmd)
{
    if (Cmd.bFirstCall) {
        if (iCmdDone.load(std::memory_order_acquire) != enFree && Views.pIOAscii && ViewsOn()) {
            const std::string sSep(65, '/');
            const TIOTextStyle Style;
            Views.pIOAscii->AddFormattedText(sSep + "\n", Style);
            Views.pIOAscii->AddFormattedText("!!! Error new cmd before last cmd completed !!!\n", Style);
            Views.pIOAscii->AddFormattedText(std::string(CmdKindText(iCmd.load())) + "\n", Style);
            Views.pIOAscii->AddFormattedText(std::string(CmdResultText(iProcCmdRes.load())) + "\n", Style);
            Views.pIOAscii->AddFormattedText(sSep + "\n", Style);
        }
        // Cleared on the first call whether or not a report was written, so the repeated calls
        // that wait for the result do not report an overlap with their own command.
        Cmd.bFirstCall = false;
    }
    switch (iCmdDone.load(std::memory_order_acquire)) {
        case enFree:
            // NewCmd belongs to the caller while the slot is free or finished and to the thread in
            // between. It is filled before the release stores below, so the thread sees a complete
            // command.
            NewCmd = Cmd;
            // The slot is marked busy before the thread can see the command, so a fast finish (2) is never
            // overwritten by the hand-over's own store.
            iCmdDone.store(enHandedOver, std::memory_order_release);
            bNewCmd.store(true, std::memory_order_release);
            Wake();
            return 0;
        case enFinished:
            Cmd = NewCmd;
            iCmdDone.store(enFree, std::memory_order_release);
            return 1;
        default:
            return 0;
    }
}

// True only when a result is ready. A time-out gives false, and so does termination without a
// result. The slot is left as it is: ExecCmd still has to be called to fetch the result and free
// it.
bool ReaderThread::WaitCmdDone(uint32_t uMaxMs)
{
    std::unique_lock<std::mutex> Lock(mtxDone);
    return cvDone.wait_for(Lock, std::chrono::milliseconds(uMaxMs), [this] {
        return iCmdDone.load(std::memory_order_acquire) == enFinished || bTerminated.load(std::memory_order_acquire);
    }) && iCmdDone.load(std::memory_order_acquire) == enFinished;
}

int ReaderThread::SetNewBaudrate(int32_t iBaudrate)
{
    if (!ComObj) return ERROR_COM_OBJECT_IS_NIL;
    int iRes = 0;
    std::string sLabel;
    {
        ChannelPause Pause(*this);
        iRes = ComObj->SetNewBaudrate(iBaudrate);
        // Fetched again because Wake and IdleWait use the cached pointer, which has to match the
        // port as it is after the change.
        pReadEvent.store(ComObj->GetReadDataEvent());
        sLabel = InterfaceLabelText(ComObj, bLang_DEU.load());
    }
    // Written after the pause has ended. A view that passes the call on to another thread would
    // otherwise wait with the channel locked, and that thread might want the channel itself.
    if (Views.pLabel && ViewsOn()) Views.pLabel->SetLabelText(sLabel);
    return iRes;
}

void ReaderThread::SetReadTimeout(int32_t iTimeout)
{
    ChannelPause Pause(*this);
    CmdInterpreter->SetReadTimeout(iTimeout);
}

void ReaderThread::SetWriteTimeout(int32_t iTimeout)
{
    ChannelPause Pause(*this);
    CmdInterpreter->SetWriteTimeout(iTimeout);
}

int ReaderThread::SetBaudrates4AutoDetect(const std::vector<std::string>& slBaudrates)
{
    if (!CmdInterpreter) return -1;
    ChannelPause Pause(*this);
    return CmdInterpreter->SetBaudrates4AutoDetect(slBaudrates);
}

int ReaderThread::SetSearchDevPara4AutoDetect(int32_t iPara)
{
    ChannelPause Pause(*this);
    return CmdInterpreter->SetSearchDevPara4AutoDetect(iPara);
}

// Stops polling but not handed-over commands. The flag is read when a poll has ended or the next
// command is chosen, so a poll in progress is completed and one already scheduled may still go
// out.
void ReaderThread::SetBlockMode()
{
    bBlockMode.store(true);
    Wake();
}

void ReaderThread::ResetBlockMode()
{
    bBlockMode.store(false);
    Wake();
}

void ReaderThread::SetLanguage(bool bGerman)
{
    // The interface label is written in the thread's language: a switch rewrites it at once.
    if (bLang_DEU.exchange(bGerman) != bGerman) RefreshLabel();
}

void ReaderThread::ActiveIODataLog(bool bOn)
{
    ChannelPause Pause(*this);
    CmdInterpreter->ActiveIODataLog(bOn);
}

int ReaderThread::SetXmodemSendData(const std::string& sData)
{
    ChannelPause Pause(*this);
    return CmdInterpreter->SetXmodemSendData(sData);
}

// Needs only mtxValues, so a progress display does not have to wait for a transfer step that holds
// the channel.
tXMODEM_SEND_INFO ReaderThread::GetXmodemSendInfo() const
{
    std::lock_guard<std::mutex> Lock(mtxValues);
    return XmodemSendInfo;
}

// Takes the plain lock without a pause request, so it does not cut a running step short and may
// wait until that step releases the channel.
TInterpreterSettings ReaderThread::GetSettings() const
{
    std::lock_guard<std::mutex> Lock(mtxChannel);
    return Settings;
}

std::string ReaderThread::GetComPort() const
{
    std::lock_guard<std::mutex> Lock(mtxChannel);
    return ComObj ? ComObj->GetComPort() : std::string();
}

void ReaderThread::GetModbusDevId(TModbusRTU_ReadDevId_ObjItem* pItems) const
{
    std::lock_guard<std::mutex> Lock(mtxChannel);
    CmdInterpreter->GetModbusDevId(pItems);
}

int ReaderThread::GenerateInstValLogFile(const std::string& sFileName)
{
    // Works on a copy, so mtxValues is not held while the file is opened and its header written.
    std::vector<TInstMeasVal> Values = GetInstMeasVal();
    return LogFile.Open(sFileName, Values);
}

std::vector<TInstMeasVal> ReaderThread::GetInstMeasVal() const
{
    std::lock_guard<std::mutex> Lock(mtxValues);
    return InstMeasVal;
}

// The caller holds the channel lock when pComObj is in use by the thread, since port name and
// state are read here. An open port COM3 gives "Interface: COM3 (open)" in English, and a null
// object gives "Interface: -".
std::string ReaderThread::InterfaceLabelText(TMyComObject* pComObj, bool bGerman)
{
    std::string s = bGerman ? "Schnittstelle: " : "Interface: ";
    if (!pComObj) return s + "-";
    s += pComObj->GetComPort();
    if (pComObj->IsSocketConnection()) {
        switch (pComObj->SocketState()) {
            case SOCKET_INVALID:
                s += " (Socket: unknown state)";
                break;
            case SOCKET_DISCONNECT:
                s += " (Socket: disconnect)";
                break;
            case SOCKET_CONNECTING:
                s += " (Socket: connecting)";
                break;
            case SOCKET_CONNECT:
                s += " (Socket: connect)";
                break;
            default:
                break;  // the short lookup state has no text of its own
        }
        const std::string sErr = pComObj->GetErrorString();
        if (!sErr.empty()) s += " " + sErr;
    } else if (pComObj->IsComOpen()) {
        s += bGerman ? " (geöffnet)" : " (open)";
    } else {
        s += bGerman ? " (geschlossen)" : " (closed)";
    }
    return s;
}

// Takes mtxChannel itself and must not be called with it held. The text is built under the lock
// and shown after its release.
void ReaderThread::RefreshLabel()
{
    if (!Views.pLabel || !ViewsOn()) return;
    std::string sLabel;
    {
        std::unique_lock<std::mutex> Lock(mtxChannel);
        sLabel = InterfaceLabelText(ComObj, bLang_DEU.load());
    }
    Views.pLabel->SetLabelText(sLabel);
}

// ----------------------------------------------------------------------------------------------------------------
// Memo output

bool ReaderThread::IsAsciiCmd(int32_t iType) const
{
    // Type -1 stands for the device's own interpreter, so only then do the settings decide. A
    // command with another explicit type is not ASCII even on an ASCII device.
    return iType == enASCII_INTERPRETER ||
           (iType == -1 && Settings.sInterpreter.Type() == enASCII_INTERPRETER);
}

void ReaderThread::MemoLine(const std::string& s)
{
    if (Views.pMemo && ViewsOn()) Views.pMemo->AddLine(s);
}

// bMemoPoll marks whether the line comes from the polled default command or from anything else.
// Without bTime the time field stays empty.
void ReaderThread::MemoTraffic(TTrafficDir Dir, const std::string& sText, bool bTime)
{
    if (Views.pMemo && ViewsOn()) Views.pMemo->AddTraffic({Dir, bMemoPoll, bTime ? TimeText() : std::string(), sText});
}

// Builds lines from text that arrives in pieces and shows an unfinished line at once, replacing it
// as it grows. With the last line complete, "AB" adds a line "AB"; a following "C\r\nD" turns it
// into "ABC" and adds "D", which stays buffered. A CR LF split over two calls is found as well.
// The caller must have checked that Views.pMemo is set.
void ReaderThread::ShowAsciiRec(const std::string& sText)
{
    sASCII_RecStr += sText;
    auto Put = [this](const std::string& sLine) {
        const TTrafficLine Line{TTrafficDir::enReceived, bMemoPoll, {}, sLine};
        if (!bLastLineComplete)
            Views.pMemo->ReplaceLastTraffic(Line);
        else
            Views.pMemo->AddTraffic(Line);
    };
    size_t iPos;
    while ((iPos = sASCII_RecStr.find("\r\n")) != std::string::npos) {
        Put(sASCII_RecStr.substr(0, iPos));
        sASCII_RecStr.erase(0, iPos + 2);
        // Set after each finished line so that the next Put adds a line instead of overwriting
        // this one.
        bLastLineComplete = true;
    }
    if (!sASCII_RecStr.empty()) {
        Put(sASCII_RecStr);
        bLastLineComplete = false;
    }
}

void ReaderThread::ShowResult()
{
    if (!Views.pMemo || !ViewsOn()) return;
    const std::string& sRes = Cmd2Process.sCmdRes;
    // Wider than IsAsciiCmd: on an ASCII device the line assembly is used whatever type the
    // command names.
    const bool bAscii = Cmd2Process.iInterpreterType == enASCII_INTERPRETER ||
                        Settings.sInterpreter.Type() == enASCII_INTERPRETER;
    if (bBinaryViewMode.load()) {
        // Each result byte becomes two hex digits and a blank, so "AB" is shown as "41 42 ".
        const std::string s = IODataBinaryText(sRes) + Cmd2Process.sSendData;
        if (!s.empty()) MemoTraffic(TTrafficDir::enReceived, s);
    } else if (bAscii) {
        ShowAsciiRec(sRes);
    } else if (!sRes.empty()) {
        MemoTraffic(TTrafficDir::enReceived, sRes + Cmd2Process.sSendData);
    }
}

// Shows the raw received text after a failed command, when the decoded result may say little.
// Outside binary mode an empty buffer still gives a line, which tells the reader that nothing
// arrived.
void ReaderThread::ShowInBuffer()
{
    if (!Views.pMemo || !ViewsOn()) return;
    const std::string& sIn = Cmd2Process.sInBuffer;
    if (bBinaryViewMode.load()) {
        if (!sIn.empty()) MemoTraffic(TTrafficDir::enReceived, IODataBinaryText(sIn));
    } else if (IsAsciiCmd(Cmd2Process.iInterpreterType)) {
        MemoTraffic(TTrafficDir::enReceived, sIn, false);
    } else {
        MemoTraffic(TTrafficDir::enReceived, sIn);
    }
}

void ReaderThread::ShowAutoDetect()
{
    if (!Cmd2Process.sAutoDetectData.empty()) MemoTraffic(TTrafficDir::enNote, Cmd2Process.sAutoDetectData);
}

void ReaderThread::ShowSent()
{
    // Outside binary mode nothing is shown for a command without text, and ASCII commands are
    // listed without the time.
    if (!Views.pMemo || !ViewsOn()) return;
    const std::string& sSent = Cmd2Process.sSendData;
    if (bBinaryViewMode.load()) {
        if (!sSent.empty()) MemoTraffic(TTrafficDir::enSent, sSent + "\r");
    } else if (!Cmd2Process.sCmd.empty()) {
        if (IsAsciiCmd(Cmd2Process.iInterpreterType))
            MemoTraffic(TTrafficDir::enSent, sSent, false);
        else
            MemoTraffic(TTrafficDir::enSent, sSent);
    }
}

void ReaderThread::ShowError()
{
    if (!Views.pMemo || !ViewsOn()) return;
    // ASCII commands get no numbered error line; for them only an error of the port itself is
    // reported below.
    if (!IsAsciiCmd(Cmd2Process.iInterpreterType))
        MemoTraffic(TTrafficDir::enNote, "ERROR " + std::to_string(Cmd2Process.iError) + " [" +
                                             GetErrorString(Cmd2Process.iError, bLang_DEU.load()) + "]");
    std::string sComErr;
    {
        std::unique_lock<std::mutex> Lock(mtxChannel);
        if (ComObj && ComObj->IsError()) sComErr = ComObj->GetErrorString();
    }
    if (!sComErr.empty()) MemoTraffic(TTrafficDir::enNote, sComErr);
}

void ReaderThread::UpdateInstValView()
{
    if (!Views.pInstVal || !ViewsOn()) return;
    const std::vector<TInstValDisplayRow> Rows =
        MakeInstValDisplayRows(InstMeasVal, Settings, SystemDecimalSeparator());
    // The exchange passes a realignment request on to one update only and clears it in the same
    // step, so a request made meanwhile is kept for the next update.
    Views.pInstVal->UpdateInstValGrid(Rows, bRealign.exchange(false));
}

// Reads the atomics without the channel lock, so progress can be shown while a detection step
// holds it. The two numbers are loaded separately and may belong to slightly different moments.
void ReaderThread::GetAutoDetectProgress(int32_t& iBaudrate, int32_t& iRounds) const
{
    iBaudrate = CmdInterpreter->iAutoDetectBaudrate.load(std::memory_order_relaxed);
    iRounds = CmdInterpreter->iAutoDetectRounds.load(std::memory_order_relaxed);
}

void ReaderThread::AddIOData2Memo()
{
    std::string sIn, sOut, sPort;
    {
        std::unique_lock<std::mutex> Lock(mtxChannel);
        PauseGate(Lock);
        if (!CmdInterpreter->GetIODataLogState()) return;
        // Swapping with empty strings takes the recorded bytes and empties the interpreter's
        // buffers under one lock, so no byte is shown twice or lost in between. Without an ASCII
        // view the bytes are dropped, which keeps the buffers from growing.
        sIn.swap(CmdInterpreter->sIO_Data_Input);
        sOut.swap(CmdInterpreter->sIO_Data_Output);
        if (ComObj) sPort = ComObj->GetComPort();
    }
    if (sIn.empty() && sOut.empty()) return;
    if (!Views.pIOAscii || !ViewsOn()) return;
    const std::vector<TIODataBlock> Blocks =
        FormatIOData(sIn, sOut, IODataTimeText(), bIODataLogWithCommPort.load(), sPort);
    Views.pIOAscii->AddIOBlocks(Blocks, Views.pIOBinary);
}

void ReaderThread::ReportException(const std::string& sClassName)
{
    // Stored before any view is tried, so the text is kept even if the views are detached or fail.
    sExceptionOutputStr =
        DateTimeText() + ": " + "Unbehandelte Exception im ReaderThread (ReaderThread): " + sClassName;
    if (!ViewsOn()) return;
    // The report itself must not take the process down (the memo may be what failed).
    try {
        if (Views.pMemo) Views.pMemo->AddLine(sExceptionOutputStr);
    } catch (...) {
    }
    // Has its own try block so that a failing memo does not keep the message from being shown.
    try {
        if (Views.pMessage) Views.pMessage->ShowMessage(sExceptionOutputStr);
    } catch (...) {
    }
}

// ----------------------------------------------------------------------------------------------------------------
// The thread body

void ReaderThread::SetCmd2Process()
{
    // Chooses what follows when no handed-over command is running. The delay of 1 is a marker, not
    // a time: with NO_CMD it leads step 4 into the branch that only collects incoming data. The 0
    // lets a polled default command run at once.
    bDefInFlight = false;
    if (bBlockMode.load() || !bHasDefCmd) {
        iCmd.store(READER_THREAD_NO_CMD);
        iDelay = 1;
    } else {
        Cmd2Process = DefCmd;
        iCmd.store(READER_THREAD_DEF_CMD);
        iDelay = 0;
    }
}

void ReaderThread::Execute()
{
    // Linux limits thread names to 15 characters plus the terminator; a longer one would be
    // refused and not set.
    pthread_setname_np(pthread_self(), "ReaderThread");
    // An exception that leaves a std::thread function ends the whole process, so it is caught and
    // reported here. The loop is not resumed afterwards, but bFinished is still set, so waiters
    // are released.
    try {
        ExecuteBody();
    } catch (const std::exception& e) {
        ReportException(Demangle(typeid(e).name()));
    } catch (...) {
        ReportException("unknown exception");
    }
    {
        // Set under the mutex so that WaitFor cannot test the flag, miss the notification and then
        // go to sleep.
        std::lock_guard<std::mutex> Lock(mtxFinished);
        bFinished.store(true, std::memory_order_release);
    }
    cvFinished.notify_all();
}

void ReaderThread::ExecuteBody()
{
    iDelay = 0;
    Cmd2Process = DefCmd;
    // A start value that differs from the socket states, so the first pass over a socket
    // connection refreshes the label.
    int32_t iLastSocketState = -9999;
    cStartTickCount = TickCount();
    iRetryCnt = 0;
    iCmd.store(bHasDefCmd ? READER_THREAD_DEF_CMD : READER_THREAD_NO_CMD);
    // Read once for the whole run. If it is false while bHasDefCmd is true, the default kind is
    // selected but only waits for a handed-over command.
    const bool bPolled = Settings.bPollInstValues || Settings.bDeviceWithAutoInstValues;
    {
        std::unique_lock<std::mutex> Lock(mtxChannel);
        if (ComObj) ComObj->OpenEZCalibrationAPI();
    }

    while (!bTerminated.load(std::memory_order_acquire)) {
        // 1. Socket watch.
        bool bLabelChanged = false;
        {
            std::unique_lock<std::mutex> Lock(mtxChannel);
            PauseGate(Lock);
            if (ComObj && ComObj->IsSocketConnection()) {
                const int32_t iState = ComObj->SocketState();
                bLabelChanged = iState != iLastSocketState;
                iLastSocketState = iState;
            }
        }
        if (bLabelChanged) RefreshLabel();

        // 2. Kind-specific step.
        switch (iCmd.load()) {
            case READER_THREAD_DEF_CMD: {
                // The interval counts from cStartTickCount, not from the end of the answer. With
                // 1000 ms and 300 ms gone, 700 are left; after 1200 ms the result is 0 and the
                // poll is due.
                const int32_t iLeft = Settings.iPollIntervall - static_cast<int32_t>(TickCount() - cStartTickCount);
                iDelay = iLeft > 0 ? iLeft : 0;
                // A sent poll is evaluated as its answer arrives (on the receive event), not only once the poll
                // interval is over: answers that need more than one look (multi-line answers, gateway packets)
                // would otherwise always run into their time-out. The next poll still goes out one interval
                // after the last.
                bDefInFlight = bPolled && !IsFinal(iProcCmdRes.load());
                // A long remainder is slept in slices of at most READER_THREAD_MAX_IDLE_WAIT_MS
                // and worked out again on each pass, so the socket watch and the I/O views keep
                // running between polls. The 2 ms in the last branch keep a due poll from
                // spinning.
                if (!bPolled)
                    IdleWait(READER_THREAD_MAX_IDLE_WAIT_MS, false);  // nothing to run until a command comes
                else if (bDefInFlight)
                    IdleWait(READER_THREAD_ANSWER_WAIT_MS, true);
                else if (iDelay > 0)
                    IdleWait(static_cast<uint32_t>(iDelay) < READER_THREAD_MAX_IDLE_WAIT_MS
                                 ? static_cast<uint32_t>(iDelay)
                                 : READER_THREAD_MAX_IDLE_WAIT_MS,
                             false);
                else
                    IdleWait(2, false);
                break;
            }
            case READER_THREAD_SPEC_CMD:
                if (iDelay != 0) {
                    SetCmd2Process();
                } else if (IsFinal(iProcCmdRes.load())) {
                    // The order matters: the result is saved before SetCmd2Process overwrites
                    // Cmd2Process with the default command, and NewCmd is complete before
                    // enFinished lets ExecCmd copy it.
                    NewCmd = Cmd2Process;
                    SetCmd2Process();
                    iRetryCnt = 0;
                    iCmdDone.store(enFinished, std::memory_order_release);
                    // Runs on the reader thread with no lock held. The slot is already finished,
                    // so the callback may fetch the result with ExecCmd.
                    if (CommandDoneNotify) CommandDoneNotify();
                    {
                        // Taken once so a waiter between its check and its wait cannot miss the notification.
                        std::lock_guard<std::mutex> Lock(mtxDone);
                    }
                    cvDone.notify_all();
                }
                break;
            default:
                // Asked again on each pass without a command, so polling resumes soon after
                // ResetBlockMode, whose Wake ends the sleep below.
                SetCmd2Process();
                // Without a command the thread only collects what the device sends: sleep on the receive event.
                if (!bNewCmd.load(std::memory_order_acquire) && iCmd.load() == READER_THREAD_NO_CMD)
                    IdleWait(READER_THREAD_MAX_IDLE_WAIT_MS, true);
                break;
        }
        if (bTerminated.load(std::memory_order_acquire)) break;

        // 3. A handed-over command starts when no command is half-way.
        if (bNewCmd.load(std::memory_order_acquire) && IsFinal(iProcCmdRes.load())) {
            {
                std::unique_lock<std::mutex> Lock(mtxChannel);
                PauseGate(Lock);
                CmdInterpreter->Reset();
            }
            Cmd2Process = NewCmd;
            // Makes step 4 run the command in this same pass and replace the previous command's
            // final iProcCmdRes. With any other value the next pass would take the iDelay branch
            // of step 2 and drop the command.
            iDelay = 0;
            iCmd.store(READER_THREAD_SPEC_CMD);
            bNewCmd.store(false, std::memory_order_release);
            iRetryCnt = 0;
        }

        // 4. Execution.
        const TReaderThreadCmd iKind = iCmd.load();
        // A poll in flight goes on to execution although its interval is not over, because its
        // answer has to be looked at. A default command that is merely waiting for its turn does
        // nothing here.
        if (iDelay > 0 && !(iKind == READER_THREAD_DEF_CMD && bDefInFlight)) {
            if (iKind == READER_THREAD_NO_CMD) {
                bMemoPoll = false;
                TProcessResult iRes;
                // Receive the outputs of the idle read, so the send, request and detection texts
                // in Cmd2Process stay untouched.
                std::string sDummySend, sDummyReq, sDummyAuto;
                {
                    std::unique_lock<std::mutex> Lock(mtxChannel);
                    PauseGate(Lock);
                    iRes = CmdInterpreter->ProcessCmd(DUMMY_CMD_4_TERMINAL_MODE, Cmd2Process.iInterpreterType, false,
                                                      Cmd2Process.bCmd4AutoInstVal, sDummySend, sDummyReq, sDummyAuto,
                                                      Settings, cStartTickCount);
                    if (iRes == RET_VAL_SUCCESS) Cmd2Process.sCmdRes = CmdInterpreter->GetResult();
                }
                // Also controls step 3: a handed-over command starts only after this idle read has
                // reported success or an error.
                iProcCmdRes.store(iRes);
                if (iRes == RET_VAL_SUCCESS) ShowResult();
            }
        } else if ((iKind == READER_THREAD_DEF_CMD && bPolled) || iKind == READER_THREAD_SPEC_CMD) {
            bMemoPoll = iKind == READER_THREAD_DEF_CMD;
            TProcessResult iRes;
            int32_t iErr = 0, iMbErr = 0;
            {
                // Step and results share one lock, so a GUI call such as SetReadTimeout or Init
                // cannot change the interpreter between them. Everything shown later uses these
                // copies.
                std::unique_lock<std::mutex> Lock(mtxChannel);
                PauseGate(Lock);
                iRes = CmdInterpreter->ProcessCmd(Cmd2Process.sCmd, Cmd2Process.iInterpreterType, false,
                                                  Cmd2Process.bCmd4AutoInstVal, Cmd2Process.sSendData,
                                                  Cmd2Process.sRequestData, Cmd2Process.sAutoDetectData, Settings,
                                                  cStartTickCount);
                if (iRes == RET_VAL_SUCCESS || iRes == RET_VAL_ERROR) {
                    Cmd2Process.sCmdRes = CmdInterpreter->GetResult();
                    Cmd2Process.sInBuffer = CmdInterpreter->GetInBuffer();
                    Cmd2Process.sCmdParaRes = CmdInterpreter->GetParaResult();
                    iErr = CmdInterpreter->GetError();
                    iMbErr = CmdInterpreter->GetModbusError();
                }
                if (iRes == RET_VAL_RUNNING_XMODEM_SEND) {
                    std::lock_guard<std::mutex> VLock(mtxValues);
                    CmdInterpreter->GetXmodemSendInfo(XmodemSendInfo);
                }
            }
            iProcCmdRes.store(iRes);
            ShowAutoDetect();
            // The auto-detection keeps the pause after each of its probes itself: a second one after its last
            // probe would only delay the next id.
            const bool bAutoDetect = Cmd2Process.sCmd.rfind(READER_CMD_AUTO_DEVICE_DETECTION, 0) == 0;
            const int32_t iDelayAfterCmd = bAutoDetect ? 0 : Settings.iDelayTimeAfterCmd;
            switch (iRes) {
                case RET_VAL_SUCCESS: {
                    const uint32_t cEndTick = TickCount();
                    Cmd2Process.iError = 0;
                    Cmd2Process.iModbusException = iMbErr;
                    ShowResult();
                    if (iKind == READER_THREAD_DEF_CMD) {
                        {
                            std::lock_guard<std::mutex> VLock(mtxValues);
                            // The last argument is an index, not a count: three values give 2, an
                            // empty list gives -1.
                            GetInstValFromString(Cmd2Process.sCmdParaRes, InstMeasVal,
                                                 static_cast<int32_t>(InstMeasVal.size()) - 1, Settings);
                        }
                        // The result is published before the view hears of it, so whoever reacts to the view
                        // reads the state that goes with it.
                        iInstValError.store(0);
                        UpdateInstValView();
                        LogFile.WriteInstVal2LogFile(InstMeasVal);
                        // Counts the successful polls not yet followed by a new one; sending the
                        // next poll sets it back to 0.
                        iNewInstValuesAvailable.fetch_add(1);
                        if (Views.pIndicator && ViewsOn()) Views.pIndicator->SetIndicator(true);
                        iDelay = Settings.iPollIntervall - static_cast<int32_t>(cEndTick - cStartTickCount);
                        // Block mode set during the poll takes effect here, once the answer has
                        // been evaluated, so no telegram is cut off half-way.
                        if (bBlockMode.load()) {
                            iCmd.store(READER_THREAD_NO_CMD);
                            iDelay = 1;
                        }
                    }
                    // Sleeps without the channel lock, so GUI calls can use the port during the
                    // pause. The results have already been shown and, for a poll, published.
                    if (iDelayAfterCmd > 0) SleepMs(static_cast<uint32_t>(iDelayAfterCmd));
                    break;
                }
                case RET_VAL_SEND_CMD:
                    sRecDataBinary.clear();
                    // Clears what an earlier attempt left behind, so a retry that succeeds does
                    // not carry the old error number.
                    Cmd2Process.iError = 0;
                    Cmd2Process.iModbusException = 0;
                    ShowSent();
                    if (iKind == READER_THREAD_DEF_CMD) {
                        if (Views.pIndicator && ViewsOn()) Views.pIndicator->SetIndicator(false);
                        iNewInstValuesAvailable.store(0);
                    }
                    break;
                case RET_VAL_RUNNING_XMODEM_SEND:
                    // At most 2 ms between transfer steps, but an acknowledgement ends the wait when it arrives.
                    IdleWait(2, true);
                    break;
                case RET_VAL_ERROR:
                    Cmd2Process.iError = iErr;
                    Cmd2Process.iModbusException = iMbErr;
                    ShowResult();
                    ShowInBuffer();
                    ShowError();
                    if (iKind == READER_THREAD_DEF_CMD) {
                        {
                            // Only the validity changes under this lock; the view is updated after
                            // its release, from the reader thread.
                            std::lock_guard<std::mutex> VLock(mtxValues);
                            MarkInstValuesAsInvalid(InstMeasVal);
                        }
                        iInstValError.store(iErr);
                        UpdateInstValView();
                        iDelay = Settings.iPollIntervall;
                        if (bBlockMode.load()) {
                            iCmd.store(READER_THREAD_NO_CMD);
                            iDelay = 1;
                        }
                    } else if (iErr == ERROR_INTERPRETER_CMD_TIMEOUT && Cmd2Process.sAutoDetectData.empty() &&
                               iRetryCnt < static_cast<int32_t>(Settings.uNumRetries)) {
                        // Only handed-over commands are repeated, only after a time-out and not
                        // once detection text exists. With uNumRetries = 2 the command is sent up
                        // to three times; the third time-out stays final and goes to the caller.
                        // Each failed attempt has already been written to the memo.
                        ++iRetryCnt;
                        // A value that is not final also keeps step 2 from handing the error back
                        // and step 3 from starting another command in between.
                        iProcCmdRes.store(RET_VAL_SEND_CMD);  // the next pass sends the same command again
                    }
                    if (iDelayAfterCmd > 0) SleepMs(static_cast<uint32_t>(iDelayAfterCmd));
                    break;
                default:
                    break;  // running: the next pass asks again
            }
        }

        // 5. I/O data views.
        AddIOData2Memo();
    }

    // Counterpart to the open call before the loop, made under the channel lock because GUI calls
    // may still be using the port while the thread ends.
    std::unique_lock<std::mutex> Lock(mtxChannel);
    if (ComObj) ComObj->CloseEZCalibrationAPI();
}

}  // namespace velmo
