// The XMODEM sender against lrzsz's receiver (rx -c) behind socat, through a real communication object.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "../../unit/interpreter/InterpRig.h"
#include "support/Bytes.h"
#include "support/Peers.h"

namespace velmo::test {
namespace {

namespace fs = std::filesystem;

// socat pty,raw,echo=0,link=PATH EXEC:"rx -c -b -q FILE", started in its own folder (rx refuses absolute paths).
class RxPeer {
public:
    // Dir is declared before Link, so the folder exists when the link path is built from it.
    // Running socat inside that folder lets rx take the bare name image.bin.
    RxPeer() : Dir(peers::MakeTempDir()), Link(Dir / "tty")
    {
        peers::TChildIo Io;
        Io.sDir = Dir.string();
        pRx = std::make_unique<peers::Child>(
            std::vector<std::string>{"socat", "pty,raw,echo=0,link=" + Link.string(), "EXEC:rx -c -b -q image.bin"}, Io);
        // The link appears once socat has set up its pty, which makes it the sign that the port
        // can be opened. The result is dropped here because Ok() makes the same test again.
        peers::WaitFor([this] { return fs::exists(Link); }, 3000);
    }
    // The process has to be gone before its folder is removed, so it gets 100 ms to end by itself
    // and is killed otherwise. The error_code form of remove_all keeps a failed removal from
    // throwing out of the destructor.
    ~RxPeer()
    {
        if (!Wait(100)) pRx->Kill();
        std::error_code ec;
        fs::remove_all(Dir, ec);
    }

    bool Ok() const { return pRx->Running() && fs::exists(Link); }
    // True when socat (and so rx) ended within uMs.
    bool Wait(uint32_t uMs) { return pRx->WaitExit(static_cast<int>(uMs)); }
    // Call it after Wait() has returned true; before that rx may still be writing the file.
    std::string Received() const { return ReadFile(Dir / "image.bin"); }

    fs::path Dir, Link;

private:
    std::unique_ptr<peers::Child> pRx;
};

std::string Image(size_t uLen) { return PatternText(uLen, 12345); }

// The parameter is the image length in bytes.
class XmodemLrzsz : public ::testing::TestWithParam<size_t> {};

TEST_P(XmodemLrzsz, ReceiverGetsTheImagePadded)
{
    const size_t uLen = GetParam();
    RxPeer Rx;
    ASSERT_TRUE(Rx.Ok()) << "socat/rx did not start";
    const int iCom = NextComNo() + 50;
    TPortMap Map = GetPortMap();
    Map.ApplyOverrides({{iCom, Rx.Link.string()}});
    SetPortMap(Map);
    TMyComObject Com("COM" + std::to_string(iCom) + ",115200,0,0,8,0,", "COM-Object", 1000);
    ASSERT_EQ(Com.Open(), 0);
    TInterpreterSettings Settings = VelmoSettings();
    InterpreterClass Ip;
    Ip.Init(&Com, Settings);
    const std::string sImage = Image(uLen);
    Ip.SetXmodemSendData(sImage);
    Ip.Reset();
    uint32_t cStart = 0;
    TProcessResult iRet;
    const uint32_t uBegin = TickCount();
    // Each call advances the transfer a little. Any result other than the running state ends the
    // loop, and so does the limit of 60 s.
    do {
        std::string sSend, sReq, sAuto;
        iRet = Ip.ProcessCmd(READER_CMD_XMODEM_SEND, -1, false, false, sSend, sReq, sAuto, Settings, cStart);
    } while (iRet == RET_VAL_RUNNING_XMODEM_SEND && TickCount() - uBegin < 60000);
    ASSERT_EQ(iRet, RET_VAL_SUCCESS) << "error " << Ip.GetError();
    ASSERT_TRUE(Rx.Wait(5000)) << "rx did not finish";
    std::string sExpect = sImage;
    // XMODEM sends whole blocks of 128 bytes and fills the last one with 0x1A. For 300 bytes, 300
    // % 128 = 44, so 84 fill bytes make 384; lengths of 0 and 128 get none.
    if (sExpect.size() % 128) sExpect.append(128 - sExpect.size() % 128, '\x1A');
    const std::string sGot = Rx.Received();
    EXPECT_EQ(sGot.size(), sExpect.size());
    EXPECT_TRUE(sGot == sExpect);
    tXMODEM_SEND_INFO Info;
    Ip.GetXmodemSendInfo(Info);
    // Rounds up to whole blocks: (300 + 127) / 128 = 3, and an empty image counts 0. The byte
    // count on the next line includes the fill bytes.
    EXPECT_EQ(Info.iTotalNumberOfPakets, static_cast<int32_t>((uLen + 127) / 128));
    EXPECT_EQ(Info.iSendBytes, static_cast<int32_t>(sExpect.size()));
}

// An empty image, one exact block, a part-filled last block, and 782 blocks, which makes the 8-bit
// block number wrap round several times.
INSTANTIATE_TEST_SUITE_P(Sizes, XmodemLrzsz, ::testing::Values(0u, 128u, 300u, 100000u));

TEST(XmodemNoReceiver, SilentLineFailsWithTimeoutAfter15s)
{
    InterpRig Rig(VelmoSettings());
    ASSERT_TRUE(Rig.Ok());
    // The peer throws away what it gets and leaves its answer empty, so the sender waits for a
    // start request that never comes.
    Rig.Peer.Start([](std::string& rx, std::string&, int&) {
        rx.clear();
        return false;
    });
    Rig.Ip.SetXmodemSendData(Image(1000));
    const TRunResult r = Rig.Run(READER_CMD_XMODEM_SEND, -1, 30000);
    EXPECT_EQ(r.iRet, RET_VAL_ERROR);
    EXPECT_EQ(r.iError, ERROR_INTERPRETER_CMD_TIMEOUT);
    EXPECT_GE(r.uMs, 15000u);
    EXPECT_LT(r.uMs, 17000u);
    // Gives bytes still under way time to reach the peer before the check that there were none.
    SleepMs(20);
    EXPECT_EQ(Rig.Peer.Received(), "");  // nothing is sent before the receiver asks
}

}  // namespace
}  // namespace velmo::test
