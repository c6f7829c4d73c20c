// modbus_roundtrip_vs_libmodbus and modbus_terminal_vs_floor: reads of 10 holding registers from a libmodbus slave
// across the pacing relay at 19200 baud the way the terminal sends them (each handed to the command thread, which
// keeps the pause after a command; the front end woken when a command completes), against libmodbus' own master
// doing the same reads on the same relay in the same run plus that pause per read: 1000 reads without a pause, and
// 200 reads with the terminal's 20 ms.
//
//   bench_BenchModbus [READS]      (the relay program is named by VELMO_PACING_RELAY)
#include <modbus/modbus.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "interpreter/Interpreter.h"
#include "reader/ReaderThread.h"
#include "transport/ComObject.h"
#include "support/Peers.h"
#include "transport/PortMap.h"

using namespace velmo;
namespace fs = std::filesystem;

namespace {

constexpr int BAUD = 19200;
constexpr int NUM_REGS = 10;
// Ties the two halves of the terminal's addressing together: the port map entry and the COM string
// in TerminalReads are both built from this number, so they have to agree.
constexpr int COM_NO = 250;

std::unique_ptr<peers::Child> StartRelay(const std::string& sRelay, const fs::path& A, const fs::path& B)
{
    peers::TChildIo Io;
    Io.bQuiet = true;
    auto p = std::make_unique<peers::Child>(std::vector<std::string>{sRelay, std::to_string(BAUD), A.string(), B.string()}, Io);
    // The relay needs a moment to create its two line ends, and opening either path before it
    // exists would fail, so wait up to 5 s for both.
    peers::WaitFor([&] { return fs::exists(A) && fs::exists(B); }, 5000);
    return p;
}

// libmodbus slave 1 answering until stopped.
void Slave(const std::string& sPath, std::atomic<bool>& bRun, std::atomic<bool>& bReady)
{
    modbus_t* ctx = modbus_new_rtu(sPath.c_str(), BAUD, 'N', 8, 1);
    modbus_set_slave(ctx, 1);
    modbus_connect(ctx);
    // Only holding registers are mapped, because function 3 is the one request both contenders
    // send. They are filled with 1000 to 1009; neither reader compares the values.
    modbus_mapping_t* map = modbus_mapping_new(0, 0, NUM_REGS, 0);
    for (int i = 0; i < NUM_REGS; ++i) map->tab_registers[i] = static_cast<uint16_t>(1000 + i);
    // Set only once the line is open and the registers are filled, since main starts the first
    // timed read as soon as it sees this.
    bReady = true;
    uint8_t aReq[MODBUS_RTU_MAX_ADU_LENGTH];
    while (bRun) {
        pollfd p{modbus_get_socket(ctx), POLLIN, 0};
        // The 20 ms limit lets the loop look at bRun again on a quiet line, so the join in main
        // does not hang. A request ends the wait at once, so the limit adds nothing to a read's
        // time.
        if (poll(&p, 1, 20) <= 0) continue;
        const int rc = modbus_receive(ctx, aReq);
        // Only a received request is answered; an error or a frame to be ignored gives no positive
        // length and is dropped.
        if (rc > 0) modbus_reply(ctx, aReq, rc, map);
    }
    modbus_mapping_free(map);
    modbus_close(ctx);
    modbus_free(ctx);
}

double Seconds(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

constexpr int TERMINAL_READS = 200;
constexpr int TERMINAL_PAUSE_MS = 20;  // "Pause nach Kommando" of a device definition

// The terminal's path: each read handed over with ExecCmd, collected when the thread reports completion.
double TerminalReads(const fs::path& Master, int iReads, int32_t iPauseMs)
{
    TPortMap Map = GetPortMap();
    Map.ApplyOverrides({{COM_NO, Master.string()}});
    SetPortMap(Map);
    TMyComObject Com("COM" + std::to_string(COM_NO) + "," + std::to_string(BAUD) + ",0,0,8,0,", "COM-Object", 1000);
    if (Com.Open() != 0) return -1;
    TInterpreterSettings Settings;
    Settings.sInterpreter = "MODBUS RTU";
    Settings.iTimeoutRead = 500;
    Settings.iDelayTimeAfterCmd = iPauseMs;
    // Declared ahead of T because the completion callback holds references to these three: T is
    // destroyed first, and its thread has been waited for by then.
    std::mutex mtx;
    std::condition_variable cv;
    bool bDone = false;
    ReaderThread T;
    T.Init(Settings, &Com, "Device", nullptr, nullptr);
    T.SetCommandDoneNotify([&] {
        std::lock_guard<std::mutex> Lock(mtx);
        bDone = true;
        cv.notify_one();
    });
    T.Resume();
    const std::string sCmd = "01;0000;03;" + ModbusHex(NUM_REGS, 4) + ";;";
    double dSec = -1;
    // Opening the port and starting the thread stay outside the measured time.
    const auto t0 = std::chrono::steady_clock::now();
    int i = 0;
    for (; i < iReads; ++i) {
        TReaderCmd c;
        c.sCmd = sCmd;
        if (T.ExecCmd(c) != 0) break;
        int r = 0;
        // ExecCmd is called again with the same command until it returns 1, which means finished,
        // with the outcome in c.
        while (r != 1) {
            std::unique_lock<std::mutex> Lock(mtx);
            // Waiting on the flag rather than on the bare signal keeps a completion that arrives
            // before the wait begins from being missed. The 100 ms limit makes the loop ask
            // ExecCmd again even without a signal.
            cv.wait_for(Lock, std::chrono::milliseconds(100), [&] { return bDone; });
            bDone = false;
            // Released before ExecCmd so that the command thread can enter its callback, which
            // takes the same mutex.
            Lock.unlock();
            r = T.ExecCmd(c);
        }
        if (c.iError != 0) {
            std::fprintf(stderr, "terminal read %d failed: %d\n", i, c.iError);
            break;
        }
    }
    // Taken before the thread is shut down, so stopping it is not charged to the reads.
    if (i == iReads) dSec = Seconds(t0);
    T.Terminate();
    T.WaitFor();
    return dSec;
}

double LibmodbusReads(const fs::path& Master, int iReads)
{
    modbus_t* ctx = modbus_new_rtu(Master.c_str(), BAUD, 'N', 8, 1);
    modbus_set_slave(ctx, 1);
    if (modbus_connect(ctx) != 0) return -1;
    uint16_t a[NUM_REGS];
    // Started after the connect, as on the terminal's side, so both times cover reads alone.
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < iReads; ++i) {
        if (modbus_read_registers(ctx, 0, NUM_REGS, a) != NUM_REGS) {
            std::fprintf(stderr, "libmodbus read %d failed: %s\n", i, modbus_strerror(errno));
            modbus_close(ctx);
            modbus_free(ctx);
            return -1;
        }
    }
    const double d = Seconds(t0);
    modbus_close(ctx);
    modbus_free(ctx);
    return d;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* sRelay = std::getenv("VELMO_PACING_RELAY");
    if (!sRelay || !fs::exists(sRelay)) {
        std::fprintf(stderr, "%s: VELMO_PACING_RELAY must name the pacing relay program\n", argv[0]);
        return 2;
    }
    // At least 2, so that each round's half holds one read and the ratio has a divisor. An odd
    // count loses one: 7 gives two rounds of 3, and the printed count is 6.
    const int iReads = argc > 1 ? std::max(2, std::atoi(argv[1])) : 1000;
    char sTmpl[] = "/tmp/velmo-bench-modbus-XXXXXX";
    const fs::path Dir = mkdtemp(sTmpl);
    const fs::path Master = Dir / "master", SlavePath = Dir / "slave";
    const auto pRelay = StartRelay(sRelay, Master, SlavePath);
    std::atomic<bool> bRun{true}, bReady{false};
    std::thread tSlave(Slave, SlavePath.string(), std::ref(bRun), std::ref(bReady));
    while (!bReady) std::this_thread::sleep_for(std::chrono::milliseconds(5));

    // Half of each contender's reads before the other's, so that drift of the machine hits both alike.
    double dOurs = 0, dLib = 0;
    for (int iRound = 0; iRound < 2; ++iRound) {
        const double a = TerminalReads(Master, iReads / 2, 0);
        const double b = LibmodbusReads(Master, iReads / 2);
        if (a < 0 || b < 0) {
            // Both totals turn negative so that the paced runs are skipped, while the clean-up
            // below still happens before main returns 1.
            dOurs = dLib = -1;
            break;
        }
        dOurs += a;
        dLib += b;
    }
    double dTerm = -1, dTermLib = -1;
    if (dOurs >= 0) {
        dTerm = TerminalReads(Master, TERMINAL_READS, TERMINAL_PAUSE_MS);
        dTermLib = LibmodbusReads(Master, TERMINAL_READS);
    }
    bRun = false;
    // Joined before the relay is killed, because the slave uses its line until it leaves the loop.
    tSlave.join();
    pRelay->Kill();
    std::error_code ec;
    fs::remove_all(Dir, ec);
    if (dOurs < 0) return 1;
    // Bytes on the line at 10 bits each (start, 8 data, stop): a request has 8, an answer 5 plus 2
    // per register. For 10 registers that is 33 bytes or about 17.2 ms a read, so 1000 reads take
    // 17.19 s. Silent intervals between frames and the slave's own time are not in it.
    const double dWire = 2.0 * (iReads / 2) * (8 + 2 * NUM_REGS + 5) * 10.0 / BAUD;
    std::printf("command thread %.3f s, libmodbus %.3f s, wire %.3f s for %d reads without a pause\n", dOurs, dLib,
                dWire, 2 * (iReads / 2));
    std::printf("BENCH modbus_roundtrip_vs_libmodbus %.3f goal <=1.01 peer libmodbus master on the same relay\n",
                dOurs / dLib);
    if (dTerm < 0 || dTermLib < 0) return 1;
    // The pause is added by calculation, as libmodbus reads without one: 200 reads of 20 ms add 4
    // s to its measured time.
    const double dFloor = dTermLib + TERMINAL_READS * TERMINAL_PAUSE_MS / 1000.0;
    std::printf("terminal path %.3f s for %d reads, floor %.3f s (libmodbus %.3f s + %d ms pause each)\n", dTerm,
                TERMINAL_READS, dFloor, dTermLib, TERMINAL_PAUSE_MS);
    std::printf("BENCH modbus_terminal_vs_floor %.3f goal <=1.01 peer libmodbus + %d ms pause a read\n", dTerm / dFloor,
                TERMINAL_PAUSE_MS);
    return 0;
}
