// TCP client channel and its event sink (see TcpChannel.h).
#include "transport/TcpChannel.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <memory>

#include "devicedefs/Errors.h"

namespace velmo {

// A null or zero-size buffer gives -1 with nothing written; otherwise the text is cut to fit
// uBufSize and stays terminated.
int GetSystemErrorString(int iErrorCode, char* sBuf, size_t uBufSize)
{
    if (!sBuf || uBufSize == 0)
        return -1;
    const char* s = strerrordesc_np(iErrorCode);
    const int iResult = s ? 0 : -1;
    if (!s)
        s = "FormatMessage() failed";
    snprintf(sBuf, uBufSize, "%s", s);
    return iResult;
}

// Errors without a code of their own, ECONNRESET or EHOSTUNREACH for example, all become -126; the
// errno itself survives only in the text that ClientSocketError builds.
int32_t MapSocketError(int iErrorCode)
{
    switch (iErrorCode) {
        case ENETDOWN: return -119;
        case ENETUNREACH: return -120;
        case ECONNABORTED: return -121;
        case EISCONN: return -122;
        case ENOTCONN: return -123;
        case ETIMEDOUT: return -124;
        case ECONNREFUSED: return -125;
        default: return -126;
    }
}

TReadFunc::TReadFunc() = default;

void TReadFunc::ClientSocketLookup(TTcpClientSocket&)
{
    iSocketConnected.store(SOCKET_LOOKUP, std::memory_order_release);
}

void TReadFunc::ClientSocketConnecting(TTcpClientSocket&)
{
    iSocketConnected.store(SOCKET_CONNECTING, std::memory_order_release);
}

void TReadFunc::ClientSocketConnect(TTcpClientSocket&)
{
    // ConnectEvent comes last, so a reader it wakes finds the error code and the state already
    // settled.
    iSocketError.store(0, std::memory_order_release);
    iSocketConnected.store(SOCKET_CONNECT, std::memory_order_release);
    ConnectEvent.Set();
}

void TReadFunc::ClientSocketDisconnect(TTcpClientSocket&)
{
    iSocketConnected.store(SOCKET_DISCONNECT, std::memory_order_release);
}

// Runs on the I/O thread, but also on a sender's thread when SendBuf fails, so the text needs its
// mutex.
void TReadFunc::ClientSocketError(TTcpClientSocket&, TSocketErrorKind, int& iErrorCode)
{
    char aMsg[1024];
    GetSystemErrorString(iErrorCode, aMsg, sizeof aMsg);
    {
        std::lock_guard<std::mutex> lock(mtxErrorStr);
        if (iErrorCode != 0)
            sErrorStr = "Error code=" + std::to_string(iErrorCode) + "  Error string=" + aMsg;
        else
            sErrorStr.clear();
    }
    // Stored after the text, so whoever sees a non-zero code finds the message ready. An errno of
    // 0 becomes -126, because a stored 0 would read as "no error".
    iSocketError.store(iErrorCode == 0 ? -126 : MapSocketError(iErrorCode), std::memory_order_release);
    iErrorCode = 0;
    // A failed connection also ends the wait of the first read, which would otherwise last its
    // full 250 ms.
    ConnectEvent.Set();
}

void TReadFunc::SocketRead(TTcpClientSocket& Socket)
{
    if (!Socket.Connected())
        return;
    // Bytes beyond one chunk stay in the kernel's buffer and make the next poll in Execute return
    // at once: 10000 queued bytes need at least three rounds, for instance 4097, 4097 and 1806.
    uint8_t aBuf[SOCKET_READ_CHUNK];
    const int32_t n = Socket.ReceiveBuf(aBuf, SOCKET_READ_CHUNK);
    if (n > 0) {
        ReadFifo.Write(aBuf, n);  // what does not fit is dropped
        ReadDataEvent.Set();
    }
}

bool TReadFunc::Read(uint8_t* pbBuf, uint32_t uMax, uint32_t& uNumBytesRead, bool bWait)
{
    uNumBytesRead = ReadReceived(ReadFifo, ReadDataEvent, pbBuf, uMax, bWait);
    return uNumBytesRead > 0;
}

std::string TReadFunc::GetErrorStr() const
{
    std::lock_guard<std::mutex> lock(mtxErrorStr);
    return sErrorStr;
}

TTcpClientSocket::TTcpClientSocket(TReadFunc& tSink) : Sink(tSink)
{
    // Non-blocking, so that the draining loop in Open ends when the counter is empty instead of
    // hanging there.
    iWakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

TTcpClientSocket::~TTcpClientSocket()
{
    // The I/O thread polls iWakeFd, so it has to be joined before that descriptor is closed.
    Close();
    if (iWakeFd >= 0)
        ::close(iWakeFd);
}

bool TTcpClientSocket::Open(const std::string& sHost, int32_t iPort)
{
    Close();
    if (iWakeFd < 0)
        return false;
    uint64_t uCount;
    // The Close above has just signalled the eventfd. Left undrained, it would end the new
    // thread's first poll at once, and a connection still in progress, with SO_ERROR 0, would be
    // taken as established.
    while (::read(iWakeFd, &uCount, sizeof uCount) > 0) {
    }
    bStop = false;
    // Set before the thread starts: a thread that fails quickly clears the flag in Finish, and
    // setting it afterwards would mark a dead thread as active.
    bActive = true;
    try {
        tThread = std::thread([this, sHost, iPort] { Execute(sHost, iPort); });
    } catch (const std::system_error&) {
        bActive = false;
        return false;
    }
    return true;
}

void TTcpClientSocket::Close()
{
    // The flag goes first, because the thread looks at it when the wake-up ends its poll. The
    // thread never reads the eventfd, so the signal also holds for a poll that has not begun yet.
    bStop = true;
    if (iWakeFd >= 0) {
        const uint64_t uOne = 1;
        ssize_t r = ::write(iWakeFd, &uOne, sizeof uOne);
        (void)r;
    }
    // A thread cannot join itself, so a call from the I/O thread skips the join.
    if (tThread.joinable() && tThread.get_id() != std::this_thread::get_id())
        tThread.join();
    CloseFd();
    bActive = false;
}

void TTcpClientSocket::CloseFd()
{
    std::lock_guard<std::mutex> lock(mtxFd);
    // Close and Finish both come through here; the exchange lets just one of them close the
    // descriptor. The lock keeps it from being closed, and its number reused, in the middle of a
    // send.
    const int fd = iFd.exchange(-1);
    if (fd >= 0)
        ::close(fd);
}

void TTcpClientSocket::RaiseError(TSocketErrorKind eKind, int iErrno)
{
    int iCode = iErrno;
    Sink.ClientSocketError(*this, eKind, iCode);
}

// Returns 0 when the socket's send buffer is full, which is not an error; the count may also be
// smaller than iSize.
int32_t TTcpClientSocket::SendBuf(const uint8_t* pbBuf, int32_t iSize)
{
    if (iSize <= 0)
        return 0;
    ssize_t n;
    int iErr;
    {
        std::lock_guard<std::mutex> lock(mtxFd);
        const int fd = iFd.load();
        if (fd < 0 || !Connected())
            return -1;
        // MSG_NOSIGNAL turns a write to a broken connection into EPIPE instead of a SIGPIPE that
        // could end the process. MSG_DONTWAIT keeps the time under the lock short.
        n = ::send(fd, pbBuf, static_cast<size_t>(iSize), MSG_NOSIGNAL | MSG_DONTWAIT);
        // Saved at once, since later calls may change errno.
        iErr = errno;
    }
    if (n >= 0)
        return static_cast<int32_t>(n);
    if (iErr == EAGAIN || iErr == EWOULDBLOCK)
        return 0;
    RaiseError(TSocketErrorKind::eeSend, iErr);
    return -1;
}

// Returns 0 alike for no data, a closed peer and an error; the peek in Execute tells these apart.
// The sink calls this on the I/O thread, which Close joins before closing the descriptor, so no
// lock is taken.
int32_t TTcpClientSocket::ReceiveBuf(uint8_t* pbBuf, int32_t iSize)
{
    const int fd = iFd.load();
    if (fd < 0 || iSize <= 0)
        return 0;
    const ssize_t n = ::recv(fd, pbBuf, static_cast<size_t>(iSize), MSG_DONTWAIT);
    return n > 0 ? static_cast<int32_t>(n) : 0;
}

// Returns a getaddrinfo code, with EAI_AGAIN also standing for a stop or a helper thread that
// could not start. On success the caller owns the list in *ppAddr and must free it.
int TTcpClientSocket::Lookup(const std::string& sHost, int32_t iPort, addrinfo** ppAddr)
{
    addrinfo tHints{};
    tHints.ai_family = AF_UNSPEC;
    tHints.ai_socktype = SOCK_STREAM;
    const std::string sPort = std::to_string(iPort);
    in6_addr tBin;
    // A literal IPv4 or IPv6 address needs no name server, so it is converted right here without
    // the helper thread. tBin is only a scratch buffer, large enough for either form.
    if (inet_pton(AF_INET, sHost.c_str(), &tBin) == 1 || inet_pton(AF_INET6, sHost.c_str(), &tBin) == 1) {
        tHints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
        return getaddrinfo(sHost.c_str(), sPort.c_str(), &tHints, ppAddr);
    }
    // A name lookup can block for seconds and cannot be interrupted: it runs in a helper thread of its own
    // so that Close never waits for it; a late answer is simply dropped.
    struct TJob {
        std::mutex mtx;
        std::condition_variable cv;
        bool bDone = false;
        bool bAbandoned = false;
        int iResult = EAI_FAIL;
        addrinfo* pResult = nullptr;
    };
    // Shared by both threads, so the job outlives whichever of them finishes first.
    auto pJob = std::make_shared<TJob>();
    try {
        std::thread([pJob, sHost, sPort, tHints] {
            addrinfo* p = nullptr;
            const int r = getaddrinfo(sHost.c_str(), sPort.c_str(), &tHints, &p);
            std::lock_guard<std::mutex> lock(pJob->mtx);
            // bDone and bAbandoned change under the same mutex, so the list has exactly one owner:
            // the helper frees it after an abandoned wait, otherwise it passes to the waiting
            // side.
            if (pJob->bAbandoned) {
                if (p)
                    freeaddrinfo(p);
                return;
            }
            pJob->iResult = r;
            pJob->pResult = p;
            pJob->bDone = true;
            pJob->cv.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return EAI_AGAIN;
    }
    std::unique_lock<std::mutex> lock(pJob->mtx);
    // Close does not notify this condition variable, so bStop is polled in slices of 20 ms, which
    // is about what a stop during a lookup costs.
    while (!pJob->bDone && !bStop)
        pJob->cv.wait_for(lock, std::chrono::milliseconds(20));
    if (!pJob->bDone) {
        pJob->bAbandoned = true;
        return EAI_AGAIN;
    }
    *ppAddr = pJob->pResult;
    return pJob->iResult;
}

// The I/O thread's whole run: lookup, connect, then the read loop. Every exit goes through Finish,
// and a stop requested by Close ends it without an error event.
void TTcpClientSocket::Execute(std::string sHost, int32_t iPort)
{
    // bConnected falls before the descriptor is closed, so senders are turned away first.
    // bDisconnect is true only after a connect event was raised; a failed attempt reports just its
    // error.
    auto Finish = [this](bool bDisconnect) {
        bConnected = false;
        CloseFd();
        if (bDisconnect)
            Sink.ClientSocketDisconnect(*this);
        bActive = false;
    };

    Sink.ClientSocketLookup(*this);
    addrinfo* pAddr = nullptr;
    const int iGai = Lookup(sHost, iPort, &pAddr);
    // Tested before the lookup result, because a stopped lookup also returns EAI_AGAIN and would
    // be reported as a failure.
    if (bStop) {
        if (pAddr)
            freeaddrinfo(pAddr);
        Finish(false);
        return;
    }
    if (iGai != 0 || !pAddr) {
        if (pAddr)
            freeaddrinfo(pAddr);
        // The resolver has no errno of its own; "no such address" is the nearest system message.
        RaiseError(TSocketErrorKind::eeLookup, iGai == EAI_SYSTEM ? errno : ENXIO);
        Finish(false);
        return;
    }
    Sink.ClientSocketConnecting(*this);
    const int fd = ::socket(pAddr->ai_family, pAddr->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, pAddr->ai_protocol);
    if (fd < 0) {
        const int iErr = errno;
        freeaddrinfo(pAddr);
        RaiseError(TSocketErrorKind::eeConnect, iErr);
        Finish(false);
        return;
    }
    iFd = fd;
    const int iOne = 1;
    // Switches off Nagle's algorithm, so short telegrams leave at once instead of waiting for
    // earlier data to be acknowledged.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &iOne, sizeof iOne);
    int r = ::connect(fd, pAddr->ai_addr, pAddr->ai_addrlen);
    freeaddrinfo(pAddr);
    // EINPROGRESS is the normal answer of a non-blocking connect; the outcome is awaited below.
    if (r != 0 && errno != EINPROGRESS) {
        RaiseError(TSocketErrorKind::eeConnect, errno);
        Finish(false);
        return;
    }
    pollfd aFds[2];
    aFds[1].fd = iWakeFd;
    aFds[1].events = POLLIN;
    if (r != 0) {
        aFds[0].fd = fd;
        aFds[0].events = POLLOUT;
        for (;;) {
            aFds[0].revents = aFds[1].revents = 0;
            r = poll(aFds, 2, -1);
            if (r < 0 && errno == EINTR)
                continue;
            break;
        }
        if (bStop) {
            Finish(false);
            return;
        }
        // Writable only means that the attempt has ended. SO_ERROR holds the outcome: 0 for
        // success, or for example ECONNREFUSED, which the sink stores as -125.
        int iErr = 0;
        socklen_t uLen = sizeof iErr;
        if (r < 0)
            iErr = errno;
        else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &iErr, &uLen) != 0)
            iErr = errno;
        if (iErr != 0) {
            RaiseError(TSocketErrorKind::eeConnect, iErr);
            Finish(false);
            return;
        }
    }
    // Set before the event, so that a caller woken by it can write straight away.
    bConnected = true;
    Sink.ClientSocketConnect(*this);

    aFds[0].fd = fd;
    aFds[0].events = POLLIN;
    while (!bStop) {
        aFds[0].revents = aFds[1].revents = 0;
        r = poll(aFds, 2, -1);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            RaiseError(TSocketErrorKind::eeGeneral, errno);
            break;
        }
        if (bStop)
            break;
        if (aFds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            uint8_t b;
            // Peeks at one byte without taking it. Data still queued comes before the end of the
            // stream, so bytes sent before a close reach the sink first; 0 means the peer has
            // closed.
            const ssize_t n = ::recv(fd, &b, 1, MSG_PEEK | MSG_DONTWAIT);
            if (n > 0) {
                Sink.SocketRead(*this);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            // An orderly close by the peer ends the channel as a failure too: nothing more can be read or sent,
            // and a reader must not poll a dead connection for ever.
            RaiseError(n < 0 ? TSocketErrorKind::eeReceive : TSocketErrorKind::eeDisconnect,
                       n < 0 ? errno : ENOTCONN);
            break;
        }
    }
    Finish(true);
}

int TTcpChannel::Open(std::string& sErrorStr)
{
    Close();
    pSink = std::make_unique<TReadFunc>();
    pSocket = std::make_unique<TTcpClientSocket>(*pSink);
    bConnectWaited = false;
    if (!pSocket->Open(sHost, iPort)) {
        // Without socket and sink IsOpen is false, which is how the caller learns of the failed
        // start, as the result is 0 either way.
        pSocket.reset();
        pSink.reset();
        return 0;
    }
    sErrorStr = pSink->GetErrorStr();
    return 0;
}

void TTcpChannel::Close()
{
    if (pSocket) {
        pSocket->Close();  // joins the I/O thread: the sink gets no more events
        pSocket.reset();
    }
    pSink.reset();
}

// True only if the socket took the whole buffer. When it accepts 10 of 20 bytes the result is
// false, although those 10 are already on their way.
bool TTcpChannel::Write(const uint8_t* pbBuf, int32_t iSize)
{
    if (!IsOpen() || !pSocket->Connected() || pSink->GetSocketError() != 0)
        return false;
    return pSocket->SendBuf(pbBuf, iSize) == iSize;
}

int TTcpChannel::Read(uint8_t* pbBuf, uint32_t uMax, uint32_t& uNumBytesRead, bool bWait, TReadTicks tTicks)
{
    if (!IsOpen())
        return ERROR_COM_OBJECT_NO_READ_EVENT;
    int r = 0;
    // The first call only waits and takes no bytes, even if some have arrived; they stay in the
    // FIFO for the next call.
    if (!bConnectWaited) {
        // Gives a fresh connection time to come up before the first real read.
        pSink->WaitForConnect(SOCKET_CONNECT_WAIT_MS);
        bConnectWaited = true;
        r = ERROR_COM_OBJECT_NO_READ_EVENT;
    } else {
        pSink->Read(pbBuf, uMax, uNumBytesRead, bWait);
    }
    const int32_t iErr = pSink->GetSocketError();
    // A peer's close (-123) is held back while bytes are handed out: a read that takes 5 bytes
    // returns 0, and the next one, finding none, returns -123. Other errors are returned even
    // along with bytes.
    if (iErr != 0 && (uNumBytesRead == 0 || iErr != MapSocketError(ENOTCONN)))
        r = iErr;
    tTicks.Stamp();
    return r;
}

// A TCP connection has no line rate to change, so every value is refused.
int TTcpChannel::SetRate(int32_t)
{
    return ERROR_COM_OBJECT_INVALID_INTERFACE;
}

}  // namespace velmo
