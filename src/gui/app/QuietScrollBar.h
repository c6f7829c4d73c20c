// A scroll bar that costs little while its view grows a line at a time (the terminal's traffic memo). It repaints
// only when what it draws has changed: each new line changes the range, but most changes move the handle by less
// than a pixel, or not at all while the text fits. And it paints its gradients from the GUI thread alone: Qt's
// raster engine hands any gradient fill of 96 scan lines or more to a pool of threads in pieces of 64, and for a
// scroll bar that hand-over costs many times the fill itself. Owned by the desktop program.
#pragma once

#include <QRect>
#include <QScrollBar>
#include <QStyle>

namespace velmo::gui {

class TQuietScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit TQuietScrollBar(Qt::Orientation Orientation, QWidget* pParent = nullptr);

protected:
    void sliderChange(SliderChange Change) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    // Everything of the bar's state that its painting depends on and that a range or value change can alter.
    struct TLook {
        QRect Handle;
        QStyle::State State;
        bool bEmptyRange = false, bAtMinimum = false, bAtMaximum = false;
        bool operator==(const TLook&) const = default;
    };
    TLook Look() const;

    TLook Painted;
    bool bPainted = false;
    bool bCheckPending = false;
};

}  // namespace velmo::gui
