// The program's own settings files: the program options ("VelmoDeviceUtility.ini": Test button, serial port
// map overrides) and the main window's surface settings, as plain records the windows apply.
// Owned by the device-definition subsystem; the "changed" flag and the question before loading belong to the window.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "devicedefs/DataFolder.h"
#include "devicedefs/IniFile.h"

namespace velmo {

inline constexpr int DEF_READ_TIMEOUT = 500;
inline constexpr int DEF_WRITE_TIMEOUT = 500;
inline constexpr int DEF_AFTER_CMD_TIMEOUT = 20;
// The private-network address the IP field shows until the user types another.
inline constexpr char DEF_IP_ADDRESS[] = "192.168.1.100";
inline constexpr char DEF_IP_PORT[] = "23";

// One COMn=PATH entry of section [Serial Ports].
struct TSerialPortOverride {
    int iComNo = 0;
    std::string sPath;
    bool operator==(const TSerialPortOverride&) const = default;
};

// The KVR logger's access commands are settings, so a logger with other codes needs no new program.
inline constexpr char DEF_KVR_ACCESS_CMD[] = "LQ0904";
inline constexpr char DEF_KVR_RESET_ACCESS_CMD[] = "ON896";

struct TProgramOptions {
    bool bShowTestButton = false;                               // [GENERAL] "Test Button" is exactly "1"
    std::vector<TSerialPortOverride> aSerialPortOverrides;      // [Serial Ports], file order, COM1..COM255
    std::string sKvrAccessCmd = DEF_KVR_ACCESS_CMD;             // [KVR] "Access Command"
    std::string sKvrResetAccessCmd = DEF_KVR_RESET_ACCESS_CMD;  // [KVR] "Reset Access Command"
};

TProgramOptions ReadProgramOptions(const TIniFile& Ini);
// Reads Folder/VelmoDeviceUtility.ini; a missing file gives the defaults.
TProgramOptions ReadProgramOptions(const std::filesystem::path& Folder);
// The options file of the user's write folder when it has one, else the data folder's.
TProgramOptions ReadProgramOptions(const TDataFolders& Folders);

// The port map overrides alone (what the transport's PortMap applies over its defaults).
std::vector<TSerialPortOverride> ReadSerialPortOverrides(const TIniFile& Ini);
std::vector<TSerialPortOverride> ReadSerialPortOverrides(const std::filesystem::path& Folder);
std::vector<TSerialPortOverride> ReadSerialPortOverrides(const TDataFolders& Folders);

// Position and size of a window in pixels.
struct TWindowRect {
    int iTop = 0;
    int iLeft = 0;
    int iWidth = 0;
    int iHeight = 0;
    bool operator==(const TWindowRect&) const = default;
};

// The main window's search settings and three window rectangles. The defaults are those the window starts with.
struct TSurfaceSettings {
    std::string sIPAddress = DEF_IP_ADDRESS;
    std::string sPortNo = DEF_IP_PORT;
    // Texts of the checked entries, in file order when read. Empty after reading = the section had no entry and
    // the window keeps its own marks.
    std::vector<std::string> aCheckedComPorts;
    std::vector<std::string> aCheckedBaudrates;
    bool bCheckID = false;
    std::string sStartID = "1";
    std::string sEndID = "1";
    std::string sReadTimeout = "500";
    std::string sWriteTimeout = "500";
    std::string sAfterCmdTimeout = "20";
    bool bStopAfter1FoundDevice = false;
    bool bShowIOData = false;
    TWindowRect MainForm{0, 0, 898, 504};
    TWindowRect TerminalForm{0, 0, 572, 455};
    TWindowRect MeasValForm{0, 0, 543, 338};

    bool operator==(const TSurfaceSettings&) const = default;
};

// A check-list as the window holds it: item texts and their marks (same length).
struct TCheckList {
    std::vector<std::string> aItems;
    std::vector<bool> aChecked;
};

// The file to load: the surface settings file of WriteDir, else of DataDir, else the "_DEFAULT" file; empty when
// none exists (then the window asks nothing and keeps its defaults).
std::filesystem::path FindSurfaceSettingsFile(const TDataFolders& Folders);
std::filesystem::path FindSurfaceSettingsFile(const std::filesystem::path& Folder);

TSurfaceSettings ReadSurfaceSettings(const TIniFile& Ini);
// A file that cannot be read gives the defaults.
TSurfaceSettings ReadSurfaceSettings(const std::filesystem::path& FileName);

// "Checked ..." rule: when aValues is not empty, unmark every item, then mark the first item equal to each value;
// values without an item are skipped. An empty aValues leaves the marks alone.
void ApplyCheckedEntries(const std::vector<std::string>& aValues, TCheckList& List);

// Writes the settings into Ini (other keys keep their values): when a list has items its section is erased and
// rewritten with one "COM_Port"/"Baudrate" + index key per checked item.
void WriteSurfaceSettings(TIniFile& Ini, const TSurfaceSettings& Settings, const TCheckList& ComPorts,
                          const TCheckList& Baudrates);
// Opens FileName (WriteDir/SURFACE_CFG_FILE; a missing file starts empty), writes the settings, saves atomically.
// Call only when a setting changed. False when the file could not be written. A file that could not be read is
// kept aside first (TIniFile::LoadForUpdate); *pNotice then says so, for the window to show.
bool WriteSurfaceSettings(const std::filesystem::path& FileName, const TSurfaceSettings& Settings,
                          const TCheckList& ComPorts, const TCheckList& Baudrates, std::string* pNotice = nullptr);

}  // namespace velmo
