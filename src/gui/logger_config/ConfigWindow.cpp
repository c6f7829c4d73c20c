#include "logger_config/ConfigWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTime>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>

#include "app/CloseWhileRunning.h"
#include "app/Language.h"
#include "app/Messages.h"
#include "app/QtText.h"
#include "app/WindowGeometry.h"
#include "devicedefs/DeviceIni.h"
#include "logger_config/KvrChannelTable.h"
#include "logger_config/KvrTreeEditor.h"
#include "logger_config/KvrTreePage.h"
#include "logger_config/ReadWriteCfgProgress.h"
#include "reader/IODataWindow.h"
#include "reader/QtIODataView.h"
#include "reader/QtReaderViews.h"
#include "reader/ReaderThread.h"
#include "session/DeviceConnection.h"

namespace velmo::gui {

namespace {

const QString CAPTION = QStringLiteral("Velmo Device Utility");

// The session's texts are German; these are the ones (or the beginnings of the ones) it shows.
const char* const SESSION_TEXTS[] = {
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Loggerstatus kann nicht gelesen werden!"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Kanalkonfiguration kann nicht gelesen werden!"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Parameter kann nicht gesetzt werden:"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Der COM-Port kann nicht geöffnet werden!"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Wollen Sie alle im Kvr gespeicherten Werte löschen?"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Abgleich nicht möglich: die beiden Messpunkte unterscheiden sich nicht. Es "
                                      "wurde nichts geschrieben."),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Messwert kann nicht gelesen werden: "),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "1. Referenzwert (mV):"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "2. Referenzwert (mV):"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "1. Referenzwert (°C):"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "2. Referenzwert (°C):"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "1. Referenzwert (A):"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Die Konfiguration enthält ein Steuerzeichen und wird nicht gesendet:"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form",
                      "Die Konfiguration des Loggers kann nicht gesichert werden. Es wurde nichts geschrieben."),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form",
                      "Die aus dem Logger zurückgelesene Konfiguration weicht von der gesendeten ab:"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form",
                      "Die Konfiguration des Loggers wurde nicht fehlerfrei gelesen (Länge oder CRC stimmen nicht mit "
                      "den Angaben des Loggers überein). Es wurde nichts geschrieben."),
};

// A session text in the active language: a known text, or a known beginning followed by details.
QString TrSession(const std::string& s)
{
    const QString q = ToQ(s);
    for (const char* p : SESSION_TEXTS) {
        const QString k = QString::fromUtf8(p);
        if (q.startsWith(k)) return QCoreApplication::translate("velmo::gui::TConfig_Form", p) + q.mid(k.size());
    }
    return q;
}

QString Latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

template <size_t N>
void FillCombo(QComboBox* p, const std::array<std::string_view, N>& t)
{
    for (const auto& s : t) p->addItem(ToQ(std::string(s)));
}

}  // namespace

TAutoDetectDevPara KvrNotConnectedDetails(const ShortStr& sArtNo)
{
    TAutoDetectDevPara d;
    d.sName = "KVR";
    d.sPort = "COM3";
    d.sBaudrate = "9600";
    d.sId = "00";
    d.sTT = "1";
    d.sFraming = "parity=N data=8 stop=1 rts=off dtr=off ";
    d.sArtNo = sArtNo;
    d.sSW_Version = "V01.00";
    d.sInterpreter = "VELMO";
    d.iDatabits = 8;
    d.iStopbits = 0;
    d.iParity = 0;
    d.iRts = 1;
    d.iDtr = 1;
    return d;
}

TConfig_Form::TConfig_Form(const TDataFolders& F, QWidget* pParent) : QDialog(pParent), Folders(F)
{
    setObjectName(QStringLiteral("Config_Form"));
    setModal(true);
    BuildUi();
    ReadWriteCfgProgress_Form = new TReadWriteCfgProgress_Form(this);
    Timer1 = new QTimer(this);
    Timer1->setInterval(CFG_TIMER_MS);
    connect(Timer1, &QTimer::timeout, this, &TConfig_Form::Timer1Timer);
    DateTime_Timer = new QTimer(this);
    DateTime_Timer->setInterval(1000);
    connect(DateTime_Timer, &QTimer::timeout, this, &TConfig_Form::DateTimeTimer);
    NewSession();
    TeleOutputWordUnread();
    RetranslateUi();
    resize(1000, 700);
    setMinimumSize(760, 520);
}

TConfig_Form::~TConfig_Form() { CloseObjects(); }

// --- building ----------------------------------------------------------------------------------------------------

void TConfig_Form::BuildUi()
{
    auto* pMain = new QVBoxLayout(this);
    Cfg_Source_Label = new QLabel(this);
    Cfg_Source_Label->setObjectName(QStringLiteral("Cfg_Source_Label"));
    QFont f = Cfg_Source_Label->font();
    f.setBold(true);
    Cfg_Source_Label->setFont(f);
    pMain->addWidget(Cfg_Source_Label);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    Channels_TabSheet = BuildChannelsPage();
    Status_TabSheet = BuildStatusPage();
    Kvr_mm_Cfg_TabSheet = BuildMmCfgPage();
    Kvr_Analog_Cfg_TabSheet = BuildAnalogPage();
    PageControl1->addTab(Channels_TabSheet, QString());
    PageControl1->addTab(Status_TabSheet, QString());
    PageControl1->addTab(Kvr_mm_Cfg_TabSheet, QString());
    PageControl1->addTab(Kvr_Analog_Cfg_TabSheet, QString());
    pMain->addWidget(PageControl1, 1);

    auto* pBottom = new QHBoxLayout();
    IO_Data_CheckBox = new QCheckBox(this);
    Connection_Status_Label = new QLabel(this);
    Connection_Status_Label->setObjectName(QStringLiteral("Connection_Status_Label"));
    Button1 = new QPushButton(this);
    Ok_Button = new QPushButton(this);
    Abort_Button = new QPushButton(this);
    pBottom->addWidget(IO_Data_CheckBox);
    pBottom->addWidget(Connection_Status_Label, 1);
    pBottom->addWidget(Button1);
    pBottom->addWidget(Ok_Button);
    pBottom->addWidget(Abort_Button);
    pMain->addLayout(pBottom);
    pLabelView = std::make_unique<TQtLabelView>(Connection_Status_Label);

    // "Ok" has no action of its own; closing goes through "Abbruch" or the frame.
    Ok_Button->setAutoDefault(false);
    Button1->setAutoDefault(false);
    Abort_Button->setAutoDefault(false);
    connect(Abort_Button, &QPushButton::clicked, this, [this] { close(); });
    connect(Button1, &QPushButton::clicked, this, &TConfig_Form::GenerateUserManual);
    connect(IO_Data_CheckBox, &QCheckBox::toggled, this, &TConfig_Form::IODataToggled);
}

QWidget* TConfig_Form::BuildChannelsPage()
{
    auto* pPage = new QWidget();
    pPage->setObjectName(QStringLiteral("Channels_TabSheet"));
    auto* pLayout = new QVBoxLayout(pPage);
    auto* pRow = new QHBoxLayout();
    auto Btn = [&](QPushButton*& p, const char* sName) {
        p = new QPushButton(pPage);
        p->setObjectName(QString::fromLatin1(sName));
        p->setAutoDefault(false);
        pRow->addWidget(p);
    };
    Btn(Read_CFG_Button, "Read_CFG_Button");
    Btn(Write_CFG_Button, "Write_CFG_Button");
    Btn(Read_CFG_FromFile_Button, "Read_CFG_FromFile_Button");
    Btn(Write_CFG_ToFile_Button, "Write_CFG_ToFile_Button");
    Btn(Reset_CFG_Button, "Reset_CFG_Button");
    pRow->addSpacing(12);
    Btn(New_DEV_Button, "New_DEV_Button");
    Btn(Delete_DEV_Button, "Delete_DEV_Button");
    Btn(New_CH_Button, "New_CH_Button");
    Btn(Delete_CH_Button, "Delete_CH_Button");
    pRow->addStretch(1);
    Btn(Info_BitBtn, "Info_BitBtn");
    for (QPushButton* p : {New_DEV_Button, Delete_DEV_Button, New_CH_Button, Delete_CH_Button}) p->setEnabled(false);
    pLayout->addLayout(pRow);
    TreePage = new TKvrTreePage(pPage);
    pLayout->addWidget(TreePage, 1);
    {
        // The session's copies are handed over when a session starts (NewSession).
        const TKvrEditButtons Buttons{New_DEV_Button, Delete_DEV_Button, New_CH_Button, Delete_CH_Button};
        TreeEditor = new TKvrTreeEditor(TreePage->PageControl2, TKvrEditLists{}, this, &Buttons);
        pLayout->addWidget(TreeEditor->ButtonBar());
        connect(TreePage->Channel_TreeView, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* pItem) {
            const std::vector<int> Path = TreePage->PathOf(pItem);
            const TKvrTreeNode* pNode = pItem ? TreePage->NodeAt(Path) : nullptr;
            QString sParent, sRoot;
            if (pNode && Path.size() > 1) {
                sParent = pItem->parent()->text(0);
                sRoot = TreePage->Channel_TreeView->topLevelItem(Path[0])->text(0);
            }
            TreeEditor->HandleChannelTreeViewClick(pNode, sParent, sRoot);
        });
        // Every edit goes into the working copy: the marks, the text and its checksum follow.
        connect(TreeEditor, &TKvrTreeEditor::RecordsEdited, this, [this] {
            pSession->WorkingCopyEdited();
            TreePage->UpdateDifferenciesTreeView(*pSession);
            TreePage->UpdateCrcColours(pSession->CrcDiffers());
        });
        connect(TreeEditor, &TKvrTreeEditor::StructureChanged, this, [this](int iDev, int iCh) {
            pSession->WorkingCopyEdited();
            TreePage->DisplayChannelConfiguration(*pSession, iDev, iCh);
            TreePage->UpdateCrcColours(pSession->CrcDiffers());
        });
    }

    connect(Read_CFG_Button, &QPushButton::clicked, this, [this] {
        if (Connected() && !pSession->Busy()) CenterProgress();
        Start(Connected() && pSession->StartReadConfig());
    });
    connect(Write_CFG_Button, &QPushButton::clicked, this,
            [this] { Start(Connected() && pSession->StartSafeWriteConfig()); });
    connect(Read_CFG_FromFile_Button, &QPushButton::clicked, this, &TConfig_Form::ReadCfgFromFile);
    connect(Write_CFG_ToFile_Button, &QPushButton::clicked, this, &TConfig_Form::WriteCfgToFile);
    connect(Reset_CFG_Button, &QPushButton::clicked, this, &TConfig_Form::ResetCfg);
    connect(Info_BitBtn, &QPushButton::clicked, this, &TConfig_Form::OpenHelpDocument);
    return pPage;
}

QWidget* TConfig_Form::BuildStatusPage()
{
    auto* pPage = new QWidget();
    pPage->setObjectName(QStringLiteral("Status_TabSheet"));
    auto* pLayout = new QHBoxLayout(pPage);
    auto* pLeft = new QVBoxLayout();
    ReadLoggerState_Button = new QPushButton(pPage);
    KvrStatus_StringGrid = new QTableWidget(1, 2, pPage);
    KvrStatus_StringGrid->setObjectName(QStringLiteral("KvrStatus_StringGrid"));
    KvrStatus_StringGrid->horizontalHeader()->hide();
    KvrStatus_StringGrid->verticalHeader()->hide();
    KvrStatus_StringGrid->setColumnWidth(0, 150);
    KvrStatus_StringGrid->horizontalHeader()->setStretchLastSection(true);
    KvrStatus_StringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    KvrStatus_StringGrid->setMinimumWidth(360);
    pLeft->addWidget(ReadLoggerState_Button, 0, Qt::AlignLeft);
    pLeft->addWidget(KvrStatus_StringGrid, 1);
    pLayout->addLayout(pLeft, 1);

    auto* pRight = new QVBoxLayout();
    auto* pActions = new QGroupBox(pPage);
    pActions->setObjectName(QStringLiteral("grpLoggerActions"));
    auto* pGrid = new QGridLayout(pActions);
    SetLoggerStoreStop_Button = new QPushButton(pActions);
    ReSetLoggerStoreStop_Button = new QPushButton(pActions);
    Reset_Kvr_Button = new QPushButton(pActions);
    DeleteAllArchives_Button = new QPushButton(pActions);
    lblStoreStop = new QLabel(pActions);
    lblReset = new QLabel(pActions);
    lblArchives = new QLabel(pActions);
    pGrid->addWidget(lblStoreStop, 0, 0);
    pGrid->addWidget(SetLoggerStoreStop_Button, 0, 1);
    pGrid->addWidget(ReSetLoggerStoreStop_Button, 0, 2);
    pGrid->addWidget(lblReset, 1, 0);
    pGrid->addWidget(Reset_Kvr_Button, 1, 1);
    pGrid->addWidget(lblArchives, 2, 0);
    pGrid->addWidget(DeleteAllArchives_Button, 2, 1);
    pRight->addWidget(pActions);

    auto* pClock = new QGroupBox(pPage);
    pClock->setObjectName(QStringLiteral("grpDateTime"));
    auto* pG = new QGridLayout(pClock);
    lblDate = new QLabel(pClock);
    lblTime = new QLabel(pClock);
    Datum_DateTimePicker = new QDateEdit(QDate::currentDate(), pClock);
    Datum_DateTimePicker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    Datum_DateTimePicker->setCalendarPopup(true);
    Uhrzeit_DateTimePicker = new QTimeEdit(QTime::currentTime(), pClock);
    Uhrzeit_DateTimePicker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    UseActDate_CheckBox = new QCheckBox(pClock);
    UseActTime_CheckBox = new QCheckBox(pClock);
    UseActDate_CheckBox->setChecked(true);
    UseActTime_CheckBox->setChecked(true);
    SetDate_Button = new QPushButton(pClock);
    SetTime_Button = new QPushButton(pClock);
    pG->addWidget(lblDate, 0, 0);
    pG->addWidget(Datum_DateTimePicker, 0, 1);
    pG->addWidget(UseActDate_CheckBox, 0, 2);
    pG->addWidget(SetDate_Button, 0, 3);
    pG->addWidget(lblTime, 1, 0);
    pG->addWidget(Uhrzeit_DateTimePicker, 1, 1);
    pG->addWidget(UseActTime_CheckBox, 1, 2);
    pG->addWidget(SetTime_Button, 1, 3);
    pRight->addWidget(pClock);
    pRight->addStretch(1);
    pLayout->addLayout(pRight);

    for (QPushButton* p : {ReadLoggerState_Button, SetLoggerStoreStop_Button, ReSetLoggerStoreStop_Button,
                           Reset_Kvr_Button, DeleteAllArchives_Button, SetDate_Button, SetTime_Button})
        p->setAutoDefault(false);
    ReadLoggerState_Button->setObjectName(QStringLiteral("ReadLoggerState_Button"));
    connect(ReadLoggerState_Button, &QPushButton::clicked, this, [this] {
        if (!Connected() || pSession->Busy()) return;
        KvrStatus_StringGrid->setRowCount(1);
        KvrStatus_StringGrid->setItem(0, 0, new QTableWidgetItem());
        KvrStatus_StringGrid->setItem(0, 1, new QTableWidgetItem());
        Start(pSession->StartReadLoggerState());
    });
    connect(SetLoggerStoreStop_Button, &QPushButton::clicked, this,
            [this] { Start(Connected() && pSession->StartStoreStop(true)); });
    connect(ReSetLoggerStoreStop_Button, &QPushButton::clicked, this,
            [this] { Start(Connected() && pSession->StartStoreStop(false)); });
    connect(Reset_Kvr_Button, &QPushButton::clicked, this,
            [this] { Start(Connected() && pSession->StartResetLogger()); });
    connect(DeleteAllArchives_Button, &QPushButton::clicked, this,
            [this] { Start(Connected() && pSession->StartDeleteArchives()); });
    connect(SetDate_Button, &QPushButton::clicked, this, [this] {
        const QDate d = Datum_DateTimePicker->date();
        Start(Connected() && pSession->StartSetDate(d.year(), d.month(), d.day()));
    });
    connect(SetTime_Button, &QPushButton::clicked, this, [this] {
        const QTime t = Uhrzeit_DateTimePicker->time();
        Start(Connected() && pSession->StartSetTime(t.hour(), t.minute(), t.second()));
    });
    return pPage;
}

QWidget* TConfig_Form::BuildMmCfgPage()
{
    auto* pPage = new QWidget();
    pPage->setObjectName(QStringLiteral("Kvr_mm_Cfg_TabSheet"));
    auto* pLayout = new QVBoxLayout(pPage);
    auto* pRow = new QHBoxLayout();
    Read_mm_CFG_Button = new QPushButton(pPage);
    Write_mm_CFG_Button = new QPushButton(pPage);
    Read_mm_CFG_Button->setAutoDefault(false);
    Write_mm_CFG_Button->setAutoDefault(false);
    pRow->addWidget(Read_mm_CFG_Button);
    pRow->addWidget(Write_mm_CFG_Button);
    pRow->addStretch(1);
    pLayout->addLayout(pRow);
    auto* pGrid = new QGridLayout();
    for (size_t i = 0; i < 10; ++i) {
        MmCfg_Labels[i] = new QLabel(pPage);
        MmCfg_ComboBoxes[i] = new QComboBox(pPage);
        MmCfg_ComboBoxes[i]->setMinimumWidth(180);
        const int r = static_cast<int>(i % 5), c = static_cast<int>(i / 5) * 2;
        pGrid->addWidget(MmCfg_Labels[i], r, c);
        pGrid->addWidget(MmCfg_ComboBoxes[i], r, c + 1);
    }
    pGrid->setColumnStretch(4, 1);
    static const char* const aNames[10] = {"DateFormat_ComboBox",       "TimeFormat_ComboBox", "DateSeparator_ComboBox",
                                           "TimeSeparator_ComboBox",    "DatePos_ComboBox",    "TimePos_ComboBox",
                                           "TavixTimeEnable_ComboBox",  "TavixTimePos_ComboBox",
                                           "TeleSepChar_ComboBox",      "TeleFraming_ComboBox"};
    for (size_t i = 0; i < 10; ++i) MmCfg_ComboBoxes[i]->setObjectName(QString::fromLatin1(aNames[i]));
    FillCombo(MmCfg_ComboBoxes[0], TDateFormat_str);
    FillCombo(MmCfg_ComboBoxes[1], TTimeFormat_str);
    FillCombo(MmCfg_ComboBoxes[2], TDateSep_str);
    FillCombo(MmCfg_ComboBoxes[3], TTimeSep_str);
    FillCombo(MmCfg_ComboBoxes[4], TDatePos_str);
    FillCombo(MmCfg_ComboBoxes[5], TTimePos_str);
    FillCombo(MmCfg_ComboBoxes[6], TTavixTimeEnable_str);
    FillCombo(MmCfg_ComboBoxes[7], TTavixTimePos_str);
    FillCombo(MmCfg_ComboBoxes[8], TSepChar_str);
    FillCombo(MmCfg_ComboBoxes[9], TFraming_str);
    pLayout->addLayout(pGrid);
    pLayout->addStretch(1);
    for (QComboBox* p : MmCfg_ComboBoxes)
        connect(p, &QComboBox::currentIndexChanged, this, [this] { MmComboChanged(); });
    connect(Read_mm_CFG_Button, &QPushButton::clicked, this,
            [this] { Start(Connected() && pSession->StartReadMmCfg()); });
    connect(Write_mm_CFG_Button, &QPushButton::clicked, this,
            [this] { Start(Connected() && pSession->StartWriteMmCfg()); });
    return pPage;
}

QWidget* TConfig_Form::BuildAnalogPage()
{
    auto* pPage = new QWidget();
    pPage->setObjectName(QStringLiteral("Kvr_Analog_Cfg_TabSheet"));
    auto* pLayout = new QVBoxLayout(pPage);
    auto* pRow = new QHBoxLayout();
    ReadAnalogIn_Button = new QPushButton(pPage);
    SetDefAnalogIn_Button = new QPushButton(pPage);
    ReadAnalogIn_Button->setAutoDefault(false);
    SetDefAnalogIn_Button->setAutoDefault(false);
    pRow->addWidget(ReadAnalogIn_Button);
    pRow->addWidget(SetDefAnalogIn_Button);
    pRow->addStretch(1);
    pLayout->addLayout(pRow);
    AnalogIn_GainOffset_StringGrid = new QTableWidget(11, 5, pPage);
    AnalogIn_GainOffset_StringGrid->setObjectName(QStringLiteral("AnalogIn_GainOffset_StringGrid"));
    AnalogIn_GainOffset_StringGrid->horizontalHeader()->hide();
    AnalogIn_GainOffset_StringGrid->verticalHeader()->hide();
    for (int c = 0; c < 5; ++c) AnalogIn_GainOffset_StringGrid->setColumnWidth(c, c == 0 ? 170 : 120);
    for (int r = 0; r < 11; ++r) AnalogIn_GainOffset_StringGrid->setRowHeight(r, 30);
    for (int r = 0; r < 11; ++r)
        for (int c = 0; c < 5; ++c) AnalogIn_GainOffset_StringGrid->setItem(r, c, new QTableWidgetItem());
    FillCalTableLabels();
    for (int k = 0; k < 20; ++k) {
        auto* p = new QPushButton();
        p->setAutoDefault(false);
        p->setProperty("sFctName", QString::number(k));
        Cal_Buttons[static_cast<size_t>(k)] = p;
        AnalogIn_GainOffset_StringGrid->setCellWidget(k / 2 + 1, k % 2 + 3, p);
        connect(p, &QPushButton::clicked, this, [this, k] { CalButtonClick(k); });
    }
    AnalogIn_GainOffset_StringGrid->setMinimumHeight(11 * 30 + 2 * AnalogIn_GainOffset_StringGrid->frameWidth() + 2);
    AnalogIn_GainOffset_StringGrid->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    pLayout->addWidget(AnalogIn_GainOffset_StringGrid, 0);
    CalLog_Memo = new QPlainTextEdit(pPage);
    CalLog_Memo->setObjectName(QStringLiteral("CalLog_Memo"));
    CalLog_Memo->setReadOnly(true);
    CalLog_Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CalLog_Memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    pLayout->addWidget(CalLog_Memo, 1);
    connect(ReadAnalogIn_Button, &QPushButton::clicked, this,
            [this] { Start(Connected() && pSession->StartReadCalTable()); });
    connect(SetDefAnalogIn_Button, &QPushButton::clicked, this,
            [this] { Start(Connected() && pSession->StartSetCalDefaults(0)); });
    return pPage;
}

void TConfig_Form::FillCalTableLabels()
{
    for (int c = 0; c < 5; ++c)
        AnalogIn_GainOffset_StringGrid->item(0, c)->setText(ToQ(std::string(AnalogInTableTypes[static_cast<size_t>(c)])));
    for (int r = 1; r <= 10; ++r)
        AnalogIn_GainOffset_StringGrid->item(r, 0)->setText(ToQ(std::string(KvrCalRows[static_cast<size_t>(r - 1)].sLabel)));
}

void TConfig_Form::RetranslateUi()
{
    setWindowTitle(tr("Datalogger-KVR Konfiguration"));
    PageControl1->setTabText(0, tr("Kanäle"));
    PageControl1->setTabText(1, tr("Loggerstatus"));
    PageControl1->setTabText(2, tr("Telegrammausgabe"));
    PageControl1->setTabText(3, tr("Analogeingänge"));
    Ok_Button->setText(tr("Ok"));
    Abort_Button->setText(tr("Abbruch"));
    Button1->setText(tr("BA"));
    Button1->setToolTip(tr("Kanaltabelle als Dokument erzeugen"));
    IO_Data_CheckBox->setText(tr("I/O-Daten"));

    Read_CFG_Button->setText(tr("Lesen"));
    Write_CFG_Button->setText(tr("Schreiben"));
    Read_CFG_FromFile_Button->setText(tr("Datei laden"));
    Write_CFG_ToFile_Button->setText(tr("Datei speichern"));
    Reset_CFG_Button->setText(tr("Standard"));
    New_DEV_Button->setText(tr("Sensor +"));
    Delete_DEV_Button->setText(tr("Sensor -"));
    New_CH_Button->setText(tr("Kanal +"));
    Delete_CH_Button->setText(tr("Kanal -"));
    Info_BitBtn->setText(tr("?"));
    Read_CFG_Button->setToolTip(tr("Konfiguration vom Logger lesen."));
    Write_CFG_Button->setToolTip(tr("Konfiguration in den Logger schreiben."));
    Read_CFG_FromFile_Button->setToolTip(tr("Konfiguration aus Datei lesen."));
    Write_CFG_ToFile_Button->setToolTip(tr("Konfiguration in eine Datei schreiben."));
    Reset_CFG_Button->setToolTip(tr("Standardkonfiguration setzen."));
    New_DEV_Button->setToolTip(tr("Sensor oder Interpreter hinzufügen."));
    Delete_DEV_Button->setToolTip(tr("Sensor oder Interpreter löschen."));
    New_CH_Button->setToolTip(tr("Kanal hinzufügen."));
    Delete_CH_Button->setToolTip(tr("Kanal löschen."));
    Info_BitBtn->setToolTip(tr("Hilfe"));

    ReadLoggerState_Button->setText(tr("Loggerstatus lesen"));
    if (auto* g = Status_TabSheet->findChild<QGroupBox*>(QStringLiteral("grpLoggerActions"))) g->setTitle(tr("Logger"));
    if (auto* g = Status_TabSheet->findChild<QGroupBox*>(QStringLiteral("grpDateTime")))
        g->setTitle(tr("Datum und Uhrzeit"));
    lblStoreStop->setText(tr("Speicherung:"));
    SetLoggerStoreStop_Button->setText(tr("Anhalten"));
    ReSetLoggerStoreStop_Button->setText(tr("Fortsetzen"));
    lblReset->setText(tr("Neustart:"));
    Reset_Kvr_Button->setText(tr("Logger zurücksetzen"));
    lblArchives->setText(tr("Archive:"));
    DeleteAllArchives_Button->setText(tr("Alle Archive löschen"));
    lblDate->setText(tr("Datum:"));
    lblTime->setText(tr("Uhrzeit:"));
    UseActDate_CheckBox->setText(tr("aktuelles Datum"));
    UseActTime_CheckBox->setText(tr("aktuelle Uhrzeit"));
    SetDate_Button->setText(tr("Datum setzen"));
    SetTime_Button->setText(tr("Uhrzeit setzen"));

    Read_mm_CFG_Button->setText(tr("Lesen"));
    Write_mm_CFG_Button->setText(tr("Schreiben"));
    const QString aMm[10] = {tr("Datumsformat:"),   tr("Zeitformat:"),         tr("Datumstrenner:"),
                             tr("Zeittrenner:"),    tr("Position des Datums:"), tr("Position der Zeit:"),
                             tr("TAVIX-Zeit:"),     tr("Position TAVIX-Zeit:"), tr("Trennzeichen:"),
                             tr("Telegrammrahmen:")};
    for (size_t i = 0; i < 10; ++i) MmCfg_Labels[i]->setText(aMm[i]);

    ReadAnalogIn_Button->setText(tr("Abgleichwerte lesen"));
    SetDefAnalogIn_Button->setText(tr("Alle auf Standardwerte setzen"));
    for (size_t k = 0; k < 20; ++k) Cal_Buttons[k]->setText(k % 2 == 0 ? tr("set default") : tr("calibration"));
    TreePage->RetranslateUi();
    TreeEditor->RetranslateUi();
    // Channel labels carry the translated "Kanal" and the names of the language.
    if (pSession && !TreePage->Nodes().empty())
        TreePage->DisplayChannelConfiguration(*pSession, TreeEditor->iDevDescInd, TreeEditor->iChDescInd);
    // The text page's labels and the thread's label follow the language too.
    if (pSession && !pSession->ConfigText().empty()) {
        TreePage->ShowConfigText(*pSession);
        TreePage->ShowLoggerCrc(*pSession);
    }
    if (ReaderThread* p = pConnection ? pConnection->Thread() : nullptr) p->SetLanguage(IsGermanActive());
}

void TConfig_Form::changeEvent(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(pEvent);
}

// --- opening and closing -------------------------------------------------------------------------------------

void TConfig_Form::SetDeviceDetails(const TAutoDetectDevPara& Details, const TInterpreterSettings* pIntSettings,
                                    int iPW4CI, int iDisableCI, int iPW4FB, int iBR4Bootloader,
                                    const std::string& sPartOfFilename, const std::string& sFile_Ext,
                                    const std::string& sCmd4SavePara, int iValue4SavePara, int iTimeoutReadMs,
                                    int iTimeoutWriteMs, int iDelayAfterCmdMs, bool bKvrDevAvailable)
{
    DevDetails = Details;
    iPW_4_CI = iPW4CI;
    iDisable_CI = iDisableCI;
    iPW_4_FB = iPW4FB;
    iBaudrate_4_Bootloader = iBR4Bootloader;
    sFW_PartOfFilename = sPartOfFilename;
    sFW_File_Ext = sFile_Ext;
    sCmd_4_SavePara = sCmd4SavePara;
    iValue_4_SavePara = iValue4SavePara;
    iTimeoutWrite_BAK = iTimeoutReadMs;
    bKVR_Dev_Available = bKvrDevAvailable;
    for (QPushButton* p : {Read_CFG_Button, Write_CFG_Button, ReadLoggerState_Button, Read_mm_CFG_Button,
                           Write_mm_CFG_Button})
        p->setEnabled(bKvrDevAvailable);
    // Without a logger definition the window works on its own record (defaults) so nothing is left undefined.
    bHasIniSettings = pIntSettings != nullptr;
    IntSettings = pIntSettings ? *pIntSettings : TInterpreterSettings{};
    iTimeoutRead = iTimeoutReadMs;
    iTimeoutWrite = iTimeoutWriteMs;
    iDelayAfterCmd = iDelayAfterCmdMs;
    KvrApplyDeviceDetails(IntSettings, DevDetails, iTimeoutRead, iTimeoutWrite, iDelayAfterCmd);
}

void TConfig_Form::SetAccessCommands(const std::string& sAccess, const std::string& sReset)
{
    sAccessCmd = sAccess;
    sResetAccessCmd = sReset;
    pSession->SetAccessCommands(sAccessCmd, sResetAccessCmd);
}

void TConfig_Form::NewSession()
{
    // Both copies and the calibration record stay from one opening to the next.
    auto pNew = std::make_unique<TLoggerSession>(pChannel.get(), *this, iTimeoutWrite_BAK, Folders.WriteDir.string());
    if (pSession) {
        pNew->DeviceDescList_Logger = pSession->DeviceDescList_Logger;
        pNew->DeviceDescList_PC = pSession->DeviceDescList_PC;
        pNew->ChannelDescList_Logger = pSession->ChannelDescList_Logger;
        pNew->ChannelDescList_PC = pSession->ChannelDescList_PC;
        pNew->GeneralSettings_Logger = pSession->GeneralSettings_Logger;
        pNew->GeneralSettings_PC = pSession->GeneralSettings_PC;
        pNew->aCalVal = pSession->aCalVal;
    }
    pNew->SetAccessCommands(sAccessCmd, sResetAccessCmd);
    pSession = std::move(pNew);
    TreeEditor->SetLists({pSession->DeviceDescList_PC.data(), pSession->ChannelDescList_PC.data(),
                          &pSession->GeneralSettings_PC, pSession->DeviceDescList_Logger.data(),
                          pSession->ChannelDescList_Logger.data(), &pSession->GeneralSettings_Logger});
}

void TConfig_Form::showEvent(QShowEvent* pEvent)
{
    QDialog::showEvent(pEvent);
    if (pEvent->spontaneous()) return;
    Cfg_Source_Label->clear();
    if (bKVR_Dev_Available) OpenCOM();
    NewSession();
    // The word was not read in this opening.
    TeleOutputWordUnread();
    CenterProgress();
    Timer1->start();
    DateTime_Timer->start();
    if (bKVR_Dev_Available && Connected()) Start(pSession->StartOnShow());
    if (!sFileOnShow.isEmpty()) LoadCfgFile(std::exchange(sFileOnShow, QString()));
}

void TConfig_Form::OpenCOM()
{
    CloseObjects();
    TTerminalDevice Device;
    Device.Details = DevDetails;
    if (bHasIniSettings) Device.IniSettings = IntSettings;
    Device.iPW4CI = iPW_4_CI;
    Device.iDisableCI = iDisable_CI;
    Device.iBR4Bootloader = iBaudrate_4_Bootloader;
    Device.sCmd4SavePara = sCmd_4_SavePara;
    Device.sFile_Ext = sFW_File_Ext;
    Device.iValue4SavePara = iValue_4_SavePara;
    Device.iTimeoutRead = iTimeoutRead;
    Device.iTimeoutWrite = iTimeoutWrite;
    Device.iDelayAfterCmd = iDelayAfterCmd;
    TLoggerConnectionViews Views;
    Views.pLabel = pLabelView.get();
    Views.pIOAscii = pIOData ? pIOData->AsciiView() : nullptr;
    Views.pIOBinary = pIOData ? pIOData->BinaryView() : nullptr;
    // The thread's completion report brings the next step at once.
    Views.CommandDone = [this] { QMetaObject::invokeMethod(this, [this] { Timer1Timer(); }, Qt::QueuedConnection); };
    Views.bGerman = IsGermanActive();
    pConnection = std::make_unique<TLoggerConnection>();
    if (pConnection->Open(Device, Views) != 0) {
        pConnection.reset();
        velmo::gui::ShowMessage(this, CAPTION, TrSession(std::string(MSG_COM_PORT_FAILED)));
        return;
    }
    IntSettings = pConnection->ProtocolSettings();
    IODataToggled(IO_Data_CheckBox->isChecked());
    pConnection->Thread()->SetLanguage(IsGermanActive());
    pChannel = std::make_unique<TTrackedCmdChannel>(*pConnection->Cmds());
}

void TConfig_Form::CloseObjects()
{
    pChannel.reset();
    if (pConnection) pConnection->Close([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
    pConnection.reset();
}

void TConfig_Form::closeEvent(QCloseEvent* pEvent)
{
    QDialog::closeEvent(pEvent);
}

void TConfig_Form::done(int)
{
    if (bInTick) {
        // A step may be waiting inside a message box: close once it has returned.
        QTimer::singleShot(0, this, [this] { done(QDialog::Accepted); });
        return;
    }
    // Closed while a sequence runs: the session ends it the way that leaves the logger consistent (the command
    // on the line completes, an unlocked list sequence still sends its closing lock command), with the window
    // turning meanwhile.
    if (pChannel) {
        EndSequenceBeforeClose([this] { return pSession->Busy(); }, [this] { pSession->RequestCancel(); },
                               [this] {
                                   Timer1Timer();
                                   Timer1->stop();
                               });
    }
    // The window closes with OK whichever way it was closed.
    Timer1->stop();
    DateTime_Timer->stop();
    ReadWriteCfgProgress_Form->hide();
    SetBusy(false);
    CloseObjects();
    NewSession();  // the session forgets the closed thread
    if (pIOData && IO_Data_CheckBox->isChecked()) pIOData->close();
    QDialog::done(QDialog::Accepted);
}

void TConfig_Form::resizeEvent(QResizeEvent* pEvent)
{
    QDialog::resizeEvent(pEvent);
    CenterProgress();
}

void TConfig_Form::moveEvent(QMoveEvent* pEvent)
{
    QDialog::moveEvent(pEvent);
    CenterProgress();
}

void TConfig_Form::CenterProgress()
{
    const QRect r = frameGeometry();
    ReadWriteCfgProgress_Form->SetPosition(r.top(), r.left(), r.width(), r.height());
}

void TConfig_Form::IODataToggled(bool bOn)
{
    if (ReaderThread* p = pConnection ? pConnection->Thread() : nullptr) {
        p->ActiveIODataLog(bOn);
        p->IODataLogWithCommPort(bOn);
    }
    if (pIOData) {
        if (bOn && isVisible()) ShowWindow(pIOData, this, {}, false);
        else if (!bOn) pIOData->hide();
    }
}

// --- sequence engine -----------------------------------------------------------------------------------------

void TConfig_Form::Start(bool bStarted)
{
    if (bStarted) Timer1Timer();
}

void TConfig_Form::Timer1Timer()
{
    // A message box shown from a step turns the event loop; no second step may run meanwhile.
    if (bInTick || !pChannel) return;
    bInTick = true;
    Timer1->stop();
    // Collecting an answer and handing over the next command happen in one go; the thread's completion report
    // brings the next step, so a sequence costs the line's time and not the timer's.
    for (int i = 0; i < 8 && pSession->Busy(); ++i) {
        pSession->Tick();
        if (pChannel->InFlight()) break;
    }
    bInTick = false;
    if (isVisible()) Timer1->start();
}

// --- session view --------------------------------------------------------------------------------------------

void TConfig_Form::ShowMessage(const std::string& sText) { velmo::gui::ShowMessage(this, CAPTION, TrSession(sText)); }

bool TConfig_Form::Confirm(const std::string& sText) { return AskYesNo(this, CAPTION, TrSession(sText)); }

bool TConfig_Form::AskValue(const std::string& sCaption, const std::string& sPrompt, std::string& sValue)
{
    QString v;
    if (!AskText(this, ToQ(sCaption), TrSession(sPrompt), ToQ(sValue), v)) return false;
    sValue = FromQ(v);
    return true;
}

void TConfig_Form::SetBusy(bool bBusy)
{
    if (bBusy == bBusyCursor) return;
    bBusyCursor = bBusy;
    if (bBusy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

void TConfig_Form::ProgressStart(bool bRead, int iMax)
{
    ReadWriteCfgProgress_Form->InitHeader(bRead, iMax);
    CenterProgress();
    ReadWriteCfgProgress_Form->show();
}

void TConfig_Form::ProgressStep(int iBy) { ReadWriteCfgProgress_Form->StepBy(iBy); }

void TConfig_Form::ProgressClose() { ReadWriteCfgProgress_Form->hide(); }

void TConfig_Form::LoggerStateRead()
{
    const TKvrLines& l = pSession->LoggerStatus();
    const int n = static_cast<int>(l.size() / 2);
    KvrStatus_StringGrid->setRowCount(std::max(n, 1));
    auto Trim = [](const std::string& s) { return Latin1(s).trimmed(); };
    for (int i = 0; i < n; ++i) {
        KvrStatus_StringGrid->setItem(i, 0, new QTableWidgetItem(Trim(l[static_cast<size_t>(2 * i)])));
        KvrStatus_StringGrid->setItem(i, 1, new QTableWidgetItem(Trim(l[static_cast<size_t>(2 * i + 1)])));
    }
    if (!pSession->HwIdLabel().empty()) Cfg_Source_Label->setText(Latin1(pSession->HwIdLabel()));
}

void TConfig_Form::ConfigTextChanged() { TreePage->ShowConfigText(*pSession); }

void TConfig_Form::SetDefinitions(const std::vector<TIniDevice>* pDevices) { TreeEditor->SetDefinitions(pDevices); }

void TConfig_Form::ConfigurationLoaded()
{
    TreePage->DisplayChannelConfiguration(*pSession, TreeEditor->iDevDescInd, TreeEditor->iChDescInd);
    TreeEditor->Refresh();
    Write_CFG_ToFile_Button->setEnabled(true);
}

void TConfig_Form::CrcCompared()
{
    TreePage->ShowLoggerCrc(*pSession);
    TreePage->UpdateCrcColours(pSession->CrcDiffers());
}

void TConfig_Form::DisplayMmConfiguration()
{
    const TTeleOutputSettings s = UnpackTeleOutputSettings(pSession->MmCfgPc());
    const int a[10] = {s.iDateFormat, s.iTimeFormat, s.iDateSep, s.iTimeSep,  s.iDatePos,
                       s.iTimePos,    s.iTavixTimeEnable, s.iTavixTimePos, s.iSepChar, s.iFraming};
    bFillingMm = true;
    for (size_t i = 0; i < 10; ++i) {
        QComboBox* p = MmCfg_ComboBoxes[i];
        p->setCurrentIndex(a[i] >= 0 && a[i] < p->count() ? a[i] : 0);
    }
    bFillingMm = false;
}

void TConfig_Form::MarkMmDifferences()
{
    const std::array<bool, 10> d = TeleOutputFieldsDiffer(pSession->MmCfgPc(), pSession->MmCfgLogger());
    for (size_t i = 0; i < 10; ++i) SetMarkedRed(MmCfg_ComboBoxes[i], d[i]);
}

void TConfig_Form::TeleOutputWordRead()
{
    DisplayMmConfiguration();
    MarkMmDifferences();
}

void TConfig_Form::TeleOutputWordUnread()
{
    for (QComboBox* p : MmCfg_ComboBoxes) SetMarkedRed(p, true);
}

void TConfig_Form::MmComboChanged()
{
    if (bFillingMm) return;
    TTeleOutputSettings s;
    s.iDateFormat = MmCfg_ComboBoxes[0]->currentIndex();
    s.iTimeFormat = MmCfg_ComboBoxes[1]->currentIndex();
    s.iDateSep = MmCfg_ComboBoxes[2]->currentIndex();
    s.iTimeSep = MmCfg_ComboBoxes[3]->currentIndex();
    s.iDatePos = MmCfg_ComboBoxes[4]->currentIndex();
    s.iTimePos = MmCfg_ComboBoxes[5]->currentIndex();
    s.iTavixTimeEnable = MmCfg_ComboBoxes[6]->currentIndex();
    s.iTavixTimePos = MmCfg_ComboBoxes[7]->currentIndex();
    s.iSepChar = MmCfg_ComboBoxes[8]->currentIndex();
    s.iFraming = MmCfg_ComboBoxes[9]->currentIndex();
    pSession->SetMmCfgPc(PackTeleOutputSettings(s));
    MarkMmDifferences();
}

void TConfig_Form::CalTableCell(int iRow, int iCol, const std::string& sText)
{
    if (QTableWidgetItem* p = AnalogIn_GainOffset_StringGrid->item(iRow, iCol)) p->setText(ToQ(sText));
}

void TConfig_Form::CalLog(const std::string& sLine) { CalLog_Memo->appendPlainText(ToQ(sLine)); }

bool TConfig_Form::ConfirmConfigWrite(const std::vector<TKvrDiffEntry>& Diff, const std::string& sBackupFile)
{
    if (ConfirmWriteHook) return ConfirmWriteHook(Diff, sBackupFile);
    QDialog d(this);
    d.setWindowTitle(CAPTION);
    auto* pLayout = new QVBoxLayout(&d);
    auto* pHead = new QLabel(&d);
    pHead->setWordWrap(true);
    pHead->setText(tr("Die bisherige Konfiguration des Loggers ist gesichert in:") + QStringLiteral("\n") +
                   ToQ(sBackupFile) + QStringLiteral("\n\n") +
                   (Diff.empty() ? tr("Die zu schreibende Konfiguration unterscheidet sich nicht von der des Loggers.")
                                 : tr("Diese Felder werden geändert:")));
    pLayout->addWidget(pHead);
    if (!Diff.empty()) {
        auto* pTable = new QTableWidget(static_cast<int>(Diff.size()), 5, &d);
        pTable->setHorizontalHeaderLabels({tr("Eintrag"), tr("Bezeichnung"), tr("Feld"), tr("Alt"), tr("Neu")});
        pTable->verticalHeader()->hide();
        pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
        for (int i = 0; i < static_cast<int>(Diff.size()); ++i) {
            const TKvrDiffEntry& e = Diff[static_cast<size_t>(i)];
            const QString sKey = e.Kind == TKvrDiffKind::enAdded     ? tr("(neu)")
                                 : e.Kind == TKvrDiffKind::enRemoved ? tr("(entfernt)")
                                                                     : Latin1(e.sKey);
            const QString a[5] = {ToQ(e.sRecord), Latin1(e.sLabel), sKey, Latin1(e.sOld), Latin1(e.sNew)};
            for (int c = 0; c < 5; ++c) pTable->setItem(i, c, new QTableWidgetItem(a[c]));
        }
        pTable->resizeColumnsToContents();
        pTable->horizontalHeader()->setStretchLastSection(true);
        pTable->setMinimumSize(560, 220);
        pLayout->addWidget(pTable, 1);
    }
    auto* pQuestion = new QLabel(tr("Konfiguration jetzt in den Logger schreiben?"), &d);
    pLayout->addWidget(pQuestion);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, &d);
    connect(pButtons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    pLayout->addWidget(pButtons);
    return d.exec() == QDialog::Accepted;
}

bool TConfig_Form::OfferRestore(const std::string& sReason, const std::string& sBackupFile)
{
    return AskYesNo(this, CAPTION,
                    TrSession(sReason) + QStringLiteral("\n\n") +
                        tr("Soll die gesicherte Konfiguration wieder in den Logger geschrieben werden?") +
                        QStringLiteral("\n") + ToQ(sBackupFile));
}

void TConfig_Form::SafeWriteFinished(TSafeWriteResult Result)
{
    TreePage->UpdateDifferenciesTreeView(*pSession);
    if (Result == TSafeWriteResult::enRestored)
        velmo::gui::ShowMessage(this, CAPTION,
                                tr("Die gesicherte Konfiguration wurde wieder in den Logger geschrieben:") +
                                    QStringLiteral("\n") + ToQ(pSession->SafeWriteBackupFile()));
    else if (Result == TSafeWriteResult::enRestoreFailed)
        velmo::gui::ShowMessage(this, CAPTION,
                                tr("Die gesicherte Konfiguration konnte nicht zurückgeschrieben werden. Sie liegt in:") +
                                    QStringLiteral("\n") + ToQ(pSession->SafeWriteBackupFile()));
}

// --- buttons without a sequence --------------------------------------------------------------------------------

void TConfig_Form::DateTimeTimer()
{
    if (PageControl1->currentWidget() != Status_TabSheet) return;
    if (UseActTime_CheckBox->isChecked()) Uhrzeit_DateTimePicker->setTime(QTime::currentTime());
    if (UseActDate_CheckBox->isChecked()) Datum_DateTimePicker->setDate(QDate::currentDate());
}

void TConfig_Form::ReadCfgFromFile()
{
    const QString sFile = AskOpenFileName(this, tr("Konfiguration aus Datei lesen."), tr("Textdateien (*.txt)"));
    if (sFile.isEmpty() || !QFileInfo::exists(sFile)) return;
    LoadCfgFile(sFile);
}

void TConfig_Form::LoadCfgFile(const QString& sFile)
{
    const int r = pSession->LoadConfigFile(FromQ(sFile));
    if (r == -2 || r == -3) {
        QString sText = TrSession(std::string(MSG_CONFIG_READ_FAILED));
        for (const std::string& p : pSession->LoadProblems()) sText += QStringLiteral("\n") + ToQ(p);
        velmo::gui::ShowMessage(this, CAPTION, sText);
    }
    // The copies were replaced (also by a text that is not complete): the tree shows what was decoded.
    if (r != -1 && r != 0) TreePage->DisplayChannelConfiguration(*pSession);
}

void TConfig_Form::WriteCfgToFile()
{
    QString sFile = SaveFileName(this, tr("Konfiguration in eine Datei schreiben."), tr("Textdateien (*.txt)"),
                                 QStringLiteral("txt"));
    if (sFile.isEmpty()) return;
    if (pSession->SaveConfigFile(FromQ(sFile)) != 0)
        velmo::gui::ShowMessage(this, CAPTION, tr("Die Datei kann nicht geschrieben werden:") + QStringLiteral("\n") +
                                                   sFile);
}

void TConfig_Form::ResetCfg()
{
    pSession->LoadDefaultConfiguration();
    pSession->WorkingCopyEdited();
    TreePage->DisplayChannelConfiguration(*pSession);
    TreeEditor->Refresh();
}

void TConfig_Form::OpenHelpDocument()
{
    const std::filesystem::path File = ResolveDataFile(Folders.DataDir, KVR_HELP_DOCUMENT);
    if (File.empty() || !std::filesystem::is_regular_file(File)) {
        velmo::gui::ShowMessage(this, CAPTION,
                                tr("Die Hilfedatei wurde nicht gefunden:") + QStringLiteral("\n") +
                                    QString::fromLatin1(KVR_HELP_DOCUMENT));
        return;
    }
    if (!OpenUrl(QUrl::fromLocalFile(QString::fromStdString(File.string()))))
        velmo::gui::ShowMessage(this, CAPTION,
                                tr("Die Hilfedatei kann nicht angezeigt werden: es ist kein Programm für PDF-Dateien "
                                   "eingerichtet.") +
                                    QStringLiteral("\n") + QString::fromStdString(File.string()));
}

void TConfig_Form::GenerateUserManual()
{
    const auto Rows = KvrChannelTableRows(pSession->ChannelDescList_PC.data(), IsGermanActive());
    const std::filesystem::path Base = Folders.WriteDir / KVR_CHANNEL_TABLE_FILE;
    if (WriteKvrChannelTable(Base.string(), Rows) != 0) {
        velmo::gui::ShowMessage(this, CAPTION, tr("Die Datei kann nicht geschrieben werden:") + QStringLiteral("\n") +
                                                   QString::fromStdString(Base.string()) + QStringLiteral(".fodt"));
        return;
    }
    const QString sFodt = QString::fromStdString(Base.string()) + QStringLiteral(".fodt");
    const QString sHtml = QString::fromStdString(Base.string()) + QStringLiteral(".html");
    if (!AskYesNo(this, CAPTION,
                  tr("Die Kanaltabelle wurde geschrieben:") + QStringLiteral("\n") + sFodt + QStringLiteral("\n") +
                      sHtml + QStringLiteral("\n\n") + tr("Wollen Sie das Dokument jetzt öffnen?")))
        return;
    if (!OpenUrl(QUrl::fromLocalFile(sFodt)) && !OpenUrl(QUrl::fromLocalFile(sHtml)))
        velmo::gui::ShowMessage(this, CAPTION,
                                tr("Das Dokument kann nicht geöffnet werden: es ist kein passendes Programm "
                                   "eingerichtet.") +
                                    QStringLiteral("\n") + sFodt);
}

void TConfig_Form::CalButtonClick(int k)
{
    if (k < 0 || k >= 20 || !Connected()) return;
    const int iRow = k / 2 + 1;
    if (k % 2 == 0) Start(pSession->StartSetCalDefaults(iRow));
    else Start(pSession->StartCalibration(iRow));
}

}  // namespace velmo::gui
