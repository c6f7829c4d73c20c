// Polynomial coefficients (load, edit, store) and the wind-channel list.
#include <gtest/gtest.h>

#include "channel_tools/Polynomial.h"

using namespace velmo;

// Checks channel polynomials on their way from text to stored integers and back, and the list of
// channels offered for linking to a vectorial one. A channel description is loaded into
// TPolynomData, edited by coefficient index, and written over a copy, so fields outside the
// polynomial survive. Index 0 is the factor of x^4, index 3 the linear gain and index 4 the
// offset. Steps within a test build on earlier edits, so their order matters.
TEST(Polynomial, CoefficientText)
{
    // Output has 15 decimals but only 15 significant digits: 1234567.123456789 becomes
    // 1234567.12345679, then zeros fill the rest. Negative zero loses its sign.
    struct {
        double v;
        const char* s;
    } cases[] = {
        {0.0, "0.000000000000000"},
        {1.0, "1.000000000000000"},
        {2.429894, "2.429894000000000"},
        {-248.0995, "-248.099500000000000"},
        {-0.00000000640517, "-0.000000006405170"},
        {1234567.123456789, "1234567.123456790000000"},
        {-0.0, "0.000000000000000"},
    };
    for (const auto& t : cases) EXPECT_EQ(FormatCoefficient(t.v), t.s) << t.v;
    EXPECT_EQ(ParseCoefficient("-"), POLY_NO_NUMBER);
    EXPECT_EQ(ParseCoefficient(""), POLY_NO_NUMBER);
    EXPECT_DOUBLE_EQ(ParseCoefficient("1.5e-3"), 0.0015);
}

TEST(Polynomial, LoadEditStore)
{
    ChannelDesc_t ch;
    ch.uAdcChannel = 2;
    ch.uAdcCh_Type = 5;
    ch.sPreScaleGain = 1000;
    StoreScaledReal(0.5, ch.sOffset, ch.uOffset_Lcd_Scale, false);
    ch.uOffset_Lcd_Scale |= LCD_VISIBLE_BIT;
    ch.bGain2_Invert = 1;
    // The literal is split because the C would otherwise be read as part of the hex escape. The
    // field holds the degree sign as one byte, while UnitText returns it as UTF-8.
    SetFixedText(ch.uGain4_Unit, "\xB0" "C");
    SetChName_ger(&ch, "keep");

    TPolynomData p;
    p.SetPolynomParaDetails(&ch);
    EXPECT_EQ(p.ValueText(4), "0.500000000000000");
    EXPECT_TRUE(p.Lcd(4));
    EXPECT_TRUE(p.Invert(1));
    EXPECT_EQ(p.UnitText(3), "\u00B0C");
    EXPECT_EQ(p.UnitOfX(), "100\u00B5V/LSB");

    // a text that is no number (or the marker value itself) puts the previous value back
    for (const char* s : {"-", "", "abc", "-99999999999", "3e9"}) {
        // 3e9 is a well-formed number and still refused, so syntax alone does not decide.
        EXPECT_FALSE(p.SetValueText(4, s)) << s;
        EXPECT_EQ(p.ValueText(4), "0.500000000000000") << s;
    }
    EXPECT_TRUE(p.SetValueText(3, "2"));
    EXPECT_EQ(p.PolynomLine(), "0.000000000000000*x^4 + 0.000000000000000*x^3 + 0.000000000000000*x^2 + 2*x + "
                               "0.500000000000000");

    p.PT100Settings();
    p.SetUnitText(4, "abcdefghijkl");
    ChannelDesc_t out = ch;
    p.GetPolynomParaDetails(&out);
    // The stored integer is the value times a power of ten that fits signed 32 bits: -248.0995 *
    // 10^6 = -248099500, while 10^7 would overflow. Likewise 2.429894 takes 10^8.
    EXPECT_EQ(out.sOffset, -248099500);
    EXPECT_EQ(out.uOffset_Lcd_Scale, 0x80 | 6);  // LCD bit kept
    EXPECT_EQ(out.sGain_4, 242989400);
    EXPECT_EQ(out.bGain2_Invert, 1);
    EXPECT_EQ(GetFixedText(out.uOffset_Unit), "abcdefghij");
    EXPECT_EQ(GetChName_ger(&out), "keep");

    p.DefaultSettings();
    p.GetPolynomParaDetails(&out);
    EXPECT_EQ(out.sGain_4, 1000000000);
    EXPECT_EQ(out.uGain4_Lcd_Scale, 9);
    EXPECT_EQ(out.sOffset, 0);
    EXPECT_EQ(out.uOffset_Lcd_Scale, 0x80 | 9);
    EXPECT_EQ(GetFixedText(out.uGain4_Unit), "\xB0" "C");

    p.GetPolynomParaDetails(nullptr);  // nothing happens
}

TEST(Polynomial, ViewAndUnitCheck)
{
    ChannelDesc_t ch;
    TPolynomData p;
    p.SetPolynomParaDetails(&ch);
    p.DefaultSettings();
    p.SetUnitText(3, "\u00B0C");
    p.SetUnitText(4, "K");
    // The offset is still 0, so its unit K does not clash with that of the linear term. Once the
    // offset is 0.5, both terms are flagged.
    EXPECT_EQ(p.UnitWarnings(), (std::array<bool, 5>{false, false, false, false, false}));
    p.SetValueText(4, "0.5");
    EXPECT_EQ(p.UnitWarnings(), (std::array<bool, 5>{false, false, false, true, true}));
    p.SetUnitText(4, "\u00B0C");
    EXPECT_EQ(p.UnitWarnings(), (std::array<bool, 5>{}));

    p.SetInvert(0, true);
    p.SetInvert(4, true);
    const auto v = p.ViewLines();
    EXPECT_EQ(v[0], "y = (1/a)*x4 + b*x3 + c*x2 + d*x + (1/e)");
    EXPECT_EQ(v[1], "Einheit von x: []");
    EXPECT_EQ(v[2], "Einheit von y: [() / (\u00B0C)]");
    p.SetLcd(2, true);
    EXPECT_TRUE(p.Lcd(2));
    p.SetLcd(2, false);
    EXPECT_FALSE(p.Lcd(2));
}

TEST(Polynomial, WindChannelList)
{
    TChDescList l{};
    TDevDescList d{};
    DeInitChDescList(l.data());
    DeInitDevDescList(d.data());
    d[0].uDevType = 0;
    d[0].uComPortNo = enCOM_NONE;
    d[1].uDevType = 5;
    d[1].uComPortNo = enCOM2;
    d[1].uBusID = 7;
    SetDescStr(&d[1], "Anemo");
    auto use = [&](int i, const char* n, int iType, int iMz40, int iSrc, int iDev) {
        SetChName_ger(&l[i], n);
        SetChName_eng(&l[i], n);
        l[i].uChType = static_cast<uint8_t>(iType);
        l[i].uMZ40_Type_Index = static_cast<uint8_t>(iMz40);
        l[i].uAdcChannel = static_cast<uint8_t>(iSrc);
        l[i].uDevDescIndex = static_cast<uint8_t>(iDev);
    };
    use(0, "WS", 7, 1, 17, 1);
    use(1, "WD", 1, 2, 17, 1);
    use(2, "WD2", 1, 2, 2, 0);
    use(3, "Formel", 1, 2, 15, 10);
    use(4, "T", 1, 3, 1, 0);

    TWsWdChList list;
    // Channel 0 has type index 1 and is offered the channels with type index 2; channel 4 with
    // type index 3 is left out.
    ASSERT_EQ(InitWsWdChList(l.data(), d.data(), 0, true, list), 3);
    EXPECT_EQ(list.sHeader, "W\u00E4hlen Sie den Kanal f\u00FCr die Windrichtung:");
    EXPECT_EQ(list.entries[0], "WD     (COM2, Anemo, ID=7, Channel1)");
    EXPECT_EQ(list.entries[1], "WD2     (KVR, Channel2)");
    EXPECT_EQ(list.entries[2], "Formel     (Channel3)");
    // Maps a row of the list to a channel index: row 1 is WD2, which is channel 2. A row outside
    // the three entries gives -1.
    EXPECT_EQ(list.GetSelChIndex(1), 2);
    EXPECT_EQ(list.GetSelChIndex(3), -1);
    EXPECT_EQ(list.GetSelChIndex(-1), -1);

    l[0].uMZ40_Type_Index = 5;  // vectorial, neither speed nor direction: every other channel
    ASSERT_EQ(InitWsWdChList(l.data(), d.data(), 0, true, list), 4);
    EXPECT_EQ(list.sHeader, "W\u00E4hlen Sie den Kanal f\u00FCr die Verkn\u00FCpfung:");
    // Channel 1 has uChType 1 where channel 0 has 7. The entries left by the previous call must be
    // gone as well.
    EXPECT_EQ(InitWsWdChList(l.data(), d.data(), 1, true, list), 0);  // not vectorial
    EXPECT_TRUE(list.entries.empty());
}
