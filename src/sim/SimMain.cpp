// velmo-sim: simulated Velmo devices on pseudo-terminals and 127.0.0.1 TCP ports for tests, demos and trainings.
//
//   velmo-sim [--status json|text] --device FILE [--id NN] [--baud N] [--framing 8N1] (--pty PATH | --tcp PORT)
//             [--mode velmo|modbus|rtu] [--kind sensor|logger|hc2|ascii] [--knx] [--faults LIST] [--bus NAME]
//             [--image FILE] [--config FILE] [--auto-restart]  [--device FILE ...]
//   velmo-sim --demo [--demo-dir DIR] [--tcp-port N] [--defs DIR] [--yes | --print-map]
//
// Every --device starts a group; the options after it belong to that device. Devices with the same --bus name or
// the same --pty path share one line (RS-485). SIGINT/SIGTERM end the program, SIGUSR1 power-cycles all devices.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SimBus.h"
#include "SimDemo.h"
#include "SimFactory.h"
#include "SimLine.h"

using namespace velmo;

namespace {

// The self-pipe between the signal handler and the poll loop: OnSignal writes the signal number
// into end 1, and the loop waits on end 0 like on any other descriptor. Both stay -1 until pipe2
// fills them, so that has to happen before a handler is installed.
int g_aSignalPipe[2] = {-1, -1};

// Runs in signal context, where touching the devices or using stdio could deadlock or corrupt
// their state. It therefore just passes the number on with write, which is async-signal-safe, and
// main acts on it between two polls.
void OnSignal(int iSig)
{
    char c = static_cast<char>(iSig);
    // The pipe is non-blocking, so a full pipe makes this write fail instead of hanging the
    // program inside the handler.
    ssize_t n = write(g_aSignalPipe[1], &c, 1);
    (void)n;
}

// One --device with the options that follow it. Setup goes to CreateSimDevice as it is; the other
// fields just decide which line the device is attached to.
struct TGroup {
    TSimDeviceSetup Setup;
    std::string sPty;
    // -1 means no --tcp was given. 0 cannot serve for that, because port 0 is a valid request for
    // a port chosen by the system.
    int iTcpPort = -1;
    std::string sBus;
};

// Goes to stdout when help was asked for (exit code 0) and to stderr after a wrong command line
// (exit code 2).
void Usage(FILE* f)
{
    std::fputs(
        "usage: velmo-sim [--status json|text] --device FILE [--id NN] [--baud N] [--framing 8N1]\n"
        "                 (--pty PATH | --tcp PORT) [--mode velmo|modbus|rtu] [--kind sensor|logger|hc2|ascii] [--knx]\n"
        "                 [--faults drop=N,corrupt=N[:POS],delay=MS,chunk=BYTES[:GAP],disconnect=BYTES,nokey]\n"
        "                 [--bus NAME] [--image FILE] [--config FILE] [--logger-store refuse|alter|badcrc|badlength]\n"
        "                 [--auto-restart] [--cal-input FILE] [--calibrator V1,V2]  [--device FILE ...]\n"
        "Each --device starts a device; devices with the same --bus or --pty share one line.\n"
        "SIGUSR1 restarts (power-cycles) every device; SIGINT/SIGTERM end the program. -h, --help: this text.\n"
        "--cal-input FILE: a logger's analogue inputs read the millivolts FILE holds (a reference source).\n"
        "--calibrator V1,V2: every analogue path of a logger reads V1, then V2 after each converter reading.\n",
        f);
    std::fputs(TSimDemo::Usage(), f);
}

// Takes a decimal number that fills the whole string: "12" passes, "12x" fails because pEnd stops
// at the x, and an overflow fails through errno. errno is cleared first because strtoll leaves an
// old value alone on success. v is written even when the result is false.
bool ToInt(const std::string& s, long long& v)
{
    char* pEnd = nullptr;
    errno = 0;
    v = std::strtoll(s.c_str(), &pEnd, 10);
    return !s.empty() && errno == 0 && *pEnd == '\0';
}

}  // namespace

// Runs in a fixed order: parse the options into groups, open the lines and create the devices,
// install the signal handlers, announce the lines, then poll until a signal ends it. Exit code 2
// stands for a wrong command line, 1 for a start that failed, 0 for a normal end.
int main(int argc, char** argv)
{
    // velmo-sim --demo: the demo devices, run through the same options as devices given one by one.
    TSimDemo Demo;
    const bool bDemo = TSimDemo::Requested(argc, argv);
    std::vector<std::string> aDemoArgs;
    std::vector<char*> aDemoArgv;
    if (bDemo) {
        std::string sError;
        if (!Demo.ParseOptions(argc, argv, sError)) return std::fprintf(stderr, "velmo-sim: %s\n", sError.c_str()), 2;
        aDemoArgs = Demo.DeviceArguments(sError);
        if (aDemoArgs.empty()) return std::fprintf(stderr, "velmo-sim: %s\n", sError.c_str()), 1;
        aDemoArgv.push_back(argv[0]);
        // These pointers lead into the strings of aDemoArgs, so that vector must stay alive and
        // unchanged while argv is in use. Both vectors are declared outside this block for that
        // reason.
        for (std::string& sArg : aDemoArgs) aDemoArgv.push_back(sArg.data());
        argc = static_cast<int>(aDemoArgv.size());
        // From here on the parser sees the generated arguments. The new array has no closing null
        // pointer, so loops over it must go by argc.
        argv = aDemoArgv.data();
    }
    std::vector<TGroup> aGroups;
    std::string sStatus = "json";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument as the value and moves i past it, which works because i is
        // captured by reference. The value is taken whatever it looks like, even if it starts with
        // dashes.
        auto Next = [&](std::string& sOut) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "velmo-sim: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            sOut = argv[++i];
        };
        // Returns the group the current option belongs to, the last one begun. The reference is
        // good until the next --device, since emplace_back may move the groups.
        auto NeedGroup = [&]() -> TGroup& {
            if (aGroups.empty()) {
                std::fprintf(stderr, "velmo-sim: %s before the first --device\n", a.c_str());
                std::exit(2);
            }
            return aGroups.back();
        };
        std::string v;
        long long n = 0;
        if (a == "-h" || a == "--help") {
            Usage(stdout);
            return 0;
        } else if (a == "--status") {
            // Applies to the whole program, so it needs no group and may stand before the first
            // --device.
            Next(sStatus);
            if (sStatus != "json" && sStatus != "text") {
                Usage(stderr);
                return 2;
            }
        } else if (a == "--device") {
            Next(v);
            // The same file given twice makes two separate groups and so two devices.
            aGroups.emplace_back();
            aGroups.back().Setup.Cfg.sFile = v;
        } else if (a == "--id") {
            Next(v);
            if (!ToInt(v, n) || n < 0 || n > 255) return std::fprintf(stderr, "velmo-sim: bad --id %s\n", v.c_str()), 2;
            NeedGroup().Setup.Cfg.iId = static_cast<int>(n);
        } else if (a == "--baud") {
            Next(v);
            if (!ToInt(v, n) || n < 50 || n > 4000000)
                return std::fprintf(stderr, "velmo-sim: bad --baud %s\n", v.c_str()), 2;
            NeedGroup().Setup.Cfg.uBaud = static_cast<uint32_t>(n);
        } else if (a == "--framing") {
            Next(v);
            // The length is tested first so that the three index accesses stay inside the string.
            // They stand for data bits, parity and stop bits: "8N1" passes, "9N1" and "8N" do not.
            if (v.size() != 3 || (v[0] != '7' && v[0] != '8') || std::strchr("NEOMS", v[1]) == nullptr ||
                (v[2] != '1' && v[2] != '2'))
                return std::fprintf(stderr, "velmo-sim: bad --framing %s (e.g. 8N1)\n", v.c_str()), 2;
            NeedGroup().Setup.Cfg.sFraming = v;
        } else if (a == "--pty") {
            Next(v);
            NeedGroup().sPty = v;
        } else if (a == "--tcp") {
            Next(v);
            if (!ToInt(v, n) || n < 0 || n > 65535) return std::fprintf(stderr, "velmo-sim: bad --tcp %s\n", v.c_str()), 2;
            NeedGroup().iTcpPort = static_cast<int>(n);
        } else if (a == "--mode") {
            Next(v);
            // "modbus" and "rtu" both start a TSimVelmoDevice in Modbus mode. They differ on a TCP
            // line, where just "modbus" turns on the MBAP framing further down.
            if (v != "velmo" && v != "modbus" && v != "rtu")
                return std::fprintf(stderr, "velmo-sim: bad --mode %s\n", v.c_str()), 2;
            NeedGroup().Setup.Cfg.sMode = v;
        } else if (a == "--kind") {
            Next(v);
            NeedGroup().Setup.sKind = v;
        } else if (a == "--knx") {
            NeedGroup().Setup.bKnxGateway = true;
        } else if (a == "--faults") {
            Next(v);
            std::string sError;
            if (!ParseSimFaults(v, NeedGroup().Setup.Cfg.Faults, sError))
                return std::fprintf(stderr, "velmo-sim: %s\n", sError.c_str()), 2;
        } else if (a == "--bus") {
            Next(v);
            NeedGroup().sBus = v;
        } else if (a == "--image") {
            Next(v);
            NeedGroup().Setup.Cfg.sImagePath = v;
        } else if (a == "--config") {
            Next(v);
            NeedGroup().Setup.Cfg.sConfigFile = v;
        } else if (a == "--logger-store") {
            Next(v);
            if (v != "refuse" && v != "alter" && v != "badcrc" && v != "badlength")
                return std::fprintf(stderr, "velmo-sim: bad --logger-store %s (refuse, alter, badcrc or badlength)\n",
                                    v.c_str()),
                       2;
            NeedGroup().Setup.Cfg.sLoggerStore = v;
        } else if (a == "--cal-input") {
            Next(v);
            NeedGroup().Setup.Cfg.sCalInputFile = v;
        } else if (a == "--calibrator") {
            Next(v);
            const size_t uComma = v.find(',');
            char* pEnd1 = nullptr;
            char* pEnd2 = nullptr;
            // Without a comma uComma is npos, and npos + 1 wraps to 0. Unguarded, "5" would then
            // yield "5" for both halves and pass as a pair; the guard leaves s2 empty so that it
            // is refused.
            const std::string s1 = v.substr(0, uComma), s2 = uComma == std::string::npos ? "" : v.substr(uComma + 1);
            const double d1 = std::strtod(s1.c_str(), &pEnd1), d2 = std::strtod(s2.c_str(), &pEnd2);
            // The empty strings need their own test: strtod leaves the end pointer on the
            // terminator for them, which looks like a number read to its end.
            if (s1.empty() || s2.empty() || *pEnd1 || *pEnd2)
                return std::fprintf(stderr, "velmo-sim: bad --calibrator %s (V1,V2)\n", v.c_str()), 2;
            NeedGroup().Setup.Cfg.aCalibrator = {d1, d2};
        } else if (a == "--auto-restart") {
            NeedGroup().Setup.Cfg.bAutoRestart = true;
        } else {
            std::fprintf(stderr, "velmo-sim: unknown argument %s\n", a.c_str());
            Usage(stderr);
            return 2;
        }
    }
    if (aGroups.empty()) {
        Usage(stderr);
        return 2;
    }

    // Lines: by bus name, else by pty path or TCP port. A bus takes the line its first member names.
    std::map<std::string, std::string> aBusLine;  // bus name -> line key
    // A pass of its own, so that a bus member may stand on the command line before the device that
    // names the line. The count test lets the first one win; within one group a pty path goes
    // before a TCP port.
    for (const TGroup& G : aGroups)
        if (!G.sBus.empty() && (!G.sPty.empty() || G.iTcpPort >= 0) && !aBusLine.count(G.sBus))
            aBusLine[G.sBus] = G.sPty.empty() ? "tcp:" + std::to_string(G.iTcpPort) : "pty:" + G.sPty;
    std::map<std::string, size_t> aLineIndex;
    std::vector<std::unique_ptr<TSimBus>> aBuses;
    for (TGroup& G : aGroups) {
        std::string sKey;
        // The key decides who shares a line, for example "pty:/tmp/a" or "tcp:1502". Two devices
        // with --tcp 0 both get "tcp:0" and so share one listener.
        if (!G.sPty.empty()) sKey = "pty:" + G.sPty;
        else if (G.iTcpPort >= 0) sKey = "tcp:" + std::to_string(G.iTcpPort);
        if (!G.sBus.empty()) {
            auto It = aBusLine.find(G.sBus);
            if (It == aBusLine.end()) {
                std::fprintf(stderr, "velmo-sim: bus %s has no --pty or --tcp\n", G.sBus.c_str());
                return 2;
            }
            // A member that names no line takes over the one of its bus. Naming the same line
            // again is allowed, a different one is an error.
            if (!sKey.empty() && sKey != It->second) {
                std::fprintf(stderr, "velmo-sim: bus %s is on %s, not %s\n", G.sBus.c_str(), It->second.c_str(), sKey.c_str());
                return 2;
            }
            sKey = It->second;
        }
        if (sKey.empty()) {
            std::fprintf(stderr, "velmo-sim: %s needs --pty PATH or --tcp PORT\n", G.Setup.Cfg.sFile.c_str());
            return 2;
        }
        std::string sError;
        // The device is created before its line because a new pty starts at the rate of the first
        // device on it.
        std::unique_ptr<TSimDevice> Dev = CreateSimDevice(G.Setup, sError);
        if (!Dev) {
            std::fprintf(stderr, "velmo-sim: %s\n", sError.c_str());
            return 1;
        }
        auto It = aLineIndex.find(sKey);
        // The first device with a key opens the line and settles its start rate and framing; later
        // ones are just added to the bus.
        if (It == aLineIndex.end()) {
            std::unique_ptr<TSimLine> Line;
            bool bMbap = false;
            if (sKey.rfind("pty:", 0) == 0) {
                auto* pDev = dynamic_cast<TSimVelmoDevice*>(Dev.get());
                // substr(4) cuts off "pty:" or "tcp:", which are equally long. A device that is
                // not a TSimVelmoDevice starts its pty at 9600.
                Line = std::make_unique<TPtyLine>(sKey.substr(4), pDev ? pDev->CurrentBaud() : 9600);
            } else {
                Line = std::make_unique<TTcpLine>(static_cast<uint16_t>(std::stoi(sKey.substr(4))));
                bMbap = G.Setup.Cfg.sMode == "modbus";
            }
            if (!Line->Open(sError)) {
                std::fprintf(stderr, "velmo-sim: %s\n", sError.c_str());
                return 1;
            }
            aBuses.push_back(std::make_unique<TSimBus>(std::move(Line), bMbap));
            // Stores the position in aBuses rather than a pointer. Nothing is removed from aBuses,
            // so the position stays right.
            It = aLineIndex.emplace(sKey, aBuses.size() - 1).first;
        }
        aBuses[It->second]->AddDevice(std::move(Dev));
    }

    // Must come before the sigaction calls, or an early signal would be written to descriptor -1
    // and lost. O_NONBLOCK also lets the loop that empties the pipe come to an end.
    if (pipe2(g_aSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
    struct sigaction Sa {};
    Sa.sa_handler = OnSignal;
    sigemptyset(&Sa.sa_mask);
    sigaction(SIGINT, &Sa, nullptr);
    sigaction(SIGTERM, &Sa, nullptr);
    sigaction(SIGUSR1, &Sa, nullptr);
    sigaction(SIGHUP, &Sa, nullptr);  // a closed terminal ends the program like Ctrl+C
    // Writing to a socket whose client has gone then fails with an error instead of killing the
    // process.
    signal(SIGPIPE, SIG_IGN);

    // The status line tells the caller where everything is (TCP port 0 gets its real port here).
    if (bDemo) {
        int iTcpPort = 0;
        for (auto& B : aBuses)
            if (B->Line().IsTcp()) iTcpPort = static_cast<TTcpLine&>(B->Line()).Port();
        Demo.Announce(iTcpPort);
    } else if (sStatus == "json") {
        std::string s = "{\"velmo-sim\":\"running\",\"pid\":" + std::to_string(getpid()) + ",\"lines\":[";
        for (size_t b = 0; b < aBuses.size(); ++b) {
            TSimBus& Bus = *aBuses[b];
            s += b ? "," : "";
            if (Bus.Line().IsTcp()) {
                // IsTcp tells which of the two line classes is behind the base reference, so it
                // has to be asked before either cast.
                auto& L = static_cast<TTcpLine&>(Bus.Line());
                s += "{\"tcp\":" + std::to_string(L.Port()) + ",\"address\":\"127.0.0.1\",\"protocol\":\"" +
                     (Bus.Mbap() ? "modbus-tcp" : "raw") + "\"";
            } else {
                auto& L = static_cast<TPtyLine&>(Bus.Line());
                s += "{\"pty\":" + SimJsonString(L.Describe()) + ",\"slave\":" + SimJsonString(L.SlaveName());
            }
            s += ",\"devices\":[";
            for (size_t d = 0; d < Bus.Devices().size(); ++d) s += (d ? "," : "") + Bus.Devices()[d]->StatusJson();
            s += "]}";
        }
        std::printf("%s]}\n", s.c_str());
    } else {
        for (auto& B : aBuses)
            for (auto& D : B->Devices()) std::printf("velmo-sim: %s %s\n", B->Line().Describe().c_str(), D->StatusJson().c_str());
        std::printf("velmo-sim: running, pid %d\n", getpid());
    }
    // stdout is fully buffered when it goes into a pipe; without the flush, a program waiting for
    // the status line would not get it while the simulator runs.
    std::fflush(stdout);

    bool bRun = true;
    while (bRun) {
        // Built anew in every pass, because the descriptors of a line can change, for instance
        // when a TCP client comes or goes. Slot 0 is the signal pipe.
        std::vector<pollfd> aFds{{g_aSignalPipe[0], POLLIN, 0}};
        std::vector<size_t> aOwner{SIZE_MAX};
        for (size_t b = 0; b < aBuses.size(); ++b) {
            aBuses[b]->Line().CollectPollFds(aFds);
            // Keeps aOwner parallel to aFds: resize fills the entries just added with b. If bus 0
            // adds two descriptors and bus 1 adds one, aOwner is {SIZE_MAX, 0, 0, 1}.
            aOwner.resize(aFds.size(), b);
        }
        TSimTime Now = TSimClock::now();
        // Sleeps at most 50 ms, less if a bus has something due sooner, so OnTick keeps running on
        // an idle line.
        TSimTime Next = Now + std::chrono::milliseconds(50);
        for (auto& B : aBuses) Next = std::min(Next, B->NextDue());
        // A due time already past gives a negative difference. It is raised to 0 because poll
        // takes a negative timeout as "wait forever".
        int iTimeout = static_cast<int>(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(Next - Now).count()));
        int r = poll(aFds.data(), aFds.size(), iTimeout);
        // EINTR just means that a signal came in. The descriptors are skipped in this pass, and
        // the next poll finds the byte in the pipe.
        if (r < 0 && errno != EINTR) break;
        Now = TSimClock::now();
        for (size_t k = 0; r > 0 && k < aFds.size(); ++k) {
            if (!aFds[k].revents) continue;
            if (k == 0) {
                char c;
                // Empties the pipe, since several signals may have queued up. SIGUSR1 restarts the
                // devices; the other handled signals clear bRun, which takes effect once this pass
                // is done.
                while (read(g_aSignalPipe[0], &c, 1) == 1) {
                    if (c == SIGUSR1) for (auto& B : aBuses) B->RestartAll(Now);
                    else bRun = false;
                }
                continue;
            }
            std::string sIn;
            aBuses[aOwner[k]]->Line().Service(aFds[k], sIn);
            // An event need not bring bytes, so the bus hears nothing unless sIn was filled.
            if (!sIn.empty()) aBuses[aOwner[k]]->OnInput(sIn, Now);
        }
        // Runs after every poll, also after a plain timeout, because answers, boot loader polls
        // and automatic telegrams depend on time and not on input.
        for (auto& B : aBuses) B->OnTick(TSimClock::now());
    }
    for (auto& B : aBuses) B->Line().Close();
    if (bDemo) Demo.Finish();
    return 0;
}
