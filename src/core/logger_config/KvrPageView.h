// What the configuration tree page shows besides the channel frames: the device page and the general-settings
// page (record <-> controls, enabling, difference marks), the reaction to a click on a tree node, the page
// groups, the channel page's buttons and captions and the delete question. Owned by the logger configuration
// subsystem; the Qt tree page maps these answers onto its widgets.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "logger_config/KvrLists.h"
#include "logger_config/KvrModel.h"
#include "logger_config/KvrTree.h"

namespace velmo {

// --- device page ---------------------------------------------------------------------------------------------
enum TKvrDevSetting : int {
    enDevSet_Type,
    enDevSet_PortNo,
    enDevSet_PortType,
    enDevSet_Interpreter,
    enDevSet_BusID,
    enDevSet_ReqCmd,
    enDevSet_DescStr,
    enDevSet_Termination,
    enDevSet_DataFrame,
    enDevSet_Checksum,
    enDevSet_SepCharTele,
    enDevSet_SepCharChks,
    enDevSet_StartCharChks,
    enDevSet_Timeout,
    enDevSet_DelayAfterReceive,
    enDevSet_SepAfterChks,
    enDevSet_AutoTele,
    enDevSet_Count
};
using TKvrDevFlags = std::array<bool, enDevSet_Count>;

struct TKvrDevControls {
    int iType = -1, iPortNo = -1, iPortType = -1, iInterpreter = -1;
    std::string sBusID, sReqCmd, sDescStr;
    int iTermination = -1, iDataFrame = -1, iChecksum = -1;
    std::string sSepCharTele, sSepCharChks, sStartCharChks;
    int iTimeout = -1, iDelayAfterReceive = -1;
    bool bSepAfterChks = false, bAutoTele = false;
    bool operator==(const TKvrDevControls&) const = default;
};

// Items of the time-out list ("0ms", "20ms" .. "5100ms") and of the delay list ("0ms", "5ms" .. "1275ms").
std::vector<std::string> DevTimeoutItems();
std::vector<std::string> DevDelayItems();

TKvrDevControls DevDescDetails(const DeviceDesc_t& dev);
// Controls -> record; only controls that differ from what the record shows are stored. Bus id and first checksum
// position are 0 when not a number; an empty telegram separator is ";", an empty checksum separator "*".
void DevDescDetails2Record(DeviceDesc_t& dev, const TKvrDevControls& c);
// Enabling by the type chosen in the type list.
TKvrDevFlags UpdateDevDescView(int iDevType);
TKvrDevFlags DevSettingsDifferences(const DeviceDesc_t& pc, const DeviceDesc_t& logger);

// --- general settings page -----------------------------------------------------------------------------------
enum TKvrGenSetting : int {
    enGenSet_UsbBaud,
    enGenSet_UsbFraming,
    enGenSet_Com1Baud,
    enGenSet_Com1Framing,
    enGenSet_Com2Baud,
    enGenSet_Com2Framing,
    enGenSet_IpAddress,
    enGenSet_IpSubnetmask,
    enGenSet_IpGateway,
    enGenSet_StationName,
    enGenSet_PowerDown,
    enGenSet_LinuxBoard,
    enGenSet_DisplayOff,
    enGenSet_TS1_Begin,
    enGenSet_TS1_End,
    enGenSet_TS1_Output,
    enGenSet_TS2_Begin,
    enGenSet_TS2_End,
    enGenSet_TS2_Output,
    enGenSet_TS3_Begin,
    enGenSet_TS3_End,
    enGenSet_TS3_Output,
    enGenSet_TS4_Begin,
    enGenSet_TS4_End,
    enGenSet_TS4_Output,
    enGenSet_Count
};
using TKvrGenFlags = std::array<bool, enGenSet_Count>;

struct TKvrGenControls {
    int iUsbBaud = -1, iUsbFraming = -1, iCom1Baud = -1, iCom1Framing = -1, iCom2Baud = -1, iCom2Framing = -1;
    std::string sIpAddress, sIpSubnetmask, sIpGateway, sStationName;
    bool bPowerDown = false, bLinuxBoard = false;
    int iDisplayOff = -1;
    std::array<TKvrTimeOfDay, 4> aBegin{}, aEnd{};
    std::array<int, 4> aOutput = {-1, -1, -1, -1};
};

TKvrGenControls GeneralSettingsDetails(const tKVR_GeneralSettings& g);
// Controls -> record, all fields at once (a combo box without selection keeps its field).
void GeneralSettingsDetails2Record(tKVR_GeneralSettings& g, const TKvrGenControls& c);
// The group of controls shown for a port node ("COM1", "COM2", "USB", "ETHERNET", "General Settings"); none for
// any other text.
TKvrGenFlags GeneralSettingsGroup(std::string_view sNodeText);
TKvrGenFlags GenSettingsDifferences(const tKVR_GeneralSettings& pc, const tKVR_GeneralSettings& logger);

// --- tree clicks and page groups -----------------------------------------------------------------------------
inline constexpr int KVR_PAGE_DEVICE = 0;
inline constexpr int KVR_PAGE_CHANNEL = 1;
inline constexpr int KVR_PAGE_GENERAL = 2;
inline constexpr int KVR_PAGE_TEXT = 3;
inline constexpr int KVR_PAGE_MIN = 4;
inline constexpr int KVR_PAGE_MAX = 5;
inline constexpr int KVR_NUM_PAGES = 6;

struct TKvrTreeClick {
    bool bNewDev = false, bDeleteDev = false, bNewCh = false, bDeleteCh = false;
    bool bShowDevControls = false, bShowChControls = false;
    int iPageGroup = -1;       // for ActivateAndHidePages
    std::string sGenGroup;     // general settings controls to show ("" none)
    int iDevDescInd = -1, iChDescInd = -1;  // the selection after the click
};
// pNode null: nothing selected. sParent: text of the node's parent ("" for a root).
TKvrTreeClick HandleChannelTreeViewClick(const TKvrTreeNode* pNode, std::string_view sParent,
                                         const DeviceDesc_t* pDevList, const ChannelDesc_t* pChList,
                                         int iDevDescInd, int iChDescInd);

struct TKvrPages {
    std::array<bool, KVR_NUM_PAGES> aVisible{};
    int iActive = KVR_PAGE_TEXT;
};
// Group 0 device, 1 channel (the MIN and MAX pages as the channel page decides), 2 general settings, any other
// value the text page only. The text page is always visible.
TKvrPages ActivateAndHidePages(int iGroup, bool bMinPage = false, bool bMaxPage = false);

// The channel page of a selected channel.
struct TKvrChPage {
    bool bSumCaptions = false;  // precipitation sources: "SUMME 1"/"SUMME 2" instead of "MIN"/"MAX"
    bool bDeleteCh = false;
    bool bUpVisible = false, bDownVisible = false;
    bool bCopyVisible = false;
    int iMinCh = -1, iMaxCh = -1;  // companions (-1 none): their check box is checked and their page shown
};
TKvrChPage EnableChannelDescView(const ChannelDesc_t* pChList, int iChDescInd, int iDevDescInd);
// Delete_CH_Button on the active page (KVR_PAGE_CHANNEL, _MIN or _MAX).
bool DeleteChEnabledOnPage(const ChannelDesc_t* pChList, int iPage, int iChDescInd, int iDevDescInd);
// The page of the delete: which channels go on that page (KVR_DEL_PAGE_*).
int KvrDeletePageOf(int iActivePage);

// Reselection after a rebuild: the path (child positions from the root) of the first node, top to bottom,
// whose payload is channel iLastSelCh (0..99), else device iLastSelDev (0..9); empty when neither is found or both
// are negative (the tree is then shown fully expanded).
std::vector<int> KvrReselectPath(const std::vector<TKvrTreeNode>& roots, int iLastSelDev, int iLastSelCh);
// The index a channel has after the given channels were deleted (-1 when it was one of them).
int KvrIndexAfterDelete(int iCh, const int* pDeleted, int iCount);

// How many channels go with a deleted device (those DeleteDevice removes).
int KvrDeviceChannelCount(const ChannelDesc_t* pChList, int iDevDescInd);

// The delete question: sHead, CR LF, then CR LF + name of each channel, then CR LF CR LF + sTail.
std::string KvrDeleteChannelQuestion(std::string_view sHead, const std::vector<std::string>& names,
                                     std::string_view sTail);

}  // namespace velmo
