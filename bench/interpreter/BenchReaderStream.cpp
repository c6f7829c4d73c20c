// reader_thread_cpu_percent_115200: the CPU share (percent of one core) of a command thread listening to a device
// that sends 1 KiB VELMO value telegrams (STX/ETX frame, XOR checksum) back to back on a 115200 baud line (the
// pacing relay between the device and the line), the way the terminal listens to a device that sends by itself.
// A busy loop or a wake-up per byte too many shows here; a user watching one streaming device would notice a few
// percent, so the goal is 2 %. The serial worker's share is shown beside it.
#include <dirent.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "reader/ReaderThread.h"
#include "support/Peers.h"
#include "transport/ComObject.h"
#include "transport/PortMap.h"
#include "../tools/RelayReport.h"

using namespace velmo;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int BAUD = 115200;
constexpr int COM_NO = 245;
constexpr int SECONDS = 10;

// A 1 KiB value telegram the way a VELMO device frames it.
std::string Telegram()
{
    std::string sBody = "!00TR";
    for (int i = 0; sBody.size() < 1024 - 6; ++i) sBody += " " + std::to_string(i * 37 % 1000) + ".5;";
    sBody.resize(1024 - 6);
    uint8_t u = 0;
    for (char c : sBody) u ^= static_cast<uint8_t>(c);
    char sChk[3];
    std::snprintf(sChk, sizeof sChk, "%02X", u);
    return "\x02" + sBody + "*" + sChk + "\x03\r";
}

// Nanoseconds on CPU of the threads of this process named sName.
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

class CountingView : public ReaderInstValView {
public:
    void SetupInstValGrid(const TInstValGridSetup&) override {}
    void UpdateInstValGrid(const std::vector<TInstValDisplayRow>&, bool) override { ++iUpdates; }
    std::atomic<int> iUpdates{0};
};

}  // namespace

int main()
{
    const char* pRelay = std::getenv("VELMO_PACING_RELAY");
    if (!pRelay || !fs::exists(pRelay)) {
        std::fprintf(stderr, "set VELMO_PACING_RELAY to the pacing relay program\n");
        return 1;
    }
    char acDir[] = "/tmp/velmo-bench-stream-XXXXXX";
    if (!mkdtemp(acDir)) return 1;
    const fs::path Dir = acDir, A = Dir / "line", B = Dir / "device", Report = Dir / "relay.txt";
    int iRes = 1;
    {
        peers::TChildIo Quiet;
        Quiet.bQuiet = true;
        peers::Child Relay({pRelay, "--report", Report.string(), std::to_string(BAUD), "pty:" + A.string(),
                            "pty:" + B.string()},
                           Quiet);
        if (peers::WaitFor([&] { return fs::exists(A) && fs::exists(B); }, 5000)) {
            SetPortMap(TPortMap({{COM_NO, A.string()}}));
            TMyComObject Com("COM" + std::to_string(COM_NO) + "," + std::to_string(BAUD) + ",0,0,8,0,", "COM-Object",
                             1000);
            TInterpreterSettings s;
            s.sInterpreter = "VELMO";
            s.sEndeKennung = "#0D";
            s.sEndeKennungAntwort = "#0D";
            s.sIdentifikationsNummer = "0";
            s.iNumCharsPerCmd = 2;
            s.iTimeoutRead = 1500;
            s.iTimeoutWrite = 250;
            s.iPollIntervall = 100;
            s.sCmdMomentanwerte = "TR";
            s.bDeviceWithAutoInstValues = true;
            s.bCaseSensitivity_4_InstValues = true;
            s.bSTX_ETX_Frame_4_InstValues = true;
            s.bChecksum4TeleOnly = true;
            s.sChecksumType = "XOR";
            s.cTrennzeichenPruefsumme = '*';
            s.iDelayTimeAfterCmd = 20;
            CountingView View;
            if (Com.Open() == 0) {
                ReaderThread T;
                T.Init(s, &Com, &View, nullptr, "Device", nullptr, nullptr);
                T.Resume();
                // The device: one telegram each time the line has carried the last one.
                const std::string sTele = Telegram();
                const auto tTele = std::chrono::nanoseconds(int64_t(sTele.size()) * 10'000'000'000LL / BAUD);
                std::atomic<bool> bRun{true};
                std::thread Device([&] {
                    const int fd = open(B.c_str(), O_RDWR | O_NOCTTY);
                    termios t{};
                    tcgetattr(fd, &t);
                    cfmakeraw(&t);
                    tcsetattr(fd, TCSANOW, &t);
                    auto tNext = Clock::now();
                    while (bRun) {
                        if (write(fd, sTele.data(), sTele.size()) != ssize_t(sTele.size())) break;
                        tNext += tTele;
                        std::this_thread::sleep_until(tNext);
                    }
                    close(fd);
                });
                std::this_thread::sleep_for(std::chrono::seconds(1));  // the thread settles on the stream
                const int iBefore = View.iUpdates;
                const uint64_t uReader0 = ThreadCpuNs("ReaderThread"), uWorker0 = ThreadCpuNs("COM_Writer_Thr");
                const auto t0 = Clock::now();
                std::this_thread::sleep_for(std::chrono::seconds(SECONDS));
                const double dWall = std::chrono::duration<double>(Clock::now() - t0).count();
                const uint64_t uReader1 = ThreadCpuNs("ReaderThread"), uWorker1 = ThreadCpuNs("COM_Writer_Thr");
                const int iTelegrams = View.iUpdates - iBefore;
                bRun = false;
                Device.join();
                T.Terminate();
                T.WaitFor();
                const double dReader = 100.0 * double(uReader1 - uReader0) * 1e-9 / dWall;
                const double dWorker = 100.0 * double(uWorker1 - uWorker0) * 1e-9 / dWall;
                const double dLineRate = BAUD / 10.0 / double(sTele.size());
                std::printf("%d telegrams of %zu bytes decoded in %.1f s (the line carries %.1f a second); reader "
                            "thread %.3f %%, serial worker %.3f %% of a core\n",
                            iTelegrams, sTele.size(), dWall, dLineRate, dReader, dWorker);
                // The thread takes at most one telegram a poll interval.
                const double dExpected = std::min(dLineRate, 1000.0 / s.iPollIntervall) * dWall;
                if (iTelegrams < 0.9 * dExpected) {
                    std::fprintf(stderr, "the thread decoded %d telegrams, fewer than %.0f\n", iTelegrams, dExpected);
                } else {
                    std::printf("BENCH reader_thread_cpu_percent_115200 %.3f goal <2 floor none (share of one core)\n",
                                dReader);
                    iRes = 0;
                }
            }
        }
    }
    std::error_code ec;
    fs::remove_all(Dir, ec);
    SetPortMap(TPortMap());
    return iRes;
}
