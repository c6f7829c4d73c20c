// Modbus request frames, answer checks and register value decoding.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devicedefs/Errors.h"
#include "interpreter/ModbusCodec.h"

namespace velmo {
namespace {

// "01 03 0A" -> bytes
std::string Bytes(const std::string& sHex)
{
    // Decodes two digits at a time and skips spaces between pairs, so "01 03 0A" and "01030A" give
    // the same three bytes. A space inside a pair would shift the split, so test data must keep
    // the digits of a byte together.
    std::string s;
    // The bound i + 1 keeps substr on full pairs; a single digit left at the end is dropped
    // without an error.
    for (size_t i = 0; i + 1 < sHex.size();) {
        if (sHex[i] == ' ') {
            ++i;
            continue;
        }
        // std::stoi throws on a pair that does not start with a hex digit, so a typing error in
        // test data ends the test instead of yielding a wrong byte.
        s.push_back(static_cast<char>(std::stoi(sHex.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return s;
}

// Bit-by-bit CRC-16/MODBUS, independent of the table-driven routine.
uint16_t RefCrc(const std::string& s)
{
    // The register starts at FFFF. Each byte is XORed into the low half and shifted out to the
    // right, with 0xA001, the bit-reversed form of polynomial 0x8005, applied whenever a 1 falls
    // out.
    uint16_t c = 0xFFFF;
    for (unsigned char b : s) {
        c ^= b;
        for (int i = 0; i < 8; ++i) c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0xA001) : static_cast<uint16_t>(c >> 1);
    }
    return c;
}

// Appends the CRC low byte first, the order used on the wire: a CRC of 0xCB95 goes out as "95 CB".
// Swapping the two push_back calls would invalidate the RTU frames built here.
std::string WithCrc(const std::string& sHex)
{
    std::string s = Bytes(sHex);
    const uint16_t c = RefCrc(s);
    s.push_back(static_cast<char>(c & 0xFF));
    s.push_back(static_cast<char>(c >> 8));
    return s;
}

// The pointer borrows the string's buffer. The string must stay alive and unchanged while the
// pointer is used, which is why callers keep it in a named variable or a parameter.
const uint8_t* U8(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// The expected answer length of 9 is slave, function and byte count (3), two registers of 2 bytes
// (4) and the CRC (2). The hex text ends with a space after the last byte.
TEST(ModbusFrames, ReadHoldingExampleCarriesCrc95CB)
{
    // The start value -1 is no possible length, so a builder that left the output untouched would
    // fail the check.
    int32_t iLen = -1;
    const std::string s = MakeModbusRtuFrame(0x01, 0x03, 0x0001, 0x02, "", &iLen);
    EXPECT_EQ(ModbusBytesToHex(s), "01 03 00 01 00 02 95 CB ");
    EXPECT_EQ(iLen, 9);
}

// One request and its expected result. iResponseLen is the length of the answer the builder
// predicts, not the length of sPdu.
struct TRtuFrameCase {
    uint8_t uSlave, uFct;
    uint16_t uAddr;
    uint8_t uCnt;
    const char* sData;
    const char* sPdu;  // frame without CRC
    int32_t iResponseLen;
};

TEST(ModbusFrames, RtuFramePerFunctionCode)
{
    // A read expects 5 + 2N bytes, so 0x0A registers give 25; the write confirmations have 8. For
    // function 2B the address packs two header bytes and uCnt becomes the last byte of the
    // request. The function 05 row shows that count and data are left out for a function without
    // its own layout.
    const TRtuFrameCase aCases[] = {
        {0x11, 0x04, 0x7531, 0x0A, "", "11 04 75 31 00 0A", 25},
        {0x01, 0x06, 0x0BB8, 0x01, "00FF", "01 06 0B B8 00 FF", 8},
        {0x01, 0x06, 0x0BB8, 0x01, "12A", "01 06 0B B8 00 00", 8},  // fewer than 4 digits: value 0
        {0x01, 0x06, 0x0BB8, 0x01, "1x2A", "01 06 0B B8 00 2A", 8},  // a non-hex pair reads as 0
        {0x01, 0x10, 0x9C49, 0x02, "000003E8", "01 10 9C 49 00 02 04 00 00 03 E8", 8},
        {0x01, 0x10, 0x9C49, 0x02, "0003", "01 10 9C 49 00 02 04 00 00 00 00", 8},  // not longer than 2N: zeros
        {0x01, 0x10, 0x9C49, 0x02, "00031", "01 10 9C 49 00 02 04 00 03 00 00", 8},  // missing pairs read as 0
        {0x01, 0x2B, 0x0E01, 0x00, "", "01 2B 0E 01 00", 5},
        {0x01, 0x2B, 0x0E04, 0x03, "", "01 2B 0E 04 03", 11},
        {0x07, 0x05, 0xAABB, 0x09, "FF00", "07 05 AA BB", 5},
    };
    for (const auto& c : aCases) {
        // Names the failing row by its frame text, since the rows share the same two checks.
        SCOPED_TRACE(c.sPdu);
        int32_t iLen = -1;
        const std::string s = MakeModbusRtuFrame(c.uSlave, c.uFct, c.uAddr, c.uCnt, c.sData, &iLen);
        EXPECT_EQ(s, WithCrc(c.sPdu));
        EXPECT_EQ(iLen, c.iResponseLen);
    }
}

// As TRtuFrameCase, but with the transaction, protocol and unit fields of the TCP header, and
// sFrame is the complete frame because no CRC follows.
struct TTcpFrameCase {
    uint16_t uTid, uPid;
    uint8_t uUnit, uFct;
    uint16_t uAddr;
    uint8_t uCnt;
    const char* sData;
    const char* sFrame;
    int32_t iResponseLen;
};

TEST(ModbusFrames, TcpFrameHasMbapHeaderAndNoCrc)
{
    // The length field counts what comes after it: 6 for a read, and 0x0B for the write of two
    // registers (unit 1, function 1, address 2, count 2, byte count 1, data 4). A read answer
    // takes 9 + 2N bytes, so 0x7D registers give 259.
    const TTcpFrameCase aCases[] = {
        {0x0001, 0x0000, 0x01, 0x03, 0x7531, 0x02, "", "00 01 00 00 00 06 01 03 75 31 00 02", 13},
        {0x1234, 0x0000, 0xFF, 0x04, 0x0000, 0x7D, "", "12 34 00 00 00 06 FF 04 00 00 00 7D", 259},
        {0x0002, 0x0000, 0x01, 0x06, 0x0010, 0x01, "ABCD", "00 02 00 00 00 06 01 06 00 10 AB CD", 12},
        {0x0003, 0x0001, 0x01, 0x10, 0x0010, 0x02, "00010002",
         "00 03 00 01 00 0B 01 10 00 10 00 02 04 00 01 00 02", 12},
        // Device identification is not built over TCP: it is an "other" function there.
        {0x0004, 0x0000, 0x01, 0x2B, 0x0E01, 0x00, "", "00 04 00 00 00 04 01 2B 0E 01", 5},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.sFrame);
        int32_t iLen = -1;
        EXPECT_EQ(MakeModbusTcpFrame(c.uTid, c.uPid, c.uUnit, c.uFct, c.uAddr, c.uCnt, c.sData, &iLen), Bytes(c.sFrame));
        EXPECT_EQ(iLen, c.iResponseLen);
    }
}

// ---------------------------------------------------------------------------------------------------------------

class ModbusRtuAnswer : public ::testing::Test {
protected:
    TModbusRequest Req;
    std::vector<TModbusRTU_RegisterDef> aDefs;
    // Shared by the Eval calls of one test, which lets a test check that objects from an earlier
    // answer survive a later one.
    TModbusDevIdStore DevIds;
    TModbusAnswer Ans;
    // Starts well below iTimeoutLimit, so an unusable answer reports "incomplete" unless a test
    // raises the counter.
    int32_t iTimeoutCnt = 10;
    int32_t iTimeoutLimit = 100;

    // Fills Req as if the request had just been sent. Call it before Eval, and again whenever the
    // expected function, address or count changes.
    void Request(uint8_t uSlave, uint8_t uFct, uint16_t uAddr, uint16_t uCnt)
    {
        Req.uSlaveAddress = uSlave;
        Req.uFctCode = uFct;
        Req.uRegAddr = uAddr;
        Req.uRegCnt = uCnt;
        // The frame itself is discarded; the call is made for the answer length, so these tests
        // use the length the real builder predicts. The builder takes an 8-bit count, so uCnt must
        // stay below 256.
        MakeModbusRtuFrame(uSlave, uFct, uAddr, static_cast<uint8_t>(uCnt), "", &Req.iResponseLen);
        Req.uReadDevIdMeiType = MODBUS_Addr2MeiType(uAddr);
        Req.uReadDevIdCode = MODBUS_Addr2ReadDevIdCode(uAddr);
    }
    // Reads the timeout members at the time of the call, so a test can change them between two
    // evaluations of the same bytes.
    int32_t Eval(const std::string& s)
    {
        return EvalModbusRtuAnswer(U8(s), static_cast<int32_t>(s.size()), Req, iTimeoutCnt, iTimeoutLimit, aDefs,
                                   DevIds, Ans);
    }
};

// No register definition exists here, so the four data bytes are read as one U32: 0x00010002 =
// 65536 + 2 = 65538. StrResult keeps the whole frame with CRC, StrParaResult just the data bytes.
TEST_F(ModbusRtuAnswer, CompleteReadIsDecodedAndDescribed)
{
    Request(1, 0x03, 0x0001, 2);
    const std::string s = WithCrc("01 03 04 00 01 00 02");
    EXPECT_EQ(Eval(s), ERROR_NO_ERROR);
    EXPECT_EQ(Ans.StrResult, s);
    EXPECT_EQ(Ans.StrParaResult, Bytes("00 01 00 02"));
    EXPECT_EQ(Ans.sRecId, "1");
    EXPECT_EQ(Ans.sSendData, " (MODBUS-RESPONSE: SlaveAddr=01 FctCode=03 ByteCnt=04 DecodedData=65538)");
}

// A wrong CRC cannot be told from a frame still arriving, so it is reported as an error only once
// the timeout counter exceeds the limit.
TEST_F(ModbusRtuAnswer, PartialFrameWaitsUntilTimeoutThenWrongCrc)
{
    Request(1, 0x03, 0x0001, 2);
    const std::string s = WithCrc("01 03 04 00 01 00 02");
    EXPECT_EQ(Eval(s.substr(0, 4)), WARNING_INTERPRETER_INCOMPLETE_TELE);  // below 5 bytes
    EXPECT_EQ(Eval(s.substr(0, 7)), WARNING_INTERPRETER_INCOMPLETE_TELE);  // CRC does not fit yet
    std::string sBad = s;
    // Flips one bit of the CRC's high byte; length and contents stay those of a complete answer,
    // leaving the CRC as the sole reason for rejection.
    sBad.back() ^= 0x01;
    EXPECT_EQ(Eval(sBad), WARNING_INTERPRETER_INCOMPLETE_TELE);
    iTimeoutCnt = iTimeoutLimit;  // not yet beyond the limit
    EXPECT_EQ(Eval(sBad), WARNING_INTERPRETER_INCOMPLETE_TELE);
    // The comparison is strict: at 100 of 100 the evaluator still waits, at 101 it gives up.
    iTimeoutCnt = iTimeoutLimit + 1;
    EXPECT_EQ(Eval(sBad), ERROR_INTERPRETER_MODBUS_RTU_WRONG_CRC);
}

// The frame is complete and its CRC fits, yet a foreign address is treated like missing data, so
// the real answer can still arrive.
TEST_F(ModbusRtuAnswer, AnswerOfAnotherSlaveIsIgnored)
{
    Request(1, 0x03, 0x0001, 2);
    EXPECT_EQ(Eval(WithCrc("02 03 04 00 01 00 02")), WARNING_INTERPRETER_INCOMPLETE_TELE);
}

// With request address 0 an answer from another address is accepted, and sRecId reports who
// answered. The second frame has 6 bytes where 9 are expected, so it ends in an error rather than
// in waiting.
TEST_F(ModbusRtuAnswer, BroadcastAnswerIsEvaluatedOrGivesWrongId)
{
    Request(0, 0x03, 0x0001, 2);
    EXPECT_EQ(Eval(WithCrc("05 03 04 00 00 00 07")), ERROR_NO_ERROR);
    EXPECT_EQ(Ans.sRecId, "5");
    EXPECT_EQ(Ans.sSendData, " (MODBUS-RESPONSE: SlaveAddr=05 FctCode=03 ByteCnt=04 DecodedData=7)");
    // A short, non-exception frame of another address after a broadcast cannot be evaluated.
    EXPECT_EQ(Eval(WithCrc("05 03 00 00")), ERROR_INTERPRETER_MODBUS_WRONG_ID_NO);
}

// An exception sets the top bit of the function code (03 becomes 83) and has 5 bytes in total. It
// must be recognised before the length check, because the read would expect 9 bytes.
TEST_F(ModbusRtuAnswer, ExceptionGivesCodeAndText)
{
    Request(1, 0x03, 0x0001, 2);
    EXPECT_EQ(Eval(WithCrc("01 83 02")), ERROR_INTERPRETER_MODBUS_EXCEPTION);
    EXPECT_EQ(Ans.iModbusErrorResult, 2);
    EXPECT_EQ(Ans.sSendData, " (MODBUS-RESPONSE: SlaveAddr=01 FctCode=83) (MODBUS-EXCEPTION: 0x02)");
    // Also when the request expects only 5 bytes (an "other" function code).
    Request(1, 0x05, 0x0001, 0);
    EXPECT_EQ(Eval(WithCrc("01 85 01")), ERROR_INTERPRETER_MODBUS_EXCEPTION);
    EXPECT_EQ(Ans.iModbusErrorResult, 1);
}

// These frames carry a fitting CRC, so the result comes from the checks on function and length
// that follow it.
TEST_F(ModbusRtuAnswer, MalformedCompleteAnswers)
{
    Request(1, 0x05, 0x0001, 0);
    EXPECT_EQ(Eval(WithCrc("01 05 00 01 FF 00")), ERROR_INTERPRETER_MODBUS_WRONG_FCT_CODE);
    Request(1, 0x03, 0x0001, 1);
    // The byte count announces 4 data bytes but 3 follow. The frame has 8 bytes, more than the 7
    // expected for one register, so it does not count as incomplete.
    EXPECT_EQ(Eval(WithCrc("01 03 04 00 01 00")), ERROR_INTERPRETER_MODBUS_READ_INV_LENGTH);
    Request(1, 0x06, 0x0001, 1);
    // One byte longer than the 8 of a write confirmation, so it is malformed; the next frame has 6
    // bytes and is taken as not yet complete.
    EXPECT_EQ(Eval(WithCrc("01 06 00 01 00 02 03")), ERROR_INTERPRETER_MODBUS_WRITE_SINGLE_REG_INV_LENGTH);
    EXPECT_EQ(Eval(WithCrc("01 06 00 01")), WARNING_INTERPRETER_INCOMPLETE_TELE);  // short, no exception
}

// Both confirmations are described through the same RegAddr and RegData fields. For function 10
// RegData therefore shows the register count 0002, not a written value.
TEST_F(ModbusRtuAnswer, WriteConfirmations)
{
    Request(1, 0x06, 0x0BB8, 1);
    EXPECT_EQ(Eval(WithCrc("01 06 0B B8 00 FF")), ERROR_NO_ERROR);
    EXPECT_EQ(Ans.StrParaResult, Bytes("0B B8 00 FF"));
    EXPECT_EQ(Ans.sSendData, " (MODBUS-RESPONSE: SlaveAddr=01 FctCode=06 RegAddr=0BB8 RegData=00FF)");
    Request(1, 0x10, 0x9C49, 2);
    EXPECT_EQ(Eval(WithCrc("01 10 9C 49 00 02")), ERROR_NO_ERROR);
    EXPECT_EQ(Ans.sSendData, " (MODBUS-RESPONSE: SlaveAddr=01 FctCode=10 RegAddr=9C49 RegData=0002)");
}

// ---------------------------------------------------------------------------------------------------------------
// Register data decoding.

TModbusRTU_RegisterDef Def(uint16_t uAddr, uint8_t uType, const char* sOrder = "", int32_t iMult = 1)
{
    TModbusRTU_RegisterDef d;
    d.uRegAddr = uAddr;
    d.uDataType = uType;
    d.sByteOrder = sOrder;
    d.iMultiplikator = iMult;
    return d;
}

std::string Decoded(const std::string& sValuesHex, uint16_t uAddr, std::vector<TModbusRTU_RegisterDef>& aDefs,
                    int32_t* piRes = nullptr)
{
    std::string sData = Bytes(sValuesHex);
    // Puts the byte count in front, as it stands in a read answer. The size is taken before the
    // insertion and must fit in one byte, so test values are limited to 255 bytes.
    sData.insert(sData.begin(), static_cast<char>(sData.size()));
    TModbusAnswer Ans;
    const int32_t iRes = Get_ModbusRTU_Data(U8(sData), static_cast<int32_t>(sData.size()), uAddr, aDefs, Ans);
    if (piRes) *piRes = iRes;
    // Returns the text behind "DecodedData=" (12 characters) with the closing bracket, which is
    // why the expected strings end in ")". Without that marker the whole description comes back,
    // so a failed check shows what was produced.
    const size_t uPos = Ans.sSendData.find("DecodedData=");
    return uPos == std::string::npos ? Ans.sSendData : Ans.sSendData.substr(uPos + 12);
}

// Without definitions the width depends on the size of the whole answer: 8 bytes give one 64-bit
// value, 4 and 12 bytes give 32-bit values, and 6 bytes, not divisible by 4, give 16-bit values.
TEST(ModbusRegisterData, FallbackTypeFollowsByteCount)
{
    std::vector<TModbusRTU_RegisterDef> aNone;
    EXPECT_EQ(Decoded("00 00 00 00 00 00 01 00", 100, aNone), "256)");  // 4 registers: one U64
    EXPECT_EQ(Decoded("00 01 FF FF 00 03", 100, aNone), "1, 65535, 3)");  // 3 registers: three U16
    EXPECT_EQ(Decoded("FF FF FF FE", 100, aNone), "4294967294)");         // 2 registers: one U32
    EXPECT_EQ(Decoded("FF FF FF FF FF FF FF FF", 100, aNone), "18446744073709551615)");
    EXPECT_EQ(Decoded("00 00 00 01 00 00 00 02 00 00 00 03", 100, aNone), "1, 2, 3)");  // 12 bytes: U32s
}

TEST(ModbusRegisterData, DefinitionsByTypeAndByteOrder)
{
    // The first four addresses follow each other without a gap: FLOAT takes 2 registers (30001 to
    // 30003), S16 one (30004), S32 two (30006) and DOUBLE four (30010). The decoder finds the next
    // definition by advancing the address by the size of the value just read.
    std::vector<TModbusRTU_RegisterDef> aDefs = {
        Def(30001, enMB_FLOAT, "CDAB"), Def(30003, enS16), Def(30004, enS32), Def(30006, enMB_DOUBLE),
        Def(30010, enU8),
    };
    int32_t iRes = -1;
    // CDAB means the low word comes first: 00 00 41 20 is reordered to 0x41200000, which is 10 as
    // a float.
    EXPECT_EQ(Decoded("00 00 41 20", 30001, aDefs, &iRes), "10)");
    EXPECT_EQ(iRes, ERROR_NO_ERROR);
    EXPECT_FLOAT_EQ(aDefs[0].F32_Val, 10.0f);  // the caller's definition keeps the decoded value
    // FLOAT CDAB, S16, S32, DOUBLE (default order: most significant byte first), then a register without
    // definition (the fallback of a 20-byte answer is U32).
    EXPECT_EQ(Decoded("00 00 C1 48  FF FE  FF FF FF 9C  40 09 21 FB 54 44 2D 18", 30001, aDefs),
              "-12.5, -2, -100, 3.14159265358979)");
    // Decoding writes into the caller's vector, so the definitions hold the values of the latest
    // answer that covered them.
    EXPECT_EQ(aDefs[2].S32_Val, -100);
    // U8 takes one byte and does not advance the register: every byte is decoded with the same definition.
    EXPECT_EQ(Decoded("07 08", 30010, aDefs), "7, 8)");
}

// The U16 uses the first two bytes and the U32 needs four where two are left. The cut value is
// dropped from the text while the value before it is kept.
TEST(ModbusRegisterData, ValueCutByEndOfAnswerIsNotDecoded)
{
    std::vector<TModbusRTU_RegisterDef> aDefs = {Def(1, enU16), Def(2, enU32)};
    EXPECT_EQ(Decoded("00 05 00 00", 1, aDefs), "5)");  // the U32 at 2 gets only 2 bytes
}

TEST(ModbusRegisterData, MissingDataAndWrongCount)
{
    std::vector<TModbusRTU_RegisterDef> aDefs;
    TModbusAnswer Ans;
    EXPECT_EQ(Get_ModbusRTU_Data(nullptr, 0, 1, aDefs, Ans), ERROR_INTERPRETER_MODBUS_READ_NO_DATA);
    // The count announces 4 bytes but 2 follow. The count is described before the check fails, so
    // the text ends after ByteCnt.
    const std::string s = Bytes("04 00 01");
    EXPECT_EQ(Get_ModbusRTU_Data(U8(s), 3, 1, aDefs, Ans), ERROR_INTERPRETER_MODBUS_READ_INV_LENGTH);
    EXPECT_EQ(Ans.sSendData, " ByteCnt=04");
}

// ---------------------------------------------------------------------------------------------------------------
// Value decoders.

struct TOrderCase {
    // A byte order as letters, A being the most significant byte; an empty string selects the
    // default order for the type.
    const char* sOrder;
    uint8_t uType;
    // 64 bits wide so that one struct serves both tables; the 32-bit results are widened for the
    // comparison.
    uint64_t uExpected;
};

TEST(ModbusValues, ByteOrders)
{
    const std::string s = Bytes("11 22 33 44 55 66 77 88");
    // The decoders take a pointer to the last byte of the value and reach backwards from it, so
    // the bytes before it must belong to the buffer.
    const uint8_t* pLast8 = U8(s) + 7;
    // GHEFCDAB reverses the four 16-bit words but keeps the bytes inside each: 1122 3344 5566 7788
    // becomes 7788 5566 3344 1122.
    const TOrderCase aCases[] = {
        {"ABCDEFGH", enU64, 0x1122334455667788ull}, {"HGFEDCBA", enU64, 0x8877665544332211ull},
        {"GHEFCDAB", enU64, 0x7788556633441122ull}, {"", enU64, 0x1122334455667788ull},
        {"", enMB_DOUBLE, 0x1122334455667788ull},   {"", enS64, 0x1122334455667788ull},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.sOrder);
        EXPECT_EQ(Get_U64(pLast8, Def(0, c.uType, c.sOrder)), c.uExpected);
    }
    const uint8_t* pLast4 = U8(s) + 3;  // 11 22 33 44
    // Narrow types use the bytes nearest to the pointer: U16 reads 33 44 and U8 reads 44. The
    // unknown types 0 and 42 are read as one byte, and lower-case letters give the same value as
    // upper-case ones.
    const TOrderCase a32[] = {
        {"ABCD", enU32, 0x11223344u}, {"DCBA", enU32, 0x44332211u}, {"CDAB", enU32, 0x33441122u},
        {"BADC", enU32, 0x22114433u}, {"", enS32, 0x11223344u},     {"", enMB_FLOAT, 0x11223344u},
        {"", enU16, 0x3344u},         {"BA", enU16, 0x4433u},       {"", enU8, 0x44u},
        {"", 0, 0x44u},               {"", 42, 0x44u},              {"abcd", enU32, 0x11223344u},
    };
    for (const auto& c : a32) {
        SCOPED_TRACE(std::string(c.sOrder) + "/" + std::to_string(c.uType));
        EXPECT_EQ(Get_U32(pLast4, Def(0, c.uType, c.sOrder)), c.uExpected);
    }
    // Get_U32 assembles at most 4 bytes: the most significant ones of an 8-byte order.
    EXPECT_EQ(Get_U32(pLast8, Def(0, enU64)), 0x11223344u);
}

// The optional third argument says how many bytes may be read back from the pointer. With 2 given,
// A and B lie outside and become 0 while C and D take AA BB. A null pointer yields 0.
TEST(ModbusValues, LettersOutsideTheValueOrTheBufferReadAsZero)
{
    const std::string s = Bytes("AA BB");
    const uint8_t* pLast = U8(s) + 1;
    EXPECT_EQ(Get_U32(pLast, Def(0, enU16, "AZ")), 0xAA00u);  // Z names no byte of a 2-byte value
    // A 4-letter order on 2 given bytes: the two bytes before them are not read.
    EXPECT_EQ(Get_U32(pLast, Def(0, enU16, "ABCD"), 2), 0x0000AABBu);
    EXPECT_EQ(Get_U32(nullptr, Def(0, enU16)), 0u);
}

// The definition's type picks the returned value, but the other fields are filled from the same
// bytes too: with S16, 0xFF85 gives -123 while U8_Val holds 0x85. The TModbusValue argument may be
// left out.
TEST(ModbusValues, GetDataValueFillsEveryRepresentation)
{
    const std::string s = Bytes("FF FF FF 85");
    TModbusRTU_RegisterDef d = Def(0, enS16);
    TModbusValue v;
    EXPECT_DOUBLE_EQ(GetDataValue(U8(s) + 3, d, &v), -123.0);
    EXPECT_EQ(v.U16, 0xFF85);
    EXPECT_EQ(d.S16_Val, -123);
    EXPECT_EQ(d.U8_Val, 0x85);
    EXPECT_EQ(d.S8_Val, static_cast<int8_t>(0x85));
    d = Def(0, enS8);
    EXPECT_DOUBLE_EQ(GetDataValue(U8(s) + 3, d), -123.0);
    d = Def(0, enU32);
    EXPECT_DOUBLE_EQ(GetDataValue(U8(s) + 3, d), 4294967173.0);
    d = Def(0, enS32);
    EXPECT_DOUBLE_EQ(GetDataValue(U8(s) + 3, d), -123.0);
    d = Def(0, 0);  // unknown type: as U8
    EXPECT_DOUBLE_EQ(GetDataValue(U8(s) + 3, d), 133.0);
    // 0x41200000 has exponent 130 - 127 = 3 and mantissa 1.25, so the value is 1.25 * 8 = 10.
    const std::string sF = Bytes("41 20 00 00");
    d = Def(0, enMB_FLOAT);
    EXPECT_DOUBLE_EQ(GetDataValue(U8(sF) + 3, d), 10.0);
    const std::string sS64 = Bytes("FF FF FF FF FF FF FF FE");
    d = Def(0, enS64);
    EXPECT_DOUBLE_EQ(GetDataValue(U8(sS64) + 7, d), -2.0);
    // The return value is a double, exact for integers up to 2^53; U64_Val keeps the full 64 bits.
    EXPECT_EQ(d.U64_Val, 0xFFFFFFFFFFFFFFFEull);
}

TEST(ModbusValues, SizesDecimalsAndLookup)
{
    // Indexed by type number. The loop bound 11 must grow together with this table; numbers
    // outside the known types count as one byte.
    const int32_t aSizes[] = {1, 1, 1, 2, 2, 4, 4, 8, 8, 4, 8, 1};
    for (uint8_t t = 0; t <= 11; ++t) EXPECT_EQ(GetNumBytesOfType(t), aSizes[t]) << int(t);
    EXPECT_EQ(GetNumBytesOfType(255), 1);

    // The expected digits fit log10 rounded to the nearest integer, hence the step between 3
    // (0.48, no digit) and 4 (0.60, one digit). Zero and negative multipliers give no digits.
    const std::pair<int32_t, int32_t> aDigits[] = {{-10, 0}, {0, 0}, {1, 0}, {3, 0}, {4, 1},
                                                   {10, 1}, {100, 2}, {1000, 3}, {1000000, 6}};
    for (auto [m, d] : aDigits) EXPECT_EQ(GetModbusRTU_PostDigits(m), d) << m;

    // Address 7 is defined twice, and the lookup returns the first of the two, index 1.
    const std::vector<TModbusRTU_RegisterDef> aDefs = {Def(5, enU16), Def(7, enU32), Def(7, enS32)};
    EXPECT_EQ(GetRegIndex(aDefs, 7), 1);
    EXPECT_EQ(GetRegIndex(aDefs, 6), -1);
    EXPECT_EQ(GetRegIndex({}, 5), -1);
}

// Fifteen significant digits without trailing zeros. A 16-digit number switches to an exponent and
// is rounded, and small values stay in plain notation down to 0.00001. The exponent has neither a
// plus sign nor leading zeros.
TEST(ModbusValues, GeneralFloatFormat)
{
    const std::pair<double, const char*> aCases[] = {
        {10.0, "10"},
        {-12.5, "-12.5"},
        {0.0, "0"},
        {static_cast<double>(0.1f), "0.100000001490116"},
        {1.0 / 3.0, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346E15"},
        {1e20, "1E20"},
        {0.00001, "0.00001"},
        {0.000001234, "1.234E-6"},
        {-2.5e-10, "-2.5E-10"},
    };
    for (auto [d, s] : aCases) EXPECT_EQ(FloatToStrGeneral(d), s);
}

// ---------------------------------------------------------------------------------------------------------------
// Device identification.

class ModbusDevId : public ModbusRtuAnswer {
protected:
    // Starts the tests with a request for code 01 and object 0. Answers are checked against this
    // code, so a test for another code must call Request again.
    void SetUp() override { Request(1, 0x2B, MODBUS_ReadDevIdCode2Addr(0x0E, 0x01), 0); }
    // Builds one object as id, length and value. The length is a single byte, so a value can have
    // at most 255 characters.
    static std::string Obj(uint8_t uId, const std::string& sValue)
    {
        return std::string(1, static_cast<char>(uId)) + static_cast<char>(sValue.size()) + sValue;
    }
    // Appends the objects as raw bytes behind the hex header. WithCrc cannot be used here because
    // it would read the object text as hex digits.
    static std::string Frame(const std::string& sHead, const std::string& sObjects)
    {
        std::string s = Bytes(sHead) + sObjects;
        const uint16_t c = RefCrc(s);
        s.push_back(static_cast<char>(c & 0xFF));
        s.push_back(static_cast<char>(c >> 8));
        return s;
    }
};

TEST_F(ModbusDevId, ObjectsAreStoredAndKeptAcrossAnswers)
{
    EXPECT_EQ(Eval(Frame("01 2B 0E 01 01 00 00 02", Obj(0, "Velmo") + Obj(1, "NSX"))), ERROR_NO_ERROR);
    EXPECT_EQ(Ans.sSendData, " (MODBUS-RESPONSE: SlaveAddr=01 FctCode=2B ObjectId=00 ObjectLength=05 "
                             "ObjectValue=Velmo ObjectId=01 ObjectLength=03 ObjectValue=NSX)");
    EXPECT_EQ(DevIds[0].uObjStrValue, "Velmo");
    EXPECT_EQ(DevIds[1].uObjLength, 3);
    // A later answer with one object replaces only that one; a one-character last object counts too.
    EXPECT_EQ(Eval(Frame("01 2B 0E 01 81 00 00 02", Obj(1, "NSX2") + Obj(2, "7"))), ERROR_NO_ERROR);
    EXPECT_EQ(DevIds[0].uObjStrValue, "Velmo");
    EXPECT_EQ(DevIds[1].uObjStrValue, "NSX2");
    EXPECT_EQ(DevIds[2].uObjStrValue, "7");
    EXPECT_EQ(DevIds[2].uObjId, 2);
}

// The header bytes are slave, function, MEI type, code, conformity level, more-follows, next
// object id and object count. The first frame lacks the count; the next four change one byte of a
// valid header, so each error has a single cause.
TEST_F(ModbusDevId, HeaderChecks)
{
    const std::string sObjs = Obj(0, "Velmo");
    EXPECT_EQ(Eval(Frame("01 2B 0E 01 01 00 00", "")), ERROR_INTERPRETER_MODBUS_READ_DEV_ID_NO_DATA);
    EXPECT_EQ(Eval(Frame("01 2B 0D 01 01 00 00 01", sObjs)), ERROR_INTERPRETER_MODBUS_READ_DEV_ID_WRONG_MEI_TYPE);
    EXPECT_EQ(Eval(Frame("01 2B 0E 02 01 00 00 01", sObjs)), ERROR_INTERPRETER_MODBUS_READ_DEV_ID_WRONG_DEV_ID_CODE);
    EXPECT_EQ(Eval(Frame("01 2B 0E 01 00 00 00 01", sObjs)), ERROR_INTERPRETER_MODBUS_READ_DEV_ID_WRONG_CONF_LEVEL);
    EXPECT_EQ(Eval(Frame("01 2B 0E 01 05 00 00 01", sObjs)), ERROR_INTERPRETER_MODBUS_READ_DEV_ID_WRONG_CONF_LEVEL);
    // 0x83: level 3 with single-object access, as conforming devices answer.
    EXPECT_EQ(Eval(Frame("01 2B 0E 01 83 00 00 01", sObjs)), ERROR_NO_ERROR);
}

TEST_F(ModbusDevId, ObjectRunningPastTheDataAndObjectId255)
{
    std::string sObjs = Obj(4, "Product") + Obj(5, "Model");
    // Object 5 ends the data with its length byte and 5 characters, so the length sits 6 bytes
    // from the end. It claims 9 characters where 5 remain.
    sObjs[sObjs.size() - 6] = 9;  // the length of object 5 now runs past the data
    EXPECT_EQ(Eval(Frame("01 2B 0E 01 01 00 00 02", sObjs)), ERROR_INTERPRETER_MODBUS_READ_DEV_ID_WRONG_OBJ_LENGTH);
    EXPECT_EQ(DevIds[4].uObjStrValue, "Product");  // the object before it is kept
    EXPECT_TRUE(DevIds[5].uObjStrValue.empty());
    // Object id 255 has no place in the store: described, not stored.
    EXPECT_EQ(Eval(Frame("01 2B 0E 03 01 00 00 01", Obj(0xFF, "x"))), ERROR_INTERPRETER_MODBUS_READ_DEV_ID_WRONG_DEV_ID_CODE);
    // The same frame was refused just before because the request asked for code 01; with code 03
    // requested it is accepted.
    Request(1, 0x2B, MODBUS_ReadDevIdCode2Addr(0x0E, 0x03), 0);
    EXPECT_EQ(Eval(Frame("01 2B 0E 03 01 00 00 01", Obj(0xFF, "x"))), ERROR_NO_ERROR);
    EXPECT_NE(Ans.sSendData.find("ObjectId=FF ObjectLength=01 ObjectValue=x)"), std::string::npos);
}

// The MEI type goes into the high byte and the code into the low byte, so device identification
// can travel in the 16-bit register address of a request.
TEST(ModbusDevIdHelpers, AddressPacking)
{
    EXPECT_EQ(MODBUS_ReadDevIdCode2Addr(0x0E, 0x04), 0x0E04);
    EXPECT_EQ(MODBUS_Addr2MeiType(0x0E04), 0x0E);
    EXPECT_EQ(MODBUS_Addr2ReadDevIdCode(0x0E04), 0x04);
}

// ---------------------------------------------------------------------------------------------------------------

class ModbusTcpAnswer : public ::testing::Test {
protected:
    TModbusRequest Req;
    std::vector<TModbusRTU_RegisterDef> aDefs;
    TModbusAnswer Ans;
    // Sets the fields the answer is compared with and takes the expected length of 13 from the
    // frame builder.
    void SetUp() override
    {
        Req.uTransactionID = 1;
        Req.uProtocolID = 0;
        Req.uUnitID = 1;
        Req.uRegAddr = 0x7531;
        MakeModbusTcpFrame(1, 0, 1, 0x04, 0x7531, 2, "", &Req.iResponseLen);
    }
    // Unlike the RTU evaluation this takes no timeout counter: an unsuitable frame yields
    // "incomplete", and ending the wait is left to the caller.
    int32_t Eval(const std::string& sHex)
    {
        const std::string s = Bytes(sHex);
        return EvalModbusTcpAnswer(U8(s), static_cast<int32_t>(s.size()), Req, aDefs, Ans);
    }
};

TEST_F(ModbusTcpAnswer, ReadIsCheckedAgainstTransactionAndUnit)
{
    EXPECT_EQ(Eval("00 01 00 00 00 07 01 04 04 00 00 01 2C"), ERROR_NO_ERROR);
    EXPECT_EQ(Ans.StrParaResult, Bytes("00 00 01 2C"));
    EXPECT_EQ(Ans.sSendData, " (MODBUS-RESPONSE: TransactionID=0001 ProtocolID=0000 Length=0007 UnitID=01 "
                             "FctCode=04 ByteCnt=04 DecodedData=300)");
    // Cleared so that the empty description checked below proves that a foreign answer leaves no
    // text behind.
    Ans = {};
    EXPECT_EQ(Eval("00 02 00 00 00 07 01 04 04 00 00 01 2C"), WARNING_INTERPRETER_INCOMPLETE_TELE);  // other id
    EXPECT_TRUE(Ans.sSendData.empty());
    EXPECT_EQ(Eval("00 01 00 01 00 07 01 04 04 00 00 01 2C"), WARNING_INTERPRETER_INCOMPLETE_TELE);  // protocol
    EXPECT_EQ(Eval("00 01 00 00 00 07 02 04 04 00 00 01 2C"), WARNING_INTERPRETER_INCOMPLETE_TELE);  // unit
    EXPECT_EQ(Eval("00 01 00 00 00 02 01 04 04 00 00 01 2C"), WARNING_INTERPRETER_INCOMPLETE_TELE);  // length < 3
    EXPECT_EQ(Eval("00 01 00 00 00 07 01 04 04 00 00"), WARNING_INTERPRETER_INCOMPLETE_TELE);        // short
    EXPECT_EQ(Eval("00 01 00 00 00 07 01"), WARNING_INTERPRETER_INCOMPLETE_TELE);  // header only
}

TEST_F(ModbusTcpAnswer, ExceptionWriteAndOtherFunctions)
{
    EXPECT_EQ(Eval("00 01 00 00 00 03 01 84 02"), ERROR_INTERPRETER_MODBUS_EXCEPTION);
    EXPECT_EQ(Ans.iModbusErrorResult, 2);
    EXPECT_EQ(Ans.sSendData, " (MODBUS-RESPONSE: TransactionID=0001 ProtocolID=0000 Length=0003 UnitID=01 "
                             "FctCode=84) (MODBUS-EXCEPTION: 0x02)");
    // SetUp prepared a read with 13 bytes; a write confirmation has 12 and would otherwise count
    // as incomplete.
    Req.iResponseLen = 12;
    EXPECT_EQ(Eval("00 01 00 00 00 06 01 06 00 10 AB CD"), ERROR_NO_ERROR);
    EXPECT_EQ(Ans.StrParaResult, Bytes("00 10 AB CD"));
    EXPECT_EQ(Eval("00 01 00 00 00 06 01 2B 0E 01 01 00"), ERROR_INTERPRETER_MODBUS_WRONG_FCT_CODE);
    // A length field announcing more than has arrived: wait instead of reading past the frame.
    EXPECT_EQ(Eval("00 01 00 00 00 20 01 06 00 10 AB CD"), WARNING_INTERPRETER_INCOMPLETE_TELE);
}

}  // namespace
}  // namespace velmo
