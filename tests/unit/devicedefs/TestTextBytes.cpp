/*
 * Checks the helpers that turn bytes into hex, trim text, compare it without regard to case and
 * parse integers. The tests share no state and call free functions with fixed inputs, chosen
 * mostly at the edges where a neighbouring character or value must give another result. Comparison
 * and parsing are driven by tables, so a new case there is one more row.
 */
#include <gtest/gtest.h>

#include "devicedefs/TextBytes.h"

using namespace velmo;

TEST(TextBytes, HexDigitsAndTexts)
{
    EXPECT_EQ(HexDigitValue('0'), 0);
    EXPECT_EQ(HexDigitValue('9'), 9);
    EXPECT_EQ(HexDigitValue('a'), 10);
    EXPECT_EQ(HexDigitValue('F'), 15);
    // In ASCII '/' and ':' enclose the digits, '@' and 'G' enclose A to F, and '`' and 'g' enclose
    // a to f, so a range that is off by one is caught.
    for (char c : {'g', 'G', '/', ':', '@', '`', ' ', '\0'}) EXPECT_EQ(HexDigitValue(c), -1) << c;

    EXPECT_EQ(HexText(0, 2), "00");
    EXPECT_EQ(HexText(0xAB, 2), "AB");
    EXPECT_EQ(HexText(0x1F, 4), "001F");
    EXPECT_EQ(HexText(0x12345, 2), "12345");  // at least, never cut
    EXPECT_EQ(HexText(0xFFFFFFFFFFFFFFFFull, 1), "FFFFFFFFFFFFFFFF");

    // The explicit length is needed: without it the string would end at the leading zero byte and
    // be empty.
    const std::string sBytes("\x00\x7F\x80\xFF", 4);
    EXPECT_EQ(BytesToHex(sBytes), "007F80FF");
    // BytesToHex puts the separator after each byte, the last one included; BytesToHexJoined puts
    // it only between bytes.
    EXPECT_EQ(BytesToHex(sBytes, " "), "00 7F 80 FF ");
    EXPECT_EQ(BytesToHexJoined(sBytes, " "), "00 7F 80 FF");
    EXPECT_EQ(BytesToHexJoined("", " "), "");
}

TEST(TextBytes, TrimKindsDifferInControlCharacters)
{
    EXPECT_EQ(Trim(" \t\r\n ab c\x01 "), "ab c");
    // TrimSpaceTab stops at the first character that is neither space nor tab, so \r\n and \x01
    // stay; Trim removes them at the ends.
    EXPECT_EQ(TrimSpaceTab(" \t\r\n ab c\x01 "), "\r\n ab c\x01");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(TrimSpaceTab(""), "");
}

// Only ASCII letters fold: the neighbours that differ from a letter pair by the same bit stay apart.
TEST(TextBytes, SameTextFoldsAsciiLettersOnly)
{
    const struct {
        std::string_view a, b;
        bool bSame;
    } cases[] = {
        {"Device1", "DEVICE1", true},
        {"general settings", "General Settings", true},
        {"", "", true},
        {"abc", "abd", false},
        {"ab", "abc", false},
        {"[", "{", false},
        {"@", "`", false},
        {"\xC3\xA4", "\xC3\x84", false} /* ä, Ä */,
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SameText(c.a, c.b), c.bSame) << c.a << " / " << c.b;
        // The swapped call checks that the order of the arguments does not matter.
        EXPECT_EQ(SameText(c.b, c.a), c.bSame) << c.b << " / " << c.a;
    }
}

TEST(TextBytes, IntegerParsingTakesTheWholeTextOnly)
{
    struct TCase {
        const char* s;
        std::optional<int32_t> strict;
        std::optional<int32_t> withPlus;
    };
    const TCase aCases[] = {
        {"0", 0, 0},
        {"-17", -17, -17},
        {"+17", std::nullopt, 17},
        {"2147483647", 2147483647, 2147483647},
        {"-2147483648", INT32_MIN, INT32_MIN},
        {"2147483648", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"+-1", std::nullopt, std::nullopt},
        {"-+1", std::nullopt, std::nullopt},
        {" 1", std::nullopt, std::nullopt},
        {"1 ", std::nullopt, std::nullopt},
        {"12a", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
    };
    for (const TCase& c : aCases) {
        // The two parsers differ only in the row "+17": ParseInt rejects a leading plus,
        // ParseSignedInt accepts it.
        EXPECT_EQ(ParseInt<int32_t>(c.s), c.strict) << c.s;
        EXPECT_EQ(ParseSignedInt<int32_t>(c.s), c.withPlus) << c.s;
    }
    EXPECT_EQ(ParseInt<uint32_t>("-1"), std::nullopt);
    EXPECT_EQ(ParseInt<uint32_t>("ffffFFFF", 16), 0xFFFFFFFFu);
    // Hex 100000000 needs 33 bits; a value out of range gives nullopt and is not wrapped.
    EXPECT_EQ(ParseInt<uint32_t>("100000000", 16), std::nullopt);
    EXPECT_EQ(ParseInt<uint8_t>("256"), std::nullopt);
}
