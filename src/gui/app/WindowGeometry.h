// Saved window rectangles put back on the screen: a rectangle from a settings file may be larger than the screen
// or lie outside it (another monitor, a hand-edited file). Owned by the desktop program.
#pragma once

#include <QRect>

#include "devicedefs/ProgramSettings.h"

class QWidget;

namespace velmo::gui {

// Saved cut to Available (size first, then moved inside); never below Minimum unless the screen is smaller.
// The saved numbers may be anything an int holds: they are never put into a QRect before they fit.
QRect FitToScreen(const TWindowRect& Saved, const QRect& Available, const QSize& Minimum = QSize());
// Sets the window's geometry to the saved rectangle, fitted to the available area of its screen.
void SetSavedGeometry(QWidget* pWindow, const TWindowRect& Saved);
// The width a dialog needs so that the window manager can show its whole title beside the title-bar buttons.
int TitleWidth(const QWidget* pDialog);
// Widens the dialog's minimum to TitleWidth (call before it is shown).
void KeepTitleVisible(QWidget* pDialog);

}  // namespace velmo::gui
