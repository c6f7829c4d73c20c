// Serial port, OS side: device node, termios2 settings, modem lines and the worker thread.
// <asm/termbits.h> (struct termios2, BOTHER) cannot share a translation unit with <termios.h>.
#include <asm/termbits.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/serial.h>
#include <poll.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <utility>

#include "transport/PortAccess.h"
#include "transport/PortMap.h"
#include "transport/SerialIO.h"

namespace velmo {

namespace {

// A rate the driver rounds by more than this is one the port cannot take (UART framing tolerates ~3 %).
constexpr double BAUD_TOLERANCE = 0.03;
// Largest batch handed to the receive FIFO at once, and the look for room while it is full.
constexpr uint32_t RX_BATCH = 16384;
constexpr int RX_FULL_RETRY_MS = 2;

std::string ErrnoText(int iErr)
{
    return strerror(iErr);
}

// Modem-line ioctls fail with ENOTTY/EINVAL on lines that have no such pins (pseudo-terminals).
bool NoModemLines(int iErr)
{
    return iErr == ENOTTY || iErr == EINVAL;
}

std::string SysfsTtyDir(const std::string& sPath)
{
    char aReal[PATH_MAX];
    if (!realpath(sPath.c_str(), aReal))
        return {};
    const std::string sReal = aReal;
    if (sReal.rfind("/dev/", 0) != 0)
        return {};
    const std::string sName = sReal.substr(sReal.rfind('/') + 1);
    const std::string sDir = "/sys/class/tty/" + sName;
    struct stat st;
    return stat(sDir.c_str(), &st) == 0 ? sDir : std::string();
}

tcflag_t StandardRateCode(uint32_t uBaud)
{
    static const std::pair<uint32_t, tcflag_t> aRates[] = {
        {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
        {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
        {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
        {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
        {576000, B576000}, {921600, B921600},
    };
    for (const auto& [uRate, uCode] : aRates)
        if (uRate == uBaud)
            return uCode;
    return BOTHER;
}

}  // namespace

TSerialIOClass::TSerialIOClass() : bReadBuf{}, bWriteBuf{}
{
    iWakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    tThread = std::thread([this] { Execute(); });
}

TSerialIOClass::~TSerialIOClass()
{
    bRestartThread = false;
    Close();
    if (tThread.joinable())
        tThread.join();
    if (iWakeFd >= 0)
        ::close(iWakeFd);
}

void TSerialIOClass::WakeWorker()
{
    const uint64_t uOne = 1;
    if (iWakeFd >= 0) {
        ssize_t r = ::write(iWakeFd, &uOne, sizeof uOne);
        (void)r;
    }
}

bool TSerialIOClass::CommExists(int32_t iComPort)
{
    return CommExists(GetPortMap().PathOf(iComPort + 1));
}

bool TSerialIOClass::CommExists(const std::string& sPath)
{
    if (sPath.empty())
        return false;
    struct stat st;
    if (stat(sPath.c_str(), &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    // Known to the kernel's tty class: decide from sysfs without opening (opening a UART moves DTR/RTS).
    const std::string sSys = SysfsTtyDir(sPath);
    if (!sSys.empty()) {
        std::ifstream fType(sSys + "/type");
        int iType = -1;
        if (fType >> iType)
            return iType != PORT_UNKNOWN;  // serial-core port: only a UART that was detected is real
        struct stat stDev;
        return stat((sSys + "/device").c_str(), &stDev) == 0;
    }
    // Pseudo-terminals and other nodes without sysfs entry: it is a port when it answers as a terminal.
    // A node this user may not open is still a port, listed and refused with its reason like one under /dev.
    const int fd = ::open(sPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EBUSY || errno == EACCES;
    struct termios2 tio;
    const bool bTty = ioctl(fd, TCGETS2, &tio) == 0;
    ::close(fd);
    return bTty;
}

int TSerialIOClass::ApplySettings(int fd, const SerialSettings& Line)
{
    auto Fail = [&](const std::string& sWhy, int iErr) {
        sErrorStr = "TCSETS2(" + sComPort + "): " + sWhy;
        iSystemError = iErr;
        return -1;
    };
    const int32_t iData = Line.iDataBits;
    const uint32_t uBaud = static_cast<uint32_t>(Line.iBaudrate);
    // RTS handshake and RTS toggle are modes of the driver, not states of the line.
    const bool bRtsHandshake = Line.eRts == TRtsControl::rtsHandshake;
    const bool bRtsToggle = Line.eRts == TRtsControl::rtsToggle;
    if (iData < 5)
        return Fail(std::to_string(iData) + " data bits are not available on this platform", EINVAL);
    // A UART makes 1.5 stop bits only from the two-stop-bit setting with 5 data bits, and then never 2.
    if (Line.eStopBits == TStopBits::sbOneAndHalf && iData != 5)
        return Fail("1.5 stop bits need 5 data bits", EINVAL);
    if (Line.eStopBits == TStopBits::sbTwo && iData == 5)
        return Fail("2 stop bits are not available with 5 data bits", EINVAL);
    if (Line.eDtr == TDtrControl::dtrHandshake)
        return Fail("DTR/DSR handshake is not available on this platform", EINVAL);

    struct termios2 tio;
    if (ioctl(fd, TCGETS2, &tio) != 0)
        return Fail(ErrnoText(errno), errno);
    tio.c_iflag = 0;
    tio.c_oflag = 0;
    tio.c_lflag = 0;
    // Standard rates keep their classic code so that other tools reading the port see them; the rest
    // (14400, 56000, 128000, 256000, ...) go as a free rate.
    tio.c_cflag = CREAD | CLOCAL | StandardRateCode(uBaud);
    static const tcflag_t aSize[] = {CS5, CS6, CS7, CS8};
    tio.c_cflag |= aSize[std::clamp(iData, 5, 8) - 5];
    switch (Line.eParity) {
        case TParity::paOdd: tio.c_cflag |= PARENB | PARODD; break;
        case TParity::paEven: tio.c_cflag |= PARENB; break;
        case TParity::paMark: tio.c_cflag |= PARENB | CMSPAR | PARODD; break;
        case TParity::paSpace: tio.c_cflag |= PARENB | CMSPAR; break;
        case TParity::paNone: break;
    }
    if (Line.eStopBits != TStopBits::sbOne)
        tio.c_cflag |= CSTOPB;
    if (bRtsHandshake)
        tio.c_cflag |= CRTSCTS;
    for (auto& c : tio.c_cc)
        c = 0;
    tio.c_ispeed = uBaud;
    tio.c_ospeed = uBaud;
    if (ioctl(fd, TCSETS2, &tio) != 0)
        return Fail("baud rate " + std::to_string(uBaud) + ": " + ErrnoText(errno), errno);
    struct termios2 tBack;
    if (ioctl(fd, TCGETS2, &tBack) != 0)
        return Fail(ErrnoText(errno), errno);
    if (std::fabs(static_cast<double>(tBack.c_ospeed) - uBaud) > BAUD_TOLERANCE * uBaud)
        return Fail("baud rate " + std::to_string(uBaud) + " is not available on " + sComPort +
                        " (the port runs at " + std::to_string(tBack.c_ospeed) + ")",
                    EINVAL);

    if (bRtsToggle) {
        // RTS high while sending: the kernel's RS-485 mode.
        struct serial_rs485 rs485;
        memset(&rs485, 0, sizeof rs485);
        rs485.flags = SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
        if (ioctl(fd, TIOCSRS485, &rs485) != 0)
            return Fail("RTS toggle (RS-485 mode) is not available on " + sComPort + ": " + ErrnoText(errno), errno);
    }
    if (!bRtsHandshake && !bRtsToggle) {
        int iBit = TIOCM_RTS;
        if (ioctl(fd, Line.eRts == TRtsControl::rtsOn ? TIOCMBIS : TIOCMBIC, &iBit) != 0 && !NoModemLines(errno))
            return Fail("RTS: " + ErrnoText(errno), errno);
    }
    // Under RTS handshake or toggle the mode names no DTR state, and DTR stays raised.
    const bool bDtr = bRtsHandshake || bRtsToggle || Line.eDtr == TDtrControl::dtrOn;
    int iBit = TIOCM_DTR;
    if (ioctl(fd, bDtr ? TIOCMBIS : TIOCMBIC, &iBit) != 0 && !NoModemLines(errno))
        return Fail("DTR: " + ErrnoText(errno), errno);
    return 0;
}

int TSerialIOClass::Open()
{
    sErrorStr.clear();
    if (IsOpen()) {
        sErrorStr = "open(" + sComPort + "): " + ErrnoText(EBUSY);
        iSystemError = EBUSY;
        return -1;
    }
    bLineLost = false;
    int fd = sComPort.empty() ? -1 : ::open(sComPort.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    int iErr = errno;
    // No sharing: TIOCEXCL keeps other openers out (root excepted), the lock keeps out our other instances.
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
        iErr = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        iSystemError = sComPort.empty() ? ENOENT : iErr;
        sErrorStr = "open(" + sComPort + "): " + ErrnoText(iSystemError);
        // The usual cause on a fresh installation: the user is not yet in the group that owns the port.
        if (iSystemError == EACCES) sErrorStr += "; " + PortGroupHint(sComPort);
        iRestart = SERIAL_WORKER_IDLE;
        return -1;
    }
    CommHandle = fd;
    struct termios2 tio;
    if (ioctl(fd, TCGETS2, &tio) != 0) {
        iSystemError = errno;
        sErrorStr = "TCGETS2(" + sComPort + "): " + ErrnoText(iSystemError);
        return -2;
    }
    if (ioctl(fd, TIOCEXCL) != 0) {
        iSystemError = errno;
        sErrorStr = "TIOCEXCL(" + sComPort + "): " + ErrnoText(iSystemError);
        return -5;
    }
    sCommMode = SerialOpenModeText(tLine);
    if (ApplySettings(fd, tLine) != 0)
        return -4;
    tApplied = tLine;

    ReadFifo.Init();
    WriteFifo.Init();
    {
        std::lock_guard<std::mutex> lock(mtxState);
        iRestart = SERIAL_WORKER_RUN;
    }
    cvState.notify_all();
    return 0;
}

int TSerialIOClass::ReInitWhilePortIsOpen()
{
    const int fd = CommHandle.load();
    if (fd < 0)
        return -1;
    sCommMode = SerialOpenModeText(tLine);
    if (ApplySettings(fd, tLine) != 0) {
        // The driver may have taken part of it (a rate it rounded): put the line back as it was.
        const std::string sWhy = sErrorStr;
        const int32_t iErr = iSystemError;
        ApplySettings(fd, tApplied);
        sErrorStr = sWhy;
        iSystemError = iErr;
        return -3;
    }
    tApplied = tLine;
    return 0;
}

bool TSerialIOClass::Close()
{
    const int fd = CommHandle.load();
    if (bRestartThread) {
        {
            std::lock_guard<std::mutex> lock(mtxState);
            if (iRestart != SERIAL_WORKER_END)
                iRestart = SERIAL_WORKER_IDLE;
        }
        WakeWorker();
        std::unique_lock<std::mutex> lock(mtxState);
        cvState.notify_all();
        cvState.wait(lock, [this] { return !bServing; });
    } else {
        {
            std::lock_guard<std::mutex> lock(mtxState);
            iRestart = SERIAL_WORKER_END;
        }
        WakeWorker();
        cvState.notify_all();
        if (tThread.joinable() && tThread.get_id() != std::this_thread::get_id())
            tThread.join();
    }
    if (fd < 0)
        return false;
    {
        // A caller's write to the driver ends before the descriptor does.
        std::lock_guard<std::mutex> lock(WrSyncObj);
        CommHandle = -1;
        bWriterBusy = false;
    }
    // The exclusive flag belongs to the tty, not to this descriptor: it outlives the close as long as another
    // process (a simulator, a device server) holds the line, and would refuse every later open but root's.
    ioctl(fd, TIOCNXCL);
    return ::close(fd) == 0;
}

bool TSerialIOClass::DataInBuffer(uint32_t& uInQue, uint32_t& uOutQue)
{
    uInQue = 0;
    uOutQue = 0;
    const int fd = CommHandle.load();
    int iIn = 0;
    int iOut = 0;
    if (fd < 0 || ioctl(fd, FIONREAD, &iIn) != 0 || ioctl(fd, TIOCOUTQ, &iOut) != 0)
        return false;
    uInQue = static_cast<uint32_t>(iIn);
    uOutQue = static_cast<uint32_t>(iOut);
    return true;
}

int TSerialIOClass::CtrlPin(uint32_t uFunction)
{
    const int fd = CommHandle.load();
    if (fd < 0) {
        iSystemError = EBADF;
        return -1;
    }
    int iBit = 0;
    unsigned long uReq = 0;
    switch (uFunction) {
        case SETRTS: iBit = TIOCM_RTS; uReq = TIOCMBIS; break;
        case CLRRTS: iBit = TIOCM_RTS; uReq = TIOCMBIC; break;
        case SETDTR: iBit = TIOCM_DTR; uReq = TIOCMBIS; break;
        case CLRDTR: iBit = TIOCM_DTR; uReq = TIOCMBIC; break;
        case SETBREAK:
            if (ioctl(fd, TIOCSBRK) != 0) {
                iSystemError = errno;
                return -1;
            }
            return 0;
        case CLRBREAK:
            if (ioctl(fd, TIOCCBRK) != 0) {
                iSystemError = errno;
                return -1;
            }
            return 0;
        default:
            iSystemError = EINVAL;
            return -1;
    }
    if (ioctl(fd, uReq, &iBit) != 0) {
        // A pseudo-terminal has no RTS/DTR pins: nothing to drive, nothing failed.
        if (NoModemLines(errno))
            return 0;
        iSystemError = errno;
        return -1;
    }
    return 0;
}

double TSerialIOClass::GetWorkerCpuSeconds() const
{
    clockid_t cid;
    struct timespec ts;
    if (pthread_getcpuclockid(const_cast<std::thread&>(tThread).native_handle(), &cid) != 0 ||
        clock_gettime(cid, &ts) != 0)
        return -1.0;
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

void TSerialIOClass::Execute()
{
    pthread_setname_np(pthread_self(), "COM_Writer_Thr");  // 15 characters is the kernel's limit
    for (;;) {
        int fd = -1;
        {
            std::unique_lock<std::mutex> lock(mtxState);
            bServing = false;
            cvState.notify_all();
            cvState.wait(lock, [this] { return iRestart != SERIAL_WORKER_IDLE; });
            if (iRestart == SERIAL_WORKER_END)
                break;
            fd = CommHandle.load();
            bServing = fd >= 0;
        }
        if (fd >= 0) {
            ServePort(fd);
        } else {
            std::lock_guard<std::mutex> lock(mtxState);
            if (iRestart == SERIAL_WORKER_RUN)
                iRestart = SERIAL_WORKER_IDLE;
        }
    }
    {
        std::lock_guard<std::mutex> lock(mtxState);
        bServing = false;
    }
    cvState.notify_all();
}

void TSerialIOClass::ServePort(int fd)
{
    // Drain stale wake-ups from before this open.
    uint64_t uCount;
    while (::read(iWakeFd, &uCount, sizeof uCount) > 0) {
    }
    uint32_t uPending = 0;  // bytes of bWriteBuf not yet accepted by the driver
    uint32_t uOffset = 0;
    bool bRefill = true;

    auto LoseLine = [&](int iErr) {
        iSystemError = iErr;
        bLineLost = true;
        uPending = 0;
        ReadDataEvent.Set();  // a waiting reader learns of it at once
    };

    while (iRestart.load() == SERIAL_WORKER_RUN) {
        if (bRefill && uPending == 0 && !bLineLost) {
            std::lock_guard<std::mutex> lock(WrSyncObj);
            uint32_t uGot = 0;
            WriteFifo.Read(bWriteBuf, sizeof bWriteBuf, uGot);
            uPending = uGot;
            uOffset = 0;
            bWriterBusy = uPending > 0;  // callers queue behind these bytes instead of writing past them
        }
        bRefill = false;
        if (uPending > 0) {
            const ssize_t n = ::write(fd, bWriteBuf + uOffset, uPending);
            if (n > 0) {
                uOffset += static_cast<uint32_t>(n);
                uPending -= static_cast<uint32_t>(n);
                if (uPending == 0)
                    bRefill = true;  // bytes queued during this write go out right after it
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                LoseLine(errno);
        }
        if (bRefill)
            continue;

        // A full receive FIFO stops reading: the bytes wait in the driver (and a pty's writer is held back)
        // instead of being dropped. Only then is the wait bounded, to look for room again.
        const uint32_t uRoom = bLineLost ? 0 : ReadFifo.FreeSpace();
        struct pollfd aFds[2];
        aFds[0].fd = bLineLost ? -1 : fd;  // a vanished device would report POLLHUP for ever
        aFds[0].events = static_cast<short>((uRoom > 0 ? POLLIN : 0) | (uPending > 0 ? POLLOUT : 0));
        aFds[0].revents = 0;
        aFds[1].fd = iWakeFd;
        aFds[1].events = POLLIN;
        aFds[1].revents = 0;
        const int r = poll(aFds, 2, uRoom > 0 || bLineLost ? -1 : RX_FULL_RETRY_MS);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            LoseLine(errno);
            continue;
        }
        if (aFds[1].revents & POLLIN) {
            while (::read(iWakeFd, &uCount, sizeof uCount) > 0) {
            }
            bRefill = true;
        }
        if (uRoom > 0 && (aFds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            // Take what the driver holds, up to the room in the FIFO, then hand it over in one batch.
            const uint32_t uLimit = std::min<uint32_t>(uRoom, RX_BATCH);
            uint32_t uGot = 0;
            bool bGone = false;
            int iErr = 0;
            while (uGot < uLimit) {
                const uint32_t uWant = std::min<uint32_t>(SERIAL_READ_CHUNK, uLimit - uGot);
                const ssize_t n = ::read(fd, bReadBuf + uGot, uWant);
                if (n > 0) {
                    uGot += static_cast<uint32_t>(n);
                    if (static_cast<uint32_t>(n) < uWant)
                        break;
                    continue;
                }
                if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                    bGone = (aFds[0].revents & (POLLHUP | POLLERR)) || n < 0;
                    iErr = n < 0 ? errno : EIO;
                }
                break;
            }
            if (uGot > 0) {
                ReadFifo.Write(bReadBuf, static_cast<int32_t>(uGot));
                ReadDataEvent.Set();
            }
            if (bGone)
                LoseLine(iErr);
            else if (uGot == 0 && (aFds[0].revents & (POLLHUP | POLLERR)))
                LoseLine(EIO);
        }
        if (aFds[0].revents & POLLOUT)
            continue;
    }
}

}  // namespace velmo
