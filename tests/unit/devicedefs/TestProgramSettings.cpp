#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "TempDir.h"
#include "devicedefs/DataFolder.h"
#include "devicedefs/InputFile.h"
#include "devicedefs/ProgramSettings.h"

using namespace velmo;

TEST(ProgramSettings, TestButtonOnlyForExactlyOne)
{
    TTempDir Dir;
    EXPECT_FALSE(ReadProgramOptions(Dir.Path()).bShowTestButton);  // no file
    const struct {
        const char* sValue;
        bool bShown;
    } cases[] = {{"1", true}, {"1 ", false}, {" 1", false}, {"TRUE", false}, {"01", false}, {"", false}};
    // The value is compared as exact text, and TIniFile keeps the blanks around values, so "1 "
    // and " 1" both leave the button off.
    for (const auto& c : cases) {
        Dir.Write(PROGRAM_OPTIONS_FILE, std::string("[general]\ntest button=") + c.sValue + "\n");
        EXPECT_EQ(ReadProgramOptions(Dir.Path()).bShowTestButton, c.bShown) << '"' << c.sValue << '"';
    }
}

TEST(ProgramSettings, LoggerAccessCommandsDefaultToTheLoggersCodes)
{
    TIniFile Ini;
    EXPECT_EQ(ReadProgramOptions(Ini).sKvrAccessCmd, "LQ0904");
    EXPECT_EQ(ReadProgramOptions(Ini).sKvrResetAccessCmd, "ON896");
    Ini.LoadFromText("[KVR]\nAccess Command=LQ1234\nReset Access Command=\n");
    EXPECT_EQ(ReadProgramOptions(Ini).sKvrAccessCmd, "LQ1234");
    // An empty value counts as not given. ReadString alone would return the empty text here,
    // because the key exists.
    EXPECT_EQ(ReadProgramOptions(Ini).sKvrResetAccessCmd, "ON896");
}

TEST(ProgramSettings, SerialPortOverrides)
{
    TIniFile Ini;
    Ini.LoadFromText(
        "[Serial Ports]\n"
        "COM1=/tmp/pty-a\n"
        "com12= /dev/pts/7 \n"
        "COM0=/dev/null\n"
        "COM01=/dev/zero\n"
        "COMx=/dev/x\n"
        "COM-3=/dev/y\n"
        "COM256=/dev/z\n"
        "COM5=\n"
        "LPT1=/dev/lp0\n"
        "COM1=/tmp/pty-b\n");
    // Names with 0, a leading zero, a sign, letters or 256 are skipped, and so is COM5 with its
    // empty path. The later COM1 line wins, the reverse of ReadString, which returns the first.
    // Blanks around the path of com12 are removed.
    EXPECT_EQ(ReadSerialPortOverrides(Ini), (std::vector<TSerialPortOverride>{{1, "/tmp/pty-b"}, {12, "/dev/pts/7"}}));

    // The user's write folder overrides the data folder's options file.
    TTempDir Data, User;
    Data.Write(PROGRAM_OPTIONS_FILE, "[Serial Ports]\nCOM2=/data\n");
    EXPECT_EQ(ReadSerialPortOverrides(TDataFolders{Data.Path(), User.Path()}),
              (std::vector<TSerialPortOverride>{{2, "/data"}}));
    User.Write(PROGRAM_OPTIONS_FILE, "[Serial Ports]\nCOM3=/user\n");
    // The user's file replaces the other one as a whole: COM2 is gone, because the two files are
    // not merged.
    EXPECT_EQ(ReadSerialPortOverrides(TDataFolders{Data.Path(), User.Path()}),
              (std::vector<TSerialPortOverride>{{3, "/user"}}));
    EXPECT_EQ(ReadSerialPortOverrides(Data.Path()), (std::vector<TSerialPortOverride>{{2, "/data"}}));
}

TEST(SurfaceSettings, FileChoiceAndFallback)
{
    TTempDir Dir;
    EXPECT_TRUE(FindSurfaceSettingsFile(Dir.Path()).empty());  // nothing to load, nothing to ask
    Dir.Write(SURFACE_CFG_DEFAULT_FILE, "[Ethernet]\nport-no=502\n");
    EXPECT_EQ(FindSurfaceSettingsFile(Dir.Path()), Dir / SURFACE_CFG_DEFAULT_FILE);
    Dir.Write(SURFACE_CFG_FILE, "[Ethernet]\nport-no=24\n");
    EXPECT_EQ(FindSurfaceSettingsFile(Dir.Path()), Dir / SURFACE_CFG_FILE);
    TTempDir User;
    EXPECT_EQ(FindSurfaceSettingsFile(TDataFolders{Dir.Path(), User.Path()}), Dir / SURFACE_CFG_FILE);
    User.Write(SURFACE_CFG_FILE, "");
    // An empty file is chosen too: what counts is that it exists, not what it holds.
    EXPECT_EQ(FindSurfaceSettingsFile(TDataFolders{Dir.Path(), User.Path()}), User / SURFACE_CFG_FILE);
}

TEST(SurfaceSettings, DefaultsAndConversionsWhenReading)
{
    TTempDir Dir;
    const TSurfaceSettings Defaults;
    // A missing file gives a default-constructed record, so a caller cannot tell it from a file
    // that holds just the defaults.
    EXPECT_EQ(ReadSurfaceSettings(Dir / "absent.ini"), Defaults);
    EXPECT_EQ(Defaults.sReadTimeout, "500");
    EXPECT_EQ(Defaults.sWriteTimeout, "500");
    EXPECT_EQ(Defaults.sAfterCmdTimeout, "20");
    EXPECT_EQ(Defaults.sStartID, "1");
    EXPECT_EQ(Defaults.sEndID, "1");
    EXPECT_EQ(Defaults.sPortNo, "23");
    // The order is top, left, width, height, as the keys used below show: Top=10 and Left=-20 give
    // {10, -20, ...}.
    EXPECT_EQ(Defaults.MainForm, (TWindowRect{0, 0, 898, 504}));
    EXPECT_EQ(Defaults.TerminalForm, (TWindowRect{0, 0, 572, 455}));
    EXPECT_EQ(Defaults.MeasValForm, (TWindowRect{0, 0, 543, 338}));

    TIniFile Ini;
    Ini.LoadFromText(
        "[Ethernet]\nIP-address=10.1.2.3\nport-no=abc\n"
        "[Checked COM Ports]\nCOM_Port2=COM3\nCOM_Port0=COM1\n"
        "[Bus addresses]\nCheck ID=true\nStart ID=5\nEnd ID=x9\n"
        "[Timeouts]\nRead=fast\n"
        "[General]\nStop after 1 found device=TRUE\nShow I/O data=TRUE \n"
        "[Window Settings]\nMainForm Top=10\nMainForm Left=-20\nMainForm Width=1.5\n"
        "TerminalForm Height=\n");
    const TSurfaceSettings S = ReadSurfaceSettings(Ini);
    EXPECT_EQ(S.sIPAddress, "10.1.2.3");
    EXPECT_EQ(S.sPortNo, "abc");  // text fields take whatever the file holds
    // The order is that of the lines in the file, not of the numbers in the keys: COM_Port2 comes
    // first, so COM3 precedes COM1.
    EXPECT_EQ(S.aCheckedComPorts, (std::vector<std::string>{"COM3", "COM1"}));
    EXPECT_TRUE(S.aCheckedBaudrates.empty());
    EXPECT_FALSE(S.bCheckID);  // only "TRUE" is true
    EXPECT_EQ(S.sStartID, "5");
    EXPECT_EQ(S.sEndID, "x9");
    // Timeouts are not checked while reading, so code that needs a number has to convert the text
    // and cope with "fast" itself.
    EXPECT_EQ(S.sReadTimeout, "fast");
    EXPECT_EQ(S.sWriteTimeout, "500");
    EXPECT_TRUE(S.bStopAfter1FoundDevice);
    // The trailing blank in "TRUE " is enough to fail the exact comparison.
    EXPECT_FALSE(S.bShowIOData);
    // Each number falls back on its own: "1.5" is no integer and gives 898, while Top and Left
    // from the same section are kept.
    EXPECT_EQ(S.MainForm, (TWindowRect{10, -20, 898, 504}));
    EXPECT_EQ(S.TerminalForm, (TWindowRect{0, 0, 572, 455}));
}

TEST(SurfaceSettings, CheckedEntriesMarkOnlyExistingItems)
{
    TCheckList L{{"COM1", "COM2", "COM3"}, {true, true, false}};
    ApplyCheckedEntries({}, L);  // an empty section leaves the marks alone
    EXPECT_EQ(L.aChecked, (std::vector<bool>{true, true, false}));
    ApplyCheckedEntries({"COM7", "COM9"}, L);  // ports that no longer exist
    // A list with entries clears the old marks even if none of its names matches, unlike the empty
    // list above.
    EXPECT_EQ(L.aChecked, (std::vector<bool>{false, false, false}));
    ApplyCheckedEntries({"COM3", "COM7", "COM1"}, L);
    // The order of the entries does not matter, and the unknown COM7 neither adds an item nor
    // stops the rest.
    EXPECT_EQ(L.aChecked, (std::vector<bool>{true, false, true}));
}

TEST(SurfaceSettings, WriteRewritesListsAndKeepsOtherKeys)
{
    TTempDir Dir;
    const auto File = Dir / SURFACE_CFG_FILE;
    // COM_Port0 and COM_Port5 are stale entries that must vanish with the write, whereas [Extra]
    // belongs to no setting and must stay.
    Dir.Write(SURFACE_CFG_FILE,
              "[Checked COM Ports]\nCOM_Port0=COM1\nCOM_Port5=COM9\n"
              "[Checked Baudrates]\nBaudrate1=9600\n"
              "[Extra]\nmine=kept\n");
    TSurfaceSettings S;
    S.sIPAddress = "192.168.7.7";
    S.bCheckID = true;
    S.sStartID = "3";
    S.bShowIOData = true;
    S.MainForm = {5, 6, 700, 400};
    const TCheckList Ports{{"COM1", "COM2", "COM3"}, {false, true, true}};
    const TCheckList NoBaudItems{};  // an empty list leaves its section as it is
    // The checked entries come from the two list arguments. The lists inside S are empty here and
    // have no effect on the file.
    ASSERT_TRUE(WriteSurfaceSettings(File, S, Ports, NoBaudItems));

    TIniFile Ini;
    ASSERT_TRUE(Ini.LoadFromFile(File));
    // The number in a key is the item's position in the list, counting unchecked items too: COM2
    // is item 1 and COM3 is item 2.
    EXPECT_EQ(Ini.ReadSectionValues("Checked COM Ports"),
              (std::vector<std::pair<std::string, std::string>>{{"COM_Port1", "COM2"}, {"COM_Port2", "COM3"}}));
    EXPECT_EQ(Ini.ReadString("Checked Baudrates", "Baudrate1", ""), "9600");
    EXPECT_EQ(Ini.ReadString("Extra", "mine", ""), "kept");
    // The capitals matter, since the reader takes nothing but "TRUE" as true.
    EXPECT_EQ(Ini.ReadString("Bus addresses", "Check ID", ""), "TRUE");
    EXPECT_EQ(Ini.ReadString("General", "Stop after 1 found device", ""), "FALSE");
    // Values left at their defaults are written as well, which pins them in the file even if the
    // defaults in the program change later.
    EXPECT_EQ(Ini.ReadString("Timeouts", "After command", ""), "20");

    // What was written reads back as the same settings.
    TSurfaceSettings Back = ReadSurfaceSettings(File);
    EXPECT_EQ(Back.aCheckedComPorts, (std::vector<std::string>{"COM2", "COM3"}));
    // S never held these lists: the ports came from the argument and the baud rate from the kept
    // section. They have to go before the records can be compared.
    Back.aCheckedComPorts.clear();
    Back.aCheckedBaudrates.clear();
    EXPECT_EQ(Back, S);

    // A new file is created when there was none.
    const auto New = Dir / "sub.ini";
    ASSERT_TRUE(WriteSurfaceSettings(New, S, Ports, Ports));
    // Ports also serves as the baud rate list here, so COM names come back; the writer stores the
    // item texts as they are.
    EXPECT_EQ(ReadSurfaceSettings(New).aCheckedBaudrates, (std::vector<std::string>{"COM2", "COM3"}));
}

// A settings file that cannot be read (here: over the read cap, with 50 long stored commands and the search
// settings) is kept aside before the next save, which then replaces nothing; the notice names the kept file.
TEST(SurfaceSettings, UnreadableFileIsKeptAsideNotReplaced)
{
    TTempDir Dir;
    const auto File = Dir / SURFACE_CFG_FILE;
    std::string sBig = "[Ethernet]\r\nIP-address=10.0.0.9\r\n[Terminal History X (VELMO)]\r\n";
    for (int i = 0; i < 50; ++i) sBig += "Cmd" + std::to_string(i) + "=" + std::string(90000, 'a') + "\r\n";
    ASSERT_GT(sBig.size(), DEFINITION_FILE_MAX_BYTES);
    Dir.Write(SURFACE_CFG_FILE, sBig);
    std::string sNotice;
    ASSERT_TRUE(WriteSurfaceSettings(File, TSurfaceSettings{}, TCheckList{}, TCheckList{}, &sNotice));
    EXPECT_NE(sNotice.find("larger than"), std::string::npos) << sNotice;
    const std::string sKept = File.string() + ".bak";
    EXPECT_NE(sNotice.find("it is kept as " + sKept), std::string::npos) << sNotice;
    EXPECT_EQ(TTempDir::Read(sKept), sBig);
    EXPECT_EQ(ReadSurfaceSettings(File).sIPAddress, DEF_IP_ADDRESS);  // the new file holds what was saved
    // A second unreadable file does not replace the first one kept.
    Dir.Write(SURFACE_CFG_FILE, sBig + "x");
    ASSERT_TRUE(WriteSurfaceSettings(File, TSurfaceSettings{}, TCheckList{}, TCheckList{}, &sNotice));
    EXPECT_EQ(TTempDir::Read(sKept), sBig);
    EXPECT_EQ(TTempDir::Read(sKept.substr(0, sKept.size() - 4) + "-1.bak"), sBig + "x");
    // A readable file gives no notice.
    ASSERT_TRUE(WriteSurfaceSettings(File, TSurfaceSettings{}, TCheckList{}, TCheckList{}, &sNotice));
    EXPECT_EQ(sNotice, "");
}

TEST(DataFolder, PortableInstalledAndFallbackLayouts)
{
    TTempDir Root;
    const auto Bin = Root / "bin";
    const auto Share = Root / "share" / "velmo-device-utility";
    std::filesystem::create_directories(Bin);
    EXPECT_EQ(FindDataFolder(Bin), Bin);  // neither layout: the executable's folder
    std::filesystem::create_directories(Share);
    // The share folder beside bin is chosen as soon as it exists, even while it holds no
    // definition files.
    EXPECT_EQ(FindDataFolder(Bin), Share);
    Root.Write("bin/VelmoDeviceUtility.ini", "[GENERAL]\nTest Button=1\n");  // settings alone do not count
    // Otherwise a settings file saved beside the program would hide the installed definition
    // files.
    EXPECT_EQ(FindDataFolder(Bin), Share);
    Root.Write("bin/sensor.ini", "[VelmoDeviceUtility]\nName=a\n");
    // A definition file beside the program takes precedence over the share folder, which still
    // exists.
    EXPECT_EQ(FindDataFolder(Bin), Bin);
    EXPECT_TRUE(HoldsDefinitionFiles(Bin));
    EXPECT_FALSE(HoldsDefinitionFiles(Share));
}

namespace {

// FindWriteFolder with XDG_CONFIG_HOME pointing at Config, restoring the variable afterwards.
std::filesystem::path WriteFolderWithConfigHome(const std::filesystem::path& DataDir,
                                                const std::filesystem::path& Config)
{
    const char* pOld = std::getenv("XDG_CONFIG_HOME");
    // Copied before the variable is changed, because setenv may invalidate the pointer that getenv
    // returned.
    const std::string sOld = pOld ? pOld : "";
    ::setenv("XDG_CONFIG_HOME", Config.c_str(), 1);
    // Kept in a variable, since returning at once would skip the restore below.
    const auto Write = FindWriteFolder(DataDir);
    // A variable that was not set has to be removed again; setting it to an empty text would leave
    // a different environment.
    if (pOld)
        ::setenv("XDG_CONFIG_HOME", sOld.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    return Write;
}

}  // namespace

TEST(DataFolder, WriteFolderFallsBackToTheUserConfig)
{
    TTempDir Root;
    const auto Config = Root / "config";
    EXPECT_TRUE(IsWritableFolder(Root.Path()));
    EXPECT_EQ(WriteFolderWithConfigHome(Root.Path(), Config), Root.Path());
    // While the data folder is writable, the config folder is not even created.
    EXPECT_FALSE(std::filesystem::exists(Config));

    // A data folder we cannot write into (here: one that does not exist) sends the files to the user's config.
    EXPECT_FALSE(IsWritableFolder(Root / "absent"));
    const auto Write = WriteFolderWithConfigHome(Root / "absent", Config);
    EXPECT_EQ(Write, Config / "velmo-device-utility");
    // The folder is created together with its missing parent, so a caller can write into it at
    // once.
    EXPECT_TRUE(std::filesystem::is_directory(Write));

    const auto ReadOnly = Root / "ro";
    std::filesystem::create_directories(ReadOnly);
    std::filesystem::permissions(ReadOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (::geteuid() != 0) {  // root writes into read-only folders anyway
        EXPECT_FALSE(IsWritableFolder(ReadOnly));
        EXPECT_EQ(WriteFolderWithConfigHome(ReadOnly, Config), Config / "velmo-device-utility");
    }
    std::filesystem::permissions(ReadOnly, std::filesystem::perms::owner_all);
}

TEST(DataFolder, InstalledProgramWritesOnlyIntoTheUserConfig)
{
    TTempDir Root;
    const auto Bin = Root / "bin";
    const auto Share = Root / "share" / "velmo-device-utility";
    std::filesystem::create_directories(Bin);
    std::filesystem::create_directories(Share);
    Root.Write("share/velmo-device-utility/sensor.ini", "[VelmoDeviceUtility]\nName=a\n");
    const auto Config = Root / "config";
    const char* pOld = std::getenv("XDG_CONFIG_HOME");
    const std::string sOld = pOld ? pOld : "";
    ::setenv("XDG_CONFIG_HOME", Config.c_str(), 1);
    // A folder's modification time changes when an entry is added or removed, so even a probe file
    // that is deleted at once could be noticed.
    const auto Before = std::filesystem::last_write_time(Share);
    const TDataFolders Installed = FindDataFolders(Bin);
    // The shared folder is writable here (a temporary folder), yet nothing is written or probed in it.
    EXPECT_EQ(Installed.DataDir, Share);
    // FindWriteFolder returns a writable data folder itself, as the test above shows.
    // FindDataFolders must not do so for the installed layout and goes to the user's config.
    EXPECT_EQ(Installed.WriteDir, Config / "velmo-device-utility");
    EXPECT_EQ(std::filesystem::last_write_time(Share), Before);
    // The portable layout keeps its files beside the program.
    Root.Write("bin/sensor.ini", "[VelmoDeviceUtility]\nName=a\n");
    // The new file turns the same tree into the portable layout, although the share folder and
    // XDG_CONFIG_HOME are unchanged.
    EXPECT_EQ(FindDataFolders(Bin).WriteDir, Bin);
    // The checks above are EXPECTs, which do not leave the test, so a failed one still reaches
    // this restore.
    if (pOld)
        ::setenv("XDG_CONFIG_HOME", sOld.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}
