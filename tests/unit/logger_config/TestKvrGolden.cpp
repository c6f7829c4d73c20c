// The configuration text against a file written by hand from the format (tests/data/kvr-golden-config.txt), so a
// fault of the generator, the decoder or the checksum is not hidden by the same code on both ends of a round trip.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "logger_config/KvrLists.h"
#include "logger_config/KvrModel.h"
#include "logger_config/KvrText.h"

using namespace velmo;

namespace {

// The path starts at the source directory given by the build, so the test does not depend on the
// working directory.
const std::string kGolden = std::string(VELMO_SOURCE_DIR) + "/tests/data/kvr-golden-config.txt";

// Binary mode keeps CR LF as it is on each platform, which the byte comparison needs. A file that
// cannot be opened yields an empty string, hence the check for empty in both tests.
std::string ReadBytes(const std::string& sFile)
{
    std::ifstream In(sFile, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(In)), {});
}

// CRC-16/MODBUS bit by bit (reflected 0xA001, start 0xFFFF), written apart from the core's table.
uint16_t Crc16ModbusBitwise(std::string_view s)
{
    uint16_t u = 0xFFFF;
    for (const char c : s) {
        // Where char is signed, a byte such as 0xB0 would widen to 0xFFB0 and disturb the upper
        // half of the register; the cast prevents that.
        u ^= static_cast<uint8_t>(c);
        // The lowest bit goes first, and the polynomial is applied when a 1 is shifted out: a
        // leading zero byte meets 0xFFFF, which becomes 0x7FFF and then 0xDFFE after the first
        // step.
        for (int i = 0; i < 8; ++i) u = (u & 1) ? static_cast<uint16_t>((u >> 1) ^ 0xA001) : static_cast<uint16_t>(u >> 1);
    }
    return u;
}

struct TDecoded {
    TDevDescList Dev{};
    TChDescList Ch{};
    tKVR_GeneralSettings Gen{};
    int iResult = 0;
};

// The lists are emptied before decoding because the decoder leaves slots without a section as they
// are; they would otherwise hold plain zeros.
TDecoded Decode(const std::string& sText)
{
    TDecoded d;
    DeInitDevDescList(d.Dev.data());
    DeInitChDescList(d.Ch.data());
    d.iResult = GetDevChaDescListsFromIniString(d.Dev.data(), d.Ch.data(), sText, &d.Gen);
    return d;
}

}  // namespace

TEST(KvrGolden, DecoderReadsTheHandWrittenFile)
{
    const std::string sFile = ReadBytes(kGolden);
    ASSERT_FALSE(sFile.empty()) << kGolden;
    const TDecoded d = Decode(sFile);
    EXPECT_EQ(d.iResult, 0);

    const DeviceDesc_t& Wind = d.Dev[3];
    EXPECT_EQ(Wind.uDevType, 5);
    EXPECT_EQ(Wind.uComPortTyp, 1);
    EXPECT_EQ(Wind.uInterpreterTyp, 1);
    EXPECT_EQ(Wind.uBusID, 17);
    EXPECT_EQ(GetDevReqCmd(&Wind), std::string("TR2\0", 4));
    EXPECT_EQ(GetDescStr(&Wind, false), "Wind");
    EXPECT_EQ(Wind.uTerminationTyp, 3);
    EXPECT_EQ(Wind.uFirstCharChecksum, 2);
    EXPECT_EQ(Wind.uTimeout, 20);
    EXPECT_EQ(Wind.uDelayAfterReceive, 5);
    EXPECT_EQ(Wind.uAutoTeleOutput, 1);
    EXPECT_EQ(d.Dev[1].uDevType, enDevType_NONE) << "no section, untouched";

    const ChannelDesc_t& Temp = d.Ch[0];
    EXPECT_EQ(GetChName_ger(&Temp), "Lufttemperatur");
    EXPECT_EQ(GetChUnit_ger(&Temp), "\xB0" "C");
    EXPECT_EQ(Temp.sMinVal, -400);
    EXPECT_EQ(Temp.sGain_3, 12);
    // 131 is the LCD bit 0x80 plus the scale 3, so the stored 12 stands for 0.012.
    EXPECT_EQ(Temp.uGain3_Lcd_Scale, 131);
    EXPECT_EQ(Temp.bGain3_Invert, 1);
    // The V is no hex digit, so this literal needs no split, unlike the degree sign before a C.
    EXPECT_EQ(GetFixedText(Temp.uGain3_Unit), "\xB5V");
    EXPECT_EQ(Temp.sOffset, -2735);
    EXPECT_EQ(Temp.uAdcCh_PT100, 2);

    const ChannelDesc_t& Gust = d.Ch[7];
    EXPECT_EQ(Gust.uChType, 3);
    EXPECT_EQ(GetCh_RPN_Formula(&Gust), "Ch3 1.5 * ");
    // The value lies above 2147483647, so reading it as a signed 32-bit number would fail here.
    EXPECT_EQ(Gust.uCntMaxVal, 4000000000u);
    EXPECT_EQ(Gust.sPreScaleGain, -1);
    EXPECT_EQ(Gust.uTeleStartPos, 12);
    EXPECT_EQ(Gust.uTeleSepChar, ',');
    EXPECT_EQ(Gust.uDevDescIndex, 3);
    EXPECT_EQ(Gust.uChDescIndex, 0);
    EXPECT_EQ(Gust.uSensorSupply_PreDelay, 7);
    EXPECT_EQ(Gust.uModbusRTU_RegAddr, 40003);
    EXPECT_EQ(Gust.uModbusRTU_DataType, 7);
    EXPECT_EQ(Gust.uModbusRTU_RegByteOrder, 2);
    EXPECT_EQ(Gust.uTele_DataType, 1);
    EXPECT_EQ(Gust.uActive, 0);

    EXPECT_EQ(d.Gen.iUSB_Baudrate_Index, 7);
    EXPECT_EQ(d.Gen.iCOM1_Framing_Index, 1);
    EXPECT_EQ(d.Gen.iCOM2_Baudrate_Index, 4);
    EXPECT_EQ(d.Gen.iCOM2_Framing_Index, 2);
    EXPECT_EQ(IP_Val_2_Str(d.Gen.uIP_Address), "192.168.1.1");
    // The first octet sits in the top byte, which makes this 255.255.255.0.
    EXPECT_EQ(d.Gen.uIP_Subnetmask, 0xFFFFFF00u);
    EXPECT_EQ(GetFixedText(d.Gen.uStationName), "KVR07");
    EXPECT_EQ(d.Gen.bPowerSaveMode, 1);
    EXPECT_EQ(d.Gen.uDisplayOff, 3);
    // Times are decimal hhmmss, so this is 18:00:00.
    EXPECT_EQ(d.Gen.uTS1_End, 180000u);
    EXPECT_EQ(d.Gen.uTS4_Begin, 235959u);
    EXPECT_EQ(d.Gen.uTS4_Output, 2);
}

TEST(KvrGolden, GeneratorWritesTheHandWrittenFileByteForByteAndItsChecksum)
{
    const std::string sFile = ReadBytes(kGolden);
    ASSERT_FALSE(sFile.empty()) << kGolden;
    TDecoded d = Decode(sFile);
    const TKvrLines lines = GenerateKvrCfgINI(d.Dev.data(), d.Ch.data(), d.Gen);
    // Two texts are built from the same lines: the file text has line ends, while length and
    // checksum cover the bare lines. Adding CR LF to the second would break both.
    std::string sText, sCrcInput;
    for (const std::string& s : lines) {
        sText += s + "\r\n";
        sCrcInput += s;
    }
    // This relies on the decoder as well: a field it drops cannot be written back and shows up as
    // a difference from the file.
    EXPECT_EQ(sText, sFile);
    EXPECT_EQ(GetKvrCfgLength(lines), sCrcInput.size());
    EXPECT_EQ(GetKvrCfgCrc(lines), Crc16ModbusBitwise(sCrcInput));
}
