// In-memory INI file and the atomic file write.
#include "devicedefs/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "devicedefs/Encoding.h"
#include "devicedefs/FormatEntries.h"
#include "devicedefs/InputFile.h"
#include "devicedefs/SafeFile.h"
#include "devicedefs/TextBytes.h"

namespace velmo {

namespace {

// Keeps INI text in memory as ordered sections of key/value pairs and replaces files on disk
// through a temporary file. Loading runs from bytes through decoding to a line parser, and saving
// builds the text, encodes it and hands it to the atomic writer. Each section list and key list
// has an index from lower-cased name to position, which lookups use. Code that removes an element
// must rebuild the matching index, because later positions shift.
char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// A value stays on its line: line breaks would otherwise start new keys or sections in the saved file.
std::string OneLine(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        if (c == '\r' || c == '\n') c = ' ';
    return r;
}

// Builds the index keys. Only A to Z are folded, so names that differ in the case of an umlaut
// stay different.
std::string Lower(std::string_view s)
{
    std::string r(s);
    for (char& c : r) c = AsciiLower(c);
    return r;
}

}  // namespace

bool ReadWholeFile(const std::filesystem::path& FileName, std::string& sBytes, std::string* pError)
{
    std::string sError;
    const bool bOk = ReadInputFile(FileName, DEFINITION_FILE_MAX_BYTES, sBytes, sError);
    // Assigned on success too, so a text left from an earlier call doesn't survive.
    if (pError) *pError = sError;
    return bOk;
}

// Clears first, so after a failed read the object is empty rather than holding the previous file.
bool TIniFile::LoadFromFile(const std::filesystem::path& FileName, std::string* pError)
{
    Clear();
    std::string sBytes;
    if (!ReadWholeFile(FileName, sBytes, pError)) return false;
    LoadFromBytes(sBytes);
    return true;
}

bool TIniFile::LoadForUpdate(const std::filesystem::path& FileName, std::string& sNotice)
{
    sNotice.clear();
    std::error_code ec;
    const auto Status = std::filesystem::symlink_status(FileName, ec);
    if (ec || !std::filesystem::exists(Status)) {
        Clear();
        return true;  // a new file
    }
    std::string sError;
    if (LoadFromFile(FileName, &sError)) return true;
    if (!std::filesystem::is_regular_file(Status)) {
        sNotice = sError;
        return false;
    }
    const std::string sBackup = CreateBackupExclusively(FileName, FileName.string() + ".bak");
    if (sBackup.empty()) {
        sNotice = sError + "; it cannot be kept aside, so it is not replaced";
        return false;
    }
    sNotice = sError + "; it is kept as " + sBackup;
    return true;
}

void TIniFile::LoadFromBytes(std::string_view sFileBytes)
{
    LoadFromText(DecodeFileText(sFileBytes));
}

// Replaces the whole content. Blank lines and lines starting with ";" aren't stored, so a later
// save doesn't write them.
void TIniFile::LoadFromText(std::string_view sText)
{
    Clear();
    TSection* pCur = nullptr;
    while (!sText.empty()) {
        const size_t uEol = sText.find('\n');
        std::string_view sLine = sText.substr(0, uEol);
        // A last line without a line feed takes all the remaining text, which ends the loop.
        sText.remove_prefix(uEol == std::string_view::npos ? sText.size() : uEol + 1);
        if (!sLine.empty() && sLine.back() == '\r') sLine.remove_suffix(1);

        const std::string_view sTrimmed = TrimSpaceTab(sLine);
        if (sTrimmed.empty() || sTrimmed.front() == ';') continue;
        if (sTrimmed.front() == '[' && sTrimmed.back() == ']' && sTrimmed.size() >= 2) {
            const std::string_view sName = TrimSpaceTab(sTrimmed.substr(1, sTrimmed.size() - 2));
            // A section that appears twice continues the first one.
            pCur = FindSection(sName);
            if (!pCur) pCur = &AddSection(std::string(sName));
            continue;
        }
        // The first "=" splits the line: " a = b=c" gives key "a" and value " b=c".
        const size_t uEq = sLine.find('=');
        if (!pCur || uEq == std::string_view::npos) continue;  // keys before any section, lines without "="
        const std::string_view sKey = TrimSpaceTab(sLine.substr(0, uEq));
        if (sKey.empty()) continue;
        // The value is kept exactly as written: "1 " is not "1".
        pCur->Add(std::string(sKey), std::string(sLine.substr(uEq + 1)));
    }
}

// Lines end in CR LF, with an empty line between sections. Keys appear in stored order, including
// repeated ones.
std::string TIniFile::ToText() const
{
    std::string s;
    for (size_t i = 0; i < aSections.size(); ++i) {
        if (i > 0) s += "\r\n";
        s += '[' + aSections[i].sName + "]\r\n";
        for (const auto& [k, v] : aSections[i].aKeys) s += k + '=' + v + "\r\n";
    }
    return s;
}

bool TIniFile::SaveToFile(const std::filesystem::path& FileName) const
{
    return WriteFileSafely(FileName, EncodeFileText(ToText()));
}

// The returned pointer refers into aKeys and holds only until that list changes.
const std::string* TIniFile::TSection::Find(std::string_view sKey) const
{
    const auto it = KeyIndex.find(Lower(sKey));
    return it == KeyIndex.end() ? nullptr : &aKeys[it->second].second;
}

void TIniFile::TSection::Add(std::string sKey, std::string sValue)
{
    // The index entry comes first: the size before the append is the new key's position, and sKey
    // is still intact. For a repeated key, emplace leaves the first position in place, so Find
    // returns the first value.
    KeyIndex.emplace(Lower(sKey), aKeys.size());
    aKeys.emplace_back(std::move(sKey), std::move(sValue));
}

void TIniFile::TSection::RebuildIndex()
{
    KeyIndex.clear();
    for (size_t i = 0; i < aKeys.size(); ++i) KeyIndex.emplace(Lower(aKeys[i].first), i);
}

const TIniFile::TSection* TIniFile::FindSection(std::string_view sSection) const
{
    const auto it = SectionIndex.find(Lower(sSection));
    return it == SectionIndex.end() ? nullptr : &aSections[it->second];
}

TIniFile::TSection* TIniFile::FindSection(std::string_view sSection)
{
    const auto it = SectionIndex.find(Lower(sSection));
    return it == SectionIndex.end() ? nullptr : &aSections[it->second];
}

// The returned reference is valid until the next section is added or removed, since the vector may
// move its elements.
TIniFile::TSection& TIniFile::AddSection(std::string sName)
{
    SectionIndex.emplace(Lower(sName), aSections.size());
    aSections.push_back(TSection{std::move(sName), {}, {}});
    return aSections.back();
}

void TIniFile::RebuildIndex()
{
    SectionIndex.clear();
    for (size_t i = 0; i < aSections.size(); ++i) SectionIndex.emplace(Lower(aSections[i].sName), i);
}

bool TIniFile::SectionExists(std::string_view sSection) const
{
    return FindSection(sSection) != nullptr;
}

// A key with an empty value, as in "Key=", exists; ReadString then returns the empty text, not the
// default.
bool TIniFile::ValueExists(std::string_view sSection, std::string_view sKey) const
{
    const TSection* p = FindSection(sSection);
    return p && p->Find(sKey);
}

std::string TIniFile::ReadString(std::string_view sSection, std::string_view sKey, std::string_view sDefault) const
{
    if (const TSection* p = FindSection(sSection))
        if (const std::string* pValue = p->Find(sKey)) return *pValue;
    return std::string(sDefault);
}

// The default also covers a value that isn't a 32-bit number. " 5" reads as 5, but "5 " gives the
// default because nothing may follow the digits.
int32_t TIniFile::ReadInteger(std::string_view sSection, std::string_view sKey, int32_t iDefault) const
{
    if (!ValueExists(sSection, sKey)) return iDefault;
    return StrToIntDef(ReadString(sSection, sKey, ""), iDefault);
}

// Creates a missing section or key at the end. An existing key keeps its position and spelling,
// and only its value changes.
void TIniFile::WriteString(std::string_view sSection, std::string_view sKey, std::string_view sValue)
{
    TSection* p = FindSection(sSection);
    if (!p) p = &AddSection(OneLine(TrimSpaceTab(sSection)));
    const auto it = p->KeyIndex.find(Lower(sKey));
    if (it != p->KeyIndex.end())
        p->aKeys[it->second].second = OneLine(sValue);
    else
        p->Add(OneLine(TrimSpaceTab(sKey)), OneLine(sValue));
}

void TIniFile::WriteInteger(std::string_view sSection, std::string_view sKey, int32_t iValue)
{
    WriteString(sSection, sKey, std::to_string(iValue));
}

void TIniFile::EraseSection(std::string_view sSection)
{
    const auto it = SectionIndex.find(Lower(sSection));
    if (it == SectionIndex.end()) return;
    aSections.erase(aSections.begin() + static_cast<std::ptrdiff_t>(it->second));
    // Removing section 1 of 0..2 moves section 2 to position 1, so the old index would point past
    // the end.
    RebuildIndex();
}

void TIniFile::DeleteKey(std::string_view sSection, std::string_view sKey)
{
    TSection* p = FindSection(sSection);
    if (!p) return;
    const auto it = p->KeyIndex.find(Lower(sKey));
    if (it == p->KeyIndex.end()) return;
    p->aKeys.erase(p->aKeys.begin() + static_cast<std::ptrdiff_t>(it->second));
    // Only this section's key positions have shifted; the section index stays valid.
    p->RebuildIndex();
}

std::vector<std::string> TIniFile::ReadSections() const
{
    std::vector<std::string> a;
    for (const TSection& S : aSections) a.push_back(S.sName);
    return a;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view sSection) const
{
    std::vector<std::string> a;
    if (const TSection* p = FindSection(sSection))
        for (const auto& kv : p->aKeys) a.push_back(kv.first);
    return a;
}

// Returns a copy in stored order, with repeated keys included; empty for an unknown section.
std::vector<std::pair<std::string, std::string>> TIniFile::ReadSectionValues(std::string_view sSection) const
{
    if (const TSection* p = FindSection(sSection)) return p->aKeys;
    return {};
}

}  // namespace velmo
