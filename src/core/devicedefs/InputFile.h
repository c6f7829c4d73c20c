// Files the user or the data folder hands the program to read whole (device definitions, logger configuration
// texts, firmware images): regular files only, each kind with a size cap, and one clear reason when refused.
// Owned by the device-definition subsystem; used by every reader of such files and checked by velmo before a
// port is opened.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace velmo {

// Largest file of each kind that is read. A definition file of the data folder is some ten kilobytes, a logger
// configuration text some tens, a firmware image of the sensors' controllers well under a megabyte.
inline constexpr uintmax_t DEFINITION_FILE_MAX_BYTES = 4u << 20;
inline constexpr uintmax_t CONFIGURATION_FILE_MAX_BYTES = 4u << 20;
inline constexpr uintmax_t FIRMWARE_FILE_MAX_BYTES = 4u << 20;

// Checks that FileName names a regular file (symlinks followed) of at most uMaxBytes without opening it, so a
// FIFO or a device node is never touched. On refusal false and sError = "cannot read FILE: <reason>", the reason
// in lower case: "is a directory", "not a regular file", "larger than N bytes", or the system's text
// ("no such file or directory", "permission denied", ...).
bool CheckInputFile(const std::filesystem::path& FileName, uintmax_t uMaxBytes, std::string& sError);

// Reads the whole file after the same checks; a read error or a file that grows past the cap while being read
// is refused the same way. sBytes is empty on refusal.
bool ReadInputFile(const std::filesystem::path& FileName, uintmax_t uMaxBytes, std::string& sBytes,
                   std::string& sError);

// "cannot read FILE: <reason>" for an errno value.
std::string InputFileErrorText(const std::filesystem::path& FileName, int iErrno);

}  // namespace velmo
