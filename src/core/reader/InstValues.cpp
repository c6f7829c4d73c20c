// Instantaneous values: default command, decoding, display texts and the value log.
#include "reader/InstValues.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstring>
#include <ctime>
#include <mutex>

#include "devicedefs/Errors.h"
#include "devicedefs/FormatEntries.h"
#include "devicedefs/SafeFile.h"
#include "devicedefs/TextBytes.h"

namespace velmo {

namespace {

std::mutex mtxLogFiles;  // the window opens the log while the reader thread writes it

// The range is checked before the cast, because 65541 would otherwise wrap to register 5. The
// first definition of an address wins. The pointer refers into Settings and is valid only while
// aRegisterDef is not changed.
const TModbusRTU_RegisterDef* FindRegDef(const TInterpreterSettings& Settings, int32_t iRegAddr)
{
    if (iRegAddr < 0 || iRegAddr > 0xFFFF) return nullptr;
    for (const TModbusRTU_RegisterDef& r : Settings.ModbusRTU.aRegisterDef)
        if (r.uRegAddr == static_cast<uint16_t>(iRegAddr)) return &r;
    return nullptr;
}

bool IsModbus(const TInterpreterName& sInterpreter)
{
    return sInterpreter.IsModbus();
}

bool IsHC2(const TInterpreterName& sInterpreter)
{
    return sInterpreter.Type() == enROTRONIC_HYGRO_CLIP_2_INTERPRETER;
}

// Parses twice with different fallbacks: a real number gives the same value both times, while
// unreadable text gives 1 and 2.
bool IsDecimalInt(std::string_view s)
{
    return StrToInt64Def(s, 1) == StrToInt64Def(s, 2);
}

// A number in plain decimal notation with cDecSep as the decimal separator (no hex, inf or nan).
bool ParseTelegramFloat(const std::string& sField, char cDecSep, double& dOut)
{
    if (cDecSep == '\0') cDecSep = '.';
    size_t b = 0, e = sField.size();
    while (b < e && sField[b] == ' ') ++b;
    while (e > b && sField[e - 1] == ' ') --e;
    // The number is rebuilt with '.' as its separator while every character is checked, so that
    // strtod gets nothing but plain decimal notation. With ',' as separator "12,5" becomes "12.5",
    // and "12.5" is refused.
    std::string s;
    bool bDigits = false, bSep = false, bExp = false;
    for (size_t i = b; i < e; ++i) {
        const char c = sField[i];
        if (c >= '0' && c <= '9') {
            bDigits = true;
            s += c;
        } else if (c == cDecSep && !bSep && !bExp) {
            bSep = true;
            s += '.';
        } else if ((c == '+' || c == '-') && (i == b || sField[i - 1] == 'e' || sField[i - 1] == 'E')) {
            // A sign is accepted only at the start or right after the exponent letter, so "1-2" is
            // refused.
            s += c;
        } else if ((c == 'e' || c == 'E') && bDigits && !bExp && i + 1 < e) {
            // An exponent needs a digit before it and at least one more character after it, so
            // "e5" and "5e" are refused.
            bExp = true;
            s += 'e';
        } else {
            return false;
        }
    }
    // Refuses fields such as "-" or a lone separator.
    if (!bDigits) return false;
    char* pEnd = nullptr;
    const double d = std::strtod(s.c_str(), &pEnd);
    // The end check catches what the loop lets through, such as "5e+", where strtod stops at the
    // 'e'. The finite check refuses overflow such as "1e999".
    if (pEnd == nullptr || *pEnd != '\0' || !std::isfinite(d)) return false;
    dOut = d;
    return true;
}

// Stores one telegram field according to the format type of its row.
void AssignField(TInstMeasVal& v, const std::string& sField)
{
    switch (v.bType) {
        case enFLOAT: {
            double d = INST_VAL_INVALID;
            if (!ParseTelegramFloat(sField, v.cDezimalTrennzeichen, d)) d = INST_VAL_INVALID;
            v.dVal = d;
            // INST_VAL_INVALID serves as the mark for unreadable numbers, so a field that really
            // holds this number is shown as invalid too.
            v.bValid = d != INST_VAL_INVALID;
            break;
        }
        case enTEXT:
            v.sText = sField;
            v.bValid = true;
            break;
        case enINT:
            v.iVal = StrToIntDef(sField, static_cast<int32_t>(INST_VAL_INVALID_INT));
            v.sText = sField;
            v.bValid = true;
            break;
        case enINT_HEX:
            v.iVal = HexStrToIntDef(sField, INST_VAL_INVALID_INT);
            v.sText = sField;
            v.bValid = true;
            break;
        default:  // int(bin) and unknown formats consume the field
            break;
    }
}

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int64_t RoundHalfEven(double d)
{
    const double r = std::nearbyint(d);  // default rounding mode: to nearest, ties to even
    // The limit lies just below 2^63, so the cast cannot overflow; larger values saturate. Written
    // as a negation, the test also catches NaN, which ends as INT64_MAX.
    if (!(r > -9.2e18 && r < 9.2e18)) return r < 0 ? INT64_MIN : INT64_MAX;
    return static_cast<int64_t>(r);
}

}  // namespace

// The size is in bytes; InitDefaultCmd4InstValues halves it to get registers. An address without a
// definition gives 0.
int32_t GetSizeOfModbusRegAddr(const TInterpreterSettings& Settings, int32_t iRegAddr)
{
    const TModbusRTU_RegisterDef* p = FindRegDef(Settings, iRegAddr);
    if (!p) return 0;
    switch (p->uDataType) {
        case enU8:
        case enS8:
            return 1;
        case enU16:
        case enS16:
            return 2;
        case enU32:
        case enS32:
        case enMB_FLOAT:
            return 4;
        case enU64:
        case enS64:
            return 8;
        default:
            return 0;  // DOUBLE and unknown types
    }
}

int32_t GetTypeOfModbusRegAddr(const TInterpreterSettings& Settings, int32_t iRegAddr)
{
    const TModbusRTU_RegisterDef* p = FindRegDef(Settings, iRegAddr);
    return p ? p->uDataType : 0;
}

// Prepares the poll command and the values area in two stages. The first depends on the
// interpreter: HYGRO CLIP 2 gets an empty command, Modbus gets a read request, and the others get
// the configured command text. Modbus also rebuilds aConfigInstValues from its register
// definitions, so this must come before the second stage, which makes one value and one grid row
// per entry.
void InitDefaultCmd4InstValues(TInterpreterSettings& Settings, TReaderCmd& DefCmd,
                               std::vector<TInstMeasVal>& InstMeasVal, TInstValGridSetup& Grid, bool bHasGroupBox)
{
    const TInterpreterName& sInt = Settings.sInterpreter;
    if (IsHC2(sInt)) {
        DefCmd.sCmd.clear();  // the interpreter builds the request itself
    } else if (IsModbus(sInt)) {
        TModbusRTU_Interpreter& Mb = Settings.ModbusRTU;
        Settings.aConfigInstValues.clear();
        // Only a range inside the 16-bit address space is polled, and no further than one read request can
        // carry; settings from anywhere else than a checked definition file may hold any numbers.
        int32_t a = Mb.iPollStartAddress;
        int32_t e = Mb.iPollEndAddress;
        const bool bRange = a >= 0 && a <= MODBUS_REGISTER_ADDRESS_MAX && a <= e;
        // The start was checked above, so the sum cannot overflow. The smallest of the three
        // limits becomes the last polled address.
        if (bRange) e = std::min({e, a + MODBUS_POLL_MAX_REGISTERS - 1, MODBUS_REGISTER_ADDRESS_MAX});
        if (bRange && a != e) {
            while (a <= e) {
                const TModbusRTU_RegisterDef* p = FindRegDef(Settings, a);
                std::string sName, sText, sByteOrder;
                if (p) {
                    sName = p->sName;
                    sText = p->sUnit;
                    sByteOrder = p->sByteOrder;
                    if (sByteOrder.empty()) {
                        // A definition without a byte order gets one that fits its type. Its
                        // length matters beyond the order itself, because it also sets the step to
                        // the next address.
                        switch (p->uDataType) {
                            case enU8:
                            case enS8:
                                sByteOrder = "A";
                                break;
                            case enU16:
                            case enS16:
                                sByteOrder = "AB";
                                break;
                            case enU64:
                            case enS64:
                            case enMB_DOUBLE:
                                sByteOrder = "ABCDEFGH";
                                break;
                            default:
                                sByteOrder = "ABCD";
                                break;
                        }
                    }
                } else {
                    // An address without a definition still gets a row, named by its number. Four
                    // byte letters make the loop move on by two registers.
                    sName = std::to_string(a);
                    sByteOrder = "ABCD";
                }
                // The status register is a bit field and is shown in hex; the other registers are
                // shown as float.
                const bool bStatus = a == Mb.iRegAddrSensorstatus;
                ShortStr sEntry;
                SetFormatEntries2String(sName, sText, bStatus ? "int(hex)" : "float", '.', std::to_string(a),
                                        sByteOrder, "", "", sEntry);
                Settings.aConfigInstValues.push_back(sEntry);
                // iIndexOfStatus counts from 1. It is taken after the push, so a status register
                // that becomes the fourth entry gets 4, and later code compares it with the row
                // number plus 1.
                if (bStatus && !Settings.aConfigSensorStatus.empty())
                    Settings.aConfigSensorStatus[0].iIndexOfStatus =
                        static_cast<int32_t>(Settings.aConfigInstValues.size());
                // A register holds two bytes, so "ABCD" moves on by 2 and "AB" by 1. A single "A"
                // would give 0 and never end the loop, hence the minimum of 1.
                const int32_t iStep = static_cast<int32_t>(sByteOrder.size() / 2);
                a += iStep < 1 ? 1 : iStep;
            }
        }
        // An unusable range leads to a request with start 0 and count 0.
        const int32_t iStart = bRange ? Mb.iPollStartAddress : 0;
        std::string sCmd;
        auto Clamp = [](int64_t n) {
            return static_cast<int32_t>(std::clamp<int64_t>(n, 0, MODBUS_POLL_MAX_REGISTERS));
        };
        if (sInt.Type() == enMODBUS_RTU_INTERPRETER) {
            // The end address is where the last value starts, so that value's own registers are
            // added. From 0 to 10 with a 4-byte float at 10, the count is 10 + 4 / 2 = 12, which
            // covers registers 0 to 11.
            const int32_t iCount =
                bRange ? Clamp(int64_t{e} - iStart + GetSizeOfModbusRegAddr(Settings, e) / 2) : 0;
            SetModbusEntries(static_cast<uint8_t>(Mb.iSlaveAddress), 0x04, "", static_cast<uint16_t>(iCount),
                             static_cast<uint16_t>(iStart), sCmd);
        } else {
            // This branch adds two registers for the last value whatever its type, so 0 to 10
            // gives 12.
            const int32_t iCount = bRange ? Clamp(int64_t{e} - iStart + 2) : 0;
            const TModbusMBAP_Header& H = Settings.ModbusMBAP_Header;
            SetModbusMBAPEntries(H.uTransaction_ID, H.uProtocol_ID, "", static_cast<uint16_t>(iCount),
                                 static_cast<uint16_t>(iStart), 0x04, H.uUnit_ID, sCmd);
        }
        DefCmd.sCmd = sCmd;
    } else {
        DefCmd.bCmd4AutoInstVal = Settings.bDeviceWithAutoInstValues;
        DefCmd.sCmd = Settings.sCmdMomentanwerte;
        // Only these two interpreters get the telegram number appended, and only when it is
        // numeric.
        const bool bTeleNrInterpreter =
            sInt.Type() == enVELMO_INTERPRETER || sInt.Type() == enELKA_KNX_GATEWAY_RS232_INTERPRETER;
        if (!Settings.sTeleNrMomentanwerte.empty() && bTeleNrInterpreter && IsDecimalInt(Settings.sTeleNrMomentanwerte))
            DefCmd.sCmd += Settings.sTeleNrMomentanwerte.str();
    }

    // The values area.
    Grid = TInstValGridSetup{};
    const std::vector<ShortStr>& aEntries = Settings.aConfigInstValues;
    // Without entries the grid keeps its freshly reset defaults, and values left from an earlier
    // setup are dropped.
    if (aEntries.empty()) {
        InstMeasVal.clear();
        return;
    }
    InstMeasVal.assign(aEntries.size(), TInstMeasVal{});
    Grid.bShowGrid = true;
    Grid.iRowCount = static_cast<int32_t>(aEntries.size());
    const int32_t iStatusRow =
        Settings.aConfigSensorStatus.empty() ? -1 : Settings.aConfigSensorStatus[0].iIndexOfStatus;
    // The status texts go into the width list as well, because the status row shows them in column
    // 2 in place of the unit.
    for (const TStatusConfig& s : Settings.aConfigSensorStatus) Grid.aCol2WidthTexts.push_back(s.sBezeichnung + "    ");
    for (size_t r = 0; r < aEntries.size(); ++r) {
        const int32_t iRow = static_cast<int32_t>(r);
        // Three cells are added per row, so the cell of column c in row r lies at index 3 * r + c.
        TMyCellProperty c0{0, iRow, enCELL_COLOR_BUTTON_FACE, INST_VAL_ALIGN_LEFT, false, true, true};
        TMyCellProperty c1{1, iRow, enCELL_COLOR_WHITE, INST_VAL_ALIGN_RIGHT, false, true, false};
        TMyCellProperty c2{2, iRow, enCELL_COLOR_BUTTON_FACE, INST_VAL_ALIGN_RIGHT, false, true, false};
        // The status index counts from 1, and -1 stands for none, which no row can match. Several
        // status texts can apply at once, hence the multi-line alignment.
        if (iRow + 1 == iStatusRow) c2.iTextAlignment = INST_VAL_ALIGN_MULTILINE;
        Grid.CellProperties.push_back(c0);
        Grid.CellProperties.push_back(c1);
        Grid.CellProperties.push_back(c2);

        TFormatEntry F;
        GetFormatEntries(aEntries[r], F);
        TInstMeasVal& v = InstMeasVal[r];
        const int32_t iType = FindTextTableIndex(aINTERPRETER_TELE_ITEM_FORMAT_TYPES, F.sFormatTypeStr);
        // A format that is not in the table becomes type 0. Index 0 is treated the same way below,
        // where only types above 0 get the remaining fields.
        v.bType = static_cast<uint8_t>(iType < 0 ? 0 : iType);
        // Name and unit also for an unknown format: such a row shows them without a value.
        v.sBezeichner = F.sBezeichnerStr;
        v.sPreText = F.sPreText;
        if (iType > 0) {
            v.cDezimalTrennzeichen = F.cDezimalTrennzeichen;
            v.dVal = 0.0;
            v.sText.clear();
            v.iModbusRegAddr = StrToIntDef(F.sModbusRegAddr, -1);
            // Only U64 registers are read as unsigned. Their bits are kept in the signed iVal, and
            // IntText turns them back when bSigned is false.
            v.bSigned = GetTypeOfModbusRegAddr(Settings, v.iModbusRegAddr) != enU64;
        }
        Grid.aNames.push_back(bHasGroupBox ? v.sBezeichner.str() : std::string());
        Grid.aCol0WidthTexts.push_back(v.sBezeichner);
        Grid.aCol2WidthTexts.push_back(v.sPreText + " ");
    }
}

// Fills the values from one answer in one of three ways. HYGRO CLIP 2 text is split at ';', Modbus
// values come from the register definitions in Settings, and other telegrams are split at the
// configured separators. Split fields go to the values by position.
int32_t GetInstValFromString(const std::string& s, std::vector<TInstMeasVal>& InstMeasVal, int32_t iMaxIndex,
                             const TInterpreterSettings& Settings)
{
    // Limits the index to the list. An empty list gives -1, so nothing is assigned, while the
    // fields are still counted.
    if (iMaxIndex >= static_cast<int32_t>(InstMeasVal.size())) iMaxIndex = static_cast<int32_t>(InstMeasVal.size()) - 1;
    const TInterpreterName& sInt = Settings.sInterpreter;
    if (IsHC2(sInt)) {
        int32_t iIdx = 0;
        ShortStr sField;
        for (char c : s) {
            if (c == ';') {
                // A field is stored when its ';' arrives; text after the last one is not assigned.
                if (iIdx <= iMaxIndex) AssignField(InstMeasVal[static_cast<size_t>(iIdx)], sField);
                ++iIdx;
                sField.clear();
            } else {
                sField.push_back(c);
            }
        }
        return ERROR_NO_ERROR;
    }
    if (IsModbus(sInt)) {
        // For Modbus the text only tells whether there is an answer. An empty one leaves the
        // values and their validity as they were.
        if (s.empty()) return ERROR_NO_ERROR;
        for (int32_t i = 0; i <= iMaxIndex; ++i) {
            TInstMeasVal& v = InstMeasVal[static_cast<size_t>(i)];
            if (v.iModbusRegAddr < 0) continue;
            const TModbusRTU_RegisterDef* p = FindRegDef(Settings, v.iModbusRegAddr);
            if (!p) {
                v.bValid = false;
                continue;
            }
            // A missing multiplier divides by 1.
            const int64_t iMult = p->iMultiplikator == 0 ? 1 : p->iMultiplikator;
            double dNum = 0.0;
            bool bExact = false;
            int64_t iExact = 0;
            switch (p->uDataType) {
                case enU8:
                    dNum = p->U8_Val;
                    break;
                case enS8:
                    dNum = p->S8_Val;
                    break;
                case enU16:
                    dNum = p->U16_Val;
                    break;
                case enS16:
                    dNum = p->S16_Val;
                    break;
                case enU32:
                    dNum = p->U32_Val;
                    break;
                case enS32:
                    dNum = p->S32_Val;
                    break;
                case enU64:
                    // A double is exact only up to 2^53, so the 64-bit types also keep an integer
                    // result for the integer formats.
                    dNum = static_cast<double>(p->U64_Val);
                    bExact = true;
                    // A positive multiplier is divided unsigned, because U64 values above
                    // INT64_MAX would turn negative in a signed division.
                    iExact = iMult > 0 ? static_cast<int64_t>(p->U64_Val / static_cast<uint64_t>(iMult))
                                       : static_cast<int64_t>(p->U64_Val) / iMult;
                    break;
                case enS64:
                    dNum = static_cast<double>(p->S64_Val);
                    bExact = true;
                    // INT64_MIN divided by -1 does not fit into 64 bits and is undefined in C++,
                    // so it is caught before dividing.
                    iExact = (p->S64_Val == INT64_MIN && iMult == -1) ? INT64_MIN : p->S64_Val / iMult;
                    break;
                case enMB_FLOAT:
                    dNum = p->F32_Val;
                    break;
                default:
                    dNum = 0.0;
                    break;
            }
            dNum /= static_cast<double>(iMult);
            switch (v.bType) {
                case enFLOAT:
                    v.dVal = dNum;
                    v.bValid = dNum != INST_VAL_INVALID;
                    break;
                case enTEXT:
                    v.sText = std::to_string(RoundHalfEven(dNum));
                    v.bValid = true;
                    break;
                case enINT:
                case enINT_HEX:
                    // The two paths round differently. With multiplier 10, a U16 value of 27
                    // becomes 2.7 and is rounded to 3, while an S64 value of 27 is divided as an
                    // integer and gives 2.
                    v.iVal = bExact ? iExact : RoundHalfEven(dNum);
                    v.bValid = true;
                    break;
                default:
                    break;
            }
        }
        return ERROR_NO_ERROR;
    }

    // Telegram split by the separators.
    std::string sSeps(1, Settings.cTrennzeichenTele);
    // A separator of '\0' counts as not configured and must not split the telegram.
    for (char c : {Settings.cTrennzeichenTele2, Settings.cTrennzeichenTele3, Settings.cTrennzeichenTele4})
        if (c != '\0') sSeps += c;
    auto IsSep = [&](char c) { return sSeps.find(c) != std::string::npos; };
    const char cChk = Settings.cTrennzeichenPruefsumme;
    std::string t = s;
    // Leading separators are removed so that the first real field gets index 0.
    size_t iFirst = 0;
    while (iFirst < t.size() && IsSep(t[iFirst])) ++iFirst;
    t.erase(0, iFirst);
    if (t.empty()) return ERROR_INTERPRETER_DECODE_INST_VAL_DATA;
    // The loop stores a field only when it meets a separator, so one is appended if the telegram
    // ends without it. With a blank as separator, " 12.5 21.0" becomes "12.5 21.0 " and gives both
    // values.
    if (!IsSep(t.back())) t += Settings.cTrennzeichenTele;
    int32_t iIdx = 0;
    std::string sField;
    for (size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (IsSep(c) || (cChk != '\0' && c == cChk)) {
            // In a run of separators only the last one closes the field. "a;;b" then gives a and
            // b; without the setting it gives a, an empty field and b, which moves b to the next
            // value.
            if (Settings.bMultipleSepCharAsOne && i + 1 < t.size() && IsSep(t[i + 1])) continue;
            if (iIdx <= iMaxIndex) AssignField(InstMeasVal[static_cast<size_t>(iIdx)], sField);
            ++iIdx;
            sField.clear();
        } else {
            sField += c;
        }
    }
    return ERROR_NO_ERROR;
}

// Clears only the flag. The last numbers and texts stay, so the display rows still show them,
// marked as invalid, and the trend adds no points for them.
void MarkInstValuesAsInvalid(std::vector<TInstMeasVal>& InstMeasVal)
{
    for (TInstMeasVal& v : InstMeasVal) v.bValid = false;
}

// Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 appears as 0.3 and not
// as 0.30000000000000004.
std::string InstValFloatText(double d, char cDecSep)
{
    if (std::isnan(d)) return "NAN";
    if (std::isinf(d)) return d > 0 ? "INF" : "-INF";
    char acBuf[64];
    std::snprintf(acBuf, sizeof acBuf, "%.15G", d);
    std::string s = acBuf;
    const size_t iE = s.find('E');
    if (iE != std::string::npos) {
        // "1.5E-07" -> "1.5E-7", "1E+20" -> "1E20"
        std::string sMant = s.substr(0, iE);
        std::string sExp = s.substr(iE + 1);
        std::string sSign;
        if (!sExp.empty() && (sExp[0] == '+' || sExp[0] == '-')) {
            if (sExp[0] == '-') sSign = "-";
            sExp.erase(0, 1);
        }
        while (sExp.size() > 1 && sExp[0] == '0') sExp.erase(0, 1);
        s = sMant + "E" + sSign + sExp;
    }
    // The separator is exchanged last, on the finished text. A '\0' leaves the text as it is.
    if (cDecSep != '.' && cDecSep != '\0')
        for (char& c : s)
            if (c == '.') c = cDecSep;
    return s;
}

// Pads to at least eight digits, so 255 gives 0x000000FF. Negative values appear with all sixteen
// digits of their bit pattern.
std::string InstValHexText(int64_t i)
{
    char acBuf[32];
    std::snprintf(acBuf, sizeof acBuf, "0x%08llX", static_cast<unsigned long long>(i));
    return acBuf;
}

// For unsigned values the cast brings back the original U64: a stored -1 prints as
// 18446744073709551615.
static std::string IntText(const TInstMeasVal& v)
{
    return v.bSigned ? std::to_string(v.iVal) : std::to_string(static_cast<uint64_t>(v.iVal));
}

// Makes one row per value, in the same order: name, value text, and unit or status texts. Only
// numeric formats are plottable and carry dNumber, which the trend reads instead of parsing the
// text.
std::vector<TInstValDisplayRow> MakeInstValDisplayRows(const std::vector<TInstMeasVal>& InstMeasVal,
                                                       const TInterpreterSettings& Settings, char cDecSep)
{
    std::vector<TInstValDisplayRow> Rows;
    Rows.reserve(InstMeasVal.size());
    const int32_t iStatusRow =
        Settings.aConfigSensorStatus.empty() ? -1 : Settings.aConfigSensorStatus[0].iIndexOfStatus;
    for (size_t r = 0; r < InstMeasVal.size(); ++r) {
        const TInstMeasVal& v = InstMeasVal[r];
        TInstValDisplayRow Row;
        Row.bValid = v.bValid;
        Row.sCol0 = v.sBezeichner;
        Row.sCol2 = v.sPreText;
        switch (v.bType) {
            case enFLOAT:
                Row.sCol1 = InstValFloatText(v.dVal, cDecSep);
                Row.bPlottable = true;
                Row.dNumber = v.dVal;
                break;
            case enTEXT:
                Row.sCol1 = v.sText;
                break;
            case enINT_HEX:
                Row.sCol1 = InstValHexText(v.iVal);
                break;
            case enINT:
                Row.sCol1 = IntText(v);
                Row.bPlottable = true;
                // Uses the same sign rule as IntText, so that the plotted number agrees with the
                // shown one.
                Row.dNumber = v.bSigned ? static_cast<double>(v.iVal) : static_cast<double>(static_cast<uint64_t>(v.iVal));
                break;
            case enINT_BIN:
                Row.sCol1 = std::to_string(v.iVal);
                Row.bPlottable = true;
                Row.dNumber = static_cast<double>(v.iVal);
                break;
            default:
                break;
        }
        if (static_cast<int32_t>(r) + 1 == iStatusRow) {
            Row.bPlottable = false;  // a bit field, not a level
            // Each configured text whose bit is set goes on a line of its own. With iVal 5 these
            // are the texts for bits 0 and 2. The remainder by 32 keeps the shift in range, as a
            // shift by 32 or more is undefined.
            const uint32_t uBits = static_cast<uint32_t>(static_cast<uint64_t>(v.iVal) & 0xFFFFFFFFu);
            std::string sStatus;
            for (const TStatusConfig& s : Settings.aConfigSensorStatus)
                if (uBits & (1u << (s.uBitPos % 32))) sStatus += s.sBezeichnung + "\r\n";
            Row.sCol2 = sStatus;
        }
        Rows.push_back(std::move(Row));
    }
    return Rows;
}

// Uses the first byte of the C locale's separator, or '.' when that is empty.
char SystemDecimalSeparator()
{
    const std::lconv* p = std::localeconv();
    return (p && p->decimal_point && p->decimal_point[0]) ? p->decimal_point[0] : '.';
}

std::string InstValLogDateTimeText() { return LocalTimeText("%d.%m.%Y %H:%M:%S"); }

// Each field ends with ';', the last one too: a value "T" with the unit "C" gives
// "Datum/Uhrzeit;T[C];".
std::string InstValLogHeader(const std::vector<TInstMeasVal>& InstMeasVal)
{
    std::string s = "Datum/Uhrzeit;";
    for (const TInstMeasVal& v : InstMeasVal) s += v.sBezeichner + "[" + v.sPreText + "]" + ";";
    return s + "\r\n";
}

// Uses the same number helpers as the display rows, so with the same separator the log shows the
// same digits.
std::string InstValLogLine(const std::vector<TInstMeasVal>& InstMeasVal, const std::string& sDateTime, char cDecSep)
{
    std::string s = sDateTime + ";";
    for (const TInstMeasVal& v : InstMeasVal) {
        switch (v.bType) {
            case enFLOAT:
                s += InstValFloatText(v.dVal, cDecSep) + ";";
                break;
            case enTEXT:
                s += v.sText + ";";
                break;
            case enINT_HEX:
                s += InstValHexText(v.iVal) + ";";
                break;
            case enINT:
                s += IntText(v) + ";";
                break;
            case enINT_BIN:
                s += std::to_string(v.iVal) + ";";
                break;
            default:
                break;  // unknown format adds nothing
        }
    }
    return s + "\r\n";
}

// A dot counts as the start of an extension only behind the last slash: "log.csv" becomes
// "log.txt", but "/a.b/log" becomes "/a.b/log.txt".
std::string ForceTxtExtension(const std::string& sFileName)
{
    const size_t iSlash = sFileName.find_last_of('/');
    const size_t iDot = sFileName.find_last_of('.');
    if (iDot != std::string::npos && (iSlash == std::string::npos || iDot > iSlash))
        return sFileName.substr(0, iDot) + ".txt";
    return sFileName + ".txt";
}

// Returns 0 when the log is open and -1 otherwise, with the reason kept for WriteError. A log that
// is still open is closed first, and its error is forgotten.
int32_t TInstValLogFile::Open(const std::string& sFileName, const std::vector<TInstMeasVal>& InstMeasVal)
{
    std::lock_guard<std::mutex> Lock(mtxLogFiles);
    if (pFile) {
        std::fclose(pFile);
        pFile = nullptr;
    }
    iWriteErrno = 0;
    const std::string sHeader = InstMeasVal.empty() ? std::string() : InstValLogHeader(InstMeasVal);
    // A new log starts with its header written like every other file; an existing one is appended to. The name is
    // never followed through a symlink.
    struct stat st {};
    // lstat looks at the link itself, so a dangling symlink counts as existing and is refused by
    // O_NOFOLLOW below. Other lstat errors also count as existing, which leaves it to open to
    // report them.
    const bool bNew = ::lstat(sFileName.c_str(), &st) != 0 && errno == ENOENT;
    if (bNew && !WriteFileSafely(sFileName, sHeader)) {
        // EIO stands in when errno is 0, because an error code of 0 would read as success.
        iWriteErrno = errno != 0 ? errno : EIO;
        return -1;
    }
    const int fd = ::open(sFileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    pFile = fd >= 0 ? ::fdopen(fd, "ab") : nullptr;
    if (!pFile) {
        iWriteErrno = errno != 0 ? errno : EIO;
        // errno is saved before this call, since close may overwrite it. Once fdopen has
        // succeeded, the descriptor belongs to pFile and fclose closes it.
        if (fd >= 0) ::close(fd);
        return -1;
    }
    // An existing log gets a new header before the lines of this session. A failure here does not
    // make Open fail; it shows in WriteError.
    if (!bNew && !sHeader.empty()) {
        const bool bOk = std::fwrite(sHeader.data(), 1, sHeader.size(), pFile) == sHeader.size();
        NoteWrite(bOk && std::fflush(pFile) == 0);
    }
    return 0;
}

// Keeps the first error and ignores later ones. Callers already hold mtxLogFiles; locking it again
// here would deadlock, as std::mutex is not recursive.
void TInstValLogFile::NoteWrite(bool bOk)
{
    if (!bOk && iWriteErrno == 0) iWriteErrno = errno != 0 ? errno : EIO;
}

int TInstValLogFile::WriteError() const
{
    std::lock_guard<std::mutex> Lock(mtxLogFiles);
    return iWriteErrno;
}

// May be called more than once. The write error is kept, so it can still be read after closing.
void TInstValLogFile::Close()
{
    std::lock_guard<std::mutex> Lock(mtxLogFiles);
    if (pFile) std::fclose(pFile);
    pFile = nullptr;
}

// Does nothing while no log is open, so the reader can call it after each poll. The flush hands
// each line to the system at once and brings out write errors, such as a full disk, that buffering
// would delay.
void TInstValLogFile::WriteInstVal2LogFile(const std::vector<TInstMeasVal>& InstMeasVal)
{
    std::lock_guard<std::mutex> Lock(mtxLogFiles);
    if (!pFile) return;
    const std::string sLine = InstValLogLine(InstMeasVal, InstValLogDateTimeText(), SystemDecimalSeparator());
    const bool bOk = std::fwrite(sLine.data(), 1, sLine.size(), pFile) == sLine.size();
    NoteWrite(bOk && std::fflush(pFile) == 0);
}

}  // namespace velmo
