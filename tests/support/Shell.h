// Test support: runs a shell command line (standard output and exit code), or a program as a child process with
// both output streams, bounded in time.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Pty.h"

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

struct TRun {
    int iExit = -1;     // -1: hung (killed) or ended by a signal
    int iSignal = 0;    // the signal that ended it, if any
    std::string sOut;
    std::string sErr;
};

struct TRunOptions {
    int iTimeoutS = 60;
    std::string sStdout;            // a file for standard output instead of the pipe (e.g. /dev/full)
    bool bStderrTerminal = false;   // standard error on a pty (a terminal) instead of a pipe
    long lAddressSpaceMb = 0;       // an address-space limit, so a run-away allocation fails instead of the machine
    int iSignal = 0;                // sent once: when sSignalWhen appears on stderr, or (sSignalWhen empty)
    std::string sSignalWhen;        //   after tSignalAfter
    std::chrono::milliseconds tSignalAfter{0};
    int iAsUser = -1;               // run as this user and group id (>= 0)
};

// Runs sBinary with aArgs (standard input /dev/null) and collects what it writes until it ends or the time-out
// kills it.
inline TRun RunProgram(const std::string& sBinary, const std::vector<std::string>& aArgs, const TRunOptions& Opt)
{
    int aOut[2], aErr[2];
    std::optional<TPty> ErrTerminal;
    if (pipe(aOut) != 0) return {};
    if (Opt.bStderrTerminal) {
        ErrTerminal.emplace(false);  // the terminal's default settings, as a user's terminal has them
        if (!ErrTerminal->Ok()) return {};
        aErr[0] = ErrTerminal->Master();
        aErr[1] = ErrTerminal->Slave();
    } else if (pipe(aErr) != 0) {
        return {};
    }
    std::string sBin = sBinary;
    std::vector<std::string> aCopy = aArgs;
    std::vector<char*> argv{sBin.data()};
    for (auto& s : aCopy) argv.push_back(s.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (!Opt.sStdout.empty()) {
            const int fd = open(Opt.sStdout.c_str(), O_WRONLY);
            dup2(fd, 1);
        } else {
            dup2(aOut[1], 1);
        }
        dup2(aErr[1], 2);
        const int fdNull = open("/dev/null", O_RDONLY);
        dup2(fdNull, 0);
        close(aOut[0]);
        close(aErr[0]);
        close(aOut[1]);
        if (Opt.iAsUser >= 0 && (setgroups(0, nullptr) != 0 || setgid(Opt.iAsUser) != 0 || setuid(Opt.iAsUser) != 0))
            _exit(126);
        if (Opt.lAddressSpaceMb > 0) {
#if defined(__SANITIZE_ADDRESS__)
            // AddressSanitizer reserves terabytes of shadow memory, which an address-space limit forbids; its own
            // allocation limit turns an unbounded allocation into an abort instead.
            const std::string sAsan = std::string(getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "") +
                                      ":max_allocation_size_mb=" + std::to_string(Opt.lAddressSpaceMb);
            setenv("ASAN_OPTIONS", sAsan.c_str(), 1);
#else
            const rlim_t uBytes = static_cast<rlim_t>(Opt.lAddressSpaceMb) << 20;
            const rlimit Lim{uBytes, uBytes};
            setrlimit(RLIMIT_AS, &Lim);
#endif
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(aOut[1]);
    if (Opt.bStderrTerminal)
        ErrTerminal->CloseSlave();
    else
        close(aErr[1]);
    TRun r;
    const auto tStart = std::chrono::steady_clock::now();
    const auto tEnd = tStart + std::chrono::seconds(Opt.iTimeoutS);
    bool bOutOpen = true, bErrOpen = true, bSignalled = false;
    while ((bOutOpen || bErrOpen) && std::chrono::steady_clock::now() < tEnd) {
        if (Opt.iSignal && !bSignalled && Opt.sSignalWhen.empty() &&
            std::chrono::steady_clock::now() - tStart > Opt.tSignalAfter) {
            kill(pid, Opt.iSignal);
            bSignalled = true;
        }
        pollfd p[2] = {{bOutOpen ? aOut[0] : -1, POLLIN, 0}, {bErrOpen ? aErr[0] : -1, POLLIN, 0}};
        if (poll(p, 2, 50) <= 0) continue;
        char a[4096];
        for (int i = 0; i < 2; ++i) {
            if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(p[i].fd, a, sizeof a);
            if (n <= 0) {  // a pty master reads EIO once the child has closed its side
                (i == 0 ? bOutOpen : bErrOpen) = false;
                continue;
            }
            (i == 0 ? r.sOut : r.sErr).append(a, static_cast<size_t>(n));
        }
        if (Opt.iSignal && !bSignalled && !Opt.sSignalWhen.empty() && r.sErr.find(Opt.sSignalWhen) != std::string::npos) {
            kill(pid, Opt.iSignal);
            bSignalled = true;
        }
    }
    int iStatus = 0;
    const bool bHung = bOutOpen || bErrOpen;
    if (bHung) kill(pid, SIGKILL);  // fails below
    waitpid(pid, &iStatus, 0);
    close(aOut[0]);
    if (!Opt.bStderrTerminal) close(aErr[0]);  // the terminal closes with its object
    r.iExit = (!bHung && WIFEXITED(iStatus)) ? WEXITSTATUS(iStatus) : -1;
    r.iSignal = WIFSIGNALED(iStatus) ? WTERMSIG(iStatus) : 0;
    return r;
}

#ifdef VELMO_CLI
// velmo of this build.
inline TRun RunCli(const std::vector<std::string>& aArgs, const TRunOptions& Opt)
{
    return RunProgram(VELMO_CLI, aArgs, Opt);
}

inline TRun RunCli(const std::vector<std::string>& aArgs, int iTimeoutS = 60, int iAsUser = -1)
{
    TRunOptions Opt;
    Opt.iTimeoutS = iTimeoutS;
    Opt.iAsUser = iAsUser;
    return RunProgram(VELMO_CLI, aArgs, Opt);
}
#endif

}  // namespace velmo::test
