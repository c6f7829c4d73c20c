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

int TReaderThreadCmdChannel::ExecCmd(TReaderCmd& Cmd) { return m_thread.ExecCmd(Cmd); }
void TReaderThreadCmdChannel::SetReadTimeout(int32_t iMs) { m_thread.SetReadTimeout(iMs); }
void TReaderThreadCmdChannel::SetWriteTimeout(int32_t iMs) { m_thread.SetWriteTimeout(iMs); }
void TReaderThreadCmdChannel::WaitForCompletion(uint32_t uMaxMs) { m_thread.WaitCmdDone(uMaxMs); }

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

std::vector<std::string> GenerateCalCmdList(const tKVR_Cal_Struct& cal, std::string_view sAccessCmd)
{
    std::vector<std::string> cmds;
    if (cal.iCalStep <= 0 || cal.iCalRow < 1 || cal.iCalRow > 10) return cmds;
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
    return "DD" + std::to_string(iYear * 10000 + iMonth * 100 + iDay - 20000000);
}

std::string KvrTimeCmd(int iHour, int iMinute, int iSecond)
{
    return "ZZ" + std::to_string(iHour * 10000 + iMinute * 100 + iSecond);
}

// --- opening --------------------------------------------------------------------------------------------------

void KvrApplyDeviceDetails(TInterpreterSettings& s, const TAutoDetectDevPara& d, int32_t iTimeoutRead,
                           int32_t iTimeoutWrite, int32_t iDelayAfterCmd)
{
    s.sInterpreter = d.sInterpreter;
    s.sIdentifikationsNummer = d.sId;
    s.bDeviceWithAutoInstValues = false;
    const bool bAscii = d.sInterpreter == "ASCII";
    s.iTimeoutRead = bAscii ? 50 : iTimeoutRead;
    s.iTimeoutWrite = bAscii ? 1 : iTimeoutWrite;
    s.iDelayTimeAfterCmd = iDelayAfterCmd;
    s.uNumRetries = 0;
    s.iPollIntervall = 1000;
    int64_t v = 0;
    s.ModbusRTU.iSlaveAddress = ParseInt64(d.sId.str(), v) && v >= INT32_MIN && v <= INT32_MAX ? static_cast<int32_t>(v) : 1;
}

int32_t KvrOpenComReadTimeout(const TInterpreterSettings& s, std::string_view sBaudrate)
{
    return std::max(RequiredReadTimeout(s, sBaudrate), s.iTimeoutRead);
}

// --- session ---------------------------------------------------------------------------------------------------

TLoggerSession::TLoggerSession(ILoggerCmdChannel* pChannel, TLoggerSessionView& view, int32_t iTimeoutBak,
                               std::string sKvrCfgFolder)
    : m_pChannel(pChannel),
      m_view(view),
      iTimeoutWrite_BAK(iTimeoutBak),
      m_sFolder(std::move(sKvrCfgFolder)),
      m_clock([] { return std::chrono::steady_clock::now(); })
{
    DeInitDevDescList(DeviceDescList_Logger.data());
    DeInitDevDescList(DeviceDescList_PC.data());
    DeInitChDescList(ChannelDescList_Logger.data());
    DeInitChDescList(ChannelDescList_PC.data());
    m_cmd.iInterpreterType = -1;
}

void TLoggerSession::SetCommand(std::string sCmd)
{
    m_cmd.sCmd = std::move(sCmd);
    m_cmd.iError = 0;
}

void TLoggerSession::SetTimeouts(int32_t iMs)
{
    m_pChannel->SetReadTimeout(iMs);
    m_pChannel->SetWriteTimeout(iMs);
}

void TLoggerSession::End(bool bRestoreTimeouts)
{
    m_view.SetBusy(false);
    if (bRestoreTimeouts) SetTimeouts(iTimeoutWrite_BAK);
    iCFG_Cmd = enSeq_NONE;
    bCFG_Cmd_State = 0;
    slLoggerCmds.clear();
}

void TLoggerSession::SetText(TKvrLines lines)
{
    m_text = std::move(lines);
    wCRC_PC = GetKvrCfgCrc(m_text);
    m_view.ConfigTextChanged();
}

void TLoggerSession::Fail(const std::string& sText)
{
    ++m_iFailures;
    m_view.ShowMessage(sText);
}

void TLoggerSession::ParameterFailed(const std::string& sCmd, const std::string& sAnswer)
{
    Fail(std::string(MSG_PARAMETER_FAILED) + "\r\n" + Latin1ToUtf8(sCmd) +
         (sAnswer.empty() ? std::string() : "\r\n" + Latin1ToUtf8(sAnswer)));
}

void TLoggerSession::StartList(int iSeq, TKvrLines cmds, int32_t iTimeout)
{
    m_view.SetBusy(true);
    slLoggerCmds = std::move(cmds);
    m_cmd.iInterpreterType = 2;
    SetCommand(slLoggerCmds.empty() ? std::string() : slLoggerCmds.front());
    if (iTimeout > 0) SetTimeouts(iTimeout);
    iCFG_Cmd = iSeq;
    bCFG_Cmd_State = 1;
}

bool TLoggerSession::StartOnShow()
{
    if (!CanStart()) return false;
    m_view.SetBusy(true);
    bOnFirstShowReadSettings = true;
    SetCommand("LL");
    iCFG_Cmd = enSeq_LOGGER_STATE;
    bCFG_Cmd_State = 1;
    return true;
}

void TLoggerSession::StartStateRead(int32_t iTimeout)
{
    m_view.SetBusy(true);
    m_cmd.iInterpreterType = 2;
    SetCommand("LL");
    SetTimeouts(iTimeout);
    iCFG_Cmd = enSeq_LOGGER_STATE;
    bCFG_Cmd_State = 1;
}

void TLoggerSession::StartConfigRead(int32_t iTimeout)
{
    m_view.SetBusy(true);
    m_rx.Clear();
    m_bReadFailed = false;
    SetText({});
    m_cmd.iInterpreterType = 2;
    SetCommand("LC0");
    SetTimeouts(iTimeout);
    iCFG_Cmd = enSeq_READ_CFG;
    bCFG_Cmd_State = 1;
}

void TLoggerSession::StartCfgWrite(const TKvrLines& lines)
{
    SetText(lines);
    TKvrLines cmds = BuildKvrCfgSendCommands(m_text, m_sAccess);
    m_view.ProgressStart(false, static_cast<int>(cmds.size()));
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

// --- safe write ------------------------------------------------------------------------------------------------

bool TLoggerSession::StartSafeWriteConfig()
{
    if (!CanStart()) return false;
    m_diff.clear();
    m_sBackupFile.clear();
    m_backup.clear();
    m_sent = GenerateKvrCfgINI(DeviceDescList_PC.data(), ChannelDescList_PC.data(), GeneralSettings_PC);
    // A control byte would end a line or join two in the transfer: the logger would store another text.
    if (const std::string sField = KvrCfgControlByteField(m_sent); !sField.empty()) {
        m_view.ShowMessage(std::string(MSG_CONTROL_BYTE) + "\r\n" + sField);
        FinishSafeWrite(TSafeWriteResult::enRefused);
        return false;
    }
    m_eSafeResult = TSafeWriteResult::enRunning;
    m_eSafe = TSafePhase::enState;
    m_iFailures = 0;
    StartStateRead(KVR_TIMEOUT_STATE_PAGE);
    return true;
}

void TLoggerSession::FinishSafeWrite(TSafeWriteResult r)
{
    m_eSafe = TSafePhase::enIdle;
    m_eSafeResult = r;
    m_view.SafeWriteFinished(r);
}

void TLoggerSession::SafeWriteFailed(TSafeWriteResult r, const std::string& sReason)
{
    if (!m_sBackupFile.empty() && m_view.OfferRestore(sReason, m_sBackupFile)) {
        m_eSafeResult = r;
        m_eSafe = TSafePhase::enRestoreWrite;
        m_iFailures = 0;
        StartCfgWrite(m_backup);
        return;
    }
    FinishSafeWrite(r);
}

// Called when a step of the safe write has ended: checks it and starts the next.
void TLoggerSession::SafeWriteNext()
{
    const bool bFailed = m_iFailures > 0;
    m_iFailures = 0;
    switch (m_eSafe) {
    case TSafePhase::enIdle: return;
    case TSafePhase::enState:
        // The state only names the backup (HW-ID); a failed state read does not stop the write.
        m_eSafe = TSafePhase::enBackupRead;
        StartConfigRead(KVR_TIMEOUT_READ_CFG);
        return;
    case TSafePhase::enBackupRead: {
        if (m_bReadFailed) {
            m_view.ShowMessage(std::string(MSG_BACKUP_FAILED));
            FinishSafeWrite(TSafeWriteResult::enBackupFailed);
            return;
        }
        m_backup = m_text;
        std::string sHwId = "unknown";
        for (size_t i = 0; i + 1 < slLoggerStatus.size(); i += 2)
            if (TrimBoth(slLoggerStatus[i]) == "HW-ID") sHwId = TrimBoth(slLoggerStatus[i + 1]);
        m_sBackupFile = WriteKvrLoggerBackup(m_sFolder, GetFixedText(GeneralSettings_Logger.uStationName), sHwId,
                                             m_backup, std::time(nullptr));
        if (m_sBackupFile.empty()) {
            m_view.ShowMessage(std::string(MSG_BACKUP_FAILED));
            FinishSafeWrite(TSafeWriteResult::enBackupFailed);
            return;
        }
        m_diff = KvrDiff(LoggerConfig(), PcConfig());
        if (!m_view.ConfirmConfigWrite(m_diff, m_sBackupFile)) {
            FinishSafeWrite(TSafeWriteResult::enCancelled);
            return;
        }
        m_eSafe = TSafePhase::enWrite;
        StartCfgWrite(m_sent);
        return;
    }
    case TSafePhase::enWrite:
    case TSafePhase::enRestoreWrite:
        if (bFailed) {
            if (m_eSafe == TSafePhase::enWrite)
                SafeWriteFailed(TSafeWriteResult::enWriteFailed, std::string(MSG_PARAMETER_FAILED));
            else
                FinishSafeWrite(TSafeWriteResult::enRestoreFailed);
            return;
        }
        m_eSafe = m_eSafe == TSafePhase::enWrite ? TSafePhase::enVerifyRead : TSafePhase::enRestoreVerify;
        StartConfigRead(KVR_TIMEOUT_READ_CFG);
        return;
    case TSafePhase::enVerifyRead:
    case TSafePhase::enRestoreVerify: {
        const TKvrLines& expected = m_eSafe == TSafePhase::enVerifyRead ? m_sent : m_backup;
        const uint16_t uCrc = GetKvrCfgCrc(expected);
        std::string sWhy;
        if (m_bReadFailed) sWhy = std::string(MSG_CONFIG_READ_FAILED);
        else if (m_text != expected) sWhy = "Text (" + std::to_string(GetKvrCfgLength(m_text)) + " / " +
                                            std::to_string(GetKvrCfgLength(expected)) + " Byte(s))";
        else if (wCRC_LOGGER != uCrc) sWhy = "CRC " + FormatKvrCrc(wCRC_LOGGER) + " / " + FormatKvrCrc(uCrc);
        if (m_eSafe == TSafePhase::enRestoreVerify) {
            FinishSafeWrite(sWhy.empty() ? TSafeWriteResult::enRestored : TSafeWriteResult::enRestoreFailed);
            return;
        }
        if (!sWhy.empty()) {
            const std::string sReason = std::string(MSG_VERIFY_FAILED) + "\r\n" + sWhy;
            m_view.ShowMessage(sReason);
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
    m_view.SetBusy(true);
    m_view.TeleOutputWordUnread();
    m_cmd.iInterpreterType = 2;
    SetCommand("mm_CFG");
    iCFG_Cmd = enSeq_READ_MM_CFG;
    bCFG_Cmd_State = 1;
    return true;
}

bool TLoggerSession::StartWriteMmCfg()
{
    if (!CanStart()) return false;
    m_view.TeleOutputWordUnread();
    StartList(enSeq_WRITE_MM_CFG, {m_sAccess, "mm_CFG" + std::to_string(uSetting_mm_cfg_PC), "MD6"}, 0);
    return true;
}

bool TLoggerSession::StartStoreStop(bool bStop)
{
    if (!CanStart()) return false;
    StartList(bStop ? enSeq_STORE_STOP_SET : enSeq_STORE_STOP_RESET,
              {m_sAccess, bStop ? "STOP_ST1" : "STOP_ST0", "MD6"}, 0);
    return true;
}

bool TLoggerSession::StartDeleteArchives()
{
    if (!CanStart()) return false;
    if (!m_view.Confirm(std::string(MSG_DELETE_ARCHIVES) + "\r\n\r\n")) return false;
    StartList(enSeq_DELETE_ARCHIVES, {m_sAccess, "DEL_MEM1", "MD6"}, 0);
    // Only the write time-out is raised here; the end sets both back.
    m_pChannel->SetWriteTimeout(KVR_TIMEOUT_STATE_PAGE);
    return true;
}

bool TLoggerSession::StartResetLogger()
{
    if (!CanStart()) return false;
    StartList(enSeq_RESET_LOGGER, {m_sResetAccess, "RS1"}, 0);
    return true;
}

bool TLoggerSession::StartSetDate(int iYear, int iMonth, int iDay)
{
    if (!CanStart()) return false;
    StartList(enSeq_SET_DATE_TIME, {m_sAccess, KvrDateCmd(iYear, iMonth, iDay), "MD6"}, KVR_TIMEOUT_STATE_PAGE);
    return true;
}

bool TLoggerSession::StartSetTime(int iHour, int iMinute, int iSecond)
{
    if (!CanStart()) return false;
    StartList(enSeq_SET_DATE_TIME, {m_sAccess, KvrTimeCmd(iHour, iMinute, iSecond), "MD6"}, KVR_TIMEOUT_STATE_PAGE);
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
    iAnalogCalParaIndex = 0;
    StartList(enSeq_READ_CAL_TABLE, std::move(cmds), KVR_TIMEOUT_STATE_PAGE);
    return true;
}

bool TLoggerSession::StartSetCalDefaults(int iRow)
{
    if (!CanStart() || iRow < 0 || iRow > 10) return false;
    TKvrLines cmds = {m_sAccess};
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
    const int iCh = GetChListIndexByChType(ChannelDescList_PC.data(), row.iSource);
    if (iCh < 0) return false;
    std::string sValue;
    if (!m_view.AskValue(std::string(row.sCaption), std::string(row.sPrompt1), sValue)) return false;
    aCalVal.iCalStep = 0;
    aCalVal.sChName = GetChName_ger(&ChannelDescList_PC[static_cast<size_t>(iCh)]);
    aCalVal.sAdcChName = std::string(row.sAdcName);
    aCalVal.iChIndex = iCh;
    aCalVal.iCalRow = iRow;
    aCalVal.sHeader = std::string(row.sCaption);
    aCalVal.sPrompt = std::string(row.sPrompt2);
    aCalVal.dRefVal[0] = ToNumber(sValue);
    m_iCalRequests = 0;
    m_bPausing = false;
    if (!row.sInputModeCmd.empty()) {
        StartList(enSeq_CALIBRATION, {m_sAccess, std::string(row.sInputModeCmd), "MD6"}, KVR_TIMEOUT_STATE_PAGE);
    } else {
        m_view.SetBusy(true);
        slLoggerCmds.clear();
        iCFG_Cmd = enSeq_CALIBRATION;
        bCFG_Cmd_State = 1;
    }
    return true;
}

// --- files -----------------------------------------------------------------------------------------------------

int TLoggerSession::LoadConfigFile(const std::string& sFileName)
{
    TKvrLines lines;
    m_loadProblems.clear();
    if (!ReadKvrCfgTextFile(sFileName, lines)) return -1;
    TKvrConfig Check;
    m_loadProblems = DecodeCompleteKvrConfig(lines, Check);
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
    m_view.ConfigurationLoaded();
    return m_loadProblems.empty() ? 0 : -3;
}

int TLoggerSession::SaveConfigFile(const std::string& sFileName)
{
    bool bWritten = false;
    SetText(GenerateKvrCfgINI(DeviceDescList_PC.data(), ChannelDescList_PC.data(), sFileName, GeneralSettings_PC,
                              &bWritten));
    return bWritten ? 0 : -1;
}

void TLoggerSession::LoadDefaultConfiguration()
{
    SetDefaultConfiguration(DeviceDescList_PC.data(), ChannelDescList_PC.data(), &GeneralSettings_PC);
}

void TLoggerSession::WorkingCopyEdited()
{
    TChDescList ch = ChannelDescList_PC;
    SetText(GenerateKvrCfgINI(DeviceDescList_PC.data(), ch.data(), GeneralSettings_PC));
}

// --- engine ----------------------------------------------------------------------------------------------------

int TLoggerSession::Exec()
{
    const int iRes = m_pChannel->ExecCmd(m_cmd);
    if (iRes == 1) m_bCollected = true;
    return iRes;
}

void TLoggerSession::Tick()
{
    // A step that collected an answer is followed by the step that hands over the next command.
    for (int i = 0; i < 2; ++i) {
        if (!m_pChannel || iCFG_Cmd == enSeq_NONE || bCFG_Cmd_State != 1) return;
        m_bCollected = false;
        Step();
        if (!Busy() && m_eSafe != TSafePhase::enIdle) {
            if (m_bCancel)
                m_eSafe = TSafePhase::enIdle;  // an interrupted safe write starts no further phase
            else
                SafeWriteNext();
        }
        if (!m_bCollected) return;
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
    default: StepList(); break;
    }
}

void TLoggerSession::StepLoggerState()
{
    m_cmd.sCmd = "LL";
    if (Exec() != 1) return;
    TKvrLines state;
    if (m_cmd.iError != 0 || DecodeLoggerState2StringList(m_cmd.sCmdRes, state) != 0) {
        Fail(std::string(MSG_LOGGER_STATE_FAILED));
    } else {
        slLoggerStatus = std::move(state);
        for (size_t i = 0; i + 1 < slLoggerStatus.size(); i += 2)
            if (TrimBoth(slLoggerStatus[i]) == "HW-ID")
                m_sHwIdLabel = "Datalogger-KVR (HW-ID=" + TrimBoth(slLoggerStatus[i + 1]) + ")";
        m_view.LoggerStateRead();
    }
    if (bOnFirstShowReadSettings) {
        bOnFirstShowReadSettings = false;
        m_rx.Clear();
        SetText({});
        SetCommand("LC0");
        m_pChannel->SetReadTimeout(KVR_TIMEOUT_READ_CFG);
        m_cmd.iInterpreterType = 2;
        iCFG_Cmd = enSeq_READ_CFG;
        return;
    }
    End(true);
}

void TLoggerSession::StepReadConfig()
{
    if (Exec() != 1) return;
    if (m_bCancel) {
        m_view.ProgressClose();
        m_bReadFailed = true;
        End(true);
        return;
    }
    if (m_cmd.sCmd == "LC0") {
        m_iCfgAnnounced = ParseKvrCfgSize(m_cmd.sCmdParaRes);
        m_tCfgReadStart = m_clock();
        m_view.ProgressStart(true, m_iCfgAnnounced);
        SetCommand("LC1");
        return;
    }
    const bool bLast = m_rx.AddPiece(m_cmd.sCmdParaRes);
    // A peer that keeps sending pieces must not hold the read for ever: the text may not grow far past the length
    // the logger announced, and the whole read ends by a deadline from that length at a slow line's rate.
    const size_t uAnnounced = m_iCfgAnnounced > 1 ? static_cast<size_t>(m_iCfgAnnounced) : 0;
    const size_t uCap = uAnnounced ? std::min<size_t>(2 * uAnnounced + 4096, CONFIGURATION_FILE_MAX_BYTES)
                                   : CONFIGURATION_FILE_MAX_BYTES;
    const auto tDeadline = m_tCfgReadStart + std::chrono::milliseconds(10 * int64_t{KVR_TIMEOUT_READ_CFG}) +
                           std::chrono::milliseconds(static_cast<int64_t>(uAnnounced) * 10 * 1000 / 1200);
    if (!bLast && (m_rx.Text().size() > uCap || m_clock() > tDeadline)) {
        m_view.ProgressClose();
        m_bReadFailed = true;
        Fail(std::string(MSG_CONFIG_READ_FAILED));
        End(true);
        return;
    }
    if (!bLast) {
        m_view.ProgressStep(static_cast<int>(m_cmd.sCmdParaRes.size()));
        SetCommand("LC2");
        return;
    }
    m_view.ProgressClose();
    SetText(m_rx.Lines());
    WriteKvrCfgINI(m_sFolder, m_text);
    if (m_cmd.iError != 0 && m_cmd.iError != ERROR_INTERPRETER_WRONG_CMD_RESPONSE_PARAMETER) {
        m_bReadFailed = true;
        Fail(std::string(MSG_CONFIG_READ_FAILED));
    } else {
        DeInitDevDescList(DeviceDescList_Logger.data());
        DeInitChDescList(ChannelDescList_Logger.data());
        std::string sText;
        for (const auto& l : m_text) sText += l + "\r\n";
        if (GetDevChaDescListsFromIniString(DeviceDescList_Logger.data(), ChannelDescList_Logger.data(), sText,
                                            &GeneralSettings_Logger) != 0) {
            Fail(std::string(MSG_CONFIG_READ_FAILED));
        } else if (m_eSafe == TSafePhase::enIdle) {
            DeviceDescList_PC = DeviceDescList_Logger;
            ChannelDescList_PC = ChannelDescList_Logger;
            GeneralSettings_PC = GeneralSettings_Logger;
            m_view.ConfigurationLoaded();
        }
    }
    // Every read ends with the logger's checksum.
    m_cmd.iInterpreterType = 2;
    SetCommand("LC READ CRC CFG");
    iCFG_Cmd = enSeq_LOGGER_CRC;
    m_pChannel->SetReadTimeout(iTimeoutWrite_BAK);
}

void TLoggerSession::StepLoggerCrc()
{
    if (Exec() != 1) return;
    if (m_cmd.iError == 0 || m_cmd.iError == ERROR_INTERPRETER_WRONG_CMD_PARAMETER) {
        int64_t v = -1;
        if (!ParseInt64(m_cmd.sCmdParaRes, v)) v = -1;
        wCRC_LOGGER = static_cast<uint16_t>(static_cast<uint64_t>(v) & 0xFFFF);
    }
    m_view.CrcCompared();
    End(false);
}

void TLoggerSession::StepReadMmCfg()
{
    if (Exec() != 1) return;
    if ((m_cmd.iError == 0 || m_cmd.iError == ERROR_INTERPRETER_WRONG_CMD_PARAMETER) && m_cmd.sCmdRes.size() > 9) {
        int64_t v = -1;
        if (!ParseInt64(std::string_view(m_cmd.sCmdRes).substr(9), v)) v = -1;
        if (v != -1) uSetting_mm_cfg_Logger = static_cast<uint32_t>(static_cast<uint64_t>(v) & 0xFFFFFFFFu);
    }
    uSetting_mm_cfg_PC = uSetting_mm_cfg_Logger;
    m_view.TeleOutputWordRead();
    End(false);
}

bool TLoggerSession::ListCommandDone()
{
    const std::string sCmd = slLoggerCmds.empty() ? m_cmd.sCmd : slLoggerCmds.front();
    const bool bOk = m_cmd.iError == 0 || m_cmd.iError == ERROR_INTERPRETER_WRONG_CMD_PARAMETER;
    if (iCFG_Cmd == enSeq_DELETE_ARCHIVES && sCmd == "DEL_MEM1") {
        if (TrimBoth(m_cmd.sInBuffer) != KVR_DEL_MEM_ANSWER) ParameterFailed(sCmd);
    } else if (iCFG_Cmd == enSeq_RESET_LOGGER && sCmd == "RS1") {
        // The logger restarts instead of answering.
    } else if (iCFG_Cmd == enSeq_WRITE_CFG && sCmd.rfind("LC END CFG", 0) == 0) {
        // Only the echo confirms the text: any other answer means the logger kept its old configuration.
        if (m_cmd.iError != 0) ParameterFailed(sCmd, TrimBoth(m_cmd.sInBuffer));
    } else if (iCFG_Cmd == enSeq_READ_CAL_TABLE) {
        const int k = iAnalogCalParaIndex++;
        const size_t uBlank = m_cmd.sCmdRes.find(' ');
        // An answer without a value is a failed read: the cell keeps what it showed.
        if (!bOk || uBlank == std::string::npos) {
            ParameterFailed(sCmd);
        } else {
            const std::string sValue = m_cmd.sCmdRes.substr(uBlank);
            int64_t v = 0;
            char buf[64];
            if (k % 2 == 0) {
                if (!ParseInt64(sValue, v) || v < INT32_MIN || v > INT32_MAX) v = 1000000;
                std::snprintf(buf, sizeof buf, "%.6f", static_cast<double>(v) / 1000000.0);
            } else {
                if (!ParseInt64(sValue, v)) v = 0;
                std::snprintf(buf, sizeof buf, "%d", static_cast<int32_t>(static_cast<uint32_t>(v)));
            }
            m_view.CalTableCell(k / 2 + 1, k % 2 == 0 ? 1 : 2, buf);
        }
    } else if (!bOk) {
        ParameterFailed(sCmd);
    }
    if (!slLoggerCmds.empty()) slLoggerCmds.erase(slLoggerCmds.begin());
    // Interrupted: a sequence that unlocked the logger still sends its closing "MD6"; everything before it is
    // dropped (a configuration transfer without "LC END CFG" leaves the logger's old configuration in force).
    if (m_bCancel && !slLoggerCmds.empty())
        slLoggerCmds = slLoggerCmds.back() == "MD6" ? TKvrLines{"MD6"} : TKvrLines{};
    if (slLoggerCmds.empty()) return false;
    SetCommand(slLoggerCmds.front());
    return true;
}

void TLoggerSession::StepList()
{
    if (Exec() != 1) return;
    const bool bMore = ListCommandDone();
    if (iCFG_Cmd == enSeq_WRITE_CFG) m_view.ProgressStep(1);
    if (bMore) return;
    const int iSeq = iCFG_Cmd;
    const bool bRestore = iSeq == enSeq_WRITE_CFG || iSeq == enSeq_DELETE_ARCHIVES || iSeq == enSeq_SET_DATE_TIME ||
                          iSeq == enSeq_READ_CAL_TABLE || iSeq == enSeq_SET_CAL_DEFAULTS;
    if (iSeq == enSeq_WRITE_CFG) m_view.ProgressClose();
    End(bRestore);
}

// --- calibration -----------------------------------------------------------------------------------------------

bool TLoggerSession::ReadMeasuredValue(const std::string& sName, bool bAdc, int iPoint)
{
    const bool bOk = m_cmd.iError == 0 || m_cmd.iError == ERROR_INTERPRETER_WRONG_CMD_PARAMETER;
    const std::string& s = m_cmd.sInBuffer;
    const size_t uName = bOk && !sName.empty() ? s.find(sName) : std::string::npos;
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
    const size_t uBlank = sValue.find(' ');
    if (uBlank != std::string::npos) {
        aCalVal.dValAdc[p] = ToNumber(sValue.substr(0, uBlank + 1));
        aCalVal.dValAdc_uV[p] = ToNumber(sValue.substr(uBlank));
    }
    return true;
}

void TLoggerSession::CalLogStep(int iStep)
{
    const std::string sEq(62, '=');
    auto point = [&](int i) {
        const std::string n = std::to_string(i + 1);
        const size_t p = static_cast<size_t>(i);
        m_view.CalLog("Pr\u00FCflingswert " + n + "=" + FormatGeneral(aCalVal.dVal[p]) + "  Pr\u00FCflingswert " + n +
                      "=" + FormatGeneral(aCalVal.dValAdc[p]) + "[LSB]" + "  Pr\u00FCflingswert " + n + "=" +
                      FormatGeneral(aCalVal.dValAdc_uV[p]) + "[0.1uV]");
    };
    switch (iStep) {
    case 1:
        m_view.CalLog(sEq);
        m_view.CalLog("Referenzwert 1=" + FormatGeneral(aCalVal.dRefVal[0]));
        break;
    case 4: point(0); break;
    case 5:
        m_view.CalLog("");
        m_view.CalLog("Referenzwert 2=" + FormatGeneral(aCalVal.dRefVal[1]));
        break;
    case 9: point(1); break;
    case 10:
        m_view.CalLog("");
        m_view.CalLog("Gain=" + FormatGeneral(aCalVal.dGain) + "  Offset=" + FormatGeneral(aCalVal.dOffset));
        m_view.CalLog("Gain_uV=" + FormatGeneral(aCalVal.dGain_uV) + "  Offset_uV=" + FormatGeneral(aCalVal.dOffset_uV));
        m_view.CalLog(sEq);
        break;
    default: break;
    }
}

void TLoggerSession::FinishCalibration() { End(true); }

void TLoggerSession::StepCalibration()
{
    int& iStep = aCalVal.iCalStep;
    switch (iStep) {
    case 0:
        if (m_bPausing) {
            if (m_clock() < m_tPauseEnd) return;  // the input stage settles; the GUI keeps running meanwhile
            m_bPausing = false;
            iStep = 1;
            return;
        }
        if (slLoggerCmds.empty()) {
            iStep = 1;
            return;
        }
        if (Exec() != 1) return;
        if (!ListCommandDone()) {
            m_bPausing = true;
            m_tPauseEnd = m_clock() + std::chrono::milliseconds(KVR_CAL_PAUSE_MS);
        }
        return;
    case 1:
    case 6:
        if (iStep == 1) CalLogStep(1);
        m_cmd.iInterpreterType = 2;
        SetCommand("MM ADI ");
        m_iCalRequests = 0;
        ++iStep;
        return;
    case 3:
    case 8:
        SetCommand("MM ADC ");
        m_iCalRequests = 0;
        ++iStep;
        return;
    case 2:
    case 4:
    case 7:
    case 9: {
        if (Exec() != 1) return;
        const bool bAdc = iStep == 4 || iStep == 9;
        const int iPoint = iStep < 5 ? 0 : 1;
        const std::string& sName = bAdc ? aCalVal.sAdcChName : aCalVal.sChName;
        if (!ReadMeasuredValue(sName, bAdc, iPoint)) {
            // Asked again on the next tick, but not for ever.
            if (++m_iCalRequests >= KVR_CAL_MAX_VALUE_REQUESTS) {
                m_view.ShowMessage(std::string(MSG_CAL_NO_VALUE) + Latin1ToUtf8(sName));
                FinishCalibration();
            } else {
                m_cmd.iError = 0;
            }
            return;
        }
        if (iStep == 4 || iStep == 9) CalLogStep(iStep);
        ++iStep;
        return;
    }
    case 5: {
        std::string sValue;
        if (!m_view.AskValue(aCalVal.sHeader, aCalVal.sPrompt, sValue)) {
            FinishCalibration();
            return;
        }
        aCalVal.dRefVal[1] = ToNumber(sValue);
        CalLogStep(5);
        iStep = 6;
        return;
    }
    case 10: {
        if (Calc_Ch_GainOffset(&aCalVal) != 0) {
            m_view.ShowMessage(std::string(MSG_CAL_NO_DIFFERENCE));
            FinishCalibration();
            return;
        }
        CalLogStep(10);
        slLoggerCmds = GenerateCalCmdList(aCalVal, m_sAccess);
        if (slLoggerCmds.empty()) {
            m_view.ShowMessage(std::string(MSG_CAL_NO_DIFFERENCE));
            FinishCalibration();
            return;
        }
        m_cmd.iInterpreterType = 2;
        SetCommand(slLoggerCmds.front());
        iStep = 11;
        return;
    }
    case 11:
        if (Exec() != 1) return;
        if (!ListCommandDone()) FinishCalibration();
        return;
    default: FinishCalibration(); return;
    }
}

}  // namespace velmo
