// Texts shared by the configuration window's pages: the message caption, the session's German texts in the
// active language, and filling a list from a code table. Internal to the logger configuration window.
#pragma once

#include <QComboBox>
#include <QString>
#include <array>
#include <string>
#include <string_view>

#include "app/QtText.h"

namespace velmo::gui::cfgwin {

inline const QString CAPTION = QStringLiteral("Velmo Device Utility");

// A session text in the active language: a known text, or a known beginning followed by details.
QString TrSession(const std::string& s);

inline QString Latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

template <size_t N>
void FillCombo(QComboBox* p, const std::array<std::string_view, N>& t)
{
    for (const auto& s : t) p->addItem(ToQ(std::string(s)));
}

}  // namespace velmo::gui::cfgwin
