// Commands through the calibration library: the wait after each write, and the read that starts with a CR.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "../../unit/interpreter/InterpRig.h"

namespace velmo::test {
namespace {

struct LibraryRun {
    uint32_t uSendMs = 0;  // duration of the sending call
    uint32_t uTotalMs = 0;
    TProcessResult iRet = RET_VAL_SUCCESS;
    int32_t iError = 0;
    std::string sPara;
};

LibraryRun RunThroughLibrary(int32_t iWaitAfterWrite, const char* sReply)
{
    LibraryRun r;
    TMyComObject Com(INTERP_FAKE_CALIB, "COM-Object", iWaitAfterWrite);
    EXPECT_EQ(Com.Open(), 0);
    EXPECT_EQ(Com.OpenEZCalibrationAPI(), 0);
    // RTLD_NOLOAD only finds a library that is already loaded, so this must follow
    // OpenEZCalibrationAPI. The handle then refers to the same instance, and the planted reply is
    // the one the communication object reads.
    void* h = dlopen(INTERP_FAKE_CALIB, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(h, nullptr);
    if (!h) return r;
    auto SetReply = reinterpret_cast<void (*)(const char*, int)>(dlsym(h, "FakeCalib_SetReply"));
    auto LastWrite = reinterpret_cast<const char* (*)()>(dlsym(h, "FakeCalib_LastWrite"));
    SetReply(sReply, 0);
    TInterpreterSettings s = VelmoSettings();
    InterpreterClass Ip;
    Ip.Init(&Com, s);
    Ip.Reset();
    uint32_t c = 0;
    const uint32_t t0 = TickCount();
    std::string sSend, sReq, sAuto;
    // The first call only writes the command, so its duration contains the wait after the write.
    r.iRet = Ip.ProcessCmd("SV", -1, false, false, sSend, sReq, sAuto, s, c);
    r.uSendMs = TickCount() - t0;
    EXPECT_EQ(r.iRet, RET_VAL_SEND_CMD);
    EXPECT_STREQ(LastWrite(), "00SV\r");
    // The limit of 10 seconds ends the loop if no final result ever comes.
    while (r.iRet != RET_VAL_SUCCESS && r.iRet != RET_VAL_ERROR && TickCount() - t0 < 10000)
        r.iRet = Ip.ProcessCmd("SV", -1, false, false, sSend, sReq, sAuto, s, c);
    r.uTotalMs = TickCount() - t0;
    r.iError = Ip.GetError();
    r.sPara = Ip.GetParaResult();
    dlclose(h);
    Com.CloseEZCalibrationAPI();
    return r;
}

TEST(InterpreterCalibrationLibrary, WaitsAfterWritingThenReadsTheAnswer)
{
    const LibraryRun r = RunThroughLibrary(200, "!00SV1.23\r");
    EXPECT_EQ(r.iRet, RET_VAL_SUCCESS);
    EXPECT_EQ(r.sPara, "1.23");
    EXPECT_GE(r.uSendMs, 200u);
    // The upper limit shows that the configured 200 ms were used and not the one second that a
    // negative value gives.
    EXPECT_LT(r.uSendMs, 450u);
    EXPECT_GE(r.uTotalMs, 500u);  // the library's own read pause after the write
}

TEST(InterpreterCalibrationLibrary, NegativeWaitMeansOneSecond)
{
    const LibraryRun r = RunThroughLibrary(-5, "!00SV2.00\r");
    EXPECT_EQ(r.iRet, RET_VAL_SUCCESS);
    EXPECT_EQ(r.sPara, "2.00");
    EXPECT_GE(r.uSendMs, 1000u);
}

}  // namespace
}  // namespace velmo::test
