// Timing of the device search on empty ptys and over an id range against devices, each against the bound the
// probes that crossed the line allow.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/Pty.h"
#include "support/Sim.h"
#include "reader/ReaderThread.h"
#include "session/SearchSession.h"
#include "transport/ComObject.h"
#include "transport/PortMap.h"

using namespace velmo;
using namespace std::chrono;

namespace {

// Ptys mapped to COM numbers whose master sides swallow everything.
class SilentPtys {
public:
    SilentPtys(int iFirstCom, int iCount)
    {
        TPortOverrides aMap;
        for (int i = 0; i < iCount; ++i) {
            const auto& P = *aPty.emplace_back(std::make_unique<velmo::test::TPty>());
            if (!P.Ok()) std::perror("openpty");
            aMaster.push_back(P.Master());
            aMap.push_back(TSerialPortOverride{iFirstCom + i, P.Path()});
            aPorts.push_back("COM" + std::to_string(iFirstCom + i));
        }
        SetPortMap(TPortMap(aMap));
        aLastByte.resize(aMaster.size());
        aFirstByte.resize(aMaster.size());
        aProbes.assign(aMaster.size(), 0);
        Drain = std::thread([this] {
            std::vector<pollfd> aFd;
            for (int m : aMaster) aFd.push_back({m, POLLIN, 0});
            char acBuf[4096];
            while (!bStop) {
                if (poll(aFd.data(), aFd.size(), 50) <= 0) continue;
                const auto tNow = steady_clock::now();
                for (size_t i = 0; i < aFd.size(); ++i) {
                    if (!(aFd[i].revents & POLLIN) || read(aFd[i].fd, acBuf, sizeof acBuf) <= 0) continue;
                    // A probe is a burst of bytes; the next one comes a time-out later at the earliest.
                    if (aProbes[i] == 0 || tNow - aLastByte[i] > PROBE_GAP) ++aProbes[i];
                    if (aProbes[i] == 1 && aLastByte[i] == steady_clock::time_point{}) aFirstByte[i] = tNow;
                    aLastByte[i] = tNow;
                }
            }
        });
    }
    ~SilentPtys()
    {
        bStop = true;
        Drain.join();
    }
    std::vector<std::string> aPorts;
    // Probes that crossed each line so far (read after the search has ended).
    int Probes(size_t i) const { return aProbes[i]; }
    steady_clock::time_point FirstByte(size_t i) const { return aFirstByte[i]; }
    steady_clock::time_point LastByte(size_t i) const { return aLastByte[i]; }

private:
    static constexpr milliseconds PROBE_GAP{50};
    std::vector<std::unique_ptr<velmo::test::TPty>> aPty;
    std::vector<int> aMaster;
    std::vector<steady_clock::time_point> aLastByte, aFirstByte;
    std::vector<int> aProbes;
    std::atomic<bool> bStop{false};
    std::thread Drain;
};

class NullView : public SearchSessionView {
public:
    void SearchLogLine(const std::string&) override {}
    void DeviceFound(TAutoDetectDevPara&) override { ++iFound; }
    void SearchFinished() override {}
    int iFound = 0;
};

const std::vector<std::string> DEFAULT_BAUDS = {"9600", "19200", "57600", "115200"};

double SearchSeconds(const std::vector<std::string>& aPorts, steady_clock::time_point* pStart = nullptr)
{
    NullView View;
    SearchSession S(&View);
    TSearchParams P;
    for (const std::string& sLabel : aPorts) P.aPorts.push_back(SerialPortOf(std::stoi(sLabel.substr(3))));
    P.slBaudList = DEFAULT_BAUDS;
    const auto t0 = steady_clock::now();
    if (pStart) *pStart = t0;
    S.StartSearch(P);
    while (S.IsRunning()) {
        S.Tick();
        if (S.IsRunning()) S.WaitForCompletion(50);  // as velmo search waits between ticks
    }
    return duration<double>(steady_clock::now() - t0).count();
}

// A search over ids 0-9 at 9600 baud on a line where velmo-sim plays two transmitters (ids 1 and 2). The line
// runs through a tap here that times every probe and answer; the bound is, per probe, the read time-out for an
// unanswered one and the time to the answer's last byte for an answered one, plus the pause after each.
bool IdRangeSearch(double& dSec, double& dBound, int& iProbes, int& iAnswers)
{
    const char* pSim = std::getenv("VELMO_SIM");
    const char* pData = std::getenv("VELMO_DATA");
    if (!pSim || !pData) return false;
    char acDir[] = "/tmp/velmo-bench-ids-XXXXXX";
    if (!mkdtemp(acDir)) return false;
    const std::string sDir = acDir, sSimPty = sDir + "/sim";
    // The folder goes on every way out, after the simulator (declared later, stopped first).
    struct TRemoveDir {
        std::string sPath;
        ~TRemoveDir()
        {
            std::error_code ec;
            std::filesystem::remove_all(sPath, ec);
        }
    } RemoveDir{sDir};
    const std::string sDef = std::string(pData) + "/Velmo_2.1285_HygroThermoTransmitter.ini";
    velmo::test::TSim Sim({"--device", sDef, "--id", "1", "--baud", "9600", "--pty", sSimPty, "--bus", "b", "--device",
                           sDef, "--id", "2", "--baud", "9600", "--bus", "b"},
                          {sSimPty}, pSim);
    int fdSim = -1;
    for (int i = 0; i < 300 && fdSim < 0; ++i) {
        std::this_thread::sleep_for(milliseconds(10));
        fdSim = open(sSimPty.c_str(), O_RDWR | O_NOCTTY);
    }
    velmo::test::TPty SearchSide;  // the search side of the tap
    if (fdSim < 0 || !SearchSide.Ok()) return false;
    const int m = SearchSide.Master(), sl = SearchSide.Slave();
    for (int fd : {fdSim, sl, m}) {
        termios t{};
        tcgetattr(fd, &t);
        cfmakeraw(&t);
        cfsetspeed(&t, B9600);
        tcsetattr(fd, TCSANOW, &t);
    }
    SetPortMap(TPortMap({TSerialPortOverride{230, SearchSide.Path()}}));

    // The tap: search side (master m) <-> simulator (fdSim); probe and answer bursts with their times.
    struct TBurst {
        bool bProbe;
        steady_clock::time_point tFirst, tLast;
    };
    std::vector<TBurst> aBursts;
    std::atomic<bool> bStop{false};
    std::thread Tap([&] {
        pollfd p[2] = {{m, POLLIN, 0}, {fdSim, POLLIN, 0}};
        char acBuf[4096];
        while (!bStop) {
            if (poll(p, 2, 20) <= 0) continue;
            const auto tNow = steady_clock::now();
            for (int i = 0; i < 2; ++i) {
                if (!(p[i].revents & POLLIN)) continue;
                const ssize_t n = read(p[i].fd, acBuf, sizeof acBuf);
                if (n <= 0) continue;
                (void)!write(i == 0 ? fdSim : m, acBuf, static_cast<size_t>(n));
                const bool bProbe = i == 0;
                if (!aBursts.empty() && aBursts.back().bProbe == bProbe && tNow - aBursts.back().tLast < milliseconds(20))
                    aBursts.back().tLast = tNow;
                else
                    aBursts.push_back({bProbe, tNow, tNow});
            }
        }
    });
    NullView View;
    SearchSession Search(&View);
    TSearchParams P;
    P.aPorts = {SerialPortOf(230)};
    P.slBaudList = {"9600"};
    P.bCheckIds = true;
    P.sStartId = "0";
    P.sEndId = "9";
    const auto t0 = steady_clock::now();
    Search.StartSearch(P);
    while (Search.IsRunning()) {
        Search.Tick();
        if (Search.IsRunning()) Search.WaitForCompletion(50);
    }
    dSec = duration<double>(steady_clock::now() - t0).count();
    bStop = true;
    Tap.join();
    if (std::getenv("VELMO_BENCH_VERBOSE") && !aBursts.empty())
        std::fprintf(stderr, "ids: first probe after %.1f ms, last probe %.1f ms before the end\n",
                     duration<double, std::milli>(aBursts.front().tFirst - t0).count(),
                     1000 * dSec - duration<double, std::milli>(aBursts.back().tFirst - t0).count());
    const TInterpreterSettings S = SearchSession::DefaultSearchSettings();
    dBound = 0;
    iProbes = iAnswers = 0;
    for (size_t i = 0; i < aBursts.size(); ++i) {
        if (!aBursts[i].bProbe) continue;
        ++iProbes;
        const bool bAnswered = i + 1 < aBursts.size() && !aBursts[i + 1].bProbe;
        if (bAnswered) ++iAnswers;
        // The search's settings wait out the read time-out also after an answer (several devices may answer).
        const double dAnswer = bAnswered ? duration<double>(aBursts[i + 1].tLast - aBursts[i].tFirst).count() : 0;
        const double dWait = (!bAnswered || S.bAlwaysWaitUntilTimeout) ? std::max(dAnswer, S.iTimeoutRead / 1000.0)
                                                                        : dAnswer;
        dBound += dWait + S.iDelayTimeAfterCmd / 1000.0;
        if (std::getenv("VELMO_BENCH_VERBOSE")) {
            size_t j = i + 1;
            while (j < aBursts.size() && !aBursts[j].bProbe) ++j;
            if (j < aBursts.size())
                std::fprintf(stderr, "probe %d%s: next probe after %.1f ms, bound %.1f ms\n", iProbes,
                             bAnswered ? " (answered)" : "",
                             duration<double, std::milli>(aBursts[j].tFirst - aBursts[i].tFirst).count(),
                             1000 * dWait + S.iDelayTimeAfterCmd);
        }
    }
    Sim.Stop();
    close(fdSim);
    SetPortMap(TPortMap());
    return iProbes > 0;
}

}  // namespace

int main()
{
    const TInterpreterSettings S = SearchSession::DefaultSearchSettings();
    // On a silent line every probe that crossed it waits its read time-out and the pause after it: the bound
    // comes from the probes counted on the line, not from the probe list the search is built on.
    double d1 = 0, d16 = 0, dBound = 0;
    int iProbes = 0;
    {
        SilentPtys Pty(200, 1);
        steady_clock::time_point t0;
        d1 = SearchSeconds(Pty.aPorts, &t0);
        iProbes = Pty.Probes(0);
        dBound = iProbes * (S.iTimeoutRead + S.iDelayTimeAfterCmd) / 1000.0;
        if (std::getenv("VELMO_BENCH_VERBOSE"))
            std::fprintf(stderr, "1 port: first probe after %.1f ms, last probe %.1f ms before the end\n",
                         duration<double, std::milli>(Pty.FirstByte(0) - t0).count(),
                         1000 * d1 - duration<double, std::milli>(Pty.LastByte(0) - t0).count());
    }
    double dIds = 0, dIdsBound = 0;
    int iIdProbes = 0, iIdAnswers = 0;
    if (!IdRangeSearch(dIds, dIdsBound, iIdProbes, iIdAnswers)) {
        std::fprintf(stderr, "id-range search: set VELMO_SIM to velmo-sim and VELMO_DATA to the data folder\n");
        return 1;
    }
    {
        SilentPtys Pty(200, 16);
        d16 = SearchSeconds(Pty.aPorts);
    }
    std::printf("search 1 port: %.2f s, %d probes, bound %.2f s; 16 ports: %.2f s\n", d1, iProbes, dBound, d16);
    std::printf("ids 0-9, two devices on one line: %.2f s, %d probes (%d answered), bound %.2f s\n", dIds, iIdProbes,
                iIdAnswers, dIdsBound);
    std::printf("BENCH search_vs_timeout_bound_1port %.3f goal <=1.005 floor probes on the line x (time-out + pause)\n",
                d1 / dBound);
    std::printf("BENCH search_ids_vs_bound %.3f goal <=1.005 floor per probe: answer or time-out + pause (tap)\n",
                dIds / dIdsBound);
    std::printf("BENCH search_16ports_vs_1port %.3f goal <=1.1 peer the same search on one port\n", d16 / d1);
    return 0;
}
