// Channel and read time-out of a found device.
#include "session/DeviceConnection.h"

#include <algorithm>
#include <cmath>

#include "devicedefs/FormatEntries.h"
#include "devicedefs/TextBytes.h"
#include "transport/ComObject.h"
#include "transport/PortMap.h"

namespace velmo {

std::string DeviceInterfaceString(const TAutoDetectDevPara& d)
{
    // An empty baud rate is what marks a network device, here and in DeviceSerialLine.
    if (d.sBaudrate.empty()) return d.sIP_Address.str() + "," + d.sIP_Port_No.str();
    return d.sPort.str() + "," + d.sBaudrate.str() + "," + std::to_string(d.iParity) + "," +
           std::to_string(d.iStopbits) + "," + std::to_string(d.iDatabits) + ",0,";
}

std::optional<SerialSettings> DeviceSerialLine(const TAutoDetectDevPara& d)
{
    const std::string sPort = d.sPort.str();
    // The minimum of four characters guarantees at least one character after "COM" for the number
    // parse.
    if (d.sBaudrate.empty() || sPort.size() < 4 || sPort.compare(0, 3, "COM") != 0) return std::nullopt;
    const std::optional<int32_t> iComNo = ParseInt<int32_t>(std::string_view(sPort).substr(3));
    const std::optional<int32_t> iBaud = ParseSignedInt<int32_t>(d.sBaudrate.str());
    if (!iComNo || !iBaud) return std::nullopt;
    SerialSettings Line;
    Line.Port = SerialPortOf(*iComNo);
    Line.iBaudrate = *iBaud;
    Line.eParity = static_cast<TParity>(d.iParity);
    Line.eStopBits = static_cast<TStopBits>(d.iStopbits);
    Line.iDataBits = d.iDatabits;
    Line.eRts = TRtsControl::rtsOff;
    Line.eDtr = TDtrControl::dtrOff;
    return Line;
}

std::unique_ptr<TMyComObject> MakeDeviceChannel(const TAutoDetectDevPara& d)
{
    if (const std::optional<SerialSettings> Line = DeviceSerialLine(d))
        return std::make_unique<TMyComObject>(*Line, "COM-Object", 1000);
    return std::make_unique<TMyComObject>(DeviceInterfaceString(d), "COM-Object", 1000);
}

int32_t RequiredReadTimeout(const TInterpreterSettings& s, std::string_view sBaudrate)
{
    int64_t n = 0;
    if (s.sInterpreter.Type() == enMODBUS_RTU_INTERPRETER) {
        // Two bytes per register of the polled range plus 40, capped at 270. Addresses 100 to 120
        // give 2 * 20 + 40 = 80 bytes. The subtraction is done in 64 bits, so distant addresses
        // cannot overflow it.
        n = std::min<int64_t>(2 * (static_cast<int64_t>(s.ModbusRTU.iPollEndAddress) - s.ModbusRTU.iPollStartAddress) + 40,
                              270);
    } else {
        // Eight bytes per configured value, plus frame, answer end and checksum. Ten values
        // without a frame, ending in "#0D#0A" and with XOR, give 80 + 2 + 3 = 85 bytes.
        n = 8 * static_cast<int64_t>(s.aConfigInstValues.size()) + (s.bSTX_ETX_Frame_4_InstValues ? 2 : 0) +
            static_cast<int64_t>(ParseString(s.sEndeKennungAntwort.str()).size()) +
            (s.sChecksumType.str() == "XOR" ? 3 : 0);
    }
    // An end address 20 or more below the start brings the Modbus length to zero or less.
    if (n <= 0) return 0;
    int32_t iBaud = StrToIntDef(sBaudrate, 9600);
    // Text such as "0" parses as a number and passes the default above, but would divide by zero
    // below.
    if (iBaud <= 0) iBaud = 9600;
    // 80 bytes at 9600 baud take 83.3 ms; with the 45 ms added, the result is 128.
    return static_cast<int32_t>(std::nearbyint(10.0 / iBaud * static_cast<double>(n) * 1000.0 + 45.0));
}

}  // namespace velmo
