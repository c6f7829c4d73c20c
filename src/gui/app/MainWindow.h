// The main window: tool bar, search settings, search log and the found-device list; it owns the other windows
// and drives the core's SearchSession from its 50 ms timer. Owned by the desktop program.
#pragma once

#include <QLocale>
#include <QMainWindow>
#include <QPixmap>
#include <memory>
#include <vector>

#include "app/WrapButton.h"
#include "devicedefs/DataFolder.h"
#include "devicedefs/DeviceIni.h"
#include "devicedefs/ProgramSettings.h"
#include "session/SearchSession.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmo::gui {

class TAbout_Form;
class TConfig_Form;
class TFoundDeviceGrid;
class TIO_Data_Form;
class TInfoDialog_Form;
class TInterpreterInfo_Form;
class TLanguageModules;
class TPortWatcher;
class TSelectBaudrate_Form;
class TSelectComPort_Form;
class TSelectInterpreter_Form;
class TSelect_IP_Or_COM_Form;


inline constexpr int SEARCH_TIMER_MS = 50;

// What the terminal window gets for one device (collected by the Terminal button and the terminal without search).
struct TTerminalHandOver {
    TAutoDetectDevPara Device;
    bool bHasSettings = false;
    TInterpreterSettings Settings;
    int iPW4CI = 769;
    int iPW4FB = 769;
    bool bDisableCI = false;
    int iBootloaderBaudrate = 9600;
    int iMinSV4CI = -1;
    int iCmdValue4SavePara = -1;
    std::string sCmd4SavePara;
    std::string sFwFileExtension;
    int iReadTimeout = DEF_READ_TIMEOUT;
    int iWriteTimeout = DEF_WRITE_TIMEOUT;
    int iAfterCmdTimeout = DEF_AFTER_CMD_TIMEOUT;
};

class TMainForm : public QMainWindow, public SearchSessionView {
    Q_OBJECT
public:
    // Folders: data and write folder; sModuleFolder: where the language modules lie (the program's folder).
    TMainForm(const TDataFolders& Folders, const QString& sModuleFolder, QWidget* pParent = nullptr);
    ~TMainForm() override;

    // Start-up initialisation (also after a language switch).
    void StartupInit();
    void StartSearch();
    // Cancel of a running search (the progress line's button, Esc).
    void CancelSearch();
    void SwitchLanguage(int iLanguageId);
    // Loads the module of the user's locale (German or English) when one lies beside the program.
    void LoadLocaleModule(QLocale::Language Lang = QLocale::system().language());
    bool IsSearching() const { return pSession->IsRunning(); }
    bool SettingsChanged() const { return bSettingsChanged; }
    const std::vector<TAutoDetectDevPara>& DevParaDetails() const { return aDevParaDetails; }
    const std::vector<TIniDevice>& IniDevices() const { return aIniDevices; }
    const TTerminalHandOver& LastTerminalHandOver() const { return LastHandOver; }
    SearchSession& Search() { return *pSession; }

    // Device actions.
    void PdfButtonClick(int iIndex);
    void TerminalButtonClick(int iIndex);
    void ConfigButtonClick(int iIndex);
    void StartTerminalFunc();
    void Test_ToolButtonClick();
    void AddDevice2StringGrid(const std::string& sDescription);
    void UpdateComPortList();
    // The device-change lines and the port list rebuild (what the udev monitor triggers).
    void OnDeviceChange(int iEvent);
    // Test hook for the bus id and password input boxes of the terminal without search.
    std::function<QString(const QString& sCaption, const QString& sPrompt, const QString& sDefault)> InputHook;

    // Controls, named as the tests and the language switch need them.
    QToolBar* ToolBar;
    QAction *actSearch, *actDetails, *actTerminal, *actKvr, *actInfo, *actHelp, *actGerman, *actEnglish, *actTest;
    QAction* actQuit;  // Ctrl+Q
    QWidget* SettingsArea;
    QGroupBox *grpPorts, *grpBusId, *grpTimeouts, *grpGeneral, *grpLog, *grpResults;
    QRadioButton *rbSerial, *rbEthernet;
    QTreeWidget* ComPorts_CheckListBox;
    QListWidget* Baudrates_CheckListBox;
    QComboBox *cbDataBits, *cbParity, *cbStopBits;
    QLabel *lblDataBits, *lblParity, *lblStopBits, *lblIp, *lblIpPort, *lblStartId, *lblEndId, *lblRead, *lblWrite,
        *lblAfter, *lblPortList, *lblBaudList;
    QLineEdit *edIpAddress, *edIpPort, *edStartId, *edEndId, *edReadTimeout, *edWriteTimeout, *edAfterCmd;
    QCheckBox *chkCheckId, *chkStopAfterFirst, *chkShowIOData;
    QPlainTextEdit* SearchLog_Memo;
    TWrapButton* Search_Button;
    TFoundDeviceGrid* SearchResults_StringGrid;
    QWidget* ProgressRow;  // shown while a search runs
    QLabel* lblProgress;
    QProgressBar* pbProgress;
    QPushButton* btnCancel;
    QTimer* SearchTimer;

    TIO_Data_Form* IO_Data_Form;
    TAbout_Form* About_Form;
    TInterpreterInfo_Form* InterpreterInfo_Form;
    TSelectComPort_Form* SelectComPort_Form;
    TSelect_IP_Or_COM_Form* Select_IP_Or_COM_Form;
    TSelectInterpreter_Form* SelectInterpreter_Form;
    TSelectBaudrate_Form* SelectBaudrate_Form;
    TInfoDialog_Form* InfoDialog_Form;
    TPortWatcher* PortWatcher;
    TConfig_Form* Config_Form = nullptr;  // created on first use, kept for the program's run

protected:
    void showEvent(QShowEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    // SearchSessionView
    void SearchLogLine(const std::string& sLine) override;
    void DeviceFound(TAutoDetectDevPara& Dev) override;
    void SearchFinished() override;

    void BuildUi();
    void RetranslateUi();
    void SetSearchCaption();
    void UpdateProgress();
    QString ProgressText(const TSearchProgress& p) const;
    void OpenFile(const std::filesystem::path& File);
    void ReadINI();
    void ReadMainFormSettings();
    void WriteMainFormSettings();
    void UpdateComBaudrateList();
    void MarkDefBaudrates();
    void FillFramingSelections();
    void ToggleDetails();
    void SetDetailsVisible(bool bVisible);
    void SetSerialMode(bool bSerial);
    void SetControlsEnabled(bool bEnabled);
    void SearchTimerTimer();
    void MarkChanged();
    void LoadPictures();
    void OpenHelp();
    void ShowAbout();
    void CollectDefinitionValues(TTerminalHandOver& h, const TAutoDetectDevPara& Dev);
    void HandToTerminal(const TTerminalHandOver& h);
    QString AskText(const QString& sCaption, const QString& sPrompt, const QString& sDefault, bool* pbOk);
    TCheckList ComPortChecks() const;
    TCheckList BaudrateChecks() const;

    TDataFolders Folders;
    std::unique_ptr<TLanguageModules> pLanguage;
    std::unique_ptr<SearchSession> pSession;
    std::vector<TAutoDetectDevPara> aDevParaDetails;
    std::vector<TIniDevice> aIniDevices;
    std::vector<QPixmap> aPictures;  // decoded definition pictures (index = definition), pointed at by pPicturePtr
    QPixmap NimboPicture, NimboWssPicture;
    TSurfaceSettings Surface;  // the other two windows' rectangles come and go with the file
    TTerminalHandOver LastHandOver;
    QString sVersion;
    bool bFirstShow = true;
    bool bSettingsChanged = false;
    bool bFilling = false;
    int iPressedCheckState = -1;  // check state of the list entry under the last press
    bool bDetailsVisible = false;
};

}  // namespace velmo::gui
