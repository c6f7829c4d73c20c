// velmo logger: the KVR logger's state page and configuration transfer, through the configuration sequences.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <ctime>
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "CliCompletion.h"
#include "CliTerminal.h"
#include "Commands.h"
#include "devicedefs/Encoding.h"
#include "devicedefs/Errors.h"
#include "devicedefs/FormatEntries.h"
#include "devicedefs/InputFile.h"
#include "devicedefs/ProgramSettings.h"
#include "logger_config/KvrDiff.h"
#include "session/LoggerConnection.h"
#include "session/LoggerSession.h"
#include "transport/Tick.h"

namespace velmo::cli {

namespace {

// Runs the logger subcommands. Parsed options land in one shared TLoggerOptions, and RunLogger
// turns them into an exit code: it checks files and serves the cases that need no logger first,
// and only then opens the connection and builds a TCliLoggerView and a TLoggerSession. A Start
// call on the session sets a sequence going and RunSequence ticks it until it is no longer busy;
// during that time the session calls back into the view for messages, questions and values. The
// view's message count then decides between success and failure, so results are judged after
// RunSequence has returned.
inline constexpr uint32_t LOGGER_TICK_MS = 25;  // the configuration window's timer
inline constexpr char KVR_ARTICLE_NO[] = "8.4452.00.000";

// One struct serves every subcommand, and each subcommand fills just the fields it registers. An
// empty string means the argument was not given, which set-date, set-time, diff and calibrate use
// to choose their default behaviour.
struct TLoggerOptions {
    TDeviceOptions Device;
    std::string sOutFile;
    std::string sInFile;
    std::string sValue;
    std::string sOnOff;
    std::string sInFile2;
    bool bYes = false;
    bool bJson = false;
    bool bRestore = false;
    std::string sDate;
    std::string sTime;
    // The option's range check admits 1..10 only; 0 is merely the value before parsing.
    int iInput = 0;
    std::string sLow, sHigh;  // reference values of a calibration
};

// A question on the terminal; false without one (no terminal on stdin) or on anything but y/yes.
bool AskYesNo(const std::string& sQuestion)
{
    // Input piped in by a script is never taken as an answer; such a run has to decide through the
    // flags.
    if (!::isatty(STDIN_FILENO)) return false;
    // Questions go to stderr so that stdout carries only the results, which matters when --json
    // output is piped on.
    std::cerr << sQuestion << " [y/N] " << std::flush;
    std::string sAnswer;
    if (!std::getline(std::cin, sAnswer)) return false;
    // The whole line must match: "j" and "ja" also agree, while "Yes" or "y " with a trailing
    // blank counts as no.
    return sAnswer == "y" || sAnswer == "Y" || sAnswer == "yes" || sAnswer == "j" || sAnswer == "ja";
}

// The difference in the technician's words (with the key in brackets), or with --json the same records in both
// forms.
void PrintDiff(const std::vector<TKvrDiffEntry>& Diff, bool bJson)
{
    // With --json an empty difference prints as an empty array, without the "no differences" line,
    // so the output stays parseable.
    if (bJson) {
        nlohmann::json a = nlohmann::json::array();
        for (const TKvrDiffEntry& e : Diff) {
            const char* sKind = e.Kind == TKvrDiffKind::enAdded     ? "added"
                                : e.Kind == TKvrDiffKind::enRemoved ? "removed"
                                                                    : "changed";
            // The old and new values are converted from Latin-1 because dump() throws on a string
            // that is not valid UTF-8. "follows" carries iCause, or null when that is negative, so
            // a reader need not know about a negative marker.
            a.push_back({{"kind", sKind},
                         {"record", e.sRecord},
                         {"key", e.sKey},
                         {"old", Latin1ToUtf8(e.sOld)},
                         {"new", Latin1ToUtf8(e.sNew)},
                         {"place", e.sPlace},
                         {"field", KvrDiffCaption(e)},
                         {"old_text", e.sOldText},
                         {"new_text", e.sNewText},
                         {"follows", e.iCause >= 0 ? nlohmann::json(e.iCause) : nlohmann::json(nullptr)},
                         {"text", FormatKvrDiffWords(e)}});
        }
        std::cout << a.dump(2) << '\n' << std::flush;
        return;
    }
    std::cout << FormatKvrDiffList(Diff);
    if (Diff.empty()) std::cout << "no differences\n";
    std::cout << std::flush;
}

// Messages on stderr; counts the failures the sequences report.
class TCliLoggerView : public TLoggerSessionView {
public:
    // In each initialiser the name outside the brackets is the member and the one inside is the
    // parameter.
    TCliLoggerView(bool bYes, bool bJson) : bJson(bJson), bYes(bYes) {}
    void ShowMessage(const std::string& sText) override
    {
        // Every message counts, whatever its text, and the count is never reset. The Run functions
        // compare it with 0 after a sequence, so a message in an earlier sequence of the same run
        // still makes the command fail.
        ++iMessages;
        std::string s = sText;
        // Each pass searches from the start again, so a line end formed by the replacement is
        // caught too: "\r\r\n" becomes "\r\n" and then "\n". Trailing newlines go afterwards,
        // since one is added on output.
        for (size_t pos; (pos = s.find("\r\n")) != std::string::npos;) s.replace(pos, 2, "\n");
        while (!s.empty() && s.back() == '\n') s.pop_back();
        std::cerr << "velmo: " << s << '\n';
    }
    // The answer is the --yes flag alone, with no question on the terminal; the write's own
    // question is asked in ConfirmConfigWrite.
    bool Confirm(const std::string&) override { return bYes; }
    // Reference values of a calibration: the given ones in order, else asked on the terminal.
    bool AskValue(const std::string& sCaption, const std::string& sPrompt, std::string& sValue) override
    {
        // The counter moves on every call, also when the value has to be typed in. With only
        // --high 20 given, the first call finds sLow empty and asks, and the second returns 20.
        // Every call after the first looks at sHigh.
        const std::string& sGiven = iAsked++ == 0 ? sLow : sHigh;
        if (!sGiven.empty()) {
            sValue = sGiven;
            return true;
        }
        // Without a terminal the caller gets false and sValue stays untouched. An empty line typed
        // by the user still returns true, with an empty value.
        if (!::isatty(STDIN_FILENO)) return false;
        std::cerr << sCaption << ": " << sPrompt << ' ' << std::flush;
        return static_cast<bool>(std::getline(std::cin, sValue));
    }
    bool ConfirmConfigWrite(const std::vector<TKvrDiffEntry>& Diff, const std::string& sBackupFile) override
    {
        // pSession is null unless RunWriteConfig has set it, hence the test before the call.
        if (pSession && pSession->SafeWriteBackupReused())
            std::cerr << "velmo logger: the logger holds what the backup " << sBackupFile
                      << " holds (its HW-ID, length and checksum agree); the configuration was not read again\n";
        else
            std::cerr << "velmo logger: the logger's configuration is kept in " << sBackupFile << '\n';
        // The difference is printed before --yes is looked at, so an unattended write also leaves
        // a record of what it changes.
        PrintDiff(Diff, bJson);
        if (bYes) return true;
        if (AskYesNo("Write this configuration to the logger?")) return true;
        std::cerr << "velmo logger: nothing written (confirm with --yes)\n";
        return false;
    }
    bool OfferRestore(const std::string&, const std::string& sBackupFile) override
    {
        // --restore comes first in the condition, so with it no question is asked and no terminal
        // is needed. If the restore is declined, the message names the backup file, which is then
        // the way back by hand.
        if (bRestore || AskYesNo("Write the backup " + sBackupFile + " back to the logger?")) return true;
        std::cerr << "velmo logger: the previous configuration is kept in " << sBackupFile
                  << " (write it back with velmo logger write-config)\n";
        return false;
    }
    void CalLog(const std::string& sLine) override { std::cout << sLine << '\n'; }
    int iMessages = 0;
    bool bRestore = false;
    // Not owned. It must be set before the sequence starts, because ConfirmConfigWrite reads it
    // from inside the sequence.
    const TLoggerSession* pSession = nullptr;  // the write's session, to say which backup it took
    bool bJson = false;
    std::string sLow, sHigh;

private:
    bool bYes;
    // Number of AskValue calls so far; 0 selects the low reference value.
    int iAsked = 0;
};

// Needs a successful Start call before it; with no sequence under way it returns at once. It has
// no result of its own, so callers read the outcome from the session and the view.
void RunSequence(TLoggerSession& Session)
{
    // The configuration window's timer, except that an answer is collected when it arrives.
    while (Session.Busy()) {
        // An interrupt only asks the session to cancel and the loop runs on until the session is
        // no longer busy, so the sequence can end in an orderly way and still report where it
        // stopped. The CancelRequested test keeps this to one request.
        if (Interrupted() && !Session.CancelRequested()) Session.RequestCancel();
        Session.Tick();
        Session.WaitForCompletion(LOGGER_TICK_MS);
    }
}

// Splits the text into exactly three numbers. "12:30:05" gives 12, 30 and 5; "12:30" fails because
// no second separator is found. On false, the fields before the faulty one have already been
// written to a, so the array must not be used then.
bool ParseFields(const std::string& s, char cSep, int (&a)[3])
{
    size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        // The first two fields end at a separator, the third takes all that is left of the text.
        const size_t end = i < 2 ? s.find(cSep, pos) : s.size();
        if (end == std::string::npos) return false;
        // -1 stands for text that is no number, so the one test below rejects both that and
        // negative numbers. Callers therefore need no lower limit where 0 is valid.
        a[i] = StrToIntDef(s.substr(pos, end - pos), -1);
        if (a[i] < 0) return false;
        pos = end + 1;
    }
    return true;
}

// What an interrupted safe write leaves in the logger.
std::string InterruptedWriteText(TSafeWriteStop eStop, const std::string& sBackup)
{
    // Without a backup path the bracketed remark is dropped altogether, so the text never points
    // to a file that does not exist.
    const std::string sKept = sBackup.empty() ? std::string() : " (its previous configuration is kept in " + sBackup + ")";
    switch (eStop) {
    // The backup is not mentioned here, as the logger's configuration was not touched.
    case TSafeWriteStop::enBeforeWrite: return "interrupted before anything was written; the logger keeps its configuration";
    case TSafeWriteStop::enDuringWrite:
        return "interrupted during the write; the logger holds the new, a partial or its previous configuration" +
               sKept;
    case TSafeWriteStop::enDuringReadBack:
        return "interrupted during the read-back; the logger holds the new configuration, not compared with the "
               "file" + sKept;
    case TSafeWriteStop::enDuringRestore:
        return "interrupted while the backup was written back; the logger may hold neither configuration" + sKept;
    case TSafeWriteStop::enNotStopped: break;
    }
    return "interrupted";
}

// An interrupted write would get the default text here; RunWriteConfig handles that result first,
// with the more exact InterruptedWriteText.
const char* SafeWriteText(TSafeWriteResult r)
{
    switch (r) {
    case TSafeWriteResult::enWritten: return "written and read back equal";
    case TSafeWriteResult::enRefused: return "refused, nothing sent";
    case TSafeWriteResult::enBackupFailed: return "no backup, nothing written";
    case TSafeWriteResult::enCancelled: return "cancelled, nothing written";
    case TSafeWriteResult::enWriteFailed: return "the write failed";
    case TSafeWriteResult::enVerifyFailed: return "the configuration read back differs from the one sent";
    case TSafeWriteResult::enRestored: return "failed; the backup was written back";
    case TSafeWriteResult::enRestoreFailed: return "failed; writing the backup back failed too";
    default: return "not finished";
    }
}

// A configuration file that decodes completely, or the reason on stderr (then nothing may be sent).
bool ReadCompleteConfigFile(const std::string& sFile, TKvrConfig& Cfg)
{
    // Cfg may be used only when this returns true. On failure the user sees every missing item at
    // once, not just the first.
    TKvrLines lines;
    if (!ReadKvrCfgTextFile(sFile, lines)) {
        std::cerr << "velmo logger: cannot read " << sFile << '\n';
        return false;
    }
    // The returned list names what is missing; an empty one means the file decoded completely.
    std::vector<std::string> missing = DecodeCompleteKvrConfig(lines, Cfg);
    if (missing.empty()) {
        // The control byte check looks at text generated again from the decoded values, not at the
        // file's own lines, so it covers the values as they came out of decoding.
        const TKvrLines sent = GenerateKvrCfgINI(Cfg.Devices.data(), Cfg.Channels.data(), Cfg.General);
        const std::string sField = KvrCfgControlByteField(sent);
        if (sField.empty()) return true;
        // Reached only with an otherwise complete file, so this is then the single entry in the
        // list below.
        missing.push_back("a control byte in " + sField);
    }
    std::cerr << "velmo logger: " << sFile << " is no complete logger configuration:\n";
    for (const std::string& m : missing) std::cerr << "  " << m << '\n';
    return false;
}

int RunFileDiff(const TLoggerOptions& Opt)
{
    TKvrConfig A, B;
    // The second file is not read when the first is refused, so only the first one's faults are
    // reported.
    if (!ReadCompleteConfigFile(Opt.sInFile, A) || !ReadCompleteConfigFile(Opt.sInFile2, B)) return EXIT_USAGE;
    const std::vector<TKvrDiffEntry> Diff = KvrDiff(A, B);
    PrintDiff(Diff, Opt.bJson);
    // The exit code tells equal from different, so a script can compare two files without reading
    // the output.
    return Diff.empty() ? EXIT_OK : EXIT_NOTHING_FOUND;
}

int RunBackups(const TDataFolders& Folders)
{
    // This is the same folder the session and RunWriteConfig are given. An empty list prints
    // nothing and still counts as success.
    for (const std::string& f : ListKvrLoggerBackups(Folders.WriteDir.string())) std::cout << f << '\n';
    return EXIT_OK;
}

// lstat looks at the path itself, so a symbolic link is refused even if it points to a regular
// file. A path that does not exist gives false, which lets a new file be created.
bool IsOtherThanRegularFile(const std::string& sPath)
{
    struct stat st {};
    return ::lstat(sPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

int RunReadConfig(const TLoggerOptions& Opt, TLoggerSession& Session, const TCliLoggerView& View)
{
    // An output file that cannot be written, found before the logger is asked: the one rule, exit 6.
    if (!Opt.sOutFile.empty() && IsOtherThanRegularFile(Opt.sOutFile)) {
        std::cerr << "velmo logger: cannot write " << Opt.sOutFile << ": not a regular file; left as it is\n";
        return EXIT_OUTPUT_FAILED;
    }
    Session.StartReadConfig();
    RunSequence(Session);
    const TKvrLines& Text = Session.ConfigText();
    // Printed before the result is judged, so the length and both checksums can be seen after a
    // failed read as well; stderr keeps them out of configuration text sent to stdout.
    std::cerr << "length=" << GetKvrCfgLength(Text) << " crc=" << Session.PcCrc()
              << " logger-crc=" << Session.LoggerCrc() << '\n';
    // All three conditions are needed: no message from the sequence, some text received, and a
    // checksum that agrees with the logger's. An interrupted read, for one, may end with no text.
    const bool bOk = View.iMessages == 0 && !Text.empty() && !Session.CrcDiffers();
    // A failed or incomplete read leaves the target file as it was.
    if (!bOk) return EXIT_LOGGER_FAILED;
    if (Opt.sOutFile.empty()) {
        for (const auto& sLine : Text) std::cout << sLine << '\n';
    } else if (WriteKvrCfgTextFile(Opt.sOutFile, Text, true) != 0) {
        // errno is saved at once, because building the message and writing to the stream can
        // change it.
        const int iErr = errno;
        std::cerr << "velmo logger: "
                  << (iErr == EEXIST ? "cannot write " + Opt.sOutFile + " (not a regular file; left as it is)"
                                     : OutputFileErrorText(Opt.sOutFile, iErr))
                  << '\n';
        return EXIT_OUTPUT_FAILED;
    }
    return EXIT_OK;
}

int RunWriteConfig(const TLoggerOptions& Opt, TLoggerSession& Session, TCliLoggerView& View,
                   const std::string& sBackupFolder)
{
    // The file was checked before the port was opened.
    if (Session.LoadConfigFile(Opt.sInFile) != 0) {
        std::cerr << "velmo logger: " << Opt.sInFile << " changed while it was read; nothing sent\n";
        return EXIT_USAGE;
    }
    // Both fields are set before the sequence starts, as OfferRestore and ConfirmConfigWrite read
    // them while it runs.
    View.bRestore = Opt.bRestore;
    View.pSession = &Session;
    // A backup of this logger that is what it still holds saves reading the configuration once more.
    Session.SetKnownBackups(ListKvrLoggerBackups(sBackupFolder));
    Session.StartSafeWriteConfig();
    RunSequence(Session);
    const TSafeWriteResult r = Session.SafeWriteResult();
    // Only an interrupted write needs the stopping point, since what the logger now holds depends
    // on it.
    if (r == TSafeWriteResult::enInterrupted)
        std::cerr << "velmo logger: " << InterruptedWriteText(Session.SafeWriteStoppedAt(), Session.SafeWriteBackupFile())
                  << '\n';
    else
        std::cerr << "velmo logger: " << SafeWriteText(r) << '\n';
    if (r == TSafeWriteResult::enWritten) return EXIT_OK;
    // A refusal means nothing was sent and counts as a usage error. Every other outcome except
    // enWritten is a failure, including a cancelled write and one whose backup was restored.
    return r == TSafeWriteResult::enRefused ? EXIT_USAGE : EXIT_LOGGER_FAILED;
}

int RunLoggerDiff(const TLoggerOptions& Opt, TLoggerSession& Session, const TCliLoggerView& View)
{
    TKvrConfig File;
    ReadCompleteConfigFile(Opt.sInFile, File);  // checked before the port was opened
    Session.StartReadConfig();
    RunSequence(Session);
    if (View.iMessages != 0 || Session.ConfigText().empty()) return EXIT_LOGGER_FAILED;
    // A difference against a text the logger does not confirm would not be the logger's.
    if (const std::string sWhy = Session.LastReadMismatch(); !sWhy.empty()) {
        std::cerr << "velmo logger: the configuration read does not agree with the logger's length and checksum\n"
                  << sWhy << '\n';
        return EXIT_LOGGER_FAILED;
    }
    // The logger comes first and the file second, so "old" is what the logger holds and "new" is
    // what writing this file would put there.
    const std::vector<TKvrDiffEntry> Diff = KvrDiff(Session.LoggerConfig(), File);
    PrintDiff(Diff, Opt.bJson);
    return Diff.empty() ? EXIT_OK : EXIT_NOTHING_FOUND;
}

int RunCalibrate(const TLoggerOptions& Opt, TLoggerSession& Session, TCliLoggerView& View)
{
    // The measured channel of the path comes from the logger's configuration.
    Session.StartReadConfig();
    RunSequence(Session);
    // A configuration that could not be read ends the command here, before any calibration step is
    // started.
    if (View.iMessages != 0) return EXIT_LOGGER_FAILED;
    // The reference values go into the view first because AskValue takes them from there, and
    // StartCalibration already refuses when one is lacking.
    View.sLow = Opt.sLow;
    View.sHigh = Opt.sHigh;
    if (!Session.StartCalibration(Opt.iInput)) {
        std::cerr << "velmo logger: input " << Opt.iInput
                  << " has no channel in the logger's configuration, or no reference value was given\n";
        return EXIT_LOGGER_FAILED;
    }
    RunSequence(Session);
    // The absence of messages alone does not prove success: a sequence that stops early without
    // one has not reached this step.
    const bool bDone = Session.aCalVal.iCalStep == TKvrCalStep::enCalWriteResults;
    if (bDone) {
        // The list is generated from the session's calibration values after the run; it is not a
        // log kept while sending.
        for (const std::string& c : GenerateCalCmdList(Session.aCalVal)) std::cerr << "sent " << c << '\n';
    }
    return View.iMessages == 0 && bDone ? EXIT_OK : EXIT_LOGGER_FAILED;
}

int RunLogger(const TLoggerOptions& Opt, const std::string& sSub)
{
    // A configuration file that cannot be read is refused before the logger's port is opened.
    if (std::string sError; sSub == "write-config" && !CheckInputFile(Opt.sInFile, CONFIGURATION_FILE_MAX_BYTES, sError)) {
        std::cerr << "velmo logger: " << sError << '\n';
        return EXIT_USAGE;
    }
    const TDataFolders Folders = ResolveFolders(Opt.Device.Channel);
    // What needs no logger.
    if (sSub == "backups") return RunBackups(Folders);
    if (sSub == "diff" && !Opt.sInFile2.empty()) return RunFileDiff(Opt);
    // A file to be written must be a complete configuration; nothing is sent otherwise.
    if (TKvrConfig File; (sSub == "write-config" || sSub == "diff") && !ReadCompleteConfigFile(Opt.sInFile, File))
        return EXIT_USAGE;

    LoadProgramPortMap(Folders);
    // Opt is const, so the default article number goes into a copy; one given by the user is kept.
    TDeviceOptions DevOpt = Opt.Device;
    if (DevOpt.sArticle.empty()) DevOpt.sArticle = KVR_ARTICLE_NO;
    auto Device = MakeCliTerminalDevice(DevOpt, Folders);
    if (!Device) return EXIT_USAGE;
    Device->Details.sName = "Datalogger-KVR";

    TLoggerConnection Connection;
    // Open returns 0 on success. Any other value is an error number that PrintError puts into
    // words.
    if (const int iOpen = Connection.Open(*Device); iOpen != 0) {
        PrintError(iOpen);
        return EXIT_USAGE;
    }
    // The order of Connection, View and Session matters: the session is given the other two, and
    // locals are destroyed in reverse, so it goes first.
    TCliLoggerView View(Opt.bYes, Opt.bJson);
    TLoggerSession Session(Connection.Cmds(), View, Connection.ReadTimeout(), Folders.WriteDir.string());
    const TProgramOptions Options = ReadProgramOptions(Folders);
    // Set before any Start call, so that every sequence below runs with the configured access
    // commands.
    Session.SetAccessCommands(Options.sKvrAccessCmd, Options.sKvrResetAccessCmd);

    if (sSub == "state") {
        Session.StartReadLoggerState();
        RunSequence(Session);
        const TKvrLines& l = Session.LoggerStatus();
        // The status is a flat list of names and values in turn. Testing i + 1 keeps the value's
        // index in range: of five entries, two pairs are printed and the last is left out. An
        // empty list prints nothing.
        for (size_t i = 0; i + 1 < l.size(); i += 2) std::cout << l[i] << ": " << l[i + 1] << '\n';
        return View.iMessages == 0 && !l.empty() ? EXIT_OK : EXIT_LOGGER_FAILED;
    }
    if (sSub == "read-config") return RunReadConfig(Opt, Session, View);
    if (sSub == "write-config") return RunWriteConfig(Opt, Session, View, Folders.WriteDir.string());
    if (sSub == "diff") return RunLoggerDiff(Opt, Session, View);
    if (sSub == "calibrate") return RunCalibrate(Opt, Session, View);
    if (sSub == "read-word") {
        Session.StartReadMmCfg();
        RunSequence(Session);
        if (View.iMessages) return EXIT_LOGGER_FAILED;
        std::cout << Session.MmCfgLogger() << '\n';
        return EXIT_OK;
    }
    // Stays false when a Start call refuses or when no branch matches; the check after the
    // branches then fails the command without running a sequence.
    bool bStarted = false;
    if (sSub == "write-word") {
        // Read as 64 bits because the upper limit 4294967295 does not fit a signed 32-bit integer.
        // Text that is no number becomes -1 and falls under the same range error, so the cast
        // below loses nothing.
        const int64_t v = StrToInt64Def(Opt.sValue, -1);
        if (v < 0 || v > 0xFFFFFFFFLL) {
            std::cerr << "velmo logger: write-word needs a value 0..4294967295\n";
            return EXIT_USAGE;
        }
        Session.SetMmCfgPc(static_cast<uint32_t>(v));
        bStarted = Session.StartWriteMmCfg();
    } else if (sSub == "store-stop") {
        // The parser admits only "on" and "off", so anything but "on" here is "off".
        bStarted = Session.StartStoreStop(Opt.sOnOff == "on");
    } else if (sSub == "delete-archives") {
        // No question is asked on the terminal; without --yes the command stops before the
        // sequence is started.
        if (!Opt.bYes) {
            std::cerr << "velmo logger: delete-archives deletes every stored value; confirm with --yes\n";
            return EXIT_USAGE;
        }
        bStarted = Session.StartDeleteArchives();
    } else if (sSub == "reset") {
        bStarted = Session.StartResetLogger();
    } else if (sSub == "set-date" || sSub == "set-time") {
        // The clock is read once, so all three default fields belong to the same moment.
        const std::time_t t = std::time(nullptr);
        std::tm tmNow{};
        localtime_r(&t, &tmNow);
        int a[3];
        if (sSub == "set-date") {
            if (Opt.sDate.empty()) {
                // tm_year counts from 1900 and tm_mon from 0: 124 and 0 become 2024 and 1.
                a[0] = tmNow.tm_year + 1900, a[1] = tmNow.tm_mon + 1, a[2] = tmNow.tm_mday;
            } else if (!ParseFields(Opt.sDate, '-', a) || a[1] < 1 || a[1] > 12 || a[2] < 1 || a[2] > 31) {
                std::cerr << "velmo logger: set-date needs YYYY-MM-DD\n";
                return EXIT_USAGE;
            }
            bStarted = Session.StartSetDate(a[0], a[1], a[2]);
        } else {
            // For a given time only the upper limits are tested, as ParseFields has already
            // refused negative fields.
            if (Opt.sTime.empty()) {
                a[0] = tmNow.tm_hour, a[1] = tmNow.tm_min, a[2] = tmNow.tm_sec;
            } else if (!ParseFields(Opt.sTime, ':', a) || a[0] > 23 || a[1] > 59 || a[2] > 59) {
                std::cerr << "velmo logger: set-time needs HH:MM:SS\n";
                return EXIT_USAGE;
            }
            bStarted = Session.StartSetTime(a[0], a[1], a[2]);
        }
    }
    if (!bStarted) return EXIT_LOGGER_FAILED;
    RunSequence(Session);
    return View.iMessages == 0 ? EXIT_OK : EXIT_LOGGER_FAILED;
}

}  // namespace

void AddLoggerCommand(CLI::App& App)
{
    auto* Cmd = App.add_subcommand("logger", "state and configuration of the KVR data logger");
    // The options must outlive this function, since parsing happens later. Each callback holds a
    // copy of the shared pointer, which keeps the fields bound below alive.
    auto Opt = std::make_shared<TLoggerOptions>();
    const std::string sArticleHelp = std::string("use the protocol settings of the definition with this article "
                                                 "number (default: the KVR logger's definition, ") +
                                     KVR_ARTICLE_NO + ")";
    AddDeviceOptions(*Cmd, Opt->Device, sArticleHelp.c_str());
    // Exactly one subcommand per call; this is why several of them can bind their options to the
    // same field.
    Cmd->require_subcommand(1);
    auto Add = [&](const char* sName, const char* sHelp) {
        auto* Sub = Cmd->add_subcommand(sName, sHelp);
        // CLI11 runs this callback after parsing, when Opt is filled, and RuntimeError carries the
        // exit code out of the parser. The name is captured as a bare pointer, so callers of Add
        // must pass string literals; RunLogger selects its branch by that text.
        Sub->final_callback([Opt, sName]() { throw CLI::RuntimeError(RunLogger(*Opt, sName)); });
        return Sub;
    };
    Add("state", "read the logger state (LL) and print its name/value pairs");
    ValueKind(Add("read-config", "read the configuration and the logger's checksum")
                  ->add_option("-o", Opt->sOutFile,
                               "write the configuration text to FILE (dated backup of an existing file)"),
              TValueKind::enFile);
    auto* Write = Add("write-config",
                      "write a configuration file to the logger: backup, difference, write, read-back check");
    ValueKind(Write->add_option("FILE", Opt->sInFile, "configuration text file")->required(), TValueKind::enFile);
    Write->add_flag("--yes", Opt->bYes, "write without asking");
    Write->add_flag("--json", Opt->bJson, "print the difference as JSON: both forms of every change");
    Write->add_flag("--restore", Opt->bRestore, "write the backup back without asking when the write fails");
    auto* Diff = Add("diff", "field difference of two configuration files, or of the logger's and a file");
    ValueKind(Diff->add_option("FILE", Opt->sInFile, "configuration file (the logger's configuration -> FILE)")
                  ->required(),
              TValueKind::enFile);
    ValueKind(Diff->add_option("FILE2", Opt->sInFile2, "second file (FILE -> FILE2, no logger)"), TValueKind::enFile);
    Diff->add_flag("--json", Opt->bJson, "print the difference as JSON: both forms of every change");
    Add("backups", "list the backups taken before each configuration write");
    auto* Cal = Add("calibrate", "two-point calibration of an analogue input path");
    InRange(Cal->add_option("--input", Opt->iInput, "path 1..10 of the analogue-input table")->required(), 1, 10);
    Cal->add_option("--low", Opt->sLow, "first reference value (else asked on the terminal)");
    Cal->add_option("--high", Opt->sHigh, "second reference value (else asked on the terminal)");
    Add("read-word", "read the telegram output settings word (mm_CFG)");
    Add("write-word", "write the telegram output settings word")->add_option("VALUE", Opt->sValue)->required();
    OneOf(Add("store-stop", "stop or resume storing")->add_option("STATE", Opt->sOnOff, "on or off")->required(),
          {"on", "off"});
    Add("delete-archives", "delete every archive in the logger")->add_flag("--yes", Opt->bYes, "confirm");
    Add("reset", "reset the logger");
    Add("set-date", "set the logger's date (default: today)")->add_option("DATE", Opt->sDate, "YYYY-MM-DD");
    Add("set-time", "set the logger's time (default: now)")->add_option("TIME", Opt->sTime, "HH:MM:SS");
    // Registered apart from Add because it has its own options and callback and does not go
    // through RunLogger.
    AddLoggerShowCommand(*Cmd);
}

}  // namespace velmo::cli
