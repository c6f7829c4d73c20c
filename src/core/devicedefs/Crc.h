// The two CRC-16 variants the devices speak: MODBUS (RTU frames, logger configuration text) and XMODEM (firmware).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velmo {

inline constexpr uint16_t CRC16_MODBUS_START = 0xFFFF;
inline constexpr uint16_t CRC16_XMODEM_START = 0x0000;

// CRC-16/MODBUS (reflected polynomial 0xA001) over uCount bytes, continuing from uStart (frames start at 0xFFFF).
uint16_t CRC_16(uint16_t uStart, size_t uCount, const uint8_t* pData);
uint16_t CRC_16(std::string_view sData, uint16_t uStart = CRC16_MODBUS_START);

// CRC-16/XMODEM (polynomial 0x1021, not reflected) over len bytes, continuing from uStart.
uint16_t CRC16_XModem(const uint8_t* pData, size_t len, uint16_t uStart = CRC16_XMODEM_START);
uint16_t CRC16_XModem(std::string_view sData, uint16_t uStart = CRC16_XMODEM_START);

}  // namespace velmo
