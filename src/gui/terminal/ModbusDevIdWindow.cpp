/*
 * Shows the objects of a Modbus device identification as a table with one row per object id, from
 * 00 to FE. The constructor builds the grid and writes the id column, which stays as it is
 * afterwards. ShowIdentification fills the other four columns from a store of records, and Reset
 * empties length and value again. Row number, record index and object id are the same number, so a
 * cell needs no lookup.
 */
#include "terminal/ModbusDevIdWindow.h"

#include <QEvent>
#include <algorithm>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/QtText.h"
#include "devicedefs/FormatEntries.h"

namespace velmo::gui {

namespace {
// One more than the rows shown: the grid gets kRows - 1 = 255 rows, for ids 0 to 254.
constexpr int kRows = 256;
constexpr int kCols = 5;

// A new table has no items and item() returns null, so the item is created on first use. The table
// owns it after setItem.
void SetCell(QTableWidget* p, int iRow, int iCol, const QString& s)
{
    QTableWidgetItem* pItem = p->item(iRow, iCol);
    if (!pItem) {
        pItem = new QTableWidgetItem;
        p->setItem(iRow, iCol, pItem);
    }
    pItem->setText(s);
}
}  // namespace

TMODBUS_DevId_Form::TMODBUS_DevId_Form(QWidget* pParent) : QWidget(pParent, Qt::Window)
{
    setObjectName(QStringLiteral("MODBUS_DevId_Form"));
    setWindowTitle(QStringLiteral("MODBUS Device Identification"));
    auto* pLayout = new QVBoxLayout(this);
    DevId_StringGrid = new QTableWidget(kRows - 1, kCols, this);
    DevId_StringGrid->setObjectName(QStringLiteral("DevId_StringGrid"));
    DevId_StringGrid->verticalHeader()->hide();
    DevId_StringGrid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    const int aWidths[kCols] = {55, 140, 55, 65, 200};
    for (int c = 0; c < kCols; ++c) DevId_StringGrid->setColumnWidth(c, aWidths[c]);
    DevId_StringGrid->horizontalHeader()->setStretchLastSection(true);
    // r - 1 is both row and id: r = 11 gives "0a" in row 10, raised to "0A".
    for (int r = 1; r < kRows; ++r)
        SetCell(DevId_StringGrid, r - 1, 0, QStringLiteral("%1").arg(r - 1, 2, 16, QLatin1Char('0')).toUpper());
    pLayout->addWidget(DevId_StringGrid);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    Ok_Button = new QPushButton(QStringLiteral("Ok"), this);
    Reset_Button = new QPushButton(this);
    pButtons->addWidget(Ok_Button);
    pButtons->addWidget(Reset_Button);
    pLayout->addLayout(pButtons);
    connect(Ok_Button, &QPushButton::clicked, this, &QWidget::close);
    connect(Reset_Button, &QPushButton::clicked, this, &TMODBUS_DevId_Form::Reset);
    RetranslateUi();
    resize(640, 420);
}

void TMODBUS_DevId_Form::RetranslateUi() { Reset_Button->setText(tr("rücksetzen")); }

void TMODBUS_DevId_Form::changeEvent(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::LanguageChange) RetranslateUi();
    QWidget::changeEvent(pEvent);
}

void TMODBUS_DevId_Form::showEvent(QShowEvent* pEvent)
{
    // Row 0 of the grid is its header.
    DevId_StringGrid->setHorizontalHeaderLabels(
        {tr("Objekt-ID"), tr("Objektname / Beschreibung"), tr("Kategorie"), tr("Objektlänge"), tr("Objektwert")});
    // The given widths, or what a header needs to be read whole.
    const int aWidths[kCols] = {55, 140, 55, 65, 200};
    // The last column stretches and is left out. The labels must be set first, because the loop
    // measures their items: a title 90 pixels wide gives column 0 max(55, 90 + 16) = 106.
    for (int c = 0; c < kCols - 1; ++c)
        DevId_StringGrid->setColumnWidth(
            c, std::max(aWidths[c], DevId_StringGrid->horizontalHeader()->fontMetrics().horizontalAdvance(
                                    DevId_StringGrid->horizontalHeaderItem(c)->text()) + 16));
    QWidget::showEvent(pEvent);
}

void TMODBUS_DevId_Form::ShowIdentification(const TModbusDevIdStore& Store)
{
    for (int i = 0; i < kRows - 1; ++i) {
        const auto& o = Store[static_cast<size_t>(i)];
        const auto uId = static_cast<uint8_t>(i);
        SetCell(DevId_StringGrid, i, 4, ToQ(o.uObjStrValue.str()));
        // Category and name depend on the id alone, not on the record.
        SetCell(DevId_StringGrid, i, 2, ToQ(std::string(MODBUS_ReadDevId_Get_Category(uId))));
        SetCell(DevId_StringGrid, i, 1, ToQ(std::string(MODBUS_ReadDevId_Get_ObjName_Description(uId))));
        SetCell(DevId_StringGrid, i, 3, QString::number(o.uObjLength));
    }
}

void TMODBUS_DevId_Form::Reset()
{
    // Name and category stay, as they belong to the id and not to one answer.
    for (int i = 0; i < kRows - 1; ++i) {
        SetCell(DevId_StringGrid, i, 3, QString());
        SetCell(DevId_StringGrid, i, 4, QString());
    }
}

}  // namespace velmo::gui
