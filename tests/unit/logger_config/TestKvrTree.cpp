// The configuration tree built from the working copy, and its difference marks.
#include <gtest/gtest.h>

#include "logger_config/KvrLists.h"
#include "logger_config/KvrTree.h"

using namespace velmo;

namespace {

// A small configuration in which each entry stands for one rule of the tree. The tests address
// devices and channels by the numbers given here, so a changed entry moves the expected labels and
// indices.
struct TTreeLists {
    TDevDescList dev{};
    TChDescList ch{};
    TTreeLists()
    {
        DeInitDevDescList(dev.data());
        DeInitChDescList(ch.data());
        dev[0].uDevType = enDevType_UNIVERSALLOGGER;
        // Device 0 is the logger itself and sits on no port. Its channels appear under the fixed
        // inputs and outputs.
        dev[0].uComPortNo = enCOM_NONE;
        auto devAt = [&](int i, int t, int port, int bus, const char* s) {
            dev[i].uDevType = static_cast<uint8_t>(t);
            dev[i].uComPortNo = static_cast<uint8_t>(port);
            dev[i].uBusID = static_cast<uint8_t>(bus);
            SetDescStr(&dev[i], s);
        };
        devAt(1, enDevType_CommonSensor, enCOM1, 3, "Wind");
        devAt(2, enDevType_CommonSensor, enCOM1, 3, "Twin");    // same type, bus id and port as device 1
        devAt(3, enDevType_CmdInt, enCOM_ETHERNET, 0, "Net");  // not shown
        devAt(4, enDevType_Tele_T_Online, enCOM2, 0, "Tele");
        use(0, "PT100", 1, 1, 0);
        // A companion of channel 0: the last argument names the channel it belongs to. It gets no
        // node of its own and only changes the picture of its parent. WS_MAX belongs to channel 3
        // in the same way.
        use(1, "PT100_MIN", 2, 1, 0, 0);
        use(2, "Common", 1, 17, 0);  // source 17 of the logger itself: nowhere
        use(3, "WS", 1, 17, 1);
        use(4, "WS_MAX", 3, 17, 1, 3);
        use(5, "Formel", 2, 15, 1);  // source 15: only under the calculated channels, whatever its type
        use(6, "Zahl", 4, 9, 0);
        use(7, "T", 1, 17, 2);
    }
    // Arguments are the channel number, name, type, source, device and parent channel, where 255
    // means no parent. Both languages get the same name, so the language chosen for the tree does
    // not matter until a test renames one.
    void use(int i, const char* n, int t, int src, int d, int parent = 255)
    {
        SetChName_ger(&ch[i], n);
        SetChName_eng(&ch[i], n);
        ch[i].uChType = static_cast<uint8_t>(t);
        ch[i].uAdcChannel = static_cast<uint8_t>(src);
        ch[i].uDevDescIndex = static_cast<uint8_t>(d);
        ch[i].uChDescIndex = static_cast<uint8_t>(parent);
    }
};

// Takes one level only and keeps its order, so a comparison also checks the sequence of the nodes.
std::vector<std::string> Texts(const std::vector<TKvrTreeNode>& v)
{
    std::vector<std::string> r;
    for (const auto& n : v) r.push_back(n.sText);
    return r;
}

}  // namespace

TEST(KvrTree, Layout)
{
    TTreeLists l;
    const auto roots = BuildKvrTree(l.dev.data(), l.ch.data(), true);
    // All seven roots are there even when nothing is below them, so the tests can address a port
    // by a fixed position.
    EXPECT_EQ(Texts(roots), (std::vector<std::string>{"Fixed I/O-channels", "COM1", "COM2", "ETHERNET", "USB",
                                                      "Calculated channels", "General Settings"}));
    EXPECT_EQ(roots[0].iDevDescIndex, 0);
    // Channel 1 is missing as a companion and channel 2 because of its source 17, which leaves
    // channels 0 and 6.
    EXPECT_EQ(Texts(roots[0].children), (std::vector<std::string>{"PT100 (Kanal0)", "Zahl (Kanal6)"}));
    EXPECT_EQ(roots[0].children[0].iImageIndex, 3);  // MEAN with a MIN only
    EXPECT_EQ(roots[0].children[1].iImageIndex, 5);
    EXPECT_FALSE(roots[0].children[0].bStateImage);

    ASSERT_EQ(roots[1].children.size(), 2u);
    EXPECT_EQ(roots[1].children[0].sText, "Wind");
    EXPECT_EQ(roots[1].children[0].iDevDescIndex, 1);
    EXPECT_EQ(roots[1].children[1].iDevDescIndex, 1);  // the twin refers to the first
    EXPECT_EQ(Texts(roots[1].children[0].children), (std::vector<std::string>{"WS (Kanal3)"}));
    // Picture 2 is for a mean value with a MAX only, as picture 3 above is for one with a MIN
    // only.
    EXPECT_EQ(roots[1].children[0].children[0].iImageIndex, 2);
    // The twin's node refers to device 1, yet the channels below it are those of device 2.
    EXPECT_EQ(Texts(roots[1].children[1].children), (std::vector<std::string>{"T (Kanal7)"}));
    EXPECT_EQ(Texts(roots[2].children), (std::vector<std::string>{"Tele"}));
    EXPECT_TRUE(roots[3].children.empty());
    EXPECT_TRUE(roots[4].children.empty());
    // The channel names device 1, but source 15 takes it away from that sensor's node.
    EXPECT_EQ(Texts(roots[5].children), (std::vector<std::string>{"Formel (Kanal5)"}));
    EXPECT_EQ(KvrTreeHint(roots[5].children[0]), "Formel (Kanal5)   [Channel5]");
    EXPECT_EQ(KvrTreeHint(roots[1].children[0]), "Wind   [Device1]");

    // True as soon as a port carries a sensor of another type, here Tele on COM2. COM1 has common
    // sensors only.
    EXPECT_TRUE(IsNoneCommonSensorCfg(l.dev.data(), enCOM2));
    EXPECT_FALSE(IsNoneCommonSensorCfg(l.dev.data(), enCOM1));
}

TEST(KvrTree, DifferenceMarks)
{
    TTreeLists pc, logger;
    // Built once and marked three times: changed field values do not alter the shape, so the marks
    // can be renewed without building the tree again.
    auto roots = BuildKvrTree(pc.dev.data(), pc.ch.data(), false, "Channel");
    MarkKvrTreeDifferences(roots, pc.dev.data(), pc.ch.data(), logger.dev.data(), logger.ch.data());
    for (const auto& r : roots) EXPECT_FALSE(r.bMarked) << r.sText;

    // The companion has no node that could show the change, so the mark has to appear on its
    // parent channel.
    pc.ch[4].uTotDigits = 9;  // the MAX companion of channel 3
    MarkKvrTreeDifferences(roots, pc.dev.data(), pc.ch.data(), logger.dev.data(), logger.ch.data());
    const TKvrTreeNode& ws = roots[1].children[0].children[0];
    EXPECT_TRUE(ws.bMarked);
    EXPECT_FALSE(ws.bChanged);  // its own record is unchanged: not drawn red
    // bMarked climbs from the channel through its sensor to the port, so a difference can be seen
    // while the branches are closed. bChanged stays with the node whose own record differs.
    EXPECT_TRUE(roots[1].children[0].bMarked);
    EXPECT_TRUE(roots[1].bMarked);
    EXPECT_FALSE(roots[2].bMarked);

    // Device 4 is the only sensor on COM2, so it is child 0 there. This time its own record
    // differs, which sets bChanged.
    pc.dev[4].uTimeout = 1;
    MarkKvrTreeDifferences(roots, pc.dev.data(), pc.ch.data(), logger.dev.data(), logger.ch.data());
    EXPECT_TRUE(roots[2].children[0].bChanged);
    EXPECT_TRUE(roots[2].bMarked);
}

TEST(KvrTree, ADeletedSensorMarksItsPortAndRelabelsKeepTheShape)
{
    TTreeLists pc, logger;
    // Deleted on one side only; the other lists still have the sensor.
    DeleteDevice(pc.dev.data(), pc.ch.data(), 4);  // "Tele" on COM2
    auto roots = BuildKvrTree(pc.dev.data(), pc.ch.data(), false, "Channel");
    MarkKvrTreeDifferences(roots, pc.dev.data(), pc.ch.data(), logger.dev.data(), logger.ch.data());
    EXPECT_TRUE(roots[2].children.empty());
    // No node is left to carry the mark, so the port itself counts as changed.
    EXPECT_TRUE(roots[2].bChanged);
    EXPECT_TRUE(roots[2].bMarked);
    EXPECT_FALSE(roots[1].bChanged);  // COM1 lost nothing of its own

    // A sensor moved to a port that the tree does not show is gone from its old port as well.
    TTreeLists moved;
    moved.dev[4].uComPortNo = enCOM_ETHERNET;
    // The sensor has left its port, so the tree must be built again before it is marked.
    roots = BuildKvrTree(moved.dev.data(), moved.ch.data(), false, "Channel");
    MarkKvrTreeDifferences(roots, moved.dev.data(), moved.ch.data(), logger.dev.data(), logger.ch.data());
    EXPECT_TRUE(roots[2].bChanged);

    // A rename keeps the shape (only the label follows); a new source moves the node.
    TTreeLists renamed;
    const auto before = BuildKvrTree(renamed.dev.data(), renamed.ch.data(), true);
    SetChName_ger(&renamed.ch[0], "Luft");
    const auto after = BuildKvrTree(renamed.dev.data(), renamed.ch.data(), true);
    EXPECT_TRUE(KvrTreeShapeEqual(before, after));
    // Only the German name was changed and the label follows it, so true selects the German names.
    EXPECT_EQ(after[0].children[0].sText.rfind("Luft (", 0), 0u);
    // Source 15 moves the channel from the fixed inputs to the calculated channels, which is a
    // different shape.
    renamed.ch[0].uAdcChannel = 15;
    EXPECT_FALSE(KvrTreeShapeEqual(before, BuildKvrTree(renamed.dev.data(), renamed.ch.data(), true)));
}
