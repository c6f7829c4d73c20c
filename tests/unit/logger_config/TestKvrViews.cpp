// The rules of the channel frame, the device and general-settings pages and the tree page's clicks.
#include <gtest/gtest.h>

#include <set>

#include "logger_config/KvrChView.h"
#include "logger_config/KvrPageView.h"

using namespace velmo;

namespace {

// Source and type are set again after the defaults are loaded, so that they hold whatever
// LoadChDefValues puts there.
ChannelDesc_t Channel(int iSource, int iType)
{
    ChannelDesc_t c{};
    LoadChDefValues(&c, 0, iSource, 0);
    c.uAdcChannel = static_cast<uint8_t>(iSource);
    c.uChType = static_cast<uint8_t>(iType);
    return c;
}

// Everything else stays zero, the port included; callers that need a port set it themselves.
DeviceDesc_t Device(int iType, int iInterpreter)
{
    DeviceDesc_t d{};
    d.uDevType = static_cast<uint8_t>(iType);
    d.uInterpreterTyp = static_cast<uint8_t>(iInterpreter);
    return d;
}

// Turns the flag array into a set, so that a case can list settings by name and look them up.
std::set<TKvrChSetting> Shown(const TKvrChVisibility& v)
{
    std::set<TKvrChSetting> s;
    for (int i = 0; i < enChSet_Count; ++i)
        if (v.aVisible[static_cast<size_t>(i)]) s.insert(static_cast<TKvrChSetting>(i));
    return s;
}

}  // namespace

// Which settings a channel shows, by source, device and type.
TEST(KvrChView, VisibilityBySourceDeviceAndType)
{
    const DeviceDesc_t logger = Device(enDevType_UNIVERSALLOGGER, 0);
    const DeviceDesc_t velmoDev = Device(enDevType_CommonSensor, enCI_VELMO);
    const DeviceDesc_t modbusDev = Device(enDevType_CommonSensor, enCI_MODBUS_RTU);
    // The two sets are samples, not a full partition: a setting named in neither is not checked,
    // so a new setting needs entries here to be covered. pDev points to the local devices above.
    struct TCase {
        const char* sWhat;
        ChannelDesc_t ch;
        const DeviceDesc_t* pDev;
        bool bAdvanced;
        std::set<TKvrChSetting> shown;
        std::set<TKvrChSetting> hidden;
    };
    // Source, device and type work together: the same sensor source shows telegram settings with
    // one interpreter and register settings with the other. The two MIN rows differ in the
    // advanced flag alone, which brings back what a companion normally hides.
    const TCase cases[] = {
        {"PT100 input", Channel(enAdcCh_extADC_0, enChType_MEAN), &logger, false,
         {enChSet_AdcPT100, enChSet_AdcChType, enChSet_Polynom, enChSet_MaxVal, enChSet_PreScale},
         {enChSet_AdcChannel, enChSet_TeleStartPos, enChSet_ModbusRegAddr, enChSet_SensorSupply, enChSet_Formula,
          enChSet_DevDescIndex, enChSet_ArchIndex, enChSet_WsWdIndex, enChSet_SyncSerType}},
        {"analogue input with supply", Channel(enAdcCh_extADC_2, enChType_MEAN), &logger, false,
         {enChSet_AdcChType, enChSet_SensorSupply, enChSet_SensorSupplyPreDelay},
         {enChSet_AdcPT100, enChSet_Formula}},
        {"sync-serial input", Channel(enAdcCh_SyncSer1, enChType_MEAN), &logger, false, {enChSet_SyncSerType},
         {enChSet_AdcChType, enChSet_AdcPT100, enChSet_SensorSupply}},
        {"telegram value of a VELMO sensor", Channel(enAdcCh_COMMON_SENSOR, enChType_MEAN), &velmoDev, false,
         {enChSet_TeleStartPos, enChSet_TeleLen, enChSet_SepChar, enChSet_TeleType, enChSet_Polynom},
         {enChSet_ModbusRegAddr, enChSet_AdcChannel, enChSet_AdcPT100, enChSet_AdcChType, enChSet_Formula,
          enChSet_DevDescIndex, enChSet_WsWdIndex}},
        {"vectorial register of a Modbus sensor", Channel(enAdcCh_COMMON_SENSOR, enChType_VECT), &modbusDev, false,
         {enChSet_ModbusRegAddr, enChSet_ModbusDataType, enChSet_ModbusByteOrder, enChSet_WsWdIndex},
         {enChSet_TeleStartPos, enChSet_TeleType, enChSet_Formula}},
        {"formula channel", Channel(enAdcCh_FORMULA_RPN, enChType_MEAN), &logger, false,
         {enChSet_Formula, enChSet_AdcChannel, enChSet_Archiving, enChSet_Active},
         {enChSet_Polynom, enChSet_TeleStartPos, enChSet_ModbusRegAddr, enChSet_AdcPT100, enChSet_AdcChType,
          enChSet_SensorSupply, enChSet_WsWdIndex, enChSet_TeleType}},
        {"MIN companion", Channel(enAdcCh_extADC_0, enChType_MIN), &logger, false,
         {enChSet_NameGer, enChSet_StoreInt, enChSet_Archiving, enChSet_Active},
         {enChSet_MaxVal, enChSet_MinVal, enChSet_ChType, enChSet_PreScale, enChSet_MeasInt, enChSet_AdcChannel,
          enChSet_AdcPT100, enChSet_AdcChType, enChSet_SensorSupply, enChSet_Polynom, enChSet_Formula,
          enChSet_TotalDigits, enChSet_PostDigits, enChSet_MZ40Unit, enChSet_MZ40Type, enChSet_ModbusRegAddr}},
        {"MIN companion, advanced", Channel(enAdcCh_extADC_0, enChType_MIN), &logger, true,
         {enChSet_MaxVal, enChSet_ChType, enChSet_Polynom, enChSet_Formula, enChSet_ModbusRegAddr,
          enChSet_ArchIndex, enChSet_AdcChannel},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sWhat);
        // The visibility is computed from the records alone, so no window is needed to check it.
        const auto shown = Shown(ChannelSettingsVisibility(c.ch, c.pDev, c.bAdvanced));
        for (auto s : c.shown) EXPECT_TRUE(shown.count(s)) << "setting " << s << " should be shown";
        for (auto s : c.hidden) EXPECT_FALSE(shown.count(s)) << "setting " << s << " should be hidden";
    }
}

TEST(KvrChView, EnablingByDeviceAndCompanion)
{
    // Visible and enabled are separate answers. The logger's own input and the sensor channel
    // enable opposite groups: input settings for the one, telegram settings for the other.
    const DeviceDesc_t logger = Device(enDevType_UNIVERSALLOGGER, 0), sensor = Device(enDevType_CommonSensor, 0);
    const auto own = ChannelSettingsVisibility(Channel(enAdcCh_extADC_0, enChType_MEAN), &logger, false);
    EXPECT_TRUE(own.Enabled(enChSet_AdcPT100));
    EXPECT_FALSE(own.Enabled(enChSet_TeleStartPos));
    const auto ext = ChannelSettingsVisibility(Channel(enAdcCh_COMMON_SENSOR, enChType_MEAN), &sensor, false);
    EXPECT_FALSE(ext.Enabled(enChSet_AdcChType));
    EXPECT_TRUE(ext.Enabled(enChSet_TeleStartPos));
    // A companion still displays its name but does not let it be edited, and the unit is locked
    // too. The storage interval remains its own.
    const auto max = ChannelSettingsVisibility(Channel(enAdcCh_COMMON_SENSOR, enChType_MAX), &sensor, false);
    EXPECT_TRUE(max.Visible(enChSet_NameGer));
    EXPECT_FALSE(max.Enabled(enChSet_NameGer));
    EXPECT_FALSE(max.Enabled(enChSet_UnitEng));
    EXPECT_TRUE(max.Enabled(enChSet_StoreInt));
}

TEST(KvrChView, Pt100InputRangesFollowTheCurrent)
{
    ChannelDesc_t c = Channel(enAdcCh_extADC_0, enChType_MEAN);
    c.uAdcCh_PT100 = enChTypePT100_1000uA;
    auto items = AdcChTypeItems(c);
    // With a current set, entries 2 to 9 run from 2.000 V to 0.016 V, which fits seven halvings (2
    // / 128 = 0.0156). Entry 10 starts the same run again, ending at 17. The length must match
    // because the stored value is an index into this list.
    ASSERT_EQ(items.size(), 18u);
    EXPECT_EQ(std::vector<std::string>(items.begin(), items.begin() + 5),
              (std::vector<std::string>{"+-2.000V", "+-2.000V", "+-2.000V", "+-1.000V", "+-0.500V"}));
    EXPECT_EQ(items[9], "+-0.016V");
    EXPECT_EQ(items[10], "+-2.000V");
    EXPECT_EQ(items[17], "+-0.016V");
    c.uAdcCh_PT100 = enChTypePT100_NONE;
    // The list has to be fetched again after each change, as the earlier copy does not follow the
    // record.
    items = AdcChTypeItems(c);
    EXPECT_EQ(items[0], "NONE");
    EXPECT_EQ(items[1], "+10V -10V");
    EXPECT_EQ(items[2], "+-2048mV");
    // Another source never shows the relabelled list.
    c.uAdcCh_PT100 = enChTypePT100_1000uA;
    // The current stays set on purpose, to show that the source decides as well.
    c.uAdcChannel = enAdcCh_extADC_1;
    EXPECT_EQ(AdcChTypeItems(c)[3], "+-1024mV");
}

TEST(KvrChView, FieldTexts)
{
    ChannelDesc_t c = Channel(enAdcCh_extADC_0, enChType_MEAN);
    // The fourth gain is the factor of x, not of x^4: 1000000 at scale 6 gives the 1.0 in front of
    // x below.
    c.sGain_4 = 1000000;
    c.uGain4_Lcd_Scale = 0x80 | 6;  // the LCD flag does not take part in the value
    // 125 at scale 1 is 12.5.
    c.sMaxVal = 125;
    c.uMaxVal_Scale = 1;
    // The pre-scale gain has no scale field; it is stored times 1000000, so this is 2.5.
    c.sPreScaleGain = 2500000;
    c.uTeleSepChar = ',';
    // The record holds one byte per character, the control text is UTF-8. The degree sign
    // therefore grows from one byte to two.
    SetChUnit_ger(&c, "\xB0" "C");
    const TKvrChControls t = ChannelDescDetails(c);
    EXPECT_EQ(t.sPolynom, "0.000000000000000*x^4 + 0.000000000000000*x^3 + 0.000000000000000*x^2 + "
                          "1.000000000000000*x + 0.000000000000000");
    EXPECT_EQ(t.sMaxVal, "12.5");
    // -248099500 at scale 6 is -248.0995. The sign stays with the number, giving "+ -". The text
    // has to be built again because t is a snapshot of the earlier record.
    c.sOffset = -248099500;
    c.uOffset_Lcd_Scale = 6;
    EXPECT_TRUE(ChannelDescDetails(c).sPolynom.ends_with("*x + -248.099500000000000")) << ChannelDescDetails(c).sPolynom;
    EXPECT_EQ(t.sPreScale, "2.5");
    EXPECT_EQ(t.sSepChar, ",");
    EXPECT_EQ(t.sUnitGer, "\u00B0C");
    EXPECT_EQ(Get_MZ40_UnitIndex(3), 3);  // "Temperatur" -> "°C"
    EXPECT_EQ(Get_MZ40_UnitIndex(1), 1);
    // An index beyond the table gives entry 0 and no error.
    EXPECT_EQ(Get_MZ40_UnitIndex(99), 0);
}

TEST(KvrChView, WritingBack)
{
    ChannelDesc_t c = Channel(enAdcCh_COMMON_SENSOR, enChType_MEAN);
    c.sMinVal = -125;
    c.uMinVal_Scale = 1;
    c.uTeleSepChar = 0;  // Modbus channels carry no separator

    // A name edit touches nothing else: the scaled minimum keeps its bytes, the unused separator stays 0.
    ChannelDesc_t before = c;
    TKvrChControls t = ChannelDescDetails(c);
    t.sNameGer = "Wind\u00E4";
    // An empty flag set means that every text was accepted.
    EXPECT_EQ(ChannelDescDetails2Record(c, t), TKvrChFlags{});
    EXPECT_EQ(GetChName_ger(&c), "Wind\xE4");
    SetChName_ger(&before, "Wind\xE4");
    EXPECT_FALSE(ChDescDiffers(c, before));

    // Each case edits one control, checks the stored field and names the one setting to be
    // reported as bad. The lambdas capture nothing, so they fit plain function pointers.
    struct TCase {
        const char* sWhat;
        void (*edit)(TKvrChControls&);
        bool (*check)(const ChannelDesc_t&);
        TKvrChSetting bad;  // enChSet_Count: all taken
    };
    // Bad input is treated differently by field. Text that is no number turns the counter maximum
    // into 255 and an integer into 0, while a scaled maximum keeps its old value. 3e9 is refused
    // because it exceeds 2147483647, the largest signed 32-bit number. An integer that is too
    // large is stored as the limit, yet still reported.
    const TCase cases[] = {
        {"empty separator", [](TKvrChControls& x) { x.sSepChar = "x"; }, [](const ChannelDesc_t& r) { return r.uTeleSepChar == 'x'; }, enChSet_Count},
        {"counter maximum no number", [](TKvrChControls& x) { x.sMaxCntVal = "abc"; }, [](const ChannelDesc_t& r) { return r.uCntMaxVal == 255; }, enChSet_MaxCntVal},
        {"counter maximum", [](TKvrChControls& x) { x.sMaxCntVal = "4000000000"; }, [](const ChannelDesc_t& r) { return r.uCntMaxVal == 4000000000u; }, enChSet_Count},
        {"maximum as scaled real", [](TKvrChControls& x) { x.sMaxVal = "12.5"; }, [](const ChannelDesc_t& r) { return ScaledIntToReal(r.sMaxVal, r.uMaxVal_Scale) == 12.5; }, enChSet_Count},
        {"maximum no number keeps", [](TKvrChControls& x) { x.sMaxVal = "zwölf"; }, [](const ChannelDesc_t& r) { return r.sMaxVal == 0; }, enChSet_MaxVal},
        {"maximum too large keeps", [](TKvrChControls& x) { x.sMaxVal = "3e9"; }, [](const ChannelDesc_t& r) { return r.sMaxVal == 0; }, enChSet_MaxVal},
        {"pre-scale x 1000000", [](TKvrChControls& x) { x.sPreScale = "0.0125"; }, [](const ChannelDesc_t& r) { return r.sPreScaleGain == 12500; }, enChSet_Count},
        {"integer no number is 0", [](TKvrChControls& x) { x.sTotalDigits = "vier"; }, [](const ChannelDesc_t& r) { return r.uTotDigits == 0; }, enChSet_TotalDigits},
        {"integer held to its byte", [](TKvrChControls& x) { x.sTeleLen = "300"; }, [](const ChannelDesc_t& r) { return r.uTeleLen == 255; }, enChSet_TeleLen},
        {"register address 16 bits", [](TKvrChControls& x) { x.sModbusRegAddr = "40001"; }, [](const ChannelDesc_t& r) { return r.uModbusRTU_RegAddr == 40001; }, enChSet_Count},
        {"combo boxes by index", [](TKvrChControls& x) { x.iChType = enChType_VECT; x.iMeasInt = 4; }, [](const ChannelDesc_t& r) { return r.uChType == enChType_VECT && r.uMeasInt == 4; }, enChSet_Count},
        {"check boxes 1/0", [](TKvrChControls& x) { x.bActive = false; }, [](const ChannelDesc_t& r) { return r.uActive == 0; }, enChSet_Count},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.sWhat);
        ChannelDesc_t r = Channel(enAdcCh_COMMON_SENSOR, enChType_MEAN);
        // Active has to start at 1, otherwise clearing the check box would change nothing and the
        // last case would pass without proof.
        r.uActive = 1;
        TKvrChControls x = ChannelDescDetails(r);
        k.edit(x);
        const TKvrChFlags bad = ChannelDescDetails2Record(r, x);
        EXPECT_TRUE(k.check(r));
        // Checks the whole array, so a wrongly flagged neighbour fails too. With enChSet_Count no
        // index matches and every flag must be clear.
        for (int i = 0; i < enChSet_Count; ++i) EXPECT_EQ(bad[static_cast<size_t>(i)], i == k.bad) << i;
    }

    // A separator the user empties is stored as ";".
    c.uTeleSepChar = ',';
    t = ChannelDescDetails(c);
    t.sSepChar.clear();
    ChannelDescDetails2Record(c, t);
    EXPECT_EQ(c.uTeleSepChar, ';');
}

TEST(KvrChView, DifferencesAgainstTheReference)
{
    // The reference for the cases below. The working record is copied from it again before most of
    // them, so that an earlier change cannot cause a later flag.
    const ChannelDesc_t logger = Channel(enAdcCh_extADC_0, enChType_MEAN);
    EXPECT_EQ(ChannelSettingsDifferences(logger, logger), TKvrChFlags{});
    ChannelDesc_t pc = logger;
    pc.uGain4_Lcd_Scale ^= LCD_VISIBLE_BIT;  // only the LCD flag of d
    auto d = ChannelSettingsDifferences(pc, logger);
    EXPECT_TRUE(d[enChSet_Polynom]);
    pc = logger;
    // The polynomial is one setting on the page, so a changed unit of a coefficient counts as a
    // change of it.
    pc.uGain2_Unit[0] = 'K';
    EXPECT_TRUE(ChannelSettingsDifferences(pc, logger)[enChSet_Polynom]);
    pc = logger;
    pc.sMinVal = 10;  // 1.0 at scale 1 vs 0 ...
    pc.uMinVal_Scale = 1;
    pc.uMaxVal_Scale = 3;  // ... and the same maximum 0 at another scale: both differ
    d = ChannelSettingsDifferences(pc, logger);
    EXPECT_TRUE(d[enChSet_MinVal]);
    EXPECT_TRUE(d[enChSet_MaxVal]);
    EXPECT_FALSE(d[enChSet_NameGer]);
    pc = logger;
    // Bytes after the German name's end do not count; in the English name they do.
    pc.uChName_ger[15] = 'x';
    pc.uChName_eng[15] = 'x';
    d = ChannelSettingsDifferences(pc, logger);
    EXPECT_FALSE(d[enChSet_NameGer]);
    EXPECT_TRUE(d[enChSet_NameEng]);
}

TEST(KvrDevPage, EnablingWriteBackAndDifferences)
{
    // Lists what a device type locks; everything not named must be enabled, so a new setting is
    // checked without further entries.
    struct TCase {
        int iType;
        std::set<TKvrDevSetting> disabled;
    };
    // Type 1 is the value DeInitDevDescList leaves in a record, and accordingly nearly the whole
    // page is locked. Type 5 locks nothing.
    const TCase cases[] = {
        {0, {enDevSet_Type, enDevSet_PortNo, enDevSet_PortType, enDevSet_ReqCmd}},
        {1, {enDevSet_PortNo, enDevSet_PortType, enDevSet_Interpreter, enDevSet_BusID, enDevSet_ReqCmd,
             enDevSet_Termination, enDevSet_DataFrame, enDevSet_Checksum, enDevSet_SepCharTele, enDevSet_SepCharChks,
             enDevSet_StartCharChks}},
        {3, {enDevSet_BusID, enDevSet_ReqCmd}},
        {5, {}},
    };
    for (const auto& c : cases) {
        const TKvrDevFlags e = UpdateDevDescView(c.iType);
        for (int i = 0; i < enDevSet_Count; ++i)
            EXPECT_EQ(e[static_cast<size_t>(i)], !c.disabled.count(static_cast<TKvrDevSetting>(i)))
                << "type " << c.iType << " setting " << i;
    }

    DeviceDesc_t d = Device(enDevType_CommonSensor, 0);
    d.uSepCharTele = ';';
    d.uSepCharChecksum = '*';
    SetDescStr(&d, "Wind");
    SetDevReqCmd(&d, "0T");
    // Copied after the set-up, so that the differences at the end come from the page edits.
    const DeviceDesc_t ref = d;
    TKvrDevControls c = DevDescDetails(d);
    // The NULs behind the text appear as blanks in the control. They must not be written back as
    // blanks, which is checked below.
    EXPECT_EQ(c.sDescStr, "Wind      ");  // all ten bytes
    // Entry 255 at 5100 ms fits steps of 20 ms; delay entry 2 at 10 ms fits steps of 5 ms.
    EXPECT_EQ(DevTimeoutItems()[255], "5100ms");
    EXPECT_EQ(DevDelayItems()[2], "10ms");
    // Emptying these two texts still leaves ";" and "*" in the record.
    c.sSepCharTele.clear();
    c.sSepCharChks.clear();
    c.sBusID = "x";
    c.iTimeout = 13;
    // Five characters for a field of four: the last one is cut off.
    c.sReqCmd = "0TR12";
    DevDescDetails2Record(d, c);
    EXPECT_EQ(d.uSepCharTele, ';');
    EXPECT_EQ(d.uSepCharChecksum, '*');
    EXPECT_EQ(d.uBusID, 0);
    EXPECT_EQ(GetDevReqCmd(&d), "0TR1");
    EXPECT_EQ(GetDescStr(&d, true), std::string("Wind\0\0\0\0\0\0", 10));  // untouched description keeps its NULs
    const TKvrDevFlags diff = DevSettingsDifferences(d, ref);
    EXPECT_TRUE(diff[enDevSet_Timeout]);
    EXPECT_TRUE(diff[enDevSet_ReqCmd]);
    EXPECT_FALSE(diff[enDevSet_SepCharTele]);
    EXPECT_FALSE(diff[enDevSet_DescStr]);
}

TEST(KvrGenPage, GroupsWriteBackAndDifferences)
{
    // Collects the enabled settings of a group as numbers. The group names are the texts of the
    // tree's root nodes, so renaming a root would break the link between tree and page.
    auto on = [](std::string_view s) {
        std::set<int> r;
        const auto f = GeneralSettingsGroup(s);
        for (int i = 0; i < enGenSet_Count; ++i)
            if (f[static_cast<size_t>(i)]) r.insert(i);
        return r;
    };
    EXPECT_EQ(on("COM1"), (std::set<int>{enGenSet_Com1Baud, enGenSet_Com1Framing}));
    EXPECT_EQ(on("USB"), (std::set<int>{enGenSet_UsbBaud, enGenSet_UsbFraming}));
    EXPECT_EQ(on("ETHERNET"),
              (std::set<int>{enGenSet_IpAddress, enGenSet_IpSubnetmask, enGenSet_IpGateway, enGenSet_LinuxBoard}));
    EXPECT_TRUE(on("General Settings").count(enGenSet_TS4_Output));
    EXPECT_FALSE(on("General Settings").count(enGenSet_Com1Baud));
    // This root has no general settings, so it gives an empty set.
    EXPECT_TRUE(on("Calculated channels").empty());

    tKVR_GeneralSettings g{};
    // Null lists are accepted; just the general settings are filled.
    SetDefaultConfiguration(nullptr, nullptr, &g);
    const tKVR_GeneralSettings ref = g;
    TKvrGenControls c = GeneralSettingsDetails(g);
    c.sStationName = "AB";
    c.sIpAddress = "192.168.1.20";
    // Index 2 is the third time switch, hence TS3 in the differences. The values are hour, minute
    // and second.
    c.aBegin[2] = {6, 30, 0, true};
    GeneralSettingsDetails2Record(g, c);
    // The shorter name is padded with NULs to the five bytes of the field, leaving nothing of the
    // old name behind.
    EXPECT_EQ(std::string(g.uStationName, 5), std::string("AB\0\0\0", 5));
    EXPECT_EQ(IP_Val_2_Str(g.uIP_Address), "192.168.1.20");
    // Read back from the record, not from the edited controls, to show that the time was really
    // stored.
    EXPECT_EQ(GeneralSettingsDetails(g).aBegin[2].iMinute, 30);
    const auto d = GenSettingsDifferences(g, ref);
    EXPECT_TRUE(d[enGenSet_IpAddress]);
    EXPECT_TRUE(d[enGenSet_TS3_Begin]);
    EXPECT_FALSE(d[enGenSet_TS3_End]);
    EXPECT_FALSE(d[enGenSet_Com1Baud]);
    // Nothing edited: the record stays as it was.
    tKVR_GeneralSettings g2 = ref;
    // Converting to control texts and back must lose nothing, or opening and leaving the page
    // would already count as a change.
    GeneralSettingsDetails2Record(g2, GeneralSettingsDetails(ref));
    EXPECT_FALSE(GenSettingsDiffer(g2, ref));
}

namespace {
// The logger with one input of its own and a sensor on COM1 with two channels, of which WS has a
// MAX companion. The indexes are used directly in the tests below.
struct TPageLists {
    TDevDescList dev{};
    TChDescList ch{};
    TPageLists()
    {
        DeInitDevDescList(dev.data());
        DeInitChDescList(ch.data());
        dev[0].uDevType = enDevType_UNIVERSALLOGGER;
        dev[0].uComPortNo = enCOM_NONE;
        dev[1] = Device(enDevType_CommonSensor, 0);
        dev[1].uComPortNo = enCOM1;
        SetDescStr(&dev[1], "Wind");
        use(0, "Regen", enChType_MEAN, enAdcCh_NS1, 0);
        use(1, "WS", enChType_MEAN, enAdcCh_COMMON_SENSOR, 1);
        use(2, "WD", enChType_MEAN, enAdcCh_COMMON_SENSOR, 1);
        use(3, "WS_MAX", enChType_MAX, enAdcCh_COMMON_SENSOR, 1, 1);
    }
    // Parent 255 marks a channel that is nobody's companion.
    void use(int i, const char* n, int t, int src, int d, int parent = 255)
    {
        SetChName_ger(&ch[i], n);
        SetChName_eng(&ch[i], n);
        ch[i].uChType = static_cast<uint8_t>(t);
        ch[i].uAdcChannel = static_cast<uint8_t>(src);
        ch[i].uDevDescIndex = static_cast<uint8_t>(d);
        ch[i].uChDescIndex = static_cast<uint8_t>(parent);
    }
};
}  // namespace

TEST(KvrTreePage, ClicksAndPageGroups)
{
    TPageLists l;
    // The node pointers and references below point into this vector, so it must stay unchanged
    // while they are in use.
    const auto roots = BuildKvrTree(l.dev.data(), l.ch.data(), true);
    // What a click on the node should give: the page group, the buttons to enable and the new
    // selection.
    struct TCase {
        const TKvrTreeNode* pNode;
        std::string sParent;
        int iGroup;
        std::string sGen;
        bool bNewDev, bDelDev, bNewCh, bDelCh;
        int iDev, iCh;
    };
    // Shorthand for the path COM1, Wind, WS used by the cases.
    const TKvrTreeNode& com1 = roots[1];
    const TKvrTreeNode& wind = com1.children[0];
    const TKvrTreeNode& ws = wind.children[0];
    const TCase cases[] = {
        {nullptr, "", -1, "", false, false, false, false, 7, 8},
        {&com1, "", KVR_PAGE_GENERAL, "COM1", true, false, false, false, 7, 8},
        {&roots[2], "", KVR_PAGE_GENERAL, "COM2", true, false, false, false, 7, 8},
        {&roots[3], "", KVR_PAGE_GENERAL, "ETHERNET", false, false, false, false, 7, 8},
        {&roots[5], "", -1, "", false, false, true, false, 7, 8},
        {&roots[6], "", KVR_PAGE_GENERAL, "General Settings", false, false, false, false, 7, 8},
        {&roots[0], "", KVR_PAGE_DEVICE, "", false, false, false, false, 0, -1},
        {&wind, "COM1", KVR_PAGE_DEVICE, "", false, true, true, false, 1, -1},
        {&ws, "Wind", KVR_PAGE_CHANNEL, "", false, false, false, true, 1, 1},
        {&roots[0].children[0], "Fixed I/O-channels", KVR_PAGE_CHANNEL, "", false, false, false, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pNode ? c.pNode->sText : "none");
        // 7 and 8 stand for the previous selection. A node without a device or channel hands them
        // back unchanged, a device node sets its own device with channel -1, and a channel node
        // sets both.
        const TKvrTreeClick r = HandleChannelTreeViewClick(c.pNode, c.sParent, l.dev.data(), l.ch.data(), 7, 8);
        EXPECT_EQ(r.iPageGroup, c.iGroup);
        EXPECT_EQ(r.sGenGroup, c.sGen);
        EXPECT_EQ(r.bNewDev, c.bNewDev);
        EXPECT_EQ(r.bDeleteDev, c.bDelDev);
        EXPECT_EQ(r.bNewCh, c.bNewCh);
        EXPECT_EQ(r.bDeleteCh, c.bDelCh);
        EXPECT_EQ(r.iDevDescInd, c.iDev);
        EXPECT_EQ(r.iChDescInd, c.iCh);
    }
    // A port with a telegram device takes no further device.
    l.dev[2] = Device(enDevType_Tele_T_Online, 0);
    l.dev[2].uComPortNo = enCOM1;
    EXPECT_FALSE(HandleChannelTreeViewClick(&com1, "", l.dev.data(), l.ch.data(), -1, -1).bNewDev);

    // Reduces the page flags to the numbers of the visible pages.
    auto visible = [](const TKvrPages& p) {
        std::set<int> s;
        for (int i = 0; i < KVR_NUM_PAGES; ++i)
            if (p.aVisible[static_cast<size_t>(i)]) s.insert(i);
        return s;
    };
    // The text page is visible in every group tried here, and becomes the active one when no group
    // applies. The two flags add the MIN and MAX pages to the channel group but have no effect on
    // the general settings.
    EXPECT_EQ(visible(ActivateAndHidePages(0)), (std::set<int>{KVR_PAGE_DEVICE, KVR_PAGE_TEXT}));
    EXPECT_EQ(visible(ActivateAndHidePages(1, false, true)),
              (std::set<int>{KVR_PAGE_CHANNEL, KVR_PAGE_TEXT, KVR_PAGE_MAX}));
    EXPECT_EQ(visible(ActivateAndHidePages(2, true, true)), (std::set<int>{KVR_PAGE_GENERAL, KVR_PAGE_TEXT}));
    EXPECT_EQ(ActivateAndHidePages(2).iActive, KVR_PAGE_GENERAL);
    EXPECT_EQ(visible(ActivateAndHidePages(-1)), (std::set<int>{KVR_PAGE_TEXT}));
    EXPECT_EQ(ActivateAndHidePages(-1).iActive, KVR_PAGE_TEXT);
}

TEST(KvrTreePage, ChannelPageButtonsCaptionsAndDeleteQuestion)
{
    TPageLists l;
    // The arguments after the list are the channel and its device.
    TKvrChPage p = EnableChannelDescView(l.ch.data(), 0, 0);
    EXPECT_TRUE(p.bSumCaptions);  // precipitation
    EXPECT_FALSE(p.bDeleteCh);    // the logger's own input
    EXPECT_FALSE(p.bUpVisible);
    EXPECT_FALSE(p.bDownVisible);  // a single channel
    // Device 1 owns channels 1 to 3. WS is the first of them, so there is no way up, and the
    // companion 3 counts as the last.
    p = EnableChannelDescView(l.ch.data(), 1, 1);
    EXPECT_FALSE(p.bSumCaptions);
    EXPECT_TRUE(p.bDeleteCh);
    EXPECT_FALSE(p.bUpVisible);
    EXPECT_TRUE(p.bDownVisible);
    EXPECT_EQ(p.iMaxCh, 3);
    EXPECT_EQ(p.iMinCh, -1);
    EXPECT_TRUE(p.bCopyVisible);
    // Channel 3 is the other end of the same range, so the two buttons swap.
    EXPECT_TRUE(EnableChannelDescView(l.ch.data(), 3, 1).bUpVisible);
    EXPECT_FALSE(EnableChannelDescView(l.ch.data(), 3, 1).bDownVisible);
    // WS has a MAX companion and no MIN, so there is something to delete on just one of the two
    // pages.
    EXPECT_TRUE(DeleteChEnabledOnPage(l.ch.data(), KVR_PAGE_MAX, 1, 1));
    EXPECT_FALSE(DeleteChEnabledOnPage(l.ch.data(), KVR_PAGE_MIN, 1, 1));
    EXPECT_EQ(KvrDeletePageOf(KVR_PAGE_MAX), KVR_DEL_PAGE_MAX);
    EXPECT_EQ(KvrDeletePageOf(KVR_PAGE_CHANNEL), KVR_DEL_PAGE_CHANNEL);
    // A blank line separates the list of names from the text on either side, with CR LF
    // throughout.
    EXPECT_EQ(KvrDeleteChannelQuestion("Wollen Sie den Kanal", {"WS", "WS_MAX"}, "l\u00F6schen ?"),
              "Wollen Sie den Kanal\r\n\r\nWS\r\nWS_MAX\r\n\r\nl\u00F6schen ?");
}

TEST(KvrTreePage, ReselectionAfterARebuild)
{
    TPageLists l;
    const auto roots = BuildKvrTree(l.dev.data(), l.ch.data(), true);
    // A path holds child positions from the root down, not record indexes: COM1 is root 1, Wind
    // its child 0 and WD the second channel there.
    EXPECT_EQ(KvrReselectPath(roots, 1, 2), (std::vector<int>{1, 0, 1}));   // channel WD under COM1 / Wind
    EXPECT_EQ(KvrReselectPath(roots, 1, 3), (std::vector<int>{1, 0}));      // a companion has no node: its device
    EXPECT_EQ(KvrReselectPath(roots, 0, -1), (std::vector<int>{0}));        // the logger on its root
    EXPECT_TRUE(KvrReselectPath(roots, -1, -1).empty());
    // The indexes removed by one deletion, in ascending order.
    const int del[] = {0, 3};
    // The records behind a deleted one move up. Index 2 has one deleted index before it and
    // becomes 1, index 5 has two and becomes 3, and a deleted index itself gives -1.
    EXPECT_EQ(KvrIndexAfterDelete(2, del, 2), 1);
    EXPECT_EQ(KvrIndexAfterDelete(3, del, 2), -1);
    EXPECT_EQ(KvrIndexAfterDelete(5, del, 2), 3);
}
