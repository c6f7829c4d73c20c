// A pacing relay line for the benchmarks that drive it from inside their own process: the relay between two pty
// links in a temporary folder of its own (removed with the object), and the CPU clock of named threads.
#pragma once

#include <dirent.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/Peers.h"
#include "RelayReport.h"

namespace velmo::bench {

// The relay program that run.sh names in VELMO_PACING_RELAY; "" (said on stderr) when it is missing.
inline std::string RelayProgram()
{
    const char* p = std::getenv("VELMO_PACING_RELAY");
    if (!p || !std::filesystem::exists(p)) {
        std::fprintf(stderr, "set VELMO_PACING_RELAY to the pacing relay program\n");
        return {};
    }
    return p;
}

// Nanoseconds on CPU of the threads of this process named sName.
inline uint64_t ThreadCpuNs(const std::string& sName)
{
    uint64_t u = 0;
    DIR* d = opendir("/proc/self/task");
    if (!d) return 0;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        const std::string sDir = std::string("/proc/self/task/") + e->d_name;
        std::ifstream fComm(sDir + "/comm");
        std::string sComm;
        std::getline(fComm, sComm);
        if (sComm != sName) continue;
        std::ifstream fSched(sDir + "/schedstat");
        uint64_t uRun = 0;
        fSched >> uRun;
        u += uRun;
    }
    closedir(d);
    return u;
}

// The relay at iBaud between Line() (the program's end) and Peer() (the device's end); iUartFifo > 0 hands bytes
// over the way a UART with a receive FIFO of that trigger level does (see the relay's usage).
class TRelayLine {
public:
    TRelayLine(const std::string& sRelay, int iBaud, int iUartFifo = 0)
    {
        std::string sTemplate = (std::filesystem::temp_directory_path() / "velmo-bench-line-XXXXXX").string();
        if (!mkdtemp(sTemplate.data())) return;
        Dir = sTemplate;
        std::vector<std::string> aArgs = {sRelay, "--report", (Dir / "relay.txt").string()};
        if (iUartFifo > 0) aArgs.insert(aArgs.end(), {"--uart-fifo", std::to_string(iUartFifo)});
        aArgs.insert(aArgs.end(), {std::to_string(iBaud), "pty:" + Line().string(), "pty:" + Peer().string()});
        peers::TChildIo Quiet;
        Quiet.bQuiet = true;
        pRelay = std::make_unique<peers::Child>(aArgs, Quiet);
        bOk = peers::WaitFor([&] { return std::filesystem::exists(Line()) && std::filesystem::exists(Peer()); },
                             5000);
    }
    ~TRelayLine()
    {
        pRelay.reset();
        std::error_code ec;
        if (!Dir.empty()) std::filesystem::remove_all(Dir, ec);
    }
    TRelayLine(const TRelayLine&) = delete;
    TRelayLine& operator=(const TRelayLine&) = delete;

    bool Ok() const { return bOk; }
    std::filesystem::path Line() const { return Dir / "line"; }
    std::filesystem::path Peer() const { return Dir / "device"; }
    // Ends the relay and reads what it reports.
    TRelayReport Stop()
    {
        if (pRelay) pRelay->Kill();
        return ReadRelayReport((Dir / "relay.txt").string());
    }

private:
    std::filesystem::path Dir;
    std::unique_ptr<peers::Child> pRelay;
    bool bOk = false;
};

}  // namespace velmo::bench
