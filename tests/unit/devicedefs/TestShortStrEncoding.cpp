#include <gtest/gtest.h>

#include "devicedefs/Encoding.h"
#include "devicedefs/ShortStr.h"

using namespace velmo;

TEST(ShortStr, CutTo255OnEveryAssignmentButNotInConcatenation)
{
    const std::string sLong(300, 'a');
    ShortStr s = sLong;
    EXPECT_EQ(s.size(), 255u);
    s = "abc";
    s += sLong;
    EXPECT_EQ(s.size(), 255u);
    EXPECT_EQ(s.substr(0, 4), "abca");
    s.push_back('z');
    EXPECT_EQ(s.back(), 'a');
    ShortStr t(400, 'x');
    EXPECT_EQ(t.size(), 255u);
    // A concatenation is a plain string until it is assigned.
    EXPECT_EQ((t + sLong).size(), 555u);
    ShortStr u = t + sLong;
    EXPECT_EQ(u.size(), 255u);
    EXPECT_EQ(ShortStr("ab") + 'c', "abc");
}

TEST(ShortStr, ValueSemanticsAndComparisons)
{
    ShortStr a = "Name";
    ShortStr b = a;
    b[0] = 'n';
    EXPECT_EQ(a, "Name");
    EXPECT_EQ(b, std::string("name"));
    EXPECT_NE(a, b);
    EXPECT_LT(a, b);
    const std::string& r = a;
    EXPECT_EQ(r, "Name");
}

TEST(Encoding, Cp1252AndUtf8Conversions)
{
    // "Gehäuse 20€" in 1252 and UTF-8.
    const std::string s1252 = "Geh\xE4use 20\x80";
    const std::string sUtf8 = "Geh\xC3\xA4use 20\xE2\x82\xAC";
    EXPECT_EQ(Cp1252ToUtf8(s1252), sUtf8);
    bool bFit = false;
    EXPECT_EQ(Utf8ToCp1252(sUtf8, &bFit), s1252);
    EXPECT_TRUE(bFit);
    EXPECT_EQ(Utf8ToCp1252("\xE6\x97\xA5", &bFit), "?");  // a CJK character has no 1252 byte
    EXPECT_FALSE(bFit);
    EXPECT_EQ(Latin1ToUtf8("\xB0"), "\xC2\xB0");
    EXPECT_EQ(Utf8ToLatin1("\xC2\xB0"
                           "C"),
              "\xB0"
              "C");
}

TEST(Encoding, ValidUtf8Rules)
{
    EXPECT_TRUE(IsValidUtf8("plain"));
    EXPECT_TRUE(IsValidUtf8("\xC3\xA4\xF0\x9F\x98\x80"));
    EXPECT_FALSE(IsValidUtf8("\xE4"));              // a lone 1252 umlaut
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));          // overlong "/"
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // above U+10FFFF
    EXPECT_FALSE(IsValidUtf8("\xC3"));              // truncated
}

TEST(Encoding, FileTextReadAndWriteRules)
{
    EXPECT_EQ(DecodeFileText("\xEF\xBB\xBF[a]"), "[a]");
    EXPECT_EQ(DecodeFileText("T=\xB0"
                             "C"),
              "T=\xC2\xB0"
              "C");  // not UTF-8: read as 1252
    EXPECT_EQ(DecodeFileText("T=\xC2\xB0"
                             "C"),
              "T=\xC2\xB0"
              "C");  // valid UTF-8 stays
    EXPECT_EQ(EncodeFileText("T=\xC2\xB0"
                             "C"),
              "T=\xB0"
              "C");                                             // fits 1252: written as 1252
    EXPECT_EQ(EncodeFileText("\xE6\x97\xA5"), "\xE6\x97\xA5");  // does not fit: UTF-8
    // "Ã¤" in 1252 is C3 A4, which would read back as "ä": such text is written as UTF-8.
    const std::string sAmbiguous = "\xC3\x83\xC2\xA4";
    EXPECT_EQ(DecodeFileText(EncodeFileText(sAmbiguous)), sAmbiguous);
}

TEST(Encoding, CutUtf8NeverSplitsACharacter)
{
    const std::string s = std::string(254, 'a') + "\xC3\xA4" + "b";
    EXPECT_EQ(CutUtf8(s, 255).size(), 254u);
    EXPECT_EQ(CutUtf8(s, 256).size(), 256u);
    EXPECT_EQ(CutUtf8("abc", 255), "abc");
    // Bytes that are not UTF-8 are cut where they are.
    const std::string sBin(300, '\x80');
    EXPECT_EQ(CutUtf8(sBin, 255).size(), 255u);
}

TEST(Encoding, BothSingleByteCodesRoundTripEveryByteAndDifferOnlyIn0x80To0x9F)
{
    for (int b = 0; b < 256; ++b) {
        const std::string s(1, static_cast<char>(b));
        bool bFit = false;
        EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(s), &bFit), s) << b;
        EXPECT_TRUE(bFit) << b;
        EXPECT_EQ(Utf8ToLatin1(Latin1ToUtf8(s), &bFit), s) << b;
        EXPECT_TRUE(bFit) << b;
        EXPECT_EQ(Cp1252ToUtf8(s) == Latin1ToUtf8(s), b < 0x80 || b >= 0xA0 || b == 0x81 || b == 0x8D || b == 0x8F ||
                                                          b == 0x90 || b == 0x9D)
            << b;
    }
    // The euro sign is a 1252 byte, not an ISO 8859-1 one; U+0080 is the other way round.
    bool bFit = true;
    EXPECT_EQ(Utf8ToLatin1("\xE2\x82\xAC", &bFit), "?");
    EXPECT_FALSE(bFit);
    EXPECT_EQ(Utf8ToCp1252("\xC2\x80", &bFit), "?");
    EXPECT_FALSE(bFit);
}
