// A firmware image sent through the reader thread to lrzsz's XMODEM receiver, with the progress the update
// window polls.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "reader/ReaderThread.h"
#include "support/Bytes.h"
#include "support/Peers.h"
#include "transport/ComObject.h"
#include "transport/PortMap.h"

using namespace velmo;
using namespace std::chrono;

// Runs rx behind a socat pty, maps COM231 to that pty and lets a ReaderThread send a 1000-byte
// image through a com object. The test issues the same command again and again until it returns 1,
// sampling the progress between calls, then compares the file rx wrote with the image. The order
// matters: the pty link must exist before the port map names it, the map must be set before Open,
// and the image must be handed over before the send command is issued.
TEST(ReaderXmodem, ImageReachesTheReceiverWithProgress)
{
    if (access("/usr/bin/rx", X_OK) != 0 || access("/usr/bin/socat", X_OK) != 0) GTEST_SKIP() << "lrzsz/socat missing";
    const std::filesystem::path Dir = peers::MakeTempDir();
    ASSERT_FALSE(Dir.empty());
    const std::string sLink = (Dir / "pty").string();
    // rx refuses absolute paths and flushes a bare pty after its last ACK: run it behind socat, in the folder.
    peers::TChildIo Io;
    Io.sDir = Dir.string();
    peers::Child Rx({"/usr/bin/socat", "pty,raw,echo=0,link=" + sLink, "EXEC:rx -c -b -q fw.bin"}, Io);
    ASSERT_TRUE(peers::WaitFor([&] { return std::filesystem::exists(sLink); }, 2000));
    SetPortMap(TPortMap(TPortOverrides{TSerialPortOverride{231, sLink}}));

    std::string sImage;
    // 7 is odd, so the pattern passes through all 256 byte values before it repeats, control
    // characters included. The last byte is 0x54, which cannot be mistaken for 0x1A padding.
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
    // 1000 bytes in blocks of 128 make seven full blocks and an eighth with 104 image bytes.
    EXPECT_EQ(Info.iTotalNumberOfPakets, 8);
    EXPECT_EQ(Info.iTotalNumberOfBytes, 1000);
    // Polling can miss the last packet, so having seen the seventh is enough.
    EXPECT_GE(iMaxPacket, 7);
    T.Terminate();
    T.WaitFor();

    if (!Rx.WaitExit(5000)) Rx.Kill();
    const std::string sGot = velmo::test::ReadFile(Dir / "fw.bin");
    ASSERT_GE(sGot.size(), sImage.size());
    EXPECT_EQ(sGot.substr(0, sImage.size()), sImage);
    // XMODEM has no length field: the rest of the last block arrives as 0x1A filler and stays in
    // the file.
    for (size_t i = sImage.size(); i < sGot.size(); ++i) EXPECT_EQ(sGot[i], '\x1A');
    std::filesystem::remove_all(Dir);
}
