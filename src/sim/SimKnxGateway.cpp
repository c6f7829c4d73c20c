// KNX gateway (see SimKnxGateway.h).
#include "SimKnxGateway.h"

#include <cctype>
#include <cstdio>

#include "devicedefs/TextBytes.h"

namespace velmo {

namespace {

constexpr char STX = 0x02, CR = 0x0D, ACK = 0x06, NAK = 0x15;
constexpr uint8_t FB_FIRMWARE = 1, FB_READ_BUS_TELE = 4, FB_RESET = 8, FB_WRITE_GROUP = 11, FB_READ_GROUP = 12;
constexpr uint8_t FB_ANS_FIRMWARE = 129, FB_ANS_DATA = 252, FB_ANS_ERROR = 254;
constexpr size_t PACKET_DATA = 14;

std::string Hex(std::string_view s) { return BytesToHex(s); }

}  // namespace

TSimKnxGateway::TSimKnxGateway(std::unique_ptr<TSimDevice> Inner, const TSimDeviceConfig& DevCfg)
    : pInner(std::move(Inner)), uBaud(DevCfg.uBaud)
{
    // The bus applies the faults of the device it holds, which is now the gateway, so the set
    // moves here and the inner device's is emptied.
    Faults = DevCfg.Faults;
    pInner->Faults = {};
    // The rate is copied once, at construction; a later change of the inner device's rate does not
    // alter what the gateway listens to.
    if (auto* p = dynamic_cast<TSimVelmoDevice*>(pInner.get())) uBaud = p->CurrentBaud();
}

std::string TSimKnxGateway::Packet(uint8_t uFb, std::string_view sFields)
{
    std::string sBytes = std::string(1, static_cast<char>(uFb)) + std::string(sFields);
    uint8_t uSum = 0;
    // The checksum covers the function byte and the fields before they become hex. A reset answer
    // has the single byte 08, so its checksum is 08 XOR FF = F7 and the packet carries the pairs
    // 08 F7.
    for (unsigned char c : sBytes) uSum = static_cast<uint8_t>(uSum + c);
    sBytes += static_cast<char>(uSum ^ 0xFF);
    return std::string(1, STX) + Hex(sBytes) + std::string(1, CR);
}

bool TSimKnxGateway::Hears(const TLineHeard& Heard) const { return !Heard.bKnown || Heard.uBaud == uBaud; }

void TSimKnxGateway::Wrap(std::vector<TSimAnswer>& aInner, std::vector<TSimAnswer>& aOut)
{
    std::string sGa = {static_cast<char>(uGroupAddr >> 8), static_cast<char>(uGroupAddr & 0xFF)};
    for (TSimAnswer& A : aInner) {
        std::string sPackets;
        // An answer of 30 bytes becomes three packets with 14, 14 and 2 data bytes; the last one
        // is not padded. All packets of one answer leave together as one TSimAnswer.
        for (size_t p = 0; p < A.sBytes.size(); p += PACKET_DATA)
            sPackets += Packet(FB_ANS_DATA, sGa + A.sBytes.substr(p, PACKET_DATA));
        // The whole answer is kept for the read functions, which return its first 14 bytes.
        sLastData = A.sBytes;
        aOut.push_back({sPackets, A.uDelayMs + 5});
    }
}

void TSimKnxGateway::OnBytes(std::string_view sBytes, const TLineHeard& Heard, TSimTime Now, std::vector<TSimAnswer>& aOut)
{
    if (!Hears(Heard)) {
        sRx.clear();
        return;
    }
    sRx.append(sBytes);
    if (sRx.size() > 4096) sRx.erase(0, sRx.size() - 4096);
    size_t e;
    while ((e = sRx.find(CR)) != std::string::npos) {
        std::string sPacket = sRx.substr(0, e);
        sRx.erase(0, e + 1);
        // The last STX counts, so the remains of a packet that was cut off before this one are
        // dropped.
        size_t s = sPacket.rfind(STX);
        if (s == std::string::npos) continue;
        std::string sHex = sPacket.substr(s + 1);
        std::string sData;
        // Four digits are the minimum: one pair for the function and one for the checksum.
        bool bOk = sHex.size() >= 4 && sHex.size() % 2 == 0;
        for (size_t i = 0; bOk && i < sHex.size(); i += 2) {
            int h = HexDigitValue(sHex[i]), l = HexDigitValue(sHex[i + 1]);
            bOk = h >= 0 && l >= 0;
            sData += static_cast<char>(h * 16 + l);
        }
        uint8_t uSum = 0;
        for (size_t i = 0; bOk && i + 1 < sData.size(); ++i) uSum = static_cast<uint8_t>(uSum + static_cast<uint8_t>(sData[i]));
        // The test of bOk comes first, so back() is not reached when sData is empty.
        if (!bOk || static_cast<uint8_t>(uSum ^ 0xFF) != static_cast<uint8_t>(sData.back())) {
            aOut.push_back({std::string(1, NAK), 2});
            continue;
        }
        uint8_t uFb = static_cast<uint8_t>(sData[0]);
        std::string sFields = sData.substr(1, sData.size() - 2);
        // Two bytes of group address, one more byte that is not evaluated here, and the 14 data
        // bytes.
        if (uFb == FB_WRITE_GROUP && sFields.size() == 3 + PACKET_DATA) {
            uGroupAddr = static_cast<uint16_t>((static_cast<uint8_t>(sFields[0]) << 8) | static_cast<uint8_t>(sFields[1]));
            std::string sPayload = sFields.substr(3);
            // The packet's unused data positions are filled with "0": what follows the command's end is filler.
            size_t t = sPayload.find(CR);
            // Without a CR all 14 bytes are passed on as part of a longer command, which the inner
            // device has to put together over several packets.
            if (t != std::string::npos) sPayload.erase(t + 1);
            // The ACK is queued before the inner device is asked, so it goes out ahead of the data
            // packets; a packet that completes no command may get the ACK alone.
            aOut.push_back({std::string(1, ACK), 2});
            std::vector<TSimAnswer> aInner;
            TLineHeard Inside;  // behind the gateway there is no rate to match
            pInner->OnBytes(sPayload, Inside, Now, aInner);
            Wrap(aInner, aOut);
        } else if (uFb == FB_FIRMWARE) {
            // The explicit length 2 is needed, because a string built from "\0\0" alone would be
            // empty.
            aOut.push_back({Packet(FB_ANS_FIRMWARE, std::string("\0\0", 2) + "V2.10"), 5});
        } else if (uFb == FB_RESET) {
            aOut.push_back({Packet(FB_RESET, ""), 5});
        } else if (uFb == FB_READ_GROUP && sFields.size() >= 2) {
            aOut.push_back({Packet(FB_READ_GROUP, sFields.substr(0, 2) + sLastData.substr(0, PACKET_DATA)), 5});
        } else if (uFb == FB_READ_BUS_TELE) {
            std::string sGa = {static_cast<char>(uGroupAddr >> 8), static_cast<char>(uGroupAddr & 0xFF)};
            aOut.push_back({Packet(FB_ANS_DATA, sGa + sLastData.substr(0, PACKET_DATA)), 5});
        } else {
            // A write packet of the wrong length and a group read without an address end here too,
            // not just unknown functions.
            aOut.push_back({Packet(FB_ANS_ERROR, "ERR FB"), 5});
        }
    }
}

void TSimKnxGateway::OnTick(TSimTime Now, const TLineHeard&, std::vector<TSimAnswer>& aOut)
{
    // Telegrams the device sends by itself carry the group address of the last write packet, or 0
    // before the first one, and have no ACK in front.
    std::vector<TSimAnswer> aInner;
    pInner->OnTick(Now, TLineHeard{}, aInner);
    Wrap(aInner, aOut);
}

std::string TSimKnxGateway::StatusJson() const
{
    std::string s = pInner->StatusJson();
    // Inserting at position 1 puts the members right behind the opening brace. The comma at the
    // end relies on the inner object having at least one member.
    s.insert(1, "\"gateway\":\"knx\",\"gateway_baud\":" + std::to_string(uBaud) + ",");
    if (Faults.Any()) s.insert(1, "\"gateway_faults\":" + SimJsonString(DescribeSimFaults(Faults)) + ",");
    return s;
}

}  // namespace velmo
