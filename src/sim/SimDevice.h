// The face every simulated device shows to its bus: bytes in (with what the client set on the line), answers out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "SimFaults.h"
#include "SimLine.h"

namespace velmo {

struct TSimAnswer {
    std::string sBytes;
    uint32_t uDelayMs = 0;  // how long after the request the device starts to answer
};

class TSimDevice {
public:
    virtual ~TSimDevice() = default;
    // A chunk of bytes from the line; Heard is the line setting the client had when they arrived.
    virtual void OnBytes(std::string_view sBytes, const TLineHeard& Heard, TSimTime Now,
                         std::vector<TSimAnswer>& aOut) = 0;
    // Work of its own (value telegrams, boot-loader requests); called at or after NextTick().
    virtual void OnTick(TSimTime /*Now*/, const TLineHeard& /*Heard*/, std::vector<TSimAnswer>& /*aOut*/) {}
    virtual TSimTime NextTick() const { return TSimTime::max(); }
    // Power cycle.
    virtual void Restart(TSimTime /*Now*/) {}
    // A Modbus-over-TCP request (unit id and PDU); false when the device does not answer it.
    virtual bool OnModbusTcp(uint8_t /*uUnit*/, bool /*bOnlyDevice*/, std::string_view /*sPdu*/,
                             std::string& /*sAnswerPdu*/)
    {
        return false;
    }
    // One JSON object describing the device for the status line.
    virtual std::string StatusJson() const = 0;
    // Order of answers on a shared line (lower first).
    virtual int BusOrder() const { return 0; }

    TSimFaults Faults;
};

// JSON string literal of s (quotes included).
std::string SimJsonString(std::string_view s);

}  // namespace velmo
