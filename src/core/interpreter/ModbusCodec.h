// Modbus RTU / Modbus over TCP without I/O: request frames, answer checks, register value decoding and the
// device-identification store. The interpreter (Modbus.cpp), the instantaneous values and the register panel use it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "devicedefs/ShortStr.h"
#include "devicedefs/Types.h"

namespace velmo {

// ---------------------------------------------------------------------------------------------------------------
// Function codes and read-device-identification codes with their texts (index = enumeration value).

enum TModbusFunctionCodes : int32_t {
    enFCT_CODE_READ_HOLDING_REGS = 0,
    enFCT_CODE_READ_INPUT_REGS = 1,
    enFCT_CODE_WRITE_SINGLE_REG = 2,
    enFCT_CODE_WRITE_MULTIPLE_REG = 3,
    enFCT_CODE_READ_DEVICE_IDENTIFICATION = 4,
};
inline constexpr std::array<uint8_t, 5> aMODBUS_FCT_CODES{0x03, 0x04, 0x06, 0x10, 0x2B};
inline constexpr std::array<std::string_view, 5> aMODBUS_FCT_CODES_DESC{
    "read holding registers", "read input registers", "write single register", "write multiple registers",
    "read device identification"};

enum TModbusReadDevIdCodes : int32_t {
    enREAD_DEV_ID_BASIC = 0,
    enREAD_DEV_ID_REGULAR = 1,
    enREAD_DEV_ID_EXTENDED = 2,
    enREAD_DEV_ID_SPECIFIC = 3,
};
inline constexpr std::array<uint8_t, 4> aMODBUS_READ_DEV_ID_CODES{1, 2, 3, 4};
inline constexpr std::array<std::string_view, 4> aMODBUS_READ_DEV_ID_CODES_DESC{
    "get basic device identification", "get regular device identification", "get extended device identification",
    "get one specific identification object"};

// MEI type of "read device identification" (the register panel always asks with it).
inline constexpr uint8_t MODBUS_MEI_TYPE_READ_DEV_ID = 0x0E;

// ---------------------------------------------------------------------------------------------------------------
// Device-identification store: item i holds the last value received for object id i. Object id 255 has no item.

struct TModbusRTU_ReadDevId_ObjItem {
    uint8_t uObjId = 0;
    uint8_t uObjLength = 0;
    ShortStr uObjStrValue;
};
inline constexpr size_t MODBUS_DEV_ID_ITEMS = 255;
using TModbusDevIdStore = std::array<TModbusRTU_ReadDevId_ObjItem, MODBUS_DEV_ID_ITEMS>;

uint16_t MODBUS_ReadDevIdCode2Addr(uint8_t uMeiType, uint8_t uReadDevIdCode);  // MEI type * 256 + code
uint8_t MODBUS_Addr2ReadDevIdCode(uint16_t uAddr);                              // low byte
uint8_t MODBUS_Addr2MeiType(uint16_t uAddr);                                    // high byte

// ---------------------------------------------------------------------------------------------------------------
// Value decoding. A byte order ("ABCD", "CDAB", ...) has one letter per byte of the value: the letter at position i
// names the received byte ("A" = first received) that becomes the i-th most significant byte. pLastByte points at
// the value's last byte; "A" lies (length - 1) bytes before it. An empty byte order means the type's default.
//
// iAvail, when >= 0, is how many bytes up to and including pLastByte belong to the caller's buffer: a letter that
// would name a byte before them (a byte order longer than the bytes given) reads as 0 instead of outside the buffer.
// A letter that names no byte of the value at all also reads as 0.

// The default byte order of a data type: "A" (U8, S8, unknown), "AB", "ABCD" (U32, S32, FLOAT), "ABCDEFGH".
std::string_view ModbusDefaultByteOrder(uint8_t uDataType);
// Byte size of a data type; 1 for a type outside 1..10.
int32_t GetNumBytesOfType(uint8_t uDataType);

uint32_t Get_U32(const uint8_t* pLastByte, const TModbusRTU_RegisterDef& RegDef, int32_t iAvail = -1);
uint64_t Get_U64(const uint8_t* pLastByte, const TModbusRTU_RegisterDef& RegDef, int32_t iAvail = -1);

// Every representation of one decoded value.
struct TModbusValue {
    uint8_t U8 = 0;
    int8_t S8 = 0;
    uint16_t U16 = 0;
    int16_t S16 = 0;
    uint32_t U32 = 0;
    int32_t S32 = 0;
    uint64_t U64 = 0;
    int64_t S64 = 0;
    float F32 = 0.0f;
    double F64 = 0.0;
};

// Decodes the value in every representation, stores them in RegDef's cache (U8_Val ... F64_Val) and in *pValue
// (when given), and returns the value of RegDef's type as a double (a type outside 1..10 as U8).
double GetDataValue(const uint8_t* pLastByte, TModbusRTU_RegisterDef& RegDef, TModbusValue* pValue = nullptr,
                    int32_t iAvail = -1);

// The text of a decoded value as the answer description shows it: integer types in decimal (unsigned ones
// unsigned), FLOAT and DOUBLE in the general floating-point format; a type outside 1..10 as U8.
std::string ModbusValueText(uint8_t uDataType, const TModbusValue& Value);

// General floating-point format: up to 15 significant digits, no trailing zeros, "." as decimal separator;
// scientific ("1.5E20", "1E-10") when the value is below 0.00001 or has more than 15 integer digits.
std::string FloatToStrGeneral(double dValue);

// Number of decimals of a multiplier: 0 for a multiplier <= 0, else log10 of it rounded to the nearest integer.
int32_t GetModbusRTU_PostDigits(int32_t iMultiplikator);

// Index of the first definition with uRegAddr, -1 if none.
int32_t GetRegIndex(const std::vector<TModbusRTU_RegisterDef>& aRegisterDef, uint16_t uRegAddr);

// ---------------------------------------------------------------------------------------------------------------
// Request frames. uRegCnt is the low byte of the register count (for 0x2B the object id); sData the hexadecimal
// data field of the request entry. *piResponseLen (when given) receives the expected answer length.

// RTU: the PDU behind the slave address, then the CRC (low byte first).
std::string MakeModbusRtuFrame(uint8_t uSlave, uint8_t uFct, uint16_t uRegAddr, uint8_t uRegCnt,
                               std::string_view sData, int32_t* piResponseLen = nullptr);
// TCP: six MBAP bytes (transaction, protocol, length of unit id and data), then the PDU behind the unit id.
std::string MakeModbusTcpFrame(uint16_t uTransId, uint16_t uProtId, uint8_t uUnitId, uint8_t uFct,
                               uint16_t uRegAddr, uint8_t uRegCnt, std::string_view sData,
                               int32_t* piResponseLen = nullptr);

// Two upper-case hexadecimal digits per byte, each followed by a blank.
std::string ModbusBytesToHex(std::string_view sBytes);
// Upper-case hexadecimal with at least iDigits digits.
std::string ModbusHex(uint32_t uValue, int32_t iDigits);

// ---------------------------------------------------------------------------------------------------------------
// Answer evaluation.

// The request an answer is checked against.
struct TModbusRequest {
    uint8_t uSlaveAddress = 0;
    uint8_t uFctCode = 0;
    uint16_t uRegAddr = 0;
    uint16_t uRegCnt = 0;
    uint8_t uUnitID = 0;
    uint16_t uTransactionID = 0;
    uint16_t uProtocolID = 0;
    uint8_t uReadDevIdCode = 0;
    uint8_t uReadDevIdMeiType = 0;
    int32_t iResponseLen = -1;
};

// What an evaluation leaves behind; fields not named by a step keep what the caller put in.
struct TModbusAnswer {
    std::string StrResult;      // the received bytes
    std::string StrParaResult;  // the answer's data bytes
    std::string sSendData;      // description of the answer
    ShortStr sRecId;            // slave address of the answer, decimal
    int32_t iModbusErrorResult = 0;
};

// RTU answer of n bytes: 0, 201 (incomplete / not for us), or a negative error. A CRC mismatch counts as "more
// bytes may come" until iTimeoutCnt exceeds iTimeoutLimit.
int32_t EvalModbusRtuAnswer(const uint8_t* pBuf, int32_t n, const TModbusRequest& Req, int32_t iTimeoutCnt,
                            int32_t iTimeoutLimit, std::vector<TModbusRTU_RegisterDef>& aRegisterDef,
                            TModbusDevIdStore& DevIds, TModbusAnswer& Ans);
// TCP answer of n bytes: 0, 201 or a negative error.
int32_t EvalModbusTcpAnswer(const uint8_t* pBuf, int32_t n, const TModbusRequest& Req,
                            std::vector<TModbusRTU_RegisterDef>& aRegisterDef, TModbusAnswer& Ans);

// Register data (byte count, then the bytes) of a read, decoded from uRegAddr on with the definitions (a value
// without definition: U64 / U16 / U32 by the byte count). Appends to Ans.sSendData; 0, -223 or -224.
int32_t Get_ModbusRTU_Data(const uint8_t* pData, int32_t iDataLen, uint16_t uRegAddr,
                           std::vector<TModbusRTU_RegisterDef>& aRegisterDef, TModbusAnswer& Ans);
// Write confirmation (address, value): 0, -225 or -226.
int32_t Get_ModbusRTU_WriteSingleReg_Data(const uint8_t* pData, int32_t iDataLen, TModbusAnswer& Ans);
// Device identification: stores the objects in DevIds; 0 or -235 .. -239.
int32_t Get_ModbusRTU_ReadDevId_Data(const uint8_t* pData, int32_t iDataLen, const TModbusRequest& Req,
                                     TModbusDevIdStore& DevIds, TModbusAnswer& Ans);

}  // namespace velmo
