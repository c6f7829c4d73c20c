// Test support: byte strings for the tests: from numbers or hex text, whole files, patterns, and a CRC-16/MODBUS
// worked out bit by bit apart from the program's table, so a test does not check the program against itself.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::test {

// {0x01, 0x03} -> "\x01\x03"
inline std::string Bytes(std::initializer_list<int> aValues)
{
    std::string s;
    for (const int i : aValues) s += static_cast<char>(i);
    return s;
}

// "01 03 0A" -> "\x01\x03\x0A" (blanks between the pairs are skipped).
inline std::string HexBytes(std::string_view sHex)
{
    auto Digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::string s;
    for (size_t i = 0; i + 1 < sHex.size();) {
        if (sHex[i] == ' ') {
            ++i;
            continue;
        }
        s += static_cast<char>(Digit(sHex[i]) * 16 + Digit(sHex[i + 1]));
        i += 2;
    }
    return s;
}

// The whole file as bytes (empty when it cannot be read).
inline std::string ReadFile(const std::filesystem::path& Path)
{
    std::ifstream In(Path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(In)), {});
}

inline void WriteFile(const std::filesystem::path& Path, std::string_view s)
{
    std::ofstream(Path, std::ios::binary | std::ios::trunc) << s;
}

// The lines of a text, split at LF with a CR before it dropped (text after the last line end counts as a line).
inline std::vector<std::string> TextLines(std::string_view sText)
{
    std::vector<std::string> a;
    while (!sText.empty()) {
        const size_t n = sText.find('\n');
        std::string_view sLine = sText.substr(0, n);
        if (!sLine.empty() && sLine.back() == '\r') sLine.remove_suffix(1);
        a.emplace_back(sLine);
        sText.remove_prefix(n == std::string_view::npos ? sText.size() : n + 1);
    }
    return a;
}

// n bytes of a fixed pseudo-random sequence (the same for the same seed).
inline std::vector<uint8_t> Pattern(size_t n, uint32_t uSeed = 1)
{
    std::vector<uint8_t> a(n);
    uint32_t x = uSeed;
    for (auto& b : a) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    return a;
}

inline std::string PatternText(size_t n, uint32_t uSeed = 1)
{
    const std::vector<uint8_t> a = Pattern(n, uSeed);
    return std::string(a.begin(), a.end());
}

// CRC-16/MODBUS bit by bit (reflected 0xA001, start 0xFFFF); chain by passing the last result as uStart.
inline uint16_t Crc16ModbusBitwise(std::string_view s, uint16_t uStart = 0xFFFF)
{
    uint16_t u = uStart;
    for (const char c : s) {
        u ^= static_cast<uint8_t>(c);
        for (int i = 0; i < 8; ++i) u = (u & 1) ? static_cast<uint16_t>((u >> 1) ^ 0xA001) : static_cast<uint16_t>(u >> 1);
    }
    return u;
}

}  // namespace velmo::test
