// The I/O data window: received (red) and sent (blue) blocks in an ASCII and a binary view side by side,
// filled by the reader threads through the two TQtIODataView objects. Owned by the desktop program.
#pragma once

#include <QWidget>

class QAction;
class QPlainTextEdit;
class QSplitter;
class QToolBar;

namespace velmo::gui {

class TQtIODataView;

class TIO_Data_Form : public QWidget {
    Q_OBJECT
public:
    explicit TIO_Data_Form(QWidget* pParent = nullptr);

    TQtIODataView* AsciiView() const { return pAsciiView; }
    TQtIODataView* BinaryView() const { return pBinaryView; }
    QPlainTextEdit* AsciiEdit() const { return pAsciiEdit; }
    QPlainTextEdit* BinaryEdit() const { return pBinaryEdit; }

    void Clear();  // ToolButton1Click
    void Save();   // ToolButton2Click

    // Where the save function writes a chosen name: its extension replaced by ".txt", or ".txt" appended.
    static QString ForceTxtExtension(const QString& sFileName);
    // Writes the lines, each ended by CR LF, in the shared files' 8-bit form; false when the file cannot be made.
    static bool WriteLines(const QString& sFileName, const QStringList& Lines);

    // Test hook: replaces the file dialog (returns the chosen name, empty for cancel).
    std::function<QString(const QString& sTitle)> SaveFileNameHook;

protected:
    void changeEvent(QEvent* pEvent) override;

private:
    void RetranslateUi();
    void SaveView(const QString& sTitle, TQtIODataView* pView);

    QToolBar* pToolBar;
    QAction* pClearAction;
    QAction* pSaveAction;
    QSplitter* pSplitter;
    QPlainTextEdit* pAsciiEdit;
    QPlainTextEdit* pBinaryEdit;
    TQtIODataView* pAsciiView;
    TQtIODataView* pBinaryView;
};

}  // namespace velmo::gui
