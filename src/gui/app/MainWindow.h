// The main window: it lays out and wires its parts — the tool bar and language switch, the search settings, the
// search run with its progress line and log, the found-device list and what a found device is handed over to —
// and keeps the settings file. Data flows one way: settings -> search run -> found records -> hand-over.
// Owned by the desktop program.
#pragma once

#include <QLocale>
#include <QMainWindow>
#include <QPixmap>
#include <vector>

#include "app/DeviceHandOver.h"
#include "app/FoundDeviceGrid.h"
#include "app/FoundRecords.h"
#include "app/MainTools.h"
#include "app/SearchRun.h"
#include "app/SearchSettingsPanel.h"
#include "app/WrapButton.h"
#include "devicedefs/DataFolder.h"
#include "devicedefs/ProgramSettings.h"
#include "session/SearchSession.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;

namespace velmo::gui {

class TIO_Data_Form;
class TInterpreterInfo_Form;
class TPortWatcher;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // Folders: data and write folder; sModuleFolder: where the language modules lie (the program's folder).
    TMainForm(const TDataFolders& Folders, const QString& sModuleFolder, QWidget* pParent = nullptr);
    ~TMainForm() override;

    // Start-up initialisation.
    void StartupInit();
    void StartSearch();
    // Cancel of a running search (the progress line's button, Esc).
    void CancelSearch();
    void SwitchLanguage(int iLanguageId);
    // Loads the module of the user's locale (German or English) when one lies beside the program.
    void LoadLocaleModule(QLocale::Language Lang = QLocale::system().language());
    bool IsSearching() const;
    bool SettingsChanged() const;
    const std::vector<TAutoDetectDevPara>& DevParaDetails() const { return Records.Devices(); }
    const std::vector<TIniDevice>& IniDevices() const { return Records.Definitions(); }
    const TTerminalHandOver& LastTerminalHandOver() const { return HandOver->LastTerminalHandOver(); }
    SearchSession& Search();

    // Device actions.
    void PdfButtonClick(int iIndex) { HandOver->Pdf(iIndex); }
    void TerminalButtonClick(int iIndex) { HandOver->Terminal(iIndex); }
    void ConfigButtonClick(int iIndex) { HandOver->Config(iIndex); }
    void OpenConfigurationFile(const QString& sFile) { HandOver->ConfigFile(sFile); }
    void StartTerminalFunc() { HandOver->ManualTerminal(); }
    void Test_ToolButtonClick();
    void AddDevice2StringGrid(const std::string& sDescription);
    // The device-change lines and the port list rebuild (what the udev monitor triggers).
    void OnDeviceChange(int iEvent);

    // The parts, named as the tests need them.
    TIO_Data_Form* IO_Data_Form;
    TInterpreterInfo_Form* InterpreterInfo_Form;
    TMainTools* Tools;
    TSearchRun* Run;
    TSearchSettingsPanel* Settings;
    TDeviceHandOver* HandOver;
    TPortWatcher* PortWatcher;
    QWidget* SettingsArea;
    QGroupBox *grpLog, *grpResults;
    TWrapButton* Search_Button;
    TFoundDeviceGrid* SearchResults_StringGrid;
    QLabel* KeysLabel;  // the status line

protected:
    void showEvent(QShowEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void BuildUi();
    void Wire();
    void RetranslateUi();
    void SetSearchCaption();
    void ReadMainFormSettings();
    void WriteMainFormSettings();
    void SetDetailsVisible(bool bVisible);
    void SetControlsEnabled(bool bEnabled);
    void RefreshGrid();
    void SearchFinished();

    TDataFolders Folders;
    TFoundRecords Records;
    QPixmap NimboPicture, NimboWssPicture;
    TSurfaceSettings Surface;  // the other two windows' rectangles come and go with the file
    bool bFirstShow = true;
    bool bDetailsVisible = false;
};

}  // namespace velmo::gui
