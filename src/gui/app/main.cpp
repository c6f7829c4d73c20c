// Entry of the desktop program: application object, language module of the user's locale, the windows, the loop.
#include <QApplication>

#include "app/MainWindow.h"

int main(int argc, char* argv[])
{
    QApplication App(argc, argv);
    velmo::gui::TMainForm MainForm;
    MainForm.show();
    return QApplication::exec();
}
