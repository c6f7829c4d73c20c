// The configuration window's side of the safe write: the difference shown before it, the offer to write the
// backup back, and what the window shows when it has ended.
#include "logger_config/ConfigWindow.h"

#include <QDialog>
#include <QTimer>
#include <algorithm>
#include <map>
#include <utility>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QCoreApplication>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/Messages.h"
#include "logger_config/KvrCaptions.h"
#include "logger_config/KvrDiff.h"
#include "logger_config/KvrTreeEditor.h"
#include "logger_config/KvrTreePage.h"
#include "logger_config/ConfigWindowTexts.h"

namespace velmo::gui {

using namespace cfgwin;

namespace {

// Takes the changes found between two configurations, asks whether to write them, and later
// reports how the write ended. Each difference becomes a tree row in the active language, and a
// change that follows from another hangs below its cause. The user's answer goes back to the
// caller as a bool. When the sequence is over, SafeWriteFinished() refreshes the tree views first,
// then tells the result and, if the write was begun from closing, closes the window.
const char* CaptionContext(TKvrDiffPage p)
{
    switch (p) {
    case TKvrDiffPage::enDevice: return KVR_CAPTIONS_DEVICE;
    case TKvrDiffPage::enChannel: return KVR_CAPTIONS_CHANNEL;
    case TKvrDiffPage::enGeneral: break;
    }
    return KVR_CAPTIONS_GENERAL;
}

// One change in the active language: where, which field (as its page labels it), old, new, and the key.
QStringList DiffRow(const TKvrDiffEntry& e)
{
    // The texts arrive as German source strings, so the context decides which page's translation
    // is found. A text without a translation comes back unchanged.
    auto Tr = [](const char* sContext, const std::string& s) {
        return QCoreApplication::translate(sContext, s.c_str());
    };
    // The record as the tree names it in the active language (a channel by its German or English name).
    QString sPlace = ToQ(IsGermanActive() || e.sPlaceEng.empty() ? e.sPlace : e.sPlaceEng);
    // Runs before the group is cut off below. Only the word between the dash and the number is
    // exchanged, so the channel number stays as it came.
    sPlace.replace(QString::fromUtf8(" \u2014 Kanal "),
                   QString::fromUtf8(" \u2014 ") + Tr("velmo::gui::TKvrTreePage", "Kanal") + QLatin1Char(' '));
    // A group's name as the tree shows it.
    const QString sGroup = sPlace.section(QString::fromUtf8(" \u2014 "), 0, 0);
    // The group is the part before the first dash, or the whole text if there is none. Replacing
    // by position and length leaves the same word untouched further along.
    sPlace.replace(0, sGroup.size(), TKvrTreePage::GroupText(FromQ(sGroup)));
    // rfind with position 0 tests for a prefix: a record whose name begins with the channel
    // section is a channel, any other is worded as a sensor in the added and removed rows.
    const bool bChannel = e.sRecord.rfind(strSECTION_CHANNEL_DESC, 0) == 0;
    const QString sKey = ToQ(e.sRecord) + (e.sKey.empty() ? QString() : QLatin1Char(' ') + Latin1(e.sKey));
    // An added or removed record has no single field with an old and a new value, so the row
    // carries the event in the field column and leaves both value columns empty.
    if (e.Kind != TKvrDiffKind::enChanged) {
        const char* s = e.Kind == TKvrDiffKind::enAdded ? (bChannel ? QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form",
                                                                                        "Kanal hinzugefügt")
                                                                    : QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form",
                                                                                        "Sensor hinzugefügt"))
                                                        : (bChannel ? QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form",
                                                                                        "Kanal entfernt")
                                                                    : QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form",
                                                                                        "Sensor entfernt"));
        return {sPlace, Tr("velmo::gui::TConfig_Form", s), QString(), QString(), sKey};
    }
    const char* sContext = CaptionContext(e.Page);
    QString sField = Tr(sContext, e.sCaption);
    // Only captions with a placeholder get the number; arg() on a text without one would log a
    // warning.
    if (sField.contains(QStringLiteral("%1"))) sField = sField.arg(e.iCaptionArg);
    while (sField.endsWith(QLatin1Char(':')) || sField.endsWith(QLatin1Char(' '))) sField.chop(1);
    // The caption has lost its trailing colon and spaces by now, so a detail can be joined with a
    // colon of its own: a caption "Feld:" with detail "a, b" becomes "Feld: a, b", each part
    // translated separately.
    if (!e.sDetail.empty()) {
        // "x^4, Skala/LCD": each part in the page's words.
        QStringList aParts;
        for (const QString& sPart : ToQ(e.sDetail).split(QStringLiteral(", ")))
            aParts << QCoreApplication::translate(sContext, sPart.toUtf8().constData());
        sField += QStringLiteral(": ") + aParts.join(QStringLiteral(", "));
    }
    // The yes/no words of the decoded values.
    static const char* const WORDS[] = {QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Ja"),
                                        QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Nein"),
                                        QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Ein"),
                                        QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Aus")};
    // Translates only the four known words and the channel prefix; numbers and free text pass
    // through. For "Kanal 4", substr(5) keeps " 4" with its space, so the translated word needs
    // none added.
    auto Value = [&](const std::string& s) {
        for (const char* w : WORDS)
            if (s == w) return Tr("velmo::gui::TConfig_Form", s);
        // A channel's place: "Kanal 4" in the tree's word.
        if (s.rfind("Kanal ", 0) == 0) return Tr("velmo::gui::TKvrTreePage", "Kanal") + ToQ(s.substr(5));
        return ToQ(s);
    };
    const bool bEnglish = !IsGermanActive();
    // In English the English text is preferred, and an empty one falls back to the general text,
    // separately for old and new.
    return {sPlace, sField, Value(bEnglish && !e.sOldTextEng.empty() ? e.sOldTextEng : e.sOldText),
            Value(bEnglish && !e.sNewTextEng.empty() ? e.sNewTextEng : e.sNewText), sKey};
}

// The caller gets an item without a parent and has to put it into a tree, which then owns it.
QTreeWidgetItem* DiffItem(const TKvrDiffEntry& e)
{
    auto* p = new QTreeWidgetItem(DiffRow(e));
    // The logger's own form for support, on the row.
    const QString sRaw = ToQ(FormatKvrDiffEntry(e));
    // Set on each of the row's columns, so the raw form appears wherever the pointer rests.
    for (int c = 0; c < p->columnCount(); ++c) p->setToolTip(c, sRaw);
    return p;
}

}  // namespace

// Returns true only for "Yes"; "No", Escape and closing the dialog all give false. The dialog
// lives on the stack and owns its widgets, so nothing outlives the answer. With no differences the
// list is left out but the question is still asked.
bool TConfig_Form::ConfirmConfigWrite(const std::vector<TKvrDiffEntry>& Diff, const std::string& sBackupFile)
{
    // A hook, when set, answers in place of the dialog, so no dialog opens.
    if (ConfirmWriteHook) return ConfirmWriteHook(Diff, sBackupFile);
    QDialog d(this);
    d.setWindowTitle(CAPTION);
    auto* pLayout = new QVBoxLayout(&d);
    auto* pHead = new QLabel(&d);
    pHead->setWordWrap(true);
    pHead->setText(tr("Die bisherige Konfiguration des Loggers ist gesichert in:") + QStringLiteral("\n") +
                   ToQ(sBackupFile) + QStringLiteral("\n\n") +
                   (Diff.empty() ? tr("Die zu schreibende Konfiguration unterscheidet sich nicht von der des Loggers.")
                                 : tr("Diese Felder werden geändert:")));
    pLayout->addWidget(pHead);
    if (!Diff.empty()) {
        auto* pList = new QTreeWidget(&d);
        pList->setObjectName(QStringLiteral("Diff_TreeView"));
        pList->setColumnCount(5);
        pList->setHeaderLabels({tr("Eintrag"), tr("Feld"), tr("Alt"), tr("Neu"), tr("Schlüssel")});
        pList->setRootIsDecorated(true);
        // Changes that only follow from another one stand under it, in a group that says why.
        std::vector<QTreeWidgetItem*> aItems(Diff.size(), nullptr);
        // Keyed by cause and reason, so one cause can carry several groups. If entries 1 and 2
        // follow entry 0 for reason A and entry 3 for reason B, row 0 gets group A with two
        // children and group B with one.
        std::map<std::pair<size_t, std::string>, QTreeWidgetItem*> aGroups;
        for (size_t i = 0; i < Diff.size(); ++i) {
            const TKvrDiffEntry& e = Diff[i];
            QTreeWidgetItem* p = DiffItem(e);
            aItems[i] = p;
            // A cause counts only if it comes earlier in the list, because its item must already
            // exist in aItems. An entry with no cause, or one pointing to itself or a later entry,
            // stands at the top level, so no entry is lost.
            const size_t uCause = e.iCause >= 0 && static_cast<size_t>(e.iCause) < i ? static_cast<size_t>(e.iCause) : i;
            if (uCause == i) {
                pList->addTopLevelItem(p);
                continue;
            }
            // A reference into the map: a missing group starts as null, and assigning g below
            // stores the new item for the next entry with the same key.
            QTreeWidgetItem*& g = aGroups[{uCause, e.sFollows}];
            if (!g) {
                // Created under its cause, which is already in the tree. Spanning the first column
                // only works on an item that belongs to a view.
                g = new QTreeWidgetItem(aItems[uCause]);
                g->setFirstColumnSpanned(true);
                // Keeps the untranslated reason on the group beside the translated heading.
                g->setData(0, Qt::UserRole, ToQ(e.sFollows));
            }
            g->addChild(p);
        }
        // The headings wait until the loop is over, because only then are the child counts final.
        for (auto& [k, g] : aGroups)
            g->setText(0, TrSession(k.second) + QStringLiteral(": %1").arg(g->childCount()));
        // Opens the top level so that the groups and their counts can be seen, while the changes
        // inside a group stay folded. It comes before the column sizing, which goes by the rows
        // laid out.
        pList->expandToDepth(0);
        for (int c = 0; c < 5; ++c) pList->resizeColumnToContents(c);
        // Wide enough that old and new stand beside their field without scrolling, as far as the screen allows.
        const int iFrame = 2 * pList->frameWidth() + pList->verticalScrollBar()->sizeHint().width();
        // At least 560, but the screen limit below is applied last and wins. Columns of 900 with a
        // frame of 20 ask for 920; on a screen 800 wide with a left margin of 11 the limit is 800
        // - 70 = 730.
        int iWidth = std::max(560, pList->header()->length() + iFrame);
        if (const QScreen* pScreen = screen()) {
            const int iMargins = 2 * pLayout->contentsMargins().left() + 48;  // dialog margins and window frame
            iWidth = std::min(iWidth, pScreen->availableGeometry().width() - iMargins);
        }
        pList->setMinimumSize(iWidth, 220);
        pLayout->addWidget(pList, 1);
    }
    auto* pQuestion = new QLabel(tr("Konfiguration jetzt in den Logger schreiben?"), &d);
    pLayout->addWidget(pQuestion);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, &d);
    connect(pButtons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    pLayout->addWidget(pButtons);
    // exec() runs its own event loop, so timers and queued calls of the window keep arriving while
    // the question is open. bInTick is what keeps a second step from starting then.
    return d.exec() == QDialog::Accepted;
}

// Only asks, and returns the answer. The backup's file name is shown so that the user can find it
// even after declining.
bool TConfig_Form::OfferRestore(const std::string& sReason, const std::string& sBackupFile)
{
    return AskYesNo(this, CAPTION,
                    TrSession(sReason) + QStringLiteral("\n\n") +
                        tr("Soll die gesicherte Konfiguration wieder in den Logger geschrieben werden?") +
                        QStringLiteral("\n") + ToQ(sBackupFile));
}

// Called once the sequence has ended, whatever the result. The views and the status line are
// updated before any message box, so the window behind the box already shows the new state.
void TConfig_Form::SafeWriteFinished(TSafeWriteResult Result)
{
    // The reference copy is what the logger holds now: every page, frame and node compares against it.
    TreePage->UpdateDifferenciesTreeView(*pSession);
    TreeEditor->Refresh();
    ShowStatus(TrSession(KvrSafeWriteStatus(Result)));
    if (Result == TSafeWriteResult::enWritten) {
        velmo::gui::ShowMessage(this, CAPTION, TrSession(KvrSafeWriteStatus(Result)));
        // exchange() clears the wish to close, so it acts once. The zero timer puts close() off
        // until control is back in the event loop, since done() would only postpone itself while a
        // step is running.
        if (std::exchange(bCloseAfterWrite, false)) QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    // Any result but a completed write keeps the window open, so the user can see what happened
    // and still has the edits at hand.
    bCloseAfterWrite = false;
    if (Result == TSafeWriteResult::enRestored)
        velmo::gui::ShowMessage(this, CAPTION,
                                tr("Die gesicherte Konfiguration wurde wieder in den Logger geschrieben:") +
                                    QStringLiteral("\n") + ToQ(pSession->SafeWriteBackupFile()));
    else if (Result == TSafeWriteResult::enRestoreFailed)
        velmo::gui::ShowMessage(this, CAPTION,
                                tr("Die gesicherte Konfiguration konnte nicht zurückgeschrieben werden. Sie liegt in:") +
                                    QStringLiteral("\n") + ToQ(pSession->SafeWriteBackupFile()));
}

}  // namespace velmo::gui
