// The terminal's work without its window: preparing a found device's protocol description, opening its channel and
// command thread, turning typed lines into commands, and the queued sequences (interpreter switch, firmware update,
// the logger's configuration read). A front end calls Tick() every 50 ms and answers the questions.
// Owned by the session subsystem; used by the terminal window and by velmo.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "devicedefs/Types.h"
#include "interpreter/Interpreter.h"
#include "interpreter/ModbusCodec.h"
#include "logger_config/KvrModel.h"
#include "logger_config/KvrText.h"
#include "reader/ReaderCmd.h"
#include "reader/ReaderThread.h"
#include "reader/ReaderView.h"
#include "session/AdapterReturn.h"
#include "session/TerminalValueDescriptions.h"

namespace velmo {

class TMyComObject;

// Line endings of "ASCII" commands (index of the window's list).
enum enLineEndings : int32_t {
    enNO_LINE_END = 0,
    enCR_LINE_END = 1,
    enLF_LINE_END = 2,
    enCRLF_LINE_END = 3,
    enLFCR_LINE_END = 4,
};

// Phases of a firmware update.
enum class TFirmwarePhase {
    enIdle = 0,
    enPreparing = 1,     // unlock and fast boot off
    enTransferring = 2,  // the image goes to the boot loader
    enResetting = 3,     // normal baud rate, fast boot back on, then the result
};

inline constexpr uint32_t TERMINAL_QUEUE_PAUSE_MS = 500;     // between two queued commands
inline constexpr uint32_t TERMINAL_FW_RESET_PAUSE_MS = 2000;  // after the transfer, before the reset commands
inline constexpr int32_t TERMINAL_LOGGER_READ_TIMEOUT = 4000;
inline constexpr uint32_t TERMINAL_RECONNECT_LOOK_MS = 500;  // how often a lost adapter is looked for
inline constexpr int32_t ACCESS_CODE_NSX = 6573;
inline constexpr int32_t ACCESS_CODE_OTHER = 769;
inline constexpr uint16_t MODBUS_REG_KY = 40009;  // unlock key
inline constexpr uint16_t MODBUS_REG_FB = 40001;  // fast boot
inline constexpr uint16_t MODBUS_REG_CI = 40013;  // command interpreter

inline constexpr char TERMINAL_MSG_CAPTION[] = "Velmo Device Utility";
inline constexpr char TERMINAL_SWITCH_CAPTION[] = "Wechsel des Interpreters";
inline constexpr char TERMINAL_MSG_OPEN_FAILED[] = "Der COM-Port kann nicht geöffnet werden!";
inline constexpr char TERMINAL_MSG_RESTART_SENSOR[] = "Sensor neu starten lassen!";
inline constexpr char TERMINAL_FW_SUCCESS[] = "Firmware Update war erfolgreich!";
inline constexpr char TERMINAL_FW_FAILED[] = "Firmware Update gescheitert!";

// What the terminal shows and asks; every call comes from the thread that calls the session.
class TerminalSessionView {
public:
    virtual ~TerminalSessionView() = default;
    // Message box with an OK button (caption "Velmo Device Utility").
    virtual void ShowMessage(const std::string& sText) = 0;
    // Yes/No question; true for Yes.
    virtual bool AskYesNo(const std::string& sCaption, const std::string& sQuestion) = 0;
    // Input box; nullopt when cancelled.
    virtual std::optional<std::string> AskText(const std::string& sCaption, const std::string& sPrompt,
                                               const std::string& sDefault) = 0;
    // "Sensor neu starten lassen!": returns when the technician has restarted the device.
    virtual void ConfirmDeviceRestart(const std::string& sText) = 0;
    // The firmware update's result dialog.
    virtual void FirmwareResult(bool bSuccess, const std::string& sHeadline, const std::string& sDetails) = 0;

    // What changes on the window; empty by default.
    virtual void SetAnswerText(const std::string&) {}
    virtual void AddToHistory(const std::string&) {}
    virtual void SetCaption(const std::string&) {}
    // The serial line now runs at this rate (opened, changed on the fly, the boot loader's rate and back).
    virtual void RateInUse(int32_t /*iBaudrate*/) {}
    // Transfer progress; bCompleted: the boot loader has taken the whole image.
    virtual void FirmwareProgress(const tXMODEM_SEND_INFO&, bool /*bCompleted*/) {}
    virtual void FirmwareProgressWindow(bool /*bShow*/) {}
    // The identification objects of a device-identification answer.
    virtual void ModbusDeviceIdentification(const TModbusDevIdStore&) {}
    // A typed command got no answer in time: a line for the status, no box (by default the message box).
    virtual void CommandTimedOut(const std::string& sText) { ShowMessage(sText); }
    // Every command that completed, with its results.
    virtual void CommandCompleted(const TReaderCmd&) {}
    // A firmware update has ended (done, failed or cancelled): polling is back as it was before it.
    virtual void FirmwareUpdateEnded() {}
    // An interpreter switch has completed and the device answered in its new protocol at its new id: the window
    // closes and a new search follows. A switch the device did not answer to ends in a message instead.
    virtual void CloseRequested() {}
    // A switch has failed (after its message): the terminal talks to the device as before, polling is back as it
    // was, and the switch can be tried again (SwitchButtonEnabled, SwitchStatusText, PollingChecked).
    virtual void SwitchFailed() {}
    // The channel has gone (adapter pulled, line lost): polling pauses. sText is for the status label.
    virtual void ConnectionLost(const std::string& /*sText*/) {}
    // The lost adapter is back and open again at the same settings.
    virtual void ConnectionRestored(const std::string& /*sText*/) {}
};

// What SetDeviceDetails takes: the device as found, and what its definition says.
struct TTerminalDevice {
    TAutoDetectDevPara Details;
    std::optional<TInterpreterSettings> IniSettings;  // the definition's settings (current language), if any
    int32_t iPW4CI = 0;
    int32_t iDisableCI = 0;
    int32_t iBR4Bootloader = 9600;
    std::string sCmd4SavePara;
    std::string sFile_Ext;
    int32_t iValue4SavePara = -1;
    int32_t iTimeoutRead = 500;
    int32_t iTimeoutWrite = 500;
    int32_t iDelayAfterCmd = 20;
};

struct TIniDevice;

// Which controls the terminal window shows for an interpreter. Interpreters other than "VELMO", "ASCII" and
// "MODBUS RTU" keep the previous layout; only their line-ending controls are hidden.
struct TTerminalLayout {
    bool bRegisterPanel = false;
    bool bCommandField = true;
    bool bLineEnding = false;
    bool bRequestButton = true;
    bool bPollingCheckBox = true;
    bool bHideSwitchButton = false;  // "ASCII" devices cannot change their interpreter
};
std::optional<TTerminalLayout> TerminalLayoutFor(const TInterpreterName& sInterpreter);

// The window's rectangle on a screen: a side longer than the screen's becomes a third of it, a top or left edge
// beyond the screen 0; then the minimum size (572 x 300) applies.
struct TTerminalRect {
    int iLeft = 0, iTop = 0, iWidth = 0, iHeight = 0;
    bool operator==(const TTerminalRect&) const = default;
};
inline constexpr int TERMINAL_MIN_WIDTH = 572;
inline constexpr int TERMINAL_MIN_HEIGHT = 300;
TTerminalRect FitTerminalToScreen(TTerminalRect Window, int iScreenWidth, int iScreenHeight);

// The terminal's device from a found device and its definition (nullptr when none matches), with the definition's
// settings copied in the given language, the access code, boot-loader baud rate, save-parameters command, the
// software-version check that disables the interpreter change, and the three time-outs.
TTerminalDevice MakeTerminalDevice(const TAutoDetectDevPara& Dev, const TIniDevice* pDef, bool bGerman,
                                   int32_t iTimeoutRead = 500, int32_t iTimeoutWrite = 500,
                                   int32_t iDelayAfterCmd = 20);

// The record of a terminal opened without a search: "unknown device", bus id "00" and TT "0"; a serial port when
// sBaudrate is given, else the TCP address.
TAutoDetectDevPara MakeManualTerminalRecord(const TInterpreterName& sInterpreter, const std::string& sPort,
                                            const std::string& sBaudrate, int32_t iParity, int32_t iStopbits,
                                            int32_t iDatabits, const std::string& sIpAddress,
                                            const std::string& sIpPort);
// A bus id as the device protocols write it: at least two digits.
std::string TwoDigitId(int32_t iId);

class TerminalSession {
public:
    explicit TerminalSession(TerminalSessionView* pView, std::string sLanguage = std::string(LANGUAGE_MARKER_DEU));
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    void SetLanguage(const std::string& sLanguage) { sLanguageMarker = sLanguage; }
    // Called on the command thread whenever a command has completed (see ReaderThread::SetCommandDoneNotify);
    // set before Open.
    void SetCommandDoneNotify(std::function<void()> Fn) { CommandDoneNotify = std::move(Fn); }
    // Called while the session waits for its command thread to end (the front end's event processing, so a view
    // call that runs on its thread can complete); without it the session blocks.
    void SetWaitPump(std::function<void()> Fn) { WaitPump = std::move(Fn); }
    // Prepares the protocol description for the device (no channel is opened yet).
    void SetDeviceDetails(const TTerminalDevice& Device);
    // The window is shown: opens the channel and the command thread; a logger's configuration is read first.
    // 0, or the communication object's error number (after the open-failed message).
    int Open(const TReaderViews& Views = TReaderViews{});
    // The window closes: the thread and the channel are released. 1 after an interpreter switch, else 2.
    int Close();
    // One step of the command pump (the window's 50 ms timer).
    void Tick();

    // A typed command (escape rule, and the line ending for "ASCII"); false while a command is pending.
    bool SendCommand(const std::string& sCommandField, int32_t iLineEnding = enCR_LINE_END);
    // A register-panel request of the "MODBUS RTU" device: builds the request text and sends it.
    bool SendModbusRequest(const std::string& sSlave, uint8_t uFctCode, const std::string& sRegAddress,
                           const std::string& sRegCount, const std::string& sData, uint8_t uDevIdCode = 1);
    // Interpreter switch VELMO <-> MODBUS RTU (asks its questions); true when the sequence started. Refused (false,
    // nothing asked) while a command is pending: the running command would overwrite the first queued one.
    bool StartInterpreterSwitch();
    // Firmware update with an image already read from its file; false when nothing could be started, also while a
    // command is pending (a logger's configuration read after Open included) or an update runs.
    bool StartFirmwareUpdate(const std::string& sImage);

    // Interrupt (Ctrl-C, or a window closed during a transfer): polling stops, a running firmware transfer is
    // cancelled with CAN CAN and the update sequence ends the way that leaves the device usable (normal baud
    // rate, fast boot on). The caller keeps ticking until IsSequenceRunning() is false, then closes.
    void RequestCancel();
    bool CancelRequested() const { return bCancelRequested; }
    // The firmware phase the first interrupt came in (enIdle: none during an update): it says what the device
    // holds (before the transfer: its old firmware; during it: no complete image; after it: the new firmware).
    TFirmwarePhase FirmwarePhaseAtCancel() const { return iCancelPhase; }

    // The pause after the restart request before the transfer begins (a front end that shows the request in a
    // box the technician closes sets none). A ready signal the boot loader sends during the pause is kept.
    void SetRestartPause(uint32_t uMs) { uRestartPauseMs = uMs; }
    // The session waits out a pause of the sequence (between queued commands, the restart and reset pauses): ticks
    // do nothing until then. 0 when there is none.
    uint32_t PauseRemainingMs() const;
    // For a front end with nothing else to do: returns when the running command has completed, the pause has
    // ended, or after uMaxMs.
    void WaitForNextStep(uint32_t uMaxMs);

    // Automatic instantaneous-value polling (the window's check box).
    void SetPolling(bool bOn);
    // The poll interval in ms, for a front end that offers its own (after SetDeviceDetails, before Open); the
    // window keeps the 1000 ms SetDeviceDetails sets.
    void SetPollInterval(int32_t iMs) { pInterprSettings->iPollIntervall = iMs; }
    // I/O data window and logging.
    void SetIODataLog(bool bOn);
    // Baud rate change on the fly (the device's own baud rate stays as found).
    int ChangeBaudrate(int32_t iBaudrate);

    bool IsOpen() const { return pReader != nullptr; }
    // The channel has failed underneath (adapter pulled, peer gone), also while the session waits for it.
    bool ChannelFailed() const;
    // Reopen a lost serial adapter when one with the same USB serial number (or, without one, the same path) is
    // back. Off: the loss is still reported and polling paused, and the session waits for Close.
    void SetReconnect(bool bOn) { bReconnect = bOn; }
    bool IsConnectionLost() const { return bConnLost; }
    // Serial devices have arrived (udev): the next tick looks for the lost adapter at once.
    void PortsChanged() { bLookNow = true; }
    bool IsCommandPending() const { return bNewDeviceCmd; }
    bool IsSequenceRunning() const { return bNewDeviceCmd || iFW_Update != TFirmwarePhase::enIdle; }
    TFirmwarePhase FirmwarePhase() const { return iFW_Update; }
    bool PollingEnabled() const { return bPollingCheckEnabled; }
    bool PollingChecked() const { return bPollingChecked; }
    bool SwitchButtonVisible() const { return bSwitchButtonVisible; }
    // The last interpreter switch was answered in the new protocol at the new id.
    bool SwitchVerified() const { return bSwitchVerified; }
    // The switch button can be pressed: nothing runs that owns the command slot and the line is there.
    bool SwitchButtonEnabled() const { return bSwitchButtonVisible && !IsSequenceRunning() && !bConnLost; }
    // The line the status shows after a failed switch (empty after none): what failed, and what the terminal
    // talks now.
    const std::string& SwitchStatusText() const { return sSwitchStatus; }
    bool FirmwareButtonVisible() const { return !sFW_File_Ext.empty(); }
    const std::string& FirmwareFileExtension() const { return sFW_File_Ext; }
    const std::string& SwitchButtonCaption() const { return sSwitchCaption; }
    const std::string& GroupBoxCaption() const { return sGroupBoxCaption; }
    const std::string& InterfaceString() const { return sInterface; }
    const TAutoDetectDevPara& DevParaDetails() const { return Dev; }
    const TInterpreterSettings& Settings() const { return *pInterprSettings; }
    const TAvailPreDefRegs& AvailPreDefRegs() const { return slAvailPreDefRegs; }
    const TReaderCmd& LastCommand() const { return DevCmd; }
    const std::string& FirmwareErrors() const { return sFW_Update_Errors; }
    ReaderThread* Reader() { return pReader.get(); }

    // Pure rules, also used by the tests and the CLI.
    static std::string ConvertCommand(const std::string& sCommandField, bool bAscii, int32_t iLineEnding);
    // In the English program (bGerman false) the whole text is English.
    static std::string ErrorText(const std::string& sCmd, int32_t iError, bool bGerman = true);
    static std::string ModbusExceptionText(int32_t iException);
    // The last command of a switch: in the new protocol at the new id, the interpreter register read in Modbus
    // (bToModbus) or "SV" in VELMO (an id from 99 on is 0 there); and whether its result means the device answered.
    static std::string SwitchCheckCommand(bool bToModbus, int32_t iId);
    static bool SwitchAnswered(int32_t iError, int32_t iInterpreterType);
    // The message of a switch after which the device does not answer in the new protocol at the new id.
    static std::string SwitchFailedText(const std::string& sInterpreter, const std::string& sId, int32_t iError,
                                        bool bGerman = true);
    // What follows it: whether the device acknowledged the switch, and what the terminal talks now.
    static std::string SwitchAftermathText(bool bAccepted, const std::string& sNew, const std::string& sOld,
                                           const std::string& sOldId);
    // File-dialog filter for a definition's firmware extension ("hex" -> "firmware files (*.hex)"). The manual
    // terminal's "*.*" (and any extension that is itself a pattern) stands for every file.
    static std::string FirmwareFileFilter(const std::string& sExt);

private:
    struct TQueued {
        std::string sCmd;
        std::string sType;  // decimal, "-1" = the device's own interpreter
        std::string sTag;   // error suppression tag
    };

    int OpenCOM(bool bQuiet = false);
    void CloseObjects();
    void LineChanged();
    void ConnectionLostNow();
    void LookForLostAdapter();
    std::string ConnectionText(bool bLost) const;
    void StartQueue();
    bool IsVelmo() const;
    bool IsModbusRtu() const;
    bool IsAscii() const;
    void CommandDone();
    void FirmwarePhaseStep();
    void InitDevice_4_FW_Update();
    void ResetDevice_After_FW_Update();
    void QueueFirmwareCommands(bool bAfterTransfer);
    void ShowTransfer(bool bCompleted);
    void ReadLoggerConfigurationDone();
    void SwitchChecked();
    int32_t AccessCode() const;

    TerminalSessionView* pView;
    std::function<void()> CommandDoneNotify;
    std::function<void()> WaitPump;
    std::string sLanguageMarker;
    TReaderViews Views;

    TAutoDetectDevPara Dev;
    TInterpreterSettings IntSettings;
    std::optional<TInterpreterSettings> IniSettings;
    TInterpreterSettings* pInterprSettings = &IntSettings;
    bool bIniDevice = false;
    TAvailPreDefRegs slAvailPreDefRegs;

    std::unique_ptr<TMyComObject> Device;
    std::unique_ptr<ReaderThread> pReader;
    std::string sInterface;
    TReaderCmd DevCmd;
    bool bNewDeviceCmd = false;
    bool bAdd2LastCmds = false;
    uint16_t uReqAddress = 0;
    uint8_t uReqFct = 0;    // function of the register-panel request in DevCmd (0: a typed command)
    std::string sReqData;  // its data as typed
    std::deque<TQueued> Queue;
    std::string sCurrentTag;  // tag of the command in DevCmd (the first suppression entry)

    bool bRead_KVR_Config = false;
    TKvrLines slLoggerCfg_LC;
    TChDescList ChannelDescList_Logger{};
    TDevDescList DeviceDescList_Logger{};

    bool bSwitchInterpreter = false;  // an interpreter switch has started; the window closes after it
    bool bSwitchVerified = false;     // ... and the device has answered in its new protocol
    std::string sSwitchFault;         // the first reported error of its commands
    bool bSwitchAccepted = false;     // the device acknowledged the new interpreter ("CI")
    bool bIdAccepted = false;         // ... or its new id ("ID")
    bool bSearchOnClose = false;      // a failed switch the device accepted: it may speak the new protocol
    bool bPollingBeforeSwitch = true;
    ShortStr sIdBeforeSwitch;
    std::string sSwitchStatus;
    TFirmwarePhase iFW_Update = TFirmwarePhase::enIdle;
    bool bCancelRequested = false;
    TFirmwarePhase iCancelPhase = TFirmwarePhase::enIdle;
    bool bPollingBeforeUpdate = true;
    uint32_t uRestartPauseMs = 0;
    bool bPause = false;  // a timed pause of the sequence runs until uPauseEnd
    uint32_t uPauseEnd = 0;
    void Pause(uint32_t uMs);
    bool Pausing();
    int32_t iPW_4_CI = 0;
    int32_t iBaudrate_4_Bootloader = 9600;
    std::string sCmd_4_SavePara;
    int32_t iValue_4_SavePara = -1;
    std::string sFW_File_Ext;
    std::string sFW_Val;
    int32_t iXMODEM_Send_Error = 0;
    std::string sFW_Update_Errors;
    tXMODEM_SEND_INFO Info;

    bool bSwitchButtonVisible = false;
    std::string sSwitchCaption;
    std::string sGroupBoxCaption;
    bool bPollingCheckEnabled = true;
    bool bPollingChecked = true;

    // Re-plug.
    bool bReconnect = false;
    bool bConnLost = false;
    bool bLookNow = false;
    TAdapterIdentity Adapter;  // of the open serial channel
    uint32_t uLostAt = 0;
    uint32_t uNextLook = 0;
    int32_t iBaudOnTheFly = 0;  // a rate changed while open, set again after a reopen
};

}  // namespace velmo
