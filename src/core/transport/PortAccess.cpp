// Permission check of a serial device node, with the group that grants access.
#include "transport/PortAccess.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace velmo {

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
    // errno is read only after access has failed; a missing node (ENOENT) therefore yields an
    // empty text.
    if (sPath.empty() || ::access(sPath.c_str(), R_OK | W_OK) == 0 || errno != EACCES) return {};
    return "permission denied on " + sPath + ": " + PortGroupHint(sPath);
}

}  // namespace velmo
