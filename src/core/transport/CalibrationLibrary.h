// The calibration library, loaded at run time with its eight entry points.
// Owned by transport; the communication object drives it.
#pragma once

#include <cstdint>
#include <string>

namespace velmo {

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

}  // namespace velmo
