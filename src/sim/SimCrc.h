// Checksums the simulated devices compute: CRC-16/MODBUS (Modbus RTU frames, the logger's configuration text) and
// CRC-16/XMODEM (boot loader blocks). Worked out bit by bit here, apart from the program's table-driven routines,
// so a fault there is not answered back by the simulator as if it were right.
#pragma once

#include <cstdint>
#include <string_view>

namespace velmo {

// Reflected polynomial 0xA001; chain calls by passing the last result as uStart.
uint16_t SimCrc16Modbus(std::string_view sData, uint16_t uStart = 0xFFFF);
// Polynomial 0x1021, most significant bit first, start 0.
uint16_t SimCrc16Xmodem(std::string_view sData);

}  // namespace velmo
