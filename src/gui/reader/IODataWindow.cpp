/*
 * Shows two read-only text views side by side, each wrapped in a TQtIODataView that is handed out
 * to whoever delivers the data. Clear works on the two text widgets directly, while Save takes the
 * lines from the wrappers and writes one file per view. For each file a name is asked for, its
 * extension is forced to .txt, an existing file is confirmed, and then everything is written in
 * one go.
 */
#include "reader/IODataWindow.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/Messages.h"
#include "app/QtText.h"
#include "app/QuietScrollBar.h"
#include "devicedefs/SafeFile.h"
#include "devicedefs/Encoding.h"
#include "reader/QtIODataView.h"

namespace velmo::gui {

namespace {

QPlainTextEdit* MakeView(QWidget* pParent)
{
    auto* p = new QPlainTextEdit(pParent);
    p->setReadOnly(true);
    p->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    p->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    p->setVerticalScrollBar(new TQuietScrollBar(Qt::Vertical));  // each block of traffic changes its range
    // Otherwise the document would keep an undo step for each inserted block, and a long recording
    // would use ever more memory.
    p->setUndoRedoEnabled(false);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(10);
    p->setFont(f);
    return p;
}

}  // namespace

// Qt::Window makes this a window of its own even when it has a parent.
TIO_Data_Form::TIO_Data_Form(QWidget* pParent) : QWidget(pParent, Qt::Window)
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pToolBar = new QToolBar(this);
    pClearAction = pToolBar->addAction(style()->standardIcon(QStyle::SP_DialogResetButton), QString());
    pSaveAction = pToolBar->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QString());
    connect(pClearAction, &QAction::triggered, this, &TIO_Data_Form::Clear);
    connect(pSaveAction, &QAction::triggered, this, &TIO_Data_Form::Save);
    pLayout->addWidget(pToolBar);
    pSplitter = new QSplitter(Qt::Horizontal, this);
    pAsciiEdit = MakeView(pSplitter);
    pBinaryEdit = MakeView(pSplitter);
    pSplitter->addWidget(pAsciiEdit);
    pSplitter->addWidget(pBinaryEdit);
    // The widths add up to the 600 pixels the window is given below.
    pSplitter->setSizes({185, 415});
    pLayout->addWidget(pSplitter);
    // The wrappers take the finished text widgets, so they are created after both.
    pAsciiView = new TQtIODataView(pAsciiEdit);
    pBinaryView = new TQtIODataView(pBinaryEdit);
    resize(600, 400);
    RetranslateUi();
}

void TIO_Data_Form::RetranslateUi()
{
    setWindowTitle(tr("IO-Data"));
    pClearAction->setText(tr("Löschen"));
    pClearAction->setToolTip(tr("Beide Ansichten löschen"));
    pSaveAction->setText(tr("Speichern"));
    pSaveAction->setToolTip(tr("Beide Ansichten speichern"));
}

void TIO_Data_Form::changeEvent(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::LanguageChange) RetranslateUi();
    QWidget::changeEvent(pEvent);
}

void TIO_Data_Form::Clear()
{
    pAsciiEdit->clear();
    pBinaryEdit->clear();
}

// The two views are saved independently: cancelling the first dialog still brings up the second.
void TIO_Data_Form::Save()
{
    SaveView(tr("IO-Daten der ASCII-Ansicht speichern..."), pAsciiView);
    SaveView(tr("IO-Daten der Binär-Ansicht speichern..."), pBinaryView);
}

QString TIO_Data_Form::ForceTxtExtension(const QString& sFileName)
{
    const QFileInfo Info(sFileName);
    const QString sSuffix = Info.suffix();
    // The suffix is what follows the last dot. "data" has none and becomes "data.txt"; in ".log"
    // it is the whole name after the dot, so the result is ".log.txt" and the name is kept.
    if (sSuffix.isEmpty() || Info.fileName() == QLatin1Char('.') + sSuffix) return sFileName + QStringLiteral(".txt");
    // Cuts off just the suffix and keeps the dot: "a.b.log" becomes "a.b.txt".
    return sFileName.left(sFileName.size() - sSuffix.size()) + QStringLiteral("txt");
}

bool TIO_Data_Form::WriteLines(const QString& sFileName, const QStringList& Lines)
{
    std::string sAll;
    // Each line ends with CR LF, the last one too; an empty list gives an empty text.
    for (const QString& s : Lines) sAll += EncodeFileText(FromQ(s)) + "\r\n";
    return WriteFileSafely(FromQ(sFileName), sAll);
}

void TIO_Data_Form::SaveView(const QString& sTitle, TQtIODataView* pView)
{
    QString sChosen;
    // With the hook set no dialog opens, but the extension, the question about an existing file
    // and the writing stay the same.
    if (SaveFileNameHook)
        sChosen = SaveFileNameHook(sTitle);
    else
        sChosen = QFileDialog::getSaveFileName(this, sTitle, QString(), tr("Textdateien (*.txt)"), nullptr,
                                               QFileDialog::DontConfirmOverwrite);
    if (sChosen.isEmpty()) return;
    const QString sFileName = ForceTxtExtension(sChosen);
    // Asked about the final name, which is why the dialog's own question is switched off: choosing
    // "x.log" writes "x.txt", and it is that file which may exist.
    if (QFileInfo::exists(sFileName)) {
        const QString sQuestion = tr("Die Datei") + QStringLiteral("\r\n\r\n") + sFileName +
                                  QStringLiteral("\r\n\r\n") + tr("existiert bereits! Wollen Sie die Datei ersetzen ?");
        if (!AskYesNo(this, windowTitle(), sQuestion)) return;
    }
    if (!WriteLines(sFileName, pView->Lines()))
        ShowMessage(this, windowTitle(), tr("Die Datei konnte nicht erstellt/gespeichert werden!"));
}

}  // namespace velmo::gui
