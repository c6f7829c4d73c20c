// Device definition files on arbitrary bytes: reading, the default telegram and the language copies.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "devicedefs/DeviceIni.h"
#include "devicedefs/FormatEntries.h"
#include "devicedefs/IniFile.h"

using namespace velmo;

// Parses the input as an INI file and reads a device from it, aborting when list sizes break their
// rules. After a successful read the settings go through both language copies, and the entry
// parsers run on the copied lists. After a failed read the same INI data goes to ReadDeviceINI
// instead.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    TIniFile Ini;
    Ini.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(pData), uSize));

    TIniDevice Dev;
    std::vector<std::string> aErrors;
    // A folder that does not exist: pictures are looked up, nothing is written.
    if (ReadIniDevice(Ini, "/nonexistent-velmo-fuzz/fuzz.ini", Dev, &aErrors)) {
        TInterpreterSettings& S = Dev.DevicePara.InterpreterSettings;
        // The telegram lists must match in length, while the two checks below let an _ENG list be
        // shorter than its counterpart but not longer.
        if (S.aConfigTeleValues.size() != S.aConfigTeleValues_ENG.size()) std::abort();
        if (S.ModbusRTU.aRegisterDef_ENG.size() > S.ModbusRTU.aRegisterDef.size()) std::abort();
        if (S.aConfigCmds_ENG.size() > S.aConfigCmds.size()) std::abort();
        TInterpreterSettings Term;
        CopyInterpreterSettings_DEU(&S, "MODBUS RTU", &Term, -1);
        // Both copies are given the same Term, so the loops below see its state after this second
        // call.
        CopyInterpreterSettings_ENG(&S, S.sInterpreter, &Term, 1);
        for (const ShortStr& sCmd : Term.aConfigCmds) {
            TCmdFormatEntry C;
            GetCmdFormatEntries(sCmd, C);
        }
        for (const ShortStr& sFmt : Term.aConfigInstValues) {
            TFormatEntry F;
            GetFormatEntries(sFmt, F);
        }
        (void)ParseString(S.sEndeKennung);
        (void)CompareArticleNumbers(Dev.sArtNo, "7.3100.xx.xxx");
        Cleanup_InterpreterSettings(&Term);
    } else {
        // A fresh record keeps whatever the failed read left in Dev out of this path.
        TDeviceParam Para;
        ReadDeviceINI(Ini, "fuzz.ini", Para, &aErrors);
    }
    return 0;
}
