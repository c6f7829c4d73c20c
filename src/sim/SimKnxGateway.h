// A KNX gateway on RS-232 in front of a simulated Velmo device: requests arrive as STX + hex pairs + CR packets,
// the data of write-group-address packets (function 11) go to the device, the device's answer comes back as
// data packets (function 252) after an ACK. Firmware, reset and read requests get their own answers.
#pragma once

#include <memory>

#include "SimVelmoDevice.h"

namespace velmo {

class TSimKnxGateway : public TSimDevice {
public:
    TSimKnxGateway(std::unique_ptr<TSimDevice> Inner, const TSimDeviceConfig& DevCfg);
    void OnBytes(std::string_view sBytes, const TLineHeard& Heard, TSimTime Now, std::vector<TSimAnswer>& aOut) override;
    void OnTick(TSimTime Now, const TLineHeard& Heard, std::vector<TSimAnswer>& aOut) override;
    TSimTime NextTick() const override { return pInner->NextTick(); }
    void Restart(TSimTime Now) override { pInner->Restart(Now); }
    std::string StatusJson() const override;
    int BusOrder() const override { return pInner->BusOrder(); }

    // One gateway packet: STX, function byte and fields as hex pairs, checksum (ones' complement of the sum), CR.
    static std::string Packet(uint8_t uFb, std::string_view sFields);

private:
    void Wrap(std::vector<TSimAnswer>& aInner, std::vector<TSimAnswer>& aOut);
    bool Hears(const TLineHeard& Heard) const;

    std::unique_ptr<TSimDevice> pInner;
    uint32_t uBaud;
    std::string sRx;
    uint16_t uGroupAddr = 0;
    std::string sLastData;
};

}  // namespace velmo
