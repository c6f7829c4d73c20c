// A simulated plain-ASCII sensor: single-letter commands without termination, answer lines as its definition's
// factory settings give them, the measured values in them live; optional output every second.
#pragma once

#include "SimVelmoDevice.h"

namespace velmo {

class TSimAsciiDevice : public TSimVelmoDevice {
public:
    TSimAsciiDevice(const TIniDevice& IniDef, const TSimDeviceConfig& DevCfg);
    void OnBytes(std::string_view sBytes, const TLineHeard& Heard, TSimTime Now, std::vector<TSimAnswer>& aOut) override;
    void OnTick(TSimTime Now, const TLineHeard& Heard, std::vector<TSimAnswer>& aOut) override;
    TSimTime NextTick() const override { return tNextAuto; }
    void Restart(TSimTime Now) override;
    // The answer to the value command: the factory line with its numbers replaced by live values.
    std::string Reading(TSimTime Now) const;

private:
    std::string sValueCmd;
    TSimTime tNextAuto = TSimTime::max();
};

}  // namespace velmo
