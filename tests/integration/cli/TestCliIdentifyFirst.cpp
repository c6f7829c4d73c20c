// velmo's commands that find the device's definition first, what they say when nobody answers, and the one rule
// for output files that cannot be written.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/Pty.h"
#include "support/Shell.h"
#include "support/Sim.h"

namespace {

using velmo::test::DataFile;
using velmo::test::RunCli;
using velmo::test::TRun;
using velmo::test::TSim;

class CliIdentifyFirst : public ::testing::Test {
protected:
    void SetUp() override { sDir = velmo::test::TempDir(); }
    void TearDown() override { std::filesystem::remove_all(sDir); }
    std::string Path(const std::string& sName) const { return sDir + "/" + sName; }
    static std::vector<std::string> WithDefs(std::vector<std::string> a)
    {
        a.insert(a.begin() + 1, {"--defs", std::string(VELMO_SOURCE_DIR) + "/data"});
        return a;
    }
    std::string sDir;
};

// The switch as the README writes it: no --article, no --id. The device is found first, so its definition says
// that it can change its interpreter.
TEST_F(CliIdentifyFirst, SwitchWithoutArticleFindsTheDeviceAndSwitches)
{
    TSim Sim({"--device", DataFile("Velmo_7.3100_NimboSensorUS_NHTFB.ini"), "--id", "0", "--baud", "19200", "--pty",
              Path("ttyCOM1")});
    ASSERT_TRUE(Sim.Running());
    const TRun r = RunCli(WithDefs({"switch", "--com", Path("ttyCOM1"), "--baud", "19200", "--to", "modbus", "--yes"}));
    ASSERT_EQ(r.iExit, 0) << r.sErr;
    EXPECT_EQ(r.sOut, "switched to MODBUS RTU, id 01\n");
    // And back: the device is found again, now by its Modbus answer at the new id.
    const TRun b =
        RunCli(WithDefs({"switch", "--com", Path("ttyCOM1"), "--baud", "19200", "--id", "01", "--to", "velmo", "--yes"}));
    ASSERT_EQ(b.iExit, 0) << b.sErr;
    EXPECT_EQ(b.sOut, "switched to VELMO, id 01\n");
}

// Commands that do not search first say what they use instead, and offer no --no-identify.
TEST(CliIdentifyHelp, ArticleHelpSaysWhatEachCommandUses)
{
    const struct {
        const char* sCmd;
        const char* sUses;
        bool bSearches;
    } aCases[] = {{"send", "answers a short search", true},
                  {"switch", "answers a short search", true},
                  {"identify", "the MODBUS RTU defaults; the device is not searched first", false},
                  {"logger", "the KVR logger's definition, 8.4452.00.000", false}};
    for (const auto& c : aCases) {
        const TRun r = RunCli({c.sCmd, "--help"});
        ASSERT_EQ(r.iExit, 0) << c.sCmd;
        // CLI11 folds long help texts: compare without the line breaks and indents.
        std::string sHelp;
        for (size_t i = 0; i < r.sOut.size(); ++i) {
            if (r.sOut[i] == '\n' || (r.sOut[i] == ' ' && !sHelp.empty() && sHelp.back() == ' ')) continue;
            sHelp += r.sOut[i];
        }
        EXPECT_NE(sHelp.find(c.sUses), std::string::npos) << c.sCmd << ": " << r.sOut;
        EXPECT_EQ(r.sOut.find("--no-identify") != std::string::npos, c.bSearches) << c.sCmd;
    }
}

// A silent line: the identification says where it asked and what, before the command's own time-out.
TEST_F(CliIdentifyFirst, SendOnASilentLineSaysThatNoDeviceAnsweredTheIdentification)
{
    velmo::test::TSilentPty Line(Path("ttySilent"));
    ASSERT_TRUE(Line.Ok());
    const TRun r = RunCli(WithDefs({"send", "--com", Path("ttySilent"), "--baud", "9600", "--id", "01", "SV"}));
    EXPECT_EQ(r.iExit, 3) << r.sErr;
    EXPECT_NE(r.sErr.find("no device answered the identification at COM"), std::string::npos) << r.sErr;
    EXPECT_NE(r.sErr.find("(" + Path("ttySilent") + "), 9600 baud, id 01"), std::string::npos) << r.sErr;
    EXPECT_NE(r.sErr.find("VELMO, MODBUS RTU and logger probes"), std::string::npos) << r.sErr;
    EXPECT_LT(r.sErr.find("no device answered"), r.sErr.find("ERROR -206")) << r.sErr;
    // Named by --article, nothing is searched and nothing of the kind is said.
    const TRun a = RunCli(WithDefs({"send", "--com", Path("ttySilent"), "--baud", "9600", "--id", "01", "--article",
                                    "2.1285.00.000", "SV"}));
    EXPECT_EQ(a.iExit, 3) << a.sErr;
    EXPECT_EQ(a.sErr.find("identification"), std::string::npos) << a.sErr;
}

// Every output file that cannot be created is "cannot write FILE: reason", exit 6, as --help says.
TEST_F(CliIdentifyFirst, AnOutputFileThatCannotBeCreatedExitsSix)
{
    TSim Sim({"--device", DataFile("Velmo_7.3100_NimboSensorUS_NHTFB.ini"), "--id", "0", "--baud", "19200", "--pty",
              Path("ttyCOM1")});
    ASSERT_TRUE(Sim.Running());
    std::filesystem::create_directory(Path("dir.txt"));
    const struct {
        std::string sFile;
        const char* sReason;
    } aFiles[] = {{Path("missing/log.txt"), "no such file or directory"}, {Path("dir.txt"), "is a directory"}};
    for (const auto& f : aFiles) {
        const std::vector<std::vector<std::string>> aRuns{
            {"search", "--com", Path("ttyCOM1"), "--baud", "19200", "--log", f.sFile},
            {"values", "--com", Path("ttyCOM1"), "--baud", "19200", "--article", "7.3100.00.000", "--log", f.sFile},
        };
        for (const auto& a : aRuns) {
            const TRun r = RunCli(WithDefs(a));
            EXPECT_EQ(r.iExit, 6) << a[0] << ": " << r.sErr;
            EXPECT_NE(r.sErr.find("velmo " + a[0] + ": cannot write " + f.sFile + ": " + f.sReason), std::string::npos)
                << r.sErr;
        }
    }
    const TRun h = RunCli({"--help"});
    EXPECT_NE(h.sOut.find("  6    output not written"), std::string::npos) << h.sOut;
}

}  // namespace
