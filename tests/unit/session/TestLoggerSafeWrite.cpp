// The safe configuration write (backup, difference, write, read-back) against a logger that keeps its
// configuration: it stores what the "LC" packets carry when the closing checksum is right, and can refuse the text
// or store something other than it was sent.
#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "devicedefs/Errors.h"
#include "logger_config/KvrLists.h"
#include "session/LoggerSession.h"

using namespace velmo;
namespace fs = std::filesystem;

namespace {

// What the logger does with a text whose closing checksum is right: store it, answer with an
// error, or store it with its last line changed.
enum class TStore { enKeep, enRefuse, enAlter };

// Plays the logger in memory. Its text goes out through LC0, LC1, LC2 and the checksum query, and
// comes in through LC BEGIN CFG, the packets and LC END CFG. The stored text is replaced only by
// that closing command, so a transfer that stops earlier leaves the old one in place.
class KeepingLogger : public ILoggerCmdChannel {
public:
    TKvrLines stored;
    TStore store = TStore::enKeep;
    bool bFaultOnce = true;  // the next write after a faulty one is kept
    // What the logger says about its text: added to the length it announces and to the checksum it reports;
    // sSizeAnswer/sCrcAnswer replace those answers when set.
    int iLengthOffset = 0, iCrcOffset = 0;
    std::string sSizeAnswer, sCrcAnswer;
    // Holds each command once, in the order of handing over. The tests read from it what was sent
    // before or after a certain step.
    std::vector<std::string> sent;

    // Each command takes two calls. The first records it and returns 0, still running; the second
    // works out the answer and returns 1. A command therefore counts as sent one call before it
    // has any effect on the stored text, which matters to tests that stop right after a command.
    int ExecCmd(TReaderCmd& c) override
    {
        if (!m_bPending) {
            m_bPending = true;
            sent.push_back(c.sCmd);
            return 0;
        }
        m_bPending = false;
        c.iError = 0;
        // Old results are cleared first because the same command object may be used again.
        // Commands without a branch below, such as STOP_ST1 or MD6, thereby finish with an empty
        // answer and no error.
        c.sCmdRes = c.sCmdParaRes = c.sInBuffer = "";
        const std::string& s = c.sCmd;
        if (s == "LL") {
            // The station and HW-ID given here return in the name of the backup file, so the tests
            // that check that name depend on these values.
            c.sCmdRes = "Station: KVR01\rHW-ID: 0815-00042\rSW-Version: V1.00\r";
        } else if (s == "LC0") {
            // The announced length counts the transfer form, in which each line, the last
            // included, is followed by KVR_LINE_JOIN.
            c.sCmdParaRes = sSizeAnswer.empty() ? std::to_string(static_cast<int>(Transfer().size()) + iLengthOffset)
                                                : sSizeAnswer;
        } else if (s == "LC1" || s == "LC2") {
            // LC1 starts from the beginning and LC2 goes on from where the last answer ended, 120
            // bytes at a time. A text of 300 bytes comes as 120, 120 and 60, and the next LC2 gets
            // an empty answer.
            if (s == "LC1") m_uPos = 0;
            const std::string t = Transfer();
            c.sCmdParaRes = m_uPos < t.size() ? t.substr(m_uPos, 120) : "";
            m_uPos += c.sCmdParaRes.size();
        } else if (s == "LC READ CRC CFG") {
            // The mask keeps the reported figure within 16 bits: with an offset of 1, a checksum
            // of 65535 is reported as 0, not as 65536.
            c.sCmdParaRes = sCrcAnswer.empty() ? std::to_string((GetKvrCfgCrc(stored) + iCrcOffset) & 0xFFFF)
                                               : sCrcAnswer;
        } else if (s == "LC BEGIN CFG") {
            m_incoming.clear();
        } else if (s.rfind("LC END CFG ", 0) == 0) {
            // The prefix has 11 characters, so substr(11) is the checksum sent, compared here as
            // decimal text with the one worked out from the received lines.
            const bool bRight = std::to_string(GetKvrCfgCrc(m_incoming)) == s.substr(11);
            if (bRight && store != TStore::enRefuse) {
                stored = m_incoming;
                // One character too many on the last line, with no error in the answer: the write
                // looks successful, and the change shows only when the text is read back.
                if (store == TStore::enAlter) stored.back() += "9";
            } else {
                // Both a wrong checksum and enRefuse end here, and the stored text is not touched.
                c.sInBuffer = "!00LC ERR CRC\r\n";
                c.iError = ERROR_INTERPRETER_WRONG_CMD_PARAMETER;
            }
            // Reset only after this write has been decided, so the fault hits one closing command
            // and a restore that follows goes through. With bFaultOnce false the restore meets the
            // same fault.
            if (bFaultOnce) store = TStore::enKeep;
        } else if (s.rfind("LC ", 0) == 0) {
            // This branch has to come after the other LC commands, because they begin with the
            // same three characters and would otherwise be taken for configuration text.
            std::string d = s.substr(3);
            size_t p = 0, q;
            // A packet carries one or more whole lines with KVR_LINE_JOIN between them. Each piece
            // becomes a line of its own, so a line split over two packets would arrive as two
            // lines and spoil the checksum. Stepping on by 1 relies on the joiner being a single
            // character.
            while ((q = d.find(KVR_LINE_JOIN, p)) != std::string::npos) {
                m_incoming.push_back(d.substr(p, q - p));
                p = q + 1;
            }
            m_incoming.push_back(d.substr(p));
        }
        return 1;
    }
    void SetReadTimeout(int32_t) override {}
    void SetWriteTimeout(int32_t) override {}
    // Compares the beginning only, since commands such as LQ and LC END CFG carry a number after
    // their name.
    bool Sent(const std::string& sPrefix) const
    {
        for (const auto& s : sent)
            if (s.rfind(sPrefix, 0) == 0) return true;
        return false;
    }

private:
    // Built anew from the stored lines on each call, so m_uPos stays meaningful only while the
    // stored text does not change between LC1 and the last LC2.
    std::string Transfer() const
    {
        std::string t;
        for (const auto& l : stored) t += l + KVR_LINE_JOIN;
        return t;
    }
    bool m_bPending = false;
    size_t m_uPos = 0;
    TKvrLines m_incoming;
};

// Answers the session's questions from preset flags and records what was asked: bWrite decides the
// write confirmation, bRestore the offer to restore the backup. The counters let a test show that
// a question came exactly once or not at all.
class SafeWriteView : public TLoggerSessionView {
public:
    std::vector<std::string> messages;
    std::vector<TKvrDiffEntry> diff;
    std::string sConfirmBackup, sRestoreReason;
    bool bWrite = true, bRestore = false;
    int iOffers = 0, iFinished = 0, iConfirms = 0;
    TSafeWriteResult finished = TSafeWriteResult::enNone;
    TLoggerSession* pSession = nullptr;
    TChDescList pcAtConfirm{};

    void ShowMessage(const std::string& s) override { messages.push_back(s); }
    bool Confirm(const std::string&) override { return true; }
    bool AskValue(const std::string&, const std::string&, std::string&) override { return false; }
    bool ConfirmConfigWrite(const std::vector<TKvrDiffEntry>& d, const std::string& sBackup) override
    {
        ++iConfirms;
        diff = d;
        sConfirmBackup = sBackup;
        // Copies the working channels at the moment of the question, after the backup step and
        // before the write, so a test can see whether reading the logger changed them. The pointer
        // has to be set from outside, which Fixture does.
        if (pSession) pcAtConfirm = pSession->ChannelDescList_PC;
        return bWrite;
    }
    bool OfferRestore(const std::string& sReason, const std::string&) override
    {
        ++iOffers;
        sRestoreReason = sReason;
        return bRestore;
    }
    void SafeWriteFinished(TSafeWriteResult r) override
    {
        ++iFinished;
        finished = r;
    }
};

// Gives the same configuration on each call. The tests rely on that: one call supplies the
// logger's text and another the base for the edits, so the difference consists of the edits alone.
TKvrConfig DefaultConfig()
{
    TKvrConfig c;
    DeInitDevDescList(c.Devices.data());
    DeInitChDescList(c.Channels.data());
    SetDefaultConfiguration(c.Devices.data(), c.Channels.data(), &c.General);
    SetFixedText(c.General.uStationName, "KVR01");
    return c;
}

// The configuration is taken by value because generating the text assigns archive numbers in the
// data it is given; the caller's copy stays as it was.
TKvrLines TextOf(TKvrConfig c) { return GenerateKvrCfgINI(c.Devices.data(), c.Channels.data(), c.General); }

// The order of the members matters. C++ initialises them as declared, and the session is built
// from the logger, the view and the folder, so these have to stand before it.
struct Fixture {
    KeepingLogger logger;
    SafeWriteView view;
    fs::path dir;
    TLoggerSession session;
    TKvrLines oldText;

    Fixture() : dir(MakeDir()), session(&logger, view, 1500, dir.string())
    {
        view.pSession = &session;
        oldText = TextOf(DefaultConfig());
        logger.stored = oldText;
        // The working copy: the logger's configuration with two fields changed.
        TKvrConfig pc = DefaultConfig();
        SetChName_ger(&pc.Channels[1], "Neuer Name");
        pc.General.uDisplayOff = 3;
        session.DeviceDescList_PC = pc.Devices;
        session.ChannelDescList_PC = pc.Channels;
        session.GeneralSettings_PC = pc.General;
    }
    ~Fixture() { fs::remove_all(dir); }
    static fs::path MakeDir()
    {
        // mkdtemp() replaces the six X at the end in place, so it needs a writable string, and it
        // creates the folder itself. Each fixture thus has a folder of its own and finds no
        // backups of another test.
        std::string s = (fs::temp_directory_path() / "kvrsafe-XXXXXX").string();
        return ::mkdtemp(s.data());
    }
    void Run()
    {
        // The limit turns a sequence that never ends into a failed test instead of a hanging one.
        // The assertion after the loop leaves only Run(); the calling test continues.
        for (int i = 0; i < 20000 && session.Busy(); ++i) session.Tick();
        ASSERT_FALSE(session.Busy());
    }
    TKvrLines PcText() { return TextOf(session.PcConfig()); }
};

TKvrLines ReadLines(const std::string& sFile)
{
    TKvrLines l;
    EXPECT_TRUE(ReadKvrCfgTextFile(sFile, l)) << sFile;
    return l;
}

}  // namespace

TEST(LoggerSafeWrite, BacksUpShowsTheChangedFieldsWritesAndReadsBack)
{
    Fixture f;
    TChDescList pcBefore = f.session.ChannelDescList_PC;
    AssignArchiveNumbers(pcBefore.data());  // what generating the text to send does to the working copy
    ASSERT_TRUE(f.session.StartSafeWriteConfig());
    f.Run();
    EXPECT_EQ(f.view.finished, TSafeWriteResult::enWritten);
    EXPECT_EQ(f.view.iFinished, 1);
    // The streamed text is evaluated only when the expectation fails, which is when there is a
    // first message to show.
    EXPECT_TRUE(f.view.messages.empty()) << f.view.messages.front();

    // The backup holds the logger's old text, named by station, HW-ID and time, inside the folder's KvrBackup.
    const std::string sBackup = f.session.SafeWriteBackupFile();
    EXPECT_EQ(sBackup, f.view.sConfirmBackup);
    EXPECT_EQ(fs::path(sBackup).parent_path(), f.dir / "KvrBackup");
    EXPECT_EQ(fs::path(sBackup).filename().string().rfind("KVR01-0815-00042-", 0), 0u) << sBackup;
    EXPECT_EQ(ReadLines(sBackup), f.oldText);

    // Exactly the two edited fields, and the backup read did not overwrite the edits.
    ASSERT_EQ(f.view.diff.size(), 2u);
    EXPECT_EQ(FormatKvrDiffEntry(f.view.diff[0]).find("Channel1 (Neuer Name) Name_ger: "), 0u);
    EXPECT_EQ(FormatKvrDiffEntry(f.view.diff[1]), "GenSett DispOff: 0 -> 3");
    // The comparison covers the raw bytes, archive numbers included, which is why pcBefore was
    // numbered before the start.
    EXPECT_EQ(std::memcmp(f.view.pcAtConfirm.data(), pcBefore.data(), sizeof pcBefore), 0);

    EXPECT_EQ(f.logger.stored, f.PcText());
    EXPECT_EQ(f.session.ConfigText(), f.PcText());
    EXPECT_FALSE(f.session.CrcDiffers());

    // A second write keeps the first backup and adds another.
    ASSERT_TRUE(f.session.StartSafeWriteConfig());
    f.Run();
    // The second write may follow within moments of the first, and its backup still needs a
    // different name, or it would replace the earlier file.
    EXPECT_NE(f.session.SafeWriteBackupFile(), sBackup);
    EXPECT_EQ(ReadLines(sBackup), f.oldText);
    // The logger now holds the working copy, so nothing differs. The empty list also shows that a
    // second confirmation took place, since the view would otherwise still hold the two entries of
    // the first.
    EXPECT_TRUE(f.view.diff.empty());
}

TEST(LoggerSafeWrite, RefusedOrAlteredTextIsAFailureWithTheBackupOffered)
{
    struct TCase {
        TStore store;
        bool bOnce, bRestore;
        TSafeWriteResult result;
        std::string sMessage;
    };
    // A refused text fails at the closing command, an altered one at the read-back. Whether the
    // backup is then restored depends on bRestore. In the last row the fault stays on, so the
    // restored text is altered as well and the result is enRestoreFailed.
    const TCase cases[] = {
        {TStore::enRefuse, true, false, TSafeWriteResult::enWriteFailed, "!00LC ERR CRC"},
        {TStore::enRefuse, true, true, TSafeWriteResult::enRestored, "!00LC ERR CRC"},
        {TStore::enAlter, true, false, TSafeWriteResult::enVerifyFailed, std::string(MSG_VERIFY_FAILED)},
        {TStore::enAlter, true, true, TSafeWriteResult::enRestored, std::string(MSG_VERIFY_FAILED)},
        {TStore::enAlter, false, true, TSafeWriteResult::enRestoreFailed, std::string(MSG_VERIFY_FAILED)},
    };
    for (const TCase& c : cases) {
        // Packs the row into one number for the failure output: enAlter with both flags set gives
        // 2 * 100 + 10 + 1 = 211.
        SCOPED_TRACE(static_cast<int>(c.store) * 100 + c.bOnce * 10 + c.bRestore);
        Fixture f;
        f.logger.store = c.store;
        f.logger.bFaultOnce = c.bOnce;
        f.view.bRestore = c.bRestore;
        ASSERT_TRUE(f.session.StartSafeWriteConfig());
        f.Run();
        EXPECT_EQ(f.view.finished, c.result);
        // One offer per run, even where the restore itself fails: a failed restore does not lead
        // to another offer.
        EXPECT_EQ(f.view.iOffers, 1);
        ASSERT_FALSE(f.view.messages.empty());
        EXPECT_NE(f.view.messages.front().find(c.sMessage), std::string::npos) << f.view.messages.front();
        // Only the refusal has a failing command to name. With altered text each command
        // succeeded, and the message speaks of the verification instead.
        if (c.store == TStore::enRefuse) {
            EXPECT_EQ(f.view.messages.front().rfind(std::string(MSG_PARAMETER_FAILED) + "\r\nLC END CFG ", 0), 0u);
        }
        // After a refusal without restore the logger never took the new text, and after a restore
        // it has the old one again. In the other two rows it holds a text with an extra 9, which
        // is not the working copy.
        if (c.result == TSafeWriteResult::enRestored || c.result == TSafeWriteResult::enWriteFailed) {
            EXPECT_EQ(f.logger.stored, f.oldText);
        } else {
            EXPECT_NE(f.logger.stored, f.PcText());
        }
    }
}

TEST(LoggerSafeWrite, AnUnverifiedBackupReadSendsNothing)
{
    struct TCase {
        const char* sWhat;
        int iLengthOffset, iCrcOffset;
        std::string sSizeAnswer, sCrcAnswer;
    };
    // Each row spoils one figure while the text itself arrives intact. The first two give readable
    // but wrong numbers, the last two answers that cannot be read as numbers; both kinds have to
    // count as unverified.
    const TCase cases[] = {
        {"checksum does not match the text", 0, 1, "", ""},
        {"announced length differs", 5, 0, "", ""},
        {"length is no number", 0, 0, "many", ""},
        {"checksum is no number", 0, 0, "", "none"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.sWhat);
        Fixture f;
        f.logger.iLengthOffset = c.iLengthOffset;
        f.logger.iCrcOffset = c.iCrcOffset;
        f.logger.sSizeAnswer = c.sSizeAnswer;
        f.logger.sCrcAnswer = c.sCrcAnswer;
        TChDescList pcBefore = f.session.ChannelDescList_PC;
        AssignArchiveNumbers(pcBefore.data());
        ASSERT_TRUE(f.session.StartSafeWriteConfig());
        f.Run();
        EXPECT_EQ(f.view.finished, TSafeWriteResult::enBackupFailed);
        EXPECT_EQ(f.view.iConfirms, 0);
        EXPECT_EQ(f.view.iOffers, 0);
        // Neither the LQ command nor the start of a write may go out: without a verified backup
        // the sequence ends before it touches the logger's state.
        EXPECT_FALSE(f.logger.Sent("LQ"));
        EXPECT_FALSE(f.logger.Sent("LC BEGIN"));
        EXPECT_EQ(f.logger.stored, f.oldText);
        ASSERT_EQ(f.view.messages.size(), 1u);
        EXPECT_EQ(f.view.messages[0].rfind(std::string(MSG_BACKUP_UNVERIFIED), 0), 0u) << f.view.messages[0];
        EXPECT_NE(f.view.messages[0].find("Logger: "), std::string::npos) << f.view.messages[0];
        EXPECT_FALSE(f.session.LastReadVerified());
        // The edits are kept for another try.
        EXPECT_EQ(std::memcmp(f.session.ChannelDescList_PC.data(), pcBefore.data(), sizeof pcBefore), 0);
    }
    // The same logger with its figures right: verified.
    Fixture f;
    ASSERT_TRUE(f.session.StartReadConfig());
    f.Run();
    EXPECT_TRUE(f.session.LastReadVerified()) << f.session.LastReadMismatch();
}

TEST(LoggerSafeWrite, CancelAndControlBytesSendNothing)
{
    {
        Fixture f;
        // The refusal comes at the confirmation, when the backup has already been made. The file
        // stays in the folder although nothing is written.
        f.view.bWrite = false;
        ASSERT_TRUE(f.session.StartSafeWriteConfig());
        f.Run();
        EXPECT_EQ(f.session.SafeWriteResult(), TSafeWriteResult::enCancelled);
        EXPECT_FALSE(f.logger.Sent("LC BEGIN"));
        EXPECT_FALSE(f.logger.Sent("LQ"));
        EXPECT_TRUE(fs::exists(f.session.SafeWriteBackupFile()));
    }
    {
        Fixture f;
        // The byte 06 in a unit text is found before the first command, so the start returns
        // false, the session does not become busy and the list of sent commands stays empty. The
        // message names the field, with index 2 appearing as Channel2.
        SetChUnit_eng(&f.session.ChannelDescList_PC[2], "m\x06s");
        EXPECT_FALSE(f.session.StartSafeWriteConfig());
        EXPECT_FALSE(f.session.Busy());
        EXPECT_EQ(f.session.SafeWriteResult(), TSafeWriteResult::enRefused);
        EXPECT_TRUE(f.logger.sent.empty());
        ASSERT_EQ(f.view.messages.size(), 1u);
        EXPECT_NE(f.view.messages[0].find("[Channel2] Unit_eng"), std::string::npos) << f.view.messages[0];
    }
}

TEST(LoggerSafeWrite, PlainWriteReportsAnUnconfirmedText)
{
    Fixture f;
    // The write without backup has to report the refusal too, in a single message with both the
    // closing command and the logger's answer.
    f.logger.store = TStore::enRefuse;
    ASSERT_TRUE(f.session.StartWriteConfig());
    f.Run();
    ASSERT_EQ(f.view.messages.size(), 1u);
    EXPECT_NE(f.view.messages[0].find("LC END CFG"), std::string::npos);
    EXPECT_NE(f.view.messages[0].find("!00LC ERR CRC"), std::string::npos);
}

TEST(LoggerSafeWrite, TheStepThatCollectsAnAnswerHandsOverTheNextCommand)
{
    Fixture f;
    ASSERT_TRUE(f.session.StartStoreStop(true));
    // The number of sent commands after each tick shows whether a tick is lost between them. A
    // session that collected in one tick and sent in the next would give 1, 1, 2, 2, 3, 3.
    std::vector<size_t> sentAfterTick;
    while (f.session.Busy() && sentAfterTick.size() < 10) {
        f.session.Tick();
        sentAfterTick.push_back(f.logger.sent.size());
    }
    // Hand over, then collect + hand over twice, then the last collection.
    EXPECT_EQ(sentAfterTick, (std::vector<size_t>{1, 2, 3, 3}));
    EXPECT_EQ(f.logger.sent, (std::vector<std::string>{"LQ0904", "STOP_ST1", "MD6"}));
}

TEST(LoggerSafeWrite, InterruptedMidWriteKeepsTheLoggersTextAndTheNextSequenceRuns)
{
    Fixture f;
    EXPECT_TRUE(f.session.HasUnwrittenEdits());
    ASSERT_TRUE(f.session.StartSafeWriteConfig());
    // Up to the first "LC " packet of the write, then stopped.
    for (int i = 0; i < 20000 && !f.logger.Sent("LC BEGIN"); ++i) f.session.Tick();
    ASSERT_TRUE(f.logger.Sent("LC BEGIN"));
    // The call only asks for the end. The session has to be ticked on until it is idle, because it
    // still sends MD6 before it finishes.
    f.session.RequestCancel();
    f.Run();
    EXPECT_EQ(f.view.finished, TSafeWriteResult::enInterrupted);
    EXPECT_EQ(f.view.iFinished, 1);
    EXPECT_FALSE(f.logger.Sent("LC END CFG"));
    EXPECT_EQ(f.logger.sent.back(), "MD6");  // unlocked, so locked again
    EXPECT_EQ(f.logger.stored, f.oldText);
    EXPECT_TRUE(f.session.HasUnwrittenEdits());
    // The interrupt was for that write only: the next one goes through.
    ASSERT_TRUE(f.session.StartSafeWriteConfig());
    // The lines left over from the interrupted transfer do no harm, because the new LC BEGIN CFG
    // empties them; mixed with the new ones they would make the closing checksum wrong.
    f.Run();
    EXPECT_EQ(f.view.finished, TSafeWriteResult::enWritten);
    EXPECT_FALSE(f.session.HasUnwrittenEdits());
    EXPECT_EQ(KvrSafeWriteStatus(TSafeWriteResult::enWritten), std::string(MSG_WRITE_VERIFIED));
}

// An interrupt says where the write stopped, which is what the logger holds: before the write its old text, after
// "LC END CFG" (in the read-back) the new one.
TEST(LoggerSafeWrite, InterruptSaysWhereTheWriteStopped)
{
    const struct {
        const char* sStopAt;  // the command after which the interrupt comes
        TSafeWriteStop eStop;
        bool bNewText;
    } cases[] = {
        {"LL", TSafeWriteStop::enBeforeWrite, false},
        {"LC BEGIN", TSafeWriteStop::enDuringWrite, false},
        {"LC END CFG", TSafeWriteStop::enDuringReadBack, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sStopAt);
        Fixture f;
        ASSERT_TRUE(f.session.StartSafeWriteConfig());
        // Sent() turns true when the command is handed over, so the loop stops while its answer is
        // still outstanding.
        for (int i = 0; i < 20000 && !f.logger.Sent(c.sStopAt); ++i) f.session.Tick();
        ASSERT_TRUE(f.logger.Sent(c.sStopAt));
        // On into the read-back: a read started after the write's closing command.
        auto ReadBackStarted = [&f] {
            // The backup step sends LC0 as well, so the search has to begin at the closing
            // command. If that has not been sent yet, both searches end at end() and the result is
            // false.
            const auto it = std::find_if(f.logger.sent.begin(), f.logger.sent.end(),
                                         [](const std::string& s) { return s.rfind("LC END CFG", 0) == 0; });
            return std::find(it, f.logger.sent.end(), "LC0") != f.logger.sent.end();
        };
        // When LC END CFG is recorded, the logger has not yet replaced its text. Ticking on until
        // the LC0 of the read-back makes sure that the new text is stored when the interrupt
        // comes.
        if (std::string(c.sStopAt) == "LC END CFG")
            for (int i = 0; i < 20000 && !ReadBackStarted(); ++i) f.session.Tick();
        f.session.RequestCancel();
        f.Run();
        EXPECT_EQ(f.view.finished, TSafeWriteResult::enInterrupted);
        EXPECT_EQ(f.session.SafeWriteStoppedAt(), c.eStop);
        EXPECT_EQ(f.logger.stored == f.oldText, !c.bNewText);
    }
}

// The window holds the configuration it read on opening. When the logger's length and checksum, asked right
// before the write, are still that text's, the backup comes from it and the configuration is not read again; a
// logger changed behind the window's back is read again before anything is written.
TEST(LoggerSafeWrite, TheReferenceCopyIsTheBackupWhileTheLoggerStillHoldsIt)
{
    struct TCase {
        const char* sWhat;
        bool bChange, bSameLength;
    };
    const TCase cases[] = {
        {"unchanged", false, false},
        {"changed behind its back", true, false},
        {"changed behind its back, same length", true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.sWhat);
        Fixture f;
        // The fixture's edits are set aside here so that they can be put back after the opening
        // read, which brings the logger's own values into the session.
        const TKvrConfig edited = f.session.PcConfig();
        ASSERT_TRUE(f.session.StartOnShow());
        f.Run();
        ASSERT_TRUE(f.session.LastReadVerified());
        // The technician's two edits, made after the opening read.
        f.session.ChannelDescList_PC = edited.Channels;
        f.session.GeneralSettings_PC = edited.General;
        TKvrConfig held = DefaultConfig();
        if (c.bChange) {
            // KVR02 is as long as KVR01, so the announced length stays the same and only the
            // checksum reveals the change. The longer channel name changes the length as well.
            if (c.bSameLength)
                SetFixedText(held.General.uStationName, "KVR02");
            else
                SetChName_ger(&held.Channels[3], "Ein anderer, längerer Name");
        }
        const TKvrLines now = TextOf(held);
        // Checks the row itself: if the lengths did not behave as its flags say, the case for the
        // checksum alone would no longer test that.
        ASSERT_EQ(GetKvrCfgLength(now) == GetKvrCfgLength(f.oldText), !c.bChange || c.bSameLength);
        f.logger.stored = now;
        // Removes the commands of the opening read, so an LC1 found later belongs to the safe
        // write.
        f.logger.sent.clear();
        ASSERT_TRUE(f.session.StartSafeWriteConfig());
        f.Run();
        EXPECT_EQ(f.view.finished, TSafeWriteResult::enWritten);
        const auto itWrite = std::find(f.logger.sent.begin(), f.logger.sent.end(), "LC BEGIN CFG");
        ASSERT_NE(itWrite, f.logger.sent.end());
        const std::vector<std::string> before(f.logger.sent.begin(), itWrite);
        const bool bReadAgain = std::find(before.begin(), before.end(), "LC1") != before.end();
        EXPECT_EQ(bReadAgain, c.bChange);
        EXPECT_EQ(f.session.SafeWriteSkippedRead(), !c.bChange);
        if (!c.bChange) {
            // The fourth command is compared with itself. That fixes the number of commands before
            // the write at four and the first three by name, but leaves the text of the fourth
            // open.
            EXPECT_EQ(before, (std::vector<std::string>{"LL", "LC0", "LC READ CRC CFG", before[3]}));
        }
        // The backup is what the logger held, and the difference is taken against it.
        EXPECT_EQ(ReadLines(f.session.SafeWriteBackupFile()), now);
        EXPECT_FALSE(f.session.SafeWriteBackupReused());
        std::vector<std::string> expected, shown;
        for (const TKvrDiffEntry& e : KvrDiff(held, f.session.PcConfig())) expected.push_back(FormatKvrDiffEntry(e));
        for (const TKvrDiffEntry& e : f.view.diff) shown.push_back(FormatKvrDiffEntry(e));
        EXPECT_EQ(shown, expected);
        // The two edits, plus the one field in which the changed logger differs from the working
        // copy: its station name or the name of channel 3.
        EXPECT_EQ(shown.size(), c.bChange ? 3u : 2u);
        // The read-back stays.
        EXPECT_NE(std::find(itWrite, f.logger.sent.end(), "LC1"), f.logger.sent.end());
        EXPECT_EQ(f.logger.stored, f.PcText());
    }
}

// Without a reference copy (velmo write-config) a backup file of this logger with its length and checksum stands
// in for the read; one of another logger, or with another text, does not.
TEST(LoggerSafeWrite, AnOfferedBackupOfThisLoggerStandsInForTheRead)
{
    struct TCase {
        const char* sWhat;
        std::string sHwId;
        bool bSameText, bUsed;
    };
    const TCase cases[] = {
        {"this logger, its text", "0815-00042", true, true},
        {"another logger's name", "0815-00043", true, false},
        {"this logger, an older text", "0815-00042", false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.sWhat);
        Fixture f;
        TKvrLines backupText = f.oldText;
        // One more character changes the length, so this backup cannot be the text that the logger
        // announces.
        if (!c.bSameText) backupText.back() += "9";
        // The file is dated 3600 seconds back, one hour, so its name differs from that of a backup
        // made during this run.
        const std::string sFile =
            WriteKvrLoggerBackup(f.dir.string(), "KVR01", c.sHwId, backupText, std::time(nullptr) - 3600);
        ASSERT_FALSE(sFile.empty());
        f.session.SetKnownBackups(ListKvrLoggerBackups(f.dir.string()));
        ASSERT_TRUE(f.session.StartSafeWriteConfig());
        f.Run();
        EXPECT_EQ(f.view.finished, TSafeWriteResult::enWritten);
        const auto itWrite = std::find(f.logger.sent.begin(), f.logger.sent.end(), "LC BEGIN CFG");
        // If no LC1 is found before the write, the search ends at itWrite, which means that the
        // configuration was not read for the backup.
        EXPECT_EQ(std::find(f.logger.sent.begin(), itWrite, "LC1") == itWrite, c.bUsed);
        EXPECT_EQ(f.session.SafeWriteBackupReused(), c.bUsed);
        EXPECT_EQ(f.session.SafeWriteBackupFile() == sFile, c.bUsed);
        EXPECT_EQ(ReadLines(f.session.SafeWriteBackupFile()), c.bUsed ? backupText : f.oldText);
        ASSERT_EQ(f.view.diff.size(), 2u);  // against the logger's text either way
    }
}
