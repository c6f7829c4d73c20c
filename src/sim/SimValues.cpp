// Weather model of the simulator (see SimValues.h).
#include "SimValues.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>

namespace velmo {

namespace {

// Turns the name and unit of a measured value into a quantity and computes a plausible reading for
// it. ClassifyQuantity picks the enumerator from parts of the text, and TSimWeather::Value
// combines it with a time into a number built on Wave. The state is the seed and the start time,
// both set in the constructor, so readings depend on the time passed in, while date and time of
// day come from the system clock. Quantities that belong together use the same wave and therefore
// agree with each other.
std::string Lower(std::string_view s)
{
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

bool Has(const std::string& s, std::string_view sPart) { return s.find(sPart) != std::string::npos; }

}  // namespace

// The first match wins, so special names are tested before the general ones they contain.
// "Taupunkttemperatur" has to meet the dew point test before the temperature test, and "abs.
// Feuchte" the absolute humidity test before plain "feuchte".
TSimQuantity ClassifyQuantity(std::string_view sName, std::string_view sUnit)
{
    std::string n = Lower(sName), u = Lower(sUnit);
    using Q = TSimQuantity;
    // Comes before the general status test, or "Niederschlagstatus" would be taken for a device
    // status, which reads 0.
    if (Has(n, "status") && (Has(n, "niederschlag") || Has(n, "precip"))) return Q::enPrecipStatus;
    if (Has(n, "fehlerstatus") || Has(n, "error state") || Has(n, "sensorstatus") || Has(n, "status")) return Q::enStatus;
    if (Has(n, "windrichtung") || Has(n, "wind direction") || Has(n, "direction of gust")) return Q::enWindDirection;
    if (Has(n, "windgeschw") || Has(n, "windspeed") || Has(n, "wind speed") || Has(u, "m/s")) return Q::enWindSpeed;
    if (Has(n, "taupunkt") || Has(n, "dewpoint") || Has(n, "dew point")) return Q::enDewPoint;
    if (Has(n, "abs. feuchte") || Has(n, "abs. humidity") || Has(u, "g/m")) return Q::enAbsHumidity;
    if (Has(n, "feuchte") || Has(n, "humidity") || Has(u, "%r") || Has(u, "% rel") || Has(u, "%rh")) return Q::enHumidity;
    // The degree sign is looked for as written here and as the single byte B0. That literal is
    // split because \xb0c would be read as one escape.
    if (Has(n, "temperatur") || Has(n, "temperature") || Has(u, "°c") || Has(u, "\xb0" "c")) return Q::enTemperature;
    if (Has(n, "druck") || Has(n, "pressure") || Has(u, "hpa") || Has(u, "mbar")) return Q::enPressure;
    // The word stops before its ending, so "Intensität" matches in any encoding and "intensity"
    // matches too.
    if (Has(n, "intensit") || Has(u, "mm/h")) return Q::enPrecipIntensity;
    if (Has(n, "niederschlagsmenge") || Has(n, "precipitation sum") || Has(u, "mm/d") || u == "[mm]") return Q::enPrecipAmount;
    if (Has(n, "niederschlagsart") || Has(n, "precipitation type") || Has(u, "synop")) return Q::enPrecipType;
    if (Has(n, "niederschlag") || Has(n, "precipitation") || Has(u, "ja/nein") || Has(u, "yes/no")) return Q::enPrecipStatus;
    if (Has(n, "richtung der helligkeit") || Has(n, "direction of brightness")) return Q::enBrightnessDir;
    if (Has(n, "helligkeit") || Has(n, "brightness") || Has(n, "dämmerung") || Has(n, "dawn") || Has(u, "lux")) return Q::enBrightness;
    if (Has(n, "strahlung") || Has(n, "radiation") || Has(u, "w/m")) return Q::enRadiation;
    if (Has(n, "versorgung") || Has(n, "supply")) return Q::enSupply;
    if (Has(n, "life") || Has(n, "betriebszeit") || Has(n, "uptime")) return Q::enLifeCounter;
    if (Has(n, "datum") || Has(n, "date")) return Q::enDate;
    if (Has(n, "uhrzeit") || n == "time" || Has(n, "time ")) return Q::enTime;
    if (Has(n, "längengrad") || Has(n, "l\xe4ngengrad") || Has(n, "longitude")) return Q::enLongitude;
    if (Has(n, "breitengrad") || Has(n, "latitude") || Has(n, "lattitude")) return Q::enLatitude;
    if (Has(n, "höhe") || Has(n, "h\xf6he") || Has(n, "altitude")) return Q::enAltitude;
    if (Has(n, "elevation")) return Q::enSunElevation;
    if (Has(n, "azimut")) return Q::enSunAzimuth;
    // The degree sign alone says little, as wind direction and longitude carry it too, so it is
    // tested after their names.
    if (Has(n, "winkel") || Has(n, "angle") || Has(u, "°") || Has(u, "\xb0")) return Q::enAngle;
    if (Has(u, "mv") || Has(u, "[v]")) return Q::enVoltage;
    return Q::enGeneric;
}

TSimWeather::TSimWeather(uint32_t uSeed) : uSeed(uSeed), tStart(TSimClock::now()) {}

double TSimWeather::Wave(double dPeriodS, double dPhase, TSimTime Now) const
{
    double t = std::chrono::duration<double>(Now - tStart).count();
    // Two incommensurate waves give a slow, non-repeating looking drift.
    double a = 2.0 * M_PI * t / dPeriodS + dPhase + (uSeed % 97) * 0.1;
    // The weights 0.7 and 0.3 keep the result within -1 to 1, so an offset and amplitude in Value
    // are hard limits: 14 + 4 * Wave stays between 10 and 18.
    return 0.7 * std::sin(a) + 0.3 * std::sin(2.71 * a + 1.3);
}

uint32_t TSimWeather::DateNumber()
{
    std::time_t t = std::time(nullptr);
    std::tm tm {};
    localtime_r(&t, &tm);
    // tm_year counts from 1900 and tm_mon from 0: 5 March 2025 gives 25 * 10000 + 3 * 100 + 5 =
    // 250305.
    return static_cast<uint32_t>((tm.tm_year % 100) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday);
}

uint32_t TSimWeather::TimeNumber()
{
    std::time_t t = std::time(nullptr);
    std::tm tm {};
    localtime_r(&t, &tm);
    return static_cast<uint32_t>(tm.tm_hour * 10000 + tm.tm_min * 100 + tm.tm_sec);
}

double TSimWeather::Value(TSimQuantity Q, TSimTime Now) const
{
    using q = TSimQuantity;
    double dT = 14.0 + 4.0 * Wave(900, 0.0, Now);
    // The same wave as the temperature with the opposite sign: humidity falls as it gets warmer
    // and stays between 53 and 77 %.
    double dRH = 65.0 - 12.0 * Wave(900, 0.0, Now);
    switch (Q) {
    case q::enWindSpeed: return std::max(0.0, 4.5 + 2.5 * Wave(120, 1.0, Now));
    // Adding 360 keeps the argument of fmod positive, as fmod keeps the sign of its first operand.
    case q::enWindDirection: return std::fmod(225.0 + 40.0 * Wave(300, 2.0, Now) + 360.0, 360.0);
    case q::enTemperature: return dT;
    case q::enDewPoint: {
        // Magnus formula, so dew point, temperature and humidity stay consistent.
        double g = std::log(dRH / 100.0) + 17.62 * dT / (243.12 + dT);
        // At 14 °C and 65 % g is about 0.529, which gives a dew point near 7.5 °C.
        return 243.12 * g / (17.62 - g);
    }
    case q::enHumidity: return dRH;
    case q::enAbsHumidity: return 216.7 * (dRH / 100.0 * 6.112 * std::exp(17.62 * dT / (243.12 + dT))) / (273.15 + dT);
    case q::enPressure: return 1013.2 + 6.0 * Wave(3600, 0.5, Now);
    // Status, intensity and type share this wave and the threshold 0.6, so intensity is above 0
    // exactly when the status is 1.
    case q::enPrecipStatus: return Wave(1800, 3.0, Now) > 0.6 ? 1.0 : 0.0;
    case q::enPrecipIntensity: return std::max(0.0, (Wave(1800, 3.0, Now) - 0.6) * 5.0);
    // Grows by 0.1 per hour from 1.2, as 3600 s / 36000 = 0.1.
    case q::enPrecipAmount: return 1.2 + std::chrono::duration<double>(Now - tStart).count() / 36000.0;
    case q::enPrecipType: return Wave(1800, 3.0, Now) > 0.6 ? 60.0 : 0.0;
    case q::enBrightness: return std::max(0.0, 18000.0 + 6000.0 * Wave(600, 4.0, Now));
    case q::enBrightnessDir: return 180.0 + 20.0 * Wave(600, 4.5, Now);
    case q::enRadiation: return std::max(0.0, 420.0 + 150.0 * Wave(600, 4.0, Now));
    case q::enStatus: return 0.0;
    case q::enSupply: return 24.1 + 0.1 * Wave(60, 0.0, Now);
    case q::enLifeCounter:
        // The modulus keeps the counter inside an unsigned 32-bit register; it starts again at 0
        // after about 46 days.
        return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(Now - tStart).count() %
                                   4000000000LL);
    case q::enDate: return DateNumber();
    case q::enTime: return TimeNumber();
    case q::enLongitude: return 8.682127;
    case q::enLatitude: return 50.110924;
    case q::enAltitude: return 112.0;
    case q::enSunElevation: return 35.0 + 5.0 * Wave(7200, 0.0, Now);
    case q::enSunAzimuth: return 180.0 + 30.0 * Wave(7200, 1.0, Now);
    case q::enAngle: return 1.5 + 0.5 * Wave(200, 0.0, Now);
    case q::enVoltage: return 1250.0 + 50.0 * Wave(300, 0.2, Now);
    case q::enGeneric: break;
    }
    return 1.0 + 0.1 * Wave(300, 0.0, Now);
}

}  // namespace velmo
