/*
 * Records which serial adapter sits behind a COM number and later looks for that same adapter
 * among the ports present. The identity has to be taken while the adapter is attached, because the
 * search relies on the serial number or path stored then.
 */
#include "session/AdapterReturn.h"

#include <filesystem>
#include <system_error>

namespace velmo {

TAdapterIdentity CurrentAdapterIdentity(int32_t iComNo)
{
    TAdapterIdentity Id;
    Id.iComNo = iComNo;
    Id.sPath = GetPortMap().PathOf(iComNo);
    if (!Id.sPath.empty()) Id.sSerialNumber = GetPortInfo(Id.sPath).sSerialNumber;
    return Id;
}

std::string FindReturnedAdapter(const TAdapterIdentity& Lost, const std::vector<TPortInfo>& Present,
                                const std::function<TPortInfo(const std::string&)>& InfoOfPath)
{
    if (!Lost.sSerialNumber.empty()) {
        for (const TPortInfo& p : Present)
            if (p.sSerialNumber == Lost.sSerialNumber && !p.sPath.empty()) return p.sPath;
        // With a serial number known, the old path is no fallback: another device may hold it now.
        return {};
    }
    if (Lost.sPath.empty()) return {};
    std::error_code ec;
    // The error_code overload does not throw; a failed check counts as not back yet.
    if (!std::filesystem::exists(Lost.sPath, ec)) return {};
    // Another adapter that took the name is not ours.
    if (!InfoOfPath(Lost.sPath).sSerialNumber.empty()) return {};
    return Lost.sPath;
}

}  // namespace velmo
