// The small always-on-top progress window of a configuration read or write. Owned by the logger configuration
// window, which shows, advances and closes it as its session reports.
#pragma once

#include <QDialog>

class QProgressBar;
class QPushButton;

namespace velmo::gui {

class TReadWriteCfgProgress_Form : public QDialog {
    Q_OBJECT
public:
    explicit TReadWriteCfgProgress_Form(QWidget* pParent = nullptr);
    // Caption by direction, bar maximum, position 0.
    void InitHeader(bool bReadCfg, int iMax);
    void StepBy(int iBy);
    // Centres the window on the given rectangle (the configuration window's bounds).
    void SetPosition(int iCfgFormTop, int iCfgFormLeft, int iCfgFormWidth, int iCfgFormHeight);

    QProgressBar* RW_CFG_ProgressBar;
    QPushButton* Abbruch_Button;

signals:
    // "Abbruch" or the window's frame: the running read or write is to stop (the window closes when it has).
    void CancelRequested();

protected:
    void changeEvent(QEvent* pEvent) override;
    void reject() override { emit CancelRequested(); }

private:
    void RetranslateUi();
    bool bRead = true;
};

}  // namespace velmo::gui
