// Operations on the KVR logger's device and channel lists (MAX_NUM_DEVICES / MAX_NUM_CHANNELS entries):
// adding, deleting and moving channels with their links, the default configuration and copying settings between
// channels. Owned by the logger configuration subsystem.
#pragma once

#include <array>
#include <string_view>

#include "logger_config/KvrModel.h"

namespace velmo {

// Both shift entries; the links of the channels in use (uChDescIndex, uCh_WD_WS_DescIndex and "ChN" references in
// formulas) follow the entries they point to, a link to a deleted entry becomes 255.
void DeleteCh(ChannelDesc_t* pList, int iIndex);
void MoveCh(ChannelDesc_t* pList, int iSource, int iTarget);
void LoadChDefValues(ChannelDesc_t* pCh, int iDevIndex, int iSource, int iIndex);
int Is_MIN_ChVal_Configured(const ChannelDesc_t* pList, int iIndex);
int Is_MAX_ChVal_Configured(const ChannelDesc_t* pList, int iIndex);
int GetFirstChIndex_of_DevDesc(const ChannelDesc_t* pList, int iDevIndex);
int GetLastChIndex_of_DevDesc(const ChannelDesc_t* pList, int iDevIndex);

inline constexpr int KVR_ADD_CH_NEW = -1;
inline constexpr int KVR_ADD_CH_MIN = 2;
inline constexpr int KVR_ADD_CH_MAX = 3;
// Adds a channel to the group (text of the selected tree node's root). iTemplateCh is the selected channel
// (-1 none), iAttribute KVR_ADD_CH_NEW / _MIN / _MAX. Returns the new channel's index or -1 (nothing added).
int AddCh(std::string_view sGroup, int iTemplateCh, ChannelDesc_t* pChList, int iAttribute, int iDevIndex,
          const DeviceDesc_t* pDevList);

// The window's default configuration, applied to the PC lists.
void SetDefaultConfiguration(DeviceDesc_t* pDevList, ChannelDesc_t* pChList, tKVR_GeneralSettings* pGenSett);

// Copy of selected settings of one channel to the other channels of its device.
struct TChSettCopySelection {
    bool bTotalDigits = false;
    bool bPostDigits = false;
    bool bMeasInt = false;
    bool bStoreInt = false;
    bool bChType = false;
    bool bMinVal = false;
    bool bMaxVal = false;
    bool bPrescale = false;
    bool bPolynomPara = false;
    bool bArchiving = false;
    bool bActive = false;
    bool Any() const
    {
        return bTotalDigits || bPostDigits || bMeasInt || bStoreInt || bChType || bMinVal || bMaxVal || bPrescale ||
               bPolynomPara || bArchiving || bActive;
    }
};
// Returns the number of channels changed.
int CopyChSettings2OtherChannels(ChannelDesc_t* pChList, int iSelCh, const TChSettCopySelection& sel);

// Channels that go when the selected channel is deleted, in the order main, MIN, MAX (only those that exist).
// iPage: 0 the channel page (main and companions), 1 the MIN page, 2 the MAX page.
inline constexpr int KVR_DEL_PAGE_CHANNEL = 0;
inline constexpr int KVR_DEL_PAGE_MIN = 1;
inline constexpr int KVR_DEL_PAGE_MAX = 2;
std::array<int, 3> GetChannelsToDelete(const ChannelDesc_t* pChList, int iSelCh, int iPage, int& iCount);
// Removes the given channels in descending index order; returns how many were removed.
int DeleteChannels(ChannelDesc_t* pChList, const int* pIndexes, int iCount);
// Frees the device slot and removes all of its channels.
void DeleteDevice(DeviceDesc_t* pDevList, ChannelDesc_t* pChList, int iDevIndex);
// Moves the selected channel one place up (bUp) or down within its device; returns the new index or -1.
int MoveChWithinDevice(ChannelDesc_t* pChList, int iDevIndex, int iChIndex, bool bUp);

// Difference state of a tree node (the tree marks changed nodes and their parents).
bool IsChNodeChanged(const ChannelDesc_t* pPc, const ChannelDesc_t* pLogger, int iCh);

}  // namespace velmo
