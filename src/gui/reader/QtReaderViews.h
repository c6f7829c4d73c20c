// Qt implementations of the reader thread's memo, label, indicator and message views. A call from a reader
// thread runs on the GUI thread through a blocking queued call; a call on the GUI thread runs at once.
// The owner detaches the views (ReaderThread::DetachViews) and waits with an event pump before it frees them.
// Owned by the desktop program; the terminal and configuration windows use them.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "reader/ReaderView.h"

class QLabel;
class QPlainTextEdit;
class QWidget;

namespace velmo::gui {

// Runs Fn on Context's thread and waits for it (directly when already there). Nothing runs once Context is gone.
void RunOnGuiThread(QObject* pContext, const std::function<void()>& Fn);

class TQtMemoView : public ReaderMemoView {
public:
    explicit TQtMemoView(QPlainTextEdit* pEdit) : pEdit(pEdit) {}
    void AddLine(const std::string& sLine) override;
    void ReplaceLastLine(const std::string& sLine) override;

private:
    QPointer<QPlainTextEdit> pEdit;
};

class TQtLabelView : public ReaderLabelView {
public:
    explicit TQtLabelView(QLabel* pLabel) : pLabel(pLabel) {}
    void SetLabelText(const std::string& sText) override;

private:
    QPointer<QLabel> pLabel;
};

// A small widget shown green or red.
class TQtIndicatorView : public ReaderIndicatorView {
public:
    explicit TQtIndicatorView(QWidget* pWidget) : pWidget(pWidget) {}
    void SetIndicator(bool bGreen) override;

private:
    QPointer<QWidget> pWidget;
};

class TQtMessageView : public ReaderMessageView {
public:
    explicit TQtMessageView(QWidget* pParent) : pParent(pParent) {}
    void ShowMessage(const std::string& sText) override;

private:
    QPointer<QWidget> pParent;
};

}  // namespace velmo::gui
