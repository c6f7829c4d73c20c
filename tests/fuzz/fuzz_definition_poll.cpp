// A whole definition file on arbitrary bytes, read as the device list reads it and then turned into the
// instantaneous-values request and values table of every protocol, as opening a terminal on it would.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "devicedefs/DeviceIni.h"
#include "devicedefs/IniFile.h"
#include "reader/InstValues.h"
#include "session/DeviceConnection.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    TIniFile Ini;
    Ini.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(pData), uSize));
    TIniDevice Dev;
    std::vector<std::string> aErrors;
    if (!ReadIniDevice(Ini, "/nonexistent-velmo-fuzz/fuzz.ini", Dev, &aErrors)) {
        ReadDeviceINI(Ini, "fuzz.ini", Dev.DevicePara, &aErrors);
        SelectDefaultTelegram(Dev.DevicePara.InterpreterSettings);
    }
    const TInterpreterSettings& Read = Dev.DevicePara.InterpreterSettings;
    // The file's own interpreter, then the two Modbus ones, whose poll range comes straight from the file.
    for (const char* pcInterpreter : {"", "MODBUS RTU", "MODBUS OVER TCP/IP"}) {
        TInterpreterSettings s = Read;
        if (*pcInterpreter) s.sInterpreter = pcInterpreter;
        TReaderCmd Cmd;
        std::vector<TInstMeasVal> aValues;
        TInstValGridSetup Grid;
        InitDefaultCmd4InstValues(s, Cmd, aValues, Grid, true);
        // One request never asks for more than one frame can carry: 125 registers are 250 value rows at most.
        if (aValues.size() > 500 && s.sInterpreter.str().rfind("MODBUS", 0) == 0) std::abort();
        if (aValues.size() != s.aConfigInstValues.size()) std::abort();
        (void)RequiredReadTimeout(s, "9600");
        const auto Rows = MakeInstValDisplayRows(aValues, s, '.');
        (void)Rows;
    }
    return 0;
}
