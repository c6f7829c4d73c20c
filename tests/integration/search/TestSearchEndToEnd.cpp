// The search engine end to end: reader threads, the interpreter's auto-detection and real ptys, against
// responders written here that answer the probes the way a sensor does.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/PtyDevice.h"
#include "devicedefs/Errors.h"
#include "session/SearchSession.h"
#include "transport/PortMap.h"

using namespace velmo;
using namespace std::chrono;
using velmo::test::PtyDevice;

namespace {

// Runs whole device searches against scripted ptys and checks what the search reports, logs and
// sends. A PtyDevice maps its COM number when it is constructed, so it must exist before the
// search parameters are built. The test thread then moves the search on by calling Tick until it
// is over. Results are checked from two sides: the view records the session's callbacks, and the
// device records each request with its rate and time. The Ethernet test uses a plain listening
// socket instead of a pty.
class RecordingSearchView : public SearchSessionView {
public:
    void SearchLogLine(const std::string& s) override { aLog.push_back(s); }
    void DeviceFound(TAutoDetectDevPara& d) override { aFound.push_back(d); }
    // Counted instead of flagged, so a search that reports its end twice is noticed.
    void SearchFinished() override { ++iFinished; }
    bool Logged(const std::string& sPart) const
    {
        for (const auto& s : aLog)
            if (s.find(sPart) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> aLog;
    std::vector<TAutoDetectDevPara> aFound;
    int iFinished = 0;
};

// A NimboSensorUS with bus id sId that answers only at iOnlyBaud (0: at any rate). Answers come with the id it
// was asked for when sId is empty.
PtyDevice::Script Sensor(int iOnlyBaud, const std::string& sOwnId = "")
{
    // Captures by value, because the script runs later on the device's thread, when the arguments
    // of this function are gone.
    return [=](const std::string& sReq, int iBaud) -> std::string {
        // A wrong rate gives silence, not garbled bytes, so the probe runs into its time-out.
        if (iOnlyBaud != 0 && iBaud != iOnlyBaud) return "";
        // Two characters of id and at least two of command: 99SV splits into 99 and SV.
        if (sReq.size() < 4) return "";
        const std::string sAskedId = sReq.substr(0, 2), sCmd = sReq.substr(2);
        const std::string sId = sOwnId.empty() ? sAskedId : sOwnId;
        // A sensor with its own id 05 answers requests to 05 and to 99, with 05 in the answer, and
        // ignores one to 02.
        if (!sOwnId.empty() && sAskedId != "99" && sAskedId != sOwnId) return "";
        if (sCmd == "SV") return "!" + sId + "SV123\r";
        if (sCmd == "CS") return "!" + sId + "CS0\r";
        // The article number comes in two halves: 73100 here and 00000 from TA2, which the search
        // joins to 7.3100.00.000.
        if (sCmd == "TA1") return "!" + sId + "TA73100\r";
        if (sCmd == "TA2") return "!" + sId + "TA00000\r";
        if (sCmd == "TT") return "!" + sId + "TT7\r";
        if (sCmd == "DT") return "!" + sId + "DT1\r";
        return "";
    };
}

// Ticks like the main window's 50 ms timer until the search is over.
bool RunSearch(SearchSession& S, seconds tMax = seconds(120))
{
    const auto tEnd = steady_clock::now() + tMax;
    while (S.IsRunning() && steady_clock::now() < tEnd) {
        S.Tick();
        std::this_thread::sleep_for(milliseconds(50));
    }
    // False means that the time ran out with the search still going.
    return !S.IsRunning();
}

void ShortTimeouts(SearchSession& S)
{
    // Silent probes cost their full time-out, while a pty answers almost at once, so short values
    // keep the tests quick.
    S.VelmoInterpreterSettings.iTimeoutRead = 120;
    S.VelmoInterpreterSettings.iTimeoutWrite = 120;
    S.VelmoInterpreterSettings.iDelayTimeAfterCmd = 5;
}

// The ports by number, with the devices the port map gives them now.
TSearchParams Serial(const std::vector<int>& aComNos, std::vector<std::string> slBaud)
{
    TSearchParams P;
    for (int iComNo : aComNos) P.aPorts.push_back(SerialPortOf(iComNo));
    P.slBaudList = std::move(slBaud);
    return P;
}

}  // namespace

TEST(SearchEndToEnd, FindsASensorThatAnswersOnlyAt19200)
{
    PtyDevice Dev(221, Sensor(19200));
    RecordingSearchView View;
    SearchSession S(&View);
    ShortTimeouts(S);
    // 9600 comes first, so the search has to fail at one rate before it finds the sensor at the
    // next.
    ASSERT_EQ(S.StartSearch(Serial({221}, {"9600", "19200"})), SEARCH_START_OK);
    ASSERT_TRUE(RunSearch(S));
    EXPECT_EQ(View.iFinished, 1);
    ASSERT_EQ(View.aFound.size(), 1u);
    const TAutoDetectDevPara& d = View.aFound[0];
    EXPECT_EQ(d.sName, "NIMBO SENSOR US NHTFB");
    EXPECT_EQ(d.sPort, "COM221");
    EXPECT_EQ(d.sBaudrate, "19200");
    EXPECT_EQ(d.sArtNo, "7.3100.00.000");
    // Taken from the script's answer SV123.
    EXPECT_EQ(d.sSW_Version, "1.23");
    EXPECT_EQ(d.sInterpreter, "VELMO");
    // The script has no id of its own and echoes the one asked for, here 99.
    EXPECT_EQ(d.sId, "99");
    EXPECT_TRUE(View.Logged("open COM221,19200,0,0,8,0,"));
    EXPECT_TRUE(View.Logged("answer: "));

    size_t nSv9600 = 0, nAnswered9600 = 0;
    for (const auto& r : Dev.Requests()) {
        nSv9600 += r.iBaud == 9600 && r.sText == "99SV";
        // The script depends only on its arguments, so running it again on a recorded request
        // tells whether the device answered it.
        nAnswered9600 += r.iBaud == 9600 && !Sensor(19200)(r.sText, r.iBaud).empty();
    }
    EXPECT_EQ(nSv9600, 2u) << "the software-version probe is sent twice, then VELMO is given up at that rate";
    EXPECT_EQ(nAnswered9600, 0u);
    ASSERT_EQ(S.FoundDevData().size(), 1u);
    EXPECT_EQ(S.FoundDevData()[0].sBaudrate, "19200");

    // A second search starts the port with the rate found before.
    const size_t nBefore = Dev.Requests().size();
    ASSERT_EQ(S.StartSearch(Serial({221}, {"9600", "19200"})), SEARCH_START_OK);
    ASSERT_TRUE(RunSearch(S));
    const auto Req = Dev.Requests();
    ASSERT_GT(Req.size(), nBefore);
    // The request at index nBefore is the first one of the second search.
    EXPECT_EQ(Req[nBefore].iBaud, 19200);
    // The view keeps the finds of both searches: one from each.
    EXPECT_EQ(View.aFound.size(), 2u);
    // The sensor answers at the remembered rate, so 9600 isn't tried at all this time.
    for (size_t i = nBefore; i < Req.size(); ++i) EXPECT_EQ(Req[i].iBaud, 19200) << Req[i].sText;
}

TEST(SearchEndToEnd, DeviceAnsweringWithItsOwnIdIsAdded)
{
    PtyDevice Dev(222, Sensor(0, "05"));
    RecordingSearchView View;
    SearchSession S(&View);
    ShortTimeouts(S);
    ASSERT_EQ(S.StartSearch(Serial({222}, {"19200"})), SEARCH_START_OK);
    ASSERT_TRUE(RunSearch(S));
    ASSERT_EQ(View.aFound.size(), 1u);
    // The probe went to 99, but the record must carry the id from the answer.
    EXPECT_EQ(View.aFound[0].sId, "05");
    EXPECT_EQ(View.aFound[0].sName, "NIMBO SENSOR US NHTFB");
}

TEST(SearchEndToEnd, IdRangeStopsAfterTheFirstDevice)
{
    // Answers only to id 02 (and to nothing addressed to 99).
    PtyDevice Dev(223,
                  [](const std::string& r, int b) { return r.rfind("02", 0) == 0 ? Sensor(0)(r, b) : std::string(); });
    RecordingSearchView View;
    SearchSession S(&View);
    ShortTimeouts(S);
    TSearchParams P = Serial({223}, {"19200"});
    P.bCheckIds = true;
    P.sStartId = "1";
    P.sEndId = "4";
    // Id 01 stays silent and 02 answers, so the search must end there and leave out 03 and 04.
    P.bStopAfterFirst = true;
    ASSERT_EQ(S.StartSearch(P), SEARCH_START_OK);
    ASSERT_TRUE(RunSearch(S));
    ASSERT_EQ(View.aFound.size(), 1u);
    EXPECT_EQ(View.aFound[0].sId, "02");
    EXPECT_GT(Dev.Count("01SV"), 0u);
    EXPECT_EQ(Dev.Count("03SV"), 0u) << "ids after the find are not tried";
    EXPECT_TRUE(View.Logged("Error at command \"%AUTO_DETECT%01\"\r\nerror number: "));
}

// A front end without a timer ticks only when the session says there is work: the first tick hands the ports
// their first commands, and the tick that collects the last one still leads to the closing tick.
TEST(SearchEndToEnd, FrontEndTickingOnlyOnCompletionRunsTheSearchToItsEnd)
{
    PtyDevice Dev(230, [](const std::string& r, int b) { return r.rfind("02", 0) == 0 ? Sensor(0)(r, b) : std::string(); });
    RecordingSearchView View;
    SearchSession S(&View);
    ShortTimeouts(S);
    std::mutex mtx;
    std::condition_variable cv;
    int iNotified = 0;
    // The count changes under the mutex that the waiting loop holds while checking it, so a
    // notification can't slip in between the check and the wait.
    S.SetCompletionNotify([&] {
        std::lock_guard<std::mutex> Lock(mtx);
        ++iNotified;
        cv.notify_all();
    });
    TSearchParams P = Serial({230}, {"19200"});
    P.bCheckIds = true;
    P.sStartId = "1";
    P.sEndId = "2";
    ASSERT_EQ(S.StartSearch(P), SEARCH_START_OK);
    int iSeen = 0;
    while (S.IsRunning()) {
        S.Tick();
        // The tick may just have ended the search. No further notification is due then, and
        // waiting for one would run into the 30 seconds.
        if (!S.IsRunning()) break;
        std::unique_lock<std::mutex> Lock(mtx);
        // Comparing counts also catches a notification that came during the tick, before this wait
        // began.
        ASSERT_TRUE(cv.wait_for(Lock, seconds(30), [&] { return iNotified > iSeen; }))
            << "the search waits for a tick nobody is told to give";
        // Several notifications are served by one tick: with iSeen at 3 and iNotified at 5, the
        // loop ticks once and goes on from 5.
        iSeen = iNotified;
    }
    EXPECT_EQ(View.iFinished, 1);
    ASSERT_EQ(View.aFound.size(), 1u);
    EXPECT_EQ(View.aFound[0].sId, "02");
    EXPECT_GT(Dev.Count("01SV"), 0u);
}

TEST(SearchEndToEnd, TwoPortsAreSearchedSideBySide)
{
    // With a null script the device still records each request but sends nothing back.
    PtyDevice A(224, nullptr), B(225, nullptr);  // both silent
    RecordingSearchView View;
    SearchSession S(&View);
    ShortTimeouts(S);
    ASSERT_EQ(S.StartSearch(Serial({224, 225}, {"19200"})), SEARCH_START_OK);
    ASSERT_TRUE(RunSearch(S));
    EXPECT_TRUE(View.aFound.empty());
    const auto Ra = A.Requests(), Rb = B.Requests();
    // front() and back() below need at least one request on each port.
    ASSERT_FALSE(Ra.empty());
    ASSERT_FALSE(Rb.empty());
    // Both ports are silent and get the same rate list, so they must see the same number of
    // probes.
    EXPECT_EQ(Ra.size(), Rb.size());
    // Each port's probing starts before the other's ends.
    EXPECT_LT(Rb.front().tWhen, Ra.back().tWhen);
    // Together with the line above this means that the two time spans overlap. Had B started only
    // after A's last request, the first comparison would fail.
    EXPECT_LT(Ra.front().tWhen, Rb.back().tWhen);
    EXPECT_EQ(S.OpenedPorts(), 2);
    EXPECT_TRUE(View.Logged("--------- COM224,"));
    EXPECT_TRUE(View.Logged("--------- COM225,"));
}

TEST(SearchEndToEnd, EthernetOpensAddressAndPort)
{
    // Nothing accepts the connection: the kernel completes it in the listen backlog, which is
    // enough for the port to open.
    const int iListen = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(iListen, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is still zero, so the system chooses a free port; getsockname reads it back below.
    ASSERT_EQ(bind(iListen, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(iListen, 1), 0);
    socklen_t n = sizeof a;
    getsockname(iListen, reinterpret_cast<sockaddr*>(&a), &n);
    const std::string sPort = std::to_string(ntohs(a.sin_port));

    RecordingSearchView View;
    SearchSession S(&View);
    ShortTimeouts(S);
    TSearchParams P;
    P.bEthernet = true;
    P.sIpAddress = "127.0.0.1";
    P.sIpPort = sPort;
    ASSERT_EQ(S.StartSearch(P), SEARCH_START_OK);
    S.Tick();
    EXPECT_TRUE(View.Logged("open 127.0.0.1," + sPort));
    // No device ever answers here, so the test ends the search itself and expects the finish
    // callback exactly once.
    S.StopSearch();
    EXPECT_EQ(View.iFinished, 1);
    close(iListen);
}

TEST(SearchEndToEnd, SearchStepsAreNotRetriedByTheThread)
{
    PtyDevice Dev(226, nullptr);
    RecordingSearchView View;
    SearchSession S(&View);
    ShortTimeouts(S);
    S.VelmoInterpreterSettings.uNumRetries = 2;  // applies to plain commands only
    ASSERT_EQ(S.StartSearch(Serial({226}, {"19200"})), SEARCH_START_OK);
    ASSERT_TRUE(RunSearch(S));
    // Two is what the search sends by itself. Retries by the thread would push the count higher.
    EXPECT_EQ(Dev.Count("99SV"), 2u);
    EXPECT_EQ(Dev.Count("99TF20"), 2u);
    EXPECT_TRUE(View.aFound.empty());
    EXPECT_TRUE(View.Logged("Error at command \"%AUTO_DETECT%\""));
}

TEST(SearchEndToEnd, ProgressCountsEveryProbeUpToTheTotal)
{
    PtyDevice A(226, nullptr), B(227, nullptr);  // silent: every probe runs to its time-out
    RecordingSearchView View;
    SearchSession S(&View);
    ShortTimeouts(S);
    TSearchParams P = Serial({226, 227}, {"9600", "19200"});
    P.bCheckIds = true;
    P.sStartId = "1";
    P.sEndId = "2";
    ASSERT_EQ(S.StartSearch(P), SEARCH_START_OK);
    std::set<std::string> Seen;  // "port baud id"
    int32_t iLastDone = 0, iTotal = 0;
    // This loop replaces RunSearch because the progress has to be looked at after each tick.
    const auto tEnd = steady_clock::now() + seconds(120);
    while (S.IsRunning() && steady_clock::now() < tEnd) {
        S.Tick();
        const TSearchProgress p = S.Progress();
        // The list is empty once the search is over, so iLastDone and iTotal keep the values seen
        // while it still ran. The full count must therefore show before the closing tick.
        if (p.aPorts.empty()) continue;
        ASSERT_EQ(p.aPorts.size(), 2u);
        EXPECT_EQ(p.aPorts[0].sPort, "COM226");
        EXPECT_GE(p.iProbesDone, iLastDone) << "progress never goes back";
        EXPECT_LE(p.iProbesDone, p.iProbesTotal);
        iLastDone = p.iProbesDone;
        iTotal = p.iProbesTotal;
        for (const auto& Port : p.aPorts)
            if (!Port.bDone && Port.iBaudrate != 0)
                Seen.insert(Port.sPort + " " + std::to_string(Port.iBaudrate) + " " + Port.sId);
        // Sampling every 20 ms is much finer than the 120 ms read time-out a silent probe takes,
        // so each combination gets seen.
        std::this_thread::sleep_for(milliseconds(20));
    }
    ASSERT_FALSE(S.IsRunning());
    // Two ports, two ids, two rates: eight probes, all counted by the end.
    EXPECT_EQ(iTotal, 8);
    EXPECT_EQ(iLastDone, 8);
    // Four of the eight combinations, chosen to cover both ports, both rates and both ids.
    for (const char* s : {"COM226 9600 01", "COM226 19200 01", "COM226 9600 02", "COM227 19200 02"})
        EXPECT_TRUE(Seen.count(s)) << s;
    EXPECT_EQ(S.ThreadCount(), 0u);
    EXPECT_TRUE(S.Progress().aPorts.empty());
}

TEST(SearchEndToEnd, CancelEndsEveryPortWithinOneTimeout)
{
    PtyDevice A(228, nullptr), B(229, nullptr);
    RecordingSearchView View;
    SearchSession S(&View);
    S.VelmoInterpreterSettings.iTimeoutRead = 1000;  // the whole search would take well over a minute
    ASSERT_EQ(S.StartSearch(Serial({228, 229}, {"9600", "19200", "57600", "115200"})), SEARCH_START_OK);
    // Ticks for a while so that both ports are in the middle of probing when the cancel comes.
    const auto tRun = steady_clock::now() + milliseconds(600);
    while (steady_clock::now() < tRun) {
        S.Tick();
        std::this_thread::sleep_for(milliseconds(50));
    }
    // The cancel only proves something if the search and both its threads are still alive at this
    // point.
    ASSERT_TRUE(S.IsRunning());
    ASSERT_EQ(S.ThreadCount(), 2u);
    const auto t0 = steady_clock::now();
    // Must return only after both port threads have ended, since the thread count is checked right
    // afterwards.
    S.CancelSearch();
    const auto tCancel = duration_cast<milliseconds>(steady_clock::now() - t0);
    EXPECT_FALSE(S.IsRunning());
    // The limit of 3000 ms leaves room above the 1000 ms read time-out for a slow machine.
    EXPECT_LT(tCancel.count(), 3 * 1000) << "both ports end within one read time-out, side by side";
    EXPECT_EQ(S.ThreadCount(), 0u);
    EXPECT_TRUE(S.WasCancelled());
    EXPECT_EQ(View.iFinished, 1);
    EXPECT_TRUE(View.Logged("search cancelled by the user"));
    // Nothing probes the ports any more, and a second cancel or a tick changes nothing.
    const size_t nA = A.Requests().size(), nB = B.Requests().size();
    S.CancelSearch();
    S.Tick();
    // Gives a thread that had survived the cancel time to send another probe, which the counts
    // below would show.
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_EQ(A.Requests().size(), nA);
    EXPECT_EQ(B.Requests().size(), nB);
    EXPECT_EQ(View.iFinished, 1);
}
