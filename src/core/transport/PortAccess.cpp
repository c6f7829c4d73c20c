// Open failures of serial ports in words, with the group that grants access (see PortAccess.h).
#include "transport/PortAccess.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "transport/PortMap.h"

namespace velmo {

std::string PortName(const TSerialPort& Port)
{
    if (Port.iComNo < 1) return Port.sPath;
    return Port.sPath.empty() ? Port.Label() : Port.Label() + " (" + Port.sPath + ")";
}

int PortAccessError(const std::string& sPath)
{
    struct stat st;
    if (sPath.empty() || ::stat(sPath.c_str(), &st) != 0) return ENOENT;
    if (::access(sPath.c_str(), R_OK | W_OK) != 0 && errno == EACCES) return EACCES;
    return S_ISCHR(st.st_mode) ? 0 : ENOTTY;
}

std::string PortErrorReason(const std::string& sPath, int iErr)
{
    switch (iErr) {
        case ENOENT:
        case ENODEV:
        case ENXIO: return "no such device";
        case EACCES:
        case EPERM: return "permission denied; " + PortGroupHint(sPath);
        case EBUSY: return "in use by another program";
        case ENOTTY: return "not a serial port";
        default: break;
    }
    std::string s = std::strerror(iErr);
    if (!s.empty()) s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
    return s;
}

std::string PortOpenFailure(const TSerialPort& Port, int iErr)
{
    if (iErr == 0) iErr = PortAccessError(Port.sPath);
    const std::string sWhy = iErr == 0 ? "the port refused to open" : PortErrorReason(Port.sPath, iErr);
    return "cannot open " + PortName(Port) + ": " + sWhy;
}

// The permission hint is built from the device node's mode and owning group, and
// PortPermissionProblem adds it only when access fails with EACCES.
std::string PortGroupHint(const std::string& sPath)
{
    std::string sGroup = "dialout";
    struct stat st;
    // If the node cannot be examined, gives its group no rights or has a nameless group, "dialout"
    // stays.
    if (::stat(sPath.c_str(), &st) == 0 && (st.st_mode & S_IRWXG) != 0)
        if (const struct group* g = ::getgrgid(st.st_gid); g && g->gr_name && *g->gr_name) sGroup = g->gr_name;
    return "the user must be in the group " + sGroup + " (sudo adduser $USER " + sGroup + ", then log in again)";
}

std::string PortPermissionProblem(const std::string& sPath)
{
    if (sPath.empty() || PortAccessError(sPath) != EACCES) return {};
    return PortOpenFailure(TSerialPort{GetPortMap().ComNoOf(sPath), sPath}, EACCES);
}

}  // namespace velmo
