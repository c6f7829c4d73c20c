// COM number <-> device path map (see PortMap.h).
#include "transport/PortMap.h"

#include <memory>
#include <mutex>

namespace velmo {

// A table indexed by COM number holds the device paths, with unmapped numbers left empty.
// Overrides are laid over the defaults, and lookups by number or path search the result. One
// process-wide map sits behind a mutex: SetPortMap replaces it whole, and GetPortMap hands out a
// copy that later changes do not touch.
TPortMap::TPortMap() : aPaths(PORTMAP_MAX_COM_NO + 1)
{
    for (int i = 0; i < 32; ++i) {
        aPaths[1 + i] = "/dev/ttyS" + std::to_string(i);
        aPaths[33 + i] = "/dev/ttyUSB" + std::to_string(i);
    }
    for (int i = 0; i <= 16; ++i)
        aPaths[65 + i] = "/dev/ttyACM" + std::to_string(i);
}

TPortMap::TPortMap(const TPortOverrides& tOverrides) : TPortMap()
{
    ApplyOverrides(tOverrides);
}

void TPortMap::ApplyOverrides(const TPortOverrides& tOverrides)
{
    // Entries are applied in order, so the last one for a number wins; numbers outside 1 to 255
    // are skipped.
    for (const TSerialPortOverride& t : tOverrides)
        if (t.iComNo >= 1 && t.iComNo <= PORTMAP_MAX_COM_NO)
            aPaths[static_cast<size_t>(t.iComNo)] = t.sPath;
}

std::string TPortMap::PathOf(int32_t iComNo) const
{
    if (iComNo < 1 || iComNo > PORTMAP_MAX_COM_NO)
        return {};
    return aPaths[static_cast<size_t>(iComNo)];
}

int32_t TPortMap::ComNoOf(const std::string& sPath) const
{
    // Without this test an empty path would match the first unmapped number.
    if (sPath.empty())
        return -1;
    for (int32_t n = 1; n <= PORTMAP_MAX_COM_NO; ++n)
        if (aPaths[static_cast<size_t>(n)] == sPath)
            return n;
    return -1;
}

bool TPortMap::IsPlatformUart(int32_t iComNo) const
{
    // Searching backwards from position 0 makes this a prefix test; an unmapped number has an
    // empty path and gives false.
    return PathOf(iComNo).rfind("/dev/ttyS", 0) == 0;
}

namespace {

std::mutex mtxPortMap;
std::shared_ptr<const TPortMap> pPortMap;

}  // namespace

TPortMap GetPortMap()
{
    std::lock_guard<std::mutex> lock(mtxPortMap);
    // The defaults are built on first use, under the lock, so two first callers cannot both create
    // them.
    if (!pPortMap)
        pPortMap = std::make_shared<const TPortMap>();
    return *pPortMap;
}

void SetPortMap(const TPortMap& tMap)
{
    // The copy is made before the lock is taken, which keeps the locked part down to a pointer
    // swap.
    auto p = std::make_shared<const TPortMap>(tMap);
    std::lock_guard<std::mutex> lock(mtxPortMap);
    pPortMap = std::move(p);
}

TSerialPort SerialPortOf(int32_t iComNo)
{
    return TSerialPort{iComNo, GetPortMap().PathOf(iComNo)};
}

void LoadPortMap(const std::filesystem::path& Folder)
{
    SetPortMap(TPortMap(ReadSerialPortOverrides(Folder)));
}

void LoadPortMap(const TDataFolders& Folders)
{
    SetPortMap(TPortMap(ReadSerialPortOverrides(Folders)));
}

}  // namespace velmo
