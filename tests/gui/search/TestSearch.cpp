// The search through the real main window against simulated devices on ptys: rows, properties, buttons and
// log lines; stop after the first device; closing during a search with silent devices; the screenshots.
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolBar>
#include <QTreeWidget>

#include "GuiTestUtil.h"
#include "app/FoundDeviceGrid.h"
#include "app/Language.h"
#include "app/MainWindow.h"

using namespace velmo;
using namespace velmo::gui;

namespace {

// Only these baud rates checked, only these ports checked.
void ChooseSearch(TMainForm& w, const QStringList& Ports, const QStringList& Bauds)
{
    for (int i = 0; i < w.ComPorts_CheckListBox->topLevelItemCount(); ++i) {
        QTreeWidgetItem* p = w.ComPorts_CheckListBox->topLevelItem(i);
        p->setCheckState(0, Ports.contains(p->text(0)) ? Qt::Checked : Qt::Unchecked);
    }
    for (int i = 0; i < w.Baudrates_CheckListBox->count(); ++i) {
        QListWidgetItem* p = w.Baudrates_CheckListBox->item(i);
        p->setCheckState(Bauds.contains(p->text()) ? Qt::Checked : Qt::Unchecked);
    }
}

bool WaitSearchEnd(TMainForm& w, int iSeconds)
{
    QElapsedTimer t;
    t.start();
    while (w.IsSearching() && t.elapsed() < iSeconds * 1000) QTest::qWait(20);
    return !w.IsSearching();
}

// Found devices as "name@port#id".
QStringList Found(const TMainForm& w)
{
    QStringList l;
    for (const auto& d : w.DevParaDetails())
        l << QString::fromStdString(d.sName.str() + "@" + d.sPort.str() + "#" + d.sId.str());
    l.sort();
    return l;
}

}  // namespace

class TestSearch : public QObject {
    Q_OBJECT
private slots:
    void searchTwoPortsWithIdRange();
    void stopAfterFirstDevice();
    void noSerialPortsMessage();
    void ethernetSearch();
    void closesPromptlyDuringSearchWithSilentDevices();
    void screenshotsAfterDemoSearch();
};

void TestSearch::searchTwoPortsWithIdRange()
{
    const std::string sDir = guitest::TempDir();
    guitest::TSim Sim({"--device", guitest::DataFile("Velmo_7.3100_NimboSensorUS_NHTFB.ini"),
                       "--id",     "0",
                       "--baud",   "19200",
                       "--pty",    sDir + "/a",
                       "--device", guitest::DataFile("Velmo_2.1285_HygroThermoTransmitter.ini"),
                       "--id",     "1",
                       "--baud",   "9600",
                       "--pty",    sDir + "/b",
                       "--bus",    "rs485",
                       "--device", guitest::DataFile("Velmo_2.1285_HygroThermoTransmitter.ini"),
                       "--id",     "2",
                       "--baud",   "9600",
                       "--bus",    "rs485",
                       "--device", guitest::DataFile("Velmo_8.4452_Datalogger-KVR.ini"),
                       "--id",     "0",
                       "--baud",   "9600",
                       "--pty",    sDir + "/c"},
                      {sDir + "/a", sDir + "/b", sDir + "/c"});
    guitest::WriteSerialPorts(sDir, {{11, sDir + "/a"}, {12, sDir + "/b"}, {13, sDir + "/c"}});
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.resize(1200, 800);
    w.show();
    ChooseSearch(w, {QStringLiteral("COM11"), QStringLiteral("COM12"), QStringLiteral("COM13")},
                 {QStringLiteral("9600"), QStringLiteral("19200")});
    w.chkCheckId->setChecked(true);
    w.edStartId->setText(QStringLiteral("0"));
    w.edEndId->setText(QStringLiteral("2"));
    w.edReadTimeout->setText(QStringLiteral("150"));
    w.StartSearch();
    QVERIFY(w.IsSearching());
    // Locked while it runs, and the GUI keeps turning (the timer drives the session).
    QVERIFY(!w.ToolBar->isEnabled());
    QVERIFY(!w.Baudrates_CheckListBox->isEnabled());
    QVERIFY(w.grpResults->isVisible());
    QVERIFY(!w.Search_Button->isVisible());
    QVERIFY(WaitSearchEnd(w, 120));
    QVERIFY(w.ToolBar->isEnabled());
    QCOMPARE(Found(w),
             (QStringList{QStringLiteral("Datalogger-KVR@COM13#00"), QStringLiteral("Hygro-Thermogeber HTB@COM12#01"),
                          QStringLiteral("Hygro-Thermogeber HTB@COM12#02"),
                          QStringLiteral("NIMBO SENSOR US NHTFB@COM11#00")}));
    TFoundDeviceGrid* g = w.SearchResults_StringGrid;
    QCOMPARE(g->rowCount(), 4);
    int iLogger = -1;
    for (int i = 0; i < 4; ++i)
        if (w.DevParaDetails()[static_cast<size_t>(i)].sArtNo.str() == KVR_ARTICLE_NO) iLogger = i;
    QVERIFY(iLogger >= 0);
    const QString sText = TFoundDeviceGrid::PropertyText(w.DevParaDetails()[static_cast<size_t>(iLogger)]);
    QVERIFY(sText.contains(QStringLiteral("    Port      : COM13\r\n    Baudrate  : 9600\r\n")));
    QVERIFY(sText.contains(QStringLiteral("Art.-Nr.      : 8.4452.00.000\r\n")));
    g->scrollTo(g->model()->index(iLogger, 3));
    QCoreApplication::processEvents();
    QVERIFY(g->TerminalButton(iLogger)->isVisible());
    QVERIFY(g->ConfigButton(iLogger)->isVisible());
    for (int i = 0; i < 4; ++i)
        if (i != iLogger) QVERIFY(!g->ConfigButton(i)->isVisible());
    QVERIFY(g->TerminalButton(iLogger)->isEnabled());
    // The log of the set-up, one block per answer (ids 0..2 on each port, failures with their error text).
    const QString sLog = w.SearchLog_Memo->toPlainText();
    const QString sDashes(45, QLatin1Char('-'));
    QVERIFY(sLog.startsWith(
        sDashes + QStringLiteral("\n------------- Create COM Objects ------------\nopen COM11,19200,0,0,8,0,\n")));
    QVERIFY(QRegularExpression(QStringLiteral("--------- COM12,9600,[^\n]* ------------\nanswer: !01TA"))
                .match(sLog)
                .hasMatch());
    QVERIFY(sLog.contains(QStringLiteral("Error at command \"%AUTO_DETECT%01\"")));
    QCOMPARE(sLog.count(QStringLiteral("--------- COM11,")), 6);  // before and after, 3 ids
}

void TestSearch::stopAfterFirstDevice()
{
    const std::string sDir = guitest::TempDir();
    guitest::TSim Sim({"--device", guitest::DataFile("Velmo_7.3100_NimboSensorUS_NHTFB.ini"), "--id", "0", "--baud",
                       "19200", "--pty", sDir + "/a"},
                      {sDir + "/a"});
    guitest::TSilentPty Silent(sDir + "/s");
    guitest::WriteSerialPorts(sDir, {{21, sDir + "/a"}, {22, sDir + "/s"}});
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.show();
    ChooseSearch(w, {QStringLiteral("COM21"), QStringLiteral("COM22")}, {QStringLiteral("19200")});
    w.chkStopAfterFirst->setChecked(true);
    w.edReadTimeout->setText(QStringLiteral("150"));
    w.StartSearch();
    // The silent port alone would keep the search going far longer; the first find ends it.
    QVERIFY(WaitSearchEnd(w, 60));
    QCOMPARE(Found(w), QStringList{QStringLiteral("NIMBO SENSOR US NHTFB@COM21#00")});
}

void TestSearch::noSerialPortsMessage()
{
    const std::string sDir = guitest::TempDir();
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.show();
    w.ComPorts_CheckListBox->clear();
    w.rbEthernet->setChecked(true);  // the check applies in Ethernet mode too
    w.StartSearch();
    QCOMPARE(Answers.Messages, QStringList{QStringLiteral("Keine seriellen Schnittstellen gefunden!")});
    QVERIFY(!w.IsSearching());
    QVERIFY(w.ToolBar->isEnabled());
}

void TestSearch::ethernetSearch()
{
    const std::string sDir = guitest::TempDir();
    const int iPort = 20000 + static_cast<int>(getpid() % 20000);
    guitest::TSim Sim({"--device", guitest::DataFile("Velmo_7.6640_UltrasonicWind2D.ini"), "--id", "0", "--baud",
                       "9600", "--tcp", std::to_string(iPort)},
                      {});
    QTest::qWait(500);
    guitest::TSilentPty Pty(sDir + "/a");  // the search needs a serial port list, also in Ethernet mode
    guitest::WriteSerialPorts(sDir, {{41, sDir + "/a"}});
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.show();
    w.rbEthernet->setChecked(true);
    QVERIFY(!w.edIpAddress->isHidden() && w.Baudrates_CheckListBox->isHidden());
    w.edIpAddress->setText(QStringLiteral("127.0.0.1"));
    w.edIpPort->setText(QString::number(iPort));
    w.edReadTimeout->setText(QStringLiteral("150"));
    w.StartSearch();
    QVERIFY(WaitSearchEnd(w, 120));
    QVERIFY(w.SearchLog_Memo->toPlainText().contains(QStringLiteral("open 127.0.0.1,") + QString::number(iPort)));
    QCOMPARE(w.DevParaDetails().size(), size_t(1));
    QCOMPARE(w.DevParaDetails()[0].sName.str(), std::string("Ultraschall-Windsensor 2D"));
}

void TestSearch::closesPromptlyDuringSearchWithSilentDevices()
{
    const std::string sDir = guitest::TempDir();
    guitest::TSilentPty a(sDir + "/a");
    guitest::TSilentPty b(sDir + "/b");
    guitest::WriteSerialPorts(sDir, {{31, sDir + "/a"}, {32, sDir + "/b"}});
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.show();
    ChooseSearch(w, {QStringLiteral("COM31"), QStringLiteral("COM32")},
                 {QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("57600"), QStringLiteral("115200")});
    w.chkShowIOData->setChecked(true);  // the reader threads then call into the I/O data window as well
    w.StartSearch();
    QTest::qWait(1500);
    QVERIFY(w.IsSearching());
    QElapsedTimer t;
    t.start();
    w.close();
    // A blocked call into the window would hang here; the search with default time-outs would take minutes.
    QVERIFY(!w.IsSearching());
    QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
}

void TestSearch::screenshotsAfterDemoSearch()
{
    // The demo's devices: COM1 NimboSensorUS, COM2 two hygro-thermo transmitters, COM3 the logger, COM4 a
    // Modbus barometer.
    const std::string sDir = guitest::TempDir();
    guitest::TSim Sim({"--device", guitest::DataFile("Velmo_7.3100_NimboSensorUS_NHTFB.ini"),
                       "--id",     "0",
                       "--baud",   "19200",
                       "--pty",    sDir + "/ttyCOM1",
                       "--device", guitest::DataFile("Velmo_2.1285_HygroThermoTransmitter.ini"),
                       "--id",     "1",
                       "--baud",   "9600",
                       "--pty",    sDir + "/ttyCOM2",
                       "--bus",    "rs485",
                       "--device", guitest::DataFile("Velmo_2.1285_HygroThermoTransmitter.ini"),
                       "--id",     "2",
                       "--baud",   "9600",
                       "--bus",    "rs485",
                       "--device", guitest::DataFile("Velmo_8.4452_Datalogger-KVR.ini"),
                       "--id",     "0",
                       "--baud",   "9600",
                       "--pty",    sDir + "/ttyCOM3",
                       "--device", guitest::DataFile("Velmo_3.1172_BarometerModbus.ini"),
                       "--id",     "1",
                       "--baud",   "19200",
                       "--pty",    sDir + "/ttyCOM4"},
                      {sDir + "/ttyCOM1", sDir + "/ttyCOM2", sDir + "/ttyCOM3", sDir + "/ttyCOM4"});
    guitest::WriteSerialPorts(
        sDir, {{1, sDir + "/ttyCOM1"}, {2, sDir + "/ttyCOM2"}, {3, sDir + "/ttyCOM3"}, {4, sDir + "/ttyCOM4"}});
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.resize(1280, 960);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (const int iLanguage : {GERMAN, ENGLISH}) {
        w.SwitchLanguage(iLanguage);
        w.actDetails->trigger();  // settings and the search log in view
        ChooseSearch(w,
                     {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4")},
                     {QStringLiteral("9600"), QStringLiteral("19200")});
        w.chkCheckId->setChecked(true);
        w.edStartId->setText(QStringLiteral("0"));
        w.edEndId->setText(QStringLiteral("2"));
        w.edReadTimeout->setText(QStringLiteral("150"));
        w.StartSearch();
        QVERIFY(WaitSearchEnd(w, 180));
        // The Modbus barometer answers more than one id of the range, so it may come twice.
        QStringList Distinct = Found(w);
        Distinct.removeDuplicates();
        QCOMPARE(Distinct.size(), 5);
        QTest::qWait(100);
        const QString sFile = QStringLiteral(VELMO_BINARY_DIR) +
                              (iLanguage == GERMAN ? QStringLiteral("/screenshot-main-window-DEU.png")
                                                   : QStringLiteral("/screenshot-main-window-ENG.png"));
        QVERIFY(w.grab().save(sFile));
    }
    w.SwitchLanguage(GERMAN);
}

QTEST_MAIN(TestSearch)
#include "TestSearch.moc"
