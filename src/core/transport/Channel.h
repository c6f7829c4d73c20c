// What the communication object asks of the channel under it: one table of operations, one implementation per
// kind of channel in that channel's own unit (TSerialChannel, TTcpChannel, TCalibrationChannel). Owned by transport.
#pragma once

#include <cstdint>
#include <string>

#include "transport/Event.h"
#include "transport/Tick.h"

namespace velmo {

enum class TInterfaceKind { ikSerial, ikCalibrationLibrary, ikTcp };

// The communication object's tick counters as one read sees them.
struct TReadTicks {
    uint32_t uWriteTick;   // the last write (or its reset)
    uint32_t& uReadTick;   // stamped by channels that stream bytes
    int32_t& iTimeoutCnt;  // time since the write, or the call time a channel adds itself

    // A streaming channel's read: the read tick is now, the time-out count is the time since the write.
    void Stamp()
    {
        uReadTick = TickCount();
        iTimeoutCnt = static_cast<int32_t>(uReadTick - uWriteTick);
    }
};

class TChannel {
public:
    virtual ~TChannel() = default;

    virtual TInterfaceKind Kind() const = 0;
    // 0 or an ERROR_COM_OBJECT_* code; sErrorStr gets the channel's text where it has one to give.
    virtual int Open(std::string& sErrorStr) = 0;
    // Whatever the channel holds open goes; the object keeps the channel (closed) until the next open.
    virtual void Close() = 0;
    // The channel carries bytes now (for the library: loaded and initialised).
    virtual bool IsOpen() const = 0;
    // True when the bytes were accepted.
    virtual bool Write(const uint8_t* pbBuf, int32_t iSize) = 0;
    // 0 (bytes may or may not have come), 1 (one whole answer of the library) or a negative code; pbBuf may be
    // nullptr (nothing is copied). bWait false: only what is waiting already, without the 1 ms wait for the
    // receive event. The channel stamps or adds to tTicks as its kind counts time.
    virtual int Read(uint8_t* pbBuf, uint32_t uMax, uint32_t& uNumBytesRead, bool bWait, TReadTicks tTicks) = 0;
    // Set when received bytes are ready; nullptr when the channel has none or is closed.
    virtual TEvent* ReceiveEvent() = 0;
    // 0, ERROR_COM_OBJECT_INVALID_INTERFACE (no rate on this channel, or closed) or
    // ERROR_COM_OBJECT_OPEN_SERIAL_FAILED (the line refused it; ErrorText says why).
    virtual int SetRate(int32_t iBaudrate) = 0;
    // The channel noticed a fault of its own (system error of the line, socket error).
    virtual bool IsError() const = 0;
    // The text of the channel's last fault.
    virtual std::string ErrorText() const = 0;
    // True when the channel's text moves by itself (a socket's I/O thread reports errors) and the object must
    // fetch it on every query; the others' texts only change at open and rate changes.
    virtual bool ErrorTextIsLive() const { return false; }
};

}  // namespace velmo
