// Program options and surface settings files.
#include "devicedefs/ProgramSettings.h"

#include <system_error>

#include "devicedefs/FormatEntries.h"
#include "devicedefs/TextBytes.h"

namespace velmo {

namespace {

// Names compare without case, so within a single INI file this would address the same section as
// SEC_GENERAL.
constexpr std::string_view SEC_GENERAL_OPT = "GENERAL";
constexpr std::string_view SEC_SERIAL_PORTS = "Serial Ports";

constexpr std::string_view SEC_ETHERNET = "Ethernet";
constexpr std::string_view SEC_COM_PORTS = "Checked COM Ports";
constexpr std::string_view SEC_BAUDRATES = "Checked Baudrates";
constexpr std::string_view SEC_BUS_ADDR = "Bus addresses";
constexpr std::string_view SEC_TIMEOUTS = "Timeouts";
constexpr std::string_view SEC_GENERAL = "General";
constexpr std::string_view SEC_WINDOWS = "Window Settings";

// Highest n accepted in a COMn key; an entry such as COM256 is skipped, not clamped.
constexpr int MAX_COM_NO = 255;

// The error_code overload reports a failed status query as false instead of throwing, so an
// unreachable folder counts as having no file.
bool Exists(const std::filesystem::path& p)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

// ReadSurfaceSettings compares with exactly "TRUE", case included, so both spellings must change
// together.
const char* BoolText(bool b)
{
    return b ? "TRUE" : "FALSE";
}

// Each field is passed as its own default, so a missing or non-numeric key leaves the caller's
// value. Keys are form name plus suffix, for example "MainForm Top".
void ReadRect(const TIniFile& Ini, std::string_view sForm, TWindowRect& R)
{
    const std::string s(sForm);
    R.iTop = Ini.ReadInteger(SEC_WINDOWS, s + " Top", R.iTop);
    R.iLeft = Ini.ReadInteger(SEC_WINDOWS, s + " Left", R.iLeft);
    R.iWidth = Ini.ReadInteger(SEC_WINDOWS, s + " Width", R.iWidth);
    R.iHeight = Ini.ReadInteger(SEC_WINDOWS, s + " Height", R.iHeight);
}

void WriteRect(TIniFile& Ini, std::string_view sForm, const TWindowRect& R)
{
    const std::string s(sForm);
    Ini.WriteInteger(SEC_WINDOWS, s + " Top", R.iTop);
    Ini.WriteInteger(SEC_WINDOWS, s + " Left", R.iLeft);
    Ini.WriteInteger(SEC_WINDOWS, s + " Width", R.iWidth);
    Ini.WriteInteger(SEC_WINDOWS, s + " Height", R.iHeight);
}

// Only the item texts matter, so the numbered key names are dropped. ReadSectionValues returns a
// temporary vector that lives for the whole loop; moving strings out of it leaves Ini unchanged.
std::vector<std::string> SectionValues(const TIniFile& Ini, std::string_view sSection)
{
    std::vector<std::string> a;
    for (auto& kv : Ini.ReadSectionValues(sSection)) a.push_back(std::move(kv.second));
    return a;
}

// The key number is the item's position in the list, so it can have gaps: with items 0 and 2
// checked, the keys are COM_Port0 and COM_Port2. An item without a matching mark counts as
// unchecked.
void WriteCheckList(TIniFile& Ini, std::string_view sSection, std::string_view sKeyBase, const TCheckList& L)
{
    // A list without items says nothing about the user's choice, so the stored section stays.
    if (L.aItems.empty()) return;
    // WriteString only sets or appends; without the erase, keys of items unchecked since the last
    // save would survive.
    Ini.EraseSection(sSection);
    for (size_t i = 0; i < L.aItems.size(); ++i)
        if (i < L.aChecked.size() && L.aChecked[i])
            Ini.WriteString(sSection, std::string(sKeyBase) + std::to_string(i), L.aItems[i]);
}

}  // namespace

std::vector<TSerialPortOverride> ReadSerialPortOverrides(const TIniFile& Ini)
{
    std::vector<TSerialPortOverride> a;
    for (const auto& [sKey, sValue] : Ini.ReadSectionValues(SEC_SERIAL_PORTS)) {
        // At least one character must follow the prefix, which also keeps sNo.front() below valid.
        // The prefix matches in either case, so "com5" counts.
        if (sKey.size() < 4 || !SameText(std::string_view(sKey).substr(0, 3), "COM")) continue;
        const std::string_view sNo = std::string_view(sKey).substr(3);
        if (sNo.front() < '1' || sNo.front() > '9') continue;  // digits only, no sign, no leading zero
        // Only the first character has been tested so far; a text like "5x" becomes -1 here and
        // fails the range test.
        const int32_t iNo = StrToIntDef(sNo, -1);
        // A view into sValue, copied into the record before the iteration ends.
        const std::string_view sPath = TrimSpaceTab(sValue);
        if (iNo < 1 || iNo > MAX_COM_NO || sPath.empty()) continue;
        // A later entry for the same number wins, as a reader going down the file would expect.
        bool bReplaced = false;
        // Replacing in place keeps the position of the first entry: COM3=a, COM4=b, COM3=c gives
        // COM3=c, then COM4=b.
        for (auto& o : a)
            if (o.iComNo == iNo) {
                o.sPath = sPath;
                bReplaced = true;
            }
        if (!bReplaced) a.push_back(TSerialPortOverride{iNo, std::string(sPath)});
    }
    return a;
}

std::vector<TSerialPortOverride> ReadSerialPortOverrides(const std::filesystem::path& Folder)
{
    TIniFile Ini;
    // The result can be ignored: after a failed load Ini is empty, which yields no overrides.
    Ini.LoadFromFile(Folder / PROGRAM_OPTIONS_FILE);
    return ReadSerialPortOverrides(Ini);
}

// Goes through the full options reader so that the overrides come from the same file as the other
// options.
std::vector<TSerialPortOverride> ReadSerialPortOverrides(const TDataFolders& Folders)
{
    return ReadProgramOptions(Folders).aSerialPortOverrides;
}

TProgramOptions ReadProgramOptions(const TIniFile& Ini)
{
    TProgramOptions O;
    // The default "?" merely differs from "1", so a missing key reads as false, as do "01" and
    // "TRUE".
    O.bShowTestButton = Ini.ReadString(SEC_GENERAL_OPT, "Test Button", "?") == "1";
    O.aSerialPortOverrides = ReadSerialPortOverrides(Ini);
    // An empty value keeps the default: the logger would refuse an empty access command.
    if (const std::string s = Ini.ReadString("KVR", "Access Command", ""); !s.empty()) O.sKvrAccessCmd = s;
    if (const std::string s = Ini.ReadString("KVR", "Reset Access Command", ""); !s.empty()) O.sKvrResetAccessCmd = s;
    return O;
}

TProgramOptions ReadProgramOptions(const std::filesystem::path& Folder)
{
    TIniFile Ini;
    Ini.LoadFromFile(Folder / PROGRAM_OPTIONS_FILE);
    return ReadProgramOptions(Ini);
}

// The choice is between whole files, without merging: a key missing from the write folder's file
// takes the built-in default, not the data folder's value. An empty WriteDir is skipped because
// the joined path would otherwise be relative to the current directory.
TProgramOptions ReadProgramOptions(const TDataFolders& Folders)
{
    if (!Folders.WriteDir.empty() && Exists(Folders.WriteDir / PROGRAM_OPTIONS_FILE))
        return ReadProgramOptions(Folders.WriteDir);
    return ReadProgramOptions(Folders.DataDir);
}

std::filesystem::path FindSurfaceSettingsFile(const TDataFolders& Folders)
{
    // Both folders are searched for the saved file before either default file is considered, so a
    // saved file in DataDir wins over a default file in WriteDir.
    for (const auto& Dir : {Folders.WriteDir, Folders.DataDir})
        if (!Dir.empty() && Exists(Dir / SURFACE_CFG_FILE)) return Dir / SURFACE_CFG_FILE;
    for (const auto& Dir : {Folders.WriteDir, Folders.DataDir})
        if (!Dir.empty() && Exists(Dir / SURFACE_CFG_DEFAULT_FILE)) return Dir / SURFACE_CFG_DEFAULT_FILE;
    return {};
}

// With the same folder in both places, the search order reduces to saved file, then default file.
std::filesystem::path FindSurfaceSettingsFile(const std::filesystem::path& Folder)
{
    return FindSurfaceSettingsFile(TDataFolders{Folder, Folder});
}

// S starts with the defaults and hands them to the reads. They apply only when a key is missing: a
// key present with an empty value gives an empty text, unlike the access commands above.
TSurfaceSettings ReadSurfaceSettings(const TIniFile& Ini)
{
    TSurfaceSettings S;
    S.sIPAddress = Ini.ReadString(SEC_ETHERNET, "IP-address", S.sIPAddress);
    S.sPortNo = Ini.ReadString(SEC_ETHERNET, "port-no", S.sPortNo);
    S.aCheckedComPorts = SectionValues(Ini, SEC_COM_PORTS);
    S.aCheckedBaudrates = SectionValues(Ini, SEC_BAUDRATES);
    // Exact comparison: "true" or "1" in the file reads as false.
    S.bCheckID = Ini.ReadString(SEC_BUS_ADDR, "Check ID", "FALSE") == "TRUE";
    S.sStartID = Ini.ReadString(SEC_BUS_ADDR, "Start ID", S.sStartID);
    S.sEndID = Ini.ReadString(SEC_BUS_ADDR, "End ID", S.sEndID);
    S.sReadTimeout = Ini.ReadString(SEC_TIMEOUTS, "Read", S.sReadTimeout);
    S.sWriteTimeout = Ini.ReadString(SEC_TIMEOUTS, "Write", S.sWriteTimeout);
    S.sAfterCmdTimeout = Ini.ReadString(SEC_TIMEOUTS, "After command", S.sAfterCmdTimeout);
    S.bStopAfter1FoundDevice = Ini.ReadString(SEC_GENERAL, "Stop after 1 found device", "FALSE") == "TRUE";
    S.bShowIOData = Ini.ReadString(SEC_GENERAL, "Show I/O data", "FALSE") == "TRUE";
    ReadRect(Ini, "MainForm", S.MainForm);
    ReadRect(Ini, "TerminalForm", S.TerminalForm);
    ReadRect(Ini, "MeasValForm", S.MeasValForm);
    return S;
}

TSurfaceSettings ReadSurfaceSettings(const std::filesystem::path& FileName)
{
    TIniFile Ini;
    Ini.LoadFromFile(FileName);
    return ReadSurfaceSettings(Ini);
}

void ApplyCheckedEntries(const std::vector<std::string>& aValues, TCheckList& List)
{
    if (aValues.empty()) return;
    // Clears the old marks and also brings aChecked to the length of aItems, which makes the
    // indexing below valid.
    List.aChecked.assign(List.aItems.size(), false);
    // Items COM1, COM2, COM2 with values COM2, COM9 end with only the second item marked. The
    // comparison is exact, including case.
    for (const std::string& v : aValues)
        for (size_t i = 0; i < List.aItems.size(); ++i)
            if (List.aItems[i] == v) {
                List.aChecked[i] = true;
                break;
            }
}

// The checked entries are taken from ComPorts and Baudrates; S.aCheckedComPorts and
// S.aCheckedBaudrates are not written.
void WriteSurfaceSettings(TIniFile& Ini, const TSurfaceSettings& S, const TCheckList& ComPorts,
                          const TCheckList& Baudrates)
{
    Ini.WriteString(SEC_ETHERNET, "IP-address", S.sIPAddress);
    Ini.WriteString(SEC_ETHERNET, "port-no", S.sPortNo);
    WriteCheckList(Ini, SEC_COM_PORTS, "COM_Port", ComPorts);
    WriteCheckList(Ini, SEC_BAUDRATES, "Baudrate", Baudrates);
    Ini.WriteString(SEC_BUS_ADDR, "Check ID", BoolText(S.bCheckID));
    Ini.WriteString(SEC_BUS_ADDR, "Start ID", S.sStartID);
    Ini.WriteString(SEC_BUS_ADDR, "End ID", S.sEndID);
    Ini.WriteString(SEC_TIMEOUTS, "Read", S.sReadTimeout);
    Ini.WriteString(SEC_TIMEOUTS, "Write", S.sWriteTimeout);
    Ini.WriteString(SEC_TIMEOUTS, "After command", S.sAfterCmdTimeout);
    Ini.WriteString(SEC_GENERAL, "Stop after 1 found device", BoolText(S.bStopAfter1FoundDevice));
    Ini.WriteString(SEC_GENERAL, "Show I/O data", BoolText(S.bShowIOData));
    WriteRect(Ini, "MainForm", S.MainForm);
    WriteRect(Ini, "TerminalForm", S.TerminalForm);
    WriteRect(Ini, "MeasValForm", S.MeasValForm);
}

bool WriteSurfaceSettings(const std::filesystem::path& FileName, const TSurfaceSettings& Settings,
                          const TCheckList& ComPorts, const TCheckList& Baudrates, std::string* pNotice)
{
    TIniFile Ini;
    std::string sNotice;
    // The file also holds what other windows store (the terminals' histories): an unreadable one is kept aside.
    const bool bLoaded = Ini.LoadForUpdate(FileName, sNotice);
    if (pNotice) *pNotice = sNotice;
    if (!bLoaded) return false;
    WriteSurfaceSettings(Ini, Settings, ComPorts, Baudrates);
    return Ini.SaveToFile(FileName);
}

}  // namespace velmo
