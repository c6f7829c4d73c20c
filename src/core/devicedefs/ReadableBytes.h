// Control bytes of protocol settings (end markers, separators) in a form a person reads: "CR LF", "SP", "<none>".
// Owned by the device-definition subsystem; the interpreter details view shows it beside the stored "#HH" text.
#pragma once

#include <string>
#include <string_view>

namespace velmo {

// Each byte by its name (NUL, STX, ETX, TAB, LF, CR, ESC, SP, ...), a printable one as itself, any other as "#HH",
// separated by spaces; "<none>" for no bytes.
std::string ReadableBytes(std::string_view sBytes);

}  // namespace velmo
