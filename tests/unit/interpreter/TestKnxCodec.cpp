// KNX gateway packets: typed entries, request packets, command wrapping and the answer decoder.
#include <gtest/gtest.h>

#include <string>

#include "devicedefs/Errors.h"
#include "interpreter/KnxCodec.h"

namespace velmo {
namespace {

const std::string STX(1, '\x02');
const std::string CR(1, '\r');

TEST(KnxPacket, WorkedExampleWithChecksum22)
{
    std::string sDesc;
    uint8_t bFB = 0;
    const std::string s = KnxMakePacket(11, 0, 12, std::string("00SV\r"), sDesc, &bFB);
    EXPECT_EQ(s, STX + "0B00000C303053560D30303030303030303022" + CR);
    EXPECT_EQ(s.size(), 40u);
    EXPECT_EQ(bFB, 11);
    EXPECT_EQ(sDesc, " (Funktionsbyte: 0B, Gruppenadresse: 0000, Sendepriorität: 0C, Daten: 00SV\r000000000, "
                     "Checksumme: 22)");
}

TEST(KnxPacket, LayoutPerFunctionByte)
{
    std::string sDesc;
    // Read group address: FB, GA, checksum (0x0C + 0x0A + 0x51 = 0x67, complement 0x98).
    EXPECT_EQ(KnxMakePacket(12, 0x0A51, -1, "", sDesc), STX + "0C0A5198" + CR);
    EXPECT_EQ(sDesc, " (Funktionsbyte: 0C, Gruppenadresse: 0A51, Checksumme: 98)");
    EXPECT_EQ(KnxMakePacket(1, -1, -1, "", sDesc), STX + "01FE" + CR);
    EXPECT_EQ(KnxMakePacket(4, -1, -1, "ignored", sDesc), STX + "04FB" + CR);
    EXPECT_EQ(KnxMakePacket(0xFF, -1, -1, "", sDesc), STX + "FF00" + CR);
    // The data byte 0x9F goes out as its two digits.
    const std::string s9F = KnxMakePacket(11, 0x0A51, 12, std::string("\x9F"), sDesc);
    EXPECT_EQ(s9F.substr(1, 10), "0B0A510C9F");
}

TEST(KnxPacket, RefusedFieldsBuildNothing)
{
    std::string sDesc = "unchanged";
    uint8_t bFB = 0;
    EXPECT_EQ(KnxMakePacket(256, 0, 12, "x", sDesc, &bFB), "");
    EXPECT_EQ(KnxMakePacket(-1, 0, 12, "x", sDesc, &bFB), "");
    EXPECT_EQ(bFB, 0);
    EXPECT_EQ(KnxMakePacket(12, 0x10000, 0, "", sDesc), "");
    EXPECT_EQ(KnxMakePacket(11, 0, 256, "x", sDesc), "");
    EXPECT_EQ(KnxMakePacket(11, 0, 12, std::string(15, 'x'), sDesc), "");
    EXPECT_EQ(sDesc, "unchanged");
}

struct TEntryCase {
    const char* sCmd;
    int32_t iFB, iGA, iSP, iND;
    std::string sData;
    bool bPassed;
};

TEST(KnxEntries, Splitting)
{
    const TEntryCase aCases[] = {
        {"0B;0A51;0C;03;414243", 11, 0x0A51, 12, 3, "ABC", true},
        {"SV", -1, -1, -1, 0, "", false},                   // no ";": an ordinary command
        {"SV;x", -1, -1, -1, 0, "", false},                 // not hex before the ";": ordinary as well
        {"100;0;0;0;41", 256, -1, -1, 0, "", false},        // function byte out of range: nothing further
        {"0B;XYZ;0C;03;41", 11, -1, -1, 0, "", false},
        {"0B;0A51;0C;0F;41", 11, 0x0A51, 12, 15, "", false},  // count above 14
        {"0b;a51;c;e;9f", 11, 0x0A51, 12, 14, "\x9F", true},
        {"0B;1;2;3;41424", 11, 1, 2, 3, "AB", true},       // odd last character ignored
        {"0B;1;2;3;41;42", 11, 1, 2, 3, "A", true},        // text after a fifth ";" dropped
        {"0B;1;2;3;41G2", 11, 1, 2, 3, "", true},          // a non-hex pair: no data at all
        {"01;0;0;0;", 1, 0, 0, 0, "", true},
        {"0B;;0C;03;41", 11, -1, -1, 0, "", false},       // empty field
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.sCmd);
        int32_t iFB = 7, iGA = 7, iSP = 7, iND = 7;
        std::string sData = "old";
        EXPECT_EQ(KnxSplitCmdEntries(c.sCmd, iFB, iGA, iSP, iND, sData), c.bPassed);
        EXPECT_EQ(iFB, c.iFB);
        EXPECT_EQ(iGA, c.iGA);
        EXPECT_EQ(iSP, c.iSP);
        EXPECT_EQ(iND, c.iND);
        EXPECT_EQ(sData, c.sData);
    }
    EXPECT_EQ(KnxWriteGroupAddress(""), 0);
    EXPECT_EQ(KnxWriteGroupAddress("zz"), 0);
    EXPECT_EQ(KnxWriteGroupAddress("0A51"), 0x0A51);
}

TEST(KnxWrap, LongCommandsBecomeSeveralPackets)
{
    std::string sDesc;
    const std::string sShort = KnxWrapCmd("00SV\r", 11, 0, 12, sDesc);
    EXPECT_EQ(sShort, STX + "0B00000C303053560D30303030303030303022" + CR);

    // 20 bytes: two 40-byte packets; the second carries 6 bytes and 8 fill bytes.
    const std::string s20 = "00ABCDEFGHIJKLMNOPQ\r";
    const std::string sTwo = KnxWrapCmd(s20, 11, 0x0A51, 12, sDesc);
    ASSERT_EQ(sTwo.size(), 80u);
    std::string sFirstDesc;
    EXPECT_EQ(sTwo.substr(0, 40), KnxMakePacket(11, 0x0A51, 12, s20.substr(0, 14), sFirstDesc));
    EXPECT_EQ(sDesc, sFirstDesc);
    std::string sIgnored;
    EXPECT_EQ(sTwo.substr(40), KnxMakePacket(11, 0x0A51, 12, s20.substr(14), sIgnored));
    EXPECT_EQ(sTwo.substr(40 + 9, 28), "4D4E4F50510D3030303030303030");

    // More than 28 bytes: three packets instead of an unterminated second one.
    const std::string s30(30, 'x');
    const std::string sThree = KnxWrapCmd(s30, 11, 0, 12, sDesc);
    ASSERT_EQ(sThree.size(), 120u);
    EXPECT_EQ(sThree[39], '\r');
    EXPECT_EQ(sThree[79], '\r');
    EXPECT_EQ(sThree[119], '\r');

    // A request without data goes out once, whatever was built.
    EXPECT_EQ(KnxWrapCmd(s30, 12, 0x0A51, 12, sDesc), STX + "0C0A5198" + CR);
}

TEST(KnxAnswerFB, Table)
{
    EXPECT_EQ(KnxGetAnsFB(1), 129);
    EXPECT_EQ(KnxGetAnsFB(4), 252);
    EXPECT_EQ(KnxGetAnsFB(8), 8);
    EXPECT_EQ(KnxGetAnsFB(11), 252);
    EXPECT_EQ(KnxGetAnsFB(12), 12);
    EXPECT_EQ(KnxGetAnsFB(2), 0);
}

class KnxDecode : public ::testing::Test {
protected:
    std::string sBuf;
    int32_t iStart = 0;
    std::string sResult;
    int32_t Decode(uint8_t bFBReq = 11)
    {
        return KnxDecodeAnswer(reinterpret_cast<const uint8_t*>(sBuf.data()), static_cast<int32_t>(sBuf.size()),
                               iStart, bFBReq, sResult);
    }
};

TEST_F(KnxDecode, DataPacket)
{
    sBuf = "xy" + STX + "FC0A512130" + "57" + CR;
    EXPECT_EQ(Decode(), ERROR_DATA_RECEIVED);
    EXPECT_EQ(sResult, "!0");
    EXPECT_EQ(iStart, static_cast<int32_t>(sBuf.size()));
    EXPECT_EQ(Decode(), ERROR_NO_ERROR);  // nothing left
}

TEST_F(KnxDecode, PacketsAreDecodedOneCallEach)
{
    // Second packet: FC 0A 51 9F, sum 0x1F6 -> F6, complement 09.
    sBuf = STX + "FC0A51213057" + CR + STX + "FC0A519F09" + CR;
    EXPECT_EQ(Decode(), ERROR_DATA_RECEIVED);
    EXPECT_EQ(sResult, "!0");
    EXPECT_EQ(iStart, 14);
    EXPECT_EQ(Decode(), ERROR_DATA_RECEIVED);
    EXPECT_EQ(sResult, "\x9F");
}

TEST_F(KnxDecode, WrongChecksumDecodesNothingButMovesOn)
{
    sResult = "prev";
    sBuf = STX + "FC0A51213058" + CR;
    EXPECT_EQ(Decode(), ERROR_NO_ERROR);
    EXPECT_EQ(sResult, "prev");
    EXPECT_EQ(iStart, static_cast<int32_t>(sBuf.size()));
}

TEST_F(KnxDecode, NothingWithoutFinalCr)
{
    sBuf = STX + "FC0A51213057" + CR + STX + "FC0A";
    EXPECT_EQ(Decode(), ERROR_NO_ERROR);
    EXPECT_EQ(iStart, 0);
    EXPECT_TRUE(sResult.empty());
}

TEST_F(KnxDecode, AckNakAndErrors)
{
    sBuf = std::string(1, '\x06') + CR;
    EXPECT_EQ(Decode(), ERROR_ACK_RECEIVED);
    EXPECT_EQ(sResult, "ACK");
    sBuf = std::string(1, '\x15') + CR;
    iStart = 0;
    EXPECT_EQ(Decode(), ERROR_NAK_RECEIVED);
    EXPECT_EQ(sResult, "NAK");
    // ACK inside a packet is not part of the pairs.
    sBuf = STX + "FC0A51" + std::string(1, '\x06') + "213057" + CR;
    iStart = 0;
    EXPECT_EQ(Decode(), ERROR_DATA_RECEIVED);
    EXPECT_EQ(sResult, "!0");

    sBuf = STX + "FC0G512130" + CR;
    iStart = 0;
    EXPECT_EQ(Decode(), ERROR_INTERPRETER_ELKA_KNX_GATEWAY_RS232_WRONG_ASCII_CHAR);
    EXPECT_EQ(iStart, 0);

    sBuf = STX + "FE0102FE" + CR;  // gateway error: FE 01 02, sum 0x101 -> 01, complement FE
    EXPECT_EQ(Decode(), ERROR_INTERPRETER_ELKA_KNX_GATEWAY_RS232_ERROR_RECEIVED);
    EXPECT_EQ(sResult, "0102FE");

    sBuf = STX + "0C0A51" + "98" + CR;  // a read-group answer after a write request
    iStart = 0;
    EXPECT_EQ(Decode(11), ERROR_INTERPRETER_ELKA_KNX_GATEWAY_RS232_WRONG_FB_RECEIVED);
    iStart = 0;
    EXPECT_EQ(Decode(12), ERROR_DATA_RECEIVED);
}

TEST_F(KnxDecode, DataLessPacketAddsNothing)
{
    sResult = "stale";
    sBuf = STX + "FC0A51" + "A8" + CR;  // FC 0A 51: sum 0x157 -> 57, complement A8
    EXPECT_EQ(Decode(), ERROR_DATA_RECEIVED);
    EXPECT_EQ(sResult, "");
}

}  // namespace
}  // namespace velmo
