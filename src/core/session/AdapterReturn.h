// Finding a pulled serial adapter again: what identifies it while it is open, and where it is once it is back.
// Owned by the session subsystem; the terminal session uses it to reopen its channel after a re-plug.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "transport/PortMap.h"

namespace velmo {

struct TAdapterIdentity {
    int32_t iComNo = -1;        // the interface's COM number
    std::string sPath;          // its device path when it was opened
    std::string sSerialNumber;  // the USB serial number, empty when the adapter has none (or is no USB device)
};

// The identity of the adapter behind COMn now (path from the port map, serial number from udev/sysfs).
TAdapterIdentity CurrentAdapterIdentity(int32_t iComNo);

// Where the lost adapter is back: with a serial number, the path of the present port with that number (it may come
// back under another name); without one, its old path once that exists again and carries no other adapter's serial
// number. Empty while it is not back.
std::string FindReturnedAdapter(const TAdapterIdentity& Lost, const std::vector<TPortInfo>& Present,
                                const std::function<TPortInfo(const std::string&)>& InfoOfPath);

}  // namespace velmo
