// The serial settings record and its text form «COMn,baud,parity,stop,data,flow,ovl,RIT,RTTM,RTTC,WTTM,WTTC,».
// Owned by transport (serial port unit); the serial form of the interface string.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace velmo {

struct SerialSettings {
    bool bInitialized = false;
    int32_t iComPort = 0;       // port number minus 1 (COM1 is 0)
    int32_t iBaudrate = 19200;
    int32_t iParity = 0;        // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int32_t iDataBits = 8;      // 4 to 8
    int32_t iStopBits = 0;      // 0 one, 1 one and a half, 2 two
    int32_t iFlowControl = 0;   // 0 RTS off, 1 RTS on, 2 RTS/CTS handshake, 3 RTS toggle
    int32_t iFlowControlDtr = 0;  // 0 DTR off, 1 DTR on, 2 DTR/DSR handshake
    int32_t iTxBufSize = 0;
    int32_t iRxBufSize = 0;
    bool bOverlappedIO = true;
    uint32_t ReadIntervalTimeout = 0xFFFFFFFF;
    uint32_t ReadTotalTimeoutMultiplier = 0;
    uint32_t ReadTotalTimeoutConstant = 100;
    uint32_t WriteTotalTimeoutMultiplier = 0;
    uint32_t WriteTotalTimeoutConstant = 100;

    bool operator==(const SerialSettings&) const = default;
};

// Raised when a field of a serial settings string is not a decimal integer; aborts the caller's open.
class TSerialSettingsConvertError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Parses a serial settings string over tPrev (fields the text does not carry keep tPrev's values, except that
// the overlapped flag and the time-outs are preset and the DTR mode is 0). Throws TSerialSettingsConvertError.
SerialSettings String2SerialSettings(const std::string& sSettings, const SerialSettings& tPrev = SerialSettings{});
// Non-throwing form: false (and the reason in *psError) where String2SerialSettings would throw.
bool TryString2SerialSettings(const std::string& sSettings, SerialSettings& tResult, std::string* psError = nullptr);
// All twelve fields, each followed by a comma.
std::string SerialSettings2String(const SerialSettings& tSettings);

}  // namespace velmo
