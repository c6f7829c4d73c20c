// Why a serial port cannot be opened, in the words every front end shows: the port named as its user knows it
// ("COM2 (/dev/ttyUSB0)") and the reason, with the group that grants access when the permissions refuse it.
// Owned by the transport subsystem; used by the serial port, the port list, the search and the front ends.
#pragma once

#include <string>

#include "transport/SerialSettings.h"

namespace velmo {

// "COM2 (/dev/ttyUSB0)"; "COM2" when no device is assigned to the number, the path alone without a COM number.
std::string PortName(const TSerialPort& Port);
// What stands in the way of opening sPath, found without opening it (opening a UART moves its modem lines):
// ENOENT missing, ENOTTY no character device, EACCES refused to this user; 0 when nothing is seen from outside.
int PortAccessError(const std::string& sPath);
// The reason for errno iErr in words: "no such device", "permission denied; the user must be in the group dialout
// (sudo adduser $USER dialout, then log in again)", "in use by another program", "not a serial port", otherwise
// the system's text.
std::string PortErrorReason(const std::string& sPath, int iErr);
// "cannot open COM2 (/dev/ttyUSB0): no such device". With iErr 0 the reason is looked up with PortAccessError.
std::string PortOpenFailure(const TSerialPort& Port, int iErr = 0);

// Empty when the calling user may read and write sPath (or it does not exist: that is reported elsewhere);
// otherwise PortOpenFailure for EACCES, the port named through the process-wide port map.
std::string PortPermissionProblem(const std::string& sPath);
// What grants access to sPath: "the user must be in the group dialout (sudo adduser $USER dialout, then log in
// again)", with the group that owns the device node when the node gives its group any rights.
std::string PortGroupHint(const std::string& sPath);

}  // namespace velmo
