// The interpreter switch's answers: each command of both directions (unlock, new id, switch, the closing write and
// the check in the new protocol at the new id) gets arbitrary bytes as its answer, arriving in pieces, and the
// check's verdict comes from the rule the terminal applies. An answer the interpreter took must be one it parsed.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "FuzzInterpreter.h"
#include "session/ModbusPanel.h"
#include "session/TerminalSession.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192) return 0;
    FuzzedDataProvider f(data, size);
    const bool bToModbus = f.ConsumeBool();
    const int32_t iId = f.ConsumeIntegralInRange<int32_t>(0, 255);
    const int32_t iNewId = f.ConsumeIntegralInRange<int32_t>(1, 98);
    const std::string sId = iId < 10 ? "0" + std::to_string(iId) : std::to_string(iId);

    TInterpreterSettings s;
    s.sInterpreter = std::string(GetInterpreterName(bToModbus ? enVELMO_INTERPRETER : enMODBUS_RTU_INTERPRETER));
    s.sEndeKennung = "#0D";
    s.sEndeKennungAntwort = f.ConsumeBool() ? "#0D" : "#0D#0A";
    s.sIdentifikationsNummer = sId;
    s.iNumCharsPerCmd = 2;
    s.bMultipleSepCharAsOne = true;
    s.cTrennzeichenPruefsumme = '*';
    s.sChecksumType = "XOR";
    s.ModbusRTU.iSlaveAddress = iId;
    s.iTimeoutRead = 100;
    s.iTimeoutWrite = 100;

    std::vector<std::pair<std::string, int32_t>> aCmds;
    if (bToModbus) {
        aCmds = {{sId + "KY6573", -1},
                 {sId + "ID" + std::to_string(iNewId), -1},
                 {sId + "CI1", -1},
                 {MakeModbusWrite32Request(iNewId, MODBUS_REG_KY, 0), enMODBUS_RTU_INTERPRETER},
                 {TerminalSession::SwitchCheckCommand(true, iNewId), enMODBUS_RTU_INTERPRETER}};
    } else {
        aCmds = {{MakeModbusWrite32Request(iId, MODBUS_REG_KY, 6573), -1},
                 {MakeModbusWrite32Request(iId, MODBUS_REG_CI, 0), -1},
                 {"MD6", enVELMO_INTERPRETER},
                 {TerminalSession::SwitchCheckCommand(false, iId), enVELMO_INTERPRETER}};
    }
    FuzzInterpreter Ip;
    Ip.Init(nullptr, s);
    for (const auto& [sCmd, iType] : aCmds) {
        const size_t uChunk = f.ConsumeIntegralInRange<size_t>(1, 32);
        const bool bLate = f.ConsumeBool();
        const std::string sAnswer = f.ConsumeRandomLengthString(256);
        TInterpreterSettings Caller = s;
        Ip.Send(sCmd, iType, false);
        int32_t iRes = WARNING_INTERPRETER_INCOMPLETE_TELE;
        for (size_t u = 0; u < sAnswer.size() && iRes > 0; u += uChunk) {
            Ip.Append(sAnswer.substr(u, uChunk));
            iRes = Ip.Evaluate(Caller, 0, true);
        }
        if (iRes > 0) iRes = Ip.Evaluate(Caller, bLate ? 1000 : 0, true);
        if (iRes > 0) iRes = ERROR_INTERPRETER_CMD_TIMEOUT;
        // Nothing received is never an answer.
        if (sAnswer.empty() && TerminalSession::SwitchAnswered(iRes, iType)) std::abort();
    }
    return 0;
}
