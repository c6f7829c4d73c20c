// VELMO commands and the device search end to end: the interpreter on one end of a socat pty pair, an independent
// scripted sensor (Python, written here) on the other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "../../unit/interpreter/InterpRig.h"
#include "support/Peers.h"

namespace velmo::test {
namespace {

namespace fs = std::filesystem;

// A NimboSensorUS with bus ID 03: software version, article number in two halves, type texts, a baud-rate
// setting that takes 0..7 only, an instantaneous-values telegram with XOR checksum in an STX/ETX frame, and a
// multi-line status answer.
const char* const SENSOR_PY = R"PY(
import os, sys, termios, tty, time
fd = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY)
tty.setraw(fd)
br = 5
def xor(s):
    x = 0
    for c in s: x ^= ord(c)
    return "%02X" % x
buf = b""
while True:
    try:
        d = os.read(fd, 256)
    except OSError:
        break
    if not d:
        break
    buf += d
    while b"\r" in buf:
        line, buf = buf.split(b"\r", 1)
        q = line.decode("latin-1")
        if len(q) < 4 or q[:2] not in ("03", "99"):
            continue
        name, para = q[2:4], q[4:]
        ans = None
        if name == "SV": ans = "!03SV142"
        elif name == "TA": ans = "!03TA" + ("73103" if para == "1" else "00000")
        elif name == "TT": ans = "!03TTNIMBO SENSOR US"
        elif name == "DT": ans = "!03DT4"
        elif name == "BR":
            if para.isdigit() and int(para) <= 7: br = int(para)
            ans = "!03BR%d" % br
        elif name == "TR":
            body = "!03TR 1.5;270;12.3"
            ans = "\x02" + body + "*" + xor(body) + "\x03"
        elif name == "ST":
            os.write(fd, b"!03ST line 1\r\n")
            time.sleep(0.03)
            os.write(fd, b"line 2\r\n")
            time.sleep(0.15)
            ans = "line 3\r\n\r"
        if ans is not None:
            os.write(fd, (ans + "\r").encode("latin-1"))
)PY";

// The socat pair: Host for the interpreter, the other end for the sensor script.
class SensorPair {
public:
    // Pair is declared ahead of Host, so its paths exist when Host is copied from sA. The
    // interpreter uses the sA end and the script opens sB.
    SensorPair() : Host(Pair.sA)
    {
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before Python is started with it.
        std::ofstream(Pair.Dir / "sensor.py") << SENSOR_PY;
        pSensor = std::make_unique<peers::Child>(
            std::vector<std::string>{"/usr/bin/python3", (Pair.Dir / "sensor.py").string(), Pair.sB});
        // The script sends no ready signal. The pause gives it time to open its end and set raw
        // mode before the first request arrives.
        SleepMs(300);
    }
    bool Ok() const { return Pair.bReady && pSensor->Running() && fs::exists(Host); }

private:
    peers::SocatPair Pair;

public:
    fs::path Host;

private:
    std::unique_ptr<peers::Child> pSensor;  // ends before the pair
};

// Binds one end of the pair to a COM number, opens it and runs commands through an interpreter. Ip
// holds the raw pointer from pCom, so it is declared after pCom and destroyed before it.
struct Client {
    explicit Client(const fs::path& Link, TInterpreterSettings s) : Settings(std::move(s))
    {
        iCom = NextComNo() + 60;
        // Starts from the map in force and adds one entry, so port mappings made elsewhere in the
        // test program survive.
        TPortMap Map = GetPortMap();
        Map.ApplyOverrides({{iCom, Link.string()}});
        SetPortMap(Map);
        pCom = std::make_unique<TMyComObject>("COM" + std::to_string(iCom) + ",19200,0,0,8,0,", "COM-Object", 1000);
        iOpen = pCom->Open();
        Ip.Init(pCom.get(), Settings);
    }
    // Drives one command to its end: ProcessCmd does a slice of the work per call and is repeated
    // until it reports success or error. After 30 s the loop gives up, and iRet then still holds
    // the last running state.
    TRunResult Run(const std::string& sCmd)
    {
        TRunResult r;
        Ip.Reset();
        // Declared outside the loop so that all passes of one command work on the same variable.
        uint32_t c = 0;
        const uint32_t uBegin = TickCount();
        do {
            std::string sSend, sReq, sAuto;
            r.iRet = Ip.ProcessCmd(sCmd, -1, false, false, sSend, sReq, sAuto, Settings, c);
            // The search reports its progress in pieces, one pass at a time. sAuto is new in each
            // pass, so the pieces are joined here.
            r.sAutoDetect += sAuto;
        } while (r.iRet != RET_VAL_SUCCESS && r.iRet != RET_VAL_ERROR && TickCount() - uBegin < 30000);
        r.iError = Ip.GetError();
        r.sPara = Ip.GetParaResult();
        return r;
    }
    int iCom = 0;
    int iOpen = -1;
    std::unique_ptr<TMyComObject> pCom;
    TInterpreterSettings Settings;
    InterpreterClass Ip;
};

TEST(VelmoResponder, CommandsSettingsTelegramAndMultiLine)
{
    SensorPair Pair;
    ASSERT_TRUE(Pair.Ok());
    TInterpreterSettings s = VelmoSettings();
    // The script drops requests that do not start with 03 or 99, so the answers below also show
    // that "3" goes out as the two digits 03.
    s.sIdentifikationsNummer = "3";
    s.iTimeoutRead = 500;
    s.iTimeoutWrite = 500;
    s.bSTX_ETX_Frame_4_InstValues = true;
    // The script puts a checksum on the TR answer alone. With a check on all answers, the plain
    // SV, BR and ST replies would fail.
    s.bChecksum4TeleOnly = true;
    s.sChecksumType = "XOR";
    s.cTrennzeichenPruefsumme = '*';
    s.sEndeKennungAntwortMultiLine = "#0D#0A#0D";
    Client C(Pair.Host, s);
    ASSERT_EQ(C.iOpen, 0);

    TRunResult r = C.Run("SV");
    EXPECT_EQ(r.iError, 0);
    EXPECT_EQ(r.sPara, "142");
    r = C.Run("BR6");
    EXPECT_EQ(r.iError, 0);
    // The script takes 0 to 7, so 9 leaves br at 6 and the answer is "!03BR6". The interpreter
    // sees that 6 is not the 9 it asked for, reports the error and still hands over the value read
    // back.
    r = C.Run("BR9");  // refused: the sensor keeps 6
    EXPECT_EQ(r.iError, ERROR_INTERPRETER_PARAMETER_COULD_NOT_BE_SET);
    EXPECT_EQ(r.sPara, "6");
    r = C.Run("TR");
    EXPECT_EQ(r.iError, 0);
    // the telegram: checksum checked and cut, frame content otherwise whole
    EXPECT_EQ(r.sPara, "!03TR 1.5;270;12.3");
    r = C.Run("ST");
    EXPECT_EQ(r.iError, 0);
    EXPECT_EQ(r.sPara, "!03ST line 1\r\nline 2\r\nline 3\r\n");
    // A command that brings its own two-digit ID is sent with that ID in place of the configured
    // 03.
    r = C.Run("07SV");  // nobody answers to 07
    EXPECT_EQ(r.iError, ERROR_INTERPRETER_CMD_TIMEOUT);
}

TEST(VelmoResponder, SearchFindsTheSensorWithItsOwnId)
{
    SensorPair Pair;
    ASSERT_TRUE(Pair.Ok());
    TInterpreterSettings s = VelmoSettings();
    // The script also listens to 99 but signs its answers with 03. The search therefore ends with
    // the wrong-ID error and yet delivers a full device block, which is checked field by field
    // below.
    s.sIdentifikationsNummer = "99";
    s.iTimeoutRead = 300;
    Client C(Pair.Host, s);
    ASSERT_EQ(C.iOpen, 0);
    // One rate keeps the search short and fixes the value expected in sBaudrate.
    C.Ip.SetBaudrates4AutoDetect({"19200"});
    const TRunResult r = C.Run(READER_CMD_AUTO_DEVICE_DETECTION);
    EXPECT_EQ(r.iError, ERROR_INTERPRETER_VELMO_WRONG_ID_NO);
    TAutoDetectDevPara Dev;
    std::string sBlock = r.sPara;
    Str2AutoDetectRes(sBlock, Dev);
    EXPECT_EQ(Dev.sName, "NIMBO SENSOR US WIND");
    // Joined from two answers: TA1 gives 73103 and the other TA request gives 00000. The ten
    // digits are then grouped as 7.3103.00.000, just as version 142 becomes 1.42.
    EXPECT_EQ(Dev.sArtNo, "7.3103.00.000");
    EXPECT_EQ(Dev.sSW_Version, "1.42");
    EXPECT_EQ(Dev.sId, "03");
    EXPECT_EQ(Dev.sTT, "NIMBO SENSOR US");
    EXPECT_EQ(Dev.sDT, "4");
    EXPECT_EQ(Dev.sBaudrate, "19200");
    EXPECT_EQ(Dev.sPort, "COM" + std::to_string(C.iCom));
    EXPECT_NE(r.sAutoDetect.find("AUTO-DETECTION: END"), std::string::npos);
}

}  // namespace
}  // namespace velmo::test
