// The wire a simulated device hangs on: a pty created by the simulator (the client's termios settings are visible
// on the master side) or a TCP listener on 127.0.0.1 that serves one client at a time, as a serial device server.
#pragma once

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

using TSimClock = std::chrono::steady_clock;
using TSimTime = TSimClock::time_point;

// What the far end has set on the line. bKnown is false where no rate exists (TCP).
struct TLineHeard {
    bool bKnown = false;
    uint32_t uBaud = 0;
    bool bTwoStopBits = false;
};

class TSimLine {
public:
    virtual ~TSimLine() = default;
    virtual bool Open(std::string& sError) = 0;
    virtual void Close() = 0;
    // Descriptors to wait on (readable).
    virtual void CollectPollFds(std::vector<pollfd>& aFds) const = 0;
    // Handles one ready descriptor of this line; received bytes are appended to sIn.
    virtual void Service(const pollfd& Fd, std::string& sIn) = 0;
    // False when the bytes could not be delivered (no peer, buffer full); a wire loses them the same way.
    virtual bool Write(std::string_view sBytes) = 0;
    virtual TLineHeard Heard() const = 0;
    // Fault injection: the connection goes away (TCP: the client is dropped; pty: the port vanishes for a second).
    virtual void Disconnect(TSimTime Now) = 0;
    virtual void Tick(TSimTime /*Now*/) {}
    virtual bool IsTcp() const = 0;
    // Path of the pty link or "127.0.0.1:port".
    virtual std::string Describe() const = 0;
};

class TPtyLine : public TSimLine {
public:
    TPtyLine(std::string sLinkPath, uint32_t uInitialBaud);
    ~TPtyLine() override;
    bool Open(std::string& sError) override;
    void Close() override;
    void CollectPollFds(std::vector<pollfd>& aFds) const override;
    void Service(const pollfd& Fd, std::string& sIn) override;
    bool Write(std::string_view sBytes) override;
    TLineHeard Heard() const override;
    void Disconnect(TSimTime Now) override;
    void Tick(TSimTime Now) override;
    bool IsTcp() const override { return false; }
    std::string Describe() const override { return sLinkPath; }
    const std::string& SlaveName() const { return sSlaveName; }

private:
    std::string sLinkPath;
    uint32_t uInitialBaud;
    int iMaster = -1;
    int iSlave = -1;  // kept open so the master never sees a hang-up while no client has the port open
    std::string sSlaveName;
    bool bReopenPending = false;
    TSimTime tReopenAt{};
};

class TTcpLine : public TSimLine {
public:
    explicit TTcpLine(uint16_t uPort);
    ~TTcpLine() override;
    bool Open(std::string& sError) override;
    void Close() override;
    void CollectPollFds(std::vector<pollfd>& aFds) const override;
    void Service(const pollfd& Fd, std::string& sIn) override;
    bool Write(std::string_view sBytes) override;
    TLineHeard Heard() const override { return {}; }
    void Disconnect(TSimTime Now) override;
    bool IsTcp() const override { return true; }
    std::string Describe() const override;
    uint16_t Port() const { return uPort; }
    bool HasClient() const { return iClient >= 0; }

private:
    uint16_t uPort;
    int iListen = -1;
    int iClient = -1;
};

}  // namespace velmo
