// Instantaneous values: default command per interpreter, decoding tables, display texts and the value log.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "devicedefs/Errors.h"
#include "reader/InstValues.h"

using namespace velmo;

namespace {

// The three entries fix the indices used below: v[0] is a float with unit C, v[1] a text and v[2]
// an integer. Each entry starts with name, unit, format and decimal separator, parted by
// semicolons.
TInterpreterSettings TelegramSettings()
{
    TInterpreterSettings s;
    s.sInterpreter = "VELMO";
    s.cTrennzeichenTele = ';';
    s.aConfigInstValues = {"Temp;C;float;.;", "Name;;text;.;", "Count;;int;.;"};
    return s;
}

// Takes s by reference because initialising also writes to it: for Modbus it generates
// aConfigInstValues and sets iIndexOfStatus. Cmd, Grid and the value list start fresh on each
// call, so what carries over from an earlier call is whatever s still holds.
std::vector<TInstMeasVal> Init(TInterpreterSettings& s, TReaderCmd* pCmd = nullptr, TInstValGridSetup* pGrid = nullptr)
{
    TReaderCmd Cmd;
    TInstValGridSetup Grid;
    std::vector<TInstMeasVal> v;
    InitDefaultCmd4InstValues(s, Cmd, v, Grid, true);
    if (pCmd) *pCmd = Cmd;
    if (pGrid) *pGrid = Grid;
    return v;
}

// The third argument is the index of the last value, not the count: 2 for three values, -1 for an
// empty list. The result is 0 or an error code, and the decoded values land in v.
int Decode(const std::string& t, std::vector<TInstMeasVal>& v, const TInterpreterSettings& s)
{
    return GetInstValFromString(t, v, static_cast<int32_t>(v.size()) - 1, s);
}

// Builds a definition without a measured value; a test that decodes has to set U32_Val, U64_Val or
// S64_Val itself, matching uType.
TModbusRTU_RegisterDef Reg(uint16_t uAddr, uint8_t uType, int32_t iMult, const char* pcName = "r")
{
    TModbusRTU_RegisterDef r;
    r.uRegAddr = uAddr;
    r.uDataType = uType;
    r.iMultiplikator = iMult;
    r.sName = pcName;
    r.sUnit = "[u]";
    return r;
}

}  // namespace

// The command is sCmdMomentanwerte plus the telegram number, and the number is dropped when it is
// empty or not numeric. The HygroClip case expects an empty command although "TR" is configured.
TEST(InstValues, DefaultCommandOfTelegramDevices)
{
    struct Case {
        const char* pcInterpreter;
        const char* pcTeleNr;
        const char* pcExpected;
    } Cases[] = {
        {"VELMO", "5", "TR5"}, {"ELKA KNX Gateway RS232", "2", "TR2"}, {"VELMO", "x", "TR"},  // not a number
        {"MZ40", "5", "TR"},  // only VELMO and the KNX gateway append the number
        {"VELMO", "", "TR"},   {"ROTRONIC HygroClip 2", "5", ""},
    };
    for (const Case& c : Cases) {
        // Settings are rebuilt for each case, since Init may change them.
        TInterpreterSettings s = TelegramSettings();
        s.sInterpreter = c.pcInterpreter;
        s.sCmdMomentanwerte = "TR";
        s.sTeleNrMomentanwerte = c.pcTeleNr;
        s.bDeviceWithAutoInstValues = true;
        TReaderCmd Cmd;
        Init(s, &Cmd);
        EXPECT_EQ(Cmd.sCmd, c.pcExpected) << c.pcInterpreter << " " << c.pcTeleNr;
        if (std::string(c.pcInterpreter) != "ROTRONIC HygroClip 2") {
            EXPECT_TRUE(Cmd.bCmd4AutoInstVal);
        }
    }
}

// A numeric field that cannot be decoded reads -999999999, but just the float is flagged invalid
// by it. In "12.5;;abc;" the doubled separator counts as an empty second field, so "abc" moves on
// to the integer and yields -999999999 with bValid still true.
TEST(InstValues, TelegramDecodingTable)
{
    struct Case {
        const char* pcTelegram;
        bool bMultipleAsOne;
        double dTemp;
        bool bTempValid;
        const char* pcName;
        int64_t iCount;
    } Cases[] = {
        {";12.5;abc;17;", false, 12.5, true, "abc", 17},
        {"12.5;abc;17", false, 12.5, true, "abc", 17},          // no trailing separator
        {";;12.5;;abc;17;", true, 12.5, true, "abc", 17},       // leading ones removed, doubles as one
        {"12.5;;abc;", false, 12.5, true, "", -999999999},      // empty field; "abc" is no integer
        {"x1;abc;17;", false, -999999999.0, false, "abc", 17},  // not a float
        {"1e3;abc;-4;", false, 1000.0, true, "abc", -4},
        {"0x10;a;1;", false, -999999999.0, false, "a", 1},  // no hex floats
    };
    for (const Case& c : Cases) {
        TInterpreterSettings s = TelegramSettings();
        s.bMultipleSepCharAsOne = c.bMultipleAsOne;
        // A new list per case keeps a value decoded from the previous telegram from satisfying
        // this one's checks.
        auto v = Init(s);
        ASSERT_EQ(Decode(c.pcTelegram, v, s), 0) << c.pcTelegram;
        EXPECT_DOUBLE_EQ(v[0].dVal, c.dTemp) << c.pcTelegram;
        EXPECT_EQ(v[0].bValid, c.bTempValid) << c.pcTelegram;
        EXPECT_EQ(v[1].sText, c.pcName) << c.pcTelegram;
        EXPECT_EQ(v[2].iVal, c.iCount) << c.pcTelegram;
        EXPECT_TRUE(v[2].bValid) << "integers stay valid: " << c.pcTelegram;
    }
}

TEST(InstValues, SeparatorsDecimalCommaChecksumAndErrors)
{
    TInterpreterSettings s = TelegramSettings();
    s.cTrennzeichenTele2 = ' ';
    s.cTrennzeichenPruefsumme = '*';
    s.aConfigInstValues = {"a;;float;,;", "b;;int(hex);.;", "c;;int(bin);.;", "d;;text;.;"};
    auto v = Init(s);
    // Leading blanks are skipped, then a blank ends 3,25, a semicolon ends 1F, a blank ends 0101
    // and the asterisk ends tail. All four values are filled by then, so 4A goes nowhere.
    ASSERT_EQ(Decode("  3,25 1F;0101 tail*4A", v, s), 0);
    EXPECT_DOUBLE_EQ(v[0].dVal, 3.25);
    EXPECT_EQ(v[1].iVal, 0x1F);
    EXPECT_EQ(v[3].sText, "tail");  // the checksum separator ends a field too
    // A field that does not parse is no failure of the call: it still returns 0, and the caller
    // has to look at bValid of the single value.
    ASSERT_EQ(Decode("3.25;", v, s), 0);
    EXPECT_FALSE(v[0].bValid) << "a point is no decimal separator here";
    // Separators alone leave no field to assign, which is an error, unlike a telegram holding an
    // unreadable field.
    EXPECT_EQ(Decode(" ;; ", v, s), ERROR_INTERPRETER_DECODE_INST_VAL_DATA);
}

// Here a field counts once its separator has arrived. The 7 at the end has none, so v[2] stays
// invalid, whereas the VELMO case "12.5;abc;17" above accepts its last field unterminated.
TEST(InstValues, HygroClipAssignsOnlyClosedFields)
{
    TInterpreterSettings s = TelegramSettings();
    s.sInterpreter = "ROTRONIC HygroClip 2";
    auto v = Init(s);
    ASSERT_EQ(Decode(" 21.5;Probe;7", v, s), 0);
    EXPECT_DOUBLE_EQ(v[0].dVal, 21.5);
    EXPECT_EQ(v[1].sText, "Probe");
    EXPECT_FALSE(v[2].bValid);
}

TEST(InstValues, ModbusPollListAndRequestCounts)
{
    TInterpreterSettings s;
    s.sInterpreter = "MODBUS RTU";
    s.ModbusRTU.iSlaveAddress = 1;
    s.ModbusRTU.iPollStartAddress = 1;
    s.ModbusRTU.iPollEndAddress = 5;
    s.ModbusRTU.iRegAddrSensorstatus = 4;
    // Each U16 takes one register, so the generated list steps by one address and gives five
    // values for 1 to 5.
    for (uint16_t a = 1; a <= 5; ++a) s.ModbusRTU.aRegisterDef.push_back(Reg(a, enU16, 1));
    s.aConfigSensorStatus = {TStatusConfig{0, 0, "bit0", -1}};
    TReaderCmd Cmd;
    TInstValGridSetup Grid;
    auto v = Init(s, &Cmd, &Grid);
    ASSERT_EQ(s.aConfigInstValues.size(), 5u);
    // Generated entries go on after the decimal separator with the register address and the byte
    // order, two letters per register. The address set as iRegAddrSensorstatus gets int(hex)
    // instead of float, as entry 3 shows.
    EXPECT_EQ(s.aConfigInstValues[0], "r;[u];float;.;1;AB;;;");
    EXPECT_EQ(s.aConfigInstValues[3], "r;[u];int(hex);.;4;AB;;;");
    // The index counts from 1: register 4 is the fourth value, v[3]. The -1 given above shows that
    // other members keep their place while this one is overwritten.
    EXPECT_EQ(s.aConfigSensorStatus[0].iIndexOfStatus, 4);
    // The last number is the register count in hex: end minus start plus the size of the register
    // defined at the end address, here 5 - 1 + 1 = 5.
    EXPECT_EQ(Cmd.sCmd, "01;0001;04;0005;;");
    ASSERT_EQ(v.size(), 5u);
    // Decoding finds the register definition through this address, not through the position in the
    // list.
    EXPECT_EQ(v[2].iModbusRegAddr, 3);
    EXPECT_TRUE(Grid.bShowGrid);
    // Three cells per value, stored row by row, so a cell's index is row * 3 + column. Row 3 is
    // the status register, whose third column is multiline because it shows one line per set
    // status bit.
    EXPECT_EQ(Grid.CellProperties.size(), 15u);
    EXPECT_EQ(Grid.CellProperties[3 * 3 + 2].iTextAlignment, INST_VAL_ALIGN_MULTILINE);

    s.sInterpreter = "MODBUS OVER TCP/IP";
    s.ModbusMBAP_Header = TModbusMBAP_Header{7, 0, 1};
    Init(s, &Cmd);
    // The three header numbers come first, then the same fields as for RTU. For the same range the
    // count is 0006 here, one more than in the RTU command.
    EXPECT_EQ(Cmd.sCmd, "0007;0000;01;0001;04;0006;;");

    // Unknown registers get their address as name; a wide type moves the address on by its byte order.
    s.sInterpreter = "MODBUS RTU";
    s.ModbusRTU.aRegisterDef = {Reg(10, enU64, 1, "big")};
    s.ModbusRTU.iPollStartAddress = 10;
    s.ModbusRTU.iPollEndAddress = 15;
    Init(s, &Cmd);
    // The five entries of the earlier calls are gone, so the list is replaced and not appended to.
    // The U64 at 10 takes four registers and leads to 14; the undefined 14 counts as two and leads
    // to 16.
    ASSERT_EQ(s.aConfigInstValues.size(), 2u);  // 10, 14; 16 lies beyond the end
    EXPECT_EQ(s.aConfigInstValues[0], "big;[u];float;.;10;ABCDEFGH;;;");
    EXPECT_EQ(s.aConfigInstValues[1], "14;;float;.;14;ABCD;;;");
    EXPECT_EQ(Cmd.sCmd, "01;000A;04;0005;;");  // no definition at the end address: size 0

    // Equal start and end: a request, but no values and no grid.
    s.ModbusRTU.iPollStartAddress = s.ModbusRTU.iPollEndAddress = 10;
    v = Init(s, &Cmd, &Grid);
    // The count is 10 - 10 plus the four registers of the U64 defined at 10.
    EXPECT_EQ(Cmd.sCmd, "01;000A;04;0004;;");
    EXPECT_TRUE(v.empty());
    EXPECT_FALSE(Grid.bShowGrid);
}

// For Modbus the numbers come from the register definitions and iMultiplikator divides: 2468 with
// 10 gives 246.8, or 247 as integer and as text. The 64-bit samples exceed what a double holds
// exactly, so a detour through double would change their last digits.
TEST(InstValues, ModbusMultiplierRoundingAndExact64Bit)
{
    TInterpreterSettings s;
    s.sInterpreter = "MODBUS RTU";
    s.ModbusRTU.aRegisterDef = {Reg(30001, enU32, 10), Reg(30003, enU64, 1), Reg(30007, enS64, 1000)};
    s.ModbusRTU.aRegisterDef[0].U32_Val = 2468;
    s.ModbusRTU.aRegisterDef[1].U64_Val = 12345678901234567891ull;
    s.ModbusRTU.aRegisterDef[2].S64_Val = -9007199254740993123ll;
    // Builds values by hand instead of through Init, so that one register can be read in several
    // formats: 30001 serves as float, integer, text and int(bin).
    auto Val = [](uint8_t uType, int32_t iAddr, bool bSigned = true) {
        TInstMeasVal v;
        v.bType = uType;
        v.iModbusRegAddr = iAddr;
        v.bSigned = bSigned;
        return v;
    };
    std::vector<TInstMeasVal> v = {Val(enFLOAT, 30001),      Val(enINT, 30001), Val(enTEXT, 30001),
                                   Val(enINT, 30003, false), Val(enINT, 30007), Val(enFLOAT, 40000),
                                   Val(enINT_BIN, 30001)};
    // A marker that shows whether decoding touches the int(bin) value.
    v[6].iVal = 99;
    // The text is not parsed here; it just has to be non-empty, since an empty one leaves the
    // values alone.
    ASSERT_EQ(Decode("x", v, s), 0);
    EXPECT_DOUBLE_EQ(v[0].dVal, 246.8);
    EXPECT_EQ(v[1].iVal, 247);
    EXPECT_EQ(v[2].sText, "247");
    // The number is above the signed 64-bit maximum, so iVal carries its bit pattern and the cast
    // brings it back. For display, bSigned = false does the same.
    EXPECT_EQ(static_cast<uint64_t>(v[3].iVal), 12345678901234567891ull);
    // Dividing by 1000 drops the .123. The result is one beyond 2 to the power of 53, the first
    // integer a double cannot hold.
    EXPECT_EQ(v[4].iVal, -9007199254740993ll);
    EXPECT_FALSE(v[5].bValid) << "register without definition";
    EXPECT_EQ(v[6].iVal, 99) << "int(bin) is left alone";

    const auto Rows = MakeInstValDisplayRows(v, s, '.');
    EXPECT_EQ(Rows[0].sCol1, "246.8");
    EXPECT_EQ(Rows[3].sCol1, "12345678901234567891");

    // Halves go to the even neighbour.
    s.ModbusRTU.aRegisterDef[0].U32_Val = 2465;
    ASSERT_EQ(Decode("x", v, s), 0);
    // 246.5 goes down to 246 and, below, 247.5 goes up to 248. Rounding halves up would give 247
    // here, so both cases are needed to tell the rules apart.
    EXPECT_EQ(v[1].iVal, 246);
    s.ModbusRTU.aRegisterDef[0].U32_Val = 2475;
    ASSERT_EQ(Decode("x", v, s), 0);
    EXPECT_EQ(v[1].iVal, 248);
    // An empty answer changes nothing.
    v[1].iVal = 5;
    ASSERT_EQ(Decode("", v, s), 0);
    EXPECT_EQ(v[1].iVal, 5);
}

TEST(InstValues, DisplayTextsAndStatusBits)
{
    TInterpreterSettings s = TelegramSettings();
    s.aConfigInstValues = {"T;C;float;.;", "Status;;int(hex);.;", "U;;int;.;", "X;unit;bogus;.;"};
    // The first number is the value's index counted from 1, so 2 means Status, and the second is
    // the bit.
    s.aConfigSensorStatus = {TStatusConfig{2, 0, "Heizung", -1}, TStatusConfig{2, 1, "Leer", -1},
                             TStatusConfig{2, 35, "Fehler", -1}};
    auto v = Init(s);
    // The status 9 is binary 1001: bits 0 and 3 are set, which selects Heizung and Fehler, while
    // Leer on bit 1 stays out.
    ASSERT_EQ(Decode("0.1;9;-3;7;", v, s), 0);
    // Read as unsigned, -3 becomes 2 to the power of 64 minus 3, the number expected for row 2.
    v[2].bSigned = false;
    auto Rows = MakeInstValDisplayRows(v, s, ',');
    // The separator passed for display counts, not the point configured for decoding.
    EXPECT_EQ(Rows[0].sCol1, "0,1");
    EXPECT_EQ(Rows[0].sCol2, "C");
    EXPECT_EQ(Rows[1].sCol1, "0x00000009");
    EXPECT_EQ(Rows[1].sCol2, "Heizung\r\nFehler\r\n");  // bit 35 is bit 3
    EXPECT_EQ(Rows[2].sCol1, "18446744073709551613");
    EXPECT_EQ(Rows[3].sCol0, "X");
    EXPECT_EQ(Rows[3].sCol1, "");
    EXPECT_EQ(Rows[3].sCol2, "unit");
    // What a trend may plot: numbers, not the status bit field nor a value without a format.
    EXPECT_TRUE(Rows[0].bPlottable);
    EXPECT_DOUBLE_EQ(Rows[0].dNumber, 0.1);
    EXPECT_FALSE(Rows[1].bPlottable);
    EXPECT_TRUE(Rows[2].bPlottable);
    EXPECT_DOUBLE_EQ(Rows[2].dNumber, 18446744073709551613.0);
    EXPECT_FALSE(Rows[3].bPlottable);

    MarkInstValuesAsInvalid(v);
    for (const auto& r : MakeInstValDisplayRows(v, s, '.')) EXPECT_FALSE(r.bValid);
}

// Floats get up to 15 significant digits without trailing zeros, and exponents have neither plus
// sign nor padding. Hex is padded to eight digits but grows for larger values instead of being
// cut.
TEST(InstValues, FloatAndHexTexts)
{
    EXPECT_EQ(InstValFloatText(246.8, '.'), "246.8");
    EXPECT_EQ(InstValFloatText(0.0, '.'), "0");
    EXPECT_EQ(InstValFloatText(-999999999.0, '.'), "-999999999");
    EXPECT_EQ(InstValFloatText(1.0 / 3.0, ','), "0,333333333333333");
    EXPECT_EQ(InstValFloatText(1e20, '.'), "1E20");
    EXPECT_EQ(InstValFloatText(1.5e-7, '.'), "1.5E-7");
    EXPECT_EQ(InstValHexText(0x1F), "0x0000001F");
    EXPECT_EQ(InstValHexText(0x123456789), "0x123456789");
}

TEST(InstValues, LogFileHeaderOnEveryOpenAndAppends)
{
    TInterpreterSettings s = TelegramSettings();
    auto v = Init(s);
    ASSERT_EQ(Decode("1.5;ab;3;", v, s), 0);
    // A value without a unit keeps its empty brackets, and each column ends with a semicolon, the
    // last one included.
    EXPECT_EQ(InstValLogHeader(v), "Datum/Uhrzeit;Temp[C];Name[];Count[];\r\n");
    EXPECT_EQ(InstValLogLine(v, "01.02.2026 10:11:12", '.'), "01.02.2026 10:11:12;1.5;ab;3;\r\n");

    char acName[] = "/tmp/velmo_instval_XXXXXX";
    const int fd = mkstemp(acName);
    ASSERT_GE(fd, 0);
    close(fd);
    // mkstemp serves to find a free name; the file is removed so that the first Open has to create
    // it.
    std::remove(acName);
    {
        // The block ends the log object's life before the file is read back.
        TInstValLogFile Log;
        ASSERT_EQ(Log.Open(acName, v), 0);
        Log.WriteInstVal2LogFile(v);
        ASSERT_EQ(Log.Open(acName, v), 0);  // reopening writes the header again, at the end
        Log.WriteInstVal2LogFile(v);
    }
    std::ifstream f(acName, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    std::remove(acName);
    std::vector<std::string> aLines;
    std::string sAll = ss.str(), sLine;
    // Each pass takes one line off the front together with its CR LF. Text left in sAll afterwards
    // would be a line without its ending.
    for (size_t p; (p = sAll.find("\r\n")) != std::string::npos; sAll.erase(0, p + 2))
        aLines.push_back(sAll.substr(0, p));
    EXPECT_TRUE(sAll.empty());
    ASSERT_EQ(aLines.size(), 4u);
    EXPECT_EQ(aLines[0], "Datum/Uhrzeit;Temp[C];Name[];Count[];");
    EXPECT_EQ(aLines[2], aLines[0]);
    // The time stamp comes from the clock, so its 19 characters are skipped; the next check just
    // looks for the point after the day.
    EXPECT_EQ(aLines[1].substr(19), ";1.5;ab;3;");
    EXPECT_EQ(aLines[1][2], '.');

    EXPECT_EQ(TInstValLogFile().Open("/nonexistent-dir/x.txt", v), -1);

    // A link planted at the log's name is not followed: the file it points to stays as it was.
    char acDir[] = "/tmp/velmo_instval_dir_XXXXXX";
    ASSERT_NE(mkdtemp(acDir), nullptr);
    const std::string sVictim = std::string(acDir) + "/victim", sLink = std::string(acDir) + "/log.txt";
    // The temporary stream closes at the end of the statement, so "keep" is in the file before the
    // log tries to open the link.
    std::ofstream(sVictim) << "keep";
    ASSERT_EQ(symlink(sVictim.c_str(), sLink.c_str()), 0);
    EXPECT_EQ(TInstValLogFile().Open(sLink, v), -1);
    std::ifstream fv(sVictim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(fv), {}), "keep");
    std::remove(sLink.c_str());
    std::remove(sVictim.c_str());
    // rmdir removes empty folders only, so the link and its target have to go first.
    rmdir(acDir);
}

TEST(InstValues, TxtExtensionIsForced)
{
    EXPECT_EQ(ForceTxtExtension("/a/b/log.csv"), "/a/b/log.txt");
    // The point in the folder name is not taken for an extension, so .txt is appended to the file
    // name.
    EXPECT_EQ(ForceTxtExtension("/a/b.d/log"), "/a/b.d/log.txt");
    EXPECT_EQ(ForceTxtExtension("log.txt"), "log.txt");
}

// A poll range from settings that no checked file would give: never more than one request's registers, never an
// address outside 16 bits, and no overflow at the top of the 32-bit range.
TEST(InstValues, ModbusPollRangeStaysWithinOneRequest)
{
    // Undefined addresses step by two registers, so 65530 to 65535 gives values at 65530, 65532
    // and 65534 and a count of 5. A start outside 0 to 65535 gives address 0, count 0 and an empty
    // list.
    const struct {
        int32_t iStart, iEnd;
        bool bWideLast;  // a 64-bit register defined at the last address that fits
        size_t uValues;
        const char* sCmd;
    } cases[] = {
        {0, 2147483647, false, 63, "01;0000;04;007C;;"},  // values 0, 2, ... 124
        {0, 2147483647, true, 63, "01;0000;04;007D;;"},   // 124 + 4 registers, cut to 125
        {2147483640, 2147483647, false, 0, "01;0000;04;0000;;"},  // beyond 16 bits: nothing polled
        {-5, 10, false, 0, "01;0000;04;0000;;"},
        {65530, 65535, false, 3, "01;FFFA;04;0005;;"},
    };
    for (const auto& c : cases) {
        TInterpreterSettings s;
        s.sInterpreter = "MODBUS RTU";
        s.ModbusRTU.iSlaveAddress = 1;
        s.ModbusRTU.iPollStartAddress = c.iStart;
        s.ModbusRTU.iPollEndAddress = c.iEnd;
        // 124 is the last address polled when the range starts at 0, so this register's size goes
        // into the count: 124 + 4 = 128, above the limit of 125.
        if (c.bWideLast) s.ModbusRTU.aRegisterDef = {Reg(124, enU64, 1)};
        TReaderCmd Cmd;
        const auto v = Init(s, &Cmd);
        EXPECT_EQ(s.aConfigInstValues.size(), c.uValues) << c.iStart << ".." << c.iEnd;
        EXPECT_EQ(v.size(), c.uValues);
        EXPECT_EQ(Cmd.sCmd, c.sCmd) << c.iStart << ".." << c.iEnd;
    }
}
