// Records, conversions and list operations of the logger configuration model.
#include <gtest/gtest.h>

#include <cstring>

#include "logger_config/KvrModel.h"
#include "logger_config/KvrLists.h"

using namespace velmo;

namespace {

TChDescList FreshChannels()
{
    TChDescList l{};
    DeInitChDescList(l.data());
    return l;
}

// Both languages get the same name, and the parent 255 means the channel is no companion. The
// WD/WS link is not set here, so tests that need it assign it afterwards.
void UseCh(ChannelDesc_t& c, const char* sName, int iType, int iSrc, int iDev, int iParent = 255)
{
    SetChName_ger(&c, sName);
    SetChName_eng(&c, sName);
    c.uChType = static_cast<uint8_t>(iType);
    c.uAdcChannel = static_cast<uint8_t>(iSrc);
    c.uDevDescIndex = static_cast<uint8_t>(iDev);
    c.uChDescIndex = static_cast<uint8_t>(iParent);
}

}  // namespace

TEST(KvrModel, TextFieldsArePaddedAndCutAtTheirWidth)
{
    ChannelDesc_t c;
    // The fill pattern shows two things: padding must be written actively, and a name that is too
    // long must not spill into the unit behind it.
    std::memset(static_cast<void*>(&c), 0x55, sizeof c);
    SetChName_ger(&c, "Temp");
    EXPECT_EQ(GetChName_ger(&c), "Temp");
    for (int i = 4; i < CH_NAME_LENGTH; ++i) EXPECT_EQ(c.uChName_ger[i], '\0');
    SetChName_ger(&c, "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(GetChName_ger(&c), "ABCDEFGHIJKLMNOP");  // full field, no terminator
    EXPECT_EQ(c.uChUnit_ger[0], 0x55);                  // the next field is untouched
    EXPECT_EQ(GetChName_ger(nullptr), "");

    // With false the NUL bytes are skipped and the text behind them is kept, giving "AB"; with
    // true the full ten bytes come back.
    DeviceDesc_t d;
    d.uDescStr[0] = 'A';
    d.uDescStr[1] = '\0';
    d.uDescStr[2] = 'B';
    EXPECT_EQ(GetDescStr(&d, false), "AB");
    EXPECT_EQ(GetDescStr(&d, true).size(), 10u);
    SetDevReqCmd(&d, "TR");
    EXPECT_EQ(GetDevReqCmd(&d), std::string("TR\0\0", 4));
}

TEST(KvrModel, ShortNames)
{
    // Names of up to 15 characters stay. Longer ones first have known words abbreviated, chosen by
    // language, and are cut to 15 plus a full stop if no word matches. The result may still be
    // longer than a channel name field: "Dir. the wind speed" has 19 characters.
    struct {
        const char* sIn;
        bool bEng;
        const char* sOut;
    } cases[] = {
        {"Lufttemperatur1", false, "Lufttemperatur1"},  // 15 characters stay
        {"Lufttemperatur12", false, "Lufttemperatur1."},
        {"Temperatur Sensor 1", false, "Temp. Sens. 1"},
        {"WINDGESCHWINDIGKEIT UND RICHTUNG", false, "Windg. UND RICH."},
        {"Windgeschwindigkeit und Richtung", false, "Windg. Rich."},
        {"ABCDEFGHIJKLMNOPQRST", false, "ABCDEFGHIJKLMNO."},
        {"Direction of the wind speed", true, "Dir. the wind speed"},
        {"wind direction  and temperature", true, "wind dir. and temp."},
        {"Geschwindigkeit der Luft x", false, "Gesc. der Luft x"},
    };
    for (const auto& t : cases) EXPECT_EQ(GetChName_ShortCut(t.sIn, t.bEng), t.sOut) << t.sIn;
}

TEST(KvrModel, GainScaleAndScaledStore)
{
    // The scale is the largest power of ten, at most 9, that keeps the magnitude within
    // 2000000000. For 3.5 it is 8, as 350000000 fits and 3500000000 does not. Beyond the limit
    // even scale 0 fails and -1 comes back.
    struct {
        double v;
        int iScale;
    } scales[] = {{0.0, 9}, {2000000000.0, 0}, {3.5, 8}, {1.0, 9}, {-248.0995, 6}, {-40, 7}, {2000000001.0, -1}};
    for (const auto& t : scales) EXPECT_EQ(GetGainScaleValue(t.v), t.iScale) << t.v;

    int32_t s = 0;
    // The byte holds the LCD bit in 0x80 next to the scale, so a store has to treat the two apart.
    uint8_t sc = 0x80 | 3;
    ASSERT_EQ(StoreScaledReal(-248.0995, s, sc, true), 0);
    EXPECT_EQ(s, -248099500);
    EXPECT_EQ(sc, 0x80 | 6);  // LCD bit kept
    EXPECT_DOUBLE_EQ(ScaledIntToReal(s, sc), -248.0995);
    ASSERT_EQ(StoreScaledReal(1.0, s, sc, false), 0);
    EXPECT_EQ(s, 1000000000);
    // With false the LCD bit is cleared, so a caller who wants it must pass true or set it again.
    EXPECT_EQ(sc, 9);
    // ties go to the even neighbour
    ASSERT_EQ(StoreScaledReal(1000000000.5, s, sc, false), 0);
    // At this size the scale is 0, so the fraction is rounded away: .5 behind an even number goes
    // down, behind 1000000001 it goes up to 1000000002.
    EXPECT_EQ(s, 1000000000);
    EXPECT_EQ(sc, 0);
    ASSERT_EQ(StoreScaledReal(1000000001.5, s, sc, false), 0);
    EXPECT_EQ(s, 1000000002);
    // not representable: the fields stay as they were
    s = 7, sc = 0x81;
    EXPECT_EQ(StoreScaledReal(-3e9, s, sc, true), -1);
    EXPECT_EQ(s, 7);
    EXPECT_EQ(sc, 0x81);
}

TEST(KvrModel, IpAndTimeConversions)
{
    EXPECT_EQ(Str_2_IP_Val("192.168.0.1"), 3232235521u);
    EXPECT_EQ(IP_Val_2_Str(3232235521u), "192.168.0.1");
    // Octets are filled from the left and missing ones are zero, so this is 10.1.0.0.
    EXPECT_EQ(Str_2_IP_Val("10.1"), (10u << 24) + (1u << 16));
    EXPECT_EQ(Str_2_IP_Val(""), 0u);
    // A part that is no number counts as 0 but keeps its place, and a fifth part is ignored: the
    // result is 1.0.3.4.
    EXPECT_EQ(Str_2_IP_Val("1.x.3.4.5"), (1u << 24) + (3u << 8) + 4u);
    // An octet above 255 keeps its low eight bits: 300 becomes 44.
    EXPECT_EQ(Str_2_IP_Val("1.300.0.0"), (1u << 24) + ((300u & 0xFF) << 16));

    // Hour times 10000 plus minute times 100 plus second: 130000 + 4500 + 7.
    EXPECT_EQ(Get_KVR_TimeVal({13, 45, 7}), 134507u);
    const TKvrTimeOfDay t = Get_DateTime_TimeVal(120000);
    EXPECT_EQ(t.iHour, 12);
    EXPECT_EQ(t.iMinute, 0);
    EXPECT_EQ(t.iSecond, 0);
    EXPECT_TRUE(t.bValid);
    // Minute 60 is refused here and hour 24 in the next line, although both are well-formed
    // numbers.
    EXPECT_FALSE(Get_DateTime_TimeVal(236000).bValid);
    EXPECT_FALSE(Get_DateTime_TimeVal(245959).bValid);
}

TEST(KvrModel, MinMaxDefaults)
{
    // The entered texts count if both can be read. If one is empty or unreadable, both limits come
    // from the default of type and unit, so the valid "-40" in the second row is dropped. Where no
    // default exists, the readable text stays and the other limit becomes -999999999. Blanks
    // around a number and exponents are accepted.
    struct {
        int iType, iUnit;
        const char *sMin, *sMax;
        double dMin, dMax;
    } cases[] = {
        {0, 0, "-40", "60", -40, 60},
        {1, 1, "-40", "", 0, 50},
        {1, 1, "x", "60", 0, 50},
        {4, 4, "", "", -5, 105},
        {4, 3, "", "", 0, 100},
        {10, 11, "", "", 0, 0.01},
        {11, 64, "", "", 0, 1},
        {14, 16, "", "", -10000, 10000},
        {35, 0, "", "", 0, 1},
        {12, 0, "5", "?", 5, -999999999},  // no default for this unit: the entered values remain
        {2, 2, " 1.5e1 ", "3.6e2", 15, 360},
    };
    for (const auto& t : cases) {
        ChannelDesc_t c;
        c.uMZ40_Type_Index = static_cast<uint8_t>(t.iType);
        c.uMZ40_Unit_Index = static_cast<uint8_t>(t.iUnit);
        SetChDescMinMax(&c, t.sMin, t.sMax);
        EXPECT_DOUBLE_EQ(ScaledIntToReal(c.sMinVal, c.uMinVal_Scale), t.dMin) << t.iType << " " << t.sMin;
        EXPECT_DOUBLE_EQ(ScaledIntToReal(c.sMaxVal, c.uMaxVal_Scale), t.dMax) << t.iType << " " << t.sMax;
    }
    ChannelDesc_t c;
    SetChDescMinMax(&c, "-40", "60");
    // -40 is stored at scale 7, since scale 8 would give 4000000000 and pass the limit of
    // 2000000000.
    EXPECT_EQ(c.sMinVal, -400000000);
    EXPECT_EQ(c.uMinVal_Scale, 7);
    EXPECT_EQ(c.sMaxVal, 600000000);
    EXPECT_EQ(c.uMaxVal_Scale, 7);
}

TEST(KvrModel, UnitAfterPreScaleAndInputRange)
{
    // For voltage and current sources the gain counts in tenths, so 10 reads as 1 and 1000000
    // moves up to 100 mV. Temperature, length and time sources print the gain as it is, and some
    // sources have no unit text.
    struct {
        int iSrc, iRange;
        int32_t g;
        const char* sUnit;
    } cases[] = {
        {1, 5, 10, "1\u00B5V/LSB"},     {2, 9, 1000000, "100mV/LSB"}, {3, 1, 7, "0.1\u00B5V/LSB"},
        {4, 12, 10, "1nA/LSB"},         {5, 0, 10, ""},               {8, 0, 25, "25\u00B0C/LSB"},
        {9, 0, 200, "200mm/LSB"},       {13, 0, 1, "1s/LSB"},         {14, 0, 1, "1ms/LSB"},
        {15, 5, 10, ""},
    };
    for (const auto& t : cases) {
        ChannelDesc_t c;
        c.uAdcChannel = static_cast<uint8_t>(t.iSrc);
        c.uAdcCh_Type = static_cast<uint8_t>(t.iRange);
        c.sPreScaleGain = t.g;
        EXPECT_EQ(GetAfterPreScaleUnit(&c), t.sUnit) << t.iSrc;
    }
    ChannelDesc_t c;
    // A missing record and an unknown PT100 setting, such as 99 below, both fall back to 2.048.
    EXPECT_DOUBLE_EQ(GetAdcInputRange(nullptr), 2.048);
    c.uAdcCh_PT100 = enChTypePT100_1000uA;
    EXPECT_DOUBLE_EQ(GetAdcInputRange(&c), 2.0);
    c.uAdcCh_PT100 = enChTypePT100_50uA;
    EXPECT_DOUBLE_EQ(GetAdcInputRange(&c), 0.1);
    c.uAdcCh_PT100 = 99;
    EXPECT_DOUBLE_EQ(GetAdcInputRange(&c), 2.048);
}

TEST(KvrModel, NameComparison)
{
    ChannelDesc_t a, b;
    SetChName_ger(&a, "Temp");
    SetChName_ger(&b, "Temp");
    EXPECT_TRUE(CompareChNames_ger(&a, &b));
    SetChName_ger(&b, "Temp2");
    EXPECT_FALSE(CompareChNames_ger(&a, &b));
    // A missing record equals nothing, not even an empty name.
    EXPECT_FALSE(CompareChNames_ger(&a, nullptr));
    // At full width there is no terminator, so the comparison must stop at the field width.
    SetChName_ger(&a, "ABCDEFGHIJKLMNOP");
    SetChName_ger(&b, "ABCDEFGHIJKLMNOP");
    EXPECT_TRUE(CompareChNames_ger(&a, &b));
}

TEST(KvrModel, TeleOutputWordPacking)
{
    // The ten values are packed from the low bits up. The sixth is 0 and adds no term to the sum
    // below.
    TTeleOutputSettings s{2, 4, 1, 1, 1, 0, 1, 1, 4, 3};
    const uint32_t u = PackTeleOutputSettings(s);
    EXPECT_EQ(u, 2u | (4u << 3) | (1u << 6) | (1u << 8) | (1u << 10) | (1u << 12) | (1u << 13) | (4u << 14) |
                     (3u << 18));
    EXPECT_EQ(UnpackTeleOutputSettings(u), s);
    // out-of-table values read back as 0
    const TTeleOutputSettings z = UnpackTeleOutputSettings(3u | (5u << 3) | (2u << 6) | (3u << 8) | (5u << 14) | (7u << 18));
    EXPECT_EQ(z, TTeleOutputSettings{});

    // Bit 12 belongs to the seventh field and bit 19 to the tenth, so flipping one bit inside a
    // wider field marks that field alone.
    const auto d = TeleOutputFieldsDiffer(u, u ^ (1u << 12) ^ (1u << 19));
    EXPECT_EQ(d, (std::array<bool, 10>{false, false, false, false, false, false, true, false, false, true}));
}

TEST(KvrModel, CalibrationResult)
{
    tKVR_Cal_Struct cal;
    // The row selects the formula, so the same readings give different gains further down.
    cal.iCalRow = 1;
    cal.dRefVal[0] = 0.0, cal.dRefVal[1] = 1000.0;
    cal.dVal[0] = 2.0, cal.dVal[1] = 1002.0;
    cal.dValAdc[0] = 100, cal.dValAdc[1] = 20100;
    cal.dValAdc_uV[0] = 500, cal.dValAdc_uV[1] = 10000500;
    ASSERT_EQ(Calc_Ch_GainOffset(&cal), 0);
    EXPECT_DOUBLE_EQ(cal.dGain, 1.0);
    // The reference difference of 1000 times 10000, over the reading difference of 10000000, gives
    // 1.
    EXPECT_DOUBLE_EQ(cal.dGain_uV, 1.0);
    EXPECT_DOUBLE_EQ(cal.dOffset, -500.0);

    cal.iCalRow = 8;  // humidity: references scaled by 5/6, gain relative to the 0.1 uV reading
    cal.dRefVal[0] = 0.0, cal.dRefVal[1] = 60.0;
    ASSERT_EQ(Calc_Ch_GainOffset(&cal), 0);
    // The references are scaled in place, 60 * 5 / 6 = 50. Calling again with the same record
    // would scale them a second time, so they must be set anew before each call.
    EXPECT_DOUBLE_EQ(cal.dRefVal[1], 50.0);
    EXPECT_DOUBLE_EQ(cal.dGain, 50.0 * 10000 / 10000000);

    cal.iCalRow = 9;
    cal.dRefVal[0] = 10.0, cal.dRefVal[1] = 0.0;  // R1 > R2: differences taken the other way round
    cal.dVal[0] = 12.0, cal.dVal[1] = 2.0;
    cal.dValAdc[0] = 2000, cal.dValAdc[1] = 0;
    ASSERT_EQ(Calc_Ch_GainOffset(&cal), 0);
    EXPECT_DOUBLE_EQ(cal.dGain, 1.0);
    // The deviation at the first point, -2, times 10 / 2000 gives -0.01.
    EXPECT_DOUBLE_EQ(cal.dOffset, (10.0 - 12.0) * (10.0 / 2000));

    tKVR_Cal_Struct zero = cal;
    // Equal readings would mean a division by zero. The call reports this and leaves the old gain
    // of 7 in place.
    zero.dVal[1] = zero.dVal[0];
    zero.dGain = 7;
    EXPECT_EQ(Calc_Ch_GainOffset(&zero), KVR_CAL_ZERO_DIFFERENCE);
    EXPECT_EQ(zero.dGain, 7);
    EXPECT_EQ(Calc_Ch_GainOffset(nullptr), -1);
}

TEST(KvrModel, DeleteAndMoveShiftTheList)
{
    TChDescList l = FreshChannels();
    for (int i = 0; i < 5; ++i) UseCh(l[i], ("C" + std::to_string(i)).c_str(), 1, 17, 1);
    // The channel is taken out and put in at the target, and those between move up by one: C1 C2
    // C3 C0 C4.
    MoveCh(l.data(), 0, 3);
    EXPECT_EQ(GetChName_ger(&l[0]), "C1");
    EXPECT_EQ(GetChName_ger(&l[3]), "C0");
    EXPECT_EQ(GetChName_ger(&l[4]), "C4");
    // Moving towards the front pushes the others down: C4 C1 C2 C3 C0.
    MoveCh(l.data(), 4, 0);
    EXPECT_EQ(GetChName_ger(&l[0]), "C4");
    EXPECT_EQ(GetChName_ger(&l[1]), "C1");

    // The very last slot is used so that the end of the shift is checked too.
    UseCh(l[99], "Last", 1, 17, 1);
    DeleteCh(l.data(), 0);
    EXPECT_EQ(GetChName_ger(&l[0]), "C1");
    EXPECT_EQ(GetChName_ger(&l[98]), "Last");
    EXPECT_EQ(l[99].uChType, 0);
    EXPECT_EQ(l[99].uAdcChannel, 0);  // the freed last slot is free for every kind of add
}

TEST(KvrModel, LinksFollowShiftedChannels)
{
    TChDescList l = FreshChannels();
    UseCh(l[0], "X", 1, 17, 1);
    UseCh(l[1], "Mean", 1, 2, 1);
    UseCh(l[2], "Mean_MIN", 2, 2, 1, 1);
    UseCh(l[3], "WD", 7, 17, 1);
    // Both kinds of link are covered: WD points at the channel to be deleted, and further down the
    // mean points at WD, which stays.
    l[3].uCh_WD_WS_DescIndex = 0;
    UseCh(l[4], "F", 1, 15, 1);
    // Ch10 is there to prove that references are read as whole numbers; treating it as Ch1
    // followed by a 0 would give a wrong text.
    SetCh_RPN_Formula(&l[4], "Ch1 Ch3 + Ch0 / Ch10 * ");
    l[1].uCh_WD_WS_DescIndex = 3;

    DeleteCh(l.data(), 0);
    EXPECT_EQ(l[1].uChDescIndex, 0);                  // the MIN still finds its MEAN
    // The result is the index of the companion, not a flag, so 0 is a valid hit and -1 means none.
    EXPECT_EQ(Is_MIN_ChVal_Configured(l.data(), 0), 1);
    EXPECT_EQ(l[2].uCh_WD_WS_DescIndex, 255);         // its partner is gone
    EXPECT_EQ(l[0].uCh_WD_WS_DescIndex, 2);
    EXPECT_EQ(GetCh_RPN_Formula(&l[3]), "Ch0 Ch2 + Ch0 / Ch9 * ");  // the deleted one stays as written

    MoveCh(l.data(), 0, 2);  // MEAN moves behind its MIN
    // The order is now MIN, WD, Mean, F. In the formula Ch0 becomes Ch2 and Ch2 becomes Ch1, while
    // Ch9 lies outside the moved range and stays.
    EXPECT_EQ(GetChName_ger(&l[2]), "Mean");
    EXPECT_EQ(l[0].uChDescIndex, 2);
    EXPECT_EQ(Is_MIN_ChVal_Configured(l.data(), 2), 0);
    EXPECT_EQ(GetCh_RPN_Formula(&l[3]), "Ch2 Ch1 + Ch2 / Ch9 * ");
}

TEST(KvrModel, CompanionsAndDeviceRuns)
{
    TChDescList l = FreshChannels();
    // Both companions stand before their main channel, so the search has to cover the list from
    // its start.
    UseCh(l[0], "MAX", 3, 2, 0, 2);
    UseCh(l[1], "MIN", 2, 2, 0, 2);
    UseCh(l[2], "Mean", 1, 2, 0);
    UseCh(l[3], "Count", 4, 9, 0);
    // For a counter the types are swapped on purpose: slot 4 is found as the MIN although it is of
    // type 3, and slot 5 as the MAX.
    UseCh(l[4], "A", 3, 9, 0, 3);  // first visited of a counter: its MIN whatever its type
    UseCh(l[5], "B", 2, 9, 0, 3);
    l[6].uChDescIndex = 2;  // free slot with a stale link is no companion
    l[6].uAdcChannel = 2;
    l[6].uChType = 0;
    EXPECT_EQ(Is_MIN_ChVal_Configured(l.data(), 2), 1);
    EXPECT_EQ(Is_MAX_ChVal_Configured(l.data(), 2), 0);
    EXPECT_EQ(Is_MIN_ChVal_Configured(l.data(), 3), 4);
    EXPECT_EQ(Is_MAX_ChVal_Configured(l.data(), 3), 5);
    EXPECT_EQ(Is_MIN_ChVal_Configured(l.data(), 1), -1);

    TChDescList r = FreshChannels();
    UseCh(r[1], "a", 1, 17, 2);
    UseCh(r[3], "b", 1, 17, 2);  // slot 2 is free and does not break the run
    UseCh(r[4], "c", 1, 17, 3);
    UseCh(r[5], "d", 1, 17, 2);
    EXPECT_EQ(GetFirstChIndex_of_DevDesc(r.data(), 2), 1);
    // The run ends at slot 4, which belongs to another device, so slot 5 is not counted although
    // it is of device 2 again.
    EXPECT_EQ(GetLastChIndex_of_DevDesc(r.data(), 2), 3);
    EXPECT_EQ(GetLastChIndex_of_DevDesc(r.data(), 7), -1);
}

TEST(KvrModel, AddChannel)
{
    TDevDescList d{};
    DeInitDevDescList(d.data());
    d[0].uDevType = enDevType_UNIVERSALLOGGER;
    d[2].uDevType = enDevType_CommonSensor;
    TChDescList l = FreshChannels();

    EXPECT_EQ(AddCh("COM1", -1, l.data(), KVR_ADD_CH_NEW, 1, d.data()), -1);  // free device slot
    // A channel on a port needs a device, so -1 is refused here, while calculated channels further
    // down accept it.
    EXPECT_EQ(AddCh("COM1", -1, l.data(), KVR_ADD_CH_NEW, -1, d.data()), -1);
    const int i = AddCh("COM1", -1, l.data(), KVR_ADD_CH_NEW, 2, d.data());
    ASSERT_EQ(i, 0);
    EXPECT_EQ(GetChName_ger(&l[0]), "Kanal0");
    EXPECT_EQ(GetChName_eng(&l[0]), "Channel0");
    EXPECT_EQ(l[0].uAdcChannel, enAdcCh_COMMON_SENSOR);
    EXPECT_EQ(l[0].uDevDescIndex, 2);
    // The gain is stored at scale 6, so the value is 1.0; the integer must not be read without its
    // scale.
    EXPECT_EQ(l[0].sGain_4, 1000000);
    EXPECT_DOUBLE_EQ(ScaledIntToReal(l[0].sGain_4, l[0].uGain4_Lcd_Scale), 1.0);  // d = 1.0, not 10^6
    EXPECT_EQ(AddCh("Calculated channels", -1, l.data(), KVR_ADD_CH_NEW, -1, d.data()), 1);
    EXPECT_EQ(l[1].uAdcChannel, enAdcCh_FORMULA_RPN);

    // The name has 16 characters. The suffix needs four, so twelve remain and the result still
    // fits the field.
    SetChName_ger(&l[0], "Lufttemperatur12");
    SetChName_eng(&l[0], "Air");
    // The second argument is the main channel. The device is given as -1, and the new channel
    // takes it over from there.
    const int iMin = AddCh("COM1", 0, l.data(), KVR_ADD_CH_MIN, -1, d.data());
    ASSERT_EQ(iMin, 2);
    EXPECT_EQ(GetChName_ger(&l[2]), "Lufttemperat_MIN");
    EXPECT_EQ(GetChName_eng(&l[2]), "Air_MIN");
    EXPECT_EQ(l[2].uChType, enChType_MIN);
    EXPECT_EQ(l[2].uChDescIndex, 0);
    EXPECT_EQ(l[2].uDevDescIndex, 2);
    EXPECT_EQ(Is_MIN_ChVal_Configured(l.data(), 0), 2);

    for (int k = 0; k < 98; ++k) l[k].uChType = 1;
    EXPECT_EQ(AddCh("COM1", -1, l.data(), KVR_ADD_CH_NEW, 2, d.data()), -1);  // 98 and 99 stay free
}

TEST(KvrModel, DefaultConfiguration)
{
    TDevDescList d{};
    TChDescList c{};
    tKVR_GeneralSettings g{};
    // A value set beforehand shows whether the defaults reach beyond the fields they are meant to
    // set.
    g.iCOM1_Baudrate_Index = 5;
    DeInitDevDescList(d.data());
    DeInitChDescList(c.data());
    SetDefaultConfiguration(d.data(), c.data(), &g);
    EXPECT_EQ(d[0].uDevType, 0);
    EXPECT_EQ(GetDescStr(&d[0], false), "Kvr");
    EXPECT_EQ(d[9].uDevType, 1);
    // The sources are not in numeric order: 9, 10 and 8 come before 6 and 7. As channel links are
    // list indices, this order is part of the default configuration.
    const int aOrder[14] = {1, 2, 3, 4, 5, 9, 10, 8, 6, 7, 11, 12, 13, 14};
    for (int k = 0; k < 14; ++k) EXPECT_EQ(c[k].uAdcChannel, aOrder[k]) << k;
    EXPECT_EQ(c[14].uChType, 0);
    EXPECT_EQ(GetChUnit_ger(&c[0]), "\xB0" "C");
    EXPECT_EQ(GetChUnit_eng(&c[4]), "%r.H.");
    EXPECT_EQ(c[5].uChType, enChType_COUNTER_DIFF);
    // With scale 6 this is an offset of -248.0995.
    EXPECT_EQ(c[0].sOffset, -248099500);
    EXPECT_EQ(c[0].uOffset_Lcd_Scale, 6);
    EXPECT_EQ(c[4].sPreScaleGain, 120000);
    EXPECT_EQ(c[9].uTotDigits, 5);
    EXPECT_EQ(c[9].uPostDigits, 3);
    EXPECT_DOUBLE_EQ(ScaledIntToReal(c[12].sMaxVal, c[12].uMaxVal_Scale), 2000000000.0);
    EXPECT_EQ(c[12].uMZ40_Unit_Index, 13);
    // The mask is 255.255.0.0.
    EXPECT_EQ(g.uIP_Subnetmask, 0xFFFF0000u);
    EXPECT_EQ(g.iCOM1_Baudrate_Index, 5);  // other general settings are left alone
}
