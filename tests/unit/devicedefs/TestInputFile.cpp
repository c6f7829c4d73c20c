// Whole-file reads of outside input: only regular files, each kind capped, every refusal with its reason.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "TempDir.h"
#include "devicedefs/InputFile.h"

using namespace velmo;

TEST(InputFile, RefusesWhatIsNoRegularFileOfBoundedSize)
{
    TTempDir Dir;
    const auto Good = Dir.Write("good.txt", "abc");
    const auto Big = Dir.Write("big.txt", std::string(101, 'x'));
    ASSERT_EQ(::mkfifo((Dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(Dir / "dir");
    std::filesystem::create_symlink(Good, Dir / "link.txt");
    const struct {
        std::filesystem::path File;
        const char* sReason;  // nullptr: read
    } cases[] = {
        {Good, nullptr},
        {Dir / "link.txt", nullptr},
        {Dir / "dir", "is a directory"},
        {Dir / "fifo", "not a regular file"},  // would block a plain reader for ever
        {"/dev/zero", "not a regular file"},   // would grow without end
        {Big, "larger than 100 bytes"},
        {Dir / "absent", "no such file or directory"},
    };
    for (const auto& c : cases) {
        std::string sBytes = "old", sError;
        const bool bOk = ReadInputFile(c.File, 100, sBytes, sError);
        std::string sCheckError;
        EXPECT_EQ(CheckInputFile(c.File, 100, sCheckError), bOk) << c.File;
        if (!c.sReason) {
            EXPECT_TRUE(bOk) << c.File << ": " << sError;
            EXPECT_EQ(sBytes, "abc");
            continue;
        }
        EXPECT_FALSE(bOk) << c.File;
        EXPECT_TRUE(sBytes.empty());
        EXPECT_EQ(sError, "cannot read " + c.File.string() + ": " + c.sReason);
        EXPECT_EQ(sCheckError, sError);
    }
}

// Files whose size says nothing (the system makes them up) still stop at the cap while being read.
TEST(InputFile, CapHoldsWhileReading)
{
    std::string sBytes, sError;
    if (!CheckInputFile("/proc/self/status", 10, sError)) GTEST_SKIP() << sError;
    EXPECT_FALSE(ReadInputFile("/proc/self/status", 10, sBytes, sError));
    EXPECT_EQ(sError, "cannot read /proc/self/status: larger than 10 bytes");
    EXPECT_TRUE(ReadInputFile("/proc/self/status", 1 << 20, sBytes, sError)) << sError;
    EXPECT_NE(sBytes.find("Name:"), std::string::npos);
}
