// Shared pieces of the GUI tests: answering the message boxes, the program's folders and port options; private
// folders, ptys without a peer and the simulated devices come from tests/support.
#pragma once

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

#include "../support/Bytes.h"
#include "../support/Pty.h"
#include "../support/Sim.h"
#include "app/Messages.h"
#include "devicedefs/DataFolder.h"

namespace guitest {

using velmo::test::DataFile;
using velmo::test::ReadFile;
using velmo::test::TempDir;
using velmo::test::TSilentPty;  // a pty whose other end nobody answers, linked where the program opens it
using velmo::test::TSim;        // velmo-sim; the constructor waits until every pty link exists
using velmo::test::WriteFile;

// Data from the build's program folder (definitions, pictures, language modules); writes into a private folder.
inline velmo::TDataFolders Folders(const std::string& sWriteDir)
{
    return {std::filesystem::path(VELMO_BINARY_DIR), std::filesystem::path(sWriteDir)};
}

// Where screenshots go: the build tree, or VELMO_SCREENSHOT_DIR where the tests run as a user who may only read
// the build tree.
inline QString ShotDir()
{
    const QString s = qEnvironmentVariable("VELMO_SCREENSHOT_DIR");
    return s.isEmpty() ? QStringLiteral(VELMO_BINARY_DIR) : s;
}

// Records what the program shows and answers its questions.
struct TAnswers {
    QStringList Messages;
    QStringList Questions;
    bool bAnswerYes = false;
    // Questions with several answers: the text asked, and the index answered (by default the second answer).
    QStringList Choices;
    int iChoice = 1;
    std::vector<QUrl> Opened;
    void Install()
    {
        auto& h = velmo::gui::MessageHooks();
        h.Message = [this](const QString&, const QString& s) { Messages << s; };
        h.Question = [this](const QString&, const QString& s) {
            Questions << s;
            return bAnswerYes;
        };
        h.Choice = [this](const QString&, const QString& s, const QStringList&) {
            Choices << s;
            return iChoice;
        };
        h.Open = [this](const QUrl& u) {
            Opened.push_back(u);
            return true;
        };
    }
    ~TAnswers() { velmo::gui::MessageHooks() = {}; }
};

// Program options that put COM numbers on the given paths.
inline void WriteSerialPorts(const std::string& sDir, const std::vector<std::pair<int, std::string>>& aPorts)
{
    std::string s = "[Serial Ports]\r\n";
    for (const auto& [n, p] : aPorts) s += "COM" + std::to_string(n) + "=" + p + "\r\n";
    WriteFile(std::filesystem::path(sDir) / "VelmoDeviceUtility.ini", s);
}

}  // namespace guitest
