// Safe file writing: exclusive temporary files, fsync, rename; exclusive numbered backups.
#include "devicedefs/SafeFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace velmo {

namespace {

// Writes files so that a name is never left showing half-written content after a reported failure.
// Two writers fill a temporary file in the target's own folder, sync it and only then give it the
// final name, one replacing a regular file and the other refusing a taken name. The exclusive
// writer opens its final name directly and steps through numbered names, and the backup maker
// links the source first and falls back on that writer. All of them report the reason of a failure
// through errno, so clean-up code saves and restores it.
constexpr int MAX_NUMBERED_NAMES = 100;

bool WriteAll(int fd, std::string_view s)
{
    // A write may take fewer bytes than asked, so the loop goes on from uDone. An interrupted call
    // is repeated, and a call that writes nothing becomes EIO, because errno would otherwise hold
    // a stale value. Empty input succeeds without any write.
    size_t uDone = 0;
    while (uDone < s.size()) {
        const ssize_t n = ::write(fd, s.data() + uDone, s.size() - uDone);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        uDone += static_cast<size_t>(n);
    }
    return true;
}

// Closes fd, and on failure removes sPath, keeping the first errno.
bool FinishFile(int fd, const std::string& sPath, bool bOk)
{
    // errno must be read before close and unlink, which may overwrite it. A close error counts
    // only when all went well before, since it can be the first report of a failed write.
    int iErr = bOk ? 0 : errno;
    if (::close(fd) != 0 && bOk) {
        iErr = errno;
        bOk = false;
    }
    if (!bOk) {
        ::unlink(sPath.c_str());
        errno = iErr;
    }
    return bOk;
}

void SyncFolder(const std::filesystem::path& Dir)
{
    // The rename itself reaches the disk only with its folder.
    const int fd = ::open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Syncing the folder is best effort: by now the file has its name, so a failure here doesn't
    // turn the caller's success into an error.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::filesystem::path FolderOf(const std::filesystem::path& FileName)
{
    // A bare name such as "a.cfg" has an empty parent path, which can't be opened as a folder, so
    // "." stands in.
    return FileName.has_parent_path() ? FileName.parent_path() : std::filesystem::path(".");
}

}  // namespace

std::string NumberedFileName(const std::string& sFileName, int iNumber)
{
    if (iNumber <= 0) return sFileName;
    const size_t uSlash = sFileName.find_last_of('/');
    const size_t uDot = sFileName.find_last_of('.');
    // A dot counts as an extension only after the last slash and not directly behind it. With
    // number 2, "/a/b.txt" gives "/a/b-2.txt", "/a.d/log" gives "/a.d/log-2" and "/a/.rc" gives
    // "/a/.rc-2".
    const bool bExt = uDot != std::string::npos && (uSlash == std::string::npos || uDot > uSlash + 1);
    const std::string sSuffix = "-" + std::to_string(iNumber);
    return bExt ? sFileName.substr(0, uDot) + sSuffix + sFileName.substr(uDot) : sFileName + sSuffix;
}

bool WriteFileSafely(const std::filesystem::path& FileName, std::string_view sBytes)
{
    if (FileName.empty() || !FileName.has_filename()) {
        errno = EINVAL;
        return false;
    }
    struct stat Old {};
    // lstat looks at the name itself, so a symlink is seen as a link and refused rather than
    // followed.
    const bool bExists = ::lstat(FileName.c_str(), &Old) == 0;
    if (bExists && !S_ISREG(Old.st_mode)) {
        errno = EEXIST;
        return false;
    }
    const std::filesystem::path Dir = FolderOf(FileName);
    // mkstemp opens with O_EXCL: a name planted by someone else is never written through.
    std::string sTmp = (Dir / ("." + FileName.filename().string() + ".XXXXXX")).string();
    // mkstemp replaces the six X characters inside sTmp, so sTmp holds the real name afterwards.
    // Using the target's folder keeps the later rename within one file system.
    const int fd = ::mkstemp(sTmp.data());
    if (fd < 0) return false;
    const mode_t uMode = bExists ? (Old.st_mode & 07777) : 0644;
    // mkstemp creates the file with mode 0600, so the mode is set explicitly, unaffected by the
    // umask. The sync comes before the rename, so the final name never points at content that was
    // not flushed.
    const bool bOk = WriteAll(fd, sBytes) && ::fchmod(fd, uMode) == 0 && ::fsync(fd) == 0;
    if (!FinishFile(fd, sTmp, bOk)) return false;
    if (::rename(sTmp.c_str(), FileName.c_str()) != 0) {
        const int iErr = errno;
        ::unlink(sTmp.c_str());
        errno = iErr;
        return false;
    }
    SyncFolder(Dir);
    return true;
}

bool CreateNewFileSafely(const std::filesystem::path& FileName, std::string_view sBytes)
{
    if (FileName.empty() || !FileName.has_filename()) {
        errno = EINVAL;
        return false;
    }
    const std::filesystem::path Dir = FolderOf(FileName);
    std::string sTmp = (Dir / ("." + FileName.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(sTmp.data());
    if (fd < 0) return false;
    const bool bOk = WriteAll(fd, sBytes) && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    if (!FinishFile(fd, sTmp, bOk)) return false;
    // link fails with EEXIST when the name is taken, which makes the check and the naming one
    // atomic step. After success the file has two names, and the unlink below drops the temporary
    // one.
    int iErr = ::link(sTmp.c_str(), FileName.c_str()) == 0 ? 0 : errno;
    if (iErr == EPERM || iErr == EOPNOTSUPP || iErr == EMLINK) {
        // This rename uses up the temporary name, so success returns without an unlink. On failure
        // its errno replaces that of link, so a taken name still reports EEXIST.
        if (::renameat2(AT_FDCWD, sTmp.c_str(), AT_FDCWD, FileName.c_str(), RENAME_NOREPLACE) == 0) {
            SyncFolder(Dir);
            return true;
        }
        iErr = errno;
    }
    ::unlink(sTmp.c_str());
    if (iErr != 0) {
        errno = iErr;
        return false;
    }
    SyncFolder(Dir);
    return true;
}

std::string CreateFileExclusively(const std::string& sFileName, std::string_view sBytes)
{
    for (int i = 0; i < MAX_NUMBERED_NAMES; ++i) {
        const std::string sPath = NumberedFileName(sFileName, i);
        // O_EXCL makes the name test and the creation one step. Only EEXIST moves on to the next
        // number; any other error would hit the other names as well and ends the search.
        const int fd = ::open(sPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return {};
        }
        if (!FinishFile(fd, sPath, WriteAll(fd, sBytes) && ::fsync(fd) == 0)) return {};
        SyncFolder(FolderOf(sPath));
        return sPath;
    }
    errno = EEXIST;
    return {};
}

std::string CreateBackupExclusively(const std::filesystem::path& Source, const std::string& sBackupName)
{
    // A hard link keeps the old content without copying it and, like O_EXCL, never replaces a name.
    for (int i = 0; i < MAX_NUMBERED_NAMES; ++i) {
        const std::string sPath = NumberedFileName(sBackupName, i);
        // The backup shares its data with Source until Source is replaced by a new file, as
        // WriteFileSafely does by renaming. Writing into Source in place would change the backup
        // too.
        if (::link(Source.c_str(), sPath.c_str()) == 0) {
            SyncFolder(FolderOf(sPath));
            return sPath;
        }
        if (errno == EEXIST) continue;
        // These four codes mean that a link is impossible here, though a copy may still work.
        // Others, such as a missing source, are returned to the caller in errno.
        if (errno != EPERM && errno != EOPNOTSUPP && errno != EXDEV && errno != EMLINK) return {};
        // No hard links here: copy the content into an exclusively created file.
        const int in = ::open(Source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (in < 0) return {};
        std::string sBytes;
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(in, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                const int iErr = errno;
                ::close(in);
                errno = iErr;
                return {};
            }
            if (n == 0) break;
            sBytes.append(buf, static_cast<size_t>(n));
        }
        ::close(in);
        // The content is read completely before the backup is created, so a read error leaves no
        // partial backup behind.
        return CreateFileExclusively(NumberedFileName(sBackupName, i), sBytes);
    }
    errno = EEXIST;
    return {};
}

}  // namespace velmo
