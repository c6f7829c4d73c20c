#include "app/WindowGeometry.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace velmo::gui {

namespace {

// Marks a window that has been placed once: later openings keep where the user left it.
constexpr const char* PLACED_PROPERTY = "velmoPlaced";

QScreen* ScreenFor(const QWidget* pWindow, const QWidget* pOpener)
{
    if (pOpener && pOpener->screen()) return pOpener->screen();
    if (pWindow->screen()) return pWindow->screen();
    return QGuiApplication::primaryScreen();
}

// The window manager's frame around the inner rectangle. A window that has never been shown has no frame yet:
// its opener's stands in for it.
QMargins FrameOf(const QWidget* pWindow)
{
    return {pWindow->geometry().left() - pWindow->frameGeometry().left(),
            pWindow->geometry().top() - pWindow->frameGeometry().top(),
            pWindow->frameGeometry().right() - pWindow->geometry().right(),
            pWindow->frameGeometry().bottom() - pWindow->geometry().bottom()};
}

QMargins Larger(const QMargins& a, const QMargins& b)
{
    return {std::max(a.left(), b.left()), std::max(a.top(), b.top()), std::max(a.right(), b.right()),
            std::max(a.bottom(), b.bottom())};
}

// A window whose content grows after it opened (a grid that fills, a page that appears) is moved back inside
// the screen rather than left hanging over its edge.
class TScreenKeeper : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        auto* w = qobject_cast<QWidget*>(pObject);
        if (w && pEvent->type() == QEvent::Resize && w->isVisible() && !w->isMaximized() && !w->isFullScreen() &&
            w->screen()) {
            const QRect Available = w->screen()->availableGeometry().marginsRemoved(FrameOf(w));
            const QRect g = w->geometry();
            const QRect Fit = FitToScreen({g.top(), g.left(), g.width(), g.height()}, Available, g.size());
            if (Fit.topLeft() != g.topLeft()) w->move(Fit.topLeft());
        }
        return false;
    }
};

}  // namespace

QRect FitToScreen(const TWindowRect& Saved, const QRect& Available, const QSize& Minimum)
{
    // 64-bit arithmetic: a saved width of 2^31-1 must not wrap when it meets a position.
    auto Clamp = [](qint64 v, qint64 lo, qint64 hi) { return std::max(lo, std::min(v, hi)); };
    // Without a known screen area the values are only cut to a range that window systems can
    // handle, and the size to at least 1.
    if (Available.isEmpty()) {
        return {static_cast<int>(Clamp(Saved.iLeft, -32767, 32767)), static_cast<int>(Clamp(Saved.iTop, -32767, 32767)),
                static_cast<int>(Clamp(Saved.iWidth, 1, 32767)), static_cast<int>(Clamp(Saved.iHeight, 1, 32767))};
    }
    // The lower limit is itself capped by the screen, so it never exceeds the upper one. A default
    // QSize() holds -1, which counts as 1.
    const int iWidth = static_cast<int>(
        Clamp(Saved.iWidth, std::min<qint64>(std::max(Minimum.width(), 1), Available.width()), Available.width()));
    const int iHeight = static_cast<int>(Clamp(
        Saved.iHeight, std::min<qint64>(std::max(Minimum.height(), 1), Available.height()), Available.height()));
    // On a 1920-pixel screen starting at 0, a window 1000 wide saved at 1800 moves to 920. The
    // width must be final before this step.
    const int iLeft = static_cast<int>(
        Clamp(Saved.iLeft, Available.left(), static_cast<qint64>(Available.left()) + Available.width() - iWidth));
    const int iTop = static_cast<int>(
        Clamp(Saved.iTop, Available.top(), static_cast<qint64>(Available.top()) + Available.height() - iHeight));
    return {iLeft, iTop, iWidth, iHeight};
}

QRect CentreOver(const QSize& Size, const QRect& Opener, const QRect& Available, const QSize& Minimum)
{
    const QRect& Over = Opener.isValid() ? Opener : Available;
    const QPoint Centre(Over.x() + Over.width() / 2, Over.y() + Over.height() / 2);
    return FitToScreen({Centre.y() - Size.height() / 2, Centre.x() - Size.width() / 2, Size.width(), Size.height()},
                       Available, Minimum);
}

void SetSavedGeometry(QWidget* pWindow, const TWindowRect& Saved)
{
    const QPoint Corner(static_cast<int>(std::clamp(Saved.iLeft, -32767, 32767)),
                        static_cast<int>(std::clamp(Saved.iTop, -32767, 32767)));
    QScreen* pScreen = QGuiApplication::screenAt(Corner);
    if (!pScreen) pScreen = pWindow->screen();
    if (!pScreen) pScreen = QGuiApplication::primaryScreen();
    // The frame (title bar, borders) must fit as well: the saved numbers are the inner rectangle.
    const QRect Available = pScreen ? pScreen->availableGeometry().marginsRemoved(FrameOf(pWindow)) : QRect();
    pWindow->setGeometry(FitToScreen(Saved, Available, pWindow->minimumSize()));
}

int TitleWidth(const QWidget* pDialog)
{
    // Title bars commonly use a bold face of the system font; icon and three buttons take some 140 pixels.
    QFont f = QApplication::font();
    f.setBold(true);
    return QFontMetrics(f).horizontalAdvance(pDialog->windowTitle()) + 140;
}

void KeepTitleVisible(QWidget* pDialog)
{
    // Only ever raises the minimum, so a larger one set by the dialog stays.
    pDialog->setMinimumWidth(std::max(pDialog->minimumWidth(), TitleWidth(pDialog)));
}

TWindowPlaces& WindowPlaces()
{
    static TWindowPlaces Places;
    return Places;
}

void PlaceWindow(QWidget* pWindow, QWidget* pOpener, const std::string& sPlace)
{
    if (!pWindow->isWindow()) return;
    QWidget* pOpenerWindow = pOpener ? pOpener->window() : nullptr;
    if (pOpenerWindow == pWindow) pOpenerWindow = nullptr;
    // The window stays above its opener and is not blocked while the opener (or a modal window over it) runs.
    pWindow->winId();
    if (pOpenerWindow && pOpenerWindow->windowHandle() && pWindow->windowHandle())
        pWindow->windowHandle()->setTransientParent(pOpenerWindow->windowHandle());
    QScreen* pScreen = ScreenFor(pWindow, pOpenerWindow);
    if (!pScreen) return;
    QMargins Frame = FrameOf(pWindow);
    if (pOpenerWindow) Frame = Larger(Frame, FrameOf(pOpenerWindow));
    const QRect Available = pScreen->availableGeometry().marginsRemoved(Frame);
    // What the window's layout needs in this language counts as well as the minimum it was given.
    QSize Minimum = pWindow->minimumSize();
    if (pWindow->layout()) Minimum = Minimum.expandedTo(pWindow->minimumSizeHint());
    const auto Stored = sPlace.empty() ? WindowPlaces().Rects.end() : WindowPlaces().Rects.find(sPlace);
    QRect Target;
    if (Stored != WindowPlaces().Rects.end()) {
        Target = FitToScreen(Stored->second, Available, Minimum);
    } else if (pWindow->property(PLACED_PROPERTY).toBool()) {
        const QRect g = pWindow->geometry();
        Target = FitToScreen({g.top(), g.left(), g.width(), g.height()}, Available, Minimum);
    } else {
        const QSize Size = pWindow->testAttribute(Qt::WA_Resized) ? pWindow->size() : pWindow->sizeHint();
        Target = CentreOver(Size, pOpenerWindow ? pOpenerWindow->geometry() : QRect(), Available, Minimum);
    }
    pWindow->setGeometry(Target);
    if (!pWindow->property(PLACED_PROPERTY).toBool()) pWindow->installEventFilter(new TScreenKeeper(pWindow));
    pWindow->setProperty(PLACED_PROPERTY, true);
}

void ShowWindow(QWidget* pWindow, QWidget* pOpener, const std::string& sPlace, bool bActivate)
{
    if (!pWindow->isVisible()) {
        PlaceWindow(pWindow, pOpener, sPlace);
        pWindow->setAttribute(Qt::WA_ShowWithoutActivating, !bActivate);
        pWindow->show();
    }
    pWindow->raise();
    if (bActivate) pWindow->activateWindow();
}

void StoreWindowPlace(const QWidget* pWindow, const std::string& sPlace)
{
    if (!pWindow->property(PLACED_PROPERTY).toBool()) return;  // never opened: nothing new to keep
    const QRect g = pWindow->isMaximized() || pWindow->isMinimized() ? pWindow->normalGeometry() : pWindow->geometry();
    const TWindowRect r{g.top(), g.left(), g.width(), g.height()};
    TWindowRect& Stored = WindowPlaces().Rects[sPlace];
    if (Stored == r) return;
    Stored = r;
    WindowPlaces().bChanged = true;
}

}  // namespace velmo::gui
