// A push button whose caption wraps onto several lines (the main window's large search button): the caption is a
// word-wrapping label inside the button, so a narrow window shows it on more lines instead of cutting it off.
// Owned by the desktop program.
#pragma once

#include <QPushButton>

class QLabel;

namespace velmo::gui {

class TWrapButton : public QPushButton {
    Q_OBJECT
public:
    explicit TWrapButton(QWidget* pParent = nullptr);
    void SetCaption(const QString& sCaption);
    QString Caption() const;
    QLabel* CaptionLabel() const { return pLabel; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int iWidth) const override;

protected:
    void changeEvent(QEvent* pEvent) override;

private:
    QLabel* pLabel;
};

}  // namespace velmo::gui
