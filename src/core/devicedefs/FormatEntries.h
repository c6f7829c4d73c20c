// Format entries: the semicolon-separated texts that describe telegram values, commands, Modbus registers and
// Modbus requests; the escape decoder, the integer-argument check, the number conversions the readers share, and
// the Velmo default Modbus register tables. Owned by the device-definition subsystem.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "devicedefs/ShortStr.h"
#include "devicedefs/Types.h"

namespace velmo {

// ---------------------------------------------------------------------------------------------------------------
// Number conversions (the rules every reader of definition and settings files uses).

// Decimal integer: optional leading blanks, optional sign, digits, nothing after; 32-bit range. Else iDefault.
int32_t StrToIntDef(std::string_view s, int32_t iDefault);
// The same with 64-bit range.
int64_t StrToInt64Def(std::string_view s, int64_t iDefault);
// Hexadecimal field ("AFC9" is 45001): hex digits only, value within 32 bits. Else iDefault.
int64_t HexStrToIntDef(std::string_view s, int64_t iDefault);
// Floating-point number with "." as decimal separator (blanks around allowed). Else dDefault.
double StrToFloatDotDef(std::string_view s, double dDefault);

// ---------------------------------------------------------------------------------------------------------------
// Entry layouts as records (same fields and order as the positional functions below).

struct TFormatEntry {  // telegram value format entry
    ShortStr sBezeichnerStr;
    ShortStr sPreText;
    ShortStr sFormatTypeStr;
    char cDezimalTrennzeichen = '\0';  // 0 when the field is missing or empty
    ShortStr sModbusRegAddr;
    ShortStr sModbusByteOrder;
    ShortStr sPreDotDigits;
    ShortStr sPostDotDigits;
    ShortStr sMz40_TypeID;
    ShortStr sMz40_UnitID;
    ShortStr sKvrAdd2Archive;
    ShortStr sKvrMIN;
    ShortStr sKvrMAX;
};

struct TCmdFormatEntry {  // command format entry
    ShortStr sBefehl;
    ShortStr sBeschreibungStr;
    ShortStr sTypWertStr;
    ShortStr sMinWertStr;
    ShortStr sMaxWertStr;
    ShortStr sModbusRegAddrStr;
    ShortStr sTotalTimeoutStr;
    ShortStr sExportableStr;
};

struct TModbusRTUFormatEntry {  // register format entry, as text fields
    ShortStr sRegAddress;
    ShortStr sName;
    ShortStr sParaName;
    ShortStr sUnit;
    ShortStr sMultiplier;
    ShortStr sType;
    ShortStr sByteOrder;
    ShortStr sMz40_TypeID;
    ShortStr sMz40_UnitID;
    ShortStr sKvrAdd2Archive;
    ShortStr sKvrMIN;
    ShortStr sKvrMAX;
};

// Value of dKvrMIN/dKvrMAX when the field is no number.
inline constexpr double KVR_MIN_MAX_NONE = -999999999.0;

// ---------------------------------------------------------------------------------------------------------------
// Splitters and joiners. 0 on success; ERROR_FORMAT_STRING_TO_SHORT (-301) when the entry is empty (the outputs
// then hold their start values). A field ends at its ";"; text after the last ";" is ignored.

int GetFormatEntries(std::string_view sFormatEntry, TFormatEntry& Entry);
int GetFormatEntries(std::string_view sFormatEntry, ShortStr& sBezeichnerStr, ShortStr& sPreText,
                     ShortStr& sFormatTypeStr, char& cDezimalTrennzeichen, ShortStr& sModbusRegAddr,
                     ShortStr& sModbusByteOrder, ShortStr& sPreDotDigits, ShortStr& sPostDotDigits,
                     ShortStr& sMz40_TypeID, ShortStr& sMz40_UnitID, ShortStr& sKvrAdd2Archive, ShortStr& sKvrMIN,
                     ShortStr& sKvrMAX);

// The first eight fields, each followed by ";"; a separator of 0 writes an empty field. Always 0.
int SetFormatEntries2String(std::string_view sBezeichnerStr, std::string_view sPreText, std::string_view sFormatTypeStr,
                            char cDezimalTrennzeichen, std::string_view sModbusRegAddr,
                            std::string_view sModbusByteOrder, std::string_view sPreDotDigits,
                            std::string_view sPostDotDigits, ShortStr& sFormatEntry);

int GetCmdFormatEntries(std::string_view sCmdFormatEntry, TCmdFormatEntry& Entry);
int GetCmdFormatEntries(std::string_view sCmdFormatEntry, ShortStr& sBefehl, ShortStr& sBeschreibungStr,
                        ShortStr& sTypWertStr, ShortStr& sMinWertStr, ShortStr& sMaxWertStr,
                        ShortStr& sModbusRegAddrStr, ShortStr& sTotalTimeoutStr, ShortStr& sExportableStr);
int SetCmdFormatEntries2String(std::string_view sBefehl, std::string_view sBeschreibungStr,
                               std::string_view sTypWertStr, std::string_view sMinWertStr, std::string_view sMaxWertStr,
                               std::string_view sModbusRegAddrStr, std::string_view sTotalTimeoutStr,
                               std::string_view sExportableStr, ShortStr& sCmdFormatEntry);

int GetModbusRTUFormatEntries(std::string_view sRegFormatEntry, TModbusRTUFormatEntry& Entry);
int GetModbusRTUFormatEntries(std::string_view sRegFormatEntry, ShortStr& sRegAddress, ShortStr& sName,
                              ShortStr& sParaName, ShortStr& sUnit, ShortStr& sMultiplier, ShortStr& sType,
                              ShortStr& sByteOrder, ShortStr& sMz40_TypeID, ShortStr& sMz40_UnitID,
                              ShortStr& sKvrAdd2Archive, ShortStr& sKvrMIN, ShortStr& sKvrMAX);
// Converts the twelve text fields into RegDef (uDataType stays as it is for an unknown type name). Always 0.
int SetModbusRTUFormatEntries2Record(TModbusRTU_RegisterDef& RegDef, const TModbusRTUFormatEntry& Entry);
int SetModbusRTUFormatEntries2Record(TModbusRTU_RegisterDef& RegDef, std::string_view sRegAddress,
                                     std::string_view sName, std::string_view sParaName, std::string_view sUnit,
                                     std::string_view sMultiplier, std::string_view sType, std::string_view sByteOrder,
                                     std::string_view sMz40_TypeID, std::string_view sMz40_UnitID,
                                     std::string_view sKvrAdd2Archive, std::string_view sKvrMIN,
                                     std::string_view sKvrMAX);
// Splits a register format entry and fills RegDef. Always 0.
int SetModbusRTUSingleFormatEntry2Record(TModbusRTU_RegisterDef& RegDef, std::string_view sRegFormatEntry);

// Modbus RTU request entry: slave;register;function;count;data; (hexadecimal fields).
// Start values: slave 255, function 255, data empty, count 0xFFFF, register 0xFFFF.
int GetModbusEntries(std::string_view sEntry, uint8_t& uSlaveAddress, uint8_t& uFctCode, std::string& sData,
                     uint16_t& uRegCount, uint16_t& uRegAddress);
// slave(2);register(4);function(2);count(4); plus an empty data field ";" unless the function is 0x06 or 0x10.
int SetModbusEntries(uint8_t uSlaveAddress, uint8_t uFctCode, std::string_view sData, uint16_t uRegCount,
                     uint16_t uRegAddress, std::string& sEntry);

// Modbus-over-TCP request entry: transaction;protocol;unit;register;function;count;data;
// Start values: 0xFFFF, 0xFFFF, empty, 0xFFFF, 0xFFFF, 255, 255.
int GetModbusMBAPEntries(std::string_view sEntry, uint16_t& uTransactionID, uint16_t& uProtocolID, std::string& sData,
                         uint16_t& uRegCount, uint16_t& uRegAddress, uint8_t& uFctCode, uint8_t& uUnitID);
int SetModbusMBAPEntries(uint16_t uTransactionID, uint16_t uProtocolID, std::string_view sData, uint16_t uRegCount,
                         uint16_t uRegAddress, uint8_t uFctCode, uint8_t uUnitID, std::string& sEntry);

// ---------------------------------------------------------------------------------------------------------------
// Small text helpers.

// "#" + two hex digits stands for that byte ("#0D#0A" is CR LF); any other "#" is kept. Always 0.
int ParseString(std::string_view sIn, std::string& sOut);
std::string ParseString(std::string_view sIn);

// 0 when s is an integer argument (optional sign, then digits and blanks, convertible to 64 bits),
// ERROR_SCRIPT_INVALID_INT_ARG (-408) otherwise.
int CheckIntArg(std::string_view s);

// Replaces every cOld by cNew, in place.
void MyStrReplaceChar(std::string& s, char cOld, char cNew);
void MyStrReplaceChar(ShortStr& s, char cOld, char cNew);

// ---------------------------------------------------------------------------------------------------------------
// Velmo default Modbus registers: 64 input registers (German and English texts, same addresses, multipliers, types
// and byte orders) and 9 holding registers (one table for both languages), each a register format entry.

inline constexpr size_t MODBUS_VELMO_DEF_INPUT_REGS_COUNT = 64;
inline constexpr size_t MODBUS_VELMO_DEF_HOLDING_REGS_COUNT = 9;
extern const std::array<std::string_view, MODBUS_VELMO_DEF_INPUT_REGS_COUNT> aMODBUS_VELMO_DEF_INPUT_REGS;
extern const std::array<std::string_view, MODBUS_VELMO_DEF_INPUT_REGS_COUNT> aMODBUS_VELMO_DEF_INPUT_REGS_ENG;
extern const std::array<std::string_view, MODBUS_VELMO_DEF_HOLDING_REGS_COUNT> aMODBUS_VELMO_DEF_HOLDING_REGS;
// Registers listed on the register panel's predefined page for a NimboSensorUS family device.
extern const std::array<bool, MODBUS_VELMO_DEF_INPUT_REGS_COUNT> aMODBUS_VELMO_DEF_INPUT_REGS_PREDEF;
extern const std::array<bool, MODBUS_VELMO_DEF_HOLDING_REGS_COUNT> aMODBUS_VELMO_DEF_HOLDING_REGS_PREDEF;

// sName of input register iIndex (0..63) of the German table when sLanguage is "DEU", else of the English one;
// empty for an index outside the table.
ShortStr GetModbusRTUFormatEntryName(int32_t iIndex, std::string_view sLanguage);

// Read-device-identification object texts (object id 0..255).
std::string_view MODBUS_ReadDevId_Get_ObjName_Description(uint8_t uObjId);
std::string_view MODBUS_ReadDevId_Get_Category(uint8_t uObjId);

}  // namespace velmo
