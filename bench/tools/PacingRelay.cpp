// velmo_pacing_relay: joins two serial endpoints and forwards bytes both ways no faster than a serial line at the
// given baud rate would carry them (10 bits per byte, 8N1), so that every benchmark contender sees the same line.
//
//   velmo_pacing_relay [--report FILE] [--uart-fifo N] BAUD SIDE SIDE
//     SIDE = LINK or pty:LINK  create a pty and link its slave at LINK (a client opens LINK)
//          | dev:PATH          open an existing serial device or pty slave (e.g. one that socat made)
//     --report FILE            also write the closing lines (below) into FILE
//     --uart-fifo N            hand received bytes over the way a UART with a receive FIFO does: once N bytes have
//                              arrived (its trigger level), or once the line has been quiet for 4 character times
//                              with bytes in the FIFO (its character time-out). Without it every byte is handed over
//                              the moment its last bit has arrived, as a UART without FIFO would.
//
// Prints "READY" on stdout once both sides are open; runs until SIGTERM / SIGINT, then prints on stderr what
// crossed: "CROSSED <bytes 1st->2nd> <bytes 2nd->1st> <CRs 1st->2nd> <CRs 2nd->1st>", how long each side took to
// answer: "TURNAROUND <s 2nd> <answers 2nd> <s 1st> <answers 1st>" (an answer is the first byte a side sends
// after bytes were delivered to it, timed from the delivery of the last of them, summed over the answers that
// came within half a second: what comes later is no answer but something the side sends by itself, such as a
// boot loader's request for an image), the answers that came later: "LATE <s 2nd> <answers 2nd> <s 1st>
// <answers 1st>" (a receiver that waits a second before it acknowledges the end of a transfer), and "SPAN <s>"
// from the first byte read from the 1st side to the last byte delivered to it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <deque>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

volatile sig_atomic_t bStop = 0;
void OnSignal(int) { bStop = 1; }

struct TSide {
    int fd = -1;
    int iKeepSlave = -1;  // a pty's slave stays open here so the master never reads a hang-up between clients
    std::string sLink;
};

bool MakeRaw(int fd)
{
    termios t{};
    if (tcgetattr(fd, &t) != 0) return false;
    cfmakeraw(&t);
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

bool OpenSide(const std::string& sSpec, TSide& S)
{
    if (sSpec.rfind("dev:", 0) != 0) {
        S.sLink = sSpec.rfind("pty:", 0) == 0 ? sSpec.substr(4) : sSpec;
        S.fd = posix_openpt(O_RDWR | O_NOCTTY);
        if (S.fd < 0 || grantpt(S.fd) != 0 || unlockpt(S.fd) != 0) return false;
        const char* sSlave = ptsname(S.fd);
        if (!sSlave) return false;
        S.iKeepSlave = open(sSlave, O_RDWR | O_NOCTTY);
        if (S.iKeepSlave < 0 || !MakeRaw(S.iKeepSlave)) return false;
        unlink(S.sLink.c_str());
        if (symlink(sSlave, S.sLink.c_str()) != 0) return false;
    } else {
        S.fd = open(sSpec.substr(4).c_str(), O_RDWR | O_NOCTTY);
        if (S.fd < 0 || !MakeRaw(S.fd)) return false;
    }
    fcntl(S.fd, F_SETFL, fcntl(S.fd, F_GETFL) | O_NONBLOCK);
    return true;
}

// One direction of the line: bytes wait here until the time their last bit has been sent.
struct TDirection {
    std::deque<std::pair<char, Clock::time_point>> q;
    Clock::time_point tLineFree{};
    unsigned long long uBytes = 0, uCRs = 0;
};

// How fast one side answers what was delivered to it.
struct TTurnaround {
    Clock::time_point tDelivered{};  // the last byte written to the side
    bool bAwaiting = false;          // bytes were delivered since the side last sent
    std::chrono::nanoseconds tSum{0}, tLateSum{0};
    unsigned long long uAnswers = 0, uLate = 0;
};

// How many of the bytes waiting in d have arrived by tNow, and whether a UART with a receive FIFO of trigger level
// iFifo would hand them over now (iFifo 0: every byte as it arrives).
size_t ArrivedToHandOver(const TDirection& d, Clock::time_point tNow, int iFifo, std::chrono::nanoseconds tByte,
                         bool& bHandOver)
{
    size_t k = 0;
    while (k < d.q.size() && d.q[k].second <= tNow) ++k;
    bHandOver = k > 0 && (iFifo == 0 || k >= static_cast<size_t>(iFifo) || tNow >= d.q[k - 1].second + 4 * tByte);
    return k;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string sReport;
    int iFifo = 0;
    while (argc >= 6 && (std::string(argv[1]) == "--report" || std::string(argv[1]) == "--uart-fifo")) {
        if (std::string(argv[1]) == "--report")
            sReport = argv[2];
        else
            iFifo = std::atoi(argv[2]);
        argv += 2;
        argc -= 2;
    }
    if (argc != 4 || iFifo < 0) {
        std::fprintf(stderr, "usage: %s [--report FILE] [--uart-fifo N] BAUD [pty:]LINK|dev:PATH [pty:]LINK|dev:PATH\n",
                     argv[0]);
        return 2;
    }
    const long iBaud = std::strtol(argv[1], nullptr, 10);
    if (iBaud <= 0) return 2;
    const auto tByte = std::chrono::nanoseconds(10'000'000'000LL / iBaud);
    TSide aSide[2];
    for (int i = 0; i < 2; ++i)
        if (!OpenSide(argv[2 + i], aSide[i])) {
            std::fprintf(stderr, "pacing_relay: cannot open %s: %s\n", argv[2 + i], std::strerror(errno));
            return 1;
        }
    // A line delivers each bit on time: the default 50 us slack of the waits would add to every byte handed over.
    prctl(PR_SET_TIMERSLACK, 1UL);
    signal(SIGTERM, OnSignal);
    signal(SIGINT, OnSignal);
    std::printf("READY\n");
    std::fflush(stdout);

    TDirection aDir[2];  // aDir[i]: bytes read from side i, to be written to side 1 - i
    constexpr auto ANSWER_WITHIN = std::chrono::milliseconds(500);
    TTurnaround aTurn[2];
    Clock::time_point tFirstRead0{}, tLastWrite0{};
    char buf[4096];
    while (!bStop) {
        // Sleep until input arrives or the next byte is due.
        auto tNow = Clock::now();
        timespec tWait{0, 20'000'000};
        for (auto& d : aDir) {
            if (d.q.empty()) continue;
            // The next byte's arrival, or, with a FIFO holding bytes, its character time-out.
            bool bHandOver = false;
            const size_t k = ArrivedToHandOver(d, tNow, iFifo, tByte, bHandOver);
            const auto tDue = bHandOver ? tNow
                              : k < d.q.size() ? d.q[k].second
                                               : d.q[k - 1].second + 4 * tByte;
            const auto dt = tDue - tNow;
            const auto ns = dt.count() > 0 ? std::chrono::duration_cast<std::chrono::nanoseconds>(dt).count() : 0;
            if (ns < tWait.tv_sec * 1'000'000'000LL + tWait.tv_nsec) tWait = {0, static_cast<long>(ns)};
        }
        pollfd p[2] = {{aSide[0].fd, POLLIN, 0}, {aSide[1].fd, POLLIN, 0}};
        ppoll(p, 2, &tWait, nullptr);
        tNow = Clock::now();
        for (int i = 0; i < 2; ++i) {
            if (!(p[i].revents & POLLIN)) continue;
            const ssize_t n = read(aSide[i].fd, buf, sizeof buf);
            if (n > 0) {
                if (i == 0 && tFirstRead0 == Clock::time_point{}) tFirstRead0 = tNow;
                TTurnaround& t = aTurn[i];
                if (t.bAwaiting && tNow - t.tDelivered < ANSWER_WITHIN) {
                    t.tSum += tNow - t.tDelivered;
                    ++t.uAnswers;
                } else if (t.bAwaiting) {
                    t.tLateSum += tNow - t.tDelivered;
                    ++t.uLate;
                }
                t.bAwaiting = false;
            }
            for (ssize_t k = 0; k < n; ++k) {
                TDirection& d = aDir[i];
                const auto tStart = d.tLineFree > tNow ? d.tLineFree : tNow;
                d.tLineFree = tStart + tByte;
                d.q.emplace_back(buf[k], d.tLineFree);
                ++d.uBytes;
                if (buf[k] == '\r') ++d.uCRs;
            }
        }
        for (int i = 0; i < 2; ++i) {
            std::string sOut;
            bool bHandOver = false;
            for (size_t k = ArrivedToHandOver(aDir[i], tNow, iFifo, tByte, bHandOver); bHandOver && k > 0; --k) {
                sOut.push_back(aDir[i].q.front().first);
                aDir[i].q.pop_front();
            }
            size_t u = 0;
            while (u < sOut.size()) {
                const ssize_t w = write(aSide[1 - i].fd, sOut.data() + u, sOut.size() - u);
                if (w > 0)
                    u += static_cast<size_t>(w);
                else
                    usleep(100);
            }
            if (!sOut.empty()) {
                const auto tWritten = Clock::now();
                aTurn[1 - i].tDelivered = tWritten;
                aTurn[1 - i].bAwaiting = true;
                if (i == 1) tLastWrite0 = tWritten;
            }
        }
    }
    const auto Sec = [](std::chrono::nanoseconds t) { return std::chrono::duration<double>(t).count(); };
    char acReport[512];
    std::snprintf(acReport, sizeof acReport,
                  "CROSSED %llu %llu %llu %llu\nTURNAROUND %.6f %llu %.6f %llu\nLATE %.6f %llu %.6f %llu\nSPAN %.6f\n",
                  aDir[0].uBytes, aDir[1].uBytes, aDir[0].uCRs, aDir[1].uCRs, Sec(aTurn[1].tSum), aTurn[1].uAnswers,
                  Sec(aTurn[0].tSum), aTurn[0].uAnswers, Sec(aTurn[1].tLateSum), aTurn[1].uLate,
                  Sec(aTurn[0].tLateSum), aTurn[0].uLate,
                  tFirstRead0 == Clock::time_point{} || tLastWrite0 < tFirstRead0 ? 0.0 : Sec(tLastWrite0 - tFirstRead0));
    std::fputs(acReport, stderr);
    if (!sReport.empty()) {
        if (FILE* f = std::fopen(sReport.c_str(), "w")) {
            std::fputs(acReport, f);
            std::fclose(f);
        }
    }
    for (auto& s : aSide) {
        if (!s.sLink.empty()) unlink(s.sLink.c_str());
        if (s.iKeepSlave >= 0) close(s.iKeepSlave);
        if (s.fd >= 0) close(s.fd);
    }
    return 0;
}
