// Hexadecimal texts, name comparison, trimming and local time stamps.
#include "devicedefs/TextBytes.h"

namespace velmo {

std::string HexText(uint64_t uValue, int iMinDigits)
{
    // 64 bits at four per digit give at most 16 digits.
    char acBuf[16];
    int n = 0;
    // Runs at least once so that zero yields "0". Digits arrive lowest first and are reversed
    // below: 0x25 with iMinDigits 4 gives "0025".
    do {
        acBuf[n++] = HexDigitChar(static_cast<unsigned>(uValue & 0xFu));
        uValue >>= 4;
    } while (uValue != 0);
    std::string s;
    if (iMinDigits > n) s.assign(static_cast<size_t>(iMinDigits - n), '0');
    while (n > 0) s += acBuf[--n];
    return s;
}

std::string BytesToHex(std::string_view sBytes, std::string_view sAfterEach)
{
    std::string s;
    s.reserve(sBytes.size() * (2 + sAfterEach.size()));
    for (const char c : sBytes) {
        // Without the cast, a negative char would be sign-extended before the shift.
        const auto u = static_cast<uint8_t>(c);
        s += HexDigitChar(u >> 4u);
        s += HexDigitChar(u);
        s += sAfterEach;
    }
    return s;
}

std::string BytesToHexJoined(std::string_view sBytes, std::string_view sBetween)
{
    std::string s = BytesToHex(sBytes, sBetween);
    // A non-empty result ends with one sBetween, so the subtraction cannot underflow.
    if (!s.empty()) s.resize(s.size() - sBetween.size());
    return s;
}

// Folds only A to Z, independent of locale; bytes from 0x80 up must match exactly.
bool SameText(std::string_view a, std::string_view b)
{
    const auto Lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

namespace {

// The cast keeps bytes from 0x80 up from counting as control characters where char is signed.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// The result views the caller's bytes, which must outlive it.
template <typename F>
std::string_view TrimIf(std::string_view s, F&& IsTrimmed)
{
    while (!s.empty() && IsTrimmed(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsTrimmed(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string_view Trim(std::string_view s) { return TrimIf(s, IsBlankOrControl); }
std::string_view TrimSpaceTab(std::string_view s) { return TrimIf(s, IsSpaceOrTab); }

std::tm LocalTimeNow()
{
    const std::time_t t = std::time(nullptr);
    std::tm tmLocal{};
    // Fills the local struct rather than the static buffer localtime shares between callers.
    localtime_r(&t, &tmLocal);
    return tmLocal;
}

std::string LocalTimeText(const char* sFormat)
{
    const std::tm tmLocal = LocalTimeNow();
    char acBuf[64];
    // Returns 0 when the text and its terminator exceed 64 bytes, which gives an empty string.
    const size_t n = std::strftime(acBuf, sizeof acBuf, sFormat, &tmLocal);
    return std::string(acBuf, n);
}

}  // namespace velmo
