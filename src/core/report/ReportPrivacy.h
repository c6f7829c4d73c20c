// What a service report must never carry: the access codes and passwords of a device. Every text that goes into a
// report (commands, traffic, history, logs) passes through here. Owned by the report subsystem.
#pragma once

#include <string>
#include <string_view>

namespace velmo {

inline constexpr char REPORT_MASK[] = "***";

// The bytes with every access-command parameter replaced by "***":
// - VELMO commands and answers "KY", "ON", "LQ" and "FB" (optionally after a bus id, at the start of the text, after
//   a control byte or after "!"): the parameter up to the next control byte, blank or ";"; elsewhere in the text
//   such a name followed by digits loses the digits (a command wrapped into gateway packets);
// - Modbus request texts writing the key or fast-boot register ("SS;9C49;10;CC;DATA;"): the data fields;
// - Modbus frames writing those registers (function 6 or 16 to 40009/40001, RTU or TCP): the data and, for RTU,
//   the CRC behind it (from which a short code could be found by trying).
// The result is never longer than needed for the marks; text without such a command comes back unchanged.
std::string MaskAccessCodes(std::string_view sBytes);

}  // namespace velmo
