// Fuzzes the configuration text decoder and the logger's answer decoders with arbitrary bytes. What decodes must
// generate a text that is stable: the reader drops blanks at line ends, so one more round may still trim a text
// value, after that the text must not change any more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "logger_config/KvrText.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    const std::string_view s(reinterpret_cast<const char*>(pData), uSize);

    TDevDescList dev{};
    TChDescList ch{};
    tKVR_GeneralSettings gen{};
    DeInitDevDescList(dev.data());
    DeInitChDescList(ch.data());
    GetDevChaDescListsFromIniString(dev.data(), ch.data(), s, &gen);
    auto regenerate = [](const TKvrLines& in) {
        std::string sText;
        for (const auto& l : in) sText += l + "\r\n";
        TDevDescList d{};
        TChDescList c{};
        tKVR_GeneralSettings g{};
        DeInitDevDescList(d.data());
        DeInitChDescList(c.data());
        if (GetDevChaDescListsFromIniString(d.data(), c.data(), sText, &g) != 0) std::abort();
        return GenerateKvrCfgINI(d.data(), c.data(), g);
    };
    const TKvrLines first = GenerateKvrCfgINI(dev.data(), ch.data(), gen);

    // Line breaks inside decoded texts cannot be told from line ends, so only a text without them must be stable.
    bool bPlain = true;
    for (const auto& l : first)
        for (char c : l)
            if (c == '\r' || c == '\n') bPlain = false;
    if (bPlain) {
        const TKvrLines second = regenerate(first);
        if (regenerate(second) != second) std::abort();
    }
    (void)PackKvrCfgLines(first);

    TKvrLines state, cfg;
    DecodeLoggerState2StringList(s, state);
    DecodeLoggerConfiguration2StringList(s, cfg);
    TKvrCfgReceiver r;
    r.AddPiece(s);
    (void)r.Lines();
    return 0;
}
