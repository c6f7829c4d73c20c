// Calibration library loader (see CalibrationLibrary.h).
#include "transport/CalibrationLibrary.h"

#include <dlfcn.h>

#include <algorithm>
#include <vector>

#include "devicedefs/Errors.h"
#include "transport/Tick.h"

namespace velmo {

// Recognises the calibration library by its file name, loads it with dlopen and runs it as a
// communication channel. Loading and starting are separate steps: Open only loads the file and
// resolves its functions, and bytes flow once Initialize has succeeded in starting the library.
// Shutdown undoes both in reverse order. The function pointers are valid only while the handle is
// set, so callers check that the library is loaded before using them.
bool IsCalibrationLibraryPath(const std::string& sInterface)
{
    const size_t uSep = sInterface.find_last_of("/\\");
    const std::string sName = uSep == std::string::npos ? sInterface : sInterface.substr(uSep + 1);
    static const std::string sStem = "EZCalibrationAPI";
    // The stem has 16 characters and ".dll" 4, so the minimum of 20 keeps the two from overlapping
    // and the subtraction from going below zero. Text between them is allowed:
    // "EZCalibrationAPI64.dll" matches. The comparison is case-sensitive.
    if (sName.size() >= 20 && sName.compare(0, 16, sStem) == 0 && sName.compare(sName.size() - 4, 4, ".dll") == 0)
        return true;
    return sName.size() >= 19 && sName.compare(0, 16, sStem) == 0 && sName.compare(sName.size() - 3, 3, ".so") == 0;
}

int TCalibrationLibrary::Load(const std::string& sPath)
{
    Unload();
    // Discards any older error text, so that what is read after a failed dlopen belongs to this
    // load.
    dlerror();
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps the
    // library's symbols from serving other libraries.
    DllHandle = dlopen(sPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!DllHandle) {
        const char* s = dlerror();
        sLoadError = s ? s : "";
        return ERROR_COM_OBJECT_INIT_EZCALIBRATION_API_FAILED;
    }
    sLoadError.clear();
    // Ties each exported name to the member that receives its address and to the code returned
    // when it is missing.
    struct TEntry {
        const char* sName;
        void** ppFn;
        int iMissing;
    };
    const TEntry aEntries[] = {
        {"EZCOpenA", reinterpret_cast<void**>(&EZCOpenA), ERROR_COM_OBJECT_EZCALIBRATION_API_GETPROCADDRESS_OPEN_FAILED},
        {"EZCClose", reinterpret_cast<void**>(&EZCClose),
         ERROR_COM_OBJECT_EZCALIBRATION_API_GETPROCADDRESS_CLOSE_FAILED},
        {"EZCWriteCalibrationData", reinterpret_cast<void**>(&EZCWriteCalibrationData),
         ERROR_COM_OBJECT_EZCALIBRATION_API_GETPROCADDRESS_WRITE_FAILED},
        {"EZCReadCalibrationData", reinterpret_cast<void**>(&EZCReadCalibrationData),
         ERROR_COM_OBJECT_EZCALIBRATION_API_GETPROCADDRESS_READ_FAILED},
        {"EZCInitialize", reinterpret_cast<void**>(&EZCInitialize),
         ERROR_COM_OBJECT_EZCALIBRATION_API_GETPROCADDRESS_INIT_FAILED},
        {"EZCUninitialize", reinterpret_cast<void**>(&EZCUninitialize),
         ERROR_COM_OBJECT_EZCALIBRATION_API_GETPROCADDRESS_UNINIT_FAILED},
        {"EZ_Program_Mode", reinterpret_cast<void**>(&EZ_Program_Mode),
         ERROR_COM_OBJECT_EZCALIBRATION_API_GETPROCADDRESS_PROGRAMMODE_FAILED},
        {"EZCDefaultInit", reinterpret_cast<void**>(&EZCDefaultInit),
         ERROR_COM_OBJECT_EZCALIBRATION_API_GETPROCADDRESS_DEFINIT_FAILED},
    };
    // Stops at the first missing name, so the table order decides which code is reported when
    // several are absent. sLoadError stays empty in that case; only a failed dlopen fills it.
    for (const TEntry& e : aEntries) {
        *e.ppFn = dlsym(DllHandle, e.sName);
        if (!*e.ppFn) {
            // Never keep a library with a hole in it: a later call would jump to null.
            Unload();
            return e.iMissing;
        }
    }
    return 0;
}

// Can be called repeatedly, as Load, Shutdown and the destructor do. The pointers are cleared with
// the handle because their targets may be unmapped after dlclose.
void TCalibrationLibrary::Unload()
{
    if (DllHandle)
        dlclose(DllHandle);
    DllHandle = nullptr;
    EZCOpenA = nullptr;
    EZCClose = nullptr;
    EZCWriteCalibrationData = nullptr;
    EZCReadCalibrationData = nullptr;
    EZCInitialize = nullptr;
    EZCUninitialize = nullptr;
    EZ_Program_Mode = nullptr;
    EZCDefaultInit = nullptr;
}

TCalibrationChannel::~TCalibrationChannel()
{
    // After a successful Shutdown the library is already unloaded and this is skipped. EZCClose
    // has to run before Unload, which sets its pointer to null.
    if (tLib.IsLoaded()) {
        tLib.EZCClose();
        tLib.Unload();
    }
}

int TCalibrationChannel::Open(std::string&)
{
    // A reload needs a new Initialize, so IsOpen() stays false even when this returns 0.
    bInitialized = false;
    return tLib.Load(sPath);
}

bool TCalibrationChannel::Write(const uint8_t* pbBuf, int32_t iSize)
{
    if (!IsOpen())
        return false;
    // The library's entry point takes a writable buffer.
    std::vector<uint8_t> aCopy(pbBuf, pbBuf + std::max(iSize, 0));
    return tLib.EZCWriteCalibrationData(aCopy.data(), iSize) == 0;
}

int TCalibrationChannel::Read(uint8_t* pbBuf, uint32_t uMax, uint32_t& uNumBytesRead, bool, TReadTicks tTicks)
{
    if (!IsOpen())
        return ERROR_COM_OBJECT_NO_READ_EVENT;
    // An unsigned difference stays right when the tick counter wraps to 0. If the write was 120 ms
    // ago, the sleep lasts the remaining 380 ms.
    const uint32_t uSince = TickCount() - tTicks.uWriteTick;
    if (uSince < EZCALIBRATION_API_DLL_READ_PAUSE_MS)
        SleepMs(EZCALIBRATION_API_DLL_READ_PAUSE_MS - uSince);
    const uint32_t uCap = std::min<uint32_t>(uMax, EZCALIBRATION_API_DLL_MAX_NUM_BYTES_2_READ);
    // Timing starts after the pause, so the sleep is not added to the time-out count.
    const uint32_t uStart = TickCount();
    const int iResult = tLib.EZCReadCalibrationData(pbBuf, static_cast<int>(uCap));
    const uint32_t uTook = TickCount() - uStart;
    // iTimeoutCnt is a reference inside tTicks, so the sum reaches the caller. A failed call too
    // quick to measure counts as 25, which lets a loop of instant failures still reach its
    // time-out.
    if (uTook != 0)
        tTicks.iTimeoutCnt += static_cast<int32_t>(uTook);
    else if (iResult != 0)
        tTicks.iTimeoutCnt += 25;
    if (iResult != 0)
        return ERROR_COM_OBJECT_EZCALIBRATION_API_READ_FAILED;
    if (pbBuf) {
        uint8_t* pEnd = pbBuf + uCap;
        // The count includes the carriage return: found at index 2, it gives 3 bytes. Without one
        // the count is 0, though the result is still 1.
        uint8_t* pCr = std::find(pbBuf, pEnd, uint8_t{13});
        uNumBytesRead = pCr == pEnd ? 0 : static_cast<uint32_t>(pCr - pbBuf) + 1;
    }
    return 1;
}

int TCalibrationChannel::SetRate(int32_t)
{
    return ERROR_COM_OBJECT_INVALID_INTERFACE;
}

int TCalibrationChannel::Initialize()
{
    const int r = tLib.EZCInitialize();
    if (r != 0)
        return r;
    // Set before EZCOpenA, so IsOpen() is already true if that call fails, and Shutdown is still
    // the way to end the session.
    bInitialized = true;
    char sEmpty[1] = {0};
    if (tLib.EZCOpenA(sEmpty, 0xFFFF) != 0)
        return ERROR_COM_OBJECT_EZCALIBRATION_API_OPEN_FAILED;
    return 0;
}

int TCalibrationChannel::Shutdown()
{
    // Each failure returns before the flag and the handle are touched, so the library stays loaded
    // and Shutdown can be called again.
    if (tLib.EZCClose() != 0)
        return ERROR_COM_OBJECT_EZCALIBRATION_API_CLOSE_FAILED;
    if (tLib.EZCUninitialize() != 0)
        return ERROR_COM_OBJECT_EZCALIBRATION_API_UNINIT_FAILED;
    bInitialized = false;
    tLib.Unload();
    return 0;
}

}  // namespace velmo
