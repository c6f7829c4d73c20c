// The program's own command-line client against velmo-sim: the search over the demo set and the firmware update.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "support/Bytes.h"
#include "support/Line.h"
#include "support/Shell.h"
#include "support/Sim.h"

using namespace velmo::test;

namespace {

// VELMO_CLI names another build of the client (for checking the simulator against it).
std::string VelmoCli()
{
    const char* p = std::getenv("VELMO_CLI");
    return p && *p ? p : std::string(VELMO_BINARY_DIR) + "/velmo";
}

std::string Shell(const std::string& sCmd)
{
    std::string s = velmo::test::RunShell(sCmd);
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());  // device blocks are compared line by line
    return s;
}

// A data folder with the definition files and a port map COMn -> pty.
std::string MakeDataFolder(const std::vector<std::string>& aPtys)
{
    std::string d = TempDir();
    for (const auto& e : std::filesystem::directory_iterator(std::string(VELMO_SOURCE_DIR) + "/data"))
        if (e.path().extension() == ".ini") std::filesystem::copy_file(e.path(), d + "/" + e.path().filename().string());
    std::ofstream f(d + "/VelmoDeviceUtility.ini", std::ios::binary);
    f << "[Serial Ports]\n";
    for (size_t i = 0; i < aPtys.size(); ++i) f << "COM" << i + 1 << "=" << aPtys[i] << "\n";
    return d;
}

}  // namespace

TEST(ClientAgainstSim, SearchFindsEveryDeviceOfTheDemoSet)
{
    if (!std::filesystem::exists(VelmoCli())) GTEST_SKIP() << "velmo is not built";
    std::string p = TempDir();
    TSim Sim({"--device", DataFile("Velmo_7.3100_NimboSensorUS_NHTFB.ini"), "--baud", "19200", "--pty", p + "/1",
              "--device", DataFile("Velmo_2.1285_HygroThermoTransmitter.ini"), "--id", "1", "--baud", "9600", "--pty",
              p + "/2", "--device", DataFile("Velmo_2.1285_HygroThermoTransmitter.ini"), "--id", "2", "--baud", "9600",
              "--pty", p + "/2", "--device", DataFile("Velmo_8.4452_Datalogger-KVR.ini"), "--baud", "9600", "--pty",
              p + "/3", "--device", DataFile("Velmo_3.1172_BarometerModbus.ini"), "--baud", "19200", "--pty", p + "/4"});
    ASSERT_TRUE(Sim.Running()) << Sim.Status();
    std::string d = MakeDataFolder({p + "/1", p + "/2", p + "/3", p + "/4"});
    std::string sOut = Shell(VelmoCli() + " search --defs " + d + " --com COM1,COM3,COM4 --baud 9600,19200 2>&1");
    EXPECT_NE(sOut.find("NIMBO SENSOR US NHTFB\nCOM-Port   : COM1\nInterpreter: VELMO\nbaudrate   : 19200\n"),
              std::string::npos) << sOut;
    EXPECT_NE(sOut.find("Art.-Nr.   : 7.3100.00.000"), std::string::npos);
    EXPECT_NE(sOut.find("COM-Port   : COM3\nInterpreter: VELMO\nbaudrate   : 9600"), std::string::npos);
    EXPECT_NE(sOut.find("Art.-Nr.   : 8.4452.00.000"), std::string::npos);
    EXPECT_NE(sOut.find("COM-Port   : COM4\nInterpreter: MODBUS RTU\nbaudrate   : 19200"), std::string::npos);
    EXPECT_NE(sOut.find("SW-VER     : 1.05\nArt.-Nr.   : 3.1172.00.000"), std::string::npos);
    // The shared line searched over its ids finds both sensors.
    sOut = Shell(VelmoCli() + " search --defs " + d + " --com COM2 --baud 9600 --ids 1-2 2>&1");
    EXPECT_NE(sOut.find("ID         : 01\n"), std::string::npos) << sOut;
    EXPECT_NE(sOut.find("ID         : 02\n"), std::string::npos) << sOut;
}

TEST(ClientAgainstSim, FirmwareUpdateDeliversTheImage)
{
    if (!std::filesystem::exists(VelmoCli())) GTEST_SKIP() << "velmo is not built";
    // NimboSensorUS: boot loader at 57600 beside 19200; the ultrasonic wind sensor: both at 9600; the barometer
    // through Modbus RTU registers.
    struct {
        const char* sFile;
        const char* sBaud;
        const char* sId;
        const char* sArticle;
        const char* sExt;  // the definition's firmware file type
    } const CASES[] = {{"Velmo_7.3100_NimboSensorUS_NHTFB.ini", "19200", "00", "7.3100.00.000", "nsx"},
                       {"Velmo_7.6640_UltrasonicWind2D.ini", "9600", "00", "7.6640.00.000", "USW"},
                       {"Velmo_3.1172_BarometerModbus.ini", "19200", "1", "3.1172.00.000", "bmm"}};
    for (const auto& C : CASES) {
        std::string p = TempDir(), sImg = p + "/got.img", sFw = p + "/fw." + C.sExt;
        std::string sData(2000, '\0');
        std::mt19937 Rng(11);
        for (char& c : sData) c = static_cast<char>(Rng());
        std::ofstream(sFw, std::ios::binary) << sData;
        TSim Sim({"--device", DataFile(C.sFile), "--baud", C.sBaud, "--pty", p + "/1", "--image", sImg, "--auto-restart"});
        ASSERT_TRUE(Sim.Running()) << Sim.Status();
        std::string d = MakeDataFolder({p + "/1"});
        std::string sOut = Shell("timeout 120 " + VelmoCli() + " firmware --defs " + d + " --com COM1 --baud " + C.sBaud +
                                 " --id " + C.sId + " --article " + C.sArticle + " --file " + sFw + " --yes 2>&1");
        EXPECT_NE(sOut.find("Firmware Update war erfolgreich!"), std::string::npos) << C.sFile << "\n" << sOut;
        ASSERT_TRUE(WaitForFile(sImg, 3000)) << C.sFile;
        const std::string sGot = velmo::test::ReadFile(sImg);
        EXPECT_EQ(sGot.size(), 2048u);
        EXPECT_EQ(sGot.substr(0, 2000), sData) << C.sFile;
        if (std::string(C.sId) == "1") continue;  // the Modbus device has no VELMO protocol to ask
        // Fast boot is on again after the update.
        TPort Port(p + "/1", static_cast<unsigned>(std::stoi(C.sBaud)));
        std::string sAns = Port.Ask(std::string(C.sId) + "FB\r", 200);
        EXPECT_EQ(sAns.substr(0, 6), "!" + std::string(C.sId) + "FB1") << C.sFile;
    }
}

TEST(ClientAgainstSim, EachFaultGivesTheClientItsError)
{
    if (!std::filesystem::exists(VelmoCli())) GTEST_SKIP() << "velmo is not built";
    struct {
        const char* sFaults;
        const char* sCmd;
        const char* sExpect;
    } const CASES[] = {
        {"drop=1", "00SV", "ERROR -206"},       // answer lost: time-out
        {"delay=600", "00SV", "ERROR -206"},    // later than the read time-out of 300 ms
        {"corrupt=1:2", "00SV", "ERROR -211"},  // id digit hit: wrong bus id
        {"corrupt=1:5", "00TR6", "ERROR -203"}, // telegram byte hit: checksum wrong
        {"chunk=2:30", "00SV", "0112"},         // pieces with gaps are put together again
    };
    std::string p = TempDir();
    std::vector<std::string> aArgs;
    for (size_t i = 0; i < std::size(CASES); ++i)
        for (std::string s : {std::string("--device"), DataFile("Velmo_7.3100_NimboSensorUS_NHTFB.ini"), std::string("--baud"),
                              std::string("19200"), std::string("--pty"), p + "/" + std::to_string(i), std::string("--faults"),
                              std::string(CASES[i].sFaults)})
            aArgs.push_back(s);
    TSim Sim(aArgs);
    ASSERT_TRUE(Sim.Running()) << Sim.Status();
    for (size_t i = 0; i < std::size(CASES); ++i) {
        std::string sOut = Shell(VelmoCli() + " send --defs " + std::string(VELMO_SOURCE_DIR) + "/data --com " + p + "/" +
                                 std::to_string(i) + " --baud 19200 --article 7.3100.00.000 " + CASES[i].sCmd + " 2>&1");
        EXPECT_EQ(sOut.rfind(CASES[i].sExpect, 0), 0u) << CASES[i].sFaults << ": " << sOut;
    }
}
