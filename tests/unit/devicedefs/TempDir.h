// A temporary folder for one test, removed afterwards.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

class TTempDir {
public:
    TTempDir()
    {
        std::string s = (std::filesystem::temp_directory_path() / "velmo-test-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so s holds the real folder name only
        // after the call; on failure m_Path stays empty.
        if (::mkdtemp(s.data())) m_Path = s;
    }
    ~TTempDir()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!m_Path.empty()) std::filesystem::remove_all(m_Path, ec);
    }
    // A copy would delete the folder while the other object still uses it.
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }
    std::filesystem::path operator/(std::string_view sName) const { return m_Path / sName; }

    // Writes bytes exactly as given.
    std::filesystem::path Write(std::string_view sName, std::string_view sBytes) const
    {
        const auto p = m_Path / sName;
        // sName may contain subfolders, which must exist before the stream opens the file.
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << sBytes;
        return p;
    }

    static std::string Read(const std::filesystem::path& p)
    {
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path m_Path;
};
