// Test support: velmo-sim as a child process for the tests and benchmarks: its status line (the first line it
// writes), its TCP ports, and the pty links it makes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "Peers.h"

namespace velmo::test {

// The build's velmo-sim; outside the test tree (benchmarks) the program $VELMO_SIM names.
inline std::string SimBinary()
{
#ifdef VELMO_BINARY_DIR
    const std::string s = std::string(VELMO_BINARY_DIR) + "/velmo-sim";
    return std::filesystem::exists(s) ? s : std::string(VELMO_BINARY_DIR) + "/src/sim/velmo-sim";
#else
    const char* p = std::getenv("VELMO_SIM");
    return p ? p : "";
#endif
}

#ifdef VELMO_SOURCE_DIR
// A product data file (device definitions) of the source tree.
inline std::string DataFile(const std::string& s) { return std::string(VELMO_SOURCE_DIR) + "/data/" + s; }
#endif

// A private temporary folder per test.
inline std::string TempDir()
{
    // TMPDIR first: a run as another user has a folder of its own.
    const char* pTmp = getenv("TMPDIR");
    const std::string sBase = pTmp && *pTmp ? pTmp : "/tmp";
    std::string sTmpl = sBase + "/velmo-test-XXXXXX";
    const char* p = mkdtemp(sTmpl.data());
    return p ? p : sBase;
}

inline bool WaitForFile(const std::string& sPath, int iMs)
{
    return peers::WaitFor([&] { return std::filesystem::exists(sPath); }, iMs);
}

class TSim {
public:
    // Starts sBinary with aArgs, waits up to 5 s for its status line and up to 10 s for every path of aWaitFor.
    explicit TSim(const std::vector<std::string>& aArgs, const std::vector<std::string>& aWaitFor = {},
                  const std::string& sBinary = SimBinary())
    {
        int aOut[2];
        if (sBinary.empty() || pipe2(aOut, O_CLOEXEC) != 0) return;
        std::vector<std::string> aAll{sBinary};
        aAll.insert(aAll.end(), aArgs.begin(), aArgs.end());
        peers::TChildIo Io;
        Io.iStdout = aOut[1];
        pChild = std::make_unique<peers::Child>(aAll, Io);
        ::close(aOut[1]);
        iOut = aOut[0];
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (sStatus.find('\n') == std::string::npos && std::chrono::steady_clock::now() < tEnd) {
            pollfd p{iOut, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char a[4096];
            const ssize_t n = read(iOut, a, sizeof a);
            if (n <= 0) break;
            sStatus.append(a, static_cast<size_t>(n));
        }
        peers::WaitFor(
            [&] {
                for (const auto& s : aWaitFor)
                    if (!std::filesystem::exists(s)) return false;
                return true;
            },
            10000);
    }
    ~TSim() { Stop(); }
    TSim(const TSim&) = delete;
    TSim& operator=(const TSim&) = delete;

    // Ends it (SIGTERM) and returns its wait status.
    int Stop()
    {
        const int iStatus = pChild ? pChild->Kill() : -1;
        if (iOut >= 0) ::close(iOut), iOut = -1;
        return iStatus;
    }
    void Signal(int iSignal) const
    {
        if (pChild) pChild->Signal(iSignal);
    }
    const std::string& Status() const { return sStatus; }
    bool Running() const
    {
        return pChild && pChild->Running() && sStatus.find("\"running\"") != std::string::npos;
    }
    // The n-th TCP port of the status line (-1: none).
    int TcpPort(size_t n = 0) const
    {
        const std::regex Re("\"tcp\":([0-9]+)");
        size_t k = 0;
        for (auto It = std::sregex_iterator(sStatus.begin(), sStatus.end(), Re); It != std::sregex_iterator(); ++It, ++k)
            if (k == n) return std::stoi((*It)[1]);
        return -1;
    }

private:
    std::unique_ptr<peers::Child> pChild;
    int iOut = -1;
    std::string sStatus;
};

}  // namespace velmo::test
