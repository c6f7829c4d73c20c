// The calibration library, loaded at run time with its eight entry points, and TCalibrationChannel, the library
// as the communication object's channel. Owned by transport.
#pragma once

#include <cstdint>
#include <string>

#include "transport/Channel.h"

namespace velmo {

inline constexpr int32_t EZCALIBRATION_API_DLL_MAX_NUM_BYTES_2_READ = 254;
// Pause between a write to the calibration library and the read of its answer.
inline constexpr uint32_t EZCALIBRATION_API_DLL_READ_PAUSE_MS = 500;

using TEZCOpenA = int (*)(const char* sName, int iParam);
using TEZCClose = int (*)();
using TEZCInitialize = int (*)();
using TEZCUninitialize = int (*)();
using TEZCWriteCalibrationData = int (*)(uint8_t* pbBuf, int iSize);
using TEZCReadCalibrationData = int (*)(uint8_t* pbBuf, int iSize);
using TEZ_Program_Mode = void (*)();
using TEZCDefaultInit = void (*)();

// The file name (after the last '/' or '\') has >= 20 characters whose first 16 and last 4 read
// "EZCalibrationAPI.dll"; ".so" also stands for ".dll" here.
bool IsCalibrationLibraryPath(const std::string& sInterface);

class TCalibrationLibrary {
public:
    TCalibrationLibrary() = default;
    ~TCalibrationLibrary() { Unload(); }
    TCalibrationLibrary(const TCalibrationLibrary&) = delete;
    TCalibrationLibrary& operator=(const TCalibrationLibrary&) = delete;

    // Loads the file and looks up the entry points in the fixed order: 0, -105 load failed, or the code of
    // the first entry point missing (-106 -107 -108 -109 -113 -114 -117 -118; the file is then unloaded).
    // A loaded library is freed first.
    int Load(const std::string& sPath);
    void Unload();
    bool IsLoaded() const { return DllHandle != nullptr; }
    // dlerror() text of the last failed load.
    const std::string& GetLoadError() const { return sLoadError; }

    void* DllHandle = nullptr;
    TEZCOpenA EZCOpenA = nullptr;
    TEZCClose EZCClose = nullptr;
    TEZCWriteCalibrationData EZCWriteCalibrationData = nullptr;
    TEZCReadCalibrationData EZCReadCalibrationData = nullptr;
    TEZCInitialize EZCInitialize = nullptr;
    TEZCUninitialize EZCUninitialize = nullptr;
    TEZ_Program_Mode EZ_Program_Mode = nullptr;
    TEZCDefaultInit EZCDefaultInit = nullptr;

private:
    std::string sLoadError;
};

// The library as a channel: opening loads it, Initialize/Shutdown start and end its session; it carries bytes
// only while loaded and initialised. A read first sleeps out EZCALIBRATION_API_DLL_READ_PAUSE_MS after the
// write, then hands out one answer up to its carriage return and adds the call's time to the time-out count.
// Close leaves it loaded: the library's session ends with Shutdown or the channel's end.
class TCalibrationChannel final : public TChannel {
public:
    static constexpr TInterfaceKind KIND = TInterfaceKind::ikCalibrationLibrary;

    explicit TCalibrationChannel(std::string sLibraryPath) : sPath(std::move(sLibraryPath)) {}
    ~TCalibrationChannel() override;

    TInterfaceKind Kind() const override { return KIND; }
    // TCalibrationLibrary::Load's result.
    int Open(std::string& sErrorStr) override;
    void Close() override {}
    bool IsOpen() const override { return tLib.IsLoaded() && bInitialized; }
    bool Write(const uint8_t* pbBuf, int32_t iSize) override;
    int Read(uint8_t* pbBuf, uint32_t uMax, uint32_t& uNumBytesRead, bool bWait, TReadTicks tTicks) override;
    TEvent* ReceiveEvent() override { return nullptr; }
    int SetRate(int32_t iBaudrate) override;
    bool IsError() const override { return false; }
    std::string ErrorText() const override { return std::string(); }

    bool IsLoaded() const { return tLib.IsLoaded(); }
    bool IsInitialized() const { return bInitialized; }
    // EZCInitialize's own code, or ERROR_COM_OBJECT_EZCALIBRATION_API_OPEN_FAILED (initialised all the same).
    int Initialize();
    // 0 and unloaded, or ERROR_COM_OBJECT_EZCALIBRATION_API_CLOSE_FAILED / _UNINIT_FAILED (stays loaded).
    int Shutdown();

private:
    std::string sPath;
    TCalibrationLibrary tLib;
    bool bInitialized = false;
};

}  // namespace velmo
