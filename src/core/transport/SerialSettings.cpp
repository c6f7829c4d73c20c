// Serial line record <-> interface text and mode text (see SerialSettings.h).
#include "transport/SerialSettings.h"

#include <cctype>

#include "devicedefs/TextBytes.h"

namespace velmo {

namespace {

// A letter's position is its TParity number: ParityLetter indexes this string and ParityOfLetter
// searches it, so the order must follow the enum values.
constexpr std::string_view PARITY_LETTERS = "NOEMS";

// Strict decimal: optional sign ("+" too), digits only, nothing else.
template <typename T>
T ToNumber(const std::string& sField)
{
    const std::optional<T> t = ParseSignedInt<T>(sField);
    // The exception ends the whole parse; TryString2SerialSettings turns it into a false result
    // with this text.
    if (!t)
        throw TSerialSettingsConvertError("'" + sField + "' is not a valid integer value");
    return *t;
}

int32_t ToInt32(const std::string& sField) { return ToNumber<int32_t>(sField); }

// Time-outs are read as 64-bit numbers and kept in 32 bits.
uint32_t ToTimeout(const std::string& sField) { return static_cast<uint32_t>(ToNumber<int64_t>(sField)); }

}  // namespace

// Fields the text does not reach keep their value from tPrev, except the overlapped flag, the
// time-outs and DTR, which restart from fixed defaults. "COM3,9600,2," sets port 3, 9600 baud and
// parity 2, and leaves stop bits, data bits and RTS as they were.
SerialSettings String2SerialSettings(const std::string& sSettings, const SerialSettings& tPrev)
{
    SerialSettings t = tPrev;
    t.bOverlappedIO = true;
    t.ReadIntervalTimeout = 0xFFFFFFFF;
    t.ReadTotalTimeoutMultiplier = 0;
    t.ReadTotalTimeoutConstant = 100;
    t.WriteTotalTimeoutMultiplier = 0;
    t.WriteTotalTimeoutConstant = 100;
    // The text has no DTR field, so DTR ends up off after every parse, even if it was on in tPrev.
    t.eDtr = TDtrControl::dtrOff;
    // Text this short, or without "COM", is no error: the caller gets tPrev with the defaults
    // above.
    if (sSettings.size() <= 4)
        return t;
    const size_t uCom = sSettings.find("COM");
    if (uCom == std::string::npos)
        return t;

    // A field counts when its comma is there: without a final comma the last field is not read.
    std::string sField;
    int iFieldNo = 0;
    // Reading starts behind "COM", so anything before it is skipped, and text after the twelfth
    // field is ignored.
    for (size_t i = uCom + 3; i < sSettings.size() && iFieldNo < 12; ++i) {
        const char c = sSettings[i];
        if (c != ',') {
            sField += c;
            continue;
        }
        switch (iFieldNo) {
            case 0:
                t.Port.iComNo = ToInt32(sField);
                // The path belonged to the previous port and must not stay beside a new number.
                t.Port.sPath.clear();
                break;
            case 1: t.iBaudrate = ToInt32(sField); break;
            case 2: t.eParity = static_cast<TParity>(ToInt32(sField)); break;
            case 3: t.eStopBits = static_cast<TStopBits>(ToInt32(sField)); break;
            case 4: t.iDataBits = ToInt32(sField); break;
            case 5: t.eRts = static_cast<TRtsControl>(ToInt32(sField)); break;
            case 6: {
                // Lenient on purpose: anything that is not a number counts as "on".
                const std::optional<int64_t> i64 = ParseSignedInt<int64_t>(sField);
                // Of the numbers, only 1 means on: "0" and "2" both switch it off.
                t.bOverlappedIO = !i64 || *i64 == 1;
                break;
            }
            case 7: t.ReadIntervalTimeout = ToTimeout(sField); break;
            // Through the 64-bit step both "-1" and "4294967295" arrive as 0xFFFFFFFF; a 32-bit
            // signed parse could not hold the second.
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
        // tResult is assigned only after the parse has returned, so a conversion error leaves it
        // unchanged.
        tResult = String2SerialSettings(sSettings, tResult);
        return true;
    } catch (const TSerialSettingsConvertError& e) {
        if (psError)
            *psError = e.what();
        return false;
    }
}

std::string SerialSettings2ShortString(const SerialSettings& t)
{
    std::string s = t.Port.Label();
    // The order must match cases 1 to 5 of String2SerialSettings.
    for (int32_t iValue : {t.iBaudrate, static_cast<int32_t>(t.eParity), static_cast<int32_t>(t.eStopBits),
                           t.iDataBits, static_cast<int32_t>(t.eRts)})
        s += "," + std::to_string(iValue);
    // The closing comma is needed, since the parser stores a field only when it meets the comma
    // behind it.
    return s + ",";
}

std::string SerialSettings2String(const SerialSettings& t)
{
    // The flag is field 6 and the time-outs follow as 7 to 11; DTR is not written.
    std::string s = SerialSettings2ShortString(t) + (t.bOverlappedIO ? "1," : "0,");
    for (uint32_t uValue : {t.ReadIntervalTimeout, t.ReadTotalTimeoutMultiplier, t.ReadTotalTimeoutConstant,
                            t.WriteTotalTimeoutMultiplier, t.WriteTotalTimeoutConstant})
        s += std::to_string(uValue) + ",";
    return s;
}

std::optional<TParity> ParityOfLetter(std::string_view sLetter)
{
    if (sLetter.size() != 1)
        return std::nullopt;
    // Lower case is accepted: "e" becomes "E", found at position 2. The unsigned char cast matters
    // because toupper is undefined for negative char values.
    const size_t uPos = PARITY_LETTERS.find(static_cast<char>(std::toupper(static_cast<unsigned char>(sLetter[0]))));
    if (uPos == std::string_view::npos)
        return std::nullopt;
    return static_cast<TParity>(uPos);
}

std::optional<TStopBits> StopBitsOfText(std::string_view sText)
{
    if (sText == "1")
        return TStopBits::sbOne;
    if (sText == "1.5")
        return TStopBits::sbOneAndHalf;
    if (sText == "2")
        return TStopBits::sbTwo;
    return std::nullopt;
}

std::string ParityLetter(TParity eParity)
{
    const auto i = static_cast<int32_t>(eParity);
    // The range check guards the index, as a parity cast from interface text can hold any number.
    return i >= 0 && i < static_cast<int32_t>(PARITY_LETTERS.size()) ? std::string(1, PARITY_LETTERS[i]) : "?";
}

std::string StopBitsText(TStopBits eStopBits)
{
    switch (eStopBits) {
        case TStopBits::sbOne: return "1";
        case TStopBits::sbOneAndHalf: return "1.5";
        case TStopBits::sbTwo: return "2";
    }
    return "?";
}

namespace {

std::string RtsText(TRtsControl e)
{
    switch (e) {
        case TRtsControl::rtsOff: return "off";
        case TRtsControl::rtsOn: return "on";
        case TRtsControl::rtsHandshake: return "hs";
        case TRtsControl::rtsToggle: return "tg";
    }
    return "on";
}

std::string DtrText(TDtrControl e)
{
    switch (e) {
        case TDtrControl::dtrOn: return "on";
        case TDtrControl::dtrHandshake: return "hs";
        case TDtrControl::dtrOff: break;
    }
    return "off";
}

std::string FramingPart(const SerialSettings& t)
{
    return "baud=" + std::to_string(t.iBaudrate) + " parity=" + ParityLetter(t.eParity) +
           " data=" + std::to_string(t.iDataBits) + " stop=" + StopBitsText(t.eStopBits);
}

}  // namespace

std::string SerialModeText(const SerialSettings& t)
{
    return FramingPart(t) + " rts=" + RtsText(t.eRts) + " dtr=" + DtrText(t.eDtr);
}

std::string SerialOpenModeText(const SerialSettings& t)
{
    // In these modes ApplySettings raises DTR whatever eDtr says, so the text stops after the
    // framing, as in "baud=9600 parity=N data=8 stop=1 ".
    if (t.eRts == TRtsControl::rtsHandshake || t.eRts == TRtsControl::rtsToggle)
        return FramingPart(t) + " ";
    return SerialModeText(t) + " ";
}

}  // namespace velmo
