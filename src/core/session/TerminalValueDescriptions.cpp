// Value and register descriptions of the terminal's devices.
#include "session/TerminalValueDescriptions.h"

#include <array>

#include "devicedefs/Encoding.h"
#include "devicedefs/FormatEntries.h"

namespace velmo {

namespace {

// Fills a device's settings with the value entries of its telegram and its Modbus register
// definitions, in German or English. Built-in tables supply names, units and addresses; small
// helpers turn a table row into a format entry or a register record, and the public Set_ functions
// combine these per kind of device. The register list and the "1"/"0" flag list run in parallel by
// index, so a function that handles both must append to both or to neither. Defaults are added by
// address and skipped where one is already defined, so a device's own registers must be in the
// list first.
bool IsGerman(std::string_view sLanguage) { return sLanguage == LANGUAGE_MARKER_DEU; }

std::string UnitRelHumidity(std::string_view sLanguage) { return IsGerman(sLanguage) ? "[% rel.F.]" : "[% rel.H.]"; }
std::string UnitYesNo(std::string_view sLanguage) { return IsGerman(sLanguage) ? "[ja/nein]" : "[yes/no]"; }
std::string TextDate(std::string_view sLanguage) { return IsGerman(sLanguage) ? "Datum" : "Date"; }
std::string TextTime(std::string_view sLanguage) { return IsGerman(sLanguage) ? "Uhrzeit" : "Time"; }

// Parses the whole table row only to get at its address text. A row whose address is not a number
// yields 0 rather than an error.
uint16_t RowAddress(std::string_view sRow)
{
    TModbusRTUFormatEntry e;
    GetModbusRTUFormatEntries(sRow, e);
    return static_cast<uint16_t>(StrToIntDef(e.sRegAddress.str(), 0));
}

TModbusRTU_RegisterDef RowDefinition(std::string_view sRow)
{
    TModbusRTU_RegisterDef d;
    SetModbusRTUSingleFormatEntry2Record(d, sRow);
    return d;
}

// Linear search by address alone; name, type and unit play no part in deciding whether a register
// is already described.
bool HasAddress(const TInterpreterSettings& s, uint16_t uAddr)
{
    for (const auto& d : s.ModbusRTU.aRegisterDef)
        if (d.uRegAddr == uAddr) return true;
    return false;
}

// One value-telegram entry with the family's fixed fields.
ShortStr NsxEntry(uint16_t uNameReg, const std::string& sUnit, const char* sType, int iRegister,
                  std::string_view sLanguage)
{
    ShortStr s;
    SetFormatEntries2String(DefaultInputRegisterName(uNameReg, sLanguage), sUnit, sType, '.',
                            std::to_string(iRegister), "ABCD", "0", "0", s);
    return s;
}

// Counterpart of NsxEntry for entries whose name is not taken from the default register table. The
// unit is left empty, and register, byte order and digit counts are passed as text, so an empty
// string can stand for a field the entry does not use.
ShortStr TextEntry(const std::string& sName, const char* sType, char cSep, const std::string& sRegister,
                   const std::string& sByteOrder, const std::string& sPre, const std::string& sPost)
{
    ShortStr s;
    SetFormatEntries2String(sName, "", sType, cSep, sRegister, sByteOrder, sPre, sPost, s);
    return s;
}

// One row of the family's telegram. uNameReg only selects the default input register that lends
// its name, while iRegister is the address written into the entry: the first row takes the name of
// 30001 but points at 35001.
struct TNsxTeleEntry {
    uint16_t uNameReg;
    const char* sUnit;  // nullptr: a language text chosen by iLangUnit
    int iLangUnit;      // 1 relative humidity, 2 yes/no
    const char* sType;
    int iRegister;
};

constexpr std::array<TNsxTeleEntry, 15> NSX_TELEGRAM{{
    {30001, "[m/s]", 0, "float", 35001},
    {30201, "[°]", 0, "float", 35003},
    {30401, "[°C]", 0, "float", 35005},
    {30601, nullptr, 1, "float", 35013},
    {30801, "[hPa]", 0, "float", 35017},
    {31215, "[Lux]", 0, "float", 35021},
    {31217, "[Lux]", 0, "float", 35023},
    {31219, "[Lux]", 0, "float", 35025},
    {31221, "[Lux]", 0, "float", 35027},
    {31223, "[Lux]", 0, "float", 35031},
    {31211, "[°]", 0, "float", 35029},
    {31401, nullptr, 2, "int", 35033},
    {31403, "[mm/h]", 0, "float", 35035},
    {31405, "[mm/d]", 0, "float", 35037},
    {31407, "[SYNOP]", 0, "text", 35039},
}};

// One family register. As in the telegram, uNameReg is just the source of the name; uRegAddr is
// the address that ends up in the definition.
struct TNsxRegister {
    uint16_t uRegAddr;
    uint16_t uNameReg;
    const char* sUnit;  // nullptr: language text by iLangUnit
    int iLangUnit;
    int32_t iMultiplikator;
    uint8_t uType;
};

// Addresses rise in steps of 2, from 35001 to 35087, because each value is 32 bits wide and a
// Modbus register holds 16. A new row has to keep that spacing and an address of its own, since
// these rows are appended without a check for duplicates.
constexpr std::array<TNsxRegister, 44> NSX_REGISTER_MAP{{
    {35001, 30003, "[m/s]", 0, 10, enU32},      {35003, 30203, "[°]", 0, 10, enU32},
    {35005, 30401, "[°C]", 0, 10, enS32},       {35007, 30403, "[°C]", 0, 10, enS32},
    {35009, 30405, "[°C]", 0, 10, enS32},       {35011, 30407, "[°C]", 0, 10, enS32},
    {35013, 30601, nullptr, 1, 10, enU32},      {35015, 30605, "[°C]", 0, 10, enS32},
    {35017, 30801, "[hPa]", 0, 100, enU32},     {35019, 30803, "[hPa]", 0, 100, enU32},
    {35021, 31201, "[kLux]", 0, 10, enU32},     {35023, 31203, "[kLux]", 0, 10, enU32},
    {35025, 31205, "[kLux]", 0, 10, enU32},     {35027, 31207, "[kLux]", 0, 10, enU32},
    {35029, 31211, "[°]", 0, 1, enU32},         {35031, 31213, "[kLux]", 0, 10, enU32},
    {35033, 31401, nullptr, 2, 1, enU32},       {35035, 31403, "[mm/h]", 0, 1000, enU32},
    {35037, 31405, "[mm/d]", 0, 100, enU32},    {35039, 31407, "[SYNOP]", 0, 1, enU32},
    {35041, 34601, "[]", 0, 1, enU32},          {35043, 34603, "[]", 0, 1, enU32},
    {35045, 34801, "[°]", 0, 1000000, enS32},   {35047, 34803, "[°]", 0, 1000000, enS32},
    {35049, 34805, "[°]", 0, 10, enS32},        {35051, 34807, "[°]", 0, 10, enS32},
    {35053, 34809, "[m]", 0, 1, enU32},         {35055, 34811, "", 0, 1, enU32},
    {35057, 34995, "", 0, 10, enU32},           {35059, 34997, "[ms]", 0, 1, enU32},
    {35061, 34999, "", 0, 1, enU32},            {35063, 31215, "[Lux]", 0, 1, enU32},
    {35065, 31217, "[Lux]", 0, 1, enU32},       {35067, 31219, "[Lux]", 0, 1, enU32},
    {35069, 31221, "[Lux]", 0, 1, enU32},       {35071, 31223, "[Lux]", 0, 1, enU32},
    {35073, 30011, "[m/s]", 0, 10, enU32},      {35075, 30211, "[°]", 0, 10, enU32},
    {35077, 30603, "[g/m^3]", 0, 100, enU32},   {35079, 30607, nullptr, 1, 10, enU32},
    {35081, 34837, "[°]", 0, 10, enU32},        {35083, 31225, "[Lux]", 0, 1, enU32},
    {35085, 30409, "[°C]", 0, 10, enS32},       {35087, 30411, "[°C]", 0, 10, enS32},
}};

std::string LangUnit(const char* sUnit, int iLangUnit, std::string_view sLanguage)
{
    // A fixed unit wins and iLangUnit is then ignored. With nullptr, 1 selects relative humidity
    // and every other number falls to yes/no, so a third language unit would need its own case
    // here.
    if (sUnit) return sUnit;
    return iLangUnit == 1 ? UnitRelHumidity(sLanguage) : UnitYesNo(sLanguage);
}

}  // namespace

bool IsNimboSensorUSFamily(std::string_view sName)
{
    return sName == VELMO_DEVICE_NSX || sName == VELMO_DEVICE_NSX_NHTFB || sName == VELMO_DEVICE_NSX_TFB ||
           sName == VELMO_DEVICE_NSX_NH || sName == VELMO_DEVICE_NSX_WIND;
}

// Searches the German table whatever the language, because only the row's position is needed: that
// index is passed on with the language to fetch the name. The first matching row wins, and every
// row before it is parsed again on each call.
std::string DefaultInputRegisterName(uint16_t uRegAddr, std::string_view sLanguage)
{
    for (size_t i = 0; i < aMODBUS_VELMO_DEF_INPUT_REGS.size(); ++i)
        if (RowAddress(aMODBUS_VELMO_DEF_INPUT_REGS[i]) == uRegAddr)
            return GetModbusRTUFormatEntryName(static_cast<int32_t>(i), sLanguage).str();
    return {};
}

void Set_Velmo_Default_Modbus_Register(TInterpreterSettings& Settings)
{
    auto& defs = Settings.ModbusRTU.aRegisterDef;
    // Rebuilds the list from nothing, so neither an address check nor a flag list is involved,
    // unlike in the Add_ functions below.
    defs.clear();
    for (const auto sRow : aMODBUS_VELMO_DEF_INPUT_REGS) defs.push_back(RowDefinition(sRow));
    for (const auto sRow : aMODBUS_VELMO_DEF_HOLDING_REGS) defs.push_back(RowDefinition(sRow));
}

void Add_Velmo_Default_Modbus_Input_Register(TInterpreterSettings& Settings, TAvailPreDefRegs& slAvailPreDefRegs,
                                             bool bFamilyDevice, std::string_view sLanguage)
{
    // Any marker other than "DEU" selects the English rows. The flag lookup below uses the same
    // index for both languages, so both tables must keep the same row order as the PREDEF table.
    const auto& aRows = IsGerman(sLanguage) ? aMODBUS_VELMO_DEF_INPUT_REGS : aMODBUS_VELMO_DEF_INPUT_REGS_ENG;
    for (size_t i = 0; i < aRows.size(); ++i) {
        const TModbusRTU_RegisterDef d = RowDefinition(aRows[i]);
        // The list grows inside the loop, so this also drops a later row that repeats an address
        // added by an earlier one. Skipping before both push_back calls keeps definitions and
        // flags the same length.
        if (HasAddress(Settings, RowAddress(aRows[i]))) continue;
        Settings.ModbusRTU.aRegisterDef.push_back(d);
        // The index is the row's place in the default table, not its place in the resulting list,
        // which differs as soon as a row was skipped.
        slAvailPreDefRegs.push_back(bFamilyDevice && aMODBUS_VELMO_DEF_INPUT_REGS_PREDEF[i] ? "1" : "0");
    }
}

void Add_Velmo_Default_Modbus_Holding_Register(TInterpreterSettings& Settings, TAvailPreDefRegs& slAvailPreDefRegs,
                                               bool bFamilyDevice)
{
    for (size_t i = 0; i < aMODBUS_VELMO_DEF_HOLDING_REGS.size(); ++i) {
        const auto sRow = aMODBUS_VELMO_DEF_HOLDING_REGS[i];
        if (HasAddress(Settings, RowAddress(sRow))) continue;
        Settings.ModbusRTU.aRegisterDef.push_back(RowDefinition(sRow));
        slAvailPreDefRegs.push_back(bFamilyDevice && aMODBUS_VELMO_DEF_HOLDING_REGS_PREDEF[i] ? "1" : "0");
    }
}

void Set_NSX_InstValCmd_TR6(const TAutoDetectDevPara& Dev, TInterpreterSettings& Settings,
                            TAvailPreDefRegs& slAvailPreDefRegs, std::string_view sLanguage)
{
    auto& entries = Settings.aConfigInstValues;
    // Entries are stored in push order: first the 15 fixed ones, then whatever the device type
    // adds.
    entries.clear();
    for (const auto& e : NSX_TELEGRAM)
        entries.push_back(NsxEntry(e.uNameReg, LangUnit(e.sUnit, e.iLangUnit, sLanguage), e.sType, e.iRegister,
                                   sLanguage));

    // The interpreter checked is the one detected with the device, not the one held in Settings.
    if (Dev.sInterpreter.Type() == enVELMO_INTERPRETER) {
        const auto Latitude = [&] { entries.push_back(NsxEntry(34803, "[°]", "float", 35047, sLanguage)); };
        const auto Longitude = [&] { entries.push_back(NsxEntry(34801, "[°]", "float", 35045, sLanguage)); };
        const auto Altitude = [&] { entries.push_back(NsxEntry(34809, "[m]", "float", 35053, sLanguage)); };
        const auto Elevation = [&] { entries.push_back(NsxEntry(34805, "[°]", "float", 35049, sLanguage)); };
        const auto Azimuth = [&] { entries.push_back(NsxEntry(34807, "[°]", "float", 35051, sLanguage)); };
        const auto Date = [&] { entries.push_back(TextEntry(TextDate(sLanguage), "text", '.', "35041", "ABCD", "0", "0")); };
        const auto Time = [&] { entries.push_back(TextEntry(TextTime(sLanguage), "text", '.', "35043", "ABCD", "0", "0")); };
        // Text that is not a number becomes 0 and adds nothing, like any digit outside 1 to 7.
        // Digit 6 adds the most, seven entries, which makes 22 with the fixed 15.
        switch (StrToIntDef(Dev.sDT.str(), 0)) {
            case 1: Date(); Time(); break;
            case 2: Time(); break;
            case 3: Date(); break;
            case 4: Latitude(); Longitude(); Altitude(); Date(); Time(); break;
            case 5: Latitude(); Longitude(); Altitude(); break;
            case 6: Latitude(); Longitude(); Altitude(); Elevation(); Azimuth(); Date(); Time(); break;
            case 7: Elevation(); Azimuth(); Date(); Time(); break;
            default: break;
        }
    }

    // Both lists are emptied together before the first Add_ call; a leftover flag would shift
    // every later flag against its register.
    Settings.ModbusRTU.aRegisterDef.clear();
    slAvailPreDefRegs.clear();
    Add_Velmo_Default_Modbus_Input_Register(Settings, slAvailPreDefRegs, true, sLanguage);
    Settings.ModbusRTU.iPollStartAddress = NSX_POLL_START_ADDRESS;
    // The map below continues past this end address: definitions from 35063 up to 35087 lie
    // outside the poll range.
    Settings.ModbusRTU.iPollEndAddress = NSX_POLL_END_ADDRESS;
    Settings.ModbusRTU.iRegAddrSensorstatus = NSX_SENSOR_STATUS_ADDRESS;
    // Family registers go in between the input and the holding defaults, each with the flag "1".
    // The holding defaults follow last, so their address check sees the family registers as well.
    for (const auto& r : NSX_REGISTER_MAP) {
        TModbusRTU_RegisterDef d;
        d.uRegAddr = r.uRegAddr;
        d.sName = DefaultInputRegisterName(r.uNameReg, sLanguage);
        d.sUnit = LangUnit(r.sUnit, r.iLangUnit, sLanguage);
        d.iMultiplikator = r.iMultiplikator;
        d.uDataType = r.uType;
        d.sByteOrder = "ABCD";
        Settings.ModbusRTU.aRegisterDef.push_back(d);
        slAvailPreDefRegs.push_back("1");
    }
    Add_Velmo_Default_Modbus_Holding_Register(Settings, slAvailPreDefRegs, true);
}

void Set_INI_DEVICE_InstValCmd(TInterpreterSettings& Settings, TAvailPreDefRegs& slAvailPreDefRegs,
                               std::string_view sLanguage)
{
    // Gives each register from the definition file a "1" before anything is appended. With 10
    // registers present, the first default added becomes definition 10 and flag 10, counted from
    // 0.
    slAvailPreDefRegs.assign(Settings.ModbusRTU.aRegisterDef.size(), "1");
    Add_Velmo_Default_Modbus_Input_Register(Settings, slAvailPreDefRegs, false, sLanguage);
    Add_Velmo_Default_Modbus_Holding_Register(Settings, slAvailPreDefRegs, false);
}

void Set_UNKNOWN_DEVICE_InstValCmd_TR6(TInterpreterSettings& Settings, TAvailPreDefRegs& slAvailPreDefRegs,
                                       std::string_view sLanguage)
{
    // Clears value entries, registers and flags, so nothing of a previously described device
    // remains. With the family argument false, all the defaults added below are flagged "0".
    Settings.aConfigInstValues.clear();
    Settings.ModbusRTU.aRegisterDef.clear();
    slAvailPreDefRegs.clear();
    Add_Velmo_Default_Modbus_Input_Register(Settings, slAvailPreDefRegs, false, sLanguage);
    Add_Velmo_Default_Modbus_Holding_Register(Settings, slAvailPreDefRegs, false);
}

void Set_KVR_InstValCmd_mm(TInterpreterSettings& Settings, const ChannelDesc_t* pChannels, std::string_view sLanguage)
{
    // Under another interpreter the settings stay exactly as they were, including entries from an
    // earlier call.
    if (Settings.sInterpreter.Type() != enVELMO_INTERPRETER) return;
    auto& entries = Settings.aConfigInstValues;
    entries.clear();
    entries.push_back(TextEntry(TextTime(sLanguage), "float", '.', "", "", "2", "4"));
    // A null pChannels skips the loop and leaves just the time and date entries around it.
    // Otherwise the array must hold MAX_NUM_CHANNELS elements, because unused channels are skipped
    // by type and do not end the loop.
    for (int i = 0; pChannels && i < MAX_NUM_CHANNELS; ++i) {
        const ChannelDesc_t& ch = pChannels[i];
        if (ch.uChType == 0) continue;
        const bool bGerman = IsGerman(sLanguage);
        ShortStr s;
        // Digits before the point are the total less those after it: 5 and 2 give "3" and "2".
        // Both are made signed first, so a total of 2 with 3 after the point gives -1, which is
        // written as "0".
        const int iPre = static_cast<int>(ch.uTotDigits) - static_cast<int>(ch.uPostDigits);
        // The logger's records hold ISO 8859-1 bytes; value descriptions are program text (UTF-8).
        SetFormatEntries2String(Latin1ToUtf8(bGerman ? GetChName_ger(&ch) : GetChName_eng(&ch)),
                                Latin1ToUtf8(bGerman ? GetChUnit_ger(&ch) : GetChUnit_eng(&ch)),
                                ch.uPostDigits == 0 ? "int" : "float",
                                '.', "", "", std::to_string(iPre < 0 ? 0 : iPre), std::to_string(ch.uPostDigits), s);
        entries.push_back(s);
    }
    // Date and time close the list as text entries without register or digit counts, so the list
    // holds three entries more than there are configured channels.
    entries.push_back(TextEntry(TextDate(sLanguage), "text", '.', "", "", "", ""));
    entries.push_back(TextEntry(TextTime(sLanguage), "text", '.', "", "", "", ""));
    Settings.aConfigSensorStatus.clear();
}

}  // namespace velmo
