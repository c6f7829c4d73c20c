#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>

#include "support/Peers.h"
#include "devicedefs/Errors.h"
#include "transport/ComObject.h"
#include "transport/Tick.h"

using namespace velmo;

namespace {

std::string Local(int iPort)
{
    return "127.0.0.1," + std::to_string(iPort);
}

// Reads until n bytes came, counting the reads that brought something.
std::vector<uint8_t> ReadAll(TMyComObject& o, size_t n, int iTimeoutMs, int* piBatches = nullptr)
{
    std::vector<uint8_t> a;
    std::vector<uint8_t> aBuf(1024);
    const uint32_t uStart = TickCount();
    // The unsigned difference stays right when the tick counter wraps: start 0xFFFFFFF0 and now
    // 0x10 give 32.
    while (a.size() < n && static_cast<int>(TickCount() - uStart) < iTimeoutMs) {
        uint32_t uGot = 0;
        int32_t iTimeout = 0;
        const int r = o.ReadData(aBuf.data(), static_cast<uint32_t>(aBuf.size()), uGot, iTimeout);
        // No read event only means nothing came yet, so the loop goes on. Any other negative code
        // ends it, and the caller gets the bytes collected so far.
        if (r < 0 && r != ERROR_COM_OBJECT_NO_READ_EVENT)
            break;
        if (uGot > 0 && piBatches)
            ++*piBatches;
        // Each read asks for up to 1024 bytes whatever is still missing, so the result can be
        // longer than n.
        a.insert(a.end(), aBuf.begin(), aBuf.begin() + uGot);
    }
    return a;
}

void SendAll(int fd, const void* p, size_t n)
{
    const auto* pb = static_cast<const uint8_t*>(p);
    while (n > 0) {
        // MSG_NOSIGNAL makes a connection the other side has closed a failed send; without it
        // SIGPIPE would end the whole test program.
        const ssize_t r = ::send(fd, pb, n, MSG_NOSIGNAL);
        if (r <= 0)
            return;
        pb += r;
        n -= static_cast<size_t>(r);
    }
}

}  // namespace

TEST(TcpChannel, ConnectionRefusedGivesItsCodeAndText)
{
    peers::FreePort port;  // bound, not listening: the connect is refused
    TMyComObject o(Local(port.iPort), "COM-Object", 1000);
    // Open succeeds although nobody listens; the refusal only shows in the first read.
    ASSERT_EQ(o.Open(), 0);
    EXPECT_TRUE(o.IsComOpen());
    EXPECT_TRUE(o.IsSocketConnection());
    uint8_t b[16];
    uint32_t n = 0;
    int32_t iTimeout = 0;
    EXPECT_EQ(o.ReadData(b, sizeof b, n, iTimeout), ERR_COM_SOCKET_CONNECTION_REFUSED);
    EXPECT_TRUE(o.IsError());
    // On Linux the text reads "Error code=111  Error string=Connection refused", with two blanks
    // between the parts.
    EXPECT_EQ(o.GetErrorString(),
              "Error code=" + std::to_string(ECONNREFUSED) + "  Error string=" + strerrordesc_np(ECONNREFUSED));
    EXPECT_FALSE(o.WriteData(b, 4));
    // The failure is lasting: a second read reports the same code again.
    EXPECT_EQ(o.ReadData(b, sizeof b, n, iTimeout), ERR_COM_SOCKET_CONNECTION_REFUSED);
    EXPECT_EQ(o.SetNewBaudrate(9600), ERROR_COM_OBJECT_INVALID_INTERFACE);
    EXPECT_EQ(o.GetComPort(), Local(port.iPort));
    EXPECT_EQ(o.Close(), 0);
    EXPECT_FALSE(o.IsComOpen());
}

TEST(TcpChannel, AClosedChannelIsNoChannelAndAReopenWaitsForTheConnectionAgain)
{
    peers::FreePort port;
    TMyComObject o(Local(port.iPort), "COM-Object", 1000);
    ASSERT_EQ(o.Open(), 0);
    uint8_t b[16];
    uint32_t n = 0;
    int32_t iTimeout = 0;
    ASSERT_EQ(o.ReadData(b, sizeof b, n, iTimeout), ERR_COM_SOCKET_CONNECTION_REFUSED);
    const std::string sRefused = o.GetErrorString();
    ASSERT_FALSE(sRefused.empty());
    const uint32_t uReadTick = o.GetReadDataTickCount();

    EXPECT_EQ(o.Close(), 0);
    EXPECT_FALSE(o.IsSocketConnection());
    EXPECT_EQ(o.SocketState(), SOCKET_INVALID);
    EXPECT_EQ(o.GetReadDataEvent(), nullptr);
    EXPECT_FALSE(o.IsError());
    EXPECT_FALSE(o.WriteData(b, 4));
    // No read of a closed channel touches the tick counters; the last error text stays readable.
    SleepMs(5);
    // A value the channel would hardly set by itself, so the check below shows that the read left
    // iTimeout alone.
    iTimeout = -7;
    EXPECT_EQ(o.ReadData(b, sizeof b, n, iTimeout), ERROR_COM_OBJECT_NO_READ_EVENT);
    EXPECT_EQ(iTimeout, -7);
    // The sleep above lets the clock move on; a tick stored by the closed read would differ from
    // uReadTick.
    EXPECT_EQ(o.GetReadDataTickCount(), uReadTick);
    EXPECT_EQ(o.GetErrorString(), sRefused);

    // Reopened against a listener: the first read waits for the connection once more.
    peers::Listener srv;
    ASSERT_EQ(o.Open(Local(srv.iPort)), 0);
    EXPECT_TRUE(o.IsSocketConnection());
    EXPECT_EQ(o.GetErrorString(), "");
    const int iPeer = srv.Accept();
    ASSERT_GE(iPeer, 0);
    EXPECT_EQ(o.ReadData(b, sizeof b, n, iTimeout), ERROR_COM_OBJECT_NO_READ_EVENT);
    EXPECT_EQ(o.SocketState(), SOCKET_CONNECT);
    // The peer has sent nothing, so 0 here means a working connection, not that bytes came.
    EXPECT_EQ(o.ReadData(b, sizeof b, n, iTimeout), 0);
    ::close(iPeer);
}

TEST(TcpChannel, FirstReadWaitsForTheConnectionThenBytesFlow)
{
    peers::Listener srv;
    TMyComObject o(Local(srv.iPort), "COM-Object", 1000);
    ASSERT_EQ(o.Open(), 0);
    const int iPeer = srv.Accept();
    ASSERT_GE(iPeer, 0);
    SendAll(iPeer, "HELLO\r", 6);  // sent at once, before the first read

    uint8_t b[64];
    // Starts at 99 so that the check for 0 proves ReadData sets the count itself, also when it
    // brings nothing.
    uint32_t n = 99;
    int32_t iTimeout = 0;
    const uint32_t t0 = TickCount();
    EXPECT_EQ(o.ReadData(b, sizeof b, n, iTimeout), ERROR_COM_OBJECT_NO_READ_EVENT);
    EXPECT_LE(TickCount() - t0, 250u + 150u);  // 250 ms plus scheduling slack on a busy machine
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(o.SocketState(), SOCKET_CONNECT);
    // Gives the six bytes time to reach the channel, as the next read is expected to bring them
    // all at once.
    SleepMs(20);
    EXPECT_EQ(o.ReadData(b, sizeof b, n, iTimeout), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b), n), "HELLO\r");

    // Writes reach the peer.
    ASSERT_TRUE(o.WriteData(reinterpret_cast<const uint8_t*>("00TT\r"), 5));
    // Zero-filled and longer than the 5 bytes expected, so the text is terminated for
    // EXPECT_STREQ.
    char aBuf[8] = {};
    pollfd f{iPeer, POLLIN, 0};
    ASSERT_EQ(poll(&f, 1, 2000), 1);
    EXPECT_EQ(::recv(iPeer, aBuf, sizeof aBuf, 0), 5);
    EXPECT_STREQ(aBuf, "00TT\r");
    ::close(iPeer);
}

TEST(TcpChannel, FirstReadGivesUpAfter250msWhileTheConnectHangs)
{
    // A listener whose accept queue is full drops further SYNs: a connect to it hangs (on 127.0.0.1 only).
    peers::Listener srv;
    // A second listen on the same socket lowers the backlog from the 4 set by Listener. Nothing
    // accepts in this test, so the queue stays full once the fillers are in.
    listen(srv.fd, 0);
    std::vector<int> aFillers;
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, so that the fillers which hang do not hold up the test; their connect
        // results do not matter.
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(srv.iPort));
        connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        aFillers.push_back(fd);
    }
    // The fillers must hold their places in the queue before the channel connects, or its connect
    // would succeed.
    SleepMs(50);
    // Held by pointer so that the destructor can run inside the timed part below.
    auto o = std::make_unique<TMyComObject>(Local(srv.iPort), "COM-Object", 1000);
    ASSERT_EQ(o->Open(), 0);
    uint8_t b[8];
    uint32_t n = 0;
    int32_t iTimeout = 0;
    const uint32_t t0 = TickCount();
    EXPECT_EQ(o->ReadData(b, sizeof b, n, iTimeout), ERROR_COM_OBJECT_NO_READ_EVENT);
    const uint32_t uWaited = TickCount() - t0;
    // Below 245 ms the read did not wait out its 250 ms; above 400 ms it stayed with the hanging
    // connect.
    EXPECT_GE(uWaited, 245u);
    EXPECT_LE(uWaited, 250u + 150u);
    EXPECT_EQ(o->SocketState(), SOCKET_CONNECTING);
    EXPECT_FALSE(o->WriteData(b, 1));
    // Closing does not wait for the connect to time out.
    const auto t1 = std::chrono::steady_clock::now();
    EXPECT_EQ(o->Close(), 0);
    o.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - t1, std::chrono::milliseconds(1000));
    for (int fd : aFillers)
        ::close(fd);
}

TEST(TcpChannel, Burst64KiBArrivesInOrderOverSeveralReadEvents)
{
    peers::Listener srv;
    TMyComObject o(Local(srv.iPort), "COM-Object", 1000);
    ASSERT_EQ(o.Open(), 0);
    const int iPeer = srv.Accept();
    ASSERT_GE(iPeer, 0);
    uint8_t b[8];
    uint32_t n = 0;
    int32_t iTimeout = 0;
    // Takes the connection wait out of the way, so the count below covers data alone.
    EXPECT_EQ(o.ReadData(b, sizeof b, n, iTimeout), ERROR_COM_OBJECT_NO_READ_EVENT);
    const auto aIn = peers::Pattern(64 * 1024, 5);
    // A blocking send of 64 KiB may stall until the other side reads, so it needs its own thread.
    // The thread uses iPeer and aIn by reference: join before either goes away.
    std::thread t([&] { SendAll(iPeer, aIn.data(), aIn.size()); });
    int iBatches = 0;
    // With 1024 bytes at most per read, 65536 bytes take at least 64 reads that bring something.
    const auto aGot = ReadAll(o, aIn.size(), 10000, &iBatches);
    t.join();
    EXPECT_TRUE(aGot == aIn);
    EXPECT_GT(iBatches, 1);
    ::close(iPeer);
}

TEST(TcpChannel, PeerClosingMovesTheStateToDisconnect)
{
    peers::Listener srv;
    TMyComObject o(Local(srv.iPort), "COM-Object", 1000);
    ASSERT_EQ(o.Open(), 0);
    const int iPeer = srv.Accept();
    ASSERT_GE(iPeer, 0);
    uint8_t b[32];
    uint32_t n = 0;
    int32_t iTimeout = 0;
    // Only waits for the connection, without which the write below would fail.
    o.ReadData(b, sizeof b, n, iTimeout);
    ASSERT_TRUE(o.WriteData(reinterpret_cast<const uint8_t*>("Q\r"), 2));
    char aQ[2];
    pollfd f{iPeer, POLLIN, 0};
    ASSERT_EQ(poll(&f, 1, 2000), 1);
    // Takes the whole query before closing: closing a socket with unread bytes sends a reset,
    // which is the case of the next test.
    ASSERT_EQ(::recv(iPeer, aQ, 2, MSG_WAITALL), 2);
    SendAll(iPeer, "A", 1);  // half an answer, then the peer goes
    ::close(iPeer);
    // Looks at the state alone and reads nothing, so the "A" is still to be fetched after the
    // disconnect.
    EXPECT_TRUE(peers::WaitFor([&] { return o.SocketState() == SOCKET_DISCONNECT; }, 3000));
    const auto aGot = ReadAll(o, 1, 1000);
    EXPECT_EQ(std::string(aGot.begin(), aGot.end()), "A");
    EXPECT_FALSE(o.WriteData(reinterpret_cast<const uint8_t*>("Q\r"), 2));
    // The closed connection is a channel failure once its last bytes are taken: nothing polls it for ever.
    EXPECT_TRUE(o.IsError());
    EXPECT_EQ(o.ReadData(b, sizeof b, n, iTimeout), ERR_COM_SOCKET_IS_NOT_CONNECTED);
    EXPECT_EQ(o.Close(), 0);
}

TEST(TcpChannel, PeerResettingReportsAnError)
{
    peers::Listener srv;
    TMyComObject o(Local(srv.iPort), "COM-Object", 1000);
    ASSERT_EQ(o.Open(), 0);
    const int iPeer = srv.Accept();
    ASSERT_GE(iPeer, 0);
    uint8_t b[32];
    uint32_t n = 0;
    int32_t iTimeout = 0;
    o.ReadData(b, sizeof b, n, iTimeout);
    // Linger on with a time of 0 makes close drop the connection with a reset instead of the
    // orderly end.
    const linger tLinger{1, 0};
    setsockopt(iPeer, SOL_SOCKET, SO_LINGER, &tLinger, sizeof tLinger);
    ::close(iPeer);  // RST
    EXPECT_TRUE(peers::WaitFor([&] { return o.SocketState() == SOCKET_DISCONNECT; }, 3000));
    // Unlike an orderly close, a reset gives the unknown-error code; the cause, ECONNRESET, is
    // found only in the error text.
    EXPECT_EQ(o.ReadData(b, sizeof b, n, iTimeout), ERR_COM_UNKNOWN_SOCKET_ERROR);
    EXPECT_TRUE(o.IsError());
    EXPECT_EQ(o.GetErrorString(), "Error code=" + std::to_string(ECONNRESET) + "  Error string=" +
                                      strerrordesc_np(ECONNRESET));
    EXPECT_FALSE(o.WriteData(b, 1));
}

TEST(TcpChannel, CloseWhileConnectingReturnsPromptly)
{
    // A name that needs the resolver: Close must not wait for the lookup.
    peers::Listener srv;
    auto o = std::make_unique<TMyComObject>("localhost," + std::to_string(srv.iPort), "COM-Object", 1000);
    ASSERT_EQ(o->Open(), 0);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(o->Close(), 0);
    // The destructor counts towards the limit too, so it may not wait for the lookup either.
    o.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1000));
}

TEST(TcpChannel, Ser2netCarriesBytesBetweenTheSocketAndAPty)
{
    peers::SocatPair pair;
    ASSERT_TRUE(pair.bReady);
    // ser2net binds the port itself: take a free one and hand it over (retry if someone grabbed it meanwhile).
    for (int iTry = 0; iTry < 3; ++iTry) {
        peers::FreePort port;
        const int iPort = port.iPort;
        port.Release();
        const auto Conf = pair.Dir / ("ser2net" + std::to_string(iTry) + ".yaml");
        {
            // The inner block closes the stream, so the file is complete before ser2net reads it.
            std::ofstream f(Conf);
            f << "connection: &velmo\n"
                 "  accepter: tcp,127.0.0.1,"
              << iPort << "\n  connector: serialdev," << pair.sA << ",19200n81,local\n";
        }
        const std::string sPid = (pair.Dir / "ser2net.pid").string();
        peers::Child ser2net({"ser2net", "-n", "-u", "-d", "-P", sPid, "-c", Conf.string()});
        // True as soon as the fork worked. If ser2net cannot be executed, the child exits with 127
        // and the try fails at bListening instead.
        ASSERT_TRUE(ser2net.Running());
        // Wait until it listens.
        const bool bListening = peers::WaitFor(
            [&] {
                // Each probe uses a new socket, since one whose connect failed cannot be relied on
                // for another attempt.
                const int fd = socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in a{};
                a.sin_family = AF_INET;
                a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                a.sin_port = htons(static_cast<uint16_t>(iPort));
                const bool bOk = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
                ::close(fd);
                return bOk;
            },
            3000);
        if (!bListening)
            continue;
        SleepMs(100);  // let ser2net finish the probe connection

        TMyComObject o(Local(iPort), "COM-Object", 1000);
        ASSERT_EQ(o.Open(), 0);
        uint8_t b[64];
        uint32_t n = 0;
        int32_t iTimeout = 0;
        ASSERT_EQ(o.ReadData(b, sizeof b, n, iTimeout), ERROR_COM_OBJECT_NO_READ_EVENT);
        ASSERT_EQ(o.SocketState(), SOCKET_CONNECT) << o.GetErrorString();
        peers::RawEnd dev(pair.sB, B19200);
        ASSERT_TRUE(dev.Ok());
        SleepMs(100);  // ser2net opens the serial side when the client connects
        ASSERT_TRUE(o.WriteData(reinterpret_cast<const uint8_t*>("00TT\r"), 5));
        EXPECT_EQ(dev.ReadN(5, 3000), "00TT\r");
        ASSERT_TRUE(dev.WriteAll("!00TT 12.5\r\n", 12));
        const auto aGot = ReadAll(o, 12, 3000);
        EXPECT_EQ(std::string(aGot.begin(), aGot.end()), "!00TT 12.5\r\n");
        // One complete exchange is enough; the failure below is reached only after three tries
        // without a listener.
        return;
    }
    FAIL() << "ser2net did not come up";
}
