// The logger configuration window: four pages over the core's TLoggerSession (state, configuration read and
// write, text page, files, telegram output word, analogue-input calibration) and the logger's own connection.
// Its 25 ms timer, and the command thread's completion, drive the session. Owned by the desktop program; the main
// window opens it for a found logger and for none.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devicedefs/DataFolder.h"
#include "devicedefs/DeviceIni.h"
#include "devicedefs/ProgramSettings.h"
#include "devicedefs/Types.h"
#include "interpreter/Interpreter.h"
#include "report/LoggerReportJob.h"
#include "session/LoggerConnection.h"
#include "session/LoggerSession.h"
#include "session/TerminalView.h"

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimeEdit;
class QTimer;

namespace velmo {
class ReaderThread;
class TMyComObject;
}  // namespace velmo

namespace velmo::gui {

class TIO_Data_Form;
class TKvrTreePage;
class TKvrTreeEditor;
class TQtLabelView;
class TReadWriteCfgProgress_Form;

inline constexpr int CFG_TIMER_MS = 25;
inline constexpr char KVR_HELP_DOCUMENT[] = "2015-002_Datalogger-KVR_Konfiguration__deu.pdf";
inline constexpr char KVR_CHANNEL_TABLE_FILE[] = "Kanaltabelle";

// The record of a logger that is not connected ("KVR Config" without a found device), from its definition.
TAutoDetectDevPara KvrNotConnectedDetails(const ShortStr& sArtNo);

// The command hand-over of the window's connection, which also tells whether a command is out on the line, so
// the window can hand over the next one in the same step that collected an answer.
class TTrackedCmdChannel : public ILoggerCmdChannel {
public:
    explicit TTrackedCmdChannel(ILoggerCmdChannel& c) : Inner(c) {}
    int ExecCmd(TReaderCmd& Cmd) override
    {
        const int r = Inner.ExecCmd(Cmd);
        bInFlight = r == 0;
        return r;
    }
    void SetReadTimeout(int32_t iMs) override { Inner.SetReadTimeout(iMs); }
    void SetWriteTimeout(int32_t iMs) override { Inner.SetWriteTimeout(iMs); }
    bool InFlight() const { return bInFlight; }

private:
    ILoggerCmdChannel& Inner;
    bool bInFlight = false;
};

class TConfig_Form : public QDialog, public TLoggerSessionView {
    Q_OBJECT
public:
    TConfig_Form(const TDataFolders& Folders, QWidget* pParent = nullptr);
    ~TConfig_Form() override;

    // The logger and its settings; pIntSettings may be null (no logger definition): then the window's own record.
    void SetDeviceDetails(const TAutoDetectDevPara& Details, const TInterpreterSettings* pIntSettings, int iPW4CI,
                          int iDisableCI, int iPW4FB, int iBR4Bootloader, const std::string& sPartOfFilename,
                          const std::string& sFile_Ext, const std::string& sCmd4SavePara, int iValue4SavePara,
                          int iTimeoutRead, int iTimeoutWrite, int iDelayAfterCmd, bool bKvrDevAvailable);
    void SetIODataWindow(TIO_Data_Form* p) { pIOData = p; }
    // Access commands from the program options.
    void SetAccessCommands(const std::string& sAccess, const std::string& sReset);

    TLoggerSession& Session() { return *pSession; }
    const TAutoDetectDevPara& DevParaDetails() const { return DevDetails; }
    const TInterpreterSettings& InterpreterSettings() const { return IntSettings; }
    bool LoggerAvailable() const { return bKVR_Dev_Available; }
    bool Connected() const { return pChannel != nullptr; }

    // Controls, named as the tests and the language switch need them.
    QTabWidget* PageControl1;
    QWidget *Channels_TabSheet, *Status_TabSheet, *Kvr_mm_Cfg_TabSheet, *Kvr_Analog_Cfg_TabSheet;
    QPushButton *Ok_Button, *Abort_Button, *Button1;
    QLabel* Connection_Status_Label;
    // What the last read, write or check came to (a line above the buttons).
    QLabel* Status_Label;
    // Buttons of the window's own documents, before "Ok" and "Abbruch".
    QHBoxLayout* DocumentButtons;
    // "Servicebericht": this logger's state and configuration read now (with the read's progress), or what the
    // window holds when no logger is connected.
    QPushButton* ServiceReport_Button;
    void ServiceReportClick();
    QCheckBox* IO_Data_CheckBox;
    QLabel* Cfg_Source_Label;
    // Channel page
    QPushButton *Read_CFG_Button, *Write_CFG_Button, *Read_CFG_FromFile_Button, *Write_CFG_ToFile_Button,
        *Reset_CFG_Button, *New_DEV_Button, *Delete_DEV_Button, *New_CH_Button, *Delete_CH_Button, *Info_BitBtn;
    TKvrTreePage* TreePage;
    TKvrTreeEditor* TreeEditor;
    // The device definitions the main window read (for adding a sensor).
    void SetDefinitions(const std::vector<TIniDevice>* pDevices);
    // A configuration file to load when the window opens next (a file the program was started with).
    void LoadFileOnShow(const QString& sFile) { sFileOnShow = sFile; }
    // State page
    QPushButton *ReadLoggerState_Button, *SetLoggerStoreStop_Button, *ReSetLoggerStoreStop_Button, *Reset_Kvr_Button,
        *DeleteAllArchives_Button, *SetDate_Button, *SetTime_Button;
    QTableWidget* KvrStatus_StringGrid;
    QDateEdit* Datum_DateTimePicker;
    QTimeEdit* Uhrzeit_DateTimePicker;
    QCheckBox *UseActDate_CheckBox, *UseActTime_CheckBox;
    QLabel *lblStoreStop, *lblReset, *lblArchives, *lblDate, *lblTime;
    QLabel* State_Note_Label;  // why the buttons are locked, or that the state shown is an old one
    QTimer* DateTime_Timer;
    // Telegram output word page
    QPushButton *Read_mm_CFG_Button, *Write_mm_CFG_Button;
    std::array<QComboBox*, 10> MmCfg_ComboBoxes{};
    std::array<QLabel*, 10> MmCfg_Labels{};
    // Analogue-input page
    QPushButton *ReadAnalogIn_Button, *SetDefAnalogIn_Button;
    QTableWidget* AnalogIn_GainOffset_StringGrid;
    std::array<QPushButton*, 20> Cal_Buttons{};
    QPlainTextEdit* CalLog_Memo;

    TReadWriteCfgProgress_Form* ReadWriteCfgProgress_Form;
    QTimer* Timer1;

    // Answers the write confirmation instead of the dialog (tests): the differences and the backup file.
    std::function<bool(const std::vector<TKvrDiffEntry>& Diff, const std::string& sBackupFile)> ConfirmWriteHook;

    // One step of the sequence engine (the timer's work; also when the thread reports a finished command).
    void Timer1Timer();
    // Button actions (also called by the tests).
    void ReadCfgFromFile();
    bool WriteCfgToFile();  // false when nothing was written
    void ResetCfg();
    void OpenHelpDocument();
    void GenerateUserManual();
    void CalButtonClick(int k);

protected:
    void showEvent(QShowEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void moveEvent(QMoveEvent* pEvent) override;
    void done(int r) override;

private:
    // TLoggerSessionView
    void ShowMessage(const std::string& sText) override;
    bool Confirm(const std::string& sText) override;
    bool AskValue(const std::string& sCaption, const std::string& sPrompt, std::string& sValue) override;
    void SetBusy(bool bBusy) override;
    void ProgressStart(bool bRead, int iMax) override;
    void ProgressStep(int iBy) override;
    void ProgressClose() override;
    void LoggerStateRead() override;
    void ConfigTextChanged() override;
    void ConfigurationLoaded() override;
    void CrcCompared() override;
    void TeleOutputWordRead() override;
    void TeleOutputWordUnread() override;
    void CalTableCell(int iRow, int iCol, const std::string& sText) override;
    void CalLog(const std::string& sLine) override;
    bool ConfirmConfigWrite(const std::vector<TKvrDiffEntry>& Diff, const std::string& sBackupFile) override;
    bool OfferRestore(const std::string& sReason, const std::string& sBackupFile) override;
    void SafeWriteFinished(TSafeWriteResult Result) override;

    void BuildUi();
    QWidget* BuildChannelsPage();
    QWidget* BuildStatusPage();
    QWidget* BuildMmCfgPage();
    QWidget* BuildAnalogPage();
    void RetranslateUi();
    void RetranslateChannelsPage();
    void RetranslateStatusPage();
    void RetranslateMmPage();
    void RetranslateAnalogPage();
    void OpenCOM();
    void CloseObjects();
    // Unwritten edits: write now, discard or stay. True when the window may close now.
    bool MayClose();
    void ShowStatus(const QString& sText);
    // The logger buttons of every page and the state page's grid and note, by the connection (core rules).
    void ApplyConnectionState();
    void ShowLoggerState();
    void NewSession();
    void Start(bool bStarted);
    void CenterProgress();
    void DisplayMmConfiguration();
    void MarkMmDifferences();
    void MmComboChanged();
    void DateTimeTimer();
    void IODataToggled(bool bOn);
    void FillCalTableLabels();

    TDataFolders Folders;
    TIO_Data_Form* pIOData = nullptr;
    TAutoDetectDevPara DevDetails;
    TInterpreterSettings IntSettings;
    bool bHasIniSettings = false;
    int32_t iTimeoutRead = DEF_READ_TIMEOUT, iTimeoutWrite = DEF_WRITE_TIMEOUT, iDelayAfterCmd = DEF_AFTER_CMD_TIMEOUT;
    bool bKVR_Dev_Available = false;
    int32_t iTimeoutWrite_BAK = DEF_READ_TIMEOUT;
    int iPW_4_CI = 769, iPW_4_FB = 769, iBaudrate_4_Bootloader = 9600, iValue_4_SavePara = 0, iDisable_CI = 0;
    std::string sFW_PartOfFilename, sFW_File_Ext, sCmd_4_SavePara;
    std::string sAccessCmd{KVR_DEFAULT_ACCESS_CMD}, sResetAccessCmd{KVR_DEFAULT_RESET_ACCESS_CMD};

    std::unique_ptr<TLoggerConnection> pConnection;
    std::unique_ptr<TTrackedCmdChannel> pChannel;
    std::unique_ptr<TQtLabelView> pLabelView;
    std::unique_ptr<TPersonLabelView> pPersonLabel;  // the line as the rest of the program shows it
    std::unique_ptr<TLoggerSession> pSession;
    std::unique_ptr<TLoggerReportJob> pReportJob;  // a service report waiting for its logger reads
    const std::vector<TIniDevice>* pReportDefinitions = nullptr;
    void ReportStep();
    void FinishServiceReport();
    bool bInTick = false;
    bool bBusyCursor = false;
    bool bFillingMm = false;
    QString sFileOnShow;
    void LoadCfgFile(const QString& sFile);
    bool bCloseAfterWrite = false;
    // The last logger state shown, when it was read, and whether over the connection open now.
    TKvrLines aStateRows;
    QString sStateReadAt;
    bool bStateReadNow = false;
};

}  // namespace velmo::gui
