// Small text and byte helpers shared by every layer: hexadecimal digits and byte dumps, trimming, strict integer
// parsing and local time stamps. Owned by the device-definition subsystem (the ground floor of the core).
#pragma once

#include <charconv>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace velmo {

// Value of a hexadecimal digit (either case), -1 for any other character.
constexpr int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Upper-case hexadecimal digit of the low four bits.
constexpr char HexDigitChar(unsigned uValue) { return "0123456789ABCDEF"[uValue & 0xFu]; }

// Upper-case hexadecimal text of uValue with at least iMinDigits digits (leading zeros), like printf "%0*X".
std::string HexText(uint64_t uValue, int iMinDigits = 1);

// Every byte as two upper-case hexadecimal digits, each followed by sAfterEach ("" for none).
std::string BytesToHex(std::string_view sBytes, std::string_view sAfterEach = "");
// The same with sBetween between bytes only (no separator after the last byte).
std::string BytesToHexJoined(std::string_view sBytes, std::string_view sBetween);

// Equal but for the case of ASCII letters (section and key names); every other byte compares as it is.
bool SameText(std::string_view a, std::string_view b);

// Without leading and trailing blanks and control characters (every byte up to 0x20).
std::string_view Trim(std::string_view s);
// Without leading and trailing spaces and tabs only (other control characters stay).
std::string_view TrimSpaceTab(std::string_view s);

// The whole text as an integer of type T in the given base: digits only, a leading "-" for signed types; no blanks,
// no "+", no base prefix, nothing after the digits; a value outside T is no number.
template <typename T>
std::optional<T> ParseInt(std::string_view s, int iBase = 10)
{
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    if (s.empty()) return std::nullopt;
    T tValue{};
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), tValue, iBase);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return tValue;
}

// As ParseInt, and a single leading "+" is taken as well ("+-1" and "-+1" are no numbers).
template <typename T>
std::optional<T> ParseSignedInt(std::string_view s, int iBase = 10)
{
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return std::nullopt;
    }
    return ParseInt<T>(s, iBase);
}

// The local time of now.
std::tm LocalTimeNow();
// Now as local time in a strftime format, for example "%d.%m.%Y %H:%M:%S" or "%H:%M:%S".
std::string LocalTimeText(const char* sFormat);

}  // namespace velmo
