// Table-driven CRC-16 routines; the tables are built at compile time from the polynomials.
#include "Crc.h"

#include <array>

namespace velmo {

namespace {

// Computes two CRC-16 variants byte by byte from 256-entry tables, where each entry holds the
// outcome of eight shift steps for one byte value. The functions keep no state, so passing an
// earlier result as uStart continues the checksum over the next block, and zero bytes give uStart
// back.
constexpr std::array<uint16_t, 256> MakeReflectedTable(uint16_t uPoly)
{
    std::array<uint16_t, 256> a{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t c = static_cast<uint16_t>(i);
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? static_cast<uint16_t>((c >> 1) ^ uPoly) : static_cast<uint16_t>(c >> 1);
        a[i] = c;
    }
    return a;
}

constexpr std::array<uint16_t, 256> MakeForwardTable(uint16_t uPoly)
{
    std::array<uint16_t, 256> a{};
    for (unsigned i = 0; i < 256; ++i) {
        // Bits leave on the left here, so the byte starts in the upper half. Entry 1 goes from
        // 0x0100 to 0x8000 in seven shifts, and the eighth yields 0x1021.
        uint16_t c = static_cast<uint16_t>(i << 8);
        for (int k = 0; k < 8; ++k)
            c = (c & 0x8000u) ? static_cast<uint16_t>((c << 1) ^ uPoly) : static_cast<uint16_t>(c << 1);
        a[i] = c;
    }
    return a;
}

constexpr auto MODBUS_CRC_TABLE = MakeReflectedTable(0xA001);
constexpr auto XMODEM_CRC_TABLE = MakeForwardTable(0x1021);

}  // namespace

uint16_t CRC_16(uint16_t uStart, size_t uCount, const uint8_t* pData)
{
    uint16_t crc = uStart;
    for (size_t i = 0; i < uCount; ++i)
        crc = static_cast<uint16_t>((crc >> 8) ^ MODBUS_CRC_TABLE[(crc ^ pData[i]) & 0xFFu]);
    return crc;
}

uint16_t CRC_16(std::string_view sData, uint16_t uStart)
{
    return CRC_16(uStart, sData.size(), reinterpret_cast<const uint8_t*>(sData.data()));
}

uint16_t CRC16_XModem(const uint8_t* pData, size_t len, uint16_t uStart)
{
    uint16_t crc = uStart;
    // The high byte of crc picks the entry, the mirror image of CRC_16, which uses the low one.
    for (size_t i = 0; i < len; ++i)
        crc = static_cast<uint16_t>((crc << 8) ^ XMODEM_CRC_TABLE[((crc >> 8) ^ pData[i]) & 0xFFu]);
    return crc;
}

uint16_t CRC16_XModem(std::string_view sData, uint16_t uStart)
{
    return CRC16_XModem(reinterpret_cast<const uint8_t*>(sData.data()), sData.size(), uStart);
}

}  // namespace velmo
