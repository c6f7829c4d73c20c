// Operations on the KVR logger's device and channel lists.
#include "logger_config/KvrLists.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace velmo {

namespace {

// "ChN" with N decimal digits; -1 otherwise.
int ChannelRef(std::string_view t)
{
    // Needs at least one digit after the prefix, so "Ch" alone is refused; the prefix is
    // case-sensitive.
    if (t.size() < 3 || t.substr(0, 2) != "Ch") return -1;
    int v = 0;
    for (char c : t.substr(2)) {
        // The limit is tested before the next digit is added, so v never exceeds 10009 and cannot
        // overflow however long the token is.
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
    // Translates one link in place. A value outside the list points to no entry and is kept, which
    // also keeps the index into aNew in range.
    auto remap = [&](uint8_t& u) {
        if (u >= MAX_NUM_CHANNELS) return;
        const int n = aNew[u];
        u = n < 0 ? CH_INDEX_NONE : static_cast<uint8_t>(n);
    };
    for (int i = 0; i < MAX_NUM_CHANNELS; ++i) {
        ChannelDesc_t& c = pList[i];
        // Free slots may hold old links, which mean nothing and are not translated.
        if (c.uChType == enChType_NONE) continue;
        remap(c.uChDescIndex);
        remap(c.uCh_WD_WS_DescIndex);
        const std::string sOld = GetCh_RPN_Formula(&c);
        std::string sNew, sTok;
        bool bChanged = false;
        // Ends the current token: a reference to a channel that moved is rewritten, anything else
        // is copied as it is. If entry 5 moved to 4, "Ch5 2 *" becomes "Ch4 2 *".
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
        // The formula is split at spaces, and each space is copied, so the spacing survives
        // unchanged.
        for (char ch : sOld) {
            if (ch == ' ') {
                flush();
                sNew.push_back(' ');
            } else {
                sTok.push_back(ch);
            }
        }
        // The last token has no space after it and has to be ended here.
        flush();
        // A rewritten reference can be longer, as from Ch9 to Ch10, so the length is checked
        // before the formula is stored.
        if (bChanged && sNew.size() <= static_cast<size_t>(RPN_FORMULA_MAX_LEN)) SetCh_RPN_Formula(&c, sNew);
    }
}

}  // namespace

// Closes the gap by moving later entries down one place, so indexes above iIndex that a caller
// still holds are out of date afterwards.
void DeleteCh(ChannelDesc_t* pList, int iIndex)
{
    if (!pList || iIndex < 0 || iIndex >= MAX_NUM_CHANNELS) return;
    // After this loop the former last entry stands in both of the last two slots, which is why the
    // last one is freed below.
    for (int i = iIndex; i < MAX_NUM_CHANNELS - 1; ++i) pList[i] = pList[i + 1];
    // The last slot becomes free the same way a cleared list frees it, so no stale source or link survives there.
    ChannelDesc_t& last = pList[MAX_NUM_CHANNELS - 1];
    last.uChType = enChType_NONE;
    last.uAdcChannel = enAdcCh_NONE;
    last.uChDescIndex = CH_INDEX_NONE;
    std::array<int, MAX_NUM_CHANNELS> aNew{};
    // Old index to new index: when entry 3 is deleted, 2 stays 2, 3 becomes -1 and 4 becomes 3.
    for (int i = 0; i < MAX_NUM_CHANNELS; ++i) aNew[static_cast<size_t>(i)] = i < iIndex ? i : i == iIndex ? -1 : i - 1;
    // Runs after the shift, because it walks the entries at their new places while aNew is looked
    // up by the old indexes stored in the links.
    RemapChannelLinks(pList, aNew);
}

// Takes the entry out at iSource and puts it back so that it ends up at index iTarget; the entries
// in between shift by one.
void MoveCh(ChannelDesc_t* pList, int iSource, int iTarget)
{
    if (!pList || iSource < 0 || iSource >= MAX_NUM_CHANNELS || iTarget < 0 || iTarget >= MAX_NUM_CHANNELS) return;
    // The entry is saved first because closing its gap overwrites it.
    const ChannelDesc_t tmp = pList[iSource];
    for (int i = iSource; i < MAX_NUM_CHANNELS - 1; ++i) pList[i] = pList[i + 1];
    // Opens a gap at iTarget, from the end so that nothing is overwritten before it is copied.
    // Moving A in A B C D from 0 to 2 gives B C D D after the first loop and B C A D at the end.
    for (int i = MAX_NUM_CHANNELS - 2; i >= iTarget; --i) pList[i + 1] = pList[i];
    pList[iTarget] = tmp;
    // The same permutation on the indexes gives every entry's new place.
    std::vector<int> order(MAX_NUM_CHANNELS);
    for (int i = 0; i < MAX_NUM_CHANNELS; ++i) order[static_cast<size_t>(i)] = i;
    order.erase(order.begin() + iSource);
    order.insert(order.begin() + iTarget, iSource);
    std::array<int, MAX_NUM_CHANNELS> aNew{};
    // order holds the old index for each new place, and this inverts it. In the example above
    // order is 1, 2, 0, 3, so aNew[0] is 2, aNew[1] is 0 and aNew[2] is 1.
    for (int i = 0; i < MAX_NUM_CHANNELS; ++i) aNew[static_cast<size_t>(order[static_cast<size_t>(i)])] = i;
    RemapChannelLinks(pList, aNew);
}

// Makes the entry a mean-value channel with gain 1 and no link. Only the fields assigned here
// change; iIndex serves just as the number in the names.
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
    // The byte also carries LCD_VISIBLE_BIT, which is kept while the rest is replaced by the
    // scale.
    pCh->uGain4_Lcd_Scale = static_cast<uint8_t>((pCh->uGain4_Lcd_Scale & LCD_VISIBLE_BIT) | 6);
    // Zero stays zero at any scale, so the scale bytes of these coefficients need no change.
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
    // Only mean-value and counter channels can have companions; any other type gives -1.
    if (ch.uChType != enChType_MEAN && ch.uChType != enChType_COUNTER_DIFF) return -1;
    const bool bCounter = ch.uChType == enChType_COUNTER_DIFF;
    int iVisited = 0;
    for (int j = 0; j < MAX_NUM_CHANNELS; ++j) {
        if (j == iIndex) continue;
        const ChannelDesc_t& c = pList[j];
        // Free slots keep stale links; only channels in use are companions.
        if (c.uChType == enChType_NONE || c.uAdcChannel != ch.uAdcChannel || c.uChDescIndex != iIndex) continue;
        ++iVisited;
        // Companions of a counter are told apart by position: the first linked channel counts as
        // MIN, the second as MAX. With a single linked channel, MIN is found and MAX gives -1. For
        // a mean-value channel the companion's own type decides.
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

// Both wrappers return the companion's list index, or -1 if there is none.
int Is_MIN_ChVal_Configured(const ChannelDesc_t* pList, int iIndex) { return FindCompanion(pList, iIndex, enChType_MIN); }
int Is_MAX_ChVal_Configured(const ChannelDesc_t* pList, int iIndex) { return FindCompanion(pList, iIndex, enChType_MAX); }

// Returns the lowest index of a channel in use that belongs to the device, or -1 if it has none.
int GetFirstChIndex_of_DevDesc(const ChannelDesc_t* pList, int iDevIndex)
{
    if (!pList) return -1;
    for (int i = 0; i < MAX_NUM_CHANNELS; ++i)
        if (pList[i].uChType != 0 && pList[i].uDevDescIndex == iDevIndex) return i;
    return -1;
}

// Finds the end of the device's first run of channels. Free slots do not end the run, but a
// channel of another device does: with the devices 0, 0, 1, 0 the result for device 0 is 1, not 3.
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

// Takes the first free slot and fills it either as a MIN or MAX companion of the template channel
// or with default values. Returns the slot's index, or -1 with the list unchanged.
int AddCh(std::string_view sGroup, int iTemplateCh, ChannelDesc_t* pChList, int iAttribute, int iDevIndex,
          const DeviceDesc_t* pDevList)
{
    if (!pChList || !pDevList) return -1;
    const ChannelDesc_t* pTemplate = nullptr;
    if (iTemplateCh >= 0 && iTemplateCh < MAX_NUM_CHANNELS) {
        pTemplate = &pChList[iTemplateCh];
        // A negative iDevIndex means that the device is taken from the template channel.
        if (iDevIndex < 0) iDevIndex = pTemplate->uDevDescIndex;
    }
    // Groups other than the three named below start without a source.
    int iSource = enAdcCh_NONE;
    if (sGroup == KVR_GROUP_COM1 || sGroup == KVR_GROUP_COM2)
        iSource = enAdcCh_COMMON_SENSOR;
    else if (sGroup == KVR_GROUP_CALCULATED)
        iSource = enAdcCh_FORMULA_RPN;
    const bool bDevInRange = iDevIndex >= 0 && iDevIndex < MAX_NUM_DEVICES;
    // Only calculated channels can do without a device; a device index that is in range must still
    // belong to a device in use, as tested next.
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
        // A companion is a copy of its channel, so it cannot be made without a valid template.
        if (!pTemplate) return -1;
        const std::string_view sSuffix = iAttribute == KVR_ADD_CH_MIN ? "_MIN" : "_MAX";
        std::string sGer = GetChName_ger(pTemplate), sEng = GetChName_eng(pTemplate);
        // The name is cut to leave room for the four characters of the suffix, so the suffix that
        // marks the companion is never lost.
        const size_t uMax = CH_NAME_LENGTH - sSuffix.size();
        if (sGer.size() > uMax) sGer.resize(uMax);
        if (sEng.size() > uMax) sEng.resize(uMax);
        // The whole entry is copied first; name, link and type are set afterwards, as the copy
        // would overwrite them. Source and device stay those of the template, and FindCompanion
        // relies on the equal source.
        slot = *pTemplate;
        SetChName_ger(&slot, sGer + std::string(sSuffix));
        SetChName_eng(&slot, sEng + std::string(sSuffix));
        slot.uChDescIndex = static_cast<uint8_t>(iTemplateCh);
        // iAttribute is stored as the channel type directly, so the KVR_ADD_CH values have to
        // match the types of MIN and MAX channels.
        slot.uChType = static_cast<uint8_t>(iAttribute);
    } else {
        LoadChDefValues(&slot, iDevIndex, iSource, iSlot);
    }
    return iSlot;
}

// --- default configuration -------------------------------------------------------------------------------------

void SetDefaultConfiguration(DeviceDesc_t* pDevList, ChannelDesc_t* pChList, tKVR_GeneralSettings* pGen)
{
    // Each of the three parts is skipped if its pointer is null, so a caller can reset just some
    // of them.
    if (pDevList) {
        for (int i = 0; i < MAX_NUM_DEVICES; ++i) {
            DeviceDesc_t& d = pDevList[i];
            // Only device 0 is in use afterwards, and the default channels below all refer to it.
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
        // Source numbers in the order of the channel slots; slot and source differ, for example
        // slot 5 gets source 9. The number also indexes the name and unit tables, so those need
        // entries up to 14.
        static constexpr int aSources[14] = {1, 2, 3, 4, 5, 9, 10, 8, 6, 7, 11, 12, 13, 14};
        for (int k = 0; k < 14; ++k) {
            ChannelDesc_t& c = pChList[k];
            const int s = aSources[k];
            c.uAdcChannel = static_cast<uint8_t>(s);
            SetChName_ger(&c, AdcChTypes_DEU[static_cast<size_t>(s)]);
            SetChName_eng(&c, AdcChTypes_ENG[static_cast<size_t>(s)]);
            SetChUnit_ger(&c, AdcChUnitTypes_DEU[static_cast<size_t>(s)]);
            SetChUnit_eng(&c, AdcChUnitTypes_ENG[static_cast<size_t>(s)]);
            // Sources 9 and 10 are set up as counters, all others as mean values.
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
            // Total digits and decimal places by source: 13 and 14 get ten digits without
            // decimals, for instance, while sources not named here get four digits with one
            // decimal.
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
            // Only sources 5 and 7 differ from the neutral pre-scale factor.
            c.sPreScaleGain = s == 5 ? 120000 : s == 7 ? 5000 : PRE_SCALE_GAIN_MULT;
            // StoreScaledReal fills an integer and its scale byte from a real number. Source 1
            // gets a complete set of coefficients; the others get factor 1 with all else zero, so
            // the polynomial leaves their value as it is.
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
            // Value limits and type index by source. The default branch serves sources 2, 3, 4, 11
            // and 12.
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
            // The unit is looked up by the same type index that was just stored, which keeps type
            // and unit a matching pair.
            c.uMZ40_Unit_Index = MZ40_DefaultUnitByTypeID[static_cast<size_t>(iType)];
        }
        // The remaining slots are marked free and their scale bytes cleared; their other fields
        // keep what they held.
        for (int k = 14; k < MAX_NUM_CHANNELS; ++k) {
            ChannelDesc_t& c = pChList[k];
            c.uChType = enChType_NONE;
            c.uAdcChannel = enAdcCh_NONE;
            c.uGain1_Lcd_Scale = c.uGain2_Lcd_Scale = c.uGain3_Lcd_Scale = c.uGain4_Lcd_Scale = 0;
            c.uOffset_Lcd_Scale = 0;
        }
    }
    // Only the three address fields are set; other general settings stay as they are.
    if (pGen) {
        pGen->uIP_Address = Str_2_IP_Val("192.168.0.0");
        pGen->uIP_Subnetmask = Str_2_IP_Val("255.255.0.0");
        pGen->uIP_Gateway = Str_2_IP_Val("192.168.0.0");
    }
}

// --- editing operations ----------------------------------------------------------------------------------------

int CopyChSettings2OtherChannels(ChannelDesc_t* pList, int iSel, const TChSettCopySelection& sel)
{
    // Returns the number of channels written to, which is 0 on bad input or when nothing is
    // selected for copying.
    if (!pList || iSel < 0 || iSel >= MAX_NUM_CHANNELS || !sel.Any()) return 0;
    const ChannelDesc_t src = pList[iSel];
    int iCount = 0;
    for (int i = 0; i < MAX_NUM_CHANNELS; ++i) {
        ChannelDesc_t& c = pList[i];
        // Targets are the other channels of the same device with a source from 1 to 17; the
        // selected channel itself is never counted.
        if (i == iSel || c.uAdcChannel < 1 || c.uAdcChannel > 17 || c.uDevDescIndex != src.uDevDescIndex) continue;
        if (sel.bTotalDigits) c.uTotDigits = src.uTotDigits;
        if (sel.bPostDigits) c.uPostDigits = src.uPostDigits;
        if (sel.bMeasInt) c.uMeasInt = src.uMeasInt;
        if (sel.bStoreInt) c.uCalcInt = src.uCalcInt;
        if (sel.bChType) c.uChType = src.uChType;
        // Integer and scale are copied together, as neither means anything alone: 1000000 is 1.0
        // at scale 6 but 10 at scale 5.
        if (sel.bMinVal) c.sMinVal = src.sMinVal, c.uMinVal_Scale = src.uMinVal_Scale;
        if (sel.bMaxVal) c.sMaxVal = src.sMaxVal, c.uMaxVal_Scale = src.uMaxVal_Scale;
        if (sel.bPrescale) c.sPreScaleGain = src.sPreScaleGain;
        if (sel.bPolynomPara) {
            // GetCoefRef hands out pointers for writing, so it gets a modifiable copy instead of
            // the constant src.
            ChannelDesc_t s2 = src;
            for (int k = 0; k < 5; ++k) {
                TKvrCoefRef d = GetCoefRef(c, k), s = GetCoefRef(s2, k);
                *d.pValue = *s.pValue;
                *d.pScale = *s.pScale;
                *d.pInvert = *s.pInvert;
                // The unit is a fixed-size field, so all CH_UNIT_LENGTH bytes are copied whatever
                // the text's length.
                std::memcpy(d.pUnit, s.pUnit, CH_UNIT_LENGTH);
            }
        }
        if (sel.bArchiving) c.uArchiving = src.uArchiving;
        if (sel.bActive) c.uActive = src.uActive;
        // Counts each matching channel, even if it already had the same settings.
        ++iCount;
    }
    return iCount;
}

// Collects what a delete on the given page would remove, without deleting. The first iCount
// elements are valid and the rest are -1.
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
        // On any other page the selected channel goes together with its companions, which would
        // otherwise lose the channel they link to.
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
    // Deletes from the highest index down, because DeleteCh moves later entries. With 3 and 5 to
    // delete, removing 3 first would shift the other to 4, and index 5 would hit a different
    // channel.
    std::sort(v.begin(), v.end(), std::greater<int>());
    // std::unique only finds neighbours, so it relies on the sort. A repeated index would delete
    // the channel that moved into the freed place.
    v.erase(std::unique(v.begin(), v.end()), v.end());
    int n = 0;
    // Indexes outside the list are passed over and not counted.
    for (int i : v)
        if (i >= 0 && i < MAX_NUM_CHANNELS) DeleteCh(pList, i), ++n;
    return n;
}

// Frees the device and deletes its channels. Devices do not move up, so the device indexes in the
// remaining channels stay valid.
void DeleteDevice(DeviceDesc_t* pDevList, ChannelDesc_t* pChList, int iDevIndex)
{
    if (!pDevList || !pChList || iDevIndex < 0 || iDevIndex >= MAX_NUM_DEVICES) return;
    pDevList[iDevIndex].uDevType = enDevType_NONE;
    // Runs backwards because DeleteCh pulls later entries down; those have already been looked at,
    // so none is skipped.
    for (int i = MAX_NUM_CHANNELS - 1; i >= 0; --i)
        if (pChList[i].uChType != enChType_NONE && pChList[i].uDevDescIndex == iDevIndex) DeleteCh(pChList, i);
}

// Moves the channel by one place and returns its new index, or -1 if it did not move.
int MoveChWithinDevice(ChannelDesc_t* pList, int iDevIndex, int iCh, bool bUp)
{
    if (!pList || iDevIndex < 0 || iDevIndex >= MAX_NUM_DEVICES || iCh < 0 || iCh >= MAX_NUM_CHANNELS) return -1;
    const int iFirst = GetFirstChIndex_of_DevDesc(pList, iDevIndex);
    const int iLast = GetLastChIndex_of_DevDesc(pList, iDevIndex);
    // The device's first and last channel set the limits. If they are at 4 and 6, channel 5 can
    // move up to 4, but moving 4 up gives -1.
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

// Tells whether a channel or one of its companions differs between the two lists.
bool IsChNodeChanged(const ChannelDesc_t* pPc, const ChannelDesc_t* pLogger, int iCh)
{
    if (!pPc || !pLogger || iCh < 0 || iCh >= MAX_NUM_CHANNELS) return false;
    if (ChDescDiffers(pPc[iCh], pLogger[iCh])) return true;
    // The companions are looked up in pPc, and each is compared with the entry in the same slot of
    // pLogger.
    for (int j : {Is_MIN_ChVal_Configured(pPc, iCh), Is_MAX_ChVal_Configured(pPc, iCh)})
        if (j >= 0 && ChDescDiffers(pPc[j], pLogger[j])) return true;
    return false;
}

}  // namespace velmo
