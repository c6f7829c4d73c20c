// A running search as the main window shows it: the core's SearchSession driven from a 50 ms timer (and at once
// when a probe completes), the progress line with its Cancel, and the search log. Found devices go into the
// found records; the run reads the settings only when it starts. Owned by the desktop program.
#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "session/SearchSession.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QWidget;

namespace velmo::gui {

class TFoundRecords;
class TIO_Data_Form;

inline constexpr int SEARCH_TIMER_MS = 50;

class TSearchRun : public QObject, public SearchSessionView {
    Q_OBJECT
public:
    // pParent owns the run's widgets (the progress line and the log), which the window places.
    TSearchRun(TFoundRecords& Records, TIO_Data_Form* pIOData, QWidget* pParent);
    ~TSearchRun() override;

    void RetranslateUi();
    // Empties the found records and starts; SEARCH_START_OK or the session's refusal.
    int Start(const TSearchParams& Params);
    // The user's cancel (the progress line's button, Esc).
    void Cancel();
    // Ends a running search at once (closing the window).
    void Stop();
    // The timer rests while the window re-initialises; it only ever runs while a search does.
    void Pause();
    void Resume();
    bool IsRunning() const { return pSession->IsRunning(); }
    SearchSession& Session() { return *pSession; }
    // The device-change lines of the log; true when the port list must be rebuilt.
    bool LogDeviceChange(int iEvent);

    QPlainTextEdit* SearchLog_Memo;
    QWidget* ProgressRow;  // shown while a search runs
    QLabel* lblProgress;
    QProgressBar* pbProgress;
    QPushButton* btnCancel;
    QTimer* SearchTimer;

signals:
    void DeviceAdded();
    void Finished();

private:
    // SearchSessionView
    void SearchLogLine(const std::string& sLine) override;
    void DeviceFound(TAutoDetectDevPara& Dev) override;
    void SearchFinished() override;

    void AppendLog(const QString& s);
    void Tick();
    void UpdateProgress();
    QString ProgressText(const TSearchProgress& p) const;

    TFoundRecords& Records;
    TIO_Data_Form* pIOData;
    std::unique_ptr<SearchSession> pSession;
};

}  // namespace velmo::gui
