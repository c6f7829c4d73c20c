// Timing of the device search on empty ptys and the CPU an open, idle reader thread costs.
#include <dirent.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/Pty.h"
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
        Drain = std::thread([this] {
            std::vector<pollfd> aFd;
            for (int m : aMaster) aFd.push_back({m, POLLIN, 0});
            char acBuf[4096];
            while (!bStop) {
                if (poll(aFd.data(), aFd.size(), 50) <= 0) continue;
                for (auto& p : aFd)
                    if (p.revents & POLLIN) (void)!read(p.fd, acBuf, sizeof acBuf);
            }
        });
    }
    ~SilentPtys()
    {
        bStop = true;
        Drain.join();
    }
    std::vector<std::string> aPorts;

private:
    std::vector<std::unique_ptr<velmo::test::TPty>> aPty;
    std::vector<int> aMaster;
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

double SearchSeconds(const std::vector<std::string>& aPorts)
{
    NullView View;
    SearchSession S(&View);
    TSearchParams P;
    P.aPorts = aPorts;
    P.slBaudList = DEFAULT_BAUDS;
    const auto t0 = steady_clock::now();
    S.StartSearch(P);
    while (S.IsRunning()) {
        S.Tick();
        std::this_thread::sleep_for(milliseconds(50));
    }
    return duration<double>(steady_clock::now() - t0).count();
}

// Nanoseconds on CPU of the threads named sName in this process.
uint64_t ThreadCpuNs(const std::string& sName)
{
    uint64_t u = 0;
    DIR* d = opendir("/proc/self/task");
    if (!d) return 0;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        const std::string sDir = std::string("/proc/self/task/") + e->d_name;
        std::ifstream fComm(sDir + "/comm");
        std::string sComm;
        std::getline(fComm, sComm);
        if (sComm != sName) continue;
        std::ifstream fSched(sDir + "/schedstat");
        uint64_t uRun = 0;
        fSched >> uRun;
        u += uRun;
    }
    closedir(d);
    return u;
}

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU share (percent of one core) of one open reader thread on a silent pty over tRun.
double IdleCpuPercent(const TInterpreterSettings& Settings, seconds tRun, double* pdProcessPercent)
{
    SilentPtys Pty(240, 1);
    TMyComObject Com(Pty.aPorts[0] + ",19200,0,0,8,0,", "COM-Object", 1000);
    if (Com.Open() != 0) std::fprintf(stderr, "cannot open %s\n", Pty.aPorts[0].c_str());
    ReaderThread T;
    T.Init(Settings, &Com, "Device", nullptr, nullptr);
    T.Resume();
    std::this_thread::sleep_for(milliseconds(300));
    const uint64_t u0 = ThreadCpuNs("ReaderThread");
    const double d0 = ProcessCpuSeconds();
    const auto t0 = steady_clock::now();
    std::this_thread::sleep_for(tRun);
    const double dWall = duration<double>(steady_clock::now() - t0).count();
    const uint64_t u1 = ThreadCpuNs("ReaderThread");
    const double d1 = ProcessCpuSeconds();
    if (pdProcessPercent) *pdProcessPercent = 100.0 * (d1 - d0) / dWall;
    T.Terminate();
    T.WaitFor();
    return 100.0 * static_cast<double>(u1 - u0) * 1e-9 / dWall;
}

}  // namespace

int main()
{
    const TInterpreterSettings S = SearchSession::DefaultSearchSettings();
    // Probes sent per baud rate on a silent line: SV twice (then VELMO is given up), the two Modbus probes, the
    // logger probe and the RKP27 probe twice each; every one waits its read time-out and the pause after it.
    const int iProbesPerBaud = 2 * 5;
    const double dBound =
        static_cast<double>(DEFAULT_BAUDS.size()) * iProbesPerBaud * (S.iTimeoutRead + S.iDelayTimeAfterCmd) / 1000.0;

    double d1 = 0, d16 = 0;
    {
        SilentPtys Pty(200, 1);
        d1 = SearchSeconds(Pty.aPorts);
    }
    {
        SilentPtys Pty(200, 16);
        d16 = SearchSeconds(Pty.aPorts);
    }
    TInterpreterSettings Terminal;  // a device without default command: the thread only collects
    Terminal = S;
    Terminal.sTeleNrMomentanwerte = "";
    double dProc = 0, dProcPoll = 0;
    const double dIdle = IdleCpuPercent(Terminal, seconds(10), &dProc);
    TInterpreterSettings Polled = S;
    Polled.bPollInstValues = true;
    Polled.iPollIntervall = 1000;
    Polled.bAlwaysWaitUntilTimeout = false;
    const double dIdlePoll = IdleCpuPercent(Polled, seconds(10), &dProcPoll);

    std::printf("search 1 port: %.2f s, bound %.2f s; 16 ports: %.2f s\n", d1, dBound, d16);
    std::printf("idle reader thread: terminal %.3f %% (process %.3f %%), polled every 1 s %.3f %% (process %.3f %%)\n",
                dIdle, dProc, dIdlePoll, dProcPoll);
    std::printf("BENCH search_vs_timeout_bound_1port %.3f goal <=1.05\n", d1 / dBound);
    std::printf("BENCH search_16ports_vs_1port %.3f goal <=1.1\n", d16 / d1);
    std::printf("BENCH idle_cpu_percent_reader_thread %.3f goal <0.5\n", dIdle);
    return 0;
}
