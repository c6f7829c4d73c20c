// The channel settings frame's rules.
#include "logger_config/KvrChView.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

#include "devicedefs/Encoding.h"

namespace velmo {

namespace {

// Index into a TKvrChFlags array. enChSet_Count is the array size and not a setting, so it must
// not be passed here.
constexpr size_t S(TKvrChSetting s) { return static_cast<size_t>(s); }

// Settings that are switched as one unit. The telegram type is kept out and handled on its own
// lines, because the minimum/maximum rule hides this group but leaves the telegram type as it was.
constexpr TKvrChSetting kTeleGroup[] = {enChSet_TeleStartPos, enChSet_TeleLen, enChSet_TelePostDotLen,
                                        enChSet_SepChar};
constexpr TKvrChSetting kModbusGroup[] = {enChSet_ModbusRegAddr, enChSet_ModbusDataType, enChSet_ModbusByteOrder};
constexpr TKvrChSetting kSupplyGroup[] = {enChSet_SensorSupply, enChSet_SensorSupplyPreDelay};

// Writes straight into the visibility object it refers to, so that object must outlive it. A later
// call overrides an earlier one for the same setting, which makes the order of the rules part of
// their meaning.
struct TRules {
    TKvrChVisibility& v;
    void Show(TKvrChSetting s, bool b) { v.aVisible[S(s)] = b; }
    void Enable(TKvrChSetting s, bool b) { v.aEnabled[S(s)] = b; }
    void ShowEnabled(TKvrChSetting s)
    {
        Show(s, true);
        Enable(s, true);
    }
    // Chosen when the argument is one of the group arrays; N is deduced from the array, so a
    // setting added to a group follows without further changes.
    template <size_t N>
    void Show(const TKvrChSetting (&g)[N], bool b)
    {
        for (auto s : g) Show(s, b);
    }
    template <size_t N>
    void Enable(const TKvrChSetting (&g)[N], bool b)
    {
        for (auto s : g) Enable(s, b);
    }
    // Touches visibility only. A setting that the rules disabled is then shown but stays disabled.
    void MakeAllSettingsVisible()
    {
        for (int i = 0; i < enChSet_Count; ++i)
            if (!KvrChSettingKeepsVisibility(static_cast<TKvrChSetting>(i))) v.aVisible[static_cast<size_t>(i)] = true;
    }
    void ShowChecks()
    {
        ShowEnabled(enChSet_Archiving);
        ShowEnabled(enChSet_Active);
    }
};

// N is the number of entries in the list. A stored value beyond the list gives -1, so the control
// shows no selection instead of a wrong entry: with N = 5, 4 stays 4 and 7 becomes -1.
template <size_t N>
int ComboIndex(int iValue)
{
    return iValue >= 0 && static_cast<size_t>(iValue) < N ? iValue : -1;
}

// 15 decimals, the value rounded to 15 significant digits first, so the binary noise of a stored coefficient
// (-248.0995 is -248.09950000000000614...) does not show as digits.
std::string Fixed15(double d)
{
    // Counts the digits before the decimal point, at least one. For -248.0995 the loop divides
    // twice (248, 24.8, 2.48) and ends at 3, which leaves 12 of the 15 significant digits for the
    // decimals.
    int iIntDigits = 1;
    for (double m = std::fabs(d); m >= 10.0 && iIntDigits < 15; m /= 10.0) ++iIntDigits;
    char a[64];
    std::snprintf(a, sizeof a, "%.*f", 15 - iIntDigits, d);
    std::string s(a);
    // Fills up the decimals that were held back from snprintf: -248.099500000000 gets three zeros
    // and so has 15 decimals again. A value below 1 counts one integer digit, is printed with 14
    // decimals and gets one zero.
    s.append(static_cast<size_t>(iIntDigits), '0');
    // A tiny negative value such as -1e-20 prints as zeros with a sign. The sign goes only when no
    // other digit is left, so -0.5 keeps it.
    if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1);  // no "-0.000..."
    return s;
}

// Decimal integer text; false when it is none.
bool ParseInt64(const std::string& s, int64_t& v)
{
    // Blanks around the number are accepted, while an empty or all-blank text is refused. v is
    // written only on success.
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return false;
    const char* p = s.c_str() + b;
    char* pEnd = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would make
    // a good number look out of range.
    errno = 0;
    const long long ll = std::strtoll(p, &pEnd, 10);
    // pEnd still at p means that no digit was read; ERANGE means that the number does not fit a
    // long long.
    if (pEnd == p || errno == ERANGE) return false;
    while (*pEnd == ' ' || *pEnd == '\t') ++pEnd;
    // Anything left after the trailing blanks refuses the whole text: "12 " is 12, but "12a" and
    // "1.5" are no integers.
    if (*pEnd) return false;
    v = ll;
    return true;
}

// An integer field: 0 (or the default) when not a number, held to 0..uMax. False when the text was not taken as
// it stands.
template <typename T>
bool StoreInt(T& field, const std::string& s, uint64_t uMax, T def = 0)
{
    // The field is written on every path, also when the result is false. With uMax = 255, "300"
    // stores 255, "-4" stores 0 and "abc" stores def, and each returns false; "42" stores 42 and
    // returns true.
    int64_t v = 0;
    if (!ParseInt64(s, v)) {
        field = def;
        return false;
    }
    if (v < 0) {
        field = 0;
        return false;
    }
    // The cast to unsigned is correct only because negative values have already returned above; -1
    // would otherwise turn into a huge number and be held to uMax.
    if (static_cast<uint64_t>(v) > uMax) {
        field = static_cast<T>(uMax);
        return false;
    }
    field = static_cast<T>(v);
    return true;
}

// Stores a list selection only when it changed and is a real entry. A record value beyond its list
// shows as -1, so it survives as long as the user selects nothing.
template <typename T>
void StoreCombo(T& field, int iNew, int iOld)
{
    if (iNew != iOld && iNew >= 0) field = static_cast<T>(iNew);
}

}  // namespace

// MakeAllSettingsVisible skips these, so in the advanced view they stay as the rules left them:
// the sync type remains hidden for channels other than the logger's sync-serial inputs, and the
// MZ40 unit remains hidden for minimum and maximum channels.
bool KvrChSettingKeepsVisibility(TKvrChSetting s)
{
    return s == enChSet_MZ40Unit || s == enChSet_MaxCntVal || s == enChSet_SyncSerType;
}

// Works in layers, each overriding the one before: everything on, enabling by device, one of three
// branches by the channel's source, the restrictions for minimum and maximum channels, and last
// the advanced view. Moving a layer changes the result.
TKvrChVisibility ChannelSettingsVisibility(const ChannelDesc_t& ch, const DeviceDesc_t* pDev, bool bAdvanced)
{
    TKvrChVisibility v;
    v.aVisible.fill(true);
    v.aEnabled.fill(true);
    v.aVisible[S(enChSet_SyncSerType)] = false;  // only sync-serial inputs show it
    TRules r{v};

    // Enabling by the channel's device: the telegram and Modbus settings belong to external devices, the PT100
    // current and the input range to the logger's own inputs.
    const bool bExternal = pDev && pDev->uDevType != enDevType_UNIVERSALLOGGER;
    // A null pDev makes bExternal false, so such a channel is treated like one of the logger's
    // own.
    r.Enable(kTeleGroup, bExternal);
    r.Enable(enChSet_TeleType, bExternal);
    r.Enable(enChSet_DevDescIndex, bExternal);
    r.Enable(enChSet_AdcChannel, bExternal);
    r.Enable(kModbusGroup, bExternal);
    r.Enable(enChSet_AdcPT100, !bExternal);
    r.Enable(enChSet_AdcChType, !bExternal);

    // No branch below shows the archive index again, so it appears only in the advanced view.
    r.Show(enChSet_ArchIndex, false);
    const int s = ch.uAdcChannel;
    const bool bVect = ch.uChType == enChType_VECT;
    // Tested before the device, so a formula channel gets these rules even when it belongs to an
    // external device.
    if (s == enAdcCh_FORMULA_RPN) {
        r.Show(kTeleGroup, false);
        // Only disabled, not hidden: the index stays visible for a formula channel, unlike in the
        // other two branches.
        r.Enable(enChSet_DevDescIndex, false);
        r.Show(enChSet_WsWdIndex, false);
        // Enabled again because the device rule above switched the source list off for the
        // logger's own channels. Without this the source of a formula channel on the logger could
        // not be changed.
        r.ShowEnabled(enChSet_AdcChannel);
        r.Show(enChSet_AdcPT100, false);
        r.Show(kSupplyGroup, false);
        r.Show(enChSet_AdcChType, false);
        r.Show(enChSet_Polynom, false);
        r.ShowEnabled(enChSet_Formula);
        r.ShowChecks();
        r.Show(kModbusGroup, false);
        r.Show(enChSet_TeleType, false);
    } else if (bExternal) {
        // Any other interpreter matches neither case, so the telegram group, the telegram type and
        // the Modbus group all keep the visible state they started with.
        if (pDev->uInterpreterTyp == enCI_VELMO) {
            r.Show(kTeleGroup, true);
            r.Show(enChSet_TeleType, true);
            r.Show(kModbusGroup, false);
        } else if (pDev->uInterpreterTyp == enCI_MODBUS_RTU) {
            r.Show(kModbusGroup, true);
            r.Show(kTeleGroup, false);
            r.Show(enChSet_TeleType, false);
        }
        r.Show(enChSet_DevDescIndex, false);
        // The wind index is of use only to channels of type VECT; the branch for the logger's own
        // inputs has the same rule.
        r.Show(enChSet_WsWdIndex, bVect);
        r.Show(enChSet_AdcChannel, false);
        r.Show(enChSet_AdcPT100, false);
        r.Show(enChSet_AdcChType, false);
        r.ShowEnabled(enChSet_Polynom);
        r.Show(enChSet_Formula, false);
        r.ShowChecks();
    } else {
        r.Show(kTeleGroup, false);
        r.Show(enChSet_DevDescIndex, false);
        r.Show(enChSet_AdcChannel, false);
        r.Show(kModbusGroup, false);
        r.Show(enChSet_TeleType, false);
        // The PT100 current is not hidden here and so stays visible from the start state; the
        // other sources of this branch hide it.
        if (s == enAdcCh_extADC_0) {
            r.ShowEnabled(enChSet_AdcChType);
        } else if (s == enAdcCh_NONE || (s >= enAdcCh_extADC_1 && s <= enAdcCh_extADC_4)) {
            r.ShowEnabled(enChSet_AdcChType);
            r.Show(enChSet_AdcPT100, false);
        } else {
            r.Show(enChSet_AdcChType, false);
            r.Show(enChSet_AdcPT100, false);
        }
        r.Show(enChSet_SyncSerType, s == enAdcCh_SyncSer1 || s == enAdcCh_SyncSer2);
        // Narrower than the input range rule above: extADC_4 has a range list but no sensor supply
        // settings. The comparisons rely on the extADC enumerators being in ascending order.
        r.Show(kSupplyGroup, s >= enAdcCh_extADC_1 && s <= enAdcCh_extADC_3);
        r.Show(enChSet_WsWdIndex, bVect);
        r.ShowEnabled(enChSet_Polynom);
        r.Show(enChSet_Formula, false);
        r.ShowChecks();
    }

    // Comes after the source branches because it must undo what they showed, for example the
    // polynomial. Names and units stay readable but locked, while the store interval and the check
    // marks remain usable.
    if (ch.uChType == enChType_MIN || ch.uChType == enChType_MAX) {
        for (auto f : {enChSet_NameGer, enChSet_UnitGer, enChSet_NameEng, enChSet_UnitEng}) r.Enable(f, false);
        for (auto f : {enChSet_MaxVal, enChSet_MinVal, enChSet_ChType, enChSet_PreScale, enChSet_MeasInt,
                       enChSet_WsWdIndex, enChSet_AdcChannel, enChSet_AdcPT100, enChSet_AdcChType, enChSet_Polynom,
                       enChSet_Formula, enChSet_TotalDigits, enChSet_PostDigits, enChSet_MZ40Unit,
                       enChSet_MZ40Type})
            r.Show(f, false);
        r.Show(kSupplyGroup, false);
        r.Show(kTeleGroup, false);
        r.Show(kModbusGroup, false);
        r.Enable(enChSet_DevDescIndex, false);
    }

    // Must stay last, or the rules above would hide settings again.
    if (bAdvanced) r.MakeAllSettingsVisible();
    return v;
}

std::string KvrFormatGeneral(double d)
{
    char a[64];
    std::snprintf(a, sizeof a, "%.15g", d);
    return a;
}

// Gain 1 belongs to the highest power and the offset is the constant term. The joining text is a
// fixed " + ", so a negative coefficient appears as "+ -0.5..." with its own sign.
std::string KvrPolynomText(const ChannelDesc_t& ch)
{
    auto c = [](int32_t v, uint8_t sc) { return Fixed15(ScaledIntToReal(v, sc)); };
    return c(ch.sGain_1, ch.uGain1_Lcd_Scale) + "*x^4 + " + c(ch.sGain_2, ch.uGain2_Lcd_Scale) + "*x^3 + " +
           c(ch.sGain_3, ch.uGain3_Lcd_Scale) + "*x^2 + " + c(ch.sGain_4, ch.uGain4_Lcd_Scale) + "*x + " +
           c(ch.sOffset, ch.uOffset_Lcd_Scale);
}

// Besides filling the frame, this is the baseline ChannelDescDetails2Record compares against. The
// same record must therefore give the same texts each time, otherwise untouched fields would count
// as edited and be written back.
TKvrChControls ChannelDescDetails(const ChannelDesc_t& ch)
{
    TKvrChControls c;
    c.sNameGer = Latin1ToUtf8(GetChName_ger(&ch));
    c.sUnitGer = Latin1ToUtf8(GetChUnit_ger(&ch));
    c.sNameEng = Latin1ToUtf8(GetChName_eng(&ch));
    c.sUnitEng = Latin1ToUtf8(GetChUnit_eng(&ch));
    c.iMZ40Unit = ComboIndex<NUM_MZ40_UNIT_IDS>(ch.uMZ40_Unit_Index);
    c.sMaxVal = KvrFormatGeneral(ScaledIntToReal(ch.sMaxVal, ch.uMaxVal_Scale));
    c.sMinVal = KvrFormatGeneral(ScaledIntToReal(ch.sMinVal, ch.uMinVal_Scale));
    c.iChType = ComboIndex<ChTypes.size()>(ch.uChType);
    c.iMZ40Type = ComboIndex<NUM_MZ40_TYPE_IDS>(ch.uMZ40_Type_Index);
    c.iStoreInt = ComboIndex<TStoreTimeInterval_str.size()>(ch.uCalcInt);
    c.sTotalDigits = std::to_string(ch.uTotDigits);
    c.sPostDigits = std::to_string(ch.uPostDigits);
    c.iSensorSupply = ComboIndex<TSensorSupply_str.size()>(ch.uSensorSupply);
    c.iSensorSupplyPreDelay = ComboIndex<TSensorSupplyPreDelay_str.size()>(ch.uSensorSupply_PreDelay);
    // The gain is stored as an integer multiplied by PRE_SCALE_GAIN_MULT; dividing as double keeps
    // the fraction.
    c.sPreScale = KvrFormatGeneral(ch.sPreScaleGain / static_cast<double>(PRE_SCALE_GAIN_MULT));
    c.sMaxCntVal = std::to_string(ch.uCntMaxVal);
    c.sPolynom = KvrPolynomText(ch);
    c.sFormula = Latin1ToUtf8(GetCh_RPN_Formula(&ch));
    c.iAdcChannel = ComboIndex<AdcChTypes_DEU.size()>(ch.uAdcChannel);
    c.iMeasInt = ComboIndex<TMeasTimeInterval_str.size()>(ch.uMeasInt);
    c.iAdcPT100 = ComboIndex<ChTypesPT100.size()>(ch.uAdcCh_PT100);
    c.iAdcChType = ComboIndex<AdcChCurrVoltTypes.size()>(ch.uAdcCh_Type);
    c.iSyncSerType = ComboIndex<TSyncSerialTypes_str.size()>(ch.uVelmoSerialSyncType);
    c.sTeleStartPos = std::to_string(ch.uTeleStartPos);
    c.sTeleLen = std::to_string(ch.uTeleLen);
    c.sTelePostDotLen = std::to_string(ch.uTelePostDotLen);
    // A separator byte of 0 is shown as an empty field. Without the test the text would hold one
    // NUL character.
    c.sSepChar = ch.uTeleSepChar ? Latin1ToUtf8(std::string(1, static_cast<char>(ch.uTeleSepChar))) : std::string();
    c.sModbusRegAddr = std::to_string(ch.uModbusRTU_RegAddr);
    c.iModbusDataType = ComboIndex<TMDB_DataTypes_str.size()>(ch.uModbusRTU_DataType);
    c.iModbusByteOrder = ComboIndex<TMDB_ByteOrder_str.size()>(ch.uModbusRTU_RegByteOrder);
    c.sDevDescIndex = std::to_string(ch.uDevDescIndex);
    c.sWsWdIndex = std::to_string(ch.uCh_WD_WS_DescIndex);
    c.sArchIndex = std::to_string(ch.uArchIndex);
    c.iTeleType = ComboIndex<TTele_DataTypes_str.size()>(ch.uTele_DataType);
    c.bArchiving = ch.uArchiving != 0;
    c.bActive = ch.uActive != 0;
    return c;
}

// A returned flag does not mean that the record is unchanged: a refused integer has already been
// stored as its limit or default, while a refused pre-scale leaves its field alone.
TKvrChFlags ChannelDescDetails2Record(ChannelDesc_t& ch, const TKvrChControls& c)
{
    TKvrChFlags bad{};
    // Taken before the first write and held as a copy, so storing one setting cannot affect
    // whether a later one counts as changed.
    const TKvrChControls o = ChannelDescDetails(ch);
    // Texts go back to Latin-1 before they are stored, and they never set a flag in the result.
    auto text = [&](const std::string& sNew, const std::string& sOld, void (*set)(ChannelDesc_t*, std::string_view)) {
        if (sNew != sOld) set(&ch, Utf8ToLatin1(sNew));
    };
    text(c.sNameGer, o.sNameGer, SetChName_ger);
    text(c.sUnitGer, o.sUnitGer, SetChUnit_ger);
    text(c.sNameEng, o.sNameEng, SetChName_eng);
    text(c.sUnitEng, o.sUnitEng, SetChUnit_eng);
    text(c.sFormula, o.sFormula, SetCh_RPN_Formula);

    // Value and scale form one number and are passed on together. The text is parsed first, so
    // StoreScaledReal is not called for a text that is no number.
    auto real = [&](TKvrChSetting f, const std::string& sNew, const std::string& sOld, int32_t& v, uint8_t& sc) {
        if (sNew == sOld) return;
        double d = 0;
        if (!KvrStrToFloat(sNew, d) || StoreScaledReal(d, v, sc, false) != 0) bad[S(f)] = true;
    };
    real(enChSet_MaxVal, c.sMaxVal, o.sMaxVal, ch.sMaxVal, ch.uMaxVal_Scale);
    real(enChSet_MinVal, c.sMinVal, o.sMinVal, ch.sMinVal, ch.uMinVal_Scale);
    if (c.sPreScale != o.sPreScale) {
        double d = 0;
        const double dMax = std::numeric_limits<int32_t>::max(), dMin = std::numeric_limits<int32_t>::min();
        // The rounded product is checked before the cast, because converting a double outside the
        // int32 range is undefined. A NaN fails both comparisons and ends up in the refused case.
        if (KvrStrToFloat(c.sPreScale, d) && std::nearbyint(d * PRE_SCALE_GAIN_MULT) <= dMax &&
            std::nearbyint(d * PRE_SCALE_GAIN_MULT) >= dMin)
            ch.sPreScaleGain = static_cast<int32_t>(std::nearbyint(d * PRE_SCALE_GAIN_MULT));
        else
            bad[S(enChSet_PreScale)] = true;
    }

    // uMax must fit the type of the field, since StoreInt casts it when it limits the value.
    // Clearing the total digits stores 0, typing 300 stores 255, and both are flagged.
    auto integer = [&](TKvrChSetting f, const std::string& sNew, const std::string& sOld, auto& field,
                       uint64_t uMax, auto def) {
        if (sNew != sOld && !StoreInt(field, sNew, uMax, static_cast<std::remove_reference_t<decltype(field)>>(def)))
            bad[S(f)] = true;
    };
    integer(enChSet_TotalDigits, c.sTotalDigits, o.sTotalDigits, ch.uTotDigits, 255, 0);
    integer(enChSet_PostDigits, c.sPostDigits, o.sPostDigits, ch.uPostDigits, 255, 0);
    integer(enChSet_MaxCntVal, c.sMaxCntVal, o.sMaxCntVal, ch.uCntMaxVal, 0xFFFFFFFFu, 255);
    integer(enChSet_TeleStartPos, c.sTeleStartPos, o.sTeleStartPos, ch.uTeleStartPos, 0xFFFF, 0);
    integer(enChSet_TeleLen, c.sTeleLen, o.sTeleLen, ch.uTeleLen, 255, 0);
    integer(enChSet_TelePostDotLen, c.sTelePostDotLen, o.sTelePostDotLen, ch.uTelePostDotLen, 255, 0);
    integer(enChSet_ModbusRegAddr, c.sModbusRegAddr, o.sModbusRegAddr, ch.uModbusRTU_RegAddr, 0xFFFF, 0);
    integer(enChSet_DevDescIndex, c.sDevDescIndex, o.sDevDescIndex, ch.uDevDescIndex, 255, 0);
    integer(enChSet_WsWdIndex, c.sWsWdIndex, o.sWsWdIndex, ch.uCh_WD_WS_DescIndex, 255, 0);
    integer(enChSet_ArchIndex, c.sArchIndex, o.sArchIndex, ch.uArchIndex, 255, 0);

    // Only the first character counts, so "ab" stores 'a'. Clearing a field that showed a
    // separator stores ';', whereas a record byte of 0 already shows as empty and stays 0 when
    // left alone.
    if (c.sSepChar != o.sSepChar) {
        const std::string s = Utf8ToLatin1(c.sSepChar);
        ch.uTeleSepChar = static_cast<uint8_t>(s.empty() ? ';' : s[0]);
    }

    StoreCombo(ch.uMZ40_Unit_Index, c.iMZ40Unit, o.iMZ40Unit);
    StoreCombo(ch.uChType, c.iChType, o.iChType);
    StoreCombo(ch.uMZ40_Type_Index, c.iMZ40Type, o.iMZ40Type);
    StoreCombo(ch.uCalcInt, c.iStoreInt, o.iStoreInt);
    StoreCombo(ch.uSensorSupply, c.iSensorSupply, o.iSensorSupply);
    StoreCombo(ch.uSensorSupply_PreDelay, c.iSensorSupplyPreDelay, o.iSensorSupplyPreDelay);
    StoreCombo(ch.uAdcChannel, c.iAdcChannel, o.iAdcChannel);
    StoreCombo(ch.uMeasInt, c.iMeasInt, o.iMeasInt);
    StoreCombo(ch.uAdcCh_PT100, c.iAdcPT100, o.iAdcPT100);
    StoreCombo(ch.uAdcCh_Type, c.iAdcChType, o.iAdcChType);
    StoreCombo(ch.uVelmoSerialSyncType, c.iSyncSerType, o.iSyncSerType);
    StoreCombo(ch.uModbusRTU_DataType, c.iModbusDataType, o.iModbusDataType);
    StoreCombo(ch.uModbusRTU_RegByteOrder, c.iModbusByteOrder, o.iModbusByteOrder);
    StoreCombo(ch.uTele_DataType, c.iTeleType, o.iTeleType);
    // A non-zero byte other than 1 also shows as checked and keeps its value until the mark is
    // changed.
    if (c.bArchiving != o.bArchiving) ch.uArchiving = c.bArchiving ? 1 : 0;
    if (c.bActive != o.bActive) ch.uActive = c.bActive ? 1 : 0;
    return bad;
}

// Both cases return one item per entry of AdcChCurrVoltTypes in the same order, because the
// position in the list is what is stored as uAdcCh_Type.
std::vector<std::string> AdcChTypeItems(const ChannelDesc_t& ch)
{
    std::vector<std::string> items;
    if (ch.uAdcChannel == enAdcCh_extADC_0 && ch.uAdcCh_PT100 != enChTypePT100_NONE) {
        const double R = GetAdcInputRange(&ch);
        for (int k = 0; k < static_cast<int>(AdcChCurrVoltTypes.size()); ++k) {
            // Entries 0 to 2 stand for the full range R, entries 3 to 9 for R/2 down to R/128, and
            // from entry 10 the halving starts again at R. With R = 2, entry 3 reads "+-1.000V",
            // entry 9 "+-0.016V" and entry 10 "+-2.000V".
            const double v = k <= 2 ? R : k <= 9 ? R / std::ldexp(1.0, k - 2) : R / std::ldexp(1.0, k - 10);
            char a[32];
            std::snprintf(a, sizeof a, "+-%.3fV", v);
            items.emplace_back(a);
        }
    } else {
        for (auto s : AdcChCurrVoltTypes) items.emplace_back(s);
    }
    return items;
}

// The range test guards the table access, so -1 from a list without a selection is a valid
// argument.
int Get_MZ40_UnitIndex(int iType)
{
    return iType >= 0 && iType < NUM_MZ40_TYPE_IDS ? MZ40_DefaultUnitByTypeID[static_cast<size_t>(iType)] : 0;
}

// Compares the stored fields, not the texts of the frame. All flags start as false, so a new
// setting needs its own line here or it will never be marked as different.
TKvrChFlags ChannelSettingsDifferences(const ChannelDesc_t& p, const ChannelDesc_t& l)
{
    TKvrChFlags d{};
    // Compares the full field length, so bytes behind the end of a shorter text count too. The
    // German name goes through CompareChNames_ger instead, whose result is true for equal names.
    auto bytes = [](const char* a, const char* b, size_t n) { return std::memcmp(a, b, n) != 0; };
    d[S(enChSet_NameGer)] = !CompareChNames_ger(&p, &l);
    d[S(enChSet_UnitGer)] = bytes(p.uChUnit_ger, l.uChUnit_ger, CH_UNIT_LENGTH);
    d[S(enChSet_NameEng)] = bytes(p.uChName_eng, l.uChName_eng, CH_NAME_LENGTH);
    d[S(enChSet_UnitEng)] = bytes(p.uChUnit_eng, l.uChUnit_eng, CH_UNIT_LENGTH);
    d[S(enChSet_Formula)] = bytes(p.uRPN_Formula, l.uRPN_Formula, RPN_FORMULA_MAX_LEN);
    // The scale is compared as well, so the same number stored with another scale counts as
    // different.
    d[S(enChSet_MaxVal)] = p.sMaxVal != l.sMaxVal || p.uMaxVal_Scale != l.uMaxVal_Scale;
    d[S(enChSet_MinVal)] = p.sMinVal != l.sMinVal || p.uMinVal_Scale != l.uMinVal_Scale;
    bool bPoly = false;
    // Working copies: p and l are const, while GetCoefRef hands out pointers to the parts of a
    // coefficient. The copies must live as long as ra and rb are used.
    ChannelDesc_t a = p, b = l;
    for (int i = 0; i < 5; ++i) {
        const TKvrCoefRef ra = GetCoefRef(a, i), rb = GetCoefRef(b, i);
        // The five coefficients share a single flag, so one differing value, scale or inversion
        // marks the whole polynomial field.
        bPoly = bPoly || *ra.pValue != *rb.pValue || *ra.pScale != *rb.pScale || *ra.pInvert != *rb.pInvert;
    }
    // The units of the coefficients count as well, although KvrPolynomText does not show them; two
    // channels with the same polynomial text can therefore still be marked.
    bPoly = bPoly || !Compare_Gain1_Unit(&p, &l) || !Compare_Gain2_Unit(&p, &l) || !Compare_Gain3_Unit(&p, &l) ||
            !Compare_Gain4_Unit(&p, &l) || !Compare_Offset_Unit(&p, &l);
    d[S(enChSet_Polynom)] = bPoly;
    d[S(enChSet_MZ40Unit)] = p.uMZ40_Unit_Index != l.uMZ40_Unit_Index;
    d[S(enChSet_ChType)] = p.uChType != l.uChType;
    d[S(enChSet_MZ40Type)] = p.uMZ40_Type_Index != l.uMZ40_Type_Index;
    d[S(enChSet_StoreInt)] = p.uCalcInt != l.uCalcInt;
    d[S(enChSet_TotalDigits)] = p.uTotDigits != l.uTotDigits;
    d[S(enChSet_PostDigits)] = p.uPostDigits != l.uPostDigits;
    d[S(enChSet_SensorSupply)] = p.uSensorSupply != l.uSensorSupply;
    d[S(enChSet_SensorSupplyPreDelay)] = p.uSensorSupply_PreDelay != l.uSensorSupply_PreDelay;
    d[S(enChSet_PreScale)] = p.sPreScaleGain != l.sPreScaleGain;
    d[S(enChSet_MaxCntVal)] = p.uCntMaxVal != l.uCntMaxVal;
    d[S(enChSet_AdcChannel)] = p.uAdcChannel != l.uAdcChannel;
    d[S(enChSet_MeasInt)] = p.uMeasInt != l.uMeasInt;
    d[S(enChSet_AdcPT100)] = p.uAdcCh_PT100 != l.uAdcCh_PT100;
    d[S(enChSet_AdcChType)] = p.uAdcCh_Type != l.uAdcCh_Type;
    d[S(enChSet_SyncSerType)] = p.uVelmoSerialSyncType != l.uVelmoSerialSyncType;
    d[S(enChSet_TeleStartPos)] = p.uTeleStartPos != l.uTeleStartPos;
    d[S(enChSet_TeleLen)] = p.uTeleLen != l.uTeleLen;
    d[S(enChSet_TelePostDotLen)] = p.uTelePostDotLen != l.uTelePostDotLen;
    d[S(enChSet_SepChar)] = p.uTeleSepChar != l.uTeleSepChar;
    d[S(enChSet_ModbusRegAddr)] = p.uModbusRTU_RegAddr != l.uModbusRTU_RegAddr;
    d[S(enChSet_ModbusDataType)] = p.uModbusRTU_DataType != l.uModbusRTU_DataType;
    d[S(enChSet_ModbusByteOrder)] = p.uModbusRTU_RegByteOrder != l.uModbusRTU_RegByteOrder;
    d[S(enChSet_DevDescIndex)] = p.uDevDescIndex != l.uDevDescIndex;
    d[S(enChSet_WsWdIndex)] = p.uCh_WD_WS_DescIndex != l.uCh_WD_WS_DescIndex;
    d[S(enChSet_ArchIndex)] = p.uArchIndex != l.uArchIndex;
    d[S(enChSet_TeleType)] = p.uTele_DataType != l.uTele_DataType;
    // The bytes are compared as stored, so two different non-zero values count as a difference
    // even though both show a check mark.
    d[S(enChSet_Archiving)] = p.uArchiving != l.uArchiving;
    d[S(enChSet_Active)] = p.uActive != l.uActive;
    return d;
}

}  // namespace velmo
