// The terminal's command history as it is kept across runs: one list per device type in the surface settings file,
// newest first, capped, and never holding the argument of an access command (a typed key or bus id).
// Owned by the session subsystem (terminal); the terminal window loads and stores it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

class TIniFile;

inline constexpr size_t TERMINAL_HISTORY_MAX = 50;
// Longest command kept (in storage form): 50 of them, each written as up to three characters a byte, stay far
// below the settings file's read cap (DEFINITION_FILE_MAX_BYTES), so a history can never make the file unreadable.
inline constexpr size_t TERMINAL_HISTORY_ENTRY_MAX = 1024;

// The section of a device type ("Terminal History " + name + " (" + interpreter + ")"), brackets replaced.
std::string CommandHistorySection(std::string_view sDeviceName, std::string_view sInterpreter);

// What is stored of a submitted command: a "KY", "ON", "LQ" or "ID" command (optionally after its bus id) keeps only its name,
// a Modbus write to the key register 40009 only its header; every other command is stored as sent.
std::string CommandHistoryStorageForm(std::string_view sCmd);

// Bytes as settings text: control characters, "#" and bytes from 0x7F on as "#HH"; the reverse.
std::string EncodeHistoryEntry(std::string_view sBytes);
std::string DecodeHistoryEntry(std::string_view sText);

// The stored list, newest first (at most TERMINAL_HISTORY_MAX entries).
std::vector<std::string> ReadCommandHistory(const TIniFile& Ini, std::string_view sSection);
// Replaces the section with the newest TERMINAL_HISTORY_MAX entries of aNewestFirst, in storage form, each command
// once (its newest place); a command longer than TERMINAL_HISTORY_ENTRY_MAX is not kept.
void WriteCommandHistory(TIniFile& Ini, std::string_view sSection, const std::vector<std::string>& aNewestFirst);

// Up and Down in the command field walk the history like a shell: Up shows the next older command, Down the next
// newer one and, past the newest, what was being typed before the walk. Sending or a new entry ends the walk.
class TCommandHistoryWalk {
public:
    // Newest first, as the list shows it.
    void SetEntries(std::vector<std::string> aNewestFirst);
    void Add(const std::string& sCmd);
    // The text the field shows now, or nullopt when there is nothing further (the field stays).
    std::optional<std::string> Up(const std::string& sField);
    std::optional<std::string> Down();
    void EndWalk() { iPos = -1; }
    int Position() const { return iPos; }  // -1: not walking, else the index of the entry shown

private:
    std::vector<std::string> aEntries;
    std::string sDraft;
    int iPos = -1;
};

}  // namespace velmo
