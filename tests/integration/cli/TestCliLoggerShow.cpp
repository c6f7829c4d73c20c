// velmo logger show: a configuration file printed as the configuration tree, as text and as JSON.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/Shell.h"

namespace {

// Runs the logger show command through a shell and compares its standard output and exit code with
// a known tree. The fixture writes the same configuration into a new temporary directory before
// each test, so a test may append to its copy. Arguments reach the shell unquoted, standard error
// is dropped, and the time limit of 20 seconds turns a hang into a non-zero exit.
velmo::test::TShellRun Show(const std::string& sArgs)
{
    return velmo::test::RunShellCommand(std::string("timeout 20 ") + VELMO_CLI + " logger show " + sArgs +
                                        " 2>/dev/null");
}

// A logger input, a Modbus sensor on COM1 with a MAX companion, and a formula channel. ISO 8859-1 as on the wire.
constexpr char kConfig[] =
    "[Device0]\r\nType=0\r\nComPortNo=4\r\n"
    "[Device1]\r\nType=5\r\nComPortNo=0\r\nInterpreterType=1\r\nBusID=3\r\nDescStr=Wind\r\n"
    "[Channel0]\r\nName_ger=Lufttemp\r\nName_eng=Air temp\r\nUnit_ger=\xB0" "C\r\nUnit_eng=\xB0" "C\r\nType=1\r\n"
    "AdcCh=1\r\nDevDescInd=0\r\nCalcInt=6\r\nMeasInt=2\r\n"
    "[Channel1]\r\nName_ger=WG\r\nName_eng=WS\r\nUnit_ger=m/s\r\nUnit_eng=m/s\r\nType=1\r\nAdcCh=17\r\n"
    "DevDescInd=1\r\nCalcInt=12\r\nMeasInt=4\r\n"
    "[Channel2]\r\nName_ger=WG_MAX\r\nName_eng=WS_MAX\r\nType=3\r\nAdcCh=17\r\nDevDescInd=1\r\nChDescInd=1\r\n"
    "CalcInt=12\r\n"
    "[Channel3]\r\nName_ger=Summe\r\nName_eng=Sum\r\nUnit_ger=mm\r\nUnit_eng=mm\r\nType=1\r\nAdcCh=15\r\n"
    "DevDescInd=0\r\nRPN=Ch0 Ch1 + \r\nCalcInt=6\r\n";

class CliLoggerShow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so the template must be a writable array and
        // not a string literal.
        char aTmpl[] = "/tmp/velmo-show-XXXXXX";
        sDir = mkdtemp(aTmpl);
        sFile = sDir + "/cfg.txt";
        // Binary mode keeps the CR LF pairs and the single-byte degree sign exactly as they stand
        // in kConfig.
        std::ofstream(sFile, std::ios::binary) << kConfig;
    }
    void TearDown() override { std::filesystem::remove_all(sDir); }
    std::string sDir, sFile;
};

TEST_F(CliLoggerShow, TreeAsText)
{
    const velmo::test::TShellRun r = Show(sFile);
    ASSERT_EQ(r.iExit, 0);
    // CalcInt 6 is printed as 1m and 12 as 10m; MeasInt 2 as 1s and 4 as 3s. Channel 3 sets no
    // MeasInt and still shows 1s. Channel 2 points to channel 1 through ChDescInd and appears only
    // as its max. The byte B0 of the file comes out as UTF-8.
    EXPECT_EQ(r.sOut,
              "Fixed I/O-channels\n"
              "  Lufttemp (Kanal0)  type=MEAN unit=\u00B0C interval=1m measure=1s\n"
              "COM1\n"
              "  Wind  [Device1] type=COMMON SENSOR interpreter=MODBUS-RTU bus-id=3\n"
              "    WG (Kanal1)  type=MEAN unit=m/s interval=10m measure=3s max=Kanal2\n"
              "COM2\nETHERNET\nUSB\n"
              "Calculated channels\n"
              "  Summe (Kanal3)  type=MEAN unit=mm interval=1m measure=1s formula=\"Ch0 Ch1 + \"\n"
              "General Settings\n");
    const velmo::test::TShellRun e = Show("--english " + sFile);
    EXPECT_NE(e.sOut.find("    WS (Channel1)  type=MEAN unit=m/s interval=10m measure=3s max=Channel2\n"),
              std::string::npos)
        << e.sOut;
}

TEST_F(CliLoggerShow, TreeAsJson)
{
    const velmo::test::TShellRun r = Show("--json " + sFile);
    ASSERT_EQ(r.iExit, 0);
    const auto j = nlohmann::json::parse(r.sOut);
    // One node for each top-level line of the text tree, empty ones included, so index 1 is COM1,
    // 5 the calculated channels and 6 the general settings.
    ASSERT_EQ(j.size(), 7u);
    EXPECT_EQ(j[0]["device"], 0);
    EXPECT_EQ(j[0]["children"][0]["unit"], "\u00B0C");
    const auto& dev = j[1]["children"][0];
    EXPECT_EQ(dev["device"], 1);
    EXPECT_EQ(dev["interpreter"], "MODBUS-RTU");
    ASSERT_EQ(dev["children"].size(), 1u);  // the MAX companion is no node of its own
    EXPECT_EQ(dev["children"][0]["channel"], 1);
    EXPECT_EQ(dev["children"][0]["max_channel"], 2);
    EXPECT_EQ(dev["children"][0]["interval"], "10m");
    EXPECT_EQ(j[5]["children"][0]["formula"], "Ch0 Ch1 + ");
    EXPECT_FALSE(j[6].contains("children"));
}

TEST_F(CliLoggerShow, UnreadableOrForeignFile)
{
    EXPECT_EQ(Show(sDir + "/missing.txt").iExit, 2);
    // Appending leaves the valid sections in front of the unknown one, which lets the test tell a
    // partial result from a refused file.
    std::ofstream(sFile, std::ios::binary | std::ios::app) << "[Nonsense]\r\nx=1\r\n";
    const velmo::test::TShellRun r = Show(sFile);
    EXPECT_EQ(r.iExit, 5);  // reported, and the sections that were understood are still shown
    EXPECT_NE(r.sOut.find("WG (Kanal1)"), std::string::npos);
}

}  // namespace
