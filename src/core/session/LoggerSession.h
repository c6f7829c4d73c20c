// The logger configuration window's command sequences without the window: state, configuration read and write,
// checksum, telegram output word, store stop, reset, archives, date and time, and the analogue-input table and
// calibration. One Tick() does one step; what the window shows and asks goes through TLoggerSessionView.
// Owned by the session subsystem (logger configuration part).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "devicedefs/Types.h"
#include "interpreter/Interpreter.h"
#include "logger_config/KvrDiff.h"
#include "logger_config/KvrModel.h"
#include "logger_config/KvrText.h"
#include "reader/ReaderCmd.h"

namespace velmo {

class ReaderThread;

// The command hand-over the session drives (the reader thread in the program, a scripted logger in tests).
class ILoggerCmdChannel {
public:
    virtual ~ILoggerCmdChannel() = default;
    // Same contract as ReaderThread::ExecCmd: called repeatedly with the same record, 1 once it came back.
    virtual int ExecCmd(TReaderCmd& Cmd) = 0;
    virtual void SetReadTimeout(int32_t iMs) = 0;
    virtual void SetWriteTimeout(int32_t iMs) = 0;
    // Returns when the handed-over command has finished, or after uMaxMs at the latest.
    virtual void WaitForCompletion(uint32_t /*uMaxMs*/) {}
    // An interrupt: the command in flight ends within one read time-out, answered or not.
    virtual void EndCommandInFlight() {}
};

class TReaderThreadCmdChannel : public ILoggerCmdChannel {
public:
    explicit TReaderThreadCmdChannel(ReaderThread& t) : Thread(t) {}
    int ExecCmd(TReaderCmd& Cmd) override;
    void SetReadTimeout(int32_t iMs) override;
    void SetWriteTimeout(int32_t iMs) override;
    void WaitForCompletion(uint32_t uMaxMs) override;
    void EndCommandInFlight() override;

private:
    ReaderThread& Thread;
    int32_t iReadTimeout = 0;
};

// A command of the logger sequences ends this many read time-outs after it was sent, answered or not: a line that
// keeps sending noise would otherwise hold every piece of a configuration read until the interpreter's own much
// later deadline.
inline constexpr int32_t KVR_CMD_TIME_LIMIT_FACTOR = 2;

// How a safe write (TLoggerSession::StartSafeWriteConfig) ended.
enum class TSafeWriteResult {
    enNone,          // none started yet
    enRunning,
    enWritten,       // written, read back and equal to what was sent (text and checksum)
    enRefused,       // the configuration cannot be sent (a control byte in a text value); nothing was sent
    enBackupFailed,  // the logger's configuration could not be read or its backup not stored; nothing was sent
    enCancelled,     // ConfirmConfigWrite answered false; nothing was sent
    enWriteFailed,   // a write command failed or the logger did not confirm the text
    enVerifyFailed,  // the read-back differs from what was sent (or could not be read)
    enRestored,      // after a failure the backup was written back and read back equal
    enRestoreFailed, // writing the backup back failed as well
    enInterrupted,   // stopped on request (RequestCancel); a write without its closing checksum is not taken
};

// The status line after a safe write (German, UTF-8; the window translates it). Empty for enNone/enRunning.
std::string KvrSafeWriteStatus(TSafeWriteResult r);

// Where an interrupted safe write stopped, which says what the logger holds.
enum class TSafeWriteStop {
    enNotStopped,
    enBeforeWrite,     // state or backup read: nothing was sent, the logger keeps its configuration
    enDuringWrite,     // the new text was being sent: the logger may hold it, part of it or its old one
    enDuringReadBack,  // the logger took the new text; the read-back that compares it did not finish
    enDuringRestore,   // the backup was being written back or read back
};

// What the window shows and asks. Texts are UTF-8.
class TLoggerSessionView {
public:
    virtual ~TLoggerSessionView() = default;
    virtual void ShowMessage(const std::string& sText) = 0;  // message box "Velmo Device Utility", OK
    virtual bool Confirm(const std::string& sText) = 0;      // Yes / No
    // Input box; false on cancel.
    virtual bool AskValue(const std::string& sCaption, const std::string& sPrompt, std::string& sValue) = 0;
    virtual void SetBusy(bool /*bBusy*/) {}
    virtual void ProgressStart(bool /*bRead*/, int /*iMax*/) {}
    virtual void ProgressStep(int /*iBy*/) {}
    virtual void ProgressClose() {}
    virtual void LoggerStateRead() {}        // LoggerStatus() / HwIdLabel() changed
    virtual void ConfigTextChanged() {}      // ConfigText(), PcCrc() changed
    virtual void ConfigurationLoaded() {}    // both copies replaced: rebuild the tree, nothing selected
    virtual void CrcCompared() {}            // LoggerCrc() and the colours (CrcDiffers())
    virtual void TeleOutputWordRead() {}     // MmCfgLogger()/MmCfgPc() changed
    virtual void TeleOutputWordUnread() {}   // the ten boxes red
    virtual void CalTableCell(int /*iRow*/, int /*iCol*/, const std::string& /*sText*/) {}
    virtual void CalLog(const std::string& /*sLine*/) {}

    // Safe write (StartSafeWriteConfig), in this order:
    // 1. The session reads the logger's state, asks its length and checksum ("LC0", "LC READ CRC CFG") and, when
    //    they are those of a text known to have been on it (the reference copy, or a backup offered with
    //    SetKnownBackups), takes that text as the backup without reading the configuration again; otherwise it
    //    reads the configuration (the usual progress calls; the working copy is not touched, the reference copy
    //    and the text page get the logger's configuration). The backup is kept in a dated backup file, or is the
    //    offered backup file itself (SafeWriteBackupFile(), SafeWriteBackupReused()).
    // 2. ConfirmConfigWrite: the difference logger -> working copy, one entry per changed field (format each with
    //    FormatKvrDiffEntry, or show the entries' own fields); sBackupFile is the backup just written. Return true
    //    to write, false to cancel (nothing is sent). Called from Tick(); a modal dialog is fine.
    // 3. The write (the usual progress calls), then a read-back compared with what was sent, text and checksum.
    // 4. On a failed write or a differing read-back: the failure has been shown through ShowMessage; OfferRestore
    //    asks whether the backup shall be written back (sReason: what failed, UTF-8). true writes the backup and
    //    reads it back.
    // 5. SafeWriteFinished with the result (also SafeWriteResult()). After enWritten the reference copy equals the
    //    working copy; the window redraws the tree's difference marks.
    virtual bool ConfirmConfigWrite(const std::vector<TKvrDiffEntry>& /*Diff*/, const std::string& /*sBackupFile*/)
    {
        return false;
    }
    virtual bool OfferRestore(const std::string& /*sReason*/, const std::string& /*sBackupFile*/) { return false; }
    virtual void SafeWriteFinished(TSafeWriteResult /*Result*/) {}
};

// The window's command sequences; the numbers are those the logger window has always used (4 is not one).
enum class TLoggerSeq {
    enSeq_NONE = 0,
    enSeq_LOGGER_STATE = 1,
    enSeq_READ_CFG = 2,
    enSeq_WRITE_CFG = 3,
    enSeq_READ_MM_CFG = 5,
    enSeq_LOGGER_CRC = 6,
    enSeq_WRITE_MM_CFG = 7,
    enSeq_STORE_STOP_SET = 8,
    enSeq_STORE_STOP_RESET = 9,
    enSeq_DELETE_ARCHIVES = 10,
    enSeq_RESET_LOGGER = 11,
    enSeq_SET_DATE_TIME = 12,
    enSeq_READ_CAL_TABLE = 13,
    enSeq_SET_CAL_DEFAULTS = 14,
    enSeq_CALIBRATION = 15,
};

inline constexpr std::string_view MSG_LOGGER_STATE_FAILED = "Loggerstatus kann nicht gelesen werden!";
inline constexpr std::string_view MSG_CONFIG_READ_FAILED = "Kanalkonfiguration kann nicht gelesen werden!";
inline constexpr std::string_view MSG_PARAMETER_FAILED = "Parameter kann nicht gesetzt werden:";
inline constexpr std::string_view MSG_COM_PORT_FAILED = "Der COM-Port kann nicht ge\u00F6ffnet werden!";
inline constexpr std::string_view MSG_DELETE_ARCHIVES = "Wollen Sie alle im Kvr gespeicherten Werte l\u00F6schen?";
inline constexpr std::string_view MSG_CAL_NO_DIFFERENCE =
    "Abgleich nicht m\u00F6glich: die beiden Messpunkte unterscheiden sich nicht. Es wurde nichts geschrieben.";
inline constexpr std::string_view MSG_CAL_NO_VALUE = "Messwert kann nicht gelesen werden: ";
inline constexpr std::string_view KVR_DEL_MEM_ANSWER = "!!! ALL ARCHIVES DELETED !!!";
inline constexpr std::string_view MSG_CONTROL_BYTE =
    "Die Konfiguration enth\u00E4lt ein Steuerzeichen und wird nicht gesendet:";
inline constexpr std::string_view MSG_BACKUP_FAILED =
    "Die Konfiguration des Loggers kann nicht gesichert werden. Es wurde nichts geschrieben.";
// The configuration read for the backup did not arrive as the logger announced it: nothing is sent.
inline constexpr std::string_view MSG_BACKUP_UNVERIFIED =
    "Die Konfiguration des Loggers wurde nicht fehlerfrei gelesen (L\u00E4nge oder CRC stimmen nicht mit den "
    "Angaben des Loggers \u00FCberein). Es wurde nichts geschrieben.";
inline constexpr std::string_view MSG_WRITE_VERIFIED =
    "Die Konfiguration wurde in den Logger geschrieben und zur\u00FCckgelesen: sie stimmt mit der gesendeten \u00FCberein.";
inline constexpr std::string_view MSG_SEQUENCE_INTERRUPTED = "Abgebrochen.";
inline constexpr std::string_view MSG_VERIFY_FAILED =
    "Die aus dem Logger zur\u00FCckgelesene Konfiguration weicht von der gesendeten ab:";

inline constexpr int32_t KVR_TIMEOUT_READ_CFG = 10000;
inline constexpr int32_t KVR_TIMEOUT_WRITE_CFG = 5000;
inline constexpr int32_t KVR_TIMEOUT_STATE_PAGE = 4000;
inline constexpr int KVR_CAL_PAUSE_MS = 1000;
// How often a measured-value request without the expected name is repeated before the calibration gives up.
inline constexpr int KVR_CAL_MAX_VALUE_REQUESTS = 10;

// Analogue signal paths of the calibration page (rows 1..10).
struct TKvrCalRow {
    std::string_view sLabel;
    std::string_view sGainPara;
    std::string_view sOffsetPara;
    std::string_view sCaption;
    std::string_view sPrompt1;
    std::string_view sPrompt2;
    std::string_view sAdcName;
    int iSource;
    std::string_view sInputModeCmd;  // empty: none
};
extern const std::array<TKvrCalRow, 10> KvrCalRows;
inline constexpr std::array<std::string_view, 5> AnalogInTableTypes = {"Description", "Gain", "Offset", "Defaultwerte",
                                                                       "Abgleich"};

// Calibration text helpers.
std::string DelNoNumberChars(std::string s);
std::string DelLeadingSpaces(std::string s);
// Result commands of a finished calibration (empty before its computation or with results that are no numbers).
std::vector<std::string> GenerateCalCmdList(const tKVR_Cal_Struct& cal,
                                            std::string_view sAccessCmd = KVR_DEFAULT_ACCESS_CMD);
std::string KvrDateCmd(int iYear, int iMonth, int iDay);
std::string KvrTimeCmd(int iHour, int iMinute, int iSecond);

// Opening the configuration for a found logger.
// The protocol settings the window's command thread works with (interpreter, id, time-outs, no retries).
void KvrApplyDeviceDetails(TInterpreterSettings& Settings, const TAutoDetectDevPara& Details, int32_t iTimeoutRead,
                           int32_t iTimeoutWrite, int32_t iDelayAfterCmd);
// Read time-out raised to what the longest expected answer needs at the connection's baud rate (9600 when the
// text is no number, also for a network connection).
int32_t KvrOpenComReadTimeout(const TInterpreterSettings& Settings, std::string_view sBaudrate);

class TLoggerSession {
public:
    using TClock = std::function<std::chrono::steady_clock::time_point()>;

    // pCmdChannel may be null (no logger connected): then no sequence starts. iTimeoutBak is the saved read time-out.
    TLoggerSession(ILoggerCmdChannel* pCmdChannel, TLoggerSessionView& SessionView, int32_t iTimeoutBak,
                   std::string sKvrCfgFolder);
    void SetClock(TClock NewClock) { Clock = std::move(NewClock); }
    // Access commands from the program settings (defaults KVR_DEFAULT_ACCESS_CMD / KVR_DEFAULT_RESET_ACCESS_CMD).
    void SetAccessCommands(std::string sAccessCmd, std::string sResetAccessCmd)
    {
        sAccess = std::move(sAccessCmd);
        sResetAccess = std::move(sResetAccessCmd);
    }

    // One step of the running sequence (the window's 25 ms timer). A step that collects an answer hands over the
    // next command at once, so the line does not wait for the next tick.
    void Tick();
    // For a front end with nothing else to do between ticks: returns when the command in progress has finished,
    // or after uMaxMs (the timer period) at the latest.
    void WaitForCompletion(uint32_t uMaxMs)
    {
        if (pChannel && Busy()) pChannel->WaitForCompletion(uMaxMs);
    }
    bool Busy() const { return iCFG_Cmd != TLoggerSeq::enSeq_NONE; }
    // Interrupt (Ctrl-C, or the window closed mid-sequence): the running command ends within one read time-out, an
    // unlocked sequence still sends its closing "MD6", a configuration read stops; the caller keeps ticking until
    // Busy() is false.
    void RequestCancel()
    {
        bCancel = true;
        if (pChannel && Busy()) pChannel->EndCommandInFlight();
    }
    bool CancelRequested() const { return bCancel; }
    TLoggerSeq RunningSequence() const { return iCFG_Cmd; }

    // Starting sequences; false when one is running or no logger is connected (nothing is queued).
    bool StartOnShow();  // state, then configuration read and checksum
    bool StartReadLoggerState();
    bool StartReadConfig();
    bool StartWriteConfig();  // regenerates the text from the working copy first
    // Backup, difference, write and read-back of the working copy (see TLoggerSessionView). False when it cannot
    // start (busy, no logger, or refused: SafeWriteResult() says which).
    bool StartSafeWriteConfig();
    // Backup files (KvrBackup) a safe write may take as the logger's configuration instead of reading it: one whose
    // station and HW-ID name this logger and whose length and checksum are what the logger reports.
    void SetKnownBackups(std::vector<std::string> aFiles) { aKnownBackups = std::move(aFiles); }
    bool StartReadMmCfg();
    bool StartWriteMmCfg();
    bool StartStoreStop(bool bStop);
    bool StartDeleteArchives();  // asks first
    bool StartResetLogger();
    bool StartSetDate(int iYear, int iMonth, int iDay);
    bool StartSetTime(int iHour, int iMinute, int iSecond);
    bool StartReadCalTable();
    bool StartSetCalDefaults(int iRow = 0);  // 0: all rows
    bool StartCalibration(int iRow);

    // File commands (no sequence, with or without a logger).
    // 0, -1 file missing, -2 does not decode, -3 decodes but is no complete configuration (LoadProblems() says
    // what is missing). The copies are replaced in every case but -1.
    int LoadConfigFile(const std::string& sFileName);
    const std::vector<std::string>& LoadProblems() const { return aLoadProblems; }
    int SaveConfigFile(const std::string& sFileName);  // 0 or -1 (backup of an existing file first)
    void LoadDefaultConfiguration();
    // After an edit of the working copy: the configuration text and the PC checksum follow (the working copy
    // itself is not touched; archive numbers are assigned in the text only).
    void WorkingCopyEdited();
    void SetMmCfgPc(uint32_t u) { uSetting_mm_cfg_PC = u; }

    // State for the window.
    TDevDescList DeviceDescList_Logger{}, DeviceDescList_PC{};
    TChDescList ChannelDescList_Logger{}, ChannelDescList_PC{};
    tKVR_GeneralSettings GeneralSettings_Logger{}, GeneralSettings_PC{};
    tKVR_Cal_Struct aCalVal;

    const TKvrLines& ConfigText() const { return slCfgText; }
    uint16_t PcCrc() const { return wCRC_PC; }
    uint16_t LoggerCrc() const { return wCRC_LOGGER; }
    bool CrcDiffers() const { return wCRC_PC != wCRC_LOGGER; }
    // The last configuration read arrived whole and as the logger describes it: the length it announced and the
    // checksum it reported both agree with the text received. Empty when it did; else what disagrees (UTF-8).
    std::string LastReadMismatch() const;
    bool LastReadVerified() const { return LastReadMismatch().empty(); }
    const TKvrLines& LoggerStatus() const { return slLoggerStatus; }
    const std::string& HwIdLabel() const { return sHwIdLabel; }
    uint32_t MmCfgLogger() const { return uSetting_mm_cfg_Logger; }
    uint32_t MmCfgPc() const { return uSetting_mm_cfg_PC; }
    const TReaderCmd& DevCmd() const { return Cmd; }
    TSafeWriteResult SafeWriteResult() const { return eSafeResult; }
    TSafeWriteStop SafeWriteStoppedAt() const { return eSafeStop; }
    const std::string& SafeWriteBackupFile() const { return sBackupFile; }
    // The last safe write took the logger's configuration from a known text instead of reading it, and the
    // backup file is an offered one, not a new one.
    bool SafeWriteSkippedRead() const { return bSkippedRead; }
    bool SafeWriteBackupReused() const { return bBackupReused; }
    // The difference logger -> working copy as the last safe write showed it.
    const std::vector<TKvrDiffEntry>& SafeWriteDiff() const { return aDiff; }
    TKvrConfig LoggerConfig() const { return {DeviceDescList_Logger, ChannelDescList_Logger, GeneralSettings_Logger}; }
    TKvrConfig PcConfig() const { return {DeviceDescList_PC, ChannelDescList_PC, GeneralSettings_PC}; }
    // The working copy holds edits that are neither in the logger nor in the file it was loaded from.
    bool HasUnwrittenEdits() const;

private:
    // A new sequence may start; an interrupt asked for an earlier one no longer counts.
    bool CanStart()
    {
        if (pChannel == nullptr || iCFG_Cmd != TLoggerSeq::enSeq_NONE) return false;
        bCancel = false;
        return true;
    }
    void StartList(TLoggerSeq iSeq, TKvrLines cmds, int32_t iTimeout);
    void SetCommand(std::string sCmd);
    void SetTimeouts(int32_t iMs);
    void End(bool bRestoreTimeouts);
    void SetText(TKvrLines lines);
    void ParameterFailed(const std::string& sCmd, const std::string& sAnswer = {});
    void Fail(const std::string& sText);  // shows the message and counts it for the safe write
    void StartStateRead(int32_t iTimeout);
    void StartConfigRead(int32_t iTimeout);
    void StartConfigCheck();  // "LC0" and "LC READ CRC CFG" only
    // A known text with the length and checksum the logger just reported (nullptr: none); sFile is the backup
    // file it came from, "" for the reference copy.
    const TKvrLines* KnownLoggerText(const std::string& sHwId, TKvrLines& Scratch, std::string& sFile) const;
    std::string LoggerHwId() const;
    void KeepBackupAndConfirm();
    void Step();
    int Exec();  // ExecCmd, noting a collection
    void StartCfgWrite(const TKvrLines& lines);
    void SafeWriteNext();
    void FinishSafeWrite(TSafeWriteResult r);
    void SafeWriteFailed(TSafeWriteResult r, const std::string& sReason);
    void StepLoggerState();
    void StepReadConfig();
    void StepLoggerCrc();
    void StepReadMmCfg();
    void StepList();
    bool ListCommandDone();  // checks and drops the finished first command; false when the list is empty now
    void StepCalibration();
    bool ReadMeasuredValue(const std::string& sName, bool bAdc, int iPoint);
    void CalLogStep(TKvrCalStep iStep);
    void FinishCalibration();

    ILoggerCmdChannel* pChannel;
    TLoggerSessionView& View;
    int32_t iTimeoutWrite_BAK;
    std::string sFolder;
    TClock Clock;
    std::string sAccess{KVR_DEFAULT_ACCESS_CMD};
    std::string sResetAccess{KVR_DEFAULT_RESET_ACCESS_CMD};

    TLoggerSeq iCFG_Cmd = TLoggerSeq::enSeq_NONE;
    bool bCFG_Cmd_State = false;  // a tick does no work unless it is set
    bool bOnFirstShowReadSettings = false;
    TKvrLines slLoggerCmds;
    TReaderCmd Cmd;
    TKvrCfgReceiver CfgReceiver;
    TKvrLines slCfgText;
    uint16_t wCRC_PC = 0;
    uint16_t wCRC_LOGGER = 0;
    TKvrLines slLoggerStatus;
    std::string sHwIdLabel;
    uint32_t uSetting_mm_cfg_Logger = 0;
    uint32_t uSetting_mm_cfg_PC = 0;
    int iAnalogCalParaIndex = 0;
    int iCalRequests = 0;
    std::chrono::steady_clock::time_point tPauseEnd{};
    bool bPausing = false;
    bool bCollected = false;  // the current step collected an answer

    // Safe write.
    enum class TSafePhase {
        enIdle,
        enState,
        enCheck,
        enBackupRead,
        enWrite,
        enVerifyRead,
        enRestoreWrite,
        enRestoreVerify
    };
    TSafePhase eSafePhase = TSafePhase::enIdle;
    TSafeWriteResult eSafeResult = TSafeWriteResult::enNone;
    TSafeWriteStop eSafeStop = TSafeWriteStop::enNotStopped;
    int iFailures = 0;            // messages shown since the phase began
    bool bCancel = false;
    int iCfgAnnounced = 0;  // length the logger announced for the configuration being read
    std::chrono::steady_clock::time_point tCfgReadStart{};
    bool bReadFailed = false;     // the last configuration read did not arrive whole
    bool bLoggerCrcRead = false;  // the logger reported a checksum after the last configuration read
    TKvrLines slSent;               // what the write sends
    TKvrLines slBackup;             // the logger's configuration before the write
    std::string sBackupFile;
    bool bCheckOnly = false;    // the running "read" asks only the length and the checksum
    bool bSkippedRead = false;  // the backup came from a known text
    bool bBackupReused = false; // ... and is an offered backup file
    TKvrLines slVerifiedText;   // the text the last read whose length and checksum agreed brought
    std::vector<std::string> aKnownBackups;
    std::vector<TKvrDiffEntry> aDiff;
    std::vector<std::string> aLoadProblems;
};

}  // namespace velmo
