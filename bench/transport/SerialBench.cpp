// Serial transport benchmark: bytes per second through TSerialIOClass on a socat pty pair against a plain
// read/write loop moving the same bytes on a pair of the same kind in the same run (the most the pair carries),
// and the time from WriteData to the byte on the other side of a pty.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/Peers.h"
#include "support/Pty.h"
#include "transport/PortMap.h"
#include "transport/SerialIO.h"

using namespace velmo;
using Clock = std::chrono::steady_clock;

namespace {

constexpr size_t BYTES = 8u << 20;  // per direction
const int ROUNDS = getenv("VELMO_BENCH_ROUNDS") ? atoi(getenv("VELMO_BENCH_ROUNDS")) : 9;
constexpr int LATENCY_SAMPLES = 300;

int OpenRaw(const std::string& sPath)
{
    const int fd = ::open(sPath.c_str(), O_RDWR | O_NOCTTY);
    termios t;
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
    return fd;
}

// Reads n bytes from fd (blocking), checking them against the pattern.
bool ReadExactly(int fd, size_t n, const std::vector<uint8_t>& aPattern)
{
    std::vector<uint8_t> aBuf(65536);
    size_t uGot = 0;
    while (uGot < n) {
        const ssize_t r = ::read(fd, aBuf.data(), std::min(aBuf.size(), n - uGot));
        if (r <= 0)
            return false;
        if (!std::equal(aBuf.begin(), aBuf.begin() + r, aPattern.begin() + static_cast<long>(uGot)))
            return false;
        uGot += static_cast<size_t>(r);
    }
    return true;
}

// Two linked ptys made by socat (a for the program, b for the peer).
using Pair = peers::SocatPair;

int InitPort(TSerialIOClass& s, int iCom)
{
    SerialSettings Line;
    Line.Port = SerialPortOf(iCom);
    Line.iBaudrate = 115200;
    return s.Init(Line);
}

// Seconds to move the bytes out through TSerialIOClass and back in through it.
double OursSeconds(const std::vector<uint8_t>& aData, bool& bOk)
{
    Pair p;
    SetPortMap(TPortMap({{40, p.sA}}));
    auto s = std::make_unique<TSerialIOClass>();
    if (InitPort(*s, 40) != 0 || s->Open() != 0) {
        bOk = false;
        return 0;
    }
    const int fdPeer = OpenRaw(p.sB);
    // Out: WriteData in pieces while the transmit FIFO has room; the peer reads.
    std::atomic<size_t> uPeerGot{0};
    bool bPeerOk = true;
    auto t0 = Clock::now();
    std::thread tPeer([&] {
        std::vector<uint8_t> aBuf(65536);
        size_t uGot = 0;
        while (uGot < aData.size()) {
            const ssize_t r = ::read(fdPeer, aBuf.data(), aBuf.size());
            if (r <= 0) {
                bPeerOk = false;
                return;
            }
            if (!std::equal(aBuf.begin(), aBuf.begin() + r, aData.begin() + static_cast<long>(uGot)))
                bPeerOk = false;
            uGot += static_cast<size_t>(r);
            uPeerGot.store(uGot, std::memory_order_release);
        }
    });
    constexpr size_t PIECE = 16384;
    for (size_t i = 0; i < aData.size(); i += PIECE) {
        while (i - uPeerGot.load(std::memory_order_acquire) > 96 * 1024)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        if (!s->WriteData(aData.data() + i, static_cast<int32_t>(std::min(PIECE, aData.size() - i))))
            bOk = false;
    }
    tPeer.join();
    const double dOut = std::chrono::duration<double>(Clock::now() - t0).count();

    // In: the peer writes, the caller drains the receive FIFO waiting on the receive event.
    t0 = Clock::now();
    std::thread tWriter([&] {
        size_t i = 0;
        while (i < aData.size()) {
            const ssize_t r = ::write(fdPeer, aData.data() + i, std::min<size_t>(65536, aData.size() - i));
            if (r <= 0)
                return;
            i += static_cast<size_t>(r);
        }
    });
    std::vector<uint8_t> aBuf(65536);
    size_t uGot = 0;
    while (uGot < aData.size()) {
        uint32_t n = 0;
        if (!s->ReadData(aBuf.data(), static_cast<uint32_t>(aBuf.size()), n)) {
            if (!s->GetReadDataEvent().WaitFor(2000))
                break;
            continue;
        }
        if (!std::equal(aBuf.begin(), aBuf.begin() + n, aData.begin() + static_cast<long>(uGot)))
            bOk = false;
        uGot += n;
    }
    tWriter.join();
    const double dIn = std::chrono::duration<double>(Clock::now() - t0).count();
    if (getenv("VELMO_BENCH_VERBOSE"))
        std::fprintf(stderr, "ours: out %.3f s, in %.3f s, ok=%d peer=%d got=%zu\n", dOut, dIn, bOk, bPeerOk, uGot);
    bOk = bOk && bPeerOk && uGot == aData.size();
    ::close(fdPeer);
    s.reset();
    SetPortMap(TPortMap());
    return dOut + dIn;
}

// Moves aData from fdFrom to fdTo with plain write/read calls in two threads; false on a mismatch or failure.
bool RawTransfer(int fdFrom, int fdTo, const std::vector<uint8_t>& aData)
{
    std::thread tWriter([&] {
        size_t i = 0;
        while (i < aData.size()) {
            const ssize_t r = ::write(fdFrom, aData.data() + i, std::min<size_t>(65536, aData.size() - i));
            if (r > 0)
                i += static_cast<size_t>(r);
            else if (r < 0 && errno != EAGAIN && errno != EINTR)
                return;
        }
    });
    const bool bOk = ReadExactly(fdTo, aData.size(), aData);
    tWriter.join();
    return bOk;
}

// Seconds for plain read/write loops to move the same bytes out and in on the same kind of pair.
double ReferenceSeconds(const std::vector<uint8_t>& aData, bool& bOk)
{
    Pair p;
    const int fdA = OpenRaw(p.sA);
    const int fdPeer = OpenRaw(p.sB);
    auto t0 = Clock::now();
    bOk = RawTransfer(fdA, fdPeer, aData) && bOk;
    const double dOut = std::chrono::duration<double>(Clock::now() - t0).count();
    t0 = Clock::now();
    bOk = RawTransfer(fdPeer, fdA, aData) && bOk;
    const double dIn = std::chrono::duration<double>(Clock::now() - t0).count();
    if (getenv("VELMO_BENCH_VERBOSE"))
        std::fprintf(stderr, "reference: out %.3f s, in %.3f s, ok=%d\n", dOut, dIn, bOk);
    ::close(fdA);
    ::close(fdPeer);
    return dOut + dIn;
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
    std::vector<uint8_t> aData(BYTES);
    uint32_t x = 12345;
    for (auto& b : aData) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    bool bOk = true;
    // Rounds interleave the two (alternating which goes first) so both see the same machine state; the figure
    // is the median of the per-round ratios, which a busy machine disturbs least.
    std::vector<double> aRatios;
    double dOursSum = 0, dRefSum = 0;
    for (int i = 0; i < ROUNDS; ++i) {
        double dRef, dOurs;
        if (i % 2 == 0) {
            dRef = ReferenceSeconds(aData, bOk);
            dOurs = OursSeconds(aData, bOk);
        } else {
            dOurs = OursSeconds(aData, bOk);
            dRef = ReferenceSeconds(aData, bOk);
        }
        aRatios.push_back(dRef / dOurs);
        dOursSum += dOurs;
        dRefSum += dRef;
    }
    std::sort(aRatios.begin(), aRatios.end());
    const double dRatio = aRatios[aRatios.size() / 2];
    std::printf("serial transport: %.1f MB/s, raw read/write reference: %.1f MB/s (mean over %d rounds, %zu bytes each way)\n",
                2.0 * BYTES * ROUNDS / dOursSum / 1e6, 2.0 * BYTES * ROUNDS / dRefSum / 1e6, ROUNDS, BYTES);
    const double dLatency = MedianLatencyMs(bOk);
    if (!bOk) {
        std::fprintf(stderr, "benchmark data mismatch or port failure\n");
        return 1;
    }
    std::printf("BENCH serial_throughput_vs_raw %.2f goal >=0.9\n", dRatio);
    std::printf("BENCH serial_latency_ms %.3f goal <1\n", dLatency);
    return 0;
}
