/*
 * Turns a byte string into space-separated tokens in one pass, choosing a name, "#HH" or the
 * character itself by value range.
 */
#include "devicedefs/ReadableBytes.h"

#include <array>

namespace velmo {

std::string ReadableBytes(std::string_view sBytes)
{
    // Indexed by byte value, so the order is fixed.
    static constexpr std::array<const char*, 32> aNames{
        "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "TAB", "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
        "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    static constexpr char HEX_DIGITS[] = "0123456789ABCDEF";
    if (sBytes.empty()) return "<none>";
    std::string s;
    // Unsigned, since a negative char would pass the 0x20 test and index before aNames.
    for (const unsigned char c : sBytes) {
        if (!s.empty()) s += ' ';
        if (c < 0x20)
            s += aNames[c];
        else if (c == ' ')
            s += "SP";
        else if (c == 0x7F)
            s += "DEL";
        else if (c > 0x7F)
            s += std::string("#") + HEX_DIGITS[c >> 4] + HEX_DIGITS[c & 0x0F];
        else
            s += static_cast<char>(c);
    }
    return s;
}

}  // namespace velmo
