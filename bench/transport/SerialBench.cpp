// Serial transport benchmark: the CPU TSerialIOClass spends per byte while a 115200 baud line (the pacing relay)
// carries bytes both ways at its full rate, once with every byte handed over alone (against a bare poll/read loop
// on the same line) and once through a UART receive FIFO, and the time from WriteData to the byte on the other side
// of a pty.
// A full-duplex 115200 line moves 23 040 bytes a second; at 2 us a byte it costs under 5 % of a core, which is
// what a user would notice for one port.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/Peers.h"
#include "support/Pty.h"
#include "transport/PortMap.h"
#include "transport/SerialIO.h"
#include "../tools/RelayLine.h"

using namespace velmo;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int LATENCY_SAMPLES = 300;
constexpr int BAUD = 115200;
constexpr int STREAM_SECONDS = 8;
constexpr size_t CHUNK = 64;  // bytes each side hands over at a time, as a device or a caller would
// A 16550-class UART raises its receive interrupt at 8 of its 16 FIFO bytes (the kernel's default trigger level) or
// after 4 quiet character times; USB adapters hand over bigger packets still. Byte by byte is the worst case: a UART
// without FIFO.
constexpr int UART_FIFO_TRIGGER = 8;

int OpenRaw(const std::string& sPath)
{
    const int fd = ::open(sPath.c_str(), O_RDWR | O_NOCTTY);
    termios t;
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
    return fd;
}

int InitPort(TSerialIOClass& s, int iCom)
{
    SerialSettings Line;
    Line.Port = SerialPortOf(iCom);
    Line.iBaudrate = BAUD;
    return s.Init(Line);
}

uint64_t ThisThreadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return uint64_t(t.tv_sec) * 1'000'000'000ULL + uint64_t(t.tv_nsec);
}

// The device's end of a full line: a chunk each time the line has carried the last one, and whatever came read
// away, until bRun goes false.
std::thread DeviceEnd(int fdPeer, const std::atomic<bool>& bRun)
{
    fcntl(fdPeer, F_SETFL, fcntl(fdPeer, F_GETFL) | O_NONBLOCK);
    return std::thread([fdPeer, &bRun] {
        const auto tChunk = std::chrono::nanoseconds(int64_t(CHUNK) * 10'000'000'000LL / BAUD);
        const std::vector<uint8_t> aChunk(CHUNK, 0x55);
        auto tNext = Clock::now();
        char acBuf[4096];
        while (bRun) {
            if (::write(fdPeer, aChunk.data(), CHUNK) != ssize_t(CHUNK)) break;
            while (::read(fdPeer, acBuf, sizeof acBuf) > 0) {
            }
            tNext += tChunk;
            std::this_thread::sleep_until(tNext);
        }
    });
}

// Microseconds of CPU per byte moved through TSerialIOClass (its worker, and the caller's reads and writes) while
// the line is full both ways; -1 on a failure. iUartFifo as the relay takes it (0: every byte handed over alone).
double CpuUsPerByte(const std::string& sRelay, int iUartFifo)
{
    double dUs = -1;
    velmo::bench::TRelayLine Line(sRelay, BAUD, iUartFifo);
    if (!Line.Ok()) return -1;
    SetPortMap(TPortMap({{40, Line.Line().string()}}));
    auto s = std::make_unique<TSerialIOClass>();
    if (InitPort(*s, 40) != 0 || s->Open() != 0) return -1;
    const int fdPeer = OpenRaw(Line.Peer().string());
    const auto tChunk = std::chrono::nanoseconds(int64_t(CHUNK) * 10'000'000'000LL / BAUD);
    const std::vector<uint8_t> aChunk(CHUNK, 0x55);
    std::atomic<bool> bRun{true};
    // Both ends hand over one chunk each time the line has carried the last one.
    std::thread Peer = DeviceEnd(fdPeer, bRun);
    uint64_t uCaller = 0;
    std::thread Caller([&] {
        const uint64_t u0 = ThisThreadCpuNs();
        auto tNext = Clock::now();
        std::vector<uint8_t> aBuf(4096);
        while (bRun) {
            s->WriteData(aChunk.data(), static_cast<int32_t>(CHUNK));
            tNext += tChunk;
            // Reads what came until the next chunk is due, woken by the receive event.
            while (Clock::now() < tNext) {
                uint32_t n = 0;
                if (!s->ReadData(aBuf.data(), static_cast<uint32_t>(aBuf.size()), n)) s->GetReadDataEvent().WaitFor(1);
            }
        }
        uCaller = ThisThreadCpuNs() - u0;
    });
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const uint64_t uWorker0 = velmo::bench::ThreadCpuNs("COM_Writer_Thr");
    std::this_thread::sleep_for(std::chrono::seconds(STREAM_SECONDS));
    const uint64_t uWorker1 = velmo::bench::ThreadCpuNs("COM_Writer_Thr");
    bRun = false;
    Caller.join();
    Peer.join();
    s.reset();
    ::close(fdPeer);
    SetPortMap(TPortMap());
    const velmo::bench::TRelayReport r = Line.Stop();
    // The caller's CPU covers the whole run: scale it to the measured seconds.
    const double dCaller = double(uCaller) * STREAM_SECONDS / (STREAM_SECONDS + 1);
    const double dBytes = double(r.auBytes[0] + r.auBytes[1]) * STREAM_SECONDS / (STREAM_SECONDS + 1);
    if (r.bOk && dBytes > 0) {
        dUs = (double(uWorker1 - uWorker0) + dCaller) / 1000.0 / dBytes;
        std::printf("line full both ways, %s: %.0f bytes in %d s, serial worker %.3f %%, caller %.3f %% of a core\n",
                    iUartFifo ? "UART receive FIFO" : "byte by byte", dBytes, STREAM_SECONDS,
                    100.0 * double(uWorker1 - uWorker0) * 1e-9 / STREAM_SECONDS, 100.0 * dCaller * 1e-9 / STREAM_SECONDS);
    }
    return dUs;
}

// The least any program pays for the same job on the same line: one thread that writes its chunk when due and
// otherwise sleeps in poll() on the line and reads what came, with no worker, FIFO or event between. Microseconds
// of CPU per byte; -1 on a failure.
double BareLoopCpuUsPerByte(const std::string& sRelay, int iUartFifo)
{
    velmo::bench::TRelayLine Line(sRelay, BAUD, iUartFifo);
    if (!Line.Ok()) return -1;
    const int fdLine = OpenRaw(Line.Line().string());
    const int fdPeer = OpenRaw(Line.Peer().string());
    if (fdLine < 0 || fdPeer < 0) return -1;
    fcntl(fdLine, F_SETFL, fcntl(fdLine, F_GETFL) | O_NONBLOCK);
    const auto tChunk = std::chrono::nanoseconds(int64_t(CHUNK) * 10'000'000'000LL / BAUD);
    const std::vector<uint8_t> aChunk(CHUNK, 0x55);
    std::atomic<bool> bRun{true};
    std::thread Peer = DeviceEnd(fdPeer, bRun);
    uint64_t uLoop = 0;
    std::thread Loop([&] {
        const uint64_t u0 = ThisThreadCpuNs();
        auto tNext = Clock::now();
        uint8_t abBuf[4096];
        while (bRun) {
            if (::write(fdLine, aChunk.data(), CHUNK) < 0 && errno != EAGAIN) break;
            tNext += tChunk;
            for (;;) {
                const auto tLeft = std::chrono::duration_cast<std::chrono::milliseconds>(tNext - Clock::now());
                if (tLeft.count() < 0) break;
                pollfd f{fdLine, POLLIN, 0};
                if (poll(&f, 1, static_cast<int>(tLeft.count()) + 1) > 0)
                    while (::read(fdLine, abBuf, sizeof abBuf) > 0) {
                    }
            }
        }
        uLoop = ThisThreadCpuNs() - u0;
    });
    std::this_thread::sleep_for(std::chrono::seconds(STREAM_SECONDS + 1));
    bRun = false;
    Loop.join();
    Peer.join();
    ::close(fdLine);
    ::close(fdPeer);
    const velmo::bench::TRelayReport r = Line.Stop();
    const double dBytes = double(r.auBytes[0] + r.auBytes[1]);
    if (!r.bOk || dBytes <= 0) return -1;
    std::printf("line full both ways, %s: one bare poll/read loop %.3f %% of a core\n",
                iUartFifo ? "UART receive FIFO" : "byte by byte", 100.0 * double(uLoop) * 1e-9 / (STREAM_SECONDS + 1));
    return double(uLoop) / 1000.0 / dBytes;
}

// Milliseconds from WriteData to the byte read on the master side of a pty of our own.
double MedianLatencyMs(bool& bOk)
{
    velmo::test::TPty Pty(false);
    if (!Pty.Ok()) {
        bOk = false;
        return 0;
    }
    const int iMaster = Pty.Master();
    termios t;
    tcgetattr(iMaster, &t);
    cfmakeraw(&t);
    tcsetattr(iMaster, TCSANOW, &t);
    SetPortMap(TPortMap({{41, Pty.Path()}}));
    auto s = std::make_unique<TSerialIOClass>();
    Pty.CloseSlave();
    if (InitPort(*s, 41) != 0 || s->Open() != 0) {
        bOk = false;
        return 0;
    }
    std::vector<double> aMs;
    for (int i = 0; i < LATENCY_SAMPLES; ++i) {
        const uint8_t b = static_cast<uint8_t>(i);
        const auto t0 = Clock::now();
        s->WriteData(&b, 1);
        pollfd f{iMaster, POLLIN, 0};
        uint8_t r = 0;
        if (poll(&f, 1, 1000) != 1 || ::read(iMaster, &r, 1) != 1 || r != b) {
            bOk = false;
            break;
        }
        aMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the worker is back asleep in poll
    }
    s.reset();
    SetPortMap(TPortMap());
    if (aMs.empty())
        return 0;
    std::nth_element(aMs.begin(), aMs.begin() + static_cast<long>(aMs.size() / 2), aMs.end());
    return aMs[aMs.size() / 2];
}

}  // namespace

int main()
{
    signal(SIGPIPE, SIG_IGN);
    const std::string sRelay = velmo::bench::RelayProgram();
    if (sRelay.empty()) return 1;
    const double dUs = CpuUsPerByte(sRelay, 0);
    const double dUsFifo = CpuUsPerByte(sRelay, UART_FIFO_TRIGGER);
    const double dBare = BareLoopCpuUsPerByte(sRelay, 0);
    const double dBareFifo = BareLoopCpuUsPerByte(sRelay, UART_FIFO_TRIGGER);
    bool bOk = dUs >= 0 && dUsFifo >= 0 && dBare > 0 && dBareFifo > 0;
    const double dLatency = MedianLatencyMs(bOk);
    if (!bOk) {
        std::fprintf(stderr, "benchmark port failure\n");
        return 1;
    }
    // Byte by byte even the bare loop pays a wake-up for every byte, several microseconds here: an absolute goal
    // would measure the machine. Against that loop our line has its worker and the caller's thread each woken for
    // every delivery, so twice the loop is the least this arrangement can cost.
    std::printf("BENCH serial_cpu_vs_bare_loop_115200 %.3f goal <=2.0 peer one bare poll/read loop on the same line, "
                "each byte handed over alone (%.3f us a byte; ours %.3f)\n",
                dUs / dBare, dBare, dUs);
    std::printf("BENCH serial_cpu_us_per_byte_115200_uart_fifo %.3f goal <=2 floor none (5 %% of a core for a "
                "full-duplex line through a UART receive FIFO, trigger level %d; a bare poll/read loop %.3f)\n",
                dUsFifo, UART_FIFO_TRIGGER, dBareFifo);
    std::printf("BENCH serial_latency_ms %.3f goal <1 floor none (WriteData to the byte on the pty)\n", dLatency);
    return 0;
}
