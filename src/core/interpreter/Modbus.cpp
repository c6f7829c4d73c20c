// InterpreterClass: the "MODBUS RTU" and "MODBUS OVER TCP/IP" interpreters — request frames from request
// entries, answer checks and decoding. The byte-level work is in ModbusCodec.
#include "devicedefs/Errors.h"
#include "devicedefs/FormatEntries.h"
#include "interpreter/Interpreter.h"
#include "interpreter/ModbusCodec.h"

namespace velmo {

// Builds and sends Modbus requests from the command text and has the received answers evaluated,
// over RTU or TCP framing. SendCmd_Modbus parses sProcessCmd into the Modbus state, builds the
// frame from it and writes it out. GetRes_Modbus later passes a snapshot of that state to the
// codec together with the read buffer, so an answer is judged against the request sent last and
// sending has to come first. For a device identification request the register address carries the
// MEI type and read code, which are split off here and kept for the description and the
// evaluation.
std::string InterpreterClass::Make_ModbusRTU_Paket(uint8_t uSlave, uint8_t uFct, uint16_t uRegAddr, uint8_t uRegCnt,
                                                   const std::string& sData)
{
    if (uFct == aMODBUS_FCT_CODES[enFCT_CODE_READ_DEVICE_IDENTIFICATION]) {
        Modbus.uModbusReq_ReadDevIdMeiType = MODBUS_Addr2MeiType(uRegAddr);
        Modbus.uModbusReq_ReadDevIdCode = MODBUS_Addr2ReadDevIdCode(uRegAddr);
    }
    return MakeModbusRtuFrame(uSlave, uFct, uRegAddr, uRegCnt, sData, &Modbus.iResponseLen);
}

// The codec is given the address of Modbus.iResponseLen, which Request() later passes to the
// answer evaluation; the frame must therefore be built before the answer is evaluated.
std::string InterpreterClass::Make_ModbusRTU_Over_TCPIP_Paket(uint16_t uTransId, uint16_t uProtId, uint8_t uUnitId,
                                                              uint8_t uFct, uint16_t uRegAddr, uint8_t uRegCnt,
                                                              const std::string& sData)
{
    return MakeModbusTcpFrame(uTransId, uProtId, uUnitId, uFct, uRegAddr, uRegCnt, sData, &Modbus.iResponseLen);
}

// pItems must have room for MODBUS_DEV_ID_ITEMS entries; a null pointer is ignored. The table
// copied here is the one GetRes_Modbus hands to the RTU evaluation.
void InterpreterClass::GetModbusDevId(TModbusRTU_ReadDevId_ObjItem* pItems) const
{
    if (!pItems) return;
    for (size_t i = 0; i < MODBUS_DEV_ID_ITEMS; ++i) pItems[i] = Modbus.aMODBUS_DeviceIdentification[i];
}

int32_t InterpreterClass::SendCmd_Modbus(bool bOverTcp, std::string& sSendData)
{
    // Nothing to send counts as success, and sSendData keeps its old text.
    if (sProcessCmd.empty()) return ERROR_NO_ERROR;

    std::string sFrame;
    std::string sDesc;
    if (!bOverTcp) {
        // Parsed straight into the Modbus state rather than into locals, because the answer
        // evaluation needs the same values later.
        GetModbusEntries(sProcessCmd, Modbus.uModbusReq_SlaveAddress, Modbus.uModbusReq_FctCode, Modbus.sModbusReq_Data,
                         Modbus.uModbusReq_RegCnt, Modbus.uModbusReq_RegAddr);
        // The frame builder takes a one-byte count, so only the low byte goes on. In an
        // identification request this byte is the object id, as the description below shows.
        const uint8_t uCnt = static_cast<uint8_t>(Modbus.uModbusReq_RegCnt & 0xFF);
        sFrame = Make_ModbusRTU_Paket(Modbus.uModbusReq_SlaveAddress, Modbus.uModbusReq_FctCode,
                                      Modbus.uModbusReq_RegAddr, uCnt, Modbus.sModbusReq_Data);
        // The MEI type and read code shown here are set by Make_ModbusRTU_Paket, so the
        // description has to follow the frame.
        if (Modbus.uModbusReq_FctCode == aMODBUS_FCT_CODES[enFCT_CODE_READ_DEVICE_IDENTIFICATION]) {
            sDesc = " (MODBUS-REQUEST: SlaveAddr=" + ModbusHex(Modbus.uModbusReq_SlaveAddress, 2) +
                    " FctCode=" + ModbusHex(Modbus.uModbusReq_FctCode, 2) +
                    " MEI-Type=" + ModbusHex(Modbus.uModbusReq_ReadDevIdMeiType, 2) +
                    " ReadDeviceIdCode=" + ModbusHex(Modbus.uModbusReq_ReadDevIdCode, 2) +
                    " ObjectId=" + ModbusHex(uCnt, 2) + ")";
        } else {
            sDesc = " (MODBUS-REQUEST: SlaveAddr=" + ModbusHex(Modbus.uModbusReq_SlaveAddress, 2) +
                    " FctCode=" + ModbusHex(Modbus.uModbusReq_FctCode, 2) +
                    " RegAddr=" + ModbusHex(Modbus.uModbusReq_RegAddr, 4) +
                    " RegCnt=" + ModbusHex(Modbus.uModbusReq_RegCnt, 4) + ")";
        }
    } else {
        // The argument order differs from GetModbusEntries: function code and unit id come last
        // here.
        GetModbusMBAPEntries(sProcessCmd, Modbus.uModbusReq_TransactionID, Modbus.uModbusReq_ProtocolID,
                             Modbus.sModbusReq_Data, Modbus.uModbusReq_RegCnt, Modbus.uModbusReq_RegAddr,
                             Modbus.uModbusReq_FctCode, Modbus.uModbusReq_UnitID);
        sFrame = Make_ModbusRTU_Over_TCPIP_Paket(
            Modbus.uModbusReq_TransactionID, Modbus.uModbusReq_ProtocolID, Modbus.uModbusReq_UnitID,
            Modbus.uModbusReq_FctCode, Modbus.uModbusReq_RegAddr, static_cast<uint8_t>(Modbus.uModbusReq_RegCnt & 0xFF),
            Modbus.sModbusReq_Data);
        sDesc = " (MODBUS-REQUEST: TransactionID=" + ModbusHex(Modbus.uModbusReq_TransactionID, 2) +
                " ProtocolID=" + ModbusHex(Modbus.uModbusReq_ProtocolID, 2) +
                " UnitID=" + ModbusHex(Modbus.uModbusReq_UnitID, 2) +
                " FctCode=" + ModbusHex(Modbus.uModbusReq_FctCode, 2) +
                " RegAddr=" + ModbusHex(Modbus.uModbusReq_RegAddr, 4) +
                " RegCnt=" + ModbusHex(Modbus.uModbusReq_RegCnt, 4) + ")";
    }
    // Set before the write, so the caller can show the request even when sending fails. The frame
    // appears as hex text, while WriteData gets the raw bytes.
    sSendData = ModbusBytesToHex(sFrame) + sDesc;
    return WriteData(sFrame) ? ERROR_NO_ERROR : ERROR_INTERPRETER_SEND_STRING;
}

// The snapshot is how the codec learns about the request. A field added to TModbusRequest must be
// copied here too, or the evaluation sees only its initial value.
TModbusRequest InterpreterClass::TModbusState::Request() const
{
    TModbusRequest Req;
    Req.uSlaveAddress = uModbusReq_SlaveAddress;
    Req.uFctCode = uModbusReq_FctCode;
    Req.uRegAddr = uModbusReq_RegAddr;
    Req.uRegCnt = uModbusReq_RegCnt;
    Req.uUnitID = uModbusReq_UnitID;
    Req.uTransactionID = uModbusReq_TransactionID;
    Req.uProtocolID = uModbusReq_ProtocolID;
    Req.uReadDevIdCode = uModbusReq_ReadDevIdCode;
    Req.uReadDevIdMeiType = uModbusReq_ReadDevIdMeiType;
    Req.iResponseLen = iResponseLen;
    return Req;
}

// RTU and TCP answers differ only in their framing, which the codec's evaluation of each handles.
int32_t InterpreterClass::GetRes_Modbus(std::string& sSendData, TInterpreterSettings& Interpreter, bool bTcp)
{
    const TModbusRequest Req = Modbus.Request();
    // The strings are moved in to avoid copies, so the evaluation starts from their present
    // content and the originals must not be read until they are moved back.
    TModbusAnswer Ans{std::move(StrResult), std::move(StrParaResult), std::move(sSendData), sRecId,
                      Modbus.iModbusErrorResult};
    // The timeout counters and the device identification table go to the RTU evaluation only; the
    // TCP one works from the buffer, the request and the register definitions.
    const int32_t iRes =
        bTcp ? EvalModbusTcpAnswer(bReadBuf.data(), iReadBufIndex, Req, Interpreter.ModbusRTU.aRegisterDef, Ans)
             : EvalModbusRtuAnswer(bReadBuf.data(), iReadBufIndex, Req, iTimeoutCnt, iTimeoutLimit,
                                   Interpreter.ModbusRTU.aRegisterDef, Modbus.aMODBUS_DeviceIdentification, Ans);
    // Handed back whatever iRes says, since an early return on an error would lose the texts moved
    // out above.
    StrResult = std::move(Ans.StrResult);
    StrParaResult = std::move(Ans.StrParaResult);
    sSendData = std::move(Ans.sSendData);
    sRecId = Ans.sRecId;
    Modbus.iModbusErrorResult = Ans.iModbusErrorResult;
    return iRes;
}

int32_t InterpreterClass::GetRes_ModbusRTU(std::string& sSendData, TInterpreterSettings& Interpreter)
{
    return GetRes_Modbus(sSendData, Interpreter, false);
}

int32_t InterpreterClass::GetRes_ModbusTCP(std::string& sSendData, TInterpreterSettings& Interpreter)
{
    return GetRes_Modbus(sSendData, Interpreter, true);
}

}  // namespace velmo
