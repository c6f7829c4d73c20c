// Bit-wise checksums of the simulated devices (see SimCrc.h).
#include "SimCrc.h"

namespace velmo {

uint16_t SimCrc16Modbus(std::string_view sData, uint16_t uStart)
{
    // The polynomial is reflected, so each byte enters at the low end and the register shifts
    // right.
    uint16_t uCrc = uStart;
    for (const char c : sData) {
        uCrc ^= static_cast<uint8_t>(c);
        for (int iBit = 0; iBit < 8; ++iBit) uCrc = static_cast<uint16_t>((uCrc & 1) ? (uCrc >> 1) ^ 0xA001 : uCrc >> 1);
    }
    return uCrc;
}

uint16_t SimCrc16Xmodem(std::string_view sData)
{
    uint16_t uCrc = 0;
    for (const char c : sData) {
        // The byte enters at the top because bits leave to the left; the uint8_t cast stops bytes
        // from 0x80 up being sign-extended.
        uCrc ^= static_cast<uint16_t>(static_cast<uint8_t>(c) << 8);
        for (int iBit = 0; iBit < 8; ++iBit)
            uCrc = static_cast<uint16_t>((uCrc & 0x8000) ? (uCrc << 1) ^ 0x1021 : uCrc << 1);
    }
    return uCrc;
}

}  // namespace velmo
