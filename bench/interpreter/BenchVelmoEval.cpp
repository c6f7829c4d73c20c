// velmo_eval_vs_line_rate: how many complete 1 KiB VELMO telegrams (STX/ETX frame, XOR checksum) ProcessCmd
// evaluates per second when the whole telegram is already in the receive buffer, against how many such telegrams
// a 115200 baud line can deliver per second (10 bits a byte). The goal asks for the headroom of a thousand lines
// at full rate, more than the 81 ports a search can run at once.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "interpreter/Interpreter.h"

namespace {

using namespace velmo;

class EvalBench : public InterpreterClass {
public:
    void Prepare(const std::string& sTele)
    {
        sTelegram = sTele;
        sProcessCmd = "TR";
        iInterpreterType = enVELMO_INTERPRETER;
        Velmo.bCmdIsInstValCmd = true;
        Velmo.sParameter.clear();
    }

    TProcessResult EvaluateOnce(TInterpreterSettings& Caller)
    {
        // the state of a sent command whose answer arrived at once
        iCmdStep = TCmdStep::GET_CMD_RESULT;
        std::memcpy(bReadBuf.data(), sTelegram.data(), sTelegram.size());
        iReadBufIndex = static_cast<int32_t>(sTelegram.size());
        std::string sSend, sReq, sAuto;
        uint32_t c = 0;
        return ProcessCmd("TR", -1, false, false, sSend, sReq, sAuto, Caller, c);
    }

private:
    std::string sTelegram;
};

}  // namespace

int main()
{
    TInterpreterSettings s;
    s.sInterpreter = "VELMO";
    s.sEndeKennung = "#0D";
    s.sEndeKennungAntwort = "#0D";
    s.sIdentifikationsNummer = "0";
    s.iNumCharsPerCmd = 2;
    s.iTimeoutRead = 1000;
    s.sCmdMomentanwerte = "TR";
    s.bCaseSensitivity_4_InstValues = true;
    s.bSTX_ETX_Frame_4_InstValues = true;
    s.bChecksum4TeleOnly = true;
    s.sChecksumType = "XOR";
    s.cTrennzeichenPruefsumme = '*';

    std::string sBody = "!00TR";
    for (int i = 0; sBody.size() < 1024 - 6; ++i) sBody += " " + std::to_string(i * 37 % 1000) + ".5;";
    sBody.resize(1024 - 6);
    uint8_t u = 0;
    for (char c : sBody) u ^= static_cast<uint8_t>(c);
    char sChk[3];
    std::snprintf(sChk, sizeof sChk, "%02X", u);
    const std::string sTele = "\x02" + sBody + "*" + sChk + "\x03\r";  // 1024 bytes

    EvalBench Ip;
    Ip.Init(nullptr, s);
    Ip.Prepare(sTele);
    if (Ip.EvaluateOnce(s) != RET_VAL_SUCCESS || Ip.GetError() != 0) {
        std::fprintf(stderr, "telegram not accepted: %d\n", Ip.GetError());
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    const auto tStart = Clock::now();
    long lCount = 0;
    double dSec = 0;
    do {
        for (int i = 0; i < 1000; ++i) {
            if (Ip.EvaluateOnce(s) != RET_VAL_SUCCESS) return 1;
        }
        lCount += 1000;
        dSec = std::chrono::duration<double>(Clock::now() - tStart).count();
    } while (dSec < 2.0);
    std::printf("telegram of %zu bytes, %ld evaluations in %.3f s\n", sTele.size(), lCount, dSec);
    const double dLinePerS = 115200.0 / 10.0 / static_cast<double>(sTele.size());
    std::printf("%.0f evaluations/s, a 115200 baud line delivers %.2f telegrams/s\n", lCount / dSec, dLinePerS);
    std::printf("BENCH velmo_eval_vs_line_rate %.0f goal >=1000\n", lCount / dSec / dLinePerS);
    return 0;
}
