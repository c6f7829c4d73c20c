// Field difference of two logger configurations and the completeness check of a configuration text.
#include "logger_config/KvrDiff.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>

#include "logger_config/KvrChView.h"

#include "devicedefs/Encoding.h"
#include "devicedefs/TextBytes.h"
#include "logger_config/KvrCaptions.h"
#include "logger_config/KvrLists.h"

namespace velmo {

namespace {

// Changes only the ASCII letters and does not depend on the locale. DecodeCompleteKvrConfig
// compares section names and keys through it, so their case does not matter.
std::string Upper(std::string_view s)
{
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return u;
}

// Display text: ISO 8859-1 to UTF-8, control bytes as \xNN.
std::string Shown(std::string_view s)
{
    std::string t;
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        // Escapes ahead of the conversion: a tab becomes the four characters \x09, which are plain
        // ASCII and pass through Latin1ToUtf8 unchanged.
        if (u < 0x20 || u == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            t += buf;
        } else {
            t.push_back(c);
        }
    }
    return Latin1ToUtf8(t);
}

// --- the technician's words ------------------------------------------------------------------------------------

// The code tables are ISO 8859-1 like the records, except the MZ40 lists, which are UTF-8 already; the pages
// show both the same way.
template <size_t N>
std::string Table(const std::array<std::string_view, N>& t, long long i)
{
    // A code outside the table stays visible as its number: 12 in a table of ten entries reads "12
    // (?)". The -1 that Num gives for a text that is no number takes the same way, so the table is
    // not read out of bounds.
    if (i >= 0 && static_cast<size_t>(i) < N) {
        const std::string_view s = t[static_cast<size_t>(i)];
        // Decided for each entry by its bytes. Plain ASCII is the same in both encodings, and an
        // ISO 8859-1 umlaut followed by an ASCII letter is not valid UTF-8, so it gets converted.
        return IsValidUtf8(s) ? std::string(s) : Latin1ToUtf8(s);
    }
    return std::to_string(i) + " (?)";
}

// A field value as a number; -1 when it is none (every coded field is 0 or more).
long long Num(const std::string& s)
{
    // 64 bits leave room for an unsigned 32-bit value, which the IP addresses need.
    const std::optional<int64_t> v = ParseSignedInt<int64_t>(s);
    return v ? static_cast<long long>(*v) : -1;
}

std::string YesNo(long long v) { return v ? "Ja" : "Nein"; }
// Values 33 to 255 appear as the character itself, 59 as ";". A space or control character would
// be invisible in the list, so it appears as its number, 13 as "13".
std::string Char(long long v) { return v > 32 && v < 256 ? Latin1ToUtf8(std::string(1, static_cast<char>(v))) : std::to_string(v); }
// Only the lower seven bits of the scale byte go into the conversion; the top bit does not count
// towards the decimal places.
std::string Real(int32_t v, uint8_t uScale) { return KvrFormatGeneral(ScaledIntToReal(v, uScale & 0x7F)); }
std::string HhMmSs(long long v)
{
    // The time is one decimal number with two digits each for hours, minutes and seconds. 63015
    // splits into 63015 / 10000 = 6, 630 % 100 = 30 and 63015 % 100 = 15, giving "06:30:15".
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", v / 10000, v / 100 % 100, v % 100);
    return buf;
}

// The part of a limit field that is its decimal scale (the window translates it in the channel page's words).
constexpr const char* KVR_DIFF_SCALE = "Skala";

// What a field key resolves to. iArg replaces the "%1" of a caption and sDetail follows it after a
// colon; KvrDiffCaption puts the three together. sCaption is not owned and has to point to text
// that outlives the entry's construction.
struct TCaption {
    TKvrDiffPage Page;
    const char* sCaption;
    int iArg = 0;
    std::string sDetail;
};

// Polynomial coefficients: key prefix, the power they stand for.
struct TCoeff {
    std::string_view sPrefix, sTerm;
    int32_t ChannelDesc_t::*pValue;
    uint8_t ChannelDesc_t::*pScale;
};
// The member pointers let ChannelValue read the number and scale of whichever coefficient matched,
// so a single row ties together the key, the displayed term and the record's fields.
constexpr TCoeff COEFFS[] = {{"GaA", "x^4", &ChannelDesc_t::sGain_1, &ChannelDesc_t::uGain1_Lcd_Scale},
                             {"GaB", "x^3", &ChannelDesc_t::sGain_2, &ChannelDesc_t::uGain2_Lcd_Scale},
                             {"GaC", "x^2", &ChannelDesc_t::sGain_3, &ChannelDesc_t::uGain3_Lcd_Scale},
                             {"GaD", "x", &ChannelDesc_t::sGain_4, &ChannelDesc_t::uGain4_Lcd_Scale},
                             {"Of", "Offset", &ChannelDesc_t::sOffset, &ChannelDesc_t::uOffset_Lcd_Scale}};

// Splits a coefficient key into its table row and its suffix: "GaB_Inv" gives the x^3 row and
// "_Inv", "GaB" the same row and an empty rest. sRest is set only on a match and points into the
// text behind sKey.
const TCoeff* CoeffOf(std::string_view sKey, std::string_view& sRest)
{
    // The prefix has to be the whole key or be followed by an underscore; otherwise a longer key
    // that merely begins with "Of" would be taken for the offset. The first comparison fails on a
    // key shorter than the prefix, so the index after it stays in range.
    for (const TCoeff& c : COEFFS)
        if (sKey.substr(0, c.sPrefix.size()) == c.sPrefix &&
            (sKey.size() == c.sPrefix.size() || sKey[c.sPrefix.size()] == '_')) {
            sRest = sKey.substr(c.sPrefix.size());
            return &c;
        }
    return nullptr;
}

// Looks for an exact key first, then for the two scales, then for a polynomial coefficient.
// Whatever is left gets the caption of the channel link, so a new channel field needs its entry in
// the table or it will be shown under that name.
TCaption ChannelCaption(std::string_view k)
{
    static const std::pair<std::string_view, TKvrChSetting> MAP[] = {
        {"Name_ger", enChSet_NameGer}, {"Unit_ger", enChSet_UnitGer}, {"Name_eng", enChSet_NameEng},
        {"Unit_eng", enChSet_UnitEng}, {"RPN", enChSet_Formula}, {"MaxCntVal", enChSet_MaxCntVal},
        {"MaxVal", enChSet_MaxVal}, {"MinVal", enChSet_MinVal}, {"Type", enChSet_ChType}, {"TotDig", enChSet_TotalDigits},
        {"PostDig", enChSet_PostDigits}, {"PreScaleGa", enChSet_PreScale}, {"TelSPos", enChSet_TeleStartPos},
        {"TelLen", enChSet_TeleLen}, {"TelPostDotLen", enChSet_TelePostDotLen}, {"TelSepCh", enChSet_SepChar},
        {"DevDescInd", enChSet_DevDescIndex}, {"ChDescIndWsWd", enChSet_WsWdIndex}, {"AdcCh", enChSet_AdcChannel},
        {"AdcPT100", enChSet_AdcPT100}, {"AdcChType", enChSet_AdcChType}, {"CalcInt", enChSet_StoreInt},
        {"MeasInt", enChSet_MeasInt}, {"SensSupply", enChSet_SensorSupply},
        {"SensSupplyPreDelay", enChSet_SensorSupplyPreDelay}, {"ArchInd", enChSet_ArchIndex},
        {"Mz40Type", enChSet_MZ40Type}, {"Mz40Unit", enChSet_MZ40Unit}, {"MDB_RA", enChSet_ModbusRegAddr},
        {"MDB_DT", enChSet_ModbusDataType}, {"MDB_BO", enChSet_ModbusByteOrder}, {"TEL_DT", enChSet_TeleType},
        {"SST", enChSet_SyncSerType}, {"Archiving", enChSet_Archiving}, {"Active", enChSet_Active}};
    // Compares whole keys, case included, so the order of the table is free although "SensSupply"
    // is the beginning of "SensSupplyPreDelay".
    for (const auto& [key, s] : MAP)
        if (key == k) return {TKvrDiffPage::enChannel, KvrChSettingCaption(s), 0, {}};
    // A limit is one field on the page, stored as a number and its decimal scale: the scale is named as such, so
    // a change of both reads as two different lines.
    if (k == "MaxVSc") return {TKvrDiffPage::enChannel, KvrChSettingCaption(enChSet_MaxVal), 0, KVR_DIFF_SCALE};
    if (k == "MinVSc") return {TKvrDiffPage::enChannel, KvrChSettingCaption(enChSet_MinVal), 0, KVR_DIFF_SCALE};
    std::string_view sRest;
    // All coefficients belong to the one polynomial field and share its caption; the detail tells
    // them apart. "GaB_Inv" becomes the detail "x^3, invertiert".
    if (const TCoeff* c = CoeffOf(k, sRest)) {
        std::string sDetail(c->sTerm);
        if (sRest == "_Lcd") sDetail += ", Skala/LCD";
        else if (sRest == "_Inv") sDetail += ", invertiert";
        else if (sRest == "_Unit") sDetail += ", Einheit";
        return {TKvrDiffPage::enChannel, KvrChSettingCaption(enChSet_Polynom), 0, sDetail};
    }
    // The link of a MIN or MAX companion to its channel has no field of its own.
    return {TKvrDiffPage::enChannel, "Hauptkanal:", 0, {}};
}

// Translates a stored value into the words of the page. It needs the whole record besides the
// value because limits and coefficients only make sense together with their scale, so c must be
// the record that v was written from.
std::string ChannelValue(const ChannelDesc_t& c, std::string_view k, const std::string& v)
{
    const long long n = Num(v);
    if (k == "Type") return Table(ChTypes, n);
    if (k == "AdcCh") return Table(AdcChTypes_DEU, n);
    if (k == "AdcPT100") return Table(ChTypesPT100, n);
    if (k == "AdcChType") return Table(AdcChCurrVoltTypes, n);
    if (k == "CalcInt") return Table(TStoreTimeInterval_str, n);
    if (k == "MeasInt") return Table(TMeasTimeInterval_str, n);
    if (k == "SensSupply") return Table(TSensorSupply_str, n);
    if (k == "SensSupplyPreDelay") return Table(TSensorSupplyPreDelay_str, n);
    if (k == "Mz40Type") return Table(MZ40_TypeID_List_DEU, n);
    if (k == "Mz40Unit") return Table(MZ40_UnitID_List_DEU, n);
    if (k == "MDB_DT") return Table(TMDB_DataTypes_str, n);
    if (k == "MDB_BO") return Table(TMDB_ByteOrder_str, n);
    if (k == "TEL_DT") return Table(TTele_DataTypes_str, n);
    if (k == "SST") return Table(TSyncSerialTypes_str, n);
    if (k == "Archiving" || k == "Active") return n ? "Ein" : "Aus";
    // Takes the number from the record instead of v, because the stored integer without its scale
    // is not the limit the page shows.
    if (k == "MaxVal") return Real(c.sMaxVal, c.uMaxVal_Scale);
    if (k == "MinVal") return Real(c.sMinVal, c.uMinVal_Scale);
    // The scale as the limit's decimal places, with the limit it gives.
    if (k == "MaxVSc") return Shown(v) + " (" + Real(c.sMaxVal, c.uMaxVal_Scale) + ")";
    if (k == "MinVSc") return Shown(v) + " (" + Real(c.sMinVal, c.uMinVal_Scale) + ")";
    // The pre-scale is stored in millionths: 2500000 reads "2.5".
    if (k == "PreScaleGa") return KvrFormatGeneral(c.sPreScaleGain / 1000000.0);
    // 255 stands for no linked channel and reads "-".
    if (k == "ChDescInd" || k == "ChDescIndWsWd") return n == 255 ? "-" : "Kanal " + v;
    std::string_view sRest;
    // A bare coefficient key is the scaled number and "_Inv" a yes or no. The remaining suffixes
    // drop through to the stored text below.
    if (const TCoeff* co = CoeffOf(k, sRest)) {
        if (sRest.empty()) return Real(c.*(co->pValue), c.*(co->pScale));
        if (sRest == "_Inv") return YesNo(n);
    }
    return Shown(v);
}

// The tables the English pages show in place of the German ones.
std::string ChannelValueEng(const ChannelDesc_t& c, std::string_view k, const std::string& v)
{
    // Only the keys whose lists exist in a German and an English version are handled here; the
    // rest is left to ChannelValue, so a new field has to be added there first.
    const long long n = Num(v);
    if (k == "AdcCh") return Table(AdcChTypes_ENG, n);
    if (k == "Mz40Type") return Table(MZ40_TypeID_List_ENG, n);
    if (k == "Mz40Unit") return Table(MZ40_UnitID_List_ENG, n);
    return ChannelValue(c, k, v);
}

// A key that is not in the table yields an empty caption. The entry is still listed, and the key
// itself appears in the brackets that FormatKvrDiffWords adds.
TCaption DeviceCaption(std::string_view k)
{
    static const std::pair<std::string_view, TKvrDevSetting> MAP[] = {
        {"Type", enDevSet_Type}, {"ComPortNo", enDevSet_PortNo}, {"ComPortType", enDevSet_PortType},
        {"InterpreterType", enDevSet_Interpreter}, {"BusID", enDevSet_BusID}, {"ReqCmd", enDevSet_ReqCmd},
        {"DescStr", enDevSet_DescStr}, {"Term", enDevSet_Termination}, {"DFrm", enDevSet_DataFrame},
        {"Cks", enDevSet_Checksum}, {"SCT", enDevSet_SepCharTele}, {"SCT-Cks", enDevSet_SepCharChks},
        {"Cks-FC", enDevSet_StartCharChks}, {"TO", enDevSet_Timeout}, {"DlyRec", enDevSet_DelayAfterReceive},
        {"SCT-Cks 2", enDevSet_SepAfterChks}, {"ATO", enDevSet_AutoTele}};
    for (const auto& [key, s] : MAP)
        if (key == k) return {TKvrDiffPage::enDevice, KvrDevSettingCaption(s), 0, {}};
    return {TKvrDiffPage::enDevice, "", 0, {}};
}

// Needs only the key and the value, because no device field depends on a second one the way a
// channel limit depends on its scale.
std::string DeviceValue(std::string_view k, const std::string& v)
{
    const long long n = Num(v);
    if (k == "Type") return Table(DevTypes, n);
    if (k == "ComPortNo") return Table(ComPortNo, n);
    if (k == "ComPortType") return Table(ComPortType, n);
    if (k == "InterpreterType") return Table(InterpreterTypes, n);
    if (k == "Term") return Table(TerminationTypes, n);
    if (k == "DFrm") return Table(DataFrameTypes, n);
    if (k == "Cks") return Table(ChecksumTypes, n);
    if (k == "SCT" || k == "SCT-Cks") return Char(n);
    // The timeout is stored in steps of 20 ms and the delay below in steps of 5 ms: a stored 10
    // reads "200 ms" here and "50 ms" there.
    if (k == "TO") return std::to_string(n * 20) + " ms";
    if (k == "DlyRec") return std::to_string(n * 5) + " ms";
    if (k == "SCT-Cks 2" || k == "ATO") return YesNo(n);
    return Shown(v);
}

TCaption GeneralCaption(std::string_view k)
{
    static const std::pair<std::string_view, TKvrGenSetting> MAP[] = {
        {"USB_BR", enGenSet_UsbBaud}, {"USB_FRM", enGenSet_UsbFraming}, {"COM1_BR", enGenSet_Com1Baud},
        {"COM1_FRM", enGenSet_Com1Framing}, {"COM2_BR", enGenSet_Com2Baud}, {"COM2_FRM", enGenSet_Com2Framing},
        {"IP-A", enGenSet_IpAddress}, {"IP-SNM", enGenSet_IpSubnetmask}, {"IP-GW", enGenSet_IpGateway},
        {"StName", enGenSet_StationName}, {"PwrSave", enGenSet_PowerDown}, {"Linux", enGenSet_LinuxBoard},
        {"DispOff", enGenSet_DisplayOff}};
    for (const auto& [key, s] : MAP)
        if (key == k) return {TKvrDiffPage::enGeneral, KvrGenSettingCaption(s), 0, {}};
    // "TS2B": time slice 2, begin.
    if (k.size() == 4 && k.substr(0, 2) == "TS" && k[2] >= '1' && k[2] <= '4') {
        // The fourth character names the part, and anything other than B or E counts as the
        // output. For "TS2B" the argument is '2' - '0' = 2, from which KvrDiffCaption makes
        // "Zeitscheibe 2: Beginn".
        const char* sPart = k[3] == 'B' ? KVR_CAPTION_SLICE_BEGIN : k[3] == 'E' ? KVR_CAPTION_SLICE_END
                                                                                  : KVR_CAPTION_SLICE_OUTPUT;
        return {TKvrDiffPage::enGeneral, KVR_CAPTION_TIME_SLICE, k[2] - '0', sPart};
    }
    return {TKvrDiffPage::enGeneral, "", 0, {}};
}

std::string GeneralValue(std::string_view k, const std::string& v)
{
    const long long n = Num(v);
    // The configuration holds the rate as text from the first table. Its position there selects
    // the label from the second, so the two tables must keep the same order. A rate that is not in
    // the first table is shown as stored.
    auto Baud = [&](const auto& kvr, const auto& shown) {
        for (size_t i = 0; i < kvr.size(); ++i)
            if (kvr[i] == v) return Table(shown, static_cast<long long>(i));
        return Shown(v);
    };
    if (k == "USB_BR") return Baud(TBaudrates_USB_KVR_str, TBaudrates_USB_str);
    if (k == "COM1_BR") return Baud(TBaudrates_COM1_KVR_str, TBaudrates_COM1_str);
    if (k == "COM2_BR") return Baud(TBaudrates_COM2_KVR_str, TBaudrates_COM2_str);
    // An address is stored as one number and is shown in its usual written form; a value that does
    // not parse is shown as it stands.
    if (k == "IP-A" || k == "IP-SNM" || k == "IP-GW") return n >= 0 ? IP_Val_2_Str(static_cast<uint32_t>(n)) : Shown(v);
    if (k == "PwrSave" || k == "Linux") return YesNo(n);
    if (k == "DispOff") return Table(DisplayOffTypes, n);
    // Of a time slice's three parts only the output is a code; begin and end are times.
    if (k.size() == 4 && k.substr(0, 2) == "TS") return k[3] == 'O' ? Table(TimeSliceOutputTypes, n) : HhMmSs(n);
    return Shown(v);
}

// The tree's names: a device under its port, a channel under its device (or the logger's own or the calculated
// channels).
std::string DevicePlace(const DeviceDesc_t& d)
{
    // The logger has a device record of its own, which the tree lists as a group and not under a
    // port.
    if (d.uDevType == enDevType_UNIVERSALLOGGER) return std::string(KVR_GROUP_FIXED_IO);
    return Table(ComPortNo, d.uComPortNo) + " / " + Latin1ToUtf8(GetDescStr(&d, false));
}

std::string ChannelPlace(const TKvrConfig& cfg, const ChannelDesc_t& c)
{
    std::string s;
    // Checked before the device index, so a calculated channel is placed in its group whatever
    // device its record names. The index is compared with the list size before it is used.
    if (c.uAdcChannel == enAdcCh_FORMULA_RPN) s = std::string(KVR_GROUP_CALCULATED);
    else if (c.uDevDescIndex < MAX_NUM_DEVICES) s = DevicePlace(cfg.Devices[c.uDevDescIndex]);
    // KvrDiff searches for exactly this separator when it builds the English place, so the two
    // texts have to change together.
    return s + " \u2014 Kanal " + Latin1ToUtf8(GetChName_ger(&c));
}

std::string GeneralPlace(std::string_view k)
{
    // The general settings are one record, but the tree spreads them over several groups; the
    // beginning of the key decides. "COM1_FRM" goes to the first port's group, and keys without a
    // match, such as the time slices, to the general one.
    if (k.rfind("USB", 0) == 0) return std::string(KVR_GROUP_USB);
    if (k.rfind("COM1", 0) == 0) return std::string(KVR_GROUP_COM1);
    if (k.rfind("COM2", 0) == 0) return std::string(KVR_GROUP_COM2);
    if (k.rfind("IP-", 0) == 0 || k == "Linux") return std::string(KVR_GROUP_ETHERNET);
    return std::string(KVR_GROUP_GENERAL);
}

enum class TRecKind { enDevice, enChannel, enGeneral };

// Appends the difference of one record: nothing when neither side has it, one entry when only one
// side has it, otherwise one entry per changed field. For a channel present on both sides pOldCh
// and pNewCh must be set, since the values are read through them.
void DiffRecord(std::vector<TKvrDiffEntry>& out, TRecKind Kind, const std::string& sRecord, const std::string& sLabel,
                const std::string& sPlace, bool bOld, bool bNew, const TKvrFields& Old, const TKvrFields& New,
                const ChannelDesc_t* pOldCh = nullptr, const ChannelDesc_t* pNewCh = nullptr)
{
    if (!bOld && !bNew) return;
    const TKvrDiffPage Page = Kind == TRecKind::enDevice    ? TKvrDiffPage::enDevice
                              : Kind == TRecKind::enChannel ? TKvrDiffPage::enChannel
                                                            : TKvrDiffPage::enGeneral;
    // An added or removed record is a single entry without fields, and the field lists are not
    // looked at. Callers may therefore pass empty lists and no channel pointers in this case.
    if (bOld != bNew) {
        TKvrDiffEntry e;
        e.Kind = bNew ? TKvrDiffKind::enAdded : TKvrDiffKind::enRemoved;
        e.sRecord = sRecord;
        e.sLabel = sLabel;
        e.sPlace = sPlace;
        e.Page = Page;
        out.push_back(std::move(e));
        return;
    }
    // Both lists come from the same field writer, so they hold the same keys in the same order.
    for (size_t i = 0; i < Old.size() && i < New.size(); ++i) {
        // Compares the written texts by position, so the list shows just what would differ in the
        // configuration file.
        if (Old[i].sValue == New[i].sValue) continue;
        const std::string_view k = New[i].sKey;
        TKvrDiffEntry e;
        e.Kind = TKvrDiffKind::enChanged;
        e.sRecord = sRecord;
        e.sLabel = sLabel;
        e.sKey = std::string(k);
        e.sOld = Old[i].sValue;
        e.sNew = New[i].sValue;
        const TCaption c = Kind == TRecKind::enDevice    ? DeviceCaption(k)
                           : Kind == TRecKind::enChannel ? ChannelCaption(k)
                                                         : GeneralCaption(k);
        e.Page = c.Page;
        e.sCaption = c.sCaption;
        e.iCaptionArg = c.iArg;
        e.sDetail = c.sDetail;
        // The place handed in holds for a whole device or channel; a general setting gets its
        // group from its key instead.
        e.sPlace = Kind == TRecKind::enGeneral ? GeneralPlace(k) : sPlace;
        // Each side is translated with its own record. With the new record for both, an old limit
        // would be shown with the new number and scale.
        if (Kind == TRecKind::enChannel) {
            e.sOldText = ChannelValue(*pOldCh, k, e.sOld);
            e.sNewText = ChannelValue(*pNewCh, k, e.sNew);
            e.sOldTextEng = ChannelValueEng(*pOldCh, k, e.sOld);
            e.sNewTextEng = ChannelValueEng(*pNewCh, k, e.sNew);
        } else if (Kind == TRecKind::enDevice) {
            e.sOldText = DeviceValue(k, e.sOld);
            e.sNewText = DeviceValue(k, e.sNew);
        } else {
            e.sOldText = GeneralValue(k, e.sOld);
            e.sNewText = GeneralValue(k, e.sNew);
        }
        out.push_back(std::move(e));
    }
}

// Archive numbers are assigned from the channels' types and intervals: when channels come or go or change either,
// the renumbering is a consequence, shown under the first such change. Entries that already name their cause
// (sFollows set, iCause an index of the input) keep it. The result has every consequence right after its cause.
std::vector<TKvrDiffEntry> GroupConsequences(std::vector<TKvrDiffEntry> in)
{
    // A consequence cannot be a cause itself. Causes are a device or channel that was added or
    // removed, and a channel whose type or calculation interval changed; a changed device field is
    // none.
    auto IsCause = [](const TKvrDiffEntry& e) {
        if (!e.sFollows.empty()) return false;
        const bool bChannel = e.sRecord.rfind(strSECTION_CHANNEL_DESC, 0) == 0;
        if (e.Kind != TKvrDiffKind::enChanged) return bChannel || e.sRecord.rfind(strSECTION_DEVICE_DESC, 0) == 0;
        return bChannel && (e.sKey == "Type" || e.sKey == "CalcInt");
    };
    size_t uCause = in.size();
    // Only the first cause counts. The numbering depends on all channels together, so a new
    // archive number cannot be tied to one particular change.
    for (size_t i = 0; i < in.size(); ++i)
        if (IsCause(in[i])) {
            uCause = i;
            break;
        }
    // uCause still equal to the size means that no cause was found; archive number changes then
    // remain entries of their own.
    if (uCause < in.size())
        for (TKvrDiffEntry& e : in)
            if (e.sFollows.empty() && e.Kind == TKvrDiffKind::enChanged && e.sKey == "ArchInd") {
                e.iCause = static_cast<int>(uCause);
                e.sFollows = std::string(KVR_DIFF_FOLLOWS_ARCHIVES);
            }
    // Entries without a cause keep their order, and each consequence is copied only beneath its
    // cause. An entry with sFollows set therefore needs an iCause that names an entry without one,
    // and a reason that is listed in the loop below; otherwise it would not reach the result.
    std::vector<TKvrDiffEntry> out;
    for (size_t i = 0; i < in.size(); ++i) {
        if (!in[i].sFollows.empty()) continue;
        out.push_back(in[i]);
        // Up to here iCause is an index into the input. Inserting the consequences moves the later
        // entries, so the copies get the cause's index in the output: a cause at input 1 behind an
        // entry with two consequences ends up at 3.
        const int iNew = static_cast<int>(out.size() - 1);
        // Its consequences, one group after the other.
        for (const std::string_view sWhy : {KVR_DIFF_FOLLOWS_SHIFT, KVR_DIFF_FOLLOWS_ARCHIVES})
            for (const TKvrDiffEntry& f : in)
                if (f.iCause == static_cast<int>(i) && f.sFollows == sWhy) {
                    out.push_back(f);
                    out.back().iCause = iNew;
                }
    }
    return out;
}

// Applied to the fields of default records, this gives DecodeCompleteKvrConfig the keys that a
// complete section must have.
std::vector<std::string> KeysOf(const TKvrFields& f)
{
    std::vector<std::string> keys;
    for (const TKvrField& x : f) keys.emplace_back(x.sKey);
    return keys;
}

// Accepts one to three digits, so the sum cannot overflow, and leading zeros count: "007" is 7.
// iMax itself is out of range. i may have been changed even when the result is false.
bool ParseIndex(std::string_view s, int iMax, int& i)
{
    if (s.empty() || s.size() > 3) return false;
    i = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        i = i * 10 + (c - '0');
    }
    return i < iMax;
}

// The channel fields that may differ between a channel and the same channel moved to another place: its archive
// number and the links to other channels by index.
bool SameChannelMoved(const ChannelDesc_t& a, const ChannelDesc_t& b)
{
    // Works on copies, so the caller's records keep their links. The device index is not cleared:
    // a channel that now belongs to another device does not count as the same one.
    ChannelDesc_t x = a, y = b;
    x.uArchIndex = y.uArchIndex = 0;
    x.uChDescIndex = y.uChDescIndex = 0;
    x.uCh_WD_WS_DescIndex = y.uCh_WD_WS_DescIndex = 0;
    // Compares the written fields and not the memory of the records, so bytes that the field
    // writer does not output have no influence.
    const TKvrFields fx = KvrChannelFields(x), fy = KvrChannelFields(y);
    return std::equal(fx.begin(), fx.end(), fy.begin(), fy.end(),
                      [](const TKvrField& l, const TKvrField& r) { return l.sValue == r.sValue; });
}

// Deleting channels moves every later one up: when the new list is exactly the old one with some channels taken
// out, the old index of each new channel (-1 when there is no such shift).
std::array<int, MAX_NUM_CHANNELS> ChannelShift(const TChDescList& Old, const TChDescList& New)
{
    std::array<int, MAX_NUM_CHANNELS> map, none;
    map.fill(-1);
    none.fill(-1);
    // j only moves forward through the old list, which enforces the same order on both sides. Old
    // A, B, C against new A, C: A matches at 0, then B is passed over and C matches at 2, giving
    // the map 0, 2.
    int j = 0;
    bool bMoved = false;
    for (int i = 0; i < MAX_NUM_CHANNELS; ++i) {
        if (!KvrChannelInUse(New[static_cast<size_t>(i)])) continue;
        while (j < MAX_NUM_CHANNELS && !(KvrChannelInUse(Old[static_cast<size_t>(j)]) &&
                                         SameChannelMoved(Old[static_cast<size_t>(j)], New[static_cast<size_t>(i)])))
            ++j;
        // A new channel without a counterpart was added, edited or reordered. The whole map is
        // dropped then, since a partial one would mix two ways of comparing.
        if (j == MAX_NUM_CHANNELS) return none;  // not a pure deletion
        map[static_cast<size_t>(i)] = j;
        bMoved = bMoved || j != i;
        ++j;
    }
    // When every channel kept its index, for example after the last one was deleted, the plain
    // comparison by index already gives the right entries and no map is needed.
    return bMoved ? map : none;
}

}  // namespace

// The entries are collected in the order devices, channels, general settings. The causes of moved
// channels are noted as indexes into this list, so entries may only be appended until
// GroupConsequences has run.
std::vector<TKvrDiffEntry> KvrDiff(const TKvrConfig& OldCfg, const TKvrConfig& NewCfg)
{
    // Archive numbers follow from the channels; both sides get them as a write would send them.
    TKvrConfig Old = OldCfg, New = NewCfg;
    // Has to come before the comparison. Otherwise an outdated number stored on one side would
    // show up as a change although a write would send the same number for both. It works on the
    // copies, so the caller's configurations stay as they are.
    AssignArchiveNumbers(Old.Channels.data());
    AssignArchiveNumbers(New.Channels.data());
    std::vector<TKvrDiffEntry> out;
    for (int n = 0; n < MAX_NUM_DEVICES; ++n) {
        const DeviceDesc_t& a = Old.Devices[static_cast<size_t>(n)];
        const DeviceDesc_t& b = New.Devices[static_cast<size_t>(n)];
        const bool bB = KvrDeviceInUse(b);
        const bool bA = KvrDeviceInUse(a);
        if (!bA && !bB) continue;  // no section on either side: nothing to compare, nothing to build
        // Label and place come from the new side, or from the old one if the device is gone. The
        // fields are only written out when both sides exist, the one case in which DiffRecord
        // reads them.
        DiffRecord(out, TRecKind::enDevice, std::string(strSECTION_DEVICE_DESC) + std::to_string(n),
                   GetDescStr(bB ? &b : &a, false), DevicePlace(bB ? b : a), bA, bB,
                   bA && bB ? KvrDeviceFields(a) : TKvrFields{}, bA && bB ? KvrDeviceFields(b) : TKvrFields{});
    }
    const std::array<int, MAX_NUM_CHANNELS> shift = ChannelShift(Old.Channels, New.Channels);
    // One mapped channel is enough to tell: without a shift the map holds -1 throughout.
    const bool bShift = std::any_of(shift.begin(), shift.end(), [](int j) { return j >= 0; });
    if (bShift) {
        // Channels taken out, and the later ones moved up under the first of them.
        std::array<bool, MAX_NUM_CHANNELS> kept{};
        for (int j : shift)
            if (j >= 0) kept[static_cast<size_t>(j)] = true;
        int iFirstRemoved = -1;
        // The removed channels are listed before the moved ones, so the index of their cause is
        // known when the moves are entered.
        for (int j = 0; j < MAX_NUM_CHANNELS; ++j) {
            const ChannelDesc_t& a = Old.Channels[static_cast<size_t>(j)];
            if (!KvrChannelInUse(a) || kept[static_cast<size_t>(j)]) continue;
            // Taken before DiffRecord appends, so it is the index that the removed channel's entry
            // is about to get. Later removals do not change it: the first one stands as the cause
            // of all moves.
            if (iFirstRemoved < 0) iFirstRemoved = static_cast<int>(out.size());
            DiffRecord(out, TRecKind::enChannel, std::string(strSECTION_CHANNEL_DESC) + std::to_string(j),
                       GetChName_ger(&a), ChannelPlace(Old, a), true, false, {}, {});
        }
        for (int i = 0; i < MAX_NUM_CHANNELS; ++i) {
            const int j = shift[static_cast<size_t>(i)];
            if (j < 0) continue;
            const ChannelDesc_t& a = Old.Channels[static_cast<size_t>(j)];
            const ChannelDesc_t& b = New.Channels[static_cast<size_t>(i)];
            // Marks where this channel's entries begin, so the loop at the end touches no others.
            const size_t uFrom = out.size();
            // The move has no field in the record, so its entry is made by hand, without a key. If
            // channel 1 of channels 0 to 2 is deleted, the old channel 2 gets an entry "Kanal 2"
            // to "Kanal 1".
            if (i != j) {
                TKvrDiffEntry e;
                e.Kind = TKvrDiffKind::enChanged;
                e.sRecord = std::string(strSECTION_CHANNEL_DESC) + std::to_string(i);
                e.sLabel = GetChName_ger(&b);
                e.sPlace = ChannelPlace(New, b);
                e.Page = TKvrDiffPage::enChannel;
                e.sOld = std::string(strSECTION_CHANNEL_DESC) + std::to_string(j);
                e.sNew = e.sRecord;
                e.sCaption = KVR_CAPTION_CHANNEL_NUMBER;
                e.sOldText = "Kanal " + std::to_string(j);
                e.sNewText = "Kanal " + std::to_string(i);
                e.iCause = iFirstRemoved;
                e.sFollows = std::string(KVR_DIFF_FOLLOWS_SHIFT);
                out.push_back(std::move(e));
            }
            // What else differs between the old and the new place (archive number, links by index).
            DiffRecord(out, TRecKind::enChannel, std::string(strSECTION_CHANNEL_DESC) + std::to_string(i),
                       GetChName_ger(&b), ChannelPlace(New, b), true, true, KvrChannelFields(a), KvrChannelFields(b),
                       &a, &b);
            // The move entry at uFrom is already marked and is left out. Links by index changed
            // because of the shift and are put under it; archive numbers are left to
            // GroupConsequences, which gives them their own reason. For a channel that kept its
            // place nothing is marked.
            for (size_t k = uFrom + (i != j ? 1 : 0); k < out.size(); ++k)
                if (out[k].sKey != "ArchInd" && i != j) {
                    out[k].iCause = iFirstRemoved;
                    out[k].sFollows = std::string(KVR_DIFF_FOLLOWS_SHIFT);
                }
        }
    } else {
        for (int n = 0; n < MAX_NUM_CHANNELS; ++n) {
            const ChannelDesc_t& a = Old.Channels[static_cast<size_t>(n)];
            const ChannelDesc_t& b = New.Channels[static_cast<size_t>(n)];
            const bool bA = KvrChannelInUse(a), bB = KvrChannelInUse(b);
            if (!bA && !bB) continue;  // no section on either side
            // Compares the channels index by index, so an edited channel appears with its changed
            // fields. The name and place come from the new side where the channel exists there.
            DiffRecord(out, TRecKind::enChannel, std::string(strSECTION_CHANNEL_DESC) + std::to_string(n),
                       GetChName_ger(bB ? &b : &a), bB ? ChannelPlace(New, b) : ChannelPlace(Old, a), bA, bB,
                       bA && bB ? KvrChannelFields(a) : TKvrFields{}, bA && bB ? KvrChannelFields(b) : TKvrFields{},
                       &a, &b);
        }
    }
    // The general settings exist in every configuration, so both sides count as present and they
    // can appear only as changed.
    DiffRecord(out, TRecKind::enGeneral, std::string(strSECTION_GENERAL_SETTINGS), {}, std::string(KVR_GROUP_GENERAL),
               true, true, KvrGeneralFields(Old.General), KvrGeneralFields(New.General));
    // The English tree names a channel by its English name; device and group names are the same in both.
    const std::string_view sKanal = " \u2014 Kanal ";
    // The English place starts as a copy of the German one, and only channel entries get their
    // last part replaced.
    for (TKvrDiffEntry& e : out) {
        e.sPlaceEng = e.sPlace;
        const size_t uAt = e.sPlace.find(sKanal);
        if (uAt == std::string::npos || e.sRecord.rfind(strSECTION_CHANNEL_DESC, 0) != 0) continue;
        // The index is whatever follows the section name in the record. It is checked before it is
        // used on the channel list.
        const std::string sIndex = e.sRecord.substr(std::string_view(strSECTION_CHANNEL_DESC).size());
        const long long n = Num(sIndex);
        if (n < 0 || n >= MAX_NUM_CHANNELS) continue;
        // A removed channel has its name only in the old configuration. The others carry their new
        // index, moved ones included, and so must be looked up in the new list.
        const TKvrConfig& Side = e.Kind == TKvrDiffKind::enRemoved ? Old : New;
        e.sPlaceEng = e.sPlace.substr(0, uAt) + " \u2014 Channel " +
                      Latin1ToUtf8(GetChName_eng(&Side.Channels[static_cast<size_t>(n)]));
    }
    return GroupConsequences(std::move(out));
}

// The technical form in English, with the section, the key and the stored values as they are in
// the file. FormatKvrDiffWords gives the same entry in the words of the pages.
std::string FormatKvrDiffEntry(const TKvrDiffEntry& e)
{
    std::string s = e.sRecord;
    if (!e.sLabel.empty()) s += " (" + Shown(e.sLabel) + ")";
    switch (e.Kind) {
    case TKvrDiffKind::enAdded: return s + ": added";
    case TKvrDiffKind::enRemoved: return s + ": removed";
    case TKvrDiffKind::enChanged: break;
    }
    return s + " " + e.sKey + ": " + Shown(e.sOld) + " -> " + Shown(e.sNew);
}

std::string KvrDiffCaption(const TKvrDiffEntry& e)
{
    std::string s = e.sCaption;
    // The number replaces the placeholder before the trailing colon is cut off, so that a detail
    // can follow: "Zeitscheibe %1:" with 2 and "Ende" becomes "Zeitscheibe 2: Ende". With an empty
    // caption the detail stands alone.
    if (const size_t p = s.find("%1"); p != std::string::npos) s.replace(p, 2, std::to_string(e.iCaptionArg));
    while (!s.empty() && (s.back() == ':' || s.back() == ' ')) s.pop_back();
    if (!e.sDetail.empty()) s += (s.empty() ? "" : ": ") + e.sDetail;
    return s;
}

std::string FormatKvrDiffWords(const TKvrDiffEntry& e)
{
    // Only devices and channels can be added or removed, so whatever is not a channel in those
    // cases is a device.
    const bool bChannel = e.sRecord.rfind(strSECTION_CHANNEL_DESC, 0) == 0;
    switch (e.Kind) {
    case TKvrDiffKind::enAdded:
        return e.sPlace + ": " + (bChannel ? "Kanal" : "Sensor") + " hinzugef\u00FCgt [" + e.sRecord + "]";
    case TKvrDiffKind::enRemoved:
        return e.sPlace + ": " + (bChannel ? "Kanal" : "Sensor") + " entfernt [" + e.sRecord + "]";
    case TKvrDiffKind::enChanged: break;
    }
    // The words come first and the stored data follow in brackets, so a line can be traced back to
    // the file: a switched archiving reads "Archivierung: Aus → Ein", followed by the record, the
    // key and "0→1". A moved channel has no key, so that part is left out.
    return e.sPlace + ": " + KvrDiffCaption(e) + ": " + e.sOldText + " \u2192 " + e.sNewText + " [" + e.sRecord +
           (e.sKey.empty() ? "" : " " + e.sKey) + " " + Shown(e.sOld) + "\u2192" + Shown(e.sNew) + "]";
}

// Expects the list in the order that KvrDiff returns, with each consequence right after its cause;
// the headings depend on that.
std::string FormatKvrDiffList(const std::vector<TKvrDiffEntry>& Diff)
{
    std::string s;
    for (size_t i = 0; i < Diff.size(); ++i) {
        const TKvrDiffEntry& e = Diff[i];
        if (e.iCause >= 0) {
            // The heading of a group is written once, where the cause or the reason differs from
            // the entry before. A cause with both shifted links and new archive numbers therefore
            // gets two headings.
            if (i == 0 || Diff[i - 1].iCause != e.iCause || Diff[i - 1].sFollows != e.sFollows)
                s += "    " + e.sFollows + ":\n";
            s += "      ";
        }
        s += FormatKvrDiffWords(e) + "\n";
    }
    return s;
}

// Returns one text per finding; an empty list means that the configuration is complete. Findings
// do not stop the decoding, so Cfg can be filled although the list is not empty, and the caller
// has to look at the result first.
std::vector<std::string> DecodeCompleteKvrConfig(const TKvrLines& lines, TKvrConfig& Cfg)
{
    // Clears what the caller's object held, so that nothing of an earlier configuration remains
    // where the text has no section. On the early return below Cfg stays in this empty state.
    Cfg = TKvrConfig{};
    DeInitDevDescList(Cfg.Devices.data());
    DeInitChDescList(Cfg.Channels.data());
    std::string sText;
    for (const auto& l : lines) sText += l + "\r\n";
    std::vector<std::string> missing;
    const std::vector<TKvrSectionKeys> sections = ParseKvrCfgSections(sText);
    if (sections.empty()) {
        missing.push_back("no configuration sections");
        return missing;
    }
    // The required keys are taken from the field writers run on default records, so a field added
    // to a writer is required here without a second list to maintain.
    const std::vector<std::string> aDevKeys = KeysOf(KvrDeviceFields(DeviceDesc_t{}));
    const std::vector<std::string> aChKeys = KeysOf(KvrChannelFields(ChannelDesc_t{}));
    const std::vector<std::string> aGenKeys = KeysOf(KvrGeneralFields(tKVR_GeneralSettings{}));
    bool bGeneral = false;
    for (const TKvrSectionKeys& s : sections) {
        const std::string sUp = Upper(s.sName);
        const std::vector<std::string>* pKeys = nullptr;
        // Only receives the number from ParseIndex; what counts is that the name ends in an index
        // within its list.
        int i = 0;
        if (sUp == Upper(strSECTION_GENERAL_SETTINGS)) {
            pKeys = &aGenKeys;
            bGeneral = true;
        } else if (sUp.rfind("DEVICE", 0) == 0 && ParseIndex(std::string_view(sUp).substr(6), MAX_NUM_DEVICES, i)) {
            pKeys = &aDevKeys;
        } else if (sUp.rfind("CHANNEL", 0) == 0 &&
                   ParseIndex(std::string_view(sUp).substr(7), MAX_NUM_CHANNELS, i)) {
            pKeys = &aChKeys;
        } else {
            // Noted without ending the loop, so that one pass reports everything there is to
            // complain about.
            missing.push_back("[" + Shown(s.sName) + "] is no configuration section");
            continue;
        }
        std::set<std::string> have;
        for (const std::string& k : s.keys) have.insert(Upper(k));
        std::string sLacks;
        // Collects all missing keys of a section in one text, separated by commas, in the order in
        // which the writer puts them out. Keys that are present but not expected are not reported
        // here.
        for (const std::string& k : *pKeys)
            if (!have.count(Upper(k))) sLacks += (sLacks.empty() ? "" : ", ") + k;
        if (!sLacks.empty()) missing.push_back("[" + Shown(s.sName) + "] lacks " + sLacks);
    }
    if (!bGeneral) missing.push_back("no [" + std::string(strSECTION_GENERAL_SETTINGS) + "] section");
    for (std::string& f : CheckKvrCfgValues(sText)) missing.push_back(std::move(f));
    // Runs after the checks on the text, because a decoded record no longer tells whether a key
    // was there or a default stayed in place.
    GetDevChaDescListsFromIniString(Cfg.Devices.data(), Cfg.Channels.data(), sText, &Cfg.General);
    for (int n = 0; n < MAX_NUM_CHANNELS; ++n) {
        const ChannelDesc_t& c = Cfg.Channels[static_cast<size_t>(n)];
        if (!KvrChannelInUse(c)) continue;
        // The bounds test has to come first, since the index is from the file and would otherwise
        // reach past the device list. Calculated channels are not exempt: they too must name a
        // device in use.
        if (c.uDevDescIndex < MAX_NUM_DEVICES && KvrDeviceInUse(Cfg.Devices[c.uDevDescIndex])) continue;
        missing.push_back("[" + std::string(strSECTION_CHANNEL_DESC) + std::to_string(n) + "] refers to [" +
                          std::string(strSECTION_DEVICE_DESC) + std::to_string(c.uDevDescIndex) +
                          "], which is missing");
    }
    return missing;
}

// Returns section and key of the first line with a control byte, or an empty text if there is
// none. The lines must come without their line ends, as CR and LF would count; so does a tab.
std::string KvrCfgControlByteField(const TKvrLines& lines)
{
    std::string sSection;
    for (const std::string& l : lines) {
        // A section line is only remembered, brackets included, and is not searched itself.
        if (!l.empty() && l.front() == '[') {
            sSection = l;
            continue;
        }
        for (char c : l) {
            const auto u = static_cast<unsigned char>(c);
            if (u >= 0x20 && u != 0x7F) continue;
            // Only the part before the equals sign is named, so a control byte in "RPN=..." is
            // reported as the section followed by "RPN". A line without an equals sign is named
            // whole, with its control bytes made visible by Shown.
            const size_t uEq = l.find('=');
            return Shown(sSection) + " " + Shown(l.substr(0, uEq == std::string::npos ? l.size() : uEq));
        }
    }
    return {};
}

}  // namespace velmo
