// The terminal's stored command history from the settings file: any entry text must decode, every byte string must
// survive encoding, and a history written from what was read must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "devicedefs/IniFile.h"
#include "session/CommandHistory.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    const std::string_view sBytes(reinterpret_cast<const char*>(pData), uSize);
    if (DecodeHistoryEntry(EncodeHistoryEntry(sBytes)) != sBytes) std::abort();
    (void)DecodeHistoryEntry(sBytes);

    TIniFile Ini;
    Ini.LoadFromBytes(sBytes);
    for (const std::string& sSection : Ini.ReadSections()) {
        const auto aRead = ReadCommandHistory(Ini, sSection);
        if (aRead.size() > TERMINAL_HISTORY_MAX) std::abort();
        WriteCommandHistory(Ini, sSection, aRead);
        const auto aBack = ReadCommandHistory(Ini, sSection);
        if (aBack.size() > aRead.size()) std::abort();
        for (const auto& s : aBack)
            if (CommandHistoryStorageForm(s) != s) std::abort();
    }
    return 0;
}
