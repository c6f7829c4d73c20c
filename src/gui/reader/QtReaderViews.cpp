/*
 * Lets a reader thread write to widgets that belong to the GUI thread. Each view hands a lambda to
 * RunOnGuiThread, which blocks the caller until the lambda has run. The memo, label and indicator
 * lambdas test their QPointer again at that moment, and text is converted to QString before the
 * call is queued.
 */
#include "reader/QtReaderViews.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QThread>

#include "app/Messages.h"
#include "app/QtText.h"

namespace velmo::gui {

void RunOnGuiThread(QObject* pContext, const std::function<void()>& Fn)
{
    if (!pContext) return;
    // A blocking queued call to the caller's own thread would deadlock, so there Fn runs directly.
    if (QThread::currentThread() == pContext->thread()) {
        Fn();
        return;
    }
    QMetaObject::invokeMethod(pContext, Fn, Qt::BlockingQueuedConnection);
}

void TQtMemoView::AddLine(const std::string& sLine)
{
    const QString s = ToQ(sLine);
    RunOnGuiThread(pEdit, [this, s] {
        if (pEdit) pEdit->appendPlainText(s);
    });
}

void TQtMemoView::ReplaceLastLine(const std::string& sLine)
{
    const QString s = ToQ(sLine);
    RunOnGuiThread(pEdit, [this, s] {
        if (!pEdit) return;
        if (pEdit->document()->isEmpty()) {
            pEdit->appendPlainText(s);
            return;
        }
        QTextCursor Cursor(pEdit->document()->lastBlock());
        Cursor.select(QTextCursor::BlockUnderCursor);
        Cursor.movePosition(QTextCursor::StartOfBlock);
        // Selects the block's text without its separator, so the break before the last line stays.
        Cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        Cursor.insertText(s);
    });
}

void TQtLabelView::SetLabelText(const std::string& sText)
{
    const QString s = ToQ(sText);
    RunOnGuiThread(pLabel, [this, s] {
        if (pLabel) pLabel->setText(s);
    });
}

void TQtIndicatorView::SetIndicator(bool bGreen)
{
    RunOnGuiThread(pWidget, [this, bGreen] {
        if (!pWidget) return;
        // Without this a plain widget would not paint its Window colour.
        pWidget->setAutoFillBackground(true);
        QPalette Pal = pWidget->palette();
        Pal.setColor(QPalette::Window, bGreen ? QColor(Qt::green) : QColor(Qt::red));
        pWidget->setPalette(Pal);
    });
}

void TQtMessageView::ShowMessage(const std::string& sText)
{
    const QString s = ToQ(sText);
    RunOnGuiThread(pParent, [this, s] { velmo::gui::ShowMessage(pParent, QStringLiteral("Velmo Device Utility"), s); });
}

}  // namespace velmo::gui
