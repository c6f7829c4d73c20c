/*
 * Shows the found devices as a table whose cells are painted by a delegate straight from the
 * device list, while the buttons are real widgets laid over the viewport. Picture and properties
 * are looked up by row at each paint, so the list behind pDev and the row count have to fit
 * together; every access checks the index. ManageButtons puts the buttons on their cells and has
 * to run after anything that moves or resizes these: scrolling, resizing, new column widths or new
 * captions. Mouse and keyboard end in the same signals, which carry the row number.
 */
#include "app/FoundDeviceGrid.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QWheelEvent>

#include "app/FramingText.h"
#include "app/Language.h"
#include "app/QtText.h"

namespace velmo::gui {

namespace {

// These names and those of IsNimboPlain are matched in full and decide which of the grid's two
// family pictures is shown; any other name gets the picture of its record.
bool IsNimboWithWss(const std::string& sName)
{
    return sName == "NIMBO SENSOR US NHTFB" || sName == "NIMBO SENSOR US TFB";
}

bool IsNimboPlain(const std::string& sName)
{
    return sName == "NIMBO SENSOR US NH" || sName == "NIMBO SENSOR US WIND" || sName == "NIMBO SENSOR US";
}

}  // namespace

class TDeviceCellDelegate : public QStyledItemDelegate {
public:
    explicit TDeviceCellDelegate(TFoundDeviceGrid* pGrid) : QStyledItemDelegate(pGrid), pGrid(pGrid) {}

    // Paints without table items: the row number leads directly to the device. Columns 2 and 3 get
    // only the background, since their buttons lie on top as widgets.
    void paint(QPainter* p, const QStyleOptionViewItem& Opt, const QModelIndex& Index) const override
    {
        // Cells are drawn on white; the selected row (for copying) on a light tint, so the drawing stays readable.
        // The selected row stands out more while the list has the keyboard, and gets a frame in the highlight colour.
        const bool bSelected = Opt.state & QStyle::State_Selected;
        const bool bKeyboard = bSelected && pGrid->hasFocus();
        p->fillRect(Opt.rect, bKeyboard ? QColor(200, 222, 248) : bSelected ? QColor(225, 238, 252) : QColor(Qt::white));
        if (bKeyboard) {
            p->save();
            // The pen is two pixels wide, so the upper line is moved down by one to stay inside
            // the cell. Each cell draws only its top and bottom edge; side by side they form one
            // frame along the row.
            p->setPen(QPen(pGrid->palette().color(QPalette::Highlight), 2));
            p->drawLine(Opt.rect.topLeft() + QPoint(0, 1), Opt.rect.topRight() + QPoint(0, 1));
            p->drawLine(Opt.rect.bottomLeft(), Opt.rect.bottomRight());
            p->restore();
        }
        const auto* pDev = pGrid->Devices();
        const int iRow = Index.row();
        // Leaves before the save() below, so save and restore stay paired.
        if (!pDev || iRow < 0 || static_cast<size_t>(iRow) >= pDev->size()) return;
        const TAutoDetectDevPara& d = (*pDev)[static_cast<size_t>(iRow)];
        p->save();
        if (Index.column() == 0) {
            const QPixmap* pPic = pGrid->PictureOf(d);
            if (pPic && !pPic->isNull()) {
                // The picture fills the row's height and is centred by width. In a column 100 wide
                // a picture of 140 starts 20 pixels left of the cell, and the clipping cuts off
                // both sides evenly.
                const QPixmap Scaled = pPic->scaledToHeight(Opt.rect.height(), Qt::SmoothTransformation);
                const int x = Opt.rect.left() + (Opt.rect.width() - Scaled.width()) / 2;
                p->setClipRect(Opt.rect);
                p->drawPixmap(x, Opt.rect.top(), Scaled);
            }
        } else if (Index.column() == 1) {
            p->setFont(TFoundDeviceGrid::NameFont());
            p->setPen(Qt::black);
            p->drawText(QRect(Opt.rect.left() + 2, Opt.rect.top(), Opt.rect.width() - 4, 19),
                        Qt::AlignLeft | Qt::AlignVCenter, ToQ(d.sName));
            p->setFont(TFoundDeviceGrid::PropertyFont());
            // Eleven lines on a fixed step, so the block fits the row whatever the font's own line spacing is.
            const QStringList Lines = TFoundDeviceGrid::PropertyText(d).split(QStringLiteral("\r\n"));
            // Twenty pixels at the top belong to the name. A row of 185 leaves 165, thus a step of
            // 15; a row of 100 would give 7 and is raised to 12, the pixel size of the property
            // font.
            const int iStep = std::max(12, (Opt.rect.height() - 20) / 11);
            for (int i = 0; i < Lines.size() && i < 11; ++i)
                p->drawText(QRect(Opt.rect.left() + 2, Opt.rect.top() + 20 + i * iStep, Opt.rect.width() - 4, iStep),
                            Qt::AlignLeft | Qt::AlignVCenter, Lines[i]);
        }
        p->restore();
    }

private:
    TFoundDeviceGrid* pGrid;
};

// The buttons are created before sectionResized is connected and before RetranslateUi runs,
// because both lead to ManageButtons, which uses every button without a null check.
TFoundDeviceGrid::TFoundDeviceGrid(QWidget* pParent) : QTableWidget(0, 4, pParent)
{
    // The view does not take ownership of a delegate; it is deleted as the grid's child.
    setItemDelegate(new TDeviceCellDelegate(this));
    // A row can be selected with the mouse or the arrow keys; Enter opens its terminal, Ctrl+P its manual, Ctrl+K
    // the logger's configuration, Ctrl+C copies its details. Tab reaches the list, and the row it lands on is
    // selected, so the keyboard always shows where it is.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::StrongFocus);
    // Tab then leaves the list for the next widget instead of stepping from cell to cell.
    setTabKeyNavigation(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setShowGrid(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(DEVICE_ROW_HEIGHT);
    QHeaderView* pHeader = horizontalHeader();
    pHeader->setFixedHeight(24);
    pHeader->setSectionResizeMode(QHeaderView::Interactive);
    pHeader->setStretchLastSection(true);  // the last column fills the grid's width
    QFont HeaderFont(QStringLiteral("Tahoma"));
    HeaderFont.setPointSize(12);
    HeaderFont.setBold(true);
    pHeader->setFont(HeaderFont);
    pHeader->setDefaultAlignment(Qt::AlignCenter);
    // The limit is inclusive: there are MAX_NUM_BUTTONS + 1 buttons of each kind, and the loops
    // over them elsewhere have to use the same bound.
    for (int i = 0; i <= MAX_NUM_BUTTONS; ++i) {
        aPdf[static_cast<size_t>(i)] = MakeButton(i, &TFoundDeviceGrid::PdfClicked);
        aTerminal[static_cast<size_t>(i)] = MakeButton(i, &TFoundDeviceGrid::TerminalClicked);
        aConfig[static_cast<size_t>(i)] = MakeButton(i, &TFoundDeviceGrid::ConfigClicked);
    }
    connect(pHeader, &QHeaderView::sectionResized, this, [this] { ManageButtons(); });
    RetranslateUi();
}

// Creates one hidden button that raises the given signal. The row number travels as text in
// sFctName and is turned back into a number on each click, so button i stands for row i for good.
TMyButton* TFoundDeviceGrid::MakeButton(int i, void (TFoundDeviceGrid::*Signal)(int))
{
    // As a child of the viewport the button shares the coordinates that visualRect returns.
    auto* p = new TMyButton(viewport());
    p->sFctName = QString::number(i);
    // Only a provisional place; ManageButtons sets the real one before the button is shown.
    p->setGeometry(10, 10, 200, 50);
    p->hide();
    connect(p, &QPushButton::clicked, this, [this, p, Signal] {
        p->bClicked = true;
        emit(this->*Signal)(p->sFctName.toInt());
    });
    return p;
}

// New captions change the widths the columns need, so the texts are set first, then the columns
// sized and the buttons placed. The repaint renews the property block, which is translated while
// it is painted.
void TFoundDeviceGrid::RetranslateUi()
{
    setHorizontalHeaderLabels(
        {tr("Abbildung der Geräte"), tr("Geräteeigenschaften"), tr("Bedienungsanleitung"), tr("Terminal")});
    for (int i = 0; i <= MAX_NUM_BUTTONS; ++i) {
        aPdf[static_cast<size_t>(i)]->setText(tr("PDF"));
        aTerminal[static_cast<size_t>(i)]->setText(tr("Terminal"));
        aConfig[static_cast<size_t>(i)]->setText(tr("Konfiguration"));
    }
    SizeColumns();
    ManageButtons();
    viewport()->update();
}

QFont TFoundDeviceGrid::PropertyFont()
{
    QFont Fixed(QStringLiteral("Lucida Console"));
    Fixed.setStyleHint(QFont::Monospace);
    Fixed.setFixedPitch(true);
    Fixed.setPixelSize(12);
    return Fixed;
}

QFont TFoundDeviceGrid::NameFont()
{
    QFont Bold(QStringLiteral("Tahoma"));
    Bold.setPointSize(12);
    Bold.setBold(true);
    return Bold;
}

int TFoundDeviceGrid::NaturalColumnWidth(int iCol) const
{
    // Each column is as wide as its bold caption, and as its content needs: the picture, the property block
    // (its longest line has some 34 characters, "Interpreter   : MODBUS OVER TCP/IP"), the widest button.
    const QFontMetrics Header(horizontalHeader()->font());
    const QString sCaption = model()->headerData(iCol, Qt::Horizontal).toString();
    int iWidth = Header.horizontalAdvance(sCaption) + 2 * HEADER_PADDING;
    const QFontMetrics Button(aPdf[0]->font());
    switch (iCol) {
        case 0:
            iWidth = std::max(iWidth, PICTURE_COLUMN_MIN);
            break;
        case 1:
            // With a character width of 7 pixels this asks for 34 * 7 + 8 = 246.
            iWidth = std::max(iWidth, QFontMetrics(PropertyFont()).horizontalAdvance(QString(34, QLatin1Char('M'))) + 8);
            break;
        case 2:
            // All buttons of a kind carry the same text, so the first one is measured for the
            // whole column. The two spaces on each side match the width ManageButtons gives the
            // button.
            iWidth = std::max(iWidth, Button.horizontalAdvance(QStringLiteral("  ") + aPdf[0]->text() + QStringLiteral("  ")) + 16);
            break;
        default:
            for (const TMyButton* p : {aTerminal[0], aConfig[0]})
                iWidth = std::max(iWidth, Button.horizontalAdvance(QStringLiteral("  ") + p->text() + QStringLiteral("  ")) + 16);
            break;
    }
    return iWidth;
}

void TFoundDeviceGrid::SizeColumns()
{
    // The last column stretches over whatever room is left.
    for (int c = 0; c < columnCount(); ++c) setColumnWidth(c, NaturalColumnWidth(c));
}

// Builds eleven lines, each closed by CRLF. The painting relies on that number for its line step,
// and the same text goes to the clipboard, so a line added here has to be allowed for in the
// delegate.
QString TFoundDeviceGrid::PropertyText(const TAutoDetectDevPara& d)
{
    const QString CRLF = QStringLiteral("\r\n");
    QString s;
    s += QCoreApplication::translate("DeviceText", "Port-Einstellungen") + CRLF;
    s += QCoreApplication::translate("DeviceText", "    Port      : ") + ToQ(d.sPort) + CRLF;
    s += QCoreApplication::translate("DeviceText", "    Baudrate  : ") + ToQ(d.sBaudrate) + CRLF;
    s += QCoreApplication::translate("DeviceText", "    Datenbits : ") + DatabitsShown(d) + CRLF;
    s += QCoreApplication::translate("DeviceText", "    Parität   : ") + ParityShown(d, false) + CRLF;
    s += QCoreApplication::translate("DeviceText", "    Stopbits  : ") + StopbitsShown(d) + CRLF;
    s += QCoreApplication::translate("DeviceText", "ID            : ") + ToQ(d.sId) + CRLF;
    s += QCoreApplication::translate("DeviceText", "TT            : ") + ToQ(d.sTT) + CRLF;
    s += QCoreApplication::translate("DeviceText", "SW-Version    : ") + ToQ(d.sSW_Version) + CRLF;
    s += QCoreApplication::translate("DeviceText", "Interpreter   : ") + ToQ(d.sInterpreter) + CRLF;
    s += QCoreApplication::translate("DeviceText", "Art.-Nr.      : ") + ToQ(d.sArtNo) + CRLF;
    return s;
}

// The family pictures take precedence over the one in the record. The pointer may be null and is
// not owned by the caller; pPicturePtr is untyped and has to point to a QPixmap.
const QPixmap* TFoundDeviceGrid::PictureOf(const TAutoDetectDevPara& d) const
{
    if (IsNimboWithWss(d.sName)) return pNimboWss;
    if (IsNimboPlain(d.sName)) return pNimbo;
    return static_cast<const QPixmap*>(d.pPicturePtr);
}

// The flag is kept as well because keyPressEvent asks for it: the keys for terminal, manual and
// configuration are blocked together with the buttons.
void TFoundDeviceGrid::SetButtonsEnabled(bool bEnabled)
{
    bButtonsEnabled = bEnabled;
    for (int i = 0; i <= MAX_NUM_BUTTONS; ++i) {
        aPdf[static_cast<size_t>(i)]->setEnabled(bEnabled);
        aTerminal[static_cast<size_t>(i)]->setEnabled(bEnabled);
        aConfig[static_cast<size_t>(i)]->setEnabled(bEnabled);
    }
}

// Goes through all buttons, hides those without a device or table row and places the others. It
// reads the present cell positions and keeps none, so it can be called at any time and any number
// of times.
void TFoundDeviceGrid::ManageButtons()
{
    const QRect View = viewport()->rect();
    const size_t uCount = pDev ? pDev->size() : 0;
    for (int i = 0; i <= MAX_NUM_BUTTONS; ++i) {
        TMyButton* pPdf = aPdf[static_cast<size_t>(i)];
        TMyButton* pTerm = aTerminal[static_cast<size_t>(i)];
        TMyButton* pCfg = aConfig[static_cast<size_t>(i)];
        if (static_cast<size_t>(i) >= uCount || i >= rowCount()) {
            pPdf->hide();
            pTerm->hide();
            pCfg->hide();
            continue;
        }
        const bool bLogger = (*pDev)[static_cast<size_t>(i)].sArtNo.str() == KVR_ARTICLE_NO;
        const QFontMetrics Fm(font());
        // A button shows only while its whole cell row is in view (rows scroll whole, as the wheel moves them).
        auto Place = [&](TMyButton* pButton, int iCol, const QString& sWidthText, int iTop) {
            const QRect Cell = visualRect(model()->index(i, iCol));
            const int iWidth = Fm.horizontalAdvance(sWidthText);
            const QRect R(Cell.left() + (Cell.width() - iWidth) / 2,
                          iTop < 0 ? Cell.top() + (Cell.height() - 30) / 2 : Cell.top() + iTop, iWidth, 30);
            // Vertically the cell has to be wholly visible, horizontally a visible part is enough.
            const bool bInView = !isColumnHidden(iCol) && Cell.isValid() && Cell.top() >= View.top() &&
                                 Cell.bottom() <= View.bottom() && Cell.right() > View.left() &&
                                 Cell.left() < View.right();
            pButton->setGeometry(R);
            pButton->setVisible(bInView);
            return bInView;
        };
        Place(pPdf, 2, QStringLiteral("  ") + pPdf->text() + QStringLiteral("  "), -1);
        if (!bLogger) {
            Place(pTerm, 3, QStringLiteral("  ") + pTerm->text() + QStringLiteral("  "), -1);
            pCfg->hide();
        } else {
            // Two buttons of 30 share the cell with three equal gaps. With a row height of 180 the
            // gap is 40: the terminal button covers 40 to 70, the configuration button starts at 2
            // * 40 + 30 = 110 and ends at 140.
            const int iGap = (rowHeight(i) - 60) / 3;
            const bool bShown = Place(pTerm, 3, QStringLiteral("  ") + pTerm->text() + QStringLiteral("  "), iGap);
            Place(pCfg, 3, QStringLiteral("  ") + pCfg->text() + QStringLiteral("  "), 2 * iGap + 30);
            if (!bShown) pCfg->hide();
        }
    }
}

QString TFoundDeviceGrid::DeviceDetailsText(const TAutoDetectDevPara& d)
{
    return ToQ(d.sName) + QStringLiteral("\r\n") + PropertyText(d);
}

// False means that the row has no device and the clipboard was left alone; keyPressEvent then
// passes the key on.
bool TFoundDeviceGrid::CopyDeviceDetails(int iRow)
{
    if (!pDev || iRow < 0 || static_cast<size_t>(iRow) >= pDev->size()) return false;
    QGuiApplication::clipboard()->setText(DeviceDetailsText((*pDev)[static_cast<size_t>(iRow)]));
    return true;
}

// A click below the last row gives row -1 and opens no menu. The row is selected first, so the
// user sees which device the menu refers to.
void TFoundDeviceGrid::contextMenuEvent(QContextMenuEvent* pEvent)
{
    const int iRow = rowAt(pEvent->pos().y());
    if (!pDev || iRow < 0 || static_cast<size_t>(iRow) >= pDev->size()) return;
    selectRow(iRow);
    QMenu Menu(this);
    // The action keeps the row number, not the device; CopyDeviceDetails checks it again in case
    // the list has changed while the menu was open.
    Menu.addAction(tr("Gerätedaten kopieren"), this, [this, iRow] { CopyDeviceDetails(iRow); });
    // A hook receives the filled menu in place of exec, which would wait for the user's choice.
    if (ContextMenuHook)
        ContextMenuHook(Menu);
    else
        Menu.exec(pEvent->globalPos());
}

bool TFoundDeviceGrid::HasDevice(int iRow) const
{
    return pDev && iRow >= 0 && static_cast<size_t>(iRow) < pDev->size();
}

bool TFoundDeviceGrid::IsLogger(int iRow) const
{
    return HasDevice(iRow) && (*pDev)[static_cast<size_t>(iRow)].sArtNo.str() == KVR_ARTICLE_NO;
}

QString TFoundDeviceGrid::RowToolTip(int iRow) const
{
    if (!HasDevice(iRow)) return {};
    QString s = tr("Eingabe: Terminal") + QStringLiteral("\n") + tr("Strg+P: Bedienungsanleitung (PDF)");
    if (IsLogger(iRow)) s += QStringLiteral("\n") + tr("Strg+K: Konfiguration");
    return s;
}

// Tool tips are requested from the viewport, not from the grid, and are answered here by row
// instead of by table item. An empty text hides a tip still standing from another row.
bool TFoundDeviceGrid::viewportEvent(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::ToolTip) {
        auto* pHelp = static_cast<QHelpEvent*>(pEvent);
        const QString s = RowToolTip(rowAt(pHelp->pos().y()));
        if (s.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(pHelp->globalPos(), s, viewport());
        return true;
    }
    return QTableWidget::viewportEvent(pEvent);
}

// The first row becomes current only when none is, so a selection made earlier survives losing and
// regaining the focus.
void TFoundDeviceGrid::focusInEvent(QFocusEvent* pEvent)
{
    QTableWidget::focusInEvent(pEvent);
    if (rowCount() > 0 && !currentIndex().isValid()) setCurrentCell(0, 0);
}

// Copying comes first and works even while the buttons are disabled; the other shortcuts need a
// device in the row and enabled buttons. Whatever is not handled, such as Ctrl+K on a device that
// is no logger, goes to the base class, which also moves the selection with the arrow keys.
void TFoundDeviceGrid::keyPressEvent(QKeyEvent* pEvent)
{
    const int iRow = currentIndex().isValid() ? currentIndex().row() : -1;
    if (pEvent->matches(QKeySequence::Copy) && iRow >= 0 && CopyDeviceDetails(iRow)) {
        pEvent->accept();
        return;
    }
    // An exact comparison: Ctrl+Shift+P does not count as Ctrl+P.
    const bool bCtrl = pEvent->modifiers() == Qt::ControlModifier;
    // The Enter key of the number block carries the keypad modifier, which must not make it count
    // as a combination.
    const bool bPlain = (pEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (HasDevice(iRow) && ButtonsEnabled()) {
        if (bPlain && (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter)) {
            pEvent->accept();
            emit TerminalClicked(iRow);
            return;
        }
        if (bCtrl && pEvent->key() == Qt::Key_P) {
            pEvent->accept();
            emit PdfClicked(iRow);
            return;
        }
        if (bCtrl && pEvent->key() == Qt::Key_K && IsLogger(iRow)) {
            pEvent->accept();
            emit ConfigClicked(iRow);
            return;
        }
    }
    QTableWidget::keyPressEvent(pEvent);
}

// Only the sign of the wheel's movement counts, so a delta of 120 and one of 360 both move one
// row; the scroll bar counts in rows because the vertical mode is ScrollPerItem. The event is
// accepted at either end of the list too, so a surrounding widget does not start scrolling there.
void TFoundDeviceGrid::wheelEvent(QWheelEvent* pEvent)
{
    // One row per wheel step.
    QScrollBar* pBar = verticalScrollBar();
    if (pEvent->angleDelta().y() < 0 && pBar->value() < pBar->maximum()) pBar->setValue(pBar->value() + 1);
    if (pEvent->angleDelta().y() > 0 && pBar->value() > pBar->minimum()) pBar->setValue(pBar->value() - 1);
    pEvent->accept();
}

void TFoundDeviceGrid::resizeEvent(QResizeEvent* pEvent)
{
    // The base class comes first, so that the buttons are placed by the new layout.
    QTableWidget::resizeEvent(pEvent);
    ManageButtons();
}

// Called for scrolling in both directions. The buttons are placed after the base class has moved
// the contents, when visualRect gives the new positions.
void TFoundDeviceGrid::scrollContentsBy(int dx, int dy)
{
    QTableWidget::scrollContentsBy(dx, dy);
    ManageButtons();
}

}  // namespace velmo::gui
