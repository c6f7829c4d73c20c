// The interpreter as the fuzz targets drive it: a command's sent state without a channel, received bytes put
// straight into the receive buffer, and the answer evaluation at a chosen time-out count.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "interpreter/Interpreter.h"
#include "transport/Tick.h"

namespace velmo {

class FuzzInterpreter : public InterpreterClass {
public:
    // The state a sent command leaves behind (no channel: the write itself fails, the command is built).
    void Send(const std::string& sCmd, int32_t iType, bool bAutoInstVal)
    {
        EmptyReadBuffer();
        StrResult.clear();
        StrParaResult.clear();
        Knx.StrParaResultELKA.clear();
        sProcessCmd = sCmd;
        bCmdIs4AutoInstVal = bAutoInstVal;
        iInterpreterType = iType;
        Velmo.cMultiLineTimeout = 0;
        Velmo.iNumTerminationsInResponse = 0;
        std::string sSend;
        SendCmd_StrCmd(sSend);
    }

    void Append(const std::string& sChunk)
    {
        const size_t uRoom = static_cast<size_t>(READ_BUF_SIZE - iReadBufIndex);
        const size_t u = std::min(uRoom, sChunk.size());
        std::memcpy(bReadBuf.data() + iReadBufIndex, sChunk.data(), u);
        iReadBufIndex += static_cast<int32_t>(u);
    }

    int32_t Evaluate(TInterpreterSettings& Settings, int32_t iTimeout, bool bSettled)
    {
        iTimeoutCnt = iTimeout;
        // the multi-line rule waits 100 ms after the first termination; let it see that time as passed
        if (bSettled && Velmo.cMultiLineTimeout != 0) Velmo.cMultiLineTimeout = TickCount() - 1000;
        std::string sSend;
        return GetRes(sSend, Settings);
    }

    void StartProbe(size_t uProbe)
    {
        InitAutoDetectCmdList("");
        uProbe %= AutoDetect.aAutoDetectCmds.size();
        const TAutoDetectCmds& c = AutoDetect.aAutoDetectCmds[uProbe];
        AutoDetect.iAutoDetectCmdIndex = static_cast<int32_t>(uProbe);
        AutoDetect.sProcessCmdFct = c.sPara.str();
        Send(c.sCmd.str(), c.iInterpreterType, false);
    }

    void EvaluateProbe(int32_t iError)
    {
        ProcessAutoDetectResult(iInterpreterType, iError, AutoDetect.iAutoDetectCmdIndex);
    }

    void XmodemStart(const std::string& sData, bool bSynced)
    {
        SetXmodemSendData(sData);
        XModemLoadPacket(true);
        Xmodem.bXMODEM_SYNC = bSynced;
    }

    void XmodemReply(const std::string& sChunk)
    {
        EmptyReadBuffer();
        Append(sChunk);
        uint32_t c = TickCount();
        const int32_t i = XmodemStep(c);
        std::string sSend;
        if (i == WARNING_INTERPRETER_SEND_XMODEM_PACKET) SendCmd_XmodemCmd(sSend);
    }
};

}  // namespace velmo
