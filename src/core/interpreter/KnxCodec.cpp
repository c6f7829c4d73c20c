// KNX gateway packets: entries, request packets and answer decoding (no I/O).
#include "interpreter/KnxCodec.h"

#include <optional>

#include "devicedefs/Errors.h"
#include "devicedefs/TextBytes.h"

namespace velmo {

namespace {

// Turns typed entries into numbers and data bytes, builds checksummed request packets from them,
// and decodes received bytes back into an answer. The functions keep no state of their own;
// results leave through the return value and reference parameters. Requests and answers are tied
// together by the function byte: KnxMakePacket hands it out through pbFBReq, and the caller must
// give it back to KnxDecodeAnswer, which derives the expected answer byte with KnxGetAnsFB. In
// both directions the checksum is the inverted low byte of the sum of all preceding bytes.
constexpr size_t KNX_MAX_FIELD_LEN = 255;
constexpr int KNX_NUM_FIELDS = 5;

// A field as hexadecimal number, -1 when it is empty or holds anything but hex digits (or is absurdly long).
int64_t HexField(std::string_view s)
{
    // Eight digits fill a uint32_t. Leading zeros count too, so "000000001" gives -1.
    if (s.size() > 8) return -1;
    // The 64-bit result keeps FFFFFFFF apart from the -1 of a bad field.
    const std::optional<uint32_t> u = ParseInt<uint32_t>(s, 16);
    return u ? static_cast<int64_t>(*u) : -1;
}

std::string Hex2(uint32_t u) { return HexText(u & 0xFFu, 2); }
std::string Hex4(uint32_t u) { return HexText(u & 0xFFFFu, 4); }

// Reads one field into iOut; false when it is out of [0, iMax] (the stored value is then -1 or the number).
bool TakeField(std::string_view s, int64_t iMax, int32_t& iOut)
{
    const int64_t v = HexField(s);
    // Stored before the range check, so a refused field still shows its value: "1FF" against a
    // limit of 255 leaves 511 in iOut.
    iOut = static_cast<int32_t>(v);
    return v >= 0 && v <= iMax;
}

}  // namespace

bool KnxSplitCmdEntries(std::string_view sProcCmd, int32_t& iFB, int32_t& iGA, int32_t& iSP, int32_t& iND,
                        std::string& sElkaData)
{
    // Reset first because ElkaPrepareCmd takes an iFB of -1 as the sign to fall back to a default
    // group write.
    iFB = -1;
    iGA = -1;
    iSP = -1;
    iND = 0;
    sElkaData.clear();

    std::string aFields[KNX_NUM_FIELDS];
    int iField = 0;
    bool bEntry = false;
    for (char c : sProcCmd) {
        if (c == ';') {
            bEntry = true;
            // Leaving the loop here also keeps iField from indexing past aFields.
            if (++iField >= KNX_NUM_FIELDS) break;  // text after a fifth ";" is dropped
            continue;
        }
        if (aFields[iField].size() < KNX_MAX_FIELD_LEN) aFields[iField].push_back(c);
    }
    if (!bEntry) return false;

    if (!TakeField(aFields[0], 255, iFB)) return false;
    if (!TakeField(aFields[1], 65535, iGA)) return false;
    if (!TakeField(aFields[2], 255, iSP)) return false;
    // "0E" is the largest count accepted. It is only range-checked; how many bytes are read
    // depends on the DATA field alone.
    if (!TakeField(aFields[3], static_cast<int64_t>(KNX_PACKET_DATA_BYTES), iND)) return false;

    const std::string& sData = aFields[4];
    // An odd last digit is ignored: "41424" yields the bytes 41 and 42.
    for (size_t i = 0; i + 1 < sData.size(); i += 2) {
        const int h = HexDigitValue(sData[i]);
        const int l = HexDigitValue(sData[i + 1]);
        if (h < 0 || l < 0) {
            // A mistyped data field sends nothing rather than a part of what was meant.
            sElkaData.clear();
            break;
        }
        sElkaData.push_back(static_cast<char>(h * 16 + l));
    }
    return true;
}

// The 16-bit range is not checked here: "10000" returns 65536, for which KnxMakePacket then gives
// an empty packet.
int32_t KnxWriteGroupAddress(std::string_view sWriteGroupAddress)
{
    const int64_t v = HexField(sWriteGroupAddress);
    return v < 0 ? 0 : static_cast<int32_t>(v);
}

// Packet text, description and sum grow together, field by field. The sum adds byte values, not
// their hex characters: function 0C with address 1234 gives 0C + 12 + 34 = 52, so the checksum is
// AD.
std::string KnxMakePacket(int32_t iFB, int32_t iGA, int32_t iSP, std::string_view sElkaData, std::string& sCmd,
                          uint8_t* pbFBReq)
{
    if (iFB < 0 || iFB > 255) return {};
    std::string sDesc = " (Funktionsbyte: " + Hex2(static_cast<uint32_t>(iFB));
    std::string sPacket(1, static_cast<char>(KNX_STX));
    sPacket += Hex2(static_cast<uint32_t>(iFB));
    uint32_t uSum = static_cast<uint32_t>(iFB);
    // Set before address and priority are checked, so unlike sCmd it can change even when the
    // packet comes back empty.
    if (pbFBReq) *pbFBReq = static_cast<uint8_t>(iFB);

    if (iFB == FB_REQ_READ_GROUP_ADDR || iFB == FB_REQ_WRITE_GROUP_ADDR) {
        if (iGA < 0 || iGA > 65535) return {};
        sDesc += ", Gruppenadresse: " + Hex4(static_cast<uint32_t>(iGA));
        sPacket += Hex4(static_cast<uint32_t>(iGA));
        uSum += (static_cast<uint32_t>(iGA) >> 8) + (static_cast<uint32_t>(iGA) & 0xFF);
    }
    if (iFB == FB_REQ_WRITE_GROUP_ADDR) {
        if (iSP < 0 || iSP > 255) return {};
        sDesc += ", Sendepriorität: " + Hex2(static_cast<uint32_t>(iSP));
        sPacket += Hex2(static_cast<uint32_t>(iSP));
        uSum += static_cast<uint32_t>(iSP);
        if (sElkaData.size() > KNX_PACKET_DATA_BYTES) return {};
        sDesc += ", Daten: ";
        for (size_t i = 0; i < KNX_PACKET_DATA_BYTES; ++i) {
            // Fill bytes are sent and summed like real data; three data bytes are followed by
            // eleven of them.
            const uint8_t b = i < sElkaData.size() ? static_cast<uint8_t>(sElkaData[i]) : KNX_FILL_BYTE;
            sPacket += Hex2(b);
            sDesc.push_back(static_cast<char>(b));
            uSum += b;
        }
    }
    const uint32_t uCs = (uSum & 0xFF) ^ 0xFF;
    sPacket += Hex2(uCs);
    sPacket.push_back(static_cast<char>(KNX_CR));
    sCmd = sDesc + ", Checksumme: " + Hex2(uCs) + ")";
    return sPacket;
}

// Thirty data bytes become three packets of 14, 14 and 2 bytes, the last one filled up. Empty data
// with function 11 still gives one packet, made of fill bytes only.
std::string KnxWrapCmd(std::string_view sBuilt, int32_t iFB, int32_t iGA, int32_t iSP, std::string& sElkaCmd,
                       uint8_t* pbFBReq)
{
    // Only write-group-address packets carry data; any other request goes out once.
    if (iFB != FB_REQ_WRITE_GROUP_ADDR || sBuilt.size() <= KNX_PACKET_DATA_BYTES)
        return KnxMakePacket(iFB, iGA, iSP, sBuilt.substr(0, KNX_PACKET_DATA_BYTES), sElkaCmd, pbFBReq);
    std::string sPackets;
    for (size_t uPos = 0; uPos < sBuilt.size(); uPos += KNX_PACKET_DATA_BYTES) {
        std::string sDesc;
        const std::string sPacket =
            KnxMakePacket(iFB, iGA, iSP, sBuilt.substr(uPos, KNX_PACKET_DATA_BYTES), sDesc, pbFBReq);
        // Each piece fits, so only the address or priority can fail here, and that happens at the
        // first piece, before sElkaCmd is set.
        if (sPacket.empty()) return {};
        if (uPos == 0) sElkaCmd = sDesc;
        sPackets += sPacket;
    }
    return sPackets;
}

// Requests 4 and 11 both expect 252, so the answer byte alone does not tell which of them was
// answered.
uint8_t KnxGetAnsFB(uint8_t bFBReq)
{
    switch (bFBReq) {
    case FB_REQ_GATEWAY_FIRMWARE: return FB_ANS_GATEWAY_FIRMWARE;
    case FB_REQ_READ_BUS_TELE: return FB_ANS_READ_BUS_TELE;
    case FB_REQ_GATEWAY_RESET: return FB_ANS_GATEWAY_RESET;
    case FB_REQ_WRITE_GROUP_ADDR: return FB_ANS_WRITE_GROUP_ADDR;
    case FB_REQ_READ_GROUP_ADDR: return FB_ANS_READ_GROUP_ADDR;
    default: return 0;
    }
}

int32_t KnxDecodeAnswer(const uint8_t* pBuf, int32_t n, int32_t& iStartIndex, uint8_t bFBReq, std::string& StrResult)
{
    // Until the buffer ends in CR nothing is decoded and iStartIndex stays, so a later call with
    // more bytes starts at the same place.
    if (!pBuf || n <= 0 || iStartIndex < 0 || iStartIndex >= n || pBuf[n - 1] != KNX_CR) return ERROR_NO_ERROR;

    int32_t iResult = ERROR_NO_ERROR;
    bool bStx = false;
    std::string sHex;
    uint32_t uSum = 0;
    uint32_t uLastPair = 0;
    int32_t iPairs = 0;
    for (int32_t i = iStartIndex; i < n; ++i) {
        const uint8_t b = pBuf[i];
        if (b == KNX_STX) {
            // A new STX discards the packet begun before it, but an ACK or NAK already seen stays
            // in iResult.
            bStx = true;
            sHex.clear();
            uSum = 0;
            iPairs = 0;
        } else if (b == KNX_ACK) {
            // The scan goes on after ACK or NAK, since a valid packet behind it in the same buffer
            // takes precedence.
            StrResult = "ACK";
            iResult = ERROR_ACK_RECEIVED;
        } else if (b == KNX_NAK) {
            StrResult = "NAK";
            iResult = ERROR_NAK_RECEIVED;
        } else if (b == KNX_CR) {
            // Moved before the checksum and function byte are checked, so a packet refused for
            // either is passed over as well.
            iStartIndex = i + 1;
            break;
        } else if (bStx) {
            sHex.push_back(static_cast<char>(b));
            if (sHex.size() % 2 == 0) {
                const int h = HexDigitValue(sHex[sHex.size() - 2]);
                const int l = HexDigitValue(sHex[sHex.size() - 1]);
                if (h < 0 || l < 0) return ERROR_INTERPRETER_ELKA_KNX_GATEWAY_RS232_WRONG_ASCII_CHAR;
                uLastPair = static_cast<uint32_t>(h * 16 + l);
                uSum = (uSum + uLastPair) & 0xFF;
                ++iPairs;
            }
        }
    }
    if (!bStx || iPairs == 0) return iResult;
    // uSum already includes the checksum pair, so it is taken out again: for 0C 12 34 AD the sum
    // is FF, less AD is 52, and 52 inverted is AD.
    const uint32_t uSumBefore = (uSum - uLastPair) & 0xFF;
    if (uLastPair != (uSumBefore ^ 0xFF)) return iResult;

    // At least one pair was read, and the loop has checked its digits.
    const int32_t iFB = HexDigitValue(sHex[0]) * 16 + HexDigitValue(sHex[1]);
    sHex.erase(0, 2);
    if (iFB == FB_ANS_GATEWAY_ERROR) {
        StrResult = sHex;
        return ERROR_INTERPRETER_ELKA_KNX_GATEWAY_RS232_ERROR_RECEIVED;
    }
    if (iFB != KnxGetAnsFB(bFBReq)) return ERROR_INTERPRETER_ELKA_KNX_GATEWAY_RS232_WRONG_FB_RECEIVED;
    // A packet without data of its own (a confirmation) adds nothing to the collected answer.
    StrResult.clear();
    // What remains is four leading digits, the data and two checksum digits, so eight is the least
    // with a data byte. "12344142" plus checksum gives "4142", decoded to "AB".
    if (sHex.size() > 7) {
        const std::string sData = sHex.substr(4, sHex.size() - 6);
        for (size_t i = 0; i + 1 < sData.size(); i += 2) {
            const int h = HexDigitValue(sData[i]);
            const int l = HexDigitValue(sData[i + 1]);
            if (h < 0 || l < 0) break;
            StrResult.push_back(static_cast<char>(h * 16 + l));
        }
    }
    return ERROR_DATA_RECEIVED;
}

}  // namespace velmo
