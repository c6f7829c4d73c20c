// Where windows open: saved or default rectangles put onto the available screen, in front of and transient for
// the window that opened them, and the rectangles a window leaves behind when it closes. Owned by the desktop
// program; every window family places its windows through these calls.
#pragma once

#include <QRect>
#include <map>
#include <string>

#include "devicedefs/ProgramSettings.h"

class QWidget;

namespace velmo::gui {

// Saved cut to Available (size first, then moved inside); never below Minimum unless the screen is smaller.
// The saved numbers may be anything an int holds: they are never put into a QRect before they fit.
QRect FitToScreen(const TWindowRect& Saved, const QRect& Available, const QSize& Minimum = QSize());
// A window of the given size that has no place of its own yet: centred over its opener's rectangle, then fitted.
QRect CentreOver(const QSize& Size, const QRect& Opener, const QRect& Available, const QSize& Minimum = QSize());
// Sets the window's geometry to the saved rectangle, fitted to the available area of its screen.
void SetSavedGeometry(QWidget* pWindow, const TWindowRect& Saved);
// The width a dialog needs so that the window manager can show its whole title beside the title-bar buttons.
int TitleWidth(const QWidget* pDialog);
// Widens the dialog's minimum to TitleWidth (call before it is shown).
void KeepTitleVisible(QWidget* pDialog);

// Rectangles of the windows that keep their place across runs ("TerminalForm", "MeasValForm"), keyed by the name
// the settings file uses. The main window fills them from the settings it loads and writes them back on close.
struct TWindowPlaces {
    std::map<std::string, TWindowRect> Rects;
    bool bChanged = false;  // a window closed somewhere else than its stored rectangle
};
TWindowPlaces& WindowPlaces();

// Before a window opens (show() or exec()): transient for pOpener's window, on pOpener's screen; at the rectangle
// stored under sPlace when there is one, else where it was the last time, else at its default size centred over
// its opener — always fitted into the available screen area, frame included.
void PlaceWindow(QWidget* pWindow, QWidget* pOpener, const std::string& sPlace = {});
// Shows a non-modal window placed as above and brings it to the front; bActivate gives it the keyboard too (a
// window that opens by itself beside the one being typed into does not take it).
void ShowWindow(QWidget* pWindow, QWidget* pOpener, const std::string& sPlace = {}, bool bActivate = true);
// When a window closes: its rectangle is stored under sPlace.
void StoreWindowPlace(const QWidget* pWindow, const std::string& sPlace);

}  // namespace velmo::gui
