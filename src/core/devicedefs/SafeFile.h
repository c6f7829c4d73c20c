// The one way the programs write a file: a temporary file created exclusively beside the target, written,
// fsync'ed and renamed over it, nothing left behind on failure; and dated backups that never replace one another.
// Owned by the device-definition subsystem; used by every writer of the programs.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velmo {

// Writes sBytes to FileName. An existing file is replaced only when it is a regular file (a symlink, FIFO, device
// node or folder of that name is left as it is: EEXIST); its permission bits are kept, a new file gets 0644.
// On failure false, errno says why, and neither a temporary file nor a changed target is left.
bool WriteFileSafely(const std::filesystem::path& FileName, std::string_view sBytes);

// Keeps a copy of the regular file sSource under sBackupName, created exclusively: when that name is taken, the
// copy gets "-1", "-2", ... before its extension (up to 99). Returns the backup's path, "" (errno set) when none
// could be made.
std::string CreateBackupExclusively(const std::filesystem::path& Source, const std::string& sBackupName);

// Creates FileName exclusively with sBytes (fsync'ed); when it is taken, "-1", "-2", ... before the extension.
// Returns the path written, "" (errno set) on failure, nothing left behind.
std::string CreateFileExclusively(const std::string& sFileName, std::string_view sBytes);

// Creates FileName with sBytes unless the name is taken (false, errno EEXIST): written and fsync'ed under a
// temporary name beside it, then linked to its name (renamed without replacing where the file system has no hard
// links), so the name never shows part of the file and never replaces one. A new file gets 0644.
bool CreateNewFileSafely(const std::filesystem::path& FileName, std::string_view sBytes);

// "name-N.ext" for "name.ext" (N > 0), the name itself for N = 0.
std::string NumberedFileName(const std::string& sFileName, int iNumber);

}  // namespace velmo
