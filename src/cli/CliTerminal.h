// The terminal as velmo uses it: a device built from the command line, a terminal session without a window,
// and the loop that runs its ticks until a command or sequence is done.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CliCommon.h"
#include "devicedefs/DeviceIni.h"
#include "session/TerminalSession.h"

namespace velmo::cli {

inline constexpr uint32_t TERMINAL_TICK_MS = 50;  // the terminal window's timer

struct TDeviceOptions {
    TChannelOptions Channel;
    TInterpreterName sInterpreter;  // empty: VELMO, or the definition's with --article
    std::string sId = "00";
    std::string sArticle;
    bool bIdentify = true;  // without --article/--interpreter: take the definition of the device that answers
    bool bIdentifyWithInterpreter = false;  // identify also when the interpreter is set (it overrides the definition's)
};

// The device options. Without sArticleHelp the command identifies the device first (and offers --no-identify);
// a command that does not says in sArticleHelp what it uses instead.
void AddDeviceOptions(CLI::App& Cmd, TDeviceOptions& Opt, const char* sArticleHelp = nullptr);

// The terminal's device for the options; nullopt (and a message on stderr) when the options cannot name one.
std::optional<TTerminalDevice> MakeCliTerminalDevice(const TDeviceOptions& Opt, const TDataFolders& Folders);
// The same for a command that needs nothing else of the folders: resolves them and loads the program's port map
// first.
std::optional<TTerminalDevice> PrepareCliTerminalDevice(const TDeviceOptions& Opt);

// A terminal view for a program without a window: messages on stderr, questions answered as configured.
class TCliTerminalView : public TerminalSessionView {
public:
    bool bAssumeYes = true;       // questions are answered Yes
    bool bWaitForEnter = false;   // the restart confirmation waits for Enter on stdin
    uint32_t uRestartPauseMs = 2000;
    std::function<void(const TReaderCmd&)> OnCompleted;
    std::function<void(const tXMODEM_SEND_INFO&)> OnProgress;
    bool bFirmwareSuccess = false;
    std::string sFirmwareHeadline;
    std::string sFirmwareDetails;
    bool bFirmwareDone = false;

    void ShowMessage(const std::string& sText) override;
    bool AskYesNo(const std::string& sCaption, const std::string& sQuestion) override;
    std::optional<std::string> AskText(const std::string& sCaption, const std::string& sPrompt,
                                       const std::string& sDefault) override;
    void ConfirmDeviceRestart(const std::string& sText) override;
    void FirmwareResult(bool bSuccess, const std::string& sHeadline, const std::string& sDetails) override;
    void CommandCompleted(const TReaderCmd& Cmd) override;
    void FirmwareProgress(const tXMODEM_SEND_INFO& Info, bool bNewMaximum) override;
    void ConnectionLost(const std::string& sText) override;
    void ConnectionRestored(const std::string& sText) override;

private:
    bool bSuppressNextMessage = false;
};

// Ticks the session until it has nothing pending (a command, a queue or a firmware phase).
void RunUntilIdle(TerminalSession& Session);

// Opens the session (its device details set) and lets it finish what the terminal does on opening (a logger's
// configuration read); value polling is switched off first unless bPolling. False, the error printed, when the
// device does not open.
bool OpenAndSettle(TerminalSession& Session, bool bPolling);

}  // namespace velmo::cli
