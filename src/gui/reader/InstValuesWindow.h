// The instantaneous-values window "Messwerte": the three-column value grid the reader thread fills, the value log
// file, and a trend chart of the values the user ticks. Opened by the terminal window. Owned by the desktop program.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "reader/InstValTrend.h"
#include "reader/ReaderView.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QTableWidget;
class QTimer;

class QChart;
class QChartView;

namespace velmo {
class ReaderThread;
}

namespace velmo::gui {

class TInstValues_Form;

// The window as the reader thread sees it: each call runs on the GUI thread and the thread waits for it.
class TQtInstValView : public ReaderInstValView {
public:
    explicit TQtInstValView(TInstValues_Form* pForm) : pForm(pForm) {}
    void SetupInstValGrid(const TInstValGridSetup& Setup) override;
    void UpdateInstValGrid(const std::vector<TInstValDisplayRow>& Rows, bool bRealign) override;

private:
    QPointer<TInstValues_Form> pForm;
};

class TInstValues_Form : public QWidget {
    Q_OBJECT
public:
    explicit TInstValues_Form(QWidget* pParent = nullptr);
    ~TInstValues_Form() override;

    // For TReaderViews::pInstVal (with bInstValGroupBox = true).
    ReaderInstValView* InstValView() { return pView.get(); }
    // The terminal's command thread: resizing asks it to measure the columns again, the log file is opened
    // through it. nullptr when there is none.
    void SetReaderThread(ReaderThread* pThread) { pReader = pThread; }
    // The group box caption as the terminal session builds it ("Momentanwerte (Telegramm6)").
    void SetGroupCaption(const std::string& sCaption);

    // What the reader thread's calls do, on the GUI thread.
    void SetupGrid(const TInstValGridSetup& Setup);
    void UpdateGrid(const std::vector<TInstValDisplayRow>& Rows, bool bRealign);

    // The buttons and the context menu.
    void LogFile_ButtonClick();  // "Logdatei" button: save dialog titled "Logdatei speichern als..."
    void Logdatei1Click();       // context menu "Logdatei": the same without the title
    void ExportCsv();
    void ExportPng();
    void ResetZoom();
    void SetPaused(bool bPaused);
    void SetRange(enTrendRange Range);
    // Tick or untick a value for the chart (the list's check boxes do the same).
    void SetTicked(int iRow, bool bTicked);
    // Draws the chart now (it is otherwise redrawn with each poll, at most twice a second).
    void RefreshChart();

    const TInstValTrend& Trend() const { return Trend_; }
    int SelectedRow() const { return iSelectedRow; }
    // Polls shown since the window was built (each UpdateGrid).
    int UpdateCount() const { return iUpdates; }

    QGroupBox* InstVal_GroupBox;
    QTableWidget* InstVal_StringGrid;
    QPushButton* LogFile_Button;
    QMenu* PopupMenu;
    QAction* Logdatei1;
    QListWidget* Trend_ListBox;
    QComboBox* Range_ComboBox;
    QPushButton* Pause_Button;
    QPushButton* ResetZoom_Button;
    QPushButton* CsvExport_Button;
    QPushButton* PngExport_Button;
    QChartView* Chart_View;

protected:
    void changeEvent(QEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void RetranslateUi();
    void MeasureColumns();
    void OpenLogFile(const QString& sTitle);
    // The name chosen, or empty; asks before an existing file is replaced.
    QString AskExportName(const QString& sTitle, const QString& sFilter, const QString& sSuffix);
    void RebuildTrendList();
    void RebuildChart();
    int64_t PlotEndMs() const;

    std::unique_ptr<TQtInstValView> pView;
    ReaderThread* pReader = nullptr;
    std::string sGroupCaption = "Momentanwerte";
    TInstValGridSetup GridSetup;
    bool bRealignPending = false;
    int iSelectedRow = -1;
    int iUpdates = 0;

    TInstValTrend Trend_;
    enTrendRange Range_ = enTREND_LAST_10_MIN;
    bool bPaused = false;
    int64_t iPausedAtMs = 0;
    bool bChartDirty = false;
    bool bFillingList = false;
    QTimer* pChartTimer;
    QElapsedTimer ChartDrawn;  // since the chart was last drawn
    QChart* pChart;
};

}  // namespace velmo::gui
