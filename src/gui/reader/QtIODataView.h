// A Qt text view as the reader thread's I/O data view: calls from a reader thread are run on the GUI thread with a
// blocking queued call (the thread waits, so the interpreter's records are never touched twice at once).
// Owned by the desktop program; the I/O data window holds two of these.
#pragma once

#include <QObject>
#include <QPlainTextEdit>

#include "reader/IoData.h"

namespace velmo::gui {

class TQtIODataView : public QObject, public ReaderIODataView {
    Q_OBJECT
public:
    explicit TQtIODataView(QPlainTextEdit* pEdit);

    void AddFormattedText(const std::string& sText, const TIOTextStyle& Style) override;
    int GetLineCount() override;
    void DeleteFirstLines(int iCount) override;
    // The whole pass runs on the GUI thread in one blocking call (see ReaderIODataView::AddIOBlocks).
    void AddIOBlocks(const std::vector<TIODataBlock>& Blocks, ReaderIODataView* pBinaryView) override;

    // Lines as the save function writes them.
    QStringList Lines() const;

private slots:
    void AddText(const QString& sText, bool bBold, int iSize, uint32_t uColor);
    int LineCount();
    void DeleteLines(int iCount);

private:
    bool OnOwnThread() const;
    QPlainTextEdit* pEdit;
};

}  // namespace velmo::gui
