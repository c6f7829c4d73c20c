// Plausible, slowly changing weather values for the simulated sensors, chosen by what a value's name or unit says
// it measures (German and English names of the definition files).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "SimLine.h"

namespace velmo {

enum class TSimQuantity {
    enGeneric,
    enWindSpeed,
    enWindDirection,
    enTemperature,
    enDewPoint,
    enHumidity,
    enAbsHumidity,
    enPressure,
    enPrecipStatus,
    enPrecipIntensity,
    enPrecipAmount,
    enPrecipType,
    enBrightness,
    enBrightnessDir,
    enRadiation,
    enStatus,
    enSupply,
    enLifeCounter,
    enDate,
    enTime,
    enLongitude,
    enLatitude,
    enAltitude,
    enSunElevation,
    enSunAzimuth,
    enAngle,
    enVoltage,
};

TSimQuantity ClassifyQuantity(std::string_view sName, std::string_view sUnit);

class TSimWeather {
public:
    explicit TSimWeather(uint32_t uSeed);
    // The value of a quantity at Now in the unit the name implies (m/s, °, °C, %, hPa, mm/h, mm, lux, W/m², V, ms).
    double Value(TSimQuantity Q, TSimTime Now) const;
    // Date as YYMMDD and time as HHMMSS (local time), the form the sensors put into their registers.
    static uint32_t DateNumber();
    static uint32_t TimeNumber();

private:
    double Wave(double dPeriodS, double dPhase, TSimTime Now) const;
    uint32_t uSeed;
    TSimTime tStart;
};

}  // namespace velmo
