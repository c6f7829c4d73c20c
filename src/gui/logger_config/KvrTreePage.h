// The channel page's tree of ports, devices and channels beside the detail pages (PageControl2), with the
// configuration text page. It draws what the core's KvrTree computes from the session's two copies: node order,
// labels, pictures and the red difference marks. Owned by the logger configuration window.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "logger_config/KvrTree.h"

class QLabel;
class QTabWidget;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmo {
class TLoggerSession;
}

namespace velmo::gui {

class TKvrTreePage : public QWidget {
    Q_OBJECT
public:
    explicit TKvrTreePage(QWidget* pParent = nullptr);

    // Rebuilds the tree from the working copy and marks it against the reference copy; with nothing selected the
    // whole tree is expanded.
    // The first node of channel iLastSelCh, else of device iLastSelDev, becomes the current item (which the
    // editor takes as a click).
    void DisplayChannelConfiguration(const TLoggerSession& Session, int iLastSelDev = -1, int iLastSelCh = -1);
    // Only the difference marks (after an edit of the working copy).
    void UpdateDifferenciesTreeView(const TLoggerSession& Session);
    // The configuration text with bold section headers, and its length and checksum label.
    void ShowConfigText(const TLoggerSession& Session);
    void ShowLoggerCrc(const TLoggerSession& Session);
    // Both checksum labels in their normal colour, or red when the checksums differ.
    void UpdateCrcColours(bool bDiffer);
    void RetranslateUi();

    const std::vector<TKvrTreeNode>& Nodes() const { return aNodes; }
    // The tree node drawn for a core node (same position), for tests and the editing pages.
    QTreeWidgetItem* ItemAt(const std::vector<int>& aPath) const;
    // The other way: child positions of an item from its root, and the core node at a path (null: none).
    std::vector<int> PathOf(const QTreeWidgetItem* pItem) const;
    const TKvrTreeNode* NodeAt(const std::vector<int>& aPath) const;
    // The tree's group names ("Fixed I/O-channels", "Calculated channels", "General Settings") in the window's
    // language; any other text as it is. The nodes keep the names the editing rules know them by.
    static QString GroupText(const std::string& sText);

    QTreeWidget* Channel_TreeView;
    QTabWidget* PageControl2;
    QWidget* KvrCfg_TabSheet;
    QTextEdit* KvrCfg_RichEdit;
    QLabel* KvrCfg_IniLen_Label;
    QLabel* KvrCfg_Ini_CRC_PC_Label;
    QLabel* KvrCfg_Ini_CRC_LOGGER_Label;

private:
    void Fill(QTreeWidgetItem* pItem, const TKvrTreeNode& Node);
    void Mark(QTreeWidgetItem* pItem, const TKvrTreeNode& Node);
    void Relabel(QTreeWidgetItem* pItem, const TKvrTreeNode& Node);

    std::vector<TKvrTreeNode> aNodes;
};

// Tests and the red marks: a widget marked as differing carries this property.
inline constexpr const char* KVR_MARKED_PROPERTY = "kvrMarkedRed";
bool IsMarkedRed(const QWidget* pWidget);
void SetMarkedRed(QWidget* pWidget, bool bRed);

}  // namespace velmo::gui
