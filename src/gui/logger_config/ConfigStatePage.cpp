// The configuration window's logger state page: the state grid, store stop, reset, archives, date and time.
#include "logger_config/ConfigWindow.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <QCoreApplication>
#include <QDateTime>
#include <iterator>

#include "app/Language.h"
#include "app/QtText.h"
#include "reader/ReaderThread.h"
#include "logger_config/ConfigWindowTexts.h"
#include "logger_config/KvrStatePage.h"

namespace velmo::gui {

using namespace cfgwin;

// Shows the logger's last read state and offers the actions that change the logger: store stop,
// restart, deleting archives and setting the clock. A button starts a session sequence through
// Start(). When a state arrives, LoggerStateRead() keeps the window's own copy of the rows, and
// ShowLoggerState() draws from that copy, also after a language change. ApplyConnectionState()
// then enables or greys the controls, including those of the other pages, so the pages must all be
// built before it runs.
QWidget* TConfig_Form::BuildStatusPage()
{
    auto* pPage = new QWidget();
    pPage->setObjectName(QStringLiteral("Status_TabSheet"));
    auto* pLayout = new QHBoxLayout(pPage);
    auto* pLeft = new QVBoxLayout();
    ReadLoggerState_Button = new QPushButton(pPage);
    // Starts with one empty row, the same minimum that ShowLoggerState() keeps when there is no
    // state.
    KvrStatus_StringGrid = new QTableWidget(1, 2, pPage);
    KvrStatus_StringGrid->setObjectName(QStringLiteral("KvrStatus_StringGrid"));
    KvrStatus_StringGrid->horizontalHeader()->hide();
    KvrStatus_StringGrid->verticalHeader()->hide();
    KvrStatus_StringGrid->setColumnWidth(0, 150);
    KvrStatus_StringGrid->horizontalHeader()->setStretchLastSection(true);
    KvrStatus_StringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    KvrStatus_StringGrid->setMinimumWidth(360);
    State_Note_Label = new QLabel(pPage);
    State_Note_Label->setObjectName(QStringLiteral("State_Note_Label"));
    State_Note_Label->setWordWrap(true);
    pLeft->addWidget(ReadLoggerState_Button, 0, Qt::AlignLeft);
    pLeft->addWidget(State_Note_Label);
    pLeft->addWidget(KvrStatus_StringGrid, 1);
    pLayout->addLayout(pLeft, 1);

    auto* pRight = new QVBoxLayout();
    auto* pActions = new QGroupBox(pPage);
    pActions->setObjectName(QStringLiteral("grpLoggerActions"));
    auto* pGrid = new QGridLayout(pActions);
    SetLoggerStoreStop_Button = new QPushButton(pActions);
    ReSetLoggerStoreStop_Button = new QPushButton(pActions);
    Reset_Kvr_Button = new QPushButton(pActions);
    DeleteAllArchives_Button = new QPushButton(pActions);
    lblStoreStop = new QLabel(pActions);
    lblReset = new QLabel(pActions);
    lblArchives = new QLabel(pActions);
    pGrid->addWidget(lblStoreStop, 0, 0);
    pGrid->addWidget(SetLoggerStoreStop_Button, 0, 1);
    pGrid->addWidget(ReSetLoggerStoreStop_Button, 0, 2);
    pGrid->addWidget(lblReset, 1, 0);
    pGrid->addWidget(Reset_Kvr_Button, 1, 1);
    pGrid->addWidget(lblArchives, 2, 0);
    pGrid->addWidget(DeleteAllArchives_Button, 2, 1);
    pRight->addWidget(pActions);

    auto* pClock = new QGroupBox(pPage);
    pClock->setObjectName(QStringLiteral("grpDateTime"));
    auto* pG = new QGridLayout(pClock);
    lblDate = new QLabel(pClock);
    lblTime = new QLabel(pClock);
    Datum_DateTimePicker = new QDateEdit(QDate::currentDate(), pClock);
    Datum_DateTimePicker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    Datum_DateTimePicker->setCalendarPopup(true);
    Uhrzeit_DateTimePicker = new QTimeEdit(QTime::currentTime(), pClock);
    Uhrzeit_DateTimePicker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    UseActDate_CheckBox = new QCheckBox(pClock);
    UseActTime_CheckBox = new QCheckBox(pClock);
    // Both boxes start ticked, so the pickers follow the computer's clock until the user unticks
    // one to enter a value.
    UseActDate_CheckBox->setChecked(true);
    UseActTime_CheckBox->setChecked(true);
    SetDate_Button = new QPushButton(pClock);
    SetTime_Button = new QPushButton(pClock);
    pG->addWidget(lblDate, 0, 0);
    pG->addWidget(Datum_DateTimePicker, 0, 1);
    pG->addWidget(UseActDate_CheckBox, 0, 2);
    pG->addWidget(SetDate_Button, 0, 3);
    pG->addWidget(lblTime, 1, 0);
    pG->addWidget(Uhrzeit_DateTimePicker, 1, 1);
    pG->addWidget(UseActTime_CheckBox, 1, 2);
    pG->addWidget(SetTime_Button, 1, 3);
    pRight->addWidget(pClock);
    pRight->addStretch(1);
    pLayout->addLayout(pRight);

    // In a dialog, Enter presses an auto-default button. Switched off here so that Enter in the
    // date or time field cannot trigger a reset or a deletion.
    for (QPushButton* p : {ReadLoggerState_Button, SetLoggerStoreStop_Button, ReSetLoggerStoreStop_Button,
                           Reset_Kvr_Button, DeleteAllArchives_Button, SetDate_Button, SetTime_Button})
        p->setAutoDefault(false);
    ReadLoggerState_Button->setObjectName(QStringLiteral("ReadLoggerState_Button"));
    connect(ReadLoggerState_Button, &QPushButton::clicked, this, [this] {
        // Checked before the grid is touched: a click during another sequence would otherwise
        // empty the display without starting a read.
        if (!Connected() || pSession->Busy()) return;
        // Blanks the visible rows while the read runs. aStateRows keeps the old state, so a redraw
        // from it, such as after a language change, brings the earlier rows back.
        KvrStatus_StringGrid->setRowCount(1);
        KvrStatus_StringGrid->setItem(0, 0, new QTableWidgetItem());
        KvrStatus_StringGrid->setItem(0, 1, new QTableWidgetItem());
        Start(pSession->StartReadLoggerState());
    });
    connect(SetLoggerStoreStop_Button, &QPushButton::clicked, this,
            [this] { Start(Connected() && pSession->StartStoreStop(true)); });
    connect(ReSetLoggerStoreStop_Button, &QPushButton::clicked, this,
            [this] { Start(Connected() && pSession->StartStoreStop(false)); });
    connect(Reset_Kvr_Button, &QPushButton::clicked, this,
            [this] { Start(Connected() && pSession->StartResetLogger()); });
    connect(DeleteAllArchives_Button, &QPushButton::clicked, this,
            [this] { Start(Connected() && pSession->StartDeleteArchives()); });
    // Sends what the picker shows. With the box ticked that is the value from the last one-second
    // update, not a fresh look at the clock.
    connect(SetDate_Button, &QPushButton::clicked, this, [this] {
        const QDate d = Datum_DateTimePicker->date();
        Start(Connected() && pSession->StartSetDate(d.year(), d.month(), d.day()));
    });
    connect(SetTime_Button, &QPushButton::clicked, this, [this] {
        const QTime t = Uhrzeit_DateTimePicker->time();
        Start(Connected() && pSession->StartSetTime(t.hour(), t.minute(), t.second()));
    });
    return pPage;
}

// Besides the captions it redraws the state and, through that, reapplies the button states and
// notes, so it needs the widgets of the other pages too.
void TConfig_Form::RetranslateStatusPage()
{
    ReadLoggerState_Button->setText(tr("Loggerstatus lesen"));
    // The group boxes are local to the build method and have no member, so they are found by
    // object name; a renamed box would silently keep its old title.
    if (auto* g = Status_TabSheet->findChild<QGroupBox*>(QStringLiteral("grpLoggerActions"))) g->setTitle(tr("Logger"));
    if (auto* g = Status_TabSheet->findChild<QGroupBox*>(QStringLiteral("grpDateTime")))
        g->setTitle(tr("Datum und Uhrzeit"));
    lblStoreStop->setText(tr("Speicherung:"));
    SetLoggerStoreStop_Button->setText(tr("Anhalten"));
    ReSetLoggerStoreStop_Button->setText(tr("Fortsetzen"));
    lblReset->setText(tr("Neustart:"));
    Reset_Kvr_Button->setText(tr("Logger zurücksetzen"));
    lblArchives->setText(tr("Archive:"));
    DeleteAllArchives_Button->setText(tr("Alle Archive löschen"));
    lblDate->setText(tr("Datum:"));
    lblTime->setText(tr("Uhrzeit:"));
    UseActDate_CheckBox->setText(tr("aktuelles Datum"));
    UseActTime_CheckBox->setText(tr("aktuelle Uhrzeit"));
    SetDate_Button->setText(tr("Datum setzen"));
    SetTime_Button->setText(tr("Uhrzeit setzen"));
    // The state's names follow the language too.
    ShowLoggerState();
}

namespace {

// The logger's state names in the active language.
const char* const STATE_NAMES[] = {
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Station"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "HW-ID"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "SW-Version"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Datum"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Uhrzeit"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Speicherung"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Speicherbelegung"),
    QT_TRANSLATE_NOOP("velmo::gui::TConfig_Form", "Versorgung"),
};
// The two lists are matched by index. This checks only that they are equally long; the order has
// to be kept by hand.
static_assert(std::size(STATE_NAMES) == KVR_STATE_NAMES.size());

// Looks up the name as the logger sent it and translates the entry at the same index. The
// comparison is exact, which is why the caller trims first, and an unknown name is shown as sent.
QString StateName(const QString& sSent)
{
    for (size_t i = 0; i < KVR_STATE_NAMES.size(); ++i)
        if (sSent == QLatin1String(KVR_STATE_NAMES[i].data(), static_cast<qsizetype>(KVR_STATE_NAMES[i].size())))
            return QCoreApplication::translate("velmo::gui::TConfig_Form", STATE_NAMES[i]);
    return sSent;
}

}  // namespace

// Copies the rows out of the session, because NewSession() replaces the session without carrying
// them over. The copy is what lets an earlier state stay visible, greyed, at the next opening.
void TConfig_Form::LoggerStateRead()
{
    aStateRows = pSession->LoggerStatus();
    sStateReadAt = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    // Set before drawing, because ApplyConnectionState() uses it to tell a state of this opening
    // from an old one. showEvent() and done() clear it.
    bStateReadNow = true;
    ShowLoggerState();
    // An empty label leaves the source line as it was.
    if (!pSession->HwIdLabel().empty()) Cfg_Source_Label->setText(Latin1(pSession->HwIdLabel()));
}

void TConfig_Form::ShowLoggerState()
{
    // The rows come as name and value in turn: 16 texts give 8 rows, with entries 6 and 7 in row
    // 3. A last name without a value is dropped, so 2 * i + 1 stays within the list.
    const int n = static_cast<int>(aStateRows.size() / 2);
    // Never fewer than one row, so the grid does not collapse when no state is known.
    KvrStatus_StringGrid->setRowCount(std::max(n, 1));
    auto Trim = [](const std::string& s) { return Latin1(s).trimmed(); };
    for (int i = 0; i < n; ++i) {
        // setItem() deletes the item that was in the cell, so redrawing leaks nothing. Only the
        // name is translated; the value is shown as received, apart from trimming.
        KvrStatus_StringGrid->setItem(i, 0, new QTableWidgetItem(StateName(Trim(aStateRows[static_cast<size_t>(2 * i)]))));
        KvrStatus_StringGrid->setItem(i, 1, new QTableWidgetItem(Trim(aStateRows[static_cast<size_t>(2 * i + 1)])));
    }
    ApplyConnectionState();
}

// The one place that matches the window to the connection; it runs when the window opens and
// closes and whenever the state is drawn. The rules sit in KvrStatePageView(), and this method
// only carries its result to the widgets.
void TConfig_Form::ApplyConnectionState()
{
    const TKvrStatePageView v =
        KvrStatePageView(Connected(), !aStateRows.empty(), bStateReadNow, FromQ(sStateReadAt));
    // Includes buttons of the channel, telegram and analog pages. This overrides what
    // SetDeviceDetails() enabled, since a known device does not mean an open port.
    for (QPushButton* p : {Read_CFG_Button, Write_CFG_Button, ReadLoggerState_Button, SetLoggerStoreStop_Button,
                           ReSetLoggerStoreStop_Button, Reset_Kvr_Button, DeleteAllArchives_Button, SetDate_Button,
                           SetTime_Button, Read_mm_CFG_Button, Write_mm_CFG_Button, ReadAnalogIn_Button,
                           SetDefAnalogIn_Button})
        p->setEnabled(v.bLoggerActions);
    for (QPushButton* p : Cal_Buttons) p->setEnabled(v.bLoggerActions);
    // Without a port the interface line names none, rather than the port of an earlier opening.
    if (!Connected()) Connection_Status_Label->setText(ToQ(ReaderThread::InterfaceLabelText(nullptr, IsGermanActive())));
    // An old state stays readable but greyed, so it does not pass for the logger's state now.
    KvrStatus_StringGrid->setEnabled(!v.bStateOld);
    QStringList Notes;
    for (const std::string& s : v.aNotes) Notes << TrSession(s);
    State_Note_Label->setText(Notes.join(QLatin1Char('\n')));
    // Hidden when there are no notes, so the empty label takes no room above the grid.
    State_Note_Label->setVisible(!Notes.isEmpty());
}

// Runs once a second but acts only while this page is in front; on return to the page the pickers
// catch up at the next tick. An unticked box protects the user's own entry from being overwritten.
void TConfig_Form::DateTimeTimer()
{
    if (PageControl1->currentWidget() != Status_TabSheet) return;
    if (UseActTime_CheckBox->isChecked()) Uhrzeit_DateTimePicker->setTime(QTime::currentTime());
    if (UseActDate_CheckBox->isChecked()) Datum_DateTimePicker->setDate(QDate::currentDate());
}

}  // namespace velmo::gui
