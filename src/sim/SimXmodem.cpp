// XMODEM-CRC receiver (see SimXmodem.h).
#include "SimXmodem.h"

#include "SimCrc.h"

namespace velmo {

void TSimXmodemReceiver::Reset() { *this = TSimXmodemReceiver(); }

std::string TSimXmodemReceiver::Timeout()
{
    if (iState == TState::enComplete || iState == TState::enAborted) return {};
    sBuf.clear();
    ++uNaks;
    return std::string(1, static_cast<char>(iState == TState::enWaiting ? C : NAK));
}

std::string TSimXmodemReceiver::Feed(std::string_view sBytes)
{
    std::string sOut;
    for (char ch : sBytes) {
        if (iState == TState::enComplete || iState == TState::enAborted) break;
        uint8_t b = static_cast<uint8_t>(ch);
        if (sBuf.empty()) {
            if (b == SOH || b == STX) {
                sBuf.push_back(ch);
                uCanCount = 0;
            } else if (b == EOT) {
                if (iState == TState::enReceiving) {
                    sOut += static_cast<char>(ACK);
                    iState = TState::enComplete;
                }
            } else if (b == CAN) {
                // Two CAN in a row end the transfer, as senders send them.
                if (++uCanCount >= 2) iState = TState::enAborted;
            }
            continue;  // line noise between blocks is skipped
        }
        sBuf.push_back(ch);
        size_t uData = static_cast<uint8_t>(sBuf[0]) == SOH ? 128 : 1024;
        if (sBuf.size() < 3 + uData + 2) continue;
        uint8_t uBlk = static_cast<uint8_t>(sBuf[1]), uInv = static_cast<uint8_t>(sBuf[2]);
        std::string_view sData = std::string_view(sBuf).substr(3, uData);
        uint16_t uCrc = static_cast<uint16_t>((static_cast<uint8_t>(sBuf[3 + uData]) << 8) |
                                              static_cast<uint8_t>(sBuf[4 + uData]));
        bool bOk = static_cast<uint8_t>(uBlk ^ uInv) == 0xFF && SimCrc16Xmodem(sData) == uCrc;
        if (!bOk) {
            ++uNaks;
            sOut += static_cast<char>(NAK);
        } else if (uBlk == uExpected) {
            sImage.append(sData);
            ++uBlocks;
            ++uExpected;
            iState = TState::enReceiving;
            sOut += static_cast<char>(ACK);
        } else if (uBlk == static_cast<uint8_t>(uExpected - 1) && iState == TState::enReceiving) {
            sOut += static_cast<char>(ACK);  // our ACK was lost: the sender repeats, the block is taken once
        } else {
            // Out of sequence: the transfer cannot be put together any more.
            sOut += std::string(2, static_cast<char>(CAN));
            iState = TState::enAborted;
        }
        sBuf.clear();
    }
    return sOut;
}

}  // namespace velmo
