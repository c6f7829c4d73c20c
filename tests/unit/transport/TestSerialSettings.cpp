#include <gtest/gtest.h>

#include "transport/SerialSettings.h"

using namespace velmo;

TEST(SerialSettings, SearchStringSetsTheSixFieldsAndPresetsTheRest)
{
    SerialSettings tPrev;
    tPrev.bOverlappedIO = false;
    tPrev.ReadTotalTimeoutConstant = 7;
    tPrev.iFlowControlDtr = 2;
    tPrev.iTxBufSize = 1234;  // not part of the text: kept
    const SerialSettings t = String2SerialSettings("COM3,19200,0,0,8,0,", tPrev);
    EXPECT_EQ(t.iComPort, 2);
    EXPECT_EQ(t.iBaudrate, 19200);
    EXPECT_EQ(t.iParity, 0);
    EXPECT_EQ(t.iStopBits, 0);
    EXPECT_EQ(t.iDataBits, 8);
    EXPECT_EQ(t.iFlowControl, 0);
    EXPECT_EQ(t.iFlowControlDtr, 0);
    EXPECT_TRUE(t.bOverlappedIO);
    EXPECT_EQ(t.ReadIntervalTimeout, 0xFFFFFFFFu);
    EXPECT_EQ(t.ReadTotalTimeoutMultiplier, 0u);
    EXPECT_EQ(t.ReadTotalTimeoutConstant, 100u);
    EXPECT_EQ(t.WriteTotalTimeoutMultiplier, 0u);
    EXPECT_EQ(t.WriteTotalTimeoutConstant, 100u);
    EXPECT_EQ(t.iTxBufSize, 1234);
    EXPECT_EQ(SerialSettings2String(t), "COM3,19200,0,0,8,0,1,4294967295,0,100,0,100,");
}

TEST(SerialSettings, FieldOrderAndFinalCommaRule)
{
    struct Case {
        const char* sText;
        int32_t iPort, iBaud, iParity, iStop, iData, iFlow;
        bool bOvl;
        uint32_t uRit, uWttc;
    };
    SerialSettings tPrev;
    tPrev.iComPort = 40;
    tPrev.iBaudrate = 1;
    tPrev.iParity = 1;
    tPrev.iStopBits = 1;
    tPrev.iDataBits = 7;
    tPrev.iFlowControl = 3;
    const Case aCases[] = {
        // no final comma: the flow-control field stays unassigned
        {"COM3,19200,0,0,8,0", 2, 19200, 0, 0, 8, 3, true, 0xFFFFFFFF, 100},
        // "COM" anywhere; overlapped 0 and timeouts read as 64-bit, stored truncated
        {"xyCOM12,9600,2,2,7,1,0,4294967296,1,2,3,4294967297,", 11, 9600, 2, 2, 7, 1, false, 0, 1},
        // overlapped not a number reads as on; fields after the twelfth are ignored
        {"COM1,110,4,1,5,2,x,5,0,0,0,6,junk,", 0, 110, 4, 1, 5, 2, true, 5, 6},
        // overlapped 2 (a number other than 1) is off
        {"COM2,300,1,0,6,0,2,", 1, 300, 1, 0, 6, 0, false, 0xFFFFFFFF, 100},
        // four characters or fewer: nothing is read
        {"COM1", 40, 1, 1, 1, 7, 3, true, 0xFFFFFFFF, 100},
        {"XYZ,1,2,3,", 40, 1, 1, 1, 7, 3, true, 0xFFFFFFFF, 100},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.sText);
        const SerialSettings t = String2SerialSettings(c.sText, tPrev);
        EXPECT_EQ(t.iComPort, c.iPort);
        EXPECT_EQ(t.iBaudrate, c.iBaud);
        EXPECT_EQ(t.iParity, c.iParity);
        EXPECT_EQ(t.iStopBits, c.iStop);
        EXPECT_EQ(t.iDataBits, c.iData);
        EXPECT_EQ(t.iFlowControl, c.iFlow);
        EXPECT_EQ(t.bOverlappedIO, c.bOvl);
        EXPECT_EQ(t.ReadIntervalTimeout, c.uRit);
        EXPECT_EQ(t.WriteTotalTimeoutConstant, c.uWttc);
    }
}

TEST(SerialSettings, NonNumberFieldAbortsTheConversion)
{
    for (const char* s : {"COM3,19k2,0,0,8,0,", "COMx,9600,", "COM3,,0,", "COM3,9600,0,0,8,0,1,abc,",
                          "COM3, 9600,0,", "COM3,99999999999,0,"}) {
        SCOPED_TRACE(s);
        EXPECT_THROW(String2SerialSettings(s), TSerialSettingsConvertError);
        SerialSettings t;
        std::string sWhy;
        EXPECT_FALSE(TryString2SerialSettings(s, t, &sWhy));
        EXPECT_FALSE(sWhy.empty());
    }
}

TEST(SerialSettings, RoundTripKeepsAllTwelveFields)
{
    SerialSettings t;
    t.iComPort = 80;
    t.iBaudrate = 256000;
    t.iParity = 3;
    t.iStopBits = 2;
    t.iDataBits = 5;
    t.iFlowControl = 2;
    t.bOverlappedIO = false;
    t.ReadIntervalTimeout = 1;
    t.ReadTotalTimeoutMultiplier = 2;
    t.ReadTotalTimeoutConstant = 3;
    t.WriteTotalTimeoutMultiplier = 4;
    t.WriteTotalTimeoutConstant = 4000000000u;
    const std::string s = SerialSettings2String(t);
    EXPECT_EQ(s, "COM81,256000,3,2,5,2,0,1,2,3,4,4000000000,");
    EXPECT_EQ(String2SerialSettings(s), t);
}
