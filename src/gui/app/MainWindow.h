// The main window: tool bar, search settings, search log and the found-device list.
// Owned by the desktop program; the search itself runs in the core's SearchSession.
#pragma once

#include <QMainWindow>

namespace velmo::gui {

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* pParent = nullptr);
};

}  // namespace velmo::gui
