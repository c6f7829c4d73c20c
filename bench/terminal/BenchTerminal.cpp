// Terminal window benchmarks:
//   terminal_io_view_stall_ms: the traffic memo fed 1000 lines a second from another thread (as the command thread
//     writes them) for VELMO_BENCH_SECONDS (10), on a fixed schedule: the longest gap between two turns of the
//     event loop, or the longest the feeder fell behind its schedule because the view held it up, whichever is
//     longer. The lines due and the lines delivered are printed beside it; a view that keeps up delivers all.
//   terminal_command_latency_vs_floor: a command typed into the terminal until its answer is in the answer field,
//     across the pacing relay at 9600 baud, against the floor of the same exchange made by a bare client on the same
//     relay (wire time of command and answer plus the simulator's turnaround) plus the pause after a command.
//   idle_cpu_percent_gui: the whole process's CPU (percent of one core) while a terminal on a polled device and its
//     values window are open and polling once a second, the user doing nothing; every byte handed over alone (a UART
//     without FIFO, the worst case), and again (…_uart_fifo) with the relay handing bytes over as a UART receive
//     FIFO does.
//
//   bench_terminal   (VELMO_SIM names velmo-sim, VELMO_PACING_RELAY the relay program)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devicedefs/DeviceIni.h"
#include "terminal/TerminalWindow.h"
#include "support/Peers.h"
#include "support/Sim.h"
#include "transport/PortMap.h"

using namespace velmo;
using namespace velmo::gui;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int BAUD = 9600;
constexpr int COM_NO = 240;
constexpr int COMMANDS = 40;
constexpr int UART_FIFO_TRIGGER = 8;  // as the reader-thread benchmark's FIFO line

bool WaitFor(const fs::path& p)
{
    return peers::WaitFor([&] { return fs::exists(p); }, 5000);
}

double StallMs(int iSeconds)
{
    TTerminal_Form w(nullptr, nullptr, nullptr, {});
    w.show();
    TTerminalMemoView View(w.InputOutput_Memo);
    std::atomic<bool> bRun{true};
    const long iDue = long(iSeconds) * 1000;
    long iDelivered = 0;
    double dMaxLagMs = 0;
    std::thread Feeder([&] {
        const std::string sLine =
            "12:34:56: 00TR6 *0D* 23.4 45.6 1013.2 0.0 12.3 180 3.4 5.6 7.8 9.0 1.2 3.4 5.6 7.8 *4F";
        const auto tStart = Clock::now();
        const auto tEnd = tStart + std::chrono::seconds(iSeconds);
        // Delivered: shown by the end of the period plus the stall the goal allows.
        const auto tCount = tEnd + std::chrono::milliseconds(50);
        for (long i = 0; i < iDue; ++i) {
            // The schedule does not wait for the view: a line held up shows as lag, and the lines a slow view
            // could not take in time as lines missing at the end.
            const auto tDue = tStart + std::chrono::milliseconds(i);
            std::this_thread::sleep_until(tDue);
            dMaxLagMs = std::max(dMaxLagMs, std::chrono::duration<double, std::milli>(Clock::now() - tDue).count());
            View.AddLine(sLine);  // waits until the GUI thread has shown it, as the command thread does
            if (Clock::now() <= tCount) ++iDelivered;
        }
        bRun = false;
    });
    QElapsedTimer t;
    t.start();
    qint64 iLast = t.nsecsElapsed(), iMaxGap = 0;
    bool bStarted = false;
    QTimer Probe;
    Probe.setInterval(0);
    QObject::connect(&Probe, &QTimer::timeout, [&] {
        const qint64 iNow = t.nsecsElapsed();
        if (bStarted) iMaxGap = std::max(iMaxGap, iNow - iLast);
        bStarted = true;
        iLast = iNow;
        if (!bRun) QApplication::quit();
    });
    Probe.start();
    QApplication::exec();
    Feeder.join();
    std::fprintf(stderr, "lines due %ld, delivered %ld; longest event-loop gap %.2f ms, feeder behind by %.2f ms at most; "
                         "memo lines at the end: %d\n",
                 iDue, iDelivered, double(iMaxGap) / 1e6, dMaxLagMs, w.InputOutput_Memo->blockCount());
    std::printf("BENCH terminal_io_view_lines_delivered_ratio %.4f goal >=1 peer the lines due on the feeder's schedule\n",
                double(iDelivered) / double(iDue));
    return std::max(double(iMaxGap) / 1e6, dMaxLagMs);
}

// A bare client on the relay: the command out, the answer back to its CR.
double BareRoundTripMs(const fs::path& Link, const std::string& sCmd)
{
    const int fd = open(Link.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) return -1;
    double dSum = 0;
    for (int i = 0; i < COMMANDS; ++i) {
        const auto t0 = Clock::now();
        if (write(fd, sCmd.data(), sCmd.size()) != ssize_t(sCmd.size())) return -1;
        std::string sIn;
        // The answer may arrive in several pieces, so reading goes on until the last byte received
        // is a CR.
        while (sIn.empty() || sIn.back() != '\r') {
            pollfd p{fd, POLLIN, 0};
            // The two seconds apply to each wait for bytes, not to the whole answer; one silent
            // wait gives up the whole measurement with -1.
            if (poll(&p, 1, 2000) <= 0) {
                close(fd);
                return -1;
            }
            char a[256];
            const ssize_t n = read(fd, a, sizeof a);
            if (n > 0) sIn.append(a, size_t(n));
        }
        // Taken before the 30 ms rest, which therefore separates the exchanges without counting in
        // the mean.
        dSum += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    close(fd);
    return dSum / COMMANDS;
}

// The NIMBO sensor's definition among Defs (nullptr when the data folder lacks it).
const TIniDevice* NimboDefinition(const std::vector<TIniDevice>& Defs)
{
    for (const auto& d : Defs)
        if (d.FileName.filename() == "Velmo_7.3100_NimboSensorUS_NHTFB.ini") return &d;
    return nullptr;
}

// The terminal's record of the NIMBO sensor, id 03, on the benchmark's line.
TAutoDetectDevPara NimboOnTheLine(const TIniDevice* pDef)
{
    TAutoDetectDevPara Dev = MakeManualTerminalRecord("VELMO", "COM" + std::to_string(COM_NO), std::to_string(BAUD), 0,
                                                      0, 8, "", "");
    Dev.sId = "03";
    if (pDef) Dev.sName = pDef->sName;
    return Dev;
}

double TerminalLatencyMs(int32_t iDelayAfterCmd)
{
    const std::vector<TIniDevice> Defs = ReadDevCfgByIniFiles(std::string(VELMO_SOURCE_DIR) + "/data");
    const TIniDevice* pDef = NimboDefinition(Defs);
    const TAutoDetectDevPara Dev = NimboOnTheLine(pDef);
    TTerminal_Form w(nullptr, nullptr, nullptr, {});
    w.SetDeviceDetails(MakeTerminalDevice(Dev, pDef, true, 500, 500, iDelayAfterCmd));
    w.show();
    w.Disable_AutoInstValues_CheckBox->click();  // only typed commands on the line
    QElapsedTimer Settle;
    Settle.start();
    while (Settle.elapsed() < 1500) QApplication::processEvents(QEventLoop::AllEvents, 10);

    double dSum = 0;
    int iDone = 0;
    for (int i = 0; i < COMMANDS; ++i) {
        w.Cmd2Send_Edit->setText(QStringLiteral("03SV"));
        w.Answer_Edit->clear();
        const auto t0 = Clock::now();
        w.EnterPressed();
        QElapsedTimer Guard;
        Guard.start();
        while (w.Answer_Edit->text().isEmpty() && Guard.elapsed() < 3000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (w.Answer_Edit->text().isEmpty()) continue;
        dSum += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        ++iDone;
        while (w.Session().IsCommandPending()) QApplication::processEvents(QEventLoop::AllEvents, 5);
        QElapsedTimer Gap;
        Gap.start();
        while (Gap.elapsed() < 30) QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    w.done(0);
    return iDone ? dSum / iDone : -1;
}

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The terminal polling the device's values into its values window for iSeconds; percent of one core.
double IdleCpuPercent(int iSeconds)
{
    const std::vector<TIniDevice> Defs = ReadDevCfgByIniFiles(std::string(VELMO_SOURCE_DIR) + "/data");
    const TIniDevice* pDef = NimboDefinition(Defs);
    const TAutoDetectDevPara Dev = NimboOnTheLine(pDef);
    TTerminal_Form w(nullptr, nullptr, nullptr, {});
    w.SetDeviceDetails(MakeTerminalDevice(Dev, pDef, true));
    w.show();
    // The event loop turns as in the program, asleep until something happens.
    const auto Run = [](int iMs) {
        QEventLoop Loop;
        QTimer::singleShot(iMs, Qt::PreciseTimer, &Loop, &QEventLoop::quit);
        Loop.exec();
    };
    Run(2000);  // opened, first polls answered
    const double d0 = ProcessCpuSeconds();
    const auto t0 = Clock::now();
    Run(iSeconds * 1000);
    const double dWall = std::chrono::duration<double>(Clock::now() - t0).count();
    const double dCpu = ProcessCpuSeconds() - d0;
    std::fprintf(stderr, "terminal with values window polling: %.3f s CPU in %.1f s\n", dCpu, dWall);
    w.done(0);
    return 100.0 * dCpu / dWall;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication App(argc, argv);
    const char* sSim = std::getenv("VELMO_SIM");
    const char* sRelay = std::getenv("VELMO_PACING_RELAY");
    if (!sSim || !sRelay || !fs::exists(sSim) || !fs::exists(sRelay)) {
        std::fprintf(stderr, "bench_terminal: VELMO_SIM and VELMO_PACING_RELAY must name velmo-sim and the relay\n");
        return 2;
    }
    const char* sSeconds = std::getenv("VELMO_BENCH_SECONDS");
    const int iSeconds = sSeconds ? std::max(1, std::atoi(sSeconds)) : 10;

    char sTmpl[] = "/tmp/velmo-bench-terminal-XXXXXX";
    const fs::path Dir = mkdtemp(sTmpl);
    const fs::path SimPty = Dir / "sim", Link = Dir / "line";
    velmo::test::TSim Sim({"--device", std::string(VELMO_SOURCE_DIR) + "/data/Velmo_7.3100_NimboSensorUS_NHTFB.ini",
                           "--id", "3", "--baud", std::to_string(BAUD), "--pty", SimPty.string()},
                          {SimPty.string()}, sSim);
    if (!WaitFor(SimPty)) return 1;
    peers::TChildIo Quiet;
    Quiet.bQuiet = true;
    // The relay between the program's link and the simulator; iUartFifo > 0 hands bytes over as a receive FIFO.
    const auto StartRelay = [&](const fs::path& Line, int iUartFifo) {
        std::vector<std::string> aArgs{sRelay};
        if (iUartFifo > 0) aArgs.insert(aArgs.end(), {"--uart-fifo", std::to_string(iUartFifo)});
        aArgs.insert(aArgs.end(), {std::to_string(BAUD), "pty:" + Line.string(), "dev:" + SimPty.string()});
        auto p = std::make_unique<peers::Child>(aArgs, Quiet);
        if (!WaitFor(Line)) return std::unique_ptr<peers::Child>();
        SetPortMap(TPortMap({{COM_NO, Line.string()}}));
        return p;
    };
    auto Relay = StartRelay(Link, 0);
    if (!Relay) return 1;

    constexpr int32_t DELAY_AFTER_CMD = 20;
    const double dBare = BareRoundTripMs(Link, "03SV\r");
    const double dTerminal = TerminalLatencyMs(DELAY_AFTER_CMD);
    const double dIdle = IdleCpuPercent(10);
    Relay->Kill();
    Relay = StartRelay(Dir / "line-fifo", UART_FIFO_TRIGGER);
    if (!Relay) return 1;
    const double dIdleFifo = IdleCpuPercent(10);
    Relay->Kill();
    const double dStall = StallMs(iSeconds);
    Sim.Stop();
    fs::remove_all(Dir);

    const double dFloor = dBare + DELAY_AFTER_CMD;
    std::fprintf(stderr, "bare round trip %.2f ms, pause %d ms, terminal %.2f ms\n", dBare, DELAY_AFTER_CMD, dTerminal);
    std::printf("BENCH terminal_io_view_stall_ms %.2f goal <50 floor none (longest event-loop gap or feeder lag)\n", dStall);
    std::printf("BENCH terminal_command_latency_vs_floor %.3f goal <=1.2 floor bare client on the relay + %d ms pause\n",
                dBare > 0 && dTerminal > 0 ? dTerminal / dFloor : -1.0, DELAY_AFTER_CMD);
    std::printf("BENCH idle_cpu_percent_gui %.3f goal <0.5 floor none (whole process, terminal and values window "
                "polling; each byte handed over alone)\n",
                dIdle);
    std::printf("BENCH idle_cpu_percent_gui_uart_fifo %.3f goal <0.5 floor none (the same through a UART receive "
                "FIFO, trigger level %d)\n",
                dIdleFifo, UART_FIFO_TRIGGER);
    return 0;
}
