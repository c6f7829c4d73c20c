// Runs velmo as a child process for the end-to-end tests: its exit code and both output streams, bounded in time.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

struct TRun {
    int iExit = -1;     // -1: hung (killed) or ended by a signal
    int iSignal = 0;    // the signal that ended it, if any
    std::string sOut;
    std::string sErr;
};

struct TRunOptions {
    int iTimeoutS = 60;
    std::string sStdout;            // a file for standard output instead of the pipe (e.g. /dev/full)
    long lAddressSpaceMb = 0;       // an address-space limit, so a run-away allocation fails instead of the machine
    int iSignal = 0;                // sent once when sSignalWhen appears on stderr
    std::string sSignalWhen;
    int iAsUser = -1;               // run as this user and group id (>= 0)
};

inline TRun RunCli(const std::vector<std::string>& aArgs, const TRunOptions& Opt)
{
    int aOut[2], aErr[2];
    if (pipe(aOut) != 0 || pipe(aErr) != 0) return {};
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
        std::vector<std::string> aCopy = aArgs;
        std::string sBin = VELMO_CLI;
        std::vector<char*> argv{sBin.data()};
        for (auto& s : aCopy) argv.push_back(s.data());
        argv.push_back(nullptr);
        execv(sBin.c_str(), argv.data());
        _exit(127);
    }
    close(aOut[1]);
    close(aErr[1]);
    TRun r;
    const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(Opt.iTimeoutS);
    bool bOutOpen = true, bErrOpen = true, bSignalled = false;
    while ((bOutOpen || bErrOpen) && std::chrono::steady_clock::now() < End) {
        pollfd p[2] = {{bOutOpen ? aOut[0] : -1, POLLIN, 0}, {bErrOpen ? aErr[0] : -1, POLLIN, 0}};
        if (poll(p, 2, 100) <= 0) continue;
        char a[4096];
        for (int i = 0; i < 2; ++i) {
            if (!(p[i].revents & (POLLIN | POLLHUP))) continue;
            const ssize_t n = read(p[i].fd, a, sizeof a);
            if (n <= 0) {
                (i == 0 ? bOutOpen : bErrOpen) = false;
                continue;
            }
            (i == 0 ? r.sOut : r.sErr).append(a, static_cast<size_t>(n));
        }
        if (Opt.iSignal && !bSignalled && r.sErr.find(Opt.sSignalWhen) != std::string::npos) {
            kill(pid, Opt.iSignal);
            bSignalled = true;
        }
    }
    int iStatus = 0;
    const bool bHung = bOutOpen || bErrOpen;
    if (bHung) kill(pid, SIGKILL);  // fails below
    waitpid(pid, &iStatus, 0);
    close(aOut[0]);
    close(aErr[0]);
    r.iExit = (!bHung && WIFEXITED(iStatus)) ? WEXITSTATUS(iStatus) : -1;
    r.iSignal = WIFSIGNALED(iStatus) ? WTERMSIG(iStatus) : 0;
    return r;
}

inline TRun RunCli(const std::vector<std::string>& aArgs, int iTimeoutS = 60, int iAsUser = -1)
{
    TRunOptions Opt;
    Opt.iTimeoutS = iTimeoutS;
    Opt.iAsUser = iAsUser;
    return RunCli(aArgs, Opt);
}
