// Configuration text: generator, decoder, golden files, transfer framing, answer decoders and files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "logger_config/KvrDiff.h"
#include "logger_config/KvrLists.h"
#include "logger_config/KvrText.h"

using namespace velmo;
namespace fs = std::filesystem;

namespace {

// VELMO_SOURCE_DIR is fixed when the test is compiled, so the fixtures are found from whatever
// directory the test is started in. The trailing slash lets a bare file name be appended.
const std::string kFixtures = std::string(VELMO_SOURCE_DIR) + "/tests/unit/logger_config/fixtures/";

// Binary mode keeps CR LF pairs and single bytes such as 0xB0 as they are on disk, which the
// byte-for-byte comparisons below depend on. A file that cannot be opened gives an empty string,
// not an error.
std::string ReadBytes(const std::string& sPath)
{
    std::ifstream in(sPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The last line gets its CR LF as well, so the result can be compared directly with a whole file.
// An empty list gives an empty string.
std::string JoinCrlf(const TKvrLines& lines)
{
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

// A device list, a channel list and the general settings, kept together so that one text can be
// decoded into them and generated again. The constructor puts both lists into the unused state, in
// which a device has type 1 and gets no section in the generated text. The general settings are
// only zeroed.
struct TConfig {
    TDevDescList dev{};
    TChDescList ch{};
    tKVR_GeneralSettings gen{};
    TConfig()
    {
        DeInitDevDescList(dev.data());
        DeInitChDescList(ch.data());
    }
    // Decoding writes over what the records already hold and does not reset them first, so a test
    // can preset a field and see whether a missing key changes it. The result is 0, or -1 when a
    // section header is refused.
    int Decode(std::string_view s) { return GetDevChaDescListsFromIniString(dev.data(), ch.data(), s, &gen); }
    TKvrLines Generate() { return GenerateKvrCfgINI(dev.data(), ch.data(), gen); }
};

// SetDefaultConfiguration is applied on top of the unused state, so entries it does not fill stay
// unused.
TConfig DefaultConfig()
{
    TConfig c;
    SetDefaultConfiguration(c.dev.data(), c.ch.data(), &c.gen);
    return c;
}

// A private directory for each test that writes files, so that counting the directory's entries
// sees nothing but that test's own output.
class TempDir {
public:
    TempDir()
    {
        std::string s = (fs::temp_directory_path() / "kvrtext-XXXXXX").string();
        // mkdtemp replaces the six X characters in place with a unique suffix, so it needs a
        // writable buffer and cannot be given a literal.
        m_path = ::mkdtemp(s.data());
    }
    // Runs on an early return from a failed ASSERT too, so backups and other output do not pile up
    // in the temporary directory.
    ~TempDir() { fs::remove_all(m_path); }
    std::string operator/(const std::string& s) const { return (m_path / s).string(); }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

}  // namespace

TEST(KvrText, DefaultConfigurationMatchesTheGoldenFile)
{
    TConfig c = DefaultConfig();
    const TKvrLines lines = c.Generate();
    EXPECT_EQ(JoinCrlf(lines), ReadBytes(kFixtures + "default_config.txt"));
    // The checksum fixture holds the number in decimal followed by one LF, unlike the
    // configuration text with its CR LF.
    EXPECT_EQ(std::to_string(GetKvrCfgCrc(lines)) + "\n", ReadBytes(kFixtures + "default_config.crc"));

    // generated -> decoded -> generated is byte-identical, and the records agree byte for byte
    TConfig d;
    ASSERT_EQ(d.Decode(JoinCrlf(lines)), 0);
    EXPECT_EQ(d.Generate(), lines);
    // Channels of type 0 are passed over: the decoded lists start from the unused state and not
    // from the default configuration, so only the channels in use have to agree.
    for (int i = 0; i < MAX_NUM_CHANNELS; ++i) {
        if (c.ch[i].uChType != 0) {
            EXPECT_FALSE(ChDescDiffers(c.ch[i], d.ch[i])) << i;
        }
    }
    EXPECT_FALSE(DevDescDiffers(c.dev[0], d.dev[0]));
    EXPECT_FALSE(GenSettingsDiffer(c.gen, d.gen));
}

TEST(KvrText, ForeignFileKeepsItsValues)
{
    TConfig c;
    ASSERT_EQ(c.Decode(ReadBytes(kFixtures + "foreign_config.txt")), 0);
    const DeviceDesc_t& d0 = c.dev[0];
    EXPECT_EQ(d0.uDevType, 0);
    EXPECT_EQ(GetDescStr(&d0, false), "Station 42");
    // The explicit length 4 keeps the NUL byte as part of the expected command. Built from the
    // literal alone, the string would end after TR1.
    EXPECT_EQ(GetDevReqCmd(&d0), std::string("TR1\0", 4));
    EXPECT_EQ(d0.uBusID, 255);
    EXPECT_EQ(d0.uTimeout, 255);
    EXPECT_EQ(d0.uSepCharTele, ';');        // empty value
    EXPECT_EQ(d0.uSepCharChecksum, 44);
    EXPECT_EQ(d0.uDataFrame, 1);            // 9 is beyond 0..5
    EXPECT_EQ(d0.uComPortNo, 4);            // missing key
    const DeviceDesc_t& d3 = c.dev[3];
    // 300 is 0x12C, so the stored byte is 0x2C, which is 44. The same cut gives uTotDigits its 44
    // further down.
    EXPECT_EQ(d3.uSepCharTele, 300 & 0xFF);  // low 8 bits
    EXPECT_EQ(GetDescStr(&d3, false), "?");
    EXPECT_EQ(d3.uSepCharChecksumAfterChecksum, 1);

    const ChannelDesc_t& ch = c.ch[7];
    EXPECT_EQ(GetChName_ger(&ch), "Lufttemperatur e");
    EXPECT_EQ(GetChName_eng(&ch), "?");
    // The literal is split because C is a hex digit too: written in one piece, the escape would
    // run on as \xB0C.
    EXPECT_EQ(GetChUnit_eng(&ch), "\xB0" "C");
    EXPECT_EQ(GetCh_RPN_Formula(&ch), "Ch0 Ch1 + 2 / ");
    EXPECT_EQ(ch.uCntMaxVal, 4294967295u);
    EXPECT_EQ(ch.sMaxVal, INT32_MIN);
    EXPECT_EQ(ch.sMinVal, -1);  // low 32 bits of 4294967295
    EXPECT_EQ(ch.uChType, enChType_VECT);
    EXPECT_EQ(ch.uTotDigits, 300 & 0xFF);
    EXPECT_EQ(ch.uPostDigits, 1);
    EXPECT_EQ(ch.sPreScaleGain, -5000);
    EXPECT_EQ(ch.sGain_4, 123456789);
    // 137 is 128 + 9: the top bit is the LCD flag and the low bits are the scale. Both travel as
    // one number, and the generator writes it back as GaD_Lcd=137.
    EXPECT_EQ(ch.uGain4_Lcd_Scale, 137);  // LCD bit and scale 9 together
    EXPECT_EQ(ch.bGain4_Invert, 1);
    EXPECT_EQ(GetFixedText(ch.uGain4_Unit), "mm/s/abcde");
    EXPECT_EQ(ch.sOffset, 1);
    EXPECT_EQ(ch.uOffset_Lcd_Scale, 1);
    EXPECT_EQ(ch.sGain_1, 1);  // missing coefficient
    EXPECT_EQ(ch.uTeleStartPos, 65535);
    EXPECT_EQ(ch.uTeleLen, 1);
    EXPECT_EQ(ch.uTeleSepChar, ',');
    EXPECT_EQ(ch.uChDescIndex, 12);
    EXPECT_EQ(ch.uCh_WD_WS_DescIndex, 255);
    EXPECT_EQ(ch.uAdcCh_PT100, 1);
    EXPECT_EQ(ch.uCalcInt, 6);
    EXPECT_EQ(ch.uMeasInt, 24);
    EXPECT_EQ(ch.uMZ40_Type_Index, 99);   // accepted although beyond the table
    EXPECT_EQ(ch.uModbusRTU_RegAddr, 40001);
    EXPECT_EQ(ch.uModbusRTU_DataType, 200);
    EXPECT_EQ(ch.uModbusRTU_RegByteOrder, 0);
    EXPECT_EQ(ch.uArchiving, 0);
    EXPECT_EQ(ch.uActive, 1);

    const tKVR_GeneralSettings& g = c.gen;
    EXPECT_EQ(g.iUSB_Baudrate_Index, 9);
    EXPECT_EQ(g.iUSB_Framing_Index, 4);
    EXPECT_EQ(g.iCOM1_Baudrate_Index, 3);
    EXPECT_EQ(g.iCOM1_Framing_Index, 1);
    EXPECT_EQ(g.iCOM2_Baudrate_Index, 8);
    EXPECT_EQ(g.uIP_Address, 3232235777u);
    EXPECT_EQ(g.uIP_Subnetmask, 0xFFFFFF00u);
    EXPECT_EQ(g.uIP_Gateway, 0u);
    EXPECT_EQ(GetFixedText(g.uStationName), "ABCDE");
    EXPECT_EQ(g.bPowerSaveMode, 1);
    EXPECT_EQ(g.bLINUX_Board_Available, 0);
    EXPECT_EQ(g.uTS1_Begin, 235959u);
    // 245959 is the upper end of the range that the value check accepts, so it is stored as it
    // stands. 250000 lies beyond it and ends as 120000, as SectionRulesAndDefaults shows.
    EXPECT_EQ(g.uTS1_End, 245959u);
    EXPECT_EQ(g.uTS2_Begin, 120000u);
    EXPECT_EQ(g.uTS4_Output, 2);

    // what was decoded is written back unchanged (the archive number follows the channel's interval)
    const TKvrLines lines = c.Generate();
    // Compares whole lines, so a longer value or a key that merely contains the wanted text does
    // not count as a match.
    auto has = [&](const std::string& s) { return std::find(lines.begin(), lines.end(), s) != lines.end(); };
    EXPECT_TRUE(has("GaD_Lcd=137"));
    EXPECT_TRUE(has("GaD_Inv=1"));
    EXPECT_TRUE(has("MaxVal=-2147483648"));
    EXPECT_TRUE(has("MaxCntVal=4294967295"));
    EXPECT_TRUE(has("Unit_eng=\xB0" "C"));
    EXPECT_TRUE(has("USB_BR=2560"));
    EXPECT_TRUE(has("[Device3]"));
    // The first pass may change the foreign text, because defaults are filled in and values are
    // cut to their fields. From then on the text has to be stable: decoding the generated lines
    // and generating again must give the same lines.
    TConfig again;
    ASSERT_EQ(again.Decode(JoinCrlf(lines)), 0);
    EXPECT_EQ(again.Generate(), lines);
}

// A value the decoder cannot store as written is a fault naming section, key, value and what is allowed; values
// the fields hold are none, and a good file has none.
TEST(KvrText, ValuesOutsideTheirFieldsAreFaults)
{
    EXPECT_TRUE(CheckKvrCfgValues(ReadBytes(kFixtures + "default_config.txt")).empty());
    // Each sFault is the beginning of the one message expected. The integer ranges cover the
    // signed and the unsigned reading of a field, so an 8-bit one takes -128..255: TotDig=-1
    // passes and 256 is the first value refused. For the same reason MaxVal=-1 and
    // MinVal=4294967295 are both fine. A control byte in a value is shown in the message as the
    // visible text \x01.
    const struct {
        const char* sText;
        const char* sFault;  // "" = no fault
    } cases[] = {
        {"[Channel3]\r\nMeasInt=abc\r\n", "[Channel3] MeasInt=abc is not a number 0..24"},
        {"[Channel3]\r\nMeasInt=-7\r\n", "[Channel3] MeasInt=-7 is not a number 0..24"},
        {"[Channel3]\r\nMeasInt=99999999999999999999\r\n",
         "[Channel3] MeasInt=99999999999999999999 is not a number 0..24"},
        {"[Channel3]\r\nMeasInt=1\x01" "2\r\n", "[Channel3] MeasInt=1\\x012 is not a number 0..24"},
        {"[Channel3]\r\nMeasInt=\r\n", "[Channel3] MeasInt= is not a number 0..24"},
        {"[Device2]\r\nType=6\r\n", "[Device2] Type=6 is not a number 0..5"},
        {"[Channel0]\r\nMaxVal=4294967296\r\n", "[Channel0] MaxVal=4294967296 is not a number -2147483648..4294967295"},
        {"[Channel0]\r\nTotDig=256\r\n", "[Channel0] TotDig=256 is not a number -128..255"},
        {"[Channel0]\r\nGaA_Inv=x\r\n", "[Channel0] GaA_Inv=x is not a number -2147483648..2147483647"},
        {"[GenSett]\r\nPwrSave=yes\r\n", "[GenSett] PwrSave=yes is not 0 or 1"},
        {"[GenSett]\r\nTS1B=250000\r\n", "[GenSett] TS1B=250000 is not a number 0..245959"},
        {"[GenSett]\r\nUSB_BR=7\r\n", "[GenSett] USB_BR=7 is not one of 12, "},
        {"[Channel3]\r\nMeasInt=24\r\nMaxVal=-1\r\nMinVal=4294967295\r\nGaA_Inv=5\r\nTotDig=-1\r\n", ""},
        {"[Device1]\r\nSCT=\r\nSCT-Cks=42\r\n[GenSett]\r\nPwrSave=1\r\nUSB_BR=2560\r\n", ""},
        {"[Other]\r\nMeasInt=abc\r\n", ""},  // not a configuration section: reported by the decoder
    };
    for (const auto& c : cases) {
        const std::vector<std::string> faults = CheckKvrCfgValues(c.sText);
        if (*c.sFault == '\0') {
            // The streamed operands are evaluated only when the expectation fails, so front() is
            // not reached with an empty list.
            EXPECT_TRUE(faults.empty()) << c.sText << faults.front();
            continue;
        }
        // Has to be an ASSERT, because the next line reads faults[0].
        ASSERT_EQ(faults.size(), 1u) << c.sText;
        // Only the beginning is compared, since the baud rate message goes on with the list of
        // allowed values. rfind with start position 0 can match nowhere but at the front.
        EXPECT_EQ(faults[0].rfind(c.sFault, 0), 0u) << faults[0];
    }
    // A file in which every number is out of range is no complete configuration, value by value.
    TKvrConfig Cfg;
    // The searched text stops after "is not " because the messages differ from there on: "a
    // number", "0 or 1" or "one of". 99999999999 is above 4294967295, the largest limit of any
    // range, so no field can hold it. Messages of another kind in the list are not counted.
    const std::vector<std::string> missing = DecodeCompleteKvrConfig(
        SplitKvrText(ReadBytes(std::string(VELMO_SOURCE_DIR) + "/tests/data/hostile/kvr-out-of-range.txt")), Cfg);
    EXPECT_EQ(std::count_if(missing.begin(), missing.end(),
                            [](const std::string& m) { return m.find("=99999999999 is not ") != std::string::npos; }),
              192);
}

TEST(KvrText, SectionRulesAndDefaults)
{
    // Device9 and Channel99 are the highest numbers accepted, while Device12 and Channel100 give
    // -1. A header with an unknown name, without a number or with a letter in its place is refused
    // too, but one as short as [Dev3] is passed over without an error.
    struct {
        const char* sText;
        int iResult;
    } cases[] = {
        {"", 0},
        {"[Dev3]\nType=0\n", 0},           // too short: ignored
        {"[Device12]\nType=0\n", -1},
        {"[Channel100]\nType=1\n", -1},
        {"[Foo99xy]\n", -1},
        {"[Channel]\n", -1},
        {"[DeviceX]\n[GenSett]\nUSB_BR=96\n", -1},
        {"[Device9]\n[Channel99]\n[GenSett]\n", 0},
    };
    for (const auto& t : cases) {
        TConfig c;
        EXPECT_EQ(c.Decode(t.sText), t.iResult) << t.sText;
    }

    TConfig c;
    // Preset to a value that no default would give. In a fresh record it could not be told whether
    // the missing key was skipped or replaced by a default.
    c.ch[3].sPreScaleGain = 4711;
    ASSERT_EQ(c.Decode("[DeviceX]\n[Channel3]\nType=1\nRPN=1 2 +\n[Channel4]\nRPN=\n[GenSett]\nUSB_BR=1000\nTS2B=250000\n"),
              -1);  // the good sections are still read
    EXPECT_EQ(GetChName_eng(&c.ch[3]), "?");
    EXPECT_EQ(c.ch[3].uCalcInt, 6);
    EXPECT_EQ(c.ch[3].sPreScaleGain, 4711);  // a missing pre-scale gain leaves the field alone
    // The stored formula ends with a blank after its last token, also when the text had none. An
    // empty RPN stays empty and gets no blank.
    EXPECT_EQ(GetCh_RPN_Formula(&c.ch[3]), "1 2 + ");
    EXPECT_EQ(GetCh_RPN_Formula(&c.ch[4]), "");
    EXPECT_EQ(c.gen.iUSB_Baudrate_Index, 7);
    EXPECT_EQ(c.gen.uTS2_Begin, 120000u);
    EXPECT_EQ(c.dev[5].uDevType, 1);  // no section, not touched
}

TEST(KvrText, GeneratorLayout)
{
    TConfig c;
    c.dev[0].uDevType = 0;
    c.dev[4].uDevType = 7;  // beyond the table: not written
    SetChName_ger(&c.ch[2], "Temp");
    SetChName_eng(&c.ch[2], "ABCDEFGHIJKLMNOP");
    c.ch[2].uChType = 1;
    c.ch[2].bGain1_Invert = 2;  // only exactly 1 is written as 1
    // A separator of 0 is written as a key with nothing after the equals sign, not as the digit 0.
    c.ch[2].uTeleSepChar = 0;
    const TKvrLines lines = c.Generate();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "[Device0]");
    // Only device 0 is left: the untouched devices are in the unused state, and type 7 of device 4
    // has no table entry.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("[Device", 0) == 0; }),
              1);
    const auto itCh = std::find(lines.begin(), lines.end(), "[Channel2]");
    // An ASSERT, because itCh is indexed below and must not be the end iterator.
    ASSERT_NE(itCh, lines.end());
    // Offsets count from the section header, so the German name comes directly after it and the
    // English one two lines later.
    EXPECT_EQ(itCh[1], "Name_ger=Temp");
    EXPECT_EQ(itCh[3], "Name_eng=ABCDEFGHIJKLMNOP");
    // The search starts at the channel's header, so a line of an earlier section cannot satisfy
    // it. GaA is the key prefix for gain 1, as GaD is for gain 4.
    EXPECT_NE(std::find(itCh, lines.end(), "GaA_Inv=0"), lines.end());
    EXPECT_NE(std::find(itCh, lines.end(), "TelSepCh="), lines.end());
    EXPECT_EQ(*std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l[0] == '['; }), "[Device0]");
    // The general settings come last: the header and 25 keys make the final 26 lines. A key added
    // to or removed from that section changes this number.
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "[GenSett]") - lines.begin(), static_cast<long>(lines.size()) - 26);
}

TEST(KvrText, ArchiveNumbers)
{
    TChDescList l{};
    DeInitChDescList(l.data());
    // The number depends on type and interval together: interval 6 gives 2 for type 1, 1 for type
    // 3 and 255 for type 6. Each entry starts with 77, so the last case shows that interval 18
    // leaves the field as it was.
    struct {
        int iType, iCalc, iExpected;
    } chs[] = {{1, 0, 1}, {1, 6, 2}, {3, 6, 1}, {6, 6, 255}, {9, 17, 3}, {2, 17, 2}, {1, 18, 77}};
    for (size_t i = 0; i < std::size(chs); ++i) {
        l[i].uChType = static_cast<uint8_t>(chs[i].iType);
        l[i].uCalcInt = static_cast<uint8_t>(chs[i].iCalc);
        l[i].uArchIndex = 77;
    }
    AssignArchiveNumbers(l.data());
    for (size_t i = 0; i < std::size(chs); ++i) EXPECT_EQ(l[i].uArchIndex, chs[i].iExpected) << i;
}

TEST(KvrText, LengthAndCrc)
{
    // The check string is split over two lines to prove that no line end enters either the length
    // or the checksum: 3 + 6 = 9 bytes, as if they were written in one piece.
    const TKvrLines lines = {"123", "456789"};
    EXPECT_EQ(GetKvrCfgLength(lines), 9u);
    EXPECT_EQ(GetKvrCfgCrc(lines), 0x4B37);  // CRC-16/MODBUS check value of "123456789"
    EXPECT_EQ(FormatKvrCfgCrc(0x4B37), "CRC der INI-Datei: 19255 (0x4B37)");
    EXPECT_EQ(FormatKvrCfgCrcLogger(10), "CRC der INI-Datei (Logger): 10 (0x000A)");
    EXPECT_EQ(FormatKvrCfgLength(lines), "L\u00E4nge der INI-Datei: 9 Byte(s)");
}

TEST(KvrText, SendPacking)
{
    TKvrLines lines;
    // Each line repeats its own letter, so the start of a command tells which line it begins with:
    // the second command starts with e, the fifth line.
    for (int i = 0; i < 9; ++i) lines.push_back(std::string(40, static_cast<char>('a' + i)));
    const TKvrLines cmds = PackKvrCfgLines(lines);
    ASSERT_EQ(cmds.size(), 3u);
    // The prefix of 3, four lines of 40 and three separators make 166. A fifth line with its
    // separator would make 207, and it opens the next command instead.
    EXPECT_EQ(cmds[0].size(), 166u);
    EXPECT_EQ(cmds[0].substr(0, 4), "LC a");
    // Index 43 is the first place after the prefix of 3 and the first line of 40.
    EXPECT_EQ(cmds[0][43], '\x06');
    EXPECT_EQ(cmds[1].substr(0, 4), "LC e");
    EXPECT_EQ(cmds[2], "LC " + lines[8]);  // the unfinished last command

    // a long line is never sent alone right after its first line
    const TKvrLines one = PackKvrCfgLines({std::string(200, 'x'), "y"});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], "LC " + std::string(200, 'x') + "\x06y");

    const TKvrLines all = BuildKvrCfgSendCommands({"123", "456789"});
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0], "LQ0904");
    EXPECT_EQ(all[1], "LC BEGIN CFG");
    EXPECT_EQ(all[2], "LC 123\x06" "456789");
    // The closing command carries the checksum of the lines in decimal: 19255 is 0x4B37, the value
    // checked in LengthAndCrc.
    EXPECT_EQ(all[3], "LC END CFG 19255");
    EXPECT_EQ(all[4], "MD6");
    // Without lines the data command is dropped, and the four framing commands are still sent.
    EXPECT_EQ(BuildKvrCfgSendCommands({}).size(), 4u);
}

TEST(KvrText, ReceiveAssembly)
{
    TKvrCfgReceiver r;
    EXPECT_FALSE(r.AddPiece("[GenSett]\x06USB_BR=96\x06Lin"));
    // The pieces are cut anywhere, here in the middle of the key Linux, so they must be joined
    // before they are split into lines. AddPiece returns true once the transfer is complete.
    EXPECT_FALSE(r.AddPiece("ux=1\r\n\x06StN"));
    EXPECT_TRUE(r.AddPiece("x"));  // a short piece ends the transfer and still counts
    // Each 0x06 from the logger becomes a CR in the text, while a CR LF that was sent stays as it
    // is.
    EXPECT_EQ(r.Text(), "[GenSett]\rUSB_BR=96\rLinux=1\r\n\rStNx");
    // A CR LF counts as one line end, and the CR after it closes an empty line. StNx has no line
    // end, so it is left out of the lines although it is in the text.
    EXPECT_EQ(r.Lines(), (TKvrLines{"[GenSett]", "USB_BR=96", "Linux=1", ""}));
    EXPECT_TRUE(r.AddPiece(""));

    EXPECT_EQ(ParseKvrCfgSize("8645"), 8645);
    // Text that is not a number gives a size of 1, not 0 or an error.
    EXPECT_EQ(ParseKvrCfgSize("abc"), 1);
    uint16_t u = 0;
    ASSERT_TRUE(ParseKvrCfgCrc("131071", u));
    // 131071 is 0x1FFFF. Only the low 16 bits are kept, so a number that is too large is cut and
    // not refused.
    EXPECT_EQ(u, 0xFFFF);
    EXPECT_FALSE(ParseKvrCfgCrc("", u));
}

TEST(KvrText, AnswerDecoders)
{
    // The entry already in the list shows that this decoder appends. Text without any line end
    // returns -1 and leaves the list alone, and an unfinished last line such as tail is dropped.
    TKvrLines l = {"keep"};
    EXPECT_EQ(DecodeLoggerConfiguration2StringList("ab", l), -1);
    EXPECT_EQ(l.size(), 1u);
    EXPECT_EQ(DecodeLoggerConfiguration2StringList("a\r\nb\rtail", l), 0);
    EXPECT_EQ(l, (TKvrLines{"keep", "a", "b"}));

    // Unlike the configuration decoder, this one replaces the old content when it succeeds. On -1
    // the list keeps what it had.
    TKvrLines st = {"old"};
    EXPECT_EQ(DecodeLoggerState2StringList("", st), -1);
    EXPECT_EQ(st.size(), 1u);
    // The result is a flat list of name and value in turn. The first two lines of the answer are
    // skipped whatever they hold, a line without a colon is dropped, and a leading LF and the
    // blanks before a value are removed.
    ASSERT_EQ(DecodeLoggerState2StringList("LL\rSerial: 12\rStation:  KVR1\rTime: 12:30:00\rjunk\nFree:  5\r", st),
              0);
    // The value keeps its own colons: a time reads as the logger sent it.
    EXPECT_EQ(st, (TKvrLines{"Station", "KVR1", "Time", "12:30:00", "Free", "5"}));
    // Both lines fall under the two that are skipped, so the call succeeds and still empties the
    // list.
    ASSERT_EQ(DecodeLoggerState2StringList("A: 1\rB: 2\r", st), 0);
    EXPECT_TRUE(st.empty());
}

// Saving the same file several times within one second keeps every earlier version: a dated backup never
// replaces one made in the same second.
TEST(KvrText, BackupsWithinOneSecondAreAllKept)
{
    TempDir dir;
    const std::string sFile = dir / "cur.txt";
    ASSERT_EQ(WriteKvrCfgTextFile(sFile, {"v0"}, false), 0);
    const std::time_t t0 = std::time(nullptr);
    while (std::time(nullptr) == t0) ::usleep(1000);  // start at the beginning of a second
    // Each call first sets aside the version that is there, so the three calls keep v0, v1 and v2,
    // and v3 is the current file.
    for (const char* s : {"v1", "v2", "v3"}) ASSERT_EQ(WriteKvrCfgTextFile(sFile, {s}, true), 0);
    std::vector<std::string> kept;
    for (const auto& e : fs::directory_iterator(dir.path())) kept.push_back(ReadBytes(e.path().string()));
    // The order in which a directory is listed is not defined, so the contents are sorted before
    // they are compared.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"v0\r\n", "v1\r\n", "v2\r\n", "v3\r\n"}));
}

TEST(KvrText, FilesAreCrlfAtomicAndBackedUp)
{
    TempDir dir;
    const std::string sFile = dir / "cfg.txt";
    // A backup is asked for, but there is no earlier file yet, so none is made. The count of one
    // at the end relies on this.
    ASSERT_EQ(WriteKvrCfgTextFile(sFile, {"[A]", "k=\xB0"}, true), 0);
    EXPECT_EQ(ReadBytes(sFile), "[A]\r\nk=\xB0\r\n");
    ASSERT_EQ(WriteKvrCfgTextFile(sFile, {"[B]"}, true), 0);
    EXPECT_EQ(ReadBytes(sFile), "[B]\r\n");
    int iBackups = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string n = e.path().filename().string();
        if (n == "cfg.txt") continue;
        ++iBackups;
        // Only the length and the beginning are checked, because the rest of the name is the time
        // of the run.
        EXPECT_EQ(n.size(), std::string("cfg__2026-12-20__22_59_00.txt").size()) << n;
        EXPECT_EQ(n.substr(0, 5), "cfg__");
        EXPECT_EQ(ReadBytes(e.path().string()), "[A]\r\nk=\xB0\r\n");
    }
    EXPECT_EQ(iBackups, 1);  // no temporary file left behind

    // The dot in the directory name must not be taken for the extension, and single digits are
    // padded to two. A name without an extension simply ends with the time.
    EXPECT_EQ(KvrBackupFileName("/x/y.z/cfg.txt", 2024, 3, 5, 7, 8, 9), "/x/y.z/cfg__2024-03-05__07_08_09.txt");
    EXPECT_EQ(KvrBackupFileName("/x/y.z/cfg", 2024, 3, 5, 7, 8, 9), "/x/y.z/cfg__2024-03-05__07_08_09");

    const std::string sIni = WriteKvrCfgINI(dir.path().string(), {"[GenSett]", "PwrSave=1"});
    EXPECT_EQ(sIni, dir / "KvrCfg.ini");
    tKVR_GeneralSettings g{};
    // Both lists may be null here, as the file has nothing but general settings.
    EXPECT_EQ(GetDevChaDescListsFromIniFile(nullptr, nullptr, sIni, &g), 0);
    EXPECT_EQ(g.bPowerSaveMode, 1);
    TKvrLines back;
    ASSERT_TRUE(ReadKvrCfgTextFile(sIni, back));
    EXPECT_EQ(back, (TKvrLines{"[GenSett]", "PwrSave=1"}));

    // A missing directory is not created; the write reports -1.
    EXPECT_EQ(WriteKvrCfgTextFile(dir / "missing/cfg.txt", {"x"}, true), -1);
    // Starts as true, so the false below can only come from the call.
    bool bWritten = true;
    TConfig c = DefaultConfig();
    const TKvrLines lines =
        GenerateKvrCfgINI(c.dev.data(), c.ch.data(), dir / "missing/x.txt", c.gen, &bWritten);
    EXPECT_FALSE(bWritten);
    EXPECT_FALSE(lines.empty());  // the text is there even without its file
}
