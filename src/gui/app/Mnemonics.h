// Alt mnemonics for the main window's buttons and tool buttons, chosen after every (re)translation so that each
// language gets its own unique letters without marking them in the translated texts. Owned by the desktop program.
#pragma once

#include <QList>
#include <QString>

class QAbstractButton;
class QAction;

namespace velmo::gui {

// sText with "&" before its first letter that is not in sUsed (word starts first); the letter is added to sUsed.
// A text without a free letter comes back unmarked.
QString WithMnemonic(const QString& sText, QString& sUsed);
// Marks every action (text and the tool button's icon text) and every button, in the given order, with letters
// not in sUsed.
void AssignMnemonics(const QList<QAction*>& Actions, const QList<QAbstractButton*>& Buttons, QString sUsed = {});
// The letter a marked text carries (null when it carries none).
QChar MnemonicOf(const QString& sText);

}  // namespace velmo::gui
