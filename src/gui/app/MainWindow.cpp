#include "app/MainWindow.h"

namespace velmo::gui {

TMainForm::TMainForm(QWidget* pParent) : QMainWindow(pParent)
{
    setWindowTitle(QStringLiteral("Velmo Device Utility"));
    resize(898, 504);
}

}  // namespace velmo::gui
