// Operations on single records of the KVR logger's configuration.
#include "logger_config/KvrModel.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "devicedefs/TextBytes.h"

namespace velmo {

namespace {

// Only a to z are changed, independent of the locale, so umlaut bytes and digits pass through
// unaltered.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

struct TWordAbbrev {
    std::string_view sWord;
    std::string_view sAbbrev;
};

// Keys must be upper case, because ShortenWord looks them up with the upper-cased word. The whole
// word has to match, so EXTERN and EXTERNAL each need an entry.
constexpr TWordAbbrev aShortWords_ENG[] = {
    {"WINDSPEED", "Windsp."},   {"WINDDIRECTION", "Winddir."}, {"DIRECTION", "dir."},   {"PRECIPITATION", "prec."},
    {"TEMPERATURE", "Temp."},   {"VIRTUAL", "virt."},          {"SENSOR", "sens."},     {"STATUS", "sts."},
    {"EXTERN", "ext."},         {"EXTERNAL", "ext."},          {"UPTIME", "upt."},      {"DEWPOINT", "dewp."},
    {"BRIGHTNESS", "Brightn."}, {"PRESSURE", "pres."},         {"ABSOLUTE", "abs."},    {"RELATIVE", "rel."},
    {"GLOBAL", "glob."},        {"RADIATION", "rad."},         {"ELEVATION", "Elev."},  {"AZIMUT", "Azim."},
    {"AZIMUTH", "Azim."},       {"LATTITUDE", "latt."},        {"LONGITUDE", "long."},
};

// A compound or inflected form needs its own row: TEMPERATUR does not cover LUFTTEMPERATUR, and
// RELATIV does not cover RELATIVER. Words without a row get the general cut in ShortenWord.
constexpr TWordAbbrev aShortWords_DEU[] = {
    {"WINDGESCHWINDIGKEIT", "Windg."},
    {"WINDRICHTUNG", "Windr."},
    {"NIEDERSCHLAG", "Nieders."},
    {"NIEDERSCHLAGSTATUS", "Niederschlags."},
    {"TEMPERATUR", "Temp."},
    {"LUFTTEMPERATUR", "Lufttemp."},
    {"SENSORTEMPERATUR", "Sensortemp."},
    {"VIRTUELLTEMPERATUR", "Virtuelltemp."},
    {"TAUPUNKTTEMPERATUR", "Taupunkttemp."},
    {"TAUPUNKT", "Taup."},
    {"SENSORSTATUS", "Sensorst."},
    {"STATUS", "sts."},
    {"EXTERN", "ext."},
    {"EXTERNER", "ext."},
    {"HELLIGKEIT", "Helligk."},
    {"LUFTDRUCK", "Luftdr."},
    {"ABSOLUTER", "abs."},
    {"ABSOLUT", "abs."},
    {"RELATIVER", "rel."},
    {"RELATIV", "rel."},
    {"GLOBALSTRAHLUNG", "Globalstr."},
    {"SONNENSTAND", "Sonnenst."},
    {"ELEVATION", "Elev."},
    {"AZIMUT", "Azim."},
    {"AZIMUTH", "Azim."},
    {"MITTELWERT", "Mittelw."},
};

// Looks the word up in the table of one language, falls back to a plain cut and then gives the
// result the case of the word's first letter. "windspeed" in English becomes "windsp.",
// "Windspeed" becomes "Windsp.".
std::string ShortenWord(const std::string& sWord, bool bENG)
{
    std::string sUpper(sWord);
    for (char& c : sUpper) c = UpperAscii(c);
    std::string sResult;
    bool bFound = false;
    auto search = [&](const auto& table) {
        for (const auto& e : table) {
            if (e.sWord == sUpper) {
                sResult = std::string(e.sAbbrev);
                bFound = true;
                return;
            }
        }
    };
    if (bENG)
        search(aShortWords_ENG);
    else
        search(aShortWords_DEU);
    // Words of six or more bytes keep four and a dot, so "Feuchte" becomes "Feuc."; a shorter one
    // such as "Druck" stays whole, as the cut would save nothing or next to nothing.
    if (!bFound) sResult = sWord.size() >= 6 ? sWord.substr(0, 4) + "." : sWord;
    if (!sResult.empty() && !sWord.empty()) {
        const char c0 = sWord[0];
        const bool bLower = c0 >= 'a' && c0 <= 'z';
        // The tables mix "Temp." and "abs.", so the first letter follows the entered word:
        // "Status" gives "Sts.", "status" gives "sts.".
        sResult[0] = bLower ? LowerAscii(sResult[0]) : UpperAscii(sResult[0]);
    }
    return sResult;
}

// Default value range of an MZ40 type; false when the entered values are to remain.
bool GetMZ40DefaultRange(int iType, int iUnit, double& dMin, double& dMax)
{
    // Fills both bounds and returns true, so that a case can set its range and leave in one
    // statement.
    auto set = [&](double a, double b) {
        dMin = a;
        dMax = b;
        return true;
    };
    switch (iType) {
    case 0: return set(0, 1);
    case 1: return set(0, 50);
    case 2: return set(0, 360);
    case 3: return set(-50, 100);
    case 4:
    // The unit index decides between two ranges here and in the cases below that test iUnit: type
    // 5 gives -5 to 105 with unit 4, otherwise 0 to 100.
    case 5: return iUnit == 4 ? set(-5, 105) : set(0, 100);
    case 6: return set(600, 1200);
    case 7: return set(-100, 1300);
    case 8: return iUnit == 7 ? set(0, 100000) : set(0, 100);
    case 9:
        if (iUnit == 9) return set(0, 100000000);
        if (iUnit == 10) return set(0, 100000);
        return set(0, 100);
    case 10:
        if (iUnit == 9) return set(0, 10000);
        if (iUnit == 10) return set(0, 10);
        if (iUnit == 11) return set(0, 0.01);
        return set(0, 10);
    case 11: return (iUnit == 22 || iUnit == 64) ? set(0, 1) : set(0, 100);
    case 12:
        if (iUnit == 13) return set(0, 86400);
        if (iUnit == 14) return set(0, 1440);
        if (iUnit == 15) return set(0, 24);
        // The one path that returns false: type 12 with a unit other than 13, 14 or 15. dMin and
        // dMax then keep what the caller put in.
        return false;
    case 13: return set(0, 1000);
    case 14: return iUnit == 16 ? set(-10000, 10000) : set(-10, 10);
    case 15: return iUnit == 18 ? set(-10000, 10000) : set(-10, 10);
    case 16: return set(0, 100000);
    case 17: return set(0, 100);
    case 18: return set(0, 1000000);
    case 19: return iUnit == 20 ? set(-10000, 10000) : set(-10, 10);
    case 20: return set(0, 2000000000);
    case 21: return set(0, 100000);
    case 22: return set(0, 1);
    case 23: return set(0, 10000);
    case 24:
    case 25:
    case 26: return set(0, 1);
    case 27:
    case 28: return set(0, 100);
    case 29: return set(0, 1000);
    case 30: return set(0, 100);
    case 31:
    case 32: return set(0, 1);
    case 33:
    case 34: return set(0, 100);
    default: return set(0, 1);
    }
}

}  // namespace

// --- fixed-width texts -----------------------------------------------------------------------------------------

void SetFixedText(char* pField, size_t uLen, std::string_view s)
{
    // A longer text is cut at the field's width. One of exactly uLen bytes fills the field and
    // leaves no terminating zero, so the field must be read with its length, as GetFixedText does.
    const size_t n = s.size() < uLen ? s.size() : uLen;
    std::memcpy(pField, s.data(), n);
    // The rest has to be zeroed, since CompareUnit and ChDescDiffers compare raw bytes: leftovers
    // of a longer old text would make equal texts count as different.
    std::memset(pField + n, 0, uLen - n);
}

// Stops at the first zero or at the full width, whichever comes first, so a field without a
// terminator is never read past its end.
std::string GetFixedText(const char* pField, size_t uLen)
{
    size_t n = 0;
    while (n < uLen && pField[n] != '\0') ++n;
    return std::string(pField, n);
}

std::string GetChName_ger(const ChannelDesc_t* pCh) { return pCh ? GetFixedText(pCh->uChName_ger) : std::string(); }
std::string GetChName_eng(const ChannelDesc_t* pCh) { return pCh ? GetFixedText(pCh->uChName_eng) : std::string(); }
std::string GetChUnit_ger(const ChannelDesc_t* pCh) { return pCh ? GetFixedText(pCh->uChUnit_ger) : std::string(); }
std::string GetChUnit_eng(const ChannelDesc_t* pCh) { return pCh ? GetFixedText(pCh->uChUnit_eng) : std::string(); }
std::string GetCh_RPN_Formula(const ChannelDesc_t* pCh)
{
    return pCh ? GetFixedText(pCh->uRPN_Formula) : std::string();
}
void SetChName_ger(ChannelDesc_t* pCh, std::string_view s)
{
    if (pCh) SetFixedText(pCh->uChName_ger, s);
}
void SetChName_eng(ChannelDesc_t* pCh, std::string_view s)
{
    if (pCh) SetFixedText(pCh->uChName_eng, s);
}
void SetChUnit_ger(ChannelDesc_t* pCh, std::string_view s)
{
    if (pCh) SetFixedText(pCh->uChUnit_ger, s);
}
void SetChUnit_eng(ChannelDesc_t* pCh, std::string_view s)
{
    if (pCh) SetFixedText(pCh->uChUnit_eng, s);
}
void SetCh_RPN_Formula(ChannelDesc_t* pCh, std::string_view s)
{
    if (pCh) SetFixedText(pCh->uRPN_Formula, s);
}

// Without bFillBytes each zero byte is dropped and the text behind it is still taken, unlike
// GetFixedText, which ends at the first zero. With bFillBytes the result has the field's full
// width, zeros included.
std::string GetDescStr(const DeviceDesc_t* pDev, bool bFillBytes)
{
    std::string s;
    if (!pDev) return s;
    for (char c : pDev->uDescStr)
        if (bFillBytes || c != '\0') s.push_back(c);
    return s;
}

void SetDescStr(DeviceDesc_t* pDev, std::string_view s)
{
    if (pDev) SetFixedText(pDev->uDescStr, s);
}

// Returns the full REQ_CMD_MAX_LEN bytes, including the zeros SetDevReqCmd pads with; the string's
// size therefore says nothing about the length of the command.
std::string GetDevReqCmd(const DeviceDesc_t* pDev)
{
    return pDev ? std::string(pDev->uReqCmd, REQ_CMD_MAX_LEN) : std::string();
}

void SetDevReqCmd(DeviceDesc_t* pDev, std::string_view s)
{
    if (pDev) SetFixedText(pDev->uReqCmd, s);
}

// --- short names -----------------------------------------------------------------------------------------------

std::string GetChName_ShortCut(std::string_view sName, bool bENG)
{
    // Names of up to 15 bytes stay as they are. Longer ones are split at blanks and shortened word
    // by word: "Windgeschwindigkeit und Windrichtung" becomes "Windg. Windr.". The result of
    // several words is not cut again, so many words can still exceed 15 bytes.
    if (sName.size() <= 15) return std::string(sName);
    std::vector<std::string> words;
    size_t i = 0;
    while (i <= sName.size()) {
        size_t j = sName.find(' ', i);
        if (j == std::string_view::npos) j = sName.size();
        // An empty piece, from a leading, trailing or double blank, is no word.
        if (j > i) words.emplace_back(sName.substr(i, j - i));
        i = j + 1;
    }
    // A single long word is not looked up in the tables but cut to 15 bytes plus a dot, 16 in all.
    // A name of blanks only has no words and also ends here.
    if (words.size() <= 1) return std::string(sName.substr(0, 15)) + ".";
    const std::string_view sFill = bENG ? "of" : "und";
    std::string sResult;
    for (const auto& w : words) {
        // The filler is matched exactly and in lower case; "Und" is treated as an ordinary word.
        if (w == sFill) continue;
        if (!sResult.empty()) sResult.push_back(' ');
        sResult += ShortenWord(w, bENG);
    }
    return sResult;
}

// --- scaled reals ----------------------------------------------------------------------------------------------

int GetGainScaleValue(double dValue)
{
    // Tries growing scales and returns the last one whose product stays within the limit, which
    // keeps the most decimals. If even scale 0 is too large, or the value is NaN, the result is
    // -1; zero fits every scale and gives 9.
    for (int s = 0; s <= 9; ++s)
        if (std::fabs(dValue * DekadeDec[static_cast<size_t>(s)]) > KVR_SCALED_INT_LIMIT || std::isnan(dValue))
            return s - 1;
    return 9;
}

double ScaledIntToReal(int32_t sValue, uint8_t uScaleByte)
{
    // The byte can also carry the LCD bit (see StoreScaledReal), so only the scale bits may be
    // used as the table index.
    const uint8_t s = uScaleByte & SCALE_MASK;
    // A scale beyond the table is no entry: the integer is taken as it stands.
    const double d = s < DekadeDec.size() ? DekadeDec[s] : 1.0;
    return static_cast<double>(sValue) / d;
}

// Counterpart of ScaledIntToReal: multiplies by the factor of the largest fitting scale and stores
// the integer with that scale. On -1 neither sValue nor uScaleByte has been touched, so the old
// pair stays consistent.
int StoreScaledReal(double dValue, int32_t& sValue, uint8_t& uScaleByte, bool bKeepLcdBit)
{
    const int s = GetGainScaleValue(dValue);
    if (s < 0) return -1;
    // nearbyint rounds to nearest, ties to even, in the default rounding mode.
    const double d = std::nearbyint(dValue * DekadeDec[static_cast<size_t>(s)]);
    sValue = static_cast<int32_t>(d);
    // With bKeepLcdBit the display flag survives a new value, while all other bits of the old byte
    // are replaced by the scale. Without it the byte holds the scale alone.
    uScaleByte = bKeepLcdBit ? static_cast<uint8_t>((uScaleByte & LCD_VISIBLE_BIT) | s) : static_cast<uint8_t>(s);
    return 0;
}

// Lets callers treat the four gains and the offset alike. The pointers lead into ch, so writes
// change the channel itself and the reference must not outlive it. Indexes 0 to 3 are the gains;
// any other value, negative ones included, yields the offset.
TKvrCoefRef GetCoefRef(ChannelDesc_t& ch, int iCoef)
{
    switch (iCoef) {
    case 0: return {&ch.sGain_1, &ch.uGain1_Lcd_Scale, &ch.bGain1_Invert, ch.uGain1_Unit};
    case 1: return {&ch.sGain_2, &ch.uGain2_Lcd_Scale, &ch.bGain2_Invert, ch.uGain2_Unit};
    case 2: return {&ch.sGain_3, &ch.uGain3_Lcd_Scale, &ch.bGain3_Invert, ch.uGain3_Unit};
    case 3: return {&ch.sGain_4, &ch.uGain4_Lcd_Scale, &ch.bGain4_Invert, ch.uGain4_Unit};
    default: return {&ch.sOffset, &ch.uOffset_Lcd_Scale, &ch.bOffset_Invert, ch.uOffset_Unit};
    }
}

// Accepts a text only if all of it, apart from what Trim removes, is one finite decimal number. On
// false dValue keeps its former content. "1e3" passes; "1,5" fails at the comma, "0x10" at the x.
bool KvrStrToFloat(std::string_view s, double& dValue)
{
    s = Trim(s);
    if (s.empty()) return false;
    const char c0 = s[0];
    if (!(std::isdigit(static_cast<unsigned char>(c0)) || c0 == '-' || c0 == '+' || c0 == '.')) return false;
    for (char c : s)  // no hexadecimal floats, no "inf"/"nan"
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.' || c == 'e' ||
              c == 'E'))
            return false;
    // strtod needs a terminated string, which a string_view does not promise.
    const std::string sBuf(s);
    char* pEnd = nullptr;
    errno = 0;
    const double d = std::strtod(sBuf.c_str(), &pEnd);
    // The end check rejects texts that pass the character filter but are no single number, such as
    // "1-2" (strtod stops after the 1) or "." (nothing is read). errno was cleared before the call
    // because strtod sets it only on a range error.
    if (pEnd != sBuf.c_str() + sBuf.size() || errno == ERANGE || !std::isfinite(d)) return false;
    dValue = d;
    return true;
}

// Stores both bounds of the value range from entered texts, each with its own scale. A bound that
// StoreScaledReal cannot represent leaves that field as it was, since its result is not evaluated
// here.
void SetChDescMinMax(ChannelDesc_t* pCh, std::string_view sMin, std::string_view sMax)
{
    if (!pCh) return;
    constexpr double NO_NUMBER = -999999999.0;
    double dMin = NO_NUMBER, dMax = NO_NUMBER;
    const bool bMin = KvrStrToFloat(sMin, dMin);
    const bool bMax = KvrStrToFloat(sMax, dMax);
    if (!bMin) dMin = NO_NUMBER;
    if (!bMax) dMax = NO_NUMBER;
    // One unreadable bound is enough to replace both with the type's default: for type 1, "10" and
    // an empty maximum give 0 to 50, and the entered 10 is dropped. Only where the type has no
    // default does the readable bound remain, with NO_NUMBER standing in for the other.
    if (!(bMin && bMax)) {
        const int iType = pCh->uMZ40_Type_Index;
        double a = dMin, b = dMax;
        if (GetMZ40DefaultRange(iType > 34 ? -1 : iType, pCh->uMZ40_Unit_Index, a, b)) {
            dMin = a;
            dMax = b;
        }
    }
    // The scale byte of a bound carries no LCD flag, hence false.
    StoreScaledReal(dMin, pCh->sMinVal, pCh->uMinVal_Scale, false);
    StoreScaledReal(dMax, pCh->sMaxVal, pCh->uMaxVal_Scale, false);
}

// --- display helpers -------------------------------------------------------------------------------------------

std::string GetAfterPreScaleUnit(const ChannelDesc_t* pCh)
{
    if (!pCh) return {};
    const int iSrc = pCh->uAdcChannel;
    const int32_t g = pCh->sPreScaleGain;
    // For sources 1 to 6 the text depends on uAdcCh_Type and, for types 1 to 9, on the gain in
    // steps of ten: 10 gives 1 µV, 1000 gives 100 µV. A gain not listed is shown as 0.1 µV.
    if (iSrc >= 1 && iSrc <= 6) {
        const int r = pCh->uAdcCh_Type;
        if (r >= 1 && r <= 9) {
            switch (g) {
            case 10: return "1\u00B5V/LSB";
            case 100: return "10\u00B5V/LSB";
            case 1000: return "100\u00B5V/LSB";
            case 10000: return "1mV/LSB";
            case 100000: return "10mV/LSB";
            case 1000000: return "100mV/LSB";
            case 10000000: return "1V/LSB";
            default: return "0.1\u00B5V/LSB";
            }
        }
        if (r >= 10 && r <= 17) return "1nA/LSB";
        return {};
    }
    // The remaining sources print the gain itself as the number: source 8 with gain 5 gives
    // "5°C/LSB". Sources without a case give an empty text.
    const std::string sNum = std::to_string(g);
    switch (iSrc) {
    case 8: return sNum + "\u00B0C" + "/LSB";
    case 9:
    case 10: return sNum + "mm" + "/LSB";
    case 13: return sNum + "s" + "/LSB";
    case 14: return sNum + "ms" + "/LSB";
    default: return {};
    }
}

double GetAdcInputRange(const ChannelDesc_t* pCh)
{
    // Index 0 and indexes beyond the table do not select a PT100 current and use the fixed range;
    // this check also keeps the table access below within bounds.
    if (!pCh || pCh->uAdcCh_PT100 == 0 || pCh->uAdcCh_PT100 >= ChTypesPT100_uA.size()) return 2.048;
    // Ohm's law: the table's current in microamperes, converted to amperes, times the measuring
    // resistance gives volts.
    return ChTypesPT100_uA[pCh->uAdcCh_PT100] * 1e-6 * KVR_ADC_PT100_MEAS_RESISTANCE;
}

// --- comparisons -----------------------------------------------------------------------------------------------

bool CompareChNames_ger(const ChannelDesc_t* pA, const ChannelDesc_t* pB)
{
    // A missing record equals nothing, not even another missing one.
    if (!pA || !pB) return false;
    for (int i = 0; i < CH_NAME_LENGTH; ++i) {
        const char a = pA->uChName_ger[i], b = pB->uChName_ger[i];
        // Names end at the first zero, so bytes behind it do not count here, whereas CompareUnit
        // takes the whole field. A name that is only the beginning of the other is different.
        if (a == '\0' || b == '\0') return a == '\0' && b == '\0';
        if (a != b) return false;
    }
    return true;
}

namespace {
bool CompareUnit(const char* a, const char* b) { return std::memcmp(a, b, CH_UNIT_LENGTH) == 0; }
}  // namespace

bool Compare_Gain1_Unit(const ChannelDesc_t* p, const ChannelDesc_t* l)
{
    return p && l && CompareUnit(p->uGain1_Unit, l->uGain1_Unit);
}
bool Compare_Gain2_Unit(const ChannelDesc_t* p, const ChannelDesc_t* l)
{
    return p && l && CompareUnit(p->uGain2_Unit, l->uGain2_Unit);
}
bool Compare_Gain3_Unit(const ChannelDesc_t* p, const ChannelDesc_t* l)
{
    return p && l && CompareUnit(p->uGain3_Unit, l->uGain3_Unit);
}
bool Compare_Gain4_Unit(const ChannelDesc_t* p, const ChannelDesc_t* l)
{
    return p && l && CompareUnit(p->uGain4_Unit, l->uGain4_Unit);
}
bool Compare_Offset_Unit(const ChannelDesc_t* p, const ChannelDesc_t* l)
{
    return p && l && CompareUnit(p->uOffset_Unit, l->uOffset_Unit);
}

// Compares raw bytes of the whole record, including those behind the end of a text. Both sides
// must therefore be filled the same way, with texts padded as SetFixedText does.
bool DevDescDiffers(const DeviceDesc_t& a, const DeviceDesc_t& b) { return std::memcmp(&a, &b, sizeof a) != 0; }
bool ChDescDiffers(const ChannelDesc_t& a, const ChannelDesc_t& b) { return std::memcmp(&a, &b, sizeof a) != 0; }
// A field added to the settings has to be added to this list too, otherwise a change to it goes
// unnoticed.
bool GenSettingsDiffer(const tKVR_GeneralSettings& a, const tKVR_GeneralSettings& b)
{
    // Field by field: the alignment gaps carry nothing.
    return a.iUSB_Baudrate_Index != b.iUSB_Baudrate_Index || a.iUSB_Framing_Index != b.iUSB_Framing_Index ||
           a.iCOM1_Baudrate_Index != b.iCOM1_Baudrate_Index || a.iCOM1_Framing_Index != b.iCOM1_Framing_Index ||
           a.iCOM2_Baudrate_Index != b.iCOM2_Baudrate_Index || a.iCOM2_Framing_Index != b.iCOM2_Framing_Index ||
           a.uIP_Address != b.uIP_Address || a.uIP_Subnetmask != b.uIP_Subnetmask || a.uIP_Gateway != b.uIP_Gateway ||
           a.bPowerSaveMode != b.bPowerSaveMode || a.bLINUX_Board_Available != b.bLINUX_Board_Available ||
           std::memcmp(a.uStationName, b.uStationName, STATION_NAME_LEN) != 0 || a.uDisplayOff != b.uDisplayOff ||
           a.uTS1_Begin != b.uTS1_Begin || a.uTS1_End != b.uTS1_End || a.uTS1_Output != b.uTS1_Output ||
           a.uTS2_Begin != b.uTS2_Begin || a.uTS2_End != b.uTS2_End || a.uTS2_Output != b.uTS2_Output ||
           a.uTS3_Begin != b.uTS3_Begin || a.uTS3_End != b.uTS3_End || a.uTS3_Output != b.uTS3_Output ||
           a.uTS4_Begin != b.uTS4_Begin || a.uTS4_End != b.uTS4_End || a.uTS4_Output != b.uTS4_Output;
}

// --- time and IP -----------------------------------------------------------------------------------------------

uint32_t Get_KVR_TimeVal(const TKvrTimeOfDay& t)
{
    // The decimal digits read as HHMMSS: 13:05:09 becomes 130509. Values of valid times therefore
    // sort in time order.
    return static_cast<uint32_t>(t.iHour * 10000 + t.iMinute * 100 + t.iSecond);
}

TKvrTimeOfDay Get_DateTime_TimeVal(uint32_t uValue)
{
    TKvrTimeOfDay t;
    t.iHour = static_cast<int>(uValue / 10000);
    t.iMinute = static_cast<int>((uValue % 10000) / 100);
    t.iSecond = static_cast<int>(uValue % 100);
    // The parts are filled in even if they are no time of day: 246000 yields hour 24 and minute 60
    // with bValid false, so callers have to look at the flag.
    t.bValid = t.iHour <= 23 && t.iMinute <= 59 && t.iSecond <= 59;
    return t;
}

std::string IP_Val_2_Str(uint32_t uIP)
{
    // The highest byte comes first: 0x01020304 gives the pieces 1, 2, 3 and 4. Str_2_IP_Val uses
    // the same order.
    return std::to_string((uIP >> 24) & 0xFF) + "." + std::to_string((uIP >> 16) & 0xFF) + "." +
           std::to_string((uIP >> 8) & 0xFF) + "." + std::to_string(uIP & 0xFF);
}

uint32_t Str_2_IP_Val(std::string_view s)
{
    uint32_t uResult = 0;
    int iPiece = 0;
    std::string sPiece;
    // Converts the collected piece and puts it into the byte for its position, the first one
    // highest. An empty or non-numeric piece counts as 0 but still takes its position, so the
    // following pieces do not shift.
    auto place = [&]() {
        long long v = 0;
        bool bOk = !sPiece.empty();
        for (size_t i = 0; bOk && i < sPiece.size(); ++i) {
            const char c = sPiece[i];
            // A sign is accepted only in front of further characters; a lone "-" fails the digit
            // test and gives 0.
            if (i == 0 && (c == '-' || c == '+') && sPiece.size() > 1) continue;
            if (!std::isdigit(static_cast<unsigned char>(c))) bOk = false;
        }
        if (bOk) {
            v = std::strtoll(sPiece.c_str(), nullptr, 10);
            // Numbers outside 32 bits become 0. Smaller ones that exceed a byte keep only their
            // low eight bits, so 300 ends up as 44.
            if (v > INT32_MAX || v < INT32_MIN) v = 0;
        } else {
            v = 0;
        }
        const uint32_t u = static_cast<uint32_t>(static_cast<int32_t>(v));
        switch (iPiece) {
        case 0: uResult = u << 24; break;
        case 1: uResult |= (u & 0xFF) << 16; break;
        case 2: uResult |= (u & 0xFF) << 8; break;
        case 3: uResult |= (u & 0xFF); break;
        // Pieces after the fourth are ignored.
        default: break;
        }
        ++iPiece;
        sPiece.clear();
    };
    if (s.empty()) return 0;
    for (char c : s) {
        if (c == '.')
            place();
        else
            sPiece.push_back(c);
    }
    // No dot follows the last piece, so it has to be placed here. With fewer than four pieces the
    // remaining low bytes stay 0.
    place();
    return uResult;
}

// --- lookups ---------------------------------------------------------------------------------------------------

int GetChListIndexByChType(const ChannelDesc_t* pList, int iSource)
{
    if (!pList) return -1;
    // The search goes by the source in uAdcChannel; uChType only has to be non-zero, which marks
    // the entry as in use. The first match wins.
    for (int i = 0; i < MAX_NUM_CHANNELS; ++i)
        if (pList[i].uChType != 0 && pList[i].uAdcChannel == iSource) return i;
    return -1;
}

int GetDevListIndexByDevType(const DeviceDesc_t* pList, int iDevType, int iBusID, int iComPort)
{
    if (!pList) return -1;
    for (int i = 0; i < MAX_NUM_DEVICES; ++i) {
        const DeviceDesc_t& d = pList[i];
        if (d.uDevType == enDevType_NONE || d.uDevType != iDevType) continue;
        // A negative iBusID means any bus, and the port is then not checked either. A negative
        // iComPort leaves just the port open.
        if (iBusID >= 0) {
            if (d.uBusID != iBusID) continue;
            if (iComPort >= 0 && d.uComPortNo != iComPort) continue;
        }
        return i;
    }
    return -1;
}

// --- calibration -----------------------------------------------------------------------------------------------

int Calc_Ch_GainOffset(tKVR_Cal_Struct* p)
{
    // Puts a straight line through two calibration points and stores gain and offset in the form
    // the row needs. References 0 and 10 with values 1 and 6 give g = 10 / 5 = 2 and o = 0 - 2 * 1
    // = -2; the value 6 then yields 2 * 6 - 2 = 10.
    if (!p) return -1;
    // All differences are taken from the lower to the higher reference, so the points may be
    // entered in either order. The sign of the slope is kept: a measured value that falls while
    // the reference rises gives a negative gain.
    const bool bFirstHigher0 = p->dRefVal[0] > p->dRefVal[1];
    const double dV = bFirstHigher0 ? p->dVal[0] - p->dVal[1] : p->dVal[1] - p->dVal[0];
    const double dA = bFirstHigher0 ? p->dValAdc[0] - p->dValAdc[1] : p->dValAdc[1] - p->dValAdc[0];
    const double dU = bFirstHigher0 ? p->dValAdc_uV[0] - p->dValAdc_uV[1] : p->dValAdc_uV[1] - p->dValAdc_uV[0];
    // Without a difference there is no gain; such a run must never reach the logger.
    if (dV == 0.0 || dA == 0.0 || dU == 0.0) return KVR_CAL_ZERO_DIFFERENCE;

    if (p->iCalRow == 8) {
        // The scaled references are written back to the caller's struct, so they must be entered
        // anew before another run with this row. The check for a zero difference comes first and
        // leaves the struct unchanged.
        p->dRefVal[0] *= 5.0 / 6.0;
        p->dRefVal[1] *= 5.0 / 6.0;
    }
    // Must be read after the scaling above, as gain and offset of row 8 are based on the reduced
    // references.
    const double R1 = p->dRefVal[0], R2 = p->dRefVal[1];
    const double V1 = p->dVal[0], U1 = p->dValAdc_uV[0];
    const double dR = R1 > R2 ? R1 - R2 : R2 - R1;
    const double g = dR / dV;
    const double ga = dR / dA;
    const double gu = dR * 10000.0 / dU;
    const double o = R1 - g * V1;
    // Belongs to gu: both use the reference times 10000 against dValAdc_uV. An offset from this
    // pair must not be mixed up with o, which belongs to g and dVal.
    const double ou = R1 * 10000.0 - gu * U1;
    p->dGain_uV = gu;
    switch (p->iCalRow) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        p->dGain = g;
        p->dOffset = ou;
        break;
    case 7:
        p->dGain = g;
        p->dOffset = -o / gu;
        break;
    case 8:
        p->dGain = gu;
        p->dOffset = ou;
        break;
    case 9:
    case 10:
        p->dGain = g;
        p->dOffset = o * ga;
        break;
    // Any other row leaves dGain and dOffset as they were; only dGain_uV has been set, and the
    // result is still 0.
    default: break;
    }
    return 0;
}

// --- telegram output settings ----------------------------------------------------------------------------------

uint32_t PackTeleOutputSettings(const TTeleOutputSettings& s)
{
    // Fields follow one another from bit 0 to bit 20, each masked to its width so that an
    // oversized value cannot spill into its neighbour. Date format 2, time format 1 and framing 3
    // give 2 + 8 + 786432 = 786442. Bits above 20 are written as 0.
    uint32_t u = 0;
    u |= (static_cast<uint32_t>(s.iDateFormat) & 7u);
    u |= (static_cast<uint32_t>(s.iTimeFormat) & 7u) << 3;
    u |= (static_cast<uint32_t>(s.iDateSep) & 3u) << 6;
    u |= (static_cast<uint32_t>(s.iTimeSep) & 3u) << 8;
    u |= (static_cast<uint32_t>(s.iDatePos) & 1u) << 10;
    u |= (static_cast<uint32_t>(s.iTimePos) & 1u) << 11;
    u |= (static_cast<uint32_t>(s.iTavixTimeEnable) & 1u) << 12;
    u |= (static_cast<uint32_t>(s.iTavixTimePos) & 1u) << 13;
    u |= (static_cast<uint32_t>(s.iSepChar) & 15u) << 14;
    u |= (static_cast<uint32_t>(s.iFraming) & 7u) << 18;
    return u;
}

TTeleOutputSettings UnpackTeleOutputSettings(uint32_t u)
{
    // Reverses PackTeleOutputSettings, but a code its field does not define becomes 0: a date
    // format of 5 fits the three bits, yet only 0 to 2 are accepted. Packing the result again can
    // therefore differ from u.
    TTeleOutputSettings s;
    s.iDateFormat = static_cast<int>(u & BIT_MASK_DATE_FORMAT);
    if (s.iDateFormat > 2) s.iDateFormat = 0;
    s.iTimeFormat = static_cast<int>((u & BIT_MASK_TIME_FORMAT) >> 3);
    if (s.iTimeFormat > 4) s.iTimeFormat = 0;
    s.iDateSep = static_cast<int>((u & BIT_MASK_DATE_SEP) >> 6);
    if (s.iDateSep > 1) s.iDateSep = 0;
    s.iTimeSep = static_cast<int>((u & BIT_MASK_TIME_SEP) >> 8);
    if (s.iTimeSep > 1) s.iTimeSep = 0;
    s.iDatePos = (u & BIT_MASK_DATE_POS) ? 1 : 0;
    s.iTimePos = (u & BIT_MASK_TIME_POS) ? 1 : 0;
    s.iTavixTimeEnable = (u & BIT_MASK_TAVIX_TIME_ENABLE) ? 1 : 0;
    s.iTavixTimePos = (u & BIT_MASK_TAVIX_TIME_POS) ? 1 : 0;
    s.iSepChar = static_cast<int>((u & BIT_MASK_SEP_CHAR) >> 14);
    if (s.iSepChar > 4) s.iSepChar = 0;
    s.iFraming = static_cast<int>((u & BIT_MASK_FRAMING) >> 18);
    if (s.iFraming > 4) s.iFraming = 0;
    return s;
}

std::array<bool, 10> TeleOutputFieldsDiffer(uint32_t uPc, uint32_t uLogger)
{
    // The order is that of the bits in the packed word, and the result's index follows it: 0 is
    // the date format, 9 the framing.
    static constexpr uint32_t aMasks[10] = {BIT_MASK_DATE_FORMAT,       BIT_MASK_TIME_FORMAT,    BIT_MASK_DATE_SEP,
                                            BIT_MASK_TIME_SEP,          BIT_MASK_DATE_POS,       BIT_MASK_TIME_POS,
                                            BIT_MASK_TAVIX_TIME_ENABLE, BIT_MASK_TAVIX_TIME_POS, BIT_MASK_SEP_CHAR,
                                            BIT_MASK_FRAMING};
    std::array<bool, 10> a{};
    // Raw bits are compared, so two different undefined codes count as a difference even though
    // both unpack to 0. Bits outside the ten masks are ignored.
    for (size_t i = 0; i < 10; ++i) a[i] = (uPc & aMasks[i]) != (uLogger & aMasks[i]);
    return a;
}

// --- lists ----------------------------------------------------------------------------------------------------

void DeInitDevDescList(DeviceDesc_t* pList)
{
    if (!pList) return;
    // Setting the type to none frees the slot for the lookups; the other fields keep their old
    // contents.
    for (int i = 0; i < MAX_NUM_DEVICES; ++i) pList[i].uDevType = enDevType_NONE;
}

void DeInitChDescList(ChannelDesc_t* pList)
{
    if (!pList) return;
    for (int i = 0; i < MAX_NUM_CHANNELS; ++i) {
        // Besides the type, the source and the link are reset, so a freed entry no longer refers
        // to another channel. Names, ranges and coefficients remain in the record.
        pList[i].uChType = enChType_NONE;
        pList[i].uAdcChannel = enAdcCh_NONE;
        pList[i].uChDescIndex = CH_INDEX_NONE;
    }
}

}  // namespace velmo
