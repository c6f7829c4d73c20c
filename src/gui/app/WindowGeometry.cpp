/*
 * Brings saved window rectangles back onto a visible screen and keeps dialogs wide enough for
 * their titles. SetSavedGeometry finds the screen and the area left after the window frame, and
 * FitToScreen does the arithmetic.
 */
#include "app/WindowGeometry.h"

#include <QApplication>
#include <QGuiApplication>
#include <algorithm>
#include <QScreen>
#include <QWidget>

namespace velmo::gui {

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

void SetSavedGeometry(QWidget* pWindow, const TWindowRect& Saved)
{
    const QPoint Corner(static_cast<int>(std::clamp(Saved.iLeft, -32767, 32767)),
                        static_cast<int>(std::clamp(Saved.iTop, -32767, 32767)));
    // The saved top-left corner decides the screen; if it lies on none, the window's current
    // screen is taken, then the primary one.
    QScreen* pScreen = QGuiApplication::screenAt(Corner);
    if (!pScreen) pScreen = pWindow->screen();
    if (!pScreen) pScreen = QGuiApplication::primaryScreen();
    // The frame (title bar, borders) must fit as well: the saved numbers are the inner rectangle.
    const QMargins Frame(pWindow->geometry().left() - pWindow->frameGeometry().left(),
                         pWindow->geometry().top() - pWindow->frameGeometry().top(),
                         pWindow->frameGeometry().right() - pWindow->geometry().right(),
                         pWindow->frameGeometry().bottom() - pWindow->geometry().bottom());
    const QRect Available = pScreen ? pScreen->availableGeometry().marginsRemoved(Frame) : QRect();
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

}  // namespace velmo::gui
