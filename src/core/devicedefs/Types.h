// The protocol description of a device type (TInterpreterSettings and its records), the enumerations with their
// text tables, and the language-specific working copy. Owned by the device-definition subsystem.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "devicedefs/ShortStr.h"

namespace velmo {

// ---------------------------------------------------------------------------------------------------------------
// Enumerations. The values are fixed: they index the text tables below and are stored in records.

enum TInterpreterTypes : int32_t {
    enNO_INTERPRETER = 0,  // a name that is none of aINTERPRETER_STRING_TYPES
    enMZ40_INTERPRETER = 1,
    enVELMO_INTERPRETER = 2,
    enASCII_INTERPRETER = 3,
    enMODBUS_RTU_INTERPRETER = 4,
    enMODBUS_RTU_TCP_IP_INTERPRETER = 5,
    enROTRONIC_HYGRO_CLIP_2_INTERPRETER = 6,
    enELKA_KNX_GATEWAY_RS232_INTERPRETER = 7,
    enLAST_ITEM = 8,
};

enum TInterpreterChecksumTypes : int32_t {
    enNO_CHECKSUM = 1,
    enXOR_CHECKSUM = 2,
    enPDX_CHECKSUM = 3,
    enLAST_CHKS_ITEM = 4,
};

enum TInterpreterTeleItemFormatTypes : int32_t {
    enFLOAT = 1,
    enTEXT = 2,
    enINT = 3,
    enINT_HEX = 4,
    enINT_BIN = 5,
    enLAST_FORMAT_ITEM = 6,
};

enum TInterpreterModbusRTUFormatTypes : int32_t {
    enU8 = 1,
    enS8 = 2,
    enU16 = 3,
    enS16 = 4,
    enU32 = 5,
    enS32 = 6,
    enU64 = 7,
    enS64 = 8,
    enMB_FLOAT = 9,
    enMB_DOUBLE = 10,
    enLAST_MBUS_RTU_FORMAT_ITEM = 11,
};

// Text tables, index = enumeration value; index 0 is unused (empty).
inline constexpr std::array<std::string_view, enLAST_ITEM> aINTERPRETER_STRING_TYPES{
    "", "MZ40", "VELMO", "ASCII", "MODBUS RTU", "MODBUS OVER TCP/IP", "ROTRONIC HygroClip 2", "ELKA KNX Gateway RS232"};

inline constexpr std::array<std::string_view, enLAST_CHKS_ITEM> aINTERPRETER_CHECKSUM_STRING_TYPES{
    "", "keine Pruefsumme", "XOR", "PDX"};

inline constexpr std::array<std::string_view, enLAST_FORMAT_ITEM> aINTERPRETER_TELE_ITEM_FORMAT_TYPES{
    "", "float", "text", "int", "int(hex)", "int(bin)"};

inline constexpr std::array<std::string_view, enLAST_MBUS_RTU_FORMAT_ITEM>
    aMODBUS_RTU_INTERPRETER_TELE_ITEM_FORMAT_TYPES{"",    "U8",  "S8",  "U16",   "S16",   "U32",
                                                   "S32", "U64", "S64", "FLOAT", "DOUBLE"};

// Size in bytes of each Modbus data type (index = TInterpreterModbusRTUFormatTypes value, 0 for index 0).
inline constexpr std::array<uint8_t, enLAST_MBUS_RTU_FORMAT_ITEM> aMODBUS_RTU_INTERPRETER_TELE_ITEM_FORMAT_TYPES_SIZE{
    0, 1, 1, 2, 2, 4, 4, 8, 8, 4, 8};

// Index (1..size-1) of the entry equal to sName (exact, case-sensitive), or -1 when none is equal.
template <size_t N>
constexpr int32_t FindTextTableIndex(const std::array<std::string_view, N>& aTable, std::string_view sName)
{
    for (size_t i = 1; i < N; ++i)
        if (aTable[i] == sName) return static_cast<int32_t>(i);
    return -1;
}

// The interpreter of an interpreter name (exact and case-sensitive, as device files, found-device blocks and the
// command line spell it); enNO_INTERPRETER when the name is none of the table.
constexpr TInterpreterTypes GetInterpreterType(std::string_view sName)
{
    const int32_t i = FindTextTableIndex(aINTERPRETER_STRING_TYPES, sName);
    return i > 0 ? static_cast<TInterpreterTypes>(i) : enNO_INTERPRETER;
}

// Interpreter name of an interpreter number, empty outside 1..7.
constexpr std::string_view GetInterpreterName(int32_t iType)
{
    return (iType > 0 && iType < enLAST_ITEM) ? aINTERPRETER_STRING_TYPES[static_cast<size_t>(iType)]
                                              : std::string_view();
}

// The interpreter name of a record: the text exactly as it was read or set (it is shown, stored and written as it
// stands) and the interpreter it names, worked out once whenever the text is set, so code dispatches on Type()
// instead of comparing names. A text that is none of the table keeps its text and has Type() enNO_INTERPRETER.
class TInterpreterName {
public:
    TInterpreterName() = default;
    TInterpreterName(const char* s) { assign(s ? std::string_view(s) : std::string_view()); }
    TInterpreterName(std::string_view s) { assign(s); }
    TInterpreterName(const std::string& s) { assign(std::string_view(s)); }
    TInterpreterName(const ShortStr& s) { assign(std::string_view(s)); }
    explicit TInterpreterName(TInterpreterTypes eType) { assign(GetInterpreterName(eType)); }
    // Assigning a text goes through the constructors above, so the type is worked out again every time.

    void assign(std::string_view s)
    {
        sText = s;
        eType = GetInterpreterType(sText.str());
    }
    void clear() { assign(std::string_view()); }

    TInterpreterTypes Type() const noexcept { return eType; }
    bool IsModbus() const noexcept
    {
        return eType == enMODBUS_RTU_INTERPRETER || eType == enMODBUS_RTU_TCP_IP_INTERPRETER;
    }

    const ShortStr& Text() const noexcept { return sText; }
    const std::string& str() const noexcept { return sText.str(); }
    operator const ShortStr&() const noexcept { return sText; }
    operator const std::string&() const noexcept { return sText.str(); }
    operator std::string_view() const noexcept { return sText.str(); }
    const char* c_str() const noexcept { return sText.c_str(); }
    size_t size() const noexcept { return sText.size(); }
    bool empty() const noexcept { return sText.empty(); }

    // Equal texts (the type follows from the text).
    friend bool operator==(const TInterpreterName& a, const TInterpreterName& b) noexcept { return a.sText == b.sText; }
    friend bool operator==(const TInterpreterName& a, const char* b) noexcept { return a.sText == b; }
    friend bool operator==(const TInterpreterName& a, const std::string& b) noexcept { return a.sText == b; }
    friend bool operator==(const TInterpreterName& a, std::string_view b) noexcept { return a.sText == b; }
    friend std::string operator+(const TInterpreterName& a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const std::string& a, const TInterpreterName& b) { return a + b.str(); }
    friend std::string operator+(const TInterpreterName& a, const char* b) { return a.str() + b; }
    friend std::string operator+(const char* a, const TInterpreterName& b) { return a + b.str(); }
    friend std::ostream& operator<<(std::ostream& os, const TInterpreterName& s) { return os << s.sText; }

private:
    ShortStr sText;
    TInterpreterTypes eType = enNO_INTERPRETER;
};

// ---------------------------------------------------------------------------------------------------------------
// Records. A fresh record is all zero, false and empty; copies are independent (value semantics).

struct TStatusConfig {
    int32_t iIndexOfStatus = 0;
    uint8_t uBitPos = 0;
    ShortStr sBezeichnung;
    int32_t iIndexOfLinkedMeasVal = 0;

    bool operator==(const TStatusConfig&) const = default;
};

struct TVelmoTelegramm {
    int32_t iTeleNr = 0;
    std::vector<ShortStr> aConfigInstValues;
    std::vector<TStatusConfig> aConfigSensorStatus;

    bool operator==(const TVelmoTelegramm&) const = default;
};

struct TModbusRTU_RegisterDef {
    uint16_t uRegAddr = 0;
    ShortStr sName;
    ShortStr sParaName;
    ShortStr sUnit;
    int32_t iMultiplikator = 0;
    uint8_t uDataType = 0;
    ShortStr sByteOrder;
    int32_t iMZ40_UnitID = 0;
    int32_t iMZ40_TypeID = 0;
    bool bKvrAdd2ChList = false;
    double dKvrMIN = 0.0;
    double dKvrMAX = 0.0;
    // Cache of the last decoded value in every representation (written by the Modbus value decoder).
    uint8_t U8_Val = 0;
    int8_t S8_Val = 0;
    uint16_t U16_Val = 0;
    int16_t S16_Val = 0;
    uint32_t U32_Val = 0;
    int32_t S32_Val = 0;
    uint64_t U64_Val = 0;
    int64_t S64_Val = 0;
    float F32_Val = 0.0f;
    double F64_Val = 0.0;

    bool operator==(const TModbusRTU_RegisterDef&) const = default;
};

// Register addresses are 16 bits; one read request carries at most 125 registers (250 data bytes, which with
// address, function, count and CRC fill the 256-byte RTU frame).
inline constexpr int32_t MODBUS_REGISTER_ADDRESS_MAX = 65535;
inline constexpr int32_t MODBUS_POLL_MAX_REGISTERS = 125;

struct TModbusRTU_Interpreter {
    int32_t iSlaveAddress = 0;
    int32_t iGetFirstNextIndex = 0;
    int32_t iPollStartAddress = 0;
    int32_t iPollEndAddress = 0;
    int32_t iRegAddrSensorstatus = 0;
    std::vector<TModbusRTU_RegisterDef> aRegisterDef;
    std::vector<TModbusRTU_RegisterDef> aRegisterDef_ENG;
    std::vector<TStatusConfig> aConfigSensorStatus;
    std::vector<TStatusConfig> aConfigSensorStatus_ENG;

    bool operator==(const TModbusRTU_Interpreter&) const = default;
};

struct TModbusMBAP_Header {
    uint16_t uTransaction_ID = 0;
    uint16_t uProtocol_ID = 0;
    uint8_t uUnit_ID = 0;

    bool operator==(const TModbusMBAP_Header&) const = default;
};

struct TElka_KNX_Gateway_RS232_Interpreter {
    ShortStr sReadGroupAddress;
    ShortStr sWriteGroupAddress;
    int32_t iTimeout_After_WriteData = 0;

    bool operator==(const TElka_KNX_Gateway_RS232_Interpreter&) const = default;
};

struct TInterpreterSettings {
    TInterpreterName sInterpreter;
    ShortStr sEndeKennung;
    ShortStr sEndeKennungAntwort;
    ShortStr sEndeKennungAntwortMultiLine;
    ShortStr sIdentifikationsNummer;
    ShortStr sTeleNrMomentanwerte;
    int32_t iNumDigits_TeleNrMomentanwerte = 0;
    int32_t iNumDigits_Cmds = 0;
    bool bSTX_ETX_Frame_4_Cmds_Req = false;
    bool bSTX_ETX_Frame_4_Cmds_Answer = false;
    bool bExtendedVelmoProtocol = false;
    ShortStr sCmdMomentanwerte;
    ShortStr sCmdMomentanwerteHC2;
    ShortStr sDeviceID_HC2;
    bool bSTX_ETX_Frame_4_InstValues = false;
    bool bSTX_LastChar_4_InstValues = false;
    bool bWait4Endekennung = false;
    bool bCaseSensitivity_4_InstValues = false;
    char cTrennzeichenTele = '\0';
    char cTrennzeichenTele2 = '\0';
    char cTrennzeichenTele3 = '\0';
    char cTrennzeichenTele4 = '\0';
    bool bSepCharTeleAfterChecksum = false;
    bool bMultipleSepCharAsOne = false;
    bool bChecksum4TeleOnly = false;
    bool bPollInstValues = false;
    bool bDeviceWithAutoInstValues = false;
    int32_t iPollIntervall = 0;
    int32_t iTimeoutRead = 0;
    int32_t iTimeoutWrite = 0;
    int32_t iDelayTimeAfterCmd = 0;
    bool bAlwaysWaitUntilTimeout = false;
    int32_t iNumCharsPerCmd = 0;
    char cTrennzeichenPruefsumme = '\0';
    ShortStr sChecksumType;
    std::vector<ShortStr> aConfigInstValues;
    std::vector<bool> aConfigInstValuesEnable;
    std::vector<TVelmoTelegramm> aConfigTeleValues;
    std::vector<TVelmoTelegramm> aConfigTeleValues_ENG;
    std::vector<ShortStr> aConfigExtraDBaseCols;
    std::vector<ShortStr> aConfigCmds;
    std::vector<ShortStr> aConfigCmds_ENG;
    std::vector<TStatusConfig> aConfigSensorStatus;
    uint8_t uNumRetries = 0;
    TModbusRTU_Interpreter ModbusRTU;
    TModbusMBAP_Header ModbusMBAP_Header;
    TElka_KNX_Gateway_RS232_Interpreter ElkaKnxGatewayRS232;

    bool operator==(const TInterpreterSettings&) const = default;
};

struct TDeviceParam {
    bool bInitialized = false;
    ShortStr sName;
    ShortStr sInterface;
    TInterpreterSettings InterpreterSettings;

    bool operator==(const TDeviceParam&) const = default;
};

// ---------------------------------------------------------------------------------------------------------------
// Language-specific working copy (terminal, logger configuration).
//
// pSettings: a device-list entry's settings (nothing happens when null); sInterpreter: the interpreter name that
// auto-detection reported; pIntSettings4Terminal: receives a full independent copy (may be null);
// iTeleNo2Load >= 0 selects a telegram number, -1 uses pSettings->sTeleNrMomentanwerte.
// pSettings itself keeps the selected telegram's formats and status bits as its current ones.
void CopyInterpreterSettings_DEU(TInterpreterSettings* pSettings, const TInterpreterName& sInterpreter,
                                 TInterpreterSettings* pIntSettings4Terminal, int32_t iTeleNo2Load);
void CopyInterpreterSettings_ENG(TInterpreterSettings* pSettings, const TInterpreterName& sInterpreter,
                                 TInterpreterSettings* pIntSettings4Terminal, int32_t iTeleNo2Load);

// Empties every list of the record except those inside ModbusRTU; a null record is ignored.
void Cleanup_InterpreterSettings(TInterpreterSettings* IntSettings);

// The telegram selection shared by the working copy and the device list: when sTeleNr (or iTeleNo2Load >= 0)
// names a telegram of aTelegrams, its non-empty format and status lists replace those of Settings.
// Returns true when a telegram matched.
bool SelectTelegram(TInterpreterSettings& Settings, const std::vector<TVelmoTelegramm>& aTelegrams,
                    int32_t iTeleNo2Load = -1);

}  // namespace velmo
