// The found-device record: the ten-line device block, its parser and the article-number helpers.
#include "interpreter/FoundDevice.h"

#include <vector>

#include "interpreter/Interpreter.h"

namespace velmo {

namespace {

// Converts a found-device record to and from its text block and maps article numbers to device
// names. AutoDetectRes2Str writes ten lines in a fixed order, and Str2AutoDetectRes assigns them
// back by position, so the two must be changed together. The labels are for readers: the parser
// cuts each labelled line after its first ": " without comparing the label. After the lines are
// stored, the parser derives the IP fields from the port text and the numeric line settings from
// the framing text. GetDeviceName relies on IsPartOfArticleNo to reject text that is no article
// number.
const std::string CRLF = "\r\n";

const char* const LABEL_PORT = "COM-Port   : ";
const char* const LABEL_INTERPRETER = "Interpreter: ";
const char* const LABEL_BAUDRATE = "baudrate   : ";
const char* const LABEL_FRAMING = "Framing    : ";
const char* const LABEL_ID = "ID         : ";
const char* const LABEL_TT = "TT         : ";
const char* const LABEL_SW_VER = "SW-VER     : ";
const char* const LABEL_ART_NO = "Art.-Nr.   : ";
const char* const LABEL_DT = "DT         : ";

}  // namespace

// The baud rate, the interpreter, both IP fields and the numeric settings keep their values, so a
// reused record still carries them after this call.
void ResetAutoDetectRes(TAutoDetectDevPara& Res)
{
    Res.sName.clear();
    Res.sPort.clear();
    Res.sId.clear();
    Res.sTT.clear();
    Res.sFraming.clear();
    Res.sArtNo.clear();
    Res.sSW_Version.clear();
    Res.sDT.clear();
}

int32_t IsPartOfArticleNo(const std::string& sArtNo)
{
    static const char sPattern[] = "D.DDDD.DD.DDD";
    // The pattern has 13 characters, so this check also keeps the index into sPattern within
    // bounds.
    if (sArtNo.size() > 13) return 0;
    // Comparing just the characters present is what accepts a prefix: "7.31" passes, "73" fails at
    // index 1 where a dot is due, and an empty text passes.
    for (size_t i = 0; i < sArtNo.size(); ++i) {
        const char c = sArtNo[i];
        if (sPattern[i] == '.') {
            if (c != '.') return 0;
        } else if (c < '0' || c > '9') {
            return 0;
        }
    }
    return 1;
}

std::string GetDeviceName(const std::string& sArtNo)
{
    if (!IsPartOfArticleNo(sArtNo)) return NO_VELMO_DEVICE;
    // substr stops at the end of a shorter text, so "7.3101.12.345" and "7.3101" both give
    // "7.3101", while "7.310" stays as it is.
    const std::string s6 = sArtNo.substr(0, 6);
    if (s6 == "7.3100") return VELMO_DEVICE_NSX_NHTFB;
    if (s6 == "7.3101") return VELMO_DEVICE_NSX_TFB;
    if (s6 == "7.3102") return VELMO_DEVICE_NSX_NH;
    if (s6 == "7.3103") return VELMO_DEVICE_NSX_WIND;
    // The whole text is compared here, so the bare family prefix gets the family name, while
    // "7.3109" falls through to the unknown device.
    if (sArtNo == "7.310") return VELMO_DEVICE_NSX;
    return VELMO_DEVICE_UNKNOWN;
}

std::string AutoDetectRes2Str(const TAutoDetectDevPara& Res)
{
    std::string s;
    s += Res.sName + CRLF;
    s += LABEL_PORT + Res.sPort + CRLF;
    s += LABEL_INTERPRETER + Res.sInterpreter + CRLF;
    s += LABEL_BAUDRATE + Res.sBaudrate + CRLF;
    s += LABEL_FRAMING + Res.sFraming + CRLF;
    s += LABEL_ID + Res.sId + CRLF;
    s += LABEL_TT + Res.sTT + CRLF;
    s += LABEL_SW_VER + Res.sSW_Version + CRLF;
    s += LABEL_ART_NO + Res.sArtNo + CRLF;
    s += LABEL_DT + Res.sDT + CRLF;
    return s;
}

void Str2AutoDetectRes(std::string& sRes, TAutoDetectDevPara& Res)
{
    ResetAutoDetectRes(Res);
    std::vector<std::string> aLines;
    size_t uPos = 0;
    for (;;) {
        const size_t uEnd = sRes.find(CRLF, uPos);
        // Text after the last CR LF is dropped, so a block cut off in the middle of a line loses
        // that line.
        if (uEnd == std::string::npos) break;
        aLines.push_back(sRes.substr(uPos, uEnd - uPos));
        uPos = uEnd + 2;
    }
    sRes.clear();

    auto Value = [](const std::string& sLine) {
        // The first ": " is the one that ends the label, so a value may itself contain ": ". A
        // line without it yields an empty value.
        const size_t u = sLine.find(": ");
        return u == std::string::npos ? std::string() : sLine.substr(u + 2);
    };
    // line 2 is the interpreter (index 1 here; nullptr), the rest are plain texts
    ShortStr* aFields[] = {&Res.sPort, nullptr,   &Res.sBaudrate,   &Res.sFraming, &Res.sId,
                           &Res.sTT,   &Res.sSW_Version, &Res.sArtNo, &Res.sDT};
    if (!aLines.empty()) Res.sName = aLines[0];
    // The limit of 9 matches the size of aFields; further lines are ignored, and a short block
    // leaves the remaining fields as they were after the reset.
    for (size_t i = 1; i < aLines.size() && i <= 9; ++i) {
        if (aFields[i - 1])
            *aFields[i - 1] = Value(aLines[i]);
        else
            Res.sInterpreter = Value(aLines[i]);
    }

    const std::string& sPort = Res.sPort.str();
    // A dot marks a network address: "host.local,5000" gives the address "host.local" and the port
    // number "5000", and without a comma the whole text is the address. "COM3" has no dot and
    // leaves both IP fields untouched.
    if (sPort.find('.') != std::string::npos) {
        const size_t uComma = sPort.find(',');
        Res.sIP_Address = sPort.substr(0, uComma);
        Res.sIP_Port_No = uComma == std::string::npos ? std::string() : sPort.substr(uComma + 1);
    }

    // key=value pairs, each ended by a blank; a pair without its blank does not count
    const std::string& sFraming = Res.sFraming.str();
    // "parity=E stop=2 " sets iParity to 2 and iStopbits to 2. A key that does not occur leaves
    // its number unchanged, and unknown keys are skipped.
    size_t uStart = 0;
    for (;;) {
        const size_t uBlank = sFraming.find(' ', uStart);
        if (uBlank == std::string::npos) break;
        const std::string sPair = sFraming.substr(uStart, uBlank - uStart);
        uStart = uBlank + 1;
        const size_t uEq = sPair.find('=');
        if (uEq == std::string::npos) continue;
        const std::string sKey = sPair.substr(0, uEq);
        const std::string sVal = sPair.substr(uEq + 1);
        if (sKey == "parity") {
            Res.iParity = sVal == "O" ? 1 : sVal == "E" ? 2 : sVal == "M" ? 3 : sVal == "S" ? 4 : 0;
        } else if (sKey == "data") {
            int32_t i = 0;
            // Text that is no decimal number falls back to 8 data bits.
            Res.iDatabits = InterpreterClass::StrToIntDec(sVal, i) ? i : 8;
        } else if (sKey == "stop") {
            Res.iStopbits = sVal == "1.5" ? 1 : sVal == "2" ? 2 : 0;
        } else if (sKey == "rts") {
            // An unknown value counts as on for RTS, whereas for DTR below it counts as off.
            Res.iRts = sVal == "off" ? 0 : sVal == "on" ? 1 : sVal == "hs" ? 2 : sVal == "tg" ? 3 : 1;
        } else if (sKey == "dtr") {
            Res.iDtr = sVal == "off" ? 0 : sVal == "on" ? 1 : sVal == "hs" ? 2 : 0;
        }
    }
}

}  // namespace velmo
