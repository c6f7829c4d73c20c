// Entry of the desktop program: data folders, the main window (which creates the other windows once), the
// language module of the user's locale, the loop.
#include <QApplication>

#include "app/MainWindow.h"
#include "devicedefs/DataFolder.h"

int main(int argc, char* argv[])
{
    QApplication App(argc, argv);
    const velmo::TDataFolders Folders = velmo::FindDataFolders(velmo::ExecutableFolder());
    velmo::gui::TMainForm MainForm(Folders, QCoreApplication::applicationDirPath());
    MainForm.LoadLocaleModule();
    MainForm.show();
    return QApplication::exec();
}
