// INI files from disk: any bytes must parse, and what we write must read back as the same file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "devicedefs/Encoding.h"
#include "devicedefs/IniFile.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    const std::string_view sBytes(reinterpret_cast<const char*>(pData), uSize);
    TIniFile Ini;
    Ini.LoadFromBytes(sBytes);

    const std::string sText = Ini.ToText();
    TIniFile Back;
    Back.LoadFromBytes(EncodeFileText(sText));
    if (Back.ToText() != sText) std::abort();

    // Edits through the names the file itself uses.
    for (const std::string& sSection : Ini.ReadSections()) {
        for (const auto& [sKey, sValue] : Ini.ReadSectionValues(sSection)) {
            if (!Ini.ValueExists(sSection, sKey)) std::abort();
            Back.WriteString(sSection, sKey, sValue + "\n[x]");
            (void)Back.ReadInteger(sSection, sKey, 0);
        }
        Back.EraseSection(sSection);
        if (Back.SectionExists(sSection)) std::abort();
    }
    TIniFile Again;
    Again.LoadFromText(Back.ToText());
    return 0;
}
