// Device factory of the simulator (see SimFactory.h).
#include "SimFactory.h"

#include <cctype>

#include "SimAsciiDevice.h"
#include "SimHc2Probe.h"
#include "SimKnxGateway.h"
#include "SimKvrLogger.h"

namespace velmo {

namespace {
std::string Upper(std::string_view s)
{
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}
}  // namespace

std::unique_ptr<TSimDevice> CreateSimDevice(const TSimDeviceSpec& Spec, std::string& sError)
{
    TIniDevice Def;
    if (!ReadIniDevice(Spec.Cfg.sFile, Def)) {
        sError = Spec.Cfg.sFile + ": no device definition file";
        return nullptr;
    }
    std::string sKind = Spec.sKind;
    if (sKind.empty()) {
        std::string sInterp = Upper(std::string_view(Def.DevicePara.InterpreterSettings.sInterpreter));
        if (sInterp.find("HYGROCLIP") != std::string::npos) sKind = "hc2";
        else if (sInterp == "ASCII") sKind = "ascii";
        else if (Upper(std::string_view(Def.sName)).find("KVR") != std::string::npos) sKind = "logger";
        else sKind = "sensor";
    }
    bool bKnx = Spec.bKnxGateway ||
                Upper(std::string_view(Def.DevicePara.InterpreterSettings.sInterpreter)).find("KNX") != std::string::npos;
    std::unique_ptr<TSimDevice> Dev;
    if (sKind == "sensor") Dev = std::make_unique<TSimVelmoDevice>(Def, Spec.Cfg);
    else if (sKind == "logger") Dev = std::make_unique<TSimKvrLogger>(Def, Spec.Cfg);
    else if (sKind == "hc2") Dev = std::make_unique<TSimHc2Probe>(Def, Spec.Cfg);
    else if (sKind == "ascii") Dev = std::make_unique<TSimAsciiDevice>(Def, Spec.Cfg);
    else {
        sError = "unknown device kind \"" + sKind + "\" (sensor, logger, hc2, ascii)";
        return nullptr;
    }
    if (bKnx) Dev = std::make_unique<TSimKnxGateway>(std::move(Dev), Spec.Cfg);
    return Dev;
}

}  // namespace velmo
