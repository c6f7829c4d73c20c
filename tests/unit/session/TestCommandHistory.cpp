// The terminal's stored command history and the register panel's choice rules.
#include <gtest/gtest.h>

#include "devicedefs/IniFile.h"
#include "devicedefs/InputFile.h"
#include "devicedefs/ReadableBytes.h"
#include "session/CommandHistory.h"
#include "session/ModbusPanel.h"
#include "session/TerminalSession.h"

using namespace velmo;

// CommandHistoryStorageForm() cuts a sent command down to what may be kept. KY, ON, LQ and id lose
// what follows them, and KY does so with or without a two-digit bus id in front: 03KY6573 is
// stored as 03KY and KY769 as KY. 03TR6 keeps its 6, so the cut depends on the command and is no
// general removal of trailing digits.
TEST(CommandHistory, AccessCommandsLoseTheirArgument)
{
    struct TCase {
        const char* sSent;
        const char* sStored;
    };
    // Of the two semicolon-separated commands, the one with 9C49 loses its last value while the
    // one with 9C41 keeps its zeros. The separator after 02 stays either way, so the stored form
    // still shows that a value followed.
    for (const TCase& c : {TCase{"03KY6573", "03KY"}, TCase{"KY769", "KY"}, TCase{"05id7", "05id"},
                           TCase{"03KY", "03KY"}, TCase{"00ON896", "00ON"}, TCase{"LQ0904", "LQ"}, TCase{"03SV", "03SV"}, TCase{"03TR6", "03TR6"},
                           TCase{"1234KY1", "1234KY1"},  // no bus id has four digits: not an access command
                           TCase{"03;9C49;10;02;000019AD;", "03;9C49;10;02;"},
                           TCase{"03;9C41;10;02;00000000;", "03;9C41;10;02;00000000;"}})
        EXPECT_EQ(CommandHistoryStorageForm(c.sSent), c.sStored) << c.sSent;
}

TEST(CommandHistory, StoredNewestFirstCappedOnceEachAndBytesSurvive)
{
    // With X0 to X79 this makes 85 commands, more than the cap. 03KY6573 and 03KY1111 both shorten
    // to 03KY, so duplicates have to be looked for after shortening; compared as sent, the two
    // would differ. The CR and the bytes 01 and E4 are there because a plain line of text might
    // not carry them unchanged.
    std::vector<std::string> aNewestFirst{"00TR\r", "03KY6573", "A#1\x01\xE4", "03SV", "03KY1111"};
    for (int i = 0; i < 80; ++i) aNewestFirst.push_back("X" + std::to_string(i));
    TIniFile Ini;
    // The device name contains brackets, which delimit a section header in an ini file, so the
    // section name has to be built without them.
    const std::string sSection = CommandHistorySection("Dev [1]", "VELMO");
    EXPECT_EQ(sSection.find_first_of("[]"), std::string::npos);
    // An old key in the same section. Writing has to replace the section's former content; a write
    // that merely added its own entries could leave this one behind.
    Ini.WriteString(sSection, "Cmd99", "left over from an earlier run");
    WriteCommandHistory(Ini, sSection, aNewestFirst);

    // Through the file's text form and back.
    TIniFile Reread;
    Reread.LoadFromText(Ini.ToText());
    const auto a = ReadCommandHistory(Reread, sSection);
    ASSERT_EQ(a.size(), TERMINAL_HISTORY_MAX);
    EXPECT_EQ(a[0], "00TR\r");
    EXPECT_EQ(a[1], "03KY");
    EXPECT_EQ(a[2], "A#1\x01\xE4");
    EXPECT_EQ(a[3], "03SV");
    EXPECT_EQ(a[4], "X0") << "the second key command is the same stored entry";
    EXPECT_FALSE(Reread.ValueExists(sSection, "Cmd99"));
    // The search covers the whole file text, so the argument of the key command may not turn up
    // under some other key or section either.
    EXPECT_EQ(Ini.ToText().find("6573"), std::string::npos);
    EXPECT_TRUE(ReadCommandHistory(Reread, CommandHistorySection("Other", "VELMO")).empty());
}

// A command longer than the entry cap is not stored, so 50 entries can never make the settings file too large to
// read back.
TEST(CommandHistory, LongCommandsAreNotStored)
{
    TIniFile Ini;
    // One command is a single byte over the cap and the other exactly at it, which pins the limit
    // as inclusive.
    const std::string sLong(TERMINAL_HISTORY_ENTRY_MAX + 1, '\x01'), sMax(TERMINAL_HISTORY_ENTRY_MAX, '\x01');
    // Sixty over-long commands stand before the one that fits. If they used up places before being
    // dropped, sMax would fall beyond the fiftieth and be lost.
    std::vector<std::string> aCmds(60, sLong);
    aCmds.push_back(sMax);
    WriteCommandHistory(Ini, "H", aCmds);
    EXPECT_EQ(ReadCommandHistory(Ini, "H"), std::vector<std::string>{sMax});
    // The fill byte runs from 0 to 59, which makes the sixty commands distinct; equal ones would
    // collapse into a single entry and the cap would not be reached.
    for (int i = 0; i < 60; ++i) aCmds.push_back(std::string(TERMINAL_HISTORY_ENTRY_MAX - 1, static_cast<char>(i)));
    WriteCommandHistory(Ini, "H", aCmds);
    EXPECT_EQ(ReadCommandHistory(Ini, "H").size(), TERMINAL_HISTORY_MAX);
    // Even a full history of near-maximum entries has to stay under a tenth of the size limit,
    // which leaves room for the other settings in the same file.
    EXPECT_LT(Ini.ToText().size(), DEFINITION_FILE_MAX_BYTES / 10);
}

// Up() and Down() return the text to put into the field, or std::nullopt when the field is to stay
// as it is, which happens at both ends of the list.
TEST(CommandHistory, UpAndDownWalkLikeAShell)
{
    TCommandHistoryWalk w;
    EXPECT_EQ(w.Up(""), std::nullopt);  // nothing sent yet: the field stays
    w.SetEntries({"03SV", "XYZ"});
    EXPECT_EQ(w.Down(), std::nullopt);
    // The text passed to the first Up() is kept as the draft. Later calls pass the recalled entry,
    // which must not replace it: Down() past the newest entry gives back 03T, not 03SV.
    EXPECT_EQ(w.Up("03T"), "03SV");  // the newest first
    EXPECT_EQ(w.Up("03SV"), "XYZ");
    EXPECT_EQ(w.Up("XYZ"), std::nullopt);  // the oldest stays
    EXPECT_EQ(w.Down(), "03SV");
    EXPECT_EQ(w.Down(), "03T");  // back to what was being typed
    EXPECT_EQ(w.Down(), std::nullopt);
    EXPECT_EQ(w.Up(""), "03SV");
    w.Add("TT");  // sent: the walk starts again from the newest
    EXPECT_EQ(w.Position(), -1);
    EXPECT_EQ(w.Up(""), "TT");
}

TEST(ModbusPanelRules, RegisterChoiceSelectsCountAndFunction)
{
    // A Modbus register has 16 bits, so a 32-bit value takes 2 and a 64-bit value 4, while an
    // 8-bit value still takes a whole one. Type 0 gets 2.
    EXPECT_EQ(ModbusRegistersForType(enS32), 2);
    EXPECT_EQ(ModbusRegistersForType(enU16), 1);
    EXPECT_EQ(ModbusRegistersForType(enU8), 1);
    EXPECT_EQ(ModbusRegistersForType(enU64), 4);
    EXPECT_EQ(ModbusRegistersForType(0), 2);

    // 30401 gives index 1 whatever the flag says, while 40005 gives 3 with the flag and 0 without.
    // 50000 has no matching function, and the empty result keeps that apart from the valid index
    // 0.
    EXPECT_EQ(ModbusFunctionIndexForAddress(30401, false), 1);
    EXPECT_EQ(ModbusFunctionIndexForAddress(30401, true), 1);
    EXPECT_EQ(ModbusFunctionIndexForAddress(40005, true), 3);
    EXPECT_EQ(ModbusFunctionIndexForAddress(40005, false), 0);
    EXPECT_EQ(ModbusFunctionIndexForAddress(50000, false), std::nullopt);
    // This variant takes the address as text. Text that is no number gives 1, the same index as an
    // address such as 30005.
    EXPECT_EQ(ModbusReadFunctionIndex("40005"), 0);
    EXPECT_EQ(ModbusReadFunctionIndex("30005"), 1);
    EXPECT_EQ(ModbusReadFunctionIndex("x"), 1);

    // The address is read from the parentheses in the item text. Missing or empty parentheses give
    // no value, but parentheses whose content does not begin with a number give 0, so a caller has
    // to tell the two results apart.
    EXPECT_EQ(ModbusItemAddress("Lufttemperatur (30401)"), 30401);
    EXPECT_EQ(ModbusItemAddress("a (b) (30401)"), 0);
    EXPECT_EQ(ModbusItemAddress("a ()"), std::nullopt);
    EXPECT_EQ(ModbusItemAddress("a 30401"), std::nullopt);
    // ModbusRegisterItemText() writes the form that ModbusItemAddress() reads back, so the two
    // have to change together.
    TModbusRTU_RegisterDef d;
    d.sName = "Lufttemperatur";
    d.uRegAddr = 30401;
    EXPECT_EQ(ModbusRegisterItemText(d), "Lufttemperatur (30401)");
}

TEST(ReadableBytesText, EndMarkersAndSeparators)
{
    EXPECT_EQ(ReadableBytes("\r\n"), "CR LF");
    EXPECT_EQ(ReadableBytes(""), "<none>");
    EXPECT_EQ(ReadableBytes(" "), "SP");
    EXPECT_EQ(ReadableBytes(";"), ";");
    EXPECT_EQ(ReadableBytes("\x02\x03\x7F\xE4"), "STX ETX DEL #E4");
}

TEST(TerminalLayoutRules, ControlsByInterpreterAndScreenFitting)
{
    // The layout is optional: a name without one, such as MZ40 below, gives an empty result. That
    // is why ASSERT_TRUE comes before the first access.
    const auto Modbus = TerminalLayoutFor("MODBUS RTU");
    ASSERT_TRUE(Modbus);
    EXPECT_TRUE(Modbus->bRegisterPanel);
    EXPECT_FALSE(Modbus->bCommandField);
    EXPECT_FALSE(Modbus->bRequestButton);
    const auto Ascii = TerminalLayoutFor("ASCII");
    ASSERT_TRUE(Ascii);
    EXPECT_TRUE(Ascii->bLineEnding && Ascii->bHideSwitchButton && !Ascii->bPollingCheckBox);
    const auto Velmo = TerminalLayoutFor("VELMO");
    ASSERT_TRUE(Velmo);
    EXPECT_TRUE(Velmo->bCommandField && Velmo->bRequestButton && !Velmo->bLineEnding && !Velmo->bRegisterPanel);
    EXPECT_FALSE(TerminalLayoutFor("MZ40"));

    // A window larger than an 800 x 600 screen: a third of it, raised to the minimum size.
    EXPECT_EQ(FitTerminalToScreen({10, 20, 900, 700}, 800, 600), (TTerminalRect{10, 20, 572, 300}));
    // The size fits and the corner lies on the screen, so the rectangle stays, although its lower
    // edge is at 700 + 400 = 1100 and the screen ends at 1080.
    EXPECT_EQ(FitTerminalToScreen({900, 700, 600, 400}, 1920, 1080), (TTerminalRect{900, 700, 600, 400}));
    // On the smaller screen the size still fits and is kept, but the corner at 900, 700 lies
    // outside, so the window moves to 0, 0.
    EXPECT_EQ(FitTerminalToScreen({900, 700, 600, 400}, 800, 600), (TTerminalRect{0, 0, 600, 400}));
}

TEST(TerminalRules, FirmwareFileFilter)
{
    EXPECT_EQ(TerminalSession::FirmwareFileFilter("hex"), "firmware files (*.hex)");
    // "*.*.*" would only list names with two dots: the manual terminal offers every file.
    EXPECT_EQ(TerminalSession::FirmwareFileFilter("*.*"), "firmware files (*)");
}
