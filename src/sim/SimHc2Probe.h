// A simulated HygroClip 2 humidity/temperature probe: answers its "{" id command "}" request with the reading
// line its definition describes (humidity, temperature, dew point, type, firmware, serial number, name, status).
#pragma once

#include "SimVelmoDevice.h"

namespace velmo {

class TSimHc2Probe : public TSimVelmoDevice {
public:
    TSimHc2Probe(const TIniDevice& IniDef, const TSimDeviceConfig& DevCfg);
    void OnBytes(std::string_view sBytes, const TLineHeard& Heard, TSimTime Now, std::vector<TSimAnswer>& aOut) override;
    TSimTime NextTick() const override { return TSimTime::max(); }
    // The answer line to the value request, CR included.
    std::string Reading(TSimTime Now) const;

private:
    std::vector<std::string> aTemplate;  // fields of the factory answer after its first blank
    std::string sHead;                   // "{F00rdd"-like head of the factory answer, without the id
};

}  // namespace velmo
