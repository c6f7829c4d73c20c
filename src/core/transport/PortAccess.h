// Why a serial port the user names cannot be opened by this user: the permission hint that names the group
// owning the device node (dialout on Debian). Owned by the transport subsystem; used by the front ends before
// they open a port.
#pragma once

#include <string>

namespace velmo {

// Empty when the calling user may read and write sPath (or it does not exist: that is reported elsewhere);
// otherwise a sentence such as "permission denied on /dev/ttyUSB0: the user must be in the group dialout
// (sudo adduser $USER dialout, then log in again)".
std::string PortPermissionProblem(const std::string& sPath);
// What grants access to sPath: "the user must be in the group dialout (sudo adduser $USER dialout, then log in
// again)", with the group that owns the device node when the node gives its group any rights.
std::string PortGroupHint(const std::string& sPath);

}  // namespace velmo
