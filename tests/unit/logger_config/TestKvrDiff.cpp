// The field difference of two configurations and the check that a text is a complete configuration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>

#include "logger_config/KvrChView.h"
#include "logger_config/KvrDiff.h"
#include "logger_config/KvrLists.h"

using namespace velmo;

namespace {

// Checks how two configurations are compared, how the differences are worded and which texts count
// as complete. The tests take the defaults or a fixture file, edit a copy and hand both to
// KvrDiff, whose entries FormatKvrDiffEntry, FormatKvrDiffWords and FormatKvrDiffList turn into
// text. TextOf and DecodeCompleteKvrConfig lead to the configuration text and back, and an empty
// problem list from the latter means the text is complete. Entry order matters, since a change
// that follows from another names its cause by index in the same list.
const std::string kHostile = std::string(VELMO_SOURCE_DIR) + "/tests/data/hostile/";

// Both lists are reset before the defaults go in, so slots the defaults do not fill are in a
// defined state too.
TKvrConfig DefaultConfig()
{
    TKvrConfig c;
    DeInitDevDescList(c.Devices.data());
    DeInitChDescList(c.Channels.data());
    SetDefaultConfiguration(c.Devices.data(), c.Channels.data(), &c.General);
    return c;
}

// Takes the configuration by value, so the generator gets pointers into a copy and the caller's
// records stay as they are.
TKvrLines TextOf(TKvrConfig c) { return GenerateKvrCfgINI(c.Devices.data(), c.Channels.data(), c.General); }

// Keeps the order of the entries, so a comparison with an expected list checks their order as well
// as their text.
std::vector<std::string> Listing(const std::vector<TKvrDiffEntry>& d)
{
    std::vector<std::string> v;
    for (const auto& e : d) v.push_back(FormatKvrDiffEntry(e));
    return v;
}

}  // namespace

TEST(KvrDiff, ModelEditsGiveExactlyTheirFields)
{
    // The expected list is the complete result: an extra entry fails the case just as a missing
    // one does.
    struct TCase {
        const char* sWhat;
        std::function<void(TKvrConfig&)> Edit;
        std::vector<std::string> expected;
    };
    const TKvrConfig base = DefaultConfig();
    // Old values are read from the defaults instead of being written out, so the expected texts
    // follow when a default changes.
    const std::string sName1 = GetChName_ger(&base.Channels[1]);
    const TCase cases[] = {
        {"nothing", [](TKvrConfig&) {}, {}},
        {"channel name (ISO 8859-1 shown as UTF-8)",
         [](TKvrConfig& c) { SetChName_ger(&c.Channels[1], "Temp \xB0" "C"); },
         {"Channel1 (Temp \u00B0C) Name_ger: " + sName1 + " -> Temp \u00B0C"}},
        {"two fields of one channel and the station",
         [](TKvrConfig& c) {
             // The entry shows the stored integer 123 as it is, without applying the limit's
             // scale.
             c.Channels[0].sMaxVal = 123;
             c.Channels[0].uMeasInt = 5;
             SetFixedText(c.General.uStationName, "ST1");
         },
         {"Channel0 (" + GetChName_ger(&base.Channels[0]) + ") MaxVal: " + std::to_string(base.Channels[0].sMaxVal) +
              " -> 123",
          "Channel0 (" + GetChName_ger(&base.Channels[0]) + ") MeasInt: " +
              std::to_string(base.Channels[0].uMeasInt) + " -> 5",
          "GenSett StName:  -> ST1"}},
        {"a device added",
         [](TKvrConfig& c) {
             // Type and description both change here, yet a record that is new as a whole gives
             // one entry, labelled with its new description.
             c.Devices[3].uDevType = enDevType_CommonSensor;
             SetDescStr(&c.Devices[3], "NSX");
         },
         {"Device3 (NSX): added"}},
        {"a channel removed", [](TKvrConfig& c) { c.Channels[1].uChType = enChType_NONE; },
         {"Channel1 (" + sName1 + "): removed"}},
        {"a control byte is shown, not passed on", [](TKvrConfig& c) { SetChUnit_eng(&c.Channels[1], "a\x06" "b"); },
         {"Channel1 (" + sName1 + ") Unit_eng: " + GetChUnit_eng(&base.Channels[1]) + " -> a\\x06b"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.sWhat);
        // Each case edits its own copy, so the edits do not add up.
        TKvrConfig edited = base;
        c.Edit(edited);
        EXPECT_EQ(Listing(KvrDiff(base, edited)), c.expected);
        // The other way round names the same fields.
        EXPECT_EQ(KvrDiff(edited, base).size(), c.expected.size());
    }
}

TEST(KvrDiff, DecodedTextsCompareByFieldNotByLine)
{
    // Keys in another order and in other case decode to the same records: no difference.
    TKvrLines text = TextOf(DefaultConfig());
    std::swap(text[1], text[2]);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 0x7F can have.
    for (char& ch : text[3]) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    TKvrConfig a, b;
    // Both sides go through text and decoder, so something the text does not carry cannot show up
    // as a difference.
    ASSERT_TRUE(DecodeCompleteKvrConfig(TextOf(DefaultConfig()), a).empty());
    ASSERT_TRUE(DecodeCompleteKvrConfig(text, b).empty());
    EXPECT_TRUE(KvrDiff(a, b).empty());
}

TEST(KvrDiff, CodedValuesReadAsOnTheirPages)
{
    // The MZ40 lists are UTF-8, the records' own texts ISO 8859-1: each comes out once, as UTF-8.
    struct TCase {
        uint8_t uUnit;
        const char* sShown;
        const char* sShownEng;  // through the English table
    };
    // Units 3 and 29 read the same in both languages. Index 0 has a different text in each, which
    // shows that the English text really comes from its own table.
    const TCase cases[] = {{3, "\u00B0C", "\u00B0C"},
                           {29, "\u00B5mol/m\u00B2s", "\u00B5mol/m\u00B2s"},
                           {0, "Unbekannte Einheit", "unknown unit"}};
    const TKvrConfig base = DefaultConfig();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.sShown);
        TKvrConfig edited = base;
        edited.Channels[0].uMZ40_Unit_Index = c.uUnit;
        // If the default already has the unit of this case, setting it would change nothing.
        // Another unit is taken then, 0 or, for case 0, 3, and the unit under test stands on the
        // old side. With a default of 3, case 3 compares 3 with 0.
        if (base.Channels[0].uMZ40_Unit_Index == c.uUnit) edited.Channels[0].uMZ40_Unit_Index = c.uUnit ? 0 : 3;
        const std::vector<TKvrDiffEntry> d = KvrDiff(base, edited);
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0].sKey, "Mz40Unit");
        // Tells which side of the entry holds the unit under test, and so which pair of texts to
        // check.
        const bool bNew = edited.Channels[0].uMZ40_Unit_Index == c.uUnit;
        EXPECT_EQ(bNew ? d[0].sNewText : d[0].sOldText, c.sShown);
        EXPECT_EQ(bNew ? d[0].sNewTextEng : d[0].sOldTextEng, c.sShownEng);
    }
}

TEST(KvrDiff, IncompleteTextsSayWhatIsMissing)
{
    const TKvrLines full = TextOf(DefaultConfig());
    TKvrConfig c;
    ASSERT_TRUE(DecodeCompleteKvrConfig(full, c).empty());

    // Cut in the middle of a line of a channel section: that section's rest and the general settings are missing.
    std::string sAll;
    for (const auto& l : full) sAll += l + "\r\n";
    // The inner search skips the MaxVal line of earlier sections. Adding 3 ends the text after
    // "Max", so the last line has neither its full key nor a value, and MaxVal must count as
    // missing.
    const size_t uCut = sAll.find("MaxVal=", sAll.find("[Channel1]")) + 3;
    const TKvrLines truncated = SplitKvrText(sAll.substr(0, uCut));
    // Random bytes, fixed seed.
    std::mt19937 rng(7);
    std::string sRandom(400, '\0');
    // The standard fixes the sequence of mt19937 for a given seed, so a failure can be repeated.
    // The cast keeps the low eight bits of each number.
    for (char& ch : sRandom) ch = static_cast<char>(rng());
    // A channel of a device that has no section.
    TKvrConfig orphan = DefaultConfig();
    // The default configuration writes no section for device 4, so the reference leads nowhere.
    orphan.Channels[1].uDevDescIndex = 4;

    struct TCase {
        const char* sWhat;
        TKvrLines lines;
        std::vector<std::string> expected;  // each must appear in the problems
    };
    auto FileLines = [](const std::string& s) {
        TKvrLines l;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to
        // return the lines.
        EXPECT_TRUE(ReadKvrCfgTextFile(kHostile + s, l));
        return l;
    };
    const TCase cases[] = {
        {"empty", FileLines("kvr-empty.txt"), {"no configuration sections"}},
        {"NUL bytes only", FileLines("kvr-nul-only.txt"), {"no configuration sections"}},
        {"no sections", FileLines("kvr-no-sections.txt"), {"no configuration sections"}},
        {"unknown section", FileLines("kvr-unknown-section.txt"),
         {"[Foo7] is no configuration section", "no [GenSett] section", "[Device0] lacks ComPortNo"}},
        {"random bytes", SplitKvrText(sRandom), {"no configuration sections"}},
        {"truncated", truncated, {"[Channel1] lacks MaxVal, MaxVSc", "no [GenSett] section"}},
        {"orphan channel", TextOf(orphan), {"[Channel1] refers to [Device4], which is missing"}},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.sWhat);
        const std::vector<std::string> problems = DecodeCompleteKvrConfig(k.lines, c);
        // The problems are joined into one text, so an expected part may be just the beginning of
        // a longer message, and a failure prints all of them.
        std::string sAll2;
        for (const auto& p : problems) sAll2 += p + "\n";
        for (const std::string& e : k.expected) EXPECT_NE(sAll2.find(e), std::string::npos) << sAll2;
    }
}

// The result names section and key of the field that holds the byte, and is empty if there is
// none.
TEST(KvrDiff, ControlByteFieldIsNamed)
{
    TKvrConfig c = DefaultConfig();
    EXPECT_EQ(KvrCfgControlByteField(TextOf(c)), "");
    SetChName_eng(&c.Channels[1], "Wind\x01");
    EXPECT_EQ(KvrCfgControlByteField(TextOf(c)), "[Channel1] Name_eng");
    // Starts again from the defaults, so the byte in the channel name is gone before the station
    // name is tested.
    c = DefaultConfig();
    // DEL, 0x7F, counts as a control byte although it lies above the printable ASCII characters.
    SetFixedText(c.General.uStationName, "A\x7F");
    EXPECT_EQ(KvrCfgControlByteField(TextOf(c)), "[GenSett] StName");
}

TEST(KvrDiff, InTheTechniciansWordsWithFollowingChangesGrouped)
{
    // The logger of the window tests: the logger's own channels, a NimboSensor (NSX) on COM2.
    TKvrLines lines;
    ASSERT_TRUE(ReadKvrCfgTextFile(std::string(VELMO_SOURCE_DIR) + "/tests/gui/logger_config/fixtures/small_logger.txt",
                                   lines));
    TKvrConfig logger;
    ASSERT_TRUE(DecodeCompleteKvrConfig(lines, logger).empty());
    // Numbers the archives of the base first, so that the numbering differences found later come
    // from the edits and not from the file.
    AssignArchiveNumbers(logger.Channels.data());
    const int iWind = 2;
    ASSERT_EQ(GetChName_ger(&logger.Channels[iWind]), "Windgeschw.");

    TKvrConfig pc = logger;
    // No archive number is edited in this copy, nor is it renumbered here. The ArchInd entries
    // expected below therefore come from KvrDiff, which works out the numbering itself.
    pc.Channels[iWind].uChType = enChType_INST_VALUE;  // "MEAN" -> "Instantaneous": no archive, the others renumber
    // The timeout is stored in steps of 20 ms: 13 reads as 260 ms.
    pc.Devices[1].uTimeout = 13;
    pc.General.uTS2_Begin = 63000;
    pc.General.iCOM2_Baudrate_Index = 4;
    pc.Channels[0].sGain_4 = 2000000;  // polynomial x coefficient (scale 6): 1 -> 2
    const std::vector<TKvrDiffEntry> d = KvrDiff(logger, pc);

    std::vector<std::string> words;
    for (const auto& e : d) words.push_back(FormatKvrDiffWords(e));
    // Compares whole lines, so place, caption, both values and the bracket must all match.
    auto Has = [&](const std::string& s) { return std::find(words.begin(), words.end(), s) != words.end(); };
    const std::string sOldTo = std::to_string(logger.Devices[1].uTimeout * 20) + " ms";
    // The words show converted values, while the bracket keeps record, key and the numbers as
    // stored: 260 ms outside, 13 inside.
    EXPECT_TRUE(Has("COM2 / NSX: Timeout: " + sOldTo + " \u2192 260 ms [Device1 TO " +
                    std::to_string(logger.Devices[1].uTimeout) + "\u219213]"))
        << ::testing::PrintToString(words);
    EXPECT_TRUE(Has("COM2 / NSX \u2014 Kanal Windgeschw.: Kanaltyp: MEAN \u2192 Instantaneous [Channel2 Type 1\u21928]"))
        << ::testing::PrintToString(words);
    char aOldBegin[16];
    // The time is stored as the decimal digits hhmmss: 63000 gives 63000 / 10000 = 6, 63000 / 100
    // % 100 = 30 and 63000 % 100 = 0, shown as 06:30:00. The remainders keep each part to two
    // digits, so the buffer is large enough.
    std::snprintf(aOldBegin, sizeof aOldBegin, "%02u:%02u:%02u", logger.General.uTS2_Begin / 10000 % 100,
                  logger.General.uTS2_Begin / 100 % 100, logger.General.uTS2_Begin % 100);
    EXPECT_TRUE(Has(std::string("General Settings: Zeitscheibe 2: Beginn: ") + aOldBegin + " \u2192 06:30:00 [GenSett TS2B " +
                    std::to_string(logger.General.uTS2_Begin) + "\u219263000]"))
        << ::testing::PrintToString(words);
    // The checks in the loop run only for entries that exist. These flags make a missing entry
    // fail as well.
    bool bBaud = false, bPoly = false;
    for (const auto& e : d) {
        if (e.sKey == "COM2_BR") {
            bBaud = true;
            // The setting lies in the general record but is placed under its port, while its page
            // remains the general one.
            EXPECT_EQ(e.sPlace, "COM2");
            EXPECT_EQ(KvrDiffCaption(e), "COM2-Baudrate");
            EXPECT_EQ(e.sNewText, "19200Bd");
            EXPECT_EQ(e.Page, TKvrDiffPage::enGeneral);
        }
        if (e.sKey == "GaD") {
            bPoly = true;
            EXPECT_EQ(KvrDiffCaption(e), "Polynom: x");
            // The mask drops the top bit of the scale byte before it is used as a scale. 2000000
            // with scale 6 gives 2.
            EXPECT_EQ(e.sNewText, KvrFormatGeneral(ScaledIntToReal(2000000, pc.Channels[0].uGain4_Lcd_Scale & 0x7F)));
            EXPECT_EQ(e.Page, TKvrDiffPage::enChannel);
        }
    }
    EXPECT_TRUE(bBaud && bPoly);

    // The archive numbers that follow from the type change stand under it, and say so; none stands alone.
    size_t uType = d.size();
    int iFollowing = 0;
    for (size_t i = 0; i < d.size(); ++i) {
        if (d[i].sKey == "Type") uType = i;
        if (d[i].sKey == "ArchInd") {
            ++iFollowing;
            EXPECT_EQ(d[i].iCause, static_cast<int>(uType)) << FormatKvrDiffWords(d[i]);
            EXPECT_GT(i, uType);
            EXPECT_EQ(KvrDiffCaption(d[i]), "Archivnummer");
        } else {
            // An iCause of -1 marks a change that stands on its own.
            EXPECT_EQ(d[i].iCause, -1);
        }
    }
    EXPECT_GT(iFollowing, 0);
    const std::string sList = FormatKvrDiffList(d);
    // In the list, the reason is indented by four blanks under the causing change, and the changes
    // that follow from it by six.
    EXPECT_NE(sList.find("    " + std::string(KVR_DIFF_FOLLOWS_ARCHIVES) + ":\n      "), std::string::npos) << sList;

    // A new sensor with its channels: the renumbering of the existing channels follows from it.
    TKvrConfig grown = logger;
    // The new sensor is a copy of an existing one in a free slot. Description and port are then
    // changed so that its entries can be told from those of the original.
    grown.Devices[3] = grown.Devices[1];
    SetDescStr(&grown.Devices[3], "HTB");
    grown.Devices[3].uComPortNo = enCOM1;
    const int iNew = AddCh(KVR_GROUP_COM1, -1, grown.Channels.data(), KVR_ADD_CH_NEW, 3, grown.Devices.data());
    // The result is used as an index into the channel list below, so a negative one has to end the
    // test here.
    ASSERT_GE(iNew, 0);
    SetChName_ger(&grown.Channels[iNew], "Lufttemperatur");
    SetChName_eng(&grown.Channels[iNew], "Air temp.");
    grown.Channels[iNew].uCalcInt = 0;
    const std::vector<TKvrDiffEntry> g = KvrDiff(logger, grown);
    ASSERT_FALSE(g.empty());
    // The added sensor must be entry 0, because the renumbered channels below are expected to name
    // index 0 as their cause.
    EXPECT_EQ(FormatKvrDiffWords(g[0]), "COM1 / HTB: Sensor hinzugef\u00FCgt [Device3]");
    int iRenumbered = 0;
    for (size_t i = 1; i < g.size(); ++i) {
        if (g[i].sKey == "ArchInd") {
            ++iRenumbered;
            EXPECT_EQ(g[i].iCause, 0);
        }
    }
    EXPECT_GT(iRenumbered, 1);  // the existing channels' numbers moved
    bool bChannelAdded = false;
    for (const auto& e : g) {
        // The slot AddCh chose is part of the expected text, so a channel reported under another
        // number is not accepted.
        if (FormatKvrDiffWords(e) != "COM1 / HTB \u2014 Kanal Lufttemperatur: Kanal hinzugef\u00FCgt [Channel" +
                                         std::to_string(iNew) + "]")
            continue;
        bChannelAdded = true;
        EXPECT_EQ(e.sPlaceEng, "COM1 / HTB \u2014 Channel Air temp.");  // the English tree's name
    }
    EXPECT_TRUE(bChannelAdded);
    for (const auto& e : g) {
        // The place of the sensor's own entry consists of port and description only, which are the
        // same in both languages.
        if (e.sRecord == "Device3") {
            EXPECT_EQ(e.sPlaceEng, e.sPlace);
        }
    }
}

// A limit is stored as a number and its scale: each changed part is named so the two lines differ, and a change of
// the scale alone still says which limit it gives.
TEST(KvrDiff, LimitNumberAndScaleAreNamedApart)
{
    const TKvrConfig base = DefaultConfig();
    // Builds a configuration whose first channel has the given limits. The scale has to be set
    // before the number, which is the limit times ten to that scale: 12.5 with scale 8 gives
    // 1250000000, which still fits into 32 bits. Rounding keeps a power or product that is
    // slightly off from losing one when it is cut to an integer.
    auto Limits = [&](double dMax, double dMin) {
        TKvrConfig c = base;
        ChannelDesc_t& ch = c.Channels[0];
        ch.uMaxVal_Scale = static_cast<uint8_t>(GetGainScaleValue(dMax));
        ch.sMaxVal = static_cast<int32_t>(std::llround(dMax * std::pow(10.0, ch.uMaxVal_Scale)));
        ch.uMinVal_Scale = static_cast<uint8_t>(GetGainScaleValue(dMin));
        ch.sMinVal = static_cast<int32_t>(std::llround(dMin * std::pow(10.0, ch.uMinVal_Scale)));
        return c;
    };
    struct {
        const char* sCase;
        double dMaxOld, dMaxNew;
        std::vector<std::string> aWords;
    } const aCases[] = {
        // 100 (1000000000, scale 7) -> 12.5 (1250000000, scale 8): number and scale change.
        {"both", 100, 12.5, {"Maximalwert: 100 \u2192 12.5", "Maximalwert: Skala: 7 (100) \u2192 8 (12.5)"}},
        // 100 -> 1000 is 1000000000 with scale 7 -> 6: only the scale changes.
        {"scale only", 100, 1000, {"Maximalwert: Skala: 7 (100) \u2192 6 (1000)"}},
    };
    for (const auto& c : aCases) {
        const std::vector<TKvrDiffEntry> d = KvrDiff(Limits(c.dMaxOld, -5), Limits(c.dMaxNew, -5));
        std::vector<std::string> aWords;
        for (const auto& e : d) {
            const std::string s = FormatKvrDiffWords(e);
            // Cuts off the place before the first ": " and the bracket with the stored values,
            // which leaves caption and values.
            aWords.push_back(s.substr(s.find(": ") + 2, s.find(" [") - s.find(": ") - 2));
        }
        EXPECT_EQ(aWords, c.aWords) << c.sCase;
    }
    // Going from -5 to -25 changes number and scale of the minimum, so two entries are due, the
    // number first.
    const std::vector<TKvrDiffEntry> d = KvrDiff(Limits(100, -5), Limits(100, -25));
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(KvrDiffCaption(d[0]), "Minimalwert");
    EXPECT_EQ(KvrDiffCaption(d[1]), "Minimalwert: Skala");
}

TEST(KvrDiff, ADeletedChannelIsOneChangeAndTheChannelsAfterItMoveUpUnderIt)
{
    TKvrLines lines;
    ASSERT_TRUE(ReadKvrCfgTextFile(std::string(VELMO_SOURCE_DIR) + "/tests/gui/logger_config/fixtures/small_logger.txt",
                                   lines));
    TKvrConfig logger;
    ASSERT_TRUE(DecodeCompleteKvrConfig(lines, logger).empty());
    AssignArchiveNumbers(logger.Channels.data());
    // Counted from the fixture, so the number of moves expected below follows the file.
    int iUsed = 0;
    for (const auto& c : logger.Channels) iUsed += KvrChannelInUse(c) ? 1 : 0;
    ASSERT_GT(iUsed, 3);
    TKvrConfig pc = logger;
    DeleteCh(pc.Channels.data(), 1);  // "Analog IN 1": every later channel moves up one place

    const std::vector<TKvrDiffEntry> d = KvrDiff(logger, pc);
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(FormatKvrDiffWords(d[0]), "Fixed I/O-channels \u2014 Kanal Analog IN 1: Kanal entfernt [Channel1]");
    int iMoved = 0;
    for (size_t i = 1; i < d.size(); ++i) {
        EXPECT_EQ(d[i].iCause, 0) << FormatKvrDiffWords(d[i]);  // nothing stands on its own
        // Renumbered archives also follow from the deletion. A move concerns the whole record and
        // has no key, which tells the two apart.
        if (d[i].sFollows == KVR_DIFF_FOLLOWS_SHIFT && d[i].sKey.empty()) ++iMoved;
    }
    // Channel 0 keeps its place and channel 1 is gone; the others move. With six channels in use
    // that makes four moves.
    EXPECT_EQ(iMoved, iUsed - 2);  // all after the deleted one
    // The bracket names the slot the channel has now, then the way there from its old one.
    EXPECT_EQ(FormatKvrDiffWords(d[1]),
              "COM2 / NSX \u2014 Kanal " + GetChName_ger(&logger.Channels[2]) +
                  ": Kanalnummer: Kanal 2 \u2192 Kanal 1 [Channel1 Channel2\u2192Channel1]")
        << FormatKvrDiffList(d);
    const std::string sList = FormatKvrDiffList(d);
    EXPECT_NE(sList.find("    " + std::string(KVR_DIFF_FOLLOWS_SHIFT) + ":\n"), std::string::npos) << sList;
    // An edit on top of the deletion is not taken for a move: each slot is compared as it stands.
    SetChName_ger(&pc.Channels[2], "Neu");
    // After the deletion slot 2 holds the former channel 3, now under another name. This one
    // mismatch ends the reading as a shift for the whole list, including slots that were not
    // edited.
    const std::vector<TKvrDiffEntry> e = KvrDiff(logger, pc);
    EXPECT_TRUE(std::none_of(e.begin(), e.end(), [](const TKvrDiffEntry& x) { return x.sFollows == KVR_DIFF_FOLLOWS_SHIFT; }))
        << FormatKvrDiffList(e);
}
