#include "reader/QtIODataView.h"

#include "session/TerminalView.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QScrollBar>
#include <QThread>

#include "app/QtText.h"

namespace velmo::gui {

TQtIODataView::TQtIODataView(QPlainTextEdit* pEdit) : QObject(pEdit), pEdit(pEdit) {}

bool TQtIODataView::OnOwnThread() const
{
    return QThread::currentThread() == thread();
}

void TQtIODataView::AddFormattedText(const std::string& sText, const TIOTextStyle& Style)
{
    const QString s = ToQ(sText);
    if (OnOwnThread()) {
        AddText(s, Style.bBold, Style.iSize, Style.uColor);
        return;
    }
    QMetaObject::invokeMethod(this, "AddText", Qt::BlockingQueuedConnection, Q_ARG(QString, s),
                              Q_ARG(bool, Style.bBold), Q_ARG(int, Style.iSize), Q_ARG(uint32_t, Style.uColor));
}

void TQtIODataView::AddIOBlocks(const std::vector<TIODataBlock>& Blocks_, ReaderIODataView* pBinaryView)
{
    // The headers name the line the way a person reads it.
    std::vector<TIODataBlock> Blocks = Blocks_;
    for (TIODataBlock& b : Blocks) b.sHeader = PersonIOHeader(b.sHeader);
    if (OnOwnThread()) {
        AddIODataBlocks(Blocks, *this, pBinaryView);
        return;
    }
    // The caller waits until the pass has been appended, so the references stay valid for the call.
    QMetaObject::invokeMethod(
        this, [this, &Blocks, pBinaryView] { AddIODataBlocks(Blocks, *this, pBinaryView); },
        Qt::BlockingQueuedConnection);
}

int TQtIODataView::GetLineCount()
{
    if (OnOwnThread()) return LineCount();
    int iCount = 0;
    QMetaObject::invokeMethod(this, "LineCount", Qt::BlockingQueuedConnection, Q_RETURN_ARG(int, iCount));
    return iCount;
}

void TQtIODataView::DeleteFirstLines(int iCount)
{
    if (OnOwnThread()) {
        DeleteLines(iCount);
        return;
    }
    QMetaObject::invokeMethod(this, "DeleteLines", Qt::BlockingQueuedConnection, Q_ARG(int, iCount));
}

void TQtIODataView::AddText(const QString& sText, bool bBold, int iSize, uint32_t uColor)
{
    QTextCharFormat Fmt;
    Fmt.setFontWeight(bBold ? QFont::Bold : QFont::Normal);
    Fmt.setFontPointSize(iSize);
    Fmt.setForeground(QColor::fromRgb(uColor));
    // The view follows new data unless the user has scrolled up to read.
    QScrollBar* pBar = pEdit->verticalScrollBar();
    const bool bFollow = pBar->value() >= pBar->maximum();
    // Appended through a cursor at the end: the text is never rewritten, so 200 000 lines stay fast.
    QTextCursor Cursor(pEdit->document());
    Cursor.movePosition(QTextCursor::End);
    QString s = sText;
    s.replace(QLatin1Char('\n'), QChar::ParagraphSeparator);
    Cursor.insertText(s, Fmt);
    if (bFollow) pBar->setValue(pBar->maximum());
}

int TQtIODataView::LineCount()
{
    const QTextDocument* pDoc = pEdit->document();
    // An empty document still has one block; a text ended by LF has an empty last block that is no line.
    if (pDoc->isEmpty()) return 0;
    int iCount = pDoc->blockCount();
    if (pDoc->lastBlock().length() <= 1) --iCount;
    return iCount;
}

void TQtIODataView::DeleteLines(int iCount)
{
    if (iCount <= 0) return;
    QTextCursor Cursor(pEdit->document());
    Cursor.movePosition(QTextCursor::Start);
    Cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, iCount);
    if (!Cursor.hasSelection() || Cursor.blockNumber() < iCount)
        Cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    Cursor.removeSelectedText();
}

QStringList TQtIODataView::Lines() const
{
    QStringList sl;
    const QTextDocument* pDoc = pEdit->document();
    if (pDoc->isEmpty()) return sl;
    for (QTextBlock b = pDoc->begin(); b.isValid(); b = b.next()) {
        if (!b.next().isValid() && b.text().isEmpty()) break;
        sl << b.text();
    }
    return sl;
}

}  // namespace velmo::gui
