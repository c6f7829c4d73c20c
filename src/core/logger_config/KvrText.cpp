// The KVR logger's configuration text, its transfer framing and its files.
#include "logger_config/KvrText.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "devicedefs/Crc.h"
#include "devicedefs/Encoding.h"
#include "devicedefs/InputFile.h"
#include "devicedefs/SafeFile.h"
#include "devicedefs/TextBytes.h"

namespace velmo {

namespace {

// Decimal integer in [iMin, iMax] after leading blanks; a sign is optional.
bool ParseInt(std::string_view s, int64_t iMin, int64_t iMax, int64_t& iValue)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // Only blanks and tabs in front are dropped here; what else the text may hold is decided by
    // ParseSignedInt, and a text it refuses ends in false.
    const std::optional<int64_t> v = ParseSignedInt<int64_t>(s);
    if (!v || *v < iMin || *v > iMax) return false;
    // Written on success alone, so a caller's preset value survives a text that is no number or
    // lies out of range.
    iValue = *v;
    return true;
}

// A number beyond 32 bits is refused, not wrapped: "4294967295" fails here but passes ParseInt64.
bool ParseInt32(std::string_view s, int64_t& v) { return ParseInt(s, INT32_MIN, INT32_MAX, v); }
bool ParseInt64(std::string_view s, int64_t& v) { return ParseInt(s, INT64_MIN, INT64_MAX, v); }

// A value as a fault message shows it: ISO 8859-1 as UTF-8, control bytes as \xNN, long values cut.
std::string ShownValue(std::string_view s)
{
    // Counted in input bytes, before escaping and conversion, so the shown text itself can be
    // longer than 40 characters.
    constexpr size_t MAX_SHOWN = 40;
    std::string r;
    for (char c : s.substr(0, MAX_SHOWN)) {
        // Plain char may be signed; without the cast a byte from 0x80 up would compare as
        // negative, count as a control byte and be escaped instead of converted.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            r += buf;
        } else {
            r += Latin1ToUtf8(std::string_view(&c, 1));
        }
    }
    // The dots tell a cut value from one that is exactly 40 bytes long.
    if (s.size() > MAX_SHOWN) r += "...";
    return r;
}

std::string RangeText(int64_t lo, int64_t hi) { return std::to_string(lo) + ".." + std::to_string(hi); }

// One section as raw text plus the typed readers that turn its values into record fields. The
// readers rest on Get, so absent keys and duplicates are treated alike for all field types. With
// pFaults null they decode silently; with it set the same calls also collect messages, which is
// how CheckKvrCfgValues reuses the decoder. The readers can be const because they change the list
// behind the pointer, not the section.
struct TIniSection {
    std::string sName;
    // Kept in text order with duplicates. Values keep the blanks after "=", while blanks at the
    // line's end are already gone.
    std::vector<std::pair<std::string, std::string>> keys;
    // Set while the values are checked: a present value that does not convert or lies outside its field's range
    // is noted here (the decoder itself stores the field's default, as the logger's own tools do).
    std::vector<std::string>* pFaults = nullptr;

    // A key that is absent reads as "?"; the first occurrence of a key counts.
    std::string_view Get(std::string_view sKey) const
    {
        // The result is a view into the stored value, so it must not outlive the section or a
        // change to its keys.
        for (const auto& kv : keys)
            if (SameText(kv.first, sKey)) return kv.second;
        return "?";
    }
    bool Has(std::string_view sKey) const
    {
        // Needed besides Get because "?" can also stand in the text as a real value, and a fault
        // may be noted for a present key alone.
        for (const auto& kv : keys)
            if (SameText(kv.first, sKey)) return true;
        return false;
    }
    void Fault(std::string_view sKey, const std::string& sAllowed) const
    {
        // An absent key is no fault: the field silently takes its default. Outside a check there
        // is no list and nothing to do.
        if (!pFaults || !Has(sKey)) return;
        pFaults->push_back("[" + ShownValue(sName) + "] " + std::string(sKey) + "=" + ShownValue(Get(sKey)) +
                           " is not " + sAllowed);
    }
    // The value as a number lo..hi, or nullopt (and a fault when the key is there).
    std::optional<int64_t> Number(std::string_view sKey, int64_t lo, int64_t hi) const
    {
        // Parsed with 64 bits so that a value far outside lo..hi is still compared as what it is,
        // not as a wrapped smaller number.
        int64_t v = 0;
        if (ParseInt64(Get(sKey), v) && v >= lo && v <= hi) return v;
        Fault(sKey, "a number " + RangeText(lo, hi));
        return std::nullopt;
    }
    // Refuses instead of wrapping: with 0..5 and default 1, "9" stores 1. The limits and the
    // default must themselves fit a byte, since the result is cast without a further test.
    uint8_t Range8(std::string_view sKey, int lo, int hi, int iDefault) const
    {
        const auto v = Number(sKey, lo, hi);
        return static_cast<uint8_t>(v ? *v : iDefault);
    }
    uint16_t Range16(std::string_view sKey, int iDefault) const
    {
        // Same rule as Range8, with the full 16-bit range as fixed limits.
        const auto v = Number(sKey, 0, 65535);
        return static_cast<uint16_t>(v ? *v : iDefault);
    }
    // Unlike Range8 this keeps the low byte of any 32-bit number: "-1" gives 255 and "300" gives
    // 44 (300 - 256). The default is used when the text is no 32-bit number.
    uint8_t Low8(std::string_view sKey, int iDefault) const
    {
        int64_t v = 0;
        // Called for its fault message alone; the result is dropped, so checking does not change
        // what is stored. "300" is reported although its low byte is stored.
        if (pFaults) Number(sKey, INT8_MIN, UINT8_MAX);  // a byte, written signed or unsigned
        if (ParseInt32(Get(sKey), v)) return static_cast<uint8_t>(static_cast<uint64_t>(v) & 0xFF);
        return static_cast<uint8_t>(iDefault);
    }
    // Keeps the low 32 bits of a 64-bit number, so "-1" and "4294967295" both give 0xFFFFFFFF. On
    // false u is left as it was, and the callers choose their own default.
    bool Low32(std::string_view sKey, uint32_t& u) const
    {
        int64_t v = 0;
        if (!ParseInt64(Get(sKey), v)) return false;
        u = static_cast<uint32_t>(static_cast<uint64_t>(v) & 0xFFFFFFFFu);
        return true;
    }
    int32_t Signed32(std::string_view sKey, int32_t iDefault) const
    {
        // The wide range lets both spellings of one bit pattern pass: "-1" and "4294967295" are
        // the same 32 bits and neither is a fault.
        if (pFaults) Number(sKey, INT32_MIN, UINT32_MAX);  // 32 bits, written signed or unsigned
        uint32_t u = 0;
        // The low bits are reinterpreted as signed, so "4294967295" is stored as -1.
        return Low32(sKey, u) ? static_cast<int32_t>(u) : iDefault;
    }
    // Counterpart of Signed32: "-1" is stored as 4294967295 and is no fault.
    uint32_t Unsigned32(std::string_view sKey, uint32_t uDefault) const
    {
        if (pFaults) Number(sKey, INT32_MIN, UINT32_MAX);
        uint32_t u = 0;
        return Low32(sKey, u) ? u : uDefault;
    }
    // Refuses an out-of-range number and takes the default, where Unsigned32 would wrap it.
    uint32_t Range32(std::string_view sKey, uint32_t lo, uint32_t hi, uint32_t uDefault) const
    {
        const auto v = Number(sKey, lo, hi);
        return v ? static_cast<uint32_t>(*v) : uDefault;
    }
    // "0" or "1" fields.
    void Flag(std::string_view sKey) const
    {
        // Checks and stores nothing; ReadGenSett sets the flags itself. The comparison is on exact
        // text, so " 1" with a blank after "=" is a fault.
        const std::string_view v = Get(sKey);
        if (v != "0" && v != "1") Fault(sKey, "0 or 1");
    }
    template <size_t N>
    void Text(std::string_view sKey, char (&field)[N]) const
    {
        // The array's size comes from its type, so the caller cannot pass a wrong length. For an
        // absent key the text handed on is "?", and no fault is noted for texts.
        SetFixedText(field, Get(sKey));
    }
};

// INI text: blanks around lines ignored, "[name]" starts a section, "key=value" lines belong to it.
// Sections of the same name (without regard to case) are one section, visited at its first appearance.
std::string UpperName(std::string_view s)
{
    std::string u(s);
    // ASCII letters only, independent of the locale: 'a' (97) becomes 'A' (65), and bytes such as
    // ISO 8859-1 umlauts stay as they are.
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return u;
}

// Turns the text into sections in order of first appearance, unknown ones included; whether a name
// means something is decided later in DecodeSections. Lines before the first section and lines
// without "=" are dropped silently.
std::vector<TIniSection> ParseIni(std::string_view sText)
{
    std::vector<TIniSection> sections;
    std::unordered_map<std::string, size_t> index;  // upper-case name -> section, so big texts stay linear
    // Points into the vector, which may move its elements when it grows; it is therefore set anew
    // at each section header and not kept across a push_back.
    TIniSection* pCur = nullptr;
    size_t i = 0;
    while (i < sText.size()) {
        size_t j = i;
        while (j < sText.size() && sText[j] != '\r' && sText[j] != '\n') ++j;
        const std::string_view sLine = Trim(sText.substr(i, j - i));
        // Steps over one line-end byte. For "\r\n" the next round finds an empty line between the
        // two bytes and skips it.
        i = j + 1;
        if (sLine.empty()) continue;
        if (sLine.front() == '[' && sLine.back() == ']' && sLine.size() >= 2) {
            const std::string sName(Trim(sLine.substr(1, sLine.size() - 2)));
            // emplace leaves an existing entry alone, so a repeated name leads back to the first
            // section's index; sections.size() is the place a new one is about to get.
            const auto [it, bNew] = index.emplace(UpperName(sName), sections.size());
            // The name keeps the spelling of its first appearance; the upper-case form serves as
            // lookup key alone.
            if (bNew) sections.push_back({sName, {}});
            pCur = &sections[it->second];
            continue;
        }
        // The first "=" separates, so a value may itself contain "=": "a=b=c" gives key "a" and
        // value "b=c".
        const size_t uEq = sLine.find('=');
        if (uEq == std::string_view::npos || !pCur) continue;
        // The key is trimmed but the value is not, so a text field can begin with a blank. Number
        // fields are unaffected because ParseInt skips leading blanks.
        pCur->keys.emplace_back(std::string(Trim(sLine.substr(0, uEq))), std::string(sLine.substr(uEq + 1)));
    }
    return sections;
}

// Fills a device record from its section. An absent key sets its field to the default given here,
// so a section with few keys resets the others and does not keep what the record held. The keys
// must match those KvrDeviceFields writes.
void ReadDevice(const TIniSection& s, DeviceDesc_t& d)
{
    d.uDevType = s.Range8(strSECTION_DEVICE_DESC_KEY_TYPE, 0, 5, 1);
    d.uComPortNo = s.Range8(strSECTION_DEVICE_DESC_KEY_COM_PORT_NO, 0, 4, 4);
    d.uComPortTyp = s.Range8(strSECTION_DEVICE_DESC_KEY_COM_PORT_TYPE, 0, 3, 0);
    d.uInterpreterTyp = s.Range8(strSECTION_DEVICE_DESC_KEY_INTERPRETER_TYPE, 0, 2, 0);
    d.uBusID = s.Range8(strSECTION_DEVICE_DESC_KEY_BUS_ID, 0, 255, 0);
    s.Text(strSECTION_DEVICE_DESC_KEY_REQ_CMD, d.uReqCmd);
    s.Text(strSECTION_DEVICE_DESC_KEY_DESC_STR, d.uDescStr);
    d.uTerminationTyp = s.Range8(strSECTION_DEVICE_DESC_KEY_TERMINATION, 0, 4, 0);
    d.uDataFrame = s.Range8(strSECTION_DEVICE_DESC_KEY_DATA_FRAME, 0, 5, 1);
    d.uChecksumTyp = s.Range8(strSECTION_DEVICE_DESC_KEY_CHECKSUM, 0, 2, 0);
    // Device separators are written as decimal character codes: "59" means ';'. An empty value is
    // caught before Low8 and gives the default separator, so the check does not note it as a
    // fault.
    const std::string_view sSct = s.Get(strSECTION_DEVICE_DESC_KEY_SEP_CHAR_TELE);
    d.uSepCharTele = sSct.empty() ? ';' : s.Low8(strSECTION_DEVICE_DESC_KEY_SEP_CHAR_TELE, ';');
    const std::string_view sSctCks = s.Get(strSECTION_DEVICE_DESC_KEY_SEP_CHAR_CKS);
    d.uSepCharChecksum = sSctCks.empty() ? '*' : s.Low8(strSECTION_DEVICE_DESC_KEY_SEP_CHAR_CKS, '*');
    d.uFirstCharChecksum = s.Range8(strSECTION_DEVICE_DESC_KEY_CHECKSUM_FIRST_CHAR, 0, 255, 0);
    d.uTimeout = s.Range8(strSECTION_DEVICE_DESC_KEY_TIMEOUT, 0, 255, 0);
    d.uDelayAfterReceive = s.Range8(strSECTION_DEVICE_DESC_KEY_DELAY_AFTER_RECEIVE, 0, 255, 0);
    d.uSepCharChecksumAfterChecksum = s.Range8(strSECTION_DEVICE_DESC_KEY_SEP_CHAR_CKS_AFTER_CKS, 0, 255, 0);
    d.uAutoTeleOutput = s.Range8(strSECTION_DEVICE_DESC_KEY_AUTO_TELE_OUTPUT, 0, 255, 0);
}

// The keys of one coefficient: its value, LCD setting, invert flag and unit.
struct TCoefKeys {
    std::string_view sValue, sLcd, sInv, sUnit;
};
// The index is the k passed to GetCoefRef, in the order gains A to D, then offset. ReadChannel and
// KvrChannelFields both pair the two by this index, so a changed order would put values into the
// wrong coefficient.
constexpr TCoefKeys aCoefKeys[5] = {
    {strSECTION_CHANNEL_DESC_KEY_GAIN_A, strSECTION_CHANNEL_DESC_KEY_GAIN_A_LCD_VISIBLE,
     strSECTION_CHANNEL_DESC_KEY_GAIN_A_INVERT, strSECTION_CHANNEL_DESC_KEY_GAIN_A_UNIT},
    {strSECTION_CHANNEL_DESC_KEY_GAIN_B, strSECTION_CHANNEL_DESC_KEY_GAIN_B_LCD_VISIBLE,
     strSECTION_CHANNEL_DESC_KEY_GAIN_B_INVERT, strSECTION_CHANNEL_DESC_KEY_GAIN_B_UNIT},
    {strSECTION_CHANNEL_DESC_KEY_GAIN_C, strSECTION_CHANNEL_DESC_KEY_GAIN_C_LCD_VISIBLE,
     strSECTION_CHANNEL_DESC_KEY_GAIN_C_INVERT, strSECTION_CHANNEL_DESC_KEY_GAIN_C_UNIT},
    {strSECTION_CHANNEL_DESC_KEY_GAIN_D, strSECTION_CHANNEL_DESC_KEY_GAIN_D_LCD_VISIBLE,
     strSECTION_CHANNEL_DESC_KEY_GAIN_D_INVERT, strSECTION_CHANNEL_DESC_KEY_GAIN_D_UNIT},
    {strSECTION_CHANNEL_DESC_KEY_OFFSET, strSECTION_CHANNEL_DESC_KEY_OFFSET_LCD_VISIBLE,
     strSECTION_CHANNEL_DESC_KEY_OFFSET_INVERT, strSECTION_CHANNEL_DESC_KEY_OFFSET_UNIT},
};

// Fills a channel record from its section; as in ReadDevice, absent keys mostly reset their fields
// to defaults. KvrChannelFields writes the same keys back, so a new field has to be added in both.
void ReadChannel(const TIniSection& s, ChannelDesc_t& c)
{
    s.Text(strSECTION_CHANNEL_DESC_KEY_NAME_GER, c.uChName_ger);
    s.Text(strSECTION_CHANNEL_DESC_KEY_UNIT_GER, c.uChUnit_ger);
    s.Text(strSECTION_CHANNEL_DESC_KEY_NAME_ENG, c.uChName_eng);
    s.Text(strSECTION_CHANNEL_DESC_KEY_UNIT_ENG, c.uChUnit_eng);
    std::string sRpn(s.Get(strSECTION_CHANNEL_DESC_RPN_FORMULA));
    // ParseIni trims the line's end and so takes the formula's last blank away; it is put back
    // here, "1 +" becoming "1 + ". An empty formula and the "?" of an absent key stay as they are.
    if (!sRpn.empty() && sRpn != "?" && sRpn.back() != ' ') sRpn.push_back(' ');
    SetFixedText(c.uRPN_Formula, sRpn);
    c.uCntMaxVal = s.Unsigned32(strSECTION_CHANNEL_DESC_KEY_MAX_CNT_VAL, 0);
    c.sMaxVal = s.Signed32(strSECTION_CHANNEL_DESC_KEY_MAX_VAL, 0);
    c.uMaxVal_Scale = s.Range8(strSECTION_CHANNEL_DESC_KEY_MAX_VAL_SCALE, 0, 255, 0);
    c.sMinVal = s.Signed32(strSECTION_CHANNEL_DESC_KEY_MIN_VAL, 0);
    c.uMinVal_Scale = s.Range8(strSECTION_CHANNEL_DESC_KEY_MIN_VAL_SCALE, 0, 255, 0);
    c.uChType = s.Range8(strSECTION_CHANNEL_DESC_KEY_TYPE, 0, 9, 0);
    c.uTotDigits = s.Low8(strSECTION_CHANNEL_DESC_KEY_TOTAL_DIGITS, 1);
    c.uPostDigits = s.Low8(strSECTION_CHANNEL_DESC_KEY_POST_DIGITS, 1);
    // The default is the record's present value, so an absent key leaves this field unchanged. The
    // result therefore depends on what the caller put in the record before decoding.
    c.sPreScaleGain = s.Signed32(strSECTION_CHANNEL_DESC_KEY_PRE_SCALE_GAIN, c.sPreScaleGain);
    for (int k = 0; k < 5; ++k) {
        // The reference holds pointers into c, so the assignments below write straight into the
        // record.
        const TKvrCoefRef r = GetCoefRef(c, k);
        const TCoefKeys& keys = aCoefKeys[k];
        *r.pValue = s.Signed32(keys.sValue, 1);
        *r.pScale = s.Range8(keys.sLcd, 0, 255, 1);
        int64_t v = 0;
        // The result is dropped; the call exists for the fault message. The stored flag comes from
        // the next statement, where "5" and "-1" both give 1, and 0 or text that is no number
        // gives 0.
        if (s.pFaults) s.Number(keys.sInv, INT32_MIN, INT32_MAX);  // any number: non-zero inverts
        *r.pInvert = ParseInt32(s.Get(keys.sInv), v) ? (v != 0 ? 1 : 0) : 0;
        // The unit is reached through a pointer, which has lost the array's size, so the length is
        // passed along; Text cannot be used for it.
        SetFixedText(r.pUnit, CH_UNIT_LENGTH, s.Get(keys.sUnit));
    }
    c.uTeleStartPos = s.Range16(strSECTION_CHANNEL_DESC_KEY_TELE_START_POS, 1);
    c.uTeleLen = s.Range8(strSECTION_CHANNEL_DESC_KEY_TELE_LEN, 0, 255, 1);
    c.uTelePostDotLen = s.Range8(strSECTION_CHANNEL_DESC_KEY_TELE_POST_DOT_LEN, 0, 255, 1);
    // Here the separator is the character itself, not its decimal code as in the device section.
    // An empty value gives ';', and of a longer value the first character counts.
    const std::string_view sSep = s.Get(strSECTION_CHANNEL_DESC_KEY_TELE_SEP_CHAR);
    c.uTeleSepChar = static_cast<uint8_t>(sSep.empty() ? ';' : sSep[0]);
    c.uDevDescIndex = s.Range8(strSECTION_CHANNEL_DESC_KEY_DEV_DESC_INDEX, 0, 255, 1);
    c.uChDescIndex = s.Range8(strSECTION_CHANNEL_DESC_KEY_CH_DESC_INDEX, 0, 255, 255);
    c.uCh_WD_WS_DescIndex = s.Range8(strSECTION_CHANNEL_DESC_KEY_CH_DESC_INDEX_WS_WD, 0, 255, 255);
    c.uAdcChannel = s.Range8(strSECTION_CHANNEL_DESC_KEY_ADC_CHANNEL, 0, 255, 1);
    c.uAdcCh_PT100 = s.Range8(strSECTION_CHANNEL_DESC_KEY_ADC_PT100_TYPE, 0, 7, 1);
    c.uAdcCh_Type = s.Range8(strSECTION_CHANNEL_DESC_KEY_ADC_CHANNEL_TYPE, 0, 17, 1);
    c.uCalcInt = s.Range8(strSECTION_CHANNEL_DESC_KEY_CALC_INTERVALL, 0, 17, 6);
    c.uMeasInt = s.Range8(strSECTION_CHANNEL_DESC_KEY_MEAS_INTERVALL, 0, 24, 2);
    c.uSensorSupply = s.Range8(strSECTION_CHANNEL_DESC_KEY_SENSOR_SUPPLY, 0, 6, 0);
    c.uSensorSupply_PreDelay = s.Range8(strSECTION_CHANNEL_DESC_KEY_SENSOR_SUPPLY_PRE_DELAY, 0, 16, 0);
    c.uArchIndex = s.Range8(strSECTION_CHANNEL_DESC_KEY_TAVIX_ARCH_INDEX, 0, 255, 1);
    c.uMZ40_Type_Index = s.Range8(strSECTION_CHANNEL_DESC_KEY_MZ40_TYPE, 0, 255, 0);
    c.uMZ40_Unit_Index = s.Range8(strSECTION_CHANNEL_DESC_KEY_MZ40_UNIT, 0, 255, 0);
    c.uModbusRTU_RegAddr = s.Range16(strSECTION_CHANNEL_DESC_KEY_MDB_REG_ADDR, 0);
    c.uModbusRTU_DataType = s.Range8(strSECTION_CHANNEL_DESC_KEY_MDB_DATA_TYPE, 0, 255, 0);
    c.uModbusRTU_RegByteOrder = s.Range8(strSECTION_CHANNEL_DESC_KEY_MDB_BYTE_ORDER, 0, 3, 0);
    c.uTele_DataType = s.Range8(strSECTION_CHANNEL_DESC_KEY_TELE_DATA_TYPE, 0, 4, 0);
    c.uVelmoSerialSyncType = s.Range8(strSECTION_CHANNEL_DESC_KEY_SYNC_SERIAL_TYPE, 0, 2, 0);
    c.uArchiving = s.Range8(strSECTION_CHANNEL_DESC_KEY_ARCHIVING, 0, 1, 1);
    c.uActive = s.Range8(strSECTION_CHANNEL_DESC_KEY_ACTIVE, 0, 1, 1);
}

// Finds a setting's text in its table and returns the position, which is what the record stores.
// The match is exact, including case and blanks. TableEntry does the reverse when the text is
// written.
template <size_t N>
int32_t TableIndex(const std::array<std::string_view, N>& table, const TIniSection& s, std::string_view sKey,
                   int32_t iDefault)
{
    const std::string_view sValue = s.Get(sKey);
    for (size_t i = 0; i < N; ++i)
        if (table[i] == sValue) return static_cast<int32_t>(i);
    if (s.pFaults) {
        std::string sAllowed = "one of";
        // Lists the whole table in the message, as in "one of a, b, c", so the reader sees what
        // would be accepted.
        for (size_t i = 0; i < N; ++i) sAllowed += std::string(i == 0 ? " " : ", ") + std::string(table[i]);
        s.Fault(sKey, sAllowed);
    }
    return iDefault;
}

// Fills the general settings from their section. Rates and framings are stored as table positions,
// not as the numbers in the text, so reordering a table changes the meaning of records already
// held.
void ReadGenSett(const TIniSection& s, tKVR_GeneralSettings& g)
{
    g.iUSB_Baudrate_Index = TableIndex(TBaudrates_USB_KVR_str, s, strSECTION_GENERAL_SETTINGS_KEY_USB_BR, 7);
    g.iUSB_Framing_Index = TableIndex(TFramings_COM_USB_From_KVR_str, s, strSECTION_GENERAL_SETTINGS_KEY_USB_FRM, 0);
    g.iCOM1_Baudrate_Index = TableIndex(TBaudrates_COM1_KVR_str, s, strSECTION_GENERAL_SETTINGS_KEY_COM1_BR, 3);
    g.iCOM1_Framing_Index = TableIndex(TFramings_COM1_From_KVR_str, s, strSECTION_GENERAL_SETTINGS_KEY_COM1_FRM, 0);
    g.iCOM2_Baudrate_Index = TableIndex(TBaudrates_COM2_KVR_str, s, strSECTION_GENERAL_SETTINGS_KEY_COM2_BR, 3);
    g.iCOM2_Framing_Index = TableIndex(TFramings_COM2_From_KVR_str, s, strSECTION_GENERAL_SETTINGS_KEY_COM2_FRM, 0);
    g.uIP_Address = s.Unsigned32(strSECTION_GENERAL_SETTINGS_KEY_IP_ADDR, 0);
    g.uIP_Subnetmask = s.Unsigned32(strSECTION_GENERAL_SETTINGS_KEY_IP_SUBNETMASK, 0);
    g.uIP_Gateway = s.Unsigned32(strSECTION_GENERAL_SETTINGS_KEY_IP_GW, 0);
    s.Text(strSECTION_GENERAL_SETTINGS_KEY_STATION_NAME, g.uStationName);
    // Exactly "1" sets a flag; an absent key, "0" or other text clears it.
    g.bPowerSaveMode = s.Get(strSECTION_GENERAL_SETTINGS_KEY_POWER_SAVE_MODE) == "1" ? 1 : 0;
    g.bLINUX_Board_Available = s.Get(strSECTION_GENERAL_SETTINGS_KEY_LINUX_BRD_AVAIL) == "1" ? 1 : 0;
    if (s.pFaults) {
        s.Flag(strSECTION_GENERAL_SETTINGS_KEY_POWER_SAVE_MODE);
        s.Flag(strSECTION_GENERAL_SETTINGS_KEY_LINUX_BRD_AVAIL);
    }
    g.uDisplayOff = s.Range8(strSECTION_GENERAL_SETTINGS_KEY_DISPLAY_OFF, 0, 5, 0);
    // Ties the three keys of each time slice to the three fields they fill, so the loop below
    // treats all four slices alike. A begin or end outside 0..245959 becomes 120000, a bad output
    // 0. The pointers lead into g and are used within this call alone.
    struct {
        std::string_view b, e, o;
        uint32_t *pB, *pE;
        uint8_t* pO;
    } slices[4] = {
        {strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_1_BEGIN, strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_1_END,
         strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_1_OUTPUT, &g.uTS1_Begin, &g.uTS1_End, &g.uTS1_Output},
        {strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_2_BEGIN, strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_2_END,
         strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_2_OUTPUT, &g.uTS2_Begin, &g.uTS2_End, &g.uTS2_Output},
        {strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_3_BEGIN, strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_3_END,
         strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_3_OUTPUT, &g.uTS3_Begin, &g.uTS3_End, &g.uTS3_Output},
        {strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_4_BEGIN, strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_4_END,
         strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_4_OUTPUT, &g.uTS4_Begin, &g.uTS4_End, &g.uTS4_Output},
    };
    for (auto& ts : slices) {
        *ts.pB = s.Range32(ts.b, 0, 245959, 120000);
        *ts.pE = s.Range32(ts.e, 0, 245959, 120000);
        *ts.pO = s.Range8(ts.o, 0, 255, 0);
    }
}

// --- generation ------------------------------------------------------------------------------------------------

// Text of a fixed field with every NUL byte left out.
template <size_t N>
std::string FieldText(const char (&field)[N])
{
    std::string s;
    // Walks the whole array and does not stop at the first NUL. A field filled to its last byte
    // without a terminator is thus read correctly, and 'A', 0, 'B' gives "AB".
    for (char c : field)
        if (c != '\0') s.push_back(c);
    return s;
}

// The channel is the longest record with 58 fields: 14 in front, 5 coefficients with 4 each, and
// 24 behind. A record beyond 64 would still work, at the cost of a reallocation.
constexpr size_t KVR_FIELDS_RESERVE = 64;  // more than any record has

// Appends key and value pairs to a list it does not own; the list must outlive the writer. The
// order of the calls becomes the order of the lines in the text and so also enters its checksum.
class TFieldWriter {
public:
    // Reserved at once: the difference builds these lists for every record it compares.
    explicit TFieldWriter(TKvrFields& fields) : aFields(fields) { aFields.reserve(KVR_FIELDS_RESERVE); }
    // The value is copied into a string of its own, so callers may pass a temporary such as the
    // result of FieldText.
    void Key(std::string_view sKey, std::string_view sValue) { aFields.push_back({sKey, std::string(sValue)}); }
    // 64 bits hold both int32_t and uint32_t values unchanged, so 4294967295 is written as such
    // and not as -1.
    void Num(std::string_view sKey, int64_t v) { Key(sKey, std::to_string(v)); }

private:
    TKvrFields& aFields;
};

template <size_t N>
std::string_view TableEntry(const std::array<std::string_view, N>& table, int32_t i)
{
    // An index beyond the table is written empty, so that the reader falls back to its default.
    return (i >= 0 && static_cast<size_t>(i) < N) ? table[static_cast<size_t>(i)] : std::string_view();
}

}  // namespace

// Numbers the archives by averaging interval, in two separate series: one for means, differences,
// vectors and texts, one for minima and maxima. With means at intervals 3 and 6 and a maximum at
// 6, the means get 1 and 2 and the maximum gets 1. The caller's list is changed in place.
void AssignArchiveNumbers(ChannelDesc_t* pList)
{
    if (!pList) return;
    int iA = 1, iB = 1;
    // 0..17 is the range ReadChannel accepts for uCalcInt; a channel outside it is never matched
    // and keeps its old number.
    for (int c = 0; c <= 17; ++c) {
        bool bUsedA = false, bUsedB = false;
        for (int i = 0; i < MAX_NUM_CHANNELS; ++i) {
            ChannelDesc_t& ch = pList[i];
            if (ch.uChType == enChType_NONE || ch.uCalcInt != c) continue;
            switch (ch.uChType) {
            case enChType_MEAN:
            case enChType_COUNTER_DIFF:
            case enChType_INTENSITY_DIFF:
            case enChType_VECT:
            case enChType_TEXT_VALUE:
                ch.uArchIndex = static_cast<uint8_t>(iA);
                bUsedA = true;
                break;
            case enChType_MIN:
            case enChType_MAX:
                ch.uArchIndex = static_cast<uint8_t>(iB);
                bUsedB = true;
                break;
            // Types outside both series take no number and do not mark the interval as used.
            default: ch.uArchIndex = ARCH_INDEX_NONE; break;
            }
        }
        // Advanced after all channels of the interval were seen, so they share one number, and an
        // interval without channels leaves no gap in the series.
        if (bUsedA) ++iA;
        if (bUsedB) ++iB;
    }
}

// The device record as keys and values, the reverse of ReadDevice. Separators go out as decimal
// codes, which is the form Low8 reads back.
TKvrFields KvrDeviceFields(const DeviceDesc_t& d)
{
    TKvrFields f;
    TFieldWriter w(f);
    w.Num(strSECTION_DEVICE_DESC_KEY_TYPE, d.uDevType);
    w.Num(strSECTION_DEVICE_DESC_KEY_COM_PORT_NO, d.uComPortNo);
    w.Num(strSECTION_DEVICE_DESC_KEY_COM_PORT_TYPE, d.uComPortTyp);
    w.Num(strSECTION_DEVICE_DESC_KEY_INTERPRETER_TYPE, d.uInterpreterTyp);
    w.Num(strSECTION_DEVICE_DESC_KEY_BUS_ID, d.uBusID);
    w.Key(strSECTION_DEVICE_DESC_KEY_REQ_CMD, FieldText(d.uReqCmd));
    w.Key(strSECTION_DEVICE_DESC_KEY_DESC_STR, FieldText(d.uDescStr));
    w.Num(strSECTION_DEVICE_DESC_KEY_TERMINATION, d.uTerminationTyp);
    w.Num(strSECTION_DEVICE_DESC_KEY_DATA_FRAME, d.uDataFrame);
    w.Num(strSECTION_DEVICE_DESC_KEY_CHECKSUM, d.uChecksumTyp);
    w.Num(strSECTION_DEVICE_DESC_KEY_SEP_CHAR_TELE, d.uSepCharTele);
    w.Num(strSECTION_DEVICE_DESC_KEY_SEP_CHAR_CKS, d.uSepCharChecksum);
    w.Num(strSECTION_DEVICE_DESC_KEY_CHECKSUM_FIRST_CHAR, d.uFirstCharChecksum);
    w.Num(strSECTION_DEVICE_DESC_KEY_TIMEOUT, d.uTimeout);
    w.Num(strSECTION_DEVICE_DESC_KEY_DELAY_AFTER_RECEIVE, d.uDelayAfterReceive);
    w.Num(strSECTION_DEVICE_DESC_KEY_SEP_CHAR_CKS_AFTER_CKS, d.uSepCharChecksumAfterChecksum);
    w.Num(strSECTION_DEVICE_DESC_KEY_AUTO_TELE_OUTPUT, d.uAutoTeleOutput);
    return f;
}

// The channel record as keys and values, the reverse of ReadChannel. It writes uArchIndex as it
// finds it, so the archive numbers have to be assigned beforehand, as GenerateKvrCfgINI does.
TKvrFields KvrChannelFields(const ChannelDesc_t& c)
{
    ChannelDesc_t coefs = c;  // GetCoefRef works on a writable record
    TKvrFields f;
    TFieldWriter w(f);
    w.Key(strSECTION_CHANNEL_DESC_KEY_NAME_GER, FieldText(c.uChName_ger));
    w.Key(strSECTION_CHANNEL_DESC_KEY_UNIT_GER, FieldText(c.uChUnit_ger));
    w.Key(strSECTION_CHANNEL_DESC_KEY_NAME_ENG, FieldText(c.uChName_eng));
    w.Key(strSECTION_CHANNEL_DESC_KEY_UNIT_ENG, FieldText(c.uChUnit_eng));
    w.Key(strSECTION_CHANNEL_DESC_RPN_FORMULA, FieldText(c.uRPN_Formula));
    w.Num(strSECTION_CHANNEL_DESC_KEY_MAX_CNT_VAL, c.uCntMaxVal);
    w.Num(strSECTION_CHANNEL_DESC_KEY_MAX_VAL, c.sMaxVal);
    w.Num(strSECTION_CHANNEL_DESC_KEY_MAX_VAL_SCALE, c.uMaxVal_Scale);
    w.Num(strSECTION_CHANNEL_DESC_KEY_MIN_VAL, c.sMinVal);
    w.Num(strSECTION_CHANNEL_DESC_KEY_MIN_VAL_SCALE, c.uMinVal_Scale);
    w.Num(strSECTION_CHANNEL_DESC_KEY_TYPE, c.uChType);
    w.Num(strSECTION_CHANNEL_DESC_KEY_TOTAL_DIGITS, c.uTotDigits);
    w.Num(strSECTION_CHANNEL_DESC_KEY_POST_DIGITS, c.uPostDigits);
    w.Num(strSECTION_CHANNEL_DESC_KEY_PRE_SCALE_GAIN, c.sPreScaleGain);
    for (int k = 0; k < 5; ++k) {
        const TKvrCoefRef r = GetCoefRef(coefs, k);
        const TCoefKeys& keys = aCoefKeys[k];
        w.Num(keys.sValue, *r.pValue);
        w.Num(keys.sLcd, *r.pScale);
        // The value 1 is written as "1" and all else as "0"; ReadChannel stores nothing but 0 or 1
        // here.
        w.Key(keys.sInv, *r.pInvert == 1 ? "1" : "0");
        // FieldText needs an array, but the unit is reached through a pointer, so its bytes are
        // collected by hand with the same rule for NULs.
        std::string sUnit;
        for (int i = 0; i < CH_UNIT_LENGTH; ++i)
            if (r.pUnit[i] != '\0') sUnit.push_back(r.pUnit[i]);
        w.Key(keys.sUnit, sUnit);
    }
    w.Num(strSECTION_CHANNEL_DESC_KEY_TELE_START_POS, c.uTeleStartPos);
    w.Num(strSECTION_CHANNEL_DESC_KEY_TELE_LEN, c.uTeleLen);
    w.Num(strSECTION_CHANNEL_DESC_KEY_TELE_POST_DOT_LEN, c.uTelePostDotLen);
    // A zero separator is written as an empty value so that no NUL byte gets into the text.
    // ReadChannel turns an empty value into ';', so 0 does not come back as 0.
    w.Key(strSECTION_CHANNEL_DESC_KEY_TELE_SEP_CHAR,
          c.uTeleSepChar == 0 ? std::string() : std::string(1, static_cast<char>(c.uTeleSepChar)));
    w.Num(strSECTION_CHANNEL_DESC_KEY_DEV_DESC_INDEX, c.uDevDescIndex);
    w.Num(strSECTION_CHANNEL_DESC_KEY_CH_DESC_INDEX, c.uChDescIndex);
    w.Num(strSECTION_CHANNEL_DESC_KEY_CH_DESC_INDEX_WS_WD, c.uCh_WD_WS_DescIndex);
    w.Num(strSECTION_CHANNEL_DESC_KEY_ADC_CHANNEL, c.uAdcChannel);
    w.Num(strSECTION_CHANNEL_DESC_KEY_ADC_PT100_TYPE, c.uAdcCh_PT100);
    w.Num(strSECTION_CHANNEL_DESC_KEY_ADC_CHANNEL_TYPE, c.uAdcCh_Type);
    w.Num(strSECTION_CHANNEL_DESC_KEY_CALC_INTERVALL, c.uCalcInt);
    w.Num(strSECTION_CHANNEL_DESC_KEY_MEAS_INTERVALL, c.uMeasInt);
    w.Num(strSECTION_CHANNEL_DESC_KEY_SENSOR_SUPPLY, c.uSensorSupply);
    w.Num(strSECTION_CHANNEL_DESC_KEY_SENSOR_SUPPLY_PRE_DELAY, c.uSensorSupply_PreDelay);
    w.Num(strSECTION_CHANNEL_DESC_KEY_TAVIX_ARCH_INDEX, c.uArchIndex);
    w.Num(strSECTION_CHANNEL_DESC_KEY_MZ40_TYPE, c.uMZ40_Type_Index);
    w.Num(strSECTION_CHANNEL_DESC_KEY_MZ40_UNIT, c.uMZ40_Unit_Index);
    w.Num(strSECTION_CHANNEL_DESC_KEY_MDB_REG_ADDR, c.uModbusRTU_RegAddr);
    w.Num(strSECTION_CHANNEL_DESC_KEY_MDB_DATA_TYPE, c.uModbusRTU_DataType);
    w.Num(strSECTION_CHANNEL_DESC_KEY_MDB_BYTE_ORDER, c.uModbusRTU_RegByteOrder);
    w.Num(strSECTION_CHANNEL_DESC_KEY_TELE_DATA_TYPE, c.uTele_DataType);
    w.Num(strSECTION_CHANNEL_DESC_KEY_SYNC_SERIAL_TYPE, c.uVelmoSerialSyncType);
    w.Num(strSECTION_CHANNEL_DESC_KEY_ARCHIVING, c.uArchiving);
    w.Num(strSECTION_CHANNEL_DESC_KEY_ACTIVE, c.uActive);
    return f;
}

// The general settings as keys and values, the reverse of ReadGenSett. Table positions are turned
// back into their texts, while the IP fields go out as plain decimal numbers, not in dotted form.
TKvrFields KvrGeneralFields(const tKVR_GeneralSettings& g)
{
    TKvrFields f;
    TFieldWriter w(f);
    w.Key(strSECTION_GENERAL_SETTINGS_KEY_USB_BR, TableEntry(TBaudrates_USB_KVR_str, g.iUSB_Baudrate_Index));
    w.Key(strSECTION_GENERAL_SETTINGS_KEY_USB_FRM, TableEntry(TFramings_COM_USB_From_KVR_str, g.iUSB_Framing_Index));
    w.Key(strSECTION_GENERAL_SETTINGS_KEY_COM1_BR, TableEntry(TBaudrates_COM1_KVR_str, g.iCOM1_Baudrate_Index));
    w.Key(strSECTION_GENERAL_SETTINGS_KEY_COM1_FRM, TableEntry(TFramings_COM1_From_KVR_str, g.iCOM1_Framing_Index));
    w.Key(strSECTION_GENERAL_SETTINGS_KEY_COM2_BR, TableEntry(TBaudrates_COM2_KVR_str, g.iCOM2_Baudrate_Index));
    w.Key(strSECTION_GENERAL_SETTINGS_KEY_COM2_FRM, TableEntry(TFramings_COM2_From_KVR_str, g.iCOM2_Framing_Index));
    w.Num(strSECTION_GENERAL_SETTINGS_KEY_IP_ADDR, g.uIP_Address);
    w.Num(strSECTION_GENERAL_SETTINGS_KEY_IP_SUBNETMASK, g.uIP_Subnetmask);
    w.Num(strSECTION_GENERAL_SETTINGS_KEY_IP_GW, g.uIP_Gateway);
    w.Key(strSECTION_GENERAL_SETTINGS_KEY_STATION_NAME, FieldText(g.uStationName));
    w.Key(strSECTION_GENERAL_SETTINGS_KEY_POWER_SAVE_MODE, g.bPowerSaveMode == 1 ? "1" : "0");
    w.Key(strSECTION_GENERAL_SETTINGS_KEY_LINUX_BRD_AVAIL, g.bLINUX_Board_Available == 1 ? "1" : "0");
    w.Num(strSECTION_GENERAL_SETTINGS_KEY_DISPLAY_OFF, g.uDisplayOff);
    w.Num(strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_1_BEGIN, g.uTS1_Begin);
    w.Num(strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_1_END, g.uTS1_End);
    w.Num(strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_1_OUTPUT, g.uTS1_Output);
    w.Num(strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_2_BEGIN, g.uTS2_Begin);
    w.Num(strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_2_END, g.uTS2_End);
    w.Num(strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_2_OUTPUT, g.uTS2_Output);
    w.Num(strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_3_BEGIN, g.uTS3_Begin);
    w.Num(strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_3_END, g.uTS3_End);
    w.Num(strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_3_OUTPUT, g.uTS3_Output);
    w.Num(strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_4_BEGIN, g.uTS4_Begin);
    w.Num(strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_4_END, g.uTS4_End);
    w.Num(strSECTION_GENERAL_SETTINGS_KEY_TIME_SLICE_4_OUTPUT, g.uTS4_Output);
    return f;
}

// A type above the last known one counts as unused too, so such a record gets no section in the
// generated text.
bool KvrDeviceInUse(const DeviceDesc_t& d) { return d.uDevType != enDevType_NONE && d.uDevType <= enDevType_CommonSensor; }
bool KvrChannelInUse(const ChannelDesc_t& c) { return c.uChType != enChType_NONE; }

// Builds the complete text: devices, channels, then the general settings. A null list is left out,
// but the general section is written in any case. The channel list is not const because its
// archive numbers are reassigned on the way.
TKvrLines GenerateKvrCfgINI(const DeviceDesc_t* pDevList, ChannelDesc_t* pChList, const tKVR_GeneralSettings& g)
{
    TKvrLines lines;
    const auto Section = [&](const std::string& sName, const TKvrFields& fields) {
        lines.push_back("[" + sName + "]");
        for (const TKvrField& fd : fields) lines.push_back(std::string(fd.sKey) + "=" + fd.sValue);
    };
    // Must come before the channels are written, since their fields include the archive number.
    AssignArchiveNumbers(pChList);
    if (pDevList) {
        // The section number is the place in the list, not a running count: with devices 0 and 2
        // in use the text has numbers 0 and 2. The decoder uses that number to put each record
        // back in its place.
        for (int n = 0; n < MAX_NUM_DEVICES; ++n)
            if (KvrDeviceInUse(pDevList[n]))
                Section(std::string(strSECTION_DEVICE_DESC) + std::to_string(n), KvrDeviceFields(pDevList[n]));
    }
    if (pChList) {
        for (int n = 0; n < MAX_NUM_CHANNELS; ++n)
            if (KvrChannelInUse(pChList[n]))
                Section(std::string(strSECTION_CHANNEL_DESC) + std::to_string(n), KvrChannelFields(pChList[n]));
    }
    Section(std::string(strSECTION_GENERAL_SETTINGS), KvrGeneralFields(g));
    return lines;
}

// Generates as above and also saves the lines when a file name is given, backing up an existing
// file first. A failed write does not affect the returned lines; it shows through pbFileWritten
// alone, which may be null. Without a file name the flag is false.
TKvrLines GenerateKvrCfgINI(const DeviceDesc_t* pDevList, ChannelDesc_t* pChList, const std::string& sFileName,
                            const tKVR_GeneralSettings& gen, bool* pbFileWritten)
{
    TKvrLines lines = GenerateKvrCfgINI(pDevList, pChList, gen);
    bool bWritten = false;
    if (!sFileName.empty()) bWritten = WriteKvrCfgTextFile(sFileName, lines, true) == 0;
    if (pbFileWritten) *pbFileWritten = bWritten;
    return lines;
}

// --- decoding --------------------------------------------------------------------------------------------------

namespace {

// Sends each section to the reader for its name. An unknown section makes the result -1 but does
// not stop the work, so the known ones are stored even then. A null target skips the storing while
// the section still counts as known.
int DecodeSections(std::vector<TIniSection>& sections, DeviceDesc_t* pDevList, ChannelDesc_t* pChList,
                   tKVR_GeneralSettings* pGen)
{
    int iResult = 0;
    for (const TIniSection& s : sections) {
        const std::string_view sName = s.sName;
        // The shortest name that can carry a number is "Device" plus one digit, 7 characters.
        // Shorter names are passed over without affecting the result.
        if (sName.size() < 7) continue;
        if (SameText(sName, strSECTION_GENERAL_SETTINGS)) {
            if (pGen) ReadGenSett(s, *pGen);
            continue;
        }
        int64_t v = 0;
        if (SameText(sName.substr(0, 6), "Device")) {
            // ParseInt skips leading blanks, so "Device 3" means the same as "Device3". A missing
            // number or one beyond the list falls through to the -1 below.
            if (ParseInt32(sName.substr(6), v) && v >= 0 && v < MAX_NUM_DEVICES) {
                if (pDevList) ReadDevice(s, pDevList[v]);
                continue;
            }
        } else if (SameText(sName.substr(0, 6), "Channe") && sName.size() > 7) {
            // Six characters are compared and the seventh is stepped over, so the number starts at
            // position 7: "Channel12" gives 12.
            if (ParseInt32(sName.substr(7), v) && v >= 0 && v < MAX_NUM_CHANNELS) {
                if (pChList) ReadChannel(s, pChList[v]);
                continue;
            }
        }
        iResult = -1;
    }
    return iResult;
}

}  // namespace

// Records without a section in the text keep their contents, so a caller who wants a clean result
// must reset the lists first. A result of -1 does not mean that nothing was stored. An empty text
// gives 0.
int GetDevChaDescListsFromIniString(DeviceDesc_t* pDevList, ChannelDesc_t* pChList, std::string_view sText,
                                    tKVR_GeneralSettings* pGen)
{
    std::vector<TIniSection> sections = ParseIni(sText);
    return DecodeSections(sections, pDevList, pChList, pGen);
}

bool HasKvrCfgSection(std::string_view sText)
{
    std::vector<TIniSection> sections = ParseIni(sText);
    for (const TIniSection& s : sections) {
        // Decoding one section alone says whether the decoder knows it.
        std::vector<TIniSection> one{TIniSection{s.sName, {}, nullptr}};
        // The length has to be tested here because DecodeSections passes over short names and
        // returns 0 for them, which would look like a known section. The null targets keep the
        // trial from storing anything.
        if (s.sName.size() >= 7 && DecodeSections(one, nullptr, nullptr, nullptr) == 0) return true;
    }
    return false;
}

// Runs the normal decoding with fault collection switched on, so the check applies the very ranges
// the decoder uses. Messages come in section order. Unknown sections are not among them, as the
// decoder's result is not used.
std::vector<std::string> CheckKvrCfgValues(std::string_view sText)
{
    std::vector<std::string> faults;
    std::vector<TIniSection> sections = ParseIni(sText);
    // All sections write into the one local list, which stays in place until decoding is done.
    for (TIniSection& s : sections) s.pFaults = &faults;
    // Scratch records: only the faults are wanted.
    auto pDev = std::make_unique<TDevDescList>();
    auto pCh = std::make_unique<TChDescList>();
    auto pGen = std::make_unique<tKVR_GeneralSettings>();
    DecodeSections(sections, pDev->data(), pCh->data(), pGen.get());
    return faults;
}

// Gives section names and their keys without values, unknown sections and repeated keys included,
// so a caller can look for names the decoder would ignore.
std::vector<TKvrSectionKeys> ParseKvrCfgSections(std::string_view sText)
{
    std::vector<TKvrSectionKeys> out;
    for (const TIniSection& s : ParseIni(sText)) {
        TKvrSectionKeys k{s.sName, {}};
        for (const auto& kv : s.keys) k.keys.push_back(kv.first);
        out.push_back(std::move(k));
    }
    return out;
}

// Since an unreadable file counts as empty text, it gives 0 and leaves the targets as they were. A
// caller who must tell the two apart has to read the file separately.
int GetDevChaDescListsFromIniFile(DeviceDesc_t* pDevList, ChannelDesc_t* pChList, const std::string& sFileName,
                                  tKVR_GeneralSettings* pGen)
{
    std::string sText, sError;
    ReadInputFile(sFileName, CONFIGURATION_FILE_MAX_BYTES, sText, sError);  // unreadable reads as empty
    return GetDevChaDescListsFromIniString(pDevList, pChList, sText, pGen);
}

// --- length and checksum ---------------------------------------------------------------------------------------

size_t GetKvrCfgLength(const TKvrLines& lines)
{
    // Line ends are not counted, so the length is smaller than the file's size: "[A]" and "b=1"
    // give 6, while the file with its "\r\n" has 10 bytes.
    size_t n = 0;
    for (const auto& l : lines) n += l.size();
    return n;
}

uint16_t GetKvrCfgCrc(const TKvrLines& lines)
{
    // Each line continues from the checksum of the one before, as if the lines were one text
    // without line ends. Writer and reader must both leave the line ends out or the values will
    // differ.
    uint16_t uCrc = CRC16_MODBUS_START;
    for (const auto& l : lines) uCrc = CRC_16(l, uCrc);
    return uCrc;
}

std::string FormatKvrCfgLength(const TKvrLines& lines)
{
    return "L\u00E4nge der INI-Datei: " + std::to_string(GetKvrCfgLength(lines)) + " Byte(s)";
}

std::string FormatKvrCrc(uint16_t uCrc)
{
    // The longest result is "65535 (0xFFFF)", well within the buffer; 255 gives "255 (0x00FF)".
    char buf[32];
    std::snprintf(buf, sizeof buf, "%u (0x%04X)", static_cast<unsigned>(uCrc), static_cast<unsigned>(uCrc));
    return buf;
}

std::string FormatKvrCfgCrc(uint16_t uCrc) { return "CRC der INI-Datei: " + FormatKvrCrc(uCrc); }
std::string FormatKvrCfgCrcLogger(uint16_t uCrc) { return "CRC der INI-Datei (Logger): " + FormatKvrCrc(uCrc); }

// --- transfer --------------------------------------------------------------------------------------------------

TKvrLines PackKvrCfgLines(const TKvrLines& lines)
{
    // Joins several lines into one "LC " command to save round trips. The join character stands
    // between lines within a command, not at its end or between two commands.
    TKvrLines cmds;
    std::string sCmd;
    bool bOpen = false;
    for (const auto& l : lines) {
        if (!bOpen) {
            sCmd = "LC " + l;
            bOpen = true;
            continue;
        }
        sCmd.push_back(KVR_LINE_JOIN);
        sCmd += l;
        // Tested after joining, so a command closes with the line that takes it past the limit and
        // can exceed it by that line. No line is ever split. A command's first line is not tested,
        // so even a long one gets the next line joined to it.
        if (sCmd.size() > KVR_SEND_PACKET_LIMIT) {
            cmds.push_back(std::move(sCmd));
            sCmd.clear();
            bOpen = false;
        }
    }
    // Sends the last command, which did not reach the limit; without this the end of the text
    // would be lost.
    if (bOpen && !sCmd.empty()) cmds.push_back(std::move(sCmd));
    return cmds;
}

// Puts the transfer in its fixed order: access command, begin, the packed lines, end with
// checksum, and a closing command. The access command has to stand first.
TKvrLines BuildKvrCfgSendCommands(const TKvrLines& lines, std::string_view sAccessCmd)
{
    TKvrLines cmds = {std::string(sAccessCmd), "LC BEGIN CFG"};
    for (auto& c : PackKvrCfgLines(lines)) cmds.push_back(std::move(c));
    // The checksum is taken over the original lines, not over the commands, so "LC " and the join
    // characters do not enter it. It is sent in decimal.
    cmds.push_back("LC END CFG " + std::to_string(GetKvrCfgCrc(lines)));
    cmds.push_back("MD6");
    return cmds;
}

// A text that is no 32-bit number gives 1, so the result alone does not show a failure. A negative
// number is returned as it is.
int ParseKvrCfgSize(std::string_view sParam)
{
    int64_t v = 0;
    if (ParseInt32(Trim(sParam), v)) return static_cast<int>(v);
    return 1;
}

// Keeps the low 16 bits, so "-1" gives 65535 just as "65535" does. On false uCrc is unchanged.
bool ParseKvrCfgCrc(std::string_view sParam, uint16_t& uCrc)
{
    int64_t v = 0;
    if (!ParseInt64(Trim(sParam), v)) return false;
    uCrc = static_cast<uint16_t>(static_cast<uint64_t>(v) & 0xFFFF);
    return true;
}

bool TKvrCfgReceiver::AddPiece(std::string_view sPiece)
{
    // Turns the join character back into the line end that Lines() splits at. Pieces may break
    // anywhere within a line, because they are collected as one text.
    for (char c : sPiece) sText.push_back(c == KVR_LINE_JOIN ? '\r' : c);
    // True for a piece of two bytes or fewer, the empty one included. It is judged on this piece
    // alone, and its bytes have been added all the same.
    return sPiece.size() <= 2;
}

// Splits what has been collected so far without using it up, so it can be called more than once.
// With fewer than 3 bytes the list is empty.
TKvrLines TKvrCfgReceiver::Lines() const
{
    TKvrLines lines;
    DecodeLoggerConfiguration2StringList(sText, lines);
    return lines;
}

// Appends to the given list without clearing it, unlike DecodeLoggerState2StringList. A line is
// completed by '\r' and '\n' is dropped, so "a=1\r\nb=2\r\n" gives two lines; empty lines are
// kept.
int DecodeLoggerConfiguration2StringList(std::string_view sAnswer, TKvrLines& lines)
{
    if (sAnswer.size() < 3) return -1;
    std::string sLine;
    for (char c : sAnswer) {
        if (c == '\r') {
            lines.push_back(std::move(sLine));
            sLine.clear();
        } else if (c != '\n') {
            sLine.push_back(c);
        }
    }
    return 0;
}

// Fills the list with names and values in turn: entry 0 is a name, entry 1 its value, and so on.
// Lines before the first one with "Station" in its name are dropped, such as an echo of the
// command. An empty answer returns -1 before the list is cleared, so the old contents stay.
int DecodeLoggerState2StringList(std::string_view sAnswer, TKvrLines& list)
{
    if (sAnswer.empty()) return -1;
    list.clear();
    bool bStarted = false;
    std::string sLine;
    for (char c : sAnswer) {
        if (c == '\n') {
            // Drops the '\n' of a "\r\n" pair, and with it whatever has gathered since the last
            // '\r'.
            sLine.clear();
            continue;
        }
        if (c != '\r') {
            sLine.push_back(c);
            continue;
        }
        const size_t uColon = sLine.find(':');
        // Without a colon uColon is npos, so the whole line becomes the name and the value stays
        // empty. The pairs thus remain complete.
        std::string sName = sLine.substr(0, uColon);
        // Only the first colon separates: the value is shown as the logger sent it ("Uhrzeit: 09:05:03").
        std::string sValue = uColon == std::string::npos ? std::string() : sLine.substr(uColon + 1);
        size_t k = 0;
        while (k < sValue.size() && (sValue[k] == ' ' || sValue[k] == '\t')) ++k;
        sValue.erase(0, k);
        // Tested on the name, not the value, and kept for the rest of the answer once it has
        // matched.
        if (!bStarted && sName.find("Station") != std::string::npos) bStarted = true;
        if (bStarted) {
            list.push_back(std::move(sName));
            list.push_back(std::move(sValue));
        }
        sLine.clear();
    }
    return 0;
}

// --- files -----------------------------------------------------------------------------------------------------

std::string KvrBackupFileName(const std::string& sFileName, int iYear, int iMonth, int iDay, int iHour, int iMin,
                              int iSec)
{
    const size_t uSlash = sFileName.find_last_of('/');
    const size_t uDot = sFileName.find_last_of('.');
    // A dot counts as the start of an extension if it belongs to the file name and does not
    // directly follow the slash. In "/a.b/cfg" the dot at 2 lies before the slash at 4, and in
    // "/a/.cfg" it directly follows the slash, so neither has an extension.
    const bool bExt = uDot != std::string::npos && (uSlash == std::string::npos || uDot > uSlash + 1);
    const std::string sStem = bExt ? sFileName.substr(0, uDot) : sFileName;
    const std::string sExt = bExt ? sFileName.substr(uDot) : std::string();
    char buf[64];
    // The time goes between stem and extension, so the backup keeps its file type, and the zero
    // padding makes the names of one file sort by time.
    std::snprintf(buf, sizeof buf, "__%04d-%02d-%02d__%02d_%02d_%02d", iYear, iMonth, iDay, iHour, iMin, iSec);
    return sStem + buf + sExt;
}

// Writes the lines with "\r\n" after each, the last included. The steps are ordered so that a
// failure at any point before the final write leaves the old file in place. Returns 0 or -1.
int WriteKvrCfgTextFile(const std::string& sFileName, const TKvrLines& lines, bool bBackup)
{
    if (sFileName.empty()) return -1;
    // Only a regular file is backed up and replaced; a device node, FIFO, symlink or folder of that name is left
    // as it is and the write fails.
    struct stat stOld {};
    // lstat looks at the name itself; stat would follow a symlink and report its target as a
    // regular file.
    const bool bExists = ::lstat(sFileName.c_str(), &stOld) == 0;
    if (bExists && !S_ISREG(stOld.st_mode)) {
        // No system call has failed here, so errno is set by hand for callers that report the
        // cause from it.
        errno = EEXIST;
        return -1;
    }
    std::string sData;
    for (const auto& l : lines) {
        sData += l;
        sData += "\r\n";
    }
    // A file that does not exist yet needs no backup. With bBackup false an existing file is
    // replaced without one.
    if (bBackup && bExists) {
        const std::time_t t = std::time(nullptr);
        std::tm tmNow {};
        ::localtime_r(&t, &tmNow);
        // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
        const std::string sBackup = KvrBackupFileName(sFileName, tmNow.tm_year + 1900, tmNow.tm_mon + 1,
                                                      tmNow.tm_mday, tmNow.tm_hour, tmNow.tm_min, tmNow.tm_sec);
        // The old file stays where it is until the new one replaces it; its backup never replaces another one
        // made in the same second.
        if (CreateBackupExclusively(sFileName, sBackup).empty()) return -1;
    }
    return WriteFileSafely(sFileName, sData) ? 0 : -1;
}

namespace {
// Letters, digits, "_", "-" and "." of a name part; anything else becomes "_" (no part of a path).
std::string BackupNamePart(std::string_view s)
{
    // Works byte by byte: "../A B" first becomes ".._A_B" and then, without its leading dots,
    // "_A_B". A character of several UTF-8 bytes gives several "_".
    std::string t;
    for (char c : s) {
        const bool bOk = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                         c == '.' || c == '-';
        t.push_back(bOk ? c : '_');
    }
    while (!t.empty() && (t.front() == '.' || t.front() == '-')) t.erase(0, 1);
    // An empty part, or one of nothing but dots and hyphens, would leave a gap in the backup's
    // name.
    return t.empty() ? std::string("unknown") : t;
}

std::string BackupFolder(const std::string& sFolder)
{
    std::string sPath = sFolder;
    // No slash is added to an empty folder, which would turn a path relative to the working
    // directory into one at the root.
    if (!sPath.empty() && sPath.back() != '/') sPath.push_back('/');
    return sPath + std::string(KVR_BACKUP_FOLDER);
}
}  // namespace

// Builds station, hardware ID and local time into one name. With the time last and zero-padded
// from the year down, a plain sort groups the backups by logger and orders each group by time.
std::string KvrLoggerBackupName(std::string_view sStation, std::string_view sHwId, std::time_t t)
{
    std::tm tm {};
    ::localtime_r(&t, &tm);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return BackupNamePart(sStation) + "-" + BackupNamePart(sHwId) + "-" + buf + ".ini";
}

// Saves the lines as a new file in the backup folder, creating that folder when needed. Failure to
// get the folder gives an empty string; otherwise the result of CreateFileExclusively is passed
// on.
std::string WriteKvrLoggerBackup(const std::string& sFolder, std::string_view sStation, std::string_view sHwId,
                                 const TKvrLines& lines, std::time_t t)
{
    const std::string sDir = BackupFolder(sFolder);
    // Creates the last level alone, so sFolder itself must exist. An existing name is accepted for
    // now and examined next.
    if (::mkdir(sDir.c_str(), 0755) != 0 && errno != EEXIST) return {};
    struct stat st {};
    // EEXIST also arises when a file or symlink has that name, so a real folder is required before
    // writing into it.
    if (::lstat(sDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    std::string sData;
    for (const auto& l : lines) sData += l + "\r\n";
    // A backup is never overwritten: a second one within the same second gets a number.
    return CreateFileExclusively(sDir + "/" + KvrLoggerBackupName(sStation, sHwId, t), sData);
}

std::vector<std::string> ListKvrLoggerBackups(const std::string& sFolder)
{
    std::vector<std::string> files;
    const std::string sDir = BackupFolder(sFolder);
    DIR* d = ::opendir(sDir.c_str());
    // A folder that is missing or cannot be opened gives an empty list, the same as one without
    // backups.
    if (!d) return files;
    while (const dirent* e = ::readdir(d)) {
        const std::string sName = e->d_name;
        // The suffix test also drops "." and "..", which readdir delivers, and the length test
        // drops a file named just ".ini". Case counts.
        if (sName.size() > 4 && sName.compare(sName.size() - 4, 4, ".ini") == 0) files.push_back(sDir + "/" + sName);
    }
    ::closedir(d);
    // readdir promises no order. All paths share the folder, so the names built by
    // KvrLoggerBackupName decide it.
    std::sort(files.begin(), files.end());
    return files;
}

// Writes under the fixed name in the given folder and replaces an earlier file without a backup.
// Returns the path, or an empty string when the write failed.
std::string WriteKvrCfgINI(const std::string& sFolder, const TKvrLines& lines)
{
    std::string sPath = sFolder;
    if (!sPath.empty() && sPath.back() != '/') sPath.push_back('/');
    sPath += KVR_CFG_INI_FILE_NAME;
    return WriteKvrCfgTextFile(sPath, lines, false) == 0 ? sPath : std::string();
}

// Splits at "\r\n", '\r' or '\n' and keeps empty lines: "a\n\nb" gives "a", "" and "b". A line end
// at the very end adds no further line, so a file from WriteKvrCfgTextFile comes back as the same
// lines.
TKvrLines SplitKvrText(std::string_view sText)
{
    TKvrLines lines;
    size_t i = 0;
    while (i < sText.size()) {
        size_t j = i;
        while (j < sText.size() && sText[j] != '\r' && sText[j] != '\n') ++j;
        lines.emplace_back(sText.substr(i, j - i));
        // Takes "\r\n" as one line end; otherwise each pair would add an empty line.
        if (j < sText.size() && sText[j] == '\r' && j + 1 < sText.size() && sText[j + 1] == '\n') ++j;
        i = j + 1;
    }
    return lines;
}

// Replaces the lines on success and leaves them untouched on failure. The text is split but not
// decoded, so unknown sections and faulty values are kept as they stand.
bool ReadKvrCfgTextFile(const std::string& sFileName, TKvrLines& lines)
{
    std::string sText, sError;
    if (!ReadInputFile(sFileName, CONFIGURATION_FILE_MAX_BYTES, sText, sError)) return false;
    lines = SplitKvrText(sText);
    return true;
}

}  // namespace velmo
