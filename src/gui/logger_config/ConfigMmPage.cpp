// The configuration window's telegram output word page: ten lists over the packed word, marked against the
// logger's word.
#include "logger_config/ConfigWindow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "logger_config/ConfigWindowTexts.h"
#include "logger_config/KvrTreePage.h"

namespace velmo::gui {

using namespace cfgwin;

// Lets the user edit one packed telegram output word through ten lists. One index from 0 to 9 ties
// a list to its label, object name, text table, settings field and difference flag, so these
// orders must change together. A read word is unpacked from the session's PC copy into the lists;
// a user's change packs the ten selections back into that copy. After either, the PC copy is
// compared with the logger's and differing fields turn red. bFillingMm separates the two
// directions.
QWidget* TConfig_Form::BuildMmCfgPage()
{
    auto* pPage = new QWidget();
    pPage->setObjectName(QStringLiteral("Kvr_mm_Cfg_TabSheet"));
    auto* pLayout = new QVBoxLayout(pPage);
    auto* pRow = new QHBoxLayout();
    Read_mm_CFG_Button = new QPushButton(pPage);
    Write_mm_CFG_Button = new QPushButton(pPage);
    Read_mm_CFG_Button->setAutoDefault(false);
    Write_mm_CFG_Button->setAutoDefault(false);
    pRow->addWidget(Read_mm_CFG_Button);
    pRow->addWidget(Write_mm_CFG_Button);
    pRow->addStretch(1);
    pLayout->addLayout(pRow);
    auto* pGrid = new QGridLayout();
    for (size_t i = 0; i < 10; ++i) {
        MmCfg_Labels[i] = new QLabel(pPage);
        MmCfg_ComboBoxes[i] = new QComboBox(pPage);
        MmCfg_ComboBoxes[i]->setMinimumWidth(180);
        // Two blocks of five rows, each block a label column and a list column: i = 7 gives row 2
        // and column 2, so its label stands in column 2 and its list in column 3.
        const int r = static_cast<int>(i % 5), c = static_cast<int>(i / 5) * 2;
        pGrid->addWidget(MmCfg_Labels[i], r, c);
        pGrid->addWidget(MmCfg_ComboBoxes[i], r, c + 1);
    }
    // Column 4 holds no widget; it takes the spare width so the lists stay together on the left.
    pGrid->setColumnStretch(4, 1);
    static const char* const aNames[10] = {"DateFormat_ComboBox",       "TimeFormat_ComboBox", "DateSeparator_ComboBox",
                                           "TimeSeparator_ComboBox",    "DatePos_ComboBox",    "TimePos_ComboBox",
                                           "TavixTimeEnable_ComboBox",  "TavixTimePos_ComboBox",
                                           "TeleSepChar_ComboBox",      "TeleFraming_ComboBox"};
    for (size_t i = 0; i < 10; ++i) MmCfg_ComboBoxes[i]->setObjectName(QString::fromLatin1(aNames[i]));
    FillCombo(MmCfg_ComboBoxes[0], TDateFormat_str);
    FillCombo(MmCfg_ComboBoxes[1], TTimeFormat_str);
    FillCombo(MmCfg_ComboBoxes[2], TDateSep_str);
    FillCombo(MmCfg_ComboBoxes[3], TTimeSep_str);
    FillCombo(MmCfg_ComboBoxes[4], TDatePos_str);
    FillCombo(MmCfg_ComboBoxes[5], TTimePos_str);
    FillCombo(MmCfg_ComboBoxes[6], TTavixTimeEnable_str);
    FillCombo(MmCfg_ComboBoxes[7], TTavixTimePos_str);
    FillCombo(MmCfg_ComboBoxes[8], TSepChar_str);
    FillCombo(MmCfg_ComboBoxes[9], TFraming_str);
    pLayout->addLayout(pGrid);
    pLayout->addStretch(1);
    // Connected only after the lists are filled: the first entry added to an empty combo box
    // selects it and emits this signal. BuildUi() runs before the constructor's first
    // NewSession(), so a handler called that early would have no session to write to.
    for (QComboBox* p : MmCfg_ComboBoxes)
        connect(p, &QComboBox::currentIndexChanged, this, [this] { MmComboChanged(); });
    // Connected() is tested first, so without a connection no sequence is begun, and Start(false)
    // does nothing.
    connect(Read_mm_CFG_Button, &QPushButton::clicked, this,
            [this] { Start(Connected() && pSession->StartReadMmCfg()); });
    connect(Write_mm_CFG_Button, &QPushButton::clicked, this,
            [this] { Start(Connected() && pSession->StartWriteMmCfg()); });
    return pPage;
}

void TConfig_Form::RetranslateMmPage()
{
    Read_mm_CFG_Button->setText(tr("Lesen"));
    Write_mm_CFG_Button->setText(tr("Schreiben"));
    const QString aMm[10] = {tr("Datumsformat:"),   tr("Zeitformat:"),         tr("Datumstrenner:"),
                             tr("Zeittrenner:"),    tr("Position des Datums:"), tr("Position der Zeit:"),
                             tr("TAVIX-Zeit:"),     tr("Position TAVIX-Zeit:"), tr("Trennzeichen:"),
                             tr("Telegrammrahmen:")};
    for (size_t i = 0; i < 10; ++i) MmCfg_Labels[i]->setText(aMm[i]);
}

// Shows the PC copy, not the logger's. The red marks are set separately by MarkMmDifferences().
void TConfig_Form::DisplayMmConfiguration()
{
    const TTeleOutputSettings s = UnpackTeleOutputSettings(pSession->MmCfgPc());
    const int a[10] = {s.iDateFormat, s.iTimeFormat, s.iDateSep, s.iTimeSep,  s.iDatePos,
                       s.iTimePos,    s.iTavixTimeEnable, s.iTavixTimePos, s.iSepChar, s.iFraming};
    // Each setCurrentIndex() can emit the change signal. Without this flag the first one would
    // pack the nine lists not yet set, with their old selections, over the word being shown.
    bFillingMm = true;
    for (size_t i = 0; i < 10; ++i) {
        QComboBox* p = MmCfg_ComboBoxes[i];
        // A field value without an entry in its list shows as entry 0. With 3 entries, a value of
        // 5 selects 0. The word itself stays as it is until the user changes a list, which packs
        // what the lists show.
        p->setCurrentIndex(a[i] >= 0 && a[i] < p->count() ? a[i] : 0);
    }
    bFillingMm = false;
}

void TConfig_Form::MarkMmDifferences()
{
    const std::array<bool, 10> d = TeleOutputFieldsDiffer(pSession->MmCfgPc(), pSession->MmCfgLogger());
    for (size_t i = 0; i < 10; ++i) SetMarkedRed(MmCfg_ComboBoxes[i], d[i]);
}

void TConfig_Form::TeleOutputWordRead()
{
    DisplayMmConfiguration();
    MarkMmDifferences();
}

// Marks the ten lists without comparing: before the word is read in this opening there is nothing
// of the logger's to compare with.
void TConfig_Form::TeleOutputWordUnread()
{
    for (QComboBox* p : MmCfg_ComboBoxes) SetMarkedRed(p, true);
}

// Rebuilds the whole word from the lists rather than patching one field. The entry's index is the
// field's value, so the order of entries in the text tables is part of the format.
void TConfig_Form::MmComboChanged()
{
    if (bFillingMm) return;
    TTeleOutputSettings s;
    s.iDateFormat = MmCfg_ComboBoxes[0]->currentIndex();
    s.iTimeFormat = MmCfg_ComboBoxes[1]->currentIndex();
    s.iDateSep = MmCfg_ComboBoxes[2]->currentIndex();
    s.iTimeSep = MmCfg_ComboBoxes[3]->currentIndex();
    s.iDatePos = MmCfg_ComboBoxes[4]->currentIndex();
    s.iTimePos = MmCfg_ComboBoxes[5]->currentIndex();
    s.iTavixTimeEnable = MmCfg_ComboBoxes[6]->currentIndex();
    s.iTavixTimePos = MmCfg_ComboBoxes[7]->currentIndex();
    s.iSepChar = MmCfg_ComboBoxes[8]->currentIndex();
    s.iFraming = MmCfg_ComboBoxes[9]->currentIndex();
    pSession->SetMmCfgPc(PackTeleOutputSettings(s));
    MarkMmDifferences();
}

}  // namespace velmo::gui
