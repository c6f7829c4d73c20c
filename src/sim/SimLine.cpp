// Pty and TCP lines of the simulator (see SimLine.h).
#include "SimLine.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "PtyTermios.h"

namespace velmo {

namespace {

void SetNonBlocking(int fd)
{
    int iFlags = fcntl(fd, F_GETFL, 0);
    if (iFlags >= 0) fcntl(fd, F_SETFL, iFlags | O_NONBLOCK);
}

// A long answer does not fit the pty's buffer at once: wait while the client reads it. A client that reads nothing
// for this long loses the rest, as bytes on a wire nobody listens to.
constexpr int WRITE_STALL_MS = 500;

bool WriteAll(int fd, std::string_view s)
{
    while (!s.empty()) {
        ssize_t n = ::write(fd, s.data(), s.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
            pollfd p{fd, POLLOUT, 0};
            if (poll(&p, 1, WRITE_STALL_MS) <= 0) return false;
            continue;
        }
        s.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------

TPtyLine::TPtyLine(std::string sLinkPath, uint32_t uInitialBaud)
    : m_sLinkPath(std::move(sLinkPath)), m_uInitialBaud(uInitialBaud)
{
}

TPtyLine::~TPtyLine() { Close(); }

bool TPtyLine::Open(std::string& sError)
{
    char aName[256] = {};
    if (openpty(&m_iMaster, &m_iSlave, aName, nullptr, nullptr) != 0) {
        sError = std::string("openpty: ") + std::strerror(errno);
        return false;
    }
    m_sSlaveName = aName;
    InitPtyRaw(m_iSlave, m_uInitialBaud);
    SetNonBlocking(m_iMaster);
    // Only a symbolic link may be replaced: the path is the caller's, a regular file there is never deleted.
    struct stat st {};
    if (lstat(m_sLinkPath.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            sError = m_sLinkPath + ": exists and is no symbolic link";
            Close();
            return false;
        }
        unlink(m_sLinkPath.c_str());
    }
    if (symlink(aName, m_sLinkPath.c_str()) != 0) {
        sError = m_sLinkPath + ": " + std::strerror(errno);
        Close();
        return false;
    }
    return true;
}

void TPtyLine::Close()
{
    if (m_iMaster >= 0) {
        struct stat st {};
        char aTarget[256] = {};
        // Remove the link only while it still points at our pty (another simulator may have taken the path).
        if (lstat(m_sLinkPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            ssize_t n = readlink(m_sLinkPath.c_str(), aTarget, sizeof(aTarget) - 1);
            if (n > 0 && m_sSlaveName == std::string(aTarget, static_cast<size_t>(n))) unlink(m_sLinkPath.c_str());
        }
        ::close(m_iMaster);
        m_iMaster = -1;
    }
    if (m_iSlave >= 0) {
        ::close(m_iSlave);
        m_iSlave = -1;
    }
}

void TPtyLine::CollectPollFds(std::vector<pollfd>& aFds) const
{
    if (m_iMaster >= 0) aFds.push_back({m_iMaster, POLLIN, 0});
}

void TPtyLine::Service(const pollfd& Fd, std::string& sIn)
{
    if (Fd.fd != m_iMaster) return;
    char aBuf[4096];
    for (;;) {
        ssize_t n = ::read(m_iMaster, aBuf, sizeof(aBuf));
        if (n > 0) {
            sIn.append(aBuf, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
}

bool TPtyLine::Write(std::string_view sBytes)
{
    if (m_iMaster < 0) return false;
    return WriteAll(m_iMaster, sBytes);
}

TLineHeard TPtyLine::Heard() const
{
    TLineHeard Heard;
    TPtyLineSettings Settings;
    if (m_iMaster >= 0 && ReadPtyLineSettings(m_iMaster, Settings)) {
        Heard.bKnown = true;
        Heard.uBaud = Settings.uBaud;
        Heard.bTwoStopBits = Settings.bTwoStopBits;
    }
    return Heard;
}

void TPtyLine::Disconnect(TSimTime Now)
{
    Close();
    m_bReopenPending = true;
    m_ReopenAt = Now + std::chrono::milliseconds(1000);
}

void TPtyLine::Tick(TSimTime Now)
{
    if (m_bReopenPending && Now >= m_ReopenAt) {
        m_bReopenPending = false;
        std::string sError;
        Open(sError);
    }
}

// ---------------------------------------------------------------------------------------------------------------

TTcpLine::TTcpLine(uint16_t uPort) : m_uPort(uPort) {}

TTcpLine::~TTcpLine() { Close(); }

bool TTcpLine::Open(std::string& sError)
{
    m_iListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_iListen < 0) {
        sError = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    int iOne = 1;
    setsockopt(m_iListen, SOL_SOCKET, SO_REUSEADDR, &iOne, sizeof(iOne));
    sockaddr_in Addr{};
    Addr.sin_family = AF_INET;
    Addr.sin_port = htons(m_uPort);
    Addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never reachable from outside the machine
    if (::bind(m_iListen, reinterpret_cast<sockaddr*>(&Addr), sizeof(Addr)) != 0 || ::listen(m_iListen, 4) != 0) {
        sError = "127.0.0.1:" + std::to_string(m_uPort) + ": " + std::strerror(errno);
        Close();
        return false;
    }
    socklen_t uLen = sizeof(Addr);
    getsockname(m_iListen, reinterpret_cast<sockaddr*>(&Addr), &uLen);
    m_uPort = ntohs(Addr.sin_port);
    SetNonBlocking(m_iListen);
    return true;
}

void TTcpLine::Close()
{
    if (m_iClient >= 0) ::close(m_iClient);
    if (m_iListen >= 0) ::close(m_iListen);
    m_iClient = m_iListen = -1;
}

void TTcpLine::CollectPollFds(std::vector<pollfd>& aFds) const
{
    if (m_iListen >= 0) aFds.push_back({m_iListen, POLLIN, 0});
    if (m_iClient >= 0) aFds.push_back({m_iClient, POLLIN, 0});
}

void TTcpLine::Service(const pollfd& Fd, std::string& sIn)
{
    if (Fd.fd == m_iListen) {
        int iNew = ::accept4(m_iListen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (iNew < 0) return;
        if (m_iClient >= 0) {
            ::close(iNew);  // a device server port carries one connection at a time
            return;
        }
        m_iClient = iNew;
        return;
    }
    if (Fd.fd != m_iClient) return;
    char aBuf[4096];
    for (;;) {
        ssize_t n = ::recv(m_iClient, aBuf, sizeof(aBuf), 0);
        if (n > 0) {
            sIn.append(aBuf, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            ::close(m_iClient);
            m_iClient = -1;
        }
        break;
    }
}

bool TTcpLine::Write(std::string_view sBytes)
{
    if (m_iClient < 0) return false;
    while (!sBytes.empty()) {
        ssize_t n = ::send(m_iClient, sBytes.data(), sBytes.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        sBytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

void TTcpLine::Disconnect(TSimTime)
{
    if (m_iClient >= 0) {
        ::close(m_iClient);
        m_iClient = -1;
    }
}

std::string TTcpLine::Describe() const { return "127.0.0.1:" + std::to_string(m_uPort); }

}  // namespace velmo
