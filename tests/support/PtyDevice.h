// Test support: a scripted serial device. A pseudo-terminal whose slave side is mapped to a COM number (the program
// opens it as that port) and a thread on the master side that plays the device: it knows nothing of the program's
// protocol code, the script writes the answer bytes itself. The master side also reads back the rate the program
// set on its side.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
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

#include "Line.h"
#include "transport/PortMap.h"

namespace velmo::test {

class PtyDevice {
public:
    // Gets everything received and not yet consumed; erases what it handled from rx, appends its answer to reply
    // and may set a delay before the answer. Returns false when rx holds nothing it can handle yet. Called after
    // every look at the line (about every 5 ms), also when nothing new came.
    using Handler = std::function<bool(std::string& rx, std::string& reply, int& iDelayMs)>;
    // A CR-terminated request (the bytes before the CR) and the rate the client has set; returns the answer
    // (empty: stay silent). May sleep to delay the answer.
    using Script = std::function<std::string(const std::string& sRequest, int iBaud)>;
    // Gets every byte not yet consumed when new ones came, removes what it has handled, returns the answer.
    using RawScript = std::function<std::string(std::string& sPending, int iBaud)>;

    struct Request {
        std::string sText;
        int iBaud = 0;
        std::chrono::steady_clock::time_point tWhen;
    };

    // A device that says nothing until Start.
    explicit PtyDevice(int iComNo) : iCom(iComNo)
    {
        char acName[256] = {};
        if (openpty(&iMaster, &iSlaveKeep, acName, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
        // The slave end as a device line is: raw. Our slave descriptor stays open, so the master never sees a
        // hang-up between the program's opens.
        termios t{};
        tcgetattr(iSlaveKeep, &t);
        cfmakeraw(&t);
        tcsetattr(iSlaveKeep, TCSANOW, &t);
        fcntl(iMaster, F_SETFL, fcntl(iMaster, F_GETFL) | O_NONBLOCK);
        sPath = acName;
        std::lock_guard<std::mutex> l(PortMapMutex());
        TPortMap Map = GetPortMap();
        sPathBefore = Map.PathOf(iCom);
        Map.ApplyOverrides({{iCom, sPath}});
        SetPortMap(Map);
    }
    // A device answering each CR-terminated request through Fn (nullptr: silent); every request is recorded.
    PtyDevice(int iComNo, Script Fn) : PtyDevice(iComNo) { Start(LineHandler(std::move(Fn))); }
    ~PtyDevice()
    {
        Stop();
        {
            std::lock_guard<std::mutex> l(PortMapMutex());
            TPortMap Map = GetPortMap();
            if (Map.PathOf(iCom) == sPath) {
                Map.ApplyOverrides({{iCom, sPathBefore}});
                SetPortMap(Map);
            }
        }
        ::close(iSlaveKeep);
        ::close(iMaster);
    }
    PtyDevice(const PtyDevice&) = delete;
    PtyDevice& operator=(const PtyDevice&) = delete;

    bool Ok() const { return iMaster >= 0 && !sPath.empty(); }
    int ComNo() const { return iCom; }
    const std::string& Path() const { return sPath; }
    std::string Interface(int iBaud = 19200) const
    {
        return "COM" + std::to_string(iCom) + "," + std::to_string(iBaud) + ",0,0,8,0,";
    }
    // The rate the program set on its side (a pty made here reports it on the master).
    int Baud() const
    {
        const TLineState s = ReadLineState(iMaster);
        return s.bOk ? static_cast<int>(s.uRate) : -1;
    }

    // Plays the device with h from now on (what came before and was not consumed stays pending).
    void Start(Handler h)
    {
        Stop();
        bRun = true;
        tThread = std::thread([this, h = std::move(h)] { Loop(h); });
    }
    void Stop()
    {
        bRun = false;
        if (tThread.joinable()) tThread.join();
    }
    // Switches to raw bytes (e.g. binary frames).
    void SetRawScript(RawScript Fn)
    {
        Start([this, Fn = std::move(Fn), uSeen = uReads.load()](std::string& rx, std::string& reply, int&) mutable {
            if (uReads == uSeen) return false;
            uSeen = uReads;
            reply = Fn(rx, Baud());
            return true;
        });
    }

    // Bytes to send without being asked.
    void Write(const std::string& s) { WriteAll(iMaster, s); }

    // Everything the program sent so far (also what the script consumed).
    std::string Received() const
    {
        std::lock_guard<std::mutex> l(mtx);
        return sLog;
    }
    // Requests split at sTerm, as the program sent them.
    std::vector<std::string> Lines(const std::string& sTerm = "\r") const
    {
        std::vector<std::string> a;
        const std::string s = Received();
        for (size_t u = 0;;) {
            const size_t e = s.find(sTerm, u);
            if (e == std::string::npos) break;
            a.push_back(s.substr(u, e - u));
            u = e + sTerm.size();
        }
        return a;
    }
    // The CR-terminated requests a Script device got, with the rate and time of each.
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

private:
    static std::mutex& PortMapMutex()
    {
        static std::mutex m;
        return m;
    }

    Handler LineHandler(Script Fn)
    {
        return [this, Fn = std::move(Fn)](std::string& rx, std::string& reply, int&) {
            const size_t e = rx.find('\r');
            if (e == std::string::npos) return false;
            const std::string sReq = rx.substr(0, e);
            rx.erase(0, e + 1);
            const int iBaud = Baud();
            {
                std::lock_guard<std::mutex> l(mtx);
                aRequests.push_back({sReq, iBaud, std::chrono::steady_clock::now()});
            }
            if (Fn) reply = Fn(sReq, iBaud);
            return true;
        };
    }

    void Loop(const Handler& h)
    {
        while (bRun) {
            pollfd p{iMaster, POLLIN, 0};
            const int r = poll(&p, 1, 5);
            if (r > 0 && (p.revents & POLLIN)) {
                char buf[4096];
                const ssize_t n = ::read(iMaster, buf, sizeof buf);
                if (n > 0) {
                    sRx.append(buf, static_cast<size_t>(n));
                    std::lock_guard<std::mutex> l(mtx);
                    sLog.append(buf, static_cast<size_t>(n));
                    ++uReads;
                }
            } else if (r > 0) {
                // no client on the slave side just now (between its opens)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            for (;;) {
                std::string reply;
                int iDelay = 0;
                if (!h(sRx, reply, iDelay)) break;
                if (iDelay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(iDelay));
                if (!reply.empty()) Write(reply);
            }
        }
    }

    int iCom;
    int iMaster = -1;
    int iSlaveKeep = -1;
    std::string sPath;
    std::string sPathBefore;
    std::atomic<bool> bRun{false};
    std::atomic<uint64_t> uReads{0};
    std::thread tThread;
    std::string sRx;  // received, not yet consumed (the device thread's)
    mutable std::mutex mtx;
    std::string sLog;
    std::vector<Request> aRequests;
};

// A line-oriented device for Start: every request up to sTerm is answered by fAnswer (empty = silent).
inline PtyDevice::Handler LineDevice(std::function<std::string(const std::string& sRequest)> fAnswer,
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
