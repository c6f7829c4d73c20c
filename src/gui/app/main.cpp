// Entry of the desktop program: data folders, the main window (which creates the other windows once), the
// language module of the user's locale, the loop.
#include <QApplication>
#include <QTimer>

#include "app/MainWindow.h"
#include "devicedefs/DataFolder.h"

int main(int argc, char* argv[])
{
    QApplication App(argc, argv);
    const velmo::TDataFolders Folders = velmo::FindDataFolders(velmo::ExecutableFolder());
    // The language modules lie in the data folder: beside the program in the portable layout, under share/ when
    // installed.
    velmo::gui::TMainForm MainForm(Folders, QString::fromStdString(Folders.DataDir.string()));
    MainForm.LoadLocaleModule();
    MainForm.show();
    // VelmoDeviceUtility FILE (a logger configuration file opened from the desktop): its configuration window.
    const QStringList aArgs = QApplication::arguments();
    if (aArgs.size() > 1) {
        const QString sFile = aArgs.at(1);
        QTimer::singleShot(0, &MainForm, [&MainForm, sFile] { MainForm.OpenConfigurationFile(sFile); });
    }
    return QApplication::exec();
}
