// Test support: run a check as a user who is not root. Root passes every permission and the exclusive mode of
// serial lines, so a check of what a user is refused runs in a child changed to nobody when the tests run as
// root, and right here otherwise.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace velmo::test {

inline constexpr uid_t NOBODY_ID = 65534;

// fn's text, or "child failed: ..." when the child could not change its user or did not end normally.
inline std::string AsNormalUser(const std::function<std::string()>& fn)
{
    if (geteuid() != 0) return fn();
    int aPipe[2];
    if (pipe(aPipe) != 0) return "child failed: no pipe";
    const pid_t pid = fork();
    if (pid < 0) return "child failed: no fork";
    if (pid == 0) {
        ::close(aPipe[0]);
        std::string s = setgroups(0, nullptr) == 0 && setgid(NOBODY_ID) == 0 && setuid(NOBODY_ID) == 0
                            ? fn()
                            : std::string("child failed: no user change");
        for (size_t u = 0; u < s.size();) {
            const ssize_t n = ::write(aPipe[1], s.data() + u, s.size() - u);
            if (n <= 0) break;
            u += static_cast<size_t>(n);
        }
        _exit(0);
    }
    ::close(aPipe[1]);
    std::string s;
    char a[4096];
    for (ssize_t n; (n = ::read(aPipe[0], a, sizeof a)) > 0;) s.append(a, static_cast<size_t>(n));
    ::close(aPipe[0]);
    int iStatus = 0;
    if (waitpid(pid, &iStatus, 0) != pid || !WIFEXITED(iStatus) || WEXITSTATUS(iStatus) != 0)
        return "child failed: " + s;
    return s;
}

}  // namespace velmo::test
