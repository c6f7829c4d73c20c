// Safe file writing: what is replaced and what is refused, permission bits, exclusive numbered names and backups.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "TempDir.h"
#include "devicedefs/SafeFile.h"

using namespace velmo;
namespace fs = std::filesystem;

namespace {

// Counts direct entries only, without descending; a symlink (even a dangling one), a folder or a
// fifo counts as one. Tests compare the result with the names they made, so one leftover temporary
// file breaks the equality.
size_t FileCount(const fs::path& Dir)
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(Dir)) ++n;
    return n;
}

TEST(SafeFile, ReplacesARegularFileKeepingItsModeAndLeavesNoTemporaryFile)
{
    TTempDir Dir;
    const fs::path File = Dir.Write("a.ini", "old");
    // 0600 differs from the 0644 expected of a new file below, so a replacement that fell back to
    // the default mode would show.
    ASSERT_EQ(::chmod(File.c_str(), 0600), 0);
    ASSERT_TRUE(WriteFileSafely(File, "new"));
    EXPECT_EQ(TTempDir::Read(File), "new");
    struct stat st {};
    ASSERT_EQ(::stat(File.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_TRUE(WriteFileSafely(Dir / "b.ini", ""));
    ASSERT_EQ(::stat((Dir / "b.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(FileCount(Dir.Path()), 2u);
}

TEST(SafeFile, NeverWritesThroughOrReplacesWhatIsNotARegularFile)
{
    TTempDir Dir;
    const fs::path Victim = Dir.Write("victim", "keep");
    fs::create_symlink(Victim, Dir / "link.txt");
    fs::create_directory(Dir / "folder.txt");
    // The fifo has no reader, so a plain blocking open for writing would hang the test instead of
    // failing it.
    ASSERT_EQ(::mkfifo((Dir / "fifo.txt").c_str(), 0600), 0);
    for (const char* sName : {"link.txt", "folder.txt", "fifo.txt"}) {
        // Cleared in each round so that EEXIST left by the previous name cannot satisfy the check.
        errno = 0;
        EXPECT_FALSE(WriteFileSafely(Dir / sName, "x")) << sName;
        EXPECT_EQ(errno, EEXIST) << sName;
    }
    EXPECT_TRUE(fs::is_symlink(Dir / "link.txt"));
    EXPECT_EQ(TTempDir::Read(Victim), "keep");
    // victim, link.txt, folder.txt and fifo.txt: the refusals added nothing.
    EXPECT_EQ(FileCount(Dir.Path()), 4u);
    EXPECT_FALSE(WriteFileSafely(Dir / "missing" / "x.txt", "x"));
    EXPECT_EQ(errno, ENOENT);
}

TEST(SafeFile, ExclusiveNamesAndBackupsNeverReplaceOneAnother)
{
    // The number goes before the extension of the last path component: the dot in "d.x" is not
    // taken for one, nor is the leading dot of ".hidden". Number 0 leaves the name unchanged.
    EXPECT_EQ(NumberedFileName("/d.x/cfg.txt", 2), "/d.x/cfg-2.txt");
    EXPECT_EQ(NumberedFileName("/d.x/cfg", 1), "/d.x/cfg-1");
    EXPECT_EQ(NumberedFileName("/d/.hidden", 1), "/d/.hidden-1");
    EXPECT_EQ(NumberedFileName("cfg.txt", 0), "cfg.txt");

    TTempDir Dir;
    const std::string sName = (Dir / "b.ini").string();
    EXPECT_EQ(CreateFileExclusively(sName, "1"), sName);
    // b.ini is taken by now, so the call moves on to number 1 and returns the name it really used;
    // callers must use that result, not the name they asked for.
    EXPECT_EQ(CreateFileExclusively(sName, "2"), (Dir / "b-1.ini").string());
    EXPECT_EQ(TTempDir::Read(sName), "1");
    EXPECT_EQ(TTempDir::Read(Dir / "b-1.ini"), "2");

    // A backup keeps the source's content as it was, even when the source is replaced afterwards.
    const fs::path Src = Dir.Write("cfg.txt", "first");
    const std::string sBackup = (Dir / "cfg__bak.txt").string();
    EXPECT_EQ(CreateBackupExclusively(Src, sBackup), sBackup);
    ASSERT_TRUE(WriteFileSafely(Src, "second"));
    EXPECT_EQ(CreateBackupExclusively(Src, sBackup), (Dir / "cfg__bak-1.txt").string());
    EXPECT_EQ(TTempDir::Read(sBackup), "first");
    EXPECT_EQ(TTempDir::Read(Dir / "cfg__bak-1.txt"), "second");
    // An absent source gives an empty name.
    EXPECT_EQ(CreateBackupExclusively(Dir / "absent.txt", (Dir / "absent-bak.txt").string()), "");
}

}  // namespace

namespace {

TEST(SafeFile, NewFileAppearsWholeAndNeverReplacesAName)
{
    TTempDir Dir;
    ASSERT_TRUE(CreateNewFileSafely(Dir / "r.html", "page"));
    EXPECT_EQ(TTempDir::Read(Dir / "r.html"), "page");
    struct stat st {};
    ASSERT_EQ(::stat((Dir / "r.html").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // Taken by a file or a dangling symlink: refused, the name as it was, no temporary file left.
    EXPECT_FALSE(CreateNewFileSafely(Dir / "r.html", "other"));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(TTempDir::Read(Dir / "r.html"), "page");
    // fs::exists follows links and would report this name as free, yet the link itself occupies
    // it. Writing through it would create "nowhere".
    fs::create_symlink(Dir / "nowhere", Dir / "link.zip");
    EXPECT_FALSE(CreateNewFileSafely(Dir / "link.zip", "zip"));
    EXPECT_FALSE(fs::exists(Dir / "nowhere"));
    EXPECT_EQ(FileCount(Dir.Path()), 2u);
}

}  // namespace
