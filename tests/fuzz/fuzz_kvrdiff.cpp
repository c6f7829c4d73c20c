// Fuzzes the completeness check and the field difference with arbitrary configuration files: a configuration
// equals itself, a complete one stays complete when generated again, and every difference entry can be shown.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "logger_config/KvrDiff.h"
#include "logger_config/KvrLists.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    const std::string_view s(reinterpret_cast<const char*>(pData), uSize);
    TKvrConfig a;
    const bool bComplete = DecodeCompleteKvrConfig(SplitKvrText(s), a).empty();
    if (!KvrDiff(a, a).empty()) std::abort();
    const TKvrLines text = GenerateKvrCfgINI(a.Devices.data(), a.Channels.data(), a.General);
    (void)KvrCfgControlByteField(text);
    TKvrConfig b;
    const bool bAgain = DecodeCompleteKvrConfig(text, b).empty();
    if (bComplete && !bAgain && KvrCfgControlByteField(text).empty()) std::abort();

    TKvrConfig d;
    DeInitDevDescList(d.Devices.data());
    DeInitChDescList(d.Channels.data());
    SetDefaultConfiguration(d.Devices.data(), d.Channels.data(), &d.General);
    const std::vector<TKvrDiffEntry> diff = KvrDiff(d, a);
    for (size_t i = 0; i < diff.size(); ++i) {
        const TKvrDiffEntry& e = diff[i];
        if (FormatKvrDiffEntry(e).empty() || FormatKvrDiffWords(e).empty()) std::abort();
        // A following change always stands after the change it follows from.
        if (e.iCause >= static_cast<int>(i)) std::abort();
    }
    (void)FormatKvrDiffList(diff);
    return 0;
}
