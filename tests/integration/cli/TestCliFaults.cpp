// velmo against hostile files, arguments, peers and outputs: every one ends in a clear message and a non-zero
// exit, nothing hangs, nothing grows without bound, nothing is reported as success.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/Bytes.h"
#include "support/Line.h"
#include "support/Peers.h"
#include "support/Shell.h"
#include "support/Sim.h"

namespace {

using velmo::test::DataFile;
using velmo::test::RunCli;
using velmo::test::TRun;
using velmo::test::TRunOptions;
using velmo::test::TSim;

std::string Hostile(const std::string& sName) { return std::string(VELMO_SOURCE_DIR) + "/tests/data/hostile/" + sName; }
std::string Data() { return std::string(VELMO_SOURCE_DIR) + "/data"; }

const auto& ReadText = velmo::test::ReadFile;

// A TCP peer on 127.0.0.1 that accepts connections and then closes at once, stays silent or answers garbage.
class TPeer {
public:
    enum EKind { eClose, eSilent, eGarbage, eNoise };
    explicit TPeer(EKind eKind) : eKind(eKind) { tServer = std::thread([this] { Serve(); }); }
    ~TPeer()
    {
        bStop = true;
        shutdown(Listen.fd, SHUT_RDWR);
        tServer.join();
        for (int c : aClients) close(c);
    }
    int Port() const { return Listen.iPort; }

private:
    void Serve()
    {
        while (!bStop) {
            pollfd p{Listen.fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) {
                Answer();
                continue;
            }
            const int c = accept(Listen.fd, nullptr, nullptr);
            if (c < 0) continue;
            if (eKind == eClose)
                close(c);
            else
                aClients.push_back(c);
        }
    }
    // Garbage for every request: bytes that match no telegram.
    // Noise: about 1000 random bytes a second, whatever is asked.
    void Answer()
    {
        for (int c : aClients) {
            char a[512];
            while (recv(c, a, sizeof a, MSG_DONTWAIT) > 0)
                if (eKind == eGarbage) send(c, "\x01\xFEzz;;\r", 7, MSG_NOSIGNAL);
            if (eKind == eNoise) {
                for (char& ch : a) ch = static_cast<char>(Rng());
                send(c, a, 50, MSG_NOSIGNAL);
            }
        }
    }
    std::minstd_rand Rng{24};
    EKind eKind;
    peers::Listener Listen;  // closed after the server thread has ended
    std::atomic<bool> bStop{false};
    std::thread tServer;
    std::vector<int> aClients;
};

class CliFaults : public ::testing::Test {
protected:
    void SetUp() override { sDir = velmo::test::TempDir(); }
    void TearDown() override { std::filesystem::remove_all(sDir); }
    std::string In(const std::string& sName) const { return sDir + "/" + sName; }
    std::string sDir;
};

// Files and arguments that cannot be used are refused with their reason before any port is opened.
TEST_F(CliFaults, HostileFilesAndArgumentsAreRefusedWithTheirReason)
{
    std::filesystem::create_directory(In("dir.nsx"));
    ASSERT_EQ(mkfifo(In("fifo.nsx").c_str(), 0600), 0);
    const std::string sDefs = "--defs=" + Data();
    const struct {
        std::vector<std::string> aArgs;
        const char* sMessage;
    } cases[] = {
        {{"firmware", sDefs, "--com", "/dev/null", "--file", In("dir.nsx")}, ": is a directory"},
        {{"firmware", sDefs, "--com", "/dev/null", "--file", In("fifo.nsx")}, ": not a regular file"},
        {{"firmware", sDefs, "--com", "/dev/null", "--file", "/dev/zero"}, "cannot read /dev/zero: not a regular file"},
        {{"firmware", sDefs, "--com", "/dev/null", "--file", In("absent.nsx")}, ": no such file or directory"},
        {{"logger", sDefs, "--com", "/dev/null", "write-config", In("dir.nsx")}, ": is a directory"},
        {{"logger", sDefs, "--com", "/dev/null", "write-config", In("fifo.nsx")}, ": not a regular file"},
        {{"send", sDefs, "--tcp", "x,/tmp/EZCalibrationAPI_x.so", "SV"}, "--tcp takes HOST,PORT"},
        {{"send", sDefs, "--tcp", "127.0.0.1,http", "SV"}, "--tcp takes HOST,PORT"},
        {{"send", sDefs, "--tcp", "127.0.0.1,70000", "SV"}, "--tcp takes HOST,PORT"},
        {{"search", sDefs, "--tcp", "COM1,23"}, "--tcp takes HOST,PORT"},
        {{"search", sDefs, "--com", "/dev/null", "--ids", "0-99999999"}, "bad bus ids: 0-99999999"},
        {{"search", sDefs, "--com", "/dev/null", "--ids", "9-3"}, "bad bus ids: 9-3"},
        {{"search", sDefs, "--com", "/dev/null", "--baud", "9600,fast"}, "bad baud rate: fast"},
        {{"send", sDefs, "--com", "/dev/null", "--baud", "0", "--no-identify", "SV"}, "bad baud rate: 0"},
        {{"logger", "show", "/dev/zero"}, "cannot read /dev/zero: not a regular file"},
        {{"logger", "show", In("fifo.nsx")}, ": not a regular file"},
        {{"logger", "show", In("dir.nsx")}, ": is a directory"},
        {{"logger", "show", Hostile("kvr-empty.txt")}, "kvr-empty.txt is no logger configuration"},
        {{"logger", "show", Hostile("kvr-nul-only.txt")}, "kvr-nul-only.txt is no logger configuration"},
        {{"logger", "show", Hostile("kvr-no-sections.txt")}, "kvr-no-sections.txt is no logger configuration"},
        {{"logger", "show", Hostile("high_byte_answer.ini")}, "high_byte_answer.ini is no logger configuration"},
        {{"logger", "show", Hostile("kvr-out-of-range.txt")}, "[Device0] Type=99999999999 is not a number 0..5"},
        {{"logger", sDefs, "--com", "/dev/null", "write-config", Hostile("kvr-out-of-range.txt")},
         "[Channel0] MeasInt=99999999999 is not a number 0..24"},
    };
    for (const auto& c : cases) {
        const TRun r = RunCli(c.aArgs, 20);
        EXPECT_EQ(r.iExit, 2) << c.aArgs[0] << " " << c.aArgs.back() << "\n" << r.sErr;
        EXPECT_NE(r.sErr.find(c.sMessage), std::string::npos) << r.sErr;
        EXPECT_EQ(r.sErr.find("exception"), std::string::npos) << r.sErr;
    }
}

// A firmware image must be of the device's firmware type and plausible in size, unless forced.
TEST_F(CliFaults, FirmwareImageMustFitTheDevice)
{
    std::ofstream(In("notes.txt")) << std::string(4096, 'x');
    std::ofstream(In("tiny.nsx")) << "hello\n";
    std::ofstream(In("image.NSX")) << std::string(4096, 'x');
    const std::vector<std::string> aBase{"firmware", "--defs", Data(), "--com", "/dev/null", "--yes"};
    const struct {
        std::vector<std::string> aMore;
        const char* sMessage;  // nullptr: accepted (and then fails on /dev/null, which is no serial port)
    } cases[] = {
        {{"--article", "7.3100.00.000", "--file", In("notes.txt")}, "is no firmware file of this device (*.nsx)"},
        {{"--article", "7.3100.00.000", "--file", In("tiny.nsx")}, "is too small for a firmware image (6 bytes)"},
        {{"--article", "2.1285.00.000", "--file", In("image.NSX")}, "names no firmware file type"},
        {{"--article", "7.3100.00.000", "--file", In("image.NSX")}, nullptr},
        {{"--article", "7.3100.00.000", "--file", In("tiny.nsx"), "--force"}, nullptr},
    };
    for (const auto& c : cases) {
        std::vector<std::string> a = aBase;
        a.insert(a.end(), c.aMore.begin(), c.aMore.end());
        const TRun r = RunCli(a, 20);
        EXPECT_NE(r.iExit, 0) << r.sErr;
        EXPECT_NE(r.iExit, -1) << r.sErr;
        if (c.sMessage)
            EXPECT_NE(r.sErr.find(c.sMessage), std::string::npos) << r.sErr;
        else
            EXPECT_EQ(r.sErr.find("velmo firmware:"), std::string::npos) << r.sErr;
    }
}

// A device text with bytes of its code page (0xE4, 0x80) comes out as UTF-8 JSON, the results kept.
TEST_F(CliFaults, SearchJsonCarriesDeviceTextsAsUtf8)
{
    TSim Sim({"--device", Hostile("high_byte_answer.ini"), "--id", "1", "--baud", "9600", "--pty", In("tty")});
    ASSERT_TRUE(Sim.Running()) << Sim.Status();
    const TRun r = RunCli({"search", "--defs", Data(), "--com", In("tty"), "--baud", "9600", "--ids", "1", "--json"});
    ASSERT_EQ(r.iExit, 0) << r.sErr;
    const auto a = nlohmann::json::parse(r.sOut);
    ASSERT_EQ(a.size(), 1u) << r.sOut;
    const std::string sSv = a[0]["swVersion"];
    EXPECT_NE(sSv.find("\xC3\xA4"), std::string::npos) << sSv;      // 0xE4: a-umlaut
    EXPECT_NE(sSv.find("\xE2\x82\xAC"), std::string::npos) << sSv;  // 0x80: the euro sign of Windows-1252
}

// No valid value in any poll is a failure, whether the peer closes, stays silent or talks garbage.
TEST_F(CliFaults, ValuesFailWhenNoPollIsValid)
{
    for (const TPeer::EKind eKind : {TPeer::eClose, TPeer::eSilent, TPeer::eGarbage}) {
        TPeer Peer(eKind);
        const TRun r = RunCli({"values", "--defs", Data(), "--tcp", "127.0.0.1:" + std::to_string(Peer.Port()),
                               "--article", "7.3100.00.000", "--count", "2"},
                              40);
        EXPECT_NE(r.iExit, -1) << "peer kind " << eKind << ": velmo hung\n" << r.sErr;
        EXPECT_NE(r.iExit, 0) << "peer kind " << eKind << "\n" << r.sOut << r.sErr;
    }
}

// Output that cannot be written is an error, for standard output and for a --log file.
TEST_F(CliFaults, OutputWriteErrorsFail)
{
    TRunOptions Full;
    Full.sStdout = "/dev/full";
    const TRun p = RunCli({"ports"}, Full);
    EXPECT_EQ(p.iExit, 6) << p.sErr;
    EXPECT_NE(p.sErr.find("cannot write standard output: no space left on device"), std::string::npos) << p.sErr;

    TSim Sim({"--device", DataFile("Velmo_7.3100_NimboSensorUS_NHTFB.ini"), "--id", "0", "--baud", "19200", "--pty",
              In("tty")});
    ASSERT_TRUE(Sim.Running());
    const TRun v = RunCli({"values", "--defs", Data(), "--com", In("tty"), "--baud", "19200", "--article",
                           "7.3100.00.000", "--count", "2", "--log", "/dev/full"});
    EXPECT_EQ(v.iExit, 6) << v.sErr;
    EXPECT_NE(v.sErr.find("cannot write /dev/full: no space left on device"), std::string::npos) << v.sErr;
    const TRun s = RunCli({"search", "--defs", Data(), "--com", In("tty"), "--baud", "19200", "--ids", "0", "--log",
                           "/dev/full"});
    EXPECT_EQ(s.iExit, 6) << s.sErr;
}

// A switch is reported only when the device answers in its new protocol: a silent or garbling peer is exit 3
// with the reason, in both directions.
TEST_F(CliFaults, SwitchThatIsNotAnsweredFails)
{
    for (const auto eKind : {TPeer::eSilent, TPeer::eGarbage}) {
        TPeer Peer(eKind);
        const std::string sTcp = "127.0.0.1," + std::to_string(Peer.Port());
        for (const char* sTo : {"modbus", "velmo"}) {
            const TRun r = RunCli({"switch", "--defs", Data(), "--tcp", sTcp, "--article", "7.3100.00.000", "--id",
                                   "03", "--to", sTo, "--yes"},
                                  60);
            EXPECT_EQ(r.iExit, 3) << sTo << "\n" << r.sOut << r.sErr;
            EXPECT_EQ(r.sOut, "") << sTo;
            EXPECT_NE(r.sErr.find("Der Wechsel des Interpreters ist gescheitert: das Gerät antwortet nicht als "),
                      std::string::npos)
                << sTo << "\n" << r.sErr;
        }
    }
}

// A line that keeps sending noise: an interrupt (SIGINT, SIGTERM) ends a logger read within one time-out of the
// command in flight, and without one the read fails within a few time-outs (noise used to hold every piece for
// ten of them).
TEST_F(CliFaults, NoisyLineLoggerReadEndsOnInterruptAndByItsTimeOuts)
{
    TPeer Peer(TPeer::eNoise);
    const std::vector<std::string> aArgs{"logger", "--defs", Data(), "--tcp",
                                         "127.0.0.1," + std::to_string(Peer.Port()), "read-config"};
    for (const int iSignal : {SIGINT, SIGTERM}) {
        TRunOptions Opt;
        Opt.iTimeoutS = 40;
        Opt.iSignal = iSignal;
        Opt.tSignalAfter = std::chrono::milliseconds(1500);
        const TRun r = RunCli(aArgs, Opt);
        EXPECT_EQ(r.iExit, 130) << iSignal << "\n" << r.sErr;
    }
    const TRun r = RunCli(aArgs, 100);
    EXPECT_EQ(r.iExit, 5) << r.sErr;
    EXPECT_NE(r.sErr.find("Kanalkonfiguration kann nicht gelesen werden!"), std::string::npos) << r.sErr;
}

// Device texts reach JSON as UTF-8 (a byte >= 0x80 read as Windows-1252) and the terminal with their control
// bytes escaped, in identify, send and search.
TEST_F(CliFaults, DeviceTextsAreConvertedForJsonAndEscapedOnTheTerminal)
{
    auto NoRawControl = [](const std::string& s) {
        for (const char c : s)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') || c == 0x7F) return false;
        return true;
    };
    {
        // The software version "0", ESC "[31m", BEL, NUL, 0xE4.
        TSim Sim({"--device", Hostile("control_byte_answer.ini"), "--id", "1", "--baud", "9600", "--pty", In("tty")});
        ASSERT_TRUE(Sim.Running()) << Sim.Status();
        const TRun r = RunCli({"send", "--defs", Data(), "--com", In("tty"), "--baud", "9600", "--id", "01",
                               "--no-identify", "SV"});
        ASSERT_EQ(r.iExit, 0) << r.sErr;
        EXPECT_EQ(r.sOut, "0\\x1B[31m\\x07\\x00\xC3\xA4\n");
        const TRun f = RunCli({"search", "--defs", Data(), "--com", In("tty"), "--baud", "9600", "--ids", "1"});
        ASSERT_EQ(f.iExit, 0) << f.sErr;
        EXPECT_TRUE(NoRawControl(f.sOut)) << f.sOut;
        EXPECT_NE(f.sOut.find("\\x1B[31m"), std::string::npos) << f.sOut;
    }
    // A Modbus slave whose software version object holds 0xE4 and 0x80.
    TSim Sim({"--device", Hostile("high_byte_answer.ini"), "--id", "1", "--baud", "9600", "--mode", "modbus", "--pty",
              In("tty2")});
    ASSERT_TRUE(Sim.Running()) << Sim.Status();
    const std::vector<std::string> aArgs{"identify", "--defs", Data(), "--com", In("tty2"), "--baud", "9600",
                                         "--id", "1", "--code", "basic"};
    std::vector<std::string> aJson = aArgs;
    aJson.push_back("--json");
    const TRun j = RunCli(aJson);
    ASSERT_EQ(j.iExit, 0) << j.sErr;
    const auto a = nlohmann::json::parse(j.sOut);
    ASSERT_EQ(a.size(), 3u) << j.sOut;
    EXPECT_EQ(a[2]["value"], "\xC3\xA4.3\xE2\x82\xAC");
    const TRun t = RunCli(aArgs);
    ASSERT_EQ(t.iExit, 0) << t.sErr;
    EXPECT_NE(t.sOut.find("\tMajorMinorRevision\t\xC3\xA4.3\xE2\x82\xAC\n"), std::string::npos) << t.sOut;
}

// A definition whose poll range spans 2^31 registers is a logged fault, not an allocation without bound.
TEST_F(CliFaults, PollRangeOfADefinitionIsBoundedAndLogged)
{
    const std::string sDefs = In("defs");
    std::filesystem::create_directory(sDefs);
    std::filesystem::copy_file(Hostile("poll_range.ini"), sDefs + "/poll_range.ini");
    TPeer Peer(TPeer::eSilent);
    TRunOptions Opt;
    Opt.lAddressSpaceMb = 2048;
    Opt.iTimeoutS = 40;
    const TRun r = RunCli({"values", "--defs", sDefs, "--tcp", "127.0.0.1:" + std::to_string(Peer.Port()), "--article",
                           "9.9999.00.001", "--count", "1"},
                          Opt);
    EXPECT_EQ(r.iSignal, 0) << r.sErr;
    EXPECT_NE(r.iExit, -1) << r.sErr;
    const std::string sLog = ReadText(sDefs + "/VelmoDeviceUtility_Error.txt");
    EXPECT_NE(sLog.find("Key: Poll-End-Address\r\nError: -46\r\n"), std::string::npos) << sLog;
}

// A port another program holds is named, with the reason, and the search exits 2.
TEST_F(CliFaults, SearchNamesAPortHeldByAnotherProgram)
{
    TSim Sim({"--device", DataFile("Velmo_2.1285_HygroThermoTransmitter.ini"), "--id", "1", "--baud", "9600", "--pty",
              In("tty")});
    ASSERT_TRUE(Sim.Running());
    const int fd = open(In("tty").c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    const TRun r = RunCli({"search", "--defs", Data(), "--com", In("tty"), "--baud", "9600", "--ids", "1"});
    close(fd);
    EXPECT_EQ(r.iExit, 2) << r.sErr;
    EXPECT_NE(r.sErr.find("velmo search: cannot open " + In("tty") + ": in use by another program"), std::string::npos)
        << r.sErr;
}

}  // namespace
