// xmodem_vs_lrzsz and xmodem_vs_wire: a 128 KiB image sent the way a firmware update sends it (the command thread
// running the transfer command over a communication object) to lrzsz's receiver across the pacing relay at 115200
// baud, against lrzsz's own sender sitting directly on the relay's other end in the same run, and against the floor
// of the line: the wire time of every byte that crossed it plus the receiver's turnaround (from the last byte of a
// packet delivered to it to its answer, the answer to the end of the transfer included), both from the relay's count
// and time stamps.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <algorithm>

#include <fcntl.h>

#include "reader/ReaderThread.h"
#include "transport/ComObject.h"
#include "transport/PortMap.h"
#include "support/Bytes.h"
#include "support/Peers.h"
#include "transport/Tick.h"
#include "../tools/RelayLine.h"

namespace {

using namespace velmo;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int BAUD = 115200;
constexpr size_t IMAGE_SIZE = 128 * 1024;  // the ratios do not depend on the size

std::unique_ptr<peers::Child> Spawn(const fs::path& Cwd, const std::vector<std::string>& aArgs, int iLine = -1)
{
    peers::TChildIo Io;
    Io.sDir = Cwd.string();
    Io.iStdin = Io.iStdout = iLine;
    return std::make_unique<peers::Child>(aArgs, Io);
}

bool WaitFile(const fs::path& P)
{
    return peers::WaitFor([&] { return fs::exists(P); }, 5000);
}

std::unique_ptr<peers::Child> StartRelay(const std::string& sRelay, const fs::path& A, const fs::path& B,
                                         const fs::path& Report)
{
    auto p = Spawn(fs::current_path(), {sRelay, "--report", Report.string(), std::to_string(BAUD), "pty:" + A.string(),
                                        "pty:" + B.string()});
    if (!WaitFile(A) || !WaitFile(B)) return nullptr;
    SleepMs(100);
    return p;
}

std::unique_ptr<peers::Child> StartReceiver(const fs::path& Dir, const fs::path& Tty, const std::string& sOut)
{
    return Spawn(Dir, {"socat", "GOPEN:" + Tty.string() + ",raw,echo=0", "EXEC:rx -c -b -q " + sOut});
}

// One transfer through the command thread; seconds from the receiver's start to the finished command, -1 on failure.
double RunOurs(const std::string& sRelay, const fs::path& Dir, const std::string& sImage, int iRun,
               tXMODEM_SEND_INFO& Info, velmo::bench::TRelayReport& Line)
{
    const fs::path A = Dir / ("a" + std::to_string(iRun)), B = Dir / ("b" + std::to_string(iRun));
    const fs::path Report = Dir / ("relay" + std::to_string(iRun) + ".txt");
    const auto pRel = StartRelay(sRelay, A, B, Report);
    if (!pRel) return -1;
    const int iCom = 240 + iRun;
    TPortMap Map = GetPortMap();
    Map.ApplyOverrides({{iCom, A.string()}});
    SetPortMap(Map);
    double dSec = -1;
    {
        TMyComObject Com("COM" + std::to_string(iCom) + "," + std::to_string(BAUD) + ",0,0,8,0,", "COM-Object", 1000);
        if (Com.Open() == 0) {
            TInterpreterSettings s;
            s.sInterpreter = "VELMO";
            ReaderThread T;
            T.Init(s, &Com, "Device", nullptr, nullptr);
            T.SetXmodemSendData(sImage);
            T.Resume();
            TReaderCmd c;
            c.sCmd = READER_CMD_XMODEM_SEND;
            const std::string sOut = "ours" + std::to_string(iRun) + ".bin";
            const auto t0 = Clock::now();
            const auto pRx = StartReceiver(Dir, B, sOut);
            // The front end's own poll (a firmware window's timer) does not pace the transfer: the thread does.
            bool bDone = false;
            while (!bDone && std::chrono::duration<double>(Clock::now() - t0).count() < 120) {
                bDone = T.ExecCmd(c) == 1;
                if (!bDone) SleepMs(1);
            }
            const double d = std::chrono::duration<double>(Clock::now() - t0).count();
            Info = T.GetXmodemSendInfo();
            T.Terminate();
            T.WaitFor();
            if (!pRx->WaitExit(10000)) pRx->Kill();
            if (bDone && c.iError == 0 && velmo::test::ReadFile(Dir / sOut) == sImage)
                dSec = d;
            else
                std::fprintf(stderr, "command-thread transfer failed (error %d)\n", c.iError);
        }
    }
    pRel->Kill();
    Line = velmo::bench::ReadRelayReport(Report.string());
    if (!Line.bOk) std::fprintf(stderr, "the relay gave no report\n");
    return Line.bOk ? dSec : -1;
}

// One transfer by lrzsz's sx on the same kind of line; seconds from the receiver's start to sx's end.
double RunTheirs(const std::string& sRelay, const fs::path& Dir, const std::string& sImage, int iRun)
{
    const fs::path A = Dir / ("a" + std::to_string(iRun)), B = Dir / ("b" + std::to_string(iRun));
    const auto pRel = StartRelay(sRelay, A, B, Dir / ("relay" + std::to_string(iRun) + ".txt"));
    if (!pRel) return -1;
    // sx straight on the line (stdin and stdout the relay's pty), as a technician would run it.
    const int iLine = open(A.c_str(), O_RDWR | O_NOCTTY);
    if (iLine < 0) return -1;
    const auto pSx = Spawn(Dir, {"sx", "-b", "-q", "image.bin"}, iLine);
    close(iLine);
    SleepMs(300);
    const std::string sOut = "theirs" + std::to_string(iRun) + ".bin";
    const auto t0 = Clock::now();
    const auto pRx = StartReceiver(Dir, B, sOut);
    const bool bSxDone = pSx->WaitExit(120000);
    const double d = std::chrono::duration<double>(Clock::now() - t0).count();
    if (!pRx->WaitExit(10000)) pRx->Kill();
    if (!bSxDone) pSx->Kill();
    pRel->Kill();
    if (!bSxDone || velmo::test::ReadFile(Dir / sOut) != sImage) {
        std::fprintf(stderr, "lrzsz transfer failed\n");
        return -1;
    }
    return d;
}

}  // namespace

int main()
{
    const std::string sRelay = velmo::bench::RelayProgram();
    if (sRelay.empty()) return 1;
    const fs::path Dir = fs::temp_directory_path() / ("velmo-bench-xmodem-" + std::to_string(getpid()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    const std::string sImage = velmo::test::PatternText(IMAGE_SIZE);
    velmo::test::WriteFile(Dir / "image.bin", sImage);

    // Interleaved rounds, best of each: a shared machine's load then hits both contenders alike.
    constexpr int ROUNDS = 2;
    double dOurs = 1e9, dTheirs = 1e9, dVsFloor = 1e9;
    tXMODEM_SEND_INFO Info;
    for (int i = 0; i < ROUNDS; ++i) {
        velmo::bench::TRelayReport Line;
        const double a = RunOurs(sRelay, Dir, sImage, 2 * i, Info, Line);
        const double b = RunTheirs(sRelay, Dir, sImage, 2 * i + 1);
        if (a < 0 || b < 0) return 1;
        // Our side's time on the line: from our first byte to the last answer delivered to us.
        // The receiver waits a second before it acknowledges the end of the transfer, for every sender alike: that
        // answer counts as its turnaround too, unless packets were sent again (then a late answer may be the
        // receiver's time-out, which our sender caused).
        const double dLate = Info.iNumRetries == 0 ? Line.adLate[1] : 0.0;
        const double dWire = Line.WireSeconds(BAUD), dFloor = dWire + Line.adTurnaround[1] + dLate;
        std::printf("round %d: command thread %.3f s (on the line %.3f s), lrzsz sx %.3f s; floor %.3f s = wire %.3f s "
                    "+ receiver turnaround %.3f s (%llu answers) + %.3f s (%llu answers after more than 0.5 s); our "
                    "turnaround %.3f s (%llu answers, %.0f us each)\n",
                    i + 1, a, Line.dSpan, b, dFloor, dWire, Line.adTurnaround[1], Line.auAnswers[1], dLate,
                    Line.auLate[1], Line.adTurnaround[0], Line.auAnswers[0],
                    Line.auAnswers[0] ? 1e6 * Line.adTurnaround[0] / double(Line.auAnswers[0]) : 0.0);
        dOurs = std::min(dOurs, a);
        dTheirs = std::min(dTheirs, b);
        dVsFloor = std::min(dVsFloor, Line.dSpan / dFloor);
    }
    std::error_code ec;
    fs::remove_all(Dir, ec);

    std::printf("command thread %.3f s (%d packets, %d sent again), lrzsz sx %.3f s (128 KiB at %d baud)\n", dOurs,
                Info.iActPacket, Info.iNumRetries, dTheirs, BAUD);
    std::printf("BENCH xmodem_vs_lrzsz %.3f goal <=1.01 peer lrzsz sx on the same relay\n", dOurs / dTheirs);
    std::printf("BENCH xmodem_vs_wire %.3f goal <=1.05 floor wire time + receiver turnaround (relay)\n", dVsFloor);
    return 0;
}
