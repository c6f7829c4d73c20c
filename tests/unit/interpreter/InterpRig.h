// Test rig: an interpreter on a real communication object whose COM port is a pty played by the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/PtyDevice.h"
#include "interpreter/Interpreter.h"
#include "transport/ComObject.h"
#include "transport/Tick.h"

namespace velmo::test {

// Gives protected state to the tests that check it.
class TestInterpreter : public InterpreterClass {
public:
    using InterpreterClass::iReadBufIndex;
    using InterpreterClass::iTimeoutLimit;
    using InterpreterClass::sInBuffer;
    using InterpreterClass::sProcessCmd;
    using InterpreterClass::sRecId;
    using InterpreterClass::Velmo;
};

inline TInterpreterSettings VelmoSettings()
{
    TInterpreterSettings s;
    s.sInterpreter = "VELMO";
    s.sEndeKennung = "#0D";
    s.sEndeKennungAntwort = "#0D";
    s.sIdentifikationsNummer = "0";
    s.iNumCharsPerCmd = 2;
    s.iTimeoutRead = 300;
    s.iTimeoutWrite = 400;
    s.sChecksumType = "keine Pruefsumme";
    s.bCaseSensitivity_4_InstValues = true;
    s.sCmdMomentanwerte = "TR";
    return s;
}

struct TRunResult {
    TProcessResult iRet = RET_VAL_SUCCESS;
    int32_t iError = 0;
    std::string sPara;
    std::string sResult;
    std::string sSendData;
    std::string sAutoDetect;  // progress texts of all calls, joined
    std::vector<TProcessResult> aSteps;  // every ProcessCmd result
    uint32_t uMs = 0;             // wall time of the command
};

// COM numbers for test ports; reused in turn (a rig's port is gone with the rig), room above for the others.
inline int NextComNo()
{
    static int i = 150;
    i = i >= 190 ? 151 : i + 1;
    return i;
}

class InterpRig {
public:
    explicit InterpRig(const TInterpreterSettings& s, int iBaud = 9600)
        : Peer(NextComNo()), Com(Peer.Interface(iBaud), "COM-Object", 1000), Settings(s)
    {
        iOpen = Com.Open();
        Ip.Init(&Com, Settings);
    }

    bool Ok() const { return Peer.Ok() && iOpen == 0; }

    // Runs one command to its final result (the search and the firmware transfer to their end).
    TRunResult Run(const std::string& sCmd, int32_t iType = -1, uint32_t uMaxMs = 30000, bool bAutoInstVal = false)
    {
        TRunResult r;
        Ip.Reset();
        uint32_t cStart = 0;
        const uint32_t uBegin = TickCount();
        for (;;) {
            std::string sSend, sReq, sAuto;
            r.iRet = Ip.ProcessCmd(sCmd, iType, false, bAutoInstVal, sSend, sReq, sAuto, Settings, cStart);
            r.aSteps.push_back(r.iRet);
            r.sAutoDetect += sAuto;
            if (!sSend.empty()) r.sSendData = sSend;
            if (r.iRet == RET_VAL_SUCCESS || r.iRet == RET_VAL_ERROR) break;
            if (static_cast<uint32_t>(TickCount() - uBegin) > uMaxMs) {
                ADD_FAILURE() << "command " << sCmd << " did not finish";
                break;
            }
        }
        r.uMs = TickCount() - uBegin;
        r.iError = Ip.GetError();
        r.sPara = Ip.GetParaResult();
        r.sResult = Ip.GetResult();
        return r;
    }

    PtyDevice Peer;
    TMyComObject Com;
    TInterpreterSettings Settings;
    TestInterpreter Ip;
    int iOpen = -1;
};

inline std::string Stx(const std::string& s)
{
    return "\x02" + s + "\x03";
}

}  // namespace velmo::test
