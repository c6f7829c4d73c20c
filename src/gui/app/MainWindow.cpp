#include "app/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "app/AboutDialog.h"
#include "app/FoundDeviceGrid.h"
#include "app/InfoDialog.h"
#include "app/InterpreterInfoWindow.h"
#include "app/Language.h"
#include "app/Messages.h"
#include "app/Mnemonics.h"
#include "app/Pictures.h"
#include "app/PortWatcher.h"
#include "app/QtText.h"
#include "app/SelectDialogs.h"
#include "app/WindowGeometry.h"
#include "app/WrapButton.h"
#include "devicedefs/IniFile.h"
#include "reader/IODataWindow.h"
#include "reader/QtIODataView.h"
#include "logger_config/ConfigWindow.h"
#include "terminal/TerminalWindow.h"
#include "transport/PortMap.h"
#include "transport/SerialIO.h"

namespace velmo::gui {

namespace {

const QString PRODUCT_TITLE = QStringLiteral("Velmo Device Utility");
constexpr int DETAILS_TOP = 66;
constexpr int RESULTS_TOP_WITH_DETAILS = 244;
constexpr int SETTINGS_AREA_HEIGHT = RESULTS_TOP_WITH_DETAILS - DETAILS_TOP;  // 178
// Where a port list entry keeps its COM number and device path.
constexpr int PORT_COM_NO_ROLE = Qt::UserRole;
constexpr int PORT_PATH_ROLE = Qt::UserRole + 1;

int ToIntOr(const QString& s, int iDefault)
{
    bool bOk = false;
    const int i = s.trimmed().toInt(&bOk);
    return bOk ? i : iDefault;
}

QString TwoDigits(int i)
{
    return i < 10 ? QStringLiteral("0") + QString::number(i) : QString::number(i);
}

}  // namespace

TMainForm::TMainForm(const TDataFolders& Folders, const QString& sModuleFolder, QWidget* pParent)
    : QMainWindow(pParent), Folders(Folders), pLanguage(std::make_unique<TLanguageModules>(sModuleFolder))
{
    // FormCreate
    IO_Data_Form = new TIO_Data_Form(this);
    pSession = std::make_unique<SearchSession>(this, IO_Data_Form->AsciiView(), IO_Data_Form->BinaryView());
    pSession->SetWaitPump([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
    // A probe's answer is collected (and the next id handed over) when it arrives, not on the next timer tick.
    pSession->SetCompletionNotify(
        [this] { QMetaObject::invokeMethod(this, &TMainForm::SearchTimerTimer, Qt::QueuedConnection); });
    About_Form = new TAbout_Form(this);
    InterpreterInfo_Form = new TInterpreterInfo_Form(this);
    SelectInterpreter_Form = new TSelectInterpreter_Form(this);
    SelectBaudrate_Form = new TSelectBaudrate_Form(this);
    InfoDialog_Form = new TInfoDialog_Form(this);
    SelectComPort_Form = new TSelectComPort_Form(this);
    Select_IP_Or_COM_Form = new TSelect_IP_Or_COM_Form(this);
    PortWatcher = new TPortWatcher(this);
    connect(PortWatcher, &TPortWatcher::DeviceArrived, this, [this] { OnDeviceChange(0x8000); });
    connect(PortWatcher, &TPortWatcher::DeviceRemoved, this, [this] { OnDeviceChange(0x8004); });
    connect(PortWatcher, &TPortWatcher::DevNodesChanged, this, [this] { OnDeviceChange(0x0007); });

    NimboPicture = DrawNimboPicture(false);
    NimboWssPicture = DrawNimboPicture(true);
    QApplication::setWindowIcon(AppIcon());  // every window and dialog of the program
    sVersion = QStringLiteral(VELMO_VERSION_TEXT);
    BuildUi();
    SearchResults_StringGrid->SetDevices(&aDevParaDetails);
    SearchResults_StringGrid->SetNimboPictures(&NimboPicture, &NimboWssPicture);
    About_Form->SetVersionText(sVersion);
    resize(898, 504);
    ReadINI();
    RetranslateUi();
    StartupInit();
}

TMainForm::~TMainForm()
{
    SearchTimer->stop();
    pSession->StopSearch();
}

void TMainForm::BuildUi()
{
    ToolBar = addToolBar(QStringLiteral("Tools"));
    ToolBar->setMovable(false);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar->setIconSize(QSize(TOOL_ICON_SIZE, TOOL_ICON_SIZE));
    auto Add = [this](TToolIcon Icon) { return ToolBar->addAction(ToolIcon(Icon), QString()); };
    actSearch = Add(TToolIcon::enSearch);
    actDetails = Add(TToolIcon::enSettings);
    actTerminal = Add(TToolIcon::enTerminal);
    actKvr = Add(TToolIcon::enLoggerConfig);
    ToolBar->addSeparator();
    actInfo = Add(TToolIcon::enInfo);
    actHelp = Add(TToolIcon::enHelp);
    ToolBar->addSeparator();
    actGerman = Add(TToolIcon::enGerman);
    actEnglish = Add(TToolIcon::enEnglish);
    actTest = Add(TToolIcon::enTest);
    actSearch->setShortcut(QKeySequence(Qt::Key_F5));
    actHelp->setShortcut(QKeySequence(Qt::Key_F1));
    actQuit = new QAction(this);
    actQuit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    actQuit->setShortcutContext(Qt::ApplicationShortcut);
    addAction(actQuit);
    connect(actQuit, &QAction::triggered, this, &QWidget::close);
    connect(actSearch, &QAction::triggered, this, &TMainForm::StartSearch);
    connect(actDetails, &QAction::triggered, this, &TMainForm::ToggleDetails);
    connect(actTerminal, &QAction::triggered, this, &TMainForm::StartTerminalFunc);
    connect(actKvr, &QAction::triggered, this, [this] { ConfigButtonClick(-1); });
    connect(actInfo, &QAction::triggered, this, &TMainForm::ShowAbout);
    connect(actHelp, &QAction::triggered, this, &TMainForm::OpenHelp);
    connect(actGerman, &QAction::triggered, this, [this] { SwitchLanguage(GERMAN); });
    connect(actEnglish, &QAction::triggered, this, [this] { SwitchLanguage(ENGLISH); });
    connect(actTest, &QAction::triggered, this, &TMainForm::Test_ToolButtonClick);

    auto* pCentral = new QWidget(this);
    auto* pMain = new QVBoxLayout(pCentral);
    pMain->setContentsMargins(4, 4, 4, 4);
    setCentralWidget(pCentral);

    SettingsArea = new QWidget(pCentral);
    auto* pSettings = new QHBoxLayout(SettingsArea);
    pSettings->setContentsMargins(0, 0, 0, 0);

    // Serial-port group: connection kind, port and baud-rate lists, framing, or IP address and port.
    grpPorts = new QGroupBox(SettingsArea);
    auto* pPorts = new QGridLayout(grpPorts);
    rbSerial = new QRadioButton(grpPorts);
    rbEthernet = new QRadioButton(grpPorts);
    rbSerial->setChecked(true);
    lblPortList = new QLabel(grpPorts);
    lblBaudList = new QLabel(grpPorts);
    ComPorts_CheckListBox = new QTreeWidget(grpPorts);
    ComPorts_CheckListBox->setColumnCount(2);
    ComPorts_CheckListBox->setHeaderHidden(true);
    ComPorts_CheckListBox->setRootIsDecorated(false);
    ComPorts_CheckListBox->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The adapter's name beside each port, cut to the list's width instead of a horizontal scroll bar.
    ComPorts_CheckListBox->header()->setStretchLastSection(true);
    ComPorts_CheckListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ComPorts_CheckListBox->setTextElideMode(Qt::ElideRight);
    ComPorts_CheckListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    Baudrates_CheckListBox = new QListWidget(grpPorts);
    Baudrates_CheckListBox->setMinimumWidth(84);
    Baudrates_CheckListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // "115200" fits
    Baudrates_CheckListBox->setMaximumWidth(140);
    cbDataBits = new QComboBox(grpPorts);
    cbParity = new QComboBox(grpPorts);
    cbStopBits = new QComboBox(grpPorts);
    lblDataBits = new QLabel(grpPorts);
    lblParity = new QLabel(grpPorts);
    lblStopBits = new QLabel(grpPorts);
    lblIp = new QLabel(grpPorts);
    lblIpPort = new QLabel(grpPorts);
    edIpAddress = new QLineEdit(QString::fromLatin1(DEF_IP_ADDRESS), grpPorts);
    edIpPort = new QLineEdit(QString::fromLatin1(DEF_IP_PORT), grpPorts);
    auto* pRadios = new QHBoxLayout;
    pRadios->addWidget(rbSerial);
    pRadios->addWidget(rbEthernet);
    pRadios->addStretch();
    pPorts->addLayout(pRadios, 0, 0, 1, 3);
    pPorts->addWidget(lblPortList, 1, 0);
    pPorts->addWidget(lblBaudList, 1, 1);
    pPorts->addWidget(ComPorts_CheckListBox, 2, 0, 4, 1);
    pPorts->addWidget(Baudrates_CheckListBox, 2, 1, 4, 1);
    // Framing captions above their fields: the group keeps the width of its lists.
    auto* pFraming = new QVBoxLayout;
    pFraming->setSpacing(1);
    for (QWidget* p : std::initializer_list<QWidget*>{lblDataBits, cbDataBits, lblParity, cbParity, lblStopBits,
                                                      cbStopBits, lblIp, edIpAddress, lblIpPort, edIpPort})
        pFraming->addWidget(p);
    pFraming->addStretch(1);
    pPorts->addLayout(pFraming, 1, 2, 5, 1);
    pSettings->addWidget(grpPorts, 0);

    // The time-outs over the two general boxes, the bus ids beside them: each column fits the area's height.
    auto* pMiddle = new QVBoxLayout;
    pMiddle->setSpacing(2);
    grpTimeouts = new QGroupBox(SettingsArea);
    auto* pTimes = new QGridLayout(grpTimeouts);
    lblRead = new QLabel(grpTimeouts);
    lblWrite = new QLabel(grpTimeouts);
    lblAfter = new QLabel(grpTimeouts);
    edReadTimeout = new QLineEdit(grpTimeouts);
    edWriteTimeout = new QLineEdit(grpTimeouts);
    edAfterCmd = new QLineEdit(grpTimeouts);
    pTimes->addWidget(lblRead, 0, 0);
    pTimes->addWidget(edReadTimeout, 0, 1);
    pTimes->addWidget(lblWrite, 1, 0);
    pTimes->addWidget(edWriteTimeout, 1, 1);
    pTimes->addWidget(lblAfter, 2, 0);
    pTimes->addWidget(edAfterCmd, 2, 1);
    pMiddle->addWidget(grpTimeouts);
    grpGeneral = new QGroupBox(SettingsArea);
    auto* pGeneral = new QVBoxLayout(grpGeneral);
    chkStopAfterFirst = new QCheckBox(grpGeneral);
    chkShowIOData = new QCheckBox(grpGeneral);
    pGeneral->addWidget(chkStopAfterFirst);
    pGeneral->addWidget(chkShowIOData);
    pMiddle->addWidget(grpGeneral);
    pMiddle->addStretch();
    pSettings->addLayout(pMiddle, 0);

    auto* pBusColumn = new QVBoxLayout;
    grpBusId = new QGroupBox(SettingsArea);
    auto* pBus = new QGridLayout(grpBusId);
    chkCheckId = new QCheckBox(grpBusId);
    lblStartId = new QLabel(grpBusId);
    lblEndId = new QLabel(grpBusId);
    edStartId = new QLineEdit(QStringLiteral("1"), grpBusId);
    edEndId = new QLineEdit(QStringLiteral("1"), grpBusId);
    pBus->addWidget(chkCheckId, 0, 0, 1, 4);
    pBus->addWidget(lblStartId, 1, 0);
    pBus->addWidget(edStartId, 1, 1);
    pBus->addWidget(lblEndId, 1, 2);
    pBus->addWidget(edEndId, 1, 3);
    pBusColumn->addWidget(grpBusId);
    pBusColumn->addStretch();
    pSettings->addLayout(pBusColumn, 0);
    for (QLineEdit* p : {edReadTimeout, edWriteTimeout, edAfterCmd, edStartId, edEndId}) {
        p->setMaximumWidth(60);
        p->setMinimumWidth(40);
    }

    grpLog = new QGroupBox(SettingsArea);
    auto* pLog = new QVBoxLayout(grpLog);
    SearchLog_Memo = new QPlainTextEdit(grpLog);
    SearchLog_Memo->setReadOnly(true);
    SearchLog_Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    SearchLog_Memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    pLog->addWidget(SearchLog_Memo);
    pSettings->addWidget(grpLog, 1);
    // The area has its fixed 178 pixels, so the found-device row below keeps its room at the default size; the
    // groups are laid out tight and the lists scroll inside it.
    for (QGroupBox* p : {grpPorts, grpBusId, grpTimeouts, grpGeneral, grpLog}) {
        p->layout()->setContentsMargins(6, 2, 6, 4);
        p->layout()->setSpacing(3);
    }
    pPorts->setVerticalSpacing(2);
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
    pMain->addStretch(1);
    pMain->addLayout(pButtonRow);
    pMain->addStretch(1);
    connect(Search_Button, &QPushButton::clicked, this, &TMainForm::StartSearch);

    grpResults = new QGroupBox(pCentral);
    auto* pResults = new QVBoxLayout(grpResults);
    pResults->setContentsMargins(2, 2, 2, 2);
    // The progress line of a running search with its Cancel, above the list that fills as devices are found.
    ProgressRow = new QWidget(grpResults);
    auto* pProgress = new QHBoxLayout(ProgressRow);
    pProgress->setContentsMargins(2, 0, 2, 0);
    lblProgress = new QLabel(ProgressRow);
    lblProgress->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pbProgress = new QProgressBar(ProgressRow);
    pbProgress->setMaximumWidth(160);
    pbProgress->setFormat(QStringLiteral("%v / %m"));
    btnCancel = new QPushButton(ProgressRow);
    pProgress->addWidget(lblProgress, 1);
    pProgress->addWidget(pbProgress);
    pProgress->addWidget(btnCancel);
    ProgressRow->hide();
    pResults->addWidget(ProgressRow);
    connect(btnCancel, &QPushButton::clicked, this, &TMainForm::CancelSearch);
    auto* pEscape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(pEscape, &QShortcut::activated, this, &TMainForm::CancelSearch);
    SearchResults_StringGrid = new TFoundDeviceGrid(grpResults);
    pResults->addWidget(SearchResults_StringGrid);
    pMain->addWidget(grpResults, 100);
    connect(SearchResults_StringGrid, &TFoundDeviceGrid::PdfClicked, this, &TMainForm::PdfButtonClick);
    connect(SearchResults_StringGrid, &TFoundDeviceGrid::TerminalClicked, this, &TMainForm::TerminalButtonClick);
    connect(SearchResults_StringGrid, &TFoundDeviceGrid::ConfigClicked, this, &TMainForm::ConfigButtonClick);

    SearchTimer = new QTimer(this);
    SearchTimer->setInterval(SEARCH_TIMER_MS);
    connect(SearchTimer, &QTimer::timeout, this, &TMainForm::SearchTimerTimer);

    // Tab order as before the compact layout: ports, bus ids, time-outs, general boxes, search log.
    QWidget* pPrev = edIpPort;
    for (QWidget* p : std::initializer_list<QWidget*>{chkCheckId, edStartId, edEndId, edReadTimeout, edWriteTimeout,
                                                      edAfterCmd, chkStopAfterFirst, chkShowIOData, SearchLog_Memo}) {
        setTabOrder(pPrev, p);
        pPrev = p;
    }

    // Change handlers: each marks the settings as changed (the IP port field has none of its own).
    connect(chkCheckId, &QCheckBox::toggled, this, [this](bool b) {
        edStartId->setEnabled(b);
        edEndId->setEnabled(b);
        lblStartId->setEnabled(b);
        lblEndId->setEnabled(b);
        MarkChanged();
    });
    connect(edStartId, &QLineEdit::textChanged, this, &TMainForm::MarkChanged);
    connect(edEndId, &QLineEdit::textChanged, this, &TMainForm::MarkChanged);
    connect(edIpAddress, &QLineEdit::textChanged, this, &TMainForm::MarkChanged);
    connect(rbSerial, &QRadioButton::toggled, this, [this](bool b) {
        SetSerialMode(b);
        MarkChanged();
    });
    connect(cbDataBits, &QComboBox::currentIndexChanged, this, &TMainForm::MarkChanged);
    connect(cbParity, &QComboBox::currentIndexChanged, this, &TMainForm::MarkChanged);
    connect(cbStopBits, &QComboBox::currentIndexChanged, this, &TMainForm::MarkChanged);
    connect(chkStopAfterFirst, &QCheckBox::toggled, this, &TMainForm::MarkChanged);
    connect(chkShowIOData, &QCheckBox::toggled, this, [this](bool b) {
        if (b)
            ShowWindow(IO_Data_Form, this, {}, false);
        else
            IO_Data_Form->hide();
        MarkChanged();
    });
    auto TimeoutField = [this](QLineEdit* pEdit, int32_t TInterpreterSettings::*pField, int iMax) {
        connect(pEdit, &QLineEdit::textChanged, this, [this, pEdit, pField, iMax](const QString& s) {
            if (bFilling) return;
            bool bOk = false;
            int i = s.toInt(&bOk);
            if (!bOk) {
                const QSignalBlocker Block(pEdit);
                pEdit->setText(QString::number(pSession->VelmoInterpreterSettings.*pField));
            } else {
                if (iMax > 0 && i > iMax) {
                    i = iMax;
                    const QSignalBlocker Block(pEdit);
                    pEdit->setText(QString::number(iMax));
                }
                pSession->VelmoInterpreterSettings.*pField = i;
            }
            MarkChanged();
        });
    };
    TimeoutField(edReadTimeout, &TInterpreterSettings::iTimeoutRead, 0);
    TimeoutField(edWriteTimeout, &TInterpreterSettings::iTimeoutWrite, 0);
    TimeoutField(edAfterCmd, &TInterpreterSettings::iDelayTimeAfterCmd, 1000);

    // A click on an entry's text toggles its mark; a click on the box itself is the list's own (its state then
    // differs from the one at the press, and the click must not toggle a second time).
    connect(Baudrates_CheckListBox, &QListWidget::itemChanged, this, &TMainForm::MarkChanged);
    connect(Baudrates_CheckListBox, &QListWidget::itemPressed, this,
            [this](QListWidgetItem* p) { iPressedCheckState = p->checkState(); });
    connect(Baudrates_CheckListBox, &QListWidget::itemClicked, this, [this](QListWidgetItem* p) {
        if (p->checkState() == iPressedCheckState)
            p->setCheckState(p->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    connect(ComPorts_CheckListBox, &QTreeWidget::itemChanged, this, &TMainForm::MarkChanged);
    connect(ComPorts_CheckListBox, &QTreeWidget::itemPressed, this,
            [this](QTreeWidgetItem* p) { iPressedCheckState = p->checkState(0); });
    connect(ComPorts_CheckListBox, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* p) {
        if (p->checkState(0) == iPressedCheckState)
            p->setCheckState(0, p->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    connect(ComPorts_CheckListBox, &QWidget::customContextMenuRequested, this, [this](const QPoint& Pos) {
        QString sTarget;
        if (rbEthernet->isChecked())
            sTarget = edIpAddress->text() + QStringLiteral(", ") + edIpPort->text();
        else if (ComPorts_CheckListBox->currentItem())
            sTarget = ComPorts_CheckListBox->currentItem()->text(0);
        QMenu Menu(this);
        Menu.addAction(QStringLiteral("Terminal ") + sTarget, this, &TMainForm::StartTerminalFunc);
        Menu.exec(ComPorts_CheckListBox->viewport()->mapToGlobal(Pos));
    });
}

void TMainForm::RetranslateUi()
{
    setWindowTitle(PRODUCT_TITLE);
    actSearch->setText(tr("Suchen"));
    actDetails->setText(tr("Einstellungen"));
    actTerminal->setText(tr("Terminal"));
    actKvr->setText(tr("KVR Config"));
    actInfo->setText(tr("Info"));
    actHelp->setText(tr("Hilfe"));
    actGerman->setText(tr("German"));
    actEnglish->setText(tr("English"));
    actTest->setText(tr("Test"));
    grpPorts->setTitle(tr("Schnittstelle"));
    rbSerial->setText(tr("COM (seriell)"));
    rbEthernet->setText(tr("Ethernet"));
    lblPortList->setText(tr("Serielle Schnittstellen"));
    lblBaudList->setText(tr("Baudraten"));
    lblDataBits->setText(tr("Datenbits"));
    lblParity->setText(tr("Parität"));
    lblStopBits->setText(tr("Stopbits"));
    lblIp->setText(tr("IP-Adresse"));
    lblIpPort->setText(tr("Port"));
    grpBusId->setTitle(tr("Bus-ID's"));
    chkCheckId->setText(tr("folgende ID's prüfen"));
    lblStartId->setText(tr("von"));
    lblEndId->setText(tr("bis"));
    grpTimeouts->setTitle(tr("Timeouts"));
    lblRead->setText(tr("Lesen [ms]"));
    lblWrite->setText(tr("Schreiben [ms]"));
    lblAfter->setText(tr("Pause nach Befehl [ms]"));
    grpGeneral->setTitle(tr("Allgemein"));
    chkStopAfterFirst->setText(tr("Suche nach einem Gerät beenden"));
    chkShowIOData->setText(tr("E/A-Datenanzeige"));
    grpLog->setTitle(tr("Suchprotokoll"));
    grpResults->setTitle(tr("Gefundene Geräte"));
    SetSearchCaption();
    btnCancel->setText(tr("Abbrechen"));
    SearchResults_StringGrid->RetranslateUi();
    // The developer's "Test" button comes last: it takes a letter only when one is left.
    AssignMnemonics({actSearch, actDetails, actTerminal, actKvr, actInfo, actHelp, actGerman, actEnglish, actTest},
                    {rbSerial, rbEthernet, chkCheckId, chkStopAfterFirst, chkShowIOData, btnCancel});
}

void TMainForm::SetSearchCaption()
{
    // Part of the retranslation too: the caption is set before a language module is loaded at start.
    Search_Button->SetCaption(tr("Hier klicken um angeschlossene Geräte zu suchen"));
    actSearch->setToolTip(tr("Hier klicken um angeschlossene Geräte zu suchen") + QStringLiteral(" (F5)"));
}

void TMainForm::changeEvent(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::LanguageChange) RetranslateUi();
    QMainWindow::changeEvent(pEvent);
}

void TMainForm::ReadINI()
{
    const TProgramOptions Options = ReadProgramOptions(Folders);
    actTest->setVisible(Options.bShowTestButton);
    LoadPortMap(Folders);
    // Product settings of the About dialog: [About] "Web address" and "Support e-mail".
    TIniFile Ini;
    const std::filesystem::path OptionsFile = std::filesystem::exists(Folders.WriteDir / PROGRAM_OPTIONS_FILE)
                                                  ? Folders.WriteDir / PROGRAM_OPTIONS_FILE
                                                  : Folders.DataDir / PROGRAM_OPTIONS_FILE;
    QString sWeb = QString::fromLatin1(DEF_WEB_ADDRESS);
    QString sMail = QString::fromLatin1(DEF_SUPPORT_EMAIL);
    if (Ini.LoadFromFile(OptionsFile)) {
        sWeb = ToQ(Ini.ReadString("About", "Web address", DEF_WEB_ADDRESS));
        sMail = ToQ(Ini.ReadString("About", "Support e-mail", DEF_SUPPORT_EMAIL));
    }
    About_Form->SetAddresses(sWeb, sMail);
}

void TMainForm::StartupInit()
{
    bFilling = true;
    SearchTimer->stop();
    edReadTimeout->setText(QString::number(DEF_READ_TIMEOUT));
    edWriteTimeout->setText(QString::number(DEF_WRITE_TIMEOUT));
    edAfterCmd->setText(QString::number(DEF_AFTER_CMD_TIMEOUT));
    chkCheckId->setChecked(false);
    edStartId->setEnabled(false);
    edEndId->setEnabled(false);
    lblStartId->setEnabled(false);
    lblEndId->setEnabled(false);
    SetSearchCaption();
    grpResults->hide();
    Search_Button->show();
    SetSerialMode(rbSerial->isChecked());
    pSession->VelmoInterpreterSettings = SearchSession::DefaultSearchSettings();
    UpdateComPortList();
    UpdateComBaudrateList();
    MarkDefBaudrates();
    SearchTimer->start();
    SetDetailsVisible(false);
    PortWatcher->SetActive(true);
    FillFramingSelections();
    bFilling = false;
}

void TMainForm::FillFramingSelections()
{
    // Filling is no change of the user's: without the guard a language load at start would mark the settings
    // changed and overwrite the saved file with the defaults on close.
    const bool bWasFilling = bFilling;
    bFilling = true;
    std::vector<std::string> sl;
    cbDataBits->clear();
    TSerialIOClass::GetDatabitList(sl);
    for (const auto& s : sl) cbDataBits->addItem(ToQ(s));
    cbDataBits->setCurrentIndex(cbDataBits->findText(QStringLiteral("8")));
    cbParity->clear();
    if (IsGermanActive())
        TSerialIOClass::GetParityListShort_DEU(sl);
    else
        TSerialIOClass::GetParityListShort_ENG(sl);
    for (const auto& s : sl) cbParity->addItem(ToQ(s));
    cbParity->setCurrentIndex(0);
    cbStopBits->clear();
    TSerialIOClass::GetStopbitListShort(sl);
    for (const auto& s : sl) cbStopBits->addItem(ToQ(s));
    cbStopBits->setCurrentIndex(0);
    bFilling = bWasFilling;
}

void TMainForm::UpdateComPortList()
{
    const bool bWasFilling = bFilling;
    bFilling = true;
    ComPorts_CheckListBox->clear();
    for (const TPortInfo& Info : EnumeratePorts()) {
        auto* p = new QTreeWidgetItem(ComPorts_CheckListBox,
                                      {QStringLiteral("COM%1").arg(Info.iComNo), ToQ(Info.Description())});
        p->setFlags(p->flags() | Qt::ItemIsUserCheckable);
        p->setCheckState(0, Qt::Checked);
        // The entry keeps its port (number and device), so the search opens the device that was listed.
        p->setData(0, PORT_COM_NO_ROLE, Info.iComNo);
        p->setData(0, PORT_PATH_ROLE, ToQ(Info.sPath));
        p->setToolTip(0, ToQ(Info.sPath));
        p->setToolTip(1, ToQ(Info.Description()) + QStringLiteral("\n") + ToQ(Info.sPath));
        p->setForeground(1, QColor(90, 90, 90));
    }
    bFilling = bWasFilling;
}

void TMainForm::UpdateComBaudrateList()
{
    const bool bWasFilling = bFilling;
    bFilling = true;
    Baudrates_CheckListBox->clear();
    std::vector<std::string> sl;
    TSerialIOClass::GetBaudrateList(sl);
    for (const auto& s : sl) {
        auto* p = new QListWidgetItem(ToQ(s), Baudrates_CheckListBox);
        p->setFlags(p->flags() | Qt::ItemIsUserCheckable);
        p->setCheckState(Qt::Unchecked);
    }
    bFilling = bWasFilling;
}

void TMainForm::MarkDefBaudrates()
{
    const bool bWasFilling = bFilling;
    bFilling = true;
    for (int i = 0; i < Baudrates_CheckListBox->count(); ++i) {
        QListWidgetItem* p = Baudrates_CheckListBox->item(i);
        const QString s = p->text();
        const bool bDefault = s == QLatin1String("9600") || s == QLatin1String("19200") ||
                              s == QLatin1String("57600") || s == QLatin1String("115200");
        p->setCheckState(bDefault ? Qt::Checked : Qt::Unchecked);
    }
    bFilling = bWasFilling;
}

void TMainForm::MarkChanged()
{
    if (!bFilling) bSettingsChanged = true;
}

void TMainForm::SetSerialMode(bool bSerial)
{
    for (QWidget* p :
         std::initializer_list<QWidget*>{ComPorts_CheckListBox, Baudrates_CheckListBox, cbDataBits, cbParity,
                                         cbStopBits, lblDataBits, lblParity, lblStopBits, lblPortList, lblBaudList})
        p->setVisible(bSerial);
    for (QWidget* p : std::initializer_list<QWidget*>{edIpAddress, edIpPort, lblIp, lblIpPort}) p->setVisible(!bSerial);
}

void TMainForm::ToggleDetails()
{
    SetDetailsVisible(!bDetailsVisible);
}

void TMainForm::SetDetailsVisible(bool bVisible)
{
    bDetailsVisible = bVisible;
    SettingsArea->setVisible(bVisible);
    SearchResults_StringGrid->ManageButtons();
}

void TMainForm::showEvent(QShowEvent* pEvent)
{
    QMainWindow::showEvent(pEvent);
    if (!bFirstShow) return;
    bFirstShow = false;
    ReadMainFormSettings();
    aIniDevices = ReadDevCfgByIniFiles(Folders.DataDir, Folders.WriteDir);
    LoadPictures();
}

void TMainForm::LoadPictures()
{
    // One entry per definition (null without a picture), so a definition's index finds its picture.
    aPictures.assign(aIniDevices.size(), QPixmap());
    for (size_t i = 0; i < aIniDevices.size(); ++i)
        if (aIniDevices[i].bPictureExists)
            aPictures[i] = QPixmap(QString::fromStdString(aIniDevices[i].PicturePath.string()));
}

void TMainForm::ReadMainFormSettings()
{
    const std::filesystem::path File = FindSurfaceSettingsFile(Folders);
    if (File.empty()) return;
    if (!AskYesNo(this, tr("Einstellungen laden"), tr("Wollen Sie die zuletzt verwendeten Einstellungen laden ?")))
        return;
    Surface = ReadSurfaceSettings(File);
    bFilling = true;
    edIpAddress->setText(ToQ(Surface.sIPAddress));
    edIpPort->setText(ToQ(Surface.sPortNo));
    TCheckList Ports = ComPortChecks();
    ApplyCheckedEntries(Surface.aCheckedComPorts, Ports);
    for (int i = 0; i < ComPorts_CheckListBox->topLevelItemCount(); ++i)
        ComPorts_CheckListBox->topLevelItem(i)->setCheckState(
            0, Ports.aChecked[static_cast<size_t>(i)] ? Qt::Checked : Qt::Unchecked);
    TCheckList Bauds = BaudrateChecks();
    ApplyCheckedEntries(Surface.aCheckedBaudrates, Bauds);
    for (int i = 0; i < Baudrates_CheckListBox->count(); ++i)
        Baudrates_CheckListBox->item(i)->setCheckState(Bauds.aChecked[static_cast<size_t>(i)] ? Qt::Checked
                                                                                              : Qt::Unchecked);
    chkCheckId->setChecked(Surface.bCheckID);
    edStartId->setText(ToQ(Surface.sStartID));
    edEndId->setText(ToQ(Surface.sEndID));
    bFilling = false;
    // The time-out fields go through their own rule (a non-number keeps the current setting).
    edReadTimeout->setText(ToQ(Surface.sReadTimeout));
    edWriteTimeout->setText(ToQ(Surface.sWriteTimeout));
    edAfterCmd->setText(ToQ(Surface.sAfterCmdTimeout));
    bFilling = true;
    chkStopAfterFirst->setChecked(Surface.bStopAfter1FoundDevice);
    chkShowIOData->setChecked(Surface.bShowIOData);
    SetSavedGeometry(this, Surface.MainForm);
    WindowPlaces().Rects["TerminalForm"] = Surface.TerminalForm;
    WindowPlaces().Rects["MeasValForm"] = Surface.MeasValForm;
    WindowPlaces().bChanged = false;
    bFilling = false;
    bSettingsChanged = false;
}

TCheckList TMainForm::ComPortChecks() const
{
    TCheckList l;
    for (int i = 0; i < ComPorts_CheckListBox->topLevelItemCount(); ++i) {
        l.aItems.push_back(FromQ(ComPorts_CheckListBox->topLevelItem(i)->text(0)));
        l.aChecked.push_back(ComPorts_CheckListBox->topLevelItem(i)->checkState(0) == Qt::Checked);
    }
    return l;
}

TCheckList TMainForm::BaudrateChecks() const
{
    TCheckList l;
    for (int i = 0; i < Baudrates_CheckListBox->count(); ++i) {
        l.aItems.push_back(FromQ(Baudrates_CheckListBox->item(i)->text()));
        l.aChecked.push_back(Baudrates_CheckListBox->item(i)->checkState() == Qt::Checked);
    }
    return l;
}

void TMainForm::WriteMainFormSettings()
{
    TSurfaceSettings s = Surface;
    s.sIPAddress = FromQ(edIpAddress->text());
    s.sPortNo = FromQ(edIpPort->text());
    s.bCheckID = chkCheckId->isChecked();
    s.sStartID = FromQ(edStartId->text());
    s.sEndID = FromQ(edEndId->text());
    s.sReadTimeout = FromQ(edReadTimeout->text());
    s.sWriteTimeout = FromQ(edWriteTimeout->text());
    s.sAfterCmdTimeout = FromQ(edAfterCmd->text());
    s.bStopAfter1FoundDevice = chkStopAfterFirst->isChecked();
    s.bShowIOData = chkShowIOData->isChecked();
    const QRect g = geometry();
    s.MainForm = {g.top(), g.left(), g.width(), g.height()};
    const auto& Places = WindowPlaces().Rects;
    if (const auto p = Places.find("TerminalForm"); p != Places.end()) s.TerminalForm = p->second;
    if (const auto p = Places.find("MeasValForm"); p != Places.end()) s.MeasValForm = p->second;
    WriteSurfaceSettings(Folders.WriteDir / SURFACE_CFG_FILE, s, ComPortChecks(), BaudrateChecks());
}

void TMainForm::closeEvent(QCloseEvent* pEvent)
{
    // A child window that closed somewhere new is a change of the surface as well.
    if (bSettingsChanged || WindowPlaces().bChanged) WriteMainFormSettings();
    // Threads of a running search end here; the session keeps the event loop turning while it waits.
    SearchTimer->stop();
    pSession->StopSearch();
    IO_Data_Form->close();
    QMainWindow::closeEvent(pEvent);
}

void TMainForm::resizeEvent(QResizeEvent* pEvent)
{
    QMainWindow::resizeEvent(pEvent);
    SearchResults_StringGrid->ManageButtons();
}

// ---------------------------------------------------------------------------------------------------------------
// Search

void TMainForm::SetControlsEnabled(bool bEnabled)
{
    ToolBar->setEnabled(bEnabled);
    for (QWidget* p :
         std::initializer_list<QWidget*>{ComPorts_CheckListBox, Baudrates_CheckListBox, grpBusId, grpTimeouts, rbSerial,
                                         rbEthernet, cbDataBits, cbParity, cbStopBits, edIpAddress, edIpPort})
        p->setEnabled(bEnabled);
    SearchResults_StringGrid->SetButtonsEnabled(bEnabled);
    Search_Button->setEnabled(bEnabled);
}

void TMainForm::StartSearch()
{
    if (pSession->IsRunning()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetControlsEnabled(false);
    TSearchParams p;
    p.bEthernet = rbEthernet->isChecked();
    p.iSerialPortsPresent = ComPorts_CheckListBox->topLevelItemCount();
    for (int i = 0; i < ComPorts_CheckListBox->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* pItem = ComPorts_CheckListBox->topLevelItem(i);
        if (pItem->checkState(0) == Qt::Checked)
            p.aPorts.push_back(
                TSerialPort{pItem->data(0, PORT_COM_NO_ROLE).toInt(), FromQ(pItem->data(0, PORT_PATH_ROLE).toString())});
    }
    for (int i = 0; i < Baudrates_CheckListBox->count(); ++i)
        if (Baudrates_CheckListBox->item(i)->checkState() == Qt::Checked)
            p.slBaudList.push_back(FromQ(Baudrates_CheckListBox->item(i)->text()));
    p.eParity = static_cast<TParity>(TSerialIOClass::ParityListIndex2API_Value(cbParity->currentIndex()));
    p.eStopBits = static_cast<TStopBits>(TSerialIOClass::StopbitListIndex2API_Value(cbStopBits->currentIndex()));
    p.iDataBits = TSerialIOClass::DatabitListIndex2API_Value(cbDataBits->currentIndex());
    p.sIpAddress = FromQ(edIpAddress->text());
    p.sIpPort = FromQ(edIpPort->text());
    p.bCheckIds = chkCheckId->isChecked();
    p.sStartId = FromQ(edStartId->text());
    p.sEndId = FromQ(edEndId->text());
    p.bStopAfterFirst = chkStopAfterFirst->isChecked();
    p.bIODataLog = chkShowIOData->isChecked();
    aDevParaDetails.clear();
    SearchResults_StringGrid->ManageButtons();
    const int iRes = pSession->StartSearch(p);
    if (iRes != SEARCH_START_OK) {
        QApplication::restoreOverrideCursor();
        SetControlsEnabled(true);
        if (iRes == SEARCH_START_NO_SERIAL_PORTS)
            ShowMessage(this, PRODUCT_TITLE, tr("Keine seriellen Schnittstellen gefunden!"));
        return;
    }
    SearchLog_Memo->clear();
    SearchResults_StringGrid->setRowCount(1);
    Search_Button->hide();
    grpResults->show();
    lblProgress->setText(tr("Schnittstellen werden geöffnet …"));
    pbProgress->setValue(0);
    ProgressRow->show();
    btnCancel->setEnabled(true);
    SearchResults_StringGrid->viewport()->update();
}

void TMainForm::SearchTimerTimer()
{
    if (!pSession->IsRunning()) return;
    pSession->Tick();
    if (pSession->IsRunning()) UpdateProgress();
}

void TMainForm::CancelSearch()
{
    if (!pSession->IsRunning()) return;
    // The timer rests while the threads end (the wait keeps the window turning).
    SearchTimer->stop();
    lblProgress->setText(tr("Suche wird abgebrochen …"));
    pSession->CancelSearch();
    SearchTimer->start();
}

QString TMainForm::ProgressText(const TSearchProgress& p) const
{
    QStringList Ports;
    for (const TSearchPortProgress& Port : p.aPorts) {
        if (Port.bDone)
            Ports << tr("%1: fertig").arg(ToQ(Port.sPort));
        else if (Port.iBaudrate == 0 && Port.sId.empty())
            Ports << ToQ(Port.sPort);
        else if (Port.iBaudrate == 0)
            Ports << tr("%1: ID %2").arg(ToQ(Port.sPort), ToQ(Port.sId));
        else if (Port.sId.empty())
            Ports << tr("%1: %2 Baud").arg(ToQ(Port.sPort)).arg(Port.iBaudrate);
        else
            Ports << tr("%1: %2 Baud, ID %3").arg(ToQ(Port.sPort)).arg(Port.iBaudrate).arg(ToQ(Port.sId));
    }
    return tr("Probe %1 von %2").arg(std::min(p.iProbesDone + 1, p.iProbesTotal)).arg(p.iProbesTotal) +
           QStringLiteral(" \u2013 ") + Ports.join(QStringLiteral(" \u00b7 "));
}

void TMainForm::UpdateProgress()
{
    const TSearchProgress p = pSession->Progress();
    if (p.aPorts.empty()) return;
    const QString sText = ProgressText(p);
    lblProgress->setToolTip(sText);
    lblProgress->setText(lblProgress->fontMetrics().elidedText(sText, Qt::ElideRight, lblProgress->width()));
    pbProgress->setMaximum(std::max(1, p.iProbesTotal));
    pbProgress->setValue(p.iProbesDone);
}

void TMainForm::SearchLogLine(const std::string& sLine)
{
    QString s = ToQ(sLine);
    s.remove(QLatin1Char('\r'));
    SearchLog_Memo->appendPlainText(s);
}

void TMainForm::DeviceFound(TAutoDetectDevPara& Dev)
{
    AddDevice2StringGrid(AutoDetectRes2Str(Dev));
    // The session keeps its own list; the name of the definition goes there too.
    Dev.sName = aDevParaDetails.back().sName;
}

void TMainForm::AddDevice2StringGrid(const std::string& sDescription)
{
    std::string s = sDescription;
    TAutoDetectDevPara d;
    Str2AutoDetectRes(s, d);
    d.pPicturePtr = nullptr;
    if (const TIniDevice* pDef = FindIniDeviceByArticleNo(aIniDevices, d.sArtNo.str())) {
        d.sName = pDef->sName;
        const auto uIndex = static_cast<size_t>(pDef - aIniDevices.data());
        if (uIndex < aPictures.size() && !aPictures[uIndex].isNull()) d.pPicturePtr = &aPictures[uIndex];
    }
    aDevParaDetails.push_back(d);
    SearchResults_StringGrid->setRowCount(static_cast<int>(aDevParaDetails.size()));
    SearchResults_StringGrid->ManageButtons();
    SearchResults_StringGrid->viewport()->update();
}

void TMainForm::SearchFinished()
{
    ProgressRow->hide();
    // The list takes the progress line's room now, so the first row's buttons are placed in the grown view.
    grpResults->layout()->activate();
    QApplication::restoreOverrideCursor();
    SetControlsEnabled(true);
    SearchResults_StringGrid->ManageButtons();
}

void TMainForm::OnDeviceChange(int iEvent)
{
    QString sEvent;
    if (iEvent == 0x8000)
        sEvent = QStringLiteral("event: DBT_DEVICEARRIVAL (0x8000)");
    else if (iEvent == 0x8004)
        sEvent = QStringLiteral("event: DBT_DEVICEREMOVECOMPLETE (0x8004)");
    else if (iEvent == 0x0007)
        sEvent = QStringLiteral("event: DBT_DEVNODES_CHANGED (0x0007)");
    else
        return;
    SearchLog_Memo->appendPlainText(QStringLiteral("WM_DEVICECHANGE message\n") + sEvent);
    if (iEvent == 0x8000 || iEvent == 0x8004) {
        SearchLog_Memo->appendPlainText(QStringLiteral("Update COM-Port-List"));
        UpdateComPortList();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Language

void TMainForm::SwitchLanguage(int iLanguageId)
{
    PortWatcher->SetActive(false);
    SearchTimer->stop();
    // A loaded module retranslates every window through LanguageChange before StartupInit runs.
    if (pLanguage->Load(iLanguageId)) QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    StartupInit();
}

void TMainForm::LoadLocaleModule(QLocale::Language Lang)
{
    if (Lang == QLocale::German) pLanguage->Load(GERMAN);
    if (Lang == QLocale::English) pLanguage->Load(ENGLISH);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    FillFramingSelections();
}

// ---------------------------------------------------------------------------------------------------------------
// Tool buttons and device actions

void TMainForm::ShowAbout()
{
    About_Form->SetFoundDevices(aDevParaDetails);
    About_Form->exec();
}

void TMainForm::OpenHelp()
{
    const std::filesystem::path File =
        ResolveDataFile(Folders.DataDir, FromQ(tr("2013-005_PC-Programm-Velmo-Device-Utility-deu.doc")));
    if (!File.empty()) OpenFile(File);
}

void TMainForm::OpenFile(const std::filesystem::path& File)
{
    const QString sPath = QString::fromStdString(File.string());
    if (!OpenUrl(QUrl::fromLocalFile(sPath)))
        ShowMessage(this, PRODUCT_TITLE, tr("Die Datei konnte nicht geöffnet werden:") + QStringLiteral("\n") + sPath);
}

void TMainForm::Test_ToolButtonClick()
{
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

void TMainForm::PdfButtonClick(int iIndex)
{
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= aDevParaDetails.size()) return;
    const TAutoDetectDevPara& d = aDevParaDetails[static_cast<size_t>(iIndex)];
    const std::string& sName = d.sName;
    std::filesystem::path File;
    const bool bNimbo =
        sName.rfind("NIMBO SENSOR US", 0) == 0 &&
        (sName == "NIMBO SENSOR US" || sName == "NIMBO SENSOR US NH" || sName == "NIMBO SENSOR US WIND" ||
         sName == "NIMBO SENSOR US NHTFB" || sName == "NIMBO SENSOR US TFB");
    if (bNimbo) {
        // The family's manual is opened without a check; a missing file is the desktop's to report.
        File = ResolveDataFile(Folders.DataDir, FromQ(tr("7.310x.00.000_NimboSensorUS_d.pdf")));
    } else {
        const TIniDevice* pDef = FindIniDeviceByArticleNo(aIniDevices, d.sArtNo.str());
        if (!pDef) return;
        File = ResolveDataFile(Folders.DataDir,
                               IsGermanActive() ? pDef->sUserManual_DEU.str() : pDef->sUserManual_ENG.str());
        if (File.empty() || !std::filesystem::is_regular_file(File)) return;
    }
    if (!File.empty()) OpenFile(File);
}

void TMainForm::CollectDefinitionValues(TTerminalHandOver& h, const TAutoDetectDevPara& Dev)
{
    h.Device = Dev;
    auto Num = [](const std::string& s, int iDefault) { return ToIntOr(ToQ(s), iDefault); };
    const TIniDevice* pDef = FindIniDeviceByArticleNo(aIniDevices, Dev.sArtNo.str());
    if (pDef) {
        TIniDevice Copy = *pDef;
        h.bHasSettings = true;
        if (IsGermanActive())
            CopyInterpreterSettings_DEU(&Copy.DevicePara.InterpreterSettings, Dev.sInterpreter, &h.Settings, -1);
        else
            CopyInterpreterSettings_ENG(&Copy.DevicePara.InterpreterSettings, Dev.sInterpreter, &h.Settings, -1);
        if (Dev.sName.str() == "Datalogger-KVR") h.Settings.bCaseSensitivity_4_InstValues = true;
        h.iPW4CI = Num(pDef->sPW4CI, 769);
        h.iPW4FB = Num(pDef->sPW4FB, 769);
        h.iBootloaderBaudrate = Num(pDef->sBaudrate4Bootloader, 9600);
        h.bDisableCI = Num(pDef->sDisableCI, 0) != 0;
        h.iMinSV4CI = Num(pDef->sMinSV4CI, -1);
        h.iCmdValue4SavePara = Num(pDef->sCmdValue4SavePara, -1);
        h.sCmd4SavePara = pDef->sCmd4SavePara;
        h.sFwFileExtension = pDef->sFW_File_Extension;
    } else {
        h.bHasSettings = false;
        h.iPW4CI = h.iPW4FB = 769;
        h.iBootloaderBaudrate = 9600;
        h.iCmdValue4SavePara = 0;
        h.iMinSV4CI = 0;
        h.bDisableCI = false;
    }
    QString sVer = ToQ(Dev.sSW_Version);
    const int iDot = sVer.indexOf(QLatin1Char('.'));
    if (iDot >= 0) sVer.remove(iDot, 1);
    const int iVer = ToIntOr(sVer, -1);
    if (h.iMinSV4CI > 0 && iVer > 0 && iVer < h.iMinSV4CI) h.bDisableCI = true;
    h.iReadTimeout = ToIntOr(edReadTimeout->text(), DEF_READ_TIMEOUT);
    h.iWriteTimeout = ToIntOr(edWriteTimeout->text(), DEF_WRITE_TIMEOUT);
    h.iAfterCmdTimeout = ToIntOr(edAfterCmd->text(), DEF_AFTER_CMD_TIMEOUT);
}

void TMainForm::HandToTerminal(const TTerminalHandOver& h)
{
    LastHandOver = h;
    TTerminalDevice t;
    t.Details = h.Device;
    if (h.bHasSettings) t.IniSettings = h.Settings;
    t.iPW4CI = h.iPW4CI;
    t.iDisableCI = h.bDisableCI ? 1 : 0;
    t.iBR4Bootloader = h.iBootloaderBaudrate;
    t.sCmd4SavePara = h.sCmd4SavePara;
    t.sFile_Ext = h.sFwFileExtension;
    t.iValue4SavePara = h.iCmdValue4SavePara;
    t.iTimeoutRead = h.iReadTimeout;
    t.iTimeoutWrite = h.iWriteTimeout;
    t.iDelayAfterCmd = h.iAfterCmdTimeout;
    // One terminal for the program's run: its command history lives as long.
    auto* pTerminal = findChild<TTerminal_Form*>();
    if (!pTerminal)
        pTerminal = new TTerminal_Form(this, IO_Data_Form, InterpreterInfo_Form, Folders.WriteDir / SURFACE_CFG_FILE);
    PlaceWindow(pTerminal, this, "TerminalForm");
    const int iResult = RunTerminal(*pTerminal, t);
    StoreWindowPlace(pTerminal, "TerminalForm");
    if (iResult == 1) StartSearch();
}

void TMainForm::TerminalButtonClick(int iIndex)
{
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= aDevParaDetails.size()) return;
    IO_Data_Form->close();
    TTerminalHandOver h;
    CollectDefinitionValues(h, aDevParaDetails[static_cast<size_t>(iIndex)]);
    HandToTerminal(h);
}

void TMainForm::ConfigButtonClick(int iIndex)
{
    if (iIndex >= 0 && static_cast<size_t>(iIndex) >= aDevParaDetails.size()) return;
    const bool bConnected = iIndex >= 0;
    TAutoDetectDevPara Dev;
    if (bConnected) {
        Dev = aDevParaDetails[static_cast<size_t>(iIndex)];
    } else if (const TIniDevice* pDef = FindIniDeviceByArticleNo(aIniDevices, KVR_ARTICLE_NO)) {
        Dev = KvrNotConnectedDetails(pDef->sArtNo);
        const size_t uDef = static_cast<size_t>(pDef - aIniDevices.data());
        if (uDef < aPictures.size()) Dev.pPicturePtr = &aPictures[uDef];
    }
    IO_Data_Form->close();
    TTerminalHandOver h;
    CollectDefinitionValues(h, Dev);
    h.Settings.bPollInstValues = false;
    if (!Config_Form) {
        Config_Form = new TConfig_Form(Folders, this);
        Config_Form->SetIODataWindow(IO_Data_Form);
        Config_Form->SetDefinitions(&aIniDevices);
    }
    const TProgramOptions Options = ReadProgramOptions(Folders);
    Config_Form->SetAccessCommands(Options.sKvrAccessCmd, Options.sKvrResetAccessCmd);
    Config_Form->SetDeviceDetails(h.Device, h.bHasSettings ? &h.Settings : nullptr, h.iPW4CI, h.bDisableCI ? 1 : 0,
                                  h.iPW4FB, h.iBootloaderBaudrate, std::string(), h.sFwFileExtension,
                                  h.sCmd4SavePara, h.iCmdValue4SavePara, h.iReadTimeout, h.iWriteTimeout,
                                  h.iAfterCmdTimeout, bConnected);
    PlaceWindow(Config_Form, this);
    Config_Form->exec();
}

QString TMainForm::AskText(const QString& sCaption, const QString& sPrompt, const QString& sDefault, bool* pbOk)
{
    if (InputHook) {
        *pbOk = true;
        return InputHook(sCaption, sPrompt, sDefault);
    }
    return QInputDialog::getText(this, sCaption, sPrompt, QLineEdit::Normal, sDefault, pbOk);
}

void TMainForm::StartTerminalFunc()
{
    SelectComPort_Form->ComPorts_ListBox->clear();
    for (int i = 0; i < ComPorts_CheckListBox->topLevelItemCount(); ++i)
        SelectComPort_Form->ComPorts_ListBox->addItem(ComPorts_CheckListBox->topLevelItem(i)->text(0));
    int iSel = ComPorts_CheckListBox->currentItem()
                   ? ComPorts_CheckListBox->indexOfTopLevelItem(ComPorts_CheckListBox->currentItem())
                   : 0;
    if (SelectComPort_Form->ComPorts_ListBox->count() > 0) SelectComPort_Form->ComPorts_ListBox->setCurrentRow(iSel);
    if (Select_IP_Or_COM_Form->Execute() != 1) return;
    const bool bSerial = Select_IP_Or_COM_Form->GetInterfaceType() == 1;
    int iPortIndex = 0;
    if (bSerial && rbSerial->isChecked()) {
        if (SelectComPort_Form->Execute() != 1) return;
        iPortIndex = std::max(0, SelectComPort_Form->ComPorts_ListBox->currentRow());
    }
    const int iInterpreter = SelectInterpreter_Form->Execute();
    if (iInterpreter < 0) return;
    TAutoDetectDevPara d;
    d.sName = "unknown device";
    d.sInterpreter = TInterpreterName(iInterpreter == enVELMO_INTERPRETER        ? enVELMO_INTERPRETER
                                      : iInterpreter == enMODBUS_RTU_INTERPRETER ? enMODBUS_RTU_INTERPRETER
                                                                                 : enASCII_INTERPRETER);
    d.sId = "00";
    d.sTT = "0";
    if (iPortIndex < ComPorts_CheckListBox->topLevelItemCount())
        d.sPort = FromQ(ComPorts_CheckListBox->topLevelItem(iPortIndex)->text(0));
    aDevParaDetails.push_back(d);
    TAutoDetectDevPara& r = aDevParaDetails.back();
    int iBaud = 0;
    if (bSerial) {
        iBaud = SelectBaudrate_Form->Execute();
        if (iBaud < 0) {
            aDevParaDetails.clear();
            SearchResults_StringGrid->ManageButtons();
            return;
        }
        r.sBaudrate = std::to_string(iBaud);
        r.iDatabits = TSerialIOClass::DatabitListIndex2API_Value(cbDataBits->currentIndex());
        r.iStopbits = TSerialIOClass::StopbitListIndex2API_Value(cbStopBits->currentIndex());
        r.iParity = TSerialIOClass::ParityListIndex2API_Value(cbParity->currentIndex());
    } else {
        r.sIP_Address = FromQ(edIpAddress->text());
        r.sIP_Port_No = FromQ(edIpPort->text());
    }
    int iPW4FB = 769;
    if (r.sInterpreter.Type() != enASCII_INTERPRETER) {
        bool bOk = false;
        const QString sId = AskText(QStringLiteral("Bus-ID"), QStringLiteral("ID:"), QStringLiteral("0"), &bOk);
        const int iId = ToIntOr(sId, -1);
        if (bOk && iId >= 0 && iId <= 99) r.sId = FromQ(TwoDigits(iId));
        const QString sPw = AskText(tr("Passwort für den Parameter FB"), tr("Passwort:"), QStringLiteral("769"), &bOk);
        iPW4FB = bOk ? ToIntOr(sPw, 769) : 769;
    }
    TTerminalHandOver h;
    h.Device = r;
    h.bHasSettings = false;
    h.iPW4CI = 769;
    h.iPW4FB = iPW4FB;
    h.bDisableCI = false;
    h.iBootloaderBaudrate = bSerial ? iBaud : 0;
    h.sFwFileExtension = "*.*";
    h.iCmdValue4SavePara = 0;
    h.iReadTimeout = ToIntOr(edReadTimeout->text(), DEF_READ_TIMEOUT);
    h.iWriteTimeout = ToIntOr(edWriteTimeout->text(), DEF_WRITE_TIMEOUT);
    h.iAfterCmdTimeout = ToIntOr(edAfterCmd->text(), DEF_AFTER_CMD_TIMEOUT);
    HandToTerminal(h);
    aDevParaDetails.clear();
    SearchResults_StringGrid->ManageButtons();
    SearchResults_StringGrid->viewport()->update();
}

}  // namespace velmo::gui
