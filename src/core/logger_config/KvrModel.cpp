// Operations on the KVR logger's configuration records and lists.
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

namespace velmo {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

struct TWordAbbrev {
    std::string_view sWord;
    std::string_view sAbbrev;
};

constexpr TWordAbbrev aShortWords_ENG[] = {
    {"WINDSPEED", "Windsp."},   {"WINDDIRECTION", "Winddir."}, {"DIRECTION", "dir."},   {"PRECIPITATION", "prec."},
    {"TEMPERATURE", "Temp."},   {"VIRTUAL", "virt."},          {"SENSOR", "sens."},     {"STATUS", "sts."},
    {"EXTERN", "ext."},         {"EXTERNAL", "ext."},          {"UPTIME", "upt."},      {"DEWPOINT", "dewp."},
    {"BRIGHTNESS", "Brightn."}, {"PRESSURE", "pres."},         {"ABSOLUTE", "abs."},    {"RELATIVE", "rel."},
    {"GLOBAL", "glob."},        {"RADIATION", "rad."},         {"ELEVATION", "Elev."},  {"AZIMUT", "Azim."},
    {"AZIMUTH", "Azim."},       {"LATTITUDE", "latt."},        {"LONGITUDE", "long."},
};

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
    if (!bFound) sResult = sWord.size() >= 6 ? sWord.substr(0, 4) + "." : sWord;
    if (!sResult.empty() && !sWord.empty()) {
        const char c0 = sWord[0];
        const bool bLower = c0 >= 'a' && c0 <= 'z';
        sResult[0] = bLower ? LowerAscii(sResult[0]) : UpperAscii(sResult[0]);
    }
    return sResult;
}

// Default value range of an MZ40 type; false when the entered values are to remain.
bool GetMZ40DefaultRange(int iType, int iUnit, double& dMin, double& dMax)
{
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
    const size_t n = s.size() < uLen ? s.size() : uLen;
    std::memcpy(pField, s.data(), n);
    std::memset(pField + n, 0, uLen - n);
}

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
    if (sName.size() <= 15) return std::string(sName);
    std::vector<std::string> words;
    size_t i = 0;
    while (i <= sName.size()) {
        size_t j = sName.find(' ', i);
        if (j == std::string_view::npos) j = sName.size();
        if (j > i) words.emplace_back(sName.substr(i, j - i));
        i = j + 1;
    }
    if (words.size() <= 1) return std::string(sName.substr(0, 15)) + ".";
    const std::string_view sFill = bENG ? "of" : "und";
    std::string sResult;
    for (const auto& w : words) {
        if (w == sFill) continue;
        if (!sResult.empty()) sResult.push_back(' ');
        sResult += ShortenWord(w, bENG);
    }
    return sResult;
}

// --- scaled reals ----------------------------------------------------------------------------------------------

int GetGainScaleValue(double dValue)
{
    for (int s = 0; s <= 9; ++s)
        if (std::fabs(dValue * DekadeDec[static_cast<size_t>(s)]) > KVR_SCALED_INT_LIMIT || std::isnan(dValue))
            return s - 1;
    return 9;
}

double ScaledIntToReal(int32_t sValue, uint8_t uScaleByte)
{
    const uint8_t s = uScaleByte & SCALE_MASK;
    // A scale beyond the table is no entry: the integer is taken as it stands.
    const double d = s < DekadeDec.size() ? DekadeDec[s] : 1.0;
    return static_cast<double>(sValue) / d;
}

int StoreScaledReal(double dValue, int32_t& sValue, uint8_t& uScaleByte, bool bKeepLcdBit)
{
    const int s = GetGainScaleValue(dValue);
    if (s < 0) return -1;
    // nearbyint rounds to nearest, ties to even, in the default rounding mode.
    const double d = std::nearbyint(dValue * DekadeDec[static_cast<size_t>(s)]);
    sValue = static_cast<int32_t>(d);
    uScaleByte = bKeepLcdBit ? static_cast<uint8_t>((uScaleByte & LCD_VISIBLE_BIT) | s) : static_cast<uint8_t>(s);
    return 0;
}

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

bool KvrStrToFloat(std::string_view s, double& dValue)
{
    s = TrimBlanks(s);
    if (s.empty()) return false;
    const char c0 = s[0];
    if (!(std::isdigit(static_cast<unsigned char>(c0)) || c0 == '-' || c0 == '+' || c0 == '.')) return false;
    for (char c : s)  // no hexadecimal floats, no "inf"/"nan"
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.' || c == 'e' ||
              c == 'E'))
            return false;
    const std::string sBuf(s);
    char* pEnd = nullptr;
    errno = 0;
    const double d = std::strtod(sBuf.c_str(), &pEnd);
    if (pEnd != sBuf.c_str() + sBuf.size() || errno == ERANGE || !std::isfinite(d)) return false;
    dValue = d;
    return true;
}

void SetChDescMinMax(ChannelDesc_t* pCh, std::string_view sMin, std::string_view sMax)
{
    if (!pCh) return;
    constexpr double NO_NUMBER = -999999999.0;
    double dMin = NO_NUMBER, dMax = NO_NUMBER;
    const bool bMin = KvrStrToFloat(sMin, dMin);
    const bool bMax = KvrStrToFloat(sMax, dMax);
    if (!bMin) dMin = NO_NUMBER;
    if (!bMax) dMax = NO_NUMBER;
    if (!(bMin && bMax)) {
        const int iType = pCh->uMZ40_Type_Index;
        double a = dMin, b = dMax;
        if (GetMZ40DefaultRange(iType > 34 ? -1 : iType, pCh->uMZ40_Unit_Index, a, b)) {
            dMin = a;
            dMax = b;
        }
    }
    StoreScaledReal(dMin, pCh->sMinVal, pCh->uMinVal_Scale, false);
    StoreScaledReal(dMax, pCh->sMaxVal, pCh->uMaxVal_Scale, false);
}

// --- display helpers -------------------------------------------------------------------------------------------

std::string GetAfterPreScaleUnit(const ChannelDesc_t* pCh)
{
    if (!pCh) return {};
    const int iSrc = pCh->uAdcChannel;
    const int32_t g = pCh->sPreScaleGain;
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
    if (!pCh || pCh->uAdcCh_PT100 == 0 || pCh->uAdcCh_PT100 >= ChTypesPT100_uA.size()) return 2.048;
    return ChTypesPT100_uA[pCh->uAdcCh_PT100] * 1e-6 * KVR_ADC_PT100_MEAS_RESISTANCE;
}

// --- comparisons -----------------------------------------------------------------------------------------------

bool CompareChNames_ger(const ChannelDesc_t* pA, const ChannelDesc_t* pB)
{
    if (!pA || !pB) return false;
    for (int i = 0; i < CH_NAME_LENGTH; ++i) {
        const char a = pA->uChName_ger[i], b = pB->uChName_ger[i];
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

bool DevDescDiffers(const DeviceDesc_t& a, const DeviceDesc_t& b) { return std::memcmp(&a, &b, sizeof a) != 0; }
bool ChDescDiffers(const ChannelDesc_t& a, const ChannelDesc_t& b) { return std::memcmp(&a, &b, sizeof a) != 0; }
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
    return static_cast<uint32_t>(t.iHour * 10000 + t.iMinute * 100 + t.iSecond);
}

TKvrTimeOfDay Get_DateTime_TimeVal(uint32_t uValue)
{
    TKvrTimeOfDay t;
    t.iHour = static_cast<int>(uValue / 10000);
    t.iMinute = static_cast<int>((uValue % 10000) / 100);
    t.iSecond = static_cast<int>(uValue % 100);
    t.bValid = t.iHour <= 23 && t.iMinute <= 59 && t.iSecond <= 59;
    return t;
}

std::string IP_Val_2_Str(uint32_t uIP)
{
    return std::to_string((uIP >> 24) & 0xFF) + "." + std::to_string((uIP >> 16) & 0xFF) + "." +
           std::to_string((uIP >> 8) & 0xFF) + "." + std::to_string(uIP & 0xFF);
}

uint32_t Str_2_IP_Val(std::string_view s)
{
    uint32_t uResult = 0;
    int iPiece = 0;
    std::string sPiece;
    auto place = [&]() {
        long long v = 0;
        bool bOk = !sPiece.empty();
        for (size_t i = 0; bOk && i < sPiece.size(); ++i) {
            const char c = sPiece[i];
            if (i == 0 && (c == '-' || c == '+') && sPiece.size() > 1) continue;
            if (!std::isdigit(static_cast<unsigned char>(c))) bOk = false;
        }
        if (bOk) {
            v = std::strtoll(sPiece.c_str(), nullptr, 10);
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
    place();
    return uResult;
}

// --- lookups ---------------------------------------------------------------------------------------------------

int GetChListIndexByChType(const ChannelDesc_t* pList, int iSource)
{
    if (!pList) return -1;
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
    if (!p) return -1;
    const bool bFirstHigher0 = p->dRefVal[0] > p->dRefVal[1];
    const double dV = bFirstHigher0 ? p->dVal[0] - p->dVal[1] : p->dVal[1] - p->dVal[0];
    const double dA = bFirstHigher0 ? p->dValAdc[0] - p->dValAdc[1] : p->dValAdc[1] - p->dValAdc[0];
    const double dU = bFirstHigher0 ? p->dValAdc_uV[0] - p->dValAdc_uV[1] : p->dValAdc_uV[1] - p->dValAdc_uV[0];
    // Without a difference there is no gain; such a run must never reach the logger.
    if (dV == 0.0 || dA == 0.0 || dU == 0.0) return KVR_CAL_ZERO_DIFFERENCE;

    if (p->iCalRow == 8) {
        p->dRefVal[0] *= 5.0 / 6.0;
        p->dRefVal[1] *= 5.0 / 6.0;
    }
    const double R1 = p->dRefVal[0], R2 = p->dRefVal[1];
    const double V1 = p->dVal[0], U1 = p->dValAdc_uV[0];
    const double dR = R1 > R2 ? R1 - R2 : R2 - R1;
    const double g = dR / dV;
    const double ga = dR / dA;
    const double gu = dR * 10000.0 / dU;
    const double o = R1 - g * V1;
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
    default: break;
    }
    return 0;
}

// --- telegram output settings ----------------------------------------------------------------------------------

uint32_t PackTeleOutputSettings(const TTeleOutputSettings& s)
{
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
    static constexpr uint32_t aMasks[10] = {BIT_MASK_DATE_FORMAT,       BIT_MASK_TIME_FORMAT,    BIT_MASK_DATE_SEP,
                                            BIT_MASK_TIME_SEP,          BIT_MASK_DATE_POS,       BIT_MASK_TIME_POS,
                                            BIT_MASK_TAVIX_TIME_ENABLE, BIT_MASK_TAVIX_TIME_POS, BIT_MASK_SEP_CHAR,
                                            BIT_MASK_FRAMING};
    std::array<bool, 10> a{};
    for (size_t i = 0; i < 10; ++i) a[i] = (uPc & aMasks[i]) != (uLogger & aMasks[i]);
    return a;
}

// --- list operations -------------------------------------------------------------------------------------------

void DeInitDevDescList(DeviceDesc_t* pList)
{
    if (!pList) return;
    for (int i = 0; i < MAX_NUM_DEVICES; ++i) pList[i].uDevType = enDevType_NONE;
}

void DeInitChDescList(ChannelDesc_t* pList)
{
    if (!pList) return;
    for (int i = 0; i < MAX_NUM_CHANNELS; ++i) {
        pList[i].uChType = enChType_NONE;
        pList[i].uAdcChannel = enAdcCh_NONE;
        pList[i].uChDescIndex = CH_INDEX_NONE;
    }
}

namespace {

// "ChN" with N decimal digits; -1 otherwise.
int ChannelRef(std::string_view t)
{
    if (t.size() < 3 || t.substr(0, 2) != "Ch") return -1;
    int v = 0;
    for (char c : t.substr(2)) {
        if (c < '0' || c > '9' || v > 1000) return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// After entries moved: links of the channels in use (companion, wind link, formula references) follow their
// targets. aNew[old] is the new index of an entry, -1 when it was removed; links to a removed entry are cleared
// (a formula reference to it is left as written, since no other channel stands for it).
void RemapChannelLinks(ChannelDesc_t* pList, const std::array<int, MAX_NUM_CHANNELS>& aNew)
{
    auto remap = [&](uint8_t& u) {
        if (u >= MAX_NUM_CHANNELS) return;
        const int n = aNew[u];
        u = n < 0 ? CH_INDEX_NONE : static_cast<uint8_t>(n);
    };
    for (int i = 0; i < MAX_NUM_CHANNELS; ++i) {
        ChannelDesc_t& c = pList[i];
        if (c.uChType == enChType_NONE) continue;
        remap(c.uChDescIndex);
        remap(c.uCh_WD_WS_DescIndex);
        const std::string sOld = GetCh_RPN_Formula(&c);
        std::string sNew, sTok;
        bool bChanged = false;
        auto flush = [&]() {
            const int n = ChannelRef(sTok);
            if (n >= 0 && n < MAX_NUM_CHANNELS && aNew[static_cast<size_t>(n)] >= 0 &&
                aNew[static_cast<size_t>(n)] != n) {
                sTok = "Ch" + std::to_string(aNew[static_cast<size_t>(n)]);
                bChanged = true;
            }
            sNew += sTok;
            sTok.clear();
        };
        for (char ch : sOld) {
            if (ch == ' ') {
                flush();
                sNew.push_back(' ');
            } else {
                sTok.push_back(ch);
            }
        }
        flush();
        if (bChanged && sNew.size() <= static_cast<size_t>(RPN_FORMULA_MAX_LEN)) SetCh_RPN_Formula(&c, sNew);
    }
}

}  // namespace

void DeleteCh(ChannelDesc_t* pList, int iIndex)
{
    if (!pList || iIndex < 0 || iIndex >= MAX_NUM_CHANNELS) return;
    for (int i = iIndex; i < MAX_NUM_CHANNELS - 1; ++i) pList[i] = pList[i + 1];
    // The last slot becomes free the same way a cleared list frees it, so no stale source or link survives there.
    ChannelDesc_t& last = pList[MAX_NUM_CHANNELS - 1];
    last.uChType = enChType_NONE;
    last.uAdcChannel = enAdcCh_NONE;
    last.uChDescIndex = CH_INDEX_NONE;
    std::array<int, MAX_NUM_CHANNELS> aNew{};
    for (int i = 0; i < MAX_NUM_CHANNELS; ++i) aNew[static_cast<size_t>(i)] = i < iIndex ? i : i == iIndex ? -1 : i - 1;
    RemapChannelLinks(pList, aNew);
}

void MoveCh(ChannelDesc_t* pList, int iSource, int iTarget)
{
    if (!pList || iSource < 0 || iSource >= MAX_NUM_CHANNELS || iTarget < 0 || iTarget >= MAX_NUM_CHANNELS) return;
    const ChannelDesc_t tmp = pList[iSource];
    for (int i = iSource; i < MAX_NUM_CHANNELS - 1; ++i) pList[i] = pList[i + 1];
    for (int i = MAX_NUM_CHANNELS - 2; i >= iTarget; --i) pList[i + 1] = pList[i];
    pList[iTarget] = tmp;
    // The same permutation on the indexes gives every entry's new place.
    std::vector<int> order(MAX_NUM_CHANNELS);
    for (int i = 0; i < MAX_NUM_CHANNELS; ++i) order[static_cast<size_t>(i)] = i;
    order.erase(order.begin() + iSource);
    order.insert(order.begin() + iTarget, iSource);
    std::array<int, MAX_NUM_CHANNELS> aNew{};
    for (int i = 0; i < MAX_NUM_CHANNELS; ++i) aNew[static_cast<size_t>(order[static_cast<size_t>(i)])] = i;
    RemapChannelLinks(pList, aNew);
}

void LoadChDefValues(ChannelDesc_t* pCh, int iDevIndex, int iSource, int iIndex)
{
    if (!pCh) return;
    SetChName_ger(pCh, "Kanal" + std::to_string(iIndex));
    SetChName_eng(pCh, "Channel" + std::to_string(iIndex));
    pCh->uChType = enChType_MEAN;
    pCh->uDevDescIndex = static_cast<uint8_t>(iDevIndex);
    pCh->sPreScaleGain = PRE_SCALE_GAIN_MULT;
    // d = 1.0 needs scale 6 for the integer 1000000; the slot's old scale byte would give another gain.
    pCh->sGain_4 = 1000000;
    pCh->uGain4_Lcd_Scale = static_cast<uint8_t>((pCh->uGain4_Lcd_Scale & LCD_VISIBLE_BIT) | 6);
    pCh->sGain_3 = pCh->sGain_2 = pCh->sGain_1 = pCh->sOffset = 0;
    pCh->uTotDigits = 4;
    pCh->uPostDigits = 1;
    pCh->uAdcChannel = static_cast<uint8_t>(iSource);
    pCh->uChDescIndex = CH_INDEX_NONE;
}

namespace {
// Companion search; iWanted 2 (MIN) or 3 (MAX).
int FindCompanion(const ChannelDesc_t* pList, int iIndex, int iWanted)
{
    if (!pList || iIndex < 0 || iIndex >= MAX_NUM_CHANNELS) return -1;
    const ChannelDesc_t& ch = pList[iIndex];
    if (ch.uChType != enChType_MEAN && ch.uChType != enChType_COUNTER_DIFF) return -1;
    const bool bCounter = ch.uChType == enChType_COUNTER_DIFF;
    int iVisited = 0;
    for (int j = 0; j < MAX_NUM_CHANNELS; ++j) {
        if (j == iIndex) continue;
        const ChannelDesc_t& c = pList[j];
        // Free slots keep stale links; only channels in use are companions.
        if (c.uChType == enChType_NONE || c.uAdcChannel != ch.uAdcChannel || c.uChDescIndex != iIndex) continue;
        ++iVisited;
        if (bCounter) {
            if (iWanted == enChType_MIN && iVisited == 1) return j;
            if (iWanted == enChType_MAX && iVisited == 2) return j;
        } else if (c.uChType == iWanted) {
            return j;
        }
    }
    return -1;
}
}  // namespace

int Is_MIN_ChVal_Configured(const ChannelDesc_t* pList, int iIndex) { return FindCompanion(pList, iIndex, enChType_MIN); }
int Is_MAX_ChVal_Configured(const ChannelDesc_t* pList, int iIndex) { return FindCompanion(pList, iIndex, enChType_MAX); }

int GetFirstChIndex_of_DevDesc(const ChannelDesc_t* pList, int iDevIndex)
{
    if (!pList) return -1;
    for (int i = 0; i < MAX_NUM_CHANNELS; ++i)
        if (pList[i].uChType != 0 && pList[i].uDevDescIndex == iDevIndex) return i;
    return -1;
}

int GetLastChIndex_of_DevDesc(const ChannelDesc_t* pList, int iDevIndex)
{
    if (!pList) return -1;
    int iLast = -1;
    for (int i = 0; i < MAX_NUM_CHANNELS; ++i) {
        if (pList[i].uChType == 0) continue;
        if (pList[i].uDevDescIndex == iDevIndex)
            iLast = i;
        else if (iLast >= 0)
            break;
    }
    return iLast;
}

int AddCh(std::string_view sGroup, int iTemplateCh, ChannelDesc_t* pChList, int iAttribute, int iDevIndex,
          const DeviceDesc_t* pDevList)
{
    if (!pChList || !pDevList) return -1;
    const ChannelDesc_t* pTemplate = nullptr;
    if (iTemplateCh >= 0 && iTemplateCh < MAX_NUM_CHANNELS) {
        pTemplate = &pChList[iTemplateCh];
        if (iDevIndex < 0) iDevIndex = pTemplate->uDevDescIndex;
    }
    int iSource = enAdcCh_NONE;
    if (sGroup == KVR_GROUP_COM1 || sGroup == KVR_GROUP_COM2)
        iSource = enAdcCh_COMMON_SENSOR;
    else if (sGroup == KVR_GROUP_CALCULATED)
        iSource = enAdcCh_FORMULA_RPN;
    const bool bDevInRange = iDevIndex >= 0 && iDevIndex < MAX_NUM_DEVICES;
    if (sGroup != KVR_GROUP_CALCULATED && !bDevInRange) return -1;
    if (bDevInRange && pDevList[iDevIndex].uDevType == enDevType_NONE) return -1;

    int iSlot = -1;
    for (int i = 0; i < MAX_NUM_CHANNELS; ++i)
        if (pChList[i].uChType == enChType_NONE) {
            iSlot = i;
            break;
        }
    // The last two slots stay free for the companions of the channel before them.
    if (iSlot < 0 || iSlot >= MAX_NUM_CHANNELS - 2) return -1;

    ChannelDesc_t& slot = pChList[iSlot];
    if (iAttribute == KVR_ADD_CH_MIN || iAttribute == KVR_ADD_CH_MAX) {
        if (!pTemplate) return -1;
        const std::string_view sSuffix = iAttribute == KVR_ADD_CH_MIN ? "_MIN" : "_MAX";
        std::string sGer = GetChName_ger(pTemplate), sEng = GetChName_eng(pTemplate);
        const size_t uMax = CH_NAME_LENGTH - sSuffix.size();
        if (sGer.size() > uMax) sGer.resize(uMax);
        if (sEng.size() > uMax) sEng.resize(uMax);
        slot = *pTemplate;
        SetChName_ger(&slot, sGer + std::string(sSuffix));
        SetChName_eng(&slot, sEng + std::string(sSuffix));
        slot.uChDescIndex = static_cast<uint8_t>(iTemplateCh);
        slot.uChType = static_cast<uint8_t>(iAttribute);
    } else {
        LoadChDefValues(&slot, iDevIndex, iSource, iSlot);
    }
    return iSlot;
}

// --- default configuration -------------------------------------------------------------------------------------

void SetDefaultConfiguration(DeviceDesc_t* pDevList, ChannelDesc_t* pChList, tKVR_GeneralSettings* pGen)
{
    if (pDevList) {
        for (int i = 0; i < MAX_NUM_DEVICES; ++i) {
            DeviceDesc_t& d = pDevList[i];
            d.uDevType = i == 0 ? enDevType_UNIVERSALLOGGER : enDevType_NONE;
            d.uComPortNo = enCOM_NONE;
            d.uComPortTyp = enCOM_TYPE_NONE;
            d.uInterpreterTyp = enCI_VELMO;
            d.uBusID = 0;
            d.uReqCmd[0] = '\0';
        }
        SetDescStr(&pDevList[0], "Kvr");
    }
    if (pChList) {
        static constexpr int aSources[14] = {1, 2, 3, 4, 5, 9, 10, 8, 6, 7, 11, 12, 13, 14};
        for (int k = 0; k < 14; ++k) {
            ChannelDesc_t& c = pChList[k];
            const int s = aSources[k];
            c.uAdcChannel = static_cast<uint8_t>(s);
            SetChName_ger(&c, AdcChTypes_DEU[static_cast<size_t>(s)]);
            SetChName_eng(&c, AdcChTypes_ENG[static_cast<size_t>(s)]);
            SetChUnit_ger(&c, AdcChUnitTypes_DEU[static_cast<size_t>(s)]);
            SetChUnit_eng(&c, AdcChUnitTypes_ENG[static_cast<size_t>(s)]);
            c.uChType = (s == 9 || s == 10) ? enChType_COUNTER_DIFF : enChType_MEAN;
            c.uDevDescIndex = 0;
            c.uChDescIndex = CH_INDEX_NONE;
            c.uAdcCh_PT100 = s == 1 ? enChTypePT100_1000uA : enChTypePT100_NONE;
            switch (s) {
            case 1: c.uAdcCh_Type = enAdcChType_PM_256mV; break;
            case 5: c.uAdcCh_Type = enAdcChType_PM_2048mV; break;
            case 2:
            case 3:
            case 4:
            case 6: c.uAdcCh_Type = enAdcChType_P_10V_M_2V; break;
            case 7: c.uAdcCh_Type = enAdcChType_PM_1024mV; break;
            default: c.uAdcCh_Type = enAdcChType_NONE; break;
            }
            c.uCalcInt = enStoreInt_1m;
            c.uMeasInt = enMeasInt_1s;
            c.uArchiving = 1;
            c.uActive = 1;
            // The documented default separator; an empty one would read back as ";" and the text would not be
            // stable from one write to the next.
            c.uTeleSepChar = ';';
            if (s == 13 || s == 14) {
                c.uTotDigits = 10, c.uPostDigits = 0;
            } else if (s == 6) {
                c.uTotDigits = 3, c.uPostDigits = 1;
            } else if (s >= 2 && s <= 4) {
                c.uTotDigits = 7, c.uPostDigits = 1;
            } else if (s == 7) {
                c.uTotDigits = 5, c.uPostDigits = 3;
            } else {
                c.uTotDigits = 4, c.uPostDigits = 1;
            }
            c.sPreScaleGain = s == 5 ? 120000 : s == 7 ? 5000 : PRE_SCALE_GAIN_MULT;
            if (s == 1) {
                StoreScaledReal(-6.40517e-09, c.sGain_1, c.uGain1_Lcd_Scale, true);
                StoreScaledReal(3.9039e-06, c.sGain_2, c.uGain2_Lcd_Scale, true);
                StoreScaledReal(0.0001850578, c.sGain_3, c.uGain3_Lcd_Scale, true);
                StoreScaledReal(2.429894, c.sGain_4, c.uGain4_Lcd_Scale, true);
                StoreScaledReal(-248.0995, c.sOffset, c.uOffset_Lcd_Scale, true);
            } else {
                StoreScaledReal(0.0, c.sGain_1, c.uGain1_Lcd_Scale, true);
                StoreScaledReal(0.0, c.sGain_2, c.uGain2_Lcd_Scale, true);
                StoreScaledReal(0.0, c.sGain_3, c.uGain3_Lcd_Scale, true);
                StoreScaledReal(1.0, c.sGain_4, c.uGain4_Lcd_Scale, true);
                StoreScaledReal(0.0, c.sOffset, c.uOffset_Lcd_Scale, true);
            }
            double dMin = 0, dMax = 0;
            int iType = 0;
            switch (s) {
            case 5: dMin = -5, dMax = 105, iType = 4; break;
            case 1:
            case 8: dMin = -50, dMax = 100, iType = 3; break;
            case 9:
            case 10: dMin = 0, dMax = 1000000, iType = 11; break;
            case 13:
            case 14: dMin = 0, dMax = 2000000000, iType = 12; break;
            case 6: dMin = 9, dMax = 16, iType = 14; break;
            case 7: dMin = -2, dMax = 2, iType = 15; break;
            default: dMin = -11000, dMax = 11000, iType = 14; break;
            }
            StoreScaledReal(dMin, c.sMinVal, c.uMinVal_Scale, false);
            StoreScaledReal(dMax, c.sMaxVal, c.uMaxVal_Scale, false);
            c.uMZ40_Type_Index = static_cast<uint8_t>(iType);
            c.uMZ40_Unit_Index = MZ40_DefaultUnitByTypeID[static_cast<size_t>(iType)];
        }
        for (int k = 14; k < MAX_NUM_CHANNELS; ++k) {
            ChannelDesc_t& c = pChList[k];
            c.uChType = enChType_NONE;
            c.uAdcChannel = enAdcCh_NONE;
            c.uGain1_Lcd_Scale = c.uGain2_Lcd_Scale = c.uGain3_Lcd_Scale = c.uGain4_Lcd_Scale = 0;
            c.uOffset_Lcd_Scale = 0;
        }
    }
    if (pGen) {
        pGen->uIP_Address = Str_2_IP_Val("192.168.0.0");
        pGen->uIP_Subnetmask = Str_2_IP_Val("255.255.0.0");
        pGen->uIP_Gateway = Str_2_IP_Val("192.168.0.0");
    }
}

// --- editing operations ----------------------------------------------------------------------------------------

int CopyChSettings2OtherChannels(ChannelDesc_t* pList, int iSel, const TChSettCopySelection& sel)
{
    if (!pList || iSel < 0 || iSel >= MAX_NUM_CHANNELS || !sel.Any()) return 0;
    const ChannelDesc_t src = pList[iSel];
    int iCount = 0;
    for (int i = 0; i < MAX_NUM_CHANNELS; ++i) {
        ChannelDesc_t& c = pList[i];
        if (i == iSel || c.uAdcChannel < 1 || c.uAdcChannel > 17 || c.uDevDescIndex != src.uDevDescIndex) continue;
        if (sel.bTotalDigits) c.uTotDigits = src.uTotDigits;
        if (sel.bPostDigits) c.uPostDigits = src.uPostDigits;
        if (sel.bMeasInt) c.uMeasInt = src.uMeasInt;
        if (sel.bStoreInt) c.uCalcInt = src.uCalcInt;
        if (sel.bChType) c.uChType = src.uChType;
        if (sel.bMinVal) c.sMinVal = src.sMinVal, c.uMinVal_Scale = src.uMinVal_Scale;
        if (sel.bMaxVal) c.sMaxVal = src.sMaxVal, c.uMaxVal_Scale = src.uMaxVal_Scale;
        if (sel.bPrescale) c.sPreScaleGain = src.sPreScaleGain;
        if (sel.bPolynomPara) {
            ChannelDesc_t s2 = src;
            for (int k = 0; k < 5; ++k) {
                TKvrCoefRef d = GetCoefRef(c, k), s = GetCoefRef(s2, k);
                *d.pValue = *s.pValue;
                *d.pScale = *s.pScale;
                *d.pInvert = *s.pInvert;
                std::memcpy(d.pUnit, s.pUnit, CH_UNIT_LENGTH);
            }
        }
        if (sel.bArchiving) c.uArchiving = src.uArchiving;
        if (sel.bActive) c.uActive = src.uActive;
        ++iCount;
    }
    return iCount;
}

std::array<int, 3> GetChannelsToDelete(const ChannelDesc_t* pList, int iSel, int iPage, int& iCount)
{
    std::array<int, 3> a = {-1, -1, -1};
    iCount = 0;
    if (!pList || iSel < 0 || iSel >= MAX_NUM_CHANNELS) return a;
    const int iMin = Is_MIN_ChVal_Configured(pList, iSel);
    const int iMax = Is_MAX_ChVal_Configured(pList, iSel);
    if (iPage == KVR_DEL_PAGE_MIN) {
        if (iMin >= 0) a[static_cast<size_t>(iCount++)] = iMin;
    } else if (iPage == KVR_DEL_PAGE_MAX) {
        if (iMax >= 0) a[static_cast<size_t>(iCount++)] = iMax;
    } else {
        a[static_cast<size_t>(iCount++)] = iSel;
        if (iMin >= 0) a[static_cast<size_t>(iCount++)] = iMin;
        if (iMax >= 0) a[static_cast<size_t>(iCount++)] = iMax;
    }
    return a;
}

int DeleteChannels(ChannelDesc_t* pList, const int* pIndexes, int iCount)
{
    if (!pList || !pIndexes || iCount <= 0) return 0;
    std::vector<int> v(pIndexes, pIndexes + iCount);
    std::sort(v.begin(), v.end(), std::greater<int>());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    int n = 0;
    for (int i : v)
        if (i >= 0 && i < MAX_NUM_CHANNELS) DeleteCh(pList, i), ++n;
    return n;
}

void DeleteDevice(DeviceDesc_t* pDevList, ChannelDesc_t* pChList, int iDevIndex)
{
    if (!pDevList || !pChList || iDevIndex < 0 || iDevIndex >= MAX_NUM_DEVICES) return;
    pDevList[iDevIndex].uDevType = enDevType_NONE;
    for (int i = MAX_NUM_CHANNELS - 1; i >= 0; --i)
        if (pChList[i].uChType != enChType_NONE && pChList[i].uDevDescIndex == iDevIndex) DeleteCh(pChList, i);
}

int MoveChWithinDevice(ChannelDesc_t* pList, int iDevIndex, int iCh, bool bUp)
{
    if (!pList || iDevIndex < 0 || iDevIndex >= MAX_NUM_DEVICES || iCh < 0 || iCh >= MAX_NUM_CHANNELS) return -1;
    const int iFirst = GetFirstChIndex_of_DevDesc(pList, iDevIndex);
    const int iLast = GetLastChIndex_of_DevDesc(pList, iDevIndex);
    if (bUp && iFirst >= 0 && iCh > iFirst) {
        MoveCh(pList, iCh, iCh - 1);
        return iCh - 1;
    }
    if (!bUp && iLast >= 0 && iCh < iLast) {
        MoveCh(pList, iCh, iCh + 1);
        return iCh + 1;
    }
    return -1;
}

bool IsChNodeChanged(const ChannelDesc_t* pPc, const ChannelDesc_t* pLogger, int iCh)
{
    if (!pPc || !pLogger || iCh < 0 || iCh >= MAX_NUM_CHANNELS) return false;
    if (ChDescDiffers(pPc[iCh], pLogger[iCh])) return true;
    for (int j : {Is_MIN_ChVal_Configured(pPc, iCh), Is_MAX_ChVal_Configured(pPc, iCh)})
        if (j >= 0 && ChDescDiffers(pPc[j], pLogger[j])) return true;
    return false;
}

}  // namespace velmo
