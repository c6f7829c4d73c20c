// The Modbus interpreters against independent peers: a libmodbus RTU slave on a socat pty pair, pymodbus RTU and
// TCP servers. Every command goes through ProcessCmd and a real communication object.
#include <gtest/gtest.h>
#include <modbus/modbus.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devicedefs/Errors.h"
#include "interpreter/Interpreter.h"
#include "interpreter/ModbusCodec.h"
#include "support/Peers.h"
#include "transport/ComObject.h"
#include "transport/PortMap.h"
#include "transport/Tick.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;

// Lets the Modbus interpreters talk to independent slaves and checks the decoded answers, the
// written registers and the reported errors. The peers hold one set of 13 registers, which
// RegisterValues builds and Definitions describes, and DECODED_SET is the text expected from
// reading it. TMaster owns the communication object and the interpreter and repeats ProcessCmd
// until a command ends. A peer must be given its end of the line or its port before the master can
// get an answer, so the first command of a test is retried.
constexpr uint16_t INPUT_BASE = 30001;
constexpr uint16_t HOLDING_BASE = 40001;
constexpr int NUM_REGS = 13;

// U16, S32, U32, FLOAT ABCD, FLOAT CDAB, U64 — the same values as ModbusPeerServer.py.
std::vector<uint16_t> RegisterValues()
{
    std::vector<uint16_t> a{12345};
    auto Push32 = [&a](uint32_t u) {
        a.push_back(static_cast<uint16_t>(u >> 16));
        a.push_back(static_cast<uint16_t>(u & 0xFFFF));
    };
    // As a bit pattern this is FFFE1DC0, so the registers hold 65534 and 7616, high word first.
    Push32(static_cast<uint32_t>(-123456));
    Push32(3000000000u);
    float f = 12.5f;
    uint32_t u = 0;
    // memcpy takes over the bits of the float unchanged; a cast would convert 12.5 to the integer
    // 12.
    std::memcpy(&u, &f, 4);
    Push32(u);
    f = -3.25f;
    std::memcpy(&u, &f, 4);
    a.push_back(static_cast<uint16_t>(u & 0xFFFF));  // CDAB: low word first
    a.push_back(static_cast<uint16_t>(u >> 16));
    const uint64_t u64 = 0x0123456789ABCDEFull;
    // Highest word first: i = 3 shifts by 48 and gives 0123, i = 0 gives CDEF.
    for (int i = 3; i >= 0; --i) a.push_back(static_cast<uint16_t>(u64 >> (16 * i)));
    return a;
}

const char* const DECODED_SET = "12345, -123456, 3000000000, 12.5, -3.25, 81985529216486895";

std::vector<TModbusRTU_RegisterDef> Definitions(uint16_t uBase)
{
    // Each offset is the first register of its value: one for the U16, then two each for the
    // 32-bit values, which puts the U64 at 9 to 12. The order and widths must match
    // RegisterValues, or the values decode from the wrong words.
    const struct {
        uint16_t uOff;
        uint8_t uType;
        const char* sOrder;
    } aDefs[] = {{0, enU16, ""}, {1, enS32, ""}, {3, enU32, "ABCD"}, {5, enMB_FLOAT, ""}, {7, enMB_FLOAT, "CDAB"},
                 {9, enU64, "ABCDEFGH"}};
    std::vector<TModbusRTU_RegisterDef> a;
    for (const auto& d : aDefs) {
        TModbusRTU_RegisterDef r;
        r.uRegAddr = static_cast<uint16_t>(uBase + d.uOff);
        r.uDataType = d.uType;
        r.sByteOrder = d.sOrder;
        r.iMultiplikator = 1;
        a.push_back(r);
    }
    return a;
}

using TChild = peers::Child;

// libmodbus RTU slave 1 with the register set at 30001 (input) and 40001 (holding).
class TLibmodbusSlave {
public:
    // Each early return leaves bRun false, which Ok() reports, and the destructor copes with
    // whatever was created up to that point.
    explicit TLibmodbusSlave(const std::string& sPath)
    {
        ctx = modbus_new_rtu(sPath.c_str(), 19200, 'N', 8, 1);
        if (!ctx) return;
        modbus_set_slave(ctx, 1);
        if (modbus_connect(ctx) != 0) return;
        // No coils and no discrete inputs, only the two register ranges. They start at 40001 and
        // 30001 as literal addresses, so a request must carry 9C41 or 7531 and not an offset from
        // zero.
        map = modbus_mapping_new_start_address(0, 0, 0, 0, HOLDING_BASE, NUM_REGS, INPUT_BASE, NUM_REGS);
        if (!map) return;
        const auto aValues = RegisterValues();
        for (int i = 0; i < NUM_REGS; ++i) {
            map->tab_registers[i] = aValues[static_cast<size_t>(i)];
            map->tab_input_registers[i] = aValues[static_cast<size_t>(i)];
        }
        // Must be set before the thread starts, because Loop would otherwise see false and return
        // at once.
        bRun = true;
        t = std::thread([this] { Loop(); });
    }
    ~TLibmodbusSlave()
    {
        // The thread has to be stopped and joined before the mapping and the context are freed,
        // since Loop uses both.
        bRun = false;
        if (t.joinable()) t.join();
        if (map) modbus_mapping_free(map);
        if (ctx) {
            modbus_close(ctx);
            modbus_free(ctx);
        }
    }
    bool Ok() const { return bRun; }
    uint16_t Holding(int i)
    {
        // Loop changes the registers under the same lock when it answers a write. The index counts
        // from the start of the holding range, so 0 is register 40001.
        std::lock_guard<std::mutex> l(m);
        return map->tab_registers[i];
    }

private:
    void Loop()
    {
        uint8_t aReq[MODBUS_RTU_MAX_ADU_LENGTH];
        while (bRun) {
            pollfd p{modbus_get_socket(ctx), POLLIN, 0};
            // The short time-out brings the loop back to bRun at least every 20 ms while the line
            // is idle, so the destructor does not wait for a request.
            if (poll(&p, 1, 20) <= 0) continue;
            const int rc = modbus_receive(ctx, aReq);
            if (rc <= 0) continue;  // another slave's request, or a broken frame
            std::lock_guard<std::mutex> l(m);
            modbus_reply(ctx, aReq, rc, map);
        }
    }
    modbus_t* ctx = nullptr;
    modbus_mapping_t* map = nullptr;
    std::atomic<bool> bRun{false};
    std::thread t;
    std::mutex m;
};

struct TResult {
    TProcessResult iRet = RET_VAL_SUCCESS;
    int32_t iError = 0;
    std::string sSendData;  // description of the answer
    std::string sPara;
    std::string sResult;
};

// An interpreter on a communication object.
class TMaster {
public:
    // Opens the port at once and keeps the result in iOpen for the test to check. A COM number
    // must therefore be mapped before the object is built. Com is declared before Ip, so the
    // interpreter that was given its address is destroyed first.
    TMaster(const std::string& sInterface, const char* sInterpreter)
        : Com(sInterface, "COM-Object", 1000)
    {
        Settings.sInterpreter = sInterpreter;
        Settings.iTimeoutRead = 500;
        Settings.iTimeoutWrite = 500;
        iOpen = Com.Open();
        Ip.Init(&Com, Settings);
    }
    TResult Run(const std::string& sCmd)
    {
        TResult r;
        // Clears the state of the previous command, so that one TMaster can run several commands
        // in turn.
        Ip.Reset();
        uint32_t cStart = 0;
        const uint32_t uBegin = TickCount();
        for (;;) {
            std::string sSend, sReq, sAuto;
            r.iRet = Ip.ProcessCmd(sCmd, -1, false, false, sSend, sReq, sAuto, Settings, cStart);
            // The text is collected anew in each round and the last one that is not empty wins,
            // which leaves the description of the answer and not that of the request.
            if (!sSend.empty()) r.sSendData = sSend;
            if (r.iRet == RET_VAL_SUCCESS || r.iRet == RET_VAL_ERROR) break;
            // A command that never reaches a final state fails the test here instead of blocking
            // it.
            if (TickCount() - uBegin > 10000) {
                ADD_FAILURE() << sCmd << " did not finish";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        r.iError = Ip.GetError();
        r.sPara = Ip.GetParaResult();
        r.sResult = Ip.GetResult();
        return r;
    }
    // The peer may still be starting: repeat until the command succeeds.
    TResult RunUntilAnswered(const std::string& sCmd, int iTries = 60)
    {
        // With 60 tries the pauses alone add up to 12 seconds, and each failed try adds its own
        // time-outs. If no try succeeds, the last failed result is returned for the caller to
        // check.
        TResult r;
        for (int i = 0; i < iTries; ++i) {
            r = Run(sCmd);
            if (r.iError == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return r;
    }
    TMyComObject Com;
    TInterpreterSettings Settings;
    InterpreterClass Ip;
    int iOpen = -1;
};

std::string Decoded(const std::string& sDesc)
{
    const size_t u = sDesc.find("DecodedData=");
    // The marker is 12 characters long, and the 13th one subtracted is the closing parenthesis.
    // For " DecodedData=258)" u is 1 and the size 17, so 3 characters remain: 258. Text without
    // the marker comes back whole, so that a failed comparison shows it.
    return u == std::string::npos ? sDesc : sDesc.substr(u + 12, sDesc.size() - u - 13);
}

void MapCom(int iCom, const fs::path& Path)
{
    // Works on a copy of the current map and puts it back with one entry overridden, so the other
    // entries stay as they were.
    TPortMap Map = GetPortMap();
    Map.ApplyOverrides({{iCom, Path.string()}});
    SetPortMap(Map);
}

const fs::path PEER_SCRIPT = fs::path(VELMO_SOURCE_DIR) / "tests/integration/interpreter/ModbusPeerServer.py";

// ---------------------------------------------------------------------------------------------------------------

class ModbusRtuLibmodbus : public ::testing::Test {
protected:
    peers::SocatPair Pair;
    std::unique_ptr<TLibmodbusSlave> Slave;
    std::unique_ptr<TMaster> M;

    void SetUp() override
    {
        ASSERT_TRUE(Pair.bReady);
        Slave = std::make_unique<TLibmodbusSlave>(Pair.sB);
        ASSERT_TRUE(Slave->Ok());
        // The number must point to the master's end of the pair before TMaster opens it in the
        // next step.
        MapCom(241, Pair.sA);
        M = std::make_unique<TMaster>("COM241,19200,0,0,8,0,", "MODBUS RTU");
        ASSERT_EQ(M->iOpen, 0);
        // The input definitions come first, so indexes 0 to 5 are the input registers and 6 to 11
        // the holding registers.
        M->Settings.ModbusRTU.aRegisterDef = Definitions(INPUT_BASE);
        for (auto& d : Definitions(HOLDING_BASE)) M->Settings.ModbusRTU.aRegisterDef.push_back(d);
    }
    void TearDown() override
    {
        // Closes the master first and then the slave, both while the pty pair still exists.
        // reset() on an empty pointer does nothing, so this also holds after a SetUp that stopped
        // early.
        M.reset();
        Slave.reset();
    }
};

TEST_F(ModbusRtuLibmodbus, ReadsDecodeEveryTypeAndByteOrder)
{
    // The fields are slave, first register, function, register count and data, in hexadecimal:
    // 7531 is 30001 and 000D is 13.
    TResult r = M->RunUntilAnswered("01;7531;04;000D;;");  // input registers 30001..30013
    ASSERT_EQ(r.iError, 0) << r.sSendData;
    EXPECT_EQ(Decoded(r.sSendData), DECODED_SET);
    // 13 registers of two bytes each.
    EXPECT_EQ(r.sPara.size(), 26u);
    // Decoding also stores each value in its definition, in the field of its type, so the numbers
    // can be checked without going through text.
    const auto& aDefs = M->Settings.ModbusRTU.aRegisterDef;
    EXPECT_EQ(aDefs[1].S32_Val, -123456);
    EXPECT_FLOAT_EQ(aDefs[4].F32_Val, -3.25f);
    EXPECT_EQ(aDefs[5].U64_Val, 0x0123456789ABCDEFull);

    r = M->Run("01;9C41;03;000D;;");  // holding registers 40001..40013
    ASSERT_EQ(r.iError, 0) << r.sSendData;
    EXPECT_EQ(Decoded(r.sSendData), DECODED_SET);

    // Without definitions: 2 registers are one U32, 4 one U64, 3 three U16.
    M->Settings.ModbusRTU.aRegisterDef.clear();
    // 7532 is register 30002, the first word of the S32. Read as unsigned, FFFE1DC0 is 4294843840.
    EXPECT_EQ(Decoded(M->Run("01;7532;04;0002;;").sSendData), "4294843840");
    EXPECT_EQ(Decoded(M->Run("01;753A;04;0004;;").sSendData), "81985529216486895");
    EXPECT_EQ(Decoded(M->Run("01;7531;04;0003;;").sSendData), "12345, 65534, 7616");
}

TEST_F(ModbusRtuLibmodbus, WritesChangeTheSlavesRegisters)
{
    TResult r = M->RunUntilAnswered("01;9C41;06;0001;BEEF;");
    ASSERT_EQ(r.iError, 0) << r.sSendData;
    EXPECT_EQ(r.sSendData, " (MODBUS-RESPONSE: SlaveAddr=01 FctCode=06 RegAddr=9C41 RegData=BEEF)");
    EXPECT_EQ(Slave->Holding(0), 0xBEEF);

    // Function 10 is hexadecimal, the write of several registers. 9C43 lies two after 9C41, so the
    // data lands in Holding(2) and Holding(3).
    r = M->Run("01;9C43;10;0002;00010002;");
    ASSERT_EQ(r.iError, 0) << r.sSendData;
    EXPECT_EQ(r.sSendData, " (MODBUS-RESPONSE: SlaveAddr=01 FctCode=10 RegAddr=9C43 RegData=0002)");
    EXPECT_EQ(Slave->Holding(2), 1);
    EXPECT_EQ(Slave->Holding(3), 2);
    // And the interpreter reads back what it wrote.
    M->Settings.ModbusRTU.aRegisterDef.clear();
    // The words 0001 and 0002 form one U32: 65536 + 2.
    EXPECT_EQ(Decoded(M->Run("01;9C43;03;0002;;").sSendData), "65538");
}

TEST_F(ModbusRtuLibmodbus, IllegalAddressAndOtherSlave)
{
    // Proves that the slave is up, so the errors below come from the requests and not from a late
    // start.
    ASSERT_EQ(M->RunUntilAnswered("01;7531;04;0001;;").iError, 0);
    // Register 1 lies outside both ranges. The slave answers with the function code plus 80 hex,
    // 83 for function 03, and exception 2 for an illegal address.
    TResult r = M->Run("01;0001;03;0002;;");
    EXPECT_EQ(r.iRet, RET_VAL_ERROR);
    EXPECT_EQ(r.iError, ERROR_INTERPRETER_MODBUS_EXCEPTION);
    EXPECT_EQ(M->Ip.GetModbusError(), 2);
    EXPECT_EQ(r.sSendData, " (MODBUS-RESPONSE: SlaveAddr=01 FctCode=83) (MODBUS-EXCEPTION: 0x02)");

    // No slave on the line has address 2, so nothing answers and the read time-out ends the
    // command.
    r = M->Run("02;7531;04;0001;;");
    EXPECT_EQ(r.iRet, RET_VAL_ERROR);
    EXPECT_EQ(r.iError, ERROR_INTERPRETER_CMD_TIMEOUT);
    // The slave is still there (libmodbus takes the first frame after a foreign request for the foreign answer).
    EXPECT_EQ(M->RunUntilAnswered("01;7531;04;0001;;", 3).iError, 0);
}

// ---------------------------------------------------------------------------------------------------------------

int FreeTcpPort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, which getsockname then reads back. The socket is
    // closed before returning so that the server can bind the port; -1 means that no port was
    // found.
    a.sin_port = 0;
    socklen_t l = sizeof a;
    int iPort = -1;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &l) == 0)
        iPort = ntohs(a.sin_port);
    close(s);
    return iPort;
}

// Python with pymodbus can take many seconds to start on a loaded machine.
bool WaitForTcp(int iPort)
{
    // 600 tries with pauses of 100 ms give the server at least a minute. The connection that
    // succeeds is closed again without a request, as it only shows that the server is listening.
    for (int i = 0; i < 600; ++i) {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(iPort));
        const bool bOk = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(s);
        if (bOk) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

TEST(ModbusTcpPymodbus, ReadsWritesAndTransactionIds)
{
    const int iPort = FreeTcpPort();
    ASSERT_GT(iPort, 0);
    TChild Server({"/usr/bin/python3", PEER_SCRIPT.string(), "tcp", std::to_string(iPort)});
    ASSERT_TRUE(WaitForTcp(iPort));
    TMaster M("127.0.0.1," + std::to_string(iPort), "MODBUS OVER TCP/IP");
    M.Settings.ModbusRTU.aRegisterDef = Definitions(INPUT_BASE);

    // Over TCP the command starts with the transaction id and the protocol id, followed by the
    // same fields as for RTU.
    TResult r = M.RunUntilAnswered("1234;0000;01;7531;04;000D;;");
    ASSERT_EQ(r.iError, 0) << r.sSendData;
    EXPECT_EQ(Decoded(r.sSendData), DECODED_SET);
    // rfind with position 0 tests for a prefix. The length 001D is 29: unit, function and byte
    // count take one byte each, and 26 bytes of data follow.
    EXPECT_EQ(r.sSendData.rfind(" (MODBUS-RESPONSE: TransactionID=1234 ProtocolID=0000 Length=001D UnitID=01 "
                                "FctCode=04 ByteCnt=1A",
                                0),
              0u)
        << r.sSendData;
    // The raw answer begins with the transaction id of the request, 1234, as two bytes.
    EXPECT_EQ(r.sResult.substr(0, 2), std::string("\x12\x34"));

    r = M.Run("0002;0000;01;9C45;06;0001;0102;");
    ASSERT_EQ(r.iError, 0) << r.sSendData;
    EXPECT_EQ(r.sSendData, " (MODBUS-RESPONSE: TransactionID=0002 ProtocolID=0000 Length=0006 UnitID=01 "
                           "FctCode=06 RegAddr=9C45 RegData=0102)");
    M.Settings.ModbusRTU.aRegisterDef.clear();
    r = M.Run("0003;0000;01;9C45;03;0001;;");
    // The 0102 written just before, read back as a single U16: 256 + 2.
    EXPECT_EQ(Decoded(r.sSendData), "258");
    r = M.Run("0004;0000;01;9C41;10;0002;ABCD0001;");
    ASSERT_EQ(r.iError, 0) << r.sSendData;
    // ABCD0001 as one U32. The two registers were written by function 10 and are read back with
    // the high word first.
    EXPECT_EQ(Decoded(M.Run("0005;0000;01;9C41;03;0002;;").sSendData), "2882338817");
    // An address the server does not hold: exception 2.
    r = M.Run("0006;0000;01;0001;03;0001;;");
    EXPECT_EQ(r.iError, ERROR_INTERPRETER_MODBUS_EXCEPTION);
    EXPECT_EQ(M.Ip.GetModbusError(), 2);
}

TEST(ModbusRtuPymodbus, DeviceIdentificationObjects)
{
    {
        // The pair is declared first and therefore destroyed last, after the master and the server
        // that use its two ends.
        peers::SocatPair Pair;
        ASSERT_TRUE(Pair.bReady);
        TChild Server({"/usr/bin/python3", PEER_SCRIPT.string(), "rtu", Pair.sB});
        MapCom(242, Pair.sA);
        TMaster M("COM242,19200,0,0,8,0,", "MODBUS RTU");
        ASSERT_EQ(M.iOpen, 0);

        TResult r = M.RunUntilAnswered("01;0E01;2B;00;");  // basic identification
        ASSERT_EQ(r.iError, 0) << r.sSendData;
        EXPECT_NE(r.sSendData.find("ObjectId=00 ObjectLength=05 ObjectValue=Velmo ObjectId=01 ObjectLength=05 "
                                   "ObjectValue=NSX-7 ObjectId=02 ObjectLength=03 ObjectValue=1.2)"),
                  std::string::npos)
            << r.sSendData;
        TModbusDevIdStore Ids;
        M.Ip.GetModbusDevId(Ids.data());
        EXPECT_EQ(Ids[0].uObjStrValue, "Velmo");
        EXPECT_EQ(Ids[1].uObjStrValue, "NSX-7");
        EXPECT_EQ(Ids[2].uObjStrValue, "1.2");
        EXPECT_EQ(Ids[2].uObjLength, 3);

        // One specific object; the others stay.
        r = M.Run("01;0E04;2B;01;");
        // Read code 04 asks for a single object, here number 01, while 01 above asked for the
        // whole basic group starting at object 00.
        ASSERT_EQ(r.iError, 0) << r.sSendData;
        M.Ip.GetModbusDevId(Ids.data());
        EXPECT_EQ(Ids[1].uObjStrValue, "NSX-7");
        EXPECT_EQ(Ids[0].uObjStrValue, "Velmo");
        // The register set is there as well.
        M.Settings.ModbusRTU.aRegisterDef = Definitions(INPUT_BASE);
        r = M.Run("01;7531;04;000D;;");
        ASSERT_EQ(r.iError, 0) << r.sSendData;
        EXPECT_EQ(Decoded(r.sSendData), DECODED_SET);
    }
}

}  // namespace
}  // namespace velmo
