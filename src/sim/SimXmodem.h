// XMODEM receiver of a simulated boot loader: asks with "C" (CRC mode), checks block numbers and CRC-16/XMODEM,
// answers ACK/NAK, accepts 128-byte (SOH) and 1024-byte (STX) blocks and collects the image.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmo {

class TSimXmodemReceiver {
public:
    enum class TState { enWaiting, enReceiving, enComplete, enAborted };
    static constexpr uint8_t SOH = 0x01, STX = 0x02, EOT = 0x04, ACK = 0x06, NAK = 0x15, CAN = 0x18, C = 'C';

    void Reset();
    // Bytes from the sender; returns the bytes to send back (ACK, NAK, CAN), possibly empty.
    std::string Feed(std::string_view sBytes);
    // The sender has gone quiet inside a block: drop the partial block and ask again.
    std::string Timeout();
    TState State() const { return iState; }
    // Every block received once, in order, as transmitted (the last block keeps its padding).
    const std::string& Image() const { return sImage; }
    uint32_t Blocks() const { return uBlocks; }
    uint32_t Naks() const { return uNaks; }
    bool InBlock() const { return !sBuf.empty(); }

private:
    TState iState = TState::enWaiting;
    std::string sBuf;
    std::string sImage;
    uint8_t uExpected = 1;
    uint32_t uBlocks = 0;
    uint32_t uNaks = 0;
    uint32_t uCanCount = 0;
};

}  // namespace velmo
