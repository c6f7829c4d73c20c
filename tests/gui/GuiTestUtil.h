// Shared pieces of the GUI tests: private folders, answering the message boxes, ptys without a peer and
// the simulated devices.
#pragma once

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStringList>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Messages.h"
#include "devicedefs/DataFolder.h"

namespace guitest {

inline std::string TempDir()
{
    char aTmpl[] = "/tmp/velmo-guitest-XXXXXX";
    char* p = mkdtemp(aTmpl);
    return p ? p : "/tmp";
}

inline void WriteFile(const std::filesystem::path& p, const std::string& s)
{
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << s;
}

inline std::string ReadFile(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Data from the build's program folder (definitions, pictures, language modules); writes into a private folder.
inline velmo::TDataFolders Folders(const std::string& sWriteDir)
{
    return {std::filesystem::path(VELMO_BINARY_DIR), std::filesystem::path(sWriteDir)};
}

// Records what the program shows and answers its questions.
struct TAnswers {
    QStringList Messages;
    QStringList Questions;
    bool bAnswerYes = false;
    std::vector<QUrl> Opened;
    void Install()
    {
        auto& h = velmo::gui::MessageHooks();
        h.Message = [this](const QString&, const QString& s) { Messages << s; };
        h.Question = [this](const QString&, const QString& s) {
            Questions << s;
            return bAnswerYes;
        };
        h.Open = [this](const QUrl& u) {
            Opened.push_back(u);
            return true;
        };
    }
    ~TAnswers() { velmo::gui::MessageHooks() = {}; }
};

// A pty whose other end nobody answers (a silent device); the slave path is linked as sLink.
class TSilentPty {
public:
    explicit TSilentPty(const std::string& sLink)
    {
        int iSlave = -1;
        char aName[256] = {};
        if (openpty(&iMaster, &iSlave, aName, nullptr, nullptr) == 0) {
            close(iSlave);
            std::filesystem::remove(sLink);
            std::filesystem::create_symlink(aName, sLink);
        }
    }
    ~TSilentPty()
    {
        if (iMaster >= 0) close(iMaster);
    }

private:
    int iMaster = -1;
};

// velmo-sim as a child process; waits until every pty link exists.
class TSim {
public:
    TSim(const std::vector<std::string>& aArgs, const std::vector<std::string>& aPtys)
    {
        std::string sBin = std::string(VELMO_BINARY_DIR) + "/velmo-sim";
        if (!std::filesystem::exists(sBin)) sBin = std::string(VELMO_BINARY_DIR) + "/src/sim/velmo-sim";
        Pid = fork();
        if (Pid == 0) {
            const int iNull = open("/dev/null", O_WRONLY);
            dup2(iNull, 1);
            std::vector<std::string> aCopy = aArgs;
            std::vector<char*> argv{sBin.data()};
            for (auto& s : aCopy) argv.push_back(s.data());
            argv.push_back(nullptr);
            execv(sBin.c_str(), argv.data());
            _exit(127);
        }
        const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            bool bAll = true;
            for (const auto& p : aPtys) bAll = bAll && std::filesystem::exists(p);
            if (bAll || std::chrono::steady_clock::now() > End) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~TSim()
    {
        if (Pid > 0) {
            kill(Pid, SIGTERM);
            int iStatus = 0;
            waitpid(Pid, &iStatus, 0);
        }
    }

private:
    pid_t Pid = -1;
};

inline std::string DataFile(const std::string& s)
{
    return std::string(VELMO_SOURCE_DIR) + "/data/" + s;
}

// Program options that put COM numbers on the given paths.
inline void WriteSerialPorts(const std::string& sDir, const std::vector<std::pair<int, std::string>>& aPorts)
{
    std::string s = "[Serial Ports]\r\n";
    for (const auto& [n, p] : aPorts) s += "COM" + std::to_string(n) + "=" + p + "\r\n";
    WriteFile(std::filesystem::path(sDir) / "VelmoDeviceUtility.ini", s);
}

}  // namespace guitest
