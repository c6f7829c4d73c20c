// The channel table document: which channels, in which order and language, and text that survives XML.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "logger_config/KvrChannelTable.h"

using namespace velmo;

namespace {

// Checks the channel table export from the channel records to the files on disk. Each test builds
// a TTableLists, turns its records into rows with KvrChannelTableRows for one language, and then
// looks at the rows, at the texts KvrChannelTableFodt and KvrChannelTableHtml make of them, or at
// what WriteKvrChannelTable leaves in a temporary folder. The constructor resets the whole list
// before it fills three slots, and the row counts, cell counts and text positions expected later
// depend on exactly these three channels.
struct TTableLists {
    TChDescList ch{};
    TTableLists()
    {
        DeInitChDescList(ch.data());
        auto use = [&](int i, const char* sGer, const char* sUnitGer, const char* sEng, const char* sUnitEng, int iMeas,
                       int iCalc) {
            ch[i].uChType = 1;
            SetChName_ger(&ch[i], sGer);
            SetChUnit_ger(&ch[i], sUnitGer);
            SetChName_eng(&ch[i], sEng);
            SetChUnit_eng(&ch[i], sUnitEng);
            ch[i].uMeasInt = static_cast<uint8_t>(iMeas);
            ch[i].uCalcInt = static_cast<uint8_t>(iCalc);
        };
        // The literal is split after \xB0 because a hex escape takes in every hex digit that
        // follows, and C is one. The last two numbers are indexes into the measuring and storing
        // interval tables.
        use(0, "Temperatur", "\xB0" "C", "Temperature", "\xB0" "C", 2, 6);
        use(3, "Wind<&>", "m/s", "Wind", "m/s", 0, 0);  // a gap before it: list order, not a count
        // The empty unit must not cost the channel its row.
        use(7, "Gl\xFC" "hen", "", "Glow", "", 24, 17);
    }
};

TEST(KvrChannelTable, ChannelsInUseInListOrderInTheChosenLanguage)
{
    TTableLists l;
    const auto ger = KvrChannelTableRows(l.ch.data(), true);
    // Slots 0, 3 and 7 become rows 0, 1 and 2: a row's index is not its channel number.
    ASSERT_EQ(ger.size(), 3u);
    EXPECT_EQ(ger[0].sName, "Temperatur");
    EXPECT_EQ(ger[0].sUnit, "\u00B0C");  // the logger's ISO 8859-1 bytes become UTF-8
    EXPECT_EQ(ger[0].sMeasInterval, std::string(TMeasTimeInterval_str[2]));
    EXPECT_EQ(ger[0].sCalcInterval, std::string(TStoreTimeInterval_str[6]));
    EXPECT_EQ(ger[1].sName, "Wind<&>");
    EXPECT_EQ(ger[2].sName, "Gl\u00FChen");
    EXPECT_EQ(ger[2].sMeasInterval, std::string(TMeasTimeInterval_str[24]));
    const auto eng = KvrChannelTableRows(l.ch.data(), false);
    ASSERT_EQ(eng.size(), 3u);
    EXPECT_EQ(eng[2].sName, "Glow");
}

TEST(KvrChannelTable, DocumentsCarryHeadingHeaderAndEscapedRowsInOrder)
{
    TTableLists l;
    const auto rows = KvrChannelTableRows(l.ch.data(), true);
    for (const std::string& doc : {KvrChannelTableFodt(rows), KvrChannelTableHtml(rows)}) {
        // The "</" ties the match to the end of an element. The bare word also ends the
        // introductory sentence, where a full stop follows it.
        const size_t h = doc.find("Messwerte</");
        const size_t intro = doc.find("Der Datalogger erfasst die nachfolgenden Messwerte.");
        const size_t head = doc.find("Berechnungszeitraum");
        const size_t r0 = doc.find("Temperatur");
        const size_t r1 = doc.find("Wind&lt;&amp;&gt;");
        const size_t r2 = doc.find("Gl\u00FChen");
        ASSERT_NE(h, std::string::npos);
        EXPECT_LT(h, intro);
        EXPECT_LT(intro, head);
        EXPECT_LT(head, r0);
        EXPECT_LT(r0, r1);
        EXPECT_LT(r1, r2);
        EXPECT_EQ(doc.find("Wind<&>"), std::string::npos);  // never raw markup from a channel name
    }
    const std::string fodt = KvrChannelTableFodt(rows);
    auto count = [&](const std::string& s) {
        size_t n = 0;
        for (size_t p = fodt.find(s); p != std::string::npos; p = fodt.find(s, p + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("<table:table-row>"), 4u);  // header + three channels
    EXPECT_EQ(count("<table:table-row>"), count("</table:table-row>"));
    // Four rows of four cells: name, unit, measuring interval and calculation interval. The blank
    // in the pattern matches opening tags only.
    EXPECT_EQ(count("<table:table-cell "), 16u);
}

TEST(KvrChannelTable, WritesBothFilesAndReportsAnUnwritableFolder)
{
    TTableLists l;
    // The process ID keeps test processes that run at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("kvr-table-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string base = (dir / "Kanaltabelle").string();
    ASSERT_EQ(WriteKvrChannelTable(base, KvrChannelTableRows(l.ch.data(), true)), 0);
    std::ifstream f(base + ".fodt", std::ios::binary);
    const std::string s((std::istreambuf_iterator<char>(f)), {});
    EXPECT_EQ(s, KvrChannelTableFodt(KvrChannelTableRows(l.ch.data(), true)));
    EXPECT_TRUE(std::filesystem::exists(base + ".html"));
    EXPECT_FALSE(std::filesystem::exists(base + ".fodt.tmp"));
    // The parent folder does not exist, so no file can be created there.
    EXPECT_EQ(WriteKvrChannelTable((dir / "missing" / "x").string(), {}), -1);
    std::filesystem::remove_all(dir);
}

// A planted link at a name the writer could use is never written through, and a write that fails (here: the
// process's file size limit) leaves neither a temporary file nor a changed document behind.
TEST(KvrChannelTable, ExportIgnoresPlantedNamesAndLeavesNothingOnAWriteError)
{
    TTableLists l;
    const auto dir = std::filesystem::temp_directory_path() / ("kvr-table-safe-" + std::to_string(::getpid()));
    // A folder left by an aborted run with the same process ID would make create_symlink throw.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string base = (dir / "Kanaltabelle").string();
    // The unnamed stream closes at the end of the statement, so the content is on disk before the
    // link points to it.
    std::ofstream(dir / "victim") << "keep";
    std::filesystem::create_symlink(dir / "victim", base + ".fodt.tmp");
    ASSERT_EQ(WriteKvrChannelTable(base, KvrChannelTableRows(l.ch.data(), true)), 0);
    auto read = [](const std::filesystem::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(f)), {});
    };
    EXPECT_EQ(read(dir / "victim"), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(base + ".fodt"));
    const std::string sGood = read(base + ".fodt");
    EXPECT_EQ(sGood, KvrChannelTableFodt(KvrChannelTableRows(l.ch.data(), true)));

    // This removes the link, not its target. With the victim gone too, the listing at the end can
    // be compared exactly.
    std::filesystem::remove(base + ".fodt.tmp");
    std::filesystem::remove(dir / "victim");
    struct rlimit Old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &Old), 0);
    // A write beyond the size limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write fails with an error instead.
    auto* OldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit Small = Old;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without privileges.
    Small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &Small), 0);
    // English rows differ from the German ones on disk, so a document that was replaced after all
    // would show.
    const int iRes = WriteKvrChannelTable(base, KvrChannelTableRows(l.ch.data(), false));
    ::setrlimit(RLIMIT_FSIZE, &Old);
    ::signal(SIGXFSZ, OldHandler);
    // Limit and handler are restored before the first expectation, because both apply to the whole
    // process.
    EXPECT_EQ(iRes, -1);
    EXPECT_EQ(read(base + ".fodt"), sGood);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // A directory is listed in no particular order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Kanaltabelle.fodt", "Kanaltabelle.html"}));
    std::filesystem::remove_all(dir);
}

}  // namespace
