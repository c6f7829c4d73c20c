// Closing a window whose session still runs a sequence: the session is asked to end it the way that leaves the
// device usable, and the window keeps turning meanwhile. Used by the terminal and logger configuration windows.
#pragma once

#include <QtGlobal>
#include <functional>

namespace velmo::gui {

// How long a close waits for the session to end a running sequence.
inline constexpr qint64 CLOSE_CANCEL_MAX_MS = 30000;

// When IsRunning(): RequestCancel(), then Tick() and the window's events until the sequence has ended or
// CLOSE_CANCEL_MAX_MS have passed.
void EndSequenceBeforeClose(const std::function<bool()>& IsRunning, const std::function<void()>& RequestCancel,
                            const std::function<void()>& Tick);

}  // namespace velmo::gui
