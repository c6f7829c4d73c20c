// The service report without a device: masking, the bounded traffic, the page and zip read back by Python's HTML
// parser and zipfile module, the names that are never reused, the logger's difference against its newest backup.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include <gtest/gtest.h>

#include "logger_config/KvrText.h"
#include "report/ReportFiles.h"
#include "report/ReportHtml.h"
#include "report/ReportPrivacy.h"
#include "report/ServiceReport.h"
#include "support/ReportCheck.h"
#include "support/Sim.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;

std::string Bytes(std::initializer_list<int> a)
{
    std::string s;
    for (const int c : a) s += static_cast<char>(c);
    return s;
}

TEST(ReportPrivacy, AccessCommandParametersAreMaskedAndOtherTextStays)
{
    struct TCase {
        std::string sIn, sOut;
    };
    const TCase aCases[] = {
        {"KY6573", "KY***"},
        {"05KY769\r", "05KY***\r"},
        {"\x02" "05KY769\x03\r", "\x02" "05KY***\x03\r"},
        {"00ON896", "00ON***"},
        {"LQ0904", "LQ***"},
        {"lq0904", "lq***"},
        {"05FB0\r05FB1\r", "05FB***\r05FB***\r"},
        {"!05KY6573\r", "!05KY***\r"},
        {"KYsecret word\r", "KY*** word\r"},           // the parameter ends at a blank
        {"xx 12KY4711 yy", "xx 12KY*** yy"},            // inside other bytes: the digits
        {"01;9C49;10;02;00001AAD;", "01;9C49;10;02;***;"},
        {"01;9C49;10;02;04;00001AAD;", "01;9C49;10;02;***;"},
        {"01;9C41;06;0001;", "01;9C41;06;***;"},
        {"01;9C49;10;xKY076;00001AAD;", "01;9C49;10;xKY***;***;"},  // a code in the header fields too
        // Not access commands: left as they are.
        {"00SV\r", "00SV\r"},
        {"00TR6\r", "00TR6\r"},
        {"KY\r", "KY\r"},
        {"ONLINE", "ON***"},  // a name at the start of a text counts, whatever follows
        {"status ONLINE", "status ONLINE"},
        {"01;9C4B;10;02;04;00001AAD;", "01;9C4B;10;02;04;00001AAD;"},
        {"", ""},
    };
    for (const TCase& c : aCases) EXPECT_EQ(MaskAccessCodes(c.sIn), c.sOut) << c.sIn;

    // Modbus RTU frames writing the key: data and CRC go, the header stays; a read of other registers stays.
    const std::string sWrite16 = Bytes({0x01, 0x10, 0x9C, 0x49, 0x00, 0x02, 0x04, 0x00, 0x00, 0x19, 0xAD, 0x12, 0x34});
    EXPECT_EQ(MaskAccessCodes(sWrite16), Bytes({0x01, 0x10, 0x9C, 0x49, 0x00, 0x02, 0x04}) + "***");
    const std::string sWrite6 = Bytes({0x05, 0x06, 0x9C, 0x41, 0x00, 0x01, 0xAB, 0xCD});
    EXPECT_EQ(MaskAccessCodes(sWrite6), Bytes({0x05, 0x06, 0x9C, 0x41}) + "***");
    const std::string sRead = Bytes({0x01, 0x03, 0x9C, 0x49, 0x00, 0x02, 0x12, 0x34});
    EXPECT_EQ(MaskAccessCodes(sRead), sRead);
    // Modbus over TCP: the MBAP header before the unit, nothing behind the data.
    const std::string sTcp =
        Bytes({0x00, 0x01, 0x00, 0x00, 0x00, 0x0B, 0x01, 0x10, 0x9C, 0x49, 0x00, 0x02, 0x04, 0x00, 0x00, 0x19, 0xAD});
    EXPECT_EQ(MaskAccessCodes(sTcp).find(Bytes({0x19, 0xAD})), std::string::npos);
}

TEST(ReportTraffic, KeepsTheLastBlocksMaskedAndReadsTheViewsHexText)
{
    TReportTraffic Traffic(3);
    Traffic.Add(TIODataDirection::enWRITE, "00SV\r");
    Traffic.Add(TIODataDirection::enREAD, "!00SV0112\r");
    // What the I/O data view gets: the bytes come back from the hex text.
    const std::vector<TIODataBlock> Blocks = FormatIOData("!05KY\r", "05KY4711\r", "12:00:00:000", true, "COM1");
    Traffic.Add(Blocks);
    const std::vector<TReportTrafficBlock> b = Traffic.Blocks();
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(Traffic.Dropped(), 1u);
    EXPECT_EQ(b[0].sBytes, "!00SV0112\r");
    EXPECT_EQ(b[1].Direction, TIODataDirection::enREAD);
    EXPECT_EQ(b[1].sBytes, "!05KY\r");
    EXPECT_EQ(b[2].Direction, TIODataDirection::enWRITE);
    EXPECT_EQ(b[2].sBytes, "05KY***\r");
    EXPECT_EQ(b[2].sTime.size(), std::string("2027-01-03 06:43:46.618").size());

    // An answer in pieces joins its first piece, so a code split between them is masked; a finished line does not
    // take the next piece, nor does a block of the other direction.
    TReportTraffic Split;
    Split.Add(TIODataDirection::enWRITE, "05KY769\r");
    Split.Add(TIODataDirection::enREAD, "!05K");
    Split.Add(TIODataDirection::enREAD, "Y76");
    Split.Add(TIODataDirection::enREAD, "9\r");
    Split.Add(TIODataDirection::enREAD, "!05SV0112\r");
    Split.Add(TIODataDirection::enWRITE, "05S");
    Split.Add(TIODataDirection::enREAD, "V");
    const std::vector<TReportTrafficBlock> s = Split.Blocks();
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0].sBytes, "05KY***\r");
    EXPECT_EQ(s[1].sBytes, "!05KY***\r");
    EXPECT_EQ(s[2].sBytes, "!05SV0112\r");
    EXPECT_EQ(s[3].sBytes, "05S");
    EXPECT_EQ(s[4].sBytes, "V");

    // The tee records whether or not it forwards.
    struct TCountView : ReaderIODataView {
        int iBlocks = 0;
        void AddFormattedText(const std::string&, const TIOTextStyle&) override {}
        int GetLineCount() override { return 0; }
        void DeleteFirstLines(int) override {}
        void AddIOBlocks(const std::vector<TIODataBlock>& a, ReaderIODataView*) override { iBlocks += int(a.size()); }
    } Next;
    TReportTraffic T2;
    TReportTrafficTee Tee(T2, &Next);
    Tee.AddIOBlocks(Blocks, nullptr);
    Tee.SetForwarding(false);
    Tee.AddIOBlocks(Blocks, nullptr);
    EXPECT_EQ(Next.iBlocks, 2);
    EXPECT_EQ(T2.Blocks().size(), 4u);
}

class ReportFilesTest : public ::testing::Test {
protected:
    void SetUp() override { Dir = test::TempDir(); }
    void TearDown() override { fs::remove_all(Dir); }

    // A report with every part, its texts hostile to HTML, an access code in the commands, traffic and log.
    static TServiceReport Sample()
    {
        TServiceReport R;
        R.bGerman = false;
        R.sCreated = "2027-01-03 07:00:00";
        R.Program = CollectProgramInfo("1.0.0", "6.4.2", false);
        R.aPorts.push_back({1, "/dev/ttyUSB0", "ftdi_sio", "FTDI", "FT232R <USB>", "A12&345", "0403:6001", ""});
        TAutoDetectDevPara d;
        d.sName = "NIMBO <b>SENSOR</b> & \"US\"";
        d.sArtNo = "7.3100.00.000";
        d.sSW_Version = "01.12";
        d.sId = "00";
        d.sPort = "COM1";
        d.sBaudrate = "19200";
        d.iDatabits = 8;
        R.aDevices.push_back({d, "Velmo_7.3100_NimboSensorUS_NHTFB.ini", "8E9884EA"});
        TReportTerminal T;
        T.Device = R.aDevices.front();
        T.sLine = ReportLineText(d);
        T.aTraffic = {{"2027-01-03 07:00:00.000", TIODataDirection::enWRITE, "00KY4711\r"},
                      {"2027-01-03 07:00:00.020", TIODataDirection::enREAD, "!00KY4711\r"}};
        T.aCommands = {"KY4711", "SV", "01;9C49;10;02;04;00001267;"};
        T.aValues = {{"Temperatur", "12.3", "°C", true}, {"Feuchte", "-", "%", false}};
        T.sTrendCsv = "Zeit;Temperatur [°C]\r\n2027-01-03 07:00:00.000;12.3\r\n";
        R.Terminal = T;
        TReportLogger L;
        L.aState = {{"Station", "KVR01"}, {"HW-ID", "0042"}};
        L.sHwId = "0042";
        L.ConfigText = {"[GenSett]", "StName=KVR<01>"};
        L.sConfigSource = "read now";
        L.aBackups = {"KVR01-0042-20270101-120000.ini"};
        R.Logger = L;
        R.sDefinitionErrorLog = "ReadDeviceINI(x.ini)\r\nError: -5\r\n";
        R.aRunLog = {"07:00:00 sent 00ON896"};
        R.aMissing = {"values: the device did not answer"};
        return R;
    }
    std::string Dir;
};

TEST_F(ReportFilesTest, PageParsesWithItsSectionsEscapedAndSelfContainedAndTheZipReadsBack)
{
    TReportFiles Files;
    std::string sError;
    ASSERT_EQ(WriteServiceReport(Sample(), Dir, Files, sError), 0) << sError;
    EXPECT_EQ(Files.Html.parent_path(), fs::path(Dir));
    EXPECT_EQ(Files.Html.filename().string().rfind(SERVICE_REPORT_PREFIX, 0), 0u);
    test::TReportCheck c;
    c.aSections = {"summary", "missing", "program", "ports", "devices", "terminal", "traffic", "values", "trend",
                   "logger", "logger-state", "logger-diff", "logger-backups", "logger-config", "definition-errors",
                   "run-log"};
    // Texts survive as text: markup in a device's name is shown, not obeyed.
    c.aTexts = {"NIMBO <b>SENSOR</b> & \"US\"", "FT232R <USB>", "StName=KVR<01>", "12.3", "KY***"};
    c.aEntries = {Files.Html.filename().string(), "summary.txt", "traffic.txt", "values.csv", "trend.csv",
                  "logger-state.txt", "logger-configuration.ini", "definition-errors.txt", "run-log.txt"};
    c.aSecrets = {"4711", "896", "1267"};
    const test::TRun r = CheckReport(Files.Html.string(), Files.Zip.string(), c);
    EXPECT_EQ(r.iExit, 0) << r.sOut << r.sErr;
    // The summary is the page's first section.
    EXPECT_EQ(r.sOut.rfind("summary missing program", 0), 0u) << r.sOut;

    // A report of the program alone leaves out the device and logger sections.
    TServiceReport Bare;
    Bare.sCreated = "2027-01-03 07:00:00";
    ASSERT_EQ(WriteServiceReport(Bare, Dir, Files, sError), 0) << sError;
    c = {};
    c.aSections = {"summary", "program", "ports", "devices", "definition-errors", "run-log"};
    c.aAbsent = {"terminal", "traffic", "logger", "missing"};
    const test::TRun b = CheckReport(Files.Html.string(), Files.Zip.string(), c);
    EXPECT_EQ(b.iExit, 0) << b.sOut << b.sErr;
}

std::set<std::string> FolderFiles(const std::string& sDir)
{
    std::set<std::string> a;
    for (const auto& e : fs::directory_iterator(sDir)) a.insert(e.path().filename().string());
    return a;
}

TEST_F(ReportFilesTest, NamesAreNeverReusedAndNothingElseIsLeftBehind)
{
    const TServiceReport R = Sample();
    std::vector<TReportFiles> aWritten(3);
    std::string sError;
    for (TReportFiles& f : aWritten) ASSERT_EQ(WriteServiceReport(R, Dir, f, sError), 0) << sError;
    std::set<std::string> aNames;
    for (const TReportFiles& f : aWritten) {
        aNames.insert(f.Html.filename().string());
        aNames.insert(f.Zip.filename().string());
    }
    EXPECT_EQ(aNames.size(), 6u);
    EXPECT_EQ(FolderFiles(Dir), aNames);  // no temporary file left

    // A chosen name that is taken: refused, the file as it was, nothing new.
    const fs::path Taken = fs::path(Dir) / "mine.zip";
    std::ofstream(Taken) << "keep me";
    TReportFiles Files;
    EXPECT_EQ(WriteServiceReportAt(R, Taken, Files, sError), EEXIST);
    EXPECT_NE(sError.find("mine.zip exists"), std::string::npos) << sError;
    std::ifstream In(Taken);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(In), {}), "keep me");
    aNames.insert("mine.zip");
    EXPECT_EQ(FolderFiles(Dir), aNames);
    // Its page name taken alone refuses the pair too.
    std::ofstream(fs::path(Dir) / "other.html") << "page";
    EXPECT_EQ(WriteServiceReportAt(R, fs::path(Dir) / "other.zip", Files, sError), EEXIST);
    EXPECT_FALSE(fs::exists(fs::path(Dir) / "other.zip"));
}

TEST_F(ReportFilesTest, AFolderThatCannotBeWrittenFailsWithItsReasonAndLeavesNothing)
{
    const TServiceReport R = Sample();
    const fs::path File = fs::path(Dir) / "plain-file";
    std::ofstream(File) << "x";
    TReportFiles Files;
    std::string sError;
    EXPECT_EQ(WriteServiceReport(R, File / SERVICE_REPORT_FOLDER, Files, sError), ENOTDIR);
    EXPECT_NE(sError.find("not a directory"), std::string::npos) << sError;
    EXPECT_EQ(WriteServiceReportAt(R, File / "r.zip", Files, sError), ENOTDIR);
    if (::geteuid() != 0) {  // root writes into a read-only folder anyway
        const fs::path Ro = fs::path(Dir) / "ro";
        fs::create_directory(Ro);
        ::chmod(Ro.c_str(), 0555);
        EXPECT_EQ(WriteServiceReport(R, Ro, Files, sError), EACCES);
        EXPECT_TRUE(fs::is_empty(Ro));
        ::chmod(Ro.c_str(), 0755);
    }
    EXPECT_EQ(FolderFiles(Dir), std::set<std::string>{"plain-file"});
}

TEST_F(ReportFilesTest, LoggerDifferenceIsTakenAgainstItsNewestBackup)
{
    TKvrLines Now;
    ASSERT_TRUE(ReadKvrCfgTextFile(std::string(VELMO_SOURCE_DIR) + "/tests/data/kvr-small-config.txt", Now));
    TKvrLines Older = Now, Newest = Now, Foreign = Now;
    for (std::string& l : Older)
        if (l == "Name_ger=PT100") l = "Name_ger=Older";
    for (std::string& l : Newest)
        if (l == "Name_ger=PT100") l = "Name_ger=PT1000";
    for (std::string& l : Foreign)
        if (l == "Name_ger=PT100") l = "Name_ger=Foreign";
    const TKvrLines State = {"Station", "KVR01", "HW-ID", "0042"};
    ASSERT_FALSE(WriteKvrLoggerBackup(Dir, "KVR01", "0042", Older, 1800000000).empty());
    const std::string sNewest = WriteKvrLoggerBackup(Dir, "KVR01", "0042", Newest, 1800000100);
    ASSERT_FALSE(sNewest.empty());
    // Another logger's backup, written last, is not this logger's.
    ASSERT_FALSE(WriteKvrLoggerBackup(Dir, "KVR99", "0077", Foreign, 1800000200).empty());
    fs::last_write_time(sNewest, fs::file_time_type::clock::now() + std::chrono::seconds(5));

    std::vector<std::string> aMissing;
    const TReportLogger L = MakeReportLogger(State, "0042", Now, "read now", Dir, aMissing, false);
    EXPECT_TRUE(aMissing.empty());
    EXPECT_EQ(L.sNewestBackup, fs::path(sNewest).filename().string());
    ASSERT_EQ(L.aDiff.size(), 1u);
    EXPECT_NE(L.aDiff[0].find("PT1000 -> PT100"), std::string::npos) << L.aDiff[0];
    EXPECT_EQ(L.aBackups.size(), 3u);
    EXPECT_EQ(L.aState.size(), 2u);
    EXPECT_EQ(L.uConfigCrc, GetKvrCfgCrc(Now));

    // A newest backup that is cut short is named, not compared.
    std::ofstream(sNewest, std::ios::trunc) << "[Device0]\r\n";
    aMissing.clear();
    const TReportLogger Cut = MakeReportLogger(State, "0042", Now, "read now", Dir, aMissing, false);
    EXPECT_TRUE(Cut.aDiff.empty());
    ASSERT_EQ(aMissing.size(), 1u);
    EXPECT_NE(aMissing[0].find("cannot be read or is incomplete"), std::string::npos);
}

}  // namespace
}  // namespace velmo
