/*
 * Checks how an interface text is turned into a connection kind and its parameters, and what a
 * connection object answers while nothing is open. The text alone decides between serial line,
 * calibration library and TCP, and that choice also affects what Close returns without an open
 * channel. The last tests follow a socket error from the system's number to the project's code and
 * message, ending in the sink, where a later event replaces the state left by an earlier one. The
 * cases need no device and no network peer.
 */
#include <gtest/gtest.h>

#include "devicedefs/Errors.h"
#include "transport/ComObject.h"

using namespace velmo;

TEST(ComObject, InterfaceClassification)
{
    // The order of the checks matters: "COM" is looked for first, then the library name, and
    // whatever is left counts as TCP without a look at its form. Both searches are case-sensitive.
    // The library name may carry a suffix such as _V2, but "EZCalibration" without "API" is not
    // enough.
    const std::pair<const char*, TInterfaceKind> aCases[] = {
        {"COM3,19200,0,0,8,0,", TInterfaceKind::ikSerial},
        {"xCOM1", TInterfaceKind::ikSerial},
        {"COM1", TInterfaceKind::ikTcp},  // shorter than 5
        {"com3,19200,0,0,8,0,", TInterfaceKind::ikTcp},
        {"C:\\Tools\\EZCalibrationAPI.dll", TInterfaceKind::ikCalibrationLibrary},
        {"C:\\Tools\\EZCalibrationAPI_V2.dll", TInterfaceKind::ikCalibrationLibrary},
        {"C:\\Tools\\EZCalibration.dll", TInterfaceKind::ikTcp},
        {"/opt/lib/EZCalibrationAPI_x64.so", TInterfaceKind::ikCalibrationLibrary},
        {"/opt/lib/EZCalibrationAPI.so", TInterfaceKind::ikCalibrationLibrary},
        {"/opt/lib/ezcalibrationapi.so", TInterfaceKind::ikTcp},
        {"/opt/COMMON/EZCalibrationAPI.dll", TInterfaceKind::ikSerial},  // "COM" anywhere in the text wins
        {"10.0.0.7,502", TInterfaceKind::ikTcp},
    };
    for (const auto& [s, e] : aCases)
        EXPECT_EQ(ClassifyInterface(s), e) << s;
}

TEST(ComObject, TcpHostAndPort)
{
    struct Case {
        const char* sText;
        const char* sHost;
        int32_t iPort;
    };
    // A missing or non-numeric port becomes 23. Leading zeros are removed only from a host of four
    // parts, where a part that is no number turns into 255. An empty part or a fifth one leaves
    // the host as written, so names pass through unchanged.
    const Case aCases[] = {
        {"10.0.0.7,502", "10.0.0.7", 502},
        {"10.0.0.7", "10.0.0.7", 23},
        {"010.000.000.007,502", "10.0.0.7", 502},
        {"192.168.001.010,x", "192.168.1.10", 23},
        {"1.2.x.4,80", "1.2.255.4", 80},
        {"1.2..4,80", "1.2..4", 80},
        {"device.local,4001", "device.local", 4001},
        {"a.b.c.d.e,1", "a.b.c.d.e", 1},
        {"host,", "host", 23},
    };
    for (const Case& c : aCases) {
        std::string sHost;
        // Starts at 0 so that an expected 23 proves the function wrote the default itself.
        int32_t iPort = 0;
        ParseTcpInterface(c.sText, sHost, iPort);
        EXPECT_EQ(sHost, c.sHost) << c.sText;
        EXPECT_EQ(iPort, c.iPort) << c.sText;
    }
}

TEST(ComObject, FixedWidthTcpForm)
{
    // The form needs four parts of exactly three digits, then a comma and at least one port digit.
    // The port itself is not padded: "5" is enough.
    EXPECT_TRUE(IsFixedWidthTcpInterface("192.168.000.100,502"));
    EXPECT_TRUE(IsFixedWidthTcpInterface("010.000.000.007,5"));
    EXPECT_FALSE(IsFixedWidthTcpInterface("10.0.0.7,502"));
    EXPECT_FALSE(IsFixedWidthTcpInterface("192.168.000.100,"));
    EXPECT_FALSE(IsFixedWidthTcpInterface("192.168.0x0.100,502"));
    EXPECT_FALSE(IsFixedWidthTcpInterface("192.168.000.100;502"));
}

TEST(ComObject, CloseResultWithoutAnOpenChannel)
{
    // Among the TCP texts, only the fixed-width form closes with 0. The same kind of address
    // without padding gives the invalid-interface error, as does "xyz", which also counts as TCP.
    const std::pair<const char*, int> aCases[] = {
        {"xyz", ERROR_COM_OBJECT_INVALID_INTERFACE},
        {"10.0.0.7,502", ERROR_COM_OBJECT_INVALID_INTERFACE},
        {"010.000.000.007,502", 0},
        {"/opt/EZCalibrationAPI.dll", 0},
        {"COM3,19200,0,0,8,0,", 0},
    };
    for (const auto& [s, r] : aCases) {
        TMyComObject o(s, "COM-Object", 1000);
        EXPECT_EQ(o.Close(), r) << s;
        EXPECT_FALSE(o.IsComOpen());
        EXPECT_EQ(o.SocketState(), SOCKET_INVALID);
    }
}

TEST(ComObject, NothingOpenMeansNoReadNoWriteNoBaudrate)
{
    TMyComObject o("COM3,19200,0,0,8,0,", "COM-Object", 1000);
    uint8_t b[4];
    // Starts at 9 to show that a failed read resets the count to 0.
    uint32_t n = 9;
    int32_t iTimeout = 0;
    EXPECT_EQ(o.ReadData(b, 4, n, iTimeout), ERROR_COM_OBJECT_NO_READ_EVENT);
    EXPECT_EQ(n, 0u);
    const uint32_t uBefore = o.GetWriteDataTickCount();
    EXPECT_FALSE(o.WriteData(b, 4));
    EXPECT_FALSE(o.WriteData(nullptr, 4));
    // Equality is allowed because the calls may fall into the same tick.
    EXPECT_GE(o.GetWriteDataTickCount(), uBefore);
    EXPECT_EQ(o.SetNewBaudrate(9600), ERROR_COM_OBJECT_INVALID_INTERFACE);
    // The port number comes from an open port, not from the text, so it is -1 although the text
    // says COM3.
    EXPECT_EQ(o.GetComPortNo(), -1);
    EXPECT_EQ(o.GetComPortFramingShort(), "");
    EXPECT_EQ(o.GetReadDataEvent(), nullptr);
    // The third constructor argument comes back here, even for a serial interface.
    EXPECT_EQ(o.Get_TO_After_WriteData_EZCalibrationApiDll(), 1000);
}

TEST(ComObject, SerialSettingsNotANumberFailsTheOpen)
{
    TMyComObject o("COM3,19k2,0,0,8,0,", "COM-Object", 1000);
    // The bad rate fails the open with the serial setup error, and the message quotes the
    // offending text so the user can find it.
    EXPECT_EQ(o.Open(), ERROR_COM_OBJECT_INIT_SERIAL_FAILED);
    EXPECT_FALSE(o.IsComOpen());
    EXPECT_NE(o.GetErrorString().find("19k2"), std::string::npos);
}

TEST(ComObject, SocketErrorMapping)
{
    const std::pair<int, int> aCases[] = {
        {ENETDOWN, -119},  {ENETUNREACH, -120}, {ECONNABORTED, -121}, {EISCONN, -122},
        {ENOTCONN, -123},  {ETIMEDOUT, -124},   {ECONNREFUSED, -125}, {ECONNRESET, -126},
        {0, -126},
    };
    // The number 0 is no socket error and gives -126, the same code as ECONNRESET, so that code
    // alone does not prove a reset.
    for (auto [e, r] : aCases)
        EXPECT_EQ(MapSocketError(e), r) << e;
    char aBuf[64];
    EXPECT_EQ(GetSystemErrorString(ECONNREFUSED, aBuf, sizeof aBuf), 0);
    EXPECT_STREQ(aBuf, "Connection refused");
    // For an unknown number the buffer is still filled, with a fixed text, so callers can print it
    // despite the -1.
    EXPECT_EQ(GetSystemErrorString(99999, aBuf, sizeof aBuf), -1);
    EXPECT_STREQ(aBuf, "FormatMessage() failed");
}

TEST(ComObject, ErrorEventTextsOfTheSink)
{
    TReadFunc f;
    TTcpClientSocket s(f);
    int iCode = ECONNREFUSED;
    f.ClientSocketError(s, TSocketErrorKind::eeConnect, iCode);
    // The code is passed by reference, and the sink sets it to 0 once it has stored the error.
    EXPECT_EQ(iCode, 0);
    EXPECT_EQ(f.GetSocketError(), ERR_COM_SOCKET_CONNECTION_REFUSED);
    EXPECT_EQ(f.GetErrorStr(), "Error code=" + std::to_string(ECONNREFUSED) + "  Error string=Connection refused");
    // A failed connect also ends the wait; otherwise a caller would sit out the full time-out
    // after a refusal.
    EXPECT_TRUE(f.WaitForConnect(0));
    iCode = 0;
    f.ClientSocketError(s, TSocketErrorKind::eeGeneral, iCode);
    EXPECT_EQ(f.GetSocketError(), ERR_COM_UNKNOWN_SOCKET_ERROR);
    // The text of the earlier refusal must not remain beside the new error.
    EXPECT_EQ(f.GetErrorStr(), "");
    // The connect event clears the error.
    f.ClientSocketConnect(s);
    EXPECT_EQ(f.GetSocketError(), 0);
    EXPECT_EQ(f.GetSocketConnected(), SOCKET_CONNECT);
}
