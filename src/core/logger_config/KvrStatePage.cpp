// The logger pages' connection rules.
#include "logger_config/KvrStatePage.h"

namespace velmo {

TKvrStatePageView KvrStatePageView(bool bConnected, bool bStateRead, bool bReadNow, const std::string& sReadAt)
{
    TKvrStatePageView v;
    v.bLoggerActions = bConnected;
    v.bStateShown = bStateRead;
    // A state from an earlier opening must not pass for the logger's state now.
    v.bStateOld = bStateRead && (!bConnected || !bReadNow);
    if (!bConnected) v.aNotes.emplace_back(KVR_NOTE_NO_LOGGER);
    if (v.bStateOld) v.aNotes.push_back(std::string(KVR_NOTE_OLD_STATE) + sReadAt);
    return v;
}

}  // namespace velmo
