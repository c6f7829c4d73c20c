// Message boxes, questions and the desktop's "open" of the program, in one place so tests can answer them.
// Owned by the desktop program.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

class QWidget;

namespace velmo::gui {

// Information box with an OK button.
void ShowMessage(QWidget* pParent, const QString& sCaption, const QString& sText);
// Yes/No question; true only for Yes.
bool AskYesNo(QWidget* pParent, const QString& sCaption, const QString& sText);
// A question with several answers (button texts in order); the index of the answer, -1 when the box was closed
// without one.
int AskChoice(QWidget* pParent, const QString& sCaption, const QString& sText, const QStringList& Answers);
// Input box; false when cancelled.
bool AskText(QWidget* pParent, const QString& sCaption, const QString& sPrompt, const QString& sDefault,
             QString& sAnswer);
// File-open dialog (Qt filter form "name (*.ext)"); empty when cancelled.
QString AskOpenFileName(QWidget* pParent, const QString& sTitle, const QString& sFilter);
// Result dialog of a sequence (success or failure headline, the collected error texts).
void ShowResult(QWidget* pParent, bool bSuccess, const QString& sHeadline, const QString& sDetails);
// Asks the desktop to open a file: or mailto: URL; false when it could not.
bool OpenUrl(const QUrl& Url);
// Save dialog (no overwrite question of its own: the caller asks what fits its file); empty when cancelled.
QString SaveFileName(QWidget* pParent, const QString& sTitle, const QString& sFilter, const QString& sDefaultSuffix);

// Test hooks: when set they replace the boxes and the desktop (nullptr restores them).
struct TMessageHooks {
    std::function<void(const QString& sCaption, const QString& sText)> Message;
    std::function<bool(const QString& sCaption, const QString& sText)> Question;
    std::function<int(const QString& sCaption, const QString& sText, const QStringList& Answers)> Choice;
    std::function<bool(const QUrl& Url)> Open;
    std::function<QString(const QString& sTitle, const QString& sFilter)> SaveFile;
    std::function<std::optional<QString>(const QString& sCaption, const QString& sPrompt, const QString& sDefault)>
        Text;
    std::function<QString(const QString& sTitle, const QString& sFilter)> OpenFile;
    std::function<void(bool bSuccess, const QString& sHeadline, const QString& sDetails)> Result;
};
TMessageHooks& MessageHooks();

}  // namespace velmo::gui
