/*
 * Runs the terminal dialog, turning input into session calls and showing what the session reports
 * back. SetDeviceDetails has to come before the window is shown, because showing it runs FormShow,
 * which opens the session. EnterPressed and SendData hand commands over, and Timer1Timer lets the
 * session work on them, called by the timer, by KickTick or after a completed command. done waits
 * for a running tick, ends a running sequence and closes the session through FormClose. The flags
 * bInTick and bClosing are shared by these paths and keep ticks from nesting or running into a
 * close.
 */
#include "terminal/TerminalWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "app/CloseWhileRunning.h"
#include "app/InterpreterInfoWindow.h"
#include "app/Language.h"
#include "app/Messages.h"
#include "app/PortWatcher.h"
#include "app/QtText.h"
#include "app/QuietScrollBar.h"
#include "app/ServiceReportUi.h"
#include "app/WindowGeometry.h"
#include "devicedefs/FormatEntries.h"
#include "devicedefs/IniFile.h"
#include "reader/IODataWindow.h"
#include "reader/InstValuesWindow.h"
#include "reader/QtIODataView.h"
#include "report/ReportCollect.h"
#include "session/CommandHistory.h"
#include "session/ModbusPanel.h"
#include "session/TerminalView.h"
#include "terminal/ModbusDevIdWindow.h"
#include "terminal/ModbusRegisterPanel.h"
#include "terminal/XmodemInfoWindow.h"
#include "transport/SerialIO.h"

namespace velmo::gui {

namespace {

const QString CAPTION = QStringLiteral("Velmo Device Utility");

// Pieces of the session's composed texts that the language module translates.
constexpr const char* aTextFragments[] = {
    "Die Timeoutzeit zum Lesen der Schnittstelle ist zu klein",
    "Setze Timeoutzeit zum Lesen der Schnittstelle auf",
    "Fehler bei Kommando ",
    "Fehlernummer: ",
    "Der COM-Port kann nicht geöffnet werden!",
    "Der Wechsel des Interpreters ist gescheitert: das Gerät antwortet nicht als ",
    " unter der ID ",
    "Das Gerät hat den Wechsel angenommen und spricht vielleicht schon ",
    "; das Terminal bleibt bei ",
    ". Eine neue Suche findet das Gerät.",
    "Das Terminal spricht weiter ",
    " mit dem Gerät",
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------------

void THistoryComboBox::hidePopup()
{
    // The signal follows the base call, so the receiver finds the popup closed. It also comes when
    // the list is left without a choice, where activated would stay silent.
    QComboBox::hidePopup();
    emit PopupClosed();
}

void TTerminalLabelView::SetLabelText(const std::string& sText) { Label.SetLabelText(PersonStatusText(sText)); }

// Plain notes take the same way as traffic, so time stamp, filter and rebuild apply to them too.
// The last argument tells whether the newest kept line is replaced.
void TTerminalMemoView::AddLine(const std::string& sLine) { Put({TTrafficDir::enNote, false, {}, sLine}, false); }
void TTerminalMemoView::ReplaceLastLine(const std::string& sLine) { Put({TTrafficDir::enNote, false, {}, sLine}, true); }
void TTerminalMemoView::AddTraffic(const TTrafficLine& Line) { Put(Line, false); }
void TTerminalMemoView::ReplaceLastTraffic(const TTrafficLine& Line) { Put(Line, true); }

void TTerminalMemoView::Put(const TTrafficLine& Line, bool bReplace)
{
    // Stamped when it arrives, on the thread that saw it.
    TKept k{Line, FromQ(QDateTime::currentDateTime().toString(QStringLiteral("[hh:mm:ss.zzz]")))};
    // The kept lines and the edit are touched on the GUI thread; the calling thread hands over its
    // own copy of the line and the stamp.
    RunOnGuiThread(pEdit, [this, k = std::move(k), bReplace] {
        if (!pEdit) return;
        const bool bShown = TrafficShown(k.Line, bHidePolls);
        const std::string sText = TrafficText(k.Line, bTimeStamp, k.sStamp);
        // A replacement with nothing kept yet is treated as a new line.
        if (bReplace && !aKept.empty()) {
            // The line to be replaced may be hidden by the filter. Then the memo's last line is a
            // different one, and the new text must be added instead of overwriting it.
            const bool bWasShown = TrafficShown(aKept.back().Line, bHidePolls);
            aKept.back() = k;
            if (bWasShown && bShown)
                Memo.ReplaceLastLine(sText);
            else if (bShown)
                Memo.AddLine(sText);
            return;
        }
        // Hidden lines are kept as well, so that Rebuild can show them when the filter is switched
        // off. The limit counts hidden and shown lines together, and the oldest goes first.
        aKept.push_back(k);
        if (aKept.size() > size_t(TERMINAL_MEMO_MAX_LINES)) aKept.pop_front();
        if (bShown) Memo.AddLine(sText);
    });
}

void TTerminalMemoView::Rebuild()
{
    if (!pEdit) return;
    QStringList Lines;
    // The text is composed again from the kept lines, with the stamps they got on arrival.
    // Switching the time stamp on therefore also dates the older lines correctly.
    for (const TKept& k : aKept)
        if (TrafficShown(k.Line, bHidePolls)) Lines << ToQ(TrafficText(k.Line, bTimeStamp, k.sStamp));
    pEdit->setPlainText(Lines.join(QLatin1Char('\n')));
    // At the newest line, from its start (a long line must not scroll the view sideways).
    pEdit->moveCursor(QTextCursor::End);
    pEdit->moveCursor(QTextCursor::StartOfBlock);
    if (QScrollBar* p = pEdit->horizontalScrollBar()) p->setValue(0);
}

void TTerminalMemoView::SetTimeStamp(bool bOn)
{
    // Without a change there is no rebuild, which would move the view to the newest line for
    // nothing.
    if (bOn == bTimeStamp) return;
    bTimeStamp = bOn;
    Rebuild();
}

void TTerminalMemoView::SetHidePolls(bool bOn)
{
    if (bOn == bHidePolls) return;
    bHidePolls = bOn;
    Rebuild();
}

void TTerminalMemoView::Clear()
{
    // The kept lines go too; otherwise the next Rebuild would bring the erased text back.
    aKept.clear();
    if (pEdit) pEdit->clear();
}

// ---------------------------------------------------------------------------------------------------------------

QString TTerminal_Form::BytesToField(const std::string& s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

std::string TTerminal_Form::FieldToBytes(const QString& s)
{
    // Characters beyond one byte cannot be sent as typed: their UTF-8 form goes out instead.
    for (const QChar c : s)
        if (c.unicode() > 0xFF) return FromQ(s);
    // Up to U+00FF a character is one byte with the same value: U+00E9 goes out as E9. One
    // character beyond that, such as U+20AC, sends the whole text as UTF-8, so that a U+00E9
    // beside it becomes the two bytes C3 A9.
    const QByteArray b = s.toLatin1();
    return std::string(b.constData(), size_t(b.size()));
}

// The memo and the status label are created without a parent in the initialiser list because the
// two views need them at construction. setParent further down hands them to the window.
TTerminal_Form::TTerminal_Form(QWidget* pParent, TIO_Data_Form* pIOData, TInterpreterInfo_Form* pInfo,
                               std::filesystem::path HistoryFile_)
    : QDialog(pParent),
      InputOutput_Memo(new QPlainTextEdit),
      MemoView(InputOutput_Memo),
      LabelView(Connection_Status_Label = new QLabel),
      HistoryFile(std::move(HistoryFile_))
{
    setObjectName(QStringLiteral("Terminal_Form"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    pSession = std::make_unique<TerminalSession>(this, FromQ(LanguageMarker()));
    // A pulled adapter is reopened when it is back; udev's arrival makes the session look at once.
    pSession->SetReconnect(true);
    auto* pPortWatcher = new TPortWatcher(this);
    connect(pPortWatcher, &TPortWatcher::DeviceArrived, this, [this] { pSession->PortsChanged(); });
    pPortWatcher->SetActive(true);
    // The thread's memo and label calls run on this thread: keep them turning while the thread ends.
    pSession->SetWaitPump([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5); });
    // A completed command is collected at once, not on the next timer tick.
    pSession->SetCommandDoneNotify([this] { QMetaObject::invokeMethod(this, [this] { Timer1Timer(); }, Qt::QueuedConnection); });

    // Windows passed in are shared with the caller; without them the dialog creates its own as
    // children, which are deleted with it.
    IO_Data_Form = pIOData ? pIOData : new TIO_Data_Form(this);
    InterpreterInfo_Form = pInfo ? pInfo : new TInterpreterInfo_Form(this);
    MODBUS_DevId_Form = new TMODBUS_DevId_Form(this);
    InstValues_Form = new TInstValues_Form(this);
    InstValues_Form->setWindowFlag(Qt::Window, true);
    XMODEM_Info_Form = new TXMODEM_Info_Form(this);

    auto* pTop = new QVBoxLayout(this);
    Register_PageControl = new TModbusRegisterPanel(this);
    pTop->addWidget(Register_PageControl);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // The filter makes a double-click on the panel's background open the interpreter details; see
    // eventFilter.
    Panel1->installEventFilter(this);
    pTop->addWidget(Panel1, 1);
    auto* pGrid = new QGridLayout(Panel1);
    pGrid->setContentsMargins(0, 0, 0, 0);

    Cmd2Send_Label = new QLabel(Panel1);
    Cmd2Send_Edit = new QLineEdit(Panel1);
    Cmd2Send_Edit->setObjectName(QStringLiteral("Cmd2Send_Edit"));
    Cmd2Send_Edit->installEventFilter(this);
    Endekennung_Label = new QLabel(Panel1);
    Endekennung_ComboBox = new QComboBox(Panel1);
    Endekennung_ComboBox->setObjectName(QStringLiteral("Endekennung_ComboBox"));
    Velmo_request_Button = new QPushButton(Panel1);
    Velmo_request_Button->setObjectName(QStringLiteral("Velmo_request_Button"));
    // Push buttons in a QDialog react to Enter by default. That is off for this window's own
    // buttons, so that Enter in a field does not press one of them.
    Velmo_request_Button->setAutoDefault(false);
    pGrid->addWidget(Cmd2Send_Label, 0, 0);
    pGrid->addWidget(Cmd2Send_Edit, 0, 1);
    pGrid->addWidget(Endekennung_Label, 0, 2);
    pGrid->addWidget(Endekennung_ComboBox, 0, 3);
    pGrid->addWidget(Velmo_request_Button, 0, 4);

    Answer_Label = new QLabel(Panel1);
    Answer_Edit = new QLineEdit(Panel1);
    Answer_Edit->setObjectName(QStringLiteral("Answer_Edit"));
    Answer_Edit->setReadOnly(true);
    // The tip follows the text by itself, so an answer too long for the field can be read in full.
    connect(Answer_Edit, &QLineEdit::textChanged, Answer_Edit, &QWidget::setToolTip);
    {
        QPalette Pal = Answer_Edit->palette();
        Pal.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
        Answer_Edit->setPalette(Pal);
    }
    Answer_Edit->installEventFilter(this);
    CopyAnswer_Button = new QPushButton(Panel1);
    CopyAnswer_Button->setObjectName(QStringLiteral("CopyAnswer_Button"));
    CopyAnswer_Button->setAutoDefault(false);
    pGrid->addWidget(Answer_Label, 1, 0);
    pGrid->addWidget(Answer_Edit, 1, 1, 1, 3);
    pGrid->addWidget(CopyAnswer_Button, 1, 4);

    // The actions on the device; a further one (a service report) takes its place after the firmware update.
    auto* pButtons = ActionButtons_Layout = new QHBoxLayout;
    Switch_Modbus_Velmo_Button = new QPushButton(Panel1);
    Switch_Modbus_Velmo_Button->setObjectName(QStringLiteral("Switch_Modbus_Velmo_Button"));
    Switch_Modbus_Velmo_Button->setAutoDefault(false);
    FW_Update_Button = new QPushButton(Panel1);
    FW_Update_Button->setObjectName(QStringLiteral("FW_Update_Button"));
    FW_Update_Button->setAutoDefault(false);
    pButtons->addWidget(Switch_Modbus_Velmo_Button);
    pButtons->addWidget(FW_Update_Button);
    pButtons->addStretch();
    InstValues_Button = new QPushButton(Panel1);
    InstValues_Button->setObjectName(QStringLiteral("InstValues_Button"));
    InstValues_Button->setAutoDefault(false);
    pButtons->addWidget(InstValues_Button);
    ServiceReport_Button = new QPushButton(Panel1);
    ServiceReport_Button->setObjectName(QStringLiteral("ServiceReport_Button"));
    ServiceReport_Button->setAutoDefault(false);
    pButtons->addWidget(ServiceReport_Button);
    pGrid->addLayout(pButtons, 2, 0, 1, 5);

    auto* pChecks = new QHBoxLayout;
    Disable_AutoInstValues_CheckBox = new QCheckBox(Panel1);
    Disable_AutoInstValues_CheckBox->setObjectName(QStringLiteral("Disable_AutoInstValues_CheckBox"));
    Disable_AutoInstValues_CheckBox->setChecked(true);
    IO_Data_CheckBox = new QCheckBox(Panel1);
    IO_Data_CheckBox->setObjectName(QStringLiteral("IO_Data_CheckBox"));
    TimeStamp_CheckBox = new QCheckBox(Panel1);
    TimeStamp_CheckBox->setObjectName(QStringLiteral("TimeStamp_CheckBox"));
    HidePolls_CheckBox = new QCheckBox(Panel1);
    HidePolls_CheckBox->setObjectName(QStringLiteral("HidePolls_CheckBox"));
    pChecks->addWidget(Disable_AutoInstValues_CheckBox);
    pChecks->addWidget(IO_Data_CheckBox);
    pChecks->addWidget(TimeStamp_CheckBox);
    pChecks->addWidget(HidePolls_CheckBox);
    pChecks->addStretch();
    pGrid->addLayout(pChecks, 3, 0, 1, 5);

    InOut_Label = new QLabel(Panel1);
    pGrid->addWidget(InOut_Label, 4, 0, 1, 5);
    // The memo gets its parent here, after it was created for MemoView in the initialiser list.
    InputOutput_Memo->setParent(Panel1);
    InputOutput_Memo->setObjectName(QStringLiteral("InputOutput_Memo"));
    InputOutput_Memo->setReadOnly(true);
    InputOutput_Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    InputOutput_Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Each line changes the bars' range; they repaint only when that shows.
    InputOutput_Memo->setVerticalScrollBar(new TQuietScrollBar(Qt::Vertical));
    InputOutput_Memo->setHorizontalScrollBar(new TQuietScrollBar(Qt::Horizontal));
    // A long session must not slow the window down: the oldest lines go.
    InputOutput_Memo->setMaximumBlockCount(TERMINAL_MEMO_MAX_LINES);
    QFont Mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system's fixed-width family stands second, for machines without the first font.
    Mono.setFamilies({QStringLiteral("Lucida Console"), Mono.family()});
    Mono.setPixelSize(13);
    InputOutput_Memo->setFont(Mono);
    pGrid->addWidget(InputOutput_Memo, 5, 0, 1, 5);
    pGrid->setRowStretch(5, 1);
    pGrid->setColumnStretch(1, 1);

    auto* pBottom = new QHBoxLayout;
    Connection_Status_Label->setParent(this);
    Connection_Status_Label->setObjectName(QStringLiteral("Connection_Status_Label"));
    Connection_Status_Label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ChangeBaudrate_TerminalView_Label = new QLabel(this);
    ChangeBaudrate_TerminalView_ComboBox = new QComboBox(this);
    ChangeBaudrate_TerminalView_ComboBox->setObjectName(QStringLiteral("ChangeBaudrate_TerminalView_ComboBox"));
    {
        std::vector<std::string> sl;
        TSerialIOClass::GetBaudrateList(sl);
        for (const auto& s : sl) ChangeBaudrate_TerminalView_ComboBox->addItem(ToQ(s));
    }
    Erase_TerminalView_Button = new QPushButton(this);
    Erase_TerminalView_Button->setObjectName(QStringLiteral("Erase_TerminalView_Button"));
    Erase_TerminalView_Button->setAutoDefault(false);
    Command_Status_Label = new QLabel(this);
    Command_Status_Label->setObjectName(QStringLiteral("Command_Status_Label"));
    Command_Status_Label->setStyleSheet(QStringLiteral("color: red;"));
    Command_Status_Label->setWordWrap(true);  // a failed switch says what failed and what the terminal talks now
    Command_Status_Label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Command_Status_Label->hide();
    pTop->addWidget(Command_Status_Label);
    pBottom->addWidget(Connection_Status_Label, 1);
    pBottom->addWidget(ChangeBaudrate_TerminalView_Label);
    pBottom->addWidget(ChangeBaudrate_TerminalView_ComboBox);
    pBottom->addWidget(Erase_TerminalView_Button);
    pTop->addLayout(pBottom);

    // The history list lies over the command field while in use.
    LastCmds_ComboBox = new THistoryComboBox(Panel1);
    // The list is in no layout. FormShow and ShowHistoryList place it on the command field's
    // geometry.
    LastCmds_ComboBox->setObjectName(QStringLiteral("LastCmds_ComboBox"));
    LastCmds_ComboBox->setMaxVisibleItems(10);
    LastCmds_ComboBox->hide();

    Timer1 = new QTimer(this);
    Timer1->setInterval(TERMINAL_TIMER_MS);
    connect(Timer1, &QTimer::timeout, this, &TTerminal_Form::Timer1Timer);

    connect(Velmo_request_Button, &QPushButton::clicked, this, [this] {
        Answer_Edit->clear();
        LastCmds_ComboBox->hide();
        SendData(Cmd2Send_Edit);
    });
    connect(XMODEM_Info_Form, &TXMODEM_Info_Form::CancelClicked, this, [this] { pSession->RequestCancel(); });
    // The signal carries the data field of the page whose button was pressed; SendData takes the
    // data to write from it.
    connect(Register_PageControl, &TModbusRegisterPanel::RequestClicked, this, &TTerminal_Form::SendData);
    connect(Register_PageControl, &TModbusRegisterPanel::DeviceIdentificationChosen, this,
            [this] { ShowWindow(MODBUS_DevId_Form, this); });
    connect(Switch_Modbus_Velmo_Button, &QPushButton::clicked, this, &TTerminal_Form::Switch_Modbus_Velmo_ButtonClick);
    connect(FW_Update_Button, &QPushButton::clicked, this, &TTerminal_Form::FW_Update_ButtonClick);
    connect(InstValues_Button, &QPushButton::clicked, this, [this] {
        ShowWindow(InstValues_Form, this, "MeasValForm");
    });
    connect(CopyAnswer_Button, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(Answer_Edit->text()); });
    // clicked reports the user's choice. The setChecked calls that bring the box in line with the
    // session do not come back here as a new polling request.
    connect(Disable_AutoInstValues_CheckBox, &QCheckBox::clicked, this,
            [this](bool b) { pSession->SetPolling(b); });
    connect(IO_Data_CheckBox, &QCheckBox::clicked, this, [this](bool b) {
        if (b)
            ShowWindow(IO_Data_Form, this, {}, false);
        else
            IO_Data_Form->hide();
        // The traffic is always recorded (for a service report); the check box says whether the window shows it.
        if (pTrafficTee) pTrafficTee->SetForwarding(b);
    });
    connect(ServiceReport_Button, &QPushButton::clicked, this, [this] { ServiceReportClick(); });
    connect(TimeStamp_CheckBox, &QCheckBox::toggled, this, [this](bool b) { MemoView.SetTimeStamp(b); });
    // Only the view filters: the polls go on.
    connect(HidePolls_CheckBox, &QCheckBox::toggled, this, [this](bool b) { MemoView.SetHidePolls(b); });
    // activated is emitted for a choice made by the user, so RateInUse can show the session's rate
    // without asking for a change of rate. A text that is no number counts as 9600.
    connect(ChangeBaudrate_TerminalView_ComboBox, &QComboBox::activated, this, [this] {
        if (pSession->IsOpen()) pSession->ChangeBaudrate(StrToIntDef(FromQ(ChangeBaudrate_TerminalView_ComboBox->currentText()), 9600));
    });
    connect(Erase_TerminalView_Button, &QPushButton::clicked, this, [this] { MemoView.Clear(); });
    // Picking an entry can raise both signals. HistoryClosed hides the list on the first call, and
    // the second finds it hidden and returns.
    connect(LastCmds_ComboBox, &THistoryComboBox::PopupClosed, this, &TTerminal_Form::HistoryClosed);
    connect(LastCmds_ComboBox, &QComboBox::activated, this, &TTerminal_Form::HistoryClosed);

    // Also fills the line ending box for the first time, so it has to run before that box is used.
    RetranslateUi();
    resize(572, 455);
}

TTerminal_Form::~TTerminal_Form()
{
    // Close turns the event loop through the wait pump, so a tick already queued could still
    // arrive; the flag makes it return at once.
    bClosing = true;  // no tick while the thread ends
    Timer1->stop();
    // The command thread reports into this window: it ends before the window goes.
    pSession->Close();
}

void TTerminal_Form::RetranslateUi()
{
    Cmd2Send_Label->setText(tr("Befehl:"));
    Endekennung_Label->setText(tr("Endekennung:"));
    Answer_Label->setText(tr("Antwort:"));
    FW_Update_Button->setText(tr("Firmware Update"));
    Disable_AutoInstValues_CheckBox->setText(tr("automatische Telegrammabfrage"));
    IO_Data_CheckBox->setText(tr("E/A-Datenanzeige"));
    TimeStamp_CheckBox->setText(tr("Zeitstempel"));
    HidePolls_CheckBox->setText(tr("Abfragen ausblenden"));
    HidePolls_CheckBox->setToolTip(tr("Die automatischen Messwertabfragen nicht zeigen; sie laufen weiter"));
    InOut_Label->setText(tr("Eingabe/Ausgabe:"));
    ChangeBaudrate_TerminalView_Label->setText(tr("Baudrate:"));
    Erase_TerminalView_Button->setText(tr("Löschen"));
    CopyAnswer_Button->setText(tr("Kopieren"));
    InstValues_Button->setText(tr("Messwerte"));
    InstValues_Button->setToolTip(tr("Fenster der Momentanwerte zeigen"));
    ServiceReport_Button->setText(ServiceReportCaption());
    ServiceReport_Button->setToolTip(ServiceReportToolTip());
    CopyAnswer_Button->setToolTip(tr("Antwort in die Zwischenablage kopieren"));
    TimeStamp_CheckBox->setToolTip(tr("Jeden Block im Eingabe/Ausgabe-Fenster mit der Uhrzeit versehen"));
    // Clearing the box loses the choice, so it is remembered by index. Both languages must list
    // the endings in the same order, because the index itself goes to SendCommand. Without an
    // earlier choice CR is taken.
    const int iLineEnd = Endekennung_ComboBox->currentIndex();
    Endekennung_ComboBox->clear();
    if (IsGermanActive())
        Endekennung_ComboBox->addItems({QStringLiteral("keine"), QStringLiteral("CR"), QStringLiteral("LF"),
                                        QStringLiteral("CR LF"), QStringLiteral("LF CR")});
    else
        Endekennung_ComboBox->addItems({QStringLiteral("none"), QStringLiteral("CR"), QStringLiteral("LF"),
                                        QStringLiteral("CR LF"), QStringLiteral("LF CR")});
    Endekennung_ComboBox->setCurrentIndex(iLineEnd >= 0 ? iLineEnd : enCR_LINE_END);
    // An empty caption marks the first call, from the constructor. Later, without a known
    // interpreter, the button keeps the text it has.
    if (Velmo_request_Button->text().isEmpty() || !pSession->DevParaDetails().sInterpreter.empty())
        Velmo_request_Button->setText(TerminalLayoutFor(pSession->DevParaDetails().sInterpreter)
                                          ? tr("Lesen/Schreiben")
                                          : tr("senden"));
    // Before a device is set the session has no caption, and a default one is shown.
    Switch_Modbus_Velmo_Button->setText(pSession->SwitchButtonCaption().empty()
                                            ? QStringLiteral("MODBUS-RTU >> VELMO")
                                            : ToQ(pSession->SwitchButtonCaption()));
}

void TTerminal_Form::changeEvent(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::LanguageChange) {
        // The session composes texts itself and has to learn the language too. The minimum size
        // follows last, because it depends on the new texts.
        RetranslateUi();
        pSession->SetLanguage(FromQ(LanguageMarker()));
        ApplyMinimumSize();
    }
    QDialog::changeEvent(pEvent);
}

QString TTerminal_Form::Tr(const std::string& sGerman) const
{
    const QString s = ToQ(sGerman);
    const QString t = QCoreApplication::translate("TerminalSession", s.toUtf8().constData());
    // translate gives the source text back when it has no entry, so a difference means the whole
    // sentence was found. Otherwise the known fragments are replaced one by one: in "Fehler bei
    // Kommando X" the first part is translated and X stays as it is.
    if (t != s) return t;
    QString r = s;
    for (const char* f : aTextFragments) {
        const QString sFrag = QString::fromUtf8(f);
        r.replace(sFrag, QCoreApplication::translate("TerminalSession", f));
    }
    return r;
}

bool TTerminal_Form::IsModbusRtu() const
{
    return pSession->DevParaDetails().sInterpreter.Type() == enMODBUS_RTU_INTERPRETER;
}
bool TTerminal_Form::IsAscii() const { return pSession->DevParaDetails().sInterpreter.Type() == enASCII_INTERPRETER; }

// ---------------------------------------------------------------------------------------------------------------
// Configuration and layout

void TTerminal_Form::EnableBaudSelect()
{
    // The label and the box are shown or hidden together, and the flag records which of the two
    // holds.
    bBaudSelect = true;
    ChangeBaudrate_TerminalView_Label->show();
    ChangeBaudrate_TerminalView_ComboBox->show();
}

void TTerminal_Form::DisableBaudSelect()
{
    bBaudSelect = false;
    ChangeBaudrate_TerminalView_Label->hide();
    ChangeBaudrate_TerminalView_ComboBox->hide();
}

void TTerminal_Form::SetDeviceDetails(const TTerminalDevice& Device)
{
    pSession->SetLanguage(FromQ(LanguageMarker()));
    // The session comes first, as captions, visibility and polling state below are read from it.
    // It gets the language before the details so that texts it composes for this device match the
    // window.
    pSession->SetDeviceDetails(Device);
    const TAutoDetectDevPara& d = pSession->DevParaDetails();
    Switch_Modbus_Velmo_Button->setVisible(pSession->SwitchButtonVisible());
    Switch_Modbus_Velmo_Button->setEnabled(true);
    Switch_Modbus_Velmo_Button->setText(ToQ(pSession->SwitchButtonCaption()));
    Register_PageControl->SlaveAddress_Edit->setText(ToQ(d.sId));
    Disable_AutoInstValues_CheckBox->setEnabled(pSession->PollingEnabled());
    Disable_AutoInstValues_CheckBox->setChecked(pSession->PollingChecked());
    Register_PageControl->ResetReadWrite();
    // Runs after the switch button has been made visible above, because a layout may hide it
    // again.
    AdjustDialog();
    Cmd2Send_Edit->clear();
    Answer_Edit->clear();
    MemoView.Clear();
    Command_Status_Label->clear();
    Command_Status_Label->hide();
    FW_Update_Button->setVisible(pSession->FirmwareButtonVisible());
    // The section depends on device name and interpreter, so it must be set before LoadHistory
    // reads with it.
    sHistorySection = CommandHistorySection(d.sName.str(), d.sInterpreter.str());
    LoadHistory();
}

void TTerminal_Form::AdjustDialog()
{
    Endekennung_Label->hide();
    Endekennung_ComboBox->hide();
    const auto Layout = TerminalLayoutFor(pSession->DevParaDetails().sInterpreter);
    // An interpreter without a layout leaves the controls as they are, apart from the line ending
    // hidden above.
    if (!Layout) return;
    Register_PageControl->setVisible(Layout->bRegisterPanel);
    Cmd2Send_Label->setVisible(Layout->bCommandField);
    Cmd2Send_Edit->setVisible(Layout->bCommandField);
    Endekennung_Label->setVisible(Layout->bLineEnding);
    Endekennung_ComboBox->setVisible(Layout->bLineEnding);
    Velmo_request_Button->setVisible(Layout->bRequestButton);
    Velmo_request_Button->setText(tr("Lesen/Schreiben"));
    Disable_AutoInstValues_CheckBox->setVisible(Layout->bPollingCheckBox);
    // A layout can hide the button but does not show it; showing is decided in SetDeviceDetails.
    if (Layout->bHideSwitchButton) Switch_Modbus_Velmo_Button->hide();
    if (Layout->bRegisterPanel)
        Register_PageControl->AdjustRegisterComboBox(&pSession->Settings(), pSession->AvailPreDefRegs());
}

void TTerminal_Form::showEvent(QShowEvent* pEvent)
{
    QDialog::showEvent(pEvent);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Opening the session again for it would be wrong, so FormShow runs for the
    // program's own show.
    if (!pEvent->spontaneous()) FormShow();
}

void TTerminal_Form::ApplyMinimumSize()
{
    // The window's own minimum, or what its controls need in this language and layout.
    layout()->activate();
    // The layout is activated first so that this size reflects texts and visibility just changed,
    // and not the state before them.
    const QSize Need = layout()->minimumSize();
    setMinimumSize(std::max(TERMINAL_MIN_WIDTH, Need.width()), std::max(TERMINAL_MIN_HEIGHT, Need.height()));
}

void TTerminal_Form::FormShow()
{
    // The same window can be opened again after done, which leaves the flag set and would block
    // ticks and closing.
    bClosing = false;
    ApplyMinimumSize();
    if (const QScreen* pScreen = screen()) {
        const QRect Avail = pScreen->availableGeometry();
        const TTerminalRect r = FitTerminalToScreen({x(), y(), width(), height()}, Avail.width(), Avail.height());
        // Moved or resized only when the fitted rectangle differs from the current one.
        if (r != TTerminalRect{x(), y(), width(), height()}) setGeometry(r.iLeft, r.iTop, r.iWidth, r.iHeight);
    }
    TReaderViews Views;
    Views.pMemo = &MemoView;
    Views.pLabel = &LabelView;
    Views.pInstVal = InstValues_Form->InstValView();
    Views.bInstValGroupBox = true;
    // The record for the service report covers one opening of the window, so traffic and sent
    // commands start empty.
    Traffic.Clear();
    aSentCommands.clear();
    // The tee stands between the reader and the data window: it records the traffic and forwards
    // it while the check box is set. It must exist before Open, which receives its address.
    pTrafficTee = std::make_unique<TReportTrafficTee>(Traffic, IO_Data_Form->AsciiView());
    pTrafficTee->SetForwarding(IO_Data_CheckBox->isChecked());
    Views.pIOAscii = pTrafficTee.get();
    Views.pIOBinary = IO_Data_Form->BinaryView();
    // Anything but 0 means the session did not open. The controls are locked and done is queued,
    // so that it runs after this show event has returned.
    if (pSession->Open(Views) != 0) {
        Register_PageControl->manual_register_request_Button->setEnabled(false);
        Register_PageControl->predef_register_request_Button->setEnabled(false);
        Cmd2Send_Edit->setEnabled(false);
        // Nothing to work with: the window goes once the message has been read.
        QTimer::singleShot(0, this, [this] { done(2); });
    } else {
        // Enabled explicitly, because an earlier opening that failed may have locked them.
        Register_PageControl->manual_register_request_Button->setEnabled(true);
        Register_PageControl->predef_register_request_Button->setEnabled(true);
        // With Modbus RTU the field is not for typing: SendData writes the composed request into
        // it.
        Cmd2Send_Edit->setEnabled(!IsModbusRtu());
        pSession->SetIODataLog(true);
        if (IO_Data_CheckBox->isChecked())
            ShowWindow(IO_Data_Form, this, {}, false);
        else
            IO_Data_Form->hide();
        InstValues_Form->SetGroupCaption(pSession->GroupBoxCaption());
        const TInterpreterSettings& s = pSession->Settings();
        // Opened by the window itself: beside the terminal, which keeps the keyboard.
        if (s.bPollInstValues || s.bDeviceWithAutoInstValues) ShowWindow(InstValues_Form, this, "MeasValForm", false);
    }
    // Opening gives the session a reader, which the window of measured values must know.
    FollowReaderThread();
    Timer1->start();
    if (Cmd2Send_Edit->isVisible()) Cmd2Send_Edit->setFocus();
    // The geometry is final only now that the window has been shown and its layout applied;
    // ShowHistoryList reads it again later.
    LastCmds_ComboBox->setGeometry(Cmd2Send_Edit->geometry());
}

int TTerminal_Form::FormClose()
{
    // The timer stops first, so that Close, which turns the event loop while it waits, gets no
    // timeouts in between.
    Timer1->stop();
    const int iResult = pSession->Close();
    // Hands over the reader as it stands after the close, so the measured values do not hold on to
    // the old one.
    FollowReaderThread();
    // The place is stored while the window is still where the user left it, before it is hidden.
    StoreWindowPlace(InstValues_Form, "MeasValForm");
    InstValues_Form->hide();
    IO_Data_Form->close();
    XMODEM_Info_Form->hide();
    SaveHistory();
    return iResult;
}

void TTerminal_Form::done(int iResult)
{
    // A second close request that arrives while the first one is turning the event loop ends here.
    if (bClosing) return;
    if (bInTick) {
        // A tick may be waiting for its command thread: close once it has returned.
        QTimer::singleShot(0, this, [this, iResult] { done(iResult); });
        return;
    }
    // Closed during a firmware update or a queued sequence: the session first leaves the device usable (a
    // transfer cancelled with CAN CAN, the device back at its own rate, fast boot on), with the window turning.
    EndSequenceBeforeClose([this] { return pSession->IsSequenceRunning(); }, [this] { pSession->RequestCancel(); },
                           [this] {
                               // The sequence needs ticks to come to its end, so they are run by
                               // hand here. Timer1Timer restarts the timer, which is stopped again
                               // because this loop sets the pace.
                               Timer1Timer();
                               Timer1->stop();
                           });
    // From here on ticks return at once, while FormClose waits for the thread with the event loop
    // turning.
    bClosing = true;
    // exec() returns what closing the session gave. The argument of done serves the delayed retry
    // above.
    QDialog::done(FormClose());
}

// ---------------------------------------------------------------------------------------------------------------
// Commands

void TTerminal_Form::KickTick()
{
    // Hand the command over now; its completion wakes the window again.
    if (!bInTick) Timer1Timer();
}

void TTerminal_Form::Timer1Timer()
{
    // A tick can show a box or turn the event loop, and a timer or a queued completion could then
    // start a second one inside it. Such a nested call returns here.
    if (bInTick || bClosing) return;
    bInTick = true;
    Timer1->stop();
    pSession->Tick();
    FollowReaderThread();  // a logger's configuration read rebuilds the thread
    bInTick = false;
    // A pause of the sequence ends on time, not on the next period.
    const uint32_t uPause = pSession->PauseRemainingMs();
    // With 5 ms of pause left the next tick comes after 5 ms, provided the normal period is
    // longer. A closing or hidden window does not restart the timer.
    if (!bClosing && isVisible())
        Timer1->start(uPause > 0 ? std::min<int>(TERMINAL_TIMER_MS, int(uPause)) : TERMINAL_TIMER_MS);
}

void TTerminal_Form::FollowReaderThread()
{
    // The session can replace its reader while the window is open. This is called wherever that
    // may have happened and passes the reader on just when the pointer has changed.
    if (pSession->Reader() == pShownReader) return;
    pShownReader = pSession->Reader();
    InstValues_Form->SetReaderThread(pShownReader);
}

void TTerminal_Form::EnterPressed()
{
    // What the field shows is what goes out.
    LastCmds_ComboBox->hide();
    // One command at a time: while one is pending, Enter changes neither the answer nor the
    // history walk.
    if (pSession->IsCommandPending()) return;
    HistoryWalk.EndWalk();
    Answer_Edit->clear();
    // The box's index is the kind of line ending. KickTick lets the session take the command now
    // instead of at the next timer period.
    if (pSession->SendCommand(FieldToBytes(Cmd2Send_Edit->text()), Endekennung_ComboBox->currentIndex())) KickTick();
}

void TTerminal_Form::SendData(QLineEdit* pDataEdit)
{
    // Checked before the answer is erased, so a click during a running command leaves what is
    // shown.
    if (pSession->IsCommandPending()) return;
    Answer_Edit->clear();
    bool bSent = false;
    if (IsModbusRtu()) {
        TModbusRegisterPanel* p = Register_PageControl;
        // Slave, address, count and function come from the manual page for both request buttons,
        // since choosing a predefined register fills those fields too. Just the data to write
        // comes from the page whose button was pressed; without a field it is empty.
        const std::string sSlave = FromQ(p->SlaveAddress_Edit->text());
        const std::string sAddr = FromQ(p->RegisterAddress_Edit->text());
        const std::string sCount = FromQ(p->RegisterCount_Edit->text());
        const std::string sData = pDataEdit ? FieldToBytes(pDataEdit->text()) : std::string();
        // The field shows the composed request for reading; what is sent is built by the session
        // from the same values.
        Cmd2Send_Edit->setText(
            BytesToField(MakeModbusRequestText(sSlave, p->FunctionCode(), sAddr, sCount, sData, p->DevIdCode())));
        bSent = pSession->SendModbusRequest(sSlave, p->FunctionCode(), sAddr, sCount, sData, p->DevIdCode());
    } else {
        // Here the argument is not used: the text comes from the command field.
        bSent = pSession->SendCommand(FieldToBytes(Cmd2Send_Edit->text()), Endekennung_ComboBox->currentIndex());
    }
    if (bSent) KickTick();
}

bool TTerminal_Form::eventFilter(QObject* pObj, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::KeyPress && (pObj == Cmd2Send_Edit || pObj == Answer_Edit)) {
        const auto* pKey = static_cast<QKeyEvent*>(pEvent);
        // Returning true consumes the key, so it does not travel on to the dialog. Enter in the
        // answer field sends the command as well.
        if (pKey->key() == Qt::Key_Return || pKey->key() == Qt::Key_Enter) {
            EnterPressed();
            return true;
        }
        // F4 or Alt+Down opens the whole list over the field; Up and Down walk it in the field.
        if (pObj == Cmd2Send_Edit && (pKey->key() == Qt::Key_F4 ||
                                      (pKey->key() == Qt::Key_Down && (pKey->modifiers() & Qt::AltModifier)))) {
            ShowHistoryList();
            return true;
        }
        // Alt+Down was handled above, so a Down arriving here means one step in the history. The
        // order of the two tests matters.
        if (pObj == Cmd2Send_Edit && (pKey->key() == Qt::Key_Down || pKey->key() == Qt::Key_Up)) {
            HistoryKey(pKey->key() == Qt::Key_Down);
            return true;
        }
    }
    if (pObj == Panel1 && pEvent->type() == QEvent::MouseButtonDblClick) {
        ShowInterpreterDetails();
        return true;
    }
    return QDialog::eventFilter(pObj, pEvent);
}

// ---------------------------------------------------------------------------------------------------------------
// Command history

void TTerminal_Form::HistoryKey(bool bDown)
{
    // Up gets the present text of the field as well, so that the walk knows what was typed.
    // Without a result the field stays unchanged, for example when there is nothing further to
    // show.
    const auto sShown = bDown ? HistoryWalk.Down() : HistoryWalk.Up(FieldToBytes(Cmd2Send_Edit->text()));
    if (sShown) Cmd2Send_Edit->setText(BytesToField(*sShown));
}

void TTerminal_Form::ShowHistoryList()
{
    if (LastCmds_ComboBox->count() == 0) return;
    LastCmds_ComboBox->setCurrentIndex(0);
    // The field moves and grows with the window, so its place is read each time the list opens.
    LastCmds_ComboBox->setGeometry(Cmd2Send_Edit->geometry());
    LastCmds_ComboBox->show();
    LastCmds_ComboBox->raise();
    LastCmds_ComboBox->showPopup();
}

void TTerminal_Form::HistoryClosed()
{
    // Called for the closed popup and for a chosen entry alike; once the list is hidden a further
    // call changes nothing.
    if (!LastCmds_ComboBox->isVisible()) return;
    if (LastCmds_ComboBox->currentIndex() >= 0) Cmd2Send_Edit->setText(LastCmds_ComboBox->currentText());
    HistoryWalk.EndWalk();
    LastCmds_ComboBox->hide();
    Cmd2Send_Edit->setFocus();
}

void TTerminal_Form::AddToHistory(const std::string& s)
{
    // Two records with opposite order: aSentCommands has the newest command last and is limited
    // for the service report, while aHistory has the newest first, like the list box.
    aSentCommands.push_back(s);
    if (aSentCommands.size() > REPORT_TRAFFIC_BLOCKS) aSentCommands.erase(aSentCommands.begin());
    aHistory.insert(aHistory.begin(), s);
    HistoryWalk.Add(s);
    // Read before the insertion, because inserting into an empty box selects the first row. A
    // chosen row 2 becomes row 3, as its entry has moved down by one; -1 stays -1.
    const int iSel = LastCmds_ComboBox->currentIndex();
    LastCmds_ComboBox->insertItem(0, BytesToField(s));
    // The list keeps its choice (the first entry of an empty list is none).
    LastCmds_ComboBox->setCurrentIndex(iSel < 0 ? -1 : iSel + 1);
}

void TTerminal_Form::LoadHistory()
{
    // The list shows what this device type was sent, in this run and the ones before.
    TIniFile Ini;
    // Without a file name the history is read from an empty Ini, and the list starts empty.
    if (!HistoryFile.empty()) Ini.LoadFromFile(HistoryFile);
    aHistory = ReadCommandHistory(Ini, sHistorySection);
    LastCmds_ComboBox->clear();
    for (const auto& s : aHistory) LastCmds_ComboBox->addItem(BytesToField(s));
    // Filling has selected the first row; nothing should count as chosen before the user picks it.
    LastCmds_ComboBox->setCurrentIndex(-1);
    HistoryWalk.SetEntries(aHistory);
}

void TTerminal_Form::SaveHistory()
{
    // Without a file or a device set there is nowhere to write.
    if (HistoryFile.empty() || sHistorySection.empty()) return;
    TIniFile Ini;
    std::string sNotice;
    // The file is read again just before writing, so sections of other devices are carried over.
    // If that fails nothing is saved, because saving would replace the file with this one section.
    const bool bLoaded = Ini.LoadForUpdate(HistoryFile, sNotice);
    if (!sNotice.empty()) ShowMessage(sNotice);
    if (!bLoaded) return;
    const auto aBefore = ReadCommandHistory(Ini, sHistorySection);
    WriteCommandHistory(Ini, sHistorySection, aHistory);
    // Both sides of the comparison went through ReadCommandHistory, so it compares what the file
    // would give back. The file stays untouched when that is the same.
    if (ReadCommandHistory(Ini, sHistorySection) != aBefore) Ini.SaveToFile(HistoryFile);
}

// ---------------------------------------------------------------------------------------------------------------
// Interpreter switch, firmware update, details

void TTerminal_Form::Switch_Modbus_Velmo_ButtonClick()
{
    // The session stops polling for the switch and brings it back when the switch is declined or fails.
    const bool bStarted = pSession->StartInterpreterSwitch();
    // Read back from the session whether or not the switch started, because starting it may have
    // changed both polling and the button.
    Disable_AutoInstValues_CheckBox->setChecked(pSession->PollingChecked());
    Switch_Modbus_Velmo_Button->setEnabled(pSession->SwitchButtonEnabled());
    if (bStarted) {
        Command_Status_Label->hide();
        KickTick();
    }
}

void TTerminal_Form::FW_Update_ButtonClick()
{
    const QString sFile = AskOpenFileName(
        this, tr("Select firmware file..."),
        ToQ(TerminalSession::FirmwareFileFilter(pSession->FirmwareFileExtension())));
    // Empty means the user cancelled. A folder or a vanished file ends here as well.
    if (sFile.isEmpty() || !QFileInfo(sFile).isFile()) return;
    QFile f(sFile);
    if (!f.open(QIODevice::ReadOnly)) {
        velmo::gui::ShowMessage(this, CAPTION, tr("Die Datei kann nicht gelesen werden:") + QStringLiteral("\n") +
                                                    sFile + QStringLiteral("\n") + f.errorString());
        return;
    }
    const QByteArray Image = f.readAll();
    // Checked after the dialog and the reading, because the session may have closed while the user
    // was choosing.
    if (!pSession->IsOpen()) return;
    XMODEM_Info_Form->SetFileName(sFile);
    XMODEM_Info_Form->ResetBar();
    // The box shows polling as off during the update; FirmwareUpdateEnded sets it again from the
    // session's state.
    Disable_AutoInstValues_CheckBox->setChecked(false);
    if (pSession->StartFirmwareUpdate(std::string(Image.constData(), size_t(Image.size())))) {
        // Locked just when the update has really started; FirmwareUpdateEnded unlocks it.
        Switch_Modbus_Velmo_Button->setEnabled(false);
        KickTick();
    }
}

void TTerminal_Form::ShowInterpreterDetails()
{
    // Reader() is dereferenced below, which needs an open session.
    if (!pSession->IsOpen()) return;
    InterpreterInfo_Form->SetInterpreterDetails(pSession->Reader()->GetSettings());
    ShowWindow(InterpreterInfo_Form, this);
}

// ---------------------------------------------------------------------------------------------------------------
// What the session shows

void TTerminal_Form::ShowMessage(const std::string& sText)
{
    // The run log gets the session's own text, the box the translated one, so log entries do not
    // depend on the language chosen.
    AddToRunLog("terminal: " + sText);
    velmo::gui::ShowMessage(this, CAPTION, Tr(sText));
}

void TTerminal_Form::SetReportSources(const TDataFolders& Folders, const std::vector<TIniDevice>* pDefinitions)
{
    ReportFolders = Folders;
    // The pointer is kept, not the list, so the definitions must outlive this window or be
    // replaced by another call.
    pReportDefinitions = pDefinitions;
}

void TTerminal_Form::ServiceReportClick()
{
    const bool bGerman = IsGermanActive();
    TDataFolders F = ReportFolders;
    // Without a folder to write to, the report goes where the history file lies.
    if (F.WriteDir.empty()) F.WriteDir = HistoryFile.parent_path();
    // Gives the reference something to refer to when no definitions were set. Being static, it
    // outlives the call.
    static const std::vector<TIniDevice> NoDefinitions;
    const std::vector<TIniDevice>& Defs = pReportDefinitions ? *pReportDefinitions : NoDefinitions;
    TServiceReport R = MakeServiceReport(DesktopProgramInfo(), bGerman, F, {pSession->DevParaDetails()}, Defs);
    // Device data come first, then the terminal's part from the recorded traffic, the sent
    // commands and the trend of the measured values; both must be in the report before it is
    // written.
    R.Terminal =
        MakeReportTerminal(*pSession, Traffic, aSentCommands, Defs, &InstValues_Form->Trend(), R.aMissing, bGerman);
    WriteServiceReportAndOffer(this, R, F.WriteDir);
}

bool TTerminal_Form::AskYesNo(const std::string& sCaption, const std::string& sQuestion)
{
    return velmo::gui::AskYesNo(this, Tr(sCaption), Tr(sQuestion));
}

std::optional<std::string> TTerminal_Form::AskText(const std::string& sCaption, const std::string& sPrompt,
                                                   const std::string& sDefault)
{
    QString s;
    // No value means the user cancelled; an empty string is a text the user confirmed.
    if (!velmo::gui::AskText(this, Tr(sCaption), Tr(sPrompt), ToQ(sDefault), s)) return std::nullopt;
    return FromQ(s);
}

void TTerminal_Form::ConfirmDeviceRestart(const std::string& sText)
{
    // Unlike ShowMessage, this writes nothing to the run log.
    velmo::gui::ShowMessage(this, CAPTION, Tr(sText));
}

void TTerminal_Form::FirmwareResult(bool bSuccess, const std::string& sHeadline, const std::string& sDetails)
{
    ShowResult(this, bSuccess, Tr(sHeadline), Tr(sDetails));
}

void TTerminal_Form::SetAnswerText(const std::string& s)
{
    // A long answer (a Modbus reply with its bytes and values) shows its beginning; the whole text is in the tip.
    // The session writes its own words in the window's language; what the device sent is shown as it came.
    Answer_Edit->setText(ToQ(s));
    Answer_Edit->setCursorPosition(0);
}

void TTerminal_Form::SetCaption(const std::string& s) { setWindowTitle(ToQ(s)); }

void TTerminal_Form::RateInUse(int32_t iBaudrate)
{
    QComboBox* c = ChangeBaudrate_TerminalView_ComboBox;
    const QString sRate = QString::number(iBaudrate);
    int i = c->findText(sRate);
    // A rate missing from the list is added at the end and chosen: with nine entries the new one
    // gets index 9.
    if (i < 0) {
        c->addItem(sRate);
        i = c->count() - 1;
    }
    const QSignalBlocker b(c);
    c->setCurrentIndex(i);
}

void TTerminal_Form::FirmwareProgress(const tXMODEM_SEND_INFO& Info, bool bCompleted)
{
    XMODEM_Info_Form->ShowInfo(Info, bCompleted);
}

void TTerminal_Form::FirmwareProgressWindow(bool bShow)
{
    if (bShow) {
        if (const QScreen* pScreen = screen()) {
            // The window is moved before it is shown, so it does not appear elsewhere first. With
            // the screen's centre at (960, 540) and a window of 400 by 200, the corner goes to
            // (760, 440).
            const QRect r = pScreen->availableGeometry();
            XMODEM_Info_Form->move(r.center() - QPoint(XMODEM_Info_Form->width() / 2, XMODEM_Info_Form->height() / 2));
        }
        XMODEM_Info_Form->show();
    } else {
        XMODEM_Info_Form->hide();
    }
}

void TTerminal_Form::ModbusDeviceIdentification(const TModbusDevIdStore& Store)
{
    MODBUS_DevId_Form->ShowIdentification(Store);
}

void TTerminal_Form::ConnectionLost(const std::string& sText)
{
    // Saved before the loss message overwrites it; ConnectionRestored puts it back.
    sLabelBeforeLoss = Connection_Status_Label->text();
    Connection_Status_Label->setText(ToQ(sText));
    Connection_Status_Label->setStyleSheet(QStringLiteral("color: red;"));
}

void TTerminal_Form::ConnectionRestored(const std::string& sText)
{
    Connection_Status_Label->setStyleSheet(QString());
    // The label returns to what it said before the loss, and the message about the new connection
    // goes into the tip. If nothing was saved the message itself is shown.
    Connection_Status_Label->setText(sLabelBeforeLoss.isEmpty() ? ToQ(sText) : sLabelBeforeLoss);
    Connection_Status_Label->setToolTip(ToQ(sText));
    FollowReaderThread();  // the channel and its thread are new
}

void TTerminal_Form::CommandTimedOut(const std::string& sText)
{
    // No box per time-out: the traffic view has the error line, the status says which command and when.
    QString s = Tr(sText);
    // The line break becomes a dash to keep the status on one line. This comes after Tr, which
    // looks up the text with its original line breaks.
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" \u2013 "));
    Command_Status_Label->setText(QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss ")) + s);
    Command_Status_Label->show();
}

void TTerminal_Form::CommandCompleted(const TReaderCmd& Cmd)
{
    // A command that ended with an error leaves the message standing; the next one that succeeds
    // clears it.
    if (Cmd.iError == 0 && Command_Status_Label->isVisible()) Command_Status_Label->hide();
}

void TTerminal_Form::FirmwareUpdateEnded()
{
    // Back as before the update: the interpreter switch, and polling as the session has it again.
    Switch_Modbus_Velmo_Button->setEnabled(true);
    Disable_AutoInstValues_CheckBox->setChecked(pSession->PollingChecked());
}

void TTerminal_Form::SwitchFailed()
{
    // The session decides whether another attempt is possible and whether polling is back, so both
    // controls are read from it.
    Switch_Modbus_Velmo_Button->setEnabled(pSession->SwitchButtonEnabled());
    Disable_AutoInstValues_CheckBox->setChecked(pSession->PollingChecked());
    Command_Status_Label->setText(Tr(pSession->SwitchStatusText()));
    Command_Status_Label->show();
}

void TTerminal_Form::CloseRequested()
{
    // The switch has ended: the window closes once the tick that reported it has returned.
    QTimer::singleShot(0, this, [this] { done(1); });
}

int RunTerminal(TTerminal_Form& Form, const TTerminalDevice& Device)
{
    // Without a baud rate in the device's details there is nothing to choose, and label and box
    // are hidden.
    if (Device.Details.sBaudrate.empty())
        Form.DisableBaudSelect();
    else
        Form.EnableBaudSelect();
    // Must come before exec(): that shows the window, and FormShow opens the session with these
    // details. The return value is the result of closing the session.
    Form.SetDeviceDetails(Device);
    return Form.exec();
}

}  // namespace velmo::gui
