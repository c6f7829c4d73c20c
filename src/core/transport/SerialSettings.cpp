// Serial settings string <-> record (see SerialSettings.h).
#include "transport/SerialSettings.h"

#include <climits>
#include <optional>

#include "devicedefs/TextBytes.h"

namespace velmo {

namespace {

// Strict decimal: optional sign ("+" too), digits only, nothing else.
template <typename T>
bool ParseDecimal(const std::string& s, T& tValue)
{
    const std::optional<T> t = ParseSignedInt<T>(s);
    if (t) tValue = *t;
    return t.has_value();
}

int32_t ToInt32(const std::string& sField)
{
    int32_t iValue = 0;
    if (!ParseDecimal(sField, iValue))
        throw TSerialSettingsConvertError("'" + sField + "' is not a valid integer value");
    return iValue;
}

uint32_t ToTimeout(const std::string& sField)
{
    int64_t iValue = 0;
    if (!ParseDecimal(sField, iValue))
        throw TSerialSettingsConvertError("'" + sField + "' is not a valid integer value");
    return static_cast<uint32_t>(iValue);
}

}  // namespace

SerialSettings String2SerialSettings(const std::string& sSettings, const SerialSettings& tPrev)
{
    SerialSettings t = tPrev;
    t.bOverlappedIO = true;
    t.ReadIntervalTimeout = 0xFFFFFFFF;
    t.ReadTotalTimeoutMultiplier = 0;
    t.ReadTotalTimeoutConstant = 100;
    t.WriteTotalTimeoutMultiplier = 0;
    t.WriteTotalTimeoutConstant = 100;
    t.iFlowControlDtr = 0;
    if (sSettings.size() <= 4)
        return t;
    const size_t uCom = sSettings.find("COM");
    if (uCom == std::string::npos)
        return t;

    std::string sField;
    int iFieldNo = 0;
    for (size_t i = uCom + 3; i < sSettings.size() && iFieldNo < 12; ++i) {
        const char c = sSettings[i];
        if (c != ',') {
            sField += c;
            continue;
        }
        switch (iFieldNo) {
            case 0: {
                const int32_t iPort = ToInt32(sField);
                if (iPort == INT32_MIN)  // port - 1 would not fit
                    throw TSerialSettingsConvertError("'" + sField + "' is not a valid integer value");
                t.iComPort = iPort - 1;
                break;
            }
            case 1: t.iBaudrate = ToInt32(sField); break;
            case 2: t.iParity = ToInt32(sField); break;
            case 3: t.iStopBits = ToInt32(sField); break;
            case 4: t.iDataBits = ToInt32(sField); break;
            case 5: t.iFlowControl = ToInt32(sField); break;
            case 6: {
                // Lenient on purpose: anything that is not a number counts as "on".
                int64_t iValue = 0;
                t.bOverlappedIO = !ParseDecimal(sField, iValue) || iValue == 1;
                break;
            }
            case 7: t.ReadIntervalTimeout = ToTimeout(sField); break;
            case 8: t.ReadTotalTimeoutMultiplier = ToTimeout(sField); break;
            case 9: t.ReadTotalTimeoutConstant = ToTimeout(sField); break;
            case 10: t.WriteTotalTimeoutMultiplier = ToTimeout(sField); break;
            case 11: t.WriteTotalTimeoutConstant = ToTimeout(sField); break;
        }
        sField.clear();
        ++iFieldNo;
    }
    return t;
}

bool TryString2SerialSettings(const std::string& sSettings, SerialSettings& tResult, std::string* psError)
{
    try {
        tResult = String2SerialSettings(sSettings, tResult);
        return true;
    } catch (const TSerialSettingsConvertError& e) {
        if (psError)
            *psError = e.what();
        return false;
    }
}

std::string SerialSettings2String(const SerialSettings& t)
{
    std::string s = "COM" + std::to_string(static_cast<int64_t>(t.iComPort) + 1);
    for (int32_t iValue : {t.iBaudrate, t.iParity, t.iStopBits, t.iDataBits, t.iFlowControl})
        s += "," + std::to_string(iValue);
    s += t.bOverlappedIO ? ",1," : ",0,";
    for (uint32_t uValue : {t.ReadIntervalTimeout, t.ReadTotalTimeoutMultiplier, t.ReadTotalTimeoutConstant,
                            t.WriteTotalTimeoutMultiplier, t.WriteTotalTimeoutConstant})
        s += std::to_string(uValue) + ",";
    return s;
}

}  // namespace velmo
