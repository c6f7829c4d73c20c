// What the channel settings frame shows for one logger channel: which settings are visible and enabled by the
// channel's source, device and type, the texts of its fields and lists, writing the fields back into the record,
// and which fields differ from the reference copy. The Qt frame only maps these answers onto its controls.
// Owned by the logger configuration subsystem.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "logger_config/KvrModel.h"

namespace velmo {

// One entry per setting of the frame (a setting is its control, its label and, where it has one, its button).
enum TKvrChSetting : int {
    enChSet_NameGer,
    enChSet_UnitGer,
    enChSet_NameEng,
    enChSet_UnitEng,
    enChSet_MZ40Unit,
    enChSet_MaxVal,
    enChSet_MinVal,
    enChSet_ChType,
    enChSet_MZ40Type,
    enChSet_StoreInt,
    enChSet_TotalDigits,
    enChSet_PostDigits,
    enChSet_SensorSupply,
    enChSet_SensorSupplyPreDelay,
    enChSet_PreScale,
    enChSet_MaxCntVal,
    enChSet_Polynom,
    enChSet_Formula,
    enChSet_AdcChannel,
    enChSet_MeasInt,
    enChSet_AdcPT100,
    enChSet_AdcChType,
    enChSet_SyncSerType,
    enChSet_TeleStartPos,
    enChSet_TeleLen,
    enChSet_TelePostDotLen,
    enChSet_SepChar,
    enChSet_ModbusRegAddr,
    enChSet_ModbusDataType,
    enChSet_ModbusByteOrder,
    enChSet_DevDescIndex,
    enChSet_WsWdIndex,
    enChSet_ArchIndex,
    enChSet_TeleType,
    enChSet_Archiving,
    enChSet_Active,
    enChSet_Count
};
using TKvrChFlags = std::array<bool, enChSet_Count>;

// Which settings the frame shows and enables.
struct TKvrChVisibility {
    TKvrChFlags aVisible{};
    TKvrChFlags aEnabled{};
    bool Visible(TKvrChSetting s) const { return aVisible[static_cast<size_t>(s)]; }
    bool Enabled(TKvrChSetting s) const { return aEnabled[static_cast<size_t>(s)]; }
};

// The settings that always keep their own visibility when everything is made visible.
bool KvrChSettingKeepsVisibility(TKvrChSetting s);
// Visibility and enabling for a channel of a device (pDev null: the logger itself). The answer depends only on
// the channel, its device and bAdvanced, never on the channel shown before.
TKvrChVisibility ChannelSettingsVisibility(const ChannelDesc_t& ch, const DeviceDesc_t* pDev, bool bAdvanced);

// The frame's controls as values: edit texts (UTF-8), combo box indexes (-1 none) and check marks.
struct TKvrChControls {
    std::string sNameGer, sUnitGer, sNameEng, sUnitEng;
    std::string sMaxVal, sMinVal, sTotalDigits, sPostDigits, sPreScale, sMaxCntVal;
    std::string sPolynom, sFormula;
    std::string sTeleStartPos, sTeleLen, sTelePostDotLen, sSepChar, sModbusRegAddr, sDevDescIndex, sWsWdIndex,
        sArchIndex;
    int iMZ40Unit = -1, iChType = -1, iMZ40Type = -1, iStoreInt = -1, iSensorSupply = -1, iSensorSupplyPreDelay = -1,
        iAdcChannel = -1, iMeasInt = -1, iAdcPT100 = -1, iAdcChType = -1, iSyncSerType = -1, iModbusDataType = -1,
        iModbusByteOrder = -1, iTeleType = -1;
    bool bArchiving = false, bActive = false;
    bool operator==(const TKvrChControls&) const = default;
};

// Number text in general format ("." separator, no trailing zeros).
std::string KvrFormatGeneral(double dValue);
// The polynomial field: "a*x^4 + b*x^3 + c*x^2 + d*x + e", each with 15 decimals.
std::string KvrPolynomText(const ChannelDesc_t& ch);
// Record -> controls.
TKvrChControls ChannelDescDetails(const ChannelDesc_t& ch);
// Controls -> record. Only the settings whose control differs from what the record shows are stored, so a field
// the user did not touch keeps its bytes (a scaled real is not re-scaled, an unused separator stays as it is).
// Numbers: integers 0 when not a number (the counter maximum 255) and held to their field's range; maximum,
// minimum and pre-scale that are no number or cannot be stored keep the record's value. The polynomial is not
// read from the controls. Returns the settings that were not taken.
TKvrChFlags ChannelDescDetails2Record(ChannelDesc_t& ch, const TKvrChControls& c);

// Items of the input range list: the current and voltage ranges, or for a PT100 channel with an excitation
// current the voltage each range stands for ("+-1.000V").
std::vector<std::string> AdcChTypeItems(const ChannelDesc_t& ch);
// Default MZ40 unit of an MZ40 type (0 for an unknown type).
int Get_MZ40_UnitIndex(int iMZ40Type);

// Settings that differ from the reference channel (red in the frame).
TKvrChFlags ChannelSettingsDifferences(const ChannelDesc_t& pc, const ChannelDesc_t& logger);

}  // namespace velmo
