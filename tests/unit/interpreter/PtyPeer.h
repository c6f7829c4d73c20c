// Test peer for the interpreter: a pseudo-terminal whose slave side the interpreter opens as a COM port through
// the port map, while the test plays the device on the master side (scripted answers, delays, silence).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <asm/termbits.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "transport/PortMap.h"

namespace velmo::test {

class PtyPeer {
public:
    // Handler of the scripted device: gets everything received and not yet consumed; erases what it handled from
    // rx, appends its answer to reply and may set a delay before the answer. Returns false when rx holds nothing
    // it can handle yet.
    using Handler = std::function<bool(std::string& rx, std::string& reply, int& iDelayMs)>;

    explicit PtyPeer(int iComNo) : iCom(iComNo)
    {
        iMaster = posix_openpt(O_RDWR | O_NOCTTY);
        if (iMaster < 0 || grantpt(iMaster) != 0 || unlockpt(iMaster) != 0) return;
        sSlave = ptsname(iMaster);
        // keep one slave descriptor open so the master never sees a hang-up between the interpreter's opens
        iSlaveKeep = open(sSlave.c_str(), O_RDWR | O_NOCTTY);
        TPortMap Map = GetPortMap();
        Map.ApplyOverrides({{iCom, sSlave}});
        SetPortMap(Map);
        fcntl(iMaster, F_SETFL, fcntl(iMaster, F_GETFL) | O_NONBLOCK);
    }

    ~PtyPeer()
    {
        Stop();
        if (iSlaveKeep >= 0) close(iSlaveKeep);
        if (iMaster >= 0) close(iMaster);
    }

    bool Ok() const { return iMaster >= 0 && !sSlave.empty(); }
    std::string Interface(int iBaud = 9600) const
    {
        return "COM" + std::to_string(iCom) + "," + std::to_string(iBaud) + ",0,0,8,0,";
    }
    int ComNo() const { return iCom; }

    // The baud rate the interpreter set on its side (a pty created here reports it on the master).
    int Baud() const
    {
        struct termios2 t {};
        if (ioctl(iMaster, TCGETS2, &t) != 0) return -1;
        return static_cast<int>(t.c_ospeed);
    }

    // Starts the scripted device.
    void Start(Handler h)
    {
        Stop();
        bRun = true;
        tThread = std::thread([this, h] { Loop(h); });
    }

    void Stop()
    {
        bRun = false;
        if (tThread.joinable()) tThread.join();
    }

    void Write(const std::string& s)
    {
        size_t u = 0;
        while (u < s.size()) {
            const ssize_t n = write(iMaster, s.data() + u, s.size() - u);
            if (n > 0)
                u += static_cast<size_t>(n);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Everything the interpreter sent so far (also what the handler consumed).
    std::string Received()
    {
        std::lock_guard<std::mutex> l(mLog);
        return sLog;
    }

    // Requests split at sTerm, as the interpreter sent them.
    std::vector<std::string> Lines(const std::string& sTerm = "\r")
    {
        std::vector<std::string> a;
        const std::string s = Received();
        size_t u = 0;
        for (;;) {
            const size_t e = s.find(sTerm, u);
            if (e == std::string::npos) break;
            a.push_back(s.substr(u, e - u));
            u = e + sTerm.size();
        }
        return a;
    }

private:
    void Loop(Handler h)
    {
        std::string rx;
        while (bRun) {
            pollfd p{iMaster, POLLIN, 0};
            if (poll(&p, 1, 5) > 0 && (p.revents & POLLIN)) {
                char buf[4096];
                const ssize_t n = read(iMaster, buf, sizeof buf);
                if (n > 0) {
                    rx.append(buf, static_cast<size_t>(n));
                    std::lock_guard<std::mutex> l(mLog);
                    sLog.append(buf, static_cast<size_t>(n));
                }
            }
            for (;;) {
                std::string reply;
                int iDelay = 0;
                if (!h(rx, reply, iDelay)) break;
                if (iDelay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(iDelay));
                if (!reply.empty()) Write(reply);
            }
        }
    }

    int iCom;
    int iMaster = -1;
    int iSlaveKeep = -1;
    std::string sSlave;
    std::atomic<bool> bRun{false};
    std::thread tThread;
    std::mutex mLog;
    std::string sLog;
};

// A line-oriented device: every request up to sTerm is answered by fAnswer (empty = silent).
inline PtyPeer::Handler LineDevice(std::function<std::string(const std::string& sRequest)> fAnswer,
                                   std::string sTerm = "\r", int iDelayMs = 0)
{
    return [fAnswer, sTerm, iDelayMs](std::string& rx, std::string& reply, int& iDelay) {
        const size_t e = rx.find(sTerm);
        if (e == std::string::npos) return false;
        const std::string sReq = rx.substr(0, e);
        rx.erase(0, e + sTerm.size());
        reply = fAnswer(sReq);
        iDelay = iDelayMs;
        return true;
    };
}

}  // namespace velmo::test
