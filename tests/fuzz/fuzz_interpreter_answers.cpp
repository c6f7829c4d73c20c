// Arbitrary received bytes through the answer evaluation of every interpreter type (VELMO framed, unframed and
// multi-line, MZ40, ASCII, Modbus RTU and TCP, HygroClip 2, KNX gateway), the device search's probe evaluation and
// the XMODEM sender's reply handling, each with random settings. Arrival is split into chunks as on a line.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzInterpreter.h"

namespace {

using namespace velmo;

// Taking the array by reference lets the compiler deduce N. The drawn range includes both ends, so
// the last index is N - 1: the eight entries of aTerms give 0 to 7.
template <typename T, size_t N>
const T& Pick(FuzzedDataProvider& f, const T (&a)[N])
{
    return a[f.ConsumeIntegralInRange<size_t>(0, N - 1)];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every evaluation scans the whole answer, as the protocol asks; beyond 64 KiB in tiny pieces a run only
    // measures that quadratic scan (real answers end by their timeout long before).
    if (size > 65536) return 0;
    // The order of the draws decides which input bytes feed which setting, so adding, removing or
    // moving one changes what a stored corpus input means. Numbers and flags are taken from the
    // end of the data, strings from its front, and a number drawn after the data has run out gets
    // the lower bound of its range.
    FuzzedDataProvider f(data, size);
    static const char* const aTerms[] = {"#0D", "#0D#0A", "#03", "", ">", "#0D#0A#0D", "#0D#0A#0D#0A", "#"};
    static const char* const aIds[] = {"", "0", "99", "5", "x", "123"};
    static const char* const aChecksums[] = {"keine Pruefsumme", "XOR", "PDX", "?"};
    static const char aSeps[] = {';', '*', '\0', '!'};

    TInterpreterSettings s;
    // Drawn separately from the interpreter name below, so the type of the command and the name in
    // the settings may disagree.
    const int32_t iType = f.ConsumeIntegralInRange<int32_t>(-1, 8);
    s.sInterpreter = std::string(GetInterpreterName(f.ConsumeIntegralInRange<int32_t>(0, 7)));
    s.sEndeKennung = Pick(f, aTerms);
    s.sEndeKennungAntwort = Pick(f, aTerms);
    s.sEndeKennungAntwortMultiLine = f.ConsumeBool() ? Pick(f, aTerms) : "";
    s.sIdentifikationsNummer = Pick(f, aIds);
    s.iNumCharsPerCmd = f.ConsumeIntegralInRange<int32_t>(-1, 5);
    s.bSTX_ETX_Frame_4_Cmds_Req = f.ConsumeBool();
    s.bSTX_ETX_Frame_4_Cmds_Answer = f.ConsumeBool();
    s.bSTX_ETX_Frame_4_InstValues = f.ConsumeBool();
    s.bWait4Endekennung = f.ConsumeBool();
    s.bExtendedVelmoProtocol = f.ConsumeBool();
    s.bChecksum4TeleOnly = f.ConsumeBool();
    s.bCaseSensitivity_4_InstValues = f.ConsumeBool();
    s.sChecksumType = Pick(f, aChecksums);
    s.cTrennzeichenPruefsumme = Pick(f, aSeps);
    s.sCmdMomentanwerte = "TR";
    s.iNumDigits_Cmds = f.ConsumeIntegralInRange<int32_t>(0, 3);
    s.iNumDigits_TeleNrMomentanwerte = f.ConsumeIntegralInRange<int32_t>(0, 3);
    s.iTimeoutRead = 100;
    s.iTimeoutWrite = 100;
    s.sDeviceID_HC2 = "F";
    s.sCmdMomentanwerteHC2 = "RDD";
    s.ElkaKnxGatewayRS232.sWriteGroupAddress = f.ConsumeRandomLengthString(6);
    const int iRegs = f.ConsumeIntegralInRange<int>(0, 3);
    for (int i = 0; i < iRegs; ++i) {
        TModbusRTU_RegisterDef d;
        d.uRegAddr = f.ConsumeIntegral<uint16_t>();
        d.uDataType = f.ConsumeIntegralInRange<uint8_t>(0, 12);
        d.iMultiplikator = f.ConsumeIntegralInRange<int32_t>(-1, 1000);
        std::string sOrder;
        const int iLen = f.ConsumeIntegralInRange<int>(0, 10);
        // Letters run from A to L and the length from 0 to 10, independent of the data type, so an
        // order may be empty, repeat a letter or not fit the register's width.
        for (int k = 0; k < iLen; ++k) sOrder.push_back(static_cast<char>('A' + f.ConsumeIntegralInRange<int>(0, 11)));
        d.sByteOrder = sOrder;
        s.ModbusRTU.aRegisterDef.push_back(d);
    }

    const int iMode = f.ConsumeIntegralInRange<int>(0, 2);
    const std::string sCmd = f.ConsumeRandomLengthString(48);
    const bool bAutoInst = f.ConsumeBool();
    const bool bSettled = f.ConsumeBool();
    // At least 1, because the loops below advance by this amount and would never end with 0.
    const size_t uChunk = f.ConsumeIntegralInRange<size_t>(1, 64);
    const size_t uProbe = f.ConsumeIntegral<uint8_t>();
    const bool bLate = f.ConsumeBool();
    // Has to stay the last draw, since it takes everything that is left.
    const std::string sAnswer = f.ConsumeRemainingBytesAsString();

    FuzzInterpreter Ip;
    Ip.Init(nullptr, s);
    TInterpreterSettings Caller = s;

    if (iMode == 2) {
        // Here the command text serves as the data to send and the flag as the synchronised state.
        // Each reply replaces the receive buffer instead of adding to it.
        Ip.XmodemStart(sCmd, bAutoInst);
        for (size_t u = 0; u < sAnswer.size(); u += uChunk) Ip.XmodemReply(sAnswer.substr(u, uChunk));
        return 0;
    }

    if (iMode == 0)
        Ip.Send(sCmd, iType, bAutoInst);
    else
        Ip.StartProbe(uProbe);

    int32_t iRes = WARNING_INTERPRETER_INCOMPLETE_TELE;
    // A result above 0 means keep receiving. Ten bytes with a chunk size of 4 arrive as 4, 4 and
    // 2, with an evaluation after each.
    for (size_t u = 0; u < sAnswer.size() && iRes > 0; u += uChunk) {
        Ip.Append(sAnswer.substr(u, uChunk));
        iRes = Ip.Evaluate(Caller, 0, bSettled);
    }
    // A late run passes a count of 1000, above the read timeout of 100 set earlier.
    if (iRes > 0) iRes = Ip.Evaluate(Caller, bLate ? 1000 : 0, bSettled);
    if (iRes > 0) iRes = ERROR_INTERPRETER_CMD_TIMEOUT;
    if (iMode == 1) Ip.EvaluateProbe(iRes);

    std::string sBlock = Ip.GetParaResult();
    TAutoDetectDevPara Dev;
    // Both calls fill the same Dev, so the raw answer is parsed over whatever the first call left
    // there.
    Str2AutoDetectRes(sBlock, Dev);
    std::string sRaw = sAnswer;
    Str2AutoDetectRes(sRaw, Dev);
    GetDeviceName(sAnswer);
    return 0;
}
