// The terminal's command pump and its queued sequences.
#include "session/TerminalSession.h"

#include <algorithm>

#include "devicedefs/DeviceIni.h"
#include "devicedefs/Errors.h"
#include "devicedefs/FormatEntries.h"
#include "logger_config/KvrText.h"
#include "session/DeviceConnection.h"
#include "session/ModbusPanel.h"
#include "session/TerminalView.h"
#include "transport/ComObject.h"
#include "transport/PortAccess.h"
#include "transport/PortMap.h"
#include "transport/Tick.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace velmo {

using enum TFirmwarePhase;

namespace {

// Compared with the device name: a match makes Open() read the logger's configuration first, and
// MakeTerminalDevice treat value names as case-sensitive.
constexpr const char* LOGGER_NAME = "Datalogger-KVR";
constexpr const char* CAPTION_VELMO_2_MODBUS = "VELMO >> MODBUS-RTU";
constexpr const char* CAPTION_MODBUS_2_VELMO = "MODBUS-RTU >> VELMO";

// Steps of an interpreter switch whose errors are neither shown nor kept as the reason of a
// failure, since the device may change its address or protocol while it answers them. Modbus
// exceptions are handled before this test and are shown anyway.
bool IsSuppressingTag(const std::string& sTag) { return sTag == "CI" || sTag == "ID" || sTag == "MD6"; }

// Tag of the last command of an interpreter switch: a request in the new protocol at the new id, whose answer
// alone says whether the switch happened (the switch commands' own answers cannot: the device changes its
// address and protocol while answering them).
constexpr char SWITCH_CHECK_TAG[] = "switch check";


}  // namespace

// 7 gives "07", 12 gives "12" and 100 stays "100".
std::string TwoDigitId(int32_t iId)
{
    std::string s = std::to_string(iId);
    return s.size() == 1 ? "0" + s : s;
}

// A fresh TTerminalLayout already suits VELMO; the other two protocols change only what differs.
// An interpreter the terminal cannot speak gives no layout at all.
std::optional<TTerminalLayout> TerminalLayoutFor(const TInterpreterName& sInterpreter)
{
    TTerminalLayout l;
    switch (sInterpreter.Type()) {
        case enMODBUS_RTU_INTERPRETER:
            l.bRegisterPanel = true;
            l.bCommandField = false;
            l.bRequestButton = false;
            return l;
        case enVELMO_INTERPRETER:
            return l;
        case enASCII_INTERPRETER:
            l.bLineEnding = true;
            l.bPollingCheckBox = false;
            l.bHideSwitchButton = true;
            return l;
        default:
            break;
    }
    return std::nullopt;
}

// A window larger than the screen shrinks to a third of it: 1200 wide on a 1024 screen becomes
// 341. The minimum size is applied last, so it wins over that third.
TTerminalRect FitTerminalToScreen(TTerminalRect w, int iScreenWidth, int iScreenHeight)
{
    if (iScreenHeight < w.iHeight) w.iHeight = iScreenHeight / 3;
    if (iScreenWidth < w.iWidth) w.iWidth = iScreenWidth / 3;
    if (w.iTop > iScreenHeight) w.iTop = 0;
    if (w.iLeft > iScreenWidth) w.iLeft = 0;
    w.iWidth = std::max(w.iWidth, TERMINAL_MIN_WIDTH);
    w.iHeight = std::max(w.iHeight, TERMINAL_MIN_HEIGHT);
    return w;
}

// Turns a device record and its optional definition into what SetDeviceDetails needs. Each number
// in the definition is text and has its own fallback if it cannot be read.
TTerminalDevice MakeTerminalDevice(const TAutoDetectDevPara& Dev, const TIniDevice* pDef, bool bGerman,
                                   int32_t iTimeoutRead, int32_t iTimeoutWrite, int32_t iDelayAfterCmd)
{
    TTerminalDevice t;
    t.Details = Dev;
    int32_t iMinSV4CI = 0;
    if (pDef) {
        TInterpreterSettings Copy;
        // The copy functions take a pointer they could write through, so they get a copy and the
        // const definition stays as it is.
        TInterpreterSettings Source = pDef->DevicePara.InterpreterSettings;
        if (bGerman)
            CopyInterpreterSettings_DEU(&Source, Dev.sInterpreter, &Copy, -1);
        else
            CopyInterpreterSettings_ENG(&Source, Dev.sInterpreter, &Copy, -1);
        if (Dev.sName.str() == LOGGER_NAME) Copy.bCaseSensitivity_4_InstValues = true;
        t.IniSettings = Copy;
        t.iPW4CI = StrToIntDef(pDef->sPW4CI.str(), ACCESS_CODE_OTHER);
        t.iBR4Bootloader = StrToIntDef(pDef->sBaudrate4Bootloader.str(), 9600);
        t.iDisableCI = StrToIntDef(pDef->sDisableCI.str(), 0);
        iMinSV4CI = StrToIntDef(pDef->sMinSV4CI.str(), -1);
        t.iValue4SavePara = StrToIntDef(pDef->sCmdValue4SavePara.str(), -1);
        t.sCmd4SavePara = pDef->sCmd4SavePara.str();
        t.sFile_Ext = pDef->sFW_File_Extension.str();
    } else {
        // Without a definition IniSettings stays empty, which makes SetDeviceDetails use the
        // built-in settings. The save command stays empty too, so an interpreter switch queues no
        // save step.
        t.iPW4CI = ACCESS_CODE_OTHER;
        t.iBR4Bootloader = 9600;
        t.iValue4SavePara = 0;
    }
    // Devices older than the definition's minimum software version cannot change their interpreter.
    std::string sVersion = Dev.sSW_Version.str();
    // The dot is dropped to compare versions as whole numbers: "2.05" becomes 205, which is below
    // a minimum of 210 and disables the switch.
    if (const auto pos = sVersion.find('.'); pos != std::string::npos) sVersion.erase(pos, 1);
    const int32_t iVersion = StrToIntDef(sVersion, -1);
    // An unknown version or a missing minimum is not above 0 and leaves the definition's own
    // setting alone.
    if (iMinSV4CI > 0 && iVersion > 0 && iVersion < iMinSV4CI) t.iDisableCI = 1;
    t.iTimeoutRead = iTimeoutRead;
    t.iTimeoutWrite = iTimeoutWrite;
    t.iDelayAfterCmd = iDelayAfterCmd;
    return t;
}

TAutoDetectDevPara MakeManualTerminalRecord(const TInterpreterName& sInterpreter, const std::string& sPort,
                                            const std::string& sBaudrate, int32_t iParity, int32_t iStopbits,
                                            int32_t iDatabits, const std::string& sIpAddress,
                                            const std::string& sIpPort)
{
    TAutoDetectDevPara d;
    d.sName = VELMO_DEVICE_UNKNOWN;
    d.sInterpreter = sInterpreter;
    // This id makes StartInterpreterSwitch ask for a new one, and the "0" below marks a device
    // that does not send telegrams by itself.
    d.sId = "00";
    d.sTT = "0";
    d.sPort = sPort;
    // An empty baud rate stands for a TCP connection, here and wherever this class tells the two
    // apart, so only one of the two sets of fields is filled.
    if (!sBaudrate.empty()) {
        d.sBaudrate = sBaudrate;
        d.iParity = iParity;
        d.iStopbits = iStopbits;
        d.iDatabits = iDatabits;
    } else {
        d.sIP_Address = sIpAddress;
        d.sIP_Port_No = sIpPort;
    }
    return d;
}

TerminalSession::TerminalSession(TerminalSessionView* pView, std::string sLanguage)
    : pView(pView), sLanguageMarker(std::move(sLanguage))
{
    Set_Velmo_Default_Modbus_Register(IntSettings);
}

TerminalSession::~TerminalSession() { CloseObjects(); }

bool TerminalSession::IsVelmo() const { return Dev.sInterpreter.Type() == enVELMO_INTERPRETER; }
bool TerminalSession::IsModbusRtu() const { return Dev.sInterpreter.Type() == enMODBUS_RTU_INTERPRETER; }
bool TerminalSession::IsAscii() const { return Dev.sInterpreter.Type() == enASCII_INTERPRETER; }

// Used for the firmware commands. The interpreter switch takes the definition's code instead for
// devices outside this family.
int32_t TerminalSession::AccessCode() const
{
    return IsNimboSensorUSFamily(Dev.sName.str()) ? ACCESS_CODE_NSX : ACCESS_CODE_OTHER;
}

// Has to run before Open(), because OpenCOM passes the settings prepared here to the reader
// thread. The general values come first and the device-specific branches at the end overwrite some
// of them, so the order of the blocks matters.
void TerminalSession::SetDeviceDetails(const TTerminalDevice& Device_)
{
    Dev = Device_.Details;
    // Nothing of the previous device's description may remain (its registers, names and types).
    IntSettings = TInterpreterSettings{};
    Set_Velmo_Default_Modbus_Register(IntSettings);
    slAvailPreDefRegs.clear();
    uReqFct = 0;
    sReqData.clear();
    iPW_4_CI = Device_.iPW4CI;
    sCmd_4_SavePara = Device_.sCmd4SavePara;
    iValue_4_SavePara = Device_.iValue4SavePara;
    sFW_File_Ext = Device_.sFile_Ext;
    iBaudrate_4_Bootloader = Device_.iBR4Bootloader;
    bSwitchButtonVisible = Device_.iDisableCI == 0;

    const bool bFamily = IsNimboSensorUSFamily(Dev.sName.str());
    IniSettings = Device_.IniSettings;
    // A device of this family uses the built-in settings even if it comes with a definition.
    bIniDevice = !bFamily && IniSettings.has_value();
    // Points into this object, either at the definition's copy or at IntSettings, so it must be
    // set again after IniSettings is assigned.
    pInterprSettings = bIniDevice ? &*IniSettings : &IntSettings;
    TInterpreterSettings& s = *pInterprSettings;

    s.sInterpreter = Dev.sInterpreter;
    s.sIdentifikationsNummer = Dev.sId;
    if (!bIniDevice) s.bPollInstValues = false;
    s.bDeviceWithAutoInstValues = false;
    // ASCII devices get short fixed time-outs instead of those passed in.
    if (IsAscii()) {
        s.iTimeoutRead = 50;
        s.iTimeoutWrite = 1;
    } else {
        s.iTimeoutRead = Device_.iTimeoutRead;
        s.iTimeoutWrite = Device_.iTimeoutWrite;
    }
    s.iDelayTimeAfterCmd = Device_.iDelayAfterCmd;
    s.uNumRetries = 0;
    s.iPollIntervall = 1000;
    DevCmd.iInterpreterType = -1;
    s.ModbusRTU.iSlaveAddress = StrToIntDef(Dev.sId.str(), 1);

    bPollingCheckEnabled = true;
    bPollingChecked = true;
    // The switch back from Modbus RTU ends with a VELMO command ("MD6"), so a Modbus RTU device without its own
    // description needs the VELMO command framing too; without it that command goes out without its CR.
    if ((IsVelmo() || IsModbusRtu()) && !bIniDevice) {
        s.sEndeKennung = "\r";
        s.sEndeKennungAntwort = "\r";
        if (IsVelmo()) s.sCmdMomentanwerte = "TR";
        s.bMultipleSepCharAsOne = true;
        s.bSTX_ETX_Frame_4_Cmds_Req = false;
        s.bSTX_ETX_Frame_4_Cmds_Answer = false;
        s.bSTX_ETX_Frame_4_InstValues = false;
        s.bChecksum4TeleOnly = true;
        s.iNumCharsPerCmd = 2;
        s.cTrennzeichenPruefsumme = '*';
    }
    if (IsVelmo()) {
        sSwitchCaption = CAPTION_VELMO_2_MODBUS;
        // A telegram number that cannot be read counts as 99, so the device is taken as one that
        // sends by itself. A device with a definition does not come in here and stays pollable.
        if (StrToIntDef(Dev.sTT.str(), 99) != 0 && !bIniDevice) {
            // The device sends its telegram by itself.
            bPollingChecked = false;
            bPollingCheckEnabled = false;
            s.sTeleNrMomentanwerte = "";
            s.bDeviceWithAutoInstValues = true;
        }
    } else if (IsModbusRtu()) {
        sSwitchCaption = CAPTION_MODBUS_2_VELMO;
    }

    if (bFamily) {
        s.cTrennzeichenTele = ' ';
        s.bSTX_ETX_Frame_4_InstValues = true;
        if (s.bDeviceWithAutoInstValues) {
            // In this family only telegram 6 is accepted as one the device sends unasked; for any
            // other number that mode is switched off again.
            if (StrToIntDef(Dev.sTT.str(), 99) == 6) {
                s.iTimeoutRead = 1500;
                s.iTimeoutWrite = 250;
                s.iPollIntervall = 100;
            } else {
                s.bDeviceWithAutoInstValues = false;
            }
        } else {
            // A device that does not send by itself is polled for the same telegram 6, so both
            // ways use one value description.
            s.bPollInstValues = true;
            s.sTeleNrMomentanwerte = "6";
        }
        s.sChecksumType = "XOR";
        Set_NSX_InstValCmd_TR6(Dev, s, slAvailPreDefRegs, sLanguageMarker);
    } else if (bIniDevice) {
        Set_INI_DEVICE_InstValCmd(s, slAvailPreDefRegs, sLanguageMarker);
    } else {
        // No description is known, so telegram 1 is assumed, whatever number was set above. The
        // switch button is hidden here even if iDisableCI was 0.
        s.sCmdMomentanwerte = "TR";
        s.sTeleNrMomentanwerte = "1";
        s.cTrennzeichenTele = ';';
        s.bChecksum4TeleOnly = true;
        s.sChecksumType = "XOR";
        bSwitchButtonVisible = false;
        Set_UNKNOWN_DEVICE_InstValCmd_TR6(s, slAvailPreDefRegs, sLanguageMarker);
    }

    // Built last, because the branches above may still have changed the telegram number.
    sGroupBoxCaption = IsVelmo() ? "Momentanwerte (Telegramm" + s.sTeleNrMomentanwerte.str() + ")" : "Momentanwerte";
}

// Clears what an earlier connection left behind, then opens the channel and returns the result of
// OpenCOM. SetDeviceDetails must have been called before.
int TerminalSession::Open(const TReaderViews& Views_)
{
    Views = Views_;
    Queue.clear();
    bPause = false;
    bConnLost = false;
    iBaudOnTheFly = 0;
    Adapter = TAdapterIdentity{};
    bSwitchInterpreter = false;
    bSearchOnClose = false;
    sSwitchStatus.clear();
    iFW_Update = enIdle;
    bRead_KVR_Config = false;
    const int iRes = OpenCOM();
    // The logger's configuration is read first. The command is placed straight into DevCmd and
    // goes out with the next Tick(); until it is done SendCommand refuses typed commands.
    if (Dev.sName.str() == LOGGER_NAME && pReader) {
        DevCmd.sCmd = "LC";
        pReader->SetReadTimeout(TERMINAL_LOGGER_READ_TIMEOUT);
        slLoggerCfg_LC.clear();
        DevCmd.iInterpreterType = enMZ40_INTERPRETER;
        bRead_KVR_Config = true;
        bNewDeviceCmd = true;
    }
    return iRes;
}

// Opens the channel of Dev and starts a reader thread on it. LookForLostAdapter passes bQuiet,
// which leaves out the messages, the time-out check and the adapter identity, so a retry every few
// moments does not disturb the user.
int TerminalSession::OpenCOM(bool bQuiet)
{
    // The old channel goes first, so it does not still hold the port when the new one tries to
    // open it.
    Device.reset();
    Device = MakeDeviceChannel(Dev);
    sInterface = Device->GetComPort();
    const int iOpen = Device->Open();
    if (iOpen != 0) {
        if (bQuiet) return iOpen;
        std::string sLine, sPath;
        if (Dev.sBaudrate.empty()) {
            sLine = Dev.sIP_Address.str() + ", " + Dev.sIP_Port_No.str();
        } else {
            sLine = Dev.sPort.str();
            const std::string sPort = Dev.sPort.str();
            // "COM12" gives 12; a text of three characters or less is read as a bare number.
            sPath = SerialPortOf(StrToIntDef(sPort.size() > 3 ? sPort.substr(3) : sPort, 0)).sPath;
            if (!sPath.empty()) sLine += " (" + sPath + ")";
        }
        std::string sReason = Device->GetErrorString();
        // A port refused before it was tried (its device is missing, or this user may not use it) has no
        // reason of its own: say which.
        if (sReason.empty() && !sPath.empty()) {
            std::error_code ec;
            if (!std::filesystem::exists(sPath, ec))
                sReason = std::strerror(ENOENT);
            else
                sReason = PortPermissionProblem(sPath);
        }
        if (sReason.empty()) sReason = GetErrorString(iOpen, sLanguageMarker == LANGUAGE_MARKER_DEU);
        // A serial line's own text already names the port as the user knows it: "cannot open COM2 (/dev/ttyUSB0):
        // no such device".
        if (!Dev.sBaudrate.empty() && sReason.rfind("cannot open ", 0) == 0) {
            sLine = sReason;
            sReason.clear();
        }
        if (pView) pView->ShowMessage(OpenFailedText(TERMINAL_MSG_OPEN_FAILED, sLine, sReason));
        if (pView) pView->SetCaption("Terminal ");
        return iOpen;
    }
    // What finds the adapter again after a re-plug (the serial number must be read while it is there).
    if (Device->IsSerialConnection() && !bQuiet) Adapter = CurrentAdapterIdentity(Device->GetComPortNo());
    TInterpreterSettings& s = *pInterprSettings;
    const int32_t t = RequiredReadTimeout(s, Dev.sBaudrate.str());
    // A time-out too short for the baud rate is raised and the user is told. The new value stays
    // in the settings, so a quiet reopen after a lost connection still has it.
    if (t > 0 && s.iTimeoutRead < t && !bQuiet) {
        if (pView)
            pView->ShowMessage("Die Timeoutzeit zum Lesen der Schnittstelle ist zu klein (" +
                               std::to_string(s.iTimeoutRead) + "ms).\r\n\r\n" +
                               "Setze Timeoutzeit zum Lesen der Schnittstelle auf " + std::to_string(t) + "ms !");
        s.iTimeoutRead = t;
    }
    pReader.reset();
    pReader = std::make_unique<ReaderThread>(true);
    if (IsModbusRtu())
        pReader->SetBinaryViewMode();
    else
        pReader->ResetBinaryViewMode();
    // The interface label is written on Init, in the program's language.
    pReader->SetLanguage(sLanguageMarker == LANGUAGE_MARKER_DEU);
    // Settings, views and the completion callback are all given to the thread before Resume().
    pReader->Init(s, Device.get(), Views.pMemo, Views.pInstVal, Views.pLabel, "Device", Views.pIOAscii,
                  Views.pIOBinary);
    if (Views.pIndicator) pReader->SetIndicatorView(Views.pIndicator);
    if (Views.pMessage) pReader->SetMessageView(Views.pMessage);
    if (CommandDoneNotify) pReader->SetCommandDoneNotify(CommandDoneNotify);
    pReader->ActiveIODataLog(Views.pIOAscii != nullptr || Views.pIOBinary != nullptr);
    pReader->IODataLogWithCommPort(Views.pIOAscii != nullptr || Views.pIOBinary != nullptr);
    pReader->SetLanguage(sLanguageMarker == LANGUAGE_MARKER_DEU);
    pReader->Resume();
    LineChanged();
    return 0;
}

// Called after opening and after every rate change, since the interface text carries the current
// rate. TCP has none, so only the caption is updated there.
void TerminalSession::LineChanged()
{
    if (!Device) return;
    sInterface = Device->GetComPort();
    if (!pView) return;
    const bool bTcp = Dev.sBaudrate.empty();
    pView->SetCaption(TerminalCaption(sInterface, bTcp, Dev.sIP_Address.str(), Dev.sIP_Port_No.str()));
    if (const int32_t iRate = RateOfInterface(sInterface); !bTcp && iRate > 0) pView->RateInUse(iRate);
}

void TerminalSession::CloseObjects()
{
    // Taken out first: a front end's pump may call back into the session while the thread ends, and the channel
    // must outlive the thread that uses it (locals end in reverse order).
    std::unique_ptr<TMyComObject> OldDevice = std::move(Device);
    std::unique_ptr<ReaderThread> OldReader = std::move(pReader);
    // Both members are already empty at this point, so a Tick() coming from the wait pump finds no
    // reader and sends nothing.
    if (OldReader) {
        OldReader->DetachViews();
        OldReader->Resume();
        OldReader->Terminate();
        // A view call the thread has in flight may need the front end's event loop to finish.
        if (WaitPump)
            OldReader->WaitFor(WaitPump);
        else
            OldReader->WaitFor();
    }
}

bool TerminalSession::ChannelFailed() const { return bConnLost || (Device && Device->IsError()); }

std::string TerminalSession::ConnectionText(bool bLost) const
{
    const bool bGerman = sLanguageMarker == LANGUAGE_MARKER_DEU;
    const std::time_t t = std::time(nullptr);
    std::tm tmLocal{};
    localtime_r(&t, &tmLocal);
    char acTime[16];
    std::strftime(acTime, sizeof acTime, "%H:%M:%S", &tmLocal);
    // Without a comma the whole text is used.
    const std::string sPort = sInterface.substr(0, sInterface.find(','));  // "COM5", or the TCP host
    if (bLost)
        return (bGerman ? "Verbindung zu " + sPort + " unterbrochen (" : "Connection to " + sPort + " lost (") +
               acTime + ")";
    // Rounded to the nearest second: a gap of 2600 ms gives (2600 + 500) / 1000 = 3 s.
    const uint32_t uGapS = (TickCount() - uLostAt + 500) / 1000;
    return (bGerman ? "Verbindung zu " + sPort + " wiederhergestellt (" : "Connection to " + sPort + " restored (") +
           acTime + (bGerman ? ", Unterbrechung " : ", gap ") + std::to_string(uGapS) + " s)";
}

// Enters the lost state, in which Tick() sends no new commands and looks for the adapter.
// bNewDeviceCmd is left as it is, because Tick() still has to collect a command that is under way.
void TerminalSession::ConnectionLostNow()
{
    bConnLost = true;
    uLostAt = TickCount();
    uNextLook = uLostAt + TERMINAL_RECONNECT_LOOK_MS;
    // No polls against a missing line: one failed poll, not one per interval.
    if (pReader) pReader->SetBlockMode();
    // A queued sequence stops here. A command already handed over still ends with its own error (the thread
    // fails it on the missing line), so the technician learns what became of it; a firmware update reports its
    // failure once.
    Queue.clear();
    bPause = false;
    const std::string sText = ConnectionText(true);
    if (iFW_Update != enIdle) {
        // Set to idle before the front end is called, so the failure is reported once even if a
        // callback leads back here.
        iFW_Update = enIdle;
        if (pView) {
            pView->FirmwareProgressWindow(false);
            pView->FirmwareResult(false, TERMINAL_FW_FAILED, sFW_Update_Errors + sText + "\r\n");
        }
    }
    if (Views.pMemo) Views.pMemo->AddLine("---- " + sText + " ----");
    if (pView) pView->ConnectionLost(sText);
}

// One attempt to get the line back: find the adapter, point its COM number at the new path if
// needed, reopen, then restore what the new thread does not know. Any step that fails leaves the
// session in the lost state for the next attempt.
void TerminalSession::LookForLostAdapter()
{
    if (!bReconnect || Adapter.iComNo < 0) return;
    // The signed difference stays right when the tick counter wraps: with the next look due at
    // 4294967290 and the counter at 4, it is 10, so the look is due.
    if (!bLookNow && static_cast<int32_t>(TickCount() - uNextLook) < 0) return;
    bLookNow = false;
    // Set before the attempt, so a failed one is also followed by the full interval.
    uNextLook = TickCount() + TERMINAL_RECONNECT_LOOK_MS;
    // The port list is needed only to recognise a serial number; without one the adapter is looked
    // up by the rest of its identity.
    const std::string sPath = FindReturnedAdapter(
        Adapter, Adapter.sSerialNumber.empty() ? std::vector<TPortInfo>{} : EnumeratePorts(), GetPortInfo);
    if (sPath.empty()) return;
    if (sPath != GetPortMap().PathOf(Adapter.iComNo)) {
        // Back under another name: its COM number follows it, so the interface string stays the same.
        TPortMap Map = GetPortMap();
        Map.ApplyOverrides({TSerialPortOverride{Adapter.iComNo, sPath}});
        SetPortMap(Map);
    }
    CloseObjects();
    if (OpenCOM(true) != 0) {
        Device.reset();  // not ready yet (the node may appear before it can be opened): the next look tries again
        return;
    }
    bConnLost = false;
    Adapter.sPath = sPath;
    // The new thread knows nothing of the user's choices: polling switched off and a rate changed
    // during the session have to be applied again, as OpenCOM uses the rate in Dev.
    if (!bPollingChecked) pReader->SetBlockMode();
    if (iBaudOnTheFly > 0) pReader->SetNewBaudrate(iBaudOnTheFly);
    LineChanged();
    const std::string sText = ConnectionText(false);
    if (Views.pMemo) Views.pMemo->AddLine("---- " + sText + " ----");
    if (pView) pView->ConnectionRestored(sText);
}

int TerminalSession::Close()
{
    bNewDeviceCmd = false;
    bPause = false;
    bConnLost = false;
    CloseObjects();
    // 1 after an interpreter switch that succeeded, or one that the device accepted but that could
    // not be confirmed; 2 for a normal close. bSwitchInterpreter is still set after a success
    // because only a failed check clears it.
    return bSwitchInterpreter || bSearchOnClose ? 1 : 2;
}

std::string TerminalSession::ConvertCommand(const std::string& sCommandField, bool bAscii, int32_t iLineEnding)
{
    std::string s = ParseString(sCommandField);
    if (bAscii) {
        switch (iLineEnding) {
            case enCR_LINE_END: s += '\r'; break;
            case enLF_LINE_END: s += '\n'; break;
            case enCRLF_LINE_END: s += "\r\n"; break;
            case enLFCR_LINE_END: s += "\n\r"; break;
            default: break;
        }
    }
    return s;
}

// Only fills DevCmd; Tick() passes it to the thread. There is room for one command, so a second
// one is refused until the first has completed, and so is any command while the line is lost.
bool TerminalSession::SendCommand(const std::string& sCommandField, int32_t iLineEnding)
{
    if (bNewDeviceCmd || bConnLost) return false;
    if (pView) pView->SetAnswerText("");
    // A typed command has no Modbus request behind it. SendModbusRequest sets both fields again
    // after this call.
    uReqFct = 0;
    sReqData.clear();
    DevCmd.sCmd = ConvertCommand(sCommandField, IsAscii(), iLineEnding);
    DevCmd.iRemoteCtrlIndex = -1;
    bAdd2LastCmds = true;
    bNewDeviceCmd = true;
    return true;
}

bool TerminalSession::SendModbusRequest(const std::string& sSlave, uint8_t uFctCode, const std::string& sRegAddress,
                                        const std::string& sRegCount, const std::string& sData, uint8_t uDevIdCode)
{
    if (bNewDeviceCmd) return false;
    // The answer does not carry its start address, so CommandDone decodes it with this one.
    // Reading the device identification has no register address and leaves the last one alone.
    if (uFctCode != MODBUS_FCT_READ_DEV_ID) uReqAddress = static_cast<uint16_t>(StrToIntDef(sRegAddress, 1));
    if (!SendCommand(MakeModbusRequestText(sSlave, uFctCode, sRegAddress, sRegCount, sData, uDevIdCode))) return false;
    // Must follow SendCommand, which clears both fields.
    uReqFct = uFctCode;
    sReqData = sData;
    return true;
}

std::string TerminalSession::ErrorText(const std::string& sCmd, int32_t iError, bool bGerman)
{
    return (bGerman ? "Fehler bei Kommando \"" : "Error in command \"") + sCmd +
           (bGerman ? "\"\r\nFehlernummer: " : "\"\r\nError number: ") + std::to_string(iError) + "\r\n" +
           GetErrorString(iError, bGerman);
}

std::string TerminalSession::ModbusExceptionText(int32_t iException)
{
    switch (iException) {
        case 1: return "Der Funktionscode in der Anforderung ist für die Registeradresse nicht zulässig!";
        case 2: return "Die Registeradresse in der Anforderung ist nicht gültig!";
        case 3:
            return "Die angegebenen Daten in der Anforderung sind nicht zulässig oder der Parameter ist "
                   "schreibgeschützt!";
        default: return "Unbekannte MODBUS Exception empfangen!";
    }
}

std::string TerminalSession::FirmwareFileFilter(const std::string& sExt)
{
    // "bin" becomes "*.bin", while an extension that contains a star shows all files.
    const std::string sPattern = sExt.find('*') != std::string::npos ? "*" : "*." + sExt;
    return "firmware files (" + sPattern + ")";
}

// Moves the first queue entry into DevCmd and marks it for sending. An empty queue changes
// nothing, and InitDevice_4_FW_Update relies on that to see whether there was anything to send.
void TerminalSession::StartQueue()
{
    if (Queue.empty()) return;
    DevCmd.sCmd = Queue.front().sCmd;
    DevCmd.iInterpreterType = StrToIntDef(Queue.front().sType, -1);
    sCurrentTag = Queue.front().sTag;
    Queue.pop_front();
    DevCmd.iRemoteCtrlIndex = -1;
    bNewDeviceCmd = true;
}

// One step that never waits for an answer: ExecCmd is called with the same command on each tick
// until it returns 1. The checks are ordered so that a lost line is noticed before a pause is
// honoured or a new command is sent.
void TerminalSession::Tick()
{
    if (bAdd2LastCmds) {
        bAdd2LastCmds = false;
        if (pView) pView->AddToHistory(DevCmd.sCmd);
    }
    if (bConnLost) {
        if (bNewDeviceCmd && pReader) {
            // A command handed over before the loss is still followed to its end; the search for
            // the adapter begins after that, because it replaces the thread.
            if (pReader->ExecCmd(DevCmd) == 1) CommandDone();
            return;
        }
        // Without a reader nothing could ever complete the command, so it is dropped.
        bNewDeviceCmd = false;
        LookForLostAdapter();
        return;
    }
    // Only serial lines take this way; an error on TCP does not start a reconnect.
    if (pReader && Device && Device->IsSerialConnection() && Device->IsError()) {
        ConnectionLostNow();
        return;
    }
    if (Pausing()) return;
    if (!bNewDeviceCmd || !pReader) return;
    if (pReader->ExecCmd(DevCmd) == 1) {
        CommandDone();
    } else if (iFW_Update == enTransferring) {
        ShowTransfer(false);
    }
}

// Handles a finished command in fixed order: record switch and transfer results, show the answer,
// report the error, then start the next queued command or end the sequence. An error does not stop
// the queue, so the remaining commands are still sent.
void TerminalSession::CommandDone()
{
    if (pView) pView->CommandCompleted(DevCmd);
    // The check is the last entry of a switch sequence and has its own ending, so none of the
    // general handling below applies to it.
    if (sCurrentTag == SWITCH_CHECK_TAG) {
        SwitchChecked();
        return;
    }
    // These answers are only noted. They decide in SwitchChecked which id the terminal keeps and
    // whether a new search is needed.
    if (bSwitchInterpreter && DevCmd.iError == 0) {
        if (sCurrentTag == "CI") bSwitchAccepted = true;
        if (sCurrentTag == "ID") bIdAccepted = true;
    }
    // Kept apart because the commands sent after the transfer overwrite DevCmd.iError, while the
    // final result depends on the transfer.
    if (iFW_Update == enTransferring) iXMODEM_Send_Error = DevCmd.iError;
    if (DevCmd.iError == 0) {
        if (iFW_Update == enTransferring) ShowTransfer(true);
        if (bRead_KVR_Config) {
            if (DecodeLoggerConfiguration2StringList(DevCmd.sCmdRes, slLoggerCfg_LC) == 0) ReadLoggerConfigurationDone();
        } else if (IsVelmo()) {
            if (pView) pView->SetAnswerText(DevCmd.sCmdParaRes);
        } else if (IsModbusRtu()) {
            // The second byte is the function code. An identification goes to the front end as a
            // set of texts in addition to the answer line.
            if (DevCmd.sCmdRes.size() > 5 && static_cast<uint8_t>(DevCmd.sCmdRes[1]) == MODBUS_FCT_READ_DEV_ID &&
                pReader) {
                TModbusDevIdStore Store;
                pReader->GetModbusDevId(Store.data());
                if (pView) pView->ModbusDeviceIdentification(Store);
            }
            // A write's reply echoes address and count: it is confirmed, not decoded as a value.
            const auto sWritten =
                ModbusWriteAnswerLine(uReqFct, uReqAddress, sReqData, DevCmd, *pInterprSettings, sLanguageMarker);
            if (pView)
                pView->SetAnswerText(sWritten ? *sWritten
                                              : DecodeRecData(DevCmd, uReqAddress, *pInterprSettings, sLanguageMarker));
        }
    }
    if (DevCmd.iError == ERROR_INTERPRETER_MODBUS_EXCEPTION) {
        if (pView) pView->ShowMessage(ModbusExceptionText(DevCmd.iModbusException));
    } else if (DevCmd.iError != 0 && !IsSuppressingTag(sCurrentTag)) {
        const std::string sText = ErrorText(DevCmd.sCmd, DevCmd.iError, sLanguageMarker == LANGUAGE_MARKER_DEU);
        // The first fault is kept, as later ones may just follow from it.
        if (bSwitchInterpreter && sSwitchFault.empty()) sSwitchFault = sText;
        // Errors during an update are collected and shown together at its end.
        if (iFW_Update != enIdle)
            sFW_Update_Errors += sText + "\r\n";
        else if (!IsAscii() && pView && DevCmd.iError == ERROR_INTERPRETER_CMD_TIMEOUT && !bSwitchInterpreter)
            pView->CommandTimedOut(sText);
        else if (!IsAscii() && pView)
            pView->ShowMessage(sText);
    }
    if (Queue.empty()) sCurrentTag.clear();
    if (!Queue.empty()) {
        // Loads the next command at once, but the pause set right after keeps Tick() from sending
        // it too early.
        StartQueue();
        Pause(TERMINAL_QUEUE_PAUSE_MS);
    } else {
        // Cleared before the firmware step, which may set it again for its own next command.
        bNewDeviceCmd = false;
        if (bSwitchInterpreter) {
            if (pView) pView->CloseRequested();
        } else if (iFW_Update != enIdle) {
            FirmwarePhaseStep();
        }
    }
    if (bRead_KVR_Config) {
        // The configuration is read in the logger's own protocol; from here on commands use the
        // terminal's protocol again.
        DevCmd.iInterpreterType = -1;
        bRead_KVR_Config = false;
    }
}

void TerminalSession::ReadLoggerConfigurationDone()
{
    // The logger's channels come from the configuration just read, so its value telegram is described by them.
    std::string sText;
    for (const auto& sLine : slLoggerCfg_LC) sText += sLine + "\r\n";
    DeInitDevDescList(DeviceDescList_Logger.data());
    DeInitChDescList(ChannelDescList_Logger.data());
    GetDevChaDescListsFromIniString(DeviceDescList_Logger.data(), ChannelDescList_Logger.data(), sText, nullptr);
    // The channel is closed before the settings are rewritten, so no thread is running on them
    // meanwhile. OpenCOM then starts a new thread with the logger's value description.
    CloseObjects();
    Set_KVR_InstValCmd_mm(*pInterprSettings, ChannelDescList_Logger.data(), sLanguageMarker);
    OpenCOM();
}

void TerminalSession::SetPolling(bool bOn)
{
    // Remembered even without a reader, so a reconnect can apply it.
    bPollingChecked = bOn;
    if (!pReader) return;
    if (bOn)
        pReader->ResetBlockMode();
    else
        pReader->SetBlockMode();
}

void TerminalSession::SetIODataLog(bool bOn)
{
    if (!pReader) return;
    pReader->ActiveIODataLog(bOn);
    pReader->IODataLogWithCommPort(bOn);
}

int TerminalSession::ChangeBaudrate(int32_t iBaudrate)
{
    if (!pReader) return ERROR_COM_OBJECT_IS_NIL;
    // Stored for LookForLostAdapter, which sets the rate again on a reopened port.
    iBaudOnTheFly = iBaudrate;
    const int iRes = pReader->SetNewBaudrate(iBaudrate);
    LineChanged();
    return iRes;
}

// ---------------------------------------------------------------------------------------------------------------
// Interpreter switch

void TerminalSession::SwitchChecked()
{
    sCurrentTag.clear();
    bNewDeviceCmd = false;
    const bool bAnswered = SwitchAnswered(DevCmd.iError, DevCmd.iInterpreterType);
    bSwitchVerified = bAnswered;
    if (bAnswered) {
        if (pView) pView->CloseRequested();
        return;
    }
    // Failed: the terminal stays with the protocol it spoke, at the id the device still has, polling as before,
    // ready for another try.
    const bool bToModbus = DevCmd.iInterpreterType == enMODBUS_RTU_INTERPRETER;
    const std::string sNew = bToModbus ? "MODBUS RTU" : "VELMO";
    const std::string sOld = bToModbus ? "VELMO" : "MODBUS RTU";
    const std::string sCheckedId = Dev.sId.str();
    // If neither the new id nor the switch was accepted, the device still has its old id. If
    // either was, the new id is kept.
    if (!bSwitchAccepted && !bIdAccepted) Dev.sId = sIdBeforeSwitch;
    DevCmd.iInterpreterType = -1;  // typed commands go out in the terminal's protocol again, not the check's
    bSwitchInterpreter = false;
    // A device that accepted the switch may already speak the new protocol, so closing the
    // terminal should lead to a new search.
    bSearchOnClose = bSwitchAccepted;
    const bool bGerman = sLanguageMarker == LANGUAGE_MARKER_DEU;
    sSwitchStatus = SwitchFailedText(sNew, sCheckedId, DevCmd.iError, bGerman);
    // The status keeps only the first line of the text, without error number and reason; the
    // message box gets all of it.
    sSwitchStatus = sSwitchStatus.substr(0, sSwitchStatus.find("\r\n"));
    const std::string sAftermath = SwitchAftermathText(bSwitchAccepted, sNew, sOld, Dev.sId.str());
    std::string sText = SwitchFailedText(sNew, sCheckedId, DevCmd.iError, bGerman) + "\r\n" + sAftermath;
    sSwitchStatus += " " + sAftermath;
    if (!sSwitchFault.empty()) sText += "\r\n" + sSwitchFault;
    SetPolling(bPollingBeforeSwitch);
    if (pView) pView->ShowMessage(sText);
    if (pView) pView->SwitchFailed();
}

std::string TerminalSession::SwitchAftermathText(bool bAccepted, const std::string& sNew, const std::string& sOld,
                                                 const std::string& sOldId)
{
    if (bAccepted)
        return "Das Gerät hat den Wechsel angenommen und spricht vielleicht schon " + sNew +
               "; das Terminal bleibt bei " + sOld + ". Eine neue Suche findet das Gerät.";
    return "Das Terminal spricht weiter " + sOld + " mit dem Gerät unter der ID " + sOldId + ".";
}

bool TerminalSession::SwitchAnswered(int32_t iError, int32_t iInterpreterType)
{
    // A Modbus exception is an answer in Modbus from that slave, which is all the check asks.
    return iError == 0 || (iError == ERROR_INTERPRETER_MODBUS_EXCEPTION && iInterpreterType == enMODBUS_RTU_INTERPRETER);
}

// Towards VELMO, id 7 gives "07SV" and id 120 gives "00SV", because from 99 on the device is
// expected at id 0. Towards Modbus two registers are read from MODBUS_REG_CI.
std::string TerminalSession::SwitchCheckCommand(bool bToModbus, int32_t iId)
{
    if (bToModbus)
        return MakeModbusRequestText(std::to_string(iId), MODBUS_FCT_READ_HOLDING, std::to_string(MODBUS_REG_CI), "2",
                                     "");
    return TwoDigitId(iId >= 99 ? 0 : iId) + "SV";
}

std::string TerminalSession::SwitchFailedText(const std::string& sInterpreter, const std::string& sId, int32_t iError,
                                              bool bGerman)
{
    // The window translates the sentence; the error table's text comes in the window's language.
    return "Der Wechsel des Interpreters ist gescheitert: das Gerät antwortet nicht als " + sInterpreter +
           " unter der ID " + sId + ".\r\nFehlernummer: " + std::to_string(iError) + "\r\n" +
           GetErrorString(iError, bGerman);
}

// Builds the full command sequence first and asks the user afterwards. Everything changed up to
// the question, namely queue, polling and id, therefore has to be undone on each way out that
// returns false.
bool TerminalSession::StartInterpreterSwitch()
{
    // A command still running owns DevCmd: its completion would overwrite the first queued command.
    if (bNewDeviceCmd || bConnLost) return false;
    Queue.clear();
    bPollingBeforeSwitch = bPollingChecked;
    SetPolling(false);
    const bool bFamily = IsNimboSensorUSFamily(Dev.sName.str());
    std::string sQuestion = "???";
    const ShortStr sOldId = Dev.sId;
    if (IsVelmo()) {
        std::string sId = Dev.sId.str();
        int32_t iNewId = -1;
        // Id 0 cannot be kept for Modbus, so a new one is asked for until it lies between 1 and
        // 98. A cancelled input counts as "1", which also ends the loop if there is no front end.
        if (StrToIntDef(sId, 0) == 0) {
            while (iNewId < 1 || iNewId > 98) {
                const auto sAnswer =
                    pView ? pView->AskText("Eingabe der ID (Slave Adresse)", "Neue ID:", "1") : std::nullopt;
                iNewId = StrToIntDef(sAnswer.value_or("1"), -1);
            }
        }
        sQuestion = "Wollen Sie auf den MODBUS-RTU Interpreter umschalten ?";
        Queue.push_back({sId + "KY" + std::to_string(bFamily ? ACCESS_CODE_NSX : iPW_4_CI), "-1", "KY"});
        if (iNewId > 0) {
            // The id change goes to the old id and everything after it to the new one: from id 00
            // to 5, "00ID5" is followed by "05CI1".
            Queue.push_back({sId + "ID" + std::to_string(iNewId), "-1", "ID"});
            sId = TwoDigitId(iNewId);
            Dev.sId = sId;
        }
        Queue.push_back({sId + "CI1", "-1", "CI"});
        const int32_t iSlave = StrToIntDef(sId, 1);
        // From here on the entries name an interpreter type instead of -1, because the device
        // should speak Modbus after the CI command.
        if (bFamily) {
            Queue.push_back({MakeModbusWrite32Request(iSlave, MODBUS_REG_KY, 0), "4", "MD6"});
        } else if (!sCmd_4_SavePara.empty() && iValue_4_SavePara >= 0) {
            const int32_t iReg = GetModbusRegisterAddress(*pInterprSettings, sCmd_4_SavePara);
            // If the device's description has no register for the save command, this step is left
            // out.
            if (iReg > 0)
                Queue.push_back({MakeModbusWrite32Request(iSlave, static_cast<uint16_t>(iReg), iValue_4_SavePara),
                                 "4", sCmd_4_SavePara + std::to_string(iValue_4_SavePara)});
        }
        // The interpreter register, read back in Modbus at the new id.
        Queue.push_back({SwitchCheckCommand(true, iSlave), std::to_string(enMODBUS_RTU_INTERPRETER), SWITCH_CHECK_TAG});
    } else if (IsModbusRtu()) {
        const int32_t iSlave = StrToIntDef(Dev.sId.str(), 1);
        // Without a front end to ask, the answer counts as no.
        if (iSlave >= 99 &&
            !(pView && pView->AskYesNo(TERMINAL_SWITCH_CAPTION,
                                       "Wenn Sie fortfahren, wird die ID des Sensors automatisch auf 0 gesetzt! "
                                       "Trotzdem fortfahren ? "))) {
            Queue.clear();
            SetPolling(bPollingBeforeSwitch);
            return false;
        }
        sQuestion = "Wollen Sie auf den VELMO Interpreter umschalten ?";
        Queue.push_back({MakeModbusWrite32Request(iSlave, MODBUS_REG_KY, bFamily ? ACCESS_CODE_NSX : iPW_4_CI), "-1",
                         "KY"});
        Queue.push_back({MakeModbusWrite32Request(iSlave, MODBUS_REG_CI, 0), "-1", "CI"});
        if (bFamily) {
            Queue.push_back({"MD6", "2", "MD6"});
        } else if (!sCmd_4_SavePara.empty() && iValue_4_SavePara >= 0) {
            const std::string sCmd = sCmd_4_SavePara + std::to_string(iValue_4_SavePara);
            Queue.push_back({sCmd, "2", sCmd});
        }
        // The device keeps its slave address as its VELMO id (0 from 99 on); the software version is asked there.
        Queue.push_back({SwitchCheckCommand(false, iSlave), std::to_string(enVELMO_INTERPRETER), SWITCH_CHECK_TAG});
        // Set in advance, since the check runs at the new id; a refusal below or a failed check
        // can bring the old one back.
        Dev.sId = TwoDigitId(iSlave >= 99 ? 0 : iSlave);
    }
    if (!(pView && pView->AskYesNo(TERMINAL_SWITCH_CAPTION, sQuestion))) {
        // Declined: the device keeps its id, so the terminal does too.
        Dev.sId = sOldId;
        Queue.clear();
        SetPolling(bPollingBeforeSwitch);
        return false;
    }
    if (Queue.empty()) {
        SetPolling(bPollingBeforeSwitch);
        return false;
    }
    // Only loads the first command. It is sent by a later Tick(), so the flags set below are in
    // place before any answer is handled.
    StartQueue();
    bSwitchInterpreter = true;
    bSwitchVerified = false;
    bSwitchAccepted = false;
    bIdAccepted = false;
    bSearchOnClose = false;
    sIdBeforeSwitch = sOldId;
    sSwitchFault.clear();
    sSwitchStatus.clear();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Firmware update

bool TerminalSession::StartFirmwareUpdate(const std::string& sImage)
{
    if (bNewDeviceCmd || iFW_Update != enIdle || bConnLost) return false;  // the running command or update owns DevCmd
    sFW_Update_Errors.clear();
    // Kept until the device is prepared; the transfer gets it in FirmwarePhaseStep.
    sFW_Val = sImage;
    if (!pReader) return false;
    bCancelRequested = false;
    iCancelPhase = TFirmwarePhase::enIdle;
    bPollingBeforeUpdate = bPollingChecked;
    SetPolling(false);
    InitDevice_4_FW_Update();
    return iFW_Update == enPreparing;
}

// Unlocks the device and then writes FB: 0 before the transfer and 1 after it, for id 01 "01FB0"
// and later "01FB1". The access code is sent both times. Other interpreters queue nothing.
void TerminalSession::QueueFirmwareCommands(bool bAfterTransfer)
{
    Queue.clear();
    const std::string sFb = bAfterTransfer ? "1" : "0";
    if (IsVelmo()) {
        const std::string sId = Dev.sId.str();
        Queue.push_back({sId + "KY" + std::to_string(AccessCode()), "-1", "KY"});
        Queue.push_back({sId + "FB" + sFb, "-1", "FB"});
    } else if (IsModbusRtu()) {
        const int32_t iSlave = StrToIntDef(Dev.sId.str(), 1);
        Queue.push_back({MakeModbusWrite32Request(iSlave, MODBUS_REG_KY, AccessCode()), "-1", "KY"});
        Queue.push_back({MakeModbusWrite32Request(iSlave, MODBUS_REG_FB, bAfterTransfer ? 1 : 0), "-1", "FB"});
    }
    StartQueue();
}

void TerminalSession::InitDevice_4_FW_Update()
{
    QueueFirmwareCommands(false);
    // StartFirmwareUpdate made sure that no command was pending, so a set flag means that the
    // queue delivered one. Otherwise the phase stays idle and the start is reported as failed.
    if (bNewDeviceCmd) iFW_Update = enPreparing;
}

void TerminalSession::ResetDevice_After_FW_Update() { QueueFirmwareCommands(true); }

// Asks the update to stop without cutting a command short. During preparation the flag takes
// effect when the queued commands are done. iCancelPhase keeps the phase of the first request, so
// a repeated one does not change it.
void TerminalSession::RequestCancel()
{
    if (!bCancelRequested) iCancelPhase = iFW_Update;
    bCancelRequested = true;
    SetPolling(false);
    // A transfer stops with CAN CAN; the sequence then returns to the normal baud rate and switches fast boot
    // back on, as after a failed transfer.
    if (iFW_Update == enTransferring && pReader) {
        pReader->CancelXmodem();
        bPause = false;  // the restart pause has nothing left to wait for
    }
}

// Does not sleep; it only makes Tick() hold back commands. A new pause replaces one that is still
// running.
void TerminalSession::Pause(uint32_t uMs)
{
    bPause = true;
    uPauseEnd = TickCount() + uMs;
}

bool TerminalSession::Pausing()
{
    // An expired pause is cleared here. The signed difference keeps the comparison right when the
    // tick counter wraps.
    if (bPause && static_cast<int32_t>(TickCount() - uPauseEnd) >= 0) bPause = false;
    return bPause;
}

uint32_t TerminalSession::PauseRemainingMs() const
{
    if (!bPause) return 0;
    const int32_t iLeft = static_cast<int32_t>(uPauseEnd - TickCount());
    return iLeft > 0 ? static_cast<uint32_t>(iLeft) : 0;
}

// Waits no longer than uMaxMs and returns sooner when a pause ends or the running command
// completes. With the line lost it only sleeps, since the next step is then a timed look for the
// adapter.
void TerminalSession::WaitForNextStep(uint32_t uMaxMs)
{
    if (bPause) {
        SleepMs(std::min(uMaxMs, PauseRemainingMs()));
        return;
    }
    if (bNewDeviceCmd && pReader && !bConnLost) {
        pReader->WaitCmdDone(uMaxMs);
        return;
    }
    SleepMs(uMaxMs);
}

// Called when the commands of the current phase are done. The phases go from preparing to
// transferring to resetting to idle. A cancel during preparation skips the transfer, but a failed
// transfer still goes through resetting so that the device is set back.
void TerminalSession::FirmwarePhaseStep()
{
    switch (iFW_Update) {
        case enPreparing:
            if (bCancelRequested) {
                // Stopped before the transfer: fast boot goes back on at once, nothing is sent to a boot loader.
                iXMODEM_Send_Error = ERROR_INTERPRETER_XMODEM_CANCELLED;
                ResetDevice_After_FW_Update();
                iFW_Update = enResetting;
                break;
            }
            // Changed only now, because the preparing commands still had to be answered at the
            // normal rate.
            pReader->SetNewBaudrate(iBaudrate_4_Bootloader);
            LineChanged();
            iFW_Update = enTransferring;
            pReader->SetXmodemSendData(sFW_Val);
            DevCmd.sCmd = READER_CMD_XMODEM_SEND;
            DevCmd.iInterpreterType = -1;
            // This call may keep the front end's event loop running. bNewDeviceCmd is still false,
            // so a Tick() from there cannot start the transfer before the user has confirmed.
            if (pView) pView->ConfirmDeviceRestart(TERMINAL_MSG_RESTART_SENSOR);
            if (pView) pView->FirmwareProgressWindow(true);
            bNewDeviceCmd = true;
            // A cancel may have come in during the two calls above, and then there is no restart
            // to wait for.
            if (uRestartPauseMs > 0 && !bCancelRequested) Pause(uRestartPauseMs);
            break;
        case enTransferring:
            if (pView) pView->FirmwareProgressWindow(false);
            // Back to the normal rate before the commands of the next phase go out; 9600 is used
            // if the record has no readable rate.
            pReader->SetNewBaudrate(StrToIntDef(Dev.sBaudrate.str(), 9600));
            LineChanged();
            ResetDevice_After_FW_Update();
            // The first command is already loaded at this point, and the pause delays its sending.
            Pause(TERMINAL_FW_RESET_PAUSE_MS);
            iFW_Update = enResetting;
            break;
        case enResetting:
            if (pView) {
                // Judged by the transfer alone; errors of the commands sent afterwards do not turn
                // a success into a failure.
                if (iXMODEM_Send_Error == 0)
                    pView->FirmwareResult(true, TERMINAL_FW_SUCCESS, "");
                else
                    pView->FirmwareResult(false, TERMINAL_FW_FAILED, sFW_Update_Errors);
            }
            iFW_Update = enIdle;
            // The phase is idle again before polling resumes and the front end is told, so it can
            // start another update from there.
            SetPolling(bPollingBeforeUpdate);
            if (pView) pView->FirmwareUpdateEnded();
            break;
        case enIdle: break;
    }
}

// Tick() calls this during the transfer and CommandDone once more after a good one, with
// bCompleted set.
void TerminalSession::ShowTransfer(bool bCompleted)
{
    if (!pReader || !pView) return;
    Info = pReader->GetXmodemSendInfo();
    // Until the boot loader has asked for the first packet there is nothing to count.
    if (Info.iTotalNumberOfPakets <= 0) return;
    pView->FirmwareProgress(Info, bCompleted);
}

}  // namespace velmo
