// UTF-8 / Windows-1252 / ISO 8859-1 conversions for the file boundary.
#include "devicedefs/Encoding.h"

#include <array>
#include <cstdint>

namespace velmo {

namespace {

// Code points of the bytes 0x80..0x9F in Windows-1252; the five unassigned bytes keep their C1 value.
constexpr std::array<char32_t, 32> CP1252_HIGH_CODES{0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& s, char32_t c)
{
    if (c < 0x80) {
        s.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        s.push_back(static_cast<char>(0xC0 | (c >> 6)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        s.push_back(static_cast<char>(0xE0 | (c >> 12)));
        s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        s.push_back(static_cast<char>(0xF0 | (c >> 18)));
        s.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Length of the well-formed UTF-8 sequence at s[i] and its code point; 0 when it is not well-formed.
size_t DecodeUtf8At(std::string_view s, size_t i, char32_t& c)
{
    const auto b0 = static_cast<uint8_t>(s[i]);
    if (b0 < 0x80) {
        c = b0;
        return 1;
    }
    size_t n;
    char32_t cMin;
    if ((b0 & 0xE0) == 0xC0) {
        n = 2;
        c = b0 & 0x1F;
        cMin = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3;
        c = b0 & 0x0F;
        cMin = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4;
        c = b0 & 0x07;
        cMin = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto b = static_cast<uint8_t>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b & 0x3F);
    }
    if (c < cMin || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return n;
}

// A single-byte code: the code point of every byte 0x80..0xFF (bytes below 0x80 are ASCII in both codes).
using TSingleByteHigh = std::array<char32_t, 128>;

constexpr TSingleByteHigh MakeHighTable(bool bCp1252)
{
    TSingleByteHigh a{};
    for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<char32_t>(0x80 + i);
    if (bCp1252)
        for (size_t i = 0; i < CP1252_HIGH_CODES.size(); ++i) a[i] = CP1252_HIGH_CODES[i];
    return a;
}

constexpr TSingleByteHigh CP1252_HIGH = MakeHighTable(true);
constexpr TSingleByteHigh LATIN1_HIGH = MakeHighTable(false);

// The byte of a code point in the code, or -1.
int SingleByte(const TSingleByteHigh& Code, char32_t c)
{
    if (c < 0x80) return static_cast<int>(c);
    if (c <= 0xFF && Code[c - 0x80] == c) return static_cast<int>(c);  // most characters stand at their own byte
    for (size_t i = 0; i < Code.size(); ++i)
        if (Code[i] == c) return static_cast<int>(0x80 + i);
    return -1;
}

std::string SingleByteToUtf8(const TSingleByteHigh& Code, std::string_view sBytes)
{
    std::string s;
    s.reserve(sBytes.size() + sBytes.size() / 4);
    for (char ch : sBytes) {
        const auto b = static_cast<uint8_t>(ch);
        AppendUtf8(s, b < 0x80 ? char32_t(b) : Code[b - 0x80]);
    }
    return s;
}

// A character without a byte in the code becomes "?" and clears *pbAllFit; invalid UTF-8 is taken byte by byte.
std::string Utf8ToSingleByte(const TSingleByteHigh& Code, std::string_view sUtf8, bool* pbAllFit)
{
    std::string s;
    s.reserve(sUtf8.size());
    bool bAllFit = true;
    char32_t c;
    for (size_t i = 0; i < sUtf8.size();) {
        const size_t n = DecodeUtf8At(sUtf8, i, c);
        if (n == 0) {  // not UTF-8 here: the byte is already one of the code
            s.push_back(sUtf8[i]);
            ++i;
            continue;
        }
        const int b = SingleByte(Code, c);
        if (b < 0) {
            bAllFit = false;
            s.push_back('?');
        } else {
            s.push_back(static_cast<char>(b));
        }
        i += n;
    }
    if (pbAllFit) *pbAllFit = bAllFit;
    return s;
}

}  // namespace

bool IsValidUtf8(std::string_view sBytes)
{
    char32_t c;
    for (size_t i = 0; i < sBytes.size();) {
        const size_t n = DecodeUtf8At(sBytes, i, c);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string Cp1252ToUtf8(std::string_view sBytes) { return SingleByteToUtf8(CP1252_HIGH, sBytes); }

std::string Utf8ToCp1252(std::string_view sUtf8, bool* pbAllFit)
{
    return Utf8ToSingleByte(CP1252_HIGH, sUtf8, pbAllFit);
}

bool FitsCp1252(std::string_view sUtf8)
{
    char32_t c;
    for (size_t i = 0; i < sUtf8.size();) {
        const size_t n = DecodeUtf8At(sUtf8, i, c);
        if (n == 0 || SingleByte(CP1252_HIGH, c) < 0) return false;
        i += n;
    }
    return true;
}

std::string Latin1ToUtf8(std::string_view sBytes) { return SingleByteToUtf8(LATIN1_HIGH, sBytes); }

std::string Utf8ToLatin1(std::string_view sUtf8, bool* pbAllFit)
{
    return Utf8ToSingleByte(LATIN1_HIGH, sUtf8, pbAllFit);
}

std::string DecodeFileText(std::string_view sFileBytes)
{
    if (sFileBytes.substr(0, 3) == "\xEF\xBB\xBF") sFileBytes.remove_prefix(3);
    if (IsValidUtf8(sFileBytes)) return std::string(sFileBytes);
    return Cp1252ToUtf8(sFileBytes);
}

std::string EncodeFileText(std::string_view sUtf8)
{
    if (!IsValidUtf8(sUtf8)) return std::string(sUtf8);  // raw bytes: write them as they are
    bool bAllFit = false;
    std::string s1252 = Utf8ToCp1252(sUtf8, &bAllFit);
    // 1252 bytes that happen to form valid UTF-8 (e.g. "Ã¤") would be read back as other characters.
    if (bAllFit && (s1252 == sUtf8 || !IsValidUtf8(s1252))) return s1252;
    return std::string(sUtf8);
}

std::string_view CutUtf8(std::string_view sUtf8, size_t uMaxBytes)
{
    if (sUtf8.size() <= uMaxBytes) return sUtf8;
    // When the byte after the cut continues a character that starts at most three bytes earlier, cut before
    // that character; other bytes (not UTF-8) are cut where they are.
    size_t k = uMaxBytes;
    int iSteps = 0;
    while (k > 0 && iSteps < 3 && (static_cast<uint8_t>(sUtf8[k]) & 0xC0) == 0x80) {
        --k;
        ++iSteps;
    }
    if (k < uMaxBytes && static_cast<uint8_t>(sUtf8[k]) >= 0xC0) return sUtf8.substr(0, k);
    return sUtf8.substr(0, uMaxBytes);
}

}  // namespace velmo
