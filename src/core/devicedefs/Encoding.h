// Text encodings at the file boundary: files we share with the Windows program are UTF-8 or Windows-1252,
// everything inside the program is UTF-8. Owned by the device-definition subsystem.
#pragma once

#include <string>
#include <string_view>

namespace velmo {

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view sBytes);

// Windows-1252 bytes to UTF-8. The five bytes without a character in 1252 (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to
// the C1 control of the same value, as Windows does.
std::string Cp1252ToUtf8(std::string_view sBytes);

// UTF-8 to Windows-1252; a character without a 1252 byte becomes "?" and clears *pbAllFit.
// Invalid UTF-8 is taken byte by byte as 1252.
std::string Utf8ToCp1252(std::string_view sUtf8, bool* pbAllFit = nullptr);

// True when every character of the UTF-8 text has a Windows-1252 byte.
bool FitsCp1252(std::string_view sUtf8);

// ISO 8859-1 (the logger's configuration text) in both directions; characters above U+00FF become "?".
std::string Latin1ToUtf8(std::string_view sBytes);
std::string Utf8ToLatin1(std::string_view sUtf8, bool* pbAllFit = nullptr);

// Reading a shared file: a leading UTF-8 byte-order mark is dropped; the rest is taken as UTF-8 when it is valid
// UTF-8, else as Windows-1252. The result is UTF-8.
std::string DecodeFileText(std::string_view sFileBytes);

// Writing a shared file: Windows-1252 when every character fits and the 1252 bytes could not be mistaken for UTF-8
// when read back; otherwise UTF-8 (without byte-order mark).
std::string EncodeFileText(std::string_view sUtf8);

// Cuts UTF-8 text to at most uMaxBytes bytes without splitting a character (for ShortStr fields from files).
std::string_view CutUtf8(std::string_view sUtf8, size_t uMaxBytes);

}  // namespace velmo
