// The data folder rule: portable layout beside the executable, installed layout under ../share, and a per-user
// fallback for the files the program writes.
#include "devicedefs/DataFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "devicedefs/IniFile.h"

namespace velmo {

std::filesystem::path ExecutableFolder()
{
    std::error_code ec;
    const std::filesystem::path Exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec);
    return Exe.parent_path();
}

bool HoldsDefinitionFiles(const std::filesystem::path& Folder)
{
    std::error_code ec;
    for (std::filesystem::directory_iterator it(Folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string sName = it->path().filename().string();
        if (sName.size() <= 4 || !SameText(std::string_view(sName).substr(sName.size() - 4), ".ini")) continue;
        if (!it->is_regular_file(ec)) continue;
        TIniFile Ini;
        if (Ini.LoadFromFile(it->path()) && Ini.SectionExists("VelmoDeviceUtility")) return true;
    }
    return false;
}

std::filesystem::path FindDataFolder(const std::filesystem::path& ExeDir)
{
    if (HoldsDefinitionFiles(ExeDir)) return ExeDir;
    const std::filesystem::path Share = (ExeDir / ".." / "share" / "velmo-device-utility").lexically_normal();
    std::error_code ec;
    if (std::filesystem::is_directory(Share, ec)) return Share;
    return ExeDir;
}

bool IsWritableFolder(const std::filesystem::path& Folder)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(Folder, ec)) return false;
    // access() answers for the real user and ignores read-only mounts; creating a file is the honest test.
    std::string sProbe = (Folder / ".velmo-write-test.XXXXXX").string();
    const int fd = ::mkstemp(sProbe.data());
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(sProbe.c_str());
    return true;
}

std::filesystem::path FindWriteFolder(const std::filesystem::path& DataDir)
{
    if (IsWritableFolder(DataDir)) return DataDir;
    return UserWriteFolder(DataDir);
}

std::filesystem::path UserWriteFolder(const std::filesystem::path& Fallback)
{
    std::filesystem::path Base;
    if (const char* p = std::getenv("XDG_CONFIG_HOME"); p && *p == '/')
        Base = p;
    else if (const char* h = std::getenv("HOME"); h && *h)
        Base = std::filesystem::path(h) / ".config";
    else
        return Fallback;  // nowhere better to go; writing will fail and report it
    const std::filesystem::path Dir = Base / "velmo-device-utility";
    std::error_code ec;
    std::filesystem::create_directories(Dir, ec);
    return Dir;
}

std::filesystem::path UserDefinitionFolder()
{
    if (const char* p = std::getenv("XDG_DATA_HOME"); p && *p == '/')
        return std::filesystem::path(p) / "velmo-device-utility";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::filesystem::path(h) / ".local" / "share" / "velmo-device-utility";
    return {};
}

TDataFolders FindDataFolders(const std::filesystem::path& ExeDir)
{
    TDataFolders F;
    F.DataDir = FindDataFolder(ExeDir);
    // An installed program never writes into the shared data (not even as root, who could): only the portable
    // layout keeps its files beside the program.
    F.WriteDir = F.DataDir == ExeDir ? FindWriteFolder(F.DataDir) : UserWriteFolder(F.DataDir);
    F.UserDefsDir = UserDefinitionFolder();
    std::error_code ec;
    if (!F.UserDefsDir.empty() && std::filesystem::equivalent(F.UserDefsDir, F.DataDir, ec)) F.UserDefsDir.clear();
    return F;
}

}  // namespace velmo
