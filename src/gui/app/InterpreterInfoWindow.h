// Read-only tree of an interpreter settings record (opened by the terminal on its connection).
// Owned by the desktop program. The labels are German, and English in the English program.
#pragma once

#include <QWidget>

#include "devicedefs/Types.h"

class QTreeWidget;

namespace velmo::gui {

class TInterpreterInfo_Form : public QWidget {
    Q_OBJECT
public:
    explicit TInterpreterInfo_Form(QWidget* pParent = nullptr);
    // Empties the tree and rebuilds it from the record.
    void SetInterpreterDetails(const TInterpreterSettings& Settings);
    QTreeWidget* Tree() const { return pTree; }

    // Value forms of the tree.
    static QString BytesText(const std::string& s);  // "#0D#0A"
    static QString FlagText(bool b);                 // "TRUE"/"FALSE"

private:
    QTreeWidget* pTree;
};

}  // namespace velmo::gui
