// velmo end to end: every command against simulated devices on ptys and TCP, and the error paths.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/Bytes.h"
#include "support/Line.h"
#include "support/Shell.h"
#include "support/Sim.h"

namespace {

using velmo::test::DataFile;
using velmo::test::RunCli;
using velmo::test::TRun;
using velmo::test::TRunOptions;
using velmo::test::TSim;

class Cli : public ::testing::Test {
protected:
    void SetUp() override { sDir = velmo::test::TempDir(); }
    void TearDown() override { std::filesystem::remove_all(sDir); }
    std::string Pty(const std::string& sName) const { return sDir + "/" + sName; }
    std::vector<std::string> Defs() const { return {"--defs", std::string(VELMO_SOURCE_DIR) + "/data"}; }
    // A data folder of its own with the logger's definition: what velmo logger writes (KvrCfg.ini, backups) stays
    // in the test's folder.
    std::vector<std::string> LoggerArgs(const std::string& sPty, std::vector<std::string> a) const
    {
        const std::filesystem::path Defs = std::filesystem::path(sDir) / "defs";
        std::filesystem::create_directories(Defs);
        std::filesystem::copy_file(DataFile("Velmo_8.4452_Datalogger-KVR.ini"), Defs / "Velmo_8.4452_Datalogger-KVR.ini",
                                   std::filesystem::copy_options::skip_existing);
        std::vector<std::string> v{"logger", "--defs", Defs.string(), "--com", sPty, "--baud", "115200"};
        v.insert(v.end(), a.begin(), a.end());
        return v;
    }
    std::vector<std::string> Args(std::vector<std::string> a) const
    {
        auto d = Defs();
        a.insert(a.begin() + 1, d.begin(), d.end());
        return a;
    }
    std::string sDir;
};


TEST_F(Cli, SearchPrintsTheDeviceBlocksOfEveryDeviceFound)
{
    TSim Sim({"--device", DataFile("Velmo_7.3100_NimboSensorUS_NHTFB.ini"), "--id", "0", "--baud", "19200", "--pty",
              Pty("ttyA"), "--device", DataFile("Velmo_2.1285_HygroThermoTransmitter.ini"), "--id", "1", "--baud",
              "9600", "--pty", Pty("ttyB"), "--bus", "b", "--device", DataFile("Velmo_2.1285_HygroThermoTransmitter.ini"),
              "--id", "2", "--baud", "9600", "--bus", "b"});
    ASSERT_TRUE(Sim.Running()) << Sim.Status();

    const TRun r = RunCli(Args({"search", "--com", Pty("ttyA"), "--baud", "9600,19200", "--stop-after-first"}));
    EXPECT_EQ(r.iExit, 0) << r.sErr;
    // A port given as a device path is shown as that path, not as the number it was put on for the search.
    EXPECT_EQ(r.sOut.rfind("NIMBO SENSOR US NHTFB\nCOM-Port   : " + Pty("ttyA") + "\n", 0), 0u) << r.sOut;
    EXPECT_NE(r.sOut.find("baudrate   : 19200\n"), std::string::npos) << r.sOut;
    EXPECT_NE(r.sOut.find("Art.-Nr.   : 7.3100.00.000\n"), std::string::npos) << r.sOut;
    EXPECT_EQ(r.sOut.find('\r'), std::string::npos);
    EXPECT_EQ(r.sOut.substr(r.sOut.size() - 2), "\n\n");

    // An id range over the RS-485 line finds both devices; JSON names their definition.
    const std::string sLog = sDir + "/search.log";
    const TRun j = RunCli(Args({"search", "--com", Pty("ttyB"), "--baud", "9600", "--ids", "1-2", "--json", "--log", sLog}));
    ASSERT_EQ(j.iExit, 0) << j.sErr;
    const auto a = nlohmann::json::parse(j.sOut);
    ASSERT_EQ(a.size(), 2u) << j.sOut;
    EXPECT_EQ(a[0]["id"], "01");
    EXPECT_EQ(a[1]["id"], "02");
    EXPECT_EQ(a[0]["definition"], "Hygro-Thermogeber HTB");
    EXPECT_EQ(a[0]["interpreter"], "VELMO");
    EXPECT_EQ(a[0]["port"], Pty("ttyB"));
    EXPECT_TRUE(a[0]["comPort"].is_null());  // the path has no number of its own in the port map
    // The text block is headed by the definition's name too (the device's own answer names no device).
    const TRun b = RunCli(Args({"search", "--com", Pty("ttyB"), "--baud", "9600", "--ids", "2-2"}));
    ASSERT_EQ(b.iExit, 0) << b.sErr;
    EXPECT_EQ(b.sOut.rfind("Hygro-Thermogeber HTB\n", 0), 0u) << b.sOut;
    std::ifstream Log(sLog);
    const std::string sLogText((std::istreambuf_iterator<char>(Log)), std::istreambuf_iterator<char>());
    EXPECT_NE(sLogText.find("------------- Create COM Objects ------------"), std::string::npos);
}

size_t CountOccurrences(const std::string& sText, const std::string& sWhat)
{
    size_t n = 0;
    for (size_t pos = sText.find(sWhat); pos != std::string::npos; pos = sText.find(sWhat, pos + 1)) ++n;
    return n;
}

std::string ReadWhole(const std::string& sPath)
{
    std::ifstream f(sPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

TEST_F(Cli, SearchOverAnIdRangeListsEachDemoDeviceOnce)
{
    // The demo's serial devices; the barometer answers the probe to address 0 under its own address 1.
    TSim Sim({"--device", DataFile("Velmo_7.3100_NimboSensorUS_NHTFB.ini"), "--id", "0", "--baud", "19200", "--pty",
              Pty("c1"), "--device", DataFile("Velmo_2.1285_HygroThermoTransmitter.ini"), "--id", "1", "--baud", "9600",
              "--pty", Pty("c2"), "--bus", "rs485", "--device", DataFile("Velmo_2.1285_HygroThermoTransmitter.ini"),
              "--id", "2", "--baud", "9600", "--bus", "rs485", "--device", DataFile("Velmo_8.4452_Datalogger-KVR.ini"),
              "--id", "0", "--baud", "9600", "--pty", Pty("c3"), "--device", DataFile("Velmo_3.1172_BarometerModbus.ini"),
              "--id", "1", "--baud", "19200", "--pty", Pty("c4")});
    ASSERT_TRUE(Sim.Running()) << Sim.Status();
    const TRun r = RunCli(Args({"search", "--com", Pty("c1") + "," + Pty("c2") + "," + Pty("c3") + "," + Pty("c4"),
                                "--baud", "9600,19200", "--ids", "0-2", "--read-timeout", "100", "--json"}));
    ASSERT_EQ(r.iExit, 0) << r.sErr;
    std::multiset<std::string> Found;
    for (const auto& d : nlohmann::json::parse(r.sOut))
        Found.insert(d["port"].get<std::string>() + " " + d["baudrate"].get<std::string>() + " " +
                     d["id"].get<std::string>() + " " + d["name"].get<std::string>());
    EXPECT_EQ(Found, (std::multiset<std::string>{Pty("c1") + " 19200 00 NIMBO SENSOR US NHTFB",
                                                 Pty("c2") + " 9600 01 Hygro-Thermogeber HTB",
                                                 Pty("c2") + " 9600 02 Hygro-Thermogeber HTB",
                                                 Pty("c3") + " 9600 00 Datalogger-KVR",
                                                 Pty("c4") + " 19200 1 Barometer BM-M"}))
        << r.sOut;
}

TEST_F(Cli, SearchOverAnIdRangeAsksTheIdlessLoggerProbeOnceARate)
{
    // Nobody answers at 9600: every probe of every id goes out, but "LL" (which names no id) only for the first.
    TSim Sim({"--device", DataFile("Velmo_2.1285_HygroThermoTransmitter.ini"), "--id", "3", "--baud", "115200",
              "--pty", Pty("ttyS")});
    ASSERT_TRUE(Sim.Running());
    const std::string sOne = sDir + "/one.log", sRange = sDir + "/range.log";
    EXPECT_EQ(RunCli(Args({"search", "--com", Pty("ttyS"), "--baud", "9600", "--ids", "0-0", "--read-timeout", "50",
                           "--log", sOne}))
                  .iExit,
              1);
    EXPECT_EQ(RunCli(Args({"search", "--com", Pty("ttyS"), "--baud", "9600", "--ids", "0-2", "--read-timeout", "50",
                           "--log", sRange}))
                  .iExit,
              1);
    const std::string sOneLog = ReadWhole(sOne), sRangeLog = ReadWhole(sRange);
    ASSERT_GT(CountOccurrences(sOneLog, ": LL\n"), 0u) << sOneLog;
    EXPECT_EQ(CountOccurrences(sRangeLog, ": LL\n"), CountOccurrences(sOneLog, ": LL\n"));
    // The probes that carry the id went out for each of the three ids.
    EXPECT_EQ(CountOccurrences(sRangeLog, ": 02SV\n"), CountOccurrences(sOneLog, ": 00SV\n"));
    EXPECT_GT(CountOccurrences(sRangeLog, ": 02SV\n"), 0u);
}

TEST_F(Cli, SearchExitCodesForNothingFoundAndNoPort)
{
    // The device only hears 19200: a search at 9600 finds nothing.
    TSim Sim({"--device", DataFile("Velmo_2.1285_HygroThermoTransmitter.ini"), "--id", "3", "--baud", "19200",
              "--pty", Pty("ttyA")});
    ASSERT_TRUE(Sim.Running());
    const TRun r = RunCli(Args({"search", "--com", Pty("ttyA"), "--baud", "9600", "--read-timeout", "100"}));
    EXPECT_EQ(r.iExit, 1) << r.sErr;
    EXPECT_TRUE(r.sOut.empty()) << r.sOut;

    EXPECT_EQ(RunCli(Args({"search", "--com", sDir + "/no-such-port"})).iExit, 2);
    EXPECT_EQ(RunCli({"search"}).iExit, 2);
}

TEST_F(Cli, SendPrintsParameterRawAndHexResults)
{
    TSim Sim({"--device", DataFile("Velmo_2.1285_HygroThermoTransmitter.ini"), "--id", "3", "--baud", "9600",
              "--pty", Pty("ttyA")});
    ASSERT_TRUE(Sim.Running());
    const TRun r = RunCli(Args({"send", "--com", Pty("ttyA"), "--id", "03", "--article", "2.1285.00.000", "SV", "TR1"}));
    ASSERT_EQ(r.iExit, 0) << r.sErr;
    const auto nl = r.sOut.find('\n');
    ASSERT_NE(nl, std::string::npos);
    EXPECT_FALSE(r.sOut.substr(0, nl).empty());
    EXPECT_EQ(std::count(r.sOut.begin(), r.sOut.end(), '\n'), 2) << r.sOut;

    // The raw answer in hex starts with "!03SV" (21 30 33 53 56); "#53#56" is the escape of "SV".
    const TRun h = RunCli(Args({"send", "--com", Pty("ttyA"), "--id", "03", "--raw", "--hex", "#53#56"}));
    ASSERT_EQ(h.iExit, 0) << h.sErr;
    EXPECT_EQ(h.sOut.rfind("21 30 33 53 56 ", 0), 0u) << h.sOut;

    // Without --article the device's definition is found by a short search first: the transmitter answers TR1
    // without the family's checksum, and the command texts may follow the single-value options directly.
    for (const auto& aArgs : std::vector<std::vector<std::string>>{
             {"send", "--id", "03", "--com", Pty("ttyA"), "SV", "TR1"},
             {"send", "--id", "03", "--com", Pty("ttyA"), "--baud", "9600", "SV", "TR1"},
             {"send", "--id", "03", "--baud=9600", "--com", Pty("ttyA"), "SV", "TR1"}}) {
        const TRun a = RunCli(Args(aArgs));
        ASSERT_EQ(a.iExit, 0) << a.sErr;
        EXPECT_EQ(std::count(a.sOut.begin(), a.sOut.end(), '\n'), 2) << a.sOut;
        EXPECT_NE(a.sOut.find(';'), std::string::npos) << a.sOut;  // TR1's values
    }
    // With the default settings (--no-identify) TR1's answer fails the checksum the family's settings expect.
    const TRun n = RunCli(Args({"send", "--com", Pty("ttyA"), "--id", "03", "--no-identify", "SV", "TR1"}));
    EXPECT_EQ(n.iExit, 3);

    // A wrong baud rate: the device stays silent, the command reports its time-out and the run exits 3.
    const TRun t = RunCli(Args({"send", "--com", Pty("ttyA"), "--baud", "19200", "--id", "03", "SV"}));
    EXPECT_EQ(t.iExit, 3);
    EXPECT_NE(t.sErr.find("ERROR -206 [Interpreter: Timeout]"), std::string::npos) << t.sErr;
}

TEST_F(Cli, SendSpeaksModbusRtu)
{
    TSim Sim({"--device", DataFile("Velmo_3.1172_BarometerModbus.ini"), "--id", "1", "--baud", "19200", "--pty",
              Pty("ttyA")});
    ASSERT_TRUE(Sim.Running());
    // Holding register 45005 (AFCD), two registers: the software version.
    const TRun r = RunCli(Args({"send", "--com", Pty("ttyA"), "--baud", "19200", "--interpreter", "MODBUS RTU", "--id",
                                "1", "--hex", "01;AFCD;03;02;"}));
    ASSERT_EQ(r.iExit, 0) << r.sErr;
    EXPECT_EQ(r.sOut.size(), std::string("00 00 00 00\n").size()) << r.sOut;
}

TEST_F(Cli, ValuesPollTheNimboSensorUSTelegram)
{
    TSim Sim({"--device", DataFile("Velmo_7.3100_NimboSensorUS_NHTFB.ini"), "--id", "0", "--baud", "19200", "--pty",
              Pty("ttyA")});
    ASSERT_TRUE(Sim.Running());
    const std::string sLog = sDir + "/values.txt";
    const TRun r = RunCli(Args({"values", "--com", Pty("ttyA"), "--baud", "19200", "--article", "7.3100.00.000",
                                "--count", "2", "--log", sLog}));
    ASSERT_EQ(r.iExit, 0) << r.sErr;
    EXPECT_EQ(std::count(r.sOut.begin(), r.sOut.end(), '\n'), 2) << r.sOut;
    EXPECT_EQ(r.sOut.rfind("Windgeschwindigkeit=", 0), 0u) << r.sOut;
    EXPECT_NE(r.sOut.find(" [m/s]; "), std::string::npos) << r.sOut;
    EXPECT_TRUE(std::filesystem::exists(sLog));
}

// The poll interval is the definition's unless one is given; a poll goes out only after the last one's answer,
// and the rate achieved is reported.
TEST_F(Cli, ValuesPollAtTheDefinitionsIntervalOrTheOneGiven)
{
    TSim Sim({"--device", DataFile("Velmo_7.6640_UltrasonicWind2D.ini"), "--id", "0", "--baud", "19200", "--pty",
              Pty("ttyA")});
    ASSERT_TRUE(Sim.Running());
    const auto Values = [&](std::vector<std::string> aMore) {
        std::vector<std::string> a{"values", "--com", Pty("ttyA"), "--baud", "19200", "--article", "7.6640.00.000"};
        a.insert(a.end(), aMore.begin(), aMore.end());
        return RunCli(Args(a));
    };
    // Seconds between the first and the last poll, from the report.
    const auto Span = [](const TRun& r) {
        const size_t u = r.sErr.find(" polls in ");
        return u == std::string::npos ? -1.0 : std::stod(r.sErr.substr(u + 10));
    };
    struct TCase {
        std::vector<std::string> aArgs;
        const char* sReport;
        double dMinSpan;  // polls - 1 intervals at least
    };
    const TCase aCases[] = {
        {{"--count", "3"}, "(interval 500 ms)", 2 * 0.5},  // the definition's
        {{"--count", "4", "--interval", "300"}, "(interval 300 ms)", 3 * 0.3},
        {{"--count", "5", "--interval", "1"}, "(interval 1 ms; a poll with its answer and the pause after it takes ", 0},
    };
    for (const TCase& c : aCases) {
        const TRun r = Values(c.aArgs);
        ASSERT_EQ(r.iExit, 0) << r.sErr;
        EXPECT_NE(r.sErr.find(c.sReport), std::string::npos) << r.sErr;
        EXPECT_GE(Span(r), c.dMinSpan) << r.sErr;
    }
    EXPECT_NE(Values({"--interval", "0"}).iExit, 0) << "an interval must be a positive number";
}

TEST_F(Cli, ValuesReconnectAfterTheLineWentAway)
{
    // The line goes away after a few telegrams and is back a second later.
    TSim Sim({"--device", DataFile("Velmo_7.3100_NimboSensorUS_NHTFB.ini"), "--id", "0", "--baud", "19200", "--pty",
              Pty("ttyA"), "--faults", "disconnect=500"});
    ASSERT_TRUE(Sim.Running());
    const std::vector<std::string> aArgs{"values", "--com", Pty("ttyA"), "--baud", "19200", "--article",
                                         "7.3100.00.000", "--count", "8"};
    auto With = [&](std::vector<std::string> a) {
        a.insert(a.begin(), aArgs.begin(), aArgs.end());
        return Args(a);
    };
    const TRun r = RunCli(With({"--reconnect"}));
    ASSERT_EQ(r.iExit, 0) << r.sErr;
    EXPECT_EQ(std::count(r.sOut.begin(), r.sOut.end(), '\n'), 8) << r.sOut;
    const size_t uLost = r.sErr.find(" unterbrochen ("), uBack = r.sErr.find(" wiederhergestellt (");
    ASSERT_NE(uLost, std::string::npos) << r.sErr;
    ASSERT_NE(uBack, std::string::npos) << r.sErr;
    EXPECT_LT(uLost, uBack);
    EXPECT_EQ(r.sErr.find("ERROR"), std::string::npos) << r.sErr;
    // The last poll after the gap has every value again.
    const std::string sLast = r.sOut.substr(r.sOut.rfind('\n', r.sOut.size() - 2) + 1);
    EXPECT_EQ(sLast.find("INVALID"), std::string::npos) << sLast;

    // Without --reconnect the run ends with the error (the simulator has its line back by now, and loses it once).
    TSim Again({"--device", DataFile("Velmo_7.3100_NimboSensorUS_NHTFB.ini"), "--id", "0", "--baud", "19200", "--pty",
                Pty("ttyB"), "--faults", "disconnect=500"});
    ASSERT_TRUE(Again.Running());
    std::vector<std::string> aPlain = Args(aArgs);
    for (auto& s : aPlain)
        if (s == Pty("ttyA")) s = Pty("ttyB");
    const TRun e = RunCli(aPlain);
    EXPECT_EQ(e.iExit, 3) << e.sErr;
    EXPECT_LT(std::count(e.sOut.begin(), e.sOut.end(), '\n'), 8);
}

TEST_F(Cli, FirmwareArrivesByteForByteAtTheBootLoader)
{
    const std::string sImage = sDir + "/fw.nsx", sReceived = sDir + "/received.bin";
    {
        std::mt19937 Rng(7);
        std::ofstream f(sImage, std::ios::binary);
        for (int i = 0; i < 5000; ++i) f.put(static_cast<char>(Rng() & 0xFF));
    }
    TSim Sim({"--device", DataFile("Velmo_7.3100_NimboSensorUS_NHTFB.ini"), "--id", "0", "--baud", "19200", "--pty",
              Pty("ttyA"), "--image", sReceived, "--auto-restart"});
    ASSERT_TRUE(Sim.Running());
    const TRun r = RunCli(Args({"firmware", "--com", Pty("ttyA"), "--baud", "19200", "--id", "00", "--article",
                                "7.3100.00.000", "--file", sImage, "--yes"}),
                          120);
    ASSERT_EQ(r.iExit, 0) << r.sErr;
    EXPECT_EQ(r.sOut, "Firmware Update war erfolgreich!\n");
    EXPECT_NE(r.sErr.find("packet 40 of 40"), std::string::npos) << r.sErr;
    std::ifstream a(sImage, std::ios::binary), b(sReceived, std::ios::binary);
    const std::string sA((std::istreambuf_iterator<char>(a)), {}), sB((std::istreambuf_iterator<char>(b)), {});
    ASSERT_GE(sB.size(), sA.size());
    EXPECT_EQ(sB.substr(0, sA.size()), sA);
    EXPECT_EQ(sB.find_first_not_of('\x1A', sA.size()), std::string::npos);  // only the block padding follows
}

// Ctrl-C during the transfer: CAN CAN ends the boot loader's receive loop, the device is back at its own baud
// rate with fast boot on, and velmo exits 130 with a message.
TEST_F(Cli, InterruptDuringTheTransferLeavesTheDeviceUsable)
{
    const std::string sImage = sDir + "/fw.nsx", sReceived = sDir + "/received.bin";
    std::ofstream(sImage, std::ios::binary) << std::string(20000, '\x5A');
    TSim Sim({"--device", DataFile("Velmo_7.3100_NimboSensorUS_NHTFB.ini"), "--id", "0", "--baud", "19200", "--pty",
              Pty("ttyA"), "--image", sReceived, "--auto-restart"});
    ASSERT_TRUE(Sim.Running());
    TRunOptions Opt;
    Opt.iTimeoutS = 120;
    Opt.iSignal = SIGINT;
    Opt.sSignalWhen = "packet ";
    const TRun r = RunCli(Args({"firmware", "--com", Pty("ttyA"), "--baud", "19200", "--id", "00", "--article",
                                "7.3100.00.000", "--file", sImage, "--yes"}),
                          Opt);
    EXPECT_EQ(r.iExit, 130) << r.sErr;
    EXPECT_NE(r.sErr.find("velmo: interrupted"), std::string::npos) << r.sErr;
    EXPECT_NE(r.sErr.find("interrupted during the transfer, which was cancelled; the device has no complete new "
                          "firmware"),
              std::string::npos)
        << r.sErr;
    EXPECT_EQ(r.sErr.find("packet 157 of 157"), std::string::npos) << r.sErr;
    EXPECT_FALSE(std::filesystem::exists(sReceived));  // the boot loader dropped the unfinished image
    velmo::test::TPort Port(Pty("ttyA"), 19200);
    EXPECT_EQ(Port.Ask("00FB\r", 300).substr(0, 6), "!00FB1");
}

// Ctrl-C after the last block: the update is not reported as a success and then as interrupted, but as what it
// is, a complete transfer.
TEST_F(Cli, InterruptAfterTheLastBlockSaysTheFirmwareArrived)
{
    const std::string sImage = sDir + "/fw.nsx", sReceived = sDir + "/received.bin";
    std::ofstream(sImage, std::ios::binary) << std::string(5000, '\x5A');
    TSim Sim({"--device", DataFile("Velmo_7.3100_NimboSensorUS_NHTFB.ini"), "--id", "0", "--baud", "19200", "--pty",
              Pty("ttyA"), "--image", sReceived, "--auto-restart"});
    ASSERT_TRUE(Sim.Running());
    TRunOptions Opt;
    Opt.iTimeoutS = 120;
    Opt.iSignal = SIGINT;
    Opt.sSignalWhen = "packet 40 of 40";
    const TRun r = RunCli(Args({"firmware", "--com", Pty("ttyA"), "--baud", "19200", "--id", "00", "--article",
                                "7.3100.00.000", "--file", sImage, "--yes"}),
                          Opt);
    EXPECT_EQ(r.iExit, 130) << r.sErr;
    EXPECT_EQ(r.sOut.find("erfolgreich"), std::string::npos) << r.sOut;
    EXPECT_NE(r.sErr.find("interrupted after the last block; the new firmware was transferred completely"),
              std::string::npos)
        << r.sErr;
    EXPECT_TRUE(std::filesystem::exists(sReceived));
}

TEST_F(Cli, FirmwareWithoutBootLoaderFailsWithTheCollectedErrors)
{
    TSim Sim({"--device", DataFile("Velmo_2.1285_HygroThermoTransmitter.ini"), "--id", "3", "--baud", "19200",
              "--pty", Pty("ttyA")});  // never restarted: no boot loader answers
    ASSERT_TRUE(Sim.Running());
    const std::string sImage = sDir + "/fw.bin";
    std::ofstream(sImage) << "image";
    // --force: the transmitter's definition names no firmware type, and the image is far too small.
    const TRun r = RunCli(Args({"firmware", "--com", Pty("ttyA"), "--baud", "19200", "--id", "03", "--file", sImage,
                                "--yes", "--force"}),
                          120);
    EXPECT_EQ(r.iExit, 4);
    EXPECT_NE(r.sErr.find("Firmware Update gescheitert!"), std::string::npos) << r.sErr;
    EXPECT_NE(r.sErr.find("Fehler bei Kommando \"%XMODEM_SEND%\""), std::string::npos) << r.sErr;
}

// A search over ports that will not open names each once, as the user named it, with the reason and without a
// baud rate nobody asked for. The refused port is a pty closed to the user (run as nobody when we are root).
TEST_F(Cli, SearchNamesEachPortThatWouldNotOpenOnceWithItsReason)
{
    TSim Sim({"--device", DataFile("Velmo_2.1285_HygroThermoTransmitter.ini"), "--pty", Pty("ttyP")});
    ASSERT_TRUE(Sim.Running());
    const bool bRoot = geteuid() == 0;
    if (bRoot) std::filesystem::permissions(sDir, std::filesystem::perms::owner_all |
                                                       std::filesystem::perms::others_read |
                                                       std::filesystem::perms::others_exec);
    const std::string sSlave = std::filesystem::canonical(Pty("ttyP"));
    ASSERT_EQ(chmod(sSlave.c_str(), bRoot ? 0600 : 0), 0);
    const TRun r = RunCli(Args({"search", "--com", Pty("ttyP") + ",COM250", "--baud", "9600"}), 60, bRoot ? 65534 : -1);
    EXPECT_EQ(r.sErr, "velmo search: cannot open " + Pty("ttyP") + ": permission denied; the user must be in the "
                      "group dialout (sudo adduser $USER dialout, then log in again)\n"
                      "velmo search: cannot open COM250: no such device\n");
    EXPECT_EQ(r.sOut, "");
}

TEST_F(Cli, ErrorPathsNeverHang)
{
    // Refused TCP connection.
    const TRun t = RunCli(Args({"send", "--tcp", "127.0.0.1:1", "SV"}));
    EXPECT_NE(t.iExit, 0);
    EXPECT_NE(t.sErr.find("ERROR "), std::string::npos) << t.sErr;

    // No such serial port.
    EXPECT_EQ(RunCli(Args({"send", "--com", sDir + "/missing", "SV"})).iExit, 2);

    // A port the user may not open: the message names the group that grants it. As root the send runs as nobody,
    // who may not open root's pty; as a normal user the pty is closed to us.
    {
        TSim Sim({"--device", DataFile("Velmo_2.1285_HygroThermoTransmitter.ini"), "--pty", Pty("ttyP")});
        ASSERT_TRUE(Sim.Running());
        const bool bRoot = geteuid() == 0;
        if (bRoot)
            std::filesystem::permissions(sDir, std::filesystem::perms::all & ~std::filesystem::perms::others_write &
                                                   ~std::filesystem::perms::group_write);
        const std::string sSlave = std::filesystem::canonical(Pty("ttyP"));
        ASSERT_EQ(chmod(sSlave.c_str(), bRoot ? 0620 : 0), 0);
        const TRun p = RunCli(Args({"send", "--com", Pty("ttyP"), "SV"}), 60, bRoot ? 65534 : -1);
        EXPECT_EQ(p.iExit, 2);
        EXPECT_NE(p.sErr.find("(" + Pty("ttyP") + "): permission denied; the user must be in the group "),
                  std::string::npos)
            << p.sErr;
    }

    // The device vanishes while its values are polled: the command ends with an error.
    auto pSim = std::make_unique<TSim>(std::vector<std::string>{
        "--device", DataFile("Velmo_7.3100_NimboSensorUS_NHTFB.ini"), "--id", "0", "--baud", "19200", "--pty",
        Pty("ttyA")});
    ASSERT_TRUE(pSim->Running());
    std::thread Killer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        pSim->Stop();
    });
    const TRun v = RunCli(Args({"values", "--com", Pty("ttyA"), "--baud", "19200", "--article", "7.3100.00.000",
                                "--count", "1000"}),
                          60);
    Killer.join();
    EXPECT_NE(v.iExit, 0);
    EXPECT_NE(v.iExit, -1) << "velmo hung after the device vanished";
}

// A small stored configuration keeps each read of the logger short.
const std::string kSmallConfig = std::string(VELMO_SOURCE_DIR) + "/tests/data/kvr-small-config.txt";

TEST_F(Cli, LoggerConfigurationRoundTripWithAgreeingChecksums)
{
    TSim Sim({"--device", DataFile("Velmo_8.4452_Datalogger-KVR.ini"), "--id", "0", "--baud", "115200", "--pty",
              Pty("ttyL"), "--config", kSmallConfig});
    ASSERT_TRUE(Sim.Running());
    const auto Logger = [&](std::vector<std::string> a) { return RunCli(LoggerArgs(Pty("ttyL"), a), 120); };
    // The terminal reads a logger's configuration first; the typed command follows it.
    const TRun sv = RunCli(Args({"send", "--com", Pty("ttyL"), "--baud", "115200", "--id", "00", "--article",
                                 "8.4452.00.000", "SV"}),
                           120);
    ASSERT_EQ(sv.iExit, 0) << sv.sErr;
    EXPECT_EQ(std::count(sv.sOut.begin(), sv.sOut.end(), '\n'), 1) << sv.sOut;

    const TRun st = Logger({"state"});
    ASSERT_EQ(st.iExit, 0) << st.sErr;
    EXPECT_EQ(st.sOut.rfind("Station: ", 0), 0u) << st.sOut;

    const std::string sCfg = sDir + "/cfg.ini";
    const TRun r1 = Logger({"read-config", "-o", sCfg});
    ASSERT_EQ(r1.iExit, 0) << r1.sErr;
    const auto crc = r1.sErr.find(" crc=");
    ASSERT_NE(crc, std::string::npos) << r1.sErr;
    const std::string sCrc = r1.sErr.substr(crc + 5, r1.sErr.find(' ', crc + 5) - crc - 5);
    EXPECT_NE(r1.sErr.find("logger-crc=" + sCrc + "\n"), std::string::npos) << r1.sErr;

    // A changed copy written back comes back with the changed text and agreeing checksums.
    std::ifstream In(sCfg, std::ios::binary);
    std::string sText((std::istreambuf_iterator<char>(In)), {});
    In.close();
    ASSERT_NE(sText.find("\r\n"), std::string::npos);  // configuration files have CRLF line ends
    const TRun w = Logger({"write-config", "--yes", sCfg});
    ASSERT_EQ(w.iExit, 0) << w.sErr;
    const TRun r2 = Logger({"read-config"});
    ASSERT_EQ(r2.iExit, 0) << r2.sErr;
    EXPECT_NE(r2.sErr.find(" crc=" + sCrc + " logger-crc=" + sCrc), std::string::npos) << r2.sErr;
    EXPECT_EQ(r2.sOut.rfind("[Device0]\n", 0), 0u);

    EXPECT_EQ(Logger({"delete-archives"}).iExit, 2);  // not without --yes
    const TRun word = Logger({"read-word"});
    ASSERT_EQ(word.iExit, 0) << word.sErr;
    EXPECT_EQ(Logger({"write-word", word.sOut.substr(0, word.sOut.size() - 1)}).iExit, 0);
    EXPECT_EQ(Logger({"set-date", "2026-12-20"}).iExit, 0);
    EXPECT_EQ(Logger({"set-time", "25:00:00"}).iExit, 2);
}

TEST_F(Cli, SwitchToModbusAndBackThenIdentify)
{
    TSim Sim({"--device", DataFile("Velmo_7.3100_NimboSensorUS_NHTFB.ini"), "--id", "3", "--baud", "19200", "--pty",
              Pty("ttyA")});
    ASSERT_TRUE(Sim.Running());
    const std::vector<std::string> aDev{"--com", Pty("ttyA"), "--baud", "19200", "--article", "7.3100.00.000"};
    auto With = [&](std::vector<std::string> a, const std::vector<std::string>& aMore) {
        a.insert(a.end(), aDev.begin(), aDev.end());
        a.insert(a.end(), aMore.begin(), aMore.end());
        return Args(a);
    };
    // Without --yes the question is answered no: nothing changes, the device still speaks VELMO.
    const TRun n = RunCli(With({"switch", "--to", "modbus"}, {"--id", "03"}));
    EXPECT_EQ(n.iExit, 3) << n.sErr;
    EXPECT_NE(n.sErr.find("Wollen Sie auf den MODBUS-RTU Interpreter umschalten ? no"), std::string::npos) << n.sErr;
    EXPECT_EQ(RunCli(With({"send"}, {"--id", "03", "SV"})).iExit, 0);
    // The wrong direction for the interpreter given is a usage error.
    EXPECT_EQ(RunCli(With({"switch", "--to", "modbus"}, {"--id", "03", "--interpreter", "MODBUS RTU", "--yes"})).iExit,
              2);

    const TRun m = RunCli(With({"switch", "--to", "modbus"}, {"--id", "03", "--yes"}));
    ASSERT_EQ(m.iExit, 0) << m.sErr;
    EXPECT_EQ(m.sOut, "switched to MODBUS RTU, id 03\n");

    // Now a Modbus slave 3: its identification objects as text and as JSON.
    const TRun t = RunCli(With({"identify"}, {"--id", "3", "--interpreter", "MODBUS RTU"}));
    ASSERT_EQ(t.iExit, 0) << t.sErr;
    EXPECT_EQ(t.sOut.rfind("0x00\tBasic\tVendorName\tVelmo\n0x01\tBasic\tProductCode\t7.3100.00.000\n", 0), 0u)
        << t.sOut;
    EXPECT_EQ(std::count(t.sOut.begin(), t.sOut.end(), '\n'), 7) << t.sOut;
    const TRun j = RunCli(With({"identify"}, {"--id", "3", "--code", "basic", "--json"}));
    ASSERT_EQ(j.iExit, 0) << j.sErr;
    const auto a = nlohmann::json::parse(j.sOut);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[2]["name"], "MajorMinorRevision");
    EXPECT_EQ(a[1]["length"], 13);
    // A slave that is not there: a time-out, exit 3.
    const TRun x = RunCli(With({"identify"}, {"--id", "9"}));
    EXPECT_EQ(x.iExit, 3);
    EXPECT_NE(x.sErr.find("ERROR -206"), std::string::npos) << x.sErr;

    const TRun v = RunCli(With({"switch", "--to", "velmo"}, {"--id", "03", "--yes"}));
    ASSERT_EQ(v.iExit, 0) << v.sErr;
    EXPECT_EQ(v.sOut, "switched to VELMO, id 03\n");
    EXPECT_EQ(RunCli(With({"send"}, {"--id", "03", "SV"})).iExit, 0) << "VELMO again";
}


const auto& ReadAll = velmo::test::ReadFile;
const auto& WriteAll = velmo::test::WriteFile;

std::string Replaced(std::string s, const std::string& sOld, const std::string& sNew)
{
    const size_t p = s.find(sOld);
    EXPECT_NE(p, std::string::npos) << sOld;
    if (p != std::string::npos) s.replace(p, sOld.size(), sNew);
    return s;
}

TEST_F(Cli, LoggerWriteConfigAsksShowsTheDifferenceKeepsBackupsAndVerifies)
{
    TSim Sim({"--device", DataFile("Velmo_8.4452_Datalogger-KVR.ini"), "--id", "0", "--baud", "115200", "--pty",
              Pty("ttyL"), "--config", kSmallConfig});
    ASSERT_TRUE(Sim.Running());
    const auto Logger = [&](std::vector<std::string> a) { return RunCli(LoggerArgs(Pty("ttyL"), a), 60); };
    const std::string sNew = sDir + "/new.txt";
    WriteAll(sNew, Replaced(Replaced(ReadAll(kSmallConfig), "StName=KVR01", "StName=KVR02"), "MeasInt=2", "MeasInt=4"));
    // In the technician's words: the record as the tree names it, the field's caption, decoded values, the key.
    const std::string sDiff =
        "Fixed I/O-channels \u2014 Kanal PT100: Messintervall: 1s \u2192 3s [Channel0 MeasInt 2\u21924]\n"
        "General Settings: Stationsname: KVR01 \u2192 KVR02 [GenSett StName KVR01\u2192KVR02]\n";

    // Without --yes and without a terminal nothing is written, but the difference is shown and the backup kept.
    const TRun ask = Logger({"write-config", sNew});
    EXPECT_EQ(ask.iExit, 5) << ask.sErr;
    EXPECT_EQ(ask.sOut, sDiff);
    EXPECT_NE(ask.sErr.find("nothing written"), std::string::npos) << ask.sErr;

    const TRun w = Logger({"write-config", "--yes", sNew});
    ASSERT_EQ(w.iExit, 0) << w.sErr;
    EXPECT_EQ(w.sOut, sDiff);
    EXPECT_NE(w.sErr.find("written and read back equal"), std::string::npos) << w.sErr;

    // The first attempt kept the logger's old text, named by station and HW-ID; the second found the logger
    // still holding it (HW-ID, length and checksum), took that backup and did not read the configuration again.
    const TRun b = RunCli(LoggerArgs(Pty("ttyL"), {"backups"}));
    ASSERT_EQ(b.iExit, 0) << b.sErr;
    std::vector<std::string> files;
    for (size_t p = 0, q; (q = b.sOut.find('\n', p)) != std::string::npos; p = q + 1) files.push_back(b.sOut.substr(p, q - p));
    ASSERT_EQ(files.size(), 1u) << b.sOut;
    EXPECT_NE(ask.sErr.find("the logger's configuration is kept in " + files[0]), std::string::npos) << ask.sErr;
    EXPECT_NE(w.sErr.find("the logger holds what the backup " + files[0] + " holds"), std::string::npos) << w.sErr;
    for (const auto& f : files) {
        EXPECT_EQ(std::filesystem::path(f).parent_path().filename(), "KvrBackup");
        EXPECT_EQ(std::filesystem::path(f).filename().string().rfind("KVR01-", 0), 0u) << f;
        EXPECT_EQ(ReadAll(f), ReadAll(kSmallConfig));
    }

    // The logger now holds the file; two files differ in the same two fields.
    const TRun d = Logger({"diff", sNew});
    EXPECT_EQ(d.iExit, 0) << d.sErr;
    EXPECT_EQ(d.sOut, "no differences\n");
    const TRun d2 = RunCli({"logger", "diff", kSmallConfig, sNew});
    EXPECT_EQ(d2.iExit, 1) << d2.sErr;
    EXPECT_EQ(d2.sOut, sDiff);
    // --json: the same records with both forms.
    const TRun j = RunCli({"logger", "diff", "--json", kSmallConfig, sNew});
    EXPECT_EQ(j.iExit, 1) << j.sErr;
    const nlohmann::json a = nlohmann::json::parse(j.sOut);
    ASSERT_EQ(a.size(), 2u) << j.sOut;
    EXPECT_EQ(a[0]["record"], "Channel0");
    EXPECT_EQ(a[0]["key"], "MeasInt");
    EXPECT_EQ(a[0]["old"], "2");
    EXPECT_EQ(a[0]["new"], "4");
    EXPECT_EQ(a[0]["place"], "Fixed I/O-channels \u2014 Kanal PT100");
    EXPECT_EQ(a[0]["field"], "Messintervall");
    EXPECT_EQ(a[0]["old_text"], "1s");
    EXPECT_EQ(a[0]["new_text"], "3s");
    EXPECT_TRUE(a[0]["follows"].is_null());
    EXPECT_EQ(a[1]["field"], "Stationsname");
}

// <pty.h> brings the libc termios, which clashes with the kernel's that the simulator helpers use.
extern "C" int forkpty(int* pMaster, char* sName, const struct termios* pTermios, const struct winsize* pSize);

// velmo on a terminal (a pty): waits for sPrompt, types sAnswer, collects everything until it ends.
TRun RunOnTerminal(const std::vector<std::string>& aArgs, const std::string& sPrompt, const std::string& sAnswer)
{
    int fdMaster = -1;
    const pid_t pid = forkpty(&fdMaster, nullptr, nullptr, nullptr);
    if (pid < 0) return {};
    if (pid == 0) {
        std::vector<std::string> aCopy = aArgs;
        std::string sBin = VELMO_CLI;
        std::vector<char*> argv{sBin.data()};
        for (auto& s : aCopy) argv.push_back(s.data());
        argv.push_back(nullptr);
        execv(sBin.c_str(), argv.data());
        _exit(127);
    }
    TRun r;
    bool bAnswered = false;
    const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < End) {
        pollfd p{fdMaster, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char a[4096];
        const ssize_t n = read(fdMaster, a, sizeof a);
        if (n <= 0) break;  // the program ended (EIO on the master)
        r.sOut.append(a, static_cast<size_t>(n));
        if (!bAnswered && r.sOut.find(sPrompt) != std::string::npos) {
            const std::string sLine = sAnswer + "\n";
            EXPECT_EQ(write(fdMaster, sLine.data(), sLine.size()), static_cast<ssize_t>(sLine.size()));
            bAnswered = true;
        }
    }
    int iStatus = 0;
    if (waitpid(pid, &iStatus, WNOHANG) == 0) kill(pid, SIGKILL);
    waitpid(pid, &iStatus, 0);
    close(fdMaster);
    r.iExit = WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
    return r;
}

TEST_F(Cli, LoggerWriteConfigAsksOnTheTerminal)
{
    TSim Sim({"--device", DataFile("Velmo_8.4452_Datalogger-KVR.ini"), "--id", "0", "--baud", "115200", "--pty",
              Pty("ttyL"), "--config", kSmallConfig});
    ASSERT_TRUE(Sim.Running());
    const std::string sNew = sDir + "/new.txt";
    WriteAll(sNew, Replaced(ReadAll(kSmallConfig), "StName=KVR01", "StName=KVR07"));
    const std::string sQuestion = "Write this configuration to the logger? [y/N]";
    const TRun no = RunOnTerminal(LoggerArgs(Pty("ttyL"), {"write-config", sNew}), sQuestion, "n");
    EXPECT_EQ(no.iExit, 5) << no.sOut;
    EXPECT_NE(no.sOut.find("General Settings: Stationsname: KVR01 \u2192 KVR07 [GenSett StName KVR01\u2192KVR07]"),
              std::string::npos)
        << no.sOut;
    const TRun yes = RunOnTerminal(LoggerArgs(Pty("ttyL"), {"write-config", sNew}), sQuestion, "y");
    EXPECT_EQ(yes.iExit, 0) << yes.sOut;
    EXPECT_NE(yes.sOut.find("written and read back equal"), std::string::npos) << yes.sOut;
    // Now the logger holds the file.
    EXPECT_EQ(RunCli(LoggerArgs(Pty("ttyL"), {"diff", sNew}), 60).iExit, 0);
}

TEST_F(Cli, LoggerWriteThatTheLoggerRefusesOrAltersFails)
{
    struct TCase {
        const char* sStore;
        const char* sExpected;
    };
    for (const TCase& c : {TCase{"refuse", "Parameter kann nicht gesetzt werden:\nLC END CFG "},
                           TCase{"alter", "weicht von der gesendeten ab"}}) {
        SCOPED_TRACE(c.sStore);
        const std::string sPty = Pty(std::string("tty") + c.sStore);
        TSim Sim({"--device", DataFile("Velmo_8.4452_Datalogger-KVR.ini"), "--id", "0", "--baud", "115200", "--pty",
                  sPty, "--config", kSmallConfig, "--logger-store", c.sStore});
        ASSERT_TRUE(Sim.Running());
        const std::string sNew = sDir + "/new.txt";
        WriteAll(sNew, Replaced(ReadAll(kSmallConfig), "StName=KVR01", "StName=KVR02"));
        const TRun w = RunCli(LoggerArgs(sPty, {"write-config", "--yes", sNew}), 60);
        EXPECT_EQ(w.iExit, 5) << w.sErr;
        EXPECT_NE(w.sErr.find(c.sExpected), std::string::npos) << w.sErr;
        if (std::string(c.sStore) == "refuse") {
            EXPECT_NE(w.sErr.find("!00LC ERR CRC"), std::string::npos) << w.sErr;
        }
        EXPECT_NE(w.sErr.find("the previous configuration is kept in "), std::string::npos) << w.sErr;
    }
}

TEST_F(Cli, LoggerWriteConfigStopsWhenTheBackupReadIsNotVerified)
{
    for (const char* sStore : {"badcrc", "badlength"}) {
        SCOPED_TRACE(sStore);
        const std::string sPty = Pty(std::string("tty") + sStore);
        TSim Sim({"--device", DataFile("Velmo_8.4452_Datalogger-KVR.ini"), "--id", "0", "--baud", "115200", "--pty",
                  sPty, "--config", kSmallConfig, "--logger-store", sStore});
        ASSERT_TRUE(Sim.Running());
        const std::string sNew = sDir + "/new.txt";
        WriteAll(sNew, Replaced(ReadAll(kSmallConfig), "StName=KVR01", "StName=KVR03"));
        const TRun w = RunCli(LoggerArgs(sPty, {"write-config", "--yes", sNew}), 60);
        EXPECT_EQ(w.iExit, 5) << w.sErr;
        EXPECT_NE(w.sErr.find("nicht fehlerfrei gelesen"), std::string::npos) << w.sErr;
        EXPECT_NE(w.sErr.find("nothing written"), std::string::npos) << w.sErr;
        EXPECT_EQ(w.sOut, "");  // no difference list: nothing was offered for writing
        // No backup was taken, and the logger still holds its own text.
        const TRun b = RunCli(LoggerArgs(sPty, {"backups"}));
        EXPECT_EQ(b.sOut, "");
        if (std::string(sStore) == "badlength") {
            const TRun r = RunCli(LoggerArgs(sPty, {"read-config"}), 60);
            EXPECT_NE(r.sOut.find("StName=KVR01\n"), std::string::npos) << r.sOut;
        }
    }
}

TEST_F(Cli, LoggerWriteConfigSendsNothingOfAnIncompleteFile)
{
    TSim Sim({"--device", DataFile("Velmo_8.4452_Datalogger-KVR.ini"), "--id", "0", "--baud", "115200", "--pty",
              Pty("ttyL"), "--config", kSmallConfig});
    ASSERT_TRUE(Sim.Running());
    const std::string sHostile = std::string(VELMO_SOURCE_DIR) + "/tests/data/hostile/";
    const std::string sSmall = ReadAll(kSmallConfig);
    std::string sRandom(300, '\0');
    std::mt19937 Rng(3);
    for (char& ch : sRandom) ch = static_cast<char>(Rng());
    const std::string sGen = sDir + "/generated-";
    WriteAll(sGen + "truncated", sSmall.substr(0, sSmall.find("[GenSett]") + 40));
    WriteAll(sGen + "random", sRandom);
    WriteAll(sGen + "control", Replaced(sSmall, "Name_eng=PT100", "Name_eng=PT\x06" "100"));
    for (const char* sBad : {"abc", "-7", "99999999999999999999"})
        WriteAll(sGen + "measint" + sBad, Replaced(sSmall, "MeasInt=2", std::string("MeasInt=") + sBad));
    struct TCase {
        std::string sFile, sSays;
    };
    const TCase cases[] = {
        {sHostile + "kvr-empty.txt", "no configuration sections"},
        {sHostile + "kvr-nul-only.txt", "no configuration sections"},
        {sHostile + "kvr-no-sections.txt", "no configuration sections"},
        {sHostile + "kvr-unknown-section.txt", "[Foo7] is no configuration section"},
        {sGen + "truncated", "[GenSett] lacks "},
        {sGen + "random", "no configuration sections"},
        {sGen + "control", "a control byte in [Channel0] Name_eng"},
        {sHostile + "kvr-out-of-range.txt", "[Device0] Type=99999999999 is not a number 0..5"},
        {sGen + "measintabc", "[Channel0] MeasInt=abc is not a number 0..24"},
        {sGen + "measint-7", "[Channel0] MeasInt=-7 is not a number 0..24"},
        {sGen + "measint99999999999999999999", "[Channel0] MeasInt=99999999999999999999 is not a number 0..24"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.sFile);
        const TRun w = RunCli(LoggerArgs(Pty("ttyL"), {"write-config", "--yes", c.sFile}), 30);
        EXPECT_EQ(w.iExit, 2) << w.sErr;
        EXPECT_NE(w.sErr.find("is no complete logger configuration"), std::string::npos) << w.sErr;
        EXPECT_NE(w.sErr.find(c.sSays), std::string::npos) << w.sErr;
    }
    // Nor is such a file compared with the logger's or another file as if it held the defaults.
    const TRun d = RunCli(LoggerArgs(Pty("ttyL"), {"diff", sGen + "measintabc"}), 30);
    EXPECT_EQ(d.iExit, 2) << d.sOut << d.sErr;
    EXPECT_NE(d.sErr.find("MeasInt=abc is not a number 0..24"), std::string::npos) << d.sErr;
    const TRun d2 = RunCli(LoggerArgs(Pty("ttyL"), {"diff", kSmallConfig, sGen + "measintabc"}), 30);
    EXPECT_EQ(d2.iExit, 2) << d2.sOut << d2.sErr;
    EXPECT_EQ(d2.sOut.find("no differences"), std::string::npos);
    // Nothing reached the logger: no backup was taken and it still holds its configuration.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(sDir) / "defs" / "KvrBackup"));
    const TRun r = RunCli(LoggerArgs(Pty("ttyL"), {"read-config"}), 60);
    ASSERT_EQ(r.iExit, 0) << r.sErr;
    std::string sCrlf;
    for (char ch : r.sOut) sCrlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    EXPECT_EQ(sCrlf, sSmall);
}

TEST_F(Cli, LoggerReadConfigReplacesOnlyRegularFilesAndOnlyAfterAWholeRead)
{
    TSim Sim({"--device", DataFile("Velmo_8.4452_Datalogger-KVR.ini"), "--id", "0", "--baud", "115200", "--pty",
              Pty("ttyL"), "--config", kSmallConfig});
    ASSERT_TRUE(Sim.Running());
    namespace fs = std::filesystem;
    const std::string sTarget = sDir + "/target.txt", sLink = sDir + "/link.txt", sFifo = sDir + "/fifo";
    WriteAll(sTarget, "keep me\r\n");
    fs::create_symlink(sTarget, sLink);
    ASSERT_EQ(mkfifo(sFifo.c_str(), 0600), 0);
    for (const std::string& sOut : {sLink, sFifo, sDir}) {
        SCOPED_TRACE(sOut);
        const TRun r = RunCli(LoggerArgs(Pty("ttyL"), {"read-config", "-o", sOut}), 30);
        EXPECT_EQ(r.iExit, 6) << r.sErr;
        EXPECT_NE(r.sErr.find("cannot write " + sOut + ": not a regular file"), std::string::npos) << r.sErr;
    }
    EXPECT_TRUE(fs::is_symlink(sLink));
    EXPECT_TRUE(fs::is_fifo(sFifo));
    EXPECT_EQ(ReadAll(sTarget), "keep me\r\n");

    // A regular file is backed up and replaced after a whole read.
    const TRun ok = RunCli(LoggerArgs(Pty("ttyL"), {"read-config", "-o", sTarget}), 60);
    ASSERT_EQ(ok.iExit, 0) << ok.sErr;
    EXPECT_EQ(ReadAll(sTarget), ReadAll(kSmallConfig));
    size_t nFiles = 0;
    for (const auto& e : fs::directory_iterator(sDir)) nFiles += e.path().filename().string().rfind("target__", 0) == 0;
    EXPECT_EQ(nFiles, 1u);

    // A file that cannot be written is "output not written".
    const TRun bad = RunCli(LoggerArgs(Pty("ttyL"), {"read-config", "-o", sDir + "/absent/cfg.txt"}), 60);
    EXPECT_EQ(bad.iExit, 6) << bad.sErr;
    EXPECT_NE(bad.sErr.find("cannot write " + sDir + "/absent/cfg.txt: no such file or directory"), std::string::npos)
        << bad.sErr;
}

TEST_F(Cli, LoggerReadConfigThatBreaksOffLeavesTheFileAlone)
{
    TSim Sim({"--device", DataFile("Velmo_8.4452_Datalogger-KVR.ini"), "--id", "0", "--baud", "115200", "--pty",
              Pty("ttyL"), "--config", kSmallConfig, "--faults", "disconnect=900"});
    ASSERT_TRUE(Sim.Running());
    const std::string sTarget = sDir + "/cur.txt";
    WriteAll(sTarget, "the technician's file\r\n");
    const TRun r = RunCli(LoggerArgs(Pty("ttyL"), {"read-config", "-o", sTarget}), 60);
    EXPECT_NE(r.iExit, 0) << r.sErr;
    EXPECT_NE(r.iExit, -1);
    EXPECT_EQ(ReadAll(sTarget), "the technician's file\r\n");
    for (const auto& e : std::filesystem::directory_iterator(sDir))
        EXPECT_EQ(e.path().filename().string().find("cur__"), std::string::npos) << e.path();
}

TEST_F(Cli, LoggerCalibrateWritesTheGainAndOffsetItComputed)
{
    // A calibrator at the input gives 1 °C at the first point and 101 °C at the second.
    TSim Sim({"--device", DataFile("Velmo_8.4452_Datalogger-KVR.ini"), "--id", "0", "--baud", "115200", "--pty",
              Pty("ttyL"), "--config", kSmallConfig, "--calibrator", "1,101"});
    ASSERT_TRUE(Sim.Running());
    const TRun c = RunCli(LoggerArgs(Pty("ttyL"), {"calibrate", "--input", "7", "--low", "0", "--high", "50"}), 60);
    ASSERT_EQ(c.iExit, 0) << c.sErr;
    EXPECT_NE(c.sOut.find("Referenzwert 1=0\n"), std::string::npos) << c.sOut;
    EXPECT_NE(c.sOut.find("Referenzwert 2=50\n"), std::string::npos) << c.sOut;
    // 50 °C of reference over 100 °C of reading: gain 0.5, in millionths; the logger confirmed every command.
    EXPECT_NE(c.sErr.find("sent PT100_G500000\n"), std::string::npos) << c.sErr;
    EXPECT_NE(c.sErr.find("sent PT100_O"), std::string::npos) << c.sErr;

    // Without a terminal and without --high the second value cannot be asked: nothing is written.
    const TRun n = RunCli(LoggerArgs(Pty("ttyL"), {"calibrate", "--input", "7", "--low", "0"}), 60);
    EXPECT_EQ(n.iExit, 5) << n.sErr;
    EXPECT_EQ(n.sErr.find("sent PT100_G"), std::string::npos) << n.sErr;
}

TEST(CliUsage, HelpOnEveryCommandAndPortsList)
{
    for (const char* c : {"ports", "search", "send", "values", "firmware", "logger", "switch", "identify"}) {
        const TRun r = RunCli({c, "--help"});
        EXPECT_EQ(r.iExit, 0) << c;
        EXPECT_NE(r.sOut.find("Usage"), std::string::npos) << c;
    }
    const TRun p = RunCli({"ports"});
    EXPECT_EQ(p.iExit, 0);
    for (size_t pos = 0; pos < p.sOut.size();) {
        const size_t nl = p.sOut.find('\n', pos);
        const std::string sLine = p.sOut.substr(pos, nl - pos);
        EXPECT_EQ(sLine.rfind("COM", 0), 0u) << sLine;
        EXPECT_EQ(std::count(sLine.begin(), sLine.end(), '\t'), 2) << sLine;
        pos = nl + 1;
    }
    EXPECT_EQ(RunCli({"send", "--interpreter", "NOPE", "--com", "COM1", "SV"}).iExit, 2);
}

// A round trip alone cannot see a fault of the program's generator or CRC when both ends share them: the logger
// holds a text written apart from the generator (a file written by hand from the format, or the simulator's own
// demo text), whose CRC-16/MODBUS was worked out bit by bit (38736, 54121). velmo must read those bytes, name that
// CRC, and write them back unchanged.
TEST_F(Cli, LoggerReadsAndWritesTheHandWrittenConfigurationUnchanged)
{
    struct TCase {
        std::string sFile;
        bool bDemo;  // the logger's own demo text (no --config)
        std::string sCrc;
    };
    const TCase CASES[] = {{std::string(VELMO_SOURCE_DIR) + "/tests/data/kvr-golden-config.txt", false, "38736"},
                           {std::string(VELMO_SOURCE_DIR) + "/src/sim/KvrDemoConfig.txt", true, "54121"}};
    for (const TCase& c : CASES) {
        SCOPED_TRACE(c.sFile);
        std::vector<std::string> aSim = {"--device", DataFile("Velmo_8.4452_Datalogger-KVR.ini"), "--id", "0",
                                         "--baud", "115200", "--pty", Pty(c.bDemo ? "ttyD" : "ttyG")};
        if (!c.bDemo) aSim.insert(aSim.end(), {"--config", c.sFile});
        TSim Sim(aSim);
        ASSERT_TRUE(Sim.Running());
        const auto Logger = [&](std::vector<std::string> a) {
            return RunCli(LoggerArgs(Pty(c.bDemo ? "ttyD" : "ttyG"), a), 60);
        };
        const std::string sRead = sDir + "/read.txt";
        const TRun r = Logger({"read-config", "-o", sRead});
        ASSERT_EQ(r.iExit, 0) << r.sErr;
        EXPECT_EQ(ReadAll(sRead), ReadAll(c.sFile));
        EXPECT_NE(r.sErr.find(" crc=" + c.sCrc + " logger-crc=" + c.sCrc), std::string::npos) << r.sErr;

        const TRun w = Logger({"write-config", "--yes", c.sFile});
        ASSERT_EQ(w.iExit, 0) << w.sErr;
        const TRun r2 = Logger({"read-config", "-o", sRead});
        ASSERT_EQ(r2.iExit, 0) << r2.sErr;
        EXPECT_EQ(ReadAll(sRead), ReadAll(c.sFile));
        EXPECT_NE(r2.sErr.find(" crc=" + c.sCrc + " logger-crc=" + c.sCrc), std::string::npos) << r2.sErr;
    }
}

}  // namespace
