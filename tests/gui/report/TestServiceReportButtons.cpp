// The "Servicebericht" buttons against simulated devices: the terminal's report holds its traffic (also with the
// I/O data window off) without the codes typed, the configuration window reads the logger with its progress
// window first, the tool bar's report lists the found devices and the search log; each ends with the offer to
// open the folder.
#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <functional>

#include "../support/ReportCheck.h"
#include "GuiTestUtil.h"
#include "app/MainTools.h"
#include "app/MainWindow.h"
#include "app/Messages.h"
#include "app/SearchSettingsPanel.h"
#include "devicedefs/DeviceIni.h"
#include "logger_config/ConfigWindow.h"
#include "logger_config/ReadWriteCfgProgress.h"
#include "reader/InstValuesWindow.h"
#include "report/ReportFiles.h"
#include "terminal/TerminalWindow.h"
#include "transport/PortMap.h"

using namespace velmo;
using namespace velmo::gui;
namespace fs = std::filesystem;

namespace {

// COM number under which the simulator's pty is reached. The first two tests enter it in the port
// map directly, the third writes it to the serial port list and then looks for "COM22" in the port
// tree.
constexpr int32_t kCom = 22;

// Polls Cond while QTest::qWait keeps the event loop turning, so the windows' timers and queued
// signals go on working. Cond is called at least twice, so it may note what it sees but has to
// stand another call after it has turned true.
bool WaitFor(const std::function<bool()>& Cond, int iMs = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!Cond() && t.elapsed() < iMs) QTest::qWait(10);
    // Asked once more instead of judging by the clock: a condition that turns true during the last
    // wait still counts.
    return Cond();
}

// The one report pair written into the folder's Servicereports/.
bool FindReport(const std::string& sWriteDir, std::string& sHtml, std::string& sZip)
{
    const fs::path Dir = ServiceReportFolder(sWriteDir);
    // With the error code a folder that does not exist gives an empty loop instead of an
    // exception; n stays 0 and the result is false.
    std::error_code ec;
    int n = 0;
    for (const auto& e : fs::directory_iterator(Dir, ec)) {
        // Counts whatever lies in the folder, so a third file fails the check. Two .html files
        // would give n == 2 too, but sZip would stay empty.
        ++n;
        if (e.path().extension() == ".html") sHtml = e.path().string();
        if (e.path().extension() == ".zip") sZip = e.path().string();
    }
    return n == 2 && !sHtml.empty() && !sZip.empty();
}

// Expects exactly one question and one opened folder in Answers, so a test that was asked
// something earlier has to clear the list first. QVERIFY and QCOMPARE leave only this helper when
// they fail; the calling test is marked failed but runs on.
void ExpectReport(const std::string& sWriteDir, const velmo::test::TReportCheck& c, const guitest::TAnswers& Answers)
{
    std::string sHtml, sZip;
    QVERIFY(FindReport(sWriteDir, sHtml, sZip));
    const velmo::test::TRun r = velmo::test::CheckReport(sHtml, sZip, c);
    QVERIFY2(r.iExit == 0, qPrintable(QString::fromStdString(r.sOut + r.sErr)));
    // The end: where it went, and the folder opened on Yes.
    QCOMPARE(Answers.Questions.size(), 1);
    // The size comparison before it returns on a mismatch, so front() is not reached with an empty
    // list. The same order protects Opened below.
    QVERIFY(Answers.Questions.front().contains(QString::fromStdString(sZip)));
    QCOMPARE(Answers.Opened.size(), size_t(1));
    QCOMPARE(Answers.Opened.front(), QUrl::fromLocalFile(QString::fromStdString(ServiceReportFolder(sWriteDir).string())));
}

}  // namespace

// The tests follow one pattern: start a simulator on a pty, tie the pty to COM22, install the
// recorded answers, open the window, ask for the report through its button or action, and hand the
// expectations to ExpectReport. Answers is installed before the window is made, so no dialog can
// stop the run.
class TestServiceReportButtons : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function, failed ones included. The port map outlives the
    // test that set it, and would otherwise still lead COM22 to a pty whose folder is gone.
    void cleanup() { SetPortMap(TPortMap()); }
    void terminalReportHoldsTheTrafficWithoutCodes();
    void configWindowReadsTheLoggerWithProgress();
    void toolBarReportListsTheFoundDevicesAndTheSearchLog();
};

void TestServiceReportButtons::terminalReportHoldsTheTrafficWithoutCodes()
{
    const std::string sDir = guitest::TempDir();
    const std::string sPty = sDir + "/nsx";
    guitest::TSim Sim({"--device", guitest::DataFile("Velmo_7.3100_NimboSensorUS_NHTFB.ini"), "--id", "3", "--baud",
                       "19200", "--pty", sPty},
                      {sPty});
    SetPortMap(TPortMap({{kCom, sPty}}));
    // The window is given the address of this list, so the list is declared before the window and
    // destroyed after it.
    const std::vector<TIniDevice> Defs = ReadDevCfgByIniFiles(std::string(VELMO_SOURCE_DIR) + "/data");
    const TIniDevice* pDef = FindIniDeviceByArticleNo(Defs, "7.3100.00.000");
    QVERIFY(pDef);
    TAutoDetectDevPara Dev = MakeManualTerminalRecord(TInterpreterName(enVELMO_INTERPRETER),
                                                      "COM" + std::to_string(kCom), "19200", 0, 0, 8, "", "");
    // The two-digit form of the simulator's id 3. The same prefix opens the command typed below
    // and the expected lines "03KY***#0D" and "03TR6#0D".
    Dev.sId = "03";
    Dev.sName = pDef->sName;
    Dev.sArtNo = "7.3100.00.000";
    guitest::TAnswers Answers;
    Answers.bAnswerYes = true;
    Answers.Install();
    TTerminal_Form w(nullptr, nullptr, nullptr, fs::path(sDir) / SURFACE_CFG_FILE);
    w.SetReportSources(guitest::Folders(sDir), &Defs);
    w.SetDeviceDetails(MakeTerminalDevice(Dev, pDef, true));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(!w.IO_Data_CheckBox->isChecked());  // the I/O data window is off: the report records anyway
    // Waits for the first measured values, since the report is expected to have a "values" section
    // and a values.csv.
    QTRY_VERIFY_WITH_TIMEOUT(w.InstValues_Form->UpdateCount() > 0, 5000);
    w.Cmd2Send_Edit->clear();
    QTest::keyClicks(w.Cmd2Send_Edit, QStringLiteral("03KY4711"));
    QTest::keyClick(w.Cmd2Send_Edit, Qt::Key_Return);
    QVERIFY(WaitFor([&] { return !w.Session().IsSequenceRunning(); }, 5000));
    QCOMPARE(w.ServiceReport_Button->text(), QStringLiteral("Servicebericht"));
    // No wait follows, so the report has to be complete when the click returns: ExpectReport looks
    // for the files at once.
    QTest::mouseClick(w.ServiceReport_Button, Qt::LeftButton);

    velmo::test::TReportCheck c;
    c.aSections = {"summary", "devices", "terminal", "traffic", "values"};
    c.aTexts = {"03KY***#0D", "03TR6#0D", "NIMBO SENSOR US NHTFB", "Velmo_7.3100_NimboSensorUS_NHTFB.ini"};
    c.aEntries = {"traffic.txt", "values.csv"};
    // The digits typed after "03KY". The command itself stays in the report, as "03KY***".
    c.aSecrets = {"4711"};
    ExpectReport(sDir, c, Answers);
    w.close();
    fs::remove_all(sDir);
}

void TestServiceReportButtons::configWindowReadsTheLoggerWithProgress()
{
    const std::string sDir = guitest::TempDir();
    const std::string sPty = sDir + "/kvr";
    guitest::TSim Sim({"--device", guitest::DataFile("Velmo_8.4452_Datalogger-KVR.ini"), "--id", "0", "--baud",
                       "115200", "--pty", sPty},
                      {sPty});
    SetPortMap(TPortMap({{kCom, sPty}}));
    guitest::TAnswers Answers;
    Answers.bAnswerYes = true;
    Answers.Install();
    TIniDevice Def;
    QVERIFY(ReadIniDevice(guitest::DataFile("Velmo_8.4452_Datalogger-KVR.ini"), Def));
    TInterpreterSettings s;
    CopyInterpreterSettings_DEU(&Def.DevicePara.InterpreterSettings, "VELMO", &s, -1);
    s.bCaseSensitivity_4_InstValues = true;
    TAutoDetectDevPara d;
    d.sName = "Datalogger-KVR";
    d.sPort = "COM" + std::to_string(kCom);
    d.sBaudrate = "115200";
    d.sId = "00";
    d.sArtNo = "8.4452.00.000";
    d.sInterpreter = "VELMO";
    d.iDatabits = 8;

    TConfig_Form w(guitest::Folders(sDir));
    w.SetDeviceDetails(d, &s, 769, 0, 769, 9600, "", "", "", 0, 500, 500, 20, true);
    w.resize(1000, 700);
    w.show();
    // The window connects and reads the configuration on its own once shown. Waiting until it is
    // idle again makes sure that a progress window seen later belongs to the report and not to
    // this first read.
    QVERIFY(WaitFor([&] { return w.Connected() && !w.Session().Busy() && !w.Session().ConfigText().empty(); }));
    // The loop below takes the first question as the end of the report, so none may have been
    // asked yet.
    QVERIFY(Answers.Questions.isEmpty());
    // The report reads the logger again, with the progress window of a read.
    bool bProgressSeen = false;
    QTest::mouseClick(w.ServiceReport_Button, Qt::LeftButton);
    QVERIFY(WaitFor([&] {
        // Kept once seen, because the progress window may be closed again by the time the question
        // comes.
        bProgressSeen = bProgressSeen || w.ReadWriteCfgProgress_Form->isVisible();
        return !Answers.Questions.isEmpty();
    }));
    QVERIFY(bProgressSeen);
    velmo::test::TReportCheck c;
    c.aSections = {"summary", "logger", "logger-state", "logger-config", "logger-backups"};
    c.aAbsent = {"missing"};
    c.aTexts = {"jetzt gelesen", "HW-ID", "[GenSett]", "Datalogger-KVR"};
    c.aEntries = {"logger-state.txt", "logger-configuration.ini"};
    c.aSecrets = {"LQ0904", "ON896"};
    ExpectReport(sDir, c, Answers);
    w.close();
    fs::remove_all(sDir);
}

void TestServiceReportButtons::toolBarReportListsTheFoundDevicesAndTheSearchLog()
{
    const std::string sDir = guitest::TempDir();
    const std::string sPty = sDir + "/nsx";
    guitest::TSim Sim({"--device", guitest::DataFile("Velmo_7.3100_NimboSensorUS_NHTFB.ini"), "--id", "0", "--baud",
                       "19200", "--pty", sPty},
                      {sPty});
    guitest::WriteSerialPorts(sDir, {{kCom, sPty}});
    // Loads the list just written, from the same folders the main window is given, instead of
    // setting the map in code.
    LoadPortMap(guitest::Folders(sDir));
    guitest::TAnswers Answers;
    Answers.bAnswerYes = true;
    Answers.Install();
    TMainForm m(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    m.show();
    // Sets each box one way or the other, so the search covers one port at one baud rate whatever
    // was checked at the start.
    for (int i = 0; i < m.Settings->ComPorts_CheckListBox->topLevelItemCount(); ++i) {
        QTreeWidgetItem* p = m.Settings->ComPorts_CheckListBox->topLevelItem(i);
        p->setCheckState(0, p->text(0) == QStringLiteral("COM22") ? Qt::Checked : Qt::Unchecked);
    }
    for (int i = 0; i < m.Settings->Baudrates_CheckListBox->count(); ++i) {
        QListWidgetItem* p = m.Settings->Baudrates_CheckListBox->item(i);
        p->setCheckState(p->text() == QStringLiteral("19200") ? Qt::Checked : Qt::Unchecked);
    }
    Answers.Questions.clear();
    m.StartSearch();
    QVERIFY(WaitFor([&] { return !m.IsSearching(); }, 60000));
    QCOMPARE(m.DevParaDetails().size(), size_t(1));
    // An action's text may hold an '&' that marks its shortcut letter; it is not part of the
    // label.
    QCOMPARE(m.Tools->actReport->text().remove(QLatin1Char('&')), QStringLiteral("Servicebericht"));
    // ExpectReport wants exactly one question, so those of the search are dropped first.
    Answers.Questions.clear();
    m.Tools->actReport->trigger();
    velmo::test::TReportCheck c;
    c.aSections = {"summary", "program", "ports", "devices", "run-log"};
    c.aAbsent = {"terminal", "logger"};
    // The device found, its definition, the port the search used, and the search log in the run log.
    c.aTexts = {"NIMBO SENSOR US NHTFB", "Velmo_7.3100_NimboSensorUS_NHTFB.ini", sPty, "Create COM Objects"};
    ExpectReport(sDir, c, Answers);

    // A report folder that cannot be made: the reason is shown, nothing asked.
    fs::remove_all(ServiceReportFolder(sDir));
    // A plain file under the folder's name makes every attempt to create or use the folder fail
    // with the system's "Not a directory", even for a user whom file permissions would not stop.
    guitest::WriteFile(ServiceReportFolder(sDir), "a file in the way");
    Answers.Questions.clear();
    Answers.Messages.clear();
    m.Tools->actReport->trigger();
    QCOMPARE(Answers.Messages.size(), 1);
    QVERIFY2(Answers.Messages.front().contains(QStringLiteral("konnte nicht geschrieben werden")) &&
                 Answers.Messages.front().contains(QStringLiteral("Not a directory"), Qt::CaseInsensitive),
             qPrintable(Answers.Messages.front()));
    QVERIFY(Answers.Questions.isEmpty());
    fs::remove_all(sDir);
}

QTEST_MAIN(TestServiceReportButtons)
#include "TestServiceReportButtons.moc"
