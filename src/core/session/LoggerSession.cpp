// Command sequences of the logger configuration and the analogue-input calibration.
#include "session/LoggerSession.h"

#include "session/DeviceConnection.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "devicedefs/Encoding.h"
#include "devicedefs/Errors.h"
#include "devicedefs/InputFile.h"
#include "devicedefs/FormatEntries.h"
#include "devicedefs/TextBytes.h"
#include "logger_config/KvrLists.h"
#include "reader/ReaderThread.h"

namespace velmo {

using enum TLoggerSeq;
using enum TKvrCalStep;

// Runs the logger's command sequences as a state machine that Tick advances without waiting for
// answers. A Start method loads the first command and names the sequence; each Tick hands the
// command over or collects its answer, and the Step method of that sequence picks the next command
// or calls End. A safe write chains several such sequences through eSafePhase, moving on whenever
// one of them has ended. The sequences share one command object, one command list and the
// channel's time-outs, so just one can run at a time.
int TReaderThreadCmdChannel::ExecCmd(TReaderCmd& Cmd) { return Thread.ExecCmd(Cmd); }
void TReaderThreadCmdChannel::SetReadTimeout(int32_t iMs)
{
    // The value is kept because EndCommandInFlight later uses it as the longest wait. The limit
    // for a whole command grows with it, by KVR_CMD_TIME_LIMIT_FACTOR; zero or a negative time-out
    // passes 0 as the limit.
    iReadTimeout = iMs;
    Thread.SetReadTimeout(iMs);
    Thread.SetCmdTimeLimit(iMs > 0 ? KVR_CMD_TIME_LIMIT_FACTOR * iMs : 0);
}
void TReaderThreadCmdChannel::EndCommandInFlight()
{
    // A negative time-out is raised to 0 before the cast; -1 would otherwise turn into a wait of
    // 4294967295 ms.
    Thread.EndRunningCmdWithin(static_cast<uint32_t>(std::max<int32_t>(iReadTimeout, 0)));
}
void TReaderThreadCmdChannel::SetWriteTimeout(int32_t iMs) { Thread.SetWriteTimeout(iMs); }
void TReaderThreadCmdChannel::WaitForCompletion(uint32_t uMaxMs) { Thread.WaitCmdDone(uMaxMs); }

// Callers number the rows from 1, so row n is element n - 1. The order matters: StartReadCalTable
// asks for the parameters in this order and ListCommandDone works out the table cell from the
// position of the answer alone. A row with an empty last field needs no command to switch the
// input before it is calibrated.
const std::array<TKvrCalRow, 10> KvrCalRows = {{
    {"Analog In 1 (buffer off)", "AIN1_BOFF_G", "AIN1_BOFF_O", "Abgleich Analog IN1 (buffer off)",
     "1. Referenzwert (mV):", "2. Referenzwert (mV):", "ADC CH2/3 (AIN1)", 2, "AIN1_CFG2"},
    {"Analog In 1 (buffer on)", "AIN1_BON_G", "AIN1_BON_O", "Abgleich Analog IN1 (buffer on)", "1. Referenzwert (mV):",
     "2. Referenzwert (mV):", "ADC CH2/3 (AIN1)", 2, "AIN1_CFG1"},
    {"Analog In 2 (buffer off)", "AIN2_BOFF_G", "AIN2_BOFF_O", "Abgleich Analog IN2 (buffer off)",
     "1. Referenzwert (mV):", "2. Referenzwert (mV):", "ADC CH4/5 (AIN2)", 3, "AIN2_CFG2"},
    {"Analog In 2 (buffer on)", "AIN2_BON_G", "AIN2_BON_O", "Abgleich Analog IN2 (buffer on)", "1. Referenzwert (mV):",
     "2. Referenzwert (mV):", "ADC CH4/5 (AIN2)", 3, "AIN2_CFG1"},
    {"Analog In 3 (buffer off)", "AIN3_BOFF_G", "AIN3_BOFF_O", "Abgleich Analog IN3 (buffer off)",
     "1. Referenzwert (mV):", "2. Referenzwert (mV):", "ADC CH6/7 (AIN3)", 4, "AIN3_CFG2"},
    {"Analog In 3 (buffer on)", "AIN3_BON_G", "AIN3_BON_O", "Abgleich Analog IN3 (buffer on)", "1. Referenzwert (mV):",
     "2. Referenzwert (mV):", "ADC CH6/7 (AIN3)", 4, "AIN3_CFG1"},
    {"PT100", "PT100_G", "PT100_O", "Abgleich PT100", "1. Referenzwert (\u00B0C):", "2. Referenzwert (\u00B0C):",
     "ADC CH0/1 (PT100)", 1, ""},
    {"rel. Humidity", "RH_G", "RH_O", "Abgleich rel. Feuchte", "1. Referenzwert (mV):", "2. Referenzwert (mV):",
     "ADC CH4/5 (REL-HUM)", 5, ""},
    {"UBat", "UBAT_G", "UBAT_O", "Abgleich Batteriespannung", "1. Referenzwert (mV):", "2. Referenzwert (mV):",
     "ADC CH6/7 (12V)", 6, ""},
    {"UBat current", "UBATC_G", "UBATC_O", "Abgleich Batteriestrom", "1. Referenzwert (A):", "2. Referenzwert (mV):",
     "ADC CH2/3 (Bat. curr.)", 7, ""},
}};

namespace {

constexpr double NO_NUMBER = -999999999.0;

std::string TrimBoth(std::string_view s) { return std::string(Trim(s)); }

// On failure v keeps the value the caller gave it, which is why callers set a default first.
// Blanks around the number are allowed.
bool ParseInt64(std::string_view s, int64_t& v)
{
    const std::optional<int64_t> i = ParseSignedInt<int64_t>(Trim(s));
    if (i) v = *i;
    return i.has_value();
}

double ToNumber(std::string_view s)
{
    double d = 0;
    return KvrStrToFloat(s, d) ? d : NO_NUMBER;
}

std::string FormatGeneral(double d)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
}

}  // namespace

// --- helpers ---------------------------------------------------------------------------------------------------

std::string DelNoNumberChars(std::string s)
{
    // Strips a unit from the end: "12.5 mV" loses "V" and "m" and stops at the blank, giving "12.5
    // ". The last character is never removed, so a text without digits such as "abc" comes back as
    // "a" and an empty one stays empty.
    while (s.size() > 1) {
        const char c = s.back();
        if ((c >= '0' && c <= '9') || c == '.' || c == ' ') break;
        s.pop_back();
    }
    return s;
}

std::string DelLeadingSpaces(std::string s)
{
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}

// Builds the command list that stores a calibration result: access, gain, offset, then the closing
// "MD6". An empty list means there is nothing to send, which StepCalibration reports as a failed
// calibration. The gain goes out in millionths and the offset in tens, so a gain of 1.0234567 is
// sent as 1023457. A negative offset is sent as its unsigned 32-bit pattern: -250 becomes -25 and
// then 4294967271. ListCommandDone reverses that pattern when it reads the table.
std::vector<std::string> GenerateCalCmdList(const tKVR_Cal_Struct& cal, std::string_view sAccessCmd)
{
    std::vector<std::string> cmds;
    if (cal.iCalStep == enCalPrepare || cal.iCalRow < 1 || cal.iCalRow > 10) return cmds;
    const double dGain = std::nearbyint(cal.dGain * 1000000.0);
    const double dOffset = std::nearbyint(cal.dOffset / 10.0);
    // A result that is no number (or beyond any integer) has nothing the logger could take.
    if (!std::isfinite(dGain) || !std::isfinite(dOffset) || std::fabs(dGain) > 9.0e18 || std::fabs(dOffset) > 9.0e18)
        return cmds;
    const TKvrCalRow& r = KvrCalRows[static_cast<size_t>(cal.iCalRow - 1)];
    const uint32_t uOffset = static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(dOffset)));
    cmds.push_back(std::string(sAccessCmd));
    cmds.push_back(std::string(r.sGainPara) + std::to_string(static_cast<int64_t>(dGain)));
    cmds.push_back(std::string(r.sOffsetPara) + std::to_string(uOffset));
    cmds.push_back("MD6");
    return cmds;
}

std::string KvrDateCmd(int iYear, int iMonth, int iDay)
{
    // The digits are built by arithmetic: 7 March 2024 gives 20240307 - 20000000 = 240307, so
    // "DD240307". No leading zeros are added, so the same day in 2005 gives "DD50307".
    return "DD" + std::to_string(iYear * 10000 + iMonth * 100 + iDay - 20000000);
}

std::string KvrTimeCmd(int iHour, int iMinute, int iSecond)
{
    // Built like the date and also without leading zeros: 09:05:03 gives "ZZ90503" and midnight
    // gives "ZZ0".
    return "ZZ" + std::to_string(iHour * 10000 + iMinute * 100 + iSecond);
}

std::string KvrSafeWriteStatus(TSafeWriteResult r)
{
    switch (r) {
    case TSafeWriteResult::enWritten: return std::string(MSG_WRITE_VERIFIED);
    case TSafeWriteResult::enRefused: return "Nichts gesendet: die Konfiguration enth\u00E4lt ein Steuerzeichen.";
    case TSafeWriteResult::enBackupFailed:
        return "Nichts geschrieben: die Konfiguration des Loggers konnte nicht sicher gelesen und gesichert werden.";
    case TSafeWriteResult::enCancelled: return "Nichts geschrieben.";
    case TSafeWriteResult::enWriteFailed: return "Das Schreiben ist fehlgeschlagen; der Logger hat den Text nicht best\u00E4tigt.";
    case TSafeWriteResult::enVerifyFailed:
        return "Das Schreiben ist fehlgeschlagen: die zur\u00FCckgelesene Konfiguration weicht von der gesendeten ab.";
    case TSafeWriteResult::enRestored:
        return "Das Schreiben ist fehlgeschlagen; die gesicherte Konfiguration wurde zur\u00FCckgeschrieben.";
    case TSafeWriteResult::enRestoreFailed:
        return "Das Schreiben ist fehlgeschlagen, das Zur\u00FCckschreiben der Sicherung ebenso.";
    case TSafeWriteResult::enInterrupted: return std::string(MSG_SEQUENCE_INTERRUPTED);
    // A write that has not begun or is still running has no outcome, and the caller gets an empty
    // text.
    case TSafeWriteResult::enNone:
    case TSafeWriteResult::enRunning: break;
    }
    return {};
}

// --- opening --------------------------------------------------------------------------------------------------

void KvrApplyDeviceDetails(TInterpreterSettings& s, const TAutoDetectDevPara& d, int32_t iTimeoutRead,
                           int32_t iTimeoutWrite, int32_t iDelayAfterCmd)
{
    s.sInterpreter = d.sInterpreter;
    s.sIdentifikationsNummer = d.sId;
    s.bDeviceWithAutoInstValues = false;
    const bool bAscii = d.sInterpreter.Type() == enASCII_INTERPRETER;
    // With the ASCII interpreter the caller's time-outs are ignored in favour of these fixed
    // values; the delay after a command is taken from the caller in both cases.
    s.iTimeoutRead = bAscii ? 50 : iTimeoutRead;
    s.iTimeoutWrite = bAscii ? 1 : iTimeoutWrite;
    s.iDelayTimeAfterCmd = iDelayAfterCmd;
    s.uNumRetries = 0;
    s.iPollIntervall = 1000;
    int64_t v = 0;
    // An id that is no number, or one outside the 32-bit range, falls back to slave address 1. The
    // range is checked on the 64-bit value, before the cast could cut it.
    s.ModbusRTU.iSlaveAddress = ParseInt64(d.sId.str(), v) && v >= INT32_MIN && v <= INT32_MAX ? static_cast<int32_t>(v) : 1;
}

int32_t KvrOpenComReadTimeout(const TInterpreterSettings& s, std::string_view sBaudrate)
{
    // When no answer length is expected the computed need is 0, so the configured time-out wins.
    // The result is never below the configured one.
    return std::max(RequiredReadTimeout(s, sBaudrate), s.iTimeoutRead);
}

// --- session ---------------------------------------------------------------------------------------------------

TLoggerSession::TLoggerSession(ILoggerCmdChannel* pCmdChannel, TLoggerSessionView& SessionView, int32_t iTimeoutBak,
                               std::string sKvrCfgFolder)
    : pChannel(pCmdChannel),
      View(SessionView),
      iTimeoutWrite_BAK(iTimeoutBak),
      sFolder(std::move(sKvrCfgFolder)),
      Clock([] { return std::chrono::steady_clock::now(); })
{
    DeInitDevDescList(DeviceDescList_Logger.data());
    DeInitDevDescList(DeviceDescList_PC.data());
    DeInitChDescList(ChannelDescList_Logger.data());
    DeInitChDescList(ChannelDescList_PC.data());
    // Most starts set type 2 before their first command. StartOnShow does not, so on a new session
    // its "LL" goes out with this -1, and type 2 is set only when the configuration read follows.
    Cmd.iInterpreterType = -1;
}

void TLoggerSession::SetCommand(std::string sCmd)
{
    Cmd.sCmd = std::move(sCmd);
    // The error of the previous command is cleared here, because the step methods judge an answer
    // by iError and would otherwise count an old error against the new command.
    Cmd.iError = 0;
}

void TLoggerSession::SetTimeouts(int32_t iMs)
{
    pChannel->SetReadTimeout(iMs);
    pChannel->SetWriteTimeout(iMs);
}

// Ends the running sequence and drops the commands left in its list. eSafePhase is left alone on
// purpose: Tick sees a sequence that is over while a phase is still set, and takes that as the cue
// for the next phase of a safe write. Pass true when the sequence raised the time-outs, so that
// both go back to the session's value.
void TLoggerSession::End(bool bRestoreTimeouts)
{
    View.SetBusy(false);
    if (bRestoreTimeouts) SetTimeouts(iTimeoutWrite_BAK);
    iCFG_Cmd = enSeq_NONE;
    bCFG_Cmd_State = false;
    slLoggerCmds.clear();
}

// The one place that replaces the configuration text, so that wCRC_PC is always the checksum of
// slCfgText. Assigning slCfgText directly would leave LastReadMismatch comparing the logger with
// the checksum of an older text.
void TLoggerSession::SetText(TKvrLines lines)
{
    slCfgText = std::move(lines);
    wCRC_PC = GetKvrCfgCrc(slCfgText);
    View.ConfigTextChanged();
}

void TLoggerSession::Fail(const std::string& sText)
{
    // The count is what tells SafeWriteNext that a step went wrong. A message shown directly
    // through the view does not count as a failure.
    ++iFailures;
    View.ShowMessage(sText);
}

void TLoggerSession::ParameterFailed(const std::string& sCmd, const std::string& sAnswer)
{
    // Commands and answers are Latin-1 bytes while the view takes UTF-8, so both are converted
    // before they join the message.
    Fail(std::string(MSG_PARAMETER_FAILED) + "\r\n" + Latin1ToUtf8(sCmd) +
         (sAnswer.empty() ? std::string() : "\r\n" + Latin1ToUtf8(sAnswer)));
}

// Starts a sequence made of a plain command list. Nothing is sent here: the first command is only
// loaded, and it stays at the front of the list until ListCommandDone has judged its answer and
// removed it. A time-out of 0 leaves the current time-outs as they are; StepList must then not
// restore them either.
void TLoggerSession::StartList(TLoggerSeq iSeq, TKvrLines cmds, int32_t iTimeout)
{
    View.SetBusy(true);
    slLoggerCmds = std::move(cmds);
    Cmd.iInterpreterType = 2;
    SetCommand(slLoggerCmds.empty() ? std::string() : slLoggerCmds.front());
    if (iTimeout > 0) SetTimeouts(iTimeout);
    iCFG_Cmd = iSeq;
    bCFG_Cmd_State = true;
}

bool TLoggerSession::StartOnShow()
{
    if (!CanStart()) return false;
    View.SetBusy(true);
    // This flag makes StepLoggerState go straight on to reading the configuration, so opening the
    // window runs two reads as one sequence.
    bOnFirstShowReadSettings = true;
    SetCommand("LL");
    iCFG_Cmd = enSeq_LOGGER_STATE;
    bCFG_Cmd_State = true;
    return true;
}

void TLoggerSession::StartStateRead(int32_t iTimeout)
{
    View.SetBusy(true);
    Cmd.iInterpreterType = 2;
    SetCommand("LL");
    SetTimeouts(iTimeout);
    iCFG_Cmd = enSeq_LOGGER_STATE;
    bCFG_Cmd_State = true;
}

// Starts a full read: "LC0" asks for the length, "LC1" for the first piece and "LC2" for each
// further one, then the checksum follows. Everything the last read left behind is reset first. A
// stale bLoggerCrcRead or an old announced length could make LastReadMismatch judge the new text
// by the old read.
void TLoggerSession::StartConfigRead(int32_t iTimeout)
{
    View.SetBusy(true);
    bCheckOnly = false;
    CfgReceiver.Clear();
    bReadFailed = false;
    bLoggerCrcRead = false;
    iCfgAnnounced = 0;
    SetText({});
    Cmd.iInterpreterType = 2;
    SetCommand("LC0");
    SetTimeouts(iTimeout);
    iCFG_Cmd = enSeq_READ_CFG;
    bCFG_Cmd_State = true;
}

void TLoggerSession::StartCfgWrite(const TKvrLines& lines)
{
    SetText(lines);
    TKvrLines cmds = BuildKvrCfgSendCommands(slCfgText, sAccess);
    // The progress range is the number of commands, as StepList advances it by one for each
    // answer.
    View.ProgressStart(false, static_cast<int>(cmds.size()));
    StartList(enSeq_WRITE_CFG, std::move(cmds), KVR_TIMEOUT_WRITE_CFG);
}

bool TLoggerSession::StartReadLoggerState()
{
    if (!CanStart()) return false;
    StartStateRead(KVR_TIMEOUT_STATE_PAGE);
    return true;
}

bool TLoggerSession::StartReadConfig()
{
    if (!CanStart()) return false;
    StartConfigRead(KVR_TIMEOUT_READ_CFG);
    return true;
}

bool TLoggerSession::StartWriteConfig()
{
    if (!CanStart()) return false;
    // The write sends the text generated now; later edits do not change it.
    StartCfgWrite(GenerateKvrCfgINI(DeviceDescList_PC.data(), ChannelDescList_PC.data(), GeneralSettings_PC));
    return true;
}

// An empty result means the last read is confirmed: the received size equals the announced length,
// and the logger's checksum was read and equals the one computed here. Otherwise the text shows
// both sides, with "?" for a checksum that did not arrive. A failed read or an empty text is
// reported as a failed read, without numbers.
std::string TLoggerSession::LastReadMismatch() const
{
    if (bReadFailed || slCfgText.empty()) return std::string(MSG_CONFIG_READ_FAILED);
    const size_t uReceived = CfgReceiver.Text().size();
    const bool bLength = iCfgAnnounced >= 0 && static_cast<size_t>(iCfgAnnounced) == uReceived;
    if (bLength && bLoggerCrcRead && wCRC_LOGGER == wCRC_PC) return {};
    // Both sides in numbers, readable in either language.
    return "Logger: " + std::to_string(iCfgAnnounced) + " Byte(s), CRC " +
           (bLoggerCrcRead ? FormatKvrCrc(wCRC_LOGGER) : std::string("?")) + "\r\nPC: " + std::to_string(uReceived) +
           " Byte(s), CRC " + FormatKvrCrc(wCRC_PC);
}

// --- safe write ------------------------------------------------------------------------------------------------

bool TLoggerSession::StartSafeWriteConfig()
{
    if (!CanStart()) return false;
    aDiff.clear();
    sBackupFile.clear();
    slBackup.clear();
    // The text is fixed here for the whole run. It is what gets sent after the confirmation and
    // what the read-back is compared with, so edits made in the meantime change neither.
    slSent = GenerateKvrCfgINI(DeviceDescList_PC.data(), ChannelDescList_PC.data(), GeneralSettings_PC);
    // A control byte would end a line or join two in the transfer: the logger would store another text.
    if (const std::string sField = KvrCfgControlByteField(slSent); !sField.empty()) {
        View.ShowMessage(std::string(MSG_CONTROL_BYTE) + "\r\n" + sField);
        FinishSafeWrite(TSafeWriteResult::enRefused);
        return false;
    }
    eSafeResult = TSafeWriteResult::enRunning;
    eSafeStop = TSafeWriteStop::enNotStopped;
    // The phases run from the state to the checksum check, a full backup read if needed, the
    // confirmation, the write and the read-back. The phase has to be set before the first step
    // ends, since Tick only calls SafeWriteNext when it is not idle.
    eSafePhase = TSafePhase::enState;
    bSkippedRead = bBackupReused = false;
    iFailures = 0;
    StartStateRead(KVR_TIMEOUT_STATE_PAGE);
    return true;
}

void TLoggerSession::StartConfigCheck()
{
    View.SetBusy(true);
    // Asks for the length and the checksum only. StepReadConfig sees this flag after "LC0" and
    // skips the text, so slCfgText and the pieces of the last read stay untouched.
    bCheckOnly = true;
    bReadFailed = false;
    bLoggerCrcRead = false;
    iCfgAnnounced = 0;
    Cmd.iInterpreterType = 2;
    SetCommand("LC0");
    SetTimeouts(KVR_TIMEOUT_READ_CFG);
    iCFG_Cmd = enSeq_READ_CFG;
    bCFG_Cmd_State = true;
}

std::string TLoggerSession::LoggerHwId() const
{
    // The status list alternates names and values, and i + 1 keeps a name without a value at the
    // end from reading past the list.
    for (size_t i = 0; i + 1 < slLoggerStatus.size(); i += 2)
        if (TrimBoth(slLoggerStatus[i]) == "HW-ID") return TrimBoth(slLoggerStatus[i + 1]);
    return {};
}

namespace {

// Length of a text as the logger counts it ("LC0"): every line with the mark that ends it in the transfer.
size_t KvrTransferLength(const TKvrLines& lines)
{
    // One byte is added for each line: a text whose length is 200 in 12 lines counts as 212.
    return GetKvrCfgLength(lines) + lines.size();
}

}  // namespace

// Looks for a text already held here that has the length and checksum the logger just reported, so
// it need not be read again. It tries the last verified read, then the text the reference copy
// generates, then the backup files. The pointer returned refers to slVerifiedText or to Scratch,
// so Scratch must outlive its use. sFile is filled only when a backup file matched. Without a
// checksum or a positive length the answer is null.
const TKvrLines* TLoggerSession::KnownLoggerText(const std::string& sHwId, TKvrLines& Scratch,
                                                 std::string& sFile) const
{
    sFile.clear();
    if (!bLoggerCrcRead || iCfgAnnounced <= 0) return nullptr;
    const auto Matches = [&](const TKvrLines& lines) {
        return !lines.empty() && KvrTransferLength(lines) == static_cast<size_t>(iCfgAnnounced) &&
               GetKvrCfgCrc(lines) == wCRC_LOGGER;
    };
    // The reference copy: the text its last read brought, or the text it makes.
    if (Matches(slVerifiedText)) return &slVerifiedText;
    // The generator gets copies, so the reference lists cannot change in this const method.
    TDevDescList Dev = DeviceDescList_Logger;
    TChDescList Ch = ChannelDescList_Logger;
    Scratch = GenerateKvrCfgINI(Dev.data(), Ch.data(), GeneralSettings_Logger);
    if (Matches(Scratch)) return &Scratch;
    // Backups of this logger (its station and HW-ID in the name), the newest first. The date part of the name
    // is "yyyymmdd-hhmmss.ini" (19 characters), possibly with "-n" before ".ini".
    if (sHwId.empty()) return nullptr;
    for (auto it = aKnownBackups.rbegin(); it != aKnownBackups.rend(); ++it) {
        if (!ReadKvrCfgTextFile(*it, Scratch) || !Matches(Scratch)) continue;
        TKvrConfig c;
        std::string sText;
        for (const auto& l : Scratch) sText += l + "\r\n";
        if (GetDevChaDescListsFromIniString(c.Devices.data(), c.Channels.data(), sText, &c.General) != 0) continue;
        // The station name is taken from the backup's own text and not from the current settings,
        // so a file is accepted only if its name fits its content. The time 0 is of no importance,
        // because the date part is cut off on the next line.
        const std::string sName = KvrLoggerBackupName(GetFixedText(c.General.uStationName), sHwId, 0);
        const std::string sPrefix = sName.substr(0, sName.size() - 19);
        const size_t uSlash = it->find_last_of('/');
        const std::string sBase = uSlash == std::string::npos ? *it : it->substr(uSlash + 1);
        if (sBase.rfind(sPrefix, 0) != 0) continue;
        sFile = *it;
        return &Scratch;
    }
    return nullptr;
}

void TLoggerSession::FinishSafeWrite(TSafeWriteResult r)
{
    // The phase is idle and the result stored before the view is told, so a view that asks for the
    // state from its handler sees the finished write.
    eSafePhase = TSafePhase::enIdle;
    eSafeResult = r;
    View.SafeWriteFinished(r);
}

void TLoggerSession::SafeWriteFailed(TSafeWriteResult r, const std::string& sReason)
{
    // A restore is offered only when a backup file exists. If the user agrees, slBackup is sent
    // with the same sequence as a normal write and read back in turn, and the result r set here is
    // later replaced by the outcome of the restore.
    if (!sBackupFile.empty() && View.OfferRestore(sReason, sBackupFile)) {
        eSafeResult = r;
        eSafePhase = TSafePhase::enRestoreWrite;
        iFailures = 0;
        StartCfgWrite(slBackup);
        return;
    }
    FinishSafeWrite(r);
}

// The backup is slBackup (and sBackupFile when it is an offered file): kept in a new dated file otherwise, the
// difference shown, and the write started when the view agrees.
void TLoggerSession::KeepBackupAndConfirm()
{
    // The name is already set when KnownLoggerText found a matching backup file, and then no
    // second copy is written. A name that is still empty after this block means the file could not
    // be written, and the run stops before anything is sent.
    if (sBackupFile.empty()) {
        const std::string sHwId = LoggerHwId();
        sBackupFile = WriteKvrLoggerBackup(sFolder, GetFixedText(GeneralSettings_Logger.uStationName),
                                             sHwId.empty() ? std::string("unknown") : sHwId, slBackup,
                                             std::time(nullptr));
    }
    if (sBackupFile.empty()) {
        View.ShowMessage(std::string(MSG_BACKUP_FAILED));
        FinishSafeWrite(TSafeWriteResult::enBackupFailed);
        return;
    }
    aDiff = KvrDiff(LoggerConfig(), PcConfig());
    // The last point at which the write can be declined with the logger unchanged; up to here the
    // run has only read from it.
    if (!View.ConfirmConfigWrite(aDiff, sBackupFile)) {
        FinishSafeWrite(TSafeWriteResult::enCancelled);
        return;
    }
    eSafePhase = TSafePhase::enWrite;
    StartCfgWrite(slSent);
}

// Called when a step of the safe write has ended: checks it and starts the next.
void TLoggerSession::SafeWriteNext()
{
    // The count is taken and cleared at once, so each phase is judged by its own failures; a
    // failed state read must not make a later write look failed.
    const bool bFailed = iFailures > 0;
    iFailures = 0;
    switch (eSafePhase) {
    case TSafePhase::enIdle: return;
    case TSafePhase::enState:
        // The state only names the backup (HW-ID); a failed state read does not stop the write.
        eSafePhase = TSafePhase::enCheck;
        StartConfigCheck();
        return;
    case TSafePhase::enCheck: {
        // The logger still holds a text known here (its length and checksum say so): that text is the backup,
        // and the configuration need not travel once more. Anything else is read as it stands.
        TKvrLines Scratch;
        std::string sFile;
        const TKvrLines* pKnown = KnownLoggerText(LoggerHwId(), Scratch, sFile);
        // The logger holds a text that is not known here, for instance after a change made
        // elsewhere. It is read in full and becomes the backup.
        if (!pKnown) {
            eSafePhase = TSafePhase::enBackupRead;
            StartConfigRead(KVR_TIMEOUT_READ_CFG);
            return;
        }
        slBackup = *pKnown;
        std::string sText;
        for (const auto& l : slBackup) sText += l + "\r\n";
        // The reference lists are rebuilt from the known text, because KeepBackupAndConfirm
        // compares them with the working copy. Without this the difference shown could start from
        // an older state of the logger.
        DeInitDevDescList(DeviceDescList_Logger.data());
        DeInitChDescList(ChannelDescList_Logger.data());
        GetDevChaDescListsFromIniString(DeviceDescList_Logger.data(), ChannelDescList_Logger.data(), sText,
                                        &GeneralSettings_Logger);
        bSkippedRead = true;
        bBackupReused = !sFile.empty();
        sBackupFile = sFile;
        KeepBackupAndConfirm();
        return;
    }
    case TSafePhase::enBackupRead: {
        if (bReadFailed) {
            View.ShowMessage(std::string(MSG_BACKUP_FAILED));
            FinishSafeWrite(TSafeWriteResult::enBackupFailed);
            return;
        }
        // A backup that is not what the logger holds could not restore it: nothing is sent.
        if (const std::string sWhy = LastReadMismatch(); !sWhy.empty()) {
            View.ShowMessage(std::string(MSG_BACKUP_UNVERIFIED) + "\r\n" + sWhy);
            FinishSafeWrite(TSafeWriteResult::enBackupFailed);
            return;
        }
        slBackup = slCfgText;
        KeepBackupAndConfirm();
        return;
    }
    case TSafePhase::enWrite:
    case TSafePhase::enRestoreWrite:
        if (bFailed) {
            // A failed write may still be followed by a restore. A failed restore ends the run, so
            // the two cannot alternate without end.
            if (eSafePhase == TSafePhase::enWrite)
                SafeWriteFailed(TSafeWriteResult::enWriteFailed, std::string(MSG_PARAMETER_FAILED));
            else
                FinishSafeWrite(TSafeWriteResult::enRestoreFailed);
            return;
        }
        eSafePhase = eSafePhase == TSafePhase::enWrite ? TSafePhase::enVerifyRead : TSafePhase::enRestoreVerify;
        StartConfigRead(KVR_TIMEOUT_READ_CFG);
        return;
    case TSafePhase::enVerifyRead:
    case TSafePhase::enRestoreVerify: {
        // A write is compared with the text that was sent, a restore with the backup. The checks
        // go from the read itself to the text and then the checksum, and the first one that fails
        // supplies the reason shown.
        const TKvrLines& expected = eSafePhase == TSafePhase::enVerifyRead ? slSent : slBackup;
        const uint16_t uCrc = GetKvrCfgCrc(expected);
        std::string sWhy;
        if (bReadFailed) sWhy = std::string(MSG_CONFIG_READ_FAILED);
        else if (slCfgText != expected) sWhy = "Text (" + std::to_string(GetKvrCfgLength(slCfgText)) + " / " +
                                            std::to_string(GetKvrCfgLength(expected)) + " Byte(s))";
        else if (wCRC_LOGGER != uCrc) sWhy = "CRC " + FormatKvrCrc(wCRC_LOGGER) + " / " + FormatKvrCrc(uCrc);
        if (eSafePhase == TSafePhase::enRestoreVerify) {
            FinishSafeWrite(sWhy.empty() ? TSafeWriteResult::enRestored : TSafeWriteResult::enRestoreFailed);
            return;
        }
        if (!sWhy.empty()) {
            const std::string sReason = std::string(MSG_VERIFY_FAILED) + "\r\n" + sWhy;
            View.ShowMessage(sReason);
            SafeWriteFailed(TSafeWriteResult::enVerifyFailed, sReason);
            return;
        }
        FinishSafeWrite(TSafeWriteResult::enWritten);
        return;
    }
    }
}

bool TLoggerSession::StartReadMmCfg()
{
    if (!CanStart()) return false;
    View.SetBusy(true);
    View.TeleOutputWordUnread();
    Cmd.iInterpreterType = 2;
    SetCommand("mm_CFG");
    iCFG_Cmd = enSeq_READ_MM_CFG;
    bCFG_Cmd_State = true;
    return true;
}

bool TLoggerSession::StartWriteMmCfg()
{
    // Like the other setting commands, this list runs from the access command to a closing "MD6".
    // ListCommandDone relies on "MD6" being last: it is the one command still sent when the
    // sequence is interrupted.
    if (!CanStart()) return false;
    View.TeleOutputWordUnread();
    StartList(enSeq_WRITE_MM_CFG, {sAccess, "mm_CFG" + std::to_string(uSetting_mm_cfg_PC), "MD6"}, 0);
    return true;
}

bool TLoggerSession::StartStoreStop(bool bStop)
{
    if (!CanStart()) return false;
    StartList(bStop ? enSeq_STORE_STOP_SET : enSeq_STORE_STOP_RESET,
              {sAccess, bStop ? "STOP_ST1" : "STOP_ST0", "MD6"}, 0);
    return true;
}

bool TLoggerSession::StartDeleteArchives()
{
    if (!CanStart()) return false;
    // The question comes before any command is loaded, so declining leaves both the session and
    // the logger as they were.
    if (!View.Confirm(std::string(MSG_DELETE_ARCHIVES) + "\r\n\r\n")) return false;
    StartList(enSeq_DELETE_ARCHIVES, {sAccess, "DEL_MEM1", "MD6"}, 0);
    // Only the write time-out is raised here; the end sets both back.
    pChannel->SetWriteTimeout(KVR_TIMEOUT_STATE_PAGE);
    return true;
}

bool TLoggerSession::StartResetLogger()
{
    if (!CanStart()) return false;
    // This list has no closing "MD6", so an interruption after the access command drops the reset
    // and sends nothing more.
    StartList(enSeq_RESET_LOGGER, {sResetAccess, "RS1"}, 0);
    return true;
}

bool TLoggerSession::StartSetDate(int iYear, int iMonth, int iDay)
{
    if (!CanStart()) return false;
    StartList(enSeq_SET_DATE_TIME, {sAccess, KvrDateCmd(iYear, iMonth, iDay), "MD6"}, KVR_TIMEOUT_STATE_PAGE);
    return true;
}

bool TLoggerSession::StartSetTime(int iHour, int iMinute, int iSecond)
{
    if (!CanStart()) return false;
    StartList(enSeq_SET_DATE_TIME, {sAccess, KvrTimeCmd(iHour, iMinute, iSecond), "MD6"}, KVR_TIMEOUT_STATE_PAGE);
    return true;
}

bool TLoggerSession::StartReadCalTable()
{
    if (!CanStart()) return false;
    TKvrLines cmds;
    for (const auto& r : KvrCalRows) {
        cmds.push_back("00" + std::string(r.sGainPara));
        cmds.push_back("00" + std::string(r.sOffsetPara));
    }
    // The index must restart together with the list. Gain and offset alternate, two commands for
    // each of the ten rows, and the index is the only link between an answer and its cell.
    iAnalogCalParaIndex = 0;
    StartList(enSeq_READ_CAL_TABLE, std::move(cmds), KVR_TIMEOUT_STATE_PAGE);
    return true;
}

// Row 0 stands for all ten rows, 1 to 10 for a single one. One row makes four commands: access,
// gain, offset and "MD6"; all rows make 22. The gain 1000000 is a factor of 1.0, as the table
// shows gains divided by a million.
bool TLoggerSession::StartSetCalDefaults(int iRow)
{
    if (!CanStart() || iRow < 0 || iRow > 10) return false;
    TKvrLines cmds = {sAccess};
    for (int r = 1; r <= 10; ++r) {
        if (iRow != 0 && r != iRow) continue;
        const TKvrCalRow& row = KvrCalRows[static_cast<size_t>(r - 1)];
        cmds.push_back("00" + std::string(row.sGainPara) + "1000000");
        cmds.push_back("00" + std::string(row.sOffsetPara) + "0");
    }
    cmds.push_back("MD6");
    StartList(enSeq_SET_CAL_DEFAULTS, std::move(cmds), KVR_TIMEOUT_STATE_PAGE);
    return true;
}

bool TLoggerSession::StartCalibration(int iRow)
{
    if (!CanStart() || iRow < 1 || iRow > 10) return false;
    const TKvrCalRow& row = KvrCalRows[static_cast<size_t>(iRow - 1)];
    // The measured value is later found in the logger's answer by the channel's name, so a row
    // whose source is not in the working copy's channel list cannot be calibrated.
    const int iCh = GetChListIndexByChType(ChannelDescList_PC.data(), row.iSource);
    if (iCh < 0) return false;
    std::string sValue;
    // The first reference value is asked before anything is sent; cancelling here leaves the
    // logger untouched. The second one is asked only after the first point has been measured.
    if (!View.AskValue(std::string(row.sCaption), std::string(row.sPrompt1), sValue)) return false;
    aCalVal.iCalStep = enCalPrepare;
    aCalVal.sChName = GetChName_ger(&ChannelDescList_PC[static_cast<size_t>(iCh)]);
    aCalVal.sAdcChName = std::string(row.sAdcName);
    aCalVal.iChIndex = iCh;
    aCalVal.iCalRow = iRow;
    aCalVal.sHeader = std::string(row.sCaption);
    aCalVal.sPrompt = std::string(row.sPrompt2);
    aCalVal.dRefVal[0] = ToNumber(sValue);
    iCalRequests = 0;
    bPausing = false;
    if (!row.sInputModeCmd.empty()) {
        StartList(enSeq_CALIBRATION, {sAccess, std::string(row.sInputModeCmd), "MD6"}, KVR_TIMEOUT_STATE_PAGE);
    } else {
        View.SetBusy(true);
        // With no command to switch the input, the list stays empty, and the first step goes
        // straight to measuring without the settling pause.
        slLoggerCmds.clear();
        iCFG_Cmd = enSeq_CALIBRATION;
        bCFG_Cmd_State = true;
    }
    return true;
}

// --- files -----------------------------------------------------------------------------------------------------

int TLoggerSession::LoadConfigFile(const std::string& sFileName)
{
    TKvrLines lines;
    aLoadProblems.clear();
    // The results are -1 for a file that cannot be read, with the configuration left as it was; -2
    // for a text that cannot be decoded, after the lists have been cleared; -3 for one that was
    // loaded but has entries in aLoadProblems; and 0 otherwise.
    if (!ReadKvrCfgTextFile(sFileName, lines)) return -1;
    TKvrConfig Check;
    aLoadProblems = DecodeCompleteKvrConfig(lines, Check);
    DeInitDevDescList(DeviceDescList_Logger.data());
    DeInitDevDescList(DeviceDescList_PC.data());
    DeInitChDescList(ChannelDescList_Logger.data());
    DeInitChDescList(ChannelDescList_PC.data());
    SetText(lines);
    std::string sText;
    for (const auto& l : lines) sText += l + "\r\n";
    if (GetDevChaDescListsFromIniString(DeviceDescList_Logger.data(), ChannelDescList_Logger.data(), sText,
                                        &GeneralSettings_Logger) != 0)
        return -2;
    DeviceDescList_PC = DeviceDescList_Logger;
    ChannelDescList_PC = ChannelDescList_Logger;
    GeneralSettings_PC = GeneralSettings_Logger;
    View.ConfigurationLoaded();
    return aLoadProblems.empty() ? 0 : -3;
}

int TLoggerSession::SaveConfigFile(const std::string& sFileName)
{
    bool bWritten = false;
    // The text shown is replaced whether or not the file could be written; only the return value
    // tells the two apart.
    SetText(GenerateKvrCfgINI(DeviceDescList_PC.data(), ChannelDescList_PC.data(), sFileName, GeneralSettings_PC,
                              &bWritten));
    return bWritten ? 0 : -1;
}

void TLoggerSession::LoadDefaultConfiguration()
{
    SetDefaultConfiguration(DeviceDescList_PC.data(), ChannelDescList_PC.data(), &GeneralSettings_PC);
}

bool TLoggerSession::HasUnwrittenEdits() const
{
    // What a write would change: slots not in use and bytes the text does not carry do not count.
    return !KvrDiff(LoggerConfig(), PcConfig()).empty();
}

void TLoggerSession::WorkingCopyEdited()
{
    // The generator works on a copy of the channels, so making the text cannot alter the list
    // being edited.
    TChDescList ch = ChannelDescList_PC;
    SetText(GenerateKvrCfgINI(DeviceDescList_PC.data(), ch.data(), GeneralSettings_PC));
}

// --- engine ----------------------------------------------------------------------------------------------------

int TLoggerSession::Exec()
{
    const int iRes = pChannel->ExecCmd(Cmd);
    // A result of 1 means an answer has been collected; the step methods return on anything else
    // and ask again on the next tick. The flag lets Tick run a second step at once.
    if (iRes == 1) bCollected = true;
    return iRes;
}

// Called periodically; it does at most two steps and does not wait. A step that hands over a
// command or finds no answer yet ends the call. The check for the safe write comes after the step,
// so a phase change happens only once the previous sequence has fully ended, and the first command
// of the new phase can go out in the same tick.
void TLoggerSession::Tick()
{
    // A step that collected an answer is followed by the step that hands over the next command.
    for (int i = 0; i < 2; ++i) {
        if (!pChannel || iCFG_Cmd == enSeq_NONE || !bCFG_Cmd_State) return;
        bCollected = false;
        Step();
        if (!Busy() && eSafePhase != TSafePhase::enIdle) {
            if (bCancel) {
                // No further phase; where it stopped says what the logger holds.
                switch (eSafePhase) {
                case TSafePhase::enState:
                case TSafePhase::enCheck:
                case TSafePhase::enBackupRead: eSafeStop = TSafeWriteStop::enBeforeWrite; break;
                case TSafePhase::enWrite: eSafeStop = TSafeWriteStop::enDuringWrite; break;
                case TSafePhase::enVerifyRead: eSafeStop = TSafeWriteStop::enDuringReadBack; break;
                default: eSafeStop = TSafeWriteStop::enDuringRestore; break;
                }
                FinishSafeWrite(TSafeWriteResult::enInterrupted);
            } else
                SafeWriteNext();
        }
        if (!bCollected) return;
    }
}

void TLoggerSession::Step()
{
    switch (iCFG_Cmd) {
    case enSeq_LOGGER_STATE: StepLoggerState(); break;
    case enSeq_READ_CFG: StepReadConfig(); break;
    case enSeq_LOGGER_CRC: StepLoggerCrc(); break;
    case enSeq_READ_MM_CFG: StepReadMmCfg(); break;
    case enSeq_CALIBRATION: StepCalibration(); break;
    // The sequences that only work through a command list have no step of their own and share
    // StepList.
    default: StepList(); break;
    }
}

void TLoggerSession::StepLoggerState()
{
    Cmd.sCmd = "LL";
    if (Exec() != 1) return;
    TKvrLines state;
    if (Cmd.iError != 0 || DecodeLoggerState2StringList(Cmd.sCmdRes, state) != 0) {
        Fail(std::string(MSG_LOGGER_STATE_FAILED));
    } else {
        slLoggerStatus = std::move(state);
        for (size_t i = 0; i + 1 < slLoggerStatus.size(); i += 2)
            if (TrimBoth(slLoggerStatus[i]) == "HW-ID")
                sHwIdLabel = "Datalogger-KVR (HW-ID=" + TrimBoth(slLoggerStatus[i + 1]) + ")";
        View.LoggerStateRead();
    }
    // The configuration is read even if the state could not be, so a logger that fails on "LL"
    // still gets its settings shown. The sequence changes without End, which keeps the view busy
    // in between.
    if (bOnFirstShowReadSettings) {
        bOnFirstShowReadSettings = false;
        CfgReceiver.Clear();
        bReadFailed = false;
        bLoggerCrcRead = false;
        iCfgAnnounced = 0;
        SetText({});
        SetCommand("LC0");
        pChannel->SetReadTimeout(KVR_TIMEOUT_READ_CFG);
        Cmd.iInterpreterType = 2;
        iCFG_Cmd = enSeq_READ_CFG;
        return;
    }
    End(true);
}

void TLoggerSession::StepReadConfig()
{
    if (Exec() != 1) return;
    // Cancelling takes effect only after an answer has been collected, so no command is left under
    // way. The read is marked as failed, because the text is incomplete.
    if (bCancel) {
        View.ProgressClose();
        bReadFailed = true;
        End(true);
        return;
    }
    if (Cmd.sCmd == "LC0") {
        iCfgAnnounced = ParseKvrCfgSize(Cmd.sCmdParaRes);
        if (bCheckOnly) {
            // The length, then the checksum; no text.
            Cmd.iInterpreterType = 2;
            SetCommand("LC READ CRC CFG");
            iCFG_Cmd = enSeq_LOGGER_CRC;
            // The long time-out is for the pieces of text; the checksum is asked for with the
            // session's normal one.
            pChannel->SetReadTimeout(iTimeoutWrite_BAK);
            return;
        }
        tCfgReadStart = Clock();
        View.ProgressStart(true, iCfgAnnounced);
        SetCommand("LC1");
        return;
    }
    // A piece that is not the last one but came with an error (noise, a time-out in the middle of a piece) fails
    // the read: asking for the next one would only collect more of the same. An error with the last piece is
    // reported after the text, below.
    if (Cmd.iError != 0 && Cmd.iError != ERROR_INTERPRETER_WRONG_CMD_RESPONSE_PARAMETER &&
        Cmd.sCmdParaRes.size() > 2) {
        View.ProgressClose();
        bReadFailed = true;
        Fail(std::string(MSG_CONFIG_READ_FAILED));
        End(true);
        return;
    }
    const bool bLast = CfgReceiver.AddPiece(Cmd.sCmdParaRes);
    // A peer that keeps sending pieces must not hold the read for ever: the text may not grow far past the length
    // the logger announced, and the whole read ends by a deadline from that length at a slow line's rate.
    const size_t uAnnounced = iCfgAnnounced > 1 ? static_cast<size_t>(iCfgAnnounced) : 0;
    // An announced length of 6000 allows 2 * 6000 + 4096 = 16096 bytes. Without a usable length
    // the file size limit alone applies; it also caps the larger announcements.
    const size_t uCap = uAnnounced ? std::min<size_t>(2 * uAnnounced + 4096, CONFIGURATION_FILE_MAX_BYTES)
                                   : CONFIGURATION_FILE_MAX_BYTES;
    // The deadline is ten read time-outs plus the transfer time at 1200 bit/s with ten bits a
    // byte: 6000 bytes add 50000 ms. Both limits are tested only while more pieces are to come, so
    // a last piece that arrives late is still accepted.
    const auto tDeadline = tCfgReadStart + std::chrono::milliseconds(10 * int64_t{KVR_TIMEOUT_READ_CFG}) +
                           std::chrono::milliseconds(static_cast<int64_t>(uAnnounced) * 10 * 1000 / 1200);
    if (!bLast && (CfgReceiver.Text().size() > uCap || Clock() > tDeadline)) {
        View.ProgressClose();
        bReadFailed = true;
        Fail(std::string(MSG_CONFIG_READ_FAILED));
        End(true);
        return;
    }
    if (!bLast) {
        View.ProgressStep(static_cast<int>(Cmd.sCmdParaRes.size()));
        SetCommand("LC2");
        return;
    }
    View.ProgressClose();
    SetText(CfgReceiver.Lines());
    WriteKvrCfgINI(sFolder, slCfgText);
    if (Cmd.iError != 0 && Cmd.iError != ERROR_INTERPRETER_WRONG_CMD_RESPONSE_PARAMETER) {
        bReadFailed = true;
        Fail(std::string(MSG_CONFIG_READ_FAILED));
    } else {
        DeInitDevDescList(DeviceDescList_Logger.data());
        DeInitChDescList(ChannelDescList_Logger.data());
        std::string sText;
        for (const auto& l : slCfgText) sText += l + "\r\n";
        if (GetDevChaDescListsFromIniString(DeviceDescList_Logger.data(), ChannelDescList_Logger.data(), sText,
                                            &GeneralSettings_Logger) != 0) {
            Fail(std::string(MSG_CONFIG_READ_FAILED));
        } else if (eSafePhase == TSafePhase::enIdle) {
            // The working copy follows the logger only outside a safe write. During one, the reads
            // serve the backup and the read-back, and copying them here would throw away the
            // user's edits.
            DeviceDescList_PC = DeviceDescList_Logger;
            ChannelDescList_PC = ChannelDescList_Logger;
            GeneralSettings_PC = GeneralSettings_Logger;
            View.ConfigurationLoaded();
        }
    }
    // Every read ends with the logger's checksum.
    Cmd.iInterpreterType = 2;
    SetCommand("LC READ CRC CFG");
    iCFG_Cmd = enSeq_LOGGER_CRC;
    pChannel->SetReadTimeout(iTimeoutWrite_BAK);
}

void TLoggerSession::StepLoggerCrc()
{
    if (Exec() != 1) return;
    if (Cmd.iError == 0 || Cmd.iError == ERROR_INTERPRETER_WRONG_CMD_PARAMETER) {
        int64_t v = -1;
        bLoggerCrcRead = ParseInt64(Cmd.sCmdParaRes, v);
        if (!bLoggerCrcRead) v = -1;
        // The low 16 bits are kept, so a checksum the logger reports as a negative number still
        // compares correctly: -2 becomes 65534. An unreadable answer leaves 65535, which could
        // also be a real checksum; bLoggerCrcRead tells the two apart.
        wCRC_LOGGER = static_cast<uint16_t>(static_cast<uint64_t>(v) & 0xFFFF);
    }
    // A whole read the logger's length and checksum confirm is what the logger holds: a later safe write may
    // take it as the backup if the logger still reports the same.
    if (!bCheckOnly && LastReadMismatch().empty()) slVerifiedText = slCfgText;
    bCheckOnly = false;
    View.CrcCompared();
    End(false);
}

void TLoggerSession::StepReadMmCfg()
{
    if (Exec() != 1) return;
    if ((Cmd.iError == 0 || Cmd.iError == ERROR_INTERPRETER_WRONG_CMD_PARAMETER) && Cmd.sCmdRes.size() > 9) {
        int64_t v = -1;
        if (!ParseInt64(std::string_view(Cmd.sCmdRes).substr(9), v)) v = -1;
        // The value -1 marks an answer without a number, and the last known word is then kept. The
        // unsigned cast lets a word with its top bit set come through as a negative number
        // unchanged.
        if (v != -1) uSetting_mm_cfg_Logger = static_cast<uint32_t>(static_cast<uint64_t>(v) & 0xFFFFFFFFu);
    }
    uSetting_mm_cfg_PC = uSetting_mm_cfg_Logger;
    View.TeleOutputWordRead();
    End(false);
}

// Judges the answer to the command at the front of the list, removes it and loads the next one;
// true means there is more to do. A failed command is reported but does not stop the list, so a
// closing "MD6" is still sent after an error. The text is copied first because the front element
// is erased further down.
bool TLoggerSession::ListCommandDone()
{
    const std::string sCmd = slLoggerCmds.empty() ? Cmd.sCmd : slLoggerCmds.front();
    const bool bOk = Cmd.iError == 0 || Cmd.iError == ERROR_INTERPRETER_WRONG_CMD_PARAMETER;
    if (iCFG_Cmd == enSeq_DELETE_ARCHIVES && sCmd == "DEL_MEM1") {
        // Success is judged by the answer text alone; iError plays no part for this command.
        if (TrimBoth(Cmd.sInBuffer) != KVR_DEL_MEM_ANSWER) ParameterFailed(sCmd);
    } else if (iCFG_Cmd == enSeq_RESET_LOGGER && sCmd == "RS1") {
        // The logger restarts instead of answering.
    } else if (iCFG_Cmd == enSeq_WRITE_CFG && sCmd.rfind("LC END CFG", 0) == 0) {
        // Only the echo confirms the text: any other answer means the logger kept its old configuration.
        if (Cmd.iError != 0) ParameterFailed(sCmd, TrimBoth(Cmd.sInBuffer));
    } else if (iCFG_Cmd == enSeq_READ_CAL_TABLE) {
        // The index moves on even when the answer is bad, so one failed read cannot shift the
        // later values into wrong cells. Even positions are gains: k = 5 is row 5 / 2 + 1 = 3,
        // column 2, the offset.
        const int k = iAnalogCalParaIndex++;
        const size_t uBlank = Cmd.sCmdRes.find(' ');
        // An answer without a value is a failed read: the cell keeps what it showed.
        if (!bOk || uBlank == std::string::npos) {
            ParameterFailed(sCmd);
        } else {
            const std::string sValue = Cmd.sCmdRes.substr(uBlank);
            int64_t v = 0;
            char buf[64];
            if (k % 2 == 0) {
                if (!ParseInt64(sValue, v) || v < INT32_MIN || v > INT32_MAX) v = 1000000;
                std::snprintf(buf, sizeof buf, "%.6f", static_cast<double>(v) / 1000000.0);
            } else {
                if (!ParseInt64(sValue, v)) v = 0;
                // Turns the unsigned pattern back into a signed offset: 4294967271 is shown as
                // -25.
                std::snprintf(buf, sizeof buf, "%d", static_cast<int32_t>(static_cast<uint32_t>(v)));
            }
            View.CalTableCell(k / 2 + 1, k % 2 == 0 ? 1 : 2, buf);
        }
    } else if (!bOk) {
        ParameterFailed(sCmd);
    }
    if (!slLoggerCmds.empty()) slLoggerCmds.erase(slLoggerCmds.begin());
    // Interrupted: a sequence that unlocked the logger still sends its closing "MD6"; everything before it is
    // dropped (a configuration transfer without "LC END CFG" leaves the logger's old configuration in force).
    if (bCancel && !slLoggerCmds.empty())
        slLoggerCmds = slLoggerCmds.back() == "MD6" ? TKvrLines{"MD6"} : TKvrLines{};
    if (slLoggerCmds.empty()) return false;
    SetCommand(slLoggerCmds.front());
    return true;
}

void TLoggerSession::StepList()
{
    if (Exec() != 1) return;
    const bool bMore = ListCommandDone();
    if (iCFG_Cmd == enSeq_WRITE_CFG) View.ProgressStep(1);
    if (bMore) return;
    const TLoggerSeq iSeq = iCFG_Cmd;
    // These are the list sequences that raised a time-out when they started. One added later with
    // a time-out of its own has to be named here too, or the raised values stay in force after it
    // ends.
    const bool bRestore = iSeq == enSeq_WRITE_CFG || iSeq == enSeq_DELETE_ARCHIVES || iSeq == enSeq_SET_DATE_TIME ||
                          iSeq == enSeq_READ_CAL_TABLE || iSeq == enSeq_SET_CAL_DEFAULTS;
    if (iSeq == enSeq_WRITE_CFG) View.ProgressClose();
    End(bRestore);
}

// --- calibration -----------------------------------------------------------------------------------------------

bool TLoggerSession::ReadMeasuredValue(const std::string& sName, bool bAdc, int iPoint)
{
    const bool bOk = Cmd.iError == 0 || Cmd.iError == ERROR_INTERPRETER_WRONG_CMD_PARAMETER;
    const std::string& s = Cmd.sInBuffer;
    const size_t uName = bOk && !sName.empty() ? s.find(sName) : std::string::npos;
    // The search begins at the last character of the name, so a name that itself ends in a colon
    // is found as well. The value runs from the colon to the end of that line.
    const size_t uColon = uName == std::string::npos ? std::string::npos : s.find(':', uName + sName.size() - 1);
    if (uColon == std::string::npos) return false;
    size_t uEnd = s.find('\r', uColon + 1);
    if (uEnd == std::string::npos) uEnd = s.size();
    std::string sValue = DelNoNumberChars(s.substr(uColon + 1, uEnd - uColon - 1));
    const size_t p = static_cast<size_t>(iPoint);
    if (!bAdc) {
        aCalVal.dVal[p] = ToNumber(sValue);
        return true;
    }
    sValue = DelLeadingSpaces(sValue);
    // A converter answer carries two numbers separated by a blank: "4096 12500" gives 4096 as the
    // raw value and 12500 as the voltage. Leading blanks had to go first, or the split would fall
    // before the first number.
    const size_t uBlank = sValue.find(' ');
    if (uBlank != std::string::npos) {
        aCalVal.dValAdc[p] = ToNumber(sValue.substr(0, uBlank + 1));
        aCalVal.dValAdc_uV[p] = ToNumber(sValue.substr(uBlank));
    }
    return true;
}

// Writes the log lines that belong to a step; steps without a case here write nothing. Call it
// once the values of that step have been stored, since it prints them from aCalVal.
void TLoggerSession::CalLogStep(TKvrCalStep iStep)
{
    const std::string sEq(62, '=');
    auto point = [&](int i) {
        const std::string n = std::to_string(i + 1);
        const size_t p = static_cast<size_t>(i);
        View.CalLog("Pr\u00FCflingswert " + n + "=" + FormatGeneral(aCalVal.dVal[p]) + "  Pr\u00FCflingswert " + n +
                      "=" + FormatGeneral(aCalVal.dValAdc[p]) + "[LSB]" + "  Pr\u00FCflingswert " + n + "=" +
                      FormatGeneral(aCalVal.dValAdc_uV[p]) + "[0.1uV]");
    };
    switch (iStep) {
    case enCalRequestValue1:
        View.CalLog(sEq);
        View.CalLog("Referenzwert 1=" + FormatGeneral(aCalVal.dRefVal[0]));
        break;
    case enCalReadAdc1: point(0); break;
    case enCalAskReference2:
        View.CalLog("");
        View.CalLog("Referenzwert 2=" + FormatGeneral(aCalVal.dRefVal[1]));
        break;
    case enCalReadAdc2: point(1); break;
    case enCalCompute:
        View.CalLog("");
        View.CalLog("Gain=" + FormatGeneral(aCalVal.dGain) + "  Offset=" + FormatGeneral(aCalVal.dOffset));
        View.CalLog("Gain_uV=" + FormatGeneral(aCalVal.dGain_uV) + "  Offset_uV=" + FormatGeneral(aCalVal.dOffset_uV));
        View.CalLog(sEq);
        break;
    default: break;
    }
}

void TLoggerSession::FinishCalibration() { End(true); }

void TLoggerSession::StepCalibration()
{
    // This is a reference to the stored step, so each assignment below decides where the next tick
    // continues. The first point is measured, the second reference asked, the second point
    // measured, and then the result is computed and written.
    TKvrCalStep& iStep = aCalVal.iCalStep;
    switch (iStep) {
    case enCalPrepare:
        if (bPausing) {
            if (Clock() < tPauseEnd) return;  // the input stage settles; the GUI keeps running meanwhile
            bPausing = false;
            iStep = enCalRequestValue1;
            return;
        }
        if (slLoggerCmds.empty()) {
            iStep = enCalRequestValue1;
            return;
        }
        if (Exec() != 1) return;
        if (!ListCommandDone()) {
            // The step stays at enCalPrepare during the pause, and the flag tells waiting from
            // sending. The pause starts only after the closing "MD6" has been answered.
            bPausing = true;
            tPauseEnd = Clock() + std::chrono::milliseconds(KVR_CAL_PAUSE_MS);
        }
        return;
    case enCalRequestValue1:
    case enCalRequestValue2:
        if (iStep == enCalRequestValue1) CalLogStep(enCalRequestValue1);
        Cmd.iInterpreterType = 2;
        SetCommand("MM ADI ");
        // Each new request gets the full number of attempts, so trouble with one value does not
        // use up those of the next.
        iCalRequests = 0;
        iStep = iStep == enCalRequestValue1 ? enCalReadValue1 : enCalReadValue2;
        return;
    case enCalRequestAdc1:
    case enCalRequestAdc2:
        SetCommand("MM ADC ");
        iCalRequests = 0;
        iStep = iStep == enCalRequestAdc1 ? enCalReadAdc1 : enCalReadAdc2;
        return;
    case enCalReadValue1:
    case enCalReadAdc1:
    case enCalReadValue2:
    case enCalReadAdc2: {
        if (Exec() != 1) return;
        const bool bAdc = iStep == enCalReadAdc1 || iStep == enCalReadAdc2;
        const int iPoint = iStep == enCalReadValue1 || iStep == enCalReadAdc1 ? 0 : 1;
        const std::string& sName = bAdc ? aCalVal.sAdcChName : aCalVal.sChName;
        if (!ReadMeasuredValue(sName, bAdc, iPoint)) {
            // Asked again on the next tick, but not for ever.
            if (++iCalRequests >= KVR_CAL_MAX_VALUE_REQUESTS) {
                View.ShowMessage(std::string(MSG_CAL_NO_VALUE) + Latin1ToUtf8(sName));
                FinishCalibration();
            } else {
                // The command is still loaded, so clearing the error is enough for the next tick
                // to send it again.
                Cmd.iError = 0;
            }
            return;
        }
        if (bAdc) CalLogStep(iStep);
        switch (iStep) {
        case enCalReadValue1: iStep = enCalRequestAdc1; break;
        case enCalReadAdc1: iStep = enCalAskReference2; break;
        case enCalReadValue2: iStep = enCalRequestAdc2; break;
        default: iStep = enCalCompute; break;
        }
        return;
    }
    case enCalAskReference2: {
        std::string sValue;
        if (!View.AskValue(aCalVal.sHeader, aCalVal.sPrompt, sValue)) {
            FinishCalibration();
            return;
        }
        aCalVal.dRefVal[1] = ToNumber(sValue);
        CalLogStep(enCalAskReference2);
        iStep = enCalRequestValue2;
        return;
    }
    case enCalCompute: {
        // No gain can be computed from the two points, for which the message says there is no
        // difference between them. Nothing has been written to the logger's parameters yet, and
        // the calibration ends here.
        if (Calc_Ch_GainOffset(&aCalVal) != 0) {
            View.ShowMessage(std::string(MSG_CAL_NO_DIFFERENCE));
            FinishCalibration();
            return;
        }
        CalLogStep(enCalCompute);
        // The step is still enCalCompute here, as it must be: GenerateCalCmdList returns nothing
        // while it is enCalPrepare.
        slLoggerCmds = GenerateCalCmdList(aCalVal, sAccess);
        if (slLoggerCmds.empty()) {
            View.ShowMessage(std::string(MSG_CAL_NO_DIFFERENCE));
            FinishCalibration();
            return;
        }
        Cmd.iInterpreterType = 2;
        SetCommand(slLoggerCmds.front());
        iStep = enCalWriteResults;
        return;
    }
    case enCalWriteResults:
        if (Exec() != 1) return;
        // The calibration ends when the last command of the list has been answered, and the
        // time-outs are then restored.
        if (!ListCommandDone()) FinishCalibration();
        return;
    }
    FinishCalibration();
}

}  // namespace velmo
