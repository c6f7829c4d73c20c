// Simulated Velmo sensor (see SimVelmoDevice.h).
#include "SimVelmoDevice.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>

#include "SimCrc.h"
#include "devicedefs/TextBytes.h"
#include "devicedefs/FormatEntries.h"
#include "devicedefs/IniFile.h"
#include "devicedefs/SafeFile.h"

namespace velmo {

namespace {

// The frame characters of the VELMO protocol. Frame puts them around an outgoing text, and
// HandleVelmo keeps just what stands between them.
constexpr char STX = 0x02, ETX = 0x03;
// Key that NimboSensorUS devices take for the interpreter switch and the firmware update.
constexpr int64_t NIMBO_FAMILY_KEY = 6573;
// Boot loader: how long it asks for an image before the application starts, and how often.
constexpr int BOOT_POLL_MS = 1000;
// The first poll comes 200 ms after entry and the 31st gives up, so the application starts about
// 30.2 s after the boot loader if no image arrives.
constexpr uint32_t BOOT_POLLS = 30;
// Pause after which the receiver's timeout reply is sent while an image is coming in. Ten times
// this, 30 s, abandons the transfer.
constexpr int XMODEM_BLOCK_TIMEOUT_MS = 3000;
// A Modbus RTU frame is complete when 3.5 character times pass; on a pty there is no timing, so a stale partial
// frame is dropped after this long.
constexpr int RTU_STALE_MS = 100;
// Upper bound for the receive buffer in VELMO and Modbus mode. Beyond it the oldest bytes go, so
// that a stream without a terminator cannot grow it without end.
constexpr size_t RX_LIMIT = 8192;
// Quiet time after which the simulated technician restarts a device whose boot loader shares the normal rate.
constexpr int AUTO_RESTART_QUIET_MS = 700;

// The cast to unsigned char is needed because toupper is undefined for negative values, which the
// bytes of umlauts can be where char is signed.
std::string Upper(std::string_view s)
{
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

// Uses INT64_MIN as the mark for "not a number". After a failure v holds that mark, except for an
// empty string, which leaves v as it was; callers can thus keep a preset default when an entry is
// missing.
bool IsNumber(std::string_view s, int64_t& v)
{
    if (s.empty()) return false;
    v = StrToInt64Def(s, INT64_MIN);
    return v != INT64_MIN;
}

std::string Hex2(unsigned v) { return HexText(v & 0xFFu, 2); }

// Bytes a value of a register type occupies on the wire (8-bit types still fill one register).
size_t TypeBytes(uint8_t uType)
{
    // FindReg divides this by two to get the number of registers a value covers, so an unlisted
    // type counts as two registers.
    switch (uType) {
    case 1: case 2: case 3: case 4: return 2;
    case 7: case 8: case 10: return 8;
    default: return 4;
    }
}

// Rate of the line while the boot loader runs, 9600 if the definition gives no positive number.
// CurrentBaud returns it in boot mode, and the automatic restart compares the client's rate with
// it.
uint32_t BootBaud(const TIniDevice& Def)
{
    int64_t v = 0;
    return IsNumber(std::string_view(Def.sBaudrate4Bootloader), v) && v > 0 ? static_cast<uint32_t>(v) : 9600;
}

// The NimboSensorUS value map: register, name, unit, multiplier, type (3 U16 .. 6 S32 as in the register tables).
struct TFamilyReg {
    uint16_t uAddr;
    const char* sName;
    const char* sUnit;
    // The register holds the value times this factor: 21.5 °C with factor 10 is sent as 215.
    int32_t iMult;
    uint8_t uType;
};
// The addresses go up in twos because types 5 and 6 fill two registers. Brightness appears both in
// kLux and in Lux under different addresses. AddRegister skips an address that the definition has
// already defined, so this table just fills gaps.
constexpr TFamilyReg FAMILY_REGS[] = {
    {35001, "Mittelwert Windgeschwindigkeit", "[m/s]", 10, 5}, {35003, "Mittelwert Windrichtung", "[°]", 10, 5},
    {35005, "Lufttemperatur", "[°C]", 10, 6}, {35007, "Gehäuseinnentemperatur", "[°C]", 10, 6},
    {35009, "akustische Temperatur", "[°C]", 10, 6}, {35011, "Lufttemperatur unkorrigiert", "[°C]", 10, 6},
    {35013, "rel. Feuchte", "[% rel.F.]", 10, 5}, {35015, "Taupunkttemperatur", "[°C]", 10, 6},
    {35017, "absoluter Luftdruck", "[hPa]", 100, 5}, {35019, "relativer Luftdruck", "[hPa]", 100, 5},
    {35021, "Helligkeit Nord", "[kLux]", 10, 5}, {35023, "Helligkeit Ost", "[kLux]", 10, 5},
    {35025, "Helligkeit Süd", "[kLux]", 10, 5}, {35027, "Helligkeit West", "[kLux]", 10, 5},
    {35029, "Richtung der Helligkeit", "[°]", 1, 5}, {35031, "Helligkeit Maximalwert", "[kLux]", 10, 5},
    {35033, "Niederschlagstatus", "[ja/nein]", 1, 5}, {35035, "Niederschlagsintensität", "[mm/h]", 1000, 5},
    {35037, "Niederschlagsmenge", "[mm/d]", 100, 5}, {35039, "Niederschlagsart", "[SYNOP]", 1, 5},
    {35041, "Datum", "[]", 1, 5}, {35043, "Uhrzeit", "[]", 1, 5}, {35045, "Längengrad", "[°]", 1000000, 6},
    {35047, "Breitengrad", "[°]", 1000000, 6}, {35049, "Sonnenstand Elevation", "[°]", 10, 6},
    {35051, "Sonnenstand Azimut", "[°]", 10, 6}, {35053, "Höhe über NN", "[m]", 1, 5},
    {35055, "Sensorstatus", "", 1, 5}, {35057, "Sensorversorgung", "", 10, 5}, {35059, "Life-Counter", "[ms]", 1, 5},
    {35061, "Fehlerstatus des letzten Messwerts", "", 1, 5}, {35063, "Helligkeit Nord", "[Lux]", 1, 5},
    {35065, "Helligkeit Ost", "[Lux]", 1, 5}, {35067, "Helligkeit Süd", "[Lux]", 1, 5},
    {35069, "Helligkeit West", "[Lux]", 1, 5}, {35071, "Helligkeit größter Wert", "[Lux]", 1, 5},
    {35073, "MAX Windgeschwindigkeit", "[m/s]", 10, 5}, {35075, "Windrichtung der Boee", "[°]", 10, 5},
    {35077, "abs. Feuchte", "[g/m^3]", 100, 5}, {35079, "rel. Feuchte unkorrigiert", "[% rel.F.]", 10, 5},
    {35081, "Richtung Magnetkompass", "[°]", 10, 5}, {35083, "Helligkeit vekt. Summe", "[Lux]", 1, 5},
    {35085, "Windchill Temperatur", "[°C]", 10, 6}, {35087, "Hitzeindex Temperatur", "[°C]", 10, 6},
};

// Telegram 6 of the family, as the client expects it when the definition brings none.
constexpr const char* FAMILY_TELEGRAM6[] = {
    "Windgeschwindigkeit;[m/s];float;.;35001;ABCD;0;0;", "Windrichtung;[°];float;.;35003;ABCD;0;0;",
    "Lufttemperatur;[°C];float;.;35005;ABCD;0;0;",        "rel. Feuchte;[% rel.F.];float;.;35013;ABCD;0;0;",
    "absoluter Luftdruck;[hPa];float;.;35017;ABCD;0;0;",  "Helligkeit Nord;[Lux];float;.;35021;ABCD;0;0;",
    "Helligkeit Ost;[Lux];float;.;35023;ABCD;0;0;",       "Helligkeit Süd;[Lux];float;.;35025;ABCD;0;0;",
    "Helligkeit West;[Lux];float;.;35027;ABCD;0;0;",      "Helligkeit größter Wert;[Lux];float;.;35031;ABCD;0;0;",
    "Richtung der Helligkeit;[°];float;.;35029;ABCD;0;0;", "Niederschlagstatus;[ja/nein];int;.;35033;ABCD;0;0;",
    "Niederschlagsintensität;[mm/h];float;.;35035;ABCD;0;0;", "Niederschlagsmenge;[mm/d];float;.;35037;ABCD;0;0;",
    "Niederschlagsart;[SYNOP];text;.;35039;ABCD;0;0;",
};

// Decimal places for a value whose format entry gives none. FormatValue also reads a 0 from here
// as "print this quantity as a whole number" in text fields.
int DefaultPostDigits(TSimQuantity Q)
{
    using q = TSimQuantity;
    switch (Q) {
    case q::enPressure: case q::enAbsHumidity: case q::enSupply: return 2;
    case q::enPrecipIntensity: case q::enPrecipAmount: return 3;
    case q::enBrightness: case q::enLifeCounter: case q::enStatus: case q::enPrecipStatus: case q::enPrecipType:
    case q::enDate: case q::enTime: return 0;
    case q::enLongitude: case q::enLatitude: return 6;
    default: return 1;
    }
}

}  // namespace

uint32_t SimBaudFromBr(int64_t iBr)
{
    // The sensors' rate codes (1 = 1200 ... 8 = 115200); a larger number is the rate itself.
    static constexpr uint32_t CODES[] = {0, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    // Code 5 gives 19200, and 19200 gives itself. Numbers between the codes and 110, such as 9,
    // give 0, which callers take as an invalid rate.
    if (iBr >= 1 && iBr < static_cast<int64_t>(std::size(CODES))) return CODES[iBr];
    return iBr >= 110 && iBr <= 4000000 ? static_cast<uint32_t>(iBr) : 0;
}

namespace {
// The reverse of SimBaudFromBr: 19200 becomes 5. A rate without a code, such as 14400, is returned
// as it is, which SimBaudFromBr reads back correctly.
int64_t BrCodeOf(uint32_t uBaud)
{
    for (int64_t i = 1; i <= 8; ++i)
        if (SimBaudFromBr(i) == uBaud) return i;
    return uBaud;
}
}  // namespace

// ---------------------------------------------------------------------------------------------------------------

TSimVelmoDevice::TSimVelmoDevice(const TIniDevice& IniDef, const TSimDeviceConfig& DevCfg)
    : Def(IniDef), Cfg(DevCfg), Weather(static_cast<uint32_t>(std::hash<std::string>{}(DevCfg.sFile)) + DevCfg.iId)
{
    Faults = DevCfg.Faults;
    // Reduces the article number to exactly ten digits: an x counts as 0, other characters are
    // dropped, and the end is cut or filled with zeros. "7310.xx" becomes 7310000000. The family
    // test, the TA parameter and the device identification all rely on this length.
    for (char c : std::string_view(IniDef.sArtNo))
        if (std::isdigit(static_cast<unsigned char>(c)) || c == 'x') sArtDigits += c == 'x' ? '0' : c;
    sArtDigits.resize(10, '0');
    bFamily = sArtDigits.compare(0, 4, "7310") == 0;
    // The definition file is read a second time as plain ini, because the factory section is
    // queried by key here and in BuildParams. It must be loaded before either happens.
    Factory.LoadFromFile(DevCfg.sFile);
    // 0 means that no rate was given. It has to be settled before BuildParams, which derives the
    // BR parameter from it.
    if (Cfg.uBaud == 0) {
        int64_t v = 0;
        Cfg.uBaud = IsNumber(Factory.ReadString("Werkseinstellungen", "Baudrate", "9600"), v) && v > 0
                          ? static_cast<uint32_t>(v) : 9600;
    }
    if (Cfg.sFraming.empty()) Cfg.sFraming = Factory.ReadString("Werkseinstellungen", "Datenformat", "8N1");
    // A definition without an identification number describes a device that is spoken to without
    // an id. HandleVelmo then expects none, and MakeAnswer sends none.
    bHasBusId = !Settings().sIdentifikationsNummer.empty();
    // any name starting with "MODBUS", in any case (the program itself takes only the exact names)
    std::string sInterp = Upper(std::string_view(Settings().sInterpreter));
    bModbusOnly = sInterp.rfind("MODBUS", 0) == 0;
    // This order matters: AddRegister links a register to a parameter just if that parameter
    // already exists in aParams.
    BuildParams();
    BuildRegisters();
    bool bModbus = bModbusOnly || Cfg.sMode == "modbus" || Cfg.sMode == "rtu";
    // Written directly and not through SetParam, which would refuse CI as long as no key has been
    // given.
    aParams["CI"].sValue = bModbus ? "1" : "0";
    iMode = bModbus ? TMode::enModbus : TMode::enVelmo;
    // The lower bound of 100 ms keeps a zero or tiny poll interval from flooding the line. OnTick
    // applies the same bound when it sets the next time.
    if (Settings().bDeviceWithAutoInstValues)
        tNextAutoTele = TSimClock::now() + std::chrono::milliseconds(std::max(100, Settings().iPollIntervall));
}

// Fills aParams in layers: first the commands of the definition, then its factory answers, then
// the parameters that the register map and the protocol need in any case. Later layers may
// overwrite values of earlier ones, so the order of the blocks matters.
void TSimVelmoDevice::BuildParams()
{
    for (const ShortStr& sEntry : Settings().aConfigCmds) {
        TCmdFormatEntry E;
        if (GetCmdFormatEntries(std::string_view(sEntry), E) != 0) continue;
        std::string sName = Upper(std::string_view(E.sBefehl));
        while (!sName.empty() && sName.back() == ' ') sName.pop_back();
        if (sName.empty()) continue;
        // If a command is listed twice, the later entry replaces the values of the earlier one.
        TParam& P = aParams[sName];
        P.sValue = std::string(std::string_view(E.sTypWertStr));
        P.sMin = std::string(std::string_view(E.sMinWertStr));
        P.sMax = std::string(std::string_view(E.sMaxWertStr));
        // A command without any limits only asks for something (software version, serial number).
        P.bReadOnly = P.sMin.empty() && P.sMax.empty();
        // Marks a command the client may send. Entries that exist just to back a register are not
        // marked, and HandleCommand leaves requests for them unanswered.
        P.bListed = true;
    }
    // Creates a parameter if it is missing and otherwise leaves it alone, so a value from the
    // definition outranks the default given here. Callers change the returned entry when they need
    // a value or flag in either case.
    auto Ensure = [this](const std::string& sName, const std::string& sValue) -> TParam& {
        auto [It, bNew] = aParams.try_emplace(sName);
        if (bNew) {
            It->second.sValue = sValue;
            It->second.bReadOnly = false;
        }
        return It->second;
    };
    // Factory answers of the definition ("Antwort SV=0112") are the device's own values.
    for (const auto& [sKey, sValue] : Factory.ReadSectionValues("Werkseinstellungen")) {
        std::string sUp = Upper(sKey);
        // The prefix is twelve characters long and the rest of the key is the register address.
        // RegBytes uses the stored text for quantities the weather model cannot supply.
        if (sUp.rfind("REGISTERWERT", 0) == 0) {
            aFactoryRaw[static_cast<uint16_t>(StrToIntDef(std::string_view(sKey).substr(12), 0))] = sValue;
            continue;
        }
        if (sUp.rfind("ANTWORT ", 0) != 0) continue;
        std::string sWhat = Upper(std::string_view(sKey).substr(8));
        std::string sVal = ParseString(sValue);
        // The suffix is eleven characters long and is cut off, so the answer is stored under the
        // bare command name. HandleCommand sends such texts as they stand, without building a
        // frame around them.
        if (sWhat.size() > 11 && sWhat.substr(sWhat.size() - 11) == " MEHRZEILIG") {
            aFactoryMulti[sWhat.substr(0, sWhat.size() - 11)] = sVal;
            continue;
        }
        if (aParams.count(sWhat)) aParams[sWhat].bListed = true;
        // A known parameter takes the factory answer as its value and stays changeable. An unknown
        // one goes to the fixed answers. TA goes there too, because its parameter is set to the
        // article digits further down.
        if (aParams.count(sWhat) && sWhat != "TA") aParams[sWhat].sValue = sVal;
        else aFactoryAnswers[sWhat] = sVal;
    }
    int64_t iDefId = 0;
    // The factory section comes before the general settings, and a device that speaks nothing but
    // Modbus takes its slave address instead. An id from the command line outranks them all.
    if (!IsNumber(Factory.ReadString("Werkseinstellungen", "Identifikationsnummer", ""), iDefId))
        IsNumber(std::string_view(Settings().sIdentifikationsNummer), iDefId);
    if (bModbusOnly) IsNumber(Factory.ReadString("Werkseinstellungen", "Modbus Slaveadresse", "1"), iDefId);
    int iId = Cfg.iId >= 0 ? Cfg.iId : static_cast<int>(iDefId);
    Ensure("ID", "").sValue = std::to_string(iId);
    // The definition's BR limits say whether the device takes rate codes or rates.
    TParam& Br = Ensure("BR", "");
    int64_t iMax = 0;
    // A BR maximum of 8 means rate codes, one of 115200 means plain rates, and a missing maximum
    // counts as codes. At 19200 the parameter thus reads 5 or 19200.
    bool bCode = !IsNumber(Br.sMax, iMax) || iMax < 110;
    Br.sValue = std::to_string(bCode ? BrCodeOf(Cfg.uBaud) : Cfg.uBaud);
    Ensure("SV", "100").bReadOnly = true;
    Ensure("TA", sArtDigits).bReadOnly = true;
    aParams["TA"].sValue = sArtDigits;  // the definition's TA entry only describes the part selector
    Ensure("TT", std::string(std::string_view(Def.sName))).bReadOnly = !aParams["TT"].sMax.size();
    Ensure("DT", "0");
    // Adding the id to the default gives devices on one bus different serial numbers: id 7 gets
    // 100007.
    std::string sSn = Factory.ReadString("Werkseinstellungen", "Seriennummer", std::to_string(100000 + iId));
    Ensure("SN", sSn).bReadOnly = true;
    aParams["SN"].sValue = sSn;
    Ensure("CI", "0");
    Ensure("FB", "1");
    Ensure("DM", "0");
    // KY has to stay writable in every case, since writing it is what opens the protected
    // parameters.
    Ensure("KY", "0").bReadOnly = false;
    // Values only the factory answers give still back the Modbus registers (45005 = SV).
    for (const char* sName : {"SV", "TT", "DT"}) {
        auto It = aFactoryAnswers.find(sName);
        if (It != aFactoryAnswers.end()) aParams[sName].sValue = It->second;
    }
    // These five can be changed just after a valid key. Limits that are not numbers are cleared,
    // so that the tests for an empty maximum below put usable defaults in their place.
    for (const char* s : {"ID", "BR", "CI", "FB", "DM"}) {
        TParam& P = aParams[s];
        P.bProtected = true;
        P.bReadOnly = false;
        int64_t v = 0;
        if (!IsNumber(P.sMin, v)) P.sMin.clear();
        if (!IsNumber(P.sMax, v)) P.sMax.clear();
    }
    // Without limits a key of any size reaches the comparison in SetParam.
    aParams["KY"].sMin.clear();
    aParams["KY"].sMax.clear();
    if (aParams["ID"].sMax.empty()) aParams["ID"].sMin = "0", aParams["ID"].sMax = "99";
    if (aParams["CI"].sMax.empty()) aParams["CI"].sMin = "0", aParams["CI"].sMax = "1";
    if (aParams["FB"].sMax.empty()) aParams["FB"].sMin = "0", aParams["FB"].sMax = "1";
    // In Modbus mode the id is a slave address up to 247.
    if (bModbusOnly) aParams["ID"].sMin = "1", aParams["ID"].sMax = "247";
}

// Adds a definition entry unless its start address is taken. The first entry wins, which is why
// the built-in holding registers come before the definition and the definition before the family
// table.
void TSimVelmoDevice::AddRegister(const TModbusRTU_RegisterDef& R)
{
    // Addresses from 40000 to 49999 are holding registers, read with function 3. The rest are
    // input registers, read with function 4.
    bool bHolding = R.uRegAddr >= 40000 && R.uRegAddr < 50000;
    auto& aList = bHolding ? aHoldingRegs : aInputRegs;
    for (const TRegDef& D : aList)
        if (D.uAddr == R.uRegAddr) return;
    TRegDef D;
    D.uAddr = R.uRegAddr;
    // An unknown type is treated as type 5 with four bytes. A factor of 0 becomes 1 on the next
    // line, since it would otherwise turn each reading into 0.
    D.uType = R.uDataType >= 1 && R.uDataType <= 10 ? R.uDataType : 5;
    D.iMult = R.iMultiplikator == 0 ? 1 : R.iMultiplikator;
    D.sOrder = std::string(std::string_view(R.sByteOrder));
    D.Q = ClassifyQuantity(std::string_view(R.sName), std::string_view(R.sUnit));
    if (bHolding) {
        std::string sPara = Upper(std::string_view(R.sParaName));
        // A holding register whose parameter does not exist stays unlinked: it reads a simulated
        // value, and writing to it is accepted without effect.
        if (!sPara.empty() && aParams.count(sPara)) D.sParam = sPara;
    }
    aList.push_back(D);
}

void TSimVelmoDevice::BuildRegisters()
{
    // Holding registers every Velmo sensor has; the definition can add more of its own.
    const std::pair<uint16_t, const char*> HOLD[] = {{40001, "FB"}, {40003, "ID"}, {40005, "BR"}, {40007, "SN"},
                                                     {40009, "KY"}, {40011, "DM"}, {40013, "CI"}};
    // Type 5 covers two registers, so ID lies in 40003 and 40004 with the high word first.
    for (auto [uAddr, sParam] : HOLD) {
        TRegDef D;
        D.uAddr = uAddr;
        D.uType = 5;
        D.sParam = sParam;
        aHoldingRegs.push_back(D);
    }
    TRegDef Ta;
    // Type 7 covers four registers, 45001 to 45004. The ten digits need that room: 7310000000 is
    // above the 32-bit limit of 4294967295.
    Ta.uAddr = 45001, Ta.uType = 7, Ta.sParam = "TA";
    aHoldingRegs.push_back(Ta);
    TRegDef Sv;
    Sv.uAddr = 45005, Sv.uType = 5, Sv.sParam = "SV";
    aHoldingRegs.push_back(Sv);
    for (const TModbusRTU_RegisterDef& R : Settings().ModbusRTU.aRegisterDef) AddRegister(R);
    // Added after the registers of the definition, so the built-in maps supply just the addresses
    // the definition left open.
    if (bFamily) {
        for (const TFamilyReg& F : FAMILY_REGS) {
            TModbusRTU_RegisterDef R;
            R.uRegAddr = F.uAddr, R.sName = F.sName, R.sUnit = F.sUnit, R.iMultiplikator = F.iMult;
            R.uDataType = F.uType, R.sByteOrder = "ABCD";
            AddRegister(R);
        }
        for (std::string_view sEntry : aMODBUS_VELMO_DEF_INPUT_REGS) {
            TModbusRTU_RegisterDef R;
            SetModbusRTUSingleFormatEntry2Record(R, sEntry);
            AddRegister(R);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------

int TSimVelmoDevice::AutoTelegram() const
{
    // "TT" set to a telegram number makes the sensor send that telegram on its own.
    auto It = aParams.find("TT");
    // A TT the definition does not list is no telegram selector, and a text that is not a number
    // counts as 0. Both mean that nothing is sent automatically.
    if (It == aParams.end() || !It->second.bListed) return 0;
    return StrToIntDef(It->second.sValue, 0);
}

// Read from the parameter each time, so a new id takes effect as soon as SetParam has stored it.
// Code that still has to answer under the old id must save it first.
int TSimVelmoDevice::Id() const
{
    auto It = aParams.find("ID");
    int64_t v = 0;
    return It != aParams.end() && IsNumber(It->second.sValue, v) ? static_cast<int>(v) : 0;
}

std::string TSimVelmoDevice::IdText() const
{
    char a[16];
    // The VELMO protocol has two digits for the id: 7 becomes "07", and a Modbus address of 247
    // would show as "47".
    std::snprintf(a, sizeof(a), "%02d", Id() % 100);
    return a;
}

// The rate the device listens at right now. It follows the mode and the BR parameter without any
// extra step, so entering the boot loader or storing a new BR changes it at once. A BR that yields
// no rate falls back to the configured one.
uint32_t TSimVelmoDevice::CurrentBaud() const
{
    if (iMode == TMode::enBoot) return BootBaud(Def);
    auto It = aParams.find("BR");
    int64_t v = 0;
    uint32_t u = It != aParams.end() && IsNumber(It->second.sValue, v) ? SimBaudFromBr(v) : 0;
    return u ? u : Cfg.uBaud;
}

bool TSimVelmoDevice::Hears(const TLineHeard& Heard) const
{
    // A line without a rate, such as TCP, is always understood. Otherwise the rate and the number
    // of stop bits must match; data bits and parity are not compared.
    if (!Heard.bKnown) return true;
    bool bTwoStop = Cfg.sFraming.size() >= 3 && Cfg.sFraming[2] == '2';
    return Heard.uBaud == CurrentBaud() && Heard.bTwoStopBits == bTwoStop;
}

TSimVelmoDevice::TParam* TSimVelmoDevice::FindParam(std::string_view sName)
{
    auto It = aParams.find(Upper(sName));
    return It == aParams.end() ? nullptr : &It->second;
}

// Common way in for VELMO commands and Modbus writes. It returns 0 when the value is taken, 1 for
// an unknown or read-only parameter, 2 when access is locked or keys are refused, and 3 for a
// value that is not allowed. WriteRegs turns these codes into Modbus exceptions.
int TSimVelmoDevice::SetParam(const std::string& sName, const std::string& sValue)
{
    std::string sKey = Upper(sName);
    TParam* P = FindParam(sKey);
    if (!P || P->bReadOnly) return 1;
    if (sKey == "KY") {
        int64_t v = -1;
        IsNumber(sValue, v);
        int64_t iCi = StrToInt64Def(std::string_view(Def.sPW4CI), 769);
        int64_t iFb = StrToInt64Def(std::string_view(Def.sPW4FB), 769);
        // The nokey fault: whatever key arrives, the device stays locked and reports "0000", so
        // the client sees that its key was not accepted.
        if (Faults.bNoKey) {
            bUnlocked = false;
            P->sValue = "0000";
            return 2;
        }
        // A wrong key also closes a level that was open. The call still returns 0, so the client
        // notices the refusal when its next protected write fails with 2.
        bUnlocked = v > 0 && (v == iCi || v == iFb || (bFamily && v == NIMBO_FAMILY_KEY));
        P->sValue = sValue;
        return 0;
    }
    if (P->bProtected && !bUnlocked) return 2;
    int64_t iMin = 0, iMax = 0, v = 0;
    bool bHasMin = IsNumber(P->sMin, iMin), bHasMax = IsNumber(P->sMax, iMax);
    // With at least one numeric limit the new value must be a number too, and each limit that
    // exists is checked. Without limits a text may be stored.
    if (bHasMin || bHasMax) {
        if (!IsNumber(sValue, v) || (bHasMin && v < iMin) || (bHasMax && v > iMax)) return 3;
    }
    // The limits alone do not suffice: a value inside them can still name no rate, as 9 does.
    // Storing it would leave the device without a usable BR.
    if (sKey == "BR" && (!IsNumber(sValue, v) || SimBaudFromBr(v) == 0)) return 3;
    if (sKey == "CI" && bModbusOnly && sValue != "1") return 3;
    if (sKey == "CI" && sValue != "0" && sValue != "1") return 3;
    P->sValue = sValue;
    // OnTick puts the telegram timer to max while no telegram is selected, so selecting one has to
    // start it again.
    if (sKey == "TT" && AutoTelegram() > 0)
        tNextAutoTele = TSimClock::now() + std::chrono::milliseconds(std::max(100, Settings().iPollIntervall));
    // Turning fast boot off is taken as the start of a firmware update and arms the automatic
    // restart, if that was configured. Another FB value disarms it.
    if (sKey == "FB") bAutoRestartArmed = Cfg.bAutoRestart && sValue == "0";
    if (sKey == "ID" || sKey == "BR" || sKey == "CI") {
        // A bus id of 99 and above does not exist in the VELMO protocol: it is 0 there.
        if (sKey == "CI" && sValue == "0" && Id() >= 99) aParams["ID"].sValue = "0";
        // The protocol changes at once, not at the next restart. The receive loops test iMode
        // again after each request for this reason.
        if (sKey == "CI") iMode = sValue == "1" ? TMode::enModbus : TMode::enVelmo;
        // Bytes received under the old protocol or rate mean nothing under the new one.
        sRxBuf.clear();
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// VELMO protocol

std::string TSimVelmoDevice::Frame(std::string sContent, bool bTelegram) const
{
    const TInterpreterSettings& S = Settings();
    bool bFramed = bTelegram ? S.bSTX_ETX_Frame_4_InstValues : S.bSTX_ETX_Frame_4_Cmds_Answer;
    // The framing switch for command answers also governs the checksum of telegrams. Devices
    // without it can still have a checksum on telegrams alone through bChecksum4TeleOnly.
    bool bChecksum =
        Upper(std::string_view(S.sChecksumType)) == "XOR" && (S.bSTX_ETX_Frame_4_Cmds_Answer || (S.bChecksum4TeleOnly && bTelegram));
    if (bChecksum) {
        uint8_t x = 0;
        // Covers the content without STX, ETX and terminator. For "AB" it is 0x41 ^ 0x42 = 0x03,
        // which gives "AB*03" with the default separator.
        for (char c : sContent) x ^= static_cast<uint8_t>(c);
        sContent += S.cTrennzeichenPruefsumme ? S.cTrennzeichenPruefsumme : '*';
        sContent += Hex2(x);
    }
    std::string sTerm = ParseString(std::string_view(S.sEndeKennungAntwort));
    if (sTerm.empty()) sTerm = "\r";
    if (bFramed) return std::string(1, STX) + sContent + std::string(1, ETX) + sTerm;
    return sContent + sTerm;
}

// Builds "!", the id if the device has one, the name and the value; with id 7 the answer to BR
// reads "!07BR5" plus terminator. pId replaces the current id for the answer to a command that has
// just changed it.
std::string TSimVelmoDevice::MakeAnswer(std::string_view sName, std::string_view sValue, const std::string* pId) const
{
    std::string s = "!";
    if (bHasBusId) s += pId ? *pId : IdText();
    s += sName;
    s += sValue;
    return Frame(std::move(s), false);
}

std::string TSimVelmoDevice::FormatValue(const TFormatEntry& Fmt, TSimTime Now) const
{
    TSimQuantity Q = ClassifyQuantity(std::string_view(Fmt.sBezeichnerStr), std::string_view(Fmt.sPreText));
    double v = Weather.Value(Q, Now);
    std::string sType = std::string(std::string_view(Fmt.sFormatTypeStr));
    char a[64];
    if (sType == "text") {
        if (Q == TSimQuantity::enDate) {
            // DateNumber has the form YYMMDD: 240131 is taken apart into 31, 01 and 2000 + 24 and
            // gives "31.01.2024".
            uint32_t d = TSimWeather::DateNumber();
            std::snprintf(a, sizeof(a), "%02u.%02u.%04u", d % 100, (d / 100) % 100, 2000 + d / 10000);
            return a;
        }
        if (Q == TSimQuantity::enTime) {
            uint32_t t = TSimWeather::TimeNumber();
            std::snprintf(a, sizeof(a), "%02u:%02u:%02u", t / 10000, (t / 100) % 100, t % 100);
            return a;
        }
        if (DefaultPostDigits(Q) == 0) return std::to_string(std::llround(v));
        std::snprintf(a, sizeof(a), "%.1f", v);
        return a;
    }
    long long i = std::llround(v);
    if (sType == "int") return std::to_string(i);
    if (sType == "int(hex)") {
        // The mask limits a negative value to 32 bits, so -5 becomes FFFFFFFB and not sixteen
        // digits.
        std::snprintf(a, sizeof(a), "%llX", static_cast<unsigned long long>(i) & 0xFFFFFFFFull);
        return a;
    }
    if (sType == "int(bin)") {
        std::string s;
        unsigned long long u = static_cast<unsigned long long>(i) & 0xFFFFFFFFull;
        // Puts the lowest bit in front in each round, so 5 becomes "101". The test comes after the
        // first digit, so 0 still gives "0".
        do s.insert(s.begin(), static_cast<char>('0' + (u & 1))); while (u >>= 1);
        return s;
    }
    int iPost = StrToIntDef(std::string_view(Fmt.sPostDotDigits), 0);
    // A count outside 1 to 9 is taken as not given, and the usual precision of the quantity
    // applies.
    if (iPost <= 0 || iPost > 9) iPost = DefaultPostDigits(Q);
    std::snprintf(a, sizeof(a), "%.*f", iPost, v);
    std::string s = a;
    if (Fmt.cDezimalTrennzeichen && Fmt.cDezimalTrennzeichen != '.') std::replace(s.begin(), s.end(), '.', Fmt.cDezimalTrennzeichen);
    return s;
}

// Looks for the value list in three places: the telegrams of the definition, the list of instant
// values if this is their number, and the built-in telegram 6 of the family. An empty result means
// that there is no such telegram, and callers then send nothing.
std::string TSimVelmoDevice::MakeTelegram(int iTeleNr, TSimTime Now) const
{
    const TInterpreterSettings& S = Settings();
    std::vector<std::string> aFormats;
    for (const TVelmoTelegramm& T : S.aConfigTeleValues)
        if (T.iTeleNr == iTeleNr) {
            for (const ShortStr& s : T.aConfigInstValues) aFormats.emplace_back(std::string_view(s));
            // The first telegram with the number counts; a second one with the same number is not
            // looked at.
            break;
        }
    if (aFormats.empty() && iTeleNr == StrToIntDef(std::string_view(S.sTeleNrMomentanwerte), -1))
        for (const ShortStr& s : S.aConfigInstValues) aFormats.emplace_back(std::string_view(s));
    if (aFormats.empty() && bFamily && iTeleNr == 6)
        for (const char* s : FAMILY_TELEGRAM6) aFormats.emplace_back(s);
    if (aFormats.empty()) return {};
    char cSep = S.cTrennzeichenTele ? S.cTrennzeichenTele : ';';
    std::string sTele;
    for (const std::string& sFmt : aFormats) {
        TFormatEntry E;
        GetFormatEntries(sFmt, E);
        if (!sTele.empty()) sTele += cSep;
        sTele += FormatValue(E, Now);
    }
    return Frame(std::move(sTele), true);
}

// Tries the possible meanings of a command in a fixed order: instant values, fixed factory
// answers, the two TA halves, saving, multi-line answers and last the parameters. The order
// matters because one name can fit several of them. False means that the device stays silent, as
// it does for an unknown command.
bool TSimVelmoDevice::HandleCommand(const std::string& /*sId*/, const std::string& sName, const std::string& sParam,
                                    const std::string& /*sLine*/, TSimTime Now, std::vector<TSimAnswer>& aOut)
{
    const TInterpreterSettings& S = Settings();
    std::string sUpper = Upper(sName);
    std::string sInst = std::string(std::string_view(S.sCmdMomentanwerte));
    bool bInst = !sInst.empty() && (S.bCaseSensitivity_4_InstValues ? sName == sInst : sUpper == Upper(sInst));
    if (bInst) {
        // Without a parameter the command asks for the default telegram, otherwise for the
        // numbered one. Text that is no number gives -1.
        int iNr = StrToIntDef(sParam.empty() ? std::string_view(S.sTeleNrMomentanwerte) : std::string_view(sParam), -1);
        std::string sTele = MakeTelegram(iNr, Now);
        if (sTele.empty()) return false;
        aOut.push_back({sTele, 5});
        return true;
    }
    // Answers the definition gives for a command with its parameter ("TA1", "TF20", "CS").
    auto Fact = aFactoryAnswers.find(sUpper + Upper(sParam));
    // The name with its parameter is looked up first, so "TA1" finds its own entry before the
    // general one for "TA".
    if (Fact == aFactoryAnswers.end() && !sParam.empty()) Fact = aFactoryAnswers.find(sUpper);
    // A parameter of the same full name goes first, since its value can change while the factory
    // answer is fixed.
    if (Fact != aFactoryAnswers.end() && !FindParam(sUpper + Upper(sParam))) {
        aOut.push_back({MakeAnswer(sName, Fact->second), 3});
        return true;
    }
    if (sUpper == "TA" && (sParam == "1" || sParam == "2") && aParams["TA"].bListed) {
        // The article number is handed out in two halves: with 7310000000, TA1 gives 73100 and TA2
        // gives 00000.
        aOut.push_back({MakeAnswer(sName, sArtDigits.substr(sParam == "1" ? 0 : 5, 5)), 3});
        return true;
    }
    if (sUpper == "MD" || (!Def.sCmd4SavePara.empty() && sUpper == Upper(std::string_view(Def.sCmd4SavePara)))) {
        // Parameters are kept as they are set; saving them closes the protected level again.
        aOut.push_back({MakeAnswer(sName, sParam), 3});
        bUnlocked = false;
        return true;
    }
    auto Multi = aFactoryMulti.find(sUpper + Upper(sParam));
    if (Multi != aFactoryMulti.end()) {
        std::string sAns = Multi->second;
        // The stored text carries the id it was written with. The two characters after "!" are
        // replaced by the current id, or the answer would seem to come from another device.
        if (bHasBusId && sAns.size() >= 3 && sAns[0] == '!') sAns.replace(1, 2, IdText());
        aOut.push_back({sAns, 10});
        return true;
    }
    TParam* P = FindParam(sUpper);
    if (P && !P->bListed) return false;  // kept for the Modbus registers, not a command of this device
    if (!P) {
        // A definition may list a command with its parameter as one name ("TR1").
        P = FindParam(sUpper + Upper(sParam));
        if (!P || !P->bListed) return false;
        aOut.push_back({MakeAnswer(sName, sParam + P->sValue), 3});
        return true;
    }
    // A name alone is a query; with a parameter it is a request to set the value.
    if (sParam.empty()) {
        aOut.push_back({MakeAnswer(sName, P->sValue), 3});
        return true;
    }
    // Has to be saved before SetParam, which may change the id.
    std::string sOldId = IdText();
    int iRes = SetParam(sUpper, sParam);
    // Taken: echo the value; refused: the value it holds, which the client sees as not confirmed. A new id or rate
    // applies after this answer, which still carries the old id.
    aOut.push_back({MakeAnswer(sName, iRes == 0 ? sParam : P->sValue, &sOldId), 3});
    return true;
}

// Collects bytes until the terminator is found and handles one line at a time; an incomplete line
// waits in sRxBuf for the next call. A line that is not for this device is dropped without an
// answer, so the others on the bus can reply.
void TSimVelmoDevice::HandleVelmo(std::string_view sBytes, TSimTime Now, std::vector<TSimAnswer>& aOut)
{
    const TInterpreterSettings& S = Settings();
    sRxBuf.append(sBytes);
    if (sRxBuf.size() > RX_LIMIT) sRxBuf.erase(0, sRxBuf.size() - RX_LIMIT);
    std::string sTerm = ParseString(std::string_view(S.sEndeKennung));
    if (sTerm.empty()) sTerm = "\r";
    size_t p;
    // The mode is part of the condition because a CI command in one line can switch to Modbus.
    // What follows it is then no longer read as VELMO text.
    while (iMode == TMode::enVelmo && (p = sRxBuf.find(sTerm)) != std::string::npos) {
        std::string sLine = sRxBuf.substr(0, p);
        sRxBuf.erase(0, p + sTerm.size());
        // Searches for the last STX, so noise or the start of a broken request in front of it is
        // thrown away.
        size_t s = sLine.rfind(STX);
        if (s != std::string::npos) sLine.erase(0, s + 1);
        size_t e = sLine.find(ETX);
        if (e != std::string::npos) sLine.erase(e);
        while (!sLine.empty() && (sLine[0] == '\n' || sLine[0] == '\r')) sLine.erase(0, 1);
        std::string sId, sRest = sLine;
        if (bHasBusId) {
            // The length is tested before the two digits are read. A shorter line cannot hold an
            // id and at least one character of a command.
            if (sLine.size() < 3 || !std::isdigit(static_cast<unsigned char>(sLine[0])) ||
                !std::isdigit(static_cast<unsigned char>(sLine[1])))
                continue;
            sId = sLine.substr(0, 2);
            // 99 reaches every device, which answers with its own id.
            if (sId != IdText() && sId != "99") continue;
            sRest = sLine.substr(2);
        }
        // With the usual two characters "07BR5" is split into id 07, name BR and parameter 5.
        size_t uNameLen = S.iNumCharsPerCmd > 0 ? static_cast<size_t>(S.iNumCharsPerCmd) : 2;
        if (S.bExtendedVelmoProtocol) {
            size_t b = sRest.find(' ');
            if (b != std::string::npos) uNameLen = b + 1;
        }
        std::string sName = sRest.substr(0, std::min(uNameLen, sRest.size()));
        std::string sParam = sRest.size() > uNameLen ? sRest.substr(uNameLen) : std::string();
        HandleCommand(sId, sName, sParam, sRest, Now, aOut);
    }
    // After a change of mode the rest of the buffer belongs to the old protocol and would confuse
    // the new one.
    if (iMode != TMode::enVelmo) sRxBuf.clear();
}

// ---------------------------------------------------------------------------------------------------------------
// Modbus

const TSimVelmoDevice::TRegDef* TSimVelmoDevice::FindReg(uint16_t uAddr, bool bHolding, size_t& uWordOffset) const
{
    // Also finds addresses in the middle of a value: 45002 lies in TA, which starts at 45001, and
    // gives offset 1. The offset counts registers, not bytes.
    for (const TRegDef& R : bHolding ? aHoldingRegs : aInputRegs) {
        size_t uWords = TypeBytes(R.uType) / 2;
        if (uAddr >= R.uAddr && uAddr < R.uAddr + uWords) {
            uWordOffset = uAddr - R.uAddr;
            return &R;
        }
    }
    return nullptr;
}

// Gives all bytes of a value in the order they go over the wire. The number comes from the linked
// parameter if there is one, otherwise from the weather model or the delivered content. ReadRegs
// cuts single registers out of the result, and WriteRegs uses it as the base for a partial write.
std::string TSimVelmoDevice::RegBytes(const TRegDef& R, TSimTime Now) const
{
    size_t L = TypeBytes(R.uType);
    uint64_t uRaw = 0;
    if (!R.sParam.empty()) {
        auto It = aParams.find(R.sParam);
        std::string sVal = It == aParams.end() ? "0" : It->second.sValue;
        // Registers hold whole numbers, so a version such as "1.12" is sent as 112. A text that is
        // still no number gives 0.
        sVal.erase(std::remove(sVal.begin(), sVal.end(), '.'), sVal.end());
        uRaw = static_cast<uint64_t>(StrToInt64Def(sVal, 0));
    } else {
        double v = Weather.Value(R.Q, Now) * R.iMult;
        // What the model cannot tell (status words, counters of unknown meaning) keeps its delivered content.
        auto Raw = aFactoryRaw.find(R.uAddr);
        if (Raw != aFactoryRaw.end() && (R.Q == TSimQuantity::enGeneric || R.Q == TSimQuantity::enStatus))
            v = R.uType == 9 || R.uType == 10 ? StrToFloatDotDef(Raw->second, 0.0) : static_cast<double>(StrToInt64Def(Raw->second, 0));
        if (R.uType == 9) {
            float f = static_cast<float>(v);
            // Copies the bit pattern of the float; a conversion would lose the fraction.
            uint32_t u;
            std::memcpy(&u, &f, 4);
            uRaw = u;
        } else if (R.uType == 10) {
            std::memcpy(&uRaw, &v, 8);
        } else {
            // Goes through a signed integer so that negative values come out in two's complement:
            // -5.0 °C with factor 10 is -50, whose four low bytes are FF FF FF CE.
            uRaw = static_cast<uint64_t>(static_cast<int64_t>(std::llround(v)));
        }
    }
    std::string sBe(L, '\0');
    // Writes the most significant byte first, whatever the byte order of the host.
    for (size_t i = 0; i < L; ++i) sBe[i] = static_cast<char>((uRaw >> (8 * (L - 1 - i))) & 0xFF);
    // Byte order letters: letter i names the received byte that is the i-th most significant one.
    std::string sOrder = R.sOrder;
    if (sOrder.size() != L && !(L == 2 && sOrder.size() == 1)) sOrder.clear();
    // An order whose length does not fit the value is ignored, and the value goes out with the
    // high byte first.
    if (sOrder.size() != L) return sBe;
    std::string sOut(L, '\0');
    for (size_t i = 0; i < L; ++i) {
        // Example with order "CDAB" and 0x11223344: 11 goes to place C (2), 22 to D (3), 33 to A
        // (0) and 44 to B (1), so 33 44 11 22 is sent. A letter outside the value falls back to
        // the plain order.
        size_t k = static_cast<size_t>(sOrder[i] - 'A');
        if (k >= L) return sBe;
        sOut[k] = sBe[i];
    }
    return sOut;
}

// Appends two bytes per register to sData. When it returns false, uExc holds the exception code
// and sData may be partly filled, so the caller must not use it.
bool TSimVelmoDevice::ReadRegs(uint16_t uAddr, uint16_t uCount, bool bHolding, std::string& sData, uint8_t& uExc) const
{
    TSimTime Now = TSimClock::now();
    // The counter has 32 bits because a 16-bit one would wrap at 65535 and might not reach the
    // end.
    for (uint32_t r = uAddr; r < static_cast<uint32_t>(uAddr) + uCount; ++r) {
        size_t uOff = 0;
        const TRegDef* R = FindReg(static_cast<uint16_t>(r), bHolding, uOff);
        if (!R) {
            // A holding address without a definition is readable once something has been written
            // to it; WriteRegs keeps those words. Input registers have no such store.
            auto It = bHolding ? aHoldingWords.find(static_cast<uint16_t>(r)) : aHoldingWords.end();
            if (It == aHoldingWords.end()) {
                uExc = 2;
                return false;
            }
            sData += static_cast<char>(It->second >> 8);
            sData += static_cast<char>(It->second & 0xFF);
            continue;
        }
        // A value spread over several registers is read at one moment, so its words always belong together.
        std::string sBytes = RegBytes(*R, Now);
        sData += sBytes.substr(uOff * 2, 2);
    }
    return true;
}

// Works in two steps: first the words are sorted into the values they belong to, then each value
// is passed to SetParam once. A value of two registers is thus set as a whole and not with one
// half still old. The result is 0 or the Modbus exception code.
uint8_t TSimVelmoDevice::WriteRegs(uint16_t uAddr, std::string_view sWords)
{
    TSimTime Now = TSimClock::now();
    size_t uCount = sWords.size() / 2;
    // Values that are touched get their new words; the untouched words of the same value keep theirs.
    std::vector<std::pair<const TRegDef*, std::string>> aTouched;
    for (size_t k = 0; k < uCount; ++k) {
        uint16_t r = static_cast<uint16_t>(uAddr + k);
        size_t uOff = 0;
        const TRegDef* R = FindReg(r, true, uOff);
        if (!R) {
            // Unknown addresses are accepted as plain storage between 40000 and 49999, unless an
            // input register lies there.
            if (FindReg(r, false, uOff) || r < 40000 || r >= 50000) return 2;
            aHoldingWords[r] = static_cast<uint16_t>((static_cast<uint8_t>(sWords[2 * k]) << 8) | static_cast<uint8_t>(sWords[2 * k + 1]));
            continue;
        }
        auto It = std::find_if(aTouched.begin(), aTouched.end(), [R](const auto& t) { return t.first == R; });
        if (It == aTouched.end()) {
            // Starts from the present content, so a write to part of a value works: with id 5,
            // writing 7 to 40004 alone keeps the high word 0 and gives id 7.
            aTouched.emplace_back(R, RegBytes(*R, Now));
            It = aTouched.end() - 1;
        }
        It->second[uOff * 2] = sWords[2 * k];
        It->second[uOff * 2 + 1] = sWords[2 * k + 1];
    }
    for (auto& [R, sBytes] : aTouched) {
        if (R->sParam.empty()) continue;
        uint64_t u = 0;
        for (char c : sBytes) u = (u << 8) | static_cast<uint8_t>(c);
        int iRes = SetParam(R->sParam, std::to_string(u));
        // An unknown or read-only parameter is reported as an illegal address (2); a locked one or
        // a value that is not allowed as an illegal value (3).
        if (iRes == 1) return 2;
        if (iRes != 0) return 3;
    }
    return 0;
}

std::string TSimVelmoDevice::DevIdObject(uint8_t uId) const
{
    // Groups the ten digits as 1, 4, 2 and 3: 7310000000 becomes 7.3100.00.000.
    std::string sArt = sArtDigits.substr(0, 1) + "." + sArtDigits.substr(1, 4) + "." + sArtDigits.substr(5, 2) +
                       "." + sArtDigits.substr(7, 3);
    auto Param = [this](const char* s) {
        auto It = aParams.find(s);
        return It == aParams.end() ? std::string() : It->second.sValue;
    };
    std::string sSv = Param("SV");
    while (sSv.size() > 3 && sSv[0] == '0') sSv.erase(0, 1);
    // The last two digits are the part after the point. "0112" has lost its leading zero above and
    // becomes "1.12"; a version that already has a point is left alone.
    if (sSv.size() > 2 && sSv.find('.') == std::string::npos) sSv.insert(sSv.size() - 2, ".");
    // The numbers are the object ids of the Modbus device identification. An empty result stands
    // for an object the device does not have, which a single-object request reports as exception
    // 2.
    switch (uId) {
    case 0: return "Velmo";
    case 1: return sArt;
    case 2: return sSv;
    case 3: return "velmo.example";
    case 4: return std::string(std::string_view(Def.sName));
    case 5: return std::string(std::string_view(Def.sName));
    case 6: return "velmo-sim";
    case 0x80: return Param("SN");
    default: return {};
    }
}

// Handles one request without address and checksum, so RTU and TCP can share it. True means that
// sAnswer holds a reply, which may be an exception; false means that nothing may be sent.
bool TSimVelmoDevice::ModbusPdu(std::string_view sPdu, bool bBroadcast, std::string& sAnswer)
{
    auto B = [&sPdu](size_t i) { return static_cast<uint8_t>(sPdu[i]); };
    auto W = [&B](size_t i) { return static_cast<uint16_t>((B(i) << 8) | B(i + 1)); };
    auto Exception = [&sAnswer](uint8_t uFc, uint8_t uCode) {
        // An exception repeats the function code with the top bit set, so a failed function 3
        // answers 0x83 and the code.
        sAnswer = {static_cast<char>(uFc | 0x80), static_cast<char>(uCode)};
        return true;
    };
    if (sPdu.empty()) return false;
    uint8_t uFc = B(0);
    sAnswer.clear();
    switch (uFc) {
    case 3:
    case 4: {
        if (sPdu.size() != 5) return Exception(uFc, 3);
        uint16_t uAddr = W(1), uCount = W(3);
        // 125 registers are 250 bytes, which still fits the one-byte length of the reply.
        if (uCount < 1 || uCount > 125) return Exception(uFc, 3);
        std::string sData;
        uint8_t uExc = 0;
        if (!ReadRegs(uAddr, uCount, uFc == 3, sData, uExc)) return Exception(uFc, uExc);
        sAnswer = std::string(1, static_cast<char>(uFc)) + static_cast<char>(sData.size()) + sData;
        return true;
    }
    case 6: {
        if (sPdu.size() != 5) return Exception(uFc, 3);
        uint8_t uExc = WriteRegs(W(1), sPdu.substr(3, 2));
        // The values have been written by now; a broadcast gets no reply, not even for an error,
        // because all devices would answer at once.
        if (bBroadcast) return false;
        if (uExc) return Exception(uFc, uExc);
        sAnswer = std::string(sPdu);
        return true;
    }
    case 16: {
        if (sPdu.size() < 6) return Exception(uFc, 3);
        uint16_t uCount = W(3);
        // The byte count must agree both with the register count and with the real length,
        // otherwise WriteRegs would get too few or too many words. 123 registers make 246 data
        // bytes and a request of 252.
        if (uCount < 1 || uCount > 123 || B(5) != 2 * uCount || sPdu.size() != 6u + B(5)) return Exception(uFc, 3);
        uint8_t uExc = WriteRegs(W(1), sPdu.substr(6));
        if (bBroadcast) return false;
        if (uExc) return Exception(uFc, uExc);
        // The reply to a multiple write is function, address and count, without the data.
        sAnswer = std::string(sPdu.substr(0, 5));
        return true;
    }
    case 43: {
        // Function 43 carries several services, and just 0x0E, reading the device identification,
        // is supported.
        if (sPdu.size() != 4 || B(1) != 0x0E) return Exception(uFc, 1);
        uint8_t uCode = B(2), uObj = B(3);
        std::vector<uint8_t> aIds;
        // Codes 1 to 3 ask for growing categories of objects, each containing the one before. Code
        // 4 asks for a single object, which must exist.
        if (uCode == 1) aIds = {0, 1, 2};
        else if (uCode == 2) aIds = {0, 1, 2, 3, 4, 5, 6};
        else if (uCode == 3) aIds = {0, 1, 2, 3, 4, 5, 6, 0x80};
        else if (uCode == 4) {
            if (DevIdObject(uObj).empty()) return Exception(uFc, 2);
            aIds = {uObj};
        } else {
            return Exception(uFc, 3);
        }
        if (uCode != 4) {
            // Stream access starts at the requested object, or at the start of the category for one we lack.
            auto It = std::find(aIds.begin(), aIds.end(), uObj);
            // Asking for object 2 in the basic category leaves just 2 in the list.
            if (It != aIds.end()) aIds.erase(aIds.begin(), It);
        }
        // The two zeros tell the client that no further part follows, so the whole list has to go
        // into this one reply.
        sAnswer = {static_cast<char>(43), static_cast<char>(0x0E), static_cast<char>(uCode), static_cast<char>(3),
                   0, 0, static_cast<char>(aIds.size())};
        for (uint8_t uId : aIds) {
            // The length goes out as one byte, so a long text is cut to stay within it.
            std::string sVal = DevIdObject(uId).substr(0, 200);
            sAnswer += static_cast<char>(uId);
            sAnswer += static_cast<char>(sVal.size());
            sAnswer += sVal;
        }
        return true;
    }
    default: return Exception(uFc, 1);
    }
}

// Finds frames by their length and checksum, because no pauses are visible here. Each complete
// frame leaves the buffer before it is handled; a partial one waits for more bytes until it counts
// as stale.
void TSimVelmoDevice::HandleRtu(std::string_view sBytes, TSimTime Now, std::vector<TSimAnswer>& aOut)
{
    if (!sRxBuf.empty() && Now - tLastRx > std::chrono::milliseconds(RTU_STALE_MS)) sRxBuf.clear();
    tLastRx = Now;
    sRxBuf.append(sBytes);
    if (sRxBuf.size() > RX_LIMIT) sRxBuf.erase(0, sRxBuf.size() - RX_LIMIT);
    while (iMode == TMode::enModbus && sRxBuf.size() >= 4) {
        auto B = [this](size_t i) { return static_cast<uint8_t>(sRxBuf[i]); };
        uint8_t uFc = B(1);
        size_t L = 0;
        // Length of the whole request with address and CRC: 1 + 5 + 2 = 8 for functions 3, 4 and
        // 6, and 1 + 4 + 2 = 7 for function 43.
        if (uFc == 3 || uFc == 4 || uFc == 6) L = 8;
        else if (uFc == 43) L = 7;
        else if (uFc == 16) {
            // The byte count of function 16 is in the seventh byte, so the length is unknown
            // before that. Two registers give 9 + 4 = 13 bytes.
            if (sRxBuf.size() < 7) return;
            L = 9u + B(6);
        } else {
            // Unknown function: the frame ends where a CRC fits.
            for (size_t n = 4; n <= std::min<size_t>(sRxBuf.size(), 256); ++n)
                if (SimCrc16Modbus(std::string_view(sRxBuf).substr(0, n - 2)) == (B(n - 2) | (B(n - 1) << 8))) {
                    L = n;
                    break;
                }
            if (!L) return;
        }
        if (sRxBuf.size() < L) return;
        std::string_view sFrame = std::string_view(sRxBuf).substr(0, L);
        // The CRC is sent with its low byte first, unlike the register words.
        if (SimCrc16Modbus(sFrame.substr(0, L - 2)) != (B(L - 2) | (B(L - 1) << 8))) {
            sRxBuf.erase(0, 1);  // not a frame start: look for the next one
            continue;
        }
        uint8_t uAddr = B(0);
        // A copy, not a view: the frame is erased on the next line, and a write to ID, BR or CI
        // also clears sRxBuf while the request is being handled.
        std::string sPdu(sFrame.substr(1, L - 3));
        sRxBuf.erase(0, L);
        // Frames for other devices on the bus are removed in full first, so their content is not
        // searched for frame starts.
        if (uAddr != 0 && uAddr != Id()) continue;
        std::string sAnswer;
        uint8_t uOwn = static_cast<uint8_t>(Id());  // a new slave address applies after this answer
        // Address 0 is a broadcast for writes; a read sent to 0 is answered under the device's own address.
        if (!ModbusPdu(sPdu, uAddr == 0 && (uFc == 6 || uFc == 16), sAnswer)) continue;
        std::string sAdu = std::string(1, static_cast<char>(uOwn)) + sAnswer;
        uint16_t uCrc = SimCrc16Modbus(sAdu);
        sAdu += static_cast<char>(uCrc & 0xFF);
        sAdu += static_cast<char>(uCrc >> 8);
        aOut.push_back({sAdu, 3});
    }
    if (iMode != TMode::enModbus) sRxBuf.clear();
}

bool TSimVelmoDevice::OnModbusTcp(uint8_t uUnit, bool bOnlyDevice, std::string_view sPdu, std::string& sAnswerPdu)
{
    // In VELMO mode or in the boot loader the device stays silent, as it would on a serial line.
    if (iMode != TMode::enModbus) return false;
    // A lone device answers every unit id, as Modbus TCP devices do; on a shared port the unit id selects.
    if (!bOnlyDevice && uUnit != Id() && uUnit != 0xFF) return false;
    return ModbusPdu(sPdu, false, sAnswerPdu);
}

// ---------------------------------------------------------------------------------------------------------------
// Boot loader

void TSimVelmoDevice::EnterBoot(TSimTime Now)
{
    iMode = TMode::enBoot;
    // Drops what an earlier transfer has left, so the next image starts from its first block.
    Xmodem.Reset();
    uBootPolls = 0;
    tNextBootPoll = Now + std::chrono::milliseconds(200);
    sRxBuf.clear();
}

void TSimVelmoDevice::LeaveBoot()
{
    // max means that no poll is planned, which keeps NextTick from waking the loop for it.
    tNextBootPoll = TSimTime::max();
    // Goes by the stored CI and not by the mode before the boot loader, so the device comes back
    // with the protocol last set.
    iMode = aParams["CI"].sValue == "1" || bModbusOnly ? TMode::enModbus : TMode::enVelmo;
    sRxBuf.clear();
}

// Passes the bytes to the XMODEM receiver and sends its reply first, so the last block is still
// acknowledged before the device leaves the boot loader.
void TSimVelmoDevice::HandleBoot(std::string_view sBytes, TSimTime Now, std::vector<TSimAnswer>& aOut)
{
    tLastRx = Now;
    std::string sReply = Xmodem.Feed(sBytes);
    if (!sReply.empty()) aOut.push_back({sReply, 1});
    if (Xmodem.State() == TSimXmodemReceiver::TState::enComplete) {
        std::string sPath = Cfg.sImagePath;
        if (sPath.empty()) {
            const char* sTmp = std::getenv("TMPDIR");
            // Process number and id keep several simulators, and several devices in one of them,
            // from writing to the same file.
            sPath = std::string(sTmp && *sTmp ? sTmp : "/tmp") + "/velmo-sim-" + std::to_string(getpid()) + "-id" +
                    IdText() + ".img";
        }
        WriteFileSafely(sPath, Xmodem.Image());
        // Remembered so that StatusJson can name the file; the next image goes to the same path.
        Cfg.sImagePath = sPath;
        ++uImagesReceived;
        std::fprintf(stderr, "velmo-sim: device %s received %zu bytes into %s\n", IdText().c_str(),
                     Xmodem.Image().size(), sPath.c_str());
        // The image is just stored. The application then starts with the parameters it had.
        LeaveBoot();
    } else if (Xmodem.State() == TSimXmodemReceiver::TState::enAborted) {
        LeaveBoot();
    }
}

void TSimVelmoDevice::Restart(TSimTime Now)
{
    // A power cycle locks the protected parameters and drops half-received input. The parameter
    // values stay, as in permanent memory.
    bUnlocked = false;
    sRxBuf.clear();
    tAutoRestartAt = TSimTime::max();
    bAutoRestartArmed = false;  // the technician restarts once per firmware update
    // With fast boot off the boot loader waits for an image first.
    if (aParams["FB"].sValue == "0") EnterBoot(Now);
    else LeaveBoot();
}

// ---------------------------------------------------------------------------------------------------------------

void TSimVelmoDevice::OnBytes(std::string_view sBytes, const TLineHeard& Heard, TSimTime Now, std::vector<TSimAnswer>& aOut)
{
    // Set before the rate is checked, because bytes at a wrong rate still mean that the line is in
    // use. The automatic restart waits for quiet on this basis.
    tLastAnyRx = Now;
    // The client has turned fast boot off and now sends at the boot loader's rate while the device
    // still listens at its own. That shows it is waiting for the boot loader, so a restart is
    // planned in 300 ms. The test for max keeps further bytes from pushing that time back.
    if (bAutoRestartArmed && iMode != TMode::enBoot && aParams["FB"].sValue == "0" && Heard.bKnown &&
        Heard.uBaud == BootBaud(Def) && BootBaud(Def) != CurrentBaud() && tAutoRestartAt == TSimTime::max())
        tAutoRestartAt = Now + std::chrono::milliseconds(300);
    if (!Hears(Heard)) {
        // At another rate the device receives nothing usable; what it had half received is lost as well.
        sRxBuf.clear();
        Xmodem.Timeout();
        return;
    }
    switch (iMode) {
    case TMode::enVelmo: HandleVelmo(sBytes, Now, aOut); break;
    case TMode::enModbus: HandleRtu(sBytes, Now, aOut); break;
    case TMode::enBoot: HandleBoot(sBytes, Now, aOut); break;
    }
}

// The earliest moment OnTick has something to do; max stands for nothing planned. A new timer in
// OnTick has to be added here too, or it will run late.
TSimTime TSimVelmoDevice::NextTick() const
{
    TSimTime Next = std::min(tAutoRestartAt, tNextAutoTele);
    // Watching for the technician's move to the boot-loader rate.
    if (bAutoRestartArmed && iMode != TMode::enBoot) {
        auto It = aParams.find("FB");
        if (It != aParams.end() && It->second.sValue == "0") Next = std::min(Next, tNextAutoCheck);
    }
    if (iMode == TMode::enBoot) Next = std::min(Next, tNextBootPoll);
    return Next;
}

void TSimVelmoDevice::OnTick(TSimTime Now, const TLineHeard& Heard, std::vector<TSimAnswer>& aOut)
{
    tNextAutoCheck = Now + std::chrono::milliseconds(100);
    // Comes before the checks below because Restart disarms the automatic restart; they would
    // otherwise plan the next one right away.
    if (Now >= tAutoRestartAt) Restart(Now);
    // Boot loader and application at the same rate: the technician restarts once the line has gone quiet.
    if (bAutoRestartArmed && iMode != TMode::enBoot && BootBaud(Def) == CurrentBaud() &&
        tAutoRestartAt == TSimTime::max() && Now - tLastAnyRx > std::chrono::milliseconds(AUTO_RESTART_QUIET_MS))
        tAutoRestartAt = Now + std::chrono::milliseconds(100);
    // The same test as in OnBytes, repeated for a client that changes its rate and then just
    // listens without sending a byte.
    if (bAutoRestartArmed && iMode != TMode::enBoot && aParams["FB"].sValue == "0" && Heard.bKnown &&
        Heard.uBaud == BootBaud(Def) && BootBaud(Def) != CurrentBaud() && tAutoRestartAt == TSimTime::max())
        tAutoRestartAt = Now + std::chrono::milliseconds(300);
    if (iMode == TMode::enBoot && Now >= tNextBootPoll) {
        tNextBootPoll = Now + std::chrono::milliseconds(BOOT_POLL_MS);
        using S = TSimXmodemReceiver::TState;
        if (Xmodem.State() == S::enWaiting) {
            // Counts the polls sent while waiting; the 31st starts the application instead of
            // asking again.
            if (++uBootPolls > BOOT_POLLS) {
                LeaveBoot();  // nobody sent an image: the application starts
                return;
            }
            // The letter C asks an XMODEM sender to begin with CRC checksums. It is held back
            // while the client listens at another rate, where it would arrive as noise, but the
            // poll still counts.
            if (Hears(Heard)) aOut.push_back({std::string(1, 'C'), 0});
            else if (std::getenv("VELMO_SIM_TRACE")) std::fprintf(stderr, "velmo-sim: boot loader not heard at %u (line %u, known %d, stop2 %d)\n", CurrentBaud(), Heard.uBaud, Heard.bKnown, Heard.bTwoStopBits);
        } else if (Xmodem.State() == S::enReceiving && Now - tLastRx > std::chrono::milliseconds(XMODEM_BLOCK_TIMEOUT_MS)) {
            // The longer limit has to be tested inside the shorter one: from 3 s of silence the
            // timeout reply goes out with each poll, and after 30 s the transfer is given up and
            // the application starts.
            if (Now - tLastRx > std::chrono::milliseconds(10 * XMODEM_BLOCK_TIMEOUT_MS)) {
                LeaveBoot();
                return;
            }
            std::string s = Xmodem.Timeout();
            if (Hears(Heard) && !s.empty()) aOut.push_back({s, 0});
        }
    }
    if (Now >= tNextAutoTele) {
        // Counted from now and not from the planned time, so a delay does not lead to a burst of
        // telegrams. The timer also runs on while Modbus or the boot loader keeps telegrams back.
        tNextAutoTele = Now + std::chrono::milliseconds(std::max(100, Settings().iPollIntervall));
        if (iMode == TMode::enVelmo && Hears(Heard)) {
            int iTele = Settings().bDeviceWithAutoInstValues ? StrToIntDef(std::string_view(Settings().sTeleNrMomentanwerte), -1)
                                                             : AutoTelegram();
            std::string sTele = MakeTelegram(iTele, Now);
            if (!sTele.empty()) aOut.push_back({sTele, 0});
        }
        // TT no longer selects a telegram, so the timer is switched off. SetParam starts it again
        // when TT gets a new number.
        if (!Settings().bDeviceWithAutoInstValues && AutoTelegram() <= 0) tNextAutoTele = TSimTime::max();
    }
}

// Reports the present state, so in the boot loader the rate is that of the boot loader. The fields
// for image and faults appear just when there is something to tell.
std::string TSimVelmoDevice::StatusJson() const
{
    const char* sMode = iMode == TMode::enVelmo ? "velmo" : iMode == TMode::enModbus ? "modbus" : "boot";
    std::string s = "{\"name\":" + SimJsonString(std::string_view(Def.sName)) +
                    ",\"file\":" + SimJsonString(Cfg.sFile) + ",\"id\":" + std::to_string(Id()) +
                    ",\"baud\":" + std::to_string(CurrentBaud()) + ",\"framing\":" + SimJsonString(Cfg.sFraming) +
                    ",\"mode\":\"" + sMode + "\",\"artno\":" + SimJsonString(std::string_view(Def.sArtNo)) +
                    ",\"bootloader_baud\":" + std::to_string(BootBaud(Def));
    if (!Cfg.sImagePath.empty()) s += ",\"image\":" + SimJsonString(Cfg.sImagePath);
    if (Faults.Any()) s += ",\"faults\":" + SimJsonString(DescribeSimFaults(Faults));
    return s + "}";
}

}  // namespace velmo
