// reader_thread_cpu_percent_115200: the CPU share (percent of one core) of a command thread listening to a device
// that sends 1 KiB VELMO value telegrams (STX/ETX frame, XOR checksum) back to back on a 115200 baud line (the
// pacing relay between the device and the line), the way the terminal listens to a device that sends by itself;
// once with every byte handed over alone and once through a UART receive FIFO.
// A busy loop or a wake-up per byte too many shows here; a user watching one streaming device would notice a few
// percent, so the goal is 2 %. The serial worker's share is shown beside it.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "reader/ReaderThread.h"
#include "support/Peers.h"
#include "transport/ComObject.h"
#include "transport/PortMap.h"
#include "../tools/RelayLine.h"

using namespace velmo;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int BAUD = 115200;
constexpr int COM_NO = 245;
constexpr int SECONDS = 10;
// A 16550-class UART raises its receive interrupt at 8 bytes (the kernel's default trigger level) or after 4 quiet
// character times; byte by byte is the worst case, a UART without FIFO.
constexpr int UART_FIFO_TRIGGER = 8;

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

class CountingView : public ReaderInstValView {
public:
    void SetupInstValGrid(const TInstValGridSetup&) override {}
    void UpdateInstValGrid(const std::vector<TInstValDisplayRow>&, bool) override { ++iUpdates; }
    std::atomic<int> iUpdates{0};
};

// The reader thread's share of a core (percent) while the device streams for SECONDS, -1 on a failure; iUartFifo as
// the relay takes it (0: every byte handed over alone).
double ReaderCpuPercent(const std::string& sRelay, int iUartFifo)
{
    velmo::bench::TRelayLine Line(sRelay, BAUD, iUartFifo);
    if (!Line.Ok()) return -1;
    SetPortMap(TPortMap({{COM_NO, Line.Line().string()}}));
    TMyComObject Com("COM" + std::to_string(COM_NO) + "," + std::to_string(BAUD) + ",0,0,8,0,", "COM-Object", 1000);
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
    double dResult = -1;
    if (Com.Open() == 0) {
        ReaderThread T;
        T.Init(s, &Com, &View, nullptr, "Device", nullptr, nullptr);
        T.Resume();
        // The device: one telegram each time the line has carried the last one.
        const std::string sTele = Telegram();
        const auto tTele = std::chrono::nanoseconds(int64_t(sTele.size()) * 10'000'000'000LL / BAUD);
        std::atomic<bool> bRun{true};
        std::thread Device([&] {
            const int fd = open(Line.Peer().c_str(), O_RDWR | O_NOCTTY);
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
        const uint64_t uReader0 = velmo::bench::ThreadCpuNs("ReaderThread");
        const uint64_t uWorker0 = velmo::bench::ThreadCpuNs("COM_Writer_Thr");
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(SECONDS));
        const double dWall = std::chrono::duration<double>(Clock::now() - t0).count();
        const uint64_t uReader1 = velmo::bench::ThreadCpuNs("ReaderThread");
        const uint64_t uWorker1 = velmo::bench::ThreadCpuNs("COM_Writer_Thr");
        const int iTelegrams = View.iUpdates - iBefore;
        bRun = false;
        Device.join();
        T.Terminate();
        T.WaitFor();
        const double dReader = 100.0 * double(uReader1 - uReader0) * 1e-9 / dWall;
        const double dWorker = 100.0 * double(uWorker1 - uWorker0) * 1e-9 / dWall;
        const double dLineRate = BAUD / 10.0 / double(sTele.size());
        std::printf("%s: %d telegrams of %zu bytes decoded in %.1f s (the line carries %.1f a second); reader "
                    "thread %.3f %%, serial worker %.3f %% of a core\n",
                    iUartFifo ? "UART receive FIFO" : "byte by byte", iTelegrams, sTele.size(), dWall, dLineRate,
                    dReader, dWorker);
        // The thread takes at most one telegram a poll interval.
        const double dExpected = std::min(dLineRate, 1000.0 / s.iPollIntervall) * dWall;
        if (iTelegrams < 0.9 * dExpected)
            std::fprintf(stderr, "the thread decoded %d telegrams, fewer than %.0f\n", iTelegrams, dExpected);
        else
            dResult = dReader;
    }
    SetPortMap(TPortMap());
    return dResult;
}

}  // namespace

int main()
{
    const std::string sRelay = velmo::bench::RelayProgram();
    if (sRelay.empty()) return 1;
    const double dByByte = ReaderCpuPercent(sRelay, 0);
    const double dFifo = ReaderCpuPercent(sRelay, UART_FIFO_TRIGGER);
    if (dByByte < 0 || dFifo < 0) return 1;
    std::printf("BENCH reader_thread_cpu_percent_115200 %.3f goal <2 floor none (share of one core; each byte handed "
                "over alone)\n",
                dByByte);
    std::printf("BENCH reader_thread_cpu_percent_115200_uart_fifo %.3f goal <2 floor none (share of one core; the "
                "same line through a UART receive FIFO, trigger level %d)\n",
                dFifo, UART_FIFO_TRIGGER);
    return 0;
}
