#include <dlfcn.h>
#include <gtest/gtest.h>

#include "devicedefs/Errors.h"
#include "transport/ComObject.h"
#include "transport/Tick.h"

using namespace velmo;

namespace {

std::string FakePath(const char* sVariant)
{
    return std::string(FAKE_CALIB_DIR) + "/EZCalibrationAPI_" + sVariant + ".so";
}

// Steers the fake library loaded by the object under test (same file, same handle).
class FakeControl {
public:
    FakeControl() : h(dlopen(FakePath("Full").c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~FakeControl()
    {
        if (h)
            dlclose(h);
    }
    template <typename F>
    F Fn(const char* s)
    {
        return reinterpret_cast<F>(dlsym(h, s));
    }
    void SetResults(int a, int b, int c, int d, int e, int f)
    {
        Fn<void (*)(int, int, int, int, int, int)>("FakeCalib_SetResults")(a, b, c, d, e, f);
    }
    void SetReply(const char* s, int iDelay = 0) { Fn<void (*)(const char*, int)>("FakeCalib_SetReply")(s, iDelay); }
    int LastReadCap() { return Fn<int (*)()>("FakeCalib_LastReadCap")(); }
    int64_t WriteToReadMs() { return Fn<int64_t (*)()>("FakeCalib_WriteToReadMs")(); }
    std::string LastWrite() { return Fn<const char* (*)()>("FakeCalib_LastWrite")(); }
    std::string OpenName() { return Fn<const char* (*)()>("FakeCalib_OpenName")(); }
    int OpenParam() { return Fn<int (*)()>("FakeCalib_OpenParam")(); }
    void* h;
};

}  // namespace

TEST(CalibrationLibrary, MissingEntryPointsAndLoadFailure)
{
    const std::pair<const char*, int> aCases[] = {
        {"Full", 0},
        {"NoOpen", ERROR_COM_OBJECT_EZCALIBRATION_API_GETPROCADDRESS_OPEN_FAILED},
        {"NoClose", ERROR_COM_OBJECT_EZCALIBRATION_API_GETPROCADDRESS_CLOSE_FAILED},
        {"NoWrite", ERROR_COM_OBJECT_EZCALIBRATION_API_GETPROCADDRESS_WRITE_FAILED},
        {"NoRead", ERROR_COM_OBJECT_EZCALIBRATION_API_GETPROCADDRESS_READ_FAILED},
        {"NoInit", ERROR_COM_OBJECT_EZCALIBRATION_API_GETPROCADDRESS_INIT_FAILED},
        {"NoUninit", ERROR_COM_OBJECT_EZCALIBRATION_API_GETPROCADDRESS_UNINIT_FAILED},
        {"NoProgramMode", ERROR_COM_OBJECT_EZCALIBRATION_API_GETPROCADDRESS_PROGRAMMODE_FAILED},
        {"NoDefaultInit", ERROR_COM_OBJECT_EZCALIBRATION_API_GETPROCADDRESS_DEFINIT_FAILED},
        {"Missing", ERROR_COM_OBJECT_INIT_EZCALIBRATION_API_FAILED},
    };
    for (const auto& [sVariant, iResult] : aCases) {
        SCOPED_TRACE(sVariant);
        TMyComObject o(FakePath(sVariant), "COM-Object", 1000);
        EXPECT_EQ(o.Open(), iResult);
        // A library with a hole is not kept: nothing can call into the missing entry point.
        EXPECT_EQ(o.Is_Int_EZCalibrationApiDll(), iResult == 0);
        EXPECT_EQ(o.OpenEZCalibrationAPI(), 0);
        EXPECT_EQ(o.IsComOpen(), iResult == 0);
    }
}

TEST(CalibrationLibrary, InitialiseOpenAndCloseResults)
{
    FakeControl fake;
    ASSERT_NE(fake.h, nullptr);
    struct Case {
        int iInit, iOpen, iClose, iUninit;
        int iOpenResult, iCloseResult;
        bool bInitialised;
    };
    const Case aCases[] = {
        {0, 0, 0, 0, 0, 0, true},
        {7, 0, 0, 0, 7, 0, false},  // EZCInitialize's own code is passed on
        {0, 3, 0, 0, ERROR_COM_OBJECT_EZCALIBRATION_API_OPEN_FAILED, 0, true},
        {0, 0, 1, 0, 0, ERROR_COM_OBJECT_EZCALIBRATION_API_CLOSE_FAILED, true},
        {0, 0, 0, 1, 0, ERROR_COM_OBJECT_EZCALIBRATION_API_UNINIT_FAILED, true},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(testing::Message() << c.iInit << c.iOpen << c.iClose << c.iUninit);
        fake.SetResults(c.iInit, c.iOpen, 0, 0, c.iClose, c.iUninit);
        TMyComObject o(FakePath("Full"), "COM-Object", 1000);
        ASSERT_EQ(o.Open(), 0);
        EXPECT_FALSE(o.IsComOpen());  // loaded, not yet initialised
        EXPECT_EQ(o.OpenEZCalibrationAPI(), c.iOpenResult);
        EXPECT_EQ(o.IsComOpen(), c.bInitialised);
        if (c.iOpenResult == 0) {
            EXPECT_EQ(fake.OpenName(), "");
            EXPECT_EQ(fake.OpenParam(), 0xFFFF);
        }
        EXPECT_EQ(o.CloseEZCalibrationAPI(), c.iCloseResult);
        EXPECT_EQ(o.Is_Int_EZCalibrationApiDll(), c.iCloseResult != 0);
        fake.SetResults(0, 0, 0, 0, 0, 0);
    }
}

TEST(CalibrationLibrary, WriteReadPauseCapAndCarriageReturn)
{
    FakeControl fake;
    fake.SetResults(0, 0, 0, 0, 0, 0);
    TMyComObject o(FakePath("Full"), "COM-Object", 1000);
    ASSERT_EQ(o.Open(), 0);
    ASSERT_EQ(o.OpenEZCalibrationAPI(), 0);
    EXPECT_EQ(o.GetReadDataEvent(), nullptr);

    ASSERT_TRUE(o.WriteData(reinterpret_cast<const uint8_t*>("CAL1\r"), 5));
    EXPECT_EQ(fake.LastWrite(), "CAL1\r");
    std::vector<uint8_t> aBuf(300, 0);
    uint32_t n = 99;
    int32_t iTimeout = 0;
    // Read 100 ms after the write: it first sleeps the rest of the 500 ms.
    SleepMs(100);
    fake.SetReply("OK 1.25\r");
    EXPECT_EQ(o.ReadData(aBuf.data(), 300, n, iTimeout), 1);
    EXPECT_GE(fake.WriteToReadMs(), 499);
    EXPECT_LT(fake.WriteToReadMs(), 1000);  // not a second pause on top
    EXPECT_EQ(fake.LastReadCap(), EZCALIBRATION_API_DLL_MAX_NUM_BYTES_2_READ);
    EXPECT_EQ(n, 8u);
    EXPECT_EQ(std::string(aBuf.begin(), aBuf.begin() + n), "OK 1.25\r");
    EXPECT_EQ(aBuf[254], 0);  // nothing beyond the cap was touched

    // No carriage return: result 1 with nothing read. A smaller maximum is passed as it is.
    fake.SetReply("NOCR");
    o.ResetWriteDataTickCount();
    EXPECT_EQ(o.ReadData(aBuf.data(), 100, n, iTimeout), 1);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(fake.LastReadCap(), 100);

    // The call's duration is added to the time-out counter.
    fake.SetReply("OK\r", 40);
    iTimeout = 1000;
    EXPECT_EQ(o.ReadData(aBuf.data(), 300, n, iTimeout), 1);
    EXPECT_GE(iTimeout, 1040);

    // A failing read gives -112; when it took no measurable time it counts 25 ms.
    fake.SetReply("OK\r", 0);
    fake.SetResults(0, 0, 0, 9, 0, 0);
    iTimeout = 0;
    EXPECT_EQ(o.ReadData(aBuf.data(), 300, n, iTimeout), ERROR_COM_OBJECT_EZCALIBRATION_API_READ_FAILED);
    EXPECT_TRUE(iTimeout == 25 || iTimeout == 1) << iTimeout;
    // A refused write.
    fake.SetResults(0, 0, 2, 0, 0, 0);
    EXPECT_FALSE(o.WriteData(reinterpret_cast<const uint8_t*>("X"), 1));
    fake.SetResults(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(o.CloseEZCalibrationAPI(), 0);
    EXPECT_EQ(o.ReadData(aBuf.data(), 300, n, iTimeout), ERROR_COM_OBJECT_NO_READ_EVENT);
}

TEST(CalibrationLibrary, CloseKeepsTheLibraryOpeningAnotherChannelReleasesIt)
{
    FakeControl fake;
    fake.SetResults(0, 0, 0, 0, 0, 0);
    TMyComObject o(FakePath("Full"), "COM-Object", 1000);
    ASSERT_EQ(o.Open(), 0);
    ASSERT_EQ(o.OpenEZCalibrationAPI(), 0);
    // The library's session ends with CloseEZCalibrationAPI, not with Close.
    EXPECT_EQ(o.Close(), 0);
    EXPECT_TRUE(o.IsComOpen());
    EXPECT_TRUE(o.WriteData(reinterpret_cast<const uint8_t*>("X\r"), 2));
    EXPECT_EQ(fake.LastWrite(), "X\r");

    // A serial line named in its place (here one whose text is refused) leaves nothing of the library behind.
    EXPECT_EQ(o.Open("COM3,19k2,0,0,8,0,"), ERROR_COM_OBJECT_INIT_SERIAL_FAILED);
    EXPECT_FALSE(o.Is_Int_EZCalibrationApiDll());
    EXPECT_FALSE(o.IsEZCalibrationAPIinitialized());
    EXPECT_FALSE(o.IsComOpen());
    EXPECT_FALSE(o.WriteData(reinterpret_cast<const uint8_t*>("Y\r"), 2));
    EXPECT_EQ(fake.LastWrite(), "X\r");
    EXPECT_EQ(o.CloseEZCalibrationAPI(), 0);
}
