// The simulated logger's demo configuration text, compiled in from KvrDemoConfig.txt (a file of its own, so the
// logger does not answer with what the program's own generator makes).
#pragma once

#include <string_view>

namespace velmo {

// The text as stored in the file: ISO 8859-1, lines ended by CR LF, as a configuration file is.
std::string_view KvrDemoConfigText();

}  // namespace velmo
