// XMODEM-CRC receiver (see SimXmodem.h).
#include "SimXmodem.h"

#include "SimCrc.h"

namespace velmo {

void TSimXmodemReceiver::Reset() { *this = TSimXmodemReceiver(); }

std::string TSimXmodemReceiver::Timeout()
{
    if (m_State == TState::enComplete || m_State == TState::enAborted) return {};
    m_sBuf.clear();
    ++m_uNaks;
    return std::string(1, static_cast<char>(m_State == TState::enWaiting ? C : NAK));
}

std::string TSimXmodemReceiver::Feed(std::string_view sBytes)
{
    std::string sOut;
    for (char ch : sBytes) {
        if (m_State == TState::enComplete || m_State == TState::enAborted) break;
        uint8_t b = static_cast<uint8_t>(ch);
        if (m_sBuf.empty()) {
            if (b == SOH || b == STX) {
                m_sBuf.push_back(ch);
                m_uCanCount = 0;
            } else if (b == EOT) {
                if (m_State == TState::enReceiving) {
                    sOut += static_cast<char>(ACK);
                    m_State = TState::enComplete;
                }
            } else if (b == CAN) {
                // Two CAN in a row end the transfer, as senders send them.
                if (++m_uCanCount >= 2) m_State = TState::enAborted;
            }
            continue;  // line noise between blocks is skipped
        }
        m_sBuf.push_back(ch);
        size_t uData = static_cast<uint8_t>(m_sBuf[0]) == SOH ? 128 : 1024;
        if (m_sBuf.size() < 3 + uData + 2) continue;
        uint8_t uBlk = static_cast<uint8_t>(m_sBuf[1]), uInv = static_cast<uint8_t>(m_sBuf[2]);
        std::string_view sData = std::string_view(m_sBuf).substr(3, uData);
        uint16_t uCrc = static_cast<uint16_t>((static_cast<uint8_t>(m_sBuf[3 + uData]) << 8) |
                                              static_cast<uint8_t>(m_sBuf[4 + uData]));
        bool bOk = static_cast<uint8_t>(uBlk ^ uInv) == 0xFF && SimCrc16Xmodem(sData) == uCrc;
        if (!bOk) {
            ++m_uNaks;
            sOut += static_cast<char>(NAK);
        } else if (uBlk == m_uExpected) {
            m_sImage.append(sData);
            ++m_uBlocks;
            ++m_uExpected;
            m_State = TState::enReceiving;
            sOut += static_cast<char>(ACK);
        } else if (uBlk == static_cast<uint8_t>(m_uExpected - 1) && m_State == TState::enReceiving) {
            sOut += static_cast<char>(ACK);  // our ACK was lost: the sender repeats, the block is taken once
        } else {
            // Out of sequence: the transfer cannot be put together any more.
            sOut += std::string(2, static_cast<char>(CAN));
            m_State = TState::enAborted;
        }
        m_sBuf.clear();
    }
    return sOut;
}

}  // namespace velmo
