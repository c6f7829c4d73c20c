// Test support: real peers for the tests: socat pty pairs, raw pty ends, child processes, 127.0.0.1 servers and
// clients.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Bytes.h"

namespace peers {

inline std::filesystem::path MakeTempDir()
{
    // TMPDIR first: a run as another user has a folder of its own.
    const char* pTmp = getenv("TMPDIR");
    std::string sTemplate = std::string(pTmp && *pTmp ? pTmp : "/tmp") + "/velmo-transport-XXXXXX";
    const char* p = mkdtemp(sTemplate.data());
    return p ? std::filesystem::path(p) : std::filesystem::path();
}

// What a child process gets instead of our own working folder and standard streams.
struct TChildIo {
    std::string sDir;    // working folder ("": ours)
    int iStdin = -1;     // descriptor that becomes its standard input (-1: ours)
    int iStdout = -1;    // descriptor that becomes its standard output (-1: ours, unless bQuiet)
    bool bQuiet = false; // standard output to /dev/null
};

// A child process, killed (by its own pid) and reaped when the object goes.
class Child {
public:
    explicit Child(const std::vector<std::string>& aArgs, const TChildIo& Io = {})
    {
        std::vector<char*> argv;
        for (const auto& s : aArgs)
            argv.push_back(const_cast<char*>(s.c_str()));
        argv.push_back(nullptr);
        const pid_t parent = getpid();
        pid = fork();
        if (pid == 0) {
            // The peer goes with the test, also when the test is killed by its time-out.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent)
                _exit(127);
            if (!Io.sDir.empty() && chdir(Io.sDir.c_str()) != 0)
                _exit(127);
            if (Io.iStdin >= 0)
                dup2(Io.iStdin, 0);
            if (Io.iStdout >= 0) {
                dup2(Io.iStdout, 1);
            } else if (Io.bQuiet) {
                const int iNull = ::open("/dev/null", O_WRONLY);
                if (iNull >= 0)
                    dup2(iNull, 1);
            }
            execvp(argv[0], argv.data());
            _exit(127);
        }
    }
    ~Child() { Kill(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    bool Running() const { return pid > 0; }
    void Signal(int iSignal) const
    {
        if (pid > 0)
            kill(pid, iSignal);
    }
    // True when it has ended by itself within the time (then reaped; Status() tells how).
    bool WaitExit(int iTimeoutMs)
    {
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
        for (;;) {
            if (pid <= 0)
                return true;
            if (waitpid(pid, &iStatus, WNOHANG) == pid) {
                pid = -1;
                return true;
            }
            if (std::chrono::steady_clock::now() >= tEnd)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // SIGTERM, and SIGKILL when it has not ended a second later; returns the wait status (-1: never started).
    int Kill()
    {
        if (pid <= 0)
            return iStatus;
        kill(pid, SIGTERM);
        if (!WaitExit(1000)) {
            kill(pid, SIGKILL);
            waitpid(pid, &iStatus, 0);
            pid = -1;
        }
        return iStatus;
    }
    int Status() const { return iStatus; }

private:
    pid_t pid = -1;
    int iStatus = -1;
};

inline bool WaitFor(const std::function<bool()>& fDone, int iTimeoutMs)
{
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
    while (std::chrono::steady_clock::now() < tEnd) {
        if (fDone())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return fDone();
}

// Two linked ptys made by socat: DIR/a for the program, DIR/b for the test's peer end.
class SocatPair {
public:
    SocatPair()
        : Dir(MakeTempDir()),
          sA((Dir / "a").string()),
          sB((Dir / "b").string()),
          tSocat({"socat", "pty,raw,echo=0,link=" + sA, "pty,raw,echo=0,link=" + sB})
    {
        bReady = WaitFor([this] { return std::filesystem::exists(sA) && std::filesystem::exists(sB); }, 5000);
    }
    ~SocatPair()
    {
        tSocat.Kill();
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }
    void Kill() { tSocat.Kill(); }
    std::filesystem::path Dir;
    std::string sA, sB;
    bool bReady = false;

private:
    Child tSocat;
};

// The peer's end of a pty, raw, non-blocking.
class RawEnd {
public:
    explicit RawEnd(const std::string& sPath, speed_t uSpeed = B9600)
    {
        fd = ::open(sPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return;
        termios t;
        tcgetattr(fd, &t);
        cfmakeraw(&t);
        cfsetspeed(&t, uSpeed);
        tcsetattr(fd, TCSANOW, &t);
    }
    ~RawEnd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    RawEnd(const RawEnd&) = delete;
    RawEnd& operator=(const RawEnd&) = delete;
    bool Ok() const { return fd >= 0; }

    bool WriteAll(const void* p, size_t n, int iTimeoutMs = 5000)
    {
        const auto* pb = static_cast<const uint8_t*>(p);
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
        while (n > 0 && std::chrono::steady_clock::now() < tEnd) {
            const ssize_t r = ::write(fd, pb, n);
            if (r > 0) {
                pb += r;
                n -= static_cast<size_t>(r);
            } else {
                pollfd f{fd, POLLOUT, 0};
                poll(&f, 1, 10);
            }
        }
        return n == 0;
    }
    // Reads exactly n bytes (or what came before the time-out).
    std::string ReadN(size_t n, int iTimeoutMs = 5000)
    {
        std::string s;
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
        char aBuf[8192];
        while (s.size() < n && std::chrono::steady_clock::now() < tEnd) {
            const ssize_t r = ::read(fd, aBuf, std::min(sizeof aBuf, n - s.size()));
            if (r > 0) {
                s.append(aBuf, static_cast<size_t>(r));
            } else {
                pollfd f{fd, POLLIN, 0};
                poll(&f, 1, 10);
            }
        }
        return s;
    }
    int fd = -1;
};

// A 127.0.0.1 port the system chose; the socket stays bound (not listening) until Release.
class FreePort {
public:
    FreePort()
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t uLen = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &uLen);
        iPort = ntohs(a.sin_port);
    }
    ~FreePort() { Release(); }
    void Release()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    int fd = -1;
    int iPort = 0;
};

// A listening 127.0.0.1 socket on a port of the system's choice.
class Listener {
public:
    Listener()
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        const int iOne = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &iOne, sizeof iOne);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd, 4);
        socklen_t uLen = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &uLen);
        iPort = ntohs(a.sin_port);
    }
    ~Listener()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Accepts one client within the time-out; -1 when none came.
    int Accept(int iTimeoutMs = 5000)
    {
        pollfd f{fd, POLLIN, 0};
        if (poll(&f, 1, iTimeoutMs) != 1)
            return -1;
        return accept(fd, nullptr, nullptr);
    }
    int fd = -1;
    int iPort = 0;
};

// A TCP client on 127.0.0.1.
class TcpClient {
public:
    explicit TcpClient(int iPort)
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(iPort));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~TcpClient()
    {
        if (fd >= 0)
            ::close(fd);
    }
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;
    bool Ok() const { return fd >= 0; }
    void Write(const std::string& s) const { (void)!send(fd, s.data(), s.size(), MSG_NOSIGNAL); }
    // Bytes until a quiet time; pbClosed tells whether the peer closed the connection.
    std::string Read(bool* pbClosed = nullptr, int iQuietMs = 200) const
    {
        std::string s;
        if (pbClosed)
            *pbClosed = false;
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, iQuietMs) <= 0)
                break;
            char a[4096];
            const ssize_t n = recv(fd, a, sizeof a, 0);
            if (n <= 0) {
                if (pbClosed)
                    *pbClosed = true;
                break;
            }
            s.append(a, static_cast<size_t>(n));
        }
        return s;
    }

private:
    int fd = -1;
};

using velmo::test::Pattern;

}  // namespace peers
