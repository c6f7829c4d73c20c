/*
 * Pins the two CRC routines to known check values, to a real Modbus frame and to chained calls.
 */
#include "devicedefs/Crc.h"

#include <gtest/gtest.h>

using namespace velmo;

TEST(Crc, StandardCheckValues)
{
    EXPECT_EQ(CRC_16("123456789"), 0x4B37);
    EXPECT_EQ(CRC16_XModem("123456789"), 0x31C3);
}

TEST(Crc, ModbusFrameCrcIsSentLowByteFirst)
{
    // Read holding register 0, one register, slave 1: the well-known frame 01 03 00 00 00 01 84 0A.
    const uint8_t frame[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x01};
    const uint16_t crc = CRC_16(0xFFFF, sizeof frame, frame);
    // The CRC is 0x0A84, so 0x84 goes out first.
    EXPECT_EQ(crc & 0xFF, 0x84);
    EXPECT_EQ(crc >> 8, 0x0A);
}

TEST(Crc, ContinuesFromAGivenStartValue)
{
    const std::string_view s = "123456789";
    // The CRC of "1234" seeds the run over "56789".
    EXPECT_EQ(CRC_16(s.substr(4), CRC_16(s.substr(0, 4))), 0x4B37);
    EXPECT_EQ(CRC16_XModem(s.substr(4), CRC16_XModem(s.substr(0, 4))), 0x31C3);
    EXPECT_EQ(CRC_16(""), 0xFFFF);
}
