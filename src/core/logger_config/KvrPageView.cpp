// The tree page's rules besides the channel frames.
#include "logger_config/KvrPageView.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "devicedefs/Encoding.h"

namespace velmo {

namespace {

// Turns a stored value into a position in a list of N entries. Anything outside the list becomes
// -1, which leaves the combo box without a selection: with N = 3 a stored 2 stays 2 and a stored 3
// gives -1. The sign is tested before the cast because a negative int would turn into a huge
// size_t.
template <size_t N>
int ComboIndex(int iValue)
{
    return iValue >= 0 && static_cast<size_t>(iValue) < N ? iValue : -1;
}

// Writes only a real change. A stored value that ComboIndex could not place is shown as -1; if the
// user leaves the box alone, new and old are both -1 and the odd value survives in the record.
template <typename T>
void StoreCombo(T& field, int iNew, int iOld)
{
    if (iNew != iOld && iNew >= 0) field = static_cast<T>(iNew);
}

// Decimal integer held to 0..255, 0 when not a number.
uint8_t ByteOf(const std::string& s)
{
    const char* p = s.c_str();
    char* pEnd = nullptr;
    const long v = std::strtol(p, &pEnd, 10);
    // No digits were consumed, as with an empty or purely alphabetic text.
    if (pEnd == p) return 0;
    while (*pEnd == ' ') ++pEnd;
    // Trailing blanks are accepted, any other rest rejects the whole text: "12 " gives 12, "12a"
    // gives 0.
    if (*pEnd) return 0;
    // Numbers out of range are clamped, not wrapped: "300" gives 255 and "-5" gives 0. strtol
    // itself saturates on overflow, so very long digit strings end up at the same limits.
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// A zero byte means no character and is shown as an empty field, so no NUL gets into the control's
// text.
std::string CharText(uint8_t c) { return c ? Latin1ToUtf8(std::string(1, static_cast<char>(c))) : std::string(); }

// The text is converted to Latin-1 before its first byte is taken, because a character such as "ä"
// takes two bytes in UTF-8 and only one in the record. Further characters are ignored.
uint8_t FirstChar(const std::string& sUtf8, char cEmpty)
{
    const std::string s = Utf8ToLatin1(sUtf8);
    return static_cast<uint8_t>(s.empty() ? cEmpty : s[0]);
}

bool IsPortRoot(std::string_view s) { return s == KVR_GROUP_COM1 || s == KVR_GROUP_COM2; }

}  // namespace

// --- device page ---------------------------------------------------------------------------------------------

std::vector<std::string> DevTimeoutItems()
{
    std::vector<std::string> v;
    // The position in the list is the value kept in uTimeout: entry 3 reads "60ms" and is stored
    // as 3. Leaving out or reordering entries would change the meaning of stored records.
    for (int i = 0; i < 256; ++i) v.push_back(std::to_string(i * 20) + "ms");
    return v;
}

std::vector<std::string> DevDelayItems()
{
    std::vector<std::string> v;
    // As with the time-outs, the position is the stored value, here in steps of 5 ms: a
    // uDelayAfterReceive of 10 selects "50ms".
    for (int i = 0; i < 256; ++i) v.push_back(std::to_string(i * 5) + "ms");
    return v;
}

// Besides filling the page, this result is the baseline against which DevDescDetails2Record
// detects edits. A change to how a field is rendered here therefore also changes what counts as
// edited there.
TKvrDevControls DevDescDetails(const DeviceDesc_t& d)
{
    TKvrDevControls c;
    c.iType = ComboIndex<DevTypes.size()>(d.uDevType);
    c.iPortNo = ComboIndex<ComPortNo.size()>(d.uComPortNo);
    c.iPortType = ComboIndex<ComPortType.size()>(d.uComPortTyp);
    c.iInterpreter = ComboIndex<InterpreterTypes.size()>(d.uInterpreterTyp);
    c.sBusID = std::to_string(d.uBusID);
    c.sReqCmd = Latin1ToUtf8(GetFixedText(d.uReqCmd));
    // The description is shown with its ten bytes: fill bytes appear as blanks.
    std::string sDesc = GetDescStr(&d, true);
    for (char& ch : sDesc)
        if (ch == '\0') ch = ' ';
    c.sDescStr = Latin1ToUtf8(sDesc);
    c.iTermination = ComboIndex<TerminationTypes.size()>(d.uTerminationTyp);
    c.iDataFrame = ComboIndex<DataFrameTypes.size()>(d.uDataFrame);
    c.iChecksum = ComboIndex<ChecksumTypes.size()>(d.uChecksumTyp);
    c.sSepCharTele = CharText(d.uSepCharTele);
    c.sSepCharChks = CharText(d.uSepCharChecksum);
    c.sStartCharChks = std::to_string(d.uFirstCharChecksum);
    c.iTimeout = d.uTimeout;
    c.iDelayAfterReceive = d.uDelayAfterReceive;
    c.bSepAfterChks = d.uSepCharChecksumAfterChecksum != 0;
    c.bAutoTele = d.uAutoTeleOutput != 0;
    return c;
}

// Renders the record again and stores only the controls that differ from that picture. This
// protects values the controls can't show exactly: a separator byte of 0 appears as an empty
// field, and if it is left untouched it stays 0 instead of becoming ';'. In the same way, zero
// fill bytes in the description are not turned into blanks unless its text was edited.
void DevDescDetails2Record(DeviceDesc_t& d, const TKvrDevControls& c)
{
    // Taken before the first store, so that each comparison below refers to the unmodified record.
    const TKvrDevControls o = DevDescDetails(d);
    StoreCombo(d.uDevType, c.iType, o.iType);
    StoreCombo(d.uComPortNo, c.iPortNo, o.iPortNo);
    StoreCombo(d.uComPortTyp, c.iPortType, o.iPortType);
    StoreCombo(d.uInterpreterTyp, c.iInterpreter, o.iInterpreter);
    if (c.sBusID != o.sBusID) d.uBusID = ByteOf(c.sBusID);
    if (c.sReqCmd != o.sReqCmd) SetDevReqCmd(&d, Utf8ToLatin1(c.sReqCmd));
    if (c.sDescStr != o.sDescStr) SetDescStr(&d, Utf8ToLatin1(c.sDescStr));
    StoreCombo(d.uTerminationTyp, c.iTermination, o.iTermination);
    StoreCombo(d.uDataFrame, c.iDataFrame, o.iDataFrame);
    StoreCombo(d.uChecksumTyp, c.iChecksum, o.iChecksum);
    // The default character comes into play only when the user empties a field that showed
    // something before.
    if (c.sSepCharTele != o.sSepCharTele) d.uSepCharTele = FirstChar(c.sSepCharTele, ';');
    if (c.sSepCharChks != o.sSepCharChks) d.uSepCharChecksum = FirstChar(c.sSepCharChks, '*');
    if (c.sStartCharChks != o.sStartCharChks) d.uFirstCharChecksum = ByteOf(c.sStartCharChks);
    StoreCombo(d.uTimeout, c.iTimeout, o.iTimeout);
    StoreCombo(d.uDelayAfterReceive, c.iDelayAfterReceive, o.iDelayAfterReceive);
    if (c.bSepAfterChks != o.bSepAfterChks) d.uSepCharChecksumAfterChecksum = c.bSepAfterChks ? 1 : 0;
    if (c.bAutoTele != o.bAutoTele) d.uAutoTeleOutput = c.bAutoTele ? 1 : 0;
}

// Starts with everything enabled and switches off what a type does not use, so a type without a
// case of its own keeps all controls enabled. For enDevType_NONE the type list stays enabled, so
// that another type can still be chosen; for enDevType_UNIVERSALLOGGER it is locked.
TKvrDevFlags UpdateDevDescView(int t)
{
    TKvrDevFlags e;
    e.fill(true);
    auto off = [&](std::initializer_list<TKvrDevSetting> l) {
        for (auto s : l) e[static_cast<size_t>(s)] = false;
    };
    switch (t) {
    case enDevType_UNIVERSALLOGGER: off({enDevSet_Type, enDevSet_PortNo, enDevSet_PortType, enDevSet_ReqCmd}); break;
    case enDevType_NONE:
        off({enDevSet_PortNo, enDevSet_PortType, enDevSet_Interpreter, enDevSet_BusID, enDevSet_ReqCmd,
             enDevSet_Termination, enDevSet_DataFrame, enDevSet_Checksum, enDevSet_SepCharTele, enDevSet_SepCharChks,
             enDevSet_StartCharChks});
        break;
    case enDevType_CmdInt:
    case enDevType_Tele_T_Online:
    case enDevType_Tele_T_Online2: off({enDevSet_BusID, enDevSet_ReqCmd}); break;
    default: break;
    }
    return e;
}

// Compares the raw record bytes, not the displayed texts. Two descriptions that differ only in
// zero bytes against blanks look alike on the page but are still marked as different.
TKvrDevFlags DevSettingsDifferences(const DeviceDesc_t& p, const DeviceDesc_t& l)
{
    TKvrDevFlags d{};
    auto set = [&](TKvrDevSetting s, bool b) { d[static_cast<size_t>(s)] = b; };
    set(enDevSet_Type, p.uDevType != l.uDevType);
    set(enDevSet_PortNo, p.uComPortNo != l.uComPortNo);
    set(enDevSet_PortType, p.uComPortTyp != l.uComPortTyp);
    set(enDevSet_Interpreter, p.uInterpreterTyp != l.uInterpreterTyp);
    set(enDevSet_BusID, p.uBusID != l.uBusID);
    set(enDevSet_ReqCmd, std::memcmp(p.uReqCmd, l.uReqCmd, REQ_CMD_MAX_LEN) != 0);
    set(enDevSet_DescStr, std::memcmp(p.uDescStr, l.uDescStr, DESC_STR_MAX_LEN) != 0);
    set(enDevSet_Termination, p.uTerminationTyp != l.uTerminationTyp);
    set(enDevSet_DataFrame, p.uDataFrame != l.uDataFrame);
    set(enDevSet_Checksum, p.uChecksumTyp != l.uChecksumTyp);
    set(enDevSet_SepCharTele, p.uSepCharTele != l.uSepCharTele);
    set(enDevSet_SepCharChks, p.uSepCharChecksum != l.uSepCharChecksum);
    set(enDevSet_StartCharChks, p.uFirstCharChecksum != l.uFirstCharChecksum);
    set(enDevSet_Timeout, p.uTimeout != l.uTimeout);
    set(enDevSet_DelayAfterReceive, p.uDelayAfterReceive != l.uDelayAfterReceive);
    set(enDevSet_SepAfterChks, p.uSepCharChecksumAfterChecksum != l.uSepCharChecksumAfterChecksum);
    set(enDevSet_AutoTele, p.uAutoTeleOutput != l.uAutoTeleOutput);
    return d;
}

// --- general settings page -----------------------------------------------------------------------------------

namespace {
// Pointers into one settings record, which let the numbered time slice fields be handled in a
// loop. They are valid only as long as that record lives.
struct TSliceRefs {
    uint32_t* pBegin;
    uint32_t* pEnd;
    uint8_t* pOut;
};
// Array position 0 stands for slice 1. This order must match the order of the enGenSet_TS entries,
// which GenSettingsDifferences relies on.
std::array<TSliceRefs, 4> Slices(tKVR_GeneralSettings& g)
{
    return {{{&g.uTS1_Begin, &g.uTS1_End, &g.uTS1_Output},
             {&g.uTS2_Begin, &g.uTS2_End, &g.uTS2_Output},
             {&g.uTS3_Begin, &g.uTS3_End, &g.uTS3_Output},
             {&g.uTS4_Begin, &g.uTS4_End, &g.uTS4_Output}}};
}
}  // namespace

TKvrGenControls GeneralSettingsDetails(const tKVR_GeneralSettings& gIn)
{
    // Slices needs a record it may write to, so a local copy stands in for the const argument.
    tKVR_GeneralSettings g = gIn;
    TKvrGenControls c;
    c.iUsbBaud = ComboIndex<TBaudrates_USB_str.size()>(g.iUSB_Baudrate_Index);
    c.iUsbFraming = ComboIndex<TFramings_COM_USB_From_KVR_str.size()>(g.iUSB_Framing_Index);
    c.iCom1Baud = ComboIndex<TBaudrates_COM1_str.size()>(g.iCOM1_Baudrate_Index);
    c.iCom1Framing = ComboIndex<TFramings_COM1_From_KVR_str.size()>(g.iCOM1_Framing_Index);
    c.iCom2Baud = ComboIndex<TBaudrates_COM2_str.size()>(g.iCOM2_Baudrate_Index);
    c.iCom2Framing = ComboIndex<TFramings_COM2_From_KVR_str.size()>(g.iCOM2_Framing_Index);
    c.sIpAddress = IP_Val_2_Str(g.uIP_Address);
    c.sIpSubnetmask = IP_Val_2_Str(g.uIP_Subnetmask);
    c.sIpGateway = IP_Val_2_Str(g.uIP_Gateway);
    c.sStationName = Latin1ToUtf8(GetFixedText(g.uStationName));
    c.bPowerDown = g.bPowerSaveMode != 0;
    c.bLinuxBoard = g.bLINUX_Board_Available != 0;
    c.iDisplayOff = ComboIndex<DisplayOffTypes.size()>(g.uDisplayOff);
    auto sl = Slices(g);
    for (size_t i = 0; i < 4; ++i) {
        c.aBegin[i] = Get_DateTime_TimeVal(*sl[i].pBegin);
        c.aEnd[i] = Get_DateTime_TimeVal(*sl[i].pEnd);
        c.aOutput[i] = ComboIndex<TimeSliceOutputTypes.size()>(*sl[i].pOut);
    }
    return c;
}

// Unlike the device page, most fields are written without checking for a change. The flags are
// normalised on the way: a stored 2 is shown as checked and comes back as 1. Only the slice times
// are compared with the old value first.
void GeneralSettingsDetails2Record(tKVR_GeneralSettings& g, const TKvrGenControls& c)
{
    auto combo = [](int32_t& f, int v) {
        if (v >= 0) f = v;
    };
    combo(g.iUSB_Baudrate_Index, c.iUsbBaud);
    combo(g.iUSB_Framing_Index, c.iUsbFraming);
    combo(g.iCOM1_Baudrate_Index, c.iCom1Baud);
    combo(g.iCOM1_Framing_Index, c.iCom1Framing);
    combo(g.iCOM2_Baudrate_Index, c.iCom2Baud);
    combo(g.iCOM2_Framing_Index, c.iCom2Framing);
    g.uIP_Address = Str_2_IP_Val(c.sIpAddress);
    g.uIP_Subnetmask = Str_2_IP_Val(c.sIpSubnetmask);
    g.uIP_Gateway = Str_2_IP_Val(c.sIpGateway);
    // The first five characters; missing ones are zero bytes.
    std::memset(g.uStationName, 0, STATION_NAME_LEN);
    // Converted first so that the length limit counts characters and not UTF-8 bytes. A name that
    // fills the whole field has no terminating zero.
    const std::string sStation = Utf8ToLatin1(c.sStationName);
    std::memcpy(g.uStationName, sStation.data(), std::min<size_t>(sStation.size(), STATION_NAME_LEN));
    g.bPowerSaveMode = c.bPowerDown ? 1 : 0;
    g.bLINUX_Board_Available = c.bLinuxBoard ? 1 : 0;
    if (c.iDisplayOff >= 0) g.uDisplayOff = static_cast<uint8_t>(c.iDisplayOff);
    // The pointers lead into the caller's record, so the assignments in the loop change it
    // directly.
    auto sl = Slices(g);
    for (size_t i = 0; i < 4; ++i) {
        // A stored value that is no time of day stays as it is until the user sets a time.
        const TKvrTimeOfDay oldB = Get_DateTime_TimeVal(*sl[i].pBegin), oldE = Get_DateTime_TimeVal(*sl[i].pEnd);
        // Both sides are compared as displayed times. An undecodable stored value gives the same
        // displayed time as when the page was filled, so it counts as unchanged.
        auto same = [](const TKvrTimeOfDay& a, const TKvrTimeOfDay& b) {
            return a.iHour == b.iHour && a.iMinute == b.iMinute && a.iSecond == b.iSecond;
        };
        if (!same(oldB, c.aBegin[i])) *sl[i].pBegin = Get_KVR_TimeVal(c.aBegin[i]);
        if (!same(oldE, c.aEnd[i])) *sl[i].pEnd = Get_KVR_TimeVal(c.aEnd[i]);
        if (c.aOutput[i] >= 0) *sl[i].pOut = static_cast<uint8_t>(c.aOutput[i]);
    }
}

// The general group takes every setting from enGenSet_StationName to the end of the enum, time
// slices included, except the Linux board flag, which is shown with Ethernet. A setting added
// after the station name therefore appears in this group by itself.
TKvrGenFlags GeneralSettingsGroup(std::string_view s)
{
    TKvrGenFlags f{};
    auto on = [&](std::initializer_list<TKvrGenSetting> l) {
        for (auto x : l) f[static_cast<size_t>(x)] = true;
    };
    if (s == KVR_GROUP_COM1)
        on({enGenSet_Com1Baud, enGenSet_Com1Framing});
    else if (s == KVR_GROUP_COM2)
        on({enGenSet_Com2Baud, enGenSet_Com2Framing});
    else if (s == KVR_GROUP_USB)
        on({enGenSet_UsbBaud, enGenSet_UsbFraming});
    else if (s == KVR_GROUP_ETHERNET)
        on({enGenSet_IpAddress, enGenSet_IpSubnetmask, enGenSet_IpGateway, enGenSet_LinuxBoard});
    else if (s == KVR_GROUP_GENERAL)
        for (int i = enGenSet_StationName; i < enGenSet_Count; ++i)
            if (i != enGenSet_LinuxBoard) f[static_cast<size_t>(i)] = true;
    return f;
}

TKvrGenFlags GenSettingsDifferences(const tKVR_GeneralSettings& pIn, const tKVR_GeneralSettings& lIn)
{
    tKVR_GeneralSettings p = pIn, l = lIn;
    TKvrGenFlags d{};
    auto set = [&](TKvrGenSetting s, bool b) { d[static_cast<size_t>(s)] = b; };
    set(enGenSet_UsbBaud, p.iUSB_Baudrate_Index != l.iUSB_Baudrate_Index);
    set(enGenSet_UsbFraming, p.iUSB_Framing_Index != l.iUSB_Framing_Index);
    set(enGenSet_Com1Baud, p.iCOM1_Baudrate_Index != l.iCOM1_Baudrate_Index);
    set(enGenSet_Com1Framing, p.iCOM1_Framing_Index != l.iCOM1_Framing_Index);
    set(enGenSet_Com2Baud, p.iCOM2_Baudrate_Index != l.iCOM2_Baudrate_Index);
    set(enGenSet_Com2Framing, p.iCOM2_Framing_Index != l.iCOM2_Framing_Index);
    set(enGenSet_IpAddress, p.uIP_Address != l.uIP_Address);
    set(enGenSet_IpSubnetmask, p.uIP_Subnetmask != l.uIP_Subnetmask);
    set(enGenSet_IpGateway, p.uIP_Gateway != l.uIP_Gateway);
    set(enGenSet_StationName, std::memcmp(p.uStationName, l.uStationName, STATION_NAME_LEN) != 0);
    set(enGenSet_PowerDown, p.bPowerSaveMode != l.bPowerSaveMode);
    set(enGenSet_LinuxBoard, p.bLINUX_Board_Available != l.bLINUX_Board_Available);
    set(enGenSet_DisplayOff, p.uDisplayOff != l.uDisplayOff);
    auto sp = Slices(p), sl = Slices(l);
    for (size_t i = 0; i < 4; ++i) {
        // Each slice owns three consecutive flags in the order begin, end, output. For i = 2 the
        // base is enGenSet_TS1_Begin + 6, which is enGenSet_TS3_Begin. Reordering the enum would
        // put the marks on the wrong controls.
        const int b = enGenSet_TS1_Begin + static_cast<int>(i) * 3;
        d[static_cast<size_t>(b)] = *sp[i].pBegin != *sl[i].pBegin;
        d[static_cast<size_t>(b + 1)] = *sp[i].pEnd != *sl[i].pEnd;
        d[static_cast<size_t>(b + 2)] = *sp[i].pOut != *sl[i].pOut;
    }
    return d;
}

// --- tree clicks and page groups -----------------------------------------------------------------------------

TKvrTreeClick HandleChannelTreeViewClick(const TKvrTreeNode* pNode, std::string_view sParent,
                                         const DeviceDesc_t* pDev, const ChannelDesc_t* pCh, int iDevDescInd,
                                         int iChDescInd)
{
    TKvrTreeClick r;
    r.iDevDescInd = iDevDescInd;
    r.iChDescInd = iChDescInd;
    // Without a node the previous selection is handed back and no button or page group is set.
    if (!pNode) return r;
    const std::string_view sText = pNode->sText;
    if (sText == KVR_GROUP_CALCULATED) r.bNewCh = true;
    // A port root offers a new device only if IsNoneCommonSensorCfg does not hold for that same
    // port.
    if ((sText == KVR_GROUP_COM1 && !IsNoneCommonSensorCfg(pDev, enCOM1)) ||
        (sText == KVR_GROUP_COM2 && !IsNoneCommonSensorCfg(pDev, enCOM2)))
        r.bNewDev = true;

    if (pNode->HasPayload()) {
        r.iDevDescInd = pNode->iDevDescIndex;
        r.iChDescInd = pNode->iChDescIndex;
        // The device index is tested first, so a node carrying both indices is treated as a
        // device.
        if (pNode->iDevDescIndex >= 0) {
            r.bShowDevControls = true;
            // Adding a channel and deleting the device are offered only for devices directly below
            // COM1 or COM2. Devices elsewhere in the tree just show their controls.
            if (IsPortRoot(sParent)) r.bNewCh = r.bDeleteDev = true;
            r.iPageGroup = KVR_PAGE_DEVICE;
        } else if (pCh) {
            // A channel node has no device index of its own here, so the owning device is read
            // from the channel list and becomes the selected device.
            const int iDev = pCh[pNode->iChDescIndex].uDevDescIndex;
            r.iDevDescInd = iDev;
            r.bShowChControls = true;
            r.iPageGroup = KVR_PAGE_CHANNEL;
            r.bDeleteCh = EnableChannelDescView(pCh, r.iChDescInd, iDev).bDeleteCh;
        }
        // Returning here keeps a device or channel whose text happens to equal a group name from
        // opening the general settings page.
        return r;
    }
    // The calculated group is not among these, so a click on it leaves iPageGroup at -1 and ends
    // on the text page, with only the new channel button enabled.
    if (sText == KVR_GROUP_COM1 || sText == KVR_GROUP_COM2 || sText == KVR_GROUP_USB ||
        sText == KVR_GROUP_ETHERNET || sText == KVR_GROUP_GENERAL) {
        r.iPageGroup = KVR_PAGE_GENERAL;
        r.sGenGroup = std::string(sText);
    }
    return r;
}

// The case numbers equal KVR_PAGE_DEVICE, KVR_PAGE_CHANNEL and KVR_PAGE_GENERAL, which
// HandleChannelTreeViewClick puts into iPageGroup; they have to change together. The MIN and MAX
// arguments have an effect only for the channel group.
TKvrPages ActivateAndHidePages(int iGroup, bool bMinPage, bool bMaxPage)
{
    TKvrPages p;
    p.aVisible[KVR_PAGE_TEXT] = true;
    switch (iGroup) {
    case 0:
        p.aVisible[KVR_PAGE_DEVICE] = true;
        p.iActive = KVR_PAGE_DEVICE;
        break;
    case 1:
        p.aVisible[KVR_PAGE_CHANNEL] = true;
        p.aVisible[KVR_PAGE_MIN] = bMinPage;
        p.aVisible[KVR_PAGE_MAX] = bMaxPage;
        p.iActive = KVR_PAGE_CHANNEL;
        break;
    case 2:
        p.aVisible[KVR_PAGE_GENERAL] = true;
        p.iActive = KVR_PAGE_GENERAL;
        break;
    default: break;
    }
    return p;
}

TKvrChPage EnableChannelDescView(const ChannelDesc_t* pCh, int iCh, int iDev)
{
    TKvrChPage p;
    // An invalid selection gets the default answer: no buttons, no companions.
    if (!pCh || iCh < 0 || iCh >= MAX_NUM_CHANNELS) return p;
    const int s = pCh[iCh].uAdcChannel;
    p.bSumCaptions = s == enAdcCh_NS1 || s == enAdcCh_NS2;
    // Channels of device 0 can't be deleted, nor can a channel without a device (-1).
    p.bDeleteCh = iDev > 0;
    const int iFirst = iDev >= 0 ? GetFirstChIndex_of_DevDesc(pCh, iDev) : -1;
    const int iLast = iDev >= 0 ? GetLastChIndex_of_DevDesc(pCh, iDev) : -1;
    // The move buttons need at least two channels on the device. With channels 4 to 7, channel 4
    // shows only down, channel 5 both and channel 7 only up; a single channel has iFirst equal to
    // iLast and shows neither.
    if (iDev >= 0 && iFirst < iLast) {
        p.bUpVisible = iCh != iFirst;
        p.bDownVisible = iCh != iLast;
    }
    p.bCopyVisible = true;
    p.iMinCh = Is_MIN_ChVal_Configured(pCh, iCh);
    p.iMaxCh = Is_MAX_ChVal_Configured(pCh, iCh);
    return p;
}

// On the MIN and MAX pages the existence of the companion decides, not the device. A companion of
// a device 0 channel can thus be deleted although the channel itself can't.
bool DeleteChEnabledOnPage(const ChannelDesc_t* pCh, int iPage, int iCh, int iDev)
{
    if (!pCh || iCh < 0 || iCh >= MAX_NUM_CHANNELS) return false;
    if (iPage == KVR_PAGE_MIN) return Is_MIN_ChVal_Configured(pCh, iCh) >= 0;
    if (iPage == KVR_PAGE_MAX) return Is_MAX_ChVal_Configured(pCh, iCh) >= 0;
    return iDev > 0;
}

// Any page other than MIN and MAX counts as a delete from the channel page.
int KvrDeletePageOf(int iActivePage)
{
    return iActivePage == KVR_PAGE_MIN   ? KVR_DEL_PAGE_MIN
           : iActivePage == KVR_PAGE_MAX ? KVR_DEL_PAGE_MAX
                                         : KVR_DEL_PAGE_CHANNEL;
}

namespace {
// Depth-first search that tests a node before its children. Each position is pushed before the
// test and popped again after a failure, so on success the path holds exactly the way down: a hit
// in the second child of the third root gives 2, 1. On failure the path is left as it came in.
bool FindPath(const std::vector<TKvrTreeNode>& nodes, bool bChannel, int iIndex, std::vector<int>& path)
{
    for (size_t i = 0; i < nodes.size(); ++i) {
        path.push_back(static_cast<int>(i));
        const TKvrTreeNode& n = nodes[i];
        if ((bChannel ? n.iChDescIndex : n.iDevDescIndex) == iIndex) return true;
        if (FindPath(n.children, bChannel, iIndex, path)) return true;
        path.pop_back();
    }
    return false;
}
}  // namespace

std::vector<int> KvrReselectPath(const std::vector<TKvrTreeNode>& roots, int iDev, int iCh)
{
    std::vector<int> path;
    // The range check also keeps a -1 from being searched for, which could match a node that
    // carries no channel. The channel goes first, so the device is only the fallback.
    if (iCh >= 0 && iCh < MAX_NUM_CHANNELS && FindPath(roots, true, iCh, path)) return path;
    path.clear();
    if (iDev >= 0 && iDev < MAX_NUM_DEVICES && FindPath(roots, false, iDev, path)) return path;
    return {};
}

// All indices refer to the numbering before the delete. For channel 7 and deleted channels 3, 5
// and 9, two lie below it and the result is 5. Negative entries are skipped; the others must be
// distinct, since each one below iCh is counted.
int KvrIndexAfterDelete(int iCh, const int* pDeleted, int iCount)
{
    int iBelow = 0;
    for (int k = 0; k < iCount; ++k) {
        if (pDeleted[k] == iCh) return -1;
        if (pDeleted[k] >= 0 && pDeleted[k] < iCh) ++iBelow;
    }
    return iCh - iBelow;
}

int KvrDeviceChannelCount(const ChannelDesc_t* pChList, int iDev)
{
    int n = 0;
    // The null test sits in the loop condition, so a missing list gives 0. Unused entries are left
    // out even if their device index matches.
    for (int i = 0; pChList && i < MAX_NUM_CHANNELS; ++i)
        if (pChList[i].uChType != enChType_NONE && pChList[i].uDevDescIndex == iDev) ++n;
    return n;
}

std::string KvrDeleteChannelQuestion(std::string_view sHead, const std::vector<std::string>& names,
                                     std::string_view sTail)
{
    std::string s(sHead);
    s += "\r\n";
    // Each name brings its own leading line break, which together with the one after the head
    // leaves a blank line above the first name.
    for (const auto& n : names) s += "\r\n" + n;
    s += "\r\n\r\n";
    s += sTail;
    return s;
}

}  // namespace velmo
