// The found-device record of the device search, its ten-line text block and the article-number helpers. Small on
// purpose: windows and sessions that only list found devices include this, not the interpreter.
#pragma once

#include <cstdint>
#include <string>

#include "devicedefs/Types.h"

namespace velmo {

inline constexpr const char* GENERIC_VELMO_DEVICE = "GENERIC";
inline constexpr const char* RKP27_VELMO_DEVICE = "RKP27";
inline constexpr const char* MZ40_VELMO_DEVICE = "MZ40";
inline constexpr const char* NO_VELMO_DEVICE = "no Velmo device";
inline constexpr const char* VELMO_DEVICE_UNKNOWN = "unknown device";
inline constexpr const char* VELMO_DEVICE_NSX = "NIMBO SENSOR US";
inline constexpr const char* VELMO_DEVICE_NSX_NHTFB = "NIMBO SENSOR US NHTFB";
inline constexpr const char* VELMO_DEVICE_NSX_TFB = "NIMBO SENSOR US TFB";
inline constexpr const char* VELMO_DEVICE_NSX_NH = "NIMBO SENSOR US NH";
inline constexpr const char* VELMO_DEVICE_NSX_WIND = "NIMBO SENSOR US WIND";

// What the device search learned about one device; its text form is the ten-line device block.
struct TAutoDetectDevPara {
    ShortStr sName;
    ShortStr sPort;
    ShortStr sIP_Address;
    ShortStr sIP_Port_No;
    ShortStr sBaudrate;
    ShortStr sId;
    ShortStr sTT;
    ShortStr sFraming;
    ShortStr sArtNo;
    ShortStr sSW_Version;
    TInterpreterName sInterpreter;
    ShortStr sDT;
    int32_t iDatabits = 0;
    int32_t iStopbits = 0;  // 0 = 1, 1 = 1.5, 2 = 2 stop bits
    int32_t iParity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int32_t iRts = 0;       // 0 off, 1 on, 2 handshake, 3 toggle
    int32_t iDtr = 0;       // 0 off, 1 on, 2 handshake
    const void* pPicturePtr = nullptr;  // the device type's picture, owned and set by the found-device list
};

// Parses a device block (consumed) into Res; only lines ended by CR LF count.
void Str2AutoDetectRes(std::string& sRes, TAutoDetectDevPara& Res);
// Empties sName, sPort, sId, sTT, sFraming, sArtNo, sSW_Version, sDT.
void ResetAutoDetectRes(TAutoDetectDevPara& Res);
// 1 when sArtNo is a prefix of the pattern D.DDDD.DD.DDD, else 0.
int32_t IsPartOfArticleNo(const std::string& sArtNo);
std::string GetDeviceName(const std::string& sArtNo);
// The ten-line device block of a found-device record.
std::string AutoDetectRes2Str(const TAutoDetectDevPara& Res);

}  // namespace velmo
