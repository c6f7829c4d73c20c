// Stored command history of the terminal.
#include "session/CommandHistory.h"

#include <algorithm>
#include <cctype>

#include "devicedefs/IniFile.h"

namespace velmo {

namespace {

// Turns the commands typed in a terminal into entries of a settings section and back, and steps
// through them for the command field. On writing, each command is cut to its storage form, checked
// for length and duplicates, then escaped into keys Cmd0, Cmd1 and so on; reading undoes the
// escaping but cannot bring back what the storage form dropped. The walk class holds its own copy
// of the list and touches no file.
constexpr char kHex[] = "0123456789ABCDEF";

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool IsAccessName(std::string_view s)
{
    if (s.size() < 2) return false;
    const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    const char b = static_cast<char>(std::toupper(static_cast<unsigned char>(s[1])));
    // KY and the logger's access commands ON and LQ carry codes; ID a bus id the device is being given.
    return (a == 'K' && b == 'Y') || (a == 'I' && b == 'D') || (a == 'O' && b == 'N') || (a == 'L' && b == 'Q');
}

}  // namespace

std::string CommandHistorySection(std::string_view sDeviceName, std::string_view sInterpreter)
{
    std::string s = "Terminal History " + std::string(sDeviceName) + " (" + std::string(sInterpreter) + ")";
    std::replace(s.begin(), s.end(), '[', '(');
    std::replace(s.begin(), s.end(), ']', ')');
    return s;
}

std::string CommandHistoryStorageForm(std::string_view sCmd)
{
    // VELMO style: an optional bus id of digits, the parameter name, its argument.
    size_t i = 0;
    while (i < sCmd.size() && i < 3 && std::isdigit(static_cast<unsigned char>(sCmd[i]))) ++i;
    // The digits in front stay, so "12KY345" is stored as "12KY", in the case it was typed. A bare
    // "KY" has no argument to drop and falls through unchanged.
    if (IsAccessName(sCmd.substr(i)) && sCmd.size() > i + 2) return std::string(sCmd.substr(0, i + 2));
    // A Modbus request text writing the key register: "SS;9C49;10;CC;DATA;" keeps "SS;9C49;10;CC;".
    if (sCmd.size() > 14 && sCmd[2] == ';' && sCmd.substr(3, 4) == "9C49" && sCmd.substr(7, 4) == ";10;" &&
        sCmd[13] == ';')
        return std::string(sCmd.substr(0, 14));
    return std::string(sCmd);
}

std::string EncodeHistoryEntry(std::string_view sBytes)
{
    std::string s;
    for (const unsigned char c : sBytes) {
        // The mark itself is escaped too, "#" becoming "#23", or decoding could not tell a typed
        // "#0D" from an escaped carriage return.
        if (c < 0x20 || c == '#' || c >= 0x7F) {
            s += '#';
            s += kHex[c >> 4];
            s += kHex[c & 0x0F];
        } else {
            s += static_cast<char>(c);
        }
    }
    return s;
}

std::string DecodeHistoryEntry(std::string_view sText)
{
    std::string s;
    for (size_t i = 0; i < sText.size(); ++i) {
        // A "#" without two hex digits after it is taken as plain text, so "#G1" or a "#" at the
        // end survives decoding.
        if (sText[i] == '#' && i + 2 < sText.size() && HexDigit(sText[i + 1]) >= 0 && HexDigit(sText[i + 2]) >= 0) {
            s += static_cast<char>(HexDigit(sText[i + 1]) * 16 + HexDigit(sText[i + 2]));
            i += 2;
        } else {
            s += sText[i];
        }
    }
    return s;
}

std::vector<std::string> ReadCommandHistory(const TIniFile& Ini, std::string_view sSection)
{
    std::vector<std::string> a;
    for (size_t i = 0; i < TERMINAL_HISTORY_MAX; ++i) {
        const std::string sKey = "Cmd" + std::to_string(i);
        // The first missing number ends the list, so the keys must be written without a gap.
        if (!Ini.ValueExists(sSection, sKey)) break;
        a.push_back(DecodeHistoryEntry(Ini.ReadString(sSection, sKey, "")));
    }
    return a;
}

void WriteCommandHistory(TIniFile& Ini, std::string_view sSection, const std::vector<std::string>& aNewestFirst)
{
    std::vector<std::string> aKeep;
    for (const auto& sCmd : aNewestFirst) {
        if (aKeep.size() >= TERMINAL_HISTORY_MAX) break;
        std::string s = CommandHistoryStorageForm(sCmd);
        // Duplicates are compared in storage form: "KY1" and "KY2" both become "KY" and take one
        // place.
        if (s.empty() || s.size() > TERMINAL_HISTORY_ENTRY_MAX || std::find(aKeep.begin(), aKeep.end(), s) != aKeep.end())
            continue;
        aKeep.push_back(std::move(s));
    }
    // Erasing first removes the higher numbers of a longer older list, which would otherwise be
    // read as its tail.
    Ini.EraseSection(sSection);
    for (size_t i = 0; i < aKeep.size(); ++i)
        Ini.WriteString(sSection, "Cmd" + std::to_string(i), EncodeHistoryEntry(aKeep[i]));
}

void TCommandHistoryWalk::SetEntries(std::vector<std::string> aNewestFirst)
{
    aEntries = std::move(aNewestFirst);
    iPos = -1;
}

void TCommandHistoryWalk::Add(const std::string& sCmd)
{
    aEntries.insert(aEntries.begin(), sCmd);
    iPos = -1;
}

std::optional<std::string> TCommandHistoryWalk::Up(const std::string& sField)
{
    if (iPos + 1 >= static_cast<int>(aEntries.size())) return std::nullopt;
    // Only the first step up saves the typed text; later steps would overwrite it with a history
    // entry.
    if (iPos < 0) sDraft = sField;
    ++iPos;
    return aEntries[static_cast<size_t>(iPos)];
}

std::optional<std::string> TCommandHistoryWalk::Down()
{
    if (iPos < 0) return std::nullopt;
    --iPos;
    return iPos < 0 ? sDraft : aEntries[static_cast<size_t>(iPos)];
}

}  // namespace velmo
