// The configuration window's side of the safe write: the difference shown before it, the offer to write the
// backup back, and what the window shows when it has ended.
#include "logger_config/ConfigWindow.h"

#include <QDialog>
#include <QTimer>
#include <utility>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/Messages.h"
#include "logger_config/KvrTreeEditor.h"
#include "logger_config/KvrTreePage.h"
#include "logger_config/ConfigWindowTexts.h"

namespace velmo::gui {

using namespace cfgwin;

bool TConfig_Form::ConfirmConfigWrite(const std::vector<TKvrDiffEntry>& Diff, const std::string& sBackupFile)
{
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
        auto* pTable = new QTableWidget(static_cast<int>(Diff.size()), 5, &d);
        pTable->setHorizontalHeaderLabels({tr("Eintrag"), tr("Bezeichnung"), tr("Feld"), tr("Alt"), tr("Neu")});
        pTable->verticalHeader()->hide();
        pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
        for (int i = 0; i < static_cast<int>(Diff.size()); ++i) {
            const TKvrDiffEntry& e = Diff[static_cast<size_t>(i)];
            const QString sKey = e.Kind == TKvrDiffKind::enAdded     ? tr("(neu)")
                                 : e.Kind == TKvrDiffKind::enRemoved ? tr("(entfernt)")
                                                                     : Latin1(e.sKey);
            const QString a[5] = {ToQ(e.sRecord), Latin1(e.sLabel), sKey, Latin1(e.sOld), Latin1(e.sNew)};
            for (int c = 0; c < 5; ++c) pTable->setItem(i, c, new QTableWidgetItem(a[c]));
        }
        pTable->resizeColumnsToContents();
        pTable->horizontalHeader()->setStretchLastSection(true);
        pTable->setMinimumSize(560, 220);
        pLayout->addWidget(pTable, 1);
    }
    auto* pQuestion = new QLabel(tr("Konfiguration jetzt in den Logger schreiben?"), &d);
    pLayout->addWidget(pQuestion);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, &d);
    connect(pButtons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    pLayout->addWidget(pButtons);
    return d.exec() == QDialog::Accepted;
}

bool TConfig_Form::OfferRestore(const std::string& sReason, const std::string& sBackupFile)
{
    return AskYesNo(this, CAPTION,
                    TrSession(sReason) + QStringLiteral("\n\n") +
                        tr("Soll die gesicherte Konfiguration wieder in den Logger geschrieben werden?") +
                        QStringLiteral("\n") + ToQ(sBackupFile));
}

void TConfig_Form::SafeWriteFinished(TSafeWriteResult Result)
{
    // The reference copy is what the logger holds now: every page, frame and node compares against it.
    TreePage->UpdateDifferenciesTreeView(*pSession);
    TreeEditor->Refresh();
    ShowStatus(TrSession(KvrSafeWriteStatus(Result)));
    if (Result == TSafeWriteResult::enWritten) {
        velmo::gui::ShowMessage(this, CAPTION, TrSession(KvrSafeWriteStatus(Result)));
        if (std::exchange(bCloseAfterWrite, false)) QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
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
