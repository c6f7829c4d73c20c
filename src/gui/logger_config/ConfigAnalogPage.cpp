// The configuration window's analogue-input page: the gain and offset table with its calibration buttons and log.
#include "logger_config/ConfigWindow.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "logger_config/ConfigWindowTexts.h"

namespace velmo::gui {

using namespace cfgwin;

// Lays out a table of 11 rows and 5 columns in which row 0 and column 0 carry labels and the last
// two columns carry push buttons, with a read-only log below it. A click on one of these buttons,
// or on the two above the table, asks the session for a job and hands the answer to Start. Values
// and log lines come back into the page through CalTableCell and CalLog. The button captions are
// set only in RetranslateAnalogPage, which needs the widgets made here.
QWidget* TConfig_Form::BuildAnalogPage()
{
    auto* pPage = new QWidget();
    pPage->setObjectName(QStringLiteral("Kvr_Analog_Cfg_TabSheet"));
    auto* pLayout = new QVBoxLayout(pPage);
    auto* pRow = new QHBoxLayout();
    ReadAnalogIn_Button = new QPushButton(pPage);
    SetDefAnalogIn_Button = new QPushButton(pPage);
    ReadAnalogIn_Button->setAutoDefault(false);
    SetDefAnalogIn_Button->setAutoDefault(false);
    pRow->addWidget(ReadAnalogIn_Button);
    pRow->addWidget(SetDefAnalogIn_Button);
    pRow->addStretch(1);
    pLayout->addLayout(pRow);
    AnalogIn_GainOffset_StringGrid = new QTableWidget(11, 5, pPage);
    AnalogIn_GainOffset_StringGrid->setObjectName(QStringLiteral("AnalogIn_GainOffset_StringGrid"));
    AnalogIn_GainOffset_StringGrid->horizontalHeader()->hide();
    AnalogIn_GainOffset_StringGrid->verticalHeader()->hide();
    for (int c = 0; c < 5; ++c) AnalogIn_GainOffset_StringGrid->setColumnWidth(c, c == 0 ? 170 : 120);
    for (int r = 0; r < 11; ++r) AnalogIn_GainOffset_StringGrid->setRowHeight(r, 30);
    // Every cell gets an item before the labels are filled in, because FillCalTableLabels uses the
    // result of item() without a null check.
    for (int r = 0; r < 11; ++r)
        for (int c = 0; c < 5; ++c) AnalogIn_GainOffset_StringGrid->setItem(r, c, new QTableWidgetItem());
    FillCalTableLabels();
    // Two buttons per data row: k = 7 lands in row 7 / 2 + 1 = 4, column 7 % 2 + 3 = 4. The 20
    // buttons so fill rows 1 to 10. CalButtonClick undoes the same arithmetic, so the two must
    // change together.
    for (int k = 0; k < 20; ++k) {
        auto* p = new QPushButton();
        p->setAutoDefault(false);
        p->setProperty("sFctName", QString::number(k));
        Cal_Buttons[static_cast<size_t>(k)] = p;
        AnalogIn_GainOffset_StringGrid->setCellWidget(k / 2 + 1, k % 2 + 3, p);
        connect(p, &QPushButton::clicked, this, [this, k] { CalButtonClick(k); });
    }
    // The whole table where there is room; on a small screen (or at a large scale) it scrolls instead of pushing
    // the window past the screen.
    AnalogIn_GainOffset_StringGrid->setMinimumHeight(5 * 30 + 2 * AnalogIn_GainOffset_StringGrid->frameWidth() + 2);
    AnalogIn_GainOffset_StringGrid->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    pLayout->addWidget(AnalogIn_GainOffset_StringGrid, 3);
    CalLog_Memo = new QPlainTextEdit(pPage);
    CalLog_Memo->setObjectName(QStringLiteral("CalLog_Memo"));
    CalLog_Memo->setReadOnly(true);
    CalLog_Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CalLog_Memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    pLayout->addWidget(CalLog_Memo, 1);
    // The && keeps pSession untouched while there is no connection; Start then receives false.
    connect(ReadAnalogIn_Button, &QPushButton::clicked, this,
            [this] { Start(Connected() && pSession->StartReadCalTable()); });
    // Passes 0 where the buttons in the table pass their row, 1 to 10.
    connect(SetDefAnalogIn_Button, &QPushButton::clicked, this,
            [this] { Start(Connected() && pSession->StartSetCalDefaults(0)); });
    return pPage;
}

void TConfig_Form::RetranslateAnalogPage()
{
    ReadAnalogIn_Button->setText(tr("Abgleichwerte lesen"));
    SetDefAnalogIn_Button->setText(tr("Alle auf Standardwerte setzen"));
    // Even buttons set defaults and odd ones calibrate, the same split that CalButtonClick makes.
    for (size_t k = 0; k < 20; ++k) Cal_Buttons[k]->setText(k % 2 == 0 ? tr("set default") : tr("calibration"));
}

void TConfig_Form::FillCalTableLabels()
{
    for (int c = 0; c < 5; ++c)
        AnalogIn_GainOffset_StringGrid->item(0, c)->setText(ToQ(std::string(AnalogInTableTypes[static_cast<size_t>(c)])));
    // Row 0 is the heading, so table row r shows entry r - 1 of KvrCalRows.
    for (int r = 1; r <= 10; ++r)
        AnalogIn_GainOffset_StringGrid->item(r, 0)->setText(ToQ(std::string(KvrCalRows[static_cast<size_t>(r - 1)].sLabel)));
}

void TConfig_Form::CalTableCell(int iRow, int iCol, const std::string& sText)
{
    // For a position outside the table item() returns null, and the text is dropped.
    if (QTableWidgetItem* p = AnalogIn_GainOffset_StringGrid->item(iRow, iCol)) p->setText(ToQ(sText));
}

void TConfig_Form::CalLog(const std::string& sLine) { CalLog_Memo->appendPlainText(ToQ(sLine)); }

void TConfig_Form::CalButtonClick(int k)
{
    if (k < 0 || k >= 20 || !Connected()) return;
    const int iRow = k / 2 + 1;
    if (k % 2 == 0) Start(pSession->StartSetCalDefaults(iRow));
    else Start(pSession->StartCalibration(iRow));
}

}  // namespace velmo::gui
