// Modbus framing, answer checks and value decoding (no I/O).
#include "interpreter/ModbusCodec.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devicedefs/Crc.h"
#include "devicedefs/Errors.h"
#include "devicedefs/TextBytes.h"

namespace velmo {

namespace {

// Builds Modbus RTU and TCP request frames and evaluates the answers to them. Both frame builders
// take the function code and its fields from MakePdu, wrap them in their own envelope and report
// the answer length to expect. The two Eval functions check the envelope against the request and
// then pass the data field to one of the Get_ModbusRTU_ functions, which decode registers, write
// confirmations or identification objects. Register values go through GetDataValue, which
// assembles the received bytes by byte order. The description in sSendData grows along this path:
// an Eval function opens a parenthesis that the decoder or AppendException closes. Nothing is kept
// here between calls; register caches and the identification store belong to the caller.
constexpr uint8_t MODBUS_EXCEPTION_BIT = 0x80;
// Smallest RTU frame: slave, function, one byte, CRC (an exception answer).
constexpr int32_t MODBUS_RTU_MIN_FRAME = 5;
// MBAP header (7 bytes with the unit id) plus the function code.
constexpr int32_t MODBUS_TCP_FCT_POS = 7;
constexpr int32_t MODBUS_TCP_DATA_POS = 8;
// MBAP header, function code and exception code.
constexpr int32_t MODBUS_TCP_EXCEPTION_LEN = 9;
// Read-device-identification answer: MEI type, code, conformity, more follows, next object, object count.
constexpr int32_t DEV_ID_HEADER_LEN = 6;

// Byte of the two characters at iPos (0-based) of the data field; 0 when they are missing or no hex number.
uint8_t DataByte(std::string_view sData, size_t iPos)
{
    // Checked before any access, so callers may ask for positions past the end of a short data
    // field and get 0.
    if (iPos + 2 > sData.size()) return 0;
    const int h = HexDigitValue(sData[iPos]);
    const int l = HexDigitValue(sData[iPos + 1]);
    if (h < 0 || l < 0) return 0;
    // For "0A1F" and iPos 2 the digits are 1 and 15, which gives 1 * 16 + 15 = 31 (0x1F).
    return static_cast<uint8_t>(h * 16 + l);
}

void AppendCrc(std::string& sFrame)
{
    // The checksum covers everything in the frame so far, slave address included, so this has to
    // be the last step in building a frame.
    const uint16_t uCrc = CRC_16(CRC16_MODBUS_START, sFrame.size(), reinterpret_cast<const uint8_t*>(sFrame.data()));
    // Low byte first, unlike the register fields from PushU16; EvalModbusRtuAnswer reads the
    // received CRC in the same order.
    sFrame.push_back(static_cast<char>(uCrc & 0xFF));
    sFrame.push_back(static_cast<char>(uCrc >> 8));
}

void PushU16(std::string& s, uint16_t u)
{
    // Modbus sends addresses, counts and values high byte first: 0x1234 becomes 12 34.
    s.push_back(static_cast<char>(u >> 8));
    s.push_back(static_cast<char>(u & 0xFF));
}

// The PDU after the address byte, shared by RTU and TCP; Kind tells the caller which answer length applies.
enum class TPduKind { Read, WriteSingle, WriteMultiple, DevId, Other };

// Starts with the function code and adds the fields that code needs. Kind is set on every path,
// because the frame builders derive the expected answer length from it. bDevIdAllowed decides
// whether 0x2B gets its own layout or is treated like an unknown code; the RTU builder passes
// true, the TCP builder false.
std::string MakePdu(uint8_t uFct, uint16_t uRegAddr, uint8_t uRegCnt, std::string_view sData, bool bDevIdAllowed,
                    TPduKind& Kind)
{
    std::string s;
    s.push_back(static_cast<char>(uFct));
    switch (uFct) {
    case 0x03:
    case 0x04:
        Kind = TPduKind::Read;
        PushU16(s, uRegAddr);
        // The count field has two bytes on the wire, but uRegCnt holds only the low one, so the
        // high byte is always 0.
        s.push_back('\0');
        s.push_back(static_cast<char>(uRegCnt));
        break;
    case 0x06:
        Kind = TPduKind::WriteSingle;
        PushU16(s, uRegAddr);
        // One register needs four hexadecimal characters. With fewer, the value 0 is written, so
        // the frame keeps its fixed length.
        if (sData.size() < 4) {
            s.push_back('\0');
            s.push_back('\0');
        } else {
            // "12AB" yields the bytes 12 and AB, taken from character positions 0 and 2.
            s.push_back(static_cast<char>(DataByte(sData, 0)));
            s.push_back(static_cast<char>(DataByte(sData, 2)));
        }
        break;
    case 0x10: {
        Kind = TPduKind::WriteMultiple;
        PushU16(s, uRegAddr);
        s.push_back('\0');
        s.push_back(static_cast<char>(uRegCnt));
        s.push_back(static_cast<char>(static_cast<uint8_t>(2u * uRegCnt)));
        // The data are taken only when the field is long enough to hold something for the registers.
        const bool bFill = sData.size() > 2u * uRegCnt;
        // Each register takes four characters, so register k starts at 4 * k: for k = 1 its bytes
        // come from positions 4 and 6. Two bytes are pushed per register even without usable data,
        // which keeps the frame length in step with the register count.
        for (size_t k = 0; k < uRegCnt; ++k) {
            s.push_back(static_cast<char>(bFill ? DataByte(sData, 4 * k) : 0));
            s.push_back(static_cast<char>(bFill ? DataByte(sData, 4 * k + 2) : 0));
        }
        break;
    }
    case 0x2B:
        if (bDevIdAllowed) {
            Kind = TPduKind::DevId;
            // For this function uRegAddr is no register but the packed pair from
            // MODBUS_ReadDevIdCode2Addr: 0x0E01 is sent as MEI type 0E and code 01.
            s.push_back(static_cast<char>(MODBUS_Addr2MeiType(uRegAddr)));
            s.push_back(static_cast<char>(MODBUS_Addr2ReadDevIdCode(uRegAddr)));
            s.push_back(static_cast<char>(uRegCnt));
            break;
        }
        // Without the identification layout, 0x2B is sent like an unknown code: function code and
        // address only.
        [[fallthrough]];
    default:
        Kind = TPduKind::Other;
        PushU16(s, uRegAddr);
        break;
    }
    return s;
}

// Reads two bytes, so the caller must have checked that both have been received.
uint16_t BigEndian16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// The byte a letter of the byte order names, 0 when it names none inside the value or the caller's bytes.
uint8_t OrderByte(const uint8_t* pLastByte, size_t uOrderLen, char cLetter, int32_t iAvail)
{
    // The cast matters because toupper is undefined for negative char values. Lower-case letters
    // count like upper-case ones, and 'A' becomes index 0.
    const int k = std::toupper(static_cast<unsigned char>(cLetter)) - 'A';
    // Covers characters before 'A' as well as letters beyond the length of the order, such as 'C'
    // in a two-letter order.
    if (k < 0 || static_cast<size_t>(k) >= uOrderLen) return 0;
    const size_t uBack = uOrderLen - 1 - static_cast<size_t>(k);  // bytes before the last one
    // A negative iAvail switches this check off. With the order "ABCD" and iAvail 2, 'A' lies 3
    // and 'B' 2 bytes back and both read as 0, while 'C' and 'D' are read.
    if (iAvail >= 0 && uBack >= static_cast<size_t>(iAvail)) return 0;
    return *(pLastByte - uBack);
}

std::string_view ByteOrderOf(const TModbusRTU_RegisterDef& RegDef)
{
    if (!RegDef.sByteOrder.empty()) return RegDef.sByteOrder;
    return ModbusDefaultByteOrder(RegDef.uDataType);
}

// Shifts the bytes in from the most significant end. With the order "CDAB" the received bytes 11
// 22 33 44 become 0x33441122.
uint64_t Assemble(const uint8_t* pLastByte, std::string_view sOrder, size_t uMaxBytes, int32_t iAvail)
{
    uint64_t u = 0;
    const size_t n = sOrder.size() < uMaxBytes ? sOrder.size() : uMaxBytes;
    // The full length of the order is passed on even when only the first uMaxBytes letters are
    // used, because the position of 'A' is counted back from the last byte with that length.
    for (size_t i = 0; i < n; ++i) u = (u << 8) | OrderByte(pLastByte, sOrder.size(), sOrder[i], iAvail);
    return u;
}

// Expects sSendData to hold the response text with its parenthesis still open; the leading ")"
// closes it before the exception gets its own pair.
void AppendException(uint8_t uCode, TModbusAnswer& Ans)
{
    Ans.iModbusErrorResult = uCode;
    Ans.sSendData += ") (MODBUS-EXCEPTION: 0x" + ModbusHex(uCode, 2) + ")";
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------

uint16_t MODBUS_ReadDevIdCode2Addr(uint8_t uMeiType, uint8_t uReadDevIdCode)
{
    // Packs both codes into the 16-bit address field so that a device-identification request fits
    // the same parameters as a register request: 0x0E and 1 give 0x0E01. The two functions below
    // undo it.
    return static_cast<uint16_t>(uMeiType * 256u + uReadDevIdCode);
}

uint8_t MODBUS_Addr2ReadDevIdCode(uint16_t uAddr) { return static_cast<uint8_t>(uAddr & 0xFF); }

uint8_t MODBUS_Addr2MeiType(uint16_t uAddr) { return static_cast<uint8_t>(uAddr >> 8); }

std::string_view ModbusDefaultByteOrder(uint8_t uDataType)
{
    // The length of each order equals the byte size of its type. The single "A" for unknown types
    // matches the size of 1 that GetNumBytesOfType gives them.
    switch (uDataType) {
    case enU16:
    case enS16:
        return "AB";
    case enU32:
    case enS32:
    case enMB_FLOAT:
        return "ABCD";
    case enU64:
    case enS64:
    case enMB_DOUBLE:
        return "ABCDEFGH";
    default:
        return "A";
    }
}

int32_t GetNumBytesOfType(uint8_t uDataType)
{
    // Keeps the table index within the known types, since the data type comes from a register
    // definition and is not checked before.
    if (uDataType < enU8 || uDataType > enMB_DOUBLE) return 1;
    return aMODBUS_RTU_INTERPRETER_TELE_ITEM_FORMAT_TYPES_SIZE[uDataType];
}

uint32_t Get_U32(const uint8_t* pLastByte, const TModbusRTU_RegisterDef& RegDef, int32_t iAvail)
{
    if (!pLastByte) return 0;
    // At most the first four letters are used, so for an eight-byte order this is the most
    // significant half of the value.
    return static_cast<uint32_t>(Assemble(pLastByte, ByteOrderOf(RegDef), 4, iAvail));
}

uint64_t Get_U64(const uint8_t* pLastByte, const TModbusRTU_RegisterDef& RegDef, int32_t iAvail)
{
    if (!pLastByte) return 0;
    // An order shorter than eight letters fills only the low bytes; the upper ones stay 0.
    return Assemble(pLastByte, ByteOrderOf(RegDef), 8, iAvail);
}

double GetDataValue(const uint8_t* pLastByte, TModbusRTU_RegisterDef& RegDef, TModbusValue* pValue, int32_t iAvail)
{
    TModbusValue v;
    // Both widths are assembled whatever the type is, so every field gets a value. Only the fields
    // matching the type's size are meaningful: for a U64 definition, u32 holds just the upper four
    // bytes.
    const uint32_t u32 = Get_U32(pLastByte, RegDef, iAvail);
    const uint64_t u64 = Get_U64(pLastByte, RegDef, iAvail);
    v.U8 = static_cast<uint8_t>(u32);
    v.S8 = static_cast<int8_t>(v.U8);
    v.U16 = static_cast<uint16_t>(u32);
    v.S16 = static_cast<int16_t>(v.U16);
    v.U32 = u32;
    v.S32 = static_cast<int32_t>(u32);
    // Copies the bit pattern instead of converting the number: 0x3F800000 becomes 1.0. A pointer
    // cast would break the aliasing rules.
    std::memcpy(&v.F32, &u32, sizeof v.F32);
    v.U64 = u64;
    // Short values are not sign-extended here: an S16 of -1 arrives as 0xFFFF and S64 becomes
    // 65535. S16 holds the -1.
    v.S64 = static_cast<int64_t>(u64);
    std::memcpy(&v.F64, &u64, sizeof v.F64);

    // The cache is overwritten on every call, with zeros when pLastByte is null.
    RegDef.U8_Val = v.U8;
    RegDef.S8_Val = v.S8;
    RegDef.U16_Val = v.U16;
    RegDef.S16_Val = v.S16;
    RegDef.U32_Val = v.U32;
    RegDef.S32_Val = v.S32;
    RegDef.U64_Val = v.U64;
    RegDef.S64_Val = v.S64;
    RegDef.F32_Val = v.F32;
    RegDef.F64_Val = v.F64;
    if (pValue) *pValue = v;

    switch (RegDef.uDataType) {
    case enS8: return v.S8;
    case enU16: return v.U16;
    case enS16: return v.S16;
    case enU32: return v.U32;
    case enS32: return v.S32;
    // A double holds integers exactly only up to 2^53, so larger 64-bit values are rounded here.
    // ModbusValueText prints them from the integer field and keeps all digits.
    case enU64: return static_cast<double>(v.U64);
    case enS64: return static_cast<double>(v.S64);
    case enMB_FLOAT: return v.F32;
    case enMB_DOUBLE: return v.F64;
    default: return v.U8;
    }
}

std::string ModbusValueText(uint8_t uDataType, const TModbusValue& v)
{
    // Selects the field by the same type rule as GetDataValue, which must have filled v for this
    // type beforehand.
    switch (uDataType) {
    case enS8: return std::to_string(v.S8);
    case enU16: return std::to_string(v.U16);
    case enS16: return std::to_string(v.S16);
    case enU32: return std::to_string(v.U32);
    case enS32: return std::to_string(v.S32);
    case enU64: return std::to_string(v.U64);
    case enS64: return std::to_string(v.S64);
    // The float is widened to double and shown with up to 15 digits, so its binary rounding
    // becomes visible: 0.1f reads 0.100000001490116.
    case enMB_FLOAT: return FloatToStrGeneral(v.F32);
    case enMB_DOUBLE: return FloatToStrGeneral(v.F64);
    default: return std::to_string(v.U8);
    }
}

std::string FloatToStrGeneral(double d)
{
    // NaN and infinity are handled first because their printf text has no exponent to split at.
    // The zero test also turns -0.0 into "0".
    if (std::isnan(d)) return "NAN";
    if (std::isinf(d)) return d < 0 ? "-INF" : "INF";
    if (d == 0.0) return "0";
    constexpr int PRECISION = 15;
    // 15 significant digits: d.dddddddddddddde[+-]x
    char buf[64];
    // One digit stands before the point, so PRECISION - 1 decimals give 15 significant digits.
    // 1234.5 becomes 1.23450000000000e+03.
    std::snprintf(buf, sizeof buf, "%.*e", PRECISION - 1, d);
    std::string s(buf);
    const size_t ePos = s.find('e');
    // The exponent is read after rounding, so a value that rounds up to the next power of ten is
    // laid out correctly: 999999999999999.9 gives exponent 15 and ends as "1E15".
    const int iExp = std::atoi(s.c_str() + ePos + 1);
    std::string sMant = s.substr(0, ePos);
    const bool bNeg = sMant[0] == '-';
    if (bNeg) sMant.erase(0, 1);
    std::string sDigits;
    // Leaves the bare digits without point or trailing zeros, at least one of them: 1234.5 gives
    // "12345". The decimal point is placed again below according to iExp.
    for (char c : sMant)
        if (c != '.') sDigits.push_back(c);
    while (sDigits.size() > 1 && sDigits.back() == '0') sDigits.pop_back();

    std::string sOut = bNeg ? "-" : "";
    // The lower limit is tested on the value itself, the upper one on the rounded exponent. 2.5e-7
    // comes out as "2.5E-7".
    if (std::fabs(d) < 0.00001 || iExp >= PRECISION) {
        sOut += sDigits[0];
        if (sDigits.size() > 1) sOut += "." + sDigits.substr(1);
        sOut += "E" + std::to_string(iExp);
    } else if (iExp < 0) {
        // Fills the gap after the point: 0.05 has exponent -2 and digit "5", so one zero is
        // inserted.
        sOut += "0." + std::string(static_cast<size_t>(-iExp - 1), '0') + sDigits;
    } else {
        const size_t uInt = static_cast<size_t>(iExp) + 1;
        // The stripped zeros of a whole number have to come back: 1500 has the digits "15" and
        // four integer places, so "00" is added.
        if (sDigits.size() <= uInt) {
            sOut += sDigits + std::string(uInt - sDigits.size(), '0');
        } else {
            // 1234.5 has the digits "12345" and uInt 4, which splits into "1234" and "5".
            sOut += sDigits.substr(0, uInt) + "." + sDigits.substr(uInt);
        }
    }
    return sOut;
}

int32_t GetModbusRTU_PostDigits(int32_t iMultiplikator)
{
    // The logarithm is undefined for zero and negative numbers.
    if (iMultiplikator <= 0) return 0;
    // 100 gives 2. A multiplier that is no power of ten is rounded, so 50 (log10 about 1.7) also
    // gives 2.
    return static_cast<int32_t>(std::lround(std::log10(static_cast<double>(iMultiplikator))));
}

int32_t GetRegIndex(const std::vector<TModbusRTU_RegisterDef>& aRegisterDef, uint16_t uRegAddr)
{
    // With duplicate addresses the first entry wins, so the value cache of a later duplicate is
    // not updated when an answer is decoded.
    for (size_t i = 0; i < aRegisterDef.size(); ++i)
        if (aRegisterDef[i].uRegAddr == uRegAddr) return static_cast<int32_t>(i);
    return -1;
}

// ---------------------------------------------------------------------------------------------------------------

std::string MakeModbusRtuFrame(uint8_t uSlave, uint8_t uFct, uint16_t uRegAddr, uint8_t uRegCnt,
                               std::string_view sData, int32_t* piResponseLen)
{
    TPduKind Kind = TPduKind::Other;
    std::string s(1, static_cast<char>(uSlave));
    s += MakePdu(uFct, uRegAddr, uRegCnt, sData, true, Kind);
    AppendCrc(s);
    if (piResponseLen) {
        switch (Kind) {
        case TPduKind::Read:
        // For a read of two registers this is 9: slave, function code, byte count, four data bytes
        // and two CRC bytes.
        case TPduKind::DevId: *piResponseLen = 2 * uRegCnt + 5; break;
        case TPduKind::WriteSingle:
        // A write is confirmed with slave, function code, two 16-bit fields and the CRC, however
        // many registers were written.
        case TPduKind::WriteMultiple: *piResponseLen = 8; break;
        case TPduKind::Other: *piResponseLen = 5; break;
        }
    }
    return s;
}

std::string MakeModbusTcpFrame(uint16_t uTransId, uint16_t uProtId, uint8_t uUnitId, uint8_t uFct,
                               uint16_t uRegAddr, uint8_t uRegCnt, std::string_view sData, int32_t* piResponseLen)
{
    TPduKind Kind = TPduKind::Other;
    // The unit id is put in front of the PDU first because the MBAP length field counts it too.
    std::string sPdu(1, static_cast<char>(uUnitId));
    sPdu += MakePdu(uFct, uRegAddr, uRegCnt, sData, false, Kind);
    std::string s;
    PushU16(s, uTransId);
    PushU16(s, uProtId);
    // For a read this is 6: unit id, function code, address and count. There is no CRC in a TCP
    // frame.
    PushU16(s, static_cast<uint16_t>(sPdu.size()));
    s += sPdu;
    if (piResponseLen) {
        switch (Kind) {
        // Seven header bytes, function code and byte count make 9; two registers add four data
        // bytes, so 13 are expected.
        case TPduKind::Read: *piResponseLen = 2 * uRegCnt + 9; break;
        case TPduKind::WriteSingle:
        // Seven header bytes, the function code and two 16-bit fields.
        case TPduKind::WriteMultiple: *piResponseLen = 12; break;
        default: *piResponseLen = 5; break;
        }
    }
    return s;
}

std::string ModbusHex(uint32_t uValue, int32_t iDigits) { return HexText(uValue, iDigits); }

std::string ModbusBytesToHex(std::string_view sBytes) { return BytesToHex(sBytes, " "); }

// ---------------------------------------------------------------------------------------------------------------

int32_t EvalModbusRtuAnswer(const uint8_t* pBuf, int32_t n, const TModbusRequest& Req, int32_t iTimeoutCnt,
                            int32_t iTimeoutLimit, std::vector<TModbusRTU_RegisterDef>& aRegisterDef,
                            TModbusDevIdStore& DevIds, TModbusAnswer& Ans)
{
    // A null buffer or negative length is treated as nothing received and ends as incomplete
    // below.
    if (!pBuf || n < 0) n = 0;
    // Stored before any check, so the caller sees the raw bytes even when the answer is incomplete
    // or rejected.
    Ans.StrResult.assign(reinterpret_cast<const char*>(pBuf), static_cast<size_t>(n));
    if (n < MODBUS_RTU_MIN_FRAME) return WARNING_INTERPRETER_INCOMPLETE_TELE;

    const uint16_t uCrc = CRC_16(CRC16_MODBUS_START, static_cast<size_t>(n - 2), pBuf);
    const uint16_t uRecCrc = static_cast<uint16_t>(pBuf[n - 2] | (pBuf[n - 1] << 8));
    if (uCrc != uRecCrc) {
        // A frame that is still arriving fails the CRC too; only after the timeout is it wrong.
        return iTimeoutCnt > iTimeoutLimit ? ERROR_INTERPRETER_MODBUS_RTU_WRONG_CRC
                                           : WARNING_INTERPRETER_INCOMPLETE_TELE;
    }

    const uint8_t uAddr = pBuf[0];
    const uint8_t uFct = pBuf[1];
    // Set before the address is compared, so it also names the sender when the answer is from
    // another slave.
    Ans.sRecId = std::to_string(uAddr);
    int32_t iResult = WARNING_INTERPRETER_INCOMPLETE_TELE;
    // A request to address 0 accepts an answer from any slave. The wrong-id result is then
    // returned only if the frame is shorter than expected and no exception.
    if (uAddr != Req.uSlaveAddress) {
        if (Req.uSlaveAddress != 0) return WARNING_INTERPRETER_INCOMPLETE_TELE;  // another slave's answer
        iResult = ERROR_INTERPRETER_MODBUS_WRONG_ID_NO;
    }

    Ans.sSendData = " (MODBUS-RESPONSE: SlaveAddr=" + ModbusHex(uAddr, 2) + " FctCode=" + ModbusHex(uFct, 2);

    // An exception answer sets the top bit of the function code, so a failed 0x03 comes back as
    // 0x83, and has exactly five bytes.
    const bool bException = (uFct & MODBUS_EXCEPTION_BIT) != 0 && n == MODBUS_RTU_MIN_FRAME;
    // Exceptions are usually shorter than the expected answer, so they must be recognised here;
    // otherwise the caller would go on waiting for bytes that never come.
    if (n < Req.iResponseLen) {
        if (bException) {
            AppendException(pBuf[2], Ans);
            return ERROR_INTERPRETER_MODBUS_EXCEPTION;
        }
        return iResult;
    }

    const uint8_t* pData = pBuf + 2;
    // Takes off slave, function code and the two CRC bytes. The minimum frame length guarantees
    // that at least one byte remains.
    const int32_t iDataLen = n - 4;
    switch (uFct) {
    case 0x03:
    // A read answer carries no register address, so decoding starts from the address in the
    // request.
    case 0x04: return Get_ModbusRTU_Data(pData, iDataLen, Req.uRegAddr, aRegisterDef, Ans);
    case 0x06:
    case 0x10: return Get_ModbusRTU_WriteSingleReg_Data(pData, iDataLen, Ans);
    case 0x2B: return Get_ModbusRTU_ReadDevId_Data(pData, iDataLen, Req, DevIds, Ans);
    default:
        // Reached by an exception when the expected length is no more than five bytes or was left
        // at -1.
        if (bException) {
            AppendException(pBuf[2], Ans);
            return ERROR_INTERPRETER_MODBUS_EXCEPTION;
        }
        return ERROR_INTERPRETER_MODBUS_WRONG_FCT_CODE;
    }
}

int32_t EvalModbusTcpAnswer(const uint8_t* pBuf, int32_t n, const TModbusRequest& Req,
                            std::vector<TModbusRTU_RegisterDef>& aRegisterDef, TModbusAnswer& Ans)
{
    if (!pBuf || n < 0) n = 0;
    Ans.StrResult.assign(reinterpret_cast<const char*>(pBuf), static_cast<size_t>(n));
    // Header with unit id and function code must be there before anything is looked at.
    if (n <= MODBUS_TCP_FCT_POS) return WARNING_INTERPRETER_INCOMPLETE_TELE;
    const uint16_t uTid = BigEndian16(pBuf);
    const uint16_t uPid = BigEndian16(pBuf + 2);
    const uint16_t uLen = BigEndian16(pBuf + 4);
    const uint8_t uUnit = pBuf[6];
    // All identifiers must echo the request, otherwise the answer belongs to another one and the
    // caller keeps waiting. A length below 3 could not hold unit id, function code and one data
    // byte, so iDataLen below is at least 1.
    if (uTid != Req.uTransactionID || uPid != Req.uProtocolID || uLen < 3 || uUnit != Req.uUnitID)
        return WARNING_INTERPRETER_INCOMPLETE_TELE;

    const uint8_t uFct = pBuf[MODBUS_TCP_FCT_POS];
    Ans.sSendData = " (MODBUS-RESPONSE: TransactionID=" + ModbusHex(uTid, 4) + " ProtocolID=" + ModbusHex(uPid, 4) +
                    " Length=" + ModbusHex(uLen, 4) + " UnitID=" + ModbusHex(uUnit, 2) +
                    " FctCode=" + ModbusHex(uFct, 2);
    // Has to come before the length comparison, because nine bytes are fewer than a normal read or
    // write answer and would count as incomplete.
    if (n == MODBUS_TCP_EXCEPTION_LEN && (uFct & MODBUS_EXCEPTION_BIT) != 0) {
        AppendException(pBuf[8], Ans);
        return ERROR_INTERPRETER_MODBUS_EXCEPTION;
    }
    if (n < Req.iResponseLen) return WARNING_INTERPRETER_INCOMPLETE_TELE;
    // The length field counts unit id and function code as well. A length of 7 leaves five data
    // bytes, so 13 bytes must have arrived; bytes beyond that are not decoded.
    const int32_t iDataLen = uLen - 2;
    // The length field announces bytes that have not all arrived yet.
    if (MODBUS_TCP_DATA_POS + iDataLen > n) return WARNING_INTERPRETER_INCOMPLETE_TELE;
    const uint8_t* pData = pBuf + MODBUS_TCP_DATA_POS;
    switch (uFct) {
    case 0x03:
    case 0x04: return Get_ModbusRTU_Data(pData, iDataLen, Req.uRegAddr, aRegisterDef, Ans);
    case 0x06:
    case 0x10: return Get_ModbusRTU_WriteSingleReg_Data(pData, iDataLen, Ans);
    default: return ERROR_INTERPRETER_MODBUS_WRONG_FCT_CODE;
    }
}

int32_t Get_ModbusRTU_Data(const uint8_t* pData, int32_t iDataLen, uint16_t uRegAddr,
                           std::vector<TModbusRTU_RegisterDef>& aRegisterDef, TModbusAnswer& Ans)
{
    if (!pData || iDataLen <= 0) return ERROR_INTERPRETER_MODBUS_READ_NO_DATA;
    const uint8_t uByteCnt = pData[0];
    Ans.sSendData += " ByteCnt=" + ModbusHex(uByteCnt, 2);

    // Used for addresses without a definition. The type follows from the byte count of the whole
    // answer: 8 or 16 bytes are read as U64, 4 or 12 as U32, 2 or 6 as U16.
    TModbusRTU_RegisterDef Fallback;
    Fallback.iMultiplikator = 1;
    if (uByteCnt % 8 == 0) {
        Fallback.uDataType = enU64;
        Fallback.sByteOrder = "ABCDEFGH";
    } else if (uByteCnt % 4 != 0) {
        Fallback.uDataType = enU16;
        Fallback.sByteOrder = "AB";
    } else {
        Fallback.uDataType = enU32;
        Fallback.sByteOrder = "ABCD";
    }
    // The byte count does not include itself, hence the 1. Equality is required, so the loop below
    // cannot read past the data.
    if (iDataLen != uByteCnt + 1) return ERROR_INTERPRETER_MODBUS_READ_INV_LENGTH;

    const uint8_t* pValues = pData + 1;
    Ans.StrParaResult.assign(reinterpret_cast<const char*>(pValues), uByteCnt);
    std::string sTexts;
    int32_t iPos = 0;
    uint16_t uAddr = uRegAddr;
    while (iPos < uByteCnt) {
        const int32_t iIdx = GetRegIndex(aRegisterDef, uAddr);
        // Taken by reference so that GetDataValue updates the cache in the caller's definition;
        // for the fallback the cache is lost on return.
        TModbusRTU_RegisterDef& Def = iIdx >= 0 ? aRegisterDef[static_cast<size_t>(iIdx)] : Fallback;
        const int32_t iSize = GetNumBytesOfType(Def.uDataType);
        // A value cut off by the end of the answer is not decoded.
        if (iPos + iSize > uByteCnt) break;
        TModbusValue v;
        // The decoder wants the last byte of the value. Passing iSize as the available bytes stops
        // a byte order longer than the type from reaching into the previous value.
        GetDataValue(pValues + iPos + iSize - 1, Def, &v, iSize);
        if (iPos > 0) sTexts += ", ";
        sTexts += ModbusValueText(Def.uDataType, v);
        iPos += iSize;
        // A register holds two bytes, so a four-byte value moves on by two addresses: after a U32
        // at 100 the next lookup is for 102.
        uAddr = static_cast<uint16_t>(uAddr + iSize / 2);
    }
    Ans.sSendData += " DecodedData=" + sTexts + ")";
    return ERROR_NO_ERROR;
}

int32_t Get_ModbusRTU_WriteSingleReg_Data(const uint8_t* pData, int32_t iDataLen, TModbusAnswer& Ans)
{
    if (!pData || iDataLen <= 0) return ERROR_INTERPRETER_MODBUS_WRITE_SINGLE_REG_NO_DATA;
    // Functions 0x06 and 0x10 both confirm with two 16-bit fields, which is why they share this
    // function.
    if (iDataLen != 4) return ERROR_INTERPRETER_MODBUS_WRITE_SINGLE_REG_INV_LENGTH;
    Ans.StrParaResult.assign(reinterpret_cast<const char*>(pData), 4);
    Ans.sSendData += " RegAddr=" + ModbusHex(BigEndian16(pData), 4) + " RegData=" + ModbusHex(BigEndian16(pData + 2), 4) +
                     ")";
    return ERROR_NO_ERROR;
}

int32_t Get_ModbusRTU_ReadDevId_Data(const uint8_t* pData, int32_t iDataLen, const TModbusRequest& Req,
                                     TModbusDevIdStore& DevIds, TModbusAnswer& Ans)
{
    // Nine bytes are the six header bytes plus the smallest object with content: id, length and
    // one character.
    if (!pData || iDataLen < 9) return ERROR_INTERPRETER_MODBUS_READ_DEV_ID_NO_DATA;
    if (pData[0] != Req.uReadDevIdMeiType) return ERROR_INTERPRETER_MODBUS_READ_DEV_ID_WRONG_MEI_TYPE;
    if (pData[1] != Req.uReadDevIdCode) return ERROR_INTERPRETER_MODBUS_READ_DEV_ID_WRONG_DEV_ID_CODE;
    // Bit 7 of the conformity level only says that single objects can be read as well.
    const uint8_t uLevel = pData[2] & 0x7F;
    if (uLevel < 1 || uLevel > 4) return ERROR_INTERPRETER_MODBUS_READ_DEV_ID_WRONG_CONF_LEVEL;
    Ans.StrParaResult.assign(reinterpret_cast<const char*>(pData), static_cast<size_t>(iDataLen));

    // The object count in the header is not used; the objects are walked until the data end, each
    // one's length leading to the next.
    int32_t iPos = DEV_ID_HEADER_LEN;
    // An object is at least its id and its length; a one-character value at the end is still an object.
    while (iDataLen - iPos >= 2) {
        const uint8_t uId = pData[iPos];
        const uint8_t uLen = pData[iPos + 1];
        Ans.sSendData += " ObjectId=" + ModbusHex(uId, 2) + " ObjectLength=" + ModbusHex(uLen, 2) + " ObjectValue=";
        iPos += 2;
        // Checked before the value is read. Objects stored from earlier rounds of the loop stay in
        // DevIds when this error is returned.
        if (iPos + uLen > iDataLen) return ERROR_INTERPRETER_MODBUS_READ_DEV_ID_WRONG_OBJ_LENGTH;
        const std::string_view sValue(reinterpret_cast<const char*>(pData + iPos), uLen);
        Ans.sSendData += sValue;
        // Object id 255 would lie one past the end of the store; it appears in the description but
        // is not stored.
        if (uId < MODBUS_DEV_ID_ITEMS) {
            DevIds[uId].uObjId = uId;
            DevIds[uId].uObjLength = uLen;
            DevIds[uId].uObjStrValue = sValue;
        }
        iPos += uLen;
    }
    Ans.sSendData += ")";
    return ERROR_NO_ERROR;
}

}  // namespace velmo
