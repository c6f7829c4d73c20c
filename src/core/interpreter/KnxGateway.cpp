// InterpreterClass: the "ELKA KNX Gateway RS232" interpreter — VELMO commands carried in gateway packets, and the
// gateway's answer packets turned back into the device's answer. The packet work is in KnxCodec.
#include <algorithm>
#include <cstring>

#include "devicedefs/Errors.h"
#include "interpreter/Interpreter.h"
#include "interpreter/KnxCodec.h"

namespace velmo {

int32_t InterpreterClass::Get_ELA_KNX_Gateway_RS232_CmdEntries(std::string& sProcCmd, int32_t& iFB, int32_t& iGA,
                                                               int32_t& iSP, int32_t& iND, std::string& sElkaData)
{
    KnxSplitCmdEntries(sProcCmd, iFB, iGA, iSP, iND, sElkaData);
    return 0;
}

std::string InterpreterClass::Make_ELKA_KNX_Gateway_RS232_Paket(int32_t& iFB, int32_t& iGA, int32_t& iSP,
                                                                std::string& sElkaData, std::string& sCmd)
{
    return KnxMakePacket(iFB, iGA, iSP, sElkaData, sCmd, &Knx.bFB_Req);
}

uint8_t InterpreterClass::GetAnsFB(uint8_t bFBReq) const { return KnxGetAnsFB(bFBReq); }

int32_t InterpreterClass::Decode_ELKA_KNX_Gateway_Result(int32_t& iStartIndex)
{
    return KnxDecodeAnswer(bReadBuf.data(), iReadBufIndex, iStartIndex, Knx.bFB_Req, StrResult);
}

void InterpreterClass::ElkaPrepareCmd(int32_t& iFB, int32_t& iGA, int32_t& iSP,
                                      const TInterpreterSettings& UsedInterpreter)
{
    int32_t iND = 0;
    std::string sElkaData;
    const bool bFieldsOk = KnxSplitCmdEntries(sProcessCmd, iFB, iGA, iSP, iND, sElkaData);
    if (iFB == -1) {
        iFB = FB_REQ_WRITE_GROUP_ADDR;
        iGA = KnxWriteGroupAddress(UsedInterpreter.ElkaKnxGatewayRS232.sWriteGroupAddress);
        iSP = KNX_DEFAULT_SEND_PRIO;
        return;
    }
    // A gateway request other than a group write carries no data: a complete entry without data keeps its text,
    // so that the send path (which sends only a non-empty command) still sends its packet.
    if (bFieldsOk && sElkaData.empty() && iFB != FB_REQ_WRITE_GROUP_ADDR) return;
    sProcessCmd = sElkaData;
}

std::string InterpreterClass::ElkaWrapCmd(const std::string& sBuilt, int32_t iFB, int32_t iGA, int32_t iSP,
                                          std::string& sElkaCmd)
{
    return KnxWrapCmd(sBuilt, iFB, iGA, iSP, sElkaCmd, &Knx.bFB_Req);
}

int32_t InterpreterClass::GetRes_ElkaKnxDecode()
{
    const int32_t iRes = Decode_ELKA_KNX_Gateway_Result(Knx.iReadBufStartIndexElka);
    if (iRes != ERROR_DATA_RECEIVED) {
        iReadBufCopyIndex = 0;
        return iRes;
    }
    Knx.StrParaResultELKA += StrResult;
    const size_t n = std::min(Knx.StrParaResultELKA.size(), static_cast<size_t>(READ_BUF_SIZE));
    std::memcpy(bReadBufCopy.data(), Knx.StrParaResultELKA.data(), n);
    iReadBufCopyIndex = static_cast<int32_t>(n);
    return iRes;
}

}  // namespace velmo
