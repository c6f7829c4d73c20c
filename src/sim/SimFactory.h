// Creates the simulated device a definition file describes: sensor, KVR logger, HygroClip 2 probe, optionally
// behind a KNX gateway.
#pragma once

#include <memory>
#include <string>

#include "SimDevice.h"
#include "SimVelmoDevice.h"

namespace velmo {

struct TSimDeviceSetup {
    TSimDeviceConfig Cfg;
    std::string sKind;  // "" (from the definition), "sensor", "logger", "hc2", "ascii"
    bool bKnxGateway = false;
};

// nullptr with sError when the file is no device definition or the kind is unknown.
std::unique_ptr<TSimDevice> CreateSimDevice(const TSimDeviceSetup& Setup, std::string& sError);

}  // namespace velmo
