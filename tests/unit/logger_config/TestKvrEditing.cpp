// Editing operations of the configuration: adding sensors from definitions, copying settings, deleting with
// companions, moving, difference marks.
#include <gtest/gtest.h>

#include <cstring>

#include "logger_config/KvrAddDevice.h"
#include "logger_config/KvrLists.h"
#include "logger_config/KvrText.h"

using namespace velmo;

namespace {

// Both lists start zeroed and are then put into their empty state by the DeInit calls, so a test
// sees free slots before it fills any.
struct TLists {
    TDevDescList dev{};
    TChDescList ch{};
    TLists()
    {
        DeInitDevDescList(dev.data());
        DeInitChDescList(ch.data());
        // Slot 0 holds the logger itself, so the first device a test adds lands at index 1 and the
        // next at 2.
        dev[0].uDevType = enDevType_UNIVERSALLOGGER;
    }
};

// The definition is lopsided on purpose: telegram 1 has three values and telegram 2 has one, the
// English texts differ in part, and just one of the two registers has an English twin. Changing a
// field here shifts expectations in several tests.
TDeviceParam WindSensor()
{
    TDeviceParam p;
    p.sName = "Windgeber Kombi XL";
    TInterpreterSettings& s = p.InterpreterSettings;
    // Command and telegram number together make the request "TR1", which fills the four-byte
    // command field with one NUL behind it.
    s.sCmdMomentanwerte = "TR";
    s.sTeleNrMomentanwerte = "1";
    s.sIdentifikationsNummer = "00";
    // The end mark of the request and that of the answer differ, so a mix-up shows: the first
    // becomes the termination CR, the second the data frame CR LF.
    s.sEndeKennung = "#0D";
    s.sEndeKennungAntwort = "#0D#0A";
    s.cTrennzeichenTele = ';';
    s.cTrennzeichenPruefsumme = '*';
    s.sChecksumType = "XOR";
    s.bSepCharTeleAfterChecksum = true;
    TVelmoTelegramm t1, t2;
    t1.iTeleNr = 1;
    // Fields are separated by semicolons. Counted from one, the seventh and eighth are the digits
    // before and after the point, the eleventh is the preselection in the dialog and the last two
    // numbers are the limits. "Status" leaves digits and limits empty so that the defaults are
    // used.
    t1.aConfigInstValues = {"Windgeschwindigkeit;[m/s];float;.;;;3;1;1;1;1;0;60;",
                            "Windrichtung;[\xC2\xB0];int;.;;;3;0;2;2;0;;;", "Status;;int(hex);.;;;;;20;0;1;;;"};
    t2.iTeleNr = 2;
    // The literal is split before the C because a hex escape takes every following hex digit;
    // unsplit, the C would become part of the escape. The comma in the fourth field is the decimal
    // separator of this value.
    t2.aConfigInstValues = {"Temperatur;[\xC2\xB0" "C];float;,;;;3;2;3;3;1;-40;60;"};
    s.aConfigTeleValues = {t1, t2};
    TVelmoTelegramm e1 = t1;
    e1.aConfigInstValues = {"Wind speed;[m/s];float;.;;;3;1;1;1;1;0;60;", "Wind direction of the sensor;[deg];int;.;;;3;0;2;2;0;;;",
                            "Status;;int(hex);.;;;;;20;0;1;;;"};
    s.aConfigTeleValues_ENG = {e1, t2};
    TModbusRTU_RegisterDef r1, r2;
    r1.uRegAddr = 30001;
    r1.sName = "Windgeschwindigkeit";
    r1.sUnit = "[m/s]";
    // The multiplier sets the decimals: 100 gives two, while the 0 of the second register gives
    // none.
    r1.iMultiplikator = 100;
    r1.uDataType = 5;
    r1.iMZ40_TypeID = 1;
    r1.iMZ40_UnitID = 1;
    r1.dKvrMIN = 0;
    r1.dKvrMAX = 75.5;
    // The copy keeps data type, unit and limits of the first register, so the two differ just in
    // the fields set below.
    r2 = r1;
    r2.uRegAddr = 30003;
    r2.sName = "Windrichtung";
    r2.iMultiplikator = 0;
    r2.iMZ40_TypeID = 99;
    s.ModbusRTU.aRegisterDef = {r1, r2};
    s.ModbusRTU.iSlaveAddress = 3;
    TModbusRTU_RegisterDef e = r1;
    e.sName = "Wind speed";
    // The second register is left out of the English list to make its channel fall back to the
    // German name.
    s.ModbusRTU.aRegisterDef_ENG = {e};
    return p;
}

}  // namespace

TEST(KvrEditing, AddDeviceWithTelegramValues)
{
    TLists l;
    const TDeviceParam def = WindSensor();
    // Channel 0 is in use but has no source: it must not be taken as free.
    l.ch[0].uChType = enChType_MEAN;
    // With slot 0 occupied, the channels of the new device have to begin at index 1.
    l.ch[0].uAdcChannel = 0;
    const int iDev = Add_KVR_Device(l.dev.data(), l.ch.data(), {true, false}, "COM2", KVR_ADD_INTERPRETER_VELMO, 1,
                                    &def, enDevType_CommonSensor);
    ASSERT_EQ(iDev, 1);
    const DeviceDesc_t& d = l.dev[1];
    EXPECT_EQ(d.uComPortNo, enCOM2);
    EXPECT_EQ(d.uComPortTyp, enCOM_TYPE_HALF_DUPLEX);
    // The description field is ten characters wide, so "Windgeber Kombi XL" is cut after the
    // blank.
    EXPECT_EQ(GetDescStr(&d, false), "Windgeber ");
    // The explicit length keeps the trailing NUL in the comparison; a plain literal would end
    // before it and never equal the four-byte field.
    EXPECT_EQ(GetDevReqCmd(&d), std::string("TR1\0", 4));
    EXPECT_EQ(d.uTimeout, 13);
    EXPECT_EQ(d.uDelayAfterReceive, 4);
    EXPECT_EQ(d.uTerminationTyp, enTerm_CR);
    EXPECT_EQ(d.uDataFrame, enDataFrame_CR_LF);
    EXPECT_EQ(d.uChecksumTyp, enChecksum_XOR);
    EXPECT_EQ(d.uSepCharChecksumAfterChecksum, 1);
    EXPECT_EQ(d.uFirstCharChecksum, 1);
    EXPECT_EQ(d.uBusID, 0);

    // value 0 selected, value 1 not, value 2 beyond the selection: taken
    ASSERT_EQ(l.ch[1].uChType, enChType_MEAN);
    // The skipped value leaves no gap: the third value of the telegram takes the slot right behind
    // the first.
    ASSERT_EQ(l.ch[2].uChType, enChType_MEAN);
    EXPECT_EQ(l.ch[3].uChType, 0);
    const ChannelDesc_t& ws = l.ch[1];
    // The 19 letters of the German name do not fit 16, so 15 stay and a full stop follows. The
    // unit loses its square brackets on the way into the channel.
    EXPECT_EQ(GetChName_ger(&ws), "Windgeschwindig.");
    EXPECT_EQ(GetChName_eng(&ws), "Wind speed");
    EXPECT_EQ(GetChUnit_ger(&ws), "m/s");
    EXPECT_EQ(ws.uAdcChannel, enAdcCh_COMMON_SENSOR);
    EXPECT_EQ(ws.uDevDescIndex, 1);
    // Three digits before the point and one after it make four, which is also the telegram length
    // here.
    EXPECT_EQ(ws.uTotDigits, 4);
    EXPECT_EQ(ws.uTeleLen, 4);
    EXPECT_EQ(ws.uTelePostDotLen, 1);
    EXPECT_EQ(ws.uTeleStartPos, 0);
    EXPECT_EQ(ws.uTeleSepChar, '.');
    EXPECT_DOUBLE_EQ(ScaledIntToReal(ws.sGain_4, ws.uGain4_Lcd_Scale), 1.0);
    EXPECT_DOUBLE_EQ(ScaledIntToReal(ws.sMaxVal, ws.uMaxVal_Scale), 60.0);
    EXPECT_EQ(ws.uTele_DataType, enKVR_Tele_DataType_FLOAT);
    const ChannelDesc_t& st = l.ch[2];
    // The start position is the index of the value in the telegram, not among the added channels:
    // "Status" is the second channel made but has index 2.
    EXPECT_EQ(st.uTeleStartPos, 2);
    EXPECT_EQ(st.uTele_DataType, enKVR_Tele_DataType_INT_HEX);
    EXPECT_EQ(st.uTotDigits, 5);  // 4 pre-point digits when none are given, 1 post-point digit
    EXPECT_DOUBLE_EQ(ScaledIntToReal(st.sMaxVal, st.uMaxVal_Scale), 2000000000.0);  // range of type 20

    // telegram 2, German unit with a degree sign becomes ISO 8859-1
    const int iDev2 = Add_KVR_Device(l.dev.data(), l.ch.data(), {}, "COM1", KVR_ADD_INTERPRETER_VELMO, 2, &def,
                                     enDevType_CommonSensor);
    // An empty selection leaves each value beyond its end, so the single value of telegram 2 is
    // taken and goes to the next free slot, 3.
    ASSERT_EQ(iDev2, 2);
    EXPECT_EQ(GetChUnit_ger(&l.ch[3]), "\xB0" "C");
    EXPECT_EQ(l.ch[3].uTeleSepChar, ',');
    // Three digits before the comma and two after it.
    EXPECT_EQ(l.ch[3].uTotDigits, 5);
}

TEST(KvrEditing, AddDeviceWithRegistersAndWithoutDefinition)
{
    TLists l;
    const TDeviceParam def = WindSensor();
    const int iDev = Add_KVR_Device(l.dev.data(), l.ch.data(), {true, true}, "COM1", KVR_ADD_INTERPRETER_MODBUS_RTU,
                                    1, &def, enDevType_CommonSensor);
    ASSERT_EQ(iDev, 1);
    // With registers the bus id comes from the slave address of the definition.
    EXPECT_EQ(l.dev[1].uBusID, 3);
    const ChannelDesc_t& c = l.ch[0];
    EXPECT_EQ(GetChName_eng(&c), "Wind speed");
    EXPECT_EQ(GetChName_eng(&l.ch[1]), "Windrichtung");  // no English twin: the German register
    EXPECT_EQ(c.uModbusRTU_RegAddr, 30001);
    EXPECT_EQ(c.uModbusRTU_DataType, 5);
    // The multiplier 100 gives two decimals, and with three digits before the point the total is
    // 5. The multiplier 0 further down gives no decimals and a total of 3. The gain stays 1.0
    // despite the multiplier.
    EXPECT_EQ(c.uPostDigits, 2);
    EXPECT_EQ(c.uTotDigits, 5);
    EXPECT_EQ(c.uTeleSepChar, ';');  // what the configuration text reads back for "no separator"
    EXPECT_DOUBLE_EQ(ScaledIntToReal(c.sMaxVal, c.uMaxVal_Scale), 75.5);
    EXPECT_DOUBLE_EQ(ScaledIntToReal(c.sGain_4, c.uGain4_Lcd_Scale), 1.0);
    EXPECT_EQ(l.ch[1].uPostDigits, 0);
    EXPECT_EQ(l.ch[1].uTotDigits, 3);

    // The new channels survive the configuration text unchanged (an empty separator would come back as ';').
    {
        tKVR_GeneralSettings Gen{};
        std::string sText;
        // The generator returns lines without their ends, so CR LF is added here before the text
        // is decoded.
        for (const auto& sLine : GenerateKvrCfgINI(l.dev.data(), l.ch.data(), Gen)) sText += sLine + "\r\n";
        TLists Back;
        tKVR_GeneralSettings GenBack{};
        ASSERT_EQ(GetDevChaDescListsFromIniString(Back.dev.data(), Back.ch.data(), sText, &GenBack), 0);
        // Comparing the whole record catches a field the text does not carry, even if no getter is
        // checked for it.
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(std::memcmp(&Back.ch[k], &l.ch[k], sizeof(ChannelDesc_t)), 0) << "channel " << k;
    }

    // a second device of the same definition on the same port gets another bus id
    const int iDev2 = Add_KVR_Device(l.dev.data(), l.ch.data(), {false, false}, "COM1", KVR_ADD_INTERPRETER_MODBUS_RTU,
                                     1, &def, enDevType_CommonSensor);
    // The selection names both registers as false. A shorter one would have let the register
    // beyond its end through, since missing entries count as taken.
    ASSERT_EQ(iDev2, 2);
    EXPECT_NE(l.dev[2].uBusID, 3);
    EXPECT_EQ(l.ch[2].uChType, 0);  // nothing selected: no channels

    // A command interpreter needs no definition: description, termination and data frame come from
    // the device type alone.
    const int iCmd = Add_KVR_Device(l.dev.data(), l.ch.data(), {}, "ETHERNET", 0, 1, nullptr, enDevType_CmdInt);
    ASSERT_EQ(iCmd, 3);
    EXPECT_EQ(GetDescStr(&l.dev[3], false), "CMD-Interp");
    EXPECT_EQ(l.dev[3].uComPortNo, enCOM_ETHERNET);
    EXPECT_EQ(l.dev[3].uTerminationTyp, enTerm_CR_LF);
    EXPECT_EQ(l.dev[3].uDataFrame, enDataFrame_CR_LF);
    // Device slots are still free at this point, so the -1 is owed to the port and not to a full
    // list.
    EXPECT_EQ(Add_KVR_Device(l.dev.data(), l.ch.data(), {}, "USB", 0, 1, nullptr, enDevType_CmdInt), -1);
    // Occupying each slot leaves no room for a new device, which gives the same -1.
    for (auto& d : l.dev) d.uDevType = enDevType_CmdInt;
    EXPECT_EQ(Add_KVR_Device(l.dev.data(), l.ch.data(), {}, "COM1", 0, 1, nullptr, enDevType_CmdInt), -1);
}

TEST(KvrEditing, DeviceTypeDialogData)
{
    EXPECT_EQ(KvrDevTypeSelection("COM1"), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(KvrDevTypeSelection("ETHERNET").size(), 6u);
    // No selection, the empty type and the logger's own type are refused as devices to add.
    EXPECT_FALSE(IsKvrDevTypeAccepted(-1));
    EXPECT_FALSE(IsKvrDevTypeAccepted(enDevType_NONE));
    EXPECT_FALSE(IsKvrDevTypeAccepted(enDevType_UNIVERSALLOGGER));
    EXPECT_TRUE(IsKvrDevTypeAccepted(enDevType_Tele_T_Online));

    TDeviceParam def = WindSensor();
    // Interpreter 0 stands for the telegram values and 1 for the Modbus registers; each is offered
    // as long as the definition has entries for it.
    EXPECT_EQ(KvrDefinitionInterpreters(def), (std::vector<int>{0, 1}));
    // Starting at -1 proves that the call sets the preselection. The result is an index into the
    // returned numbers, so 0 means telegram 1.
    int iSel = -1;
    EXPECT_EQ(KvrDefinitionTeleNumbers(def, iSel), (std::vector<int>{1, 2}));
    EXPECT_EQ(iSel, 0);
    // The last argument chooses the language, true for German. The tick comes from the eleventh
    // field of the value text, 1 for wind speed and 0 for direction.
    const auto v = KvrDefinitionValueList(def, 0, 1, true);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].sText, "Windgeschwindigkeit");
    EXPECT_TRUE(v[0].bChecked);
    EXPECT_FALSE(v[1].bChecked);
    // The dialog shows the full text; shortening to the channel name width happens when the device
    // is added.
    EXPECT_EQ(KvrDefinitionValueList(def, 0, 1, false)[1].sText, "Wind direction of the sensor");
    // An unknown telegram number gives an empty list rather than an error.
    EXPECT_TRUE(KvrDefinitionValueList(def, 0, 9, true).empty());
    // Registers carry their preselection in this flag instead of in a text field, and their
    // entries show the address behind the name.
    def.InterpreterSettings.ModbusRTU.aRegisterDef[0].bKvrAdd2ChList = true;
    const auto r = KvrDefinitionValueList(def, 1, 1, true);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].sText, "Windgeschwindigkeit (30001)");
    EXPECT_TRUE(r[0].bChecked);
    EXPECT_FALSE(r[1].bChecked);
    def.InterpreterSettings.aConfigTeleValues.clear();
    EXPECT_EQ(KvrDefinitionInterpreters(def), (std::vector<int>{1}));
}

TEST(KvrEditing, EndMarks)
{
    // Both numbers are the enum values for the same mark. They part at "#03", which is none of the
    // CR and LF forms: the termination falls back to CR (1), the data frame to none (0).
    struct {
        const char* s;
        int iTerm, iFrame;
    } cases[] = {{"", 0, 0}, {"#0D", 1, 1}, {"#0A", 2, 2}, {"#0D#0A", 3, 3}, {"#0A#0D", 4, 4}, {"#03", 1, 0}};
    for (const auto& t : cases) {
        EXPECT_EQ(KvrTerminationFromEndMark(t.s), t.iTerm) << t.s;
        EXPECT_EQ(KvrDataFrameFromEndMark(t.s), t.iFrame) << t.s;
    }
}

TEST(KvrEditing, CopySettingsToTheDevicesOtherChannels)
{
    TLists l;
    l.dev[1].uDevType = enDevType_CommonSensor;
    for (int i = 0; i < 4; ++i) {
        l.ch[i].uChType = enChType_MEAN;
        l.ch[i].uAdcChannel = enAdcCh_COMMON_SENSOR;
        l.ch[i].uDevDescIndex = 1;
    }
    // A companion belongs to the same device and is therefore a target like any other, including
    // its type, which changes from MIN to the source's.
    l.ch[2].uChType = enChType_MIN;  // companion of channel 0
    l.ch[2].uChDescIndex = 0;
    l.ch[3].uDevDescIndex = 2;  // another device
    ChannelDesc_t& src = l.ch[0];
    src.uChType = enChType_COUNTER_DIFF;
    StoreScaledReal(-12.5, src.sMinVal, src.uMinVal_Scale, false);
    StoreScaledReal(3.25, src.sGain_2, src.uGain2_Lcd_Scale, false);
    // The bit has to be set after the store, because storing with false clears it.
    src.uGain2_Lcd_Scale |= LCD_VISIBLE_BIT;
    SetFixedText(src.uGain2_Unit, "K");
    // This field stays unchecked in the selection, so a 9 in a target would mean that too much was
    // copied.
    src.uTotDigits = 9;

    TChSettCopySelection sel;
    EXPECT_EQ(CopyChSettings2OtherChannels(l.ch.data(), 0, sel), 0);  // nothing checked
    sel.bChType = sel.bMinVal = sel.bPolynomPara = true;
    // Channels 1 and 2 count. The source itself does not, and channel 3 belongs to another device.
    EXPECT_EQ(CopyChSettings2OtherChannels(l.ch.data(), 0, sel), 2);
    for (int i : {1, 2}) {
        EXPECT_EQ(l.ch[i].uChType, enChType_COUNTER_DIFF) << i;
        EXPECT_DOUBLE_EQ(ScaledIntToReal(l.ch[i].sMinVal, l.ch[i].uMinVal_Scale), -12.5);
        // The whole byte is compared, so the LCD bit has to travel with the scale.
        EXPECT_EQ(l.ch[i].uGain2_Lcd_Scale, src.uGain2_Lcd_Scale);
        EXPECT_EQ(GetFixedText(l.ch[i].uGain2_Unit), "K");
        EXPECT_NE(l.ch[i].uTotDigits, 9);  // not checked
    }
    EXPECT_EQ(l.ch[3].uChType, enChType_MEAN);
}

TEST(KvrEditing, DeleteWithCompanionsDeviceAndMove)
{
    TLists l;
    l.dev[1].uDevType = enDevType_CommonSensor;
    // The last argument is the index of the main channel a MIN or MAX belongs to; 255 means none.
    auto use = [&](int i, const char* n, int iType, int iParent) {
        SetChName_ger(&l.ch[i], n);
        l.ch[i].uChType = static_cast<uint8_t>(iType);
        l.ch[i].uAdcChannel = enAdcCh_COMMON_SENSOR;
        l.ch[i].uDevDescIndex = 1;
        l.ch[i].uChDescIndex = static_cast<uint8_t>(iParent);
    };
    use(0, "other", 1, 255);
    // The MIN stands before its main channel and the MAX behind it with a stranger between, so
    // companions must be found by their link and not by position.
    use(1, "T_MIN", 2, 2);
    use(2, "T", 1, 255);
    use(3, "x", 1, 255);
    use(4, "T_MAX", 3, 2);
    use(5, "y", 1, 255);

    int n = 0;
    std::array<int, 3> a = GetChannelsToDelete(l.ch.data(), 2, KVR_DEL_PAGE_CHANNEL, n);
    ASSERT_EQ(n, 3);
    // The chosen channel comes first, then its MIN, then its MAX. On the MAX page just the MAX is
    // returned, so the main channel survives.
    EXPECT_EQ(a, (std::array<int, 3>{2, 1, 4}));
    int nMax = 0;
    EXPECT_EQ(GetChannelsToDelete(l.ch.data(), 2, KVR_DEL_PAGE_MAX, nMax)[0], 4);
    EXPECT_EQ(nMax, 1);
    // The difference checks below need the list as it was before the deletion.
    TChDescList copy = l.ch;
    // The indices arrive unsorted as 2, 1, 4 and refer to the list before any shift. Deleting 2
    // first moves T_MAX from 4 to 3, so going on with the plain numbers would hit "y".
    EXPECT_EQ(DeleteChannels(l.ch.data(), a.data(), n), 3);
    EXPECT_EQ(GetChName_ger(&l.ch[0]), "other");
    EXPECT_EQ(GetChName_ger(&l.ch[1]), "x");
    EXPECT_EQ(GetChName_ger(&l.ch[2]), "y");
    EXPECT_EQ(l.ch[3].uChType, 0);

    // difference marks: a changed companion marks its main channel
    EXPECT_FALSE(IsChNodeChanged(copy.data(), copy.data(), 2));
    TChDescList pc = copy;
    // Slot 4 is the MAX of channel 2, so that node is marked while channel 0 stays unmarked.
    pc[4].uTotDigits = 7;
    EXPECT_TRUE(IsChNodeChanged(pc.data(), copy.data(), 2));
    EXPECT_FALSE(IsChNodeChanged(pc.data(), copy.data(), 0));

    // move within the device: the first channel does not go up, the last not down
    EXPECT_EQ(MoveChWithinDevice(l.ch.data(), 1, 0, true), -1);
    EXPECT_EQ(MoveChWithinDevice(l.ch.data(), 1, 2, false), -1);
    // The return value is the new index, which lets a caller keep the moved channel selected.
    EXPECT_EQ(MoveChWithinDevice(l.ch.data(), 1, 0, false), 1);
    EXPECT_EQ(GetChName_ger(&l.ch[0]), "x");
    EXPECT_EQ(GetChName_ger(&l.ch[1]), "other");

    // The remaining channels belong to device 1 and must go with it, or they would point at an
    // empty device slot.
    DeleteDevice(l.dev.data(), l.ch.data(), 1);
    EXPECT_EQ(l.dev[1].uDevType, enDevType_NONE);
    for (const auto& c : l.ch) EXPECT_EQ(c.uChType, 0);
}
