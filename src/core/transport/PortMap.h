// COM port numbers <-> device paths, and what the system knows about each port's adapter.
// Owned by transport; where a line is named by its number only (an interface text, a device block, "COMn" on the
// command line) the process-wide map gives it its device, and the line carries the path from there on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "devicedefs/DataFolder.h"
#include "devicedefs/ProgramSettings.h"
#include "transport/SerialSettings.h"

namespace velmo {

inline constexpr int32_t PORTMAP_MAX_COM_NO = 255;
// The list helpers show COM1..COM81.
inline constexpr int32_t PORTMAP_LIST_COM_COUNT = 81;

// (COM number, device path) entries, as the program options file's [Serial Ports] section holds them.
using TPortOverrides = std::vector<TSerialPortOverride>;

class TPortMap {
public:
    // The default assignment: COM1..32 = /dev/ttyS0..31, COM33..64 = /dev/ttyUSB0..31, COM65..81 = /dev/ttyACM0..16.
    TPortMap();
    // The defaults with overrides: an entry replaces or adds COMn; an empty path removes COMn.
    explicit TPortMap(const TPortOverrides& tOverrides);
    void ApplyOverrides(const TPortOverrides& tOverrides);

    // Device path of COMn (1-based), empty when the number is not mapped.
    std::string PathOf(int32_t iComNo) const;
    // COM number (1-based) of a device path, -1 when none maps to it; an override wins over a default.
    int32_t ComNoOf(const std::string& sPath) const;
    // True for a /dev/ttyS port: only real UARTs count as present there.
    bool IsPlatformUart(int32_t iComNo) const;

private:
    std::vector<std::string> aPaths;  // index = COM number
};

// The process-wide map (defaults until set). Thread-safe.
TPortMap GetPortMap();
void SetPortMap(const TPortMap& tMap);
// COMn with its device path from the process-wide map (the path empty when the number is not mapped): where a
// line named by its number (an interface text, a device block) gets its device.
TSerialPort SerialPortOf(int32_t iComNo);
// Sets the process-wide map from the defaults plus section [Serial Ports] of Folder/VelmoDeviceUtility.ini
// (or of the options file the data folders name).
void LoadPortMap(const std::filesystem::path& Folder);
void LoadPortMap(const TDataFolders& Folders);

// What is known about the adapter behind a port (from udev / sysfs); empty texts when unknown.
struct TPortInfo {
    int32_t iComNo = -1;
    std::string sPath;
    std::string sDriver;
    std::string sManufacturer;
    std::string sProduct;
    std::string sSerialNumber;
    std::string sVidPid;  // "0403:6001"
    // Why this user may not open the port ("permission denied; the user must be in the group ..."), empty when
    // nothing stands in the way.
    std::string sNoAccess;
    // One line for lists, e.g. "FTDI FT232R USB UART (SN A12345) [0403:6001]"; empty when nothing is known. A port
    // the user may not open ends in "no access: " and the reason.
    std::string Description() const;
};

// Adapter details of one device path.
TPortInfo GetPortInfo(const std::string& sPath);
// Every present port of the process-wide map, in COM number order, with its details.
std::vector<TPortInfo> EnumeratePorts();

}  // namespace velmo
