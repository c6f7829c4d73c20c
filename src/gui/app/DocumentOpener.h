// Opening a manual or the help document with the desktop's viewer; a failure is said with the file's path.
// Owned by the desktop program.
#pragma once

#include <filesystem>

class QWidget;

namespace velmo::gui {

// False (after telling the user) when the desktop could not open the file.
bool OpenDocument(QWidget* pParent, const std::filesystem::path& File);

}  // namespace velmo::gui
