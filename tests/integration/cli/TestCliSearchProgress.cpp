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

#include "../sim/SimTestUtil.h"

namespace {

// A pty pair without <pty.h> (whose termios clashes with the simulator helper's termios2).
bool OpenPty(int& iMaster, int& iSlave, std::string* pName = nullptr)
{
    iMaster = posix_openpt(O_RDWR | O_NOCTTY);
    if (iMaster < 0 || grantpt(iMaster) != 0 || unlockpt(iMaster) != 0) return false;
    const char* pcName = ptsname(iMaster);
    if (!pcName) return false;
    if (pName) *pName = pcName;
    iSlave = open(pcName, O_RDWR | O_NOCTTY);
    return iSlave >= 0;
}

struct TProgressRun {
    int iExit = -1;
    std::string sOut;
    std::string sErr;
};

// Runs velmo with stdout in a pipe and stderr on a pty (bTerminal) or in a pipe. After tInterrupt (when set)
// the process gets SIGINT, as from Ctrl+C.
TProgressRun RunWithStderr(const std::vector<std::string>& aArgs, bool bTerminal,
                           std::chrono::milliseconds tInterrupt = std::chrono::milliseconds(0))
{
    int aOut[2], aErr[2];
    if (pipe(aOut) != 0) return {};
    if (bTerminal) {
        if (!OpenPty(aErr[0], aErr[1])) return {};
    } else if (pipe(aErr) != 0) {
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(aOut[1], 1);
        dup2(aErr[1], 2);
        const int fdNull = open("/dev/null", O_RDONLY);
        dup2(fdNull, 0);
        close(aOut[0]);
        close(aErr[0]);
        std::vector<std::string> aCopy = aArgs;
        std::string sBin = VELMO_CLI;
        std::vector<char*> argv{sBin.data()};
        for (auto& s : aCopy) argv.push_back(s.data());
        argv.push_back(nullptr);
        execv(sBin.c_str(), argv.data());
        _exit(127);
    }
    close(aOut[1]);
    close(aErr[1]);
    TProgressRun r;
    const auto tStart = std::chrono::steady_clock::now();
    const auto End = tStart + std::chrono::seconds(60);
    bool bOutOpen = true, bErrOpen = true, bSent = false;
    while ((bOutOpen || bErrOpen) && std::chrono::steady_clock::now() < End) {
        if (tInterrupt.count() > 0 && !bSent && std::chrono::steady_clock::now() - tStart > tInterrupt) {
            kill(pid, SIGINT);
            bSent = true;
        }
        pollfd p[2] = {{bOutOpen ? aOut[0] : -1, POLLIN, 0}, {bErrOpen ? aErr[0] : -1, POLLIN, 0}};
        if (poll(p, 2, 50) <= 0) continue;
        char a[4096];
        for (int i = 0; i < 2; ++i) {
            if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(p[i].fd, a, sizeof a);
            if (n <= 0) {  // a pty master reads EIO once the child has closed its side
                (i == 0 ? bOutOpen : bErrOpen) = false;
                continue;
            }
            (i == 0 ? r.sOut : r.sErr).append(a, static_cast<size_t>(n));
        }
    }
    int iStatus = 0;
    if (bOutOpen || bErrOpen) kill(pid, SIGKILL);
    waitpid(pid, &iStatus, 0);
    close(aOut[0]);
    close(aErr[0]);
    r.iExit = (!bOutOpen && !bErrOpen && WIFEXITED(iStatus)) ? WEXITSTATUS(iStatus) : -1;
    return r;
}

class CliSearchProgress : public ::testing::Test {
protected:
    void SetUp() override { sDir = simtest::TempDir(); }
    void TearDown() override { std::filesystem::remove_all(sDir); }
    std::vector<std::string> Search(std::vector<std::string> aMore) const
    {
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
    simtest::TSim Sim({"--device", simtest::DataFile("Velmo_7.3100_NimboSensorUS_NHTFB.ini"), "--id", "0", "--baud",
                       "19200", "--pty", sDir + "/ttyA"});
    const TProgressRun t = RunWithStderr(Search({}), true);
    EXPECT_EQ(t.iExit, 0) << t.sErr;
    EXPECT_NE(t.sErr.find("\r[#"), std::string::npos) << t.sErr;
    EXPECT_NE(t.sErr.find(" 19200 Bd ID 0"), std::string::npos) << t.sErr;
    EXPECT_NE(t.sErr.find("/2 "), std::string::npos) << "one id at two rates: two probes\n" << t.sErr;
    EXPECT_NE(t.sOut.find("NIMBO SENSOR US NHTFB"), std::string::npos);
    EXPECT_EQ(t.sOut.find('['), std::string::npos) << "the bar goes to stderr only";
    const TProgressRun Json = RunWithStderr(Search({"--json"}), true);
    EXPECT_EQ(Json.iExit, 0);
    EXPECT_EQ(Json.sErr, "") << "--json: quiet";
    const TProgressRun Piped = RunWithStderr(Search({}), false);
    EXPECT_EQ(Piped.iExit, 0);
    EXPECT_EQ(Piped.sErr, "") << "stderr in a pipe: quiet";
}

TEST_F(CliSearchProgress, CtrlCCancelsTheSearch)
{
    // A silent device: the search would probe for a long time at 1 s per probe.
    int iMaster = -1, iSlave = -1;
    std::string sName;
    ASSERT_TRUE(OpenPty(iMaster, iSlave, &sName));
    std::filesystem::create_symlink(sName, sDir + "/ttyA");
    std::vector<std::string> a{"search",  "--defs", std::string(VELMO_SOURCE_DIR) + "/data", "--com", sDir + "/ttyA",
                               "--baud",  "9600,19200,57600,115200", "--ids", "1-5", "--read-timeout", "1000"};
    const auto t0 = std::chrono::steady_clock::now();
    const TProgressRun r = RunWithStderr(a, false, std::chrono::milliseconds(800));
    const auto tTook = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
    close(iMaster);
    close(iSlave);
    EXPECT_EQ(r.iExit, 130) << r.sErr;
    EXPECT_NE(r.sErr.find("velmo search: cancelled"), std::string::npos) << r.sErr;
    EXPECT_LT(tTook.count(), 800 + 3000) << "ends within one read time-out of the Ctrl+C";
}
