/*
 * Checks the settings record of a device and the functions that select from it, along with the
 * text tables for interpreter names and formats. Most tests build a record with Device(), change
 * one part and pass it to CopyInterpreterSettings_DEU or _ENG. Those functions pick a telegram,
 * make its lists the current ones in the source record and hand the settings to a second record if
 * there is one. Because the source is changed as well, the order of calls on one record matters.
 */
#include <gtest/gtest.h>

#include "devicedefs/Types.h"

using namespace velmo;

namespace {

// Only position and text vary in these tests; the first and last fields stay at 0 and -1.
TStatusConfig Bit(uint8_t uPos, const char* sName)
{
    return TStatusConfig{0, uPos, sName, -1};
}

// A device with telegrams 1 and 2 (German and English) and Modbus status bits.
TInterpreterSettings Device()
{
    TInterpreterSettings S;
    // Telegram 2 is the preset choice, so a result from it can be told apart from an explicit
    // request for telegram 1.
    S.sTeleNrMomentanwerte = "2";
    S.aConfigTeleValues = {
        {1, {"T1a;", "T1b;"}, {Bit(0, "T1 Bit")}},
        {2, {"T2a;"}, {Bit(1, "T2 Bit")}},
    };
    S.aConfigTeleValues_ENG = {
        {1, {"E1a;", "E1b;"}, {Bit(0, "E1 bit")}},
        {2, {"E2a;"}, {Bit(1, "E2 bit")}},
    };
    S.ModbusRTU.aConfigSensorStatus = {Bit(7, "MB Bit")};
    S.ModbusRTU.aConfigSensorStatus_ENG = {Bit(7, "MB bit")};
    TModbusRTU_RegisterDef Reg;
    Reg.uRegAddr = 30001;
    Reg.sName = "Windgeschwindigkeit";
    // Only the German register list is filled. The test of the English registers relies on the
    // English one being empty at first.
    S.ModbusRTU.aRegisterDef = {Reg};
    return S;
}

}  // namespace

// The record's interpreter name keeps its text as it was set and follows every new text with its type.
TEST(Types, InterpreterNameKeepsItsTextAndFollowsItWithTheType)
{
    TInterpreterSettings S;
    EXPECT_EQ(S.sInterpreter.Type(), enNO_INTERPRETER);
    S.sInterpreter = "MODBUS RTU";
    EXPECT_EQ(S.sInterpreter.Type(), enMODBUS_RTU_INTERPRETER);
    EXPECT_TRUE(S.sInterpreter.IsModbus());
    // The copy is taken before the name changes, to show that it has its own text and type.
    TInterpreterSettings Copy = S;
    S.sInterpreter = std::string("modbus rtu");  // another spelling is another (unknown) name, kept as written
    EXPECT_EQ(S.sInterpreter.Type(), enNO_INTERPRETER);
    EXPECT_EQ(S.sInterpreter.str(), "modbus rtu");
    EXPECT_FALSE(S == Copy);
    EXPECT_EQ(Copy.sInterpreter.Type(), enMODBUS_RTU_INTERPRETER);
    S.sInterpreter = ShortStr("ROTRONIC HygroClip 2");
    EXPECT_EQ(S.sInterpreter.Type(), enROTRONIC_HYGRO_CLIP_2_INTERPRETER);
    EXPECT_EQ(TInterpreterName(enELKA_KNX_GATEWAY_RS232_INTERPRETER), "ELKA KNX Gateway RS232");
    S.sInterpreter = std::string(300, 'x');  // cut like every record text
    EXPECT_EQ(S.sInterpreter.size(), ShortStr::MAX_LEN);
    // Clearing the text must reset the type too, or the record would still act for an interpreter
    // it no longer names.
    S.sInterpreter.clear();
    EXPECT_TRUE(S.sInterpreter.empty());
    EXPECT_EQ(S.sInterpreter.Type(), enNO_INTERPRETER);
}

TEST(Types, TextTablesMatchExactlyAndCaseSensitively)
{
    EXPECT_EQ(GetInterpreterType("VELMO"), enVELMO_INTERPRETER);
    EXPECT_EQ(GetInterpreterType("ELKA KNX Gateway RS232"), enELKA_KNX_GATEWAY_RS232_INTERPRETER);
    EXPECT_EQ(GetInterpreterType("velmo"), enNO_INTERPRETER);
    EXPECT_EQ(GetInterpreterType("VELMO "), enNO_INTERPRETER);
    EXPECT_EQ(GetInterpreterType(""), enNO_INTERPRETER);
    // The round trip also proves that no two names are equal, since a lookup could return only one
    // index for both. It starts at 1 because index 0 has the empty name.
    for (int32_t i = 1; i < enLAST_ITEM; ++i) EXPECT_EQ(GetInterpreterType(GetInterpreterName(i)), i);
    EXPECT_EQ(GetInterpreterName(enMODBUS_RTU_TCP_IP_INTERPRETER), "MODBUS OVER TCP/IP");
    EXPECT_EQ(GetInterpreterName(0), "");
    EXPECT_EQ(FindTextTableIndex(aMODBUS_RTU_INTERPRETER_TELE_ITEM_FORMAT_TYPES, "FLOAT"), enMB_FLOAT);
    // The size table is indexed by the same enum values as the format names, so both must keep the
    // same order: a double takes 8 bytes, a 32-bit integer 4.
    EXPECT_EQ(aMODBUS_RTU_INTERPRETER_TELE_ITEM_FORMAT_TYPES_SIZE[enMB_DOUBLE], 8);
    EXPECT_EQ(aMODBUS_RTU_INTERPRETER_TELE_ITEM_FORMAT_TYPES_SIZE[enS32], 4);
    EXPECT_EQ(FindTextTableIndex(aINTERPRETER_CHECKSUM_STRING_TYPES, "keine Pruefsumme"), enNO_CHECKSUM);
    EXPECT_EQ(FindTextTableIndex(aINTERPRETER_TELE_ITEM_FORMAT_TYPES, "int(hex)"), enINT_HEX);
}

TEST(Types, FreshRecordIsZeroAndCopiesAreIndependent)
{
    TInterpreterSettings Fresh;
    EXPECT_EQ(Fresh.iTimeoutRead, 0);
    EXPECT_EQ(Fresh.ModbusRTU.iPollStartAddress, 0);
    EXPECT_EQ(Fresh.cTrennzeichenTele, '\0');
    EXPECT_TRUE(Fresh.aConfigTeleValues.empty());

    TInterpreterSettings A = Device();
    TInterpreterSettings B = A;
    // The change is made inside nested lists, because a copy that shared its inner lists would
    // pass a check of the plain fields.
    B.aConfigTeleValues[0].aConfigInstValues[0] = "changed";
    B.ModbusRTU.aRegisterDef[0].sName = "changed";
    EXPECT_EQ(A.aConfigTeleValues[0].aConfigInstValues[0], "T1a;");
    EXPECT_EQ(A.ModbusRTU.aRegisterDef[0].sName, "Windgeschwindigkeit");
}

TEST(Types, TelegramSelectionByRecordNumberAndByExplicitNumber)
{
    TInterpreterSettings S = Device();
    TInterpreterSettings Term;
    // The number -1 means that the telegram is taken from sTeleNrMomentanwerte, here "2", which
    // selects "T2a;".
    CopyInterpreterSettings_DEU(&S, "VELMO", &Term, -1);
    EXPECT_EQ(Term.aConfigInstValues, (std::vector<ShortStr>{"T2a;"}));
    EXPECT_EQ(Term.aConfigSensorStatus.at(0).sBezeichnung, "T2 Bit");
    // The source keeps the selected telegram as its current one.
    EXPECT_EQ(S.aConfigInstValues, Term.aConfigInstValues);

    // An explicit number takes precedence over the "2" in the record.
    CopyInterpreterSettings_DEU(&S, "VELMO", &Term, 1);
    EXPECT_EQ(Term.aConfigInstValues, (std::vector<ShortStr>{"T1a;", "T1b;"}));
    EXPECT_EQ(S.aConfigInstValues, Term.aConfigInstValues);

    // The English copy searches aConfigTeleValues_ENG but delivers into the same current lists.
    // Term held two values from telegram 1 and now holds one, so the list is replaced, not
    // extended.
    CopyInterpreterSettings_ENG(&S, "VELMO", &Term, -1);
    EXPECT_EQ(Term.aConfigInstValues, (std::vector<ShortStr>{"E2a;"}));
    EXPECT_EQ(Term.aConfigSensorStatus.at(0).sBezeichnung, "E2 bit");
}

TEST(Types, TelegramWithEmptyFormatListReplacesOnlyStatusBits)
{
    TInterpreterSettings S = Device();
    S.aConfigInstValues = {"old;"};
    // Index 1 holds telegram 2, which keeps its status bit but loses its formats.
    S.aConfigTeleValues[1].aConfigInstValues.clear();
    // A null target is allowed; the selection then shows only in the source record.
    CopyInterpreterSettings_DEU(&S, "VELMO", nullptr, 2);
    EXPECT_EQ(S.aConfigInstValues, (std::vector<ShortStr>{"old;"}));
    EXPECT_EQ(S.aConfigSensorStatus.at(0).sBezeichnung, "T2 Bit");
}

TEST(Types, UnknownOrNonNumericTelegramKeepsEveryList)
{
    // "7" is a number without a telegram, "abc" and the empty text are no numbers, and "-1" in the
    // record finds no telegram either.
    for (const char* sTeleNr : {"7", "abc", "-1", ""}) {
        // Each round needs a new record, because the copy functions write to their source.
        TInterpreterSettings S = Device();
        S.sTeleNrMomentanwerte = sTeleNr;
        S.aConfigInstValues = {"old;"};
        S.aConfigSensorStatus = {Bit(3, "old")};
        TInterpreterSettings Term;
        CopyInterpreterSettings_DEU(&S, "VELMO", &Term, -1);
        // The old lists are not only kept in the source but still reach the target.
        EXPECT_EQ(Term.aConfigInstValues, (std::vector<ShortStr>{"old;"})) << sTeleNr;
        EXPECT_EQ(Term.aConfigSensorStatus.at(0).sBezeichnung, "old") << sTeleNr;
    }
}

TEST(Types, ModbusInterpretersTakeTheModbusStatusBits)
{
    for (const char* sInterp : {"MODBUS RTU", "MODBUS OVER TCP/IP"}) {
        TInterpreterSettings S = Device();
        TInterpreterSettings Term;
        CopyInterpreterSettings_DEU(&S, sInterp, &Term, -1);
        // Only the status bits come from the Modbus part; the values are still those of telegram
        // 2, as the next check shows.
        EXPECT_EQ(Term.aConfigSensorStatus.at(0).sBezeichnung, "MB Bit") << sInterp;
        EXPECT_EQ(Term.aConfigInstValues, (std::vector<ShortStr>{"T2a;"}));
        CopyInterpreterSettings_ENG(&S, sInterp, &Term, -1);
        EXPECT_EQ(Term.aConfigSensorStatus.at(0).sBezeichnung, "MB bit") << sInterp;
    }
    // Without Modbus status bits the telegram's stay.
    TInterpreterSettings S = Device();
    // An empty Modbus list must not wipe out the bits that the telegram selection has just set.
    S.ModbusRTU.aConfigSensorStatus.clear();
    CopyInterpreterSettings_DEU(&S, "MODBUS RTU", nullptr, -1);
    EXPECT_EQ(S.aConfigSensorStatus.at(0).sBezeichnung, "T2 Bit");
}

TEST(Types, EnglishCopyTakesEnglishRegistersOnlyWhenThereAreAny)
{
    TInterpreterSettings S = Device();
    TInterpreterSettings Term;
    // The English register list is still empty here, so the German registers are handed over
    // instead of none.
    CopyInterpreterSettings_ENG(&S, "MODBUS RTU", &Term, -1);
    ASSERT_EQ(Term.ModbusRTU.aRegisterDef.size(), 1u);
    EXPECT_EQ(Term.ModbusRTU.aRegisterDef[0].sName, "Windgeschwindigkeit");

    TModbusRTU_RegisterDef Eng;
    Eng.uRegAddr = 30001;
    Eng.sName = "Windspeed";
    // Two entries make the English list differ from the German one in length as well as in text.
    S.ModbusRTU.aRegisterDef_ENG = {Eng, Eng};
    CopyInterpreterSettings_ENG(&S, "MODBUS RTU", &Term, -1);
    ASSERT_EQ(Term.ModbusRTU.aRegisterDef.size(), 2u);
    EXPECT_EQ(Term.ModbusRTU.aRegisterDef[0].sName, "Windspeed");
    // The device list entry keeps its German registers; the German copy never takes the English ones.
    EXPECT_EQ(S.ModbusRTU.aRegisterDef.size(), 1u);
    // Term still holds the two English registers, so this also shows that the German copy
    // overwrites them.
    CopyInterpreterSettings_DEU(&S, "MODBUS RTU", &Term, -1);
    EXPECT_EQ(Term.ModbusRTU.aRegisterDef[0].sName, "Windgeschwindigkeit");
}

TEST(Types, NullRecordsAreIgnoredAndCleanupSparesModbusLists)
{
    TInterpreterSettings Term;
    // With a null source the target stays as it was, here equal to a fresh record.
    CopyInterpreterSettings_DEU(nullptr, "VELMO", &Term, 1);
    EXPECT_EQ(Term, TInterpreterSettings{});
    // This passes if the call simply returns.
    Cleanup_InterpreterSettings(nullptr);

    TInterpreterSettings S = Device();
    // Each list that cleanup must empty gets an entry here or from Device(), as a list that was
    // empty before would prove nothing.
    S.aConfigInstValues = {"x;"};
    S.aConfigInstValuesEnable = {true};
    S.aConfigExtraDBaseCols = {"col"};
    S.aConfigCmds = {"SV;"};
    S.aConfigCmds_ENG = {"SV;"};
    S.aConfigSensorStatus = {Bit(0, "b")};
    Cleanup_InterpreterSettings(&S);
    EXPECT_TRUE(S.aConfigInstValues.empty());
    EXPECT_TRUE(S.aConfigInstValuesEnable.empty());
    EXPECT_TRUE(S.aConfigTeleValues.empty());
    EXPECT_TRUE(S.aConfigTeleValues_ENG.empty());
    EXPECT_TRUE(S.aConfigExtraDBaseCols.empty());
    EXPECT_TRUE(S.aConfigCmds.empty());
    EXPECT_TRUE(S.aConfigCmds_ENG.empty());
    EXPECT_TRUE(S.aConfigSensorStatus.empty());
    // Both Modbus lists keep the one entry that Device() gave them.
    EXPECT_EQ(S.ModbusRTU.aRegisterDef.size(), 1u);
    EXPECT_EQ(S.ModbusRTU.aConfigSensorStatus.size(), 1u);
}
