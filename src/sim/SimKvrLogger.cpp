// Simulated KVR data logger (see SimKvrLogger.h).
#include "SimKvrLogger.h"

#include <fstream>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "KvrDemoConfigText.h"
#include "SimCrc.h"
#include "devicedefs/FormatEntries.h"
#include "logger_config/KvrModel.h"

namespace velmo {

namespace {

// Access codes of the protected command level ("LQ0904") and of the reset ("ON896").
constexpr int64_t KVR_CFG_ACCESS_CODE = 904;
constexpr int64_t KVR_RESET_ACCESS_CODE = 896;
// Longest piece of the configuration text in one "LC1" or "LC2" answer: a text of 300 bytes leaves
// as 120, 120 and 60 bytes, then as empty pieces.
constexpr size_t LC_PIECE_LEN = 120;
constexpr int RESTART_SILENCE_MS = 2000;
// Output word: date DD MM YY with points at the end, time HH MM SS with colons at the end, the HH.MMSS time
// stamp at the beginning, ";" between values, CR after the telegram.
constexpr uint32_t DEFAULT_MM_CFG = 2u | (1u << 3) | (1u << 6) | (1u << 8) | (1u << 10) | (1u << 11) | (1u << 12) |
                                    (2u << 14) | (2u << 18);

// The order is fixed: AdiAnswer picks the parameter by its row in this table, counted from 1. The
// constructor adds "_G" (gain) and "_O" (offset) to each name to form the keys of aCal.
const char* const CAL_PARAMS[] = {"AIN1_BOFF", "AIN1_BON", "AIN2_BOFF", "AIN2_BON", "AIN3_BOFF",
                                  "AIN3_BON",  "PT100",    "RH",        "UBAT",     "UBATC"};
// Converter names of the readings, with the signal source each belongs to.
const std::pair<const char*, int> ADC_NAMES[] = {
    {"ADC CH0/1 (PT100)", 1}, {"ADC CH2/3 (AIN1)", 2}, {"ADC CH4/5 (AIN2)", 3}, {"ADC CH6/7 (AIN3)", 4},
    {"ADC CH4/5 (REL-HUM)", 5}, {"ADC CH6/7 (12V)", 6}, {"ADC CH2/3 (Bat. curr.)", 7}};

// INT64_MIN marks text that is no number, so v is overwritten even when the result is false.
// Callers that ignore the result rely on this marker matching neither an access code nor a
// checksum.
bool ToInt(std::string_view s, int64_t& v)
{
    v = StrToInt64Def(s, INT64_MIN);
    return !s.empty() && v != INT64_MIN;
}

// The logger's checksum of its configuration text: CRC-16/MODBUS over the bytes of every line, line ends not
// counted.
uint16_t ConfigCrc(const TKvrLines& aLines)
{
    // The running value is handed from line to line, so only the sequence of bytes counts, not
    // where the lines break; an empty list gives 0xFFFF.
    uint16_t uCrc = 0xFFFF;
    for (const std::string& sLine : aLines) uCrc = SimCrc16Modbus(sLine, uCrc);
    return uCrc;
}

}  // namespace

// Takes the configuration from the given file or, when there is none or it cannot be read, from
// the built-in demo, and then sets the calibration and input modes to their start values.
TSimKvrLogger::TSimKvrLogger(const TIniDevice& IniDef, const TSimDeviceConfig& DevCfg)
    : TSimVelmoDevice(IniDef, DevCfg), uMmCfg(DEFAULT_MM_CFG), sStore(DevCfg.sLoggerStore), aCalibrator(DevCfg.aCalibrator)
{
    bool bLoaded = false;
    if (!DevCfg.sConfigFile.empty()) {
        bLoaded = ReadKvrCfgTextFile(DevCfg.sConfigFile, aConfig);
        if (!bLoaded) std::fprintf(stderr, "velmo-sim: %s cannot be read, the logger starts with its demo configuration\n", DevCfg.sConfigFile.c_str());
    }
    // The demo: a NimboSensorUS on COM1 and a hygro-thermo sensor on COM2 beside the logger's own channels.
    if (!bLoaded) aConfig = SplitKvrText(KvrDemoConfigText());
    // Needs aConfig to be filled: the device and channel lists are derived from it.
    TakeStoredConfig();
    for (const char* s : CAL_PARAMS) {
        // Gain 1000000 is a factor of 1.0, so together with offset 0 the readings pass unchanged.
        // Every parameter needs both entries, because AdiAnswer fetches them with at(), which
        // throws on a missing key.
        aCal[std::string(s) + "_G"] = "1000000";
        aCal[std::string(s) + "_O"] = "0";
    }
    // These keys are exactly eight characters long; HandleCommand looks them up by the first eight
    // characters of the line.
    for (const char* s : {"AIN1_CFG", "AIN2_CFG", "AIN3_CFG"}) aInputMode[s] = "2";
}

// Worked out afresh from aConfig on each call, so it follows an accepted transfer without a cached
// value to keep in step.
uint16_t TSimKvrLogger::StoredCrc() const { return ConfigCrc(aConfig); }

// The devices, channels and general settings of the stored text: what the telegram, the state page and the
// readings are made of.
void TSimKvrLogger::TakeStoredConfig()
{
    // Must run after every change of aConfig, otherwise the telegram and the readings go on using
    // the channels of the earlier text. The lists are reset before the parser fills them.
    std::string sText;
    for (const std::string& s : aConfig) sText += s + "\r\n";
    DeInitDevDescList(aDevices.data());
    DeInitChDescList(aChannels.data());
    GetDevChaDescListsFromIniString(aDevices.data(), aChannels.data(), sText, &Gen);
}

// The last line gets its separator as well, and the length answered to "LC0" counts them all: the
// lines "AB" and "C" make 5 bytes.
std::string TSimKvrLogger::TransferText() const
{
    std::string s;
    for (const std::string& sLine : aConfig) s += sLine + KVR_LINE_JOIN;
    return s;
}

// Setting the clock changes only the offset, so the logger's time keeps running with the machine's
// clock and that clock is never altered.
std::time_t TSimKvrLogger::LoggerTime() const { return std::time(nullptr) + iClockOffset; }

std::string TSimKvrLogger::MultiLine(const std::string& sHead, const std::vector<std::string>& aLines) const
{
    // Several lines end with an empty line: the client waits for that double line end.
    std::string s = "!" + IdText() + sHead + "\r\n";
    // Each line brings its own line end, so the final one makes the empty line. With no lines at
    // all, the head's line end and the final one still form the double end.
    for (const std::string& l : aLines) s += l + "\r\n";
    return s + "\r\n";
}

std::string TSimKvrLogger::StateAnswer(TSimTime Now) const
{
    std::time_t t = LoggerTime();
    std::tm tm {};
    localtime_r(&t, &tm);
    char aDate[32], aTime[32], aSupply[32];
    std::strftime(aDate, sizeof(aDate), "%d.%m.%y", &tm);
    std::strftime(aTime, sizeof(aTime), "%H:%M:%S", &tm);
    // The supply swings slowly between 12.3 and 12.5 V.
    std::snprintf(aSupply, sizeof(aSupply), "%.1f V", 12.4 + 0.1 * std::sin(std::chrono::duration<double>(Now.time_since_epoch()).count() / 60));
    std::string sSv = aParams.count("SV") ? aParams.at("SV").sValue : "0100";
    // Puts a point before the last two characters: "0100" becomes "V01.00". Shorter values stay as
    // they are.
    if (sSv.size() >= 3) sSv = "V" + sSv.substr(0, sSv.size() - 2) + "." + sSv.substr(sSv.size() - 2);
    std::string sSn = aParams.count("SN") ? aParams.at("SN").sValue : "0";
    // strnlen stops at the size of the field, so a name that fills it without a terminating zero
    // is not read past its end.
    std::string sStation(Gen.uStationName, strnlen(Gen.uStationName, sizeof(Gen.uStationName)));
    // The HW-ID is the first four characters of the serial number, a dash and the rest, with zeros
    // in between until nine characters are reached: "12345678" becomes "1234-05678".
    return MultiLine("LL", {"Station: " + (sStation.empty() ? std::string("KVR") : sStation),
                            "HW-ID: " + sSn.substr(0, 4) + "-" + std::string(sSn.size() < 9 ? 9 - std::min<size_t>(sSn.size(), 9) : 0, '0') + (sSn.size() > 4 ? sSn.substr(4) : std::string()),
                            "SW-Version: " + sSv, std::string("Datum: ") + aDate, std::string("Uhrzeit: ") + aTime,
                            std::string("Speicherung: ") + (bStoreStopped ? "angehalten" : "aktiv"),
                            "Speicherbelegung: " + std::to_string(uMemoryPercent) + " %",
                            std::string("Versorgung: ") + aSupply});
}

// Collects the parts for the head, the values and the tail separately, then joins them in that
// order and adds the frame. With the default word and one channel at 21.5 the result is
// "13.0509;21.5;07.03.24;13:05:09" and a CR.
std::string TSimKvrLogger::Telegram(TSimTime Now) const
{
    const uint32_t w = uMmCfg;
    // The output word is a packed bit field: bits 0-2 date format, 3-5 time format, 6-7 and 8-9
    // their separators, 10 and 11 their place, 12 and 13 the HH.MMSS stamp and its place, 14-17
    // the value separator, 18-20 the frame.
    uint32_t uDateFmt = w & 7, uTimeFmt = (w >> 3) & 7, uDateSep = (w >> 6) & 3, uTimeSep = (w >> 8) & 3;
    bool bDateEnd = w & 1024, bTimeEnd = w & 2048, bTavix = w & 4096, bTavixEnd = w & 8192;
    uint32_t uSep = (w >> 14) & 15, uFrame = (w >> 18) & 7;
    const char* SEPS[] = {"", " ", ";", ",", "\t"};
    // Selectors above 4 have no entry in SEPS and mean no separator, like 0.
    std::string sSep = uSep <= 4 ? SEPS[uSep] : "";
    std::time_t t = LoggerTime();
    std::tm tm {};
    localtime_r(&t, &tm);
    char a[64];
    // Formats other than 1 and 2 return an empty string, which leaves the date out of the
    // telegram. The buffer a is shared by all parts; each is copied into a string before the next
    // one overwrites it.
    auto Date = [&]() -> std::string {
        char c = uDateSep == 1 ? '.' : ' ';
        if (uDateFmt == 1) std::snprintf(a, sizeof(a), "%02d%c%02d%c%02d", tm.tm_year % 100, c, tm.tm_mon + 1, c, tm.tm_mday);
        else if (uDateFmt == 2) std::snprintf(a, sizeof(a), "%02d%c%02d%c%02d", tm.tm_mday, c, tm.tm_mon + 1, c, tm.tm_year % 100);
        else return {};
        return a;
    };
    // Format 3 adds a constant "000" field after the seconds and format 4 is the same in reverse
    // order; format 0 and those above 4 leave the time out.
    auto Time = [&]() -> std::string {
        char c = uTimeSep == 1 ? ':' : ' ';
        if (uTimeFmt == 1) std::snprintf(a, sizeof(a), "%02d%c%02d%c%02d", tm.tm_hour, c, tm.tm_min, c, tm.tm_sec);
        else if (uTimeFmt == 2) std::snprintf(a, sizeof(a), "%02d%c%02d%c%02d", tm.tm_sec, c, tm.tm_min, c, tm.tm_hour);
        else if (uTimeFmt == 3) std::snprintf(a, sizeof(a), "%02d%c%02d%c%02d%c000", tm.tm_hour, c, tm.tm_min, c, tm.tm_sec, c);
        else if (uTimeFmt == 4) std::snprintf(a, sizeof(a), "000%c%02d%c%02d%c%02d", c, tm.tm_sec, c, tm.tm_min, c, tm.tm_hour);
        else return {};
        return a;
    };
    std::vector<std::string> aHead, aTail, aValues;
    if (bTavix) {
        std::snprintf(a, sizeof(a), "%02d.%02d%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
        (bTavixEnd ? aTail : aHead).push_back(a);
    }
    if (!Date().empty()) (bDateEnd ? aTail : aHead).push_back(Date());
    if (!Time().empty()) (bTimeEnd ? aTail : aHead).push_back(Time());
    for (const ChannelDesc_t& c : aChannels) {
        // Unused and inactive channels leave no gap: the values simply move up, so a value's place
        // depends on which channels are active.
        if (c.uChType == 0 || !c.uActive) continue;
        std::string sName(c.uChName_ger, strnlen(c.uChName_ger, sizeof(c.uChName_ger)));
        std::string sUnit(c.uChUnit_ger, strnlen(c.uChUnit_ger, sizeof(c.uChUnit_ger)));
        // The channel's name and unit decide which simulated quantity it shows; the value is
        // printed with the channel's own decimals, at most six.
        double v = Weather.Value(ClassifyQuantity(sName, sUnit), Now);
        std::snprintf(a, sizeof(a), "%.*f", std::min<int>(c.uPostDigits, 6), v);
        aValues.push_back(a);
    }
    std::string s;
    // The separator is written only once there is text before it, so the telegram never starts
    // with one.
    auto Add = [&](const std::string& x) { s += (s.empty() ? "" : sSep) + x; };
    for (auto& x : aHead) Add(x);
    for (auto& x : aValues) Add(x);
    for (auto& x : aTail) Add(x);
    switch (uFrame) {
    case 1: return "\x02" + s + "\x03";
    case 2: return s + "\r";
    case 3: return s + "\r\n";
    case 4: return s + "\n\r";
    default: return s;
    }
}

// The sources are tried in a fixed order: the reference file (inputs 2 to 4 only), then the
// calibrator list, then the simulated values.
double TSimKvrLogger::PathInput(int iSource, TSimTime Now) const
{
    // What lies at the converter input: PT100 in °C, humidity as mV, the battery in mV and A, the inputs in mV.
    // A reference source on the analogue inputs (the calibration bench) is a file holding its millivolts.
    if (iSource >= 2 && iSource <= 4 && !Cfg.sCalInputFile.empty()) {
        // Opened anew on every call, so a new number in the file counts from the next reading on.
        // If it holds no number, the later sources take over.
        std::ifstream f(Cfg.sCalInputFile);
        double d = 0;
        if (f >> d) return d;
    }
    // The calibrator replaces every path, not just the analogue inputs. The step wraps around:
    // with three values, step 4 applies the second one again.
    if (!aCalibrator.empty()) return aCalibrator[uCalibratorStep % aCalibrator.size()];
    switch (iSource) {
    case 1: return Weather.Value(TSimQuantity::enTemperature, Now);
    case 5: return 10.0 * Weather.Value(TSimQuantity::enHumidity, Now);
    case 6: return 12400.0 + 50.0 * std::sin(std::chrono::duration<double>(Now.time_since_epoch()).count() / 90);
    case 7: return 0.35;
    // Inputs 2, 3 and 4 start from 500, 750 and 1000 mV, which keeps them apart.
    default: return 250.0 * iSource + Weather.Value(TSimQuantity::enVoltage, Now) / 10.0;
    }
}

std::string TSimKvrLogger::AdiAnswer(TSimTime Now) const
{
    std::vector<std::string> aLines;
    char a[64];
    for (const ChannelDesc_t& c : aChannels) {
        // Only channels tied to one of the seven converter paths have a reading here. Unlike in
        // the telegram, inactive channels are listed too.
        if (c.uChType == 0 || c.uAdcChannel < 1 || c.uAdcChannel > 7) continue;
        std::string sName(c.uChName_ger, strnlen(c.uChName_ger, sizeof(c.uChName_ger)));
        std::string sUnit(c.uChUnit_ger, strnlen(c.uChUnit_ger, sizeof(c.uChUnit_ger)));
        // The reading carries the path's gain (millionths) and offset (tenths of µV) as the logger applies them.
        int iRow = c.uAdcChannel == 1 ? 7 : c.uAdcChannel == 5 ? 8 : c.uAdcChannel == 6 ? 9 : c.uAdcChannel == 7 ? 10 : (c.uAdcChannel - 2) * 2 + 1;
        // Inputs 2, 3 and 4 map to rows 1, 3 and 5, the "_BOFF" parameters: channel 3 gives row 3,
        // "AIN2_BOFF". The "_BON" values are stored but do not enter this reading.
        std::string sPar = CAL_PARAMS[iRow - 1];
        double g = StrToInt64Def(aCal.at(sPar + "_G"), 1000000) / 1e6;
        // The offset is stored as an unsigned 32-bit number and read back as signed: 4294967196
        // stands for -100 and adds -0.1 mV.
        double o = static_cast<int32_t>(static_cast<uint32_t>(StrToInt64Def(aCal.at(sPar + "_O"), 0))) * 10 / 10000.0;
        double x = g * PathInput(c.uAdcChannel, Now) + o;
        if (sUnit == "V") x /= 1000.0;                               // the battery path measures mV
        if (sUnit.find('%') != std::string::npos) x /= 10.0;          // humidity: 10 mV per %
        std::snprintf(a, sizeof(a), "%.3f", x);
        aLines.push_back(sName + ": " + a + " " + sUnit);
    }
    return MultiLine("MM ADI", aLines);
}

std::string TSimKvrLogger::AdcAnswer(TSimTime Now) const
{
    std::vector<std::string> aLines;
    char a[96];
    for (auto [sName, iSource] : ADC_NAMES) {
        // The raw path input, without gain and offset. At 250 mV the line shows 8413608 counts
        // (25000 + 8388608) and 2500000.
        double x = PathInput(iSource, Now);
        // Converter counts and the input voltage in tenths of µV.
        std::snprintf(a, sizeof(a), "%s: %lld %lld", sName, std::llround(x * 100.0) + 8388608LL, std::llround(x * 10000.0));
        aLines.push_back(a);
    }
    return MultiLine("MM ADC", aLines);
}

// Tries the logger's own commands by the start of the line and passes the rest to the base class.
// True means handled, which includes refusals, as these are answered as well.
bool TSimKvrLogger::HandleCommand(const std::string& sId, const std::string& sName, const std::string& sParam,
                                  const std::string& sLine, TSimTime Now, std::vector<TSimAnswer>& aOut)
{
    // The answer already carries sName, the first two letters, so the values passed here begin
    // with the rest of the command word: "OP_ST1" answers "STOP_ST1".
    auto Echo = [&](const std::string& sValue) { aOut.push_back({MakeAnswer(sName, sValue), 5}); };
    int64_t v = 0;
    // The logger's commands are case-sensitive: "mm" is the telegram, "MM ADI " a reading.
    if (sLine == "LL") {
        aOut.push_back({StateAnswer(Now), 10});
        return true;
    }
    if (sLine == "mm") {
        aOut.push_back({Telegram(Now), 5});
        return true;
    }
    if (sLine.rfind("mm_CFG", 0) == 0) {
        std::string sVal = sLine.substr(6);
        // Without a value this is a read. A write that is locked or out of range is answered with
        // the unchanged word, which is how the client notices the refusal.
        if (sVal.empty()) {
            Echo("_CFG" + std::to_string(uMmCfg));
        } else if (Unlocked() && ToInt(sVal, v) && v >= 0 && v <= 0xFFFFFFFFll) {
            uMmCfg = static_cast<uint32_t>(v);
            Echo(sParam);
        } else {
            Echo("_CFG" + std::to_string(uMmCfg));
        }
        return true;
    }
    if (sLine.rfind("MM ADI", 0) == 0) {
        aOut.push_back({AdiAnswer(Now), 20});
        return true;
    }
    if (sLine.rfind("MM ADC", 0) == 0) {
        aOut.push_back({AdcAnswer(Now), 20});
        ++uCalibratorStep;  // the technician sets the calibrator to its next value
        return true;
    }
    if (sLine.rfind("LQ", 0) == 0 || sLine.rfind("KY", 0) == 0) {
        // The key of the protected level; "KY" with the logger's code is the same as "LQ".
        ToInt(sParam, v);
        // The logger's code is translated into the key the base class knows. Anything else locks
        // again, text that is no number included. The echo is the same in both cases.
        if (v == KVR_CFG_ACCESS_CODE) SetParam("KY", "769");
        else Lock();
        Echo(sParam);
        return true;
    }
    if (sLine.rfind("ON", 0) == 0) {
        // Any other value takes the reset permission away again. It is separate from the protected
        // level, so "LQ" alone does not allow a reset.
        bResetKey = ToInt(sParam, v) && v == KVR_RESET_ACCESS_CODE;
        Echo(sParam);
        return true;
    }
    if (sLine.rfind("MD", 0) == 0) {
        Lock();
        bResetKey = false;
        Echo(sParam);
        return true;
    }
    if (sLine.rfind("RS", 0) == 0) {
        if (!bResetKey || sParam != "1") {
            Echo("0");
            return true;
        }
        // The answer is queued before Restart begins the silent time, which drops arriving bytes
        // but not answers already in aOut. Restart also clears bResetKey, so each reset needs its
        // code again.
        Echo(sParam);
        Restart(Now);
        return true;
    }
    if (sLine.rfind("STOP_ST", 0) == 0) {
        std::string sVal = sLine.substr(7);
        if (Unlocked() && (sVal == "0" || sVal == "1")) bStoreStopped = sVal == "1";
        // Reports the state after the command, so a read, a refused write and an accepted one are
        // answered alike.
        Echo(std::string("OP_ST") + (bStoreStopped ? "1" : "0"));
        return true;
    }
    if (sLine.rfind("DEL_MEM", 0) == 0) {
        // Only the exact line "DEL_MEM1" deletes, and only when unlocked; everything else that
        // starts with "DEL_MEM" gets a 0.
        if (Unlocked() && sLine == "DEL_MEM1") {
            uMemoryPercent = 0;
            // Deleting takes the logger a while; its answer is this line of its own.
            aOut.push_back({"!!! ALL ARCHIVES DELETED !!!\r", 800});
        } else {
            Echo("L_MEM0");
        }
        return true;
    }
    // A bare "DD" or "ZZ" carries nothing to set and goes on to the base class.
    if ((sLine.rfind("DD", 0) == 0 || sLine.rfind("ZZ", 0) == 0) && sLine.size() > 2) {
        if (!Unlocked() || !ToInt(sParam, v) || v < 0) {
            Echo("?");
            return true;
        }
        // Starts from the current logger time, so "DD" keeps the time of day and "ZZ" keeps the
        // date.
        std::time_t t = LoggerTime();
        std::tm tm {};
        localtime_r(&t, &tm);
        if (sLine[0] == 'D') {
            // Date as (year - 2000) * 10000 + month * 100 + day.
            tm.tm_year = static_cast<int>(v / 10000) + 100;
            // tm counts months from 0 and years from 1900: 240307 gives tm_year 124, tm_mon 2 and
            // tm_mday 7.
            tm.tm_mon = static_cast<int>(v / 100 % 100) - 1;
            tm.tm_mday = static_cast<int>(v % 100);
        } else {
            // Same packing for the time: 130509 is 13:05:09. Negative input was refused above, so
            // no part can be negative.
            tm.tm_hour = static_cast<int>(v / 10000);
            tm.tm_min = static_cast<int>(v / 100 % 100);
            tm.tm_sec = static_cast<int>(v % 100);
        }
        bool bValid = tm.tm_mon >= 0 && tm.tm_mon < 12 && tm.tm_mday >= 1 && tm.tm_mday <= 31 && tm.tm_hour < 24 &&
                      tm.tm_min < 60 && tm.tm_sec < 60;
        if (bValid) {
            // Lets mktime work out daylight saving for the new date; the flag of the old date
            // could shift the clock by an hour.
            tm.tm_isdst = -1;
            iClockOffset = static_cast<long long>(std::mktime(&tm)) - std::time(nullptr);
            Echo(sParam);
        } else {
            Echo("?");
        }
        return true;
    }
    // Reading goes "LC0" (length), "LC1" (first piece), then "LC2" until a piece is empty. Writing
    // goes BEGIN CFG, data packets, END CFG with the checksum. The named commands must be tested
    // before the data branch, because they start with a blank too and would be stored as text.
    if (sLine.rfind("LC", 0) == 0) {
        std::string sArg = sLine.substr(2);
        if (sArg.empty()) {
            // The whole configuration at once, one line each, as the terminal reads it.
            aOut.push_back({MultiLine("LC", aConfig), 20});
        } else if (sArg == "0") {
            Echo(std::to_string(TransferText().size() + (sStore == "badlength" ? 7 : 0)));
        } else if (sArg == "1" || sArg == "2") {
            // "LC1" always starts over and "LC2" continues where the last piece ended, so a lost
            // piece can only be had again by starting from "LC1".
            if (sArg == "1") uReadPos = 0;
            std::string sText = TransferText();
            std::string sPiece = uReadPos < sText.size() ? sText.substr(uReadPos, LC_PIECE_LEN) : std::string();
            uReadPos += sPiece.size();
            Echo(sPiece);
        } else if (sArg == " READ CRC CFG") {
            // The cast keeps the altered checksum within 16 bits: 65535 + 1 becomes 0.
            Echo(std::to_string(static_cast<uint16_t>(StoredCrc() + (sStore == "badcrc" ? 1 : 0))));
        } else if (sArg == " BEGIN CFG") {
            // New text is gathered in aIncoming, and the stored one stays in use until END CFG
            // accepts it. Clearing here removes what an abandoned transfer left behind.
            bWriting = Unlocked();
            aIncoming.clear();
            Echo(bWriting ? sArg : " LOCKED");
        } else if (sArg.rfind(" END CFG", 0) == 0) {
            uint16_t uCrc = ConfigCrc(aIncoming);
            // -1, like ToInt's marker for text that is no number, lies outside 0 to 65535 and so
            // can never match the computed checksum.
            int64_t iSent = -1;
            ToInt(sArg.substr(8), iSent);
            // The text is taken only when its checksum is right; the answer names the checksum the logger found.
            if (sStore == "refuse") {
                bWriting = false;
                Echo(" ERR CRC");  // "!00LC ERR CRC": the old text stays
                return true;
            }
            if (bWriting && iSent == uCrc) {
                aConfig = aIncoming;
                // Altered after the check, so END CFG still names the matching checksum; the
                // difference shows only when the text or its checksum is read back.
                if (sStore == "alter" && !aConfig.empty()) aConfig.back() += "9";
                TakeStoredConfig();
            }
            // Every END CFG closes the transfer, a failed one too; another try has to start with
            // BEGIN CFG.
            bWriting = false;
            Echo(" END CFG " + std::to_string(uCrc));
        } else if (!sArg.empty() && sArg[0] == ' ' && bWriting) {
            // One packet may hold several lines. What follows the last separator counts as a
            // complete line, so a line cannot run on into the next packet, and a trailing
            // separator adds an empty line.
            std::string sData = sArg.substr(1);
            size_t p = 0, q;
            while ((q = sData.find(KVR_LINE_JOIN, p)) != std::string::npos) {
                aIncoming.push_back(sData.substr(p, q - p));
                p = q + 1;
            }
            aIncoming.push_back(sData.substr(p));
            Echo(sParam);
        } else {
            // Reached by data packets outside an open transfer and by arguments that no branch
            // knows.
            Echo(" LOCKED");
        }
        return true;
    }
    if (sLine.size() >= 8 && aInputMode.count(sLine.substr(0, 8))) {
        std::string sKey = sLine.substr(0, 8), sVal = sLine.substr(8);
        if (sVal.empty()) {
            // The answer needs the command without its first two letters: for "AIN1_CFG" these six
            // characters are "N1_CFG", followed by the mode.
            Echo(sParam.substr(0, 6) + aInputMode[sKey]);
        } else if (Unlocked() && (sVal == "1" || sVal == "2")) {
            aInputMode[sKey] = sVal;
            Echo(sParam);
        } else {
            Echo(sParam.substr(0, 6) + aInputMode[sKey]);
        }
        return true;
    }
    for (auto& [sKey, sValue] : aCal) {
        if (sLine.rfind(sKey, 0) != 0) continue;
        // What follows the key is the value, with or without one blank before it: "PT100_G
        // 1050000" and "PT100_G1050000" are the same.
        std::string sVal = sLine.substr(sKey.size());
        if (!sVal.empty() && sVal[0] == ' ') sVal.erase(0, 1);
        if (sKey.size() >= 2 && (sVal.empty() || std::isdigit(static_cast<unsigned char>(sVal[0])))) {
            // A write needs the unlocked level and 32 unsigned bits. Storing the parsed number
            // drops leading zeros; otherwise the old value stays and is what the answer shows.
            if (!sVal.empty() && Unlocked() && ToInt(sVal, v) && v >= 0 && v <= 0xFFFFFFFFll) sValue = std::to_string(v);
            // Read and write are answered alike: the parameter's name, a blank and its value.
            aOut.push_back({MakeAnswer(sName, sKey.substr(2) + " " + sValue), 5});
            return true;
        }
    }
    // Whatever no branch above has claimed is left to the general sensor protocol.
    return TSimVelmoDevice::HandleCommand(sId, sName, sParam, sLine, Now, aOut);
}

void TSimKvrLogger::OnBytes(std::string_view sBytes, const TLineHeard& Heard, TSimTime Now, std::vector<TSimAnswer>& aOut)
{
    // Bytes arriving in the silent time are dropped, not kept for later, so a client must repeat
    // its request.
    if (Now < tSilentUntil) return;  // still starting up
    TSimVelmoDevice::OnBytes(sBytes, Heard, Now, aOut);
}

void TSimKvrLogger::Restart(TSimTime Now)
{
    TSimVelmoDevice::Restart(Now);
    // An open transfer and the reset permission end with a restart. The stored configuration,
    // clock offset, calibration values and output word are not touched here and survive it.
    bResetKey = false;
    bWriting = false;
    tSilentUntil = Now + std::chrono::milliseconds(RESTART_SILENCE_MS);
}

}  // namespace velmo
