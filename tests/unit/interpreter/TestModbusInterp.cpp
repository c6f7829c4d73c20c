// The Modbus and KNX gateway interpreters through ProcessCmd against a scripted peer on a pty: what goes on the
// wire, how it is described, and how answers end the command.
#include <gtest/gtest.h>

#include <string>

#include "InterpRig.h"
#include "devicedefs/Crc.h"
#include "devicedefs/Errors.h"
#include "interpreter/KnxCodec.h"
#include "interpreter/ModbusCodec.h"

namespace velmo::test {
namespace {

std::string Bytes(const std::string& sHex)
{
    std::string s;
    for (size_t i = 0; i + 1 < sHex.size();) {
        if (sHex[i] == ' ') {
            ++i;
            continue;
        }
        s.push_back(static_cast<char>(std::stoi(sHex.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return s;
}

std::string WithCrc(const std::string& sHex)
{
    std::string s = Bytes(sHex);
    const uint16_t c = CRC_16(s);
    s.push_back(static_cast<char>(c & 0xFF));
    s.push_back(static_cast<char>(c >> 8));
    return s;
}

// A binary device: answers every request of uLen bytes with fAnswer(request).
PtyDevice::Handler FrameDevice(size_t uLen, std::function<std::string(const std::string&)> fAnswer)
{
    return [uLen, fAnswer](std::string& rx, std::string& reply, int&) {
        if (rx.size() < uLen) return false;
        const std::string sReq = rx.substr(0, uLen);
        rx.erase(0, uLen);
        reply = fAnswer(sReq);
        return true;
    };
}

TInterpreterSettings ModbusSettings(const char* sName)
{
    TInterpreterSettings s;
    s.sInterpreter = sName;
    s.iTimeoutRead = 300;
    s.iTimeoutWrite = 300;
    return s;
}

// Runs one command; sRequest receives the description of what was sent (the first step's text), the result's
// sSendData the description of the answer (the last step's).
TRunResult RunDescribed(InterpRig& R, const std::string& sCmd, std::string& sRequest)
{
    TRunResult r;
    R.Ip.Reset();
    uint32_t cStart = 0;
    const uint32_t uBegin = TickCount();
    sRequest.clear();
    for (int i = 0;; ++i) {
        std::string sSend, sReq, sAuto;
        r.iRet = R.Ip.ProcessCmd(sCmd, -1, false, false, sSend, sReq, sAuto, R.Settings, cStart);
        if (i == 0) sRequest = sSend;
        r.sSendData = sSend;
        if (r.iRet == RET_VAL_SUCCESS || r.iRet == RET_VAL_ERROR) break;
        if (TickCount() - uBegin > 5000) {
            ADD_FAILURE() << "command " << sCmd << " did not finish";
            break;
        }
    }
    r.iError = R.Ip.GetError();
    r.sPara = R.Ip.GetParaResult();
    r.sResult = R.Ip.GetResult();
    return r;
}

TEST(ModbusInterp, RtuReadIsSentDescribedAndDecoded)
{
    InterpRig R(ModbusSettings("MODBUS RTU"), 19200);
    ASSERT_TRUE(R.Ok());
    R.Settings.ModbusRTU.aRegisterDef.push_back({});
    auto& Def = R.Settings.ModbusRTU.aRegisterDef.back();
    Def.uRegAddr = 1;
    Def.uDataType = enS32;
    R.Peer.Start(FrameDevice(8, [](const std::string&) { return WithCrc("01 03 04 FF FF FF F6"); }));

    std::string sRequest;
    const TRunResult r = RunDescribed(R, "01;0001;03;0002;;", sRequest);
    EXPECT_EQ(sRequest,
              "01 03 00 01 00 02 95 CB  (MODBUS-REQUEST: SlaveAddr=01 FctCode=03 RegAddr=0001 RegCnt=0002)");
    EXPECT_EQ(r.iRet, RET_VAL_SUCCESS);
    EXPECT_EQ(r.iError, 0);
    EXPECT_EQ(r.sPara, Bytes("FF FF FF F6"));
    EXPECT_EQ(r.sResult, WithCrc("01 03 04 FF FF FF F6"));
    EXPECT_EQ(r.sSendData, " (MODBUS-RESPONSE: SlaveAddr=01 FctCode=03 ByteCnt=04 DecodedData=-10)");
    EXPECT_EQ(R.Settings.ModbusRTU.aRegisterDef[0].S32_Val, -10);  // the caller's definition holds the value
    EXPECT_EQ(R.Peer.Received().substr(0, 8), Bytes("01 03 00 01 00 02 95 CB"));
}

TEST(ModbusInterp, RtuForeignSlaveTimesOutAndExceptionIsReported)
{
    InterpRig R(ModbusSettings("MODBUS RTU"), 19200);
    ASSERT_TRUE(R.Ok());
    R.Peer.Start(FrameDevice(8, [](const std::string& sReq) {
        // Register 2 is answered by slave 2; register 3 raises "illegal data address".
        return sReq[3] == 2 ? WithCrc("02 03 02 00 07") : WithCrc("01 83 02");
    }));
    TRunResult r = R.Run("01;0002;03;0001;;");
    EXPECT_EQ(r.iRet, RET_VAL_ERROR);
    EXPECT_EQ(r.iError, ERROR_INTERPRETER_CMD_TIMEOUT);
    EXPECT_GE(r.uMs, 300u);

    r = R.Run("01;0003;03;0001;;");
    EXPECT_EQ(r.iRet, RET_VAL_ERROR);
    EXPECT_EQ(r.iError, ERROR_INTERPRETER_MODBUS_EXCEPTION);
    EXPECT_EQ(R.Ip.GetModbusError(), 2);
    EXPECT_EQ(r.sSendData, " (MODBUS-RESPONSE: SlaveAddr=01 FctCode=83) (MODBUS-EXCEPTION: 0x02)");
    // The next command starts without the old exception code.
    r = R.Run("01;0002;03;0001;;", -1, 30000);
    EXPECT_EQ(R.Ip.GetModbusError(), 0);
}

TEST(ModbusInterp, RtuWriteAndDeviceIdentification)
{
    InterpRig R(ModbusSettings("MODBUS RTU"), 19200);
    ASSERT_TRUE(R.Ok());
    R.Peer.Start([](std::string& rx, std::string& reply, int&) {
        if (rx.size() >= 2 && rx[1] == 0x2B && rx.size() >= 7) {
            rx.erase(0, 7);
            std::string s = Bytes("01 2B 0E 01 81 00 00 02") + std::string("\x00\x05Velmo\x01\x03NSX", 12);
            const uint16_t c = CRC_16(s);
            reply = s + static_cast<char>(c & 0xFF) + static_cast<char>(c >> 8);
            return true;
        }
        if (rx.size() >= 2 && rx[1] == 0x10 && rx.size() >= 13) {
            rx.erase(0, 13);
            reply = WithCrc("01 10 9C 49 00 02");
            return true;
        }
        return false;
    });
    std::string sRequest;
    TRunResult r = RunDescribed(R, "01;9C49;10;0002;000003E8;", sRequest);
    EXPECT_EQ(sRequest, ModbusBytesToHex(WithCrc("01 10 9C 49 00 02 04 00 00 03 E8")) +
                            " (MODBUS-REQUEST: SlaveAddr=01 FctCode=10 RegAddr=9C49 RegCnt=0002)");
    EXPECT_EQ(r.iError, 0);
    EXPECT_EQ(r.sSendData, " (MODBUS-RESPONSE: SlaveAddr=01 FctCode=10 RegAddr=9C49 RegData=0002)");

    r = RunDescribed(R, "01;0E01;2B;00;", sRequest);
    EXPECT_EQ(sRequest, ModbusBytesToHex(WithCrc("01 2B 0E 01 00")) +
                            " (MODBUS-REQUEST: SlaveAddr=01 FctCode=2B MEI-Type=0E ReadDeviceIdCode=01 ObjectId=00)");
    EXPECT_EQ(r.iError, 0);
    TModbusDevIdStore Ids;
    R.Ip.GetModbusDevId(Ids.data());
    EXPECT_EQ(Ids[0].uObjStrValue, "Velmo");
    EXPECT_EQ(Ids[1].uObjStrValue, "NSX");
    R.Ip.GetModbusDevId(nullptr);  // nothing to fill, nothing happens
}

TEST(ModbusInterp, TcpFramingOverAnyChannelIgnoresOtherTransactions)
{
    InterpRig R(ModbusSettings("MODBUS OVER TCP/IP"), 19200);
    ASSERT_TRUE(R.Ok());
    R.Peer.Start(FrameDevice(12, [](const std::string&) { return Bytes("00 02 00 00 00 07 01 04 04 00 00 00 01"); }));
    // The answer of transaction 2 is not the answer to transaction 1.
    std::string sRequest;
    TRunResult r = RunDescribed(R, "0001;0000;01;7531;04;0002;;", sRequest);
    EXPECT_EQ(sRequest, "00 01 00 00 00 06 01 04 75 31 00 02  (MODBUS-REQUEST: TransactionID=01 ProtocolID=00 "
                        "UnitID=01 FctCode=04 RegAddr=7531 RegCnt=0002)");
    EXPECT_EQ(r.iError, ERROR_INTERPRETER_CMD_TIMEOUT);
    R.Peer.Start(FrameDevice(12, [](const std::string&) { return Bytes("12 34 00 00 00 07 01 04 04 00 00 00 2A"); }));
    r = R.Run("1234;0000;01;7531;04;0002;;");
    EXPECT_EQ(r.iError, 0);
    EXPECT_EQ(r.sSendData, " (MODBUS-RESPONSE: TransactionID=1234 ProtocolID=0000 Length=0007 UnitID=01 FctCode=04 "
                           "ByteCnt=04 DecodedData=42)");
}

TEST(ModbusInterp, EmptyCommandSendsNothing)
{
    InterpRig R(ModbusSettings("MODBUS RTU"), 19200);
    ASSERT_TRUE(R.Ok());
    std::string sSend, sReq, sAuto;
    uint32_t cStart = 0;
    R.Ip.Reset();
    EXPECT_EQ(R.Ip.ProcessCmd("", -1, false, false, sSend, sReq, sAuto, R.Settings, cStart), RET_VAL_SEND_CMD);
    EXPECT_EQ(sSend, "");
    EXPECT_EQ(R.Ip.GetError(), 0);
}

// ---------------------------------------------------------------------------------------------------------------
// KNX gateway.

TInterpreterSettings KnxSettings()
{
    TInterpreterSettings s = VelmoSettings();
    s.sInterpreter = "ELKA KNX Gateway RS232";
    return s;
}

// A gateway answer packet carrying sData (function byte 252, four characters skipped, data, checksum).
std::string GatewayAnswer(const std::string& sData, const std::string& sSkip = "0A51")
{
    std::string sHex = "FC" + sSkip;
    for (unsigned char c : sData) sHex += ModbusHex(c, 2);
    unsigned uSum = 0;
    for (size_t i = 0; i < sHex.size(); i += 2) uSum += static_cast<unsigned>(std::stoi(sHex.substr(i, 2), nullptr, 16));
    return "\x02" + sHex + ModbusHex((uSum & 0xFF) ^ 0xFF, 2) + "\r";
}

TEST(KnxInterp, WorkedExampleOnTheWireAndAnswerThroughPackets)
{
    InterpRig R(KnxSettings());
    ASSERT_TRUE(R.Ok());
    R.Peer.Start(FrameDevice(40, [](const std::string&) {
        // An ACK, then the device's answer in two data packets with a data-less packet between them, which must
        // not repeat the data of the one before.
        return std::string("\x06") + GatewayAnswer("!00SV") + GatewayAnswer("") + GatewayAnswer("1.23\r");
    }));
    const TRunResult r = R.Run("SV");
    EXPECT_EQ(r.iRet, RET_VAL_SUCCESS);
    EXPECT_EQ(r.iError, 0);
    EXPECT_EQ(r.sPara, "1.23");
    EXPECT_EQ(R.Peer.Received(), "\x02" "0B00000C303053560D30303030303030303022\r");
    EXPECT_NE(r.sSendData.find(" (Funktionsbyte: 0B, Gruppenadresse: 0000, Sendepriorität: 0C, Daten: 00SV\r"),
              std::string::npos);
}

TEST(KnxInterp, LongCommandGoesOutAsSeveralPacketsInOneWrite)
{
    TInterpreterSettings s = KnxSettings();
    s.ElkaKnxGatewayRS232.sWriteGroupAddress = "0A51";
    InterpRig R(s);
    ASSERT_TRUE(R.Ok());
    R.Peer.Start(FrameDevice(120, [](const std::string&) { return std::string(); }));
    // Bus ID 00, 27 characters and CR: 30 bytes, three packets (not a second packet of 16 bytes).
    R.Run("AB1234567890123456789012345", -1, 2000);
    const std::string sSent = R.Peer.Received();
    ASSERT_EQ(sSent.size(), 120u) << sSent;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sSent[40 * i], '\x02');
        EXPECT_EQ(sSent.substr(40 * i + 1, 8), "0B0A510C");
        EXPECT_EQ(sSent[40 * i + 39], '\r');
    }
}

TEST(KnxInterp, EntriesChooseFunctionByteAndGroupAddress)
{
    InterpRig R(KnxSettings());
    ASSERT_TRUE(R.Ok());
    R.Peer.Start([](std::string&, std::string&, int&) { return false; });
    R.Run("0B;0A51;0C;03;414243", -1, 2000);
    std::string sSent = R.Peer.Received();
    ASSERT_EQ(sSent.size(), 40u);
    EXPECT_EQ(sSent.substr(1, 20), "0B0A510C30304142430D");  // 00ABC CR, count 03 not sent

    // A gateway request without data still goes out (here: firmware request).
    R.Run("01;0;0;0;", -1, 2000);
    EXPECT_EQ(R.Peer.Received().substr(40), "\x02" "01FE\r");
    // A write entry without data and a function byte above 255 send nothing.
    R.Run("0B;0A51;0C;03;", -1, 2000);
    R.Run("100;0;0;0;41", -1, 2000);
    EXPECT_EQ(R.Peer.Received().size(), 46u);
}

}  // namespace
}  // namespace velmo::test
