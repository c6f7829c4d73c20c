// A stand-in calibration library with the eight entry points; FakeCalib_* let the tests steer and observe it.
// Built once per missing entry point (FAKE_VARIANT_No...).
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

// C linkage keeps the plain names, so the entry points can be looked up by name; default
// visibility exports them even when the build hides symbols.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int iInitResult = 0, iOpenResult = 0, iWriteResult = 0, iReadResult = 0, iCloseResult = 0, iUninitResult = 0;
int iReadDelayMs = 0;
std::string sReply = "OK\r";
std::string sLastWrite;
// Tells an open that never happened ("?") from one with a null name ("(null)").
std::string sOpenName = "?";
int iOpenParam = 0;
int iLastReadCap = -1;
int64_t iLastWriteMs = 0, iLastReadMs = 0;

// The steady clock does not jump when the system time is set, so differences hold.
int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

EXPORT void FakeCalib_SetResults(int iInit, int iOpen, int iWrite, int iRead, int iClose, int iUninit)
{
    iInitResult = iInit;
    iOpenResult = iOpen;
    iWriteResult = iWrite;
    iReadResult = iRead;
    iCloseResult = iClose;
    iUninitResult = iUninit;
}
// s must not be null, as it is assigned to a std::string.
EXPORT void FakeCalib_SetReply(const char* s, int iDelayMs)
{
    sReply = s;
    iReadDelayMs = iDelayMs;
}
// The pointer holds only until the next write changes the string.
EXPORT const char* FakeCalib_LastWrite() { return sLastWrite.c_str(); }
EXPORT const char* FakeCalib_OpenName() { return sOpenName.c_str(); }
EXPORT int FakeCalib_OpenParam() { return iOpenParam; }
EXPORT int FakeCalib_LastReadCap() { return iLastReadCap; }
// Milliseconds between the last write and the read that followed it.
EXPORT int64_t FakeCalib_WriteToReadMs() { return iLastReadMs - iLastWriteMs; }

#ifndef FAKE_VARIANT_NoInit
EXPORT int EZCInitialize() { return iInitResult; }
#endif
#ifndef FAKE_VARIANT_NoOpen
EXPORT int EZCOpenA(const char* sName, int iParam)
{
    sOpenName = sName ? sName : "(null)";
    iOpenParam = iParam;
    return iOpenResult;
}
#endif
#ifndef FAKE_VARIANT_NoWrite
EXPORT int EZCWriteCalibrationData(uint8_t* pbBuf, int iSize)
{
    sLastWrite.assign(reinterpret_cast<const char*>(pbBuf), static_cast<size_t>(iSize));
    iLastWriteMs = NowMs();
    return iWriteResult;
}
#endif
#ifndef FAKE_VARIANT_NoRead
EXPORT int EZCReadCalibrationData(uint8_t* pbBuf, int iSize)
{
    // Taken before the delay, so iReadDelayMs does not count in FakeCalib_WriteToReadMs.
    iLastReadMs = NowMs();
    iLastReadCap = iSize;
    if (iReadDelayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(iReadDelayMs));
    // A failing read still takes its delay but leaves the buffer untouched.
    if (iReadResult != 0)
        return iReadResult;
    // Fills the space after the reply with 'x' instead of zeros: "OK\r" with iSize 8 gives
    // "OK\rxxxxx". A reply longer than iSize is cut.
    memset(pbBuf, 'x', static_cast<size_t>(iSize));
    memcpy(pbBuf, sReply.data(), std::min(sReply.size(), static_cast<size_t>(iSize)));
    return 0;
}
#endif
#ifndef FAKE_VARIANT_NoClose
EXPORT int EZCClose() { return iCloseResult; }
#endif
#ifndef FAKE_VARIANT_NoUninit
EXPORT int EZCUninitialize() { return iUninitResult; }
#endif
#ifndef FAKE_VARIANT_NoProgramMode
// Does nothing; only the presence of the symbol matters here.
EXPORT void EZ_Program_Mode() {}
#endif
#ifndef FAKE_VARIANT_NoDefaultInit
EXPORT void EZCDefaultInit() {}
#endif
