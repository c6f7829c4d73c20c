// In-memory INI file: the whole file is read at once, section and key names compare without case, values are
// text, keys keep their file order; saving writes a temporary file and renames it over the old one.
// Owned by the device-definition subsystem; used for definition files, settings files and KvrCfg.ini.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "devicedefs/TextBytes.h"  // SameText, the name comparison of sections and keys

namespace velmo {

class TIniFile {
public:
    TIniFile() = default;

    // Reads the whole file (UTF-8 when valid, else Windows-1252). False when it is missing or cannot be read
    // (not a regular file, too large, a read error; the reason in *pError); the object is then empty, as an INI
    // reader on a new file would be.
    bool LoadFromFile(const std::filesystem::path& FileName, std::string* pError = nullptr);
    // For a settings file that is read, changed and saved again: like LoadFromFile, but a file that exists and
    // cannot be read (too large, a read error) is first kept aside as "<file>.bak" ("-1", "-2" ... when taken),
    // so the save that follows never replaces it with less than it held; sNotice then names both files. False
    // (sNotice says why) when it can be neither read nor kept aside: then nothing may be saved over it.
    bool LoadForUpdate(const std::filesystem::path& FileName, std::string& sNotice);
    // Parses file bytes (encoding as above).
    void LoadFromBytes(std::string_view sFileBytes);
    // Parses text that is already UTF-8.
    void LoadFromText(std::string_view sUtf8Text);

    // The file text (UTF-8), CR LF line ends, one blank line between sections.
    std::string ToText() const;
    // Writes the text (Windows-1252 when every character fits, else UTF-8) to a temporary file in the same folder
    // and renames it over FileName. False (and the old file untouched) when that fails.
    bool SaveToFile(const std::filesystem::path& FileName) const;

    bool SectionExists(std::string_view sSection) const;
    bool ValueExists(std::string_view sSection, std::string_view sKey) const;
    // The value of the first key of that name, or sDefault when the section or key is missing.
    std::string ReadString(std::string_view sSection, std::string_view sKey, std::string_view sDefault) const;
    // Decimal integer (StrToIntDef rules), or iDefault.
    int32_t ReadInteger(std::string_view sSection, std::string_view sKey, int32_t iDefault) const;

    // Sets the first key of that name, or appends the key (and the section) when missing. CR and LF in a value
    // become blanks, so a value can never start a new line.
    void WriteString(std::string_view sSection, std::string_view sKey, std::string_view sValue);
    void WriteInteger(std::string_view sSection, std::string_view sKey, int32_t iValue);
    void EraseSection(std::string_view sSection);
    void DeleteKey(std::string_view sSection, std::string_view sKey);

    // Section names in file order (as first written).
    std::vector<std::string> ReadSections() const;
    // Key names of a section in file order.
    std::vector<std::string> ReadSection(std::string_view sSection) const;
    // Key/value pairs of a section in file order.
    std::vector<std::pair<std::string, std::string>> ReadSectionValues(std::string_view sSection) const;

    void Clear()
    {
        aSections.clear();
        SectionIndex.clear();
    }

private:
    // Lookups go through lower-case indexes (first occurrence wins); the vectors keep the file order.
    struct TSection {
        std::string sName;
        std::vector<std::pair<std::string, std::string>> aKeys;
        std::unordered_map<std::string, size_t> KeyIndex;
        const std::string* Find(std::string_view sKey) const;
        void Add(std::string sKey, std::string sValue);
        void RebuildIndex();
    };
    const TSection* FindSection(std::string_view sSection) const;
    TSection* FindSection(std::string_view sSection);
    TSection& AddSection(std::string sName);
    void RebuildIndex();

    std::vector<TSection> aSections;
    std::unordered_map<std::string, size_t> SectionIndex;
};

// Reads a whole INI file (regular files of at most DEFINITION_FILE_MAX_BYTES); false and the reason in *pError
// ("cannot read FILE: ...") when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& FileName, std::string& sBytes, std::string* pError = nullptr);

}  // namespace velmo
