// The main window's tool bar, its keys and the language switch: the actions the window wires to its jobs, the
// About dialog and the help document, and the language modules. Owned by the desktop program.
#pragma once

#include <QLocale>
#include <QObject>
#include <memory>
#include <vector>

#include "devicedefs/DataFolder.h"
#include "interpreter/FoundDevice.h"

class QAction;
class QMainWindow;
class QToolBar;

namespace velmo::gui {

class TAbout_Form;
class TLanguageModules;

// Where the language chosen with the tool buttons is kept across runs: [Language] Module=DEU or ENG.
inline constexpr char LANGUAGE_CHOICE_FILE[] = "VelmoDeviceUtility.Language.ini";

class TMainTools : public QObject {
    Q_OBJECT
public:
    TMainTools(QMainWindow* pWindow, const TDataFolders& Folders, const QString& sModuleFolder);
    ~TMainTools() override;

    void RetranslateUi();
    // Program options: the developer's Test button, the About dialog's addresses.
    void ReadOptions();
    // Loads the module of GERMAN or ENGLISH and retranslates every window; false when there is none.
    bool SwitchLanguage(int iLanguageId);
    // The language chosen last (kept in the write folder), else the module of the user's locale (German or
    // English) when one lies beside the program.
    void LoadLocaleModule(QLocale::Language Lang);
    void ShowAbout(const std::vector<TAutoDetectDevPara>& aDevices);
    void OpenHelp();
    QList<QAction*> MnemonicActions() const;

    QToolBar* ToolBar;
    QAction *actSearch, *actDetails, *actTerminal, *actKvr, *actReport, *actInfo, *actHelp, *actGerman, *actEnglish, *actTest;
    QAction* actQuit;  // Ctrl+Q
    TAbout_Form* About_Form;

signals:
    void LanguageSwitched();

private:
    QMainWindow* pWindow;
    TDataFolders Folders;
    std::unique_ptr<TLanguageModules> pLanguage;
};

}  // namespace velmo::gui
