// A firmware image sent through the reader thread to lrzsz's XMODEM receiver, with the progress the update
// window polls.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "reader/ReaderThread.h"
#include "transport/ComObject.h"
#include "transport/PortMap.h"

using namespace velmo;
using namespace std::chrono;

TEST(ReaderXmodem, ImageReachesTheReceiverWithProgress)
{
    if (access("/usr/bin/rx", X_OK) != 0 || access("/usr/bin/socat", X_OK) != 0) GTEST_SKIP() << "lrzsz/socat missing";
    char acDir[] = "/tmp/velmo_xmodem_XXXXXX";
    ASSERT_NE(mkdtemp(acDir), nullptr);
    const std::string sDir = acDir, sLink = sDir + "/pty";
    // rx refuses absolute paths and flushes a bare pty after its last ACK: run it behind socat, in the folder.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(acDir) != 0) _exit(127);
        execl("/usr/bin/socat", "socat", ("pty,raw,echo=0,link=" + sLink).c_str(), "EXEC:rx -c -b -q fw.bin",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int i = 0; i < 200 && access(sLink.c_str(), F_OK) != 0; ++i) std::this_thread::sleep_for(milliseconds(10));
    ASSERT_EQ(access(sLink.c_str(), F_OK), 0);
    SetPortMap(TPortMap(TPortOverrides{TSerialPortOverride{231, sLink}}));

    std::string sImage;
    for (int i = 0; i < 1000; ++i) sImage += static_cast<char>((i * 7 + 3) & 0xFF);

    TMyComObject Com("COM231,115200,0,0,8,0,", "COM-Object", 1000);
    ASSERT_EQ(Com.Open(), 0);
    TInterpreterSettings s;
    s.sInterpreter = "VELMO";
    s.iTimeoutRead = s.iTimeoutWrite = 500;
    ReaderThread T;
    T.Init(s, &Com, "Device", nullptr, nullptr);
    ASSERT_EQ(T.SetXmodemSendData(sImage), 0);
    T.Resume();
    TReaderCmd c;
    c.sCmd = READER_CMD_XMODEM_SEND;
    int iMaxPacket = 0;
    const auto tEnd = steady_clock::now() + seconds(40);
    bool bDone = false;
    while (!bDone && steady_clock::now() < tEnd) {
        bDone = T.ExecCmd(c) == 1;
        iMaxPacket = std::max(iMaxPacket, T.GetXmodemSendInfo().iActPacket);
        std::this_thread::sleep_for(milliseconds(2));
    }
    ASSERT_TRUE(bDone);
    EXPECT_EQ(c.iError, 0);
    const tXMODEM_SEND_INFO Info = T.GetXmodemSendInfo();
    EXPECT_EQ(Info.iTotalNumberOfPakets, 8);
    EXPECT_EQ(Info.iTotalNumberOfBytes, 1000);
    EXPECT_GE(iMaxPacket, 7);
    T.Terminate();
    T.WaitFor();

    int iStatus = 0;
    for (int i = 0; i < 500 && waitpid(pid, &iStatus, WNOHANG) == 0; ++i) std::this_thread::sleep_for(milliseconds(10));
    if (waitpid(pid, &iStatus, WNOHANG) == 0) {
        kill(pid, SIGTERM);
        waitpid(pid, &iStatus, 0);
    }
    std::ifstream f(sDir + "/fw.bin", std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string sGot = ss.str();
    ASSERT_GE(sGot.size(), sImage.size());
    EXPECT_EQ(sGot.substr(0, sImage.size()), sImage);
    for (size_t i = sImage.size(); i < sGot.size(); ++i) EXPECT_EQ(sGot[i], '\x1A');
    std::remove((sDir + "/fw.bin").c_str());
    rmdir(acDir);
}
