// The search through the real main window against simulated devices on ptys: rows, properties, buttons and
// log lines; stop after the first device; closing during a search with silent devices; the screenshots.
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolBar>
#include <QTreeWidget>

#include "GuiTestUtil.h"
#include "app/FoundDeviceGrid.h"
#include "app/Language.h"
#include "app/MainWindow.h"
#include "reader/IODataWindow.h"
#include "reader/QtIODataView.h"
#include "terminal/TerminalWindow.h"
#include <QTimer>

using namespace velmo;
using namespace velmo::gui;

namespace {

// Only these baud rates checked, only these ports checked.
void ChooseSearch(TMainForm& w, const QStringList& Ports, const QStringList& Bauds)
{
    // Boxes that are not named are unchecked, so nothing from the start state or an earlier search
    // stays chosen. A name the list does not hold is passed over silently and leaves nothing
    // checked for it. The order of the names has no effect.
    for (int i = 0; i < w.Settings->ComPorts_CheckListBox->topLevelItemCount(); ++i) {
        QTreeWidgetItem* p = w.Settings->ComPorts_CheckListBox->topLevelItem(i);
        p->setCheckState(0, Ports.contains(p->text(0)) ? Qt::Checked : Qt::Unchecked);
    }
    for (int i = 0; i < w.Settings->Baudrates_CheckListBox->count(); ++i) {
        QListWidgetItem* p = w.Settings->Baudrates_CheckListBox->item(i);
        p->setCheckState(Bauds.contains(p->text()) ? Qt::Checked : Qt::Unchecked);
    }
}

// The wait has to turn the event loop, because a timer in the GUI thread drives the search; with a
// plain sleep it would not get on. Returns false if the search still runs after iSeconds.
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
    // The ports are searched side by side, so the order of the finds varies from run to run.
    // Sorting makes the result comparable; the expected lists in the tests are therefore
    // alphabetical and not in the order of discovery.
    l.sort();
    return l;
}

// Threads of this process (the reader threads and serial workers of a search among them); the workers of Qt's
// thread pool come and go on their own and are not counted.
int ThreadsNow()
{
    int n = 0;
    // Linux keeps one directory per thread here, with the thread's name in "comm". rfind with
    // position 0 tests the start of the name only, and the comparison adds 1 for a thread that is
    // not a pool worker: three threads with one pool worker among them give 2.
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/task"))
        n += guitest::ReadFile(e.path() / "comm").rfind("Thread (pooled)", 0) != 0;
    return n;
}

// Their names, for a failure message.
QString ThreadNames()
{
    QStringList l;
    // Pool workers are listed here too, unlike in ThreadsNow, so the list can be longer than the
    // number compared. trimmed() takes off the newline that ends each "comm".
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/task"))
        l << QString::fromStdString(guitest::ReadFile(e.path() / "comm")).trimmed();
    return l.join(QLatin1Char(','));
}

// The ratio is rounded to a whole number: 1.25 gives "scale1", 1.5 and 2.0 both give "scale2" and
// so the same file names.
QString ScaleTag(const QWidget& w)
{
    return QStringLiteral("scale") + QString::number(qRound(w.devicePixelRatioF()));
}

}  // namespace

// Each test has its own temporary folder, its own main window and its own Answers in place of the
// message boxes. The tests that search serial ports write the port list before they build the
// window, then choose ports and rates, start the search and let the event loop turn until it ends
// or is stopped. Simulators give the answers; silent ptys keep a search busy for as long as a test
// needs it to run.
class TestSearch : public QObject {
    Q_OBJECT
private slots:
    void searchTwoPortsWithIdRange();
    void stopAfterFirstDevice();
    void noSerialPortsMessage();
    void ethernetSearch();
    void closesPromptlyDuringSearchWithSilentDevices();
    void portThatWillNotOpenIsNamedOnceWithItsReason();
    void screenshotsAfterDemoSearch();
    void progressLineAndCancel();
    void devicesAppearWhileTheSearchRuns();
    void ioBlocksOfTwoPortsStayWhole();
    void searchTerminalAndCommandWithTheKeyboardAlone();
};

void TestSearch::searchTwoPortsWithIdRange()
{
    const std::string sDir = guitest::TempDir();
    // Four devices on three ptys: the third names no pty of its own and shares the RS-485 line of
    // the second. COM12 must therefore yield two rows, ids 1 and 2.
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
    // Has to be written before the window is built, which gets the same folder and offers these
    // ports in its list.
    guitest::WriteSerialPorts(sDir, {{11, sDir + "/a"}, {12, sDir + "/b"}, {13, sDir + "/c"}});
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.resize(1200, 800);
    w.show();
    ChooseSearch(w, {QStringLiteral("COM11"), QStringLiteral("COM12"), QStringLiteral("COM13")},
                 {QStringLiteral("9600"), QStringLiteral("19200")});
    w.Settings->chkCheckId->setChecked(true);
    w.Settings->edStartId->setText(QStringLiteral("0"));
    w.Settings->edEndId->setText(QStringLiteral("2"));
    // A probe that nobody answers waits this long. On COM11 only id 0 of the range 0 to 2 answers,
    // so a long time-out would mostly be spent on nothing.
    w.Settings->edReadTimeout->setText(QStringLiteral("150"));
    w.StartSearch();
    // StartSearch returns while the search is still running; the checks up to WaitSearchEnd depend
    // on that.
    QVERIFY(w.IsSearching());
    // Locked while it runs, and the GUI keeps turning (the timer drives the session).
    QVERIFY(!w.Tools->ToolBar->isEnabled());
    QVERIFY(!w.Settings->Baudrates_CheckListBox->isEnabled());
    QVERIFY(w.grpResults->isVisible());
    QVERIFY(!w.Search_Button->isVisible());
    QVERIFY(WaitSearchEnd(w, 120));
    QVERIFY(w.Tools->ToolBar->isEnabled());
    QCOMPARE(Found(w),
             (QStringList{QStringLiteral("Datalogger-KVR@COM13#00"), QStringLiteral("Hygro-Thermogeber HTB@COM12#01"),
                          QStringLiteral("Hygro-Thermogeber HTB@COM12#02"),
                          QStringLiteral("NIMBO SENSOR US NHTFB@COM11#00")}));
    TFoundDeviceGrid* g = w.SearchResults_StringGrid;
    QCOMPARE(g->rowCount(), 4);
    // The rows stand in the order of discovery, so the logger's row is looked up by its article
    // number. The index in DevParaDetails is also the row in the grid, which the button checks
    // below rely on.
    int iLogger = -1;
    for (int i = 0; i < 4; ++i)
        if (w.DevParaDetails()[static_cast<size_t>(i)].sArtNo.str() == KVR_ARTICLE_NO) iLogger = i;
    QVERIFY(iLogger >= 0);
    const QString sText = TFoundDeviceGrid::PropertyText(w.DevParaDetails()[static_cast<size_t>(iLogger)]);
    QVERIFY(sText.contains(QStringLiteral("    Port      : COM13\r\n    Baudrate  : 9600\r\n")));
    QVERIFY(sText.contains(QStringLiteral("Art.-Nr.      : 8.4452.00.000\r\n")));
    // Brings the row's buttons into the visible part of the grid, and lets the pending layout
    // events run, before their visibility is checked.
    g->scrollTo(g->model()->index(iLogger, 3));
    QCoreApplication::processEvents();
    QVERIFY(g->TerminalButton(iLogger)->isVisible());
    QVERIFY(g->ConfigButton(iLogger)->isVisible());
    // Only a logger can be configured, so the other three rows must not show the button.
    for (int i = 0; i < 4; ++i)
        if (i != iLogger) QVERIFY(!g->ConfigButton(i)->isVisible());
    QVERIFY(g->TerminalButton(iLogger)->isEnabled());
    // The log of the set-up, one block per answer (ids 0..2 on each port, failures with their error text).
    const QString sLog = w.Run->SearchLog_Memo->toPlainText();
    // The first line of the log is exactly 45 dashes. The first open is COM11 at 19200 although
    // 9600 is named first above: ChooseSearch only checks boxes, the order of the rates is the
    // search's own.
    const QString sDashes(45, QLatin1Char('-'));
    QVERIFY(sLog.startsWith(
        sDashes + QStringLiteral("\n------------- Create COM Objects ------------\nopen COM11,19200,0,0,8,0,\n")));
    // [^\n]* cannot run past the end of the header line, so the answer has to stand directly below
    // its own header. A line from another port's thread between the two would break the match.
    QVERIFY(QRegularExpression(QStringLiteral("--------- COM12,9600,[^\n]* ------------\nanswer: !01TA"))
                .match(sLog)
                .hasMatch());
    QVERIFY(sLog.contains(QStringLiteral("Error at command \"%AUTO_DETECT%01\"")));
    // Six is also the count for a single baud rate. Had COM11 been tried at 9600 as well, after
    // the device was found at 19200, there would be twelve.
    QCOMPARE(sLog.count(QStringLiteral("--------- COM11,")), 6);  // before and after, 3 ids
}

void TestSearch::stopAfterFirstDevice()
{
    const std::string sDir = guitest::TempDir();
    guitest::TSim Sim({"--device", guitest::DataFile("Velmo_7.3100_NimboSensorUS_NHTFB.ini"), "--id", "0", "--baud",
                       "19200", "--pty", sDir + "/a"},
                      {sDir + "/a"});
    // This port opens but never answers, so without the stop option the search would have to try
    // it to the end.
    guitest::TSilentPty Silent(sDir + "/s");
    guitest::WriteSerialPorts(sDir, {{21, sDir + "/a"}, {22, sDir + "/s"}});
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.show();
    ChooseSearch(w, {QStringLiteral("COM21"), QStringLiteral("COM22")}, {QStringLiteral("19200")});
    w.Settings->chkStopAfterFirst->setChecked(true);
    w.Settings->edReadTimeout->setText(QStringLiteral("150"));
    w.StartSearch();
    // The silent port alone would keep the search going far longer; the first find ends it.
    QVERIFY(WaitSearchEnd(w, 60));
    QCOMPARE(Found(w), QStringList{QStringLiteral("NIMBO SENSOR US NHTFB@COM21#00")});
    // The window rests between searches; the next one runs to its end all the same.
    QTest::qWait(200);
    // Started with the settings left as they are. The result must again be one device: the second
    // search replaces the rows of the first and does not add to them.
    w.StartSearch();
    QVERIFY(w.IsSearching());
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
    // Emptied by hand, so the result does not depend on the serial ports of the machine that runs
    // the test.
    w.Settings->ComPorts_CheckListBox->clear();
    w.Settings->rbEthernet->setChecked(true);  // the check applies in Ethernet mode too
    w.StartSearch();
    // Comparing the whole list also makes sure that the message comes once and nothing else is
    // shown.
    QCOMPARE(Answers.Messages, QStringList{QStringLiteral("Keine seriellen Schnittstellen gefunden!")});
    QVERIFY(!w.IsSearching());
    QVERIFY(w.Tools->ToolBar->isEnabled());
}

void TestSearch::ethernetSearch()
{
    const std::string sDir = guitest::TempDir();
    // Test processes running at the same time get different ports in most cases. The result lies
    // between 20000 and 39999: process id 45123 gives 20000 + 5123 = 25123.
    const int iPort = 20000 + static_cast<int>(getpid() % 20000);
    guitest::TSim Sim({"--device", guitest::DataFile("Velmo_7.6640_UltrasonicWind2D.ini"), "--id", "0", "--baud",
                       "9600", "--tcp", std::to_string(iPort)},
                      {});
    // A TCP device has no pty whose appearance would show that the simulator is ready, so it gets
    // a fixed time to start listening.
    QTest::qWait(500);
    guitest::TSilentPty Pty(sDir + "/a");  // the search needs a serial port list, also in Ethernet mode
    guitest::WriteSerialPorts(sDir, {{41, sDir + "/a"}});
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.show();
    w.Settings->rbEthernet->setChecked(true);
    // isHidden() tells whether the field itself was hidden. isVisible() would also be false if
    // only a parent were not shown, and so could not tell the two modes apart.
    QVERIFY(!w.Settings->edIpAddress->isHidden() && w.Settings->Baudrates_CheckListBox->isHidden());
    w.Settings->edIpAddress->setText(QStringLiteral("127.0.0.1"));
    w.Settings->edIpPort->setText(QString::number(iPort));
    w.Settings->edReadTimeout->setText(QStringLiteral("150"));
    w.StartSearch();
    QVERIFY(WaitSearchEnd(w, 120));
    QVERIFY(w.Run->SearchLog_Memo->toPlainText().contains(QStringLiteral("open 127.0.0.1,") + QString::number(iPort)));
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
    w.Settings->chkShowIOData->setChecked(true);  // the reader threads then call into the I/O data window as well
    w.StartSearch();
    // Gives the reader threads time to get into their reads. The check after it makes sure that
    // close() really meets a running search and not one that is already over.
    QTest::qWait(1500);
    QVERIFY(w.IsSearching());
    QElapsedTimer t;
    t.start();
    // The event loop does not turn between this call and the next check, so close() itself has to
    // end the search before it returns.
    w.close();
    // A blocked call into the window would hang here; the search with default time-outs would take minutes.
    QVERIFY(!w.IsSearching());
    QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
}

void TestSearch::portThatWillNotOpenIsNamedOnceWithItsReason()
{
    // Listed, then gone before the search opens it (an adapter pulled): one message names it and says why.
    const std::string sDir = guitest::TempDir();
    // Held by pointer so that the pty can be taken away in the middle of the test, while the
    // window stays open.
    auto pPty = std::make_unique<guitest::TSilentPty>(sDir + "/a");
    guitest::WriteSerialPorts(sDir, {{33, sDir + "/a"}});
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.show();
    ChooseSearch(w, {QStringLiteral("COM33")}, {QStringLiteral("9600"), QStringLiteral("19200")});
    // Only now, after the window has listed the port and its box is checked; removed earlier, the
    // port might not be offered at all. remove() does no harm if the path went with the pty, it
    // then just returns false.
    pPty.reset();
    std::filesystem::remove(sDir + "/a");
    w.StartSearch();
    QTRY_VERIFY_WITH_TIMEOUT(!w.IsSearching(), 10000);
    const QString sWhy = QString::fromStdString("cannot open COM33 (" + sDir + "/a): no such device");
    // Two baud rates are checked, so opening could fail twice. The comparison of the whole list
    // allows a single message.
    QCOMPARE(Answers.Messages, QStringList{sWhy});
}

void TestSearch::screenshotsAfterDemoSearch()
{
    // The demo's devices: COM1 NimboSensorUS, COM2 two hygro-thermo transmitters, COM3 the logger, COM4 a
    // Modbus barometer.
    const std::string sDir = guitest::TempDir();
    // As in the first test, the second hygro-thermo transmitter names no pty and shares the line
    // of the one before it, so five devices sit on four ports.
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
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.resize(898, 504);  // what a new user sees
    // Pending layout and paint events run first, so the picture shows the current state. The names
    // come out as "screenshot-main-window-before-DEU-scale1.png". A QVERIFY that fails in here
    // leaves only the lambda, and the test goes on with the next step.
    auto Shot = [&](int iLanguage, const char* sWhen) {
        QCoreApplication::processEvents();
        const QString sFile = guitest::ShotDir() + QStringLiteral("/screenshot-main-window-") + QLatin1String(sWhen) +
                              (iLanguage == GERMAN ? QStringLiteral("-DEU-") : QStringLiteral("-ENG-")) + ScaleTag(w) +
                              QStringLiteral(".png");
        QVERIFY(w.grab().save(sFile));
    };
    for (const int iLanguage : {GERMAN, ENGLISH}) {
        w.SwitchLanguage(iLanguage);
        w.Tools->actDetails->trigger();  // settings and the search log in view
        ChooseSearch(w,
                     {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4")},
                     {QStringLiteral("9600"), QStringLiteral("19200")});
        w.Settings->chkCheckId->setChecked(true);
        w.Settings->edStartId->setText(QStringLiteral("0"));
        w.Settings->edEndId->setText(QStringLiteral("2"));
        w.Settings->edReadTimeout->setText(QStringLiteral("150"));
        Shot(iLanguage, "before");
        w.StartSearch();
        // A value above 0 means that the search has counted a probe, so the picture shows the bar
        // under way and not its empty start.
        QTRY_VERIFY_WITH_TIMEOUT(w.Run->pbProgress->value() > 0, 60000);
        QVERIFY(w.Run->ProgressRow->isVisible());
        Shot(iLanguage, "during");
        QVERIFY(WaitSearchEnd(w, 180));
        // The Modbus barometer answers more than one id of the range, so it may come twice.
        QStringList Distinct = Found(w);
        Distinct.removeDuplicates();
        // One on COM1, two on COM2, one each on COM3 and COM4. Found() joins name, port and id, so
        // the two transmitters stay apart by their ids and only true repeats drop out.
        QCOMPARE(Distinct.size(), 5);
        QVERIFY(!w.Run->ProgressRow->isVisible());
        // The first row's buttons are in view at the default size, the settings area shown.
        QTRY_VERIFY(w.SearchResults_StringGrid->PdfButton(0)->isVisible());
        QTRY_VERIFY(w.SearchResults_StringGrid->TerminalButton(0)->isVisible());
        QTest::qWait(100);
        Shot(iLanguage, "after");
    }
    // The tests that run after this one look for German texts, such as "Probe 1 von 24" and
    // "COM61: fertig".
    w.SwitchLanguage(GERMAN);
}

void TestSearch::progressLineAndCancel()
{
    const std::string sDir = guitest::TempDir();
    guitest::TSilentPty a(sDir + "/a");
    guitest::TSilentPty b(sDir + "/b");
    guitest::WriteSerialPorts(sDir, {{51, sDir + "/a"}, {52, sDir + "/b"}});
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(100);
    // Counted after the window is exposed and has settled, so the threads that the GUI starts for
    // itself belong to the base number. Counted earlier, they would look like threads left behind
    // by the search.
    const int iThreadsBefore = ThreadsNow();
    ChooseSearch(w, {QStringLiteral("COM51"), QStringLiteral("COM52")},
                 {QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("57600"), QStringLiteral("115200")});
    w.Settings->chkCheckId->setChecked(true);
    w.Settings->edStartId->setText(QStringLiteral("1"));
    w.Settings->edEndId->setText(QStringLiteral("3"));
    w.Settings->edReadTimeout->setText(QStringLiteral("1000"));  // the whole search would take minutes
    w.StartSearch();
    QVERIFY(w.Run->ProgressRow->isVisible());
    QVERIFY(w.Run->btnCancel->isVisible() && w.Run->btnCancel->isEnabled());
    // Port, baud rate and bus id being tried, and n of N probes: 2 ports x 3 ids x 4 rates.
    // Each port thread reports its first probe on its own time: wait for both (a loaded machine may take a while).
    QTRY_VERIFY_WITH_TIMEOUT(w.Run->lblProgress->toolTip().contains(QStringLiteral("COM51: 9600 Baud, ID 01")) &&
                                 w.Run->lblProgress->toolTip().contains(QStringLiteral("COM52: 9600 Baud, ID 01")),
                             10000);
    // Both ports are on their first probe, and either may have been counted when the text was
    // made, so 1 and 2 are both right. The total is fixed: 2 x 3 x 4 = 24.
    QVERIFY2(QRegularExpression(QStringLiteral("^Probe [12] von 24")).match(w.Run->lblProgress->toolTip()).hasMatch(),
             qPrintable(w.Run->lblProgress->toolTip()));
    QCOMPARE(w.Run->pbProgress->maximum(), 24);
    QVERIFY(ThreadsNow() > iThreadsBefore);
    QElapsedTimer t;
    t.start();
    // The click is handled before mouseClick returns. The checks that follow do not wait, so the
    // cancel handler itself has to stop the search and its threads.
    QTest::mouseClick(w.Run->btnCancel, Qt::LeftButton);
    QVERIFY(!w.IsSearching());
    QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));  // one read time-out, side by side
    QVERIFY(!w.Run->ProgressRow->isVisible());
    QVERIFY(w.Tools->ToolBar->isEnabled());
    QCOMPARE(w.Search().ThreadCount(), size_t(0));
    // Tried repeatedly, because the system may list a thread for a moment after it has ended. On
    // failure the message names the threads still there.
    QTRY_VERIFY2(ThreadsNow() == iThreadsBefore, qPrintable(ThreadNames()));
    QVERIFY(w.Run->SearchLog_Memo->toPlainText().contains(QStringLiteral("search cancelled by the user")));
    // Esc cancels as well.
    w.StartSearch();
    // Shows that a cancelled search leaves the window able to start another, and that Esc below
    // has something to cancel.
    QVERIFY(w.IsSearching());
    QTest::qWait(200);
    // Sent to the main window itself, so the key has to work without the cancel button having the
    // focus.
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.IsSearching());
}

void TestSearch::devicesAppearWhileTheSearchRuns()
{
    const std::string sDir = guitest::TempDir();
    guitest::TSim Sim({"--device", guitest::DataFile("Velmo_7.3100_NimboSensorUS_NHTFB.ini"), "--id", "0", "--baud",
                       "19200", "--pty", sDir + "/a"},
                      {sDir + "/a"});
    guitest::TSilentPty Silent(sDir + "/s");
    guitest::WriteSerialPorts(sDir, {{61, sDir + "/a"}, {62, sDir + "/s"}});
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.show();
    ChooseSearch(w, {QStringLiteral("COM61"), QStringLiteral("COM62")},
                 {QStringLiteral("19200"), QStringLiteral("9600"), QStringLiteral("57600"), QStringLiteral("115200")});
    w.Settings->edReadTimeout->setText(QStringLiteral("400"));  // the silent port keeps the search going
    w.StartSearch();
    QTRY_VERIFY_WITH_TIMEOUT(w.DevParaDetails().size() == 1, 20000);
    // The point of the test: one device is already listed while the silent port is still being
    // tried. If finds were only handed over at the end, this check would fail.
    QVERIFY(w.IsSearching());
    QCOMPARE(w.SearchResults_StringGrid->rowCount(), 1);
    QCOMPARE(w.DevParaDetails()[0].sName.str(), std::string("NIMBO SENSOR US NHTFB"));
    // COM61 reports itself finished on its own, independent of COM62.
    QVERIFY(w.Run->lblProgress->toolTip().contains(QStringLiteral("COM61: fertig")));
    // COM62 would go on through its remaining rates, so the test ends the search itself and does
    // not wait for it.
    w.CancelSearch();
    QCOMPARE(w.DevParaDetails().size(), size_t(1));  // what was found stays
}

void TestSearch::ioBlocksOfTwoPortsStayWhole()
{
    const std::string sDir = guitest::TempDir();
    guitest::TSim Sim({"--device", guitest::DataFile("Velmo_7.3100_NimboSensorUS_NHTFB.ini"), "--id", "0", "--baud",
                       "19200", "--pty", sDir + "/a", "--device",
                       guitest::DataFile("Velmo_2.1285_HygroThermoTransmitter.ini"), "--id", "1", "--baud", "19200",
                       "--pty", sDir + "/b"},
                      {sDir + "/a", sDir + "/b"});
    guitest::WriteSerialPorts(sDir, {{71, sDir + "/a"}, {72, sDir + "/b"}});
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.show();
    ChooseSearch(w, {QStringLiteral("COM71"), QStringLiteral("COM72")}, {QStringLiteral("19200")});
    // Switched on before the start, so the window receives the traffic from the first block on and
    // the count in threes below begins with a header.
    w.Settings->chkShowIOData->setChecked(true);
    w.Settings->chkCheckId->setChecked(true);
    w.Settings->edStartId->setText(QStringLiteral("0"));
    w.Settings->edEndId->setText(QStringLiteral("1"));
    w.Settings->edReadTimeout->setText(QStringLiteral("150"));
    w.StartSearch();
    QVERIFY(WaitSearchEnd(w, 60));
    QCOMPARE(Found(w).size(), 2);
    // Header, data, empty line: each block whole, both ports present, whatever order the threads came in. The
    // search log's lines stand between the blocks, each one whole.
    const QStringList Log = w.Run->SearchLog_Memo->toPlainText().split(QLatin1Char('\n'));
    QStringList Lines;
    int iLogLines = 0;
    // Takes the search log's lines out again by comparing texts. Empty lines are kept even though
    // the log may hold some too, because each block ends with one and the grouping below needs it.
    for (const QString& s : w.IO_Data_Form->AsciiView()->Lines()) {
        if (!s.isEmpty() && Log.contains(s))
            ++iLogLines;
        else
            Lines << s;
    }
    // Makes sure that the log's lines do reach this window; otherwise the sorting above would
    // prove nothing.
    QVERIFY(iLogLines > 0);
    // Together with the next check this means at least 15 lines, that is five blocks.
    QVERIFY(Lines.size() > 12);
    QCOMPARE(Lines.size() % 3, 0);
    int iCom71 = 0, iCom72 = 0;
    // Fits a line such as "READ COM71, 19200 8N1 (12:34:56:789 , 12Bytes ):". The milliseconds
    // follow a colon, and the blanks before the comma and the closing bracket are part of the
    // format.
    const QRegularExpression Header(
        QStringLiteral("^(READ|WRITE) COM7[12], 19200 8N1 \\(\\d\\d:\\d\\d:\\d\\d:\\d{3} , \\d+Bytes \\):$"));
    // Line i is the header, i + 1 the data, i + 2 the empty line. If two threads wrote into each
    // other's blocks, a header would turn up in the place of the data, or data in the place of a
    // header.
    for (int i = 0; i < Lines.size(); i += 3) {
        QVERIFY2(Header.match(Lines[i]).hasMatch(), qPrintable(QString::number(i) + QLatin1Char(' ') + Lines.mid(std::max(0, i - 3), 7).join(QLatin1Char('|'))));
        QVERIFY2(!Header.match(Lines[i + 1]).hasMatch(), qPrintable(Lines[i + 1]));
        QCOMPARE(Lines[i + 2], QString());
        (Lines[i].contains(QStringLiteral("COM71")) ? iCom71 : iCom72)++;
    }
    QVERIFY(iCom71 > 0 && iCom72 > 0);
}

void TestSearch::searchTerminalAndCommandWithTheKeyboardAlone()
{
    const std::string sDir = guitest::TempDir();
    guitest::TSim Sim({"--device", guitest::DataFile("Velmo_7.3100_NimboSensorUS_NHTFB.ini"), "--id", "3", "--baud",
                       "19200", "--pty", sDir + "/a"},
                      {sDir + "/a"});
    guitest::WriteSerialPorts(sDir, {{73, sDir + "/a"}});
    guitest::TAnswers Answers;
    Answers.Install();
    TMainForm w(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    w.show();
    w.activateWindow();
    // QApplication::focusWidget() is null while no window of the program is active, and the focus
    // checks and key presses below depend on it.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // What a loaded settings file would have chosen; from here on only keys.
    ChooseSearch(w, {QStringLiteral("COM73")}, {QStringLiteral("19200")});
    w.Settings->edReadTimeout->setText(QStringLiteral("150"));
    QVERIFY(w.KeysLabel->text().contains(QStringLiteral("Eingabe: Terminal")));
    QTest::keyClick(&w, Qt::Key_F5);
    QVERIFY(w.IsSearching());
    QVERIFY(WaitSearchEnd(w, 60));
    // The id range is not switched on here, and the device is still found under its own id 3.
    QCOMPARE(Found(w), QStringList{QStringLiteral("NIMBO SENSOR US NHTFB@COM73#03")});
    // The first device has the keyboard; its tool tip names the keys.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.SearchResults_StringGrid));
    // The grid takes the focus and selects its first row without any key being pressed, so the
    // Return below acts on this device.
    QCOMPARE(w.SearchResults_StringGrid->currentRow(), 0);
    QVERIFY(w.SearchResults_StringGrid->RowToolTip(0).contains(QStringLiteral("Strg+P")));
    QString sAnswer, sFocus;
    // Return opens the terminal as a modal window, and the key click that opens it does not return
    // until that window is closed. What happens in the terminal therefore has to be driven by a
    // timer, which still fires in the modal event loop.
    QTimer Driver;
    bool bDone = false;
    connect(&Driver, &QTimer::timeout, [&] {
        // Null until the terminal is the active modal window; the timer then simply tries again 20
        // ms later.
        auto* t = qobject_cast<TTerminal_Form*>(QApplication::activeModalWidget());
        if (!t || bDone) return;
        // Set before the waits below, not after them: they turn the event loop, the timer fires
        // again there, and the steps would start a second time inside the first.
        bDone = true;
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() == t->Cmd2Send_Edit, 5000);
        // Focus and answer are carried out of the lambda and compared at the end, where a failed
        // comparison ends the test itself.
        sFocus = QApplication::focusWidget()->objectName();
        // "03" addresses the simulated device by its id; Return then sends the line.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("03SV"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!t->Answer_Edit->text().isEmpty(), 5000);
        sAnswer = t->Answer_Edit->text();
        // Closes the terminal, which lets the key click that opened it return and the test go on.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    Driver.start(20);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Driver.stop();
    QVERIFY(bDone);
    QCOMPARE(sFocus, QStringLiteral("Cmd2Send_Edit"));
    QCOMPARE(sAnswer, QStringLiteral("0112"));  // the software version the simulated sensor gives
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(Answers.Messages.isEmpty());
}

QTEST_MAIN(TestSearch)
#include "TestSearch.moc"
