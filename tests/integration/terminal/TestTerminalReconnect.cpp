// The terminal session when its serial line goes away and comes back (the simulator's disconnect fault):
// reported once, polling paused, reopened at the same settings, the gap marked in the memo.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "support/Sim.h"
#include "devicedefs/DeviceIni.h"
#include "session/TerminalSession.h"
#include "transport/PortMap.h"
#include "transport/Tick.h"

namespace velmo {
namespace {

using Clock = std::chrono::steady_clock;
// The fixture maps this number to a pty path, and it returns in the texts the test expects, such
// as "COM203", so changing it means changing those strings too.
constexpr int32_t kCom = 203;
constexpr char kNhtfb[] = "Velmo_7.3100_NimboSensorUS_NHTFB.ini";

// The lists carry no lock, so the callbacks have to come on the thread that reads them, here the
// one that pumps Tick(). TPolls guards its lists because the reader thread fills them.
class TView : public TerminalSessionView {
public:
    void ShowMessage(const std::string& s) override { aMessages.push_back(s); }
    bool AskYesNo(const std::string&, const std::string&) override { return true; }
    std::optional<std::string> AskText(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    void ConfirmDeviceRestart(const std::string&) override {}
    void FirmwareResult(bool, const std::string&, const std::string&) override {}
    void CommandCompleted(const TReaderCmd& Cmd) override { aDone.push_back(Cmd); }
    void ConnectionLost(const std::string& s) override { aLost.push_back(s); }
    void ConnectionRestored(const std::string& s) override { aRestored.push_back(s); }
    std::vector<std::string> aMessages, aLost, aRestored;
    std::vector<TReaderCmd> aDone;
};

class TPolls : public ReaderInstValView, public ReaderMemoView {
public:
    void SetupInstValGrid(const TInstValGridSetup&) override {}
    void UpdateInstValGrid(const std::vector<TInstValDisplayRow>& Rows, bool) override
    {
        std::lock_guard<std::mutex> Lock(mtx);
        // Starting from "not empty" makes a poll without rows count as invalid; after that a
        // single invalid row is enough to turn the whole poll false.
        bool bAllValid = !Rows.empty();
        for (const auto& r : Rows) bAllValid = bAllValid && r.bValid;
        aValid.push_back(bAllValid);
    }
    void AddLine(const std::string& s) override
    {
        std::lock_guard<std::mutex> Lock(mtx);
        aMemo.push_back(s);
    }
    // Appends instead of overwriting, so a marker line stays in the list for the count at the end
    // of the test.
    void ReplaceLastLine(const std::string& s) override { AddLine(s); }
    size_t Polls()
    {
        std::lock_guard<std::mutex> Lock(mtx);
        return aValid.size();
    }
    bool LastValid()
    {
        // False before the first poll too, which also keeps back() from being called on an empty
        // list.
        std::lock_guard<std::mutex> Lock(mtx);
        return !aValid.empty() && aValid.back();
    }
    std::vector<std::string> Memo()
    {
        // Hands out a copy made under the lock, so the test can walk through it while further
        // lines arrive.
        std::lock_guard<std::mutex> Lock(mtx);
        return aMemo;
    }

private:
    std::mutex mtx;
    std::vector<bool> aValid;
    std::vector<std::string> aMemo;
};

class Reconnect : public ::testing::Test {
protected:
    void SetUp() override
    {
        sDir = velmo::test::TempDir();
        // The map needs the finished path, so the directory comes first. The path itself exists
        // only once a simulator has put its pty there.
        SetPortMap(TPortMap({{kCom, sDir + "/tty"}}));
    }
    void TearDown() override
    {
        // The port map outlives the fixture; replacing it with an empty one keeps COM203 from
        // pointing into a deleted directory in the next test.
        SetPortMap(TPortMap());
        std::filesystem::remove_all(sDir);
    }
    static TTerminalDevice Device()
    {
        // Read on the first call only and kept until the program ends, so the pointer taken into
        // the list below stays valid.
        static const std::vector<TIniDevice> Defs = ReadDevCfgByIniFiles(std::string(VELMO_SOURCE_DIR) + "/data");
        const TIniDevice* pDef = nullptr;
        for (const auto& d : Defs)
            if (d.FileName.filename() == kNhtfb) pDef = &d;
        TAutoDetectDevPara Dev = MakeManualTerminalRecord("VELMO", "COM" + std::to_string(kCom), "19200", 0, 0, 8, "", "");
        Dev.sId = "00";
        if (pDef) Dev.sName = pDef->sName;
        return MakeTerminalDevice(Dev, pDef, true);
    }
    // Stands in for the window's timer: one Tick(), one look at the condition, 50 ms of sleep. The
    // condition is checked once more after the deadline, so a result from the last tick still
    // counts.
    static bool Pump(TerminalSession& Session, const std::function<bool()>& bDone, int iMaxMs)
    {
        const auto End = Clock::now() + std::chrono::milliseconds(iMaxMs);
        while (Clock::now() < End) {
            Session.Tick();
            if (bDone()) return true;
            SleepMs(50);
        }
        return bDone();
    }
    std::string sDir;
};

TEST_F(Reconnect, LostLineIsReportedOncePausedAndReopened)
{
    // The line goes away after about three telegrams and is back a second later under the same path.
    velmo::test::TSim Sim({"--device", velmo::test::DataFile(kNhtfb), "--id", "0", "--baud", "19200", "--pty", sDir + "/tty",
                       "--faults", "disconnect=500"});
    ASSERT_TRUE(Sim.Running()) << Sim.Status();
    TView View;
    TPolls Polls;
    TReaderViews Views;
    Views.pInstVal = &Polls;
    Views.pMemo = &Polls;
    TerminalSession Session(&View);
    Session.SetDeviceDetails(Device());
    // Has to be asked for: the other test leaves this call out and its session never reopens the
    // line.
    Session.SetReconnect(true);
    ASSERT_EQ(Session.Open(Views), 0);
    ASSERT_TRUE(Pump(Session, [&] { return !View.aLost.empty(); }, 15000));
    EXPECT_TRUE(Session.IsConnectionLost());
    EXPECT_TRUE(Session.ChannelFailed());
    EXPECT_FALSE(Session.SendCommand("00SV")) << "nothing is taken while the line is gone";
    // Paused: no poll after the one that failed.
    const size_t uAtLoss = Polls.Polls();
    // Plain sleep, no Tick(): whatever is added in these 300 ms comes from the reader thread
    // alone. One more poll is allowed because the failing one may report just after the count was
    // taken.
    SleepMs(300);
    EXPECT_LE(Polls.Polls(), uAtLoss + 1);
    ASSERT_TRUE(Pump(Session, [&] { return !View.aRestored.empty(); }, 10000));
    EXPECT_FALSE(Session.IsConnectionLost());
    // Polling goes on with valid values, and a typed command goes through.
    ASSERT_TRUE(Pump(Session, [&] { return Polls.Polls() >= uAtLoss + 3 && Polls.LastValid(); }, 10000));
    ASSERT_TRUE(Session.SendCommand("00SV"));
    ASSERT_TRUE(Pump(Session, [&] { return !Session.IsCommandPending(); }, 5000));
    ASSERT_FALSE(View.aDone.empty());
    EXPECT_EQ(View.aDone.back().iError, 0);

    EXPECT_EQ(View.aLost.size(), 1u);
    EXPECT_EQ(View.aRestored.size(), 1u);
    // rfind(text, 0) looks at position 0 only, so this compares the beginning and leaves open what
    // follows the bracket.
    EXPECT_EQ(View.aLost[0].rfind("Verbindung zu COM203 unterbrochen (", 0), 0u) << View.aLost[0];
    EXPECT_EQ(View.aRestored[0].rfind("Verbindung zu COM203 wiederhergestellt (", 0), 0u) << View.aRestored[0];
    EXPECT_TRUE(View.aMessages.empty()) << View.aMessages.front();
    // The memo marks where the gap starts and ends.
    int iMarks = 0;
    // Each comparison adds 0 or 1. One loss and one return give 2; a repeated report would push
    // the count higher.
    for (const auto& s : Polls.Memo()) iMarks += s.rfind("---- Verbindung zu COM203 ", 0) == 0;
    EXPECT_EQ(iMarks, 2);
    Session.Close();
}

TEST_F(Reconnect, WithoutReconnectTheSessionWaitsForClose)
{
    velmo::test::TSim Sim({"--device", velmo::test::DataFile(kNhtfb), "--id", "0", "--baud", "19200", "--pty", sDir + "/tty",
                       "--faults", "disconnect=300"});
    ASSERT_TRUE(Sim.Running()) << Sim.Status();
    TView View;
    TPolls Polls;
    TReaderViews Views;
    Views.pInstVal = &Polls;
    TerminalSession Session(&View);
    Session.SetDeviceDetails(Device());
    ASSERT_EQ(Session.Open(Views), 0);
    ASSERT_TRUE(Pump(Session, [&] { return !View.aLost.empty(); }, 15000));
    // The simulator is back after a second; the session stays as it is.
    Pump(Session, [] { return false; }, 1800);
    EXPECT_TRUE(Session.ChannelFailed());
    EXPECT_TRUE(View.aRestored.empty());
    EXPECT_EQ(View.aLost.size(), 1u);
    EXPECT_TRUE(View.aMessages.empty());
    // Close() gives 2 here, as it does in the other terminal tests that start no interpreter
    // switch; after a started switch they expect 1.
    EXPECT_EQ(Session.Close(), 2);
}

}  // namespace
}  // namespace velmo
