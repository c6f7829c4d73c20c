// Test helpers: start velmo-sim, talk to its ptys at a chosen baud rate and to its TCP ports, as a client would.
#pragma once

#include <arpa/inet.h>
#include <asm/termbits.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace simtest {

inline std::string SimBinary()
{
    std::string s = std::string(VELMO_BINARY_DIR) + "/velmo-sim";
    return std::filesystem::exists(s) ? s : std::string(VELMO_BINARY_DIR) + "/src/sim/velmo-sim";
}
inline std::string DataFile(const std::string& s) { return std::string(VELMO_SOURCE_DIR) + "/data/" + s; }

// A private temporary folder per test.
inline std::string TempDir()
{
    char aTmpl[] = "/tmp/velmo-simtest-XXXXXX";
    char* p = mkdtemp(aTmpl);
    return p ? p : "/tmp";
}

// velmo-sim as a child process; its first stdout line (the status) is kept.
class TSim {
public:
    explicit TSim(const std::vector<std::string>& aArgs)
    {
        int aOut[2];
        if (pipe(aOut) != 0) return;
        m_Pid = fork();
        if (m_Pid == 0) {
            dup2(aOut[1], 1);
            close(aOut[0]);
            std::vector<char*> argv;
            std::string sBin = SimBinary();
            argv.push_back(sBin.data());
            std::vector<std::string> aCopy = aArgs;
            for (auto& s : aCopy) argv.push_back(s.data());
            argv.push_back(nullptr);
            execv(sBin.c_str(), argv.data());
            _exit(127);
        }
        close(aOut[1]);
        m_iOut = aOut[0];
        // Read the status line (up to 5 s).
        auto End = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (m_sStatus.find('\n') == std::string::npos && std::chrono::steady_clock::now() < End) {
            pollfd p{m_iOut, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char a[4096];
            ssize_t n = read(m_iOut, a, sizeof(a));
            if (n <= 0) break;
            m_sStatus.append(a, static_cast<size_t>(n));
        }
    }
    ~TSim() { Stop(); }
    int Stop()
    {
        int iStatus = -1;
        if (m_Pid > 0) {
            kill(m_Pid, SIGTERM);
            waitpid(m_Pid, &iStatus, 0);
            m_Pid = -1;
        }
        if (m_iOut >= 0) close(m_iOut), m_iOut = -1;
        return iStatus;
    }
    void Signal(int iSig) const { kill(m_Pid, iSig); }
    const std::string& Status() const { return m_sStatus; }
    bool Running() const { return m_Pid > 0 && m_sStatus.find("\"running\"") != std::string::npos; }
    // The n-th TCP port of the status line.
    int TcpPort(size_t n = 0) const
    {
        std::regex Re("\"tcp\":([0-9]+)");
        size_t k = 0;
        for (auto It = std::sregex_iterator(m_sStatus.begin(), m_sStatus.end(), Re); It != std::sregex_iterator(); ++It, ++k)
            if (k == n) return std::stoi((*It)[1]);
        return -1;
    }

private:
    pid_t m_Pid = -1;
    int m_iOut = -1;
    std::string m_sStatus;
};

// The client end of a serial line (the pty slave, opened through the link the simulator made).
class TPort {
public:
    TPort(const std::string& sPath, unsigned uBaud, bool bTwoStop = false)
    {
        m_fd = open(sPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        SetBaud(uBaud, bTwoStop);
    }
    ~TPort()
    {
        if (m_fd >= 0) close(m_fd);
    }
    bool Ok() const { return m_fd >= 0; }
    void SetBaud(unsigned uBaud, bool bTwoStop = false)
    {
        struct termios2 t {};
        if (m_fd < 0 || ioctl(m_fd, TCGETS2, &t) != 0) return;
        t.c_iflag = 0;
        t.c_oflag = 0;
        t.c_lflag = 0;
        t.c_cflag = CS8 | CREAD | CLOCAL | BOTHER | (bTwoStop ? CSTOPB : 0);
        t.c_ispeed = t.c_ospeed = uBaud;
        ioctl(m_fd, TCSETS2, &t);
    }
    void Write(const std::string& s) const
    {
        size_t n = 0;
        while (n < s.size()) {
            ssize_t r = write(m_fd, s.data() + n, s.size() - n);
            if (r > 0) n += static_cast<size_t>(r);
            else std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Everything that arrives until uQuietMs pass without a byte (or uMaxMs in all).
    std::string Read(int uQuietMs = 150, int uMaxMs = 3000) const
    {
        std::string s;
        auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(uMaxMs);
        while (std::chrono::steady_clock::now() < End) {
            pollfd p{m_fd, POLLIN, 0};
            // After a line end a short quiet time is enough: answers arrive in one piece on a pty.
            bool bLineEnd = !s.empty() && (s.back() == '\r' || s.back() == '\n');
            if (poll(&p, 1, bLineEnd ? std::min(uQuietMs, 40) : uQuietMs) <= 0) break;
            char a[4096];
            ssize_t n = read(m_fd, a, sizeof(a));
            if (n > 0) s.append(a, static_cast<size_t>(n));
            else if (n == 0 || errno != EAGAIN) break;  // hung up (the port went away)
        }
        return s;
    }
    // Waits up to iFirstMs for the first byte, then reads until iQuietMs pass without one.
    std::string ReadSome(int iFirstMs, int iQuietMs) const
    {
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, iFirstMs) <= 0) return {};
        std::string s;
        for (;;) {
            char a[4096];
            ssize_t n = read(m_fd, a, sizeof(a));
            if (n <= 0) break;
            s.append(a, static_cast<size_t>(n));
            if (poll(&p, 1, iQuietMs) <= 0) break;
        }
        return s;
    }
    std::string Ask(const std::string& s, int uQuietMs = 150)
    {
        Read(1, 1);
        Write(s);
        return Read(uQuietMs);
    }
    int Fd() const { return m_fd; }

private:
    int m_fd = -1;
};

// A TCP client on 127.0.0.1.
class TTcp {
public:
    explicit TTcp(int iPort)
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(iPort));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) close(m_fd), m_fd = -1;
    }
    ~TTcp()
    {
        if (m_fd >= 0) close(m_fd);
    }
    bool Ok() const { return m_fd >= 0; }
    void Write(const std::string& s) const { (void)!send(m_fd, s.data(), s.size(), MSG_NOSIGNAL); }
    // Bytes until a quiet time; bClosed tells whether the peer closed the connection.
    std::string Read(bool* pbClosed = nullptr, int uQuietMs = 200) const
    {
        std::string s;
        if (pbClosed) *pbClosed = false;
        for (;;) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, uQuietMs) <= 0) break;
            char a[4096];
            ssize_t n = recv(m_fd, a, sizeof(a), 0);
            if (n <= 0) {
                if (pbClosed) *pbClosed = true;
                break;
            }
            s.append(a, static_cast<size_t>(n));
        }
        return s;
    }

private:
    int m_fd = -1;
};

inline bool WaitForFile(const std::string& sPath, int iMs)
{
    for (int i = 0; i < iMs / 20; ++i) {
        if (std::filesystem::exists(sPath)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::filesystem::exists(sPath);
}

}  // namespace simtest
