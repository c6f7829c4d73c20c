// The data side of the polynomial dialog (the five coefficients of a channel with units, invert and LCD flags)
// and of the wind-channel dialog (which channels a vectorial channel may be linked with). Owned by the channel
// tools. Texts here are UTF-8; the channel records are ISO 8859-1 and are converted on the way in and out.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "logger_config/KvrModel.h"

namespace velmo {

inline constexpr int NUM_POLY_COEF = 5;  // 0 = a (x^4) .. 3 = d (x), 4 = e (constant)
inline constexpr double POLY_NO_NUMBER = -99999999999.0;

// Fixed-point text of a coefficient: 15 digits after the point, rounded to at most 15 significant digits.
std::string FormatCoefficient(double dValue);
// A field's value: the number, or POLY_NO_NUMBER for a text that is none.
double ParseCoefficient(std::string_view sText);

class TPolynomData {
public:
    // Loads the dialog from the record (null: only the view is refreshed).
    void SetPolynomParaDetails(const ChannelDesc_t* pCh);
    // Writes coefficients, scales (LCD bits kept), invert flags and units into the record (null: nothing).
    void GetPolynomParaDetails(ChannelDesc_t* pCh) const;

    // The value-change handler: a number becomes the coefficient; anything else (and a value the logger cannot
    // hold) puts the current value back into the field. Returns true when the value was taken.
    bool SetValueText(int iCoef, std::string_view sText);
    void SetUnitText(int iCoef, std::string_view sUnit) { aUnitTexts[Idx(iCoef)] = std::string(sUnit); }
    void SetInvert(int iCoef, bool b);
    void SetLcd(int iCoef, bool b);

    void DefaultSettings();  // y = x
    void PT100Settings();

    const std::string& ValueText(int iCoef) const { return aValueTexts[Idx(iCoef)]; }
    const std::string& UnitText(int iCoef) const { return aUnitTexts[Idx(iCoef)]; }
    double Value(int iCoef) const { return dDef[Idx(iCoef)]; }
    bool Invert(int iCoef) const;
    bool Lcd(int iCoef) const;

    std::string PolynomLine() const;                  // "a*x^4 + b*x^3 + ..." with the field texts
    std::array<std::string, 3> ViewLines() const;     // formula, "Einheit von x: [..]", "Einheit von y: [..]"
    std::array<bool, NUM_POLY_COEF> UnitWarnings() const;
    const std::string& UnitOfX() const { return sUnit_of_x; }
    std::string UnitOfY() const;

    std::array<double, NUM_POLY_COEF> dDef = {0, 0, 0, 1, 0};
    std::array<uint8_t, NUM_POLY_COEF> bScaleInd = {};
    ChannelDesc_t ChDesc;

private:
    static size_t Idx(int i) { return static_cast<size_t>(i < 0 ? 0 : i >= NUM_POLY_COEF ? NUM_POLY_COEF - 1 : i); }
    std::array<std::string, NUM_POLY_COEF> aValueTexts;
    std::array<std::string, NUM_POLY_COEF> aUnitTexts;
    std::string sUnit_of_x;
};

// Wind-channel dialog list.
struct TWsWdChList {
    std::string sHeader;
    std::vector<std::string> entries;  // display texts
    std::vector<int> iaChIndList;      // channel index of each entry
    // Channel index of the entry at iSel, or -1.
    int GetSelChIndex(int iSel) const
    {
        return (iSel >= 0 && static_cast<size_t>(iSel) < iaChIndList.size()) ? iaChIndList[static_cast<size_t>(iSel)]
                                                                               : -1;
    }
};
// Fills the list for source channel iSrc; returns the number of entries.
int InitWsWdChList(const ChannelDesc_t* pChList, const DeviceDesc_t* pDevList, int iSrc, bool bGerman,
                   TWsWdChList& list);

}  // namespace velmo
