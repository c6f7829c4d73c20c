// Interface strings come from settings files and device blocks: the serial settings parser and the TCP address
// reader must survive any bytes, a parsed record must print back to a text that parses to the same record, and
// its mode texts must be made whatever numbers it holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "transport/ComObject.h"
#include "transport/SerialSettings.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    const std::string s(reinterpret_cast<const char*>(pData), uSize);
    SerialSettings t;
    if (TryString2SerialSettings(s, t)) {
        SerialSettings tBack;
        if (!TryString2SerialSettings(SerialSettings2String(t), tBack) || !(tBack == t))
            abort();
        SerialSettings tShort;
        if (!TryString2SerialSettings(SerialSettings2ShortString(t), tShort) || tShort.Port != t.Port ||
            tShort.iBaudrate != t.iBaudrate || tShort.eParity != t.eParity || tShort.eRts != t.eRts)
            abort();
        if (SerialModeText(t).empty() || SerialOpenModeText(t).empty())
            abort();
    }
    std::string sHost;
    int32_t iPort = 0;
    ParseTcpInterface(s, sHost, iPort);
    IsFixedWidthTcpInterface(s);
    ClassifyInterface(s);
    return 0;
}
