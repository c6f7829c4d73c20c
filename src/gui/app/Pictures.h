// The pictures the program draws itself instead of shipping them: the NimboSensorUS pictures of the found-device
// list, the About dialog's logo, the application icon and the tool-bar icons (one size, one style).
// Owned by the desktop program.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace velmo::gui {

// A mast with the sensor head; bWithWss adds the precipitation / wind option box.
QPixmap DrawNimboPicture(bool bWithWss);
// The Velmo logo of the About dialog.
QPixmap DrawVelmoLogo();
// The program's icon for its windows: the same design as the desktop entry's icon file.
QIcon AppIcon();

enum class TToolIcon {
    enSearch,
    enSettings,
    enTerminal,
    enLoggerConfig,
    enReport,
    enInfo,
    enHelp,
    enGerman,
    enEnglish,
    enTest
};
inline constexpr int TOOL_ICON_SIZE = 24;
// A tool-bar icon: line drawings in the program's blue on a TOOL_ICON_SIZE square; the language buttons show flags.
QIcon ToolIcon(TToolIcon Kind);

}  // namespace velmo::gui
