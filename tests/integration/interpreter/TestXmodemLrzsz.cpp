// The XMODEM sender against lrzsz's receiver (rx -c) behind socat, through a real communication object.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../../unit/interpreter/InterpRig.h"

namespace velmo::test {
namespace {

namespace fs = std::filesystem;

// socat pty,raw,echo=0,link=PATH EXEC:"rx -c -b -q FILE", started in its own folder (rx refuses absolute paths).
class RxPeer {
public:
    explicit RxPeer(const std::string& sTag)
    {
        Dir = fs::temp_directory_path() / ("velmo-xmodem-" + sTag + "-" + std::to_string(getpid()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        Link = Dir / "tty";
        pid = fork();
        if (pid == 0) {
            if (chdir(Dir.c_str()) != 0) _exit(127);
            const std::string sPty = "pty,raw,echo=0,link=" + Link.string();
            execlp("socat", "socat", sPty.c_str(), "EXEC:rx -c -b -q image.bin", static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 300 && !fs::exists(Link); ++i) SleepMs(10);
    }

    ~RxPeer()
    {
        if (pid > 0 && !Wait(100)) {
            kill(pid, SIGTERM);
            Wait(2000);
        }
        std::error_code ec;
        fs::remove_all(Dir, ec);
    }

    bool Ok() const { return pid > 0 && fs::exists(Link); }

    // True when socat (and so rx) ended within uMs.
    bool Wait(uint32_t uMs)
    {
        for (uint32_t t = 0; t <= uMs; t += 10) {
            int st = 0;
            if (waitpid(pid, &st, WNOHANG) == pid) {
                pid = -1;
                return true;
            }
            SleepMs(10);
        }
        return false;
    }

    std::string Received() const
    {
        std::ifstream f(Dir / "image.bin", std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }

    fs::path Dir, Link;
    pid_t pid = -1;
};

std::string Image(size_t uLen)
{
    std::string s(uLen, '\0');
    uint32_t x = 12345;
    for (auto& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

class XmodemLrzsz : public ::testing::TestWithParam<size_t> {};

TEST_P(XmodemLrzsz, ReceiverGetsTheImagePadded)
{
    const size_t uLen = GetParam();
    RxPeer Rx(std::to_string(uLen));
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
    do {
        std::string sSend, sReq, sAuto;
        iRet = Ip.ProcessCmd(READER_CMD_XMODEM_SEND, -1, false, false, sSend, sReq, sAuto, Settings, cStart);
    } while (iRet == RET_VAL_RUNNING_XMODEM_SEND && TickCount() - uBegin < 60000);
    ASSERT_EQ(iRet, RET_VAL_SUCCESS) << "error " << Ip.GetError();
    ASSERT_TRUE(Rx.Wait(5000)) << "rx did not finish";
    std::string sExpect = sImage;
    if (sExpect.size() % 128) sExpect.append(128 - sExpect.size() % 128, '\x1A');
    const std::string sGot = Rx.Received();
    EXPECT_EQ(sGot.size(), sExpect.size());
    EXPECT_TRUE(sGot == sExpect);
    tXMODEM_SEND_INFO Info;
    Ip.GetXmodemSendInfo(Info);
    EXPECT_EQ(Info.iTotalNumberOfPakets, static_cast<int32_t>((uLen + 127) / 128));
    EXPECT_EQ(Info.iSendBytes, static_cast<int32_t>(sExpect.size()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, XmodemLrzsz, ::testing::Values(0u, 128u, 300u, 100000u));

TEST(XmodemNoReceiver, SilentLineFailsWithTimeoutAfter15s)
{
    InterpRig Rig(VelmoSettings());
    ASSERT_TRUE(Rig.Ok());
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
    SleepMs(20);
    EXPECT_EQ(Rig.Peer.Received(), "");  // nothing is sent before the receiver asks
}

}  // namespace
}  // namespace velmo::test
