// velmo_pacing_relay: joins two serial endpoints and forwards bytes both ways no faster than a serial line at the
// given baud rate would carry them (10 bits per byte, 8N1), so that every benchmark contender sees the same line.
//
//   velmo_pacing_relay BAUD SIDE SIDE
//     SIDE = LINK or pty:LINK  create a pty and link its slave at LINK (a client opens LINK)
//          | dev:PATH          open an existing serial device or pty slave (e.g. one that socat made)
//
// Prints "READY" on stdout once both sides are open; runs until SIGTERM / SIGINT, then prints on stderr what
// crossed: "CROSSED <bytes 1st->2nd> <bytes 2nd->1st> <CRs 1st->2nd> <CRs 2nd->1st>", and how long the second side
// took to answer: "TURNAROUND <seconds> <answers>", the time from the last byte handed to it to the first byte of
// its answer, summed over the answers that came within half a second (what comes later is no answer but
// something the device sends by itself, such as a boot loader's request for an image).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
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

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s BAUD [pty:]LINK|dev:PATH [pty:]LINK|dev:PATH\n", argv[0]);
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
    signal(SIGTERM, OnSignal);
    signal(SIGINT, OnSignal);
    std::printf("READY\n");
    std::fflush(stdout);

    TDirection aDir[2];  // aDir[i]: bytes read from side i, to be written to side 1 - i
    constexpr auto ANSWER_WITHIN = std::chrono::milliseconds(500);
    Clock::time_point tLastToSecond{};
    bool bAwaitAnswer = false;
    Clock::duration Turnaround{};
    unsigned long long uAnswers = 0;
    char buf[4096];
    while (!bStop) {
        // Sleep until input arrives or the next byte is due.
        auto tNow = Clock::now();
        timespec tWait{0, 20'000'000};
        for (auto& d : aDir) {
            if (d.q.empty()) continue;
            const auto dt = d.q.front().second - tNow;
            const auto ns = dt.count() > 0 ? std::chrono::duration_cast<std::chrono::nanoseconds>(dt).count() : 0;
            if (ns < tWait.tv_sec * 1'000'000'000LL + tWait.tv_nsec) tWait = {0, static_cast<long>(ns)};
        }
        pollfd p[2] = {{aSide[0].fd, POLLIN, 0}, {aSide[1].fd, POLLIN, 0}};
        ppoll(p, 2, &tWait, nullptr);
        tNow = Clock::now();
        for (int i = 0; i < 2; ++i) {
            if (!(p[i].revents & POLLIN)) continue;
            const ssize_t n = read(aSide[i].fd, buf, sizeof buf);
            if (i == 1 && n > 0 && bAwaitAnswer) {
                bAwaitAnswer = false;
                if (tNow - tLastToSecond < ANSWER_WITHIN) {
                    Turnaround += tNow - tLastToSecond;
                    ++uAnswers;
                }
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
            while (!aDir[i].q.empty() && aDir[i].q.front().second <= tNow) {
                sOut.push_back(aDir[i].q.front().first);
                aDir[i].q.pop_front();
            }
            if (i == 0 && !sOut.empty()) {
                tLastToSecond = tNow;
                bAwaitAnswer = true;
            }
            size_t u = 0;
            while (u < sOut.size()) {
                const ssize_t w = write(aSide[1 - i].fd, sOut.data() + u, sOut.size() - u);
                if (w > 0)
                    u += static_cast<size_t>(w);
                else
                    usleep(100);
            }
        }
    }
    std::fprintf(stderr, "CROSSED %llu %llu %llu %llu\n", aDir[0].uBytes, aDir[1].uBytes, aDir[0].uCRs, aDir[1].uCRs);
    std::fprintf(stderr, "TURNAROUND %.6f %llu\n", std::chrono::duration<double>(Turnaround).count(), uAnswers);
    for (auto& s : aSide) {
        if (!s.sLink.empty()) unlink(s.sLink.c_str());
        if (s.iKeepSlave >= 0) close(s.iKeepSlave);
        if (s.fd >= 0) close(s.fd);
    }
    return 0;
}
