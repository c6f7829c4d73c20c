// velmo search's progress bar: drawn on a terminal's stderr, absent in a pipe and beside --json; Ctrl+C cancels.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Pty.h"
#include "support/Shell.h"
#include "support/Sim.h"

namespace {

using velmo::test::TRun;

// velmo with stdout in a pipe and stderr on a terminal (bTerminal) or in a pipe. After tInterrupt (when set) the
// process gets SIGINT, as from Ctrl+C.
TRun RunWithStderr(const std::vector<std::string>& aArgs, bool bTerminal,
                   std::chrono::milliseconds tInterrupt = std::chrono::milliseconds(0))
{
    velmo::test::TRunOptions Opt;
    Opt.bStderrTerminal = bTerminal;
    // Zero stands for no interrupt: the signal fields of the options then keep their defaults.
    if (tInterrupt.count() > 0) {
        Opt.iSignal = SIGINT;
        Opt.tSignalAfter = tInterrupt;
    }
    return velmo::test::RunCli(aArgs, Opt);
}

class CliSearchProgress : public ::testing::Test {
protected:
    void SetUp() override { sDir = velmo::test::TempDir(); }
    void TearDown() override { std::filesystem::remove_all(sDir); }
    std::vector<std::string> Search(std::vector<std::string> aMore) const
    {
        // The range 0-0 holds the single id 0, so the two baud rates alone decide the number of
        // probes. The short read time-out keeps the unanswered rate cheap.
        std::vector<std::string> a{"search", "--defs", std::string(VELMO_SOURCE_DIR) + "/data", "--com",
                                   sDir + "/ttyA", "--baud", "9600,19200", "--ids", "0-0", "--read-timeout", "150"};
        a.insert(a.end(), aMore.begin(), aMore.end());
        return a;
    }
    std::string sDir;
};

}  // namespace

TEST_F(CliSearchProgress, BarOnATerminalOnlyAndNeverInTheDeviceOutput)
{
    // The simulated device talks at 19200 only, the second rate of the list, so the search has to
    // get past 9600 to find it.
    velmo::test::TSim Sim({"--device", velmo::test::DataFile("Velmo_7.3100_NimboSensorUS_NHTFB.ini"), "--id", "0", "--baud",
                       "19200", "--pty", sDir + "/ttyA"});
    const TRun t = RunWithStderr(Search({}), true);
    EXPECT_EQ(t.iExit, 0) << t.sErr;
    // The carriage return puts the bar back at the start of its line, so each redraw overwrites
    // the one before. Finding it directly before the bracket proves the bar was drawn in place.
    EXPECT_NE(t.sErr.find("\r[#"), std::string::npos) << t.sErr;
    EXPECT_NE(t.sErr.find(" 19200 Bd ID 0"), std::string::npos) << t.sErr;
    EXPECT_NE(t.sErr.find("/2 "), std::string::npos) << "one id at two rates: two probes\n" << t.sErr;
    EXPECT_NE(t.sOut.find("NIMBO SENSOR US NHTFB"), std::string::npos);
    // The results printed here contain no bracket of their own, so a single one on standard output
    // would mean that the bar had leaked into it.
    EXPECT_EQ(t.sOut.find('['), std::string::npos) << "the bar goes to stderr only";
    const TRun Json = RunWithStderr(Search({"--json"}), true);
    EXPECT_EQ(Json.iExit, 0);
    EXPECT_EQ(Json.sErr, "") << "--json: quiet";
    const TRun Piped = RunWithStderr(Search({}), false);
    EXPECT_EQ(Piped.iExit, 0);
    EXPECT_EQ(Piped.sErr, "") << "stderr in a pipe: quiet";
}

TEST_F(CliSearchProgress, CtrlCCancelsTheSearch)
{
    // A silent device: the search would probe for a long time at 1 s per probe.
    velmo::test::TSilentPty Silent(sDir + "/ttyA");
    ASSERT_TRUE(Silent.Ok());
    // Four rates times five ids make 20 probes, about 20 seconds at 1000 ms each. The search
    // therefore cannot have ended by itself when the signal arrives after 800 ms.
    std::vector<std::string> a{"search",  "--defs", std::string(VELMO_SOURCE_DIR) + "/data", "--com", sDir + "/ttyA",
                               "--baud",  "9600,19200,57600,115200", "--ids", "1-5", "--read-timeout", "1000"};
    const auto t0 = std::chrono::steady_clock::now();
    const TRun r = RunWithStderr(a, false, std::chrono::milliseconds(800));
    const auto tTook = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
    // 130 is the shell convention for an end by Ctrl+C: 128 plus 2, the number of SIGINT.
    EXPECT_EQ(r.iExit, 130) << r.sErr;
    EXPECT_NE(r.sErr.find("velmo search: cancelled"), std::string::npos) << r.sErr;
    // The limit of 3800 ms also covers process start, yet stays far below the 20 seconds of a full
    // search.
    EXPECT_LT(tTook.count(), 800 + 3000) << "ends within one read time-out of the Ctrl+C";
}
