/*
 * Draws the tree that BuildKvrTree computes from the working copy, and fills the text page with
 * the configuration text, its length and the checksums. The node list aNodes and the widget's
 * items are kept in the same shape, so a path of child positions leads from an item to its node
 * and back. A full rebuild replaces both. An update after an edit builds a fresh node list,
 * compares shapes and, if they are equal, changes texts and marks in place. Checksum texts and
 * checksum colours are set by separate calls; neither triggers the other.
 */
#include "logger_config/KvrTreePage.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <string_view>
#include <utility>

#include "logger_config/KvrPageView.h"
#include "app/Language.h"
#include "app/QtText.h"
#include "devicedefs/Encoding.h"
#include "session/LoggerSession.h"

namespace velmo::gui {

namespace {

// Side of one picture in pixels. A node's icon holds two of them with a 2 pixel gap, so it is 2 *
// 16 + 2 = 34 pixels wide, and the tree view's icon size has to match that.
constexpr int ICON_SIZE = 16;

// Channel pictures (0 plain, 1 MEAN, 2 MAX side, 3 MIN side, 4 MEAN with both, 5 COUNTER-DIFF).
QPixmap ChannelPicture(int iIndex)
{
    // This table and the colours below are indexed by the picture number without a check. A
    // further picture needs an entry in both, and a wider range test in NodeIcon.
    static const char* const aText[] = {"", "\u00D8", "\u2191", "\u2193", "\u2195", "\u0394"};
    static const QColor aColour[] = {QColor(0x80, 0x80, 0x80), QColor(0x20, 0x60, 0xC0), QColor(0xC0, 0x60, 0x00),
                                     QColor(0x00, 0x80, 0x60), QColor(0x60, 0x30, 0xA0), QColor(0x90, 0x70, 0x00)};
    QPixmap p(ICON_SIZE, ICON_SIZE);
    // A new pixmap has undefined contents, so it is cleared before anything is painted on it.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(aColour[iIndex]);
    g.drawRoundedRect(QRectF(1, 1, ICON_SIZE - 2, ICON_SIZE - 2), 3, 3);
    g.setPen(Qt::white);
    QFont f = g.font();
    // Sized in pixels, not points, so that the sign fits the 16 pixel box at any screen
    // resolution.
    f.setPixelSize(11);
    f.setBold(true);
    g.setFont(f);
    g.drawText(QRect(0, 0, ICON_SIZE, ICON_SIZE), Qt::AlignCenter, QString::fromUtf8(aText[iIndex]));
    return p;
}

// State pictures: 0 unchanged (empty box), 1 changed (red box with a dot).
QPixmap StatePicture(bool bChanged)
{
    QPixmap p(ICON_SIZE, ICON_SIZE);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(bChanged ? QColor(0xD0, 0, 0) : QColor(0xA0, 0xA0, 0xA0), 1));
    g.setBrush(Qt::NoBrush);
    // The half-pixel offset puts the 1 pixel pen exactly on one row or column of pixels: the edges
    // lie at 2.5 and 2.5 + 11 = 13.5. On whole coordinates antialiasing would spread each line
    // over two pixels.
    g.drawRect(QRectF(2.5, 2.5, ICON_SIZE - 5, ICON_SIZE - 5));
    if (bChanged) {
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(0xD0, 0, 0));
        g.drawEllipse(QRectF(5, 5, ICON_SIZE - 10, ICON_SIZE - 10));
    }
    return p;
}

// Puts the state box on the left and the channel picture on the right of one pixmap. A node with
// just one of the two keeps the other half transparent, so the pictures stay in columns. A marked
// node gets its box even if bStateImage is not set.
QIcon NodeIcon(const TKvrTreeNode& n)
{
    const bool bState = n.bStateImage || n.bMarked;
    if (!bState && n.iImageIndex < 0) return {};
    QPixmap p(2 * ICON_SIZE + 2, ICON_SIZE);
    p.fill(Qt::transparent);
    QPainter g(&p);
    if (bState) g.drawPixmap(0, 0, StatePicture(n.bMarked));
    // The upper limit keeps the number inside ChannelPicture's tables; a higher one leaves this
    // half empty.
    if (n.iImageIndex >= 0 && n.iImageIndex <= 5) g.drawPixmap(ICON_SIZE + 2, 0, ChannelPicture(n.iImageIndex));
    return QIcon(p);
}

// Each byte becomes one character, and the length is passed on, so a zero byte does not end the
// text.
QString Latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

bool IsMarkedRed(const QWidget* pWidget) { return pWidget && pWidget->property(KVR_MARKED_PROPERTY).toBool(); }

// Marks or unmarks a widget through its property and its palette. The early return skips calls
// that change nothing, but the first call gets through even for false, because the property is not
// valid until then.
void SetMarkedRed(QWidget* pWidget, bool bRed)
{
    if (!pWidget || (IsMarkedRed(pWidget) == bRed && pWidget->property(KVR_MARKED_PROPERTY).isValid())) return;
    pWidget->setProperty(KVR_MARKED_PROPERTY, bRed);
    // Starting from the parent's palette drops the red of an earlier mark, so no former colours
    // have to be remembered.
    QPalette Pal = pWidget->parentWidget() ? pWidget->parentWidget()->palette() : pWidget->palette();
    if (bRed) {
        // A label paints its text with WindowText and has no field behind it, so its text turns
        // red. Entry fields and buttons show the mark in their background instead.
        if (qobject_cast<QLabel*>(pWidget)) {
            Pal.setColor(QPalette::WindowText, QColor(0xD0, 0, 0));
        } else {
            Pal.setColor(QPalette::Base, QColor(0xFF, 0x60, 0x60));
            Pal.setColor(QPalette::Button, QColor(0xFF, 0x60, 0x60));
        }
    }
    pWidget->setPalette(Pal);
}

TKvrTreePage::TKvrTreePage(QWidget* pParent) : QWidget(pParent)
{
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    auto* pSplit = new QSplitter(Qt::Horizontal, this);
    pLayout->addWidget(pSplit);

    Channel_TreeView = new QTreeWidget(pSplit);
    Channel_TreeView->setObjectName(QStringLiteral("Channel_TreeView"));
    Channel_TreeView->setHeaderHidden(true);
    // The view would otherwise scale the double-width icons down to its default size.
    Channel_TreeView->setIconSize(QSize(2 * ICON_SIZE + 2, ICON_SIZE));
    Channel_TreeView->setMinimumWidth(260);
    Channel_TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);

    PageControl2 = new QTabWidget(pSplit);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    KvrCfg_TabSheet = new QWidget(PageControl2);
    KvrCfg_TabSheet->setObjectName(QStringLiteral("KvrCfg_TabSheet"));
    auto* pText = new QVBoxLayout(KvrCfg_TabSheet);
    KvrCfg_RichEdit = new QTextEdit(KvrCfg_TabSheet);
    KvrCfg_RichEdit->setObjectName(QStringLiteral("KvrCfg_RichEdit"));
    KvrCfg_RichEdit->setReadOnly(true);
    KvrCfg_RichEdit->setLineWrapMode(QTextEdit::NoWrap);
    KvrCfg_RichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    KvrCfg_RichEdit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    KvrCfg_IniLen_Label = new QLabel(KvrCfg_TabSheet);
    KvrCfg_Ini_CRC_PC_Label = new QLabel(KvrCfg_TabSheet);
    KvrCfg_Ini_CRC_LOGGER_Label = new QLabel(KvrCfg_TabSheet);
    pText->addWidget(KvrCfg_RichEdit, 1);
    pText->addWidget(KvrCfg_IniLen_Label);
    pText->addWidget(KvrCfg_Ini_CRC_PC_Label);
    pText->addWidget(KvrCfg_Ini_CRC_LOGGER_Label);
    // The caption stays empty here; RetranslateUi at the end of the constructor sets it, which is
    // why that call needs the tab and the three labels to exist.
    PageControl2->addTab(KvrCfg_TabSheet, QString());
    pSplit->setStretchFactor(0, 2);
    pSplit->setStretchFactor(1, 3);
    SetMarkedRed(KvrCfg_Ini_CRC_PC_Label, false);
    SetMarkedRed(KvrCfg_Ini_CRC_LOGGER_Label, false);
    RetranslateUi();
}

void TKvrTreePage::RetranslateUi()
{
    // The index is looked up because the editor inserts pages before this one, so it does not stay
    // at 0.
    PageControl2->setTabText(PageControl2->indexOf(KvrCfg_TabSheet), tr("Konfigurationstext"));
    // Once a tree is shown the labels hold values that cannot be computed here without a session,
    // so they are left as they are. They take the new language when ShowConfigText and
    // ShowLoggerCrc next run.
    if (KvrCfg_IniLen_Label->text().isEmpty() || aNodes.empty()) {
        KvrCfg_IniLen_Label->setText(tr("Länge der INI-Datei: "));
        KvrCfg_Ini_CRC_PC_Label->setText(tr("CRC der INI-Datei: "));
        KvrCfg_Ini_CRC_LOGGER_Label->setText(tr("CRC der INI-Datei (Logger): "));
    }
}

QString TKvrTreePage::GroupText(const std::string& sText)
{
    // The German names are the texts the English module translates back.
    static const std::pair<std::string_view, const char*> aGroups[] = {
        {KVR_GROUP_FIXED_IO, QT_TRANSLATE_NOOP("velmo::gui::TKvrTreePage", "Feste E/A-Kanäle")},
        {KVR_GROUP_CALCULATED, QT_TRANSLATE_NOOP("velmo::gui::TKvrTreePage", "Berechnete Kanäle")},
        {KVR_GROUP_GENERAL, QT_TRANSLATE_NOOP("velmo::gui::TKvrTreePage", "Allgemeine Einstellungen")}};
    // tr runs at each call, not when the table is set up, so the result follows a change of
    // language.
    for (const auto& [sName, sGerman] : aGroups)
        if (sText == sName) return tr(sGerman);
    return ToQ(sText);
}

void TKvrTreePage::Fill(QTreeWidgetItem* pItem, const TKvrTreeNode& Node)
{
    pItem->setText(0, GroupText(Node.sText));
    QString sHint = ToQ(KvrTreeHint(Node));
    pItem->setToolTip(0, sHint);
    // The item has no children yet, so this marks the item alone; each child is marked by its own
    // Fill.
    Mark(pItem, Node);
    // Creating a child with its parent appends it, so items get the order of Node.children. Mark,
    // Relabel, ItemAt and PathOf all rely on equal positions.
    for (const TKvrTreeNode& c : Node.children) Fill(new QTreeWidgetItem(pItem), c);
}

void TKvrTreePage::Mark(QTreeWidgetItem* pItem, const TKvrTreeNode& Node)
{
    pItem->setIcon(0, NodeIcon(Node));
    // The empty brush gives the item the view's normal text colour back after a difference is
    // gone.
    pItem->setForeground(0, Node.bChanged ? QBrush(QColor(0xD0, 0, 0)) : QBrush());
    // The two flags are also stored as item data, so they can be read without judging colours or
    // pictures.
    pItem->setData(0, Qt::UserRole, Node.bChanged);
    pItem->setData(0, Qt::UserRole + 1, Node.bMarked);
    for (int i = 0; i < pItem->childCount() && static_cast<size_t>(i) < Node.children.size(); ++i)
        Mark(pItem->child(i), Node.children[static_cast<size_t>(i)]);
}

void TKvrTreePage::DisplayChannelConfiguration(const TLoggerSession& s, int iLastSelDev, int iLastSelCh)
{
    aNodes = BuildKvrTree(s.DeviceDescList_PC.data(), s.ChannelDescList_PC.data(), IsGermanActive(),
                          FromQ(tr("Kanal")));
    // Has to come before the items are made, since Fill copies the difference flags into icons and
    // colours.
    MarkKvrTreeDifferences(aNodes, s.DeviceDescList_PC.data(), s.ChannelDescList_PC.data(),
                           s.DeviceDescList_Logger.data(), s.ChannelDescList_Logger.data());
    // Deletes all items, so item pointers taken before this call are no longer valid.
    Channel_TreeView->clear();
    for (const TKvrTreeNode& n : aNodes) {
        auto* pItem = new QTreeWidgetItem(Channel_TreeView);
        Fill(pItem, n);
    }
    Channel_TreeView->expandAll();
    // An empty path gives a null item; then nothing is made current and the tree just stays
    // expanded.
    if (QTreeWidgetItem* p = ItemAt(KvrReselectPath(aNodes, iLastSelDev, iLastSelCh))) {
        Channel_TreeView->setCurrentItem(p);
        Channel_TreeView->scrollToItem(p);
    }
}

// Climbs from the item to its root and puts each position in front. The second child of the third
// child of the first root gives {0, 2, 1}; a null item gives an empty path.
std::vector<int> TKvrTreePage::PathOf(const QTreeWidgetItem* pItem) const
{
    std::vector<int> path;
    for (const QTreeWidgetItem* p = pItem; p; p = p->parent())
        path.insert(path.begin(), p->parent() ? p->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(p))
                                              : Channel_TreeView->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(p)));
    return path;
}

// Goes down one level per path entry. An empty path or a position outside its level, such as -1,
// gives null. The pointer leads into aNodes and is invalid once the list is replaced.
const TKvrTreeNode* TKvrTreePage::NodeAt(const std::vector<int>& aPath) const
{
    const std::vector<TKvrTreeNode>* pLevel = &aNodes;
    const TKvrTreeNode* pNode = nullptr;
    for (int i : aPath) {
        if (i < 0 || static_cast<size_t>(i) >= pLevel->size()) return nullptr;
        pNode = &(*pLevel)[static_cast<size_t>(i)];
        pLevel = &pNode->children;
    }
    return pNode;
}

void TKvrTreePage::UpdateDifferenciesTreeView(const TLoggerSession& s)
{
    // Labels follow the edit at once (a renamed channel); an edit that moves a node (its source or type) rebuilds
    // the tree with the same node selected.
    std::vector<TKvrTreeNode> Fresh = BuildKvrTree(s.DeviceDescList_PC.data(), s.ChannelDescList_PC.data(),
                                                   IsGermanActive(), FromQ(tr("Kanal")));
    if (!KvrTreeShapeEqual(Fresh, aNodes)) {
        // The selection has to be read while items and aNodes still belong together. The two
        // indexes are copied because pSel points into the list that the rebuild replaces.
        const TKvrTreeNode* pSel = NodeAt(PathOf(Channel_TreeView->currentItem()));
        const int iDev = pSel ? pSel->iDevDescIndex : -1, iCh = pSel ? pSel->iChDescIndex : -1;
        // Keeps the reselection from being taken as a click on the tree while the user is editing;
        // it lasts until the return below.
        const QSignalBlocker Block(Channel_TreeView);
        DisplayChannelConfiguration(s, iDev, iCh);
        return;
    }
    aNodes = std::move(Fresh);
    MarkKvrTreeDifferences(aNodes, s.DeviceDescList_PC.data(), s.ChannelDescList_PC.data(),
                           s.DeviceDescList_Logger.data(), s.ChannelDescList_Logger.data());
    // The items themselves stay, and with them the selection, the scroll position and which
    // branches are open.
    for (int i = 0; i < Channel_TreeView->topLevelItemCount() && static_cast<size_t>(i) < aNodes.size(); ++i)
        Relabel(Channel_TreeView->topLevelItem(i), aNodes[static_cast<size_t>(i)]);
}

void TKvrTreePage::Relabel(QTreeWidgetItem* pItem, const TKvrTreeNode& Node)
{
    pItem->setText(0, GroupText(Node.sText));
    pItem->setToolTip(0, ToQ(KvrTreeHint(Node)));
    Mark(pItem, Node);
    for (int i = 0; i < pItem->childCount() && static_cast<size_t>(i) < Node.children.size(); ++i)
        Relabel(pItem->child(i), Node.children[static_cast<size_t>(i)]);
}

QTreeWidgetItem* TKvrTreePage::ItemAt(const std::vector<int>& aPath) const
{
    QTreeWidgetItem* p = nullptr;
    for (size_t k = 0; k < aPath.size(); ++k) {
        // The first entry counts among the top-level items, the later ones among the children of
        // the item found so far. A step that finds nothing ends the search with null.
        p = k == 0 ? Channel_TreeView->topLevelItem(aPath[0]) : (p ? p->child(aPath[k]) : nullptr);
        if (!p) return nullptr;
    }
    return p;
}

void TKvrTreePage::ShowConfigText(const TLoggerSession& s)
{
    KvrCfg_RichEdit->clear();
    QTextCursor c(KvrCfg_RichEdit->document());
    QTextCharFormat Normal;
    Normal.setFont(KvrCfg_RichEdit->font());
    QTextCharFormat Head = Normal;
    Head.setFontWeight(QFont::Bold);
    Head.setFontPointSize(12);
    Head.setForeground(Qt::black);
    bool bFirst = true;
    for (const std::string& sLine : s.ConfigText()) {
        // A cleared document already has one empty block, which takes the first line. Starting a
        // block there too would leave a blank line on top.
        if (!bFirst) c.insertBlock();
        bFirst = false;
        c.insertText(Latin1(sLine), !sLine.empty() && sLine[0] == '[' ? Head : Normal);
    }
    // The text was written through a separate cursor; this brings the view back to the first line.
    KvrCfg_RichEdit->moveCursor(QTextCursor::Start);
    KvrCfg_IniLen_Label->setText(tr("Länge der INI-Datei: ") + QString::number(GetKvrCfgLength(s.ConfigText())) +
                                 tr(" Byte(s)"));
    KvrCfg_Ini_CRC_PC_Label->setText(tr("CRC der INI-Datei: ") + ToQ(FormatKvrCrc(s.PcCrc())));
}

void TKvrTreePage::ShowLoggerCrc(const TLoggerSession& s)
{
    KvrCfg_Ini_CRC_LOGGER_Label->setText(tr("CRC der INI-Datei (Logger): ") + ToQ(FormatKvrCrc(s.LoggerCrc())));
}

// The caller decides whether the checksums differ; nothing is compared here.
void TKvrTreePage::UpdateCrcColours(bool bDiffer)
{
    SetMarkedRed(KvrCfg_Ini_CRC_PC_Label, bDiffer);
    SetMarkedRed(KvrCfg_Ini_CRC_LOGGER_Label, bDiffer);
}

}  // namespace velmo::gui
