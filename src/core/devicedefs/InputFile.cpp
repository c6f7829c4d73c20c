// Reading whole input files with a type and size check (see InputFile.h).
#include "devicedefs/InputFile.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmo {

namespace {

std::string Refusal(const std::filesystem::path& FileName, std::string sReason)
{
    return "cannot read " + FileName.string() + ": " + sReason;
}

std::string LowerFirst(std::string s)
{
    if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') s[0] = static_cast<char>(s[0] - 'A' + 'a');
    return s;
}

// The refusal for a file's status, or empty when it may be read.
std::string CheckStat(const std::filesystem::path& FileName, const struct stat& St, uintmax_t uMaxBytes)
{
    if (S_ISDIR(St.st_mode)) return Refusal(FileName, "is a directory");
    if (!S_ISREG(St.st_mode)) return Refusal(FileName, "not a regular file");
    if (static_cast<uintmax_t>(St.st_size) > uMaxBytes)
        return Refusal(FileName, "larger than " + std::to_string(uMaxBytes) + " bytes");
    return {};
}

}  // namespace

std::string InputFileErrorText(const std::filesystem::path& FileName, int iErrno)
{
    return Refusal(FileName, LowerFirst(strerror(iErrno)));
}

bool CheckInputFile(const std::filesystem::path& FileName, uintmax_t uMaxBytes, std::string& sError)
{
    sError.clear();
    struct stat St {};
    if (::stat(FileName.c_str(), &St) != 0) {
        sError = InputFileErrorText(FileName, errno);
        return false;
    }
    sError = CheckStat(FileName, St, uMaxBytes);
    return sError.empty();
}

bool ReadInputFile(const std::filesystem::path& FileName, uintmax_t uMaxBytes, std::string& sBytes,
                   std::string& sError)
{
    sBytes.clear();
    if (!CheckInputFile(FileName, uMaxBytes, sError)) return false;
    // Non-blocking, so that a file swapped for a FIFO between the check and the open cannot hang the reader.
    const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        sError = InputFileErrorText(FileName, errno);
        return false;
    }
    struct stat St {};
    if (::fstat(fd, &St) != 0) {
        sError = InputFileErrorText(FileName, errno);
    } else {
        sError = CheckStat(FileName, St, uMaxBytes);
    }
    if (sError.empty()) {
        sBytes.reserve(static_cast<size_t>(St.st_size));
        char aBuf[65536];
        for (;;) {
            const ssize_t n = ::read(fd, aBuf, sizeof aBuf);
            if (n < 0) {
                if (errno == EINTR) continue;
                sError = InputFileErrorText(FileName, errno);
                break;
            }
            if (n == 0) break;
            // A file whose size says little (it grows, or the system makes it up) still stops at the cap.
            if (sBytes.size() + static_cast<size_t>(n) > uMaxBytes) {
                sError = Refusal(FileName, "larger than " + std::to_string(uMaxBytes) + " bytes");
                break;
            }
            sBytes.append(aBuf, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    if (!sError.empty()) {
        sBytes.clear();
        sBytes.shrink_to_fit();
        return false;
    }
    return true;
}

}  // namespace velmo
