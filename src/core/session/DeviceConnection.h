// What every window that opens a found device's channel computes the same way: the channel (its serial line or
// TCP address) and the read time-out its value answers need. Owned by the session subsystem; used by the terminal and the logger sessions.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "devicedefs/Types.h"
#include "interpreter/FoundDevice.h"
#include "transport/SerialSettings.h"

namespace velmo {

class TMyComObject;

// Serial form «COMn,baud,parity,stop,data,0,» when the device has a baud rate, else «host,port».
std::string DeviceInterfaceString(const TAutoDetectDevPara& Dev);
// The serial line of a device with a baud rate, read from the record's fields: its port "COMn" (the device from
// the port map), the rate, the framing, RTS and DTR off. nullopt for a network device or a field that does not
// read as a number.
std::optional<SerialSettings> DeviceSerialLine(const TAutoDetectDevPara& Dev);
// The channel of a found device, not opened yet: made from its serial line, or from its interface text when it
// has none (a TCP address; a record whose fields do not read, which then fails to open with the reason).
std::unique_ptr<TMyComObject> MakeDeviceChannel(const TAutoDetectDevPara& Dev);

// The read time-out (ms) an instantaneous-values answer of the expected length needs at the baud rate (9600 when
// the text is no number, also for a network connection): ten bits per byte plus 45 ms, ties to even. The answer
// end counts with its real bytes ("#0D#0A" is two). 0 when no length is expected.
int32_t RequiredReadTimeout(const TInterpreterSettings& Settings, std::string_view sBaudrate);

}  // namespace velmo
