/*
 * Shows messages, questions and file dialogs and opens URLs, or lets a hook do it. Each of these
 * functions first tests its own entry in one shared set of hooks; a set hook gets the texts
 * without the parent widget, and its answer goes back to the caller. Without a hook the boxes run
 * modally, so the caller waits until they are closed.
 */
#include "app/Messages.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QAbstractButton>
#include <QPushButton>
#include <QMessageBox>

#include "app/InfoDialog.h"
#include "app/QtText.h"
#include "app/WindowGeometry.h"

namespace velmo::gui {

// The set is created on the first call and shared by reference, so a hook stays in force for later
// calls until it is reset.
TMessageHooks& MessageHooks()
{
    static TMessageHooks Hooks;
    return Hooks;
}

void ShowMessage(QWidget* pParent, const QString& sCaption, const QString& sText)
{
    if (MessageHooks().Message) {
        MessageHooks().Message(sCaption, sText);
        return;
    }
    QMessageBox::information(pParent, sCaption, sText, QMessageBox::Ok);
}

bool AskYesNo(QWidget* pParent, const QString& sCaption, const QString& sText)
{
    if (MessageHooks().Question) return MessageHooks().Question(sCaption, sText);
    // Esc or closing the box counts as No, as that is the only rejecting button.
    return QMessageBox::question(pParent, sCaption, sText, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

int AskChoice(QWidget* pParent, const QString& sCaption, const QString& sText, const QStringList& Answers)
{
    if (MessageHooks().Choice) return MessageHooks().Choice(sCaption, sText, Answers);
    QMessageBox Box(QMessageBox::Question, sCaption, sText, QMessageBox::NoButton, pParent);
    QList<QAbstractButton*> Buttons;
    // With one common role the buttons differ only by their place in this list, which keeps the
    // order of Answers and so gives the index.
    for (const QString& s : Answers) Buttons.append(Box.addButton(s, QMessageBox::AcceptRole));
    // Esc or closing the box presses the last button: with three answers the result is 2. Callers
    // should therefore put the answer that changes nothing last.
    if (!Buttons.isEmpty()) Box.setEscapeButton(Buttons.back());
    Box.exec();
    return static_cast<int>(Buttons.indexOf(Box.clickedButton()));
}

bool AskText(QWidget* pParent, const QString& sCaption, const QString& sPrompt, const QString& sDefault,
             QString& sAnswer)
{
    if (MessageHooks().Text) {
        const auto s = MessageHooks().Text(sCaption, sPrompt, sDefault);
        // sAnswer is written only on acceptance; a cancel leaves the caller's text as it was. An
        // accepted empty text still returns true.
        if (s) sAnswer = *s;
        return s.has_value();
    }
    // The dialog is as wide as its title, so the window manager shows all of it.
    QDialog Dialog(pParent);
    Dialog.setWindowTitle(sCaption);
    auto* pLayout = new QVBoxLayout(&Dialog);
    pLayout->addWidget(new QLabel(sPrompt, &Dialog));
    auto* pEdit = new QLineEdit(sDefault, &Dialog);
    // The first key typed replaces the default.
    pEdit->selectAll();
    pLayout->addWidget(pEdit);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &Dialog);
    QObject::connect(pButtons, &QDialogButtonBox::accepted, &Dialog, &QDialog::accept);
    QObject::connect(pButtons, &QDialogButtonBox::rejected, &Dialog, &QDialog::reject);
    pLayout->addWidget(pButtons);
    KeepTitleVisible(&Dialog);
    if (Dialog.exec() != QDialog::Accepted) return false;
    sAnswer = pEdit->text();
    return true;
}

QString AskOpenFileName(QWidget* pParent, const QString& sTitle, const QString& sFilter)
{
    if (MessageHooks().OpenFile) return MessageHooks().OpenFile(sTitle, sFilter);
    return QFileDialog::getOpenFileName(pParent, sTitle, QString(), sFilter);
}

void ShowResult(QWidget* pParent, bool bSuccess, const QString& sHeadline, const QString& sDetails)
{
    if (MessageHooks().Result) {
        MessageHooks().Result(bSuccess, sHeadline, sDetails);
        return;
    }
    TInfoDialog_Form Dialog(pParent);
    Dialog.SetInfo(bSuccess, FromQ(sDetails), sHeadline);
    Dialog.exec();
}

bool OpenUrl(const QUrl& Url)
{
    if (MessageHooks().Open) return MessageHooks().Open(Url);
    return QDesktopServices::openUrl(Url);
}

QString SaveFileName(QWidget* pParent, const QString& sTitle, const QString& sFilter, const QString& sDefaultSuffix)
{
    if (MessageHooks().SaveFile) return MessageHooks().SaveFile(sTitle, sFilter);
    // Built by hand because the static getSaveFileName takes no default suffix. The hook above
    // isn't given the suffix either, so it must return the complete name.
    QFileDialog Dialog(pParent, sTitle, QString(), sFilter);
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    Dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // Completes a name typed without an extension: "data" with "csv" becomes "data.csv".
    Dialog.setDefaultSuffix(sDefaultSuffix);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return QString();
    return Dialog.selectedFiles().first();
}

}  // namespace velmo::gui
