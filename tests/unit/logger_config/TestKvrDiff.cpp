// The field difference of two configurations and the check that a text is a complete configuration.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>

#include "logger_config/KvrDiff.h"
#include "logger_config/KvrLists.h"

using namespace velmo;

namespace {

// Configurations are compared as decoded records, and texts are checked for being complete before
// they count as a configuration. DefaultConfig supplies the starting point, TextOf writes it as
// lines, and DecodeCompleteKvrConfig reads lines back and returns a list of problems that is empty
// when nothing is missing. KvrDiff takes two records and gives one entry per difference, which
// Listing turns into text. Tests edit copies, so the unedited configuration remains as the
// reference.
const std::string kHostile = std::string(VELMO_SOURCE_DIR) + "/tests/data/hostile/";

TKvrConfig DefaultConfig()
{
    TKvrConfig c;
    DeInitDevDescList(c.Devices.data());
    DeInitChDescList(c.Channels.data());
    // Fills in the defaults after both lists have been cleared; in the other order the clearing
    // would remove them again.
    SetDefaultConfiguration(c.Devices.data(), c.Channels.data(), &c.General);
    return c;
}

// Taken by value, so the generator gets arrays it may write to while the caller's configuration
// stays untouched.
TKvrLines TextOf(TKvrConfig c) { return GenerateKvrCfgINI(c.Devices.data(), c.Channels.data(), c.General); }

// Keeps the order of the entries, so a comparison with the expected list checks the order too.
std::vector<std::string> Listing(const std::vector<TKvrDiffEntry>& d)
{
    std::vector<std::string> v;
    for (const auto& e : d) v.push_back(FormatKvrDiffEntry(e));
    return v;
}

}  // namespace

TEST(KvrDiff, ModelEditsGiveExactlyTheirFields)
{
    struct TCase {
        const char* sWhat;
        std::function<void(TKvrConfig&)> Edit;
        std::vector<std::string> expected;
    };
    const TKvrConfig base = DefaultConfig();
    const std::string sName1 = GetChName_ger(&base.Channels[1]);
    const TCase cases[] = {
        {"nothing", [](TKvrConfig&) {}, {}},
        {"channel name (ISO 8859-1 shown as UTF-8)",
         [](TKvrConfig& c) { SetChName_ger(&c.Channels[1], "Temp \xB0" "C"); },
         {"Channel1 (Temp \u00B0C) Name_ger: " + sName1 + " -> Temp \u00B0C"}},
        {"two fields of one channel and the station",
         [](TKvrConfig& c) {
             // The old values in the expected text are read from the base, so other defaults would
             // not break the case. The station name was empty before, which leaves two blanks in
             // front of the arrow.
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
        // Each edit starts from the unchanged base, so edits do not add up.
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
    // The cast is needed because toupper is undefined for negative values, which a char above 0x7F
    // can have.
    for (char& ch : text[3]) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    TKvrConfig a, b;
    ASSERT_TRUE(DecodeCompleteKvrConfig(TextOf(DefaultConfig()), a).empty());
    // Both texts must decode without a problem first; otherwise two failed decodes could look
    // equal.
    ASSERT_TRUE(DecodeCompleteKvrConfig(text, b).empty());
    EXPECT_TRUE(KvrDiff(a, b).empty());
}

TEST(KvrDiff, IncompleteTextsSayWhatIsMissing)
{
    const TKvrLines full = TextOf(DefaultConfig());
    TKvrConfig c;
    ASSERT_TRUE(DecodeCompleteKvrConfig(full, c).empty());

    // Cut in the middle of a line of a channel section: that section's rest and the general settings are missing.
    std::string sAll;
    for (const auto& l : full) sAll += l + "\r\n";
    // The inner search skips the MaxVal of earlier channels. Cutting three characters in leaves
    // "Max", so MaxVal itself is reported as missing along with the keys after it.
    const size_t uCut = sAll.find("MaxVal=", sAll.find("[Channel1]")) + 3;
    const TKvrLines truncated = SplitKvrText(sAll.substr(0, uCut));
    // Random bytes, fixed seed.
    std::mt19937 rng(7);
    std::string sRandom(400, '\0');
    for (char& ch : sRandom) ch = static_cast<char>(rng());
    // A channel of a device that has no section.
    TKvrConfig orphan = DefaultConfig();
    // The default configuration has no device 4, so the generated text refers to a section it does
    // not contain.
    orphan.Channels[1].uDevDescIndex = 4;

    struct TCase {
        const char* sWhat;
        TKvrLines lines;
        std::vector<std::string> expected;  // each must appear in the problems
    };
    // An unreadable file fails the test here, so it cannot pass for an empty configuration.
    auto FileLines = [](const std::string& s) {
        TKvrLines l;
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
        std::string sAll2;
        for (const auto& p : problems) sAll2 += p + "\n";
        // Searches the joined problems for a part of the text, so a case may report more than it
        // lists.
        for (const std::string& e : k.expected) EXPECT_NE(sAll2.find(e), std::string::npos) << sAll2;
    }
}

TEST(KvrDiff, ControlByteFieldIsNamed)
{
    TKvrConfig c = DefaultConfig();
    // An empty result means that no field holds a control byte; otherwise the section and the key
    // are returned.
    EXPECT_EQ(KvrCfgControlByteField(TextOf(c)), "");
    SetChName_eng(&c.Channels[1], "Wind\x01");
    EXPECT_EQ(KvrCfgControlByteField(TextOf(c)), "[Channel1] Name_eng");
    // Back to the defaults, as the channel name from above would otherwise still be there to be
    // found.
    c = DefaultConfig();
    // 0x7F counts as a control byte too, although it lies above the printable characters.
    SetFixedText(c.General.uStationName, "A\x7F");
    EXPECT_EQ(KvrCfgControlByteField(TextOf(c)), "[GenSett] StName");
}
