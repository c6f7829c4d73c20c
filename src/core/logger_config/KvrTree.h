// The configuration tree as data: ports, devices and channels of the working copy with their payload indexes,
// pictures and difference marks. The window only draws it. Owned by the logger configuration subsystem.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "logger_config/KvrModel.h"

namespace velmo {

struct TKvrTreeNode {
    std::string sText;       // UTF-8
    int iDevDescIndex = -1;  // payload: device (-1 none)
    int iChDescIndex = -1;   // payload: channel (-1 none)
    int iImageIndex = -1;    // channel picture, -1 for other nodes
    bool bStateImage = false;  // the node carries a state picture (changed / unchanged)
    bool bChanged = false;     // its own record differs from the reference copy (drawn red)
    bool bMarked = false;      // state picture "changed": itself, a child or a grandchild changed
    std::vector<TKvrTreeNode> children;
    bool HasPayload() const { return iDevDescIndex >= 0 || iChDescIndex >= 0; }
};

// Channel picture: 0 plain, 1 MEAN without companions, 2 MAX or MEAN with a MAX only, 3 MIN or MEAN with a MIN
// only, 4 MEAN with both, 5 COUNTER-DIFF.
int GetImageIndexByChType(const ChannelDesc_t* pList, int iIndex);
// True when a device of type 2, 3 or 4 uses the port (no further device may be added there).
bool IsNoneCommonSensorCfg(const DeviceDesc_t* pList, int iComPort);

// The seven root nodes. sKanal is the word of the channel labels in the active language ("Kanal").
std::vector<TKvrTreeNode> BuildKvrTree(const DeviceDesc_t* pDevList, const ChannelDesc_t* pChList, bool bGerman,
                                       std::string_view sKanal = "Kanal");
// Difference marks against the reference copy. A port whose sensor was deleted is marked itself.
void MarkKvrTreeDifferences(std::vector<TKvrTreeNode>& roots, const DeviceDesc_t* pDevPc, const ChannelDesc_t* pChPc,
                            const DeviceDesc_t* pDevLogger, const ChannelDesc_t* pChLogger);
// The same nodes with the same payloads in the same places (labels and marks may differ): an edit that keeps the
// shape only relabels and re-marks the drawn tree.
bool KvrTreeShapeEqual(const std::vector<TKvrTreeNode>& a, const std::vector<TKvrTreeNode>& b);
// Hint text: the label, and for a payload node "   [DeviceN]" or "   [ChannelN]".
std::string KvrTreeHint(const TKvrTreeNode& node);

}  // namespace velmo
