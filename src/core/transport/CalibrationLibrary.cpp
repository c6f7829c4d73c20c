// Calibration library loader (see CalibrationLibrary.h).
#include "transport/CalibrationLibrary.h"

#include <dlfcn.h>

#include "devicedefs/Errors.h"

namespace velmo {

bool IsCalibrationLibraryPath(const std::string& sInterface)
{
    const size_t uSep = sInterface.find_last_of("/\\");
    const std::string sName = uSep == std::string::npos ? sInterface : sInterface.substr(uSep + 1);
    static const std::string sStem = "EZCalibrationAPI";
    if (sName.size() >= 20 && sName.compare(0, 16, sStem) == 0 && sName.compare(sName.size() - 4, 4, ".dll") == 0)
        return true;
    return sName.size() >= 19 && sName.compare(0, 16, sStem) == 0 && sName.compare(sName.size() - 3, 3, ".so") == 0;
}

int TCalibrationLibrary::Load(const std::string& sPath)
{
    Unload();
    dlerror();
    DllHandle = dlopen(sPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!DllHandle) {
        const char* s = dlerror();
        sLoadError = s ? s : "";
        return ERROR_COM_OBJECT_INIT_EZCALIBRATION_API_FAILED;
    }
    sLoadError.clear();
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

}  // namespace velmo
