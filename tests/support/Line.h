// Test support: a tty's line settings as the kernel holds them (termios2, so any rate works, also one set with
// BOTHER), and the client end of a serial line as a program would open it. The master side of a pty made by the
// test reads back the rate and stop bits its client set. The termios2 calls live in Line.cpp: <asm/termbits.h>
// cannot share a translation unit with <termios.h>.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

namespace velmo::test {

struct TLineState {
    bool bOk = false;  // false: not a tty
    uint32_t uRate = 0;
    bool bTwoStop = false;
};

TLineState ReadLineState(int iFd);
// Raw 8-bit line (no echo, no line discipline, receiver on, modem lines ignored) at any rate.
bool SetRawLine(int iFd, uint32_t uRate, bool bTwoStop = false);

// Writes all of s to a non-blocking descriptor, waiting while it is full.
inline void WriteAll(int iFd, std::string_view s)
{
    while (!s.empty()) {
        const ssize_t r = ::write(iFd, s.data(), s.size());
        if (r > 0)
            s.remove_prefix(static_cast<size_t>(r));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The client end of a serial line (e.g. the pty link a simulator made), raw, non-blocking, at a chosen rate.
class TPort {
public:
    TPort(const std::string& sPath, unsigned uBaud, bool bTwoStop = false)
    {
        iFd = ::open(sPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        SetBaud(uBaud, bTwoStop);
    }
    ~TPort()
    {
        if (iFd >= 0) ::close(iFd);
    }
    TPort(const TPort&) = delete;
    TPort& operator=(const TPort&) = delete;
    bool Ok() const { return iFd >= 0; }
    int Fd() const { return iFd; }
    void SetBaud(unsigned uBaud, bool bTwoStop = false) { SetRawLine(iFd, uBaud, bTwoStop); }
    void Write(const std::string& s) const { WriteAll(iFd, s); }
    // Everything that arrives until iQuietMs pass without a byte (or iMaxMs in all).
    std::string Read(int iQuietMs = 150, int iMaxMs = 3000) const
    {
        std::string s;
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(iMaxMs);
        while (std::chrono::steady_clock::now() < tEnd) {
            pollfd p{iFd, POLLIN, 0};
            // After a line end a short quiet time is enough: answers arrive in one piece on a pty.
            const bool bLineEnd = !s.empty() && (s.back() == '\r' || s.back() == '\n');
            if (poll(&p, 1, bLineEnd ? std::min(iQuietMs, 40) : iQuietMs) <= 0) break;
            char a[4096];
            const ssize_t n = ::read(iFd, a, sizeof a);
            if (n > 0)
                s.append(a, static_cast<size_t>(n));
            else if (n == 0 || errno != EAGAIN)
                break;  // hung up (the port went away)
        }
        return s;
    }
    // Waits up to iFirstMs for the first byte, then reads until iQuietMs pass without one.
    std::string ReadSome(int iFirstMs, int iQuietMs) const
    {
        pollfd p{iFd, POLLIN, 0};
        if (poll(&p, 1, iFirstMs) <= 0) return {};
        std::string s;
        for (;;) {
            char a[4096];
            const ssize_t n = ::read(iFd, a, sizeof a);
            if (n <= 0) break;
            s.append(a, static_cast<size_t>(n));
            if (poll(&p, 1, iQuietMs) <= 0) break;
        }
        return s;
    }
    // Drops what is waiting, sends s and returns the answer.
    std::string Ask(const std::string& s, int iQuietMs = 150)
    {
        Read(1, 1);
        Write(s);
        return Read(iQuietMs);
    }

private:
    int iFd = -1;
};

}  // namespace velmo::test
