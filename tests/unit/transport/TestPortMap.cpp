/*
 * Checks the two-way mapping between COM numbers and device paths, its overrides, the process-wide
 * copy, and the text that describes a port.
 */
#include <gtest/gtest.h>

#include "transport/PortMap.h"

using namespace velmo;

TEST(PortMap, DefaultAssignment)
{
    // The defaults are three runs: 1 to 32 give ttyS(n-1), 33 to 64 ttyUSB(n-33), 65 to 81
    // ttyACM(n-65). Other numbers give an empty path, and an unknown path gives -1.
    const TPortMap m;
    const std::pair<int, const char*> aCases[] = {
        {1, "/dev/ttyS0"},    {32, "/dev/ttyS31"},   {33, "/dev/ttyUSB0"}, {64, "/dev/ttyUSB31"},
        {65, "/dev/ttyACM0"}, {81, "/dev/ttyACM16"}, {82, ""},             {0, ""},
        {-3, ""},             {256, ""},
    };
    for (const auto& [n, sPath] : aCases)
        EXPECT_EQ(m.PathOf(n), sPath) << "COM" << n;
    EXPECT_EQ(m.ComNoOf("/dev/ttyUSB2"), 35);
    EXPECT_EQ(m.ComNoOf("/dev/pts/3"), -1);
    EXPECT_TRUE(m.IsPlatformUart(3));
    EXPECT_FALSE(m.IsPlatformUart(40));
}

TEST(PortMap, OverridesReplaceAddAndRemove)
{
    // An empty path removes a number, as for 34; numbers not named, such as 4, keep their default.
    const TPortMap m({{3, "/tmp/pty-a"}, {100, "/dev/ttyXR0"}, {34, ""}, {0, "/ignored"}, {300, "/ignored"}});
    EXPECT_EQ(m.PathOf(3), "/tmp/pty-a");
    EXPECT_EQ(m.PathOf(100), "/dev/ttyXR0");
    EXPECT_EQ(m.PathOf(34), "");
    EXPECT_EQ(m.ComNoOf("/tmp/pty-a"), 3);
    EXPECT_EQ(m.ComNoOf("/dev/ttyS2"), -1);  // its number went to the pty
    EXPECT_EQ(m.PathOf(4), "/dev/ttyS3");
}

TEST(PortMap, ProcessWideMapIsReplacedAsAWhole)
{
    SetPortMap(TPortMap({{7, "/tmp/x"}}));
    EXPECT_EQ(GetPortMap().PathOf(7), "/tmp/x");
    // The map outlives the test, so the defaults are put back for later ones.
    SetPortMap(TPortMap());
    EXPECT_EQ(GetPortMap().PathOf(7), "/dev/ttyS6");
}

TEST(PortMap, DescriptionJoinsWhatIsKnown)
{
    TPortInfo t;
    EXPECT_EQ(t.Description(), "");
    t.sDriver = "serial8250";
    EXPECT_EQ(t.Description(), "serial8250");
    t.sManufacturer = "FTDI";
    t.sProduct = "FT232R USB UART";
    t.sSerialNumber = "A12345";
    t.sVidPid = "0403:6001";
    EXPECT_EQ(t.Description(), "FTDI FT232R USB UART (SN A12345) [0403:6001]");
}
