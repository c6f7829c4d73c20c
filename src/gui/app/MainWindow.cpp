/*
 * Assembles the main window and steers a device search from the first click to the list of
 * results. The constructor creates the parts, BuildUi places them, Wire joins their signals and
 * StartupInit sets the idle state. StartSearch locks the controls and starts the run, RefreshGrid
 * follows each device added, and SearchFinished unlocks the controls again. Records is the shared
 * state: the list, the hand-over, the About dialog and the service report all work from it. Saved
 * settings are offered at the first show and written back on closing if something changed.
 */
#include "app/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QStatusBar>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/FoundDeviceGrid.h"
#include "app/InterpreterInfoWindow.h"
#include "app/MainTools.h"
#include "app/Messages.h"
#include "app/Mnemonics.h"
#include "app/Pictures.h"
#include "app/PortWatcher.h"
#include "app/Language.h"
#include "app/QtText.h"
#include "app/ServiceReportUi.h"
#include "report/ReportCollect.h"
#include "app/SearchRun.h"
#include "app/SearchSettingsPanel.h"
#include "app/WindowGeometry.h"
#include "app/WrapButton.h"
#include "reader/IODataWindow.h"
#include "transport/PortMap.h"

namespace velmo::gui {

namespace {

const QString PRODUCT_TITLE = QStringLiteral("Velmo Device Utility");
constexpr int DETAILS_TOP = 66;
constexpr int RESULTS_TOP_WITH_DETAILS = 244;
constexpr int SETTINGS_AREA_HEIGHT = RESULTS_TOP_WITH_DETAILS - DETAILS_TOP;  // 178

}  // namespace

// The order of creation matters: Settings needs the session inside Run, HandOver needs Settings
// and both forms, and BuildUi and Wire work on the finished parts. RetranslateUi comes after
// BuildUi because it sets texts on widgets made there.
TMainForm::TMainForm(const TDataFolders& Folders, const QString& sModuleFolder, QWidget* pParent)
    : QMainWindow(pParent), Folders(Folders)
{
    IO_Data_Form = new TIO_Data_Form(this);
    InterpreterInfo_Form = new TInterpreterInfo_Form(this);
    Tools = new TMainTools(this, Folders, sModuleFolder);
    Run = new TSearchRun(Records, IO_Data_Form, this);
    Settings = new TSearchSettingsPanel(Run->Session(), this);
    HandOver = new TDeviceHandOver(this, Folders, Records, *Settings, IO_Data_Form, InterpreterInfo_Form);
    PortWatcher = new TPortWatcher(this);
    NimboPicture = DrawNimboPicture(false);
    NimboWssPicture = DrawNimboPicture(true);
    QApplication::setWindowIcon(AppIcon());  // every window and dialog of the program
    BuildUi();
    Wire();
    // The list gets addresses, not copies, so the devices and both pictures belong to the window
    // and are not locals here.
    SearchResults_StringGrid->SetDevices(&Records.Devices());
    SearchResults_StringGrid->SetNimboPictures(&NimboPicture, &NimboWssPicture);
    resize(898, 504);
    Tools->ReadOptions();
    LoadPortMap(Folders);
    RetranslateUi();
    StartupInit();
}

// Records is a member and is destroyed before the base class deletes the child objects, Run among
// them. The search is therefore stopped here, while both still exist.
TMainForm::~TMainForm()
{
    Run->Stop();
}

void TMainForm::BuildUi()
{
    auto* pCentral = new QWidget(this);
    auto* pMain = new QVBoxLayout(pCentral);
    pMain->setContentsMargins(4, 4, 4, 4);
    setCentralWidget(pCentral);

    // The settings beside the search log; the area keeps its fixed 178 pixels, so the found-device row below
    // keeps its room at the default size.
    SettingsArea = new QWidget(pCentral);
    auto* pSettings = new QHBoxLayout(SettingsArea);
    pSettings->setContentsMargins(0, 0, 0, 0);
    pSettings->addWidget(Settings, 1);
    grpLog = new QGroupBox(SettingsArea);
    auto* pLog = new QVBoxLayout(grpLog);
    pLog->setContentsMargins(6, 2, 6, 4);
    pLog->addWidget(Run->SearchLog_Memo);
    Settings->SetLogWidget(grpLog);
    SettingsArea->setFixedHeight(SETTINGS_AREA_HEIGHT);
    pMain->addWidget(SettingsArea);

    Search_Button = new TWrapButton(pCentral);
    QFont BigFont = Search_Button->font();
    BigFont.setPointSize(14);
    BigFont.setBold(true);
    Search_Button->setFont(BigFont);
    auto* pButtonRow = new QHBoxLayout;
    pButtonRow->addStretch();
    pButtonRow->addWidget(Search_Button);
    pButtonRow->addStretch();
    // This stretch and the equal one below the button keep it centred vertically while the results
    // are hidden.
    pMain->addStretch(1);
    pMain->addLayout(pButtonRow);
    pMain->addStretch(1);

    grpResults = new QGroupBox(pCentral);
    auto* pResults = new QVBoxLayout(grpResults);
    pResults->setContentsMargins(2, 2, 2, 2);
    pResults->addWidget(Run->ProgressRow);
    SearchResults_StringGrid = new TFoundDeviceGrid(grpResults);
    // The list scrolls: its minimum must not hold the window above its default height once the status line is in.
    SearchResults_StringGrid->setMinimumHeight(60);
    pResults->addWidget(SearchResults_StringGrid);
    // The factor 100 against the two stretches of 1 gives the results about 100 of 102 parts of
    // the spare height once they are shown. While hidden, the group takes no room.
    pMain->addWidget(grpResults, 100);
    // The keys of the window's jobs, always in sight.
    KeysLabel = new QLabel(this);
    // The long key text must not dictate the window's minimum width: with Ignored the label takes
    // whatever width there is.
    KeysLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    statusBar()->addWidget(KeysLabel, 1);
    statusBar()->setSizeGripEnabled(false);
    // The search log follows the settings' last box (its group was made after the panel).
    setTabOrder(Settings->LastInTabOrder(), Run->SearchLog_Memo);
}

// Runs once, after BuildUi, since it connects the button and the list made there. A second call
// would double the connections, and a toggle such as the one for the details would then cancel
// itself out.
void TMainForm::Wire()
{
    connect(Tools->actSearch, &QAction::triggered, this, &TMainForm::StartSearch);
    connect(Search_Button, &QPushButton::clicked, this, &TMainForm::StartSearch);
    connect(Tools->actDetails, &QAction::triggered, this, [this] { SetDetailsVisible(!bDetailsVisible); });
    connect(Tools->actTerminal, &QAction::triggered, HandOver, &TDeviceHandOver::ManualTerminal);
    // The tool button belongs to no row, so -1 takes the place of the list index that
    // ConfigClicked passes.
    connect(Tools->actKvr, &QAction::triggered, this, [this] { HandOver->Config(-1); });
    connect(Tools->actReport, &QAction::triggered, this, [this] {
        // Every device found, the ports, the program; the search log is in the run log.
        TServiceReport R = MakeServiceReport(DesktopProgramInfo(), IsGermanActive(), Folders, Records.Devices(),
                                             Records.Definitions());
        WriteServiceReportAndOffer(this, R, Folders.WriteDir);
    });
    connect(Tools->actInfo, &QAction::triggered, this, [this] { Tools->ShowAbout(Records.Devices()); });
    connect(Tools->actTest, &QAction::triggered, this, &TMainForm::Test_ToolButtonClick);
    // A switch retranslates what is shown and keeps it: the settings, the found devices, a search's results.
    connect(Tools, &TMainTools::LanguageSwitched, this, [this] {
        Settings->FillFramingSelections();
        Run->Resume();
        PortWatcher->SetActive(true);
    });

    connect(Settings, &TSearchSettingsPanel::ShowIODataToggled, this, [this](bool b) {
        if (b)
            ShowWindow(IO_Data_Form, this, {}, false);
        else
            IO_Data_Form->hide();
    });
    connect(Settings, &TSearchSettingsPanel::TerminalRequested, HandOver, &TDeviceHandOver::ManualTerminalOnSettings);

    auto* pEscape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(pEscape, &QShortcut::activated, this, &TMainForm::CancelSearch);
    connect(Run, &TSearchRun::DeviceAdded, this, &TMainForm::RefreshGrid);
    connect(Run, &TSearchRun::Finished, this, &TMainForm::SearchFinished);

    connect(SearchResults_StringGrid, &TFoundDeviceGrid::PdfClicked, HandOver, &TDeviceHandOver::Pdf);
    connect(SearchResults_StringGrid, &TFoundDeviceGrid::TerminalClicked, HandOver, &TDeviceHandOver::Terminal);
    connect(SearchResults_StringGrid, &TFoundDeviceGrid::ConfigClicked, HandOver, &TDeviceHandOver::Config);
    connect(HandOver, &TDeviceHandOver::SearchAgain, this, &TMainForm::StartSearch);
    connect(HandOver, &TDeviceHandOver::RecordsChanged, this, &TMainForm::RefreshGrid);

    // The watcher's three signals meet in OnDeviceChange and differ there only by the code passed,
    // so a direct call with the same code takes the same way.
    connect(PortWatcher, &TPortWatcher::DeviceArrived, this, [this] { OnDeviceChange(0x8000); });
    connect(PortWatcher, &TPortWatcher::DeviceRemoved, this, [this] { OnDeviceChange(0x8004); });
    connect(PortWatcher, &TPortWatcher::DevNodesChanged, this, [this] { OnDeviceChange(0x0007); });
}

// Captions first, letters last: a setText wipes the mnemonic put into a caption before, so
// AssignMnemonics has to follow all of them. Called at construction and again from changeEvent on
// a LanguageChange.
void TMainForm::RetranslateUi()
{
    setWindowTitle(PRODUCT_TITLE);
    Tools->RetranslateUi();
    Settings->RetranslateUi();
    Run->RetranslateUi();
    grpLog->setTitle(tr("Suchprotokoll"));
    grpResults->setTitle(tr("Gefundene Geräte"));
    KeysLabel->setText(tr("F5: Suchen · Esc: Abbrechen · Pfeiltasten: Gerät wählen · Eingabe: Terminal · "
                          "Strg+P: PDF · Strg+K: Konfiguration · F1: Hilfe"));
    SetSearchCaption();
    SearchResults_StringGrid->RetranslateUi();
    const QList<QAbstractButton*> Buttons = Settings->MnemonicButtons() << Run->btnCancel;
    AssignMnemonics(Tools->MnemonicActions(), Buttons);
    // The service report came later than the others: it takes a letter they left, so theirs stay as they were.
    QString sUsed;
    for (QAction* p : Tools->MnemonicActions()) sUsed += MnemonicOf(p->text());
    for (QAbstractButton* p : Buttons) sUsed += MnemonicOf(p->text());
    AssignMnemonics({Tools->actReport}, {}, sUsed);
}

void TMainForm::SetSearchCaption()
{
    // Part of the retranslation too: the caption is set before a language module is loaded at start.
    Search_Button->SetCaption(tr("Hier klicken um angeschlossene Geräte zu suchen"));
}

void TMainForm::changeEvent(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::LanguageChange) RetranslateUi();
    QMainWindow::changeEvent(pEvent);
}

void TMainForm::StartupInit()
{
    // The run is held while Reset changes the settings, and goes on once the window shows its idle
    // state with the big button and no results.
    Run->Pause();
    Settings->Reset();
    SetSearchCaption();
    grpResults->hide();
    Search_Button->show();
    Run->Resume();
    SetDetailsVisible(false);
    PortWatcher->SetActive(true);
}

bool TMainForm::IsSearching() const
{
    return Run->IsRunning();
}

bool TMainForm::SettingsChanged() const
{
    return Settings->Changed();
}

SearchSession& TMainForm::Search()
{
    return Run->Session();
}

// Showing or hiding the settings changes the room left for the list, so its row buttons are
// managed again.
void TMainForm::SetDetailsVisible(bool bVisible)
{
    bDetailsVisible = bVisible;
    SettingsArea->setVisible(bVisible);
    SearchResults_StringGrid->ManageButtons();
}

void TMainForm::showEvent(QShowEvent* pEvent)
{
    QMainWindow::showEvent(pEvent);
    // A window can be shown more than once; the question about saved settings and the loading of
    // the definitions belong to the first time. They are separate calls, so an early return from
    // ReadMainFormSettings does not skip the definitions.
    if (!bFirstShow) return;
    bFirstShow = false;
    ReadMainFormSettings();
    Records.LoadDefinitions(Folders);
}

// Without a file, or when the user declines, Surface and the current settings stay as they are.
void TMainForm::ReadMainFormSettings()
{
    const std::filesystem::path File = FindSurfaceSettingsFile(Folders);
    if (File.empty()) return;
    if (!AskYesNo(this, tr("Einstellungen laden"), tr("Wollen Sie die zuletzt verwendeten Einstellungen laden ?")))
        return;
    Surface = ReadSurfaceSettings(File);
    Settings->ApplySaved(Surface);
    SetSavedGeometry(this, Surface.MainForm);
    WindowPlaces().Rects["TerminalForm"] = Surface.TerminalForm;
    WindowPlaces().Rects["MeasValForm"] = Surface.MeasValForm;
    // Filling in the stored rectangles is no change by the user. With the flag left set,
    // closeEvent would write the file again without need.
    WindowPlaces().bChanged = false;
}

void TMainForm::WriteMainFormSettings()
{
    // Starts from what was read at the start, so a window without an entry in WindowPlaces keeps
    // its earlier rectangle in the file.
    TSurfaceSettings s = Surface;
    Settings->StoreInto(s);
    const QRect g = geometry();
    // The order is top, left, width, height: a window of 898 by 504 at x 100, y 50 gives {50, 100,
    // 898, 504}.
    s.MainForm = {g.top(), g.left(), g.width(), g.height()};
    const auto& Places = WindowPlaces().Rects;
    if (const auto p = Places.find("TerminalForm"); p != Places.end()) s.TerminalForm = p->second;
    if (const auto p = Places.find("MeasValForm"); p != Places.end()) s.MeasValForm = p->second;
    std::string sNotice;
    WriteSurfaceSettings(Folders.WriteDir / SURFACE_CFG_FILE, s, Settings->ComPortChecks(), Settings->BaudrateChecks(),
                         &sNotice);
    if (!sNotice.empty()) ShowMessage(this, PRODUCT_TITLE, ToQ(sNotice));
}

void TMainForm::closeEvent(QCloseEvent* pEvent)
{
    // A child window that closed somewhere new is a change of the surface as well.
    if (Settings->Changed() || WindowPlaces().bChanged) WriteMainFormSettings();
    Run->Stop();
    IO_Data_Form->close();
    QMainWindow::closeEvent(pEvent);
}

// The row buttons depend on the size of the view, so they are managed after the base class has
// handled the new size. The list must exist by then, which is why BuildUi comes before the
// constructor's resize.
void TMainForm::resizeEvent(QResizeEvent* pEvent)
{
    QMainWindow::resizeEvent(pEvent);
    SearchResults_StringGrid->ManageButtons();
}

// Called with false when a search starts and with true when it ends or fails to start. The Escape
// shortcut is left alone, so a running search can still be cancelled.
void TMainForm::SetControlsEnabled(bool bEnabled)
{
    Tools->ToolBar->setEnabled(bEnabled);
    Settings->SetSearching(!bEnabled);
    SearchResults_StringGrid->SetButtonsEnabled(bEnabled);
    Search_Button->setEnabled(bEnabled);
}

// Qt keeps override cursors on a stack, so the one pushed here needs exactly one restore: in the
// failure branch below or in SearchFinished. The check for a running search keeps a second call
// from pushing another.
void TMainForm::StartSearch()
{
    if (Run->IsRunning()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetControlsEnabled(false);
    const int iRes = Run->Start(Settings->SearchParams());
    SearchResults_StringGrid->ManageButtons();
    if (iRes != SEARCH_START_OK) {
        QApplication::restoreOverrideCursor();
        SetControlsEnabled(true);
        // Only this failure gets a message; with any other code the controls just come back.
        if (iRes == SEARCH_START_NO_SERIAL_PORTS)
            ShowMessage(this, PRODUCT_TITLE, tr("Keine seriellen Schnittstellen gefunden!"));
        return;
    }
    // The list goes back to one row whatever the last search left, and RefreshGrid lets it grow
    // with the records.
    SearchResults_StringGrid->setRowCount(1);
    Search_Button->hide();
    grpResults->show();
    SearchResults_StringGrid->viewport()->update();
}

void TMainForm::CancelSearch()
{
    Run->Cancel();
}

void TMainForm::SearchFinished()
{
    // The list takes the progress line's room now, so the first row's buttons are placed in the grown view.
    grpResults->layout()->activate();
    QApplication::restoreOverrideCursor();
    SetControlsEnabled(true);
    SearchResults_StringGrid->ManageButtons();
    // The keyboard goes on from the first device found: Enter opens its terminal.
    if (!Records.Devices().empty()) {
        SearchResults_StringGrid->setFocus();
        SearchResults_StringGrid->setCurrentCell(0, 0);
    }
    // Ports that refused to open, once per search, each with its reason (the search log has them too).
    if (const std::string s = Run->Session().OpenFailureMessage(); !s.empty())
        ShowMessage(this, PRODUCT_TITLE, ToQ(s));
}

// Without records the row count is left alone, so the single row set by StartSearch remains; with
// three devices it becomes 3. The explicit repaint is needed because the list reads the records
// through a pointer, and one that changes without altering the row count would not show.
void TMainForm::RefreshGrid()
{
    if (!Records.Devices().empty())
        SearchResults_StringGrid->setRowCount(static_cast<int>(Records.Devices().size()));
    SearchResults_StringGrid->ManageButtons();
    SearchResults_StringGrid->viewport()->update();
}

// Takes one description into the records and refreshes the list at once, without a search running.
void TMainForm::AddDevice2StringGrid(const std::string& sDescription)
{
    Records.Add(sDescription);
    RefreshGrid();
}

// The run sees the event first, and its answer decides whether the port list is rebuilt.
void TMainForm::OnDeviceChange(int iEvent)
{
    if (Run->LogDeviceChange(iEvent)) Settings->UpdateComPortList();
}

// Holds the watcher and the run while the texts are exchanged. Nothing here resumes them: the
// LanguageSwitched handler made in Wire does, so Tools must emit that signal on every path.
void TMainForm::SwitchLanguage(int iLanguageId)
{
    PortWatcher->SetActive(false);
    Run->Pause();
    Tools->SwitchLanguage(iLanguageId);
}

// This route emits no LanguageSwitched, so the framing selections are filled here and not in its
// handler.
void TMainForm::LoadLocaleModule(QLocale::Language Lang)
{
    Tools->LoadLocaleModule(Lang);
    Settings->FillFramingSelections();
}

void TMainForm::Test_ToolButtonClick()
{
    // Each sample is turned into the text form that AddDevice2StringGrid takes, so the made-up
    // devices pass through the records like any other description.
    auto Sample = [](const char* sName, const char* sPort, const char* sInterp, const char* sBaud, const char* sId,
                     const char* sArtNo, const char* sSv) {
        TAutoDetectDevPara d;
        d.sName = sName;
        d.sPort = sPort;
        d.sInterpreter = sInterp;
        d.sBaudrate = sBaud;
        d.sFraming = "parity=N data=8 stop=1 rts=off dtr=off ";
        d.sId = sId;
        d.sTT = "1";
        d.sSW_Version = sSv;
        d.sArtNo = sArtNo;
        return AutoDetectRes2Str(d);
    };
    AddDevice2StringGrid(Sample("NIMBO SENSOR US NHTFB", "COM1", "VELMO", "19200", "00", "7.3100.00.000", "V01.12"));
    AddDevice2StringGrid(Sample("Datalogger-KVR", "COM3", "VELMO", "9600", "00", KVR_ARTICLE_NO, "V01.00"));
    AddDevice2StringGrid(Sample("Barometer BM-M", "COM4", "MODBUS RTU", "19200", "01", "3.1172.00.000", "V02.03"));
    grpResults->show();
    Search_Button->hide();
    SearchResults_StringGrid->viewport()->update();
}

}  // namespace velmo::gui
