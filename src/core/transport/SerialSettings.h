// One serial line as a value: the port (COM number and device path), rate, framing and the RTS/DTR modes, with its
// text forms both ways — the interface text «COMn,baud,parity,stop,data,flow,ovl,RIT,RTTM,RTTC,WTTM,WTTC,» of
// settings files, device blocks and command lines, and the mode text "baud=… parity=… data=… stop=… rts=… dtr=…"
// that I/O headers and logs show. Texts are read once where they come in; the line is handed down as this record.
// Owned by transport (serial port unit).
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmo {

// The enums keep the numbers of the interface text. A number outside the list is kept as it is (the text
// prints back unchanged) and rejected when the port is set up (TSerialIOClass::Init), each with its own code.
enum class TParity : int32_t { paNone = 0, paOdd = 1, paEven = 2, paMark = 3, paSpace = 4 };
enum class TStopBits : int32_t { sbOne = 0, sbOneAndHalf = 1, sbTwo = 2 };
// The flow-control field of the interface text: what drives RTS.
enum class TRtsControl : int32_t { rtsOff = 0, rtsOn = 1, rtsHandshake = 2, rtsToggle = 3 };
enum class TDtrControl : int32_t { dtrOff = 0, dtrOn = 1, dtrHandshake = 2 };

// Which port: the COM number the program shows and stores, and the device node it stands for.
struct TSerialPort {
    int32_t iComNo = 1;  // COM3 is 3
    std::string sPath;   // device node; empty when the number is not mapped (or not looked up yet)

    std::string Label() const { return "COM" + std::to_string(iComNo); }  // "COM3"
    bool operator==(const TSerialPort&) const = default;
};

struct SerialSettings {
    TSerialPort Port;
    int32_t iBaudrate = 19200;
    TParity eParity = TParity::paNone;
    int32_t iDataBits = 8;  // 4 to 8
    TStopBits eStopBits = TStopBits::sbOne;
    TRtsControl eRts = TRtsControl::rtsOff;
    TDtrControl eDtr = TDtrControl::dtrOff;
    // The rest of the interface text (overlapped flag, read/write time-outs): kept so that the text prints back
    // as it came; the port itself has no use for them.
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

// ----- interface text

// Parses an interface text over tPrev: fields the text does not carry keep tPrev's values, except that the
// overlapped flag and the time-outs are preset and the DTR mode is off. The text names no device path: when it
// gives a port number the path is left empty (SerialPortOf in PortMap.h looks it up). Throws TSerialSettingsConvertError.
SerialSettings String2SerialSettings(const std::string& sSettings, const SerialSettings& tPrev = SerialSettings{});
// Non-throwing form: false (and the reason in *psError) where String2SerialSettings would throw.
bool TryString2SerialSettings(const std::string& sSettings, SerialSettings& tResult, std::string* psError = nullptr);
// All twelve fields, each followed by a comma: «COM3,19200,0,0,8,0,1,4294967295,0,100,0,100,».
std::string SerialSettings2String(const SerialSettings& tSettings);
// The first six fields, as the search and the device windows name a line: «COM3,19200,0,0,8,0,».
std::string SerialSettings2ShortString(const SerialSettings& tSettings);

// ----- mode text

// "baud=9600 parity=N data=8 stop=1 rts=off dtr=off", what the port takes on setting up (Init).
std::string SerialModeText(const SerialSettings& tSettings);
// The mode text of the open port: a closing blank, and with RTS handshake or toggle it ends before the rts token
// (those two are modes of the driver, not line states): "baud=9600 parity=E data=5 stop=1.5 ".
std::string SerialOpenModeText(const SerialSettings& tSettings);

// Parity letters N O E M S and stop-bit texts "1" "1.5" "2" of the mode text (nullopt for anything else; a
// parity letter in either case).
std::optional<TParity> ParityOfLetter(std::string_view sLetter);
std::optional<TStopBits> StopBitsOfText(std::string_view sText);
// Letter/text of a listed value, "?" for a number outside the list.
std::string ParityLetter(TParity eParity);
std::string StopBitsText(TStopBits eStopBits);

}  // namespace velmo
