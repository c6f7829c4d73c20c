/*
 * Builds the main window's tool bar and looks after the language modules, the About dialog and the
 * help document. Quit, help and the two language actions are wired here; the others are only
 * created, and the main window connects them. Buttons start without captions, so RetranslateUi has
 * to run once after construction and again on each language change. The chosen language goes to an
 * ini file in the write folder, where LoadLocaleModule finds it at the next start. Both
 * SwitchLanguage and LoadLocaleModule load through the same TLanguageModules, but just
 * SwitchLanguage emits LanguageSwitched.
 */
#include "app/MainTools.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QToolBar>

#include "app/AboutDialog.h"
#include "app/DocumentOpener.h"
#include "app/Language.h"
#include "app/Messages.h"
#include "app/Pictures.h"
#include "app/QtText.h"
#include "app/ServiceReportUi.h"
#include "devicedefs/DeviceIni.h"
#include "devicedefs/IniFile.h"
#include "devicedefs/ProgramSettings.h"

namespace velmo::gui {

TMainTools::TMainTools(QMainWindow* pWindow, const TDataFolders& Folders, const QString& sModuleFolder)
    : QObject(pWindow), pWindow(pWindow), Folders(Folders), pLanguage(std::make_unique<TLanguageModules>(sModuleFolder))
{
    About_Form = new TAbout_Form(pWindow);
    About_Form->SetVersionText(QStringLiteral(VELMO_VERSION_TEXT));
    ToolBar = pWindow->addToolBar(QStringLiteral("Tools"));
    ToolBar->setMovable(false);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar->setIconSize(QSize(TOOL_ICON_SIZE, TOOL_ICON_SIZE));
    auto Add = [this](TToolIcon Icon) { return ToolBar->addAction(ToolIcon(Icon), QString()); };
    actSearch = Add(TToolIcon::enSearch);
    actDetails = Add(TToolIcon::enSettings);
    actTerminal = Add(TToolIcon::enTerminal);
    actKvr = Add(TToolIcon::enLoggerConfig);
    actReport = Add(TToolIcon::enReport);
    ToolBar->addSeparator();
    actInfo = Add(TToolIcon::enInfo);
    actHelp = Add(TToolIcon::enHelp);
    ToolBar->addSeparator();
    actGerman = Add(TToolIcon::enGerman);
    actEnglish = Add(TToolIcon::enEnglish);
    actTest = Add(TToolIcon::enTest);
    actSearch->setShortcut(QKeySequence(Qt::Key_F5));
    actHelp->setShortcut(QKeySequence(Qt::Key_F1));
    // Quit has no button. Adding the action to the window is what makes its key work, and the
    // application-wide context lets Ctrl+Q close the main window while another, non-modal window
    // of the program is active.
    actQuit = new QAction(pWindow);
    actQuit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    actQuit->setShortcutContext(Qt::ApplicationShortcut);
    pWindow->addAction(actQuit);
    connect(actQuit, &QAction::triggered, pWindow, &QWidget::close);
    connect(actHelp, &QAction::triggered, this, &TMainTools::OpenHelp);
    connect(actGerman, &QAction::triggered, this, [this] { SwitchLanguage(GERMAN); });
    connect(actEnglish, &QAction::triggered, this, [this] { SwitchLanguage(ENGLISH); });
}

// Defined here, where TLanguageModules is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
TMainTools::~TMainTools() = default;

// setText replaces the whole caption along with any mnemonic letter in it, so the caller assigns
// the letters again afterwards.
void TMainTools::RetranslateUi()
{
    actSearch->setText(tr("Suchen"));
    actSearch->setToolTip(tr("Hier klicken um angeschlossene Geräte zu suchen") + QStringLiteral(" (F5)"));
    actDetails->setText(tr("Einstellungen"));
    actTerminal->setText(tr("Terminal"));
    actKvr->setText(tr("KVR Config"));
    actReport->setText(ServiceReportCaption());
    actReport->setToolTip(ServiceReportToolTip());
    actInfo->setText(tr("Info"));
    actHelp->setText(tr("Hilfe"));
    actGerman->setText(tr("German"));
    actEnglish->setText(tr("English"));
    actTest->setText(tr("Test"));
}

QList<QAction*> TMainTools::MnemonicActions() const
{
    // The developer's "Test" button comes last: it takes a letter only when one is left.
    return {actSearch, actDetails, actTerminal, actKvr, actInfo, actHelp, actGerman, actEnglish, actTest};
}

void TMainTools::ReadOptions()
{
    const TProgramOptions Options = ReadProgramOptions(Folders);
    actTest->setVisible(Options.bShowTestButton);
    // Product settings of the About dialog: [About] "Web address" and "Support e-mail".
    TIniFile Ini;
    // One file is used as a whole: a copy in the write folder hides the one in the data folder,
    // even for keys the copy lacks. Those keys then fall back to the DEF_ constants.
    const std::filesystem::path OptionsFile = std::filesystem::exists(Folders.WriteDir / PROGRAM_OPTIONS_FILE)
                                                  ? Folders.WriteDir / PROGRAM_OPTIONS_FILE
                                                  : Folders.DataDir / PROGRAM_OPTIONS_FILE;
    QString sWeb = QString::fromLatin1(DEF_WEB_ADDRESS);
    QString sMail = QString::fromLatin1(DEF_SUPPORT_EMAIL);
    if (Ini.LoadFromFile(OptionsFile)) {
        sWeb = ToQ(Ini.ReadString("About", "Web address", DEF_WEB_ADDRESS));
        sMail = ToQ(Ini.ReadString("About", "Support e-mail", DEF_SUPPORT_EMAIL));
    }
    About_Form->SetAddresses(sWeb, sMail);
}

bool TMainTools::SwitchLanguage(int iLanguageId)
{
    // The choice is kept even without a module for it: the next start tries it again.
    TIniFile Choice;
    // Loaded before writing so that entries already in the file are in Choice when it is saved.
    // The result is ignored: without a file the entry is written all the same.
    Choice.LoadFromFile(Folders.WriteDir / LANGUAGE_CHOICE_FILE);
    Choice.WriteString("Language", "Module", iLanguageId == GERMAN ? "DEU" : "ENG");
    Choice.SaveToFile(Folders.WriteDir / LANGUAGE_CHOICE_FILE);
    // A loaded module retranslates every window through LanguageChange before the window goes on.
    const bool bLoaded = pLanguage->Load(iLanguageId);
    if (bLoaded) QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    emit LanguageSwitched();
    return bLoaded;
}

// A stored DEU or ENG overrides Lang; anything else in the file leaves Lang as passed. With a
// French locale and no stored choice neither module is loaded and the source texts stay. No signal
// is emitted, so the caller refreshes what a LanguageSwitched handler would have.
void TMainTools::LoadLocaleModule(QLocale::Language Lang)
{
    TIniFile Choice;
    if (Choice.LoadFromFile(Folders.WriteDir / LANGUAGE_CHOICE_FILE)) {
        const std::string sModule = Choice.ReadString("Language", "Module", "");
        if (sModule == "DEU") Lang = QLocale::German;
        if (sModule == "ENG") Lang = QLocale::English;
    }
    if (Lang == QLocale::German) pLanguage->Load(GERMAN);
    if (Lang == QLocale::English) pLanguage->Load(ENGLISH);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

void TMainTools::ShowAbout(const std::vector<TAutoDetectDevPara>& aDevices)
{
    About_Form->SetFoundDevices(aDevices);
    About_Form->exec();
}

void TMainTools::OpenHelp()
{
    // The document of the active language; the program shows it itself when the desktop cannot.
    const QString sName = tr("2013-005_PC-Programm-Velmo-Device-Utility-deu.html");
    const std::filesystem::path File = ResolveDataFile(Folders.DataDir, FromQ(sName));
    // An empty path or a directory counts as missing too, and the message names the path expected
    // in the data folder.
    if (File.empty() || !std::filesystem::is_regular_file(File)) {
        ShowMessage(pWindow, QStringLiteral("Velmo Device Utility"),
                    tr("Die Hilfe fehlt:") + QStringLiteral("\n") + ToQ((Folders.DataDir / FromQ(sName)).string()));
        return;
    }
    // File is captured by value, so the fallback does not lean on this call's locals.
    OpenDocument(pWindow, File, [this, File] { ShowDocumentInside(pWindow, File); });
}

}  // namespace velmo::gui
