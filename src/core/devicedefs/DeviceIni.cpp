// Reading device definition files into the device list, and the error log of faulty files.
#include "devicedefs/DeviceIni.h"

#include <algorithm>
#include <map>
#include <cstdint>
#include <system_error>

#include "devicedefs/Encoding.h"
#include "devicedefs/Errors.h"
#include "devicedefs/FormatEntries.h"
#include "devicedefs/SafeFile.h"

namespace velmo {

namespace {

constexpr std::string_view SEC_VELMO = "VelmoDeviceUtility";
constexpr std::string_view SEC_DEVICE = "Device";
constexpr std::string_view SEC_EXTRA_COLS = "Datenbank Extra Spalten";
constexpr std::string_view SEC_MODBUS = "MODBUS EINSTELLUNGEN";
constexpr std::string_view SEC_MODBUS_STATUS = "MODBUS EINSTELLUNGEN_Definition Sensorstatus";
constexpr std::string_view SEC_MODBUS_REGS = "MODBUS REGISTER";
constexpr std::string_view SEC_CMDS = "Befehle";

// These limits are the highest index tried, not a count: the loops run from 0 up to and including
// them, so up to 101 telegram sections or 1001 registers are read.
constexpr int MAX_TELEGRAM = 100;
constexpr int MAX_TELE_FORMAT = 500;
constexpr int MAX_STATUS_BIT = 64;
constexpr int MAX_EXTRA_COL = 100;
constexpr int MAX_REGISTER = 1000;
constexpr int MAX_COMMAND = 1000;

// Texts from files are UTF-8 inside the program; a cut must not split a character.
ShortStr ToShort(std::string_view s)
{
    // The cut falls at or before the length limit of ShortStr, so an overlong text from a file is
    // shortened without a log entry.
    return ShortStr(CutUtf8(s, ShortStr::MAX_LEN));
}

// Leading blanks, an optional sign and digits: a number by the reading rules, whatever its size.
bool LooksLikeNumber(std::string_view s)
{
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    // One sign at most is dropped and at least one digit must follow: " -5" and "+12" pass, while
    // "", "-", "12a" and "--5" do not. Only blanks are skipped in front, not tabs.
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads one file's keys with the missing-key rule ("?" counts as missing) and collects the faults.
class TDefReader {
public:
    // The reader keeps a reference to the ini file and a view of the file name, not copies. Both
    // must outlive it, as must the fault list when one is given.
    TDefReader(const TIniFile& Ini, std::string_view sFileName, std::vector<std::string>* pErrors)
        : SourceIni(Ini), sFile(sFileName), pFaults(pErrors)
    {
    }

    // The value, or false when the key is missing or "?".
    bool Get(std::string_view sSection, std::string_view sKey, std::string& sValue) const
    {
        // "?" serves as both the default and the marker, so a key written as "?" in the file acts
        // as if it were absent. An empty text is a value. After a false result sValue holds "?",
        // so callers must test the result before using it.
        sValue = SourceIni.ReadString(sSection, sKey, "?");
        return sValue != "?";
    }

    // A key whose absence is a fault: false (and a log entry) when it is missing.
    bool GetRequired(std::string_view sSection, std::string_view sKey, int32_t iError, std::string& sValue)
    {
        if (Get(sSection, sKey, sValue)) return true;
        Fault(sSection, sKey, iError);
        return false;
    }

    // When the key is missing, the field keeps the value it had before the call. The initial
    // values of the parameter record therefore act as the defaults here, and the same holds for
    // Flag, Char and Number.
    template <class TText>  // ShortStr or TInterpreterName
    void Text(std::string_view sSection, std::string_view sKey, int32_t iError, TText& Field)
    {
        std::string s;
        if (GetRequired(sSection, sKey, iError, s)) Field = ToShort(s);
    }
    // The comparison is exact: "true", "1" or an empty value all give false, and none of them is
    // logged because the key is present.
    void Flag(std::string_view sSection, std::string_view sKey, int32_t iError, bool& Field)
    {
        std::string s;
        if (GetRequired(sSection, sKey, iError, s)) Field = s == "TRUE";
    }
    // An empty value and a missing key differ: empty sets a blank, missing logs a fault and leaves
    // the field alone.
    void Char(std::string_view sSection, std::string_view sKey, int32_t iError, char& Field)
    {
        std::string s;
        if (!GetRequired(sSection, sKey, iError, s)) return;
        if (s.empty()) {
            Field = ' ';
            return;
        }
        // Separators are bytes on the wire: the first character as its Windows-1252 byte.
        const std::string s1252 = Utf8ToCp1252(s);
        // Taking s[0] directly would pick up half a character for non-ASCII separators: "§" is the
        // two bytes C2 A7 in UTF-8 but the single byte A7 in Windows-1252.
        Field = s1252.empty() ? ' ' : s1252[0];
    }
    // There are two different fallbacks. A missing key is logged and leaves the field unchanged; a
    // present value that is no number silently becomes iDefault. With "Timeout Lesen" set to "abc"
    // the field becomes 250 and nothing is logged.
    template <typename T>
    void Number(std::string_view sSection, std::string_view sKey, int32_t iError, int32_t iDefault, T& Field)
    {
        std::string s;
        if (GetRequired(sSection, sKey, iError, s)) Field = static_cast<T>(StrToIntDef(s, iDefault));
    }

    // A register address, -1 when the key is missing or no number. An address outside 0..65535 is a fault
    // (logged) and reads as missing, so no request is ever built from it.
    int32_t RegisterAddress(std::string_view sSection, std::string_view sKey)
    {
        std::string s;
        if (!Get(sSection, sKey, s)) return -1;
        // Numbers too large even for 64 bits read as the marker, and count as out of range.
        constexpr int64_t NO_NUMBER = INT64_MIN;
        // Traced by example: "40001" is returned as it is, and "-1" passes as an accepted way to
        // write "no address". "70000" and "-5" are logged and give -1. "abc" yields the marker but
        // does not look like a number, so it gives -1 unlogged; twenty nines yield the marker and
        // do look like one, so they are logged.
        const int64_t iAddr = StrToInt64Def(s, NO_NUMBER);
        if (iAddr >= -1 && iAddr <= MODBUS_REGISTER_ADDRESS_MAX) return static_cast<int32_t>(iAddr);
        if (iAddr == NO_NUMBER && !LooksLikeNumber(s)) return -1;
        Fault(sSection, sKey, ERROR_WRONG_INTERPRETER_MODBUS_REGISTER_ADDRESS);
        return -1;
    }

    // A fault only adds a log entry and never stops the reading, so one pass gathers the faults of
    // the whole file. Without a list the entries are dropped.
    void Fault(std::string_view sSection, std::string_view sKey, int32_t iError)
    {
        if (pFaults) pFaults->push_back(MakeDeviceIniErrorEntry(sFile, sSection, sKey, iError));
    }

    // Gives the section readers access to SectionExists, which they need to tell an absent section
    // from one whose keys are missing.
    const TIniFile& Ini() const { return SourceIni; }

private:
    const TIniFile& SourceIni;
    std::string_view sFile;
    std::vector<std::string>* pFaults;
};

// Every key here is required, so a file without this section produces one fault per key and leaves
// Para as it was. The key texts must match the definition files exactly, including their German
// spelling.
void ReadDeviceSection(TDefReader& R, TDeviceParam& Para)
{
    TInterpreterSettings& S = Para.InterpreterSettings;
    const std::string_view D = SEC_DEVICE;
    R.Text(D, "Name", ERROR_WRONG_DEVICE_NAME, Para.sName);
    R.Text(D, "Interpreter", ERROR_WRONG_DEVICE_INTERPRETER, S.sInterpreter);
    R.Text(D, "Endekennung", ERROR_WRONG_INTERPRETER_TERMINATION, S.sEndeKennung);
    R.Text(D, "Endekennung Antwort", ERROR_WRONG_INTERPRETER_TERMINATION_ANSWER, S.sEndeKennungAntwort);
    R.Text(D, "Endekennung Antwort MultiLine", ERROR_WRONG_INTERPRETER_TERMINATION_ANSWER_MULTILINE,
           S.sEndeKennungAntwortMultiLine);
    R.Text(D, "Identifikationsnummer", ERROR_WRONG_INTERPRETER_ID_NO, S.sIdentifikationsNummer);
    R.Text(D, "Telegrammnummer Momentanwerte", ERROR_WRONG_INTERPRETER_TELE_NO_INST_VAL, S.sTeleNrMomentanwerte);
    R.Text(D, "Kommando Momentanwerte", ERROR_WRONG_INTERPRETER_INST_VAL_CMD, S.sCmdMomentanwerte);
    R.Text(D, "Kommando Momentanwerte ROTRONIC HC2", ERROR_WRONG_INTERPRETER_INST_VAL_HC2_CMD, S.sCmdMomentanwerteHC2);
    R.Text(D, "ROTRONIC HC2 DeviceID", ERROR_WRONG_INTERPRETER_HC2_DEVICE_ID, S.sDeviceID_HC2);
    R.Flag(D, "STX-ETX Rahmen Kommandos (Anforderung)", ERROR_WRONG_INTERPRETER_STX_ETX_FRAME_4_CMD,
           S.bSTX_ETX_Frame_4_Cmds_Req);
    // Request and answer frames share one error code; only the key line of the log entry tells
    // which of the two is missing.
    R.Flag(D, "STX-ETX Rahmen Kommandos (Antwort)", ERROR_WRONG_INTERPRETER_STX_ETX_FRAME_4_CMD,
           S.bSTX_ETX_Frame_4_Cmds_Answer);
    R.Flag(D, "STX-ETX Rahmen Telegramm", ERROR_WRONG_INTERPRETER_STX_ETX_FRAME_4_INST_VAL,
           S.bSTX_ETX_Frame_4_InstValues);
    R.Flag(D, "Aufeinander folgende Trennzeichen als 1 Zeichen", ERROR_WRONG_INTERPRETER_MULTIPLE_SEP_CHAR_AS_ONE,
           S.bMultipleSepCharAsOne);
    R.Char(D, "Trennzeichen Pruefsumme", ERROR_WRONG_INTERPRETER_SEP_CHAR_TELE_CHECKSUM, S.cTrennzeichenPruefsumme);
    R.Char(D, "Trennzeichen Telegramm", ERROR_WRONG_INTERPRETER_SEP_CHAR_TELE, S.cTrennzeichenTele);
    R.Text(D, "Art der Pruefsumme", ERROR_WRONG_INTERPRETER_CHECKSUM_TYPE, S.sChecksumType);
    R.Flag(D, "Pruefsumme nur fuer Momentanwert-Telegramm", ERROR_WRONG_INTERPRETER_CHECKSUM_4_TELE_ONLY,
           S.bChecksum4TeleOnly);
    // The number before the field is used only when the value cannot be read as a number. It does
    // not stand in for a missing key.
    R.Number(D, "Wartezeit nach Ausfuehrung eines Befehls", ERROR_WRONG_INTERPRETER_DELAY_TIME_AFTER_CMD, 0,
             S.iDelayTimeAfterCmd);
    R.Number(D, "Timeout Lesen", ERROR_WRONG_INTERPRETER_TIMEOUT_READ, 250, S.iTimeoutRead);
    R.Number(D, "Timeout Schreiben", ERROR_WRONG_INTERPRETER_TIMEOUT_WRITE, 1000, S.iTimeoutWrite);
    R.Flag(D, "Momentanwert-Telegramm pollen", ERROR_WRONG_INTERPRETER_POLL_INST_VAL, S.bPollInstValues);
    R.Flag(D, "Momentanwert-Telegramm-Ausgabe automatisch", ERROR_WRONG_INTERPRETER_AUTO_INST_VAL,
           S.bDeviceWithAutoInstValues);
    R.Number(D, "Anzahl Zeichen pro Kommando", ERROR_WRONG_INTERPRETER_NUM_CHARS_PER_CMD, 2, S.iNumCharsPerCmd);
    R.Number(D, "Poll-Intervall", ERROR_WRONG_INTERPRETER_POLL_INTERVALL, 1000, S.iPollIntervall);
    R.Number(D, "Wiederholungen", ERROR_WRONG_INTERPRETER_NUM_RETRIES, 0, S.uNumRetries);
}

// Status bits k = 0..64 of a status section, into a German and an English list.
void ReadStatusBits(const TDefReader& R, std::string_view sSection, std::vector<TStatusConfig>& aDeu,
                    std::vector<TStatusConfig>& aEng)
{
    std::string s;
    for (int k = 0; k <= MAX_STATUS_BIT; ++k) {
        const std::string n = std::to_string(k);
        // The first gap ends the list: with entries 0, 1 and 3 in the file, entry 3 is not read.
        if (!R.Get(sSection, "Index des Status" + n, s)) break;
        TStatusConfig St;
        St.iIndexOfStatus = StrToIntDef(s, -1);
        // A missing or bad bit position is -1, which the 8-bit field keeps as 255.
        St.uBitPos = static_cast<uint8_t>(R.Get(sSection, "Bitposition" + n, s) ? StrToIntDef(s, -1) : -1);
        St.iIndexOfLinkedMeasVal = R.Get(sSection, "Index verknuepfter Messwert" + n, s) ? StrToIntDef(s, -1) : -1;
        // Copied before the descriptions are set, so that both languages share the same index, bit
        // position and linked value and differ only in their text.
        TStatusConfig StEng = St;
        // A missing description becomes "?" in its own list and is not logged. The English one
        // does not fall back to the German text.
        St.sBezeichnung = R.Get(sSection, "Bezeichnung" + n, s) ? ToShort(s) : ShortStr("?");
        StEng.sBezeichnung = R.Get(sSection, "Bezeichnung_ENG_" + n, s) ? ToShort(s) : ShortStr("?");
        // Both lists grow together, so an entry has the same position in each. The English format
        // and register lists below do not keep this rule.
        aDeu.push_back(std::move(St));
        aEng.push_back(std::move(StEng));
    }
}

// Telegrams are optional, so this function only uses Get and adds nothing to the fault list.
void ReadTelegrams(const TDefReader& R, TInterpreterSettings& S)
{
    std::string s;
    for (int n = 0; n <= MAX_TELEGRAM; ++n) {
        const std::string sSection = "Telegramm" + std::to_string(n);
        // Gaps between telegram sections are allowed, unlike gaps in the numbered keys inside one:
        // with Telegramm0 and Telegramm5 present, both are read.
        if (!R.Ini().SectionExists(sSection)) continue;
        TVelmoTelegramm Deu, Eng;
        // A missing number gives 0, while a number that cannot be read gives -1.
        Deu.iTeleNr = R.Get(sSection, "Telegrammnummer", s) ? StrToIntDef(s, -1) : 0;
        Eng.iTeleNr = Deu.iTeleNr;
        for (int k = 0; k <= MAX_TELE_FORMAT; ++k) {
            const std::string sK = std::to_string(k);
            // This also ends the English entries: a Formatierung_ENG_ key is looked at only when
            // the German key of the same number exists.
            if (!R.Get(sSection, "Formatierung" + sK, s)) break;
            Deu.aConfigInstValues.push_back(ToShort(s));
            if (R.Get(sSection, "Formatierung_ENG_" + sK, s)) {
                // The English list grows only as far as the highest translated entry. With
                // translations for 0 and 3 it has four elements, of which 1 and 2 are
                // default-constructed, and it may be shorter than the German list. Code that
                // indexes it by a German position must check the size first.
                if (Eng.aConfigInstValues.size() < static_cast<size_t>(k) + 1)
                    Eng.aConfigInstValues.resize(static_cast<size_t>(k) + 1);
                Eng.aConfigInstValues[static_cast<size_t>(k)] = ToShort(s);
            }
        }
        const std::string sStatusSection = sSection + "_Definition Sensorstatus";
        if (R.Ini().SectionExists(sStatusSection))
            ReadStatusBits(R, sStatusSection, Deu.aConfigSensorStatus, Eng.aConfigSensorStatus);
        // Pushed as a pair even when the section holds no keys, so the two telegram lists keep
        // equal length and the same index names the same telegram in both.
        S.aConfigTeleValues.push_back(std::move(Deu));
        S.aConfigTeleValues_ENG.push_back(std::move(Eng));
    }
}

// The slave address and the MBAP header keys are required, so a definition without them gets log
// entries even if it describes no MODBUS registers.
void ReadModbus(TDefReader& R, TInterpreterSettings& S)
{
    const std::string_view M = SEC_MODBUS;
    R.Number(M, "SlaveAdresse", ERROR_WRONG_INTERPRETER_MODBUS_SLAVE_ADDRESS, 1, S.ModbusRTU.iSlaveAddress);
    R.Number(M, "MBAP-Header Transaction ID", ERROR_WRONG_INTERPRETER_MODBUS_MBAP_HEADER_TRANSACTION_ID, 0,
             S.ModbusMBAP_Header.uTransaction_ID);
    R.Number(M, "MBAP-Header Protocol ID", ERROR_WRONG_INTERPRETER_MODBUS_MBAP_HEADER_PROTOCOL_ID, 0,
             S.ModbusMBAP_Header.uProtocol_ID);
    R.Number(M, "MBAP-Header Unit ID", ERROR_WRONG_INTERPRETER_MODBUS_MBAP_HEADER_UNIT_ID, 0,
             S.ModbusMBAP_Header.uUnit_ID);
    std::string s;
    // These three addresses are optional: a missing one is stored as -1 without a fault, and only
    // an out-of-range number is logged.
    S.ModbusRTU.iPollStartAddress = R.RegisterAddress(M, "Poll-Start-Address");
    S.ModbusRTU.iPollEndAddress = R.RegisterAddress(M, "Poll-End-Address");
    S.ModbusRTU.iRegAddrSensorstatus = R.RegisterAddress(M, "Sensorstatus Adresse");

    if (R.Ini().SectionExists(SEC_MODBUS_STATUS))
        ReadStatusBits(R, SEC_MODBUS_STATUS, S.ModbusRTU.aConfigSensorStatus, S.ModbusRTU.aConfigSensorStatus_ENG);

    for (int n = 0; n <= MAX_REGISTER; ++n) {
        const std::string sN = std::to_string(n);
        // Registers must be numbered without gaps from 0, since the first missing one ends the
        // list.
        if (!R.Get(SEC_MODBUS_REGS, "Register" + sN, s)) break;
        TModbusRTU_RegisterDef Reg;
        SetModbusRTUSingleFormatEntry2Record(Reg, s);
        S.ModbusRTU.aRegisterDef.push_back(std::move(Reg));
        if (R.Get(SEC_MODBUS_REGS, "Register_ENG_" + sN, s)) {
            auto& aEng = S.ModbusRTU.aRegisterDef_ENG;
            // Untranslated registers before this one remain default-constructed records, so the
            // position still equals the register number n. Registers after the last translated one
            // have no English element at all.
            if (aEng.size() < static_cast<size_t>(n) + 1) aEng.resize(static_cast<size_t>(n) + 1);
            SetModbusRTUSingleFormatEntry2Record(aEng[static_cast<size_t>(n)], s);
        }
    }
}

// Keys sKeyBase + n (n = 0..iMax, stopping at the first missing one) appended to aDeu; sKeyBase + "_ENG_" + n at
// position n of aEng.
void ReadNumberedList(const TDefReader& R, std::string_view sSection, std::string_view sKeyBase, int iMax,
                      std::vector<ShortStr>& aDeu, std::vector<ShortStr>* pEng)
{
    // For the base "Formatierung Befehl" and n = 2 the keys are "Formatierung Befehl2" and
    // "Formatierung Befehl_ENG_2". As in the telegram formats, the English list can have default
    // elements and can be shorter than the German one.
    std::string s;
    for (int n = 0; n <= iMax; ++n) {
        const std::string sN = std::to_string(n);
        if (!R.Get(sSection, std::string(sKeyBase) + sN, s)) break;
        aDeu.push_back(ToShort(s));
        // A null pEng means the list has no translations; the extra database columns are read this
        // way.
        if (pEng && R.Get(sSection, std::string(sKeyBase) + "_ENG_" + sN, s)) {
            if (pEng->size() < static_cast<size_t>(n) + 1) pEng->resize(static_cast<size_t>(n) + 1);
            (*pEng)[static_cast<size_t>(n)] = ToShort(s);
        }
    }
}

// This is a check by name and file type only. Other ini files that are no device definitions pass
// it and are turned away later by ReadIniDevice. The length test keeps the substr offset from
// wrapping around and also excludes a file named just ".ini".
bool IsDefinitionCandidate(const std::filesystem::directory_entry& E)
{
    std::error_code ec;
    if (!E.is_regular_file(ec)) return false;
    const std::string sName = E.path().filename().string();
    return sName.size() > 4 && SameText(std::string_view(sName).substr(sName.size() - 4), ".ini") &&
           !SameText(sName, SURFACE_CFG_FILE);
}

}  // namespace

// Each entry ends with a line break, which lets WriteDeviceIniErrorLog join entries without adding
// a separator.
std::string MakeDeviceIniErrorEntry(std::string_view sFileName, std::string_view sSection, std::string_view sKey,
                                    int32_t iError)
{
    std::string s = "ReadDeviceINI(";
    s += sFileName;
    s += ")\r\nSection: ";
    s += sSection;
    s += "\r\nKey: ";
    s += sKey;
    s += "\r\nError: " + std::to_string(iError) + "\r\nErrortext: " + GetErrorString(iError) + "\r\n";
    return s;
}

// An empty list returns true without touching the disk, so a log written earlier stays in place.
bool WriteDeviceIniErrorLog(const std::filesystem::path& LogFolder, const std::vector<std::string>& aEntries)
{
    if (aEntries.empty()) return true;
    std::string sText;
    for (const std::string& s : aEntries) sText += s;
    // All entries go out in a single write, because each call replaces the file instead of
    // extending it.
    return WriteFileSafely(LogFolder / DEVICE_ERROR_LOG_FILE, EncodeFileText(sText));
}

// Para should be freshly constructed: the lists are appended to, so reading twice into the same
// record would double them, and missing keys keep whatever the record held. The result does not
// reflect faults; those are reported only through pErrors.
int ReadDeviceINI(const TIniFile& Ini, std::string_view sFileName, TDeviceParam& Para,
                  std::vector<std::string>* pErrors)
{
    TDefReader R(Ini, sFileName, pErrors);
    TInterpreterSettings& S = Para.InterpreterSettings;
    ReadDeviceSection(R, Para);
    ReadNumberedList(R, SEC_EXTRA_COLS, "Spaltenbezeichnung", MAX_EXTRA_COL, S.aConfigExtraDBaseCols, nullptr);
    ReadTelegrams(R, S);
    ReadModbus(R, S);
    ReadNumberedList(R, SEC_CMDS, "Formatierung Befehl", MAX_COMMAND, S.aConfigCmds, &S.aConfigCmds_ENG);
    return ERROR_NO_ERROR;
}

int ReadDeviceINI(const std::filesystem::path& sFileName, TDeviceParam& Para, std::vector<std::string>* pErrors)
{
    TIniFile Ini;
    Ini.LoadFromFile(sFileName);  // an unreadable file reads as an empty one: every required key is missing
    // The temporary string lives until this call returns, which is long enough for the view that
    // the reader keeps of it.
    return ReadDeviceINI(Ini, sFileName.string(), Para, pErrors);
}

// The name is checked in two stages: first as text, which rejects names that lead out of the
// folder by their spelling, then against the file system, which catches symlinks.
std::filesystem::path ResolveDataFile(const std::filesystem::path& Folder, std::string_view sName)
{
    std::string s(sName);
    std::replace(s.begin(), s.end(), '\\', '/');
    if (s.empty() || s.front() == '/') return {};
    // On Linux "C:/pics/a.bmp" is an ordinary relative path, so the drive letter has to be
    // recognised by hand.
    if (s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'))) return {};
    const std::filesystem::path Rel(s);
    bool bAny = false;
    // This must look at the path before lexically_normal, which would fold "pics/../a.bmp" into
    // "a.bmp" and hide the "..". Names such as "." or "./" contain no real component and are
    // rejected too, since they mean the folder itself.
    for (const auto& Part : Rel) {
        if (Part == "..") return {};
        if (!Part.empty() && Part != ".") bAny = true;
    }
    if (!bAny) return {};
    const std::filesystem::path File = Folder / Rel.lexically_normal();
    // A name inside the folder may still be a symlink (or pass through one) to somewhere else: what is opened
    // is the real file, and that must lie inside the folder's real path too.
    std::error_code ec;
    // symlink_status does not follow a final link, so this branch means that nothing of that name
    // is there. The path is still returned, and the caller has to test whether the file exists.
    if (!std::filesystem::exists(std::filesystem::symlink_status(File, ec))) return File;
    if (!std::filesystem::exists(File, ec)) return {};  // a dangling symlink: its target is not known to be inside
    const std::filesystem::path Real = std::filesystem::weakly_canonical(File, ec);
    if (ec) return {};
    const std::filesystem::path RealFolder = std::filesystem::weakly_canonical(Folder, ec);
    if (ec) return {};
    auto itF = RealFolder.begin();
    auto itR = Real.begin();
    // The paths are compared component by component because a plain text prefix is not enough:
    // "/data2/a.bmp" starts with "/data", but the component "data2" differs from "data" and is
    // rejected.
    for (; itF != RealFolder.end(); ++itF, ++itR) {
        if (itF->empty()) continue;  // the empty last element of a folder path with a trailing separator
        if (itR == Real.end() || *itF != *itR) return {};
    }
    // The result is the path inside the folder, not the resolved target that was compared.
    return File;
}

void SelectDefaultTelegram(TInterpreterSettings& Settings)
{
    SelectTelegram(Settings, Settings.aConfigTeleValues, -1);
}

bool ReadIniDevice(const TIniFile& Ini, const std::filesystem::path& FileName, TIniDevice& Device,
                   std::vector<std::string>* pErrors)
{
    const std::string_view V = SEC_VELMO;
    // Only the presence of the three keys counts here, not their content. Other ini files in the
    // folder leave at this point without a log entry.
    if (!Ini.SectionExists(V) || !Ini.ValueExists(V, "Name") || !Ini.ValueExists(V, "Velmo article number") ||
        !Ini.ValueExists(V, "Picture"))
        return false;

    // Everything is built in a local record and moved out at the end, which is what leaves the
    // caller's Device unchanged on failure.
    TIniDevice Dev;
    auto Read = [&](std::string_view sKey, std::string_view sDefault) {
        return ToShort(Ini.ReadString(V, sKey, sDefault));
    };
    Dev.sName = Read("Name", "???");
    Dev.sArtNo = Read("Velmo article number", "???");
    Dev.sPicture = Read("Picture", "???");
    // From here on the defaults cover optional keys, and using one is not a fault. Numeric
    // settings such as the baud rate are kept as text.
    Dev.sFW_File_Extension = Read("Firmware file extension", "");
    Dev.sPW4CI = Read("Password for CI", "769");
    Dev.sMinSV4CI = Read("Min SV for CI", "-1");
    Dev.sPW4FB = Read("Password for FB", "769");
    Dev.sBaudrate4Bootloader = Read("Baudrate for bootloader", "9600");
    Dev.sCmd4SavePara = Read("Command for save parameters", "");
    Dev.sCmdValue4SavePara = Read("Command value for save parameters", "");
    Dev.sDisableCI = Read("Disable change of interpreter", "1");
    Dev.sUserManual_DEU = Read("User manual german", "???");
    Dev.sUserManual_ENG = Read("User manual english", "???");
    Dev.FileName = FileName;

    const std::filesystem::path Folder = FileName.parent_path();
    // The picture is looked up beside the definition file, so a user's own definition needs its
    // picture in the user's folder.
    Dev.PicturePath = ResolveDataFile(Folder, Dev.sPicture);
    std::error_code ec;
    Dev.bPictureExists = !Dev.PicturePath.empty() && std::filesystem::is_regular_file(Dev.PicturePath, ec);

    // Faults in the protocol sections do not reject the device: it is still listed, with the
    // affected fields at their previous or default values.
    ReadDeviceINI(Ini, FileName.string(), Dev.DevicePara, pErrors);
    // Must follow ReadDeviceINI, which fills both the telegram list and the telegram number that
    // the selection works from.
    SelectDefaultTelegram(Dev.DevicePara.InterpreterSettings);
    Device = std::move(Dev);
    return true;
}

bool ReadIniDevice(const std::filesystem::path& FileName, TIniDevice& Device, std::vector<std::string>* pErrors)
{
    TIniFile Ini;
    // Returns before any fault is recorded, so a caller of this overload cannot tell an unreadable
    // file from one that is no device definition.
    if (!Ini.LoadFromFile(FileName)) return false;
    return ReadIniDevice(Ini, FileName, Device, pErrors);
}

namespace {

// The definition candidates of Folder by file name.
void CollectDefinitionFiles(const std::filesystem::path& Folder, std::map<std::string, std::filesystem::path>& Files)
{
    std::error_code ec;
    // A folder that cannot be opened simply contributes no files, and an error while listing ends
    // the loop with what was found so far. Assigning through the map key makes a later call
    // replace an earlier file of the same name; names differing only in case stay separate
    // entries.
    for (std::filesystem::directory_iterator it(Folder, ec), end; !ec && it != end; it.increment(ec))
        if (IsDefinitionCandidate(*it)) Files[it->path().filename().string()] = it->path();
}

std::vector<TIniDevice> ReadDefinitionFiles(const std::map<std::string, std::filesystem::path>& Files,
                                            const std::filesystem::path& LogFolder)
{
    std::vector<TIniDevice> aDevices;
    // In file-name order, so that every run and every machine lists the devices in the same order.
    for (const auto& [sName, File] : Files) {
        // A new list for each file, so the log never mixes the faults of two files.
        std::vector<std::string> aErrors;
        TIniDevice Dev;
        TIniFile Ini;
        // A file that cannot be read is skipped like any other faulty file, and logged.
        if (!Ini.LoadFromFile(File)) {
            WriteDeviceIniErrorLog(
                LogFolder, {MakeDeviceIniErrorEntry(File.string(), SEC_VELMO, "", ERROR_DEVICE_INI_FILE_NOT_READABLE)});
            continue;
        }
        // The file is loaded above and passed in ready, which keeps the two cases apart:
        // unreadable files are logged, while files that are no device definition are passed over
        // silently.
        if (!ReadIniDevice(Ini, File, Dev, &aErrors)) continue;
        aDevices.push_back(std::move(Dev));
        // A file without faults passes an empty list, so it does not erase the log of an earlier
        // faulty one. The result is ignored: a log that cannot be written does not keep devices
        // out of the list.
        WriteDeviceIniErrorLog(LogFolder, aErrors);
    }
    return aDevices;
}

}  // namespace

std::vector<TIniDevice> ReadDevCfgByIniFiles(const std::filesystem::path& Folder,
                                             const std::filesystem::path& LogFolder)
{
    std::map<std::string, std::filesystem::path> Files;
    CollectDefinitionFiles(Folder, Files);
    return ReadDefinitionFiles(Files, LogFolder);
}

std::vector<TIniDevice> ReadDevCfgByIniFiles(const TDataFolders& Folders)
{
    std::map<std::string, std::filesystem::path> Files;
    // The order of the two calls decides which file wins, because the second overwrites entries of
    // the first. The replaced file is then not read at all, so its settings are not merged into
    // the user's.
    CollectDefinitionFiles(Folders.DataDir, Files);
    // Read after the shipped files: one of the same name replaces the shipped one.
    if (!Folders.UserDefsDir.empty()) CollectDefinitionFiles(Folders.UserDefsDir, Files);
    return ReadDefinitionFiles(Files, Folders.WriteDir);
}

std::vector<TIniDevice> ReadDevCfgByIniFiles(const std::filesystem::path& Folder)
{
    // The folder is also used for the error log, so it has to be writable if faults are to be
    // recorded.
    return ReadDevCfgByIniFiles(Folder, Folder);
}

int CompareArticleNumbers(std::string_view sArtNo1, std::string_view sArtNo2)
{
    // At least 13 characters with dots at positions 1, 6 and 9 are needed. Anything after the 13th
    // character is ignored by the comparison.
    auto IsArtNo = [](std::string_view s) { return s.size() >= 13 && s[1] == '.' && s[6] == '.' && s[9] == '.'; };
    if (!IsArtNo(sArtNo1) || !IsArtNo(sArtNo2)) return -1;
    auto Digits = [](std::string_view s) {
        std::string r;
        for (size_t i = 0; i < 13; ++i)
            if (i != 1 && i != 6 && i != 9) r += s[i];
        return r;
    };
    const std::string a = Digits(sArtNo1), b = Digits(sArtNo2);
    auto Ok = [](char c) { return (c >= '0' && c <= '9') || c == 'x'; };
    // "1.2345.67.89x" and "1.2345.67.890" become "123456789x" and "1234567890"; the last pair
    // matches through the "x", so the result is 1. An "x" may stand on either side. Any other
    // character, including "X", gives 0, not -1, because the dots were in place.
    for (size_t i = 0; i < a.size(); ++i)
        if (!Ok(a[i]) || !Ok(b[i]) || !(a[i] == b[i] || a[i] == 'x' || b[i] == 'x')) return 0;
    return 1;
}

const TIniDevice* FindIniDeviceByArticleNo(const std::vector<TIniDevice>& List, std::string_view sArtNo)
{
    for (const TIniDevice& Dev : List)
        if (CompareArticleNumbers(Dev.sArtNo, sArtNo) == 1) return &Dev;
    return nullptr;
}

}  // namespace velmo
