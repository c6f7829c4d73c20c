// Interface strings come from settings files and device blocks: the serial settings parser, the mode-string
// parser and the TCP address reader must survive any bytes, and a parsed record must print back to a text
// that parses to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "transport/ComObject.h"
#include "transport/SerialIO.h"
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
    }
    std::string sMode = s;
    PrepareFlowControl(sMode);
    TDevCtrlBlock tDcb;
    BuildCommDCB(sMode, tDcb);
    std::string sHost;
    int32_t iPort = 0;
    ParseTcpInterface(s, sHost, iPort);
    IsFixedWidthTcpInterface(s);
    ClassifyInterface(s);
    return 0;
}
