// Request texts and answer lines of the Modbus register panel.
#include "session/ModbusPanel.h"

#include <algorithm>

#include "devicedefs/FormatEntries.h"
#include "interpreter/ModbusCodec.h"

namespace velmo {

namespace {

// The program's own words of the answer lines, German and English.
struct TAnswerWords {
    std::string_view sBinary, sUnsigned, sSigned, sFloat, sWritten, sOtherRegister;
};
constexpr TAnswerWords ANSWER_WORDS_DEU{"Binär: ", "Ganzzahl ohne VZ: ", "Ganzzahl mit VZ: ", "Fließkomma: ",
                                        "Geschrieben: ", "Antwort nennt Register "};
constexpr TAnswerWords ANSWER_WORDS_ENG{"Binary: ", "Unsigned integer: ", "Signed integer: ", "Floating point: ",
                                        "Written: ", "reply names register "};

const TAnswerWords& AnswerWords(std::string_view sLanguage)
{
    return sLanguage == "DEU" ? ANSWER_WORDS_DEU : ANSWER_WORDS_ENG;
}

// Two's complement of a 64-bit integer argument as 16 hex digits (ModbusHex covers 32 bits only).
std::string IntegerData(std::string_view sData)
{
    // Blanks are dropped first, so a number typed in groups such as "1 000" is still read as 1000.
    // Text that does not convert counts as 0.
    std::string sDigits;
    for (const char c : sData)
        if (c != ' ') sDigits += c;
    const uint64_t u = static_cast<uint64_t>(StrToInt64Def(sDigits, 0));
    // The high half goes first, so the digits read like one 64-bit number: -2 gives
    // FFFFFFFFFFFFFFFE.
    return ModbusHex(static_cast<uint32_t>(u >> 32), 8) + ModbusHex(static_cast<uint32_t>(u), 8);
}

std::string ValueText(uint8_t uType, const TModbusValue& v, const TAnswerWords& Words)
{
    std::string_view sKind;
    switch (uType) {
        case enU8:
        case enU16:
        case enU32:
        case enU64:
            sKind = Words.sUnsigned;
            break;
        case enS8:
        case enS16:
        case enS32:
        case enS64:
            sKind = Words.sSigned;
            break;
        case enMB_FLOAT:
            sKind = Words.sFloat;
            break;
        default:
            return {};
    }
    return std::string(sKind) + ModbusValueText(uType, v) + " (" +
           std::string(aMODBUS_RTU_INTERPRETER_TELE_ITEM_FORMAT_TYPES[uType]) + ")";
}

// The whole answer read in the default byte order of its width.
std::string AlternativeReadings(const std::string& sData)
{
    // GetDataValue is handed the address of the value's last byte, not its first. The caller only
    // gets here with at least one data byte, so that byte exists.
    const auto* pLast = reinterpret_cast<const uint8_t*>(sData.data()) + sData.size() - 1;
    const int32_t iAvail = static_cast<int32_t>(sData.size());
    TModbusRTU_RegisterDef d;
    TModbusValue v;
    switch (sData.size()) {
        case 2:
            d.uDataType = enU16;
            GetDataValue(pLast, d, &v, iAvail);
            // One decode serves both readings, because S16 is taken from the same value object:
            // 65535 as U16 shows as -1 as S16. The two wider cases work the same way.
            return ", U16: " + std::to_string(v.U16) + ", S16: " + std::to_string(v.S16);
        case 4:
            d.uDataType = enU32;
            GetDataValue(pLast, d, &v, iAvail);
            return ", U32: " + std::to_string(v.U32) + ", S32: " + std::to_string(v.S32) +
                   ", FLOAT: " + FloatToStrGeneral(v.F32);
        case 8:
            d.uDataType = enU64;
            GetDataValue(pLast, d, &v, iAvail);
            return ", U64: " + std::to_string(v.U64) + ", S64: " + std::to_string(v.S64) +
                   ", DOUBLE: " + FloatToStrGeneral(v.F64);
        // Other lengths fit no single value, so for example a 6-byte answer gets no extra
        // readings.
        default:
            return {};
    }
}

}  // namespace

int32_t GetModbusRegisterAddress(const TInterpreterSettings& Settings, std::string_view sRegName)
{
    for (const auto& d : Settings.ModbusRTU.aRegisterDef)
        if (d.sParaName.str() == sRegName) return d.uRegAddr;
    return -1;
}

int32_t ModbusRegistersForType(uint8_t uDataType)
{
    switch (uDataType) {
        case enU8:
        case enS8:
        case enU16:
        case enS16: return 1;
        case enU64:
        case enS64:
        case enMB_DOUBLE: return 4;
        default: return 2;
    }
}

std::optional<int32_t> ModbusFunctionIndexForAddress(int64_t iAddress, bool bWrite)
{
    // Index 1 is chosen here whatever bWrite says; write mode matters only in the 40001..49999
    // range.
    if (iAddress >= 30001 && iAddress <= 39999) return 1;
    if (iAddress >= 40001 && iAddress <= 49999) return bWrite ? 3 : 0;
    return std::nullopt;
}

int32_t ModbusReadFunctionIndex(std::string_view sRegAddress)
{
    // Text that is no number counts as 0 and so selects index 1. The limit itself does too: 40000
    // gives 1, 40001 gives 0.
    return StrToIntDef(sRegAddress, 0) > 40000 ? 0 : 1;
}

std::string ModbusRegisterItemText(const TModbusRTU_RegisterDef& Def)
{
    // ModbusItemAddress reads the address back out of this form, so the brackets must stay as they
    // are.
    return Def.sName.str() + " (" + std::to_string(Def.uRegAddr) + ")";
}

std::optional<int32_t> ModbusItemAddress(std::string_view sItem)
{
    const size_t uOpen = sItem.find('(');
    const size_t uClose = sItem.find(')');
    // The last test refuses both "()" and a closing bracket that stands before the opening one;
    // without it the length computed below would be 0 or wrap around.
    if (uOpen == std::string_view::npos || uClose == std::string_view::npos || uClose <= uOpen + 1)
        return std::nullopt;
    // In "Flow (30001)" the brackets are at 5 and 11, so the 5 characters from position 6 are
    // converted.
    return StrToIntDef(sItem.substr(uOpen + 1, uClose - uOpen - 1), 0);
}

std::string SlaveHex(std::string_view sId)
{
    // Only the low byte is kept, so the field stays two digits wide: 17 gives "11" and 256 gives
    // "00".
    return ModbusHex(static_cast<uint32_t>(StrToIntDef(sId, 1)) & 0xFF, 2);
}

std::string MakeModbusRequestText(std::string_view sSlave, uint8_t uFctCode, std::string_view sRegAddress,
                                  std::string_view sRegCount, std::string_view sData, uint8_t uDevIdCode)
{
    std::string s = SlaveHex(sSlave) + ";";
    // Here the address field carries the MEI type and the device id code packed together, and the
    // count is fixed at 00. sRegAddress, sRegCount and sData have no effect.
    if (uFctCode == MODBUS_FCT_READ_DEV_ID)
        return s + ModbusHex(MODBUS_ReadDevIdCode2Addr(MODBUS_MEI_TYPE_READ_DEV_ID, uDevIdCode), 4) + ";" +
               ModbusHex(uFctCode, 2) + ";00;";
    // Count and address both fall back to 1. Slave 1, function 3, address 40001 and count 2 give
    // "01;9C41;03;02;".
    const int32_t iCount = StrToIntDef(sRegCount, 1);
    s += ModbusHex(static_cast<uint32_t>(StrToIntDef(sRegAddress, 1)) & 0xFFFF, 4) + ";" + ModbusHex(uFctCode, 2) +
         ";" + ModbusHex(static_cast<uint32_t>(iCount) & 0xFF, 2) + ";";
    // Any other function code ignores sData.
    if (uFctCode == 0x10 && !sData.empty()) {
        std::string sHex;
        if (CheckIntArg(sData) == 0) {
            sHex = IntegerData(sData);
            // A register takes four hex digits, and the low end of the number is kept. With count
            // 2 the value 258 shrinks from 0000000000000102 to 00000102; a count of 4 or more
            // keeps all 16 digits, a count of 0 or less none.
            const size_t uKeep = static_cast<size_t>(iCount > 0 ? iCount : 0) * 4;
            if (sHex.size() > uKeep) sHex = sHex.substr(sHex.size() - uKeep);
        } else {
            // The loop variable is unsigned so that a byte above 7F is not sign-extended on its
            // way into the 32-bit argument of ModbusHex.
            for (const unsigned char c : ParseString(sData)) sHex += ModbusHex(c, 2);
        }
        s += sHex + ";";
    }
    return s;
}

std::string MakeModbusWrite32Request(int32_t iSlave, uint16_t uRegAddress, int64_t iValue)
{
    // The mask keeps the low 32 bits, so -1 is sent as FFFFFFFF. Slave 1, address 0x0100 and value
    // 5 give "01;0100;10;02;00000005;".
    return ModbusHex(static_cast<uint32_t>(iSlave) & 0xFF, 2) + ";" + ModbusHex(uRegAddress, 4) + ";10;02;" +
           ModbusHex(static_cast<uint32_t>(iValue & 0xFFFFFFFF), 8) + ";";
}

std::string DecodeRecData(const TReaderCmd& ProcCmd, uint16_t uAddress, const TInterpreterSettings& Settings,
                          std::string_view sLanguage)
{
    const TAnswerWords& Words = AnswerWords(sLanguage);
    const std::string& sData = ProcCmd.sCmdParaRes;
    std::string sLine = std::string(Words.sBinary) + ModbusBytesToHex(sData) + ", ";

    size_t pos = 0;
    uint32_t a = uAddress;
    while (pos < sData.size()) {
        const int32_t iIdx = GetRegIndex(Settings.ModbusRTU.aRegisterDef, static_cast<uint16_t>(a));
        TModbusRTU_RegisterDef def;
        const bool bReal = iIdx >= 0;
        if (bReal) {
            def = Settings.ModbusRTU.aRegisterDef[static_cast<size_t>(iIdx)];
        } else {
            def.uDataType = enU32;
        }
        // An 8-bit value still fills a whole register of the answer (its low byte): it takes two bytes and moves
        // on by one register. A type without a size still moves on by one byte, so the loop always ends.
        const bool b8Bit = def.uDataType == enU8 || def.uDataType == enS8;
        const size_t uSize =
            b8Bit ? 2 : static_cast<size_t>(std::max<int32_t>(GetNumBytesOfType(def.uDataType), 1));
        pos += uSize;
        a += static_cast<uint32_t>(uSize / 2);
        // A value cut short by the end of the answer is read as if its missing last bytes were 0.
        std::string sValue = sData.substr(pos - uSize, uSize);
        sValue.resize(uSize, '\0');
        TModbusValue v;
        const double dVal = GetDataValue(reinterpret_cast<const uint8_t*>(sValue.data()) + uSize - 1, def, &v,
                                         static_cast<int32_t>(uSize));
        sLine += ValueText(def.uDataType, v, Words);
        if (!bReal) {
            sLine += AlternativeReadings(sData);
        } else {
            // A multiplier of 0 shows the raw value.
            const double dShown = def.iMultiplikator != 0 ? dVal / def.iMultiplikator : dVal;
            sLine += ", " + def.sName.str() + "=" + FloatToStrGeneral(dShown) + def.sUnit.str();
        }
        if (pos < sData.size()) sLine += " | ";
    }
    return sLine;
}

std::optional<std::string> ModbusWriteAnswerLine(uint8_t uFctCode, uint16_t uAddress, std::string_view sData,
                                                 const TReaderCmd& ProcCmd, const TInterpreterSettings& Settings,
                                                 std::string_view sLanguage)
{
    if (uFctCode != 5 && uFctCode != 6 && uFctCode != 15 && uFctCode != 16) return std::nullopt;
    const TAnswerWords& Words = AnswerWords(sLanguage);
    const int32_t iIdx = GetRegIndex(Settings.ModbusRTU.aRegisterDef, uAddress);
    std::string sLine(Words.sWritten);
    if (iIdx >= 0 && !Settings.ModbusRTU.aRegisterDef[static_cast<size_t>(iIdx)].sName.empty())
        sLine += Settings.ModbusRTU.aRegisterDef[static_cast<size_t>(iIdx)].sName.str() + " ";
    sLine += "(" + std::to_string(uAddress) + ")";
    if (!sData.empty()) sLine += " = " + std::string(sData);
    // The reply's first two bytes are the address the device wrote, as the request sent it.
    const std::string& sReply = ProcCmd.sCmdParaRes;
    if (sReply.size() >= 2) {
        const uint16_t uWire =
            static_cast<uint16_t>((static_cast<uint8_t>(sReply[0]) << 8) | static_cast<uint8_t>(sReply[1]));
        if (uWire != uAddress) sLine += ", " + std::string(Words.sOtherRegister) + std::to_string(uWire);
    }
    return sLine;
}

}  // namespace velmo
