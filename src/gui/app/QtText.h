// The one place where core texts (UTF-8, or 8-bit bytes from devices) become QString and back.
// Owned by the desktop program.
#pragma once

#include <QString>
#include <string>

namespace velmo::gui {

// Valid UTF-8 is taken as UTF-8, anything else as Windows-1252 (device bytes, old files).
QString ToQ(const std::string& s);
// UTF-8, the core's text form.
std::string FromQ(const QString& s);

}  // namespace velmo::gui
