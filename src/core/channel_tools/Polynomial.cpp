// Polynomial coefficients of a channel and the wind-channel list.
#include "channel_tools/Polynomial.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "devicedefs/Encoding.h"

namespace velmo {

// Turns coefficients into text and back, holds the edited state of one channel's polynomial and
// lists the channels a vectorial channel can be linked with. SetPolynomParaDetails copies a record
// into ChDesc, the setters change that copy and the value and unit arrays, and
// GetPolynomParaDetails merges both into a record. Loading therefore comes before writing back.
// Invert and LCD flags live in ChDesc alone, while values are kept twice, as number and as field
// text, and SetValueText keeps the two in step.
std::string FormatCoefficient(double v)
{
    if (!std::isfinite(v)) return "0.000000000000000";
    // The largest double has 309 integer digits; with sign, point and 15 decimals that makes 326
    // characters.
    char buf[512];
    if (std::fabs(v) < 0.1) {
        // Here 15 decimals hold fewer than 15 significant digits: plain fixed rounding is the whole job.
        std::snprintf(buf, sizeof buf, "%.15f", v);
    } else {
        // Round to 15 significant digits first, then lay the digits out with 15 decimals.
        char e[64];
        std::snprintf(e, sizeof e, "%.14e", v);
        const std::string se(e);
        const bool bNeg = se[0] == '-';
        const size_t p0 = bNeg ? 1 : 0;
        // Joins the leading digit and the 14 after the point into 15 digits. 12.5 prints as
        // 1.25000000000000e+01, so the digits are 125000000000000 and the exponent 1 puts the
        // first two before the point: "12" and "5000000000000".
        std::string digits = se.substr(p0, 1) + se.substr(p0 + 2, 14);
        const int iExp = std::atoi(se.c_str() + se.find('e') + 1);
        std::string sInt, sFrac;
        const int iIntLen = iExp + 1;  // >= 0 since |v| >= 0.1
        if (iIntLen <= 0) {
            sInt = "0";
            sFrac = std::string(static_cast<size_t>(-iIntLen), '0') + digits;
        } else if (static_cast<size_t>(iIntLen) >= digits.size()) {
            // Large values get zeros for the places beyond the 15 digits: 1e20 needs 21 integer
            // digits, so six zeros follow.
            sInt = digits + std::string(static_cast<size_t>(iIntLen) - digits.size(), '0');
        } else {
            sInt = digits.substr(0, static_cast<size_t>(iIntLen));
            sFrac = digits.substr(static_cast<size_t>(iIntLen));
        }
        // The fraction has at most 15 digits here, so this pads and does not cut.
        sFrac.resize(15, '0');
        bool bZero = true;
        for (char c : sInt + sFrac)
            if (c != '0') bZero = false;
        std::snprintf(buf, sizeof buf, "%s%s.%s", (bNeg && !bZero) ? "-" : "", sInt.c_str(), sFrac.c_str());
    }
    std::string s(buf);
    // A tiny negative such as -1e-20 rounds to "-0.000000000000000"; the sign of such a zero is
    // dropped.
    if (s.rfind("-0.", 0) == 0 && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

double ParseCoefficient(std::string_view sText)
{
    double d = 0;
    return KvrStrToFloat(sText, d) ? d : POLY_NO_NUMBER;
}

void TPolynomData::SetPolynomParaDetails(const ChannelDesc_t* pCh)
{
    if (!pCh) return;
    ChDesc = *pCh;
    sUnit_of_x = GetAfterPreScaleUnit(pCh);
    for (int k = 0; k < NUM_POLY_COEF; ++k) {
        const TKvrCoefRef r = GetCoefRef(ChDesc, k);
        // Holds the scale without the LCD bit; the bit itself stays in ChDesc, where Lcd() reads
        // it.
        bScaleInd[static_cast<size_t>(k)] = *r.pScale & SCALE_MASK;
        dDef[static_cast<size_t>(k)] = ScaledIntToReal(*r.pValue, *r.pScale);
        // Goes through the text on purpose: an accepted value is read back from it, so dDef
        // matches what the field shows.
        SetValueText(k, FormatCoefficient(dDef[static_cast<size_t>(k)]));
        aUnitTexts[static_cast<size_t>(k)] = Latin1ToUtf8(GetFixedText(r.pUnit, CH_UNIT_LENGTH));
    }
}

void TPolynomData::GetPolynomParaDetails(ChannelDesc_t* pCh) const
{
    if (!pCh) return;
    // Starts from the record as loaded, so the target is replaced as a whole, including fields
    // that have nothing to do with the polynomial.
    ChannelDesc_t c = ChDesc;
    for (int k = 0; k < NUM_POLY_COEF; ++k) {
        const TKvrCoefRef r = GetCoefRef(c, k);
        // UpdateGainAndScale; values the logger cannot hold never get here (the field refuses them).
        StoreScaledReal(dDef[static_cast<size_t>(k)], *r.pValue, *r.pScale, true);
        SetFixedText(r.pUnit, CH_UNIT_LENGTH, Utf8ToLatin1(aUnitTexts[static_cast<size_t>(k)]));
    }
    *pCh = c;
}

bool TPolynomData::SetValueText(int iCoef, std::string_view sText)
{
    const size_t i = Idx(iCoef);
    const double d = ParseCoefficient(sText);
    // A negative result of GetGainScaleValue marks a value without a usable scale. The field then
    // returns to the last accepted number, whereas an accepted text stays as typed, "1.50" for
    // example.
    if (d == POLY_NO_NUMBER || GetGainScaleValue(d) < 0) {
        aValueTexts[i] = FormatCoefficient(dDef[i]);
        return false;
    }
    dDef[i] = d;
    aValueTexts[i] = std::string(sText);
    return true;
}

// Idx clamps the index, so -1 addresses a and 7 addresses e.
void TPolynomData::SetInvert(int iCoef, bool b) { *GetCoefRef(ChDesc, static_cast<int>(Idx(iCoef))).pInvert = b ? 1 : 0; }

void TPolynomData::SetLcd(int iCoef, bool b)
{
    uint8_t* p = GetCoefRef(ChDesc, static_cast<int>(Idx(iCoef))).pScale;
    *p = b ? static_cast<uint8_t>(*p | LCD_VISIBLE_BIT) : static_cast<uint8_t>(*p & SCALE_MASK);
}

bool TPolynomData::Invert(int iCoef) const
{
    // GetCoefRef hands out writable pointers, so a const method has to work on a copy.
    ChannelDesc_t c = ChDesc;
    return *GetCoefRef(c, static_cast<int>(Idx(iCoef))).pInvert != 0;
}

bool TPolynomData::Lcd(int iCoef) const
{
    ChannelDesc_t c = ChDesc;
    return (*GetCoefRef(c, static_cast<int>(Idx(iCoef))).pScale & LCD_VISIBLE_BIT) != 0;
}

// Sets the numbers alone; units, invert flags and LCD bits stay as they are.
void TPolynomData::DefaultSettings()
{
    SetValueText(4, FormatCoefficient(0));
    SetValueText(3, FormatCoefficient(1));
    SetValueText(2, FormatCoefficient(0));
    SetValueText(1, FormatCoefficient(0));
    SetValueText(0, FormatCoefficient(0));
}

// The values pass through FormatCoefficient, whose 15 decimals are enough even for the smallest:
// it becomes "-0.000000006405170".
void TPolynomData::PT100Settings()
{
    SetValueText(4, FormatCoefficient(-248.0995));
    SetValueText(3, FormatCoefficient(2.429894));
    SetValueText(2, FormatCoefficient(0.0001850578));
    SetValueText(1, FormatCoefficient(0.0000039039));
    SetValueText(0, FormatCoefficient(-0.00000000640517));
}

std::string TPolynomData::PolynomLine() const
{
    return aValueTexts[0] + "*x^4 + " + aValueTexts[1] + "*x^3 + " + aValueTexts[2] + "*x^2 + " + aValueTexts[3] +
           "*x + " + aValueTexts[4];
}

// An inverted e enters as 1/e, so its unit divides: with x in V and e in m the result is "(V) /
// (m)" instead of "(V) * (m)".
std::string TPolynomData::UnitOfY() const
{
    return "(" + sUnit_of_x + (Invert(4) ? ") / (" : ") * (") + aUnitTexts[4] + ")";
}

std::array<std::string, 3> TPolynomData::ViewLines() const
{
    std::string f = "y = ";
    f += Invert(0) ? "(1/a)*x4" : "a*x4";
    f += Invert(1) ? " + (1/b)*x3" : " + b*x3";
    f += Invert(2) ? " + (1/c)*x2" : " + c*x2";
    f += Invert(3) ? " + (1/d)*x" : " + d*x";
    f += Invert(4) ? " + (1/e)" : " + e";
    return {f, "Einheit von x: [" + sUnit_of_x + "]", "Einheit von y: [" + UnitOfY() + "]"};
}

std::array<bool, NUM_POLY_COEF> TPolynomData::UnitWarnings() const
{
    std::array<bool, NUM_POLY_COEF> w = {};
    std::vector<size_t> used;
    // Coefficients equal to zero drop out of the sum, so their units do not matter.
    for (size_t k = 0; k < NUM_POLY_COEF; ++k)
        if (ParseCoefficient(aValueTexts[k]) != 0.0) used.push_back(k);
    bool bDiffer = false;
    for (size_t k : used)
        if (aUnitTexts[k] != aUnitTexts[used[0]]) bDiffer = true;
    // When units differ, each nonzero coefficient is marked, since the comparison cannot tell
    // which one is wrong. With d = 1 in m, e = 2 in V and the rest zero, d and e are marked.
    if (bDiffer)
        for (size_t k : used) w[k] = true;
    return w;
}

int InitWsWdChList(const ChannelDesc_t* pChList, const DeviceDesc_t* pDevList, int iSrc, bool bGerman,
                   TWsWdChList& list)
{
    list.entries.clear();
    list.iaChIndList.clear();
    list.sHeader = "W\u00E4hlen Sie den Kanal f\u00FCr die Verkn\u00FCpfung:";
    // The list is cleared and the header set before the early returns, so a refused source leaves
    // an empty list.
    if (!pChList || iSrc < 0 || iSrc >= MAX_NUM_CHANNELS) return 0;
    const ChannelDesc_t& src = pChList[iSrc];
    const bool bVect = src.uChType == enChType_VECT;
    const int iType = src.uMZ40_Type_Index;
    if (bVect && iType == 1) list.sHeader = "W\u00E4hlen Sie den Kanal f\u00FCr die Windrichtung:";
    if (bVect && iType == 2) list.sHeader = "W\u00E4hlen Sie den Kanal f\u00FCr die Windgeschwindigkeit:";
    if (!bVect) return 0;
    for (int i = 0; i < MAX_NUM_CHANNELS; ++i) {
        const ChannelDesc_t& c = pChList[i];
        if (c.uAdcChannel < 1 || c.uAdcChannel > 17) continue;
        // Type index 1 is paired with 2 and the reverse, which also keeps the source itself out;
        // for another index it has to be excluded by number.
        const bool bTake = iType == 1 ? c.uMZ40_Type_Index == 2 : iType == 2 ? c.uMZ40_Type_Index == 1 : i != iSrc;
        if (!bTake) continue;
        std::string s = Latin1ToUtf8(bGerman ? GetChName_ger(&c) : GetChName_eng(&c)) + "     (";
        // Guards the array access; an index out of range leaves the device part out, as in "Name
        // (Channel5)".
        if (c.uDevDescIndex < MAX_NUM_DEVICES) {
            const DeviceDesc_t* pDev = pDevList ? &pDevList[c.uDevDescIndex] : nullptr;
            // Without a device list the port is -1, so pDev is dereferenced just for COM1 and
            // COM2.
            const int iPort = pDev ? pDev->uComPortNo : -1;
            if (iPort == enCOM1 || iPort == enCOM2)
                s += std::string(iPort == enCOM1 ? "COM1, " : "COM2, ") + Latin1ToUtf8(GetDescStr(pDev, false)) +
                     ", ID=" + std::to_string(pDev->uBusID) + ", ";
            else
                s += "KVR, ";
        }
        s += "Channel" + std::to_string(i) + ")";
        list.entries.push_back(std::move(s));
        // Must grow together with entries, because GetSelChIndex maps a selected row to its
        // channel by position.
        list.iaChIndList.push_back(i);
    }
    return static_cast<int>(list.entries.size());
}

}  // namespace velmo
