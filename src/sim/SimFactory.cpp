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

std::unique_ptr<TSimDevice> CreateSimDevice(const TSimDeviceSetup& Setup, std::string& sError)
{
    TIniDevice Def;
    if (!ReadIniDevice(Setup.Cfg.sFile, Def)) {
        sError = Setup.Cfg.sFile + ": no device definition file";
        return nullptr;
    }
    std::string sKind = Setup.sKind;
    // The kind and the gateway follow the interpreter name loosely: in any case, "HYGROCLIP" and "KNX" anywhere in
    // it, so a hand-edited definition still gets its simulator. The program itself takes only the exact names.
    if (sKind.empty()) {
        std::string sInterp = Upper(std::string_view(Def.DevicePara.InterpreterSettings.sInterpreter));
        if (sInterp.find("HYGROCLIP") != std::string::npos) sKind = "hc2";
        else if (sInterp == "ASCII") sKind = "ascii";
        else if (Upper(std::string_view(Def.sName)).find("KVR") != std::string::npos) sKind = "logger";
        else sKind = "sensor";
    }
    bool bKnx = Setup.bKnxGateway ||
                Upper(std::string_view(Def.DevicePara.InterpreterSettings.sInterpreter)).find("KNX") != std::string::npos;
    std::unique_ptr<TSimDevice> Dev;
    if (sKind == "sensor") Dev = std::make_unique<TSimVelmoDevice>(Def, Setup.Cfg);
    else if (sKind == "logger") Dev = std::make_unique<TSimKvrLogger>(Def, Setup.Cfg);
    else if (sKind == "hc2") Dev = std::make_unique<TSimHc2Probe>(Def, Setup.Cfg);
    else if (sKind == "ascii") Dev = std::make_unique<TSimAsciiDevice>(Def, Setup.Cfg);
    else {
        sError = "unknown device kind \"" + sKind + "\" (sensor, logger, hc2, ascii)";
        return nullptr;
    }
    if (bKnx) Dev = std::make_unique<TSimKnxGateway>(std::move(Dev), Setup.Cfg);
    return Dev;
}

}  // namespace velmo
