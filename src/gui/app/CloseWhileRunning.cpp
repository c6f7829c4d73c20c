/*
 * Asks a running sequence to cancel, then keeps calling Tick and serving Qt events, so that it can
 * finish, until it has ended or CLOSE_CANCEL_MAX_MS has passed.
 */
#include "app/CloseWhileRunning.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace velmo::gui {

void EndSequenceBeforeClose(const std::function<bool()>& IsRunning, const std::function<void()>& RequestCancel,
                            const std::function<void()>& Tick)
{
    if (!IsRunning()) return;
    RequestCancel();
    QElapsedTimer t;
    t.start();
    while (IsRunning() && t.elapsed() < CLOSE_CANCEL_MAX_MS) {
        Tick();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

}  // namespace velmo::gui
