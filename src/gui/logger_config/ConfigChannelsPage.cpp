// The configuration window's channel page: the tree page and its editor wired to the session, the configuration
// buttons, the file commands, the help and channel table documents.
#include "logger_config/ConfigWindow.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <filesystem>

#include "app/Language.h"
#include "app/Messages.h"
#include "logger_config/KvrChannelTable.h"
#include "logger_config/KvrTreeEditor.h"
#include "logger_config/KvrTreePage.h"
#include "logger_config/ConfigWindowTexts.h"

namespace velmo::gui {

using namespace cfgwin;

// Connects the channel tree, its editor and the session, so that the three show the same
// configuration. Selecting a tree item passes its node to the editor; an edit there comes back as
// a signal, is reported to the session first and then redrawn in the tree. Loading a file,
// resetting and finished session work also end in a redraw from the session's data. Apart from
// building and retranslating the page, the methods that use the session expect pSession to be set.
QWidget* TConfig_Form::BuildChannelsPage()
{
    auto* pPage = new QWidget();
    pPage->setObjectName(QStringLiteral("Channels_TabSheet"));
    auto* pLayout = new QVBoxLayout(pPage);
    auto* pRow = new QHBoxLayout();
    // Creates the button into the member passed by reference and appends it to the row, so the
    // order of the calls is the order on screen.
    auto Btn = [&](QPushButton*& p, const char* sName) {
        p = new QPushButton(pPage);
        p->setObjectName(QString::fromLatin1(sName));
        p->setAutoDefault(false);
        pRow->addWidget(p);
    };
    Btn(Read_CFG_Button, "Read_CFG_Button");
    Btn(Write_CFG_Button, "Write_CFG_Button");
    Btn(Read_CFG_FromFile_Button, "Read_CFG_FromFile_Button");
    Btn(Write_CFG_ToFile_Button, "Write_CFG_ToFile_Button");
    Btn(Reset_CFG_Button, "Reset_CFG_Button");
    pRow->addSpacing(12);
    Btn(New_DEV_Button, "New_DEV_Button");
    Btn(Delete_DEV_Button, "Delete_DEV_Button");
    Btn(New_CH_Button, "New_CH_Button");
    Btn(Delete_CH_Button, "Delete_CH_Button");
    pRow->addStretch(1);
    Btn(Info_BitBtn, "Info_BitBtn");
    // Nothing is selected in the tree yet, so there is no device or channel to add to or delete.
    for (QPushButton* p : {New_DEV_Button, Delete_DEV_Button, New_CH_Button, Delete_CH_Button}) p->setEnabled(false);
    pLayout->addLayout(pRow);
    TreePage = new TKvrTreePage(pPage);
    pLayout->addWidget(TreePage, 1);
    {
        // The session's copies are handed over when a session starts (NewSession).
        const TKvrEditButtons Buttons{New_DEV_Button, Delete_DEV_Button, New_CH_Button, Delete_CH_Button};
        // Has to follow the creation of the tree page and of the four buttons, since it takes the
        // page control of the one and the pointers of the others.
        TreeEditor = new TKvrTreeEditor(TreePage->PageControl2, TKvrEditLists{}, this, &Buttons);
        pLayout->addWidget(TreeEditor->ButtonBar());
        connect(TreePage->Channel_TreeView, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* pItem) {
            const std::vector<int> Path = TreePage->PathOf(pItem);
            // Without a current item the node is null and both names stay empty; the editor is
            // still called, so that it learns of the lost selection.
            const TKvrTreeNode* pNode = pItem ? TreePage->NodeAt(Path) : nullptr;
            QString sParent, sRoot;
            // For the path {2, 0, 1} the parent is the node at {2, 0} and the root is Nodes()[2].
            // A top-level node has a path of one entry and gets neither name.
            if (pNode && Path.size() > 1) {
                // The nodes' own names: the shown ones may be translated.
                const TKvrTreeNode* pParent = TreePage->NodeAt({Path.begin(), Path.end() - 1});
                sParent = pParent ? ToQ(pParent->sText) : QString();
                sRoot = ToQ(TreePage->Nodes()[static_cast<size_t>(Path[0])].sText);
            }
            TreeEditor->HandleChannelTreeViewClick(pNode, sParent, sRoot);
        });
        // Every edit goes into the working copy: the marks, the text and its checksum follow.
        connect(TreeEditor, &TKvrTreeEditor::RecordsEdited, this, [this] {
            // The session must hear of the edit first: the marks and the checksum colours below
            // are taken from its state.
            pSession->WorkingCopyEdited();
            TreePage->UpdateDifferenciesTreeView(*pSession);
            TreePage->UpdateCrcColours(pSession->CrcDiffers());
        });
        // Here devices or channels may have come or gone, so the tree is built anew instead of
        // only being marked again. The signal's device and channel indices go along to the redraw.
        connect(TreeEditor, &TKvrTreeEditor::StructureChanged, this, [this](int iDev, int iCh) {
            pSession->WorkingCopyEdited();
            TreePage->DisplayChannelConfiguration(*pSession, iDev, iCh);
            TreePage->UpdateCrcColours(pSession->CrcDiffers());
        });
    }

    connect(Read_CFG_Button, &QPushButton::clicked, this, [this] {
        // The progress display is placed only when a read can begin; a click during a running job
        // leaves it where it is.
        if (Connected() && !pSession->Busy()) CenterProgress();
        Start(Connected() && pSession->StartReadConfig());
    });
    connect(Write_CFG_Button, &QPushButton::clicked, this,
            [this] { Start(Connected() && pSession->StartSafeWriteConfig()); });
    connect(Read_CFG_FromFile_Button, &QPushButton::clicked, this, &TConfig_Form::ReadCfgFromFile);
    connect(Write_CFG_ToFile_Button, &QPushButton::clicked, this, &TConfig_Form::WriteCfgToFile);
    connect(Reset_CFG_Button, &QPushButton::clicked, this, &TConfig_Form::ResetCfg);
    connect(Info_BitBtn, &QPushButton::clicked, this, &TConfig_Form::OpenHelpDocument);
    return pPage;
}

// May run before a session exists: the captions are set in any case, while everything that reads
// pSession is guarded. The page, its tree and the editor must have been built, as they are used
// unchecked.
void TConfig_Form::RetranslateChannelsPage()
{
    Read_CFG_Button->setText(tr("Lesen"));
    Write_CFG_Button->setText(tr("Schreiben"));
    Read_CFG_FromFile_Button->setText(tr("Datei laden"));
    Write_CFG_ToFile_Button->setText(tr("Datei speichern"));
    Reset_CFG_Button->setText(tr("Standard"));
    New_DEV_Button->setText(tr("Sensor +"));
    Delete_DEV_Button->setText(tr("Sensor -"));
    New_CH_Button->setText(tr("Kanal +"));
    Delete_CH_Button->setText(tr("Kanal -"));
    Info_BitBtn->setText(tr("?"));
    Read_CFG_Button->setToolTip(tr("Konfiguration vom Logger lesen."));
    Write_CFG_Button->setToolTip(tr("Konfiguration in den Logger schreiben."));
    Read_CFG_FromFile_Button->setToolTip(tr("Konfiguration aus Datei lesen."));
    Write_CFG_ToFile_Button->setToolTip(tr("Konfiguration in eine Datei schreiben."));
    Reset_CFG_Button->setToolTip(tr("Standardkonfiguration setzen."));
    New_DEV_Button->setToolTip(tr("Sensor oder Interpreter hinzufügen."));
    Delete_DEV_Button->setToolTip(tr("Sensor oder Interpreter löschen."));
    New_CH_Button->setToolTip(tr("Kanal hinzufügen."));
    Delete_CH_Button->setToolTip(tr("Kanal löschen."));
    Info_BitBtn->setToolTip(tr("Hilfe"));
    TreePage->RetranslateUi();
    TreeEditor->RetranslateUi();
    // Channel labels carry the translated "Kanal" and the names of the language.
    if (pSession && !TreePage->Nodes().empty())
        TreePage->DisplayChannelConfiguration(*pSession, TreeEditor->iDevDescInd, TreeEditor->iChDescInd);
    // The text page's labels follow the language too.
    if (pSession && !pSession->ConfigText().empty()) {
        TreePage->ShowConfigText(*pSession);
        TreePage->ShowLoggerCrc(*pSession);
    }
    // The reader thread exists only with a connection, so both pointers are checked before it is
    // told the language.
    if (ReaderThread* p = pConnection ? pConnection->Thread() : nullptr) p->SetLanguage(IsGermanActive());
}

void TConfig_Form::ConfigTextChanged() { TreePage->ShowConfigText(*pSession); }

void TConfig_Form::SetDefinitions(const std::vector<TIniDevice>* pDevices)
{
    TreeEditor->SetDefinitions(pDevices);
    // Only the pointer is kept, so the vector must outlive its use here and a new list has to be
    // set again.
    pReportDefinitions = pDevices;
}

// Redraws the tree with the editor's present device and channel indices, then refreshes the editor
// itself. From here on there is a configuration to save, so the file button is enabled.
void TConfig_Form::ConfigurationLoaded()
{
    TreePage->DisplayChannelConfiguration(*pSession, TreeEditor->iDevDescInd, TreeEditor->iChDescInd);
    TreeEditor->Refresh();
    Write_CFG_ToFile_Button->setEnabled(true);
}

void TConfig_Form::CrcCompared()
{
    TreePage->ShowLoggerCrc(*pSession);
    TreePage->UpdateCrcColours(pSession->CrcDiffers());
}

void TConfig_Form::ReadCfgFromFile()
{
    const QString sFile = AskOpenFileName(this, tr("Konfiguration aus Datei lesen."), tr("Textdateien (*.txt)"));
    // An empty name means the dialog was cancelled; a name with no file behind it is ignored in
    // the same way.
    if (sFile.isEmpty() || !QFileInfo::exists(sFile)) return;
    LoadCfgFile(sFile);
}

void TConfig_Form::LoadCfgFile(const QString& sFile)
{
    // The result steers two separate steps. With -2 or -3 the problems are listed, one per line,
    // and the tree is redrawn as well; -1 and 0 do neither here; any other value only redraws.
    const int r = pSession->LoadConfigFile(FromQ(sFile));
    if (r == -2 || r == -3) {
        QString sText = TrSession(std::string(MSG_CONFIG_READ_FAILED));
        for (const std::string& p : pSession->LoadProblems()) sText += QStringLiteral("\n") + ToQ(p);
        velmo::gui::ShowMessage(this, CAPTION, sText);
    }
    // The copies were replaced (also by a text that is not complete): the tree shows what was decoded.
    if (r != -1 && r != 0) TreePage->DisplayChannelConfiguration(*pSession);
}

// Returns true only once the file has been written. A cancelled dialog and a failed write both
// give false, but only the failure shows a message.
bool TConfig_Form::WriteCfgToFile()
{
    QString sFile = SaveFileName(this, tr("Konfiguration in eine Datei schreiben."), tr("Textdateien (*.txt)"),
                                 QStringLiteral("txt"));
    if (sFile.isEmpty()) return false;
    if (pSession->SaveConfigFile(FromQ(sFile)) != 0) {
        velmo::gui::ShowMessage(this, CAPTION, tr("Die Datei kann nicht geschrieben werden:") + QStringLiteral("\n") +
                                                   sFile);
        return false;
    }
    ShowStatus(tr("Die Konfiguration wurde gespeichert:") + QStringLiteral(" ") + sFile);
    return true;
}

void TConfig_Form::ResetCfg()
{
    pSession->LoadDefaultConfiguration();
    // Replacing the copy counts as an edit, so the session is told before the tree and the editor
    // are refreshed from it.
    pSession->WorkingCopyEdited();
    TreePage->DisplayChannelConfiguration(*pSession);
    TreeEditor->Refresh();
}

void TConfig_Form::OpenHelpDocument()
{
    const std::filesystem::path File = ResolveDataFile(Folders.DataDir, KVR_HELP_DOCUMENT);
    // The path is empty when nothing was resolved; the second test also turns away a directory of
    // that name.
    if (File.empty() || !std::filesystem::is_regular_file(File)) {
        velmo::gui::ShowMessage(this, CAPTION,
                                tr("Die Hilfedatei wurde nicht gefunden:") + QStringLiteral("\n") +
                                    QString::fromLatin1(KVR_HELP_DOCUMENT));
        return;
    }
    if (!OpenUrl(QUrl::fromLocalFile(QString::fromStdString(File.string()))))
        velmo::gui::ShowMessage(this, CAPTION,
                                tr("Die Hilfedatei kann nicht angezeigt werden: es ist kein Programm für PDF-Dateien "
                                   "eingerichtet.") +
                                    QStringLiteral("\n") + QString::fromStdString(File.string()));
}

void TConfig_Form::GenerateUserManual()
{
    // Takes the channel list held by the session on the PC, so edits not yet written to the logger
    // are in the table too.
    const auto Rows = KvrChannelTableRows(pSession->ChannelDescList_PC.data(), IsGermanActive());
    // A base name without suffix: the document is offered below as this name plus ".fodt" and plus
    // ".html".
    const std::filesystem::path Base = Folders.WriteDir / KVR_CHANNEL_TABLE_FILE;
    if (WriteKvrChannelTable(Base.string(), Rows) != 0) {
        velmo::gui::ShowMessage(this, CAPTION, tr("Die Datei kann nicht geschrieben werden:") + QStringLiteral("\n") +
                                                   QString::fromStdString(Base.string()) + QStringLiteral(".fodt"));
        return;
    }
    const QString sFodt = QString::fromStdString(Base.string()) + QStringLiteral(".fodt");
    const QString sHtml = QString::fromStdString(Base.string()) + QStringLiteral(".html");
    if (!AskYesNo(this, CAPTION,
                  tr("Die Kanaltabelle wurde geschrieben:") + QStringLiteral("\n") + sFodt + QStringLiteral("\n") +
                      sHtml + QStringLiteral("\n\n") + tr("Wollen Sie das Dokument jetzt öffnen?")))
        return;
    // The HTML file is tried only if the first one cannot be opened, and the message appears only
    // when both attempts fail.
    if (!OpenUrl(QUrl::fromLocalFile(sFodt)) && !OpenUrl(QUrl::fromLocalFile(sHtml)))
        velmo::gui::ShowMessage(this, CAPTION,
                                tr("Das Dokument kann nicht geöffnet werden: es ist kein passendes Programm "
                                   "eingerichtet.") +
                                    QStringLiteral("\n") + sFodt);
}

}  // namespace velmo::gui
