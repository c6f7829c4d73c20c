// Whole configuration files as velmo logger show and diff read them: two files (split at the first 0x00 byte) are
// checked, decoded, shown as the tree in both languages and compared. A file without value faults decodes to a
// configuration whose generated text has none either, and a file is never different from itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "logger_config/KvrDiff.h"
#include "logger_config/KvrLists.h"
#include "logger_config/KvrText.h"
#include "logger_config/KvrTree.h"

using namespace velmo;

namespace {

void Show(std::string_view sText)
{
    if (!HasKvrCfgSection(sText)) return;
    const bool bFaultless = CheckKvrCfgValues(sText).empty();
    auto Cfg = std::make_unique<TKvrConfig>();
    DeInitDevDescList(Cfg->Devices.data());
    DeInitChDescList(Cfg->Channels.data());
    GetDevChaDescListsFromIniString(Cfg->Devices.data(), Cfg->Channels.data(), sText, &Cfg->General);
    (void)BuildKvrTree(Cfg->Devices.data(), Cfg->Channels.data(), true, "Kanal");
    (void)BuildKvrTree(Cfg->Devices.data(), Cfg->Channels.data(), false, "Channel");
    if (!bFaultless) return;
    std::string sAgain;
    for (const auto& l : GenerateKvrCfgINI(Cfg->Devices.data(), Cfg->Channels.data(), Cfg->General))
        sAgain += l + "\r\n";
    if (!CheckKvrCfgValues(sAgain).empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    const std::string_view s(reinterpret_cast<const char*>(pData), uSize);
    const size_t uSplit = s.find('\0');
    const std::string_view a = s.substr(0, uSplit), b = uSplit == std::string_view::npos ? a : s.substr(uSplit + 1);
    Show(a);
    Show(b);
    auto A = std::make_unique<TKvrConfig>(), B = std::make_unique<TKvrConfig>();
    const bool bA = DecodeCompleteKvrConfig(SplitKvrText(a), *A).empty();
    const bool bB = DecodeCompleteKvrConfig(SplitKvrText(b), *B).empty();
    if (bA && !KvrDiff(*A, *A).empty()) std::abort();
    if (bA && bB)
        for (const TKvrDiffEntry& e : KvrDiff(*A, *B))
            if (FormatKvrDiffEntry(e).empty()) std::abort();
    return 0;
}
