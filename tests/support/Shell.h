// Test support: runs a shell command line and collects its standard output and exit code.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace velmo::test {

struct TShellRun {
    int iExit = -1;  // -1: the shell could not be started or was ended by a signal
    std::string sOut;
};

inline TShellRun RunShellCommand(const std::string& sCmd)
{
    TShellRun r;
    FILE* f = popen(sCmd.c_str(), "r");
    if (!f) return r;
    char a[4096];
    for (size_t n; (n = fread(a, 1, sizeof a, f)) > 0;) r.sOut.append(a, n);
    const int iStatus = pclose(f);
    r.iExit = (iStatus != -1 && WIFEXITED(iStatus)) ? WEXITSTATUS(iStatus) : -1;
    return r;
}

// Standard output only.
inline std::string RunShell(const std::string& sCmd) { return RunShellCommand(sCmd).sOut; }

}  // namespace velmo::test
