// Where the program finds its product data and where it writes its own files.
// Owned by the device-definition subsystem; used by the GUI, the CLI and the simulator at start-up.
#pragma once

#include <filesystem>

namespace velmo {

// Files of the data folder.
inline constexpr char PROGRAM_OPTIONS_FILE[] = "VelmoDeviceUtility.ini";
inline constexpr char SURFACE_CFG_FILE[] = "VelmoDeviceUtility_SurfaceCfg.ini";
inline constexpr char SURFACE_CFG_DEFAULT_FILE[] = "VelmoDeviceUtility_SurfaceCfg_DEFAULT";
inline constexpr char DEVICE_ERROR_LOG_FILE[] = "VelmoDeviceUtility_Error.txt";
inline constexpr char KVR_CFG_FILE[] = "KvrCfg.ini";

struct TDataFolders {
    std::filesystem::path DataDir;   // definition files, pictures, manuals, program options
    std::filesystem::path WriteDir;  // surface settings, error log, KvrCfg.ini
    std::filesystem::path UserDefsDir = {};  // the user's own definition files (read after DataDir); may be empty
};

// The folder of the running executable (from /proc/self/exe).
std::filesystem::path ExecutableFolder();

// True when Folder holds at least one device definition file (an "*.ini" with a [VelmoDeviceUtility] section).
bool HoldsDefinitionFiles(const std::filesystem::path& Folder);

// The data folder: ExeDir when it holds definition files (portable layout), else ExeDir/../share/
// velmo-device-utility when that exists (installed layout), else ExeDir.
std::filesystem::path FindDataFolder(const std::filesystem::path& ExeDir);

// True when a file can be created in Folder (tested by creating and removing one).
bool IsWritableFolder(const std::filesystem::path& Folder);

// DataDir when it is writable, else $XDG_CONFIG_HOME/velmo-device-utility ($HOME/.config/... when unset),
// created if needed.
std::filesystem::path FindWriteFolder(const std::filesystem::path& DataDir);

// $XDG_CONFIG_HOME/velmo-device-utility ($HOME/.config/... when unset), created if needed; Fallback when neither
// variable is set.
std::filesystem::path UserWriteFolder(const std::filesystem::path& Fallback);

// Where a user puts definition files of their own: $XDG_DATA_HOME/velmo-device-utility ($HOME/.local/share/...
// when unset; empty when neither variable is set). The shipped data folder belongs to the package manager.
std::filesystem::path UserDefinitionFolder();

// The folders for an executable folder. In the installed layout the write folder is always the user's.
TDataFolders FindDataFolders(const std::filesystem::path& ExeDir);

}  // namespace velmo
