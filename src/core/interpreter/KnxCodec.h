// The RS-232 packets of the KNX gateway without I/O: typed entries, request packets with their checksum and
// description, and the decoder of answer packets. Used by the interpreter (KnxGateway.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmo {

// Function bytes of requests and of the answers they expect.
inline constexpr uint8_t FB_REQ_GATEWAY_FIRMWARE = 1;
inline constexpr uint8_t FB_ANS_GATEWAY_FIRMWARE = 129;
inline constexpr uint8_t FB_REQ_READ_BUS_TELE = 4;
inline constexpr uint8_t FB_ANS_READ_BUS_TELE = 252;
inline constexpr uint8_t FB_REQ_READ_REC_TELE = 4;
inline constexpr uint8_t FB_ANS_READ_REC_TELE = 252;
inline constexpr uint8_t FB_REQ_GATEWAY_RESET = 8;
inline constexpr uint8_t FB_ANS_GATEWAY_RESET = 8;
inline constexpr uint8_t FB_REQ_WRITE_GROUP_ADDR = 11;
inline constexpr uint8_t FB_ANS_WRITE_GROUP_ADDR = 252;
inline constexpr uint8_t FB_REQ_READ_GROUP_ADDR = 12;
inline constexpr uint8_t FB_ANS_READ_GROUP_ADDR = 12;
inline constexpr uint8_t FB_ANS_GATEWAY_ERROR = 254;

// Control bytes of the packet line.
inline constexpr uint8_t KNX_STX = 0x02;
inline constexpr uint8_t KNX_CR = 0x0D;
inline constexpr uint8_t KNX_ACK = 6;
inline constexpr uint8_t KNX_NAK = 21;

// Data bytes of one write-group-address packet; shorter data is filled with KNX_FILL_BYTE.
inline constexpr size_t KNX_PACKET_DATA_BYTES = 14;
inline constexpr uint8_t KNX_FILL_BYTE = 0x30;
// Send priority of ordinary commands.
inline constexpr int32_t KNX_DEFAULT_SEND_PRIO = 12;

// Splits a typed command "FB;GA;SP;ND;DATA" (hexadecimal fields). Without any ";" it is no entry and the outputs
// keep their start values (-1, -1, -1, 0, empty). The fields are read in order, each stored (-1 when it is no
// hexadecimal number), stopping at the first out of its range; only when all four pass is DATA read as byte pairs.
// Returns true when the four fields passed.
bool KnxSplitCmdEntries(std::string_view sProcCmd, int32_t& iFB, int32_t& iGA, int32_t& iSP, int32_t& iND,
                        std::string& sElkaData);

// The write group address of the settings (hexadecimal text); 0 when it is empty or no hexadecimal number.
int32_t KnxWriteGroupAddress(std::string_view sWriteGroupAddress);

// One request packet: STX, FB, [GA], [SP], [14 data bytes], checksum, CR as hexadecimal text. Empty when a field
// is out of range or the data do not fit (sCmd then stays as it was). sCmd receives the description.
// *pbFBReq (when given) receives the function byte when it is from 0 to 255.
std::string KnxMakePacket(int32_t iFB, int32_t iGA, int32_t iSP, std::string_view sElkaData, std::string& sCmd,
                          uint8_t* pbFBReq = nullptr);

// The built command bytes as packets of at most 14 data bytes each (function 11 carries the data; other function
// bytes send one packet), joined for one write. sElkaCmd receives the description of the first packet.
std::string KnxWrapCmd(std::string_view sBuilt, int32_t iFB, int32_t iGA, int32_t iSP, std::string& sElkaCmd,
                       uint8_t* pbFBReq = nullptr);

// The answer function byte a request function byte expects (0 for an unknown one).
uint8_t KnxGetAnsFB(uint8_t bFBReq);

// Decodes at most one answer packet of the n received bytes from iStartIndex on; returns 0 (nothing), 4 (ACK),
// 5 (NAK), 6 (data: StrResult holds them), -231, -232 or -233. iStartIndex moves past the CR of a decoded packet.
int32_t KnxDecodeAnswer(const uint8_t* pBuf, int32_t n, int32_t& iStartIndex, uint8_t bFBReq, std::string& StrResult);

}  // namespace velmo
