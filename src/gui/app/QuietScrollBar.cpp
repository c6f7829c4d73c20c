#include "app/QuietScrollBar.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <algorithm>

namespace velmo::gui {

namespace {

constexpr int BAND_PIXELS = 48;  // device pixel rows: below the raster engine's threshold for a threaded fill

// The program's style, drawing a tall scroll bar band by band into a small image that is then copied in place: the
// same pixels, each fill too short to be threaded. (Clipping the bar's own painter would not do: styles replace
// the clip while they draw, and translucent edges would then be drawn once per band.)
class TBandedScrollBarStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawComplexControl(ComplexControl Control, const QStyleOptionComplex* pOpt, QPainter* p,
                            const QWidget* pWidget) const override
    {
        const qreal dRatio = p && p->device() ? p->device()->devicePixelRatioF() : 1.0;
        const int iRatio = qRound(dRatio);
        const int iBand = iRatio > 0 ? BAND_PIXELS / iRatio : 0;  // logical rows
        // Fractional scales would put band edges between device pixels: those bars are drawn as they are.
        if (Control != CC_ScrollBar || !p || iRatio < 1 || !qFuzzyCompare(dRatio, qreal(iRatio)) || iBand < 1 ||
            pOpt->rect.height() <= iBand) {
            QProxyStyle::drawComplexControl(Control, pOpt, p, pWidget);
            return;
        }
        const QRect r = pOpt->rect;
        for (int y = r.top(); y <= r.bottom(); y += iBand) {
            const int iRows = std::min(iBand, r.bottom() - y + 1);
            QImage Band(r.width() * iRatio, iRows * iRatio, QImage::Format_ARGB32_Premultiplied);
            Band.setDevicePixelRatio(dRatio);
            Band.fill(Qt::transparent);
            {
                QPainter b(&Band);
                b.setRenderHints(p->renderHints());
                b.translate(-r.left(), -y);
                QProxyStyle::drawComplexControl(Control, pOpt, &b, pWidget);
            }
            p->drawImage(QPoint(r.left(), y), Band);
        }
    }
};

}  // namespace

TQuietScrollBar::TQuietScrollBar(Qt::Orientation Orientation, QWidget* pParent) : QScrollBar(Orientation, pParent)
{
    // An instance of the style the program runs with, so the bar looks as every other one.
    auto* pStyle = new TBandedScrollBarStyle(QStyleFactory::create(QApplication::style()->name()));
    pStyle->setParent(this);
    setStyle(pStyle);
}

TQuietScrollBar::TLook TQuietScrollBar::Look() const
{
    QStyleOptionSlider Opt;
    initStyleOption(&Opt);
    TLook l;
    l.Handle = style()->subControlRect(QStyle::CC_ScrollBar, &Opt, QStyle::SC_ScrollBarSlider, this);
    l.State = Opt.state;
    l.bEmptyRange = Opt.minimum == Opt.maximum;  // styles draw a bar without range as disabled
    l.bAtMinimum = Opt.sliderValue == Opt.minimum;
    l.bAtMaximum = Opt.sliderValue == Opt.maximum;
    return l;
}

void TQuietScrollBar::sliderChange(SliderChange Change)
{
    if (!bPainted) {
        QScrollBar::sliderChange(Change);  // the base class only schedules a repaint
        return;
    }
    // A view sets range and value one after the other (a new line, then back to the end): the bar is compared with
    // what it shows once they are both set, still before anything is painted.
    if (bCheckPending) return;
    bCheckPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            bCheckPending = false;
            if (!(Look() == Painted)) update();
        },
        Qt::QueuedConnection);
}

void TQuietScrollBar::paintEvent(QPaintEvent* pEvent)
{
    Painted = Look();
    bPainted = true;
    QScrollBar::paintEvent(pEvent);
}

}  // namespace velmo::gui
