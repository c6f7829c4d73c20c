/*
 * Tries UTF-8 first and reads the bytes as Windows-1252 only if that fails.
 */
#include "app/QtText.h"

#include "devicedefs/Encoding.h"

namespace velmo::gui {

QString ToQ(const std::string& s)
{
    if (IsValidUtf8(s)) return QString::fromStdString(s);
    return QString::fromStdString(Cp1252ToUtf8(s));
}

std::string FromQ(const QString& s)
{
    return s.toStdString();
}

}  // namespace velmo::gui
