/*
 * Checks the conversions between a serial settings record and its texts: the comma-separated long
 * and short forms, the mode texts before and after opening, and the single parity and stop bit
 * values. The comma-separated texts carry the COM number but neither the device path nor DTR, so a
 * read-back matches the record only where those two are at their defaults or are put back by hand.
 * A comma ends a field, including the last one. Parsing starts from a previous record, which
 * supplies the line fields that the text leaves unread.
 */
#include <gtest/gtest.h>

#include "transport/SerialSettings.h"

using namespace velmo;

TEST(SerialSettings, SearchStringSetsTheSixFieldsAndPresetsTheRest)
{
    // The previous record holds values that differ from the presets, so the checks below tell a
    // field that was reset from one that was carried over.
    SerialSettings tPrev;
    tPrev.Port = {7, "/dev/ttyUSB3"};
    tPrev.bOverlappedIO = false;
    tPrev.ReadTotalTimeoutConstant = 7;
    tPrev.eDtr = TDtrControl::dtrHandshake;
    const SerialSettings t = String2SerialSettings("COM3,19200,0,0,8,0,", tPrev);
    EXPECT_EQ(t.Port, (TSerialPort{3, ""}));  // the text names no device: the old path does not stay
    EXPECT_EQ(t.iBaudrate, 19200);
    EXPECT_EQ(t.eParity, TParity::paNone);
    EXPECT_EQ(t.eStopBits, TStopBits::sbOne);
    EXPECT_EQ(t.iDataBits, 8);
    EXPECT_EQ(t.eRts, TRtsControl::rtsOff);
    EXPECT_EQ(t.eDtr, TDtrControl::dtrOff);
    EXPECT_TRUE(t.bOverlappedIO);
    EXPECT_EQ(t.ReadIntervalTimeout, 0xFFFFFFFFu);
    EXPECT_EQ(t.ReadTotalTimeoutMultiplier, 0u);
    EXPECT_EQ(t.ReadTotalTimeoutConstant, 100u);
    EXPECT_EQ(t.WriteTotalTimeoutMultiplier, 0u);
    EXPECT_EQ(t.WriteTotalTimeoutConstant, 100u);
    // Stop bits come before data bits in the text. After the six line fields come overlapped (1
    // for on) and the five timeouts; 4294967295 is 0xFFFFFFFF.
    EXPECT_EQ(SerialSettings2String(t), "COM3,19200,0,0,8,0,1,4294967295,0,100,0,100,");
    EXPECT_EQ(SerialSettings2ShortString(t), "COM3,19200,0,0,8,0,");
}

TEST(SerialSettings, FieldOrderAndFinalCommaRule)
{
    struct Case {
        const char* sText;
        int32_t iComNo, iBaud, iParity, iStop, iData, iFlow;
        bool bOvl;
        uint32_t uRit, uWttc;
    };
    // These values reappear in the rows where a field is not read. In the first row the flow
    // control stays 3, which is rtsToggle from here.
    SerialSettings tPrev;
    tPrev.Port = {41, "/dev/ttyUSB8"};
    tPrev.iBaudrate = 1;
    tPrev.eParity = TParity::paOdd;
    tPrev.eStopBits = TStopBits::sbOneAndHalf;
    tPrev.iDataBits = 7;
    tPrev.eRts = TRtsControl::rtsToggle;
    // Truncation keeps the low 32 bits: 4294967296 becomes 0 and 4294967297 becomes 1. The XYZ row
    // is longer than four characters but has no COM in it, and it leaves the previous line fields
    // alone too.
    const Case aCases[] = {
        // no final comma: the flow-control field stays unassigned
        {"COM3,19200,0,0,8,0", 3, 19200, 0, 0, 8, 3, true, 0xFFFFFFFF, 100},
        // "COM" anywhere; overlapped 0 and timeouts read as 64-bit, stored truncated
        {"xyCOM12,9600,2,2,7,1,0,4294967296,1,2,3,4294967297,", 12, 9600, 2, 2, 7, 1, false, 0, 1},
        // overlapped not a number reads as on; fields after the twelfth are ignored
        {"COM1,110,4,1,5,2,x,5,0,0,0,6,junk,", 1, 110, 4, 1, 5, 2, true, 5, 6},
        // overlapped 2 (a number other than 1) is off; numbers outside the lists are kept for the port to reject
        {"COM2,300,9,7,6,5,2,", 2, 300, 9, 7, 6, 5, false, 0xFFFFFFFF, 100},
        // four characters or fewer: nothing is read
        {"COM1", 41, 1, 1, 1, 7, 3, true, 0xFFFFFFFF, 100},
        {"XYZ,1,2,3,", 41, 1, 1, 1, 7, 3, true, 0xFFFFFFFF, 100},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.sText);
        const SerialSettings t = String2SerialSettings(c.sText, tPrev);
        EXPECT_EQ(t.Port.iComNo, c.iComNo);
        EXPECT_EQ(t.iBaudrate, c.iBaud);
        EXPECT_EQ(static_cast<int32_t>(t.eParity), c.iParity);
        EXPECT_EQ(static_cast<int32_t>(t.eStopBits), c.iStop);
        EXPECT_EQ(t.iDataBits, c.iData);
        EXPECT_EQ(static_cast<int32_t>(t.eRts), c.iFlow);
        EXPECT_EQ(t.bOverlappedIO, c.bOvl);
        EXPECT_EQ(t.ReadIntervalTimeout, c.uRit);
        EXPECT_EQ(t.WriteTotalTimeoutConstant, c.uWttc);
    }
}

TEST(SerialSettings, NonNumberFieldAbortsTheConversion)
{
    // Each text has one bad field: letters among digits, an empty field, a leading space, or a
    // baud rate too large for 32 bits. A bad timeout such as abc fails as well, although six good
    // fields precede it.
    for (const char* s : {"COM3,19k2,0,0,8,0,", "COMx,9600,", "COM3,,0,", "COM3,9600,0,0,8,0,1,abc,",
                          "COM3, 9600,0,", "COM3,99999999999,0,"}) {
        SCOPED_TRACE(s);
        EXPECT_THROW(String2SerialSettings(s), TSerialSettingsConvertError);
        SerialSettings t;
        std::string sWhy;
        // The Try form reports the same failure without throwing and gives a reason text.
        EXPECT_FALSE(TryString2SerialSettings(s, t, &sWhy));
        EXPECT_FALSE(sWhy.empty());
    }
}

TEST(SerialSettings, RoundTripKeepsAllTwelveFields)
{
    SerialSettings t;
    // Only the number is set: a device path would be lost in the text and the final comparison
    // would fail.
    t.Port.iComNo = 81;
    t.iBaudrate = 256000;
    t.eParity = TParity::paMark;
    t.eStopBits = TStopBits::sbTwo;
    t.iDataBits = 5;
    t.eRts = TRtsControl::rtsHandshake;
    t.bOverlappedIO = false;
    t.ReadIntervalTimeout = 1;
    t.ReadTotalTimeoutMultiplier = 2;
    t.ReadTotalTimeoutConstant = 3;
    t.WriteTotalTimeoutMultiplier = 4;
    // Above 2147483647, the largest signed 32-bit value, so it survives only if handled as
    // unsigned.
    t.WriteTotalTimeoutConstant = 4000000000u;
    const std::string s = SerialSettings2String(t);
    EXPECT_EQ(s, "COM81,256000,3,2,5,2,0,1,2,3,4,4000000000,");
    EXPECT_EQ(String2SerialSettings(s), t);
}

// Record -> the two interface texts and the mode texts before and after opening; the short text reads back to
// the same line.
TEST(SerialSettings, TextFormsOfALine)
{
    struct Case {
        int32_t iComNo, iBaud;
        TParity eParity;
        int32_t iData;
        TStopBits eStop;
        TRtsControl eRts;
        TDtrControl eDtr;
        const char* sShort;
        const char* sMode;
        const char* sOpenMode;
    };
    using P = TParity;
    using S = TStopBits;
    using R = TRtsControl;
    using D = TDtrControl;
    // The open text drops both rts and dtr when RTS is handshake or toggle, and keeps them
    // otherwise, as the last row shows with its dtr=hs. The rows list data bits before stop bits,
    // but the short text has them the other way round: 7 data and 2 stop bits give 2,7.
    const Case aCases[] = {
        {3, 19200, P::paNone, 8, S::sbOne, R::rtsOff, D::dtrOff, "COM3,19200,0,0,8,0,",
         "baud=19200 parity=N data=8 stop=1 rts=off dtr=off", "baud=19200 parity=N data=8 stop=1 rts=off dtr=off "},
        {12, 9600, P::paOdd, 7, S::sbTwo, R::rtsOn, D::dtrOn, "COM12,9600,1,2,7,1,",
         "baud=9600 parity=O data=7 stop=2 rts=on dtr=on", "baud=9600 parity=O data=7 stop=2 rts=on dtr=on "},
        {1, 110, P::paEven, 5, S::sbOneAndHalf, R::rtsHandshake, D::dtrOff, "COM1,110,2,1,5,2,",
         "baud=110 parity=E data=5 stop=1.5 rts=hs dtr=off", "baud=110 parity=E data=5 stop=1.5 "},
        {255, 256000, P::paMark, 6, S::sbOne, R::rtsToggle, D::dtrHandshake, "COM255,256000,3,0,6,3,",
         "baud=256000 parity=M data=6 stop=1 rts=tg dtr=hs", "baud=256000 parity=M data=6 stop=1 "},
        {40, 14400, P::paSpace, 4, S::sbOne, R::rtsOff, D::dtrHandshake, "COM40,14400,4,0,4,0,",
         "baud=14400 parity=S data=4 stop=1 rts=off dtr=hs", "baud=14400 parity=S data=4 stop=1 rts=off dtr=hs "},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.sShort);
        SerialSettings t;
        t.Port = {c.iComNo, "/dev/ttyX"};
        t.iBaudrate = c.iBaud;
        t.eParity = c.eParity;
        t.iDataBits = c.iData;
        t.eStopBits = c.eStop;
        t.eRts = c.eRts;
        t.eDtr = c.eDtr;
        EXPECT_EQ(SerialSettings2ShortString(t), c.sShort);
        EXPECT_EQ(SerialModeText(t), c.sMode);
        EXPECT_EQ(SerialOpenModeText(t), c.sOpenMode);
        // The text carries neither the device nor DTR.
        SerialSettings tBack = String2SerialSettings(c.sShort);
        EXPECT_EQ(tBack.Port, (TSerialPort{c.iComNo, ""}));
        EXPECT_EQ(tBack.eDtr, TDtrControl::dtrOff);
        // Putting back the two fields the text cannot carry lets the whole records be compared,
        // which proves that nothing else was lost.
        tBack.Port = t.Port;
        tBack.eDtr = t.eDtr;
        EXPECT_EQ(tBack, t);
    }
}

TEST(SerialSettings, ParityLettersAndStopBitTexts)
{
    // Either case is accepted, but the text must be exactly one known letter; NO fails although it
    // starts with one. Here -1 stands for an empty optional.
    const std::pair<const char*, int> aParity[] = {{"N", 0}, {"o", 1}, {"E", 2}, {"m", 3}, {"S", 4},
                                                   {"X", -1}, {"", -1}, {"NO", -1}};
    for (const auto& [s, i] : aParity) {
        const std::optional<TParity> e = ParityOfLetter(s);
        EXPECT_EQ(e ? static_cast<int>(*e) : -1, i) << s;
        if (e) {
            // The way back gives the capital letter, so o returns as O.
            EXPECT_EQ(ParityLetter(*e)[0], std::toupper(static_cast<unsigned char>(s[0])));
        }
    }
    // A value outside the enum gives a question mark.
    EXPECT_EQ(ParityLetter(static_cast<TParity>(5)), "?");
    // Only the point is accepted in 1.5; the comma form is refused. These texts, unlike the parity
    // letters, come back unchanged.
    const std::pair<const char*, int> aStop[] = {{"1", 0}, {"1.5", 1}, {"2", 2}, {"1,5", -1}, {"3", -1}, {"", -1}};
    for (const auto& [s, i] : aStop) {
        const std::optional<TStopBits> e = StopBitsOfText(s);
        EXPECT_EQ(e ? static_cast<int>(*e) : -1, i) << s;
        if (e) {
            EXPECT_EQ(StopBitsText(*e), s);
        }
    }
}
