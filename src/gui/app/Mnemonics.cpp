/*
 * Picks Alt letters by passing one growing string of used letters through all texts, actions
 * before buttons, so earlier texts get first choice. Old marks are stripped first, which makes a
 * repeated run possible.
 */
#include "app/Mnemonics.h"

#include <QAbstractButton>
#include <QAction>

namespace velmo::gui {

QString WithMnemonic(const QString& sText, QString& sUsed)
{
    QString s = sText;
    s.remove(QLatin1Char('&'));
    // Compares in lower case, so sUsed must hold lower-case letters. After "Search" has taken "s",
    // "Settings" finds no free word start and becomes "S&ettings".
    auto Free = [&](int i) { return s[i].isLetter() && !sUsed.contains(s[i].toLower()); };
    int iPick = -1;
    for (int i = 0; i < s.size() && iPick < 0; ++i)
        if ((i == 0 || !s[i - 1].isLetterOrNumber()) && Free(i)) iPick = i;
    for (int i = 0; i < s.size() && iPick < 0; ++i)
        if (Free(i)) iPick = i;
    if (iPick < 0) return s;
    sUsed += s[iPick].toLower();
    return s.left(iPick) + QLatin1Char('&') + s.mid(iPick);
}

QChar MnemonicOf(const QString& sText)
{
    const int i = sText.indexOf(QLatin1Char('&'));
    return i >= 0 && i + 1 < sText.size() ? sText[i + 1].toLower() : QChar();
}

void AssignMnemonics(const QList<QAction*>& Actions, const QList<QAbstractButton*>& Buttons, QString sUsed)
{
    for (QAction* p : Actions) {
        const QString s = WithMnemonic(p->text(), sUsed);
        p->setText(s);
        // The tool button shows the icon text; without the mark there it would have no mnemonic.
        p->setIconText(s);
    }
    for (QAbstractButton* p : Buttons) p->setText(WithMnemonic(p->text(), sUsed));
}

}  // namespace velmo::gui
