/*
 * Fixes how TIniFile parses text into memory, answers reads, takes edits and writes itself back.
 * Reads take a default and return it when section, key or number is missing, so absence is not an
 * error. The file tests work in a temporary folder and also compare raw bytes, because memory
 * holds UTF-8 while the file may be Windows-1252.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "devicedefs/IniFile.h"

using namespace velmo;

TEST(IniFile, NamesIgnoreCaseValuesStayVerbatimKeysKeepFileOrder)
{
    TIniFile Ini;
    Ini.LoadFromText(
        "; comment\r\n"
        "[General]\r\n"
        "Test Button=1 \r\n"
        "  Spaced Key  =  two blanks\r\n"
        "Empty=\r\n"
        "Zeta=z\n"
        "Alpha=a=b\n"
        "no equals sign\n"
        "\n"
        "[ Second ]\n"
        "K=v\n");
    EXPECT_TRUE(Ini.SectionExists("GENERAL"));
    EXPECT_TRUE(Ini.SectionExists("second"));
    // Keys are trimmed but values are not: the blank before the line end belongs to the value, the
    // CR does not. Only the first "=" splits a line, so Alpha reads "a=b".
    EXPECT_EQ(Ini.ReadString("general", "TEST BUTTON", "?"), "1 ");
    EXPECT_EQ(Ini.ReadString("General", "Spaced Key", "?"), "  two blanks");
    EXPECT_TRUE(Ini.ValueExists("General", "Empty"));
    EXPECT_EQ(Ini.ReadString("General", "Empty", "?"), "");
    EXPECT_EQ(Ini.ReadString("General", "Alpha", "?"), "a=b");
    EXPECT_EQ(Ini.ReadString("General", "missing", "dflt"), "dflt");
    EXPECT_EQ(Ini.ReadString("Nowhere", "K", "dflt"), "dflt");
    EXPECT_EQ(Ini.ReadSection("General"),
              (std::vector<std::string>{"Test Button", "Spaced Key", "Empty", "Zeta", "Alpha"}));
    EXPECT_EQ(Ini.ReadSections(), (std::vector<std::string>{"General", "Second"}));
}

TEST(IniFile, RepeatedSectionsContinueAndTheFirstKeyWins)
{
    TIniFile Ini;
    Ini.LoadFromText("orphan=1\n[A]\nk=1\n[B]\nx=1\n[a]\nk=2\nm=3\n");
    EXPECT_EQ(Ini.ReadSections(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Ini.ReadString("A", "k", ""), "1");
    EXPECT_EQ(Ini.ReadString("A", "m", ""), "3");
    // A key in front of the first section header is dropped and cannot be reached through an empty
    // section name either.
    EXPECT_FALSE(Ini.ValueExists("", "orphan"));
}

TEST(IniFile, WritingEditingAndErasing)
{
    TIniFile Ini;
    Ini.LoadFromText("[Checked COM Ports]\nCOM_Port0=COM1\nCOM_Port3=COM4\n[Ethernet]\nport-no=23\n");
    Ini.WriteString("ethernet", "PORT-NO", "502");
    Ini.WriteString("Ethernet", "IP-address", "10.0.0.1");
    Ini.WriteInteger("Window Settings", "MainForm Top", -5);
    Ini.EraseSection("checked com ports");
    Ini.WriteString("Checked COM Ports", "COM_Port1", "COM2");
    EXPECT_EQ(Ini.ReadString("Ethernet", "port-no", ""), "502");
    // Overwriting "port-no" as "PORT-NO" keeps the old spelling and position; a new key goes to
    // the end.
    EXPECT_EQ(Ini.ReadSection("Ethernet"), (std::vector<std::string>{"port-no", "IP-address"}));
    EXPECT_EQ(Ini.ReadInteger("Window Settings", "MainForm Top", 0), -5);
    // Without the EraseSection call, COM_Port0 and COM_Port3 would still be here, since
    // WriteString touches just its own key.
    EXPECT_EQ(Ini.ReadSectionValues("Checked COM Ports"),
              (std::vector<std::pair<std::string, std::string>>{{"COM_Port1", "COM2"}}));
    Ini.DeleteKey("Ethernet", "port-no");
    EXPECT_FALSE(Ini.ValueExists("Ethernet", "port-no"));
    // A line break inside a value must not become a new section when the file is read back.
    Ini.WriteString("Ethernet", "IP-address", "1.2.3.4\r\n[Evil]\nx=1");
    TIniFile Back;
    Back.LoadFromText(Ini.ToText());
    EXPECT_FALSE(Back.SectionExists("Evil"));
    // CR and LF each become one blank, hence two blanks before "[Evil]" and one before "x=1".
    EXPECT_EQ(Back.ReadString("Ethernet", "IP-address", ""), "1.2.3.4  [Evil] x=1");
}

TEST(IniFile, ReadIntegerFallsBackOnNonNumbers)
{
    TIniFile Ini;
    Ini.LoadFromText("[W]\na=12\nb=12px\nc=\nd= 7\n");
    EXPECT_EQ(Ini.ReadInteger("W", "a", 1), 12);
    // The whole value must be a number: "12px" gives the default and not 12, while the leading
    // blank of " 7" is accepted.
    EXPECT_EQ(Ini.ReadInteger("W", "b", 1), 1);
    EXPECT_EQ(Ini.ReadInteger("W", "c", 1), 1);
    EXPECT_EQ(Ini.ReadInteger("W", "d", 1), 7);
    EXPECT_EQ(Ini.ReadInteger("W", "zz", 1), 1);
}

TEST(IniFile, EncodingsOnLoadAndSave)
{
    TTempDir Dir;
    // A Windows-1252 file (0xB0 = degree sign) and a UTF-8 file read the same.
    Dir.Write("a.ini",
              "[S]\nUnit=[\xB0"
              "C]\n");
    // The byte order mark in front must not become part of the section header. The literal is
    // split before "C" because that is a hexadecimal digit and would be read as part of the
    // escape.
    Dir.Write("b.ini",
              "\xEF\xBB\xBF[S]\nUnit=[\xC2\xB0"
              "C]\n");
    TIniFile A, B;
    ASSERT_TRUE(A.LoadFromFile(Dir / "a.ini"));
    ASSERT_TRUE(B.LoadFromFile(Dir / "b.ini"));
    EXPECT_EQ(A.ReadString("S", "Unit", ""),
              "[\xC2\xB0"
              "C]");
    EXPECT_EQ(B.ReadString("S", "Unit", ""),
              "[\xC2\xB0"
              "C]");

    // Saved as 1252 while everything fits, as UTF-8 otherwise; both read back unchanged.
    ASSERT_TRUE(A.SaveToFile(Dir / "out1.ini"));
    EXPECT_EQ(TTempDir::Read(Dir / "out1.ini"),
              "[S]\r\nUnit=[\xB0"
              "C]\r\n");
    // This character does not exist in Windows-1252, so it switches the whole file to UTF-8,
    // degree sign included. No byte order mark is written, and the file must still be recognised
    // when C loads it.
    A.WriteString("S", "Name", "\xE6\x97\xA5");
    ASSERT_TRUE(A.SaveToFile(Dir / "out2.ini"));
    EXPECT_EQ(TTempDir::Read(Dir / "out2.ini"),
              "[S]\r\nUnit=[\xC2\xB0"
              "C]\r\nName=\xE6\x97\xA5\r\n");
    TIniFile C;
    ASSERT_TRUE(C.LoadFromFile(Dir / "out2.ini"));
    EXPECT_EQ(C.ReadString("S", "Name", ""), "\xE6\x97\xA5");
}

TEST(IniFile, SaveReplacesAtomicallyAndFailsCleanly)
{
    TTempDir Dir;
    Dir.Write("s.ini", "[Old]\nk=1\n");
    TIniFile Ini;
    Ini.LoadFromText("[New]\nk=2\n");
    // Saving replaces the file and does not merge with it: [Old] disappears because it was never
    // loaded into Ini.
    ASSERT_TRUE(Ini.SaveToFile(Dir / "s.ini"));
    EXPECT_EQ(TTempDir::Read(Dir / "s.ini"), "[New]\r\nk=2\r\n");
    // Nothing but the file itself is left behind.
    size_t uFiles = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(Dir.Path())) ++uFiles;
    EXPECT_EQ(uFiles, 1u);
    // A missing folder is reported as a failure and is not created.
    EXPECT_FALSE(Ini.SaveToFile(Dir / "no-such-folder" / "s.ini"));

    TIniFile Missing;
    EXPECT_FALSE(Missing.LoadFromFile(Dir / "absent.ini"));
    EXPECT_TRUE(Missing.ReadSections().empty());
}
