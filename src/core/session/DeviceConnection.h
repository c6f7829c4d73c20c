// What every window that opens a found device's channel computes the same way: the interface string and the read
// time-out its value answers need. Owned by the session subsystem; used by the terminal and the logger sessions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "devicedefs/Types.h"
#include "interpreter/FoundDevice.h"

namespace velmo {

// Serial form «COMn,baud,parity,stop,data,0,» when the device has a baud rate, else «host,port».
std::string DeviceInterfaceString(const TAutoDetectDevPara& Dev);

// The read time-out (ms) an instantaneous-values answer of the expected length needs at the baud rate (9600 when
// the text is no number, also for a network connection): ten bits per byte plus 45 ms, ties to even. The answer
// end counts with its real bytes ("#0D#0A" is two). 0 when no length is expected.
int32_t RequiredReadTimeout(const TInterpreterSettings& Settings, std::string_view sBaudrate);

}  // namespace velmo
