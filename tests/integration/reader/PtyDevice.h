// A scripted serial device for tests: a pseudo-terminal whose slave side is mapped to a COM number, and a thread
// on the master side that answers each CR-terminated request through a script. It knows nothing of the program's
// protocol code: the script writes the answer bytes itself.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "transport/PortMap.h"

// The kernel's termios2 (its header clashes with <termios.h>): the master side reads the client's rate from it,
// also for rates set with BOTHER.
struct termios2 {
    tcflag_t c_iflag, c_oflag, c_cflag, c_lflag;
    cc_t c_line;
    cc_t c_cc[19];
    speed_t c_ispeed, c_ospeed;
};

namespace velmo::test {

class PtyDevice {
public:
    // sRequest: the bytes before the CR; iBaud: the rate the client has set. Returns the bytes to answer
    // (empty: stay silent). May sleep to delay the answer.
    using Script = std::function<std::string(const std::string& sRequest, int iBaud)>;

    // Raw mode: gets every byte not yet consumed, removes what it has handled, returns the bytes to answer.
    using RawScript = std::function<std::string(std::string& sPending, int iBaud)>;

    struct Request {
        std::string sText;
        int iBaud = 0;
        std::chrono::steady_clock::time_point tWhen;
    };

    PtyDevice(int iComNo, Script Fn) : iCom(iComNo), Respond(std::move(Fn))
    {
        int iSlave = -1;
        char acName[256] = {};
        if (openpty(&iMaster, &iSlave, acName, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
        termios t{};
        tcgetattr(iSlave, &t);
        cfmakeraw(&t);
        tcsetattr(iSlave, TCSANOW, &t);
        iSlaveKeep = iSlave;  // keeps the master readable while the client reopens
        sPath = acName;
        iStop = eventfd(0, EFD_NONBLOCK);
        MapPort(iCom, sPath);
        Worker = std::thread([this] { Run(); });
    }
    // Switches to raw mode (e.g. for binary frames).
    void SetRawScript(RawScript Fn)
    {
        std::lock_guard<std::mutex> l(mtx);
        RespondRaw = std::move(Fn);
    }
    ~PtyDevice()
    {
        const uint64_t u = 1;
        (void)!write(iStop, &u, sizeof u);
        Worker.join();
        MapPort(iCom, "");
        close(iStop);
        close(iSlaveKeep);
        close(iMaster);
    }

    std::string Interface(int iBaud = 19200) const
    {
        return "COM" + std::to_string(iCom) + "," + std::to_string(iBaud) + ",0,0,8,0,";
    }
    const std::string& Path() const { return sPath; }
    int BaudNow() const { return MasterBaud(); }

    std::vector<Request> Requests() const
    {
        std::lock_guard<std::mutex> l(mtx);
        return aRequests;
    }
    size_t Count(const std::string& sText) const
    {
        size_t n = 0;
        for (const Request& r : Requests()) n += r.sText == sText;
        return n;
    }
    // Bytes to send without being asked.
    void Send(const std::string& s) { (void)!write(iMaster, s.data(), s.size()); }

private:
    static void MapPort(int iCom, const std::string& sPath)
    {
        static std::mutex mtxMap;
        static TPortOverrides aAll;
        std::lock_guard<std::mutex> l(mtxMap);
        std::erase_if(aAll, [iCom](const TSerialPortOverride& p) { return p.iComNo == iCom; });
        if (!sPath.empty()) aAll.push_back(TSerialPortOverride{iCom, sPath});
        SetPortMap(TPortMap(aAll));
    }

    int MasterBaud() const
    {
        termios2 t{};
        if (ioctl(iMaster, TCGETS2, &t) != 0) return -1;
        return static_cast<int>(t.c_ospeed);
    }

    void Run()
    {
        std::string sLine;
        for (;;) {
            pollfd aFd[2] = {{iMaster, POLLIN, 0}, {iStop, POLLIN, 0}};
            if (poll(aFd, 2, 1000) < 0) continue;
            if (aFd[1].revents & POLLIN) return;
            if (!(aFd[0].revents & POLLIN)) {
                if (aFd[0].revents & (POLLHUP | POLLERR)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            char acBuf[512];
            const ssize_t n = read(iMaster, acBuf, sizeof acBuf);
            if (n <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            RawScript Raw;
            {
                std::lock_guard<std::mutex> l(mtx);
                Raw = RespondRaw;
            }
            if (Raw) {
                sLine.append(acBuf, static_cast<size_t>(n));
                const std::string sAnswer = Raw(sLine, MasterBaud());
                if (!sAnswer.empty()) (void)!write(iMaster, sAnswer.data(), sAnswer.size());
                continue;
            }
            for (ssize_t i = 0; i < n; ++i) {
                if (acBuf[i] != '\r') {
                    sLine += acBuf[i];
                    continue;
                }
                const int iBaud = MasterBaud();
                {
                    std::lock_guard<std::mutex> l(mtx);
                    aRequests.push_back({sLine, iBaud, std::chrono::steady_clock::now()});
                }
                const std::string sAnswer = Respond ? Respond(sLine, iBaud) : std::string();
                if (!sAnswer.empty()) (void)!write(iMaster, sAnswer.data(), sAnswer.size());
                sLine.clear();
            }
        }
    }

    int iCom;
    Script Respond;
    RawScript RespondRaw;
    int iMaster = -1;
    int iSlaveKeep = -1;
    int iStop = -1;
    std::string sPath;
    mutable std::mutex mtx;
    std::vector<Request> aRequests;
    std::thread Worker;
};

}  // namespace velmo::test
