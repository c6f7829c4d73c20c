/*
 * Pins the text format of definition entries: fields closed by semicolons, which the Get functions
 * split into records or separate outputs and the Set functions join again. The tests feed literal
 * entries and compare fields, start values and return codes. They share no state, but several
 * reuse an output variable, which shows that a call overwrites what an earlier one left; the data
 * type of a register record is the exception. Later tests run the built-in register tables through
 * the same record conversion.
 */
#include <gtest/gtest.h>

#include <set>

#include "devicedefs/Errors.h"
#include "devicedefs/FormatEntries.h"

using namespace velmo;

TEST(FormatEntries, TelegramEntrySplitsByPositionAndDropsTheUnterminatedTail)
{
    TFormatEntry E;
    // The "b" has no semicolon after it and is dropped, so the second field stays empty, yet the
    // call still returns 0.
    EXPECT_EQ(GetFormatEntries("a;b", E), 0);
    EXPECT_EQ(E.sBezeichnerStr, "a");
    EXPECT_EQ(E.sPreText, "");

    // The format takes thirteen fields. The fourteenth, "ignored", has no output and does not turn
    // the result into an error.
    ASSERT_EQ(GetFormatEntries("WG;[m/s];float;.;30001;ABCD;3;1;21;4;1;0.0;60.5;ignored;", E), 0);
    EXPECT_EQ(E.sBezeichnerStr, "WG");
    EXPECT_EQ(E.sPreText, "[m/s]");
    EXPECT_EQ(E.sFormatTypeStr, "float");
    EXPECT_EQ(E.cDezimalTrennzeichen, '.');
    EXPECT_EQ(E.sModbusRegAddr, "30001");
    EXPECT_EQ(E.sModbusByteOrder, "ABCD");
    EXPECT_EQ(E.sPreDotDigits, "3");
    EXPECT_EQ(E.sPostDotDigits, "1");
    EXPECT_EQ(E.sMz40_TypeID, "21");
    EXPECT_EQ(E.sMz40_UnitID, "4");
    EXPECT_EQ(E.sKvrAdd2Archive, "1");
    EXPECT_EQ(E.sKvrMIN, "0.0");
    EXPECT_EQ(E.sKvrMAX, "60.5");

    // Empty or missing separator field: character 0. A longer field gives its first character.
    GetFormatEntries("T;;int;;", E);
    EXPECT_EQ(E.cDezimalTrennzeichen, '\0');
    GetFormatEntries("T;;float;,x;", E);
    EXPECT_EQ(E.cDezimalTrennzeichen, ',');

    // The positional form fills its outputs the same way.
    ShortStr s[12];
    // Start with a character that the entry does not contain, so that an output left untouched
    // would show.
    char c = 'q';
    EXPECT_EQ(
        GetFormatEntries("WG;;float;.;", s[0], s[1], s[2], c, s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10], s[11]),
        0);
    EXPECT_EQ(s[0], "WG");
    EXPECT_EQ(s[2], "float");
    EXPECT_EQ(c, '.');
    // The entry ends after four fields, so the fifth output is empty. The separator has its own
    // output c and takes no place in s, which is why s[3] is the fifth field.
    EXPECT_EQ(s[3], "");
}

TEST(FormatEntries, EmptyEntryIsTooShortAndLeavesStartValues)
{
    TFormatEntry E;
    E.sBezeichnerStr = "old";
    EXPECT_EQ(GetFormatEntries("", E), ERROR_FORMAT_STRING_TO_SHORT);
    // Even the failing call clears the old name, so a caller that ignores the return code does not
    // see the previous entry's fields.
    EXPECT_EQ(E.sBezeichnerStr, "");
    TCmdFormatEntry C;
    EXPECT_EQ(GetCmdFormatEntries("", C), ERROR_FORMAT_STRING_TO_SHORT);
    TModbusRTUFormatEntry R;
    EXPECT_EQ(GetModbusRTUFormatEntries("", R), ERROR_FORMAT_STRING_TO_SHORT);
    // Start at 0, so that the all-ones values checked below must come from the failing call
    // itself.
    uint8_t uSlave = 0, uFct = 0;
    uint16_t uCount = 0, uAddr = 0;
    std::string sData = "x";
    EXPECT_EQ(GetModbusEntries("", uSlave, uFct, sData, uCount, uAddr), ERROR_FORMAT_STRING_TO_SHORT);
    EXPECT_EQ(uSlave, 255);
    EXPECT_EQ(uFct, 255);
    EXPECT_EQ(uCount, 0xFFFF);
    EXPECT_EQ(uAddr, 0xFFFF);
    EXPECT_EQ(sData, "");
}

TEST(FormatEntries, FieldsAreCutTo255)
{
    TCmdFormatEntry C;
    // The cut stays inside its field: 300 characters shrink to 255, and the "1" behind them is
    // still found as the third field.
    GetCmdFormatEntries("SV;" + std::string(300, 'd') + ";1;", C);
    EXPECT_EQ(C.sBeschreibungStr.size(), 255u);
    EXPECT_EQ(C.sTypWertStr, "1");
    // A cut never leaves half a character behind.
    GetCmdFormatEntries("SV;" + std::string(254, 'd') + "\xC3\xA4;", C);
    // C3 A4 is one character in UTF-8. With 254 bytes before it only C3 would fit into 255, so the
    // whole character is dropped and 254 bytes remain.
    EXPECT_EQ(C.sBeschreibungStr, std::string(254, 'd'));
}

TEST(FormatEntries, JoinersWriteTheirFieldsWithSemicolons)
{
    ShortStr s;
    // Eight fields give eight semicolons. The one after the last field is needed, because the
    // parser drops an unterminated tail.
    EXPECT_EQ(SetFormatEntries2String("WG", "[m/s]", "float", '.', "30001", "ABCD", "3", "1", s), 0);
    EXPECT_EQ(s, "WG;[m/s];float;.;30001;ABCD;3;1;");
    SetFormatEntries2String("T", "", "text", '\0', "", "", "", "", s);
    // Character 0 is written as an empty field, not as a byte in the text, and the parser turns
    // the empty field back into character 0.
    EXPECT_EQ(s, "T;;text;;;;;;");
    TFormatEntry E;
    GetFormatEntries(s, E);
    EXPECT_EQ(E.cDezimalTrennzeichen, '\0');
    SetFormatEntries2String(std::string(300, 'n'), "", "", '.', "", "", "", "", s);
    // The limit covers the joined entry as a whole, not just each field; the 300-character name
    // alone already exceeds it.
    EXPECT_EQ(s.size(), 255u);

    EXPECT_EQ(SetCmdFormatEntries2String("BR", "Baudrate", "19200", "1200", "115200", "40005", "", "1", s), 0);
    // The empty seventh field keeps its semicolon. Without it the "1" would move up into
    // sTotalTimeoutStr when the entry is read back.
    EXPECT_EQ(s, "BR;Baudrate;19200;1200;115200;40005;;1;");
    TCmdFormatEntry C;
    GetCmdFormatEntries(s, C);
    EXPECT_EQ(C.sBefehl, "BR");
    EXPECT_EQ(C.sMaxWertStr, "115200");
    EXPECT_EQ(C.sModbusRegAddrStr, "40005");
    EXPECT_EQ(C.sExportableStr, "1");
}

TEST(FormatEntries, RegisterEntryConversions)
{
    TModbusRTU_RegisterDef R;
    // This conversion goes one step further than the splitters: address and multiplier become
    // integers, the type name an enum value and the two limits doubles.
    SetModbusRTUSingleFormatEntry2Record(R, "30001;Windgeschwindigkeit;WG;[m/s];10;U32;ABCD;");
    EXPECT_EQ(R.uRegAddr, 30001);
    EXPECT_EQ(R.sName, "Windgeschwindigkeit");
    EXPECT_EQ(R.sParaName, "WG");
    EXPECT_EQ(R.sUnit, "[m/s]");
    EXPECT_EQ(R.iMultiplikator, 10);
    EXPECT_EQ(R.uDataType, enU32);
    EXPECT_EQ(R.sByteOrder, "ABCD");
    // Fewer than 12 fields: no logger range, not offered as a channel.
    EXPECT_EQ(R.dKvrMIN, -999999999.0);
    // A missing limit and an unreadable one both give this value, so it has to be ruled out before
    // the range is used.
    EXPECT_EQ(R.dKvrMAX, -999999999.0);
    EXPECT_FALSE(R.bKvrAdd2ChList);

    TModbusRTU_RegisterDef R2;
    SetModbusRTUSingleFormatEntry2Record(R2, "70001;P;;;x;u32;CDAB;21;4;2;-40.5;60;");
    // The result is 4465, which looks like an ordinary address; the stored number no longer shows
    // that the entry was out of range.
    EXPECT_EQ(R2.uRegAddr, 70001 - 65536);  // kept modulo 65536
    // The fallback is 1 rather than 0, so scaling by it leaves a value unchanged.
    EXPECT_EQ(R2.iMultiplikator, 1);        // no number
    EXPECT_EQ(R2.uDataType, 0);             // "u32" is not "U32"
    EXPECT_EQ(R2.iMZ40_TypeID, 21);
    EXPECT_EQ(R2.iMZ40_UnitID, 4);
    // The flag is not tied to "1": the tenth field holds "2" here and counts as set, while the "0"
    // in the last entry below clears it.
    EXPECT_TRUE(R2.bKvrAdd2ChList);
    EXPECT_EQ(R2.dKvrMIN, -40.5);
    EXPECT_EQ(R2.dKvrMAX, 60.0);

    // An unknown type name leaves a previous type in place.
    R2.uDataType = enMB_FLOAT;
    // A record reused for several entries can therefore carry the type of an earlier one. The
    // table tests below create a fresh record for each row.
    SetModbusRTUSingleFormatEntry2Record(R2, "1;a;b;c;1;float;;");
    EXPECT_EQ(R2.uDataType, enMB_FLOAT);
    SetModbusRTUSingleFormatEntry2Record(R2, "abc;a;b;c;1;S64;;0;0;0;1,5;;");
    EXPECT_EQ(R2.uRegAddr, 0);
    EXPECT_EQ(R2.uDataType, enS64);
    EXPECT_FALSE(R2.bKvrAdd2ChList);
    EXPECT_EQ(R2.dKvrMIN, -999999999.0);  // "," is no decimal point here
}

TEST(FormatEntries, ModbusRequestEntries)
{
    uint8_t uSlave, uFct;
    uint16_t uCount, uAddr;
    std::string sData;
    // The entry runs slave, address, function, count, data, but the outputs are passed as slave,
    // function, data, count, address. Mixing up the two orders would still compile for the fields
    // of equal width.
    ASSERT_EQ(GetModbusEntries("00;AFC9;03;04;;", uSlave, uFct, sData, uCount, uAddr), 0);
    EXPECT_EQ(uSlave, 0x00);
    EXPECT_EQ(uAddr, 0xAFC9);
    EXPECT_EQ(uAddr, 45001);
    EXPECT_EQ(uFct, 0x03);
    EXPECT_EQ(uCount, 4);
    EXPECT_EQ(sData, "");

    ASSERT_EQ(GetModbusEntries("01;0BB8;06;0001;00FF;", uSlave, uFct, sData, uCount, uAddr), 0);
    EXPECT_EQ(uSlave, 1);
    EXPECT_EQ(uAddr, 3000);
    EXPECT_EQ(uFct, 6);
    EXPECT_EQ(uCount, 1);
    // The data field is handed over as text: "00FF" stays four characters and is not decoded into
    // two bytes.
    EXPECT_EQ(sData, "00FF");

    // A field that is no hexadecimal number keeps its start value.
    GetModbusEntries("zz;$12;-3;;", uSlave, uFct, sData, uCount, uAddr);
    // The call before left 1 and 3000 in these variables, so the start values are set anew by this
    // call. Neither a "$" prefix nor a minus sign is accepted as part of a number.
    EXPECT_EQ(uSlave, 255);
    EXPECT_EQ(uAddr, 0xFFFF);
    EXPECT_EQ(uFct, 255);
    EXPECT_EQ(uCount, 0xFFFF);

    std::string sEntry;
    // For function 03 the joiner adds an empty data field, hence the double semicolon. For 10 and
    // 06 it stops after the count, even when data is passed to it.
    EXPECT_EQ(SetModbusEntries(1, 0x03, "", 2, 0x0001, sEntry), 0);
    EXPECT_EQ(sEntry, "01;0001;03;0002;;");
    SetModbusEntries(0xF7, 0x10, "000003E8", 2, 0x9C49, sEntry);
    // Numbers are written as upper-case hexadecimal of fixed width, two digits for bytes and four
    // for words, so function 0x10 appears as 10 and not as 16.
    EXPECT_EQ(sEntry, "F7;9C49;10;0002;");  // the data is the caller's to append
    SetModbusEntries(1, 0x06, "", 1, 0x0BB8, sEntry);
    EXPECT_EQ(sEntry, "01;0BB8;06;0001;");
}

TEST(FormatEntries, ModbusTcpRequestEntries)
{
    std::string sEntry;
    // The entry starts with uTid and uPid and then runs unit, address, function, count, data. The
    // arguments have another order, with function and unit last, so 0xFF is written before 0x04.
    EXPECT_EQ(SetModbusMBAPEntries(0x0001, 0x0000, "", 2, 0x7530, 0x04, 0xFF, sEntry), 0);
    EXPECT_EQ(sEntry, "0001;0000;FF;7530;04;0002;;");
    uint16_t uTid, uPid, uCount, uAddr;
    uint8_t uFct, uUnit;
    std::string sData;
    ASSERT_EQ(GetModbusMBAPEntries(sEntry, uTid, uPid, sData, uCount, uAddr, uFct, uUnit), 0);
    EXPECT_EQ(uTid, 1);
    EXPECT_EQ(uPid, 0);
    EXPECT_EQ(uUnit, 0xFF);
    EXPECT_EQ(uAddr, 0x7530);
    EXPECT_EQ(uFct, 4);
    EXPECT_EQ(uCount, 2);
    EXPECT_EQ(sData, "");
    SetModbusMBAPEntries(7, 0, "", 1, 0x9C49, 0x06, 1, sEntry);
    EXPECT_EQ(sEntry, "0007;0000;01;9C49;06;0001;");
    GetModbusMBAPEntries("0007;0000;01;9C49;06;0001;1234;", uTid, uPid, sData, uCount, uAddr, uFct, uUnit);
    EXPECT_EQ(sData, "1234");
    // One entry shows both ways to a start value: the first field is unreadable, and the others
    // are not reached.
    GetModbusMBAPEntries("x;", uTid, uPid, sData, uCount, uAddr, uFct, uUnit);
    EXPECT_EQ(uTid, 0xFFFF);
    EXPECT_EQ(uPid, 0xFFFF);
    EXPECT_EQ(uUnit, 255);
    EXPECT_EQ(uFct, 255);
}

// The positional forms hand out exactly the record's fields, each to its own output, in entry order.
TEST(FormatEntries, PositionalFormsMatchTheRecordForms)
{
    // Each field carries its own position, so swapped outputs show up as a wrong number. Fourteen
    // fields are more than any of the three formats takes (13, 8 and 12).
    const std::string sLine = "f0;f1;f2;f3;f4;f5;f6;f7;f8;f9;f10;f11;f12;f13;";

    TFormatEntry F;
    GetFormatEntries(sLine, F);
    ShortStr f[12];
    char c = '?';
    GetFormatEntries(sLine, f[0], f[1], f[2], c, f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11]);
    // Entry order without the separator, which is a single character and is checked through c.
    const ShortStr* aF[] = {&F.sBezeichnerStr,   &F.sPreText,        &F.sFormatTypeStr, &F.sModbusRegAddr,
                            &F.sModbusByteOrder, &F.sPreDotDigits,   &F.sPostDotDigits, &F.sMz40_TypeID,
                            &F.sMz40_UnitID,     &F.sKvrAdd2Archive, &F.sKvrMIN,        &F.sKvrMAX};
    for (size_t i = 0; i < std::size(f); ++i) {
        EXPECT_EQ(f[i], *aF[i]) << i;
        // Field 3 is the separator, so the numbers run one ahead from there: f[2] holds "f2" and
        // f[3] holds "f4". This literal check also catches both forms being wrong in the same way.
        EXPECT_EQ(f[i], "f" + std::to_string(i < 3 ? i : i + 1)) << i;
    }
    EXPECT_EQ(c, 'f');

    TCmdFormatEntry C;
    GetCmdFormatEntries(sLine, C);
    ShortStr k[8];
    GetCmdFormatEntries(sLine, k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7]);
    const ShortStr* aC[] = {&C.sBefehl,     &C.sBeschreibungStr,  &C.sTypWertStr,      &C.sMinWertStr,
                            &C.sMaxWertStr, &C.sModbusRegAddrStr, &C.sTotalTimeoutStr, &C.sExportableStr};
    for (size_t i = 0; i < std::size(k); ++i) {
        EXPECT_EQ(k[i], *aC[i]) << i;
        // This format has no separator character, so index and field position agree, as they do
        // for the register format below.
        EXPECT_EQ(k[i], "f" + std::to_string(i)) << i;
    }

    TModbusRTUFormatEntry R;
    GetModbusRTUFormatEntries(sLine, R);
    ShortStr r[12];
    GetModbusRTUFormatEntries(sLine, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10], r[11]);
    const ShortStr* aR[] = {&R.sRegAddress,  &R.sName,           &R.sParaName,  &R.sUnit,
                            &R.sMultiplier,  &R.sType,           &R.sByteOrder, &R.sMz40_TypeID,
                            &R.sMz40_UnitID, &R.sKvrAdd2Archive, &R.sKvrMIN,    &R.sKvrMAX};
    for (size_t i = 0; i < std::size(r); ++i) {
        EXPECT_EQ(r[i], *aR[i]) << i;
        EXPECT_EQ(r[i], "f" + std::to_string(i)) << i;
    }
}

// A request field wider than its variable keeps the low digits; a field the entry does not reach stays all ones.
TEST(FormatEntries, ModbusRequestFieldsAreCutToTheirWidth)
{
    uint8_t uSlave = 0, uFct = 0;
    uint16_t uCount = 0, uAddr = 0;
    std::string sData = "old";
    // The result is 0 although digits are lost and three fields are missing, so success does not
    // tell that each field was given or fitted.
    ASSERT_EQ(GetModbusEntries("1F7;12345;", uSlave, uFct, sData, uCount, uAddr), 0);
    EXPECT_EQ(uSlave, 0xF7);
    EXPECT_EQ(uAddr, 0x2345);
    EXPECT_EQ(uFct, 0xFF);
    EXPECT_EQ(uCount, 0xFFFF);
    EXPECT_EQ(sData, "");
}

TEST(FormatEntries, EscapeDecoding)
{
    // sOut is a std::string because decoded text may hold a zero byte, as "#00" does; a plain C
    // string would end there.
    const struct {
        const char* sIn;
        std::string sOut;
    } cases[] = {
        {"#0D#0A", "\r\n"},
        {"abc", "abc"},
        {"#02SV#03", "\x02SV\x03"},
        {"#ff#Ab", std::string("\xFF\xAB")},
        {"#00", std::string(1, '\0')},
        {"#0", "#0"},  // only one character follows
        {"#", "#"},
        {"#G1", "#G1"},   // not a hexadecimal digit
        {"##0D", "#\r"},  // the first "#" is kept, the second decodes
        {"x#0Dy#", "x\ry#"},
    };
    // A malformed escape is not an error: its characters pass through unchanged, and decoding goes
    // on behind them.
    for (const auto& c : cases) EXPECT_EQ(ParseString(c.sIn), c.sOut) << c.sIn;
    std::string sOut = "old";
    // This form replaces the old text instead of appending to it.
    EXPECT_EQ(ParseString("#41", sOut), 0);
    EXPECT_EQ(sOut, "A");
}

TEST(FormatEntries, IntegerArgumentCheck)
{
    const struct {
        const char* s;
        int iRes;
    } cases[] = {
        {"1000", 0},
        {"-1", 0},
        {"+5", 0},
        {" 12", 0},
        {"9223372036854775807", 0},
        {"-9223372036854775808", 0},
        {"", -408},
        {"-", -408},
        {"12 ", -408},  // blanks pass the character check but not the conversion after digits
        {"1 2", -408},
        {"9223372036854775808", -408},
        {"AB", -408},
        {"1.5", -408},
        {"5-", -408},
        {"$1F", -408},
    };
    // The range is that of a signed 64-bit integer: 9223372036854775807 passes and one more fails.
    // The quotes in the message keep leading and trailing blanks visible.
    for (const auto& c : cases) EXPECT_EQ(CheckIntArg(c.s), c.iRes) << '"' << c.s << '"';
}

TEST(FormatEntries, NumberConversions)
{
    // The fallbacks differ from what a lenient conversion would give: "7 " must not become 7, and
    // "0x10" must become neither 16 nor 0.
    EXPECT_EQ(StrToIntDef("250", -1), 250);
    EXPECT_EQ(StrToIntDef("fast", 250), 250);
    EXPECT_EQ(StrToIntDef(" -7", 0), -7);
    EXPECT_EQ(StrToIntDef("7 ", 0), 0);
    EXPECT_EQ(StrToIntDef("2147483648", 1), 1);
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would not
    // be an int expression.
    EXPECT_EQ(StrToIntDef("-2147483648", 1), -2147483647 - 1);
    EXPECT_EQ(StrToIntDef("0x10", 3), 3);
    EXPECT_EQ(HexStrToIntDef("AFC9", -1), 45001);
    EXPECT_EQ(HexStrToIntDef("afc9", -1), 45001);
    EXPECT_EQ(HexStrToIntDef("FFFFFFFF", -1), 0xFFFFFFFF);
    // FFFFFFFF still fits into 32 bits; 100000000 needs a 33rd and gives the fallback.
    EXPECT_EQ(HexStrToIntDef("100000000", -1), -1);
    EXPECT_EQ(HexStrToIntDef("", -1), -1);
    EXPECT_EQ(StrToFloatDotDef("-12.5", 0), -12.5);
    EXPECT_EQ(StrToFloatDotDef("1e3", 0), 1000.0);
    // A comma makes the whole text unreadable: the result is the fallback 9, not the 1 in front of
    // the comma.
    EXPECT_EQ(StrToFloatDotDef("1,5", 9), 9);
    EXPECT_EQ(StrToFloatDotDef("", 9), 9);
}

TEST(FormatEntries, ReplaceChar)
{
    std::string s = "1,5;2,5";
    MyStrReplaceChar(s, ',', '.');
    EXPECT_EQ(s, "1.5;2.5");
    ShortStr t = "a-b-c";
    MyStrReplaceChar(t, '-', ' ');
    EXPECT_EQ(t, "a b c");
}

TEST(FormatEntries, DefaultRegisterTablesAreConsistent)
{
    std::set<uint16_t> aAddr;
    uint16_t uLast = 0;
    for (size_t i = 0; i < MODBUS_VELMO_DEF_INPUT_REGS_COUNT; ++i) {
        // The two language tables are matched by index, so a row inserted into one has to go into
        // the other at the same place. Address, multiplier, type and byte order must agree.
        TModbusRTU_RegisterDef De, En;
        SetModbusRTUSingleFormatEntry2Record(De, aMODBUS_VELMO_DEF_INPUT_REGS[i]);
        SetModbusRTUSingleFormatEntry2Record(En, aMODBUS_VELMO_DEF_INPUT_REGS_ENG[i]);
        EXPECT_GT(De.uRegAddr, uLast) << i;  // table order is address order
        uLast = De.uRegAddr;
        EXPECT_GE(De.uRegAddr, 30001) << i;
        EXPECT_LE(De.uRegAddr, 39999) << i;
        EXPECT_EQ(De.uRegAddr, En.uRegAddr) << i;
        EXPECT_EQ(De.iMultiplikator, En.iMultiplikator) << i;
        EXPECT_EQ(De.uDataType, En.uDataType) << i;
        EXPECT_TRUE(De.uDataType == enU32 || De.uDataType == enS32) << i;
        EXPECT_EQ(De.sByteOrder, En.sByteOrder) << i;
        EXPECT_FALSE(De.sName.empty()) << i;
        EXPECT_FALSE(En.sName.empty()) << i;
        // The strict order above rules out repeats only while it holds; the set also reports a
        // repeated address when rows are out of order.
        EXPECT_TRUE(aAddr.insert(De.uRegAddr).second) << i;
    }
    for (size_t i = 0; i < MODBUS_VELMO_DEF_HOLDING_REGS_COUNT; ++i) {
        TModbusRTU_RegisterDef H;
        SetModbusRTUSingleFormatEntry2Record(H, aMODBUS_VELMO_DEF_HOLDING_REGS[i]);
        EXPECT_GE(H.uRegAddr, 40001) << i;
        // A fresh record keeps type 0 when the type name is unknown, so this catches a misspelt
        // type in the table.
        EXPECT_NE(H.uDataType, 0) << i;
    }
    TModbusRTU_RegisterDef Ta;
    SetModbusRTUSingleFormatEntry2Record(Ta, aMODBUS_VELMO_DEF_HOLDING_REGS[7]);
    EXPECT_EQ(Ta.uRegAddr, 45001);
    EXPECT_EQ(Ta.sParaName, "TA");
    EXPECT_EQ(Ta.uDataType, enU64);
    // One letter for each of the eight bytes of a 64-bit value, against four letters for the
    // 32-bit types.
    EXPECT_EQ(Ta.sByteOrder, "ABCDEFGH");
    // The PREDEF arrays run parallel to the register tables, so a new table row needs its flag at
    // the same index.
    EXPECT_TRUE(aMODBUS_VELMO_DEF_INPUT_REGS_PREDEF[1]);   // 30003
    EXPECT_FALSE(aMODBUS_VELMO_DEF_INPUT_REGS_PREDEF[0]);  // 30001
    EXPECT_FALSE(aMODBUS_VELMO_DEF_HOLDING_REGS_PREDEF[0]);
}

TEST(FormatEntries, DefaultRegisterNamesByLanguage)
{
    EXPECT_EQ(GetModbusRTUFormatEntryName(0, "DEU"), "Windgeschwindigkeit");
    EXPECT_EQ(GetModbusRTUFormatEntryName(0, "ENG"), "Windspeed");
    EXPECT_EQ(GetModbusRTUFormatEntryName(9, "DEU"), "Lufttemperatur");
    EXPECT_EQ(GetModbusRTUFormatEntryName(10, "DEU"), "Gehäuseinnentemperatur");
    EXPECT_EQ(GetModbusRTUFormatEntryName(10, "xyz"), "Case temperature");  // anything but "DEU" is English
    EXPECT_EQ(GetModbusRTUFormatEntryName(63, "DEU"), "Fehlerstatus des letzten Messwerts");
    // Index 63 is the last one with a name. Indexes past the end or below 0 give an empty text, so
    // a caller can ask without a range check.
    EXPECT_EQ(GetModbusRTUFormatEntryName(64, "DEU"), "");
    EXPECT_EQ(GetModbusRTUFormatEntryName(-1, "ENG"), "");
    TModbusRTU_RegisterDef R;
    SetModbusRTUSingleFormatEntry2Record(R, aMODBUS_VELMO_DEF_INPUT_REGS_ENG[15]);
    EXPECT_EQ(R.uRegAddr, 30601);
    EXPECT_EQ(R.sParaName, "rH");
    EXPECT_EQ(R.sUnit, "[%r.H.]");
}

TEST(FormatEntries, DeviceIdentificationTexts)
{
    EXPECT_EQ(MODBUS_ReadDevId_Get_ObjName_Description(0), "VendorName");
    EXPECT_EQ(MODBUS_ReadDevId_Get_ObjName_Description(6), "UserApplicationName");
    EXPECT_EQ(MODBUS_ReadDevId_Get_ObjName_Description(7), "Reserved");
    // 7 and 127 are the ends of the reserved range and 128 starts the next. The categories split
    // differently: 3 and 127 are both "Regular", although only ids below 7 have names of their
    // own.
    EXPECT_EQ(MODBUS_ReadDevId_Get_ObjName_Description(127), "Reserved");
    // Compares just the 14 characters of "Privateobjects" and leaves the rest of the text open.
    EXPECT_EQ(MODBUS_ReadDevId_Get_ObjName_Description(128).substr(0, 14), "Privateobjects");
    EXPECT_EQ(MODBUS_ReadDevId_Get_Category(2), "Basic");
    EXPECT_EQ(MODBUS_ReadDevId_Get_Category(3), "Regular");
    EXPECT_EQ(MODBUS_ReadDevId_Get_Category(127), "Regular");
    EXPECT_EQ(MODBUS_ReadDevId_Get_Category(255), "Extended");
}
