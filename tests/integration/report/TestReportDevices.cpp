// Service reports of simulated devices: access codes typed into a terminal never reach the report, and velmo report
// for a sensor, for the logger and when the line, the device or the target folder fails.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "devicedefs/DeviceIni.h"
#include "report/ReportCollect.h"
#include "report/ReportFiles.h"
#include "session/TerminalSession.h"
#include "support/Pty.h"
#include "support/ReportCheck.h"
#include "support/Shell.h"
#include "support/Sim.h"
#include "transport/PortMap.h"
#include "transport/Tick.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;
using test::CheckReport;
using test::DataFile;
using test::RunCli;
using test::TReportCheck;
using test::TRun;
using test::TSim;

// Runs simulated devices on a pty or a TCP port and checks the service reports made from them. One
// test drives a terminal session in this process and writes the report itself; the others run
// velmo report as a command and read the paths of the page and the zip from its output. Both ways
// end in CheckReport, which gets the sections, texts and zip entries to expect and the codes that
// must not appear. Each test works in a temporary folder with its own copy of the definition
// files, because reports land beside them.
constexpr int32_t kCom = 202;  // the test's pty on a COM number no machine has
constexpr char kNhtfb[] = "Velmo_7.3100_NimboSensorUS_NHTFB.ini";
constexpr char kKvr[] = "Velmo_8.4452_Datalogger-KVR.ini";

// Every question gets an immediate no or an empty answer, so the session can't block on a dialog
// nobody would close.
class TQuietView : public TerminalSessionView {
public:
    void ShowMessage(const std::string&) override {}
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    std::optional<std::string> AskText(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    void ConfirmDeviceRestart(const std::string&) override {}
    void FirmwareResult(bool, const std::string&, const std::string&) override {}
};

class Report : public ::testing::Test {
protected:
    void SetUp() override
    {
        sDir = test::TempDir();
        // A data folder of the test's own: the reports land in its Servicereports/.
        Defs = fs::path(sDir) / "defs";
        // copy_file doesn't create the target folder, so it has to exist first.
        fs::create_directories(Defs);
        for (const char* f : {kNhtfb, kKvr}) fs::copy_file(DataFile(f), Defs / f);
    }
    // The simulator is a local of each test body, so it is already destroyed when its folder is
    // deleted here.
    void TearDown() override { fs::remove_all(sDir); }
    std::string Pty(const std::string& s = "tty") const { return sDir + "/" + s; }
    // "html: PATH" and "zip: PATH" of velmo report's output.
    static std::string Printed(const TRun& r, const std::string& sWhat)
    {
        // The leading newline ties the match to the start of a line, so the word inside a path or
        // message isn't taken for the label. Without a match the result is an empty string.
        const size_t p = r.sOut.find("\n" + sWhat + ": ");
        if (p == std::string::npos) return {};
        // The 3 covers the newline, the colon and the space: for "html" the path starts at p + 7.
        const size_t b = p + sWhat.size() + 3;
        // If the output ends without a newline, find returns npos, the count becomes huge and
        // substr stops at the end of the text.
        return r.sOut.substr(b, r.sOut.find('\n', b) - b);
    }
    std::string sDir;
    fs::path Defs;
};

TEST_F(Report, AccessCodesTypedInATerminalReachNeitherThePageNorTheZip)
{
    TSim Sim({"--device", DataFile(kNhtfb), "--id", "0", "--baud", "19200", "--pty", Pty()});
    ASSERT_TRUE(Sim.Running()) << Sim.Status();
    // The device record below names COM202, so the map must point that number at the pty before
    // the session opens.
    SetPortMap(TPortMap({{kCom, Pty()}}));
    const std::vector<TIniDevice> Definitions = ReadDevCfgByIniFiles(Defs);
    const TIniDevice* pDef = FindIniDeviceByArticleNo(Definitions, "7.3100.00.000");
    // Must stop the test here: pDef is dereferenced below.
    ASSERT_NE(pDef, nullptr);
    // The record is filled in by hand instead of by a search, so the only traffic is what the
    // terminal session causes.
    TAutoDetectDevPara Dev = MakeManualTerminalRecord(TInterpreterName(enVELMO_INTERPRETER), "COM" + std::to_string(kCom),
                                                      "19200", 0, 0, 8, "", "");
    Dev.sId = "00";
    Dev.sName = pDef->sName;
    Dev.sArtNo = "7.3100.00.000";

    // Traffic, the tee and the view are declared before the session that uses them, so they are
    // destroyed after it.
    TReportTraffic Traffic;
    TReportTrafficTee Tee(Traffic, nullptr);
    TQuietView View;
    TerminalSession Session(&View);
    Session.SetDeviceDetails(MakeTerminalDevice(Dev, pDef, true));
    TReaderViews Views;
    // The tee has to be in place before Open, because the traffic part of the report is built from
    // what passes through it.
    Views.pIOAscii = &Tee;
    ASSERT_EQ(Session.Open(Views), 0);
    // The unlock key, the logger's and the reset access command, and the fast-boot password before FB.
    const std::vector<std::string> aTyped = {"00KY4711", "00ON8123", "LQ0904", "00KY2468", "00FB0", "00SV"};
    for (const std::string& sCmd : aTyped) {
        const uint32_t uStart = TickCount();
        // A command may be refused while the session is busy, so it is offered again after each
        // tick. The 5 seconds run from uStart and are shared with the wait for the sequence below.
        while (!Session.SendCommand(sCmd) && TickCount() - uStart < 5000) {
            Session.Tick();
            SleepMs(20);
        }
        // The command goes to the run log with its code on purpose: the check on run-log.txt then
        // proves that the code was masked there too.
        AddToRunLog("terminal: sent " + sCmd);
        while (Session.IsSequenceRunning() && TickCount() - uStart < 5000) {
            Session.Tick();
            SleepMs(20);
        }
    }
    // Wait for a value answer, so the report holds values too.
    const uint32_t uStart = TickCount();
    while (Session.Reader()->GetNewInstValuesAvailable() == 0 && TickCount() - uStart < 5000) {
        Session.Tick();
        SleepMs(20);
    }

    TServiceReport R = MakeServiceReport(CollectProgramInfo("1.0.0", "", false), false,
                                         TDataFolders{Defs, Defs}, {Dev}, Definitions);
    // Built while the session is still open. The commands are handed over as typed, codes
    // included, so masking has to happen between here and the written files.
    R.Terminal = MakeReportTerminal(Session, Traffic, aTyped, Definitions, nullptr, R.aMissing, false);
    Session.Close();
    // The port map applies to the whole process, so an empty one is set to keep COM202 from
    // leaking into later tests.
    SetPortMap(TPortMap());
    TReportFiles Files;
    std::string sError;
    ASSERT_EQ(WriteServiceReport(R, ServiceReportFolder(Defs), Files, sError), 0) << sError;

    TReportCheck c;
    c.aSections = {"terminal", "traffic", "values", "run-log"};
    // The commands went out and were recorded, without their codes.
    c.aTexts = {"00KY***#0D", "00ON***#0D", "00SV#0D", "Velmo_7.3100_NimboSensorUS_NHTFB.ini"};
    c.aEntries = {"traffic.txt", "values.csv", "run-log.txt"};
    // Only the digits are searched for, so a code is also found where it has been separated from
    // its command.
    c.aSecrets = {"4711", "8123", "0904", "2468"};
    const TRun r = CheckReport(Files.Html.string(), Files.Zip.string(), c);
    EXPECT_EQ(r.iExit, 0) << r.sOut << r.sErr;
}

TEST_F(Report, CliReportOfTheNimboSensorHoldsItsIdentityTrafficAndValues)
{
    TSim Sim({"--device", DataFile(kNhtfb), "--id", "0", "--baud", "19200", "--pty", Pty()});
    ASSERT_TRUE(Sim.Running()) << Sim.Status();
    // The pty path is given to --com directly, so no port map is needed.
    const TRun r = RunCli({"report", "--defs", Defs.string(), "--com", Pty(), "--baud", "19200"}, 120);
    ASSERT_EQ(r.iExit, 0) << r.sOut << r.sErr;
    const std::string sHtml = Printed(r, "html"), sZip = Printed(r, "zip");
    EXPECT_EQ(fs::path(sHtml).parent_path(), Defs / SERVICE_REPORT_FOLDER);
    TReportCheck c;
    c.aSections = {"summary", "program", "ports", "devices", "terminal", "traffic", "values", "trend"};
    // Everything could be collected and --logger wasn't given, so neither section may appear.
    c.aAbsent = {"missing", "logger"};
    c.aTexts = {"NIMBO SENSOR US NHTFB", "7.3100.00.000", Pty(), "Velmo_7.3100_NimboSensorUS_NHTFB.ini", "00TR6#0D"};
    c.aEntries = {"summary.txt", "traffic.txt", "values.csv", "trend.csv", "run-log.txt"};
    const TRun k = CheckReport(sHtml, sZip, c);
    EXPECT_EQ(k.iExit, 0) << k.sOut << k.sErr;
    // The summary printed is the one in the page.
    EXPECT_NE(r.sOut.find("Device: NIMBO SENSOR US NHTFB, article 7.3100.00.000"), std::string::npos) << r.sOut;
}

TEST_F(Report, CliReportOverTcpNamesTheAddressAndHoldsTheValues)
{
    // TCP port 0 lets the system pick a free port; the number actually used is asked for below.
    TSim Sim({"--device", DataFile(kNhtfb), "--id", "0", "--tcp", "0"});
    ASSERT_TRUE(Sim.Running()) << Sim.Status();
    const std::string sAddress = "127.0.0.1:" + std::to_string(Sim.TcpPort());
    const TRun r = RunCli({"report", "--defs", Defs.string(), "--tcp", sAddress, "--polls", "1"}, 120);
    ASSERT_EQ(r.iExit, 0) << r.sOut << r.sErr;
    TReportCheck c;
    c.aSections = {"devices", "terminal", "traffic", "values"};
    c.aTexts = {"NIMBO SENSOR US NHTFB", sAddress};
    const TRun k = CheckReport(Printed(r, "html"), Printed(r, "zip"), c);
    EXPECT_EQ(k.iExit, 0) << k.sOut << k.sErr;
}

TEST_F(Report, CliReportOfTheLoggerHoldsItsStateAndConfiguration)
{
    TSim Sim({"--device", DataFile(kKvr), "--id", "0", "--baud", "115200", "--pty", Pty()});
    ASSERT_TRUE(Sim.Running()) << Sim.Status();
    const TRun r =
        RunCli({"report", "--defs", Defs.string(), "--com", Pty(), "--baud", "115200", "--logger"}, 120);
    ASSERT_EQ(r.iExit, 0) << r.sOut << r.sErr;
    TReportCheck c;
    c.aSections = {"logger", "logger-state", "logger-diff", "logger-backups", "logger-config", "traffic"};
    c.aAbsent = {"missing", "values"};
    // The devices table names the logger by its definition (cells follow each other in the page's text).
    c.aTexts = {"Datalogger-KVR8.4452.00.000", "HW-ID", "[GenSett]", "read now", "LC0#0D"};
    // This is how the same two cells would read if the logger's definition had not been matched.
    c.aNoTexts = {"unknown device8.4452"};
    c.aEntries = {"logger-state.txt", "logger-configuration.ini", "traffic.txt"};
    // The logger's access command (LQ with its code) is sent before the configuration is read.
    c.aSecrets = {"LQ0904"};
    const TRun k = CheckReport(Printed(r, "html"), Printed(r, "zip"), c);
    EXPECT_EQ(k.iExit, 0) << k.sOut << k.sErr;
}

TEST_F(Report, CliReportIsWrittenWithWhatCouldBeCollectedOrFailsWithItsReason)
{
    const test::TSilentPty Silent(Pty("silent"));
    ASSERT_TRUE(Silent.Ok());
    // The logger answers the identification and then goes away.
    TSim Sim({"--device", DataFile(kKvr), "--id", "0", "--baud", "115200", "--pty", Pty("gone"), "--faults",
              "disconnect=70"});
    ASSERT_TRUE(Sim.Running()) << Sim.Status();
    struct TCase {
        std::string sName;
        std::vector<std::string> aArgs;
        int iExit;
        std::string sMissing;  // shown in the report's "missing" section
    };
    // Each case lists the exit code and the text that must explain the gap. The silent line, for
    // example, has to end with 1 and "no device answered", yet still print the paths of a finished
    // report.
    const std::vector<TCase> aCases = {
        {"no device at a silent line", {"--com", Pty("silent"), "--baud", "9600"}, 1, "no device answered"},
        {"a line that does not exist", {"--com", Pty("absent")}, 3, Pty("absent")},
        {"a logger that stops answering", {"--com", Pty("gone"), "--baud", "115200", "--logger"}, 5, "logger state"},
    };
    for (const TCase& t : aCases) {
        std::vector<std::string> a = {"report", "--defs", Defs.string()};
        a.insert(a.end(), t.aArgs.begin(), t.aArgs.end());
        const TRun r = RunCli(a, 120);
        // EXPECT rather than ASSERT, so one failing case doesn't hide the results of the others.
        EXPECT_EQ(r.iExit, t.iExit) << t.sName << "\n" << r.sOut << r.sErr;
        TReportCheck c;
        c.aSections = {"summary", "missing", "program", "ports"};
        c.aTexts = {t.sMissing};
        const TRun k = CheckReport(Printed(r, "html"), Printed(r, "zip"), c);
        EXPECT_EQ(k.iExit, 0) << t.sName << "\n" << k.sOut << k.sErr;
    }

    // A report that cannot be written: a clear message, exit 6, nothing left.
    const fs::path File = fs::path(sDir) / "plain";
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // the command runs.
    std::ofstream(File) << "keep";
    // The file "plain" is used as if it were a folder, which makes the target impossible to
    // create.
    const TRun w = RunCli({"report", "--defs", Defs.string(), "-o", (File / "r.zip").string()});
    EXPECT_EQ(w.iExit, 6) << w.sErr;
    EXPECT_NE(w.sErr.find("cannot write " + (File / "r.zip").string() + ": not a directory"), std::string::npos)
        << w.sErr;
    const TRun x = RunCli({"report", "--defs", Defs.string(), "-o", File.string() + ".zip"});
    EXPECT_EQ(x.iExit, 0) << x.sErr;
    // The same command as before, which succeeded: now the zip exists and must be refused instead
    // of overwritten.
    const TRun y = RunCli({"report", "--defs", Defs.string(), "-o", File.string() + ".zip"});
    EXPECT_EQ(y.iExit, 6) << y.sErr;
    EXPECT_NE(y.sErr.find("exists; a report never replaces a file"), std::string::npos) << y.sErr;
    std::ifstream In(File);
    // The plain file must have survived all three runs unchanged.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(In), {}), "keep");
}

}  // namespace
}  // namespace velmo
