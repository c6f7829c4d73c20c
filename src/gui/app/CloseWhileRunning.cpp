#include "app/CloseWhileRunning.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace velmo::gui {

namespace {
// The session's ticks while a close waits; short, so the cancel costs the line's time rather than the timer's.
constexpr int CLOSE_TICK_MS = 5;
}  // namespace

void EndSequenceBeforeClose(const std::function<bool()>& IsRunning, const std::function<void()>& RequestCancel,
                            const std::function<void()>& Tick)
{
    if (!IsRunning()) return;
    RequestCancel();
    // A local event loop with a timer, not a sleep: the window repaints and the reader's calls get through while
    // the session ends its sequence.
    QEventLoop Loop;
    QElapsedTimer t;
    t.start();
    QTimer Ticker;
    Ticker.setInterval(CLOSE_TICK_MS);
    QObject::connect(&Ticker, &QTimer::timeout, &Loop, [&] {
        if (IsRunning() && t.elapsed() < CLOSE_CANCEL_MAX_MS) Tick();
        if (!IsRunning() || t.elapsed() >= CLOSE_CANCEL_MAX_MS) Loop.quit();
    });
    Ticker.start();
    Loop.exec();
}

}  // namespace velmo::gui
