// Splitting and joining of format entries, the escape decoder, number conversions and the default registers.
#include "devicedefs/FormatEntries.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "devicedefs/Encoding.h"
#include "devicedefs/Errors.h"
#include "devicedefs/TextBytes.h"

namespace velmo {

// ---------------------------------------------------------------------------------------------------------------
// Number conversions

int64_t StrToInt64Def(std::string_view s, int64_t iDefault)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // Only leading blanks are removed above; what may follow the number is decided by
    // ParseSignedInt. Its empty result becomes iDefault, so a caller cannot tell a failed parse
    // from a text that holds the default itself.
    return ParseSignedInt<int64_t>(s).value_or(iDefault);
}

// Parses in 64 bits and then checks the range, so a number too large for 32 bits gives iDefault
// instead of a wrapped value.
int32_t StrToIntDef(std::string_view s, int32_t iDefault)
{
    // This marker lies outside the 32-bit range, so it cannot hide a result that would have been
    // accepted.
    constexpr int64_t PARSE_FAILED = std::numeric_limits<int64_t>::min();
    const int64_t i = StrToInt64Def(s, PARSE_FAILED);
    // Both limits are still accepted: "2147483647" is returned as a number, "2147483648" gives
    // iDefault.
    if (i == PARSE_FAILED || i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
        return iDefault;
    return static_cast<int32_t>(i);
}

// Reads at most 32 bits, unsigned: "FFFFFFFF" gives 4294967295, not -1. The wider return type
// leaves room for a default that no parsed value can equal, such as -1. Blanks are not stripped
// here, unlike in the decimal conversions.
int64_t HexStrToIntDef(std::string_view s, int64_t iDefault)
{
    const std::optional<uint32_t> u = ParseInt<uint32_t>(s, 16);
    return u ? static_cast<int64_t>(*u) : iDefault;
}

// Uses the dot as decimal point whatever the locale is, because std::from_chars ignores the
// locale. The whole text has to be a number apart from blanks around it.
double StrToFloatDotDef(std::string_view s, double dDefault)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    // std::from_chars accepts a leading minus but no plus, so "+2.5" would fail without this step.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    // Covers a text of blanks only and a lone "+", both of which are empty by now.
    if (s.empty()) return dDefault;
    double d = 0.0;
    // The general format takes plain and exponent notation: "1.5e3" gives 1500.
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
    // Checking the end pointer refuses a number with something behind it: "3,5" stops at the comma
    // after 3 and gives dDefault. A value out of range for double sets ec and ends here too.
    if (ec != std::errc() || p != s.data() + s.size()) return dDefault;
    return d;
}

// ---------------------------------------------------------------------------------------------------------------
// Splitting

namespace {

// Walks the entry and hands each completed field (cut to 255 bytes) with its position to OnField.
template <typename F>
int SplitEntry(std::string_view sEntry, F&& OnField)
{
    // The only error of the splitter. OnField is not called in this case, so callers have to reset
    // their targets before they split.
    if (sEntry.empty()) return ERROR_FORMAT_STRING_TO_SHORT;
    size_t uPos = 0;
    size_t uStart = 0;
    // A field counts as complete only when its ';' is found; text behind the last ';' is dropped.
    // "30001;Windspeed;WS;" yields positions 0, 1 and 2, while "30001;Windspeed" yields position 0
    // alone. This is why the table entries end in ';'.
    for (size_t i = 0; i < sEntry.size(); ++i) {
        if (sEntry[i] != ';') continue;
        // A long field keeps its first 255 bytes, without a split character at the end.
        OnField(uPos, ShortStr(CutUtf8(sEntry.substr(uStart, i - uStart), ShortStr::MAX_LEN)));
        // Empty fields count as well, so in "34601;Date;;;1;" the 1 arrives at position 4 and not
        // at 2.
        ++uPos;
        uStart = i + 1;
    }
    // Too few or too many fields are no error here; the callers leave missing ones at their reset
    // value and ignore surplus ones.
    return ERROR_NO_ERROR;
}

// Fills a record whose fields are all ShortStr, with the index in aFields as the position in the
// entry. aFields must not contain a null pointer, since each one is dereferenced. sEntry must not
// view text inside Rec, because Rec is changed before and while the entry is read.
template <typename TRec, size_t N>
int SplitIntoFields(std::string_view sEntry, TRec& Rec, ShortStr TRec::*const (&aFields)[N])
{
    // Clearing first means that a short or empty entry leaves no values of an earlier one behind.
    for (auto pField : aFields) (Rec.*pField).clear();
    return SplitEntry(sEntry, [&](size_t uPos, const ShortStr& sField) {
        // Positions beyond the table are skipped, so an entry with additional fields can still be
        // read.
        if (uPos < N) Rec.*aFields[uPos] = sField;
    });
}

// The index is the position in the entry text. The null at index 3 keeps the place of the decimal
// separator, which is a char and cannot be reached through a ShortStr pointer; without it the
// fields behind it would move up by one. Code using this table has to handle index 3 apart.
ShortStr TFormatEntry::*const FORMAT_FIELDS[] = {
    &TFormatEntry::sBezeichnerStr, &TFormatEntry::sPreText,        &TFormatEntry::sFormatTypeStr,
    nullptr /* separator */,       &TFormatEntry::sModbusRegAddr,  &TFormatEntry::sModbusByteOrder,
    &TFormatEntry::sPreDotDigits,  &TFormatEntry::sPostDotDigits,  &TFormatEntry::sMz40_TypeID,
    &TFormatEntry::sMz40_UnitID,   &TFormatEntry::sKvrAdd2Archive, &TFormatEntry::sKvrMIN,
    &TFormatEntry::sKvrMAX};

// The order is shared with SetCmdFormatEntries2String and with the output list of the
// GetCmdFormatEntries overload; a field moved here has to be moved there too.
ShortStr TCmdFormatEntry::*const CMD_FIELDS[] = {
    &TCmdFormatEntry::sBefehl,          &TCmdFormatEntry::sBeschreibungStr, &TCmdFormatEntry::sTypWertStr,
    &TCmdFormatEntry::sMinWertStr,      &TCmdFormatEntry::sMaxWertStr,      &TCmdFormatEntry::sModbusRegAddrStr,
    &TCmdFormatEntry::sTotalTimeoutStr, &TCmdFormatEntry::sExportableStr};

// The order of the default register tables further down. "30001;Windspeed;WS;[m/s];10;U32;ABCD;"
// fills the first seven fields, up to sByteOrder, and leaves the other five empty.
ShortStr TModbusRTUFormatEntry::*const REG_FIELDS[] = {
    &TModbusRTUFormatEntry::sRegAddress,     &TModbusRTUFormatEntry::sName,        &TModbusRTUFormatEntry::sParaName,
    &TModbusRTUFormatEntry::sUnit,           &TModbusRTUFormatEntry::sMultiplier,  &TModbusRTUFormatEntry::sType,
    &TModbusRTUFormatEntry::sByteOrder,      &TModbusRTUFormatEntry::sMz40_TypeID, &TModbusRTUFormatEntry::sMz40_UnitID,
    &TModbusRTUFormatEntry::sKvrAdd2Archive, &TModbusRTUFormatEntry::sKvrMIN,      &TModbusRTUFormatEntry::sKvrMAX};

// The fields of a record into the caller's variables, in table order (a null field is left to the caller).
template <typename TRec, size_t N>
void CopyFields(const TRec& Rec, ShortStr TRec::*const (&aFields)[N], ShortStr* const (&aOut)[N])
{
    // Both lists share the size N, so a missing output fails to compile; a wrong order of outputs
    // would go unnoticed. The null test skips the separator, where aOut holds a null pointer as
    // well.
    for (size_t i = 0; i < N; ++i)
        if (aFields[i]) *aOut[i] = Rec.*aFields[i];
}

// A field of a Modbus request entry: a hex number cut to its width (all ones when missing or no number), or the
// data text.
using TModbusEntrySlot = std::variant<uint8_t*, uint16_t*, std::string*>;

// Fills the targets in the order of aSlots, which is the order of the fields in the entry. The
// slots hold pointers, so the caller's variables are written directly and must not be null.
int SplitModbusEntry(std::string_view sEntry, std::initializer_list<TModbusEntrySlot> aSlots)
{
    // Presets all targets before splitting, so a field that is absent from the entry reads as
    // 0xFF, 0xFFFF or empty text, also when the entry is empty and the split fails.
    for (const TModbusEntrySlot& Slot : aSlots) {
        std::visit(
            [](auto* p) {
                using T = std::remove_pointer_t<decltype(p)>;
                // Has to be decided at compile time: the lambda is built for each pointer type,
                // and an integer has no clear().
                if constexpr (std::is_same_v<T, std::string>)
                    p->clear();
                else
                    *p = std::numeric_limits<T>::max();
            },
            Slot);
    }
    return SplitEntry(sEntry, [&](size_t uPos, const ShortStr& f) {
        // Ignores surplus fields; without this test the index below would run past the end of the
        // list.
        if (uPos >= aSlots.size()) return;
        std::visit(
            [&](auto* p) {
                using T = std::remove_pointer_t<decltype(p)>;
                // Data is taken over as text, without hex conversion, and at most 255 bytes of it
                // because SplitEntry cuts each field. A number keeps its low bits: "123" in an
                // 8-bit slot becomes 0x23. A field that is no hex number gives all ones, just like
                // a missing one.
                if constexpr (std::is_same_v<T, std::string>)
                    *p = f.str();
                else
                    *p = static_cast<T>(HexStrToIntDef(f, std::numeric_limits<T>::max()));
            },
            aSlots.begin()[uPos]);
    });
}

// The hex fields of a request entry, each followed by ';'. A request that carries no data (not 06/10) ends in an
// empty data field.
std::string ModbusEntryText(std::initializer_list<std::pair<uint32_t, int>> aFields, uint8_t uFctCode)
{
    std::string s;
    // The second member of each pair is the digit count handed to HexText: 2 for a byte, 4 for a
    // 16-bit value.
    for (const auto& [uValue, iDigits] : aFields) (s += HexText(uValue, iDigits)) += ';';
    // For 06 and 10 the text stops behind the last number, leaving the data and its closing ';' to
    // be appended. For other codes the additional ';' closes an empty field, which SplitEntry
    // would otherwise not report.
    if (uFctCode != 0x06 && uFctCode != 0x10) s += ';';
    return s;
}

}  // namespace

// Does not use SplitIntoFields, because position 3 goes to a char. The entry text must not lie
// inside Entry, which is reset before the text is read.
int GetFormatEntries(std::string_view sFormatEntry, TFormatEntry& Entry)
{
    // Puts all members back to their defaults, so after an empty entry, which returns an error,
    // Entry holds defaults and no old values.
    Entry = TFormatEntry{};
    return SplitEntry(sFormatEntry, [&](size_t uPos, const ShortStr& sField) {
        // Must be tested before the table is used, since FORMAT_FIELDS[3] is null. Only the first
        // byte of the field counts, and an empty field is stored as '\0', meaning no separator.
        if (uPos == 3)
            Entry.cDezimalTrennzeichen = sField.empty() ? '\0' : sField[0];
        else if (uPos < std::size(FORMAT_FIELDS))
            Entry.*FORMAT_FIELDS[uPos] = sField;
    });
}

// Works through the record overload and hands the fields out afterwards. As the outputs are
// written only after the split, sFormatEntry may view one of them.
int GetFormatEntries(std::string_view sFormatEntry, ShortStr& sBezeichnerStr, ShortStr& sPreText,
                     ShortStr& sFormatTypeStr, char& cDezimalTrennzeichen, ShortStr& sModbusRegAddr,
                     ShortStr& sModbusByteOrder, ShortStr& sPreDotDigits, ShortStr& sPostDotDigits,
                     ShortStr& sMz40_TypeID, ShortStr& sMz40_UnitID, ShortStr& sKvrAdd2Archive, ShortStr& sKvrMIN,
                     ShortStr& sKvrMAX)
{
    TFormatEntry E;
    const int iRes = GetFormatEntries(sFormatEntry, E);
    // Has to follow the order of FORMAT_FIELDS, including the null at index 3.
    ShortStr* const aOut[] = {&sBezeichnerStr, &sPreText,         &sFormatTypeStr,  nullptr /* separator */,
                              &sModbusRegAddr, &sModbusByteOrder, &sPreDotDigits,   &sPostDotDigits,
                              &sMz40_TypeID,   &sMz40_UnitID,     &sKvrAdd2Archive, &sKvrMIN,
                              &sKvrMAX};
    // Runs whatever iRes says, so after an error the caller's variables are overwritten with the
    // defaults too.
    CopyFields(E, FORMAT_FIELDS, aOut);
    // Copied by hand, because CopyFields passes over the null slot.
    cDezimalTrennzeichen = E.cDezimalTrennzeichen;
    return iRes;
}

// Writes positions 0 to 7 only; read back, the fields from sMz40_TypeID on are empty. No text may
// contain ';', because the splitter knows no escape for it and would shift all fields behind it.
// Example: "T", "Temp", "F", '.', "", "", "2", "1" gives "T;Temp;F;.;;;2;1;".
int SetFormatEntries2String(std::string_view sBezeichnerStr, std::string_view sPreText, std::string_view sFormatTypeStr,
                            char cDezimalTrennzeichen, std::string_view sModbusRegAddr,
                            std::string_view sModbusByteOrder, std::string_view sPreDotDigits,
                            std::string_view sPostDotDigits, ShortStr& sFormatEntry)
{
    std::string s;
    for (std::string_view f : {sBezeichnerStr, sPreText, sFormatTypeStr}) (s += f) += ';';
    // '\0' is left out and not written as a byte, so the field is empty and reads back as '\0'.
    if (cDezimalTrennzeichen != '\0') s += cDezimalTrennzeichen;
    // Written with or without a separator, otherwise the register address would land at position
    // 3.
    s += ';';
    for (std::string_view f : {sModbusRegAddr, sModbusByteOrder, sPreDotDigits, sPostDotDigits}) (s += f) += ';';
    // Assigned last, so the views passed in may point into the old text of sFormatEntry.
    sFormatEntry = s;
    return ERROR_NO_ERROR;
}

int GetCmdFormatEntries(std::string_view sCmdFormatEntry, TCmdFormatEntry& Entry)
{
    return SplitIntoFields(sCmdFormatEntry, Entry, CMD_FIELDS);
}

// The split goes into a local record, so an output variable may also be the source of
// sCmdFormatEntry. On an empty entry all outputs become empty and the error is returned.
int GetCmdFormatEntries(std::string_view sCmdFormatEntry, ShortStr& sBefehl, ShortStr& sBeschreibungStr,
                        ShortStr& sTypWertStr, ShortStr& sMinWertStr, ShortStr& sMaxWertStr,
                        ShortStr& sModbusRegAddrStr, ShortStr& sTotalTimeoutStr, ShortStr& sExportableStr)
{
    TCmdFormatEntry E;
    const int iRes = GetCmdFormatEntries(sCmdFormatEntry, E);
    ShortStr* const aOut[] = {&sBefehl,     &sBeschreibungStr,  &sTypWertStr,      &sMinWertStr,
                              &sMaxWertStr, &sModbusRegAddrStr, &sTotalTimeoutStr, &sExportableStr};
    CopyFields(E, CMD_FIELDS, aOut);
    return iRes;
}

// Counterpart of GetCmdFormatEntries: each field gets its own ';', the last one too, so that it is
// found again when reading. As with the other writer, a ';' inside a text would split that field
// in two.
int SetCmdFormatEntries2String(std::string_view sBefehl, std::string_view sBeschreibungStr,
                               std::string_view sTypWertStr, std::string_view sMinWertStr, std::string_view sMaxWertStr,
                               std::string_view sModbusRegAddrStr, std::string_view sTotalTimeoutStr,
                               std::string_view sExportableStr, ShortStr& sCmdFormatEntry)
{
    std::string s;
    for (std::string_view f : {sBefehl, sBeschreibungStr, sTypWertStr, sMinWertStr, sMaxWertStr, sModbusRegAddrStr,
                               sTotalTimeoutStr, sExportableStr})
        (s += f) += ';';
    sCmdFormatEntry = s;
    return ERROR_NO_ERROR;
}

// Entries that end early, such as the default registers, are accepted: the fields they lack are
// empty and get their defaults later in SetModbusRTUFormatEntries2Record.
int GetModbusRTUFormatEntries(std::string_view sRegFormatEntry, TModbusRTUFormatEntry& Entry)
{
    return SplitIntoFields(sRegFormatEntry, Entry, REG_FIELDS);
}

int GetModbusRTUFormatEntries(std::string_view sRegFormatEntry, ShortStr& sRegAddress, ShortStr& sName,
                              ShortStr& sParaName, ShortStr& sUnit, ShortStr& sMultiplier, ShortStr& sType,
                              ShortStr& sByteOrder, ShortStr& sMz40_TypeID, ShortStr& sMz40_UnitID,
                              ShortStr& sKvrAdd2Archive, ShortStr& sKvrMIN, ShortStr& sKvrMAX)
{
    TModbusRTUFormatEntry E;
    const int iRes = GetModbusRTUFormatEntries(sRegFormatEntry, E);
    // Same order as REG_FIELDS, which CopyFields relies on without being able to check it.
    ShortStr* const aOut[] = {&sRegAddress, &sName,        &sParaName,    &sUnit,           &sMultiplier, &sType,
                              &sByteOrder,  &sMz40_TypeID, &sMz40_UnitID, &sKvrAdd2Archive, &sKvrMIN,     &sKvrMAX};
    CopyFields(E, REG_FIELDS, aOut);
    return iRes;
}

// Converts the texts of a register entry into the typed record. Numbers that are missing or
// unreadable get a default and are not reported, so the result is ERROR_NO_ERROR whatever the
// texts hold. A register address of "65537" is stored as 1.
int SetModbusRTUFormatEntries2Record(TModbusRTU_RegisterDef& RegDef, std::string_view sRegAddress,
                                     std::string_view sName, std::string_view sParaName, std::string_view sUnit,
                                     std::string_view sMultiplier, std::string_view sType, std::string_view sByteOrder,
                                     std::string_view sMz40_TypeID, std::string_view sMz40_UnitID,
                                     std::string_view sKvrAdd2Archive, std::string_view sKvrMIN,
                                     std::string_view sKvrMAX)
{
    // Register numbers wrap like the 16-bit field they are stored in.
    RegDef.uRegAddr = static_cast<uint16_t>(StrToIntDef(sRegAddress, 0));
    RegDef.sName = sName;
    RegDef.sParaName = sParaName;
    RegDef.sUnit = sUnit;
    // A missing or unreadable multiplier becomes 1, while a written "0" is kept as 0.
    RegDef.iMultiplikator = StrToIntDef(sMultiplier, 1);
    const int32_t iType = FindTextTableIndex(aMODBUS_RTU_INTERPRETER_TELE_ITEM_FORMAT_TYPES, sType);
    // With an index of 0 or below, uDataType keeps the value it had before the call, so the caller
    // has to initialise RegDef; it is the one member set here only under a condition.
    if (iType > 0) RegDef.uDataType = static_cast<uint8_t>(iType);
    RegDef.sByteOrder = sByteOrder;
    RegDef.iMZ40_TypeID = StrToIntDef(sMz40_TypeID, 0);
    RegDef.iMZ40_UnitID = StrToIntDef(sMz40_UnitID, 0);
    // Any number other than 0 switches this on; an empty field or a text that is no number leaves
    // it off.
    RegDef.bKvrAdd2ChList = StrToIntDef(sKvrAdd2Archive, 0) != 0;
    // Limits need a decimal point: "3.5" is taken, "3,5" ends as KVR_MIN_MAX_NONE, the same as an
    // empty field.
    RegDef.dKvrMIN = StrToFloatDotDef(sKvrMIN, KVR_MIN_MAX_NONE);
    RegDef.dKvrMAX = StrToFloatDotDef(sKvrMAX, KVR_MIN_MAX_NONE);
    return ERROR_NO_ERROR;
}

int SetModbusRTUFormatEntries2Record(TModbusRTU_RegisterDef& RegDef, const TModbusRTUFormatEntry& E)
{
    return SetModbusRTUFormatEntries2Record(RegDef, E.sRegAddress, E.sName, E.sParaName, E.sUnit, E.sMultiplier,
                                            E.sType, E.sByteOrder, E.sMz40_TypeID, E.sMz40_UnitID, E.sKvrAdd2Archive,
                                            E.sKvrMIN, E.sKvrMAX);
}

int SetModbusRTUSingleFormatEntry2Record(TModbusRTU_RegisterDef& RegDef, std::string_view sRegFormatEntry)
{
    TModbusRTUFormatEntry E;
    // The split result is not used: an empty entry leaves all fields empty, and the record then
    // gets the defaults, such as register 0 and multiplier 1.
    GetModbusRTUFormatEntries(sRegFormatEntry, E);
    return SetModbusRTUFormatEntries2Record(RegDef, E);
}

int GetModbusEntries(std::string_view sEntry, uint8_t& uSlaveAddress, uint8_t& uFctCode, std::string& sData,
                     uint16_t& uRegCount, uint16_t& uRegAddress)
{
    // The order in the entry differs from that of the parameters: the register address stands
    // before the function code. "01;0010;03;0002;;" gives slave 1, register 16, function 3, count
    // 2 and empty data.
    return SplitModbusEntry(sEntry, {&uSlaveAddress, &uRegAddress, &uFctCode, &uRegCount, &sData});
}

// The data argument is not written. For 06 and 10 the entry ends behind the register count, and
// GetModbusEntries sees appended data only when a ';' follows it.
int SetModbusEntries(uint8_t uSlaveAddress, uint8_t uFctCode, std::string_view /*sData*/, uint16_t uRegCount,
                     uint16_t uRegAddress, std::string& sEntry)
{
    sEntry = ModbusEntryText({{uSlaveAddress, 2}, {uRegAddress, 4}, {uFctCode, 2}, {uRegCount, 4}}, uFctCode);
    return ERROR_NO_ERROR;
}

int GetModbusMBAPEntries(std::string_view sEntry, uint16_t& uTransactionID, uint16_t& uProtocolID, std::string& sData,
                         uint16_t& uRegCount, uint16_t& uRegAddress, uint8_t& uFctCode, uint8_t& uUnitID)
{
    // Same tail as the entry without MBAP (register, function, count, data), but with transaction,
    // protocol and unit in front instead of the slave address.
    return SplitModbusEntry(sEntry,
                            {&uTransactionID, &uProtocolID, &uUnitID, &uRegAddress, &uFctCode, &uRegCount, &sData});
}

int SetModbusMBAPEntries(uint16_t uTransactionID, uint16_t uProtocolID, std::string_view /*sData*/, uint16_t uRegCount,
                         uint16_t uRegAddress, uint8_t uFctCode, uint8_t uUnitID, std::string& sEntry)
{
    // Fields and order must match the slots in GetModbusMBAPEntries. Data is left out here too,
    // with the same ending rule in ModbusEntryText.
    sEntry = ModbusEntryText(
        {{uTransactionID, 4}, {uProtocolID, 4}, {uUnitID, 2}, {uRegAddress, 4}, {uFctCode, 2}, {uRegCount, 4}},
        uFctCode);
    return ERROR_NO_ERROR;
}

// ---------------------------------------------------------------------------------------------------------------
// Text helpers

int ParseString(std::string_view sIn, std::string& sOut)
{
    // sIn must not view sOut, as its text would be lost here before it is read.
    sOut.clear();
    // Enough for any input, since each step reads at least one byte and writes exactly one.
    sOut.reserve(sIn.size());
    for (size_t i = 0; i < sIn.size(); ++i) {
        // An escape needs three bytes, so a "#" or "#4" at the end is copied as it stands. The
        // subtraction cannot wrap because i is below the size.
        if (sIn[i] == '#' && sIn.size() - i >= 3) {
            const int hi = HexDigitValue(sIn[i + 1]);
            const int lo = HexDigitValue(sIn[i + 2]);
            if (hi >= 0 && lo >= 0) {
                // "#41" gives 4 * 16 + 1 = 65, the letter A. "#00" puts a zero byte into the text,
                // so sOut has to be used with its size and not as a C string. "#23" yields a '#'
                // that is not looked at again.
                sOut.push_back(static_cast<char>(hi * 16 + lo));
                // Skips the two digits; the loop's own ++i passes the '#'.
                i += 2;
                continue;
            }
        }
        // Also reached by a '#' without two hex digits behind it, which stays in the text instead
        // of being an error.
        sOut.push_back(sIn[i]);
    }
    return ERROR_NO_ERROR;
}

// Can drop the return code, because the other overload reports ERROR_NO_ERROR for any input.
std::string ParseString(std::string_view sIn)
{
    std::string s;
    ParseString(sIn, s);
    return s;
}

// Checks in two stages: the loop limits the characters, then the conversion decides whether they
// form a number that fits 64 bits.
int CheckIntArg(std::string_view s)
{
    if (s.empty()) return ERROR_SCRIPT_INVALID_INT_ARG;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        // A sign is allowed at index 0 only, so "-5" passes this test and " -5" does not, although
        // StrToInt64Def would skip the blank.
        const bool bOk = (c >= '0' && c <= '9') || c == ' ' || (i == 0 && (c == '+' || c == '-'));
        if (!bOk) return ERROR_SCRIPT_INVALID_INT_ARG;
    }
    // The text is converted with two different defaults. A failure returns both of them, this
    // marker and 0, and is refused; a real smallest value returns itself both times and is
    // accepted. For "5" the first comparison already settles it.
    constexpr int64_t PARSE_FAILED = std::numeric_limits<int64_t>::min();
    // The smallest 64-bit value is a valid argument too; tell it apart from the failure marker.
    if (StrToInt64Def(s, PARSE_FAILED) == PARSE_FAILED && StrToInt64Def(s, 0) == 0) return ERROR_SCRIPT_INVALID_INT_ARG;
    return ERROR_NO_ERROR;
}

// Works on bytes in place and keeps the length. In UTF-8 text an ASCII cOld cannot match part of a
// longer character, but a character of several bytes cannot be searched for or inserted.
void MyStrReplaceChar(std::string& s, char cOld, char cNew)
{
    for (char& c : s)
        if (c == cOld) c = cNew;
}

void MyStrReplaceChar(ShortStr& s, char cOld, char cNew)
{
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == cOld) s[i] = cNew;
}

// ---------------------------------------------------------------------------------------------------------------
// Default registers

const std::array<std::string_view, MODBUS_VELMO_DEF_INPUT_REGS_COUNT> aMODBUS_VELMO_DEF_INPUT_REGS{
    "30001;Windgeschwindigkeit;WG;[m/s];10;U32;ABCD;",
    "30003;Mittelwert Windgeschwindigkeit;/WG;[m/s];10;U32;ABCD;",
    "30005;Windgeschwindigkeit unkorrigiert;WGrohwert;[m/s];10;U32;ABCD;",
    "30007;Standardabweichung Windgeschwindigkeit;WGstdabw;[m/s];10;U32;ABCD;",
    "30009;MIN Windgeschwindigkeit;WGmin;[m/s];10;U32;ABCD;",
    "30011;MAX Windgeschwindigkeit;WGmax;[m/s];10;U32;ABCD;",
    "30201;Windrichtung;WD;[°];10;U32;ABCD;",
    "30203;Mittelwert Windrichtung;/WD;[°];10;U32;ABCD;",
    "30211;Windrichtung der Boee;WD;[°];10;U32;ABCD;",
    "30401;Lufttemperatur;Tl;[°C];10;S32;;",
    "30403;Gehäuseinnentemperatur;Tc;[°C];10;S32;ABCD;",
    "30405;akustische Temperatur;Tac;[°C];10;S32;ABCD;",
    "30407;Lufttemperatur unkorrigiert;Tl;[°C];10;S32;ABCD;",
    "30409;Windchill Temperatur;Twc;[°C];10;S32;ABCD;",
    "30411;Hitzeindex Temperatur;Thi;[°C];10;S32;ABCD;",
    "30601;rel. Feuchte;rF;[%r.F.];10;U32;ABCD;",
    "30603;abs. Feuchte;aF;[g/m^3];100;U32;ABCD;",
    "30605;Taupunkttemperatur;Ttp;[°C];10;S32;ABCD;",
    "30607;rel. Feuchte unkorrigiert;rF;[%r.F.];10;U32;ABCD;",
    "30801;absoluter Luftdruck;Pa;[hPa];100;U32;ABCD;",
    "30803;relativer Luftdruck;Pr;[hPa];100;U32;ABCD;",
    "31001;Globalstrahlung;;[W/m^2];10;S32;ABCD;",
    "31201;Helligkeit Nord;;[kLux];10;U32;ABCD;",
    "31203;Helligkeit Ost;;[kLux];10;U32;ABCD;",
    "31205;Helligkeit Süd;;[kLux];10;U32;ABCD;",
    "31207;Helligkeit West;;[kLux];10;U32;ABCD;",
    "31209;Dämmerung;;[Lux];1;U32;ABCD;",
    "31211;Richtung der Helligkeit;;[°];1;U32;ABCD;",
    "31213;Helligkeit Maximalwert;;[kLux];10;U32;ABCD;",
    "31215;Helligkeit Nord;;[Lux];1;U32;ABCD;",
    "31217;Helligkeit Ost;;[Lux];1;U32;ABCD;",
    "31219;Helligkeit Süd;;[Lux];1;U32;ABCD;",
    "31221;Helligkeit West;;[Lux];1;U32;ABCD;",
    "31223;Helligkeit größter Wert;;[Lux];1;U32;ABCD;",
    "31225;Helligkeit vekt. Summe;;[Lux];1;U32;ABCD;",
    "31401;Niederschlagstatus;;[ja/nein];1;U32;ABCD;",
    "31403;Niederschlagsintensität;;[mm/h];1000;U32;ABCD;",
    "31405;Niederschlagsmenge;;[mm/d];1000;U32;ABCD;",
    "31407;Niederschlagsart;;[SYNOP TAB 4680];1;U32;ABCD;",
    "34601;Datum;;;1;U32;ABCD;",
    "34603;Uhrzeit;;;1;U32;ABCD;",
    "34605;Zeitformat;;[min];1;U32;ABCD;",
    "34801;Längengrad;;[°];1000000;S32;ABCD;",
    "34803;Breitengrad;;[°];1000000;S32;ABCD;",
    "34805;Sonnenstand Elevation;;[°];10;S32;ABCD;",
    "34807;Sonnenstand Azimut;;[°];10;U32;ABCD;",
    "34809;Höhe über NN;;[m];1;U32;ABCD;",
    "34811;Sensorstatus;;;1;U32;ABCD;",
    "34813;Hauptschleifendurchläufe pro 1s;;[1/s];1;U32;ABCD;",
    "34815;Betriebszeit;;[s];1;U32;ABCD;",
    "34817;Mittelwert Höhe über NN;;[m];10;U32;ABCD;",
    "34819;Winkel Theta;;[°];10;S32;ABCD;",
    "34821;Winkel Rho;;[°];10;S32;ABCD;",
    "34823;Winkel Phi;;[°];10;S32;ABCD;",
    "34825;Frequenz Vibration x-Achse;;[Hz];100;U32;ABCD;",
    "34827;Amplitude Vibration x-Achse;;[mg];1;U32;ABCD;",
    "34829;Frequenz Vibration y-Achse;;[Hz];100;U32;ABCD;",
    "34831;Amplitude Vibration y-Achse;;[mg];1;U32;ABCD;",
    "34833;Frequenz Vibration z-Achse;;[Hz];100;U32;ABCD;",
    "34835;Amplitude Vibration z-Achse;;[mg];1;U32;ABCD;",
    "34837;Richtung Magnetkompass;;[°];10;U32;ABCD;",
    "34995;Sensorversorgung;;[V];10;U32;ABCD;",
    "34997;Life-Counter;;[ms];1;U32;ABCD;",
    "34999;Fehlerstatus des letzten Messwerts;;;1;U32;ABCD;",
};

// Parallel to the German table: the same index means the same register, as
// GetModbusRTUFormatEntryName picks a table by language and then uses one index. A line added to
// one table has to be added to the other at the same place and MODBUS_VELMO_DEF_INPUT_REGS_COUNT
// raised; with too few lines the rest would be empty views. Addresses step by at least two because
// a 32-bit value takes two 16-bit registers.
const std::array<std::string_view, MODBUS_VELMO_DEF_INPUT_REGS_COUNT> aMODBUS_VELMO_DEF_INPUT_REGS_ENG{
    "30001;Windspeed;WS;[m/s];10;U32;ABCD;",
    "30003;Mean value of windspeed;/WS;[m/s];10;U32;ABCD;",
    "30005;Raw value of windspeed;WSraw;[m/s];10;U32;ABCD;",
    "30007;Standard deviation of windspeed;WGstddev;[m/s];10;U32;ABCD;",
    "30009;MIN windspeed;WSmin;[m/s];10;U32;ABCD;",
    "30011;MAX windspeed;WSmax;[m/s];10;U32;ABCD;",
    "30201;Wind direction;WD;[°];10;U32;ABCD;",
    "30203;Mean value of wind direction;/WD;[°];10;U32;ABCD;",
    "30211;Wind direction of gust;WD;[°];10;U32;ABCD;",
    "30401;Air temperature;Ta;[°C];10;S32;;",
    "30403;Case temperature;Tc;[°C];10;S32;ABCD;",
    "30405;Acoustic temperature;Tac;[°C];10;S32;ABCD;",
    "30407;Raw value of air temperature;Ta;[°C];10;S32;ABCD;",
    "30409;Windchill temperature;Twc;[°C];10;S32;ABCD;",
    "30411;Heat index temperature;Thi;[°C];10;S32;ABCD;",
    "30601;Rel. Humidity;rH;[%r.H.];10;U32;ABCD;",
    "30603;Abs. Humidity;aH;[g/m^3];100;U32;ABCD;",
    "30605;Dewpoint temperature;Tdp;[°C];10;S32;ABCD;",
    "30607;Raw value of rel. Humidity;rF;[%r.F.];10;U32;ABCD;",
    "30801;Absolute air pressure;Pa;[hPa];100;U32;ABCD;",
    "30803;Relative air pressure;Pr;[hPa];100;U32;ABCD;",
    "31001;Global radiation;;[W/m^2];10;S32;ABCD;",
    "31201;Brightness north;;[kLux];10;U32;ABCD;",
    "31203;Brightness east;;[kLux];10;U32;ABCD;",
    "31205;Brightness south;;[kLux];10;U32;ABCD;",
    "31207;Brightness west;;[kLux];10;U32;ABCD;",
    "31209;Dawn;;[Lux];1;U32;ABCD;",
    "31211;Direction of brightness;;[°];1;U32;ABCD;",
    "31213;MAX brightness;;[kLux];10;U32;ABCD;",
    "31215;Brightness north;;[Lux];1;U32;ABCD;",
    "31217;Brightness east;;[Lux];1;U32;ABCD;",
    "31219;Brightness south;;[Lux];1;U32;ABCD;",
    "31221;Brightness west;;[Lux];1;U32;ABCD;",
    "31223;MAX brightness;;[Lux];1;U32;ABCD;",
    "31225;Brightness vect. sum;;[Lux];1;U32;ABCD;",
    "31401;Precipitation;;[yes/no];1;U32;ABCD;",
    "31403;Precipitation intensity;;[mm/h];1000;U32;ABCD;",
    "31405;Precipitation sum;;[mm/d];1000;U32;ABCD;",
    "31407;Precipitation type;;[SYNOP TAB 4680];1;U32;ABCD;",
    "34601;Date;;;1;U32;ABCD;",
    "34603;Time;;;1;U32;ABCD;",
    "34605;Time format;;[min];1;U32;ABCD;",
    "34801;Longitude;;[°];1000000;S32;ABCD;",
    "34803;Lattitude;;[°];1000000;S32;ABCD;",
    "34805;Sun elevation;;[°];10;S32;ABCD;",
    "34807;Sun Azimut;;[°];10;U32;ABCD;",
    "34809;Altitude;;[m];1;U32;ABCD;",
    "34811;Sensorstatus;;;1;U32;ABCD;",
    "34813;Main loop cycles;;[1/s];1;U32;ABCD;",
    "34815;Uptime;;[s];1;U32;ABCD;",
    "34817;Mean value of altitude;;[m];10;U32;ABCD;",
    "34819;Angle Theta;;[°];10;S32;ABCD;",
    "34821;Angle Rho;;[°];10;S32;ABCD;",
    "34823;Angle Phi;;[°];10;S32;ABCD;",
    "34825;Frequency vibration x-axis;;[Hz];100;U32;ABCD;",
    "34827;Amplitude vibration x-axis;;[mg];1;U32;ABCD;",
    "34829;Frequency vibration y-axis;;[Hz];100;U32;ABCD;",
    "34831;Amplitude vibration y-axis;;[mg];1;U32;ABCD;",
    "34833;Frequency vibration z-axis;;[Hz];100;U32;ABCD;",
    "34835;Amplitude vibration z-axis;;[mg];1;U32;ABCD;",
    "34837;Direction magnetic compass;;[°];10;U32;ABCD;",
    "34995;Sensor supply;;[V];10;U32;ABCD;",
    "34997;Life-Counter;;[ms];1;U32;ABCD;",
    "34999;Error state of lat meas. value;;;1;U32;ABCD;",
};

// Same field order as the input registers. 45001 is a U64 and takes four registers, so the next
// entry is 45005 and its byte order names eight bytes.
const std::array<std::string_view, MODBUS_VELMO_DEF_HOLDING_REGS_COUNT> aMODBUS_VELMO_DEF_HOLDING_REGS{
    "40001;Fastboot;FB;ja/nein;1;U32;ABCD;",    "40003;Identifikationsnummer;ID;;1;U32;ABCD;",
    "40005;Baudrate;BR;;1;U32;ABCD;",           "40007;Seriennummer;SN;;1;U32;ABCD;",
    "40009;Schlüssel;KY;;1;U32;ABCD;",          "40011;Duplexmodus;DM;;1;U32;ABCD;",
    "40013;Befehlsinterpreter;CI;;1;U32;ABCD;", "45001;Velmo Artikelnummer;TA;;1;U64;ABCDEFGH;",
    "45005;SW-Version;SV;;1;U32;ABCD;",
};

// Belongs to the input register tables by index alone: element 0 (false) is 30001, element 1
// (true) is 30003. Inserting a register without a value at the same place here would shift the
// flags of all later ones.
const std::array<bool, MODBUS_VELMO_DEF_INPUT_REGS_COUNT> aMODBUS_VELMO_DEF_INPUT_REGS_PREDEF{
    false, true,  false, false, false, false, false, true,  false, true,  true,  true,  true,  false, false, true,
    false, true,  false, true,  true,  false, true,  true,  true,  true,  false, true,  true,  false, false, false,
    false, false, false, true,  true,  true,  true,  true,  true,  false, true,  true,  true,  true,  true,  true,
    false, false, false, false, false, false, false, false, false, false, false, false, false, true,  false, true};

// One flag for each holding register, by index; only the first, 40001, is false.
const std::array<bool, MODBUS_VELMO_DEF_HOLDING_REGS_COUNT> aMODBUS_VELMO_DEF_HOLDING_REGS_PREDEF{
    false, true, true, true, true, true, true, true, true};

// Splits the table entry on each call and returns its second field. Index 0 gives
// "Windgeschwindigkeit" for "DEU" and "Windspeed" otherwise.
ShortStr GetModbusRTUFormatEntryName(int32_t iIndex, std::string_view sLanguage)
{
    // The sign has to be tested before the cast, which would turn -1 into a huge index. An invalid
    // index gives an empty name, not an error.
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= MODBUS_VELMO_DEF_INPUT_REGS_COUNT) return ShortStr();
    // The comparison is exact, so "deu" or an empty language selects the English table. Both
    // arrays have the same type, so this binds a reference and copies nothing.
    const auto& aTable = sLanguage == "DEU" ? aMODBUS_VELMO_DEF_INPUT_REGS : aMODBUS_VELMO_DEF_INPUT_REGS_ENG;
    TModbusRTUFormatEntry E;
    GetModbusRTUFormatEntries(aTable[static_cast<size_t>(iIndex)], E);
    return E.sName;
}

std::string_view MODBUS_ReadDevId_Get_ObjName_Description(uint8_t uObjId)
{
    // The object id is the index, so the order of the names is fixed: id 0 is VendorName, id 6
    // UserApplicationName.
    static constexpr std::string_view OBJ_NAMES[] = {"VendorName",  "ProductCode", "MajorMinorRevision", "VendorUrl",
                                                     "ProductName", "ModelName",   "UserApplicationName"};
    if (uObjId < std::size(OBJ_NAMES)) return OBJ_NAMES[uObjId];
    // Reached by ids 7 to 127; 128 to 255 fall through to the last text. All results are views of
    // literals and stay valid.
    if (uObjId < 128) return "Reserved";
    return "Privateobjects may be optionally definde. The range [0x80 - 0xFF] is Product dependant.";
}

std::string_view MODBUS_ReadDevId_Get_Category(uint8_t uObjId)
{
    // The tests build on each other: ids 0 to 2 end here, 3 to 127 in the next line, and 128 to
    // 255 are left for "Extended".
    if (uObjId <= 2) return "Basic";
    if (uObjId <= 127) return "Regular";
    return "Extended";
}

}  // namespace velmo
