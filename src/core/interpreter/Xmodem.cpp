// XMODEM-CRC sender (128-byte blocks) for firmware images, driven one step per ProcessCmd call.
#include <algorithm>
#include <cstring>

#include "devicedefs/Crc.h"
#include "interpreter/Interpreter.h"
#include "transport/Tick.h"

namespace velmo {

namespace {
// Fills the rest of a short last block, so the receiver gets a multiple of 128 bytes and cannot
// tell padding from image data.
constexpr uint8_t XMODEM_PAD = 0x1A;
constexpr int32_t XMODEM_BLOCK = 128;
}  // namespace

// Only arms the transfer; the first packet is loaded once the receiver asks with C or NAK.
// Clearing bReadySeen keeps a request noted for an earlier transfer from starting this one.
int32_t InterpreterClass::SetXmodemSendData(const std::string& sData)
{
    Xmodem.sXmodemSendData = sData;
    Xmodem.bAwaitReady = true;
    Xmodem.bReadySeen = false;
    return 0;
}

void InterpreterClass::GetXmodemSendInfo(tXMODEM_SEND_INFO& Info) const
{
    Info = Xmodem.XmodemDataPacket.Info;
}

// Loads the next block, or turns the packet into EOT when no data are left. iXmodemDataIndex is
// the 1-based position of the next byte. With 300 bytes it runs 1, 129, 257, 301: two full blocks,
// one of 44 bytes plus 84 pad bytes, then EOT. Empty data give EOT at once.
void InterpreterClass::XModemLoadPacket(bool bFirst)
{
    tXMODEM_SEND_BLOCK& P = Xmodem.XmodemDataPacket;
    const int64_t iLen = static_cast<int64_t>(Xmodem.sXmodemSendData.size());
    P.bCtrlChar = SOH;
    if (bFirst) {
        P.bBlockNo = 1;
        Xmodem.iXmodemDataIndex = 1;
        P.Info.iTotalNumberOfBytes = static_cast<int32_t>(iLen);
        P.Info.iActPacket = 0;
        P.Info.iSendBytes = 0;
        P.Info.iNumRetries = 0;
        // Rounds up to whole blocks: 300 bytes give 427 / 128 = 3.
        P.Info.iTotalNumberOfPakets = static_cast<int32_t>((iLen + XMODEM_BLOCK - 1) / XMODEM_BLOCK);
    } else {
        // The number wraps from 255 to 0 in longer images, so it is no count of packets;
        // iActPacket is.
        P.bBlockNo = static_cast<uint8_t>(P.bBlockNo + 1);
    }
    P.bBlockNoInv = static_cast<uint8_t>(255 - P.bBlockNo);

    const int64_t iPos = std::max<int64_t>(0, Xmodem.iXmodemDataIndex - 1);
    const int32_t iCopied = static_cast<int32_t>(std::clamp<int64_t>(iLen - iPos, 0, XMODEM_BLOCK));
    if (iCopied > 0) {
        std::memcpy(P.bData, Xmodem.sXmodemSendData.data() + iPos, static_cast<size_t>(iCopied));
        if (iCopied < XMODEM_BLOCK) std::memset(P.bData + iCopied, XMODEM_PAD, static_cast<size_t>(XMODEM_BLOCK - iCopied));
    }
    P.bNumDataBytes = iCopied > 0 ? XMODEM_BLOCK : 0;
    P.wChecksum = CRC16_XModem(P.bData, XMODEM_BLOCK);
    Xmodem.iXmodemDataIndex += iCopied;
    if (iCopied > 0) {
        ++P.Info.iActPacket;
        // Counts whole blocks including padding, so 300 bytes of data end at 384.
        P.Info.iSendBytes += XMODEM_BLOCK;
    } else {
        P.bCtrlChar = EOT;
    }
}

// Sends the loaded packet without changing it, so calling it again repeats the same block. A data
// packet has 3 header bytes, 128 data bytes and 2 CRC bytes, 133 in all; EOT goes out as a single
// byte.
int32_t InterpreterClass::SendCmd_XmodemCmd(std::string& sSendData)
{
    const tXMODEM_SEND_BLOCK& P = Xmodem.XmodemDataPacket;
    std::string sPacket;
    if (P.bCtrlChar == SOH) {
        sPacket.reserve(133);
        sPacket.push_back(static_cast<char>(SOH));
        sPacket.push_back(static_cast<char>(P.bBlockNo));
        sPacket.push_back(static_cast<char>(P.bBlockNoInv));
        sPacket.append(reinterpret_cast<const char*>(P.bData), XMODEM_BLOCK);
        // The CRC travels high byte first.
        sPacket.push_back(static_cast<char>(P.wChecksum >> 8));
        sPacket.push_back(static_cast<char>(P.wChecksum & 0xFF));
    } else if (P.bCtrlChar == EOT) {
        sPacket.push_back(static_cast<char>(EOT));
    }
    if (sPacket.empty()) return ERROR_INTERPRETER_WRONG_XMODEM_SEND_STRING;
    sSendData = sPacket;
    return WriteData(sPacket) ? 0 : ERROR_INTERPRETER_SEND_STRING;
}

// Looks through the received bytes from iFrom on for a start request, so that one arriving before
// XmodemStep reads the buffer is remembered in bReadySeen.
void InterpreterClass::NoteXmodemReady(int32_t iFrom)
{
    if (!Xmodem.bAwaitReady) return;
    for (int32_t i = std::max(0, iFrom); i < iReadBufIndex; ++i)
        if (bReadBuf[static_cast<size_t>(i)] == C || bReadBuf[static_cast<size_t>(i)] == NAK) Xmodem.bReadySeen = true;
}

// Decides from the receiver's reply whether a packet is due; ProcessXmodem does the sending. The
// start tick is renewed only when a new packet is loaded.
int32_t InterpreterClass::XmodemStep(uint32_t& cStartTickCount)
{
    if (!Xmodem.bXMODEM_SYNC && Xmodem.bReadySeen) {
        // The boot loader asked before the transfer began: it is waiting for the first packet now.
        Xmodem.bReadySeen = false;
        Xmodem.bAwaitReady = false;
        // Drops requests that have piled up; a leftover C would otherwise count as a missing ACK
        // and repeat block 1.
        ReadData();
        EmptyReadBuffer();
        XModemLoadPacket(true);
        Xmodem.bXMODEM_SYNC = true;
        cStartTickCount = TickCount();
        return WARNING_INTERPRETER_SEND_XMODEM_PACKET;
    }
    ReadData();
    if (iReadBufIndex <= 0) return WARNING_INTERPRETER_INCOMPLETE_TELE;
    // only the first byte of a chunk counts: "ACK" plus stray bytes is one ACK
    const uint8_t b = bReadBuf[0];
    EmptyReadBuffer();
    if (!Xmodem.bXMODEM_SYNC) {
        if (b != NAK && b != C) return WARNING_INTERPRETER_INCOMPLETE_TELE;
        Xmodem.bAwaitReady = false;
        Xmodem.bReadySeen = false;
        XModemLoadPacket(true);
        Xmodem.bXMODEM_SYNC = true;
        cStartTickCount = TickCount();
        return WARNING_INTERPRETER_SEND_XMODEM_PACKET;
    }
    // Anything but ACK repeats the loaded packet, not just NAK. The start tick stays as it is, so
    // endless retries still run into the time limit.
    if (b != ACK) {
        ++Xmodem.XmodemDataPacket.Info.iNumRetries;
        return WARNING_INTERPRETER_SEND_XMODEM_PACKET;
    }
    // Must come before the next load, which would only produce EOT again and never finish.
    if (Xmodem.XmodemDataPacket.bCtrlChar == EOT) return WARNING_INTERPRETER_SEND_XMODEM_COMPLETE;
    XModemLoadPacket(false);
    cStartTickCount = TickCount();
    return WARNING_INTERPRETER_SEND_XMODEM_PACKET;
}

TProcessResult InterpreterClass::ProcessXmodem(std::string& sSendData, uint32_t& cStartTickCount)
{
    TProcessResult iRet = RET_VAL_RUNNING_XMODEM_SEND;
    // Reading and clearing the flag in one step makes each cancel request act once, even if it is
    // set from another thread.
    if (Xmodem.bXmodemCancel.exchange(false, std::memory_order_acq_rel)) {
        // Two CAN end the receiver's loop, as XMODEM senders abort.
        const std::string sCancel(2, static_cast<char>(CAN));
        WriteData(sCancel);
        sSendData = sCancel;
        iErrorResult = ERROR_INTERPRETER_XMODEM_CANCELLED;
        Xmodem.bXMODEM_SEND_Cmd = false;
        return RET_VAL_ERROR;
    }
    const int32_t iStep = XmodemStep(cStartTickCount);
    if (iStep == WARNING_INTERPRETER_SEND_XMODEM_PACKET) {
        const int32_t iRes = SendCmd_XmodemCmd(sSendData);
        if (iRes != 0) {
            iErrorResult = iRes;
            iRet = RET_VAL_ERROR;
        }
    } else if (iStep == WARNING_INTERPRETER_SEND_XMODEM_COMPLETE) {
        iErrorResult = 0;
        iRet = RET_VAL_SUCCESS;
    }
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
    // 32 ms.
    if (static_cast<uint32_t>(TickCount() - cStartTickCount) > XMODEM_NO_PROGRESS_LIMIT_MS) {
        iErrorResult = ERROR_INTERPRETER_CMD_TIMEOUT;
        iRet = RET_VAL_ERROR;
    }
    // a failed transfer is over; the next "%XMODEM_SEND%" starts a new one
    if (iRet == RET_VAL_ERROR) Xmodem.bXMODEM_SEND_Cmd = false;
    return iRet;
}

}  // namespace velmo
