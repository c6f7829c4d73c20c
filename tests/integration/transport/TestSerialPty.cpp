#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "support/AsUser.h"
#include "support/Peers.h"
#include "support/Pty.h"
#include "devicedefs/Errors.h"
#include "transport/ComObject.h"
#include "transport/PortAccess.h"
#include "transport/PortMap.h"
#include "transport/Tick.h"

using namespace velmo;

namespace {

// Reads through the communication object until n bytes came or the time-out passed.
std::vector<uint8_t> ReadAll(TMyComObject& o, size_t n, int iTimeoutMs = 5000)
{
    std::vector<uint8_t> a;
    std::vector<uint8_t> aBuf(8192);
    const uint32_t uStart = TickCount();
    // The difference is taken before the cast, so it survives a wrap of the counter: start
    // 4294967290 and now 10 give 16 ms.
    while (a.size() < n && static_cast<int>(TickCount() - uStart) < iTimeoutMs) {
        uint32_t uGot = 0;
        int32_t iTimeout = 0;
        // A negative result ends the loop but keeps what came before it, so callers must check the
        // size to notice a short read. Zero bytes with a result of 0 only means another round
        // until the time-out.
        if (o.ReadData(aBuf.data(), static_cast<uint32_t>(aBuf.size()), uGot, iTimeout) < 0)
            break;
        a.insert(a.end(), aBuf.begin(), aBuf.begin() + uGot);
    }
    return a;
}

// Each test gets its own COM number so that tests may run side by side in one process as well.
class SerialPty : public testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body; TearDown still runs.
        ASSERT_TRUE(pair.bReady) << "socat did not create its ptys";
        SetPortMap(TPortMap({{iCom, pair.sA}}));
    }
    // Runs before the fixture's members are destroyed, so the map lets go of the path while the
    // pair still exists.
    void TearDown() override { SetPortMap(TPortMap()); }
    std::string Interface(int iBaud) const
    {
        // COM 20 at 9600 gives "COM20,9600,0,0,8,0,", which the object reports back as no parity,
        // 8 data bits and 1 stop bit.
        return "COM" + std::to_string(iCom) + "," + std::to_string(iBaud) + ",0,0,8,0,";
    }
    static constexpr int iCom = 20;
    // End sA is opened by the object through the map, end sB by the test's peer. gtest builds a
    // new fixture, and so a new pair, for each test.
    peers::SocatPair pair;
};

}  // namespace

TEST_P(SerialPty, BytesInBothDirections)
{
    const int iBaud = GetParam();
    TMyComObject o(Interface(iBaud), "COM-Object", 1000);
    ASSERT_EQ(o.Open(), 0) << o.GetErrorString();
    EXPECT_TRUE(o.IsComOpen());
    EXPECT_EQ(o.GetComPortNo(), iCom);
    EXPECT_EQ(o.GetComPortBaudrate(), iBaud);
    EXPECT_EQ(o.GetComPortFramingShort(), "parity=N data=8 stop=1 rts=off dtr=off ");
    EXPECT_FALSE(o.IsError());
    peers::RawEnd peer(pair.sB);
    ASSERT_TRUE(peer.Ok());

    const std::string sCmd = "00TT\r";
    ASSERT_TRUE(o.WriteData(reinterpret_cast<const uint8_t*>(sCmd.data()), static_cast<int32_t>(sCmd.size())));
    EXPECT_EQ(peer.ReadN(sCmd.size()), sCmd);

    const std::string sAnswer = "!00TT 23.5\r\n";
    ASSERT_TRUE(peer.WriteAll(sAnswer.data(), sAnswer.size()));
    const auto a = ReadAll(o, sAnswer.size());
    EXPECT_EQ(std::string(a.begin(), a.end()), sAnswer);
    // The time-out counter is the time since the last write.
    uint8_t b[4];
    uint32_t n = 0;
    // Starts at -1 so that the value checked below must have come from ReadData.
    int32_t iTimeout = -1;
    SleepMs(30);
    // The answer was fully drained above, so this read finds nothing; a quiet line gives result 0,
    // not an error.
    EXPECT_EQ(o.ReadData(b, sizeof b, n, iTimeout), 0);
    EXPECT_GE(iTimeout, 30);
    EXPECT_EQ(static_cast<uint32_t>(iTimeout), o.GetReadDataTickCount() - o.GetWriteDataTickCount());
}

TEST_P(SerialPty, BurstOf128KiBArrivesCompleteAndInOrder)
{
    TMyComObject o(Interface(GetParam()), "COM-Object", 1000);
    ASSERT_EQ(o.Open(), 0) << o.GetErrorString();
    peers::RawEnd peer(pair.sB);
    ASSERT_TRUE(peer.Ok());
    const auto aIn = peers::Pattern(128 * 1024, 7);
    // The peer writes in its own thread so that sending and reading overlap; on one thread,
    // reading would start only after the last byte was handed over.
    std::thread t([&] { peer.WriteAll(aIn.data(), aIn.size(), 10000); });
    const auto aGot = ReadAll(o, aIn.size(), 10000);
    t.join();
    EXPECT_EQ(aGot.size(), aIn.size());
    EXPECT_TRUE(aGot == aIn);

    // And the other way. The transmit FIFO holds 131071 bytes, so queue 16 KiB pieces while it has room.
    const auto aOut = peers::Pattern(128 * 1024, 9);
    std::string sGot;
    // The reader thread alone touches sGot until it is joined; the sending loop sees its progress
    // only through this atomic count.
    std::atomic<size_t> uPeerGot{0};
    std::thread r([&] {
        char aBuf[4096];
        const uint32_t uStart = TickCount();
        while (sGot.size() < aOut.size() && TickCount() - uStart < 10000) {
            const ssize_t n = ::read(peer.fd, aBuf, sizeof aBuf);
            if (n > 0) {
                sGot.append(aBuf, static_cast<size_t>(n));
                uPeerGot = sGot.size();
            } else {
                // Waits at most 10 ms at a time, so the 10 s limit of the loop is looked at again
                // even when nothing arrives.
                pollfd f{peer.fd, POLLIN, 0};
                poll(&f, 1, 10);
            }
        }
    });
    bool bQueued = true;
    for (size_t i = 0; i < aOut.size() && bQueued; i += 16384) {
        // i is what has been queued and uPeerGot what has arrived, so the difference is what is
        // still under way. At i = 65536 with nothing received the loop waits; once below 65536,
        // another 16384 makes at most 81919, which fits the FIFO. The subtraction cannot go below
        // zero because the peer only receives queued bytes.
        peers::WaitFor([&] { return i - uPeerGot < 64 * 1024; }, 5000);
        // A refused piece ends the loop but is reported only after the join, since leaving the
        // test with a joinable thread would terminate the process.
        bQueued = o.WriteData(aOut.data() + i, 16384);
    }
    r.join();
    EXPECT_TRUE(bQueued);
    ASSERT_EQ(sGot.size(), aOut.size());
    // The cast matters where char is signed: byte 200 would otherwise compare as -56 and count as
    // a difference.
    const auto itDiff = std::mismatch(aOut.begin(), aOut.end(), sGot.begin(), sGot.end(),
                                      [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); });
    EXPECT_TRUE(itDiff.first == aOut.end()) << "first difference at " << (itDiff.first - aOut.begin());
}

TEST_P(SerialPty, AReaderThatFallsBehindLosesNothing)
{
    // More than the receive FIFO holds arrives while nobody reads: the rest waits in the line, it is not dropped.
    TMyComObject o(Interface(GetParam()), "COM-Object", 1000);
    ASSERT_EQ(o.Open(), 0) << o.GetErrorString();
    peers::RawEnd peer(pair.sB);
    const auto aIn = peers::Pattern(300 * 1024, 13);
    std::thread t([&] { peer.WriteAll(aIn.data(), aIn.size(), 10000); });
    // Nobody calls ReadData during this pause, so the 307200 bytes pile up in the FIFO and then in
    // the line.
    SleepMs(300);
    const auto aGot = ReadAll(o, aIn.size(), 10000);
    t.join();
    EXPECT_EQ(aGot.size(), aIn.size());
    EXPECT_TRUE(aGot == aIn);
    // While it waited for room the worker did not spin.
    EXPECT_LT(o.GetSerialWorkerCpuSeconds(), 0.3);
}

// A pty does not pace bytes by its rate. On a real line at 9600, 128 KiB would take about 136 s
// (131072 * 10 / 9600), far beyond the 10 s limits above.
INSTANTIATE_TEST_SUITE_P(Rates, SerialPty, testing::Values(9600, 115200));

TEST(SerialPtyBaudrate, ChangeOnAnOpenPortWhileTrafficFlows)
{
    // A pty of our own: its master side sees the rate the program sets.
    velmo::test::TPty Pty(false);
    ASSERT_TRUE(Pty.Ok());
    Pty.CloseSlave();
    const int iMaster = Pty.Master();
    SetPortMap(TPortMap({{22, Pty.Path()}}));
    {
        TMyComObject o("COM22,9600,0,0,8,0,", "COM-Object", 1000);
        ASSERT_EQ(o.Open(), 0) << o.GetErrorString();
        termios t;
        ASSERT_EQ(tcgetattr(iMaster, &t), 0);
        EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B9600));
        const int iFlags = fcntl(iMaster, F_GETFL);
        // Non-blocking, so a full pty makes the peer's write return at once and retry after 1 ms,
        // and the later read for "ok" can be polled.
        fcntl(iMaster, F_SETFL, iFlags | O_NONBLOCK);

        const auto aIn = peers::Pattern(40000, 3);
        std::atomic<bool> bDone{false};
        std::thread tPeer([&] {
            // The peer keeps talking while the rate changes.
            size_t i = 0;
            while (i < aIn.size()) {
                const ssize_t r = ::write(iMaster, aIn.data() + i, std::min<size_t>(512, aIn.size() - i));
                if (r > 0)
                    i += static_cast<size_t>(r);
                else
                    SleepMs(1);
            }
            bDone = true;
        });
        std::vector<uint8_t> aGot;
        std::vector<uint8_t> aBuf(4096);
        bool bChanged = false;
        const uint32_t uStart = TickCount();
        while (aGot.size() < aIn.size() && TickCount() - uStart < 10000) {
            uint32_t n = 0;
            int32_t iTimeout = 0;
            ASSERT_GE(o.ReadData(aBuf.data(), static_cast<uint32_t>(aBuf.size()), n, iTimeout), 0);
            aGot.insert(aGot.end(), aBuf.begin(), aBuf.begin() + n);
            // Reads bring at most 4096 bytes, so the change falls between 10001 and 14096 bytes
            // received and at least 25904 are still to be read afterwards. The flag keeps it to
            // one change.
            if (!bChanged && aGot.size() > 10000) {
                ASSERT_EQ(o.SetNewBaudrate(115200), 0) << o.GetErrorString();
                bChanged = true;
            }
        }
        tPeer.join();
        EXPECT_TRUE(bChanged);
        EXPECT_TRUE(aGot == aIn);
        // The short text given at construction comes back with the new rate and with the fields it
        // left out filled in.
        EXPECT_EQ(o.GetComPort(), "COM22,115200,0,0,8,0,1,4294967295,0,100,0,100,");
        EXPECT_EQ(o.GetComPortBaudrate(), 115200);
        ASSERT_EQ(tcgetattr(iMaster, &t), 0);
        EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B115200));
        // Writing still works at the new rate.
        ASSERT_TRUE(o.WriteData(reinterpret_cast<const uint8_t*>("ok"), 2));
        char aOk[2] = {};
        EXPECT_TRUE(peers::WaitFor([&] { return ::read(iMaster, aOk, 2) == 2; }, 2000));
        EXPECT_EQ(std::string(aOk, 2), "ok");
        // A rate out of range leaves the port as it was.
        EXPECT_EQ(o.SetNewBaudrate(300000), ERROR_COM_OBJECT_OPEN_SERIAL_FAILED);
        // The settings are fetched afresh, so this compares the line itself and not the values
        // read before the refused change.
        ASSERT_EQ(tcgetattr(iMaster, &t), 0);
        EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B115200));
    }
    SetPortMap(TPortMap());
}

TEST(SerialPtyPortMap, ComNumberFromTheProgramOptionsFile)
{
    peers::SocatPair pair;
    ASSERT_TRUE(pair.bReady);
    {
        // The stream must be closed by the end of this block, otherwise LoadPortMap could read a
        // file whose text is still in the buffer. The lines end in CR LF, and the path expected
        // below must come out without the CR.
        std::ofstream f(pair.Dir / "VelmoDeviceUtility.ini");
        f << "[GENERAL]\r\nTest Button=0\r\n[Serial Ports]\r\nCOM23=" << pair.sA << "\r\n";
    }
    LoadPortMap(pair.Dir);
    EXPECT_EQ(GetPortMap().PathOf(23), pair.sA);
    // COM1 is not in the file and still resolves to its default device.
    EXPECT_EQ(GetPortMap().PathOf(1), "/dev/ttyS0");
    std::vector<std::string> sl;
    TSerialIOClass::GetComPortList(sl);
    // The list entry starts with the COM number less one: COM23 appears as 22.
    EXPECT_NE(std::find(sl.begin(), sl.end(), "22(COM23)"), sl.end());
    {
        TMyComObject o("COM23,19200,0,0,8,0,", "COM-Object", 1000);
        ASSERT_EQ(o.Open(), 0) << o.GetErrorString();
        peers::RawEnd peer(pair.sB);
        ASSERT_TRUE(o.WriteData(reinterpret_cast<const uint8_t*>("ping"), 4));
        EXPECT_EQ(peer.ReadN(4), "ping");
    }
    // A COM number the map does not know fails in Init.
    TMyComObject o2("COM24,19200,0,0,8,0,", "COM-Object", 1000);
    SetPortMap(TPortMap({{24, (pair.Dir / "nothing").string()}}));
    EXPECT_EQ(o2.Open(), ERROR_COM_OBJECT_INIT_SERIAL_FAILED);
    EXPECT_FALSE(o2.IsComOpen());
    SetPortMap(TPortMap());
}

TEST(SerialPtyUnplug, PeerVanishesMidTransfer)
{
    peers::SocatPair pair;
    ASSERT_TRUE(pair.bReady);
    SetPortMap(TPortMap({{25, pair.sA}}));
    // Held by pointer so that its destruction can be started and timed at the end of the test.
    auto o = std::make_unique<TMyComObject>("COM25,115200,0,0,8,0,", "COM-Object", 1000);
    ASSERT_EQ(o->Open(), 0) << o->GetErrorString();
    {
        peers::RawEnd peer(pair.sB);
        const auto aIn = peers::Pattern(20000);
        peer.WriteAll(aIn.data(), aIn.size());
        const auto aChunk = peers::Pattern(2048);
        // Leaves outgoing data with the object shortly before the pair is killed, so the loss hits
        // both directions.
        ASSERT_TRUE(o->WriteData(aChunk.data(), 2048));
        SleepMs(20);
        pair.Kill();  // the adapter is gone
    }
    // Reads drain what came, then report the failure; writes fail.
    int r = 0;
    std::vector<uint8_t> aBuf(4096);
    // Up to 20000 bytes may still be buffered, which takes several reads of 4096, so the call is
    // repeated until it fails. r keeps the last result for the check below.
    EXPECT_TRUE(peers::WaitFor(
        [&] {
            uint32_t n = 0;
            int32_t iTimeout = 0;
            r = o->ReadData(aBuf.data(), static_cast<uint32_t>(aBuf.size()), n, iTimeout);
            return r < 0;
        },
        3000));
    EXPECT_EQ(r, ERROR_COM_OBJECT_WAIT_FOR_READ_DATA);
    EXPECT_FALSE(o->WriteData(aBuf.data(), 10));
    EXPECT_TRUE(o->IsError());

    // The worker must not spin on the dead descriptor.
    const double dCpu0 = o->GetSerialWorkerCpuSeconds();
    ASSERT_GE(dCpu0, 0);
    SleepMs(1000);
    const double dCpu1 = o->GetSerialWorkerCpuSeconds();
    // Only the CPU time of the one-second pause counts: 0.05 s is 5 % of one core.
    EXPECT_LT(dCpu1 - dCpu0, 0.05);

    const auto t0 = std::chrono::steady_clock::now();
    // Destroying the object has to finish within a second although the line is dead.
    o.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1000));
    SetPortMap(TPortMap());
}

TEST(SerialPtyIdle, OpenPortWithoutTrafficUsesNoCpu)
{
    peers::SocatPair pair;
    ASSERT_TRUE(pair.bReady);
    SetPortMap(TPortMap({{26, pair.sA}}));
    {
        TMyComObject o("COM26,9600,0,0,8,0,", "COM-Object", 1000);
        ASSERT_EQ(o.Open(), 0);
        // Taken after Open, so the cost of starting up is left out of the measurement.
        const double dCpu0 = o.GetSerialWorkerCpuSeconds();
        SleepMs(500);
        EXPECT_LT(o.GetSerialWorkerCpuSeconds() - dCpu0, 0.01);
    }
    SetPortMap(TPortMap());
}

TEST(SerialPtyEnumeration, MappedPtysAreListedWithTheirNumbers)
{
    peers::SocatPair pair;
    ASSERT_TRUE(pair.bReady);
    // COM28 points to a path where nothing exists, so it must be missing from the list although
    // the map has it.
    SetPortMap(TPortMap({{27, pair.sA}, {28, (pair.Dir / "gone").string()}}));
    const auto a = EnumeratePorts();
    const auto it = std::find_if(a.begin(), a.end(), [](const TPortInfo& t) { return t.iComNo == 27; });
    ASSERT_NE(it, a.end());
    EXPECT_EQ(it->sPath, pair.sA);
    EXPECT_EQ(it->sVidPid, "");  // a pty has no USB adapter behind it
    EXPECT_TRUE(std::none_of(a.begin(), a.end(), [](const TPortInfo& t) { return t.iComNo == 28; }));
    // Platform UARTs count only when the kernel found a chip at that address.
    for (const TPortInfo& t : a) {
        if (t.sPath.rfind("/dev/ttyS", 0) != 0)
            continue;
        // Dropping the five characters of "/dev/" turns "/dev/ttyS0" into "ttyS0", the name of its
        // sysfs directory.
        std::ifstream f("/sys/class/tty/" + t.sPath.substr(5) + "/type");
        // Stays 0 when the type file cannot be opened, so a listed port without one fails the
        // check as well.
        int iType = 0;
        f >> iType;
        EXPECT_NE(iType, 0) << t.sPath;
    }
    SetPortMap(TPortMap());
}

// While the program has a line open nobody else gets in; once it closed the line, the next open works again even
// though the simulator on the other side still holds the pty (the exclusive flag belongs to the tty and would
// outlive the descriptor). Root passes the flag, so the flag itself is read back as well.
TEST(SerialPtyExclusive, OthersKeptOutWhileOpenLineFreeAfterClose)
{
    peers::SocatPair pair;
    ASSERT_TRUE(pair.bReady);
    SetPortMap(TPortMap({{29, pair.sA}}));
    // 1 exclusive, 0 free, else -errno of a failed look.
    auto Probe = [&]() {
        const int fd = ::open(pair.sA.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return errno == EBUSY ? 1 : -errno;
        int iExcl = -1;
        const int r = ioctl(fd, TIOCGEXCL, &iExcl) == 0 ? iExcl : -errno;
        ::close(fd);
        return r;
    };
    for (int iRound = 1; iRound <= 2; ++iRound) {
        TMyComObject o("COM29,9600,0,0,8,0,", "COM-Object", 1000);
        ASSERT_EQ(o.Open(), 0) << "open " << iRound << ": " << o.GetErrorString();
        EXPECT_EQ(Probe(), 1) << "while open, round " << iRound;
        o.Close();
        EXPECT_EQ(Probe(), 0) << "after close, round " << iRound;
    }
    SetPortMap(TPortMap());
}

// A port this user may not open is listed like any other, marked with the reason, whether it is reached through a
// link outside /dev or by its node under /dev; opening it, or a port whose device is gone, names the port as the
// user knows it and says why. As root the checks run as nobody, who may not open root's pty; as a normal user our
// own pty is closed to us.
TEST(SerialPtyAccess, RefusedAndMissingPortsAreListedOrNamedWithTheReason)
{
    test::TPty Pty(true);
    ASSERT_TRUE(Pty.Ok());
    Pty.CloseSlave();
    const auto Dir = peers::MakeTempDir();
    ASSERT_FALSE(Dir.empty());
    std::filesystem::permissions(Dir, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                          std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                          std::filesystem::perms::others_exec);
    const std::string sLink = (Dir / "ttyLink").string();
    const std::string sGone = (Dir / "ttyGone").string();
    std::filesystem::create_symlink(Pty.Path(), sLink);
    std::filesystem::create_symlink(Dir / "nothing", sGone);
    ASSERT_EQ(chmod(Pty.Path().c_str(), geteuid() == 0 ? 0600 : 0), 0);
    SetPortMap(TPortMap({{31, sLink}, {32, Pty.Path()}, {33, sGone}}));
    const std::string sDenied = "permission denied; " + PortGroupHint(Pty.Path());

    const std::string sSeen = test::AsNormalUser([] {
        std::string s;
        for (const TPortInfo& t : EnumeratePorts())
            if (t.iComNo >= 31 && t.iComNo <= 33) s += "COM" + std::to_string(t.iComNo) + " " + t.Description() + "\n";
        for (const char* sIf : {"COM31,9600,0,0,8,0,", "COM32,9600,0,0,8,0,", "COM33,9600,0,0,8,0,"}) {
            TMyComObject o(sIf, "COM-Object", 1000);
            const int iOpen = o.Open();
            s += std::to_string(iOpen) + " " + o.GetErrorString() + "\n";
        }
        return s;
    });
    const std::string sExpected = "COM31 no access: " + sDenied + "\n" +
                                  "COM32 no access: " + sDenied + "\n" +
                                  std::to_string(ERROR_COM_OBJECT_OPEN_SERIAL_FAILED) + " cannot open COM31 (" +
                                  sLink + "): " + sDenied + "\n" +
                                  std::to_string(ERROR_COM_OBJECT_OPEN_SERIAL_FAILED) + " cannot open COM32 (" +
                                  Pty.Path() + "): " + sDenied + "\n" +
                                  std::to_string(ERROR_COM_OBJECT_INIT_SERIAL_FAILED) + " cannot open COM33 (" +
                                  sGone + "): no such device\n";
    EXPECT_EQ(sSeen, sExpected);
    SetPortMap(TPortMap());
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
}
