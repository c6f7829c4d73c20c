// The configuration tree built from the working copy.
#include "logger_config/KvrTree.h"

#include "devicedefs/Encoding.h"
#include "logger_config/KvrLists.h"

namespace velmo {

// A MEAN channel's picture depends on its companions: each lookup counts as found when it returns
// 0 or more. A MEAN with only a MIN gives 3, the same picture as a MIN channel. A null list or an
// index outside the table gives 0.
int GetImageIndexByChType(const ChannelDesc_t* pList, int i)
{
    if (!pList || i < 0 || i >= MAX_NUM_CHANNELS) return 0;
    switch (pList[i].uChType) {
    case enChType_MEAN: {
        const bool bMin = Is_MIN_ChVal_Configured(pList, i) >= 0;
        const bool bMax = Is_MAX_ChVal_Configured(pList, i) >= 0;
        return bMin && bMax ? 4 : bMin ? 3 : bMax ? 2 : 1;
    }
    case enChType_MIN: return 3;
    case enChType_MAX: return 2;
    case enChType_COUNTER_DIFF: return 5;
    default: return 0;
    }
}

// Scans the whole device table, since devices on one port need not lie next to each other. A null
// list counts as having no such device.
bool IsNoneCommonSensorCfg(const DeviceDesc_t* pList, int iComPort)
{
    if (!pList) return false;
    for (int i = 0; i < MAX_NUM_DEVICES; ++i) {
        const int t = pList[i].uDevType;
        if ((t == enDevType_CmdInt || t == enDevType_Tele_T_Online || t == enDevType_Tele_T_Online2) &&
            pList[i].uComPortNo == iComPort)
            return true;
    }
    return false;
}

namespace {

// The label joins the channel name, the channel word and the table index: with "Kanal" and i = 3
// it ends in " (Kanal3)". pList must not be null and i must lie inside the table, because both are
// used unchecked. iDevDescIndex stays -1, so MarkNode compares only the channel record.
TKvrTreeNode ChannelNode(const ChannelDesc_t* pList, int i, bool bGerman, std::string_view sKanal, bool bState)
{
    TKvrTreeNode n;
    n.sText = Latin1ToUtf8(bGerman ? GetChName_ger(&pList[i]) : GetChName_eng(&pList[i])) + " (" +
              std::string(sKanal) + std::to_string(i) + ")";
    n.iChDescIndex = i;
    n.iImageIndex = GetImageIndexByChType(pList, i);
    n.bStateImage = bState;
    return n;
}

TKvrTreeNode Root(std::string_view sText)
{
    TKvrTreeNode n;
    n.sText = std::string(sText);
    n.bStateImage = true;
    return n;
}

// Decides whether a channel gets a node below device iDev. bFixed is set for the logger's own
// group, which leaves out the common sensor channel.
bool IsShownUnderDevice(const ChannelDesc_t& c, int iDev, bool bFixed)
{
    if (c.uChType == enChType_NONE || c.uDevDescIndex != iDev) return false;
    // Formula channels are kept out here because BuildKvrTree lists them in the calculated group;
    // otherwise they would appear twice.
    if (c.uAdcChannel < 1 || c.uAdcChannel > 17 || c.uAdcChannel == enAdcCh_FORMULA_RPN) return false;
    if (bFixed && c.uAdcChannel == enAdcCh_COMMON_SENSOR) return false;
    // MIN and MAX channels get no node of their own here. Their presence shows in the picture of
    // the MEAN channel, and their changes reach it through IsChNodeChanged.
    return c.uChType != enChType_MIN && c.uChType != enChType_MAX;
}

}  // namespace

std::vector<TKvrTreeNode> BuildKvrTree(const DeviceDesc_t* pDev, const ChannelDesc_t* pCh, bool bGerman,
                                       std::string_view sKanal)
{
    std::vector<TKvrTreeNode> roots;
    TKvrTreeNode fixed = Root(KVR_GROUP_FIXED_IO);
    const int iLogger = GetDevListIndexByDevType(pDev, enDevType_UNIVERSALLOGGER, -1, -1);
    fixed.iDevDescIndex = iLogger;
    if (pCh && iLogger >= 0)
        for (int i = 0; i < MAX_NUM_CHANNELS; ++i)
            if (IsShownUnderDevice(pCh[i], iLogger, true)) fixed.children.push_back(ChannelNode(pCh, i, bGerman, sKanal, false));
    // Roots are added even when they are empty, so each group keeps its position.
    // KvrTreeShapeEqual relies on this, as it compares by position and never looks at the labels.
    roots.push_back(std::move(fixed));

    for (int iPort : {static_cast<int>(enCOM1), static_cast<int>(enCOM2)}) {
        TKvrTreeNode port = Root(iPort == enCOM1 ? KVR_GROUP_COM1 : KVR_GROUP_COM2);
        for (int d = 0; pDev && d < MAX_NUM_DEVICES; ++d) {
            const DeviceDesc_t& dev = pDev[d];
            // Leaves out unused slots and the logger itself, which has its own root above.
            if (dev.uComPortNo != iPort || dev.uDevType == enDevType_UNIVERSALLOGGER || dev.uDevType == enDevType_NONE)
                continue;
            TKvrTreeNode dn;
            dn.sText = Latin1ToUtf8(GetDescStr(&dev, false));
            // Devices alike in type, bus id and port all stand for the first of them.
            dn.iDevDescIndex = GetDevListIndexByDevType(pDev, dev.uDevType, dev.uBusID, dev.uComPortNo);
            dn.bStateImage = true;
            // Channels are matched against slot d, not against the payload index set above. If
            // slots 2 and 5 are alike, both nodes carry payload 2, but a channel that refers to
            // device 5 still hangs below the second node.
            for (int i = 0; pCh && i < MAX_NUM_CHANNELS; ++i)
                if (IsShownUnderDevice(pCh[i], d, false)) dn.children.push_back(ChannelNode(pCh, i, bGerman, sKanal, true));
            port.children.push_back(std::move(dn));
        }
        roots.push_back(std::move(port));
    }
    roots.push_back(Root(KVR_GROUP_ETHERNET));
    roots.push_back(Root(KVR_GROUP_USB));
    TKvrTreeNode calc = Root(KVR_GROUP_CALCULATED);
    // Formula channels are collected whatever device index they hold.
    for (int i = 0; pCh && i < MAX_NUM_CHANNELS; ++i)
        if (pCh[i].uChType != enChType_NONE && pCh[i].uAdcChannel == enAdcCh_FORMULA_RPN)
            calc.children.push_back(ChannelNode(pCh, i, bGerman, sKanal, true));
    roots.push_back(std::move(calc));
    roots.push_back(Root(KVR_GROUP_GENERAL));
    return roots;
}

namespace {

// A changed node marks itself and everything above it (the tree has three levels: port, device, channel).
bool MarkNode(TKvrTreeNode& n, const DeviceDesc_t* pDevPc, const ChannelDesc_t* pChPc, const DeviceDesc_t* pDevL,
              const ChannelDesc_t* pChL)
{
    // Both flags are written on every pass, so marks from an earlier comparison do not survive. A
    // node without payload, or one with a copy missing, counts as unchanged itself.
    n.bChanged = false;
    bool bNodeChanged = false;
    if (n.iDevDescIndex >= 0 && pDevPc && pDevL)
        n.bChanged = bNodeChanged = DevDescDiffers(pDevPc[n.iDevDescIndex], pDevL[n.iDevDescIndex]);
    if (n.iChDescIndex >= 0 && pChPc && pChL) {
        // bChanged looks at the channel's own record only. When just a companion differs, the node
        // is marked as changed but is not drawn red.
        n.bChanged = ChDescDiffers(pChPc[n.iChDescIndex], pChL[n.iChDescIndex]);
        bNodeChanged = IsChNodeChanged(pChPc, pChL, n.iChDescIndex);  // companions count for their channel
    }
    bool bChild = false;
    // The recursive call must stay on the left of ||. The other way round, the first marked child
    // would end the evaluation and the children after it would keep stale marks.
    for (auto& c : n.children) bChild = MarkNode(c, pDevPc, pChPc, pDevL, pChL) || bChild;
    n.bMarked = bNodeChanged || bChild;
    return n.bMarked;
}

}  // namespace

void MarkKvrTreeDifferences(std::vector<TKvrTreeNode>& roots, const DeviceDesc_t* pDevPc, const ChannelDesc_t* pChPc,
                            const DeviceDesc_t* pDevL, const ChannelDesc_t* pChL)
{
    // MarkNode has to run before the port check, since it overwrites the flags of the root that
    // the check may set.
    for (auto& r : roots) {
        MarkNode(r, pDevPc, pChPc, pDevL, pChL);
        // A sensor deleted from a port has no node left to carry the mark: its port carries it.
        const int iPort = r.sText == KVR_GROUP_COM1 ? enCOM1 : r.sText == KVR_GROUP_COM2 ? enCOM2 : -1;
        if (iPort < 0 || !pDevPc || !pDevL) continue;
        // The copies are compared slot by slot. If slot 3 held a sensor on COM1 in the reference
        // copy and is now empty or on COM2, the COM1 root is marked.
        for (int d = 0; d < MAX_NUM_DEVICES; ++d) {
            const DeviceDesc_t& l = pDevL[d];
            const DeviceDesc_t& p = pDevPc[d];
            const bool bWasHere = l.uComPortNo == iPort && l.uDevType != enDevType_UNIVERSALLOGGER &&
                                  l.uDevType != enDevType_NONE;
            const bool bIsHere = p.uComPortNo == iPort && p.uDevType != enDevType_UNIVERSALLOGGER &&
                                 p.uDevType != enDevType_NONE;
            if (bWasHere && !bIsHere) r.bChanged = r.bMarked = true;
        }
    }
}

// Compares depth first and stops at the first difference. Nodes in another order count as another
// shape, even with the same payloads.
bool KvrTreeShapeEqual(const std::vector<TKvrTreeNode>& a, const std::vector<TKvrTreeNode>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].iDevDescIndex != b[i].iDevDescIndex || a[i].iChDescIndex != b[i].iChDescIndex ||
            !KvrTreeShapeEqual(a[i].children, b[i].children))
            return false;
    return true;
}

// The channel index is tested first. A channel node with index 3 gets "   [Channel3]" after its
// label; a root without payload gives the label alone.
std::string KvrTreeHint(const TKvrTreeNode& n)
{
    if (n.iChDescIndex >= 0) return n.sText + "   [Channel" + std::to_string(n.iChDescIndex) + "]";
    if (n.iDevDescIndex >= 0) return n.sText + "   [Device" + std::to_string(n.iDevDescIndex) + "]";
    return n.sText;
}

}  // namespace velmo
