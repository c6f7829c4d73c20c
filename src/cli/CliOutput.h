// How velmo prints what a device sent: one conversion to UTF-8 for every JSON output, and control bytes escaped on
// the terminal, so neither an invalid byte nor an escape sequence from a device reaches a script or a screen raw.
// Also the device identification's two outputs, kept here so that the fuzz target checks the very code velmo runs.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "interpreter/ModbusCodec.h"

namespace velmo::cli {

// A device text as a JSON string's content: UTF-8 as it stands when it is valid UTF-8, else Windows-1252.
std::string JsonText(std::string_view sDeviceBytes);
// The document as text; never throws, whatever the strings hold.
std::string JsonDump(const nlohmann::json& j);
// A device text for the terminal: decoded as for JSON, then every control character (C0 but tab, DEL, C1) as
// \xNN.
std::string TerminalText(std::string_view sDeviceBytes);

// The objects of a device identification that the answer held: as a JSON array of {id, category, name, length,
// value}, and as tab-separated lines "0xNN<TAB>category<TAB>name<TAB>value".
nlohmann::json IdentifyJson(const TModbusDevIdStore& Store);
std::string IdentifyText(const TModbusDevIdStore& Store);

}  // namespace velmo::cli
