// What the program sets on a pty's slave side, read back on the master side with termios2.
#include <gtest/gtest.h>

#include <memory>

#include "support/Line.h"
#include "support/Pty.h"
#include "transport/PortMap.h"
#include "transport/SerialIO.h"

using namespace velmo;
using velmo::test::ReadLineState;

namespace {

// Our own pty on COM30; the program opens the slave side itself.
struct OwnPty {
    velmo::test::TPty Pty;
    OwnPty()
    {
        Pty.CloseSlave();
        SetPortMap(TPortMap({{30, Pty.Path()}}));
    }
    ~OwnPty() { SetPortMap(TPortMap()); }
    velmo::test::TLineState Master() const { return ReadLineState(Pty.Master()); }
};

int Init(TSerialIOClass& s, int iBaud, int iData, int iStop)
{
    SerialSettings Line;
    Line.Port = SerialPortOf(30);
    Line.iBaudrate = iBaud;
    Line.eParity = TParity::paNone;
    Line.iDataBits = iData;
    Line.eStopBits = static_cast<TStopBits>(iStop);
    Line.eRts = TRtsControl::rtsOff;
    Line.eDtr = TDtrControl::dtrOff;
    return s.Init(Line);
}

}  // namespace

TEST(PtyLineSettings, AnyRateInRangeReachesTheLine)
{
    OwnPty pty;
    ASSERT_TRUE(pty.Pty.Ok());
    auto s = std::make_unique<TSerialIOClass>();
    ASSERT_EQ(Init(*s, 9600, 8, 0), 0);
    ASSERT_EQ(s->Open(), 0) << s->GetErrorString();
    EXPECT_EQ(pty.Master().uRate, 9600u);
    // The list rates that have no classic code, odd ones, and the ends of the range.
    for (uint32_t uRate : {110u, 14400u, 56000u, 128000u, 250000u, 256000u, 31250u, 115200u}) {
        SCOPED_TRACE(uRate);
        ASSERT_EQ(Init(*s, static_cast<int>(uRate), 8, 0), 0);
        ASSERT_EQ(s->ReInitWhilePortIsOpen(), 0) << s->GetErrorString();
        EXPECT_EQ(pty.Master().uRate, uRate);
    }
}

TEST(PtyLineSettings, StopBitsReachTheLine)
{
    OwnPty pty;
    auto s = std::make_unique<TSerialIOClass>();
    ASSERT_EQ(Init(*s, 19200, 8, 2), 0);
    ASSERT_EQ(s->Open(), 0) << s->GetErrorString();
    EXPECT_TRUE(pty.Master().bTwoStop);
    ASSERT_EQ(Init(*s, 19200, 8, 0), 0);
    ASSERT_EQ(s->ReInitWhilePortIsOpen(), 0);
    EXPECT_FALSE(pty.Master().bTwoStop);
    // 1.5 stop bits: the two-stop-bit setting with 5 data bits, which a UART turns into 1.5.
    ASSERT_EQ(Init(*s, 19200, 5, 1), 0);
    ASSERT_EQ(s->ReInitWhilePortIsOpen(), 0) << s->GetErrorString();
    EXPECT_TRUE(pty.Master().bTwoStop);
    // A rejected change leaves the line as it was.
    ASSERT_EQ(Init(*s, 9600, 8, 1), 0);
    EXPECT_EQ(s->ReInitWhilePortIsOpen(), -3);
    EXPECT_EQ(pty.Master().uRate, 19200u);
}
