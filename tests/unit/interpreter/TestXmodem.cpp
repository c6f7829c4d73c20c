// XMODEM-CRC sender: packet layout, padding, block numbers, progress record, and the receiver's replies.
#include <gtest/gtest.h>

#include <memory>

#include "InterpRig.h"
#include "devicedefs/Crc.h"

namespace velmo::test {
namespace {

// A scripted receiver opens the transfer with its start byte, cuts the incoming bytes into
// packets, records them and returns the reply the test has chosen for that packet's index.
// SendImage hands the image to the interpreter and then runs the send command, in that order.
// Afterwards the tests compare the recorded packets with the image and with the progress record.
// Packets are stored as received, without any check, so a repeated packet appears as a further
// entry.
struct Packet {
    // SOH for a data packet, EOT for the end. An EOT is a single byte, so the other fields keep
    // their defaults.
    uint8_t bCtrl = 0;
    // The block number starts at 1 and is followed by its complement: block 1 carries 1 and 254.
    uint8_t bNo = 0, bInv = 0;
    std::string sData;
    uint16_t wCrc = 0;
};

// A receiver that starts with cStart and answers every complete packet with fReply(packet index).
struct ScriptedReceiver {
    // Holds rejected packets and the EOT as well, so an index here counts arrivals and is not a
    // block number.
    std::vector<Packet> aPackets;
    std::mutex m;

    // The returned function stores into this object, so the object has to live as long as packets
    // can arrive.
    PtyDevice::Handler Handler(char cStart, std::function<std::string(size_t)> fReply)
    {
        // Shared by copies of the function, so the start byte goes out once per call of Handler.
        auto pStarted = std::make_shared<bool>(false);
        return [this, cStart, fReply, pStarted](std::string& rx, std::string& reply, int&) {
            if (!*pStarted) {
                *pStarted = true;
                reply = std::string(1, cStart);
                return true;
            }
            if (rx.empty()) return false;
            Packet p;
            p.bCtrl = static_cast<uint8_t>(rx[0]);
            if (p.bCtrl == InterpreterClass::EOT) {
                rx.erase(0, 1);
            } else {
                // 133 bytes are control, number and complement (3), data (128) and CRC (2).
                // Returning without erasing keeps a partial packet until the rest has come.
                if (rx.size() < 133) return false;
                p.bNo = static_cast<uint8_t>(rx[1]);
                p.bInv = static_cast<uint8_t>(rx[2]);
                p.sData = rx.substr(3, 128);
                // The CRC arrives high byte first: 0x12, 0x34 is 0x1234. Without the casts a
                // signed char above 0x7F would spread its sign bits over the result.
                p.wCrc = static_cast<uint16_t>((static_cast<uint8_t>(rx[131]) << 8) | static_cast<uint8_t>(rx[132]));
                rx.erase(0, 133);
            }
            size_t uIndex;
            {
                // Append and index belong together under the lock; the reply is worked out after
                // it is released.
                std::lock_guard<std::mutex> l(m);
                aPackets.push_back(p);
                uIndex = aPackets.size() - 1;
            }
            reply = fReply(uIndex);
            return true;
        };
    }
};

// The bytes run 3, 10, 17 and so on, and repeat after 256. Neighbouring blocks of 128 therefore
// differ, and a block sent twice in a row would show.
std::string Image(size_t uLen)
{
    std::string s(uLen, '\0');
    for (size_t i = 0; i < uLen; ++i) s[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return s;
}

TRunResult SendImage(InterpRig& Rig, const std::string& sImage, uint32_t uMaxMs = 20000)
{
    Rig.Ip.SetXmodemSendData(sImage);
    TRunResult r = Rig.Run(READER_CMD_XMODEM_SEND, -1, uMaxMs);
    return r;
}

// 300 bytes are 128 + 128 + 44, so three data packets and the EOT make four entries.
TEST(Xmodem, ThreePacketsWithPaddingThenEot)
{
    InterpRig Rig(VelmoSettings());
    ASSERT_TRUE(Rig.Ok());
    ScriptedReceiver Rx;
    Rig.Peer.Start(Rx.Handler('C', [](size_t) { return std::string(1, InterpreterClass::ACK); }));
    const std::string sImage = Image(300);
    const TRunResult r = SendImage(Rig, sImage);
    EXPECT_EQ(r.iRet, RET_VAL_SUCCESS);
    ASSERT_EQ(Rx.aPackets.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        const Packet& p = Rx.aPackets[i];
        EXPECT_EQ(p.bCtrl, InterpreterClass::SOH);
        EXPECT_EQ(p.bNo, i + 1);
        EXPECT_EQ(p.bInv, 255 - (i + 1));
        EXPECT_EQ(p.wCrc, CRC16_XModem(p.sData));
    }
    // The last 44 bytes are filled up with 84 bytes of 0x1A to reach 128.
    EXPECT_EQ(Rx.aPackets[2].sData, sImage.substr(256) + std::string(84, '\x1A'));
    EXPECT_EQ(Rx.aPackets[0].sData + Rx.aPackets[1].sData, sImage.substr(0, 256));
    EXPECT_EQ(Rx.aPackets[3].bCtrl, InterpreterClass::EOT);
    tXMODEM_SEND_INFO Info;
    Rig.Ip.GetXmodemSendInfo(Info);
    EXPECT_EQ(Info.iTotalNumberOfPakets, 3);
    EXPECT_EQ(Info.iActPacket, 3);
    // Counts what went out including padding, 3 * 128, whereas the total below is the size of the
    // image.
    EXPECT_EQ(Info.iSendBytes, 384);
    EXPECT_EQ(Info.iTotalNumberOfBytes, 300);
    EXPECT_EQ(Info.iNumRetries, 0);
    // The send data of the run ends up holding the last thing sent, not the whole transfer.
    EXPECT_EQ(r.sSendData, std::string(1, InterpreterClass::EOT));
}

// An image that fills its block exactly gets no extra packet of padding, and an empty one goes
// straight from the start byte to the EOT.
TEST(Xmodem, ExactBlockAndEmptyImage)
{
    {
        InterpRig Rig(VelmoSettings());
        ASSERT_TRUE(Rig.Ok());
        ScriptedReceiver Rx;
        Rig.Peer.Start(Rx.Handler('C', [](size_t) { return std::string(1, InterpreterClass::ACK); }));
        const std::string sImage = Image(128);
        EXPECT_EQ(SendImage(Rig, sImage).iRet, RET_VAL_SUCCESS);
        ASSERT_EQ(Rx.aPackets.size(), 2u);
        EXPECT_EQ(Rx.aPackets[0].sData, sImage);  // no padding
        EXPECT_EQ(Rx.aPackets[1].bCtrl, InterpreterClass::EOT);
    }
    {
        InterpRig Rig(VelmoSettings());
        ASSERT_TRUE(Rig.Ok());
        ScriptedReceiver Rx;
        Rig.Peer.Start(Rx.Handler('C', [](size_t) { return std::string(1, InterpreterClass::ACK); }));
        EXPECT_EQ(SendImage(Rig, "").iRet, RET_VAL_SUCCESS);
        ASSERT_EQ(Rx.aPackets.size(), 1u);
        EXPECT_EQ(Rx.aPackets[0].bCtrl, InterpreterClass::EOT);
        tXMODEM_SEND_INFO Info;
        Rig.Ip.GetXmodemSendInfo(Info);
        EXPECT_EQ(Info.iTotalNumberOfPakets, 0);
    }
}

// 700 bytes are five full blocks and one of 60. Arrivals 1, 2 and 3 are all block 2, so the EOT is
// arrival 8.
TEST(Xmodem, NakStartRetriesAndStrayBytes)
{
    InterpRig Rig(VelmoSettings());
    ASSERT_TRUE(Rig.Ok());
    ScriptedReceiver Rx;
    // the receiver starts in checksum mode, rejects the second packet once, and sends noise after some ACKs
    Rig.Peer.Start(Rx.Handler(static_cast<char>(InterpreterClass::NAK), [](size_t i) {
        if (i == 1) return std::string(1, InterpreterClass::NAK);
        // A single CAN does not end the transfer: the block is sent again, as after a NAK.
        if (i == 2) return std::string(1, InterpreterClass::CAN);
        // Arrivals 3, 5 and 7 get three extra bytes behind the ACK, which must not be taken as the
        // reply to the next packet.
        return std::string(1, InterpreterClass::ACK) + (i % 2 ? "xyz" : "");
    }));
    const std::string sImage = Image(700);
    EXPECT_EQ(SendImage(Rig, sImage).iRet, RET_VAL_SUCCESS);
    // 6 data packets + EOT, packet 2 sent three times
    ASSERT_EQ(Rx.aPackets.size(), 9u);
    EXPECT_EQ(Rx.aPackets[1].bNo, 2);
    EXPECT_EQ(Rx.aPackets[2].bNo, 2);
    EXPECT_EQ(Rx.aPackets[3].bNo, 2);
    EXPECT_EQ(Rx.aPackets[4].bNo, 3);
    EXPECT_EQ(Rx.aPackets[1].wCrc, CRC16_XModem(Rx.aPackets[1].sData));  // CRC even after a NAK start
    std::string sGot;
    for (size_t i = 0; i < Rx.aPackets.size(); ++i)
        if (i != 1 && i != 2 && Rx.aPackets[i].bCtrl == InterpreterClass::SOH) sGot += Rx.aPackets[i].sData;
    // Leaving out the two rejected copies gives six blocks, 768 bytes; the cut drops the 68 bytes
    // of padding.
    EXPECT_EQ(sGot.substr(0, 700), sImage);
    tXMODEM_SEND_INFO Info;
    Rig.Ip.GetXmodemSendInfo(Info);
    // The NAK and the CAN count as one retry each.
    EXPECT_EQ(Info.iNumRetries, 2);
}

TEST(Xmodem, BlockNumberWrapsAfter255)
{
    InterpRig Rig(VelmoSettings(), 115200);
    ASSERT_TRUE(Rig.Ok());
    ScriptedReceiver Rx;
    Rig.Peer.Start(Rx.Handler('C', [](size_t) { return std::string(1, InterpreterClass::ACK); }));
    // 257 blocks reach one past the wrap, so both the 0 and the 1 after it are seen.
    EXPECT_EQ(SendImage(Rig, Image(257 * 128)).iRet, RET_VAL_SUCCESS);
    ASSERT_EQ(Rx.aPackets.size(), 258u);
    EXPECT_EQ(Rx.aPackets[254].bNo, 255);
    EXPECT_EQ(Rx.aPackets[255].bNo, 0);  // block 256
    EXPECT_EQ(Rx.aPackets[255].bInv, 255);
    EXPECT_EQ(Rx.aPackets[256].bNo, 1);
}

TEST(Xmodem, AnotherCommandEndsTheTransferAndANewOneStartsAgain)
{
    InterpRig Rig(VelmoSettings());
    ASSERT_TRUE(Rig.Ok());
    ScriptedReceiver Rx;
    Rig.Peer.Start(Rx.Handler('C', [](size_t) { return std::string(1, InterpreterClass::ACK); }));
    EXPECT_EQ(SendImage(Rig, Image(10)).iRet, RET_VAL_SUCCESS);
    // still marked as running: a second call waits for a receiver request that does not come
    std::string sSend, sReq, sAuto;
    uint32_t c = TickCount();
    // The finished transfer is not restarted by the same command; the interpreter waits for a
    // start byte instead.
    EXPECT_EQ(Rig.Ip.ProcessCmd(READER_CMD_XMODEM_SEND, -1, false, false, sSend, sReq, sAuto, Rig.Settings, c),
              RET_VAL_RUNNING_XMODEM_SEND);
    Rig.Peer.Stop();
    Rig.Peer.Start(LineDevice([](const std::string&) { return std::string("!00SV1.00\r"); }));
    // Running a different command clears the transfer state, which lets the next SendImage begin
    // at block 1.
    EXPECT_EQ(Rig.Run("SV").iRet, RET_VAL_SUCCESS);
    // A new receiver, because the first one still holds its packets. Ten bytes make one padded
    // packet and the EOT, hence two entries.
    ScriptedReceiver Rx2;
    Rig.Peer.Stop();
    Rig.Peer.Start(Rx2.Handler('C', [](size_t) { return std::string(1, InterpreterClass::ACK); }));
    EXPECT_EQ(SendImage(Rig, Image(10)).iRet, RET_VAL_SUCCESS);
    EXPECT_EQ(Rx2.aPackets.size(), 2u);
}

}  // namespace
}  // namespace velmo::test
