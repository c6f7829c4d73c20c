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

// The present flags are read first so that O_NONBLOCK is added to them rather than replacing them;
// if F_GETFL fails the descriptor stays as it was. The read loop in TPtyLine::Service depends on
// this mode: once the input is drained, read() must return with EAGAIN instead of blocking the
// whole simulator.
void SetNonBlocking(int fd)
{
    int iFlags = fcntl(fd, F_GETFL, 0);
    if (iFlags >= 0) fcntl(fd, F_SETFL, iFlags | O_NONBLOCK);
}

// A long answer does not fit the pty's buffer at once: wait while the client reads it. A client that reads nothing
// for this long loses the rest, as bytes on a wire nobody listens to.
constexpr int WRITE_STALL_MS = 500;

// Returns true once the kernel has taken every byte, at once for an empty view. The stall limit
// starts anew at each full buffer, so a slow client that keeps reading gets a long answer whole.
// After false, a leading part may already have gone out.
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
        // write() may take less than was offered: of 5000 bytes with 4096 taken, the remaining 904
        // go into the next round.
        s.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------

TPtyLine::TPtyLine(std::string sLinkPath, uint32_t uInitialBaud)
    : sLinkPath(std::move(sLinkPath)), uInitialBaud(uInitialBaud)
{
}

TPtyLine::~TPtyLine() { Close(); }

// The pty pair comes first because the link needs the slave's name as its target. Failures after
// openpty() go through Close(), which releases both descriptors.
bool TPtyLine::Open(std::string& sError)
{
    char aName[256] = {};
    if (openpty(&iMaster, &iSlave, aName, nullptr, nullptr) != 0) {
        sError = std::string("openpty: ") + std::strerror(errno);
        return false;
    }
    sSlaveName = aName;
    // Done before the link exists, so a client opening the path cannot get in ahead of the line
    // setup.
    InitPtyRaw(iSlave, uInitialBaud);
    SetNonBlocking(iMaster);
    // Only a symbolic link may be replaced: the path is the caller's, a regular file there is never deleted.
    struct stat st {};
    // lstat() looks at the link itself, so a dangling link left by an ended simulator is found as
    // well; stat() would fail on it and symlink() would then stop with EEXIST.
    if (lstat(sLinkPath.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            sError = sLinkPath + ": exists and is no symbolic link";
            Close();
            return false;
        }
        unlink(sLinkPath.c_str());
    }
    if (symlink(aName, sLinkPath.c_str()) != 0) {
        // The message is built before Close(), whose system calls may overwrite errno.
        sError = sLinkPath + ": " + std::strerror(errno);
        Close();
        return false;
    }
    return true;
}

// May be called repeatedly: the descriptors are set to -1, so the destructor does nothing more
// after an explicit Close().
void TPtyLine::Close()
{
    if (iMaster >= 0) {
        struct stat st {};
        char aTarget[256] = {};
        // Remove the link only while it still points at our pty (another simulator may have taken the path).
        if (lstat(sLinkPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            // readlink() adds no terminator, so the comparison uses the returned length.
            ssize_t n = readlink(sLinkPath.c_str(), aTarget, sizeof(aTarget) - 1);
            if (n > 0 && sSlaveName == std::string(aTarget, static_cast<size_t>(n))) unlink(sLinkPath.c_str());
        }
        ::close(iMaster);
        iMaster = -1;
    }
    if (iSlave >= 0) {
        ::close(iSlave);
        iSlave = -1;
    }
}

void TPtyLine::CollectPollFds(std::vector<pollfd>& aFds) const
{
    if (iMaster >= 0) aFds.push_back({iMaster, POLLIN, 0});
}

void TPtyLine::Service(const pollfd& Fd, std::string& sIn)
{
    if (Fd.fd != iMaster) return;
    char aBuf[4096];
    for (;;) {
        ssize_t n = ::read(iMaster, aBuf, sizeof(aBuf));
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
    if (iMaster < 0) return false;
    return WriteAll(iMaster, sBytes);
}

// Asks the pty anew at each call, so a rate the client changes between two requests is seen. While
// the port is closed, or if the settings can't be read, bKnown stays false.
TLineHeard TPtyLine::Heard() const
{
    TLineHeard Heard;
    TPtyLineSettings Settings;
    if (iMaster >= 0 && ReadPtyLineSettings(iMaster, Settings)) {
        Heard.bKnown = true;
        Heard.uBaud = Settings.uBaud;
        Heard.bTwoStopBits = Settings.bTwoStopBits;
    }
    return Heard;
}

// Close() also takes the link away, so the path is gone until Tick() reopens it. Another call
// during the wait starts the second again.
void TPtyLine::Disconnect(TSimTime Now)
{
    Close();
    bReopenPending = true;
    tReopenAt = Now + std::chrono::milliseconds(1000);
}

// Reopening creates a new pty: the link path stays the same while the slave name may differ.
void TPtyLine::Tick(TSimTime Now)
{
    if (bReopenPending && Now >= tReopenAt) {
        bReopenPending = false;
        std::string sError;
        Open(sError);
    }
}

// ---------------------------------------------------------------------------------------------------------------

TTcpLine::TTcpLine(uint16_t uPort) : uPort(uPort) {}

TTcpLine::~TTcpLine() { Close(); }

bool TTcpLine::Open(std::string& sError)
{
    iListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (iListen < 0) {
        sError = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    int iOne = 1;
    // Lets a restarted simulator bind its port while connections of the previous run are still in
    // TIME_WAIT.
    setsockopt(iListen, SOL_SOCKET, SO_REUSEADDR, &iOne, sizeof(iOne));
    sockaddr_in Addr{};
    Addr.sin_family = AF_INET;
    Addr.sin_port = htons(uPort);
    Addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never reachable from outside the machine
    if (::bind(iListen, reinterpret_cast<sockaddr*>(&Addr), sizeof(Addr)) != 0 || ::listen(iListen, 4) != 0) {
        sError = "127.0.0.1:" + std::to_string(uPort) + ": " + std::strerror(errno);
        Close();
        return false;
    }
    // For port 0 the kernel picks a free port; reading it back makes Port() and Describe() report
    // the real one.
    socklen_t uLen = sizeof(Addr);
    getsockname(iListen, reinterpret_cast<sockaddr*>(&Addr), &uLen);
    uPort = ntohs(Addr.sin_port);
    // A pending connection can vanish between poll() and accept4(); the accept then fails instead
    // of blocking.
    SetNonBlocking(iListen);
    return true;
}

void TTcpLine::Close()
{
    if (iClient >= 0) ::close(iClient);
    if (iListen >= 0) ::close(iListen);
    iClient = iListen = -1;
}

void TTcpLine::CollectPollFds(std::vector<pollfd>& aFds) const
{
    // The listener is watched even while a client is connected, so that Service() can turn further
    // callers away at once instead of leaving them in the backlog.
    if (iListen >= 0) aFds.push_back({iListen, POLLIN, 0});
    if (iClient >= 0) aFds.push_back({iClient, POLLIN, 0});
}

void TTcpLine::Service(const pollfd& Fd, std::string& sIn)
{
    if (Fd.fd == iListen) {
        int iNew = ::accept4(iListen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (iNew < 0) return;
        if (iClient >= 0) {
            ::close(iNew);  // a device server port carries one connection at a time
            return;
        }
        iClient = iNew;
        return;
    }
    if (Fd.fd != iClient) return;
    char aBuf[4096];
    for (;;) {
        ssize_t n = ::recv(iClient, aBuf, sizeof(aBuf), 0);
        if (n > 0) {
            sIn.append(aBuf, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Zero means the peer has closed, EAGAIN only that the input is drained. Bytes read before
        // the close remain in sIn, and the freed place can go to the next caller.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            ::close(iClient);
            iClient = -1;
        }
        break;
    }
}

// Unlike the pty, a full send buffer ends the write at once. MSG_NOSIGNAL turns a vanished peer
// into an error return; the descriptor is left for Service() to close.
bool TTcpLine::Write(std::string_view sBytes)
{
    if (iClient < 0) return false;
    while (!sBytes.empty()) {
        ssize_t n = ::send(iClient, sBytes.data(), sBytes.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        sBytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// The listener stays open, so the client may connect again immediately and no reopening time is
// needed.
void TTcpLine::Disconnect(TSimTime)
{
    if (iClient >= 0) {
        ::close(iClient);
        iClient = -1;
    }
}

std::string TTcpLine::Describe() const { return "127.0.0.1:" + std::to_string(uPort); }

}  // namespace velmo
