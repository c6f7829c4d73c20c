#include "app/SearchSettingsPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/QtText.h"
#include "transport/PortMap.h"
#include "transport/SerialIO.h"

namespace velmo::gui {

namespace {

// Where a port list entry keeps its COM number and device path.
constexpr int PORT_COM_NO_ROLE = Qt::UserRole;
constexpr int PORT_PATH_ROLE = Qt::UserRole + 1;

int ToIntOr(const QString& s, int iDefault)
{
    bool bOk = false;
    const int i = s.trimmed().toInt(&bOk);
    return bOk ? i : iDefault;
}

// Filling a list or field is no change of the user's: without the guard a language load at start would mark the
// settings changed and overwrite the saved file with the defaults on close.
class TFilling {
public:
    explicit TFilling(bool& b) : rb(b), bWas(b) { rb = true; }
    ~TFilling() { rb = bWas; }

private:
    bool& rb;
    bool bWas;
};

}  // namespace

TSearchSettingsPanel::TSearchSettingsPanel(SearchSession& Session, QWidget* pParent)
    : QWidget(pParent), Session(Session)
{
    BuildUi();
    Connect();
}

void TSearchSettingsPanel::BuildUi()
{
    auto* pSettings = new QHBoxLayout(this);
    pSettings->setContentsMargins(0, 0, 0, 0);

    // Serial-port group: connection kind, port and baud-rate lists, framing, or IP address and port.
    grpPorts = new QGroupBox(this);
    auto* pPorts = new QGridLayout(grpPorts);
    rbSerial = new QRadioButton(grpPorts);
    rbEthernet = new QRadioButton(grpPorts);
    rbSerial->setChecked(true);
    lblPortList = new QLabel(grpPorts);
    lblBaudList = new QLabel(grpPorts);
    ComPorts_CheckListBox = new QTreeWidget(grpPorts);
    ComPorts_CheckListBox->setColumnCount(2);
    ComPorts_CheckListBox->setHeaderHidden(true);
    ComPorts_CheckListBox->setRootIsDecorated(false);
    ComPorts_CheckListBox->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The adapter's name beside each port, cut to the list's width instead of a horizontal scroll bar.
    ComPorts_CheckListBox->header()->setStretchLastSection(true);
    ComPorts_CheckListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ComPorts_CheckListBox->setTextElideMode(Qt::ElideRight);
    ComPorts_CheckListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    // The lists keep their own width; what the window has more goes to the search log.
    ComPorts_CheckListBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    ComPorts_CheckListBox->setMaximumWidth(180);
    Baudrates_CheckListBox = new QListWidget(grpPorts);
    Baudrates_CheckListBox->setMinimumWidth(84);
    Baudrates_CheckListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // "115200" fits
    Baudrates_CheckListBox->setMaximumWidth(140);
    cbDataBits = new QComboBox(grpPorts);
    cbParity = new QComboBox(grpPorts);
    cbStopBits = new QComboBox(grpPorts);
    lblDataBits = new QLabel(grpPorts);
    lblParity = new QLabel(grpPorts);
    lblStopBits = new QLabel(grpPorts);
    lblIp = new QLabel(grpPorts);
    lblIpPort = new QLabel(grpPorts);
    edIpAddress = new QLineEdit(QString::fromLatin1(DEF_IP_ADDRESS), grpPorts);
    edIpPort = new QLineEdit(QString::fromLatin1(DEF_IP_PORT), grpPorts);
    auto* pRadios = new QHBoxLayout;
    pRadios->addWidget(rbSerial);
    pRadios->addWidget(rbEthernet);
    pRadios->addStretch();
    pPorts->addLayout(pRadios, 0, 0, 1, 3);
    pPorts->addWidget(lblPortList, 1, 0);
    pPorts->addWidget(lblBaudList, 1, 1);
    pPorts->addWidget(ComPorts_CheckListBox, 2, 0, 4, 1);
    pPorts->addWidget(Baudrates_CheckListBox, 2, 1, 4, 1);
    // Framing captions above their fields: the group keeps the width of its lists.
    auto* pFraming = new QVBoxLayout;
    pFraming->setSpacing(1);
    for (QWidget* p : std::initializer_list<QWidget*>{lblDataBits, cbDataBits, lblParity, cbParity, lblStopBits,
                                                      cbStopBits, lblIp, edIpAddress, lblIpPort, edIpPort})
        pFraming->addWidget(p);
    pFraming->addStretch(1);
    pPorts->addLayout(pFraming, 1, 2, 5, 1);
    pPorts->setVerticalSpacing(2);
    grpPorts->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    pSettings->addWidget(grpPorts, 0);

    // The time-outs over the bus ids, the general boxes over the search log: the log gets the width that is left
    // (a third of the window at the default size) instead of a strip beside three columns.
    auto* pMiddle = new QVBoxLayout;
    pMiddle->setSpacing(2);
    grpTimeouts = new QGroupBox(this);
    auto* pTimes = new QGridLayout(grpTimeouts);
    lblRead = new QLabel(grpTimeouts);
    lblWrite = new QLabel(grpTimeouts);
    lblAfter = new QLabel(grpTimeouts);
    edReadTimeout = new QLineEdit(grpTimeouts);
    edWriteTimeout = new QLineEdit(grpTimeouts);
    edAfterCmd = new QLineEdit(grpTimeouts);
    pTimes->addWidget(lblRead, 0, 0);
    pTimes->addWidget(edReadTimeout, 0, 1);
    pTimes->addWidget(lblWrite, 1, 0);
    pTimes->addWidget(edWriteTimeout, 1, 1);
    pTimes->addWidget(lblAfter, 2, 0);
    pTimes->addWidget(edAfterCmd, 2, 1);
    pMiddle->addWidget(grpTimeouts);
    grpBusId = new QGroupBox(this);
    auto* pBus = new QGridLayout(grpBusId);
    chkCheckId = new QCheckBox(grpBusId);
    lblStartId = new QLabel(grpBusId);
    lblEndId = new QLabel(grpBusId);
    edStartId = new QLineEdit(QStringLiteral("1"), grpBusId);
    edEndId = new QLineEdit(QStringLiteral("1"), grpBusId);
    pBus->addWidget(chkCheckId, 0, 0, 1, 5);
    pBus->addWidget(lblStartId, 1, 0);
    pBus->addWidget(edStartId, 1, 1);
    pBus->addWidget(lblEndId, 1, 2);
    pBus->addWidget(edEndId, 1, 3);
    pBus->setColumnStretch(4, 1);
    pMiddle->addWidget(grpBusId);
    pMiddle->addStretch();
    pSettings->addLayout(pMiddle, 0);

    pRightColumn = new QVBoxLayout;
    pRightColumn->setSpacing(2);
    grpGeneral = new QGroupBox(this);
    auto* pGeneral = new QVBoxLayout(grpGeneral);
    chkStopAfterFirst = new QCheckBox(grpGeneral);
    chkShowIOData = new QCheckBox(grpGeneral);
    pGeneral->addWidget(chkStopAfterFirst);
    pGeneral->addWidget(chkShowIOData);
    pRightColumn->addWidget(grpGeneral);
    pSettings->addLayout(pRightColumn, 1);
    for (QLineEdit* p : {edReadTimeout, edWriteTimeout, edAfterCmd, edStartId, edEndId}) {
        p->setMaximumWidth(60);
        p->setMinimumWidth(40);
    }
    // The area has a fixed height, so the groups are laid out tight and the lists scroll inside it.
    for (QGroupBox* p : {grpPorts, grpBusId, grpTimeouts, grpGeneral}) {
        p->layout()->setContentsMargins(6, 2, 6, 4);
        p->layout()->setSpacing(3);
    }

    // Tab order as before the compact layout: ports, bus ids, time-outs, general boxes.
    QWidget* pPrev = edIpPort;
    for (QWidget* p : std::initializer_list<QWidget*>{chkCheckId, edStartId, edEndId, edReadTimeout, edWriteTimeout,
                                                      edAfterCmd, chkStopAfterFirst, chkShowIOData}) {
        setTabOrder(pPrev, p);
        pPrev = p;
    }
}

void TSearchSettingsPanel::Connect()
{
    // Change handlers: each marks the settings as changed (the IP port field has none of its own).
    connect(chkCheckId, &QCheckBox::toggled, this, [this](bool b) {
        SetIdsEnabled(b);
        MarkChanged();
    });
    connect(edStartId, &QLineEdit::textChanged, this, &TSearchSettingsPanel::MarkChanged);
    connect(edEndId, &QLineEdit::textChanged, this, &TSearchSettingsPanel::MarkChanged);
    connect(edIpAddress, &QLineEdit::textChanged, this, &TSearchSettingsPanel::MarkChanged);
    connect(rbSerial, &QRadioButton::toggled, this, [this](bool b) {
        SetSerialMode(b);
        MarkChanged();
    });
    connect(cbDataBits, &QComboBox::currentIndexChanged, this, &TSearchSettingsPanel::MarkChanged);
    connect(cbParity, &QComboBox::currentIndexChanged, this, &TSearchSettingsPanel::MarkChanged);
    connect(cbStopBits, &QComboBox::currentIndexChanged, this, &TSearchSettingsPanel::MarkChanged);
    connect(chkStopAfterFirst, &QCheckBox::toggled, this, &TSearchSettingsPanel::MarkChanged);
    connect(chkShowIOData, &QCheckBox::toggled, this, [this](bool b) {
        emit ShowIODataToggled(b);
        MarkChanged();
    });
    auto TimeoutField = [this](QLineEdit* pEdit, int32_t TInterpreterSettings::*pField, int iMax) {
        connect(pEdit, &QLineEdit::textChanged, this, [this, pEdit, pField, iMax](const QString& s) {
            if (bFilling) return;
            bool bOk = false;
            int i = s.toInt(&bOk);
            if (!bOk) {
                const QSignalBlocker Block(pEdit);
                pEdit->setText(QString::number(Session.VelmoInterpreterSettings.*pField));
            } else {
                if (iMax > 0 && i > iMax) {
                    i = iMax;
                    const QSignalBlocker Block(pEdit);
                    pEdit->setText(QString::number(iMax));
                }
                Session.VelmoInterpreterSettings.*pField = i;
            }
            MarkChanged();
        });
    };
    TimeoutField(edReadTimeout, &TInterpreterSettings::iTimeoutRead, 0);
    TimeoutField(edWriteTimeout, &TInterpreterSettings::iTimeoutWrite, 0);
    TimeoutField(edAfterCmd, &TInterpreterSettings::iDelayTimeAfterCmd, 1000);

    // A click on an entry's text toggles its mark; a click on the box itself is the list's own (its state then
    // differs from the one at the press, and the click must not toggle a second time).
    connect(Baudrates_CheckListBox, &QListWidget::itemChanged, this, &TSearchSettingsPanel::MarkChanged);
    connect(Baudrates_CheckListBox, &QListWidget::itemPressed, this,
            [this](QListWidgetItem* p) { iPressedCheckState = p->checkState(); });
    connect(Baudrates_CheckListBox, &QListWidget::itemClicked, this, [this](QListWidgetItem* p) {
        if (p->checkState() == iPressedCheckState)
            p->setCheckState(p->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    connect(ComPorts_CheckListBox, &QTreeWidget::itemChanged, this, &TSearchSettingsPanel::MarkChanged);
    connect(ComPorts_CheckListBox, &QTreeWidget::itemPressed, this,
            [this](QTreeWidgetItem* p) { iPressedCheckState = p->checkState(0); });
    connect(ComPorts_CheckListBox, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* p) {
        if (p->checkState(0) == iPressedCheckState)
            p->setCheckState(0, p->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    connect(ComPorts_CheckListBox, &QWidget::customContextMenuRequested, this, [this](const QPoint& Pos) {
        QString sTarget;
        if (rbEthernet->isChecked())
            sTarget = edIpAddress->text() + QStringLiteral(", ") + edIpPort->text();
        else if (ComPorts_CheckListBox->currentItem())
            sTarget = ComPorts_CheckListBox->currentItem()->text(0);
        QMenu Menu(this);
        Menu.addAction(QStringLiteral("Terminal ") + sTarget, this, &TSearchSettingsPanel::TerminalRequested);
        Menu.exec(ComPorts_CheckListBox->viewport()->mapToGlobal(Pos));
    });
}

void TSearchSettingsPanel::RetranslateUi()
{
    grpPorts->setTitle(tr("Schnittstelle"));
    rbSerial->setText(tr("COM (seriell)"));
    rbEthernet->setText(tr("Ethernet"));
    lblPortList->setText(tr("Serielle Schnittstellen"));
    lblBaudList->setText(tr("Baudraten"));
    lblDataBits->setText(tr("Datenbits"));
    lblParity->setText(tr("Parität"));
    lblStopBits->setText(tr("Stopbits"));
    lblIp->setText(tr("IP-Adresse"));
    lblIpPort->setText(tr("Port"));
    grpBusId->setTitle(tr("Bus-ID's"));
    chkCheckId->setText(tr("folgende ID's prüfen"));
    lblStartId->setText(tr("von"));
    lblEndId->setText(tr("bis"));
    grpTimeouts->setTitle(tr("Timeouts"));
    lblRead->setText(tr("Lesen [ms]"));
    lblWrite->setText(tr("Schreiben [ms]"));
    lblAfter->setText(tr("Pause nach Befehl [ms]"));
    grpGeneral->setTitle(tr("Allgemein"));
    chkStopAfterFirst->setText(tr("Suche nach einem Gerät beenden"));
    chkShowIOData->setText(tr("E/A-Datenanzeige"));
}

QList<QAbstractButton*> TSearchSettingsPanel::MnemonicButtons() const
{
    return {rbSerial, rbEthernet, chkCheckId, chkStopAfterFirst, chkShowIOData};
}

void TSearchSettingsPanel::SetLogWidget(QWidget* pLog)
{
    pRightColumn->addWidget(pLog, 1);
}

QWidget* TSearchSettingsPanel::LastInTabOrder() const
{
    return chkShowIOData;
}

void TSearchSettingsPanel::SetIdsEnabled(bool bEnabled)
{
    for (QWidget* p : std::initializer_list<QWidget*>{edStartId, edEndId, lblStartId, lblEndId})
        p->setEnabled(bEnabled);
}

void TSearchSettingsPanel::Reset()
{
    const TFilling Guard(bFilling);
    edReadTimeout->setText(QString::number(DEF_READ_TIMEOUT));
    edWriteTimeout->setText(QString::number(DEF_WRITE_TIMEOUT));
    edAfterCmd->setText(QString::number(DEF_AFTER_CMD_TIMEOUT));
    chkCheckId->setChecked(false);
    SetIdsEnabled(false);
    SetSerialMode(rbSerial->isChecked());
    Session.VelmoInterpreterSettings = SearchSession::DefaultSearchSettings();
    UpdateComPortList();
    UpdateComBaudrateList();
    MarkDefBaudrates();
    // Emptied first, so the framing lists come back at their defaults.
    for (QComboBox* p : {cbDataBits, cbParity, cbStopBits}) p->clear();
    FillFramingSelections();
}

void TSearchSettingsPanel::FillFramingSelections()
{
    const TFilling Guard(bFilling);
    auto Fill = [](QComboBox* pBox, const std::vector<std::string>& sl, int iDefault) {
        const int iWas = pBox->count() == static_cast<int>(sl.size()) ? pBox->currentIndex() : -1;
        pBox->clear();
        for (const auto& s : sl) pBox->addItem(ToQ(s));
        pBox->setCurrentIndex(iWas >= 0 ? iWas : iDefault);
    };
    std::vector<std::string> sl;
    TSerialIOClass::GetDatabitList(sl);
    int iEight = 0;
    for (size_t i = 0; i < sl.size(); ++i)
        if (sl[i] == "8") iEight = static_cast<int>(i);
    Fill(cbDataBits, sl, iEight);
    if (IsGermanActive())
        TSerialIOClass::GetParityListShort_DEU(sl);
    else
        TSerialIOClass::GetParityListShort_ENG(sl);
    Fill(cbParity, sl, 0);
    TSerialIOClass::GetStopbitListShort(sl);
    Fill(cbStopBits, sl, 0);
}

void TSearchSettingsPanel::UpdateComPortList()
{
    const TFilling Guard(bFilling);
    ComPorts_CheckListBox->clear();
    for (const TPortInfo& Info : EnumeratePorts()) {
        auto* p = new QTreeWidgetItem(ComPorts_CheckListBox,
                                      {QStringLiteral("COM%1").arg(Info.iComNo), ToQ(Info.Description())});
        p->setFlags(p->flags() | Qt::ItemIsUserCheckable);
        p->setCheckState(0, Qt::Checked);
        // The entry keeps its port (number and device), so the search opens the device that was listed.
        p->setData(0, PORT_COM_NO_ROLE, Info.iComNo);
        p->setData(0, PORT_PATH_ROLE, ToQ(Info.sPath));
        p->setToolTip(0, ToQ(Info.sPath));
        p->setToolTip(1, ToQ(Info.Description()) + QStringLiteral("\n") + ToQ(Info.sPath));
        p->setForeground(1, QColor(90, 90, 90));
    }
}

void TSearchSettingsPanel::UpdateComBaudrateList()
{
    const TFilling Guard(bFilling);
    Baudrates_CheckListBox->clear();
    std::vector<std::string> sl;
    TSerialIOClass::GetBaudrateList(sl);
    for (const auto& s : sl) {
        auto* p = new QListWidgetItem(ToQ(s), Baudrates_CheckListBox);
        p->setFlags(p->flags() | Qt::ItemIsUserCheckable);
        p->setCheckState(Qt::Unchecked);
    }
}

void TSearchSettingsPanel::MarkDefBaudrates()
{
    const TFilling Guard(bFilling);
    for (int i = 0; i < Baudrates_CheckListBox->count(); ++i) {
        QListWidgetItem* p = Baudrates_CheckListBox->item(i);
        const QString s = p->text();
        const bool bDefault = s == QLatin1String("9600") || s == QLatin1String("19200") ||
                              s == QLatin1String("57600") || s == QLatin1String("115200");
        p->setCheckState(bDefault ? Qt::Checked : Qt::Unchecked);
    }
}

void TSearchSettingsPanel::MarkChanged()
{
    if (!bFilling) bChanged = true;
}

void TSearchSettingsPanel::SetSerialMode(bool bSerial)
{
    for (QWidget* p :
         std::initializer_list<QWidget*>{ComPorts_CheckListBox, Baudrates_CheckListBox, cbDataBits, cbParity,
                                         cbStopBits, lblDataBits, lblParity, lblStopBits, lblPortList, lblBaudList})
        p->setVisible(bSerial);
    for (QWidget* p : std::initializer_list<QWidget*>{edIpAddress, edIpPort, lblIp, lblIpPort}) p->setVisible(!bSerial);
}

void TSearchSettingsPanel::SetSearching(bool bSearching)
{
    for (QWidget* p :
         std::initializer_list<QWidget*>{ComPorts_CheckListBox, Baudrates_CheckListBox, grpBusId, grpTimeouts, rbSerial,
                                         rbEthernet, cbDataBits, cbParity, cbStopBits, edIpAddress, edIpPort})
        p->setEnabled(!bSearching);
}

void TSearchSettingsPanel::ApplySaved(const TSurfaceSettings& Saved)
{
    {
        const TFilling Guard(bFilling);
        edIpAddress->setText(ToQ(Saved.sIPAddress));
        edIpPort->setText(ToQ(Saved.sPortNo));
        TCheckList Ports = ComPortChecks();
        ApplyCheckedEntries(Saved.aCheckedComPorts, Ports);
        for (int i = 0; i < ComPorts_CheckListBox->topLevelItemCount(); ++i)
            ComPorts_CheckListBox->topLevelItem(i)->setCheckState(
                0, Ports.aChecked[static_cast<size_t>(i)] ? Qt::Checked : Qt::Unchecked);
        TCheckList Bauds = BaudrateChecks();
        ApplyCheckedEntries(Saved.aCheckedBaudrates, Bauds);
        for (int i = 0; i < Baudrates_CheckListBox->count(); ++i)
            Baudrates_CheckListBox->item(i)->setCheckState(Bauds.aChecked[static_cast<size_t>(i)] ? Qt::Checked
                                                                                                  : Qt::Unchecked);
        chkCheckId->setChecked(Saved.bCheckID);
        edStartId->setText(ToQ(Saved.sStartID));
        edEndId->setText(ToQ(Saved.sEndID));
    }
    // The time-out fields go through their own rule (a non-number keeps the current setting).
    edReadTimeout->setText(ToQ(Saved.sReadTimeout));
    edWriteTimeout->setText(ToQ(Saved.sWriteTimeout));
    edAfterCmd->setText(ToQ(Saved.sAfterCmdTimeout));
    {
        const TFilling Guard(bFilling);
        chkStopAfterFirst->setChecked(Saved.bStopAfter1FoundDevice);
        chkShowIOData->setChecked(Saved.bShowIOData);
    }
    bChanged = false;
}

void TSearchSettingsPanel::StoreInto(TSurfaceSettings& s) const
{
    s.sIPAddress = FromQ(edIpAddress->text());
    s.sPortNo = FromQ(edIpPort->text());
    s.bCheckID = chkCheckId->isChecked();
    s.sStartID = FromQ(edStartId->text());
    s.sEndID = FromQ(edEndId->text());
    s.sReadTimeout = FromQ(edReadTimeout->text());
    s.sWriteTimeout = FromQ(edWriteTimeout->text());
    s.sAfterCmdTimeout = FromQ(edAfterCmd->text());
    s.bStopAfter1FoundDevice = chkStopAfterFirst->isChecked();
    s.bShowIOData = chkShowIOData->isChecked();
}

TCheckList TSearchSettingsPanel::ComPortChecks() const
{
    TCheckList l;
    for (int i = 0; i < ComPorts_CheckListBox->topLevelItemCount(); ++i) {
        l.aItems.push_back(FromQ(ComPorts_CheckListBox->topLevelItem(i)->text(0)));
        l.aChecked.push_back(ComPorts_CheckListBox->topLevelItem(i)->checkState(0) == Qt::Checked);
    }
    return l;
}

TCheckList TSearchSettingsPanel::BaudrateChecks() const
{
    TCheckList l;
    for (int i = 0; i < Baudrates_CheckListBox->count(); ++i) {
        l.aItems.push_back(FromQ(Baudrates_CheckListBox->item(i)->text()));
        l.aChecked.push_back(Baudrates_CheckListBox->item(i)->checkState() == Qt::Checked);
    }
    return l;
}

TSearchParams TSearchSettingsPanel::SearchParams() const
{
    TSearchParams p;
    p.bEthernet = rbEthernet->isChecked();
    p.iSerialPortsPresent = ComPorts_CheckListBox->topLevelItemCount();
    for (int i = 0; i < ComPorts_CheckListBox->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* pItem = ComPorts_CheckListBox->topLevelItem(i);
        if (pItem->checkState(0) == Qt::Checked)
            p.aPorts.push_back(
                TSerialPort{pItem->data(0, PORT_COM_NO_ROLE).toInt(), FromQ(pItem->data(0, PORT_PATH_ROLE).toString())});
    }
    for (int i = 0; i < Baudrates_CheckListBox->count(); ++i)
        if (Baudrates_CheckListBox->item(i)->checkState() == Qt::Checked)
            p.slBaudList.push_back(FromQ(Baudrates_CheckListBox->item(i)->text()));
    p.eParity = static_cast<TParity>(Parity());
    p.eStopBits = static_cast<TStopBits>(StopBits());
    p.iDataBits = DataBits();
    p.sIpAddress = FromQ(edIpAddress->text());
    p.sIpPort = FromQ(edIpPort->text());
    p.bCheckIds = chkCheckId->isChecked();
    p.sStartId = FromQ(edStartId->text());
    p.sEndId = FromQ(edEndId->text());
    p.bStopAfterFirst = chkStopAfterFirst->isChecked();
    p.bIODataLog = chkShowIOData->isChecked();
    return p;
}

TSearchTimeouts TSearchSettingsPanel::Timeouts() const
{
    return {ToIntOr(edReadTimeout->text(), DEF_READ_TIMEOUT), ToIntOr(edWriteTimeout->text(), DEF_WRITE_TIMEOUT),
            ToIntOr(edAfterCmd->text(), DEF_AFTER_CMD_TIMEOUT)};
}

QStringList TSearchSettingsPanel::PortNames() const
{
    QStringList l;
    for (int i = 0; i < ComPorts_CheckListBox->topLevelItemCount(); ++i)
        l << ComPorts_CheckListBox->topLevelItem(i)->text(0);
    return l;
}

int TSearchSettingsPanel::CurrentPortIndex() const
{
    return ComPorts_CheckListBox->currentItem()
               ? ComPorts_CheckListBox->indexOfTopLevelItem(ComPorts_CheckListBox->currentItem())
               : 0;
}

int TSearchSettingsPanel::DataBits() const
{
    return TSerialIOClass::DatabitListIndex2API_Value(cbDataBits->currentIndex());
}

int TSearchSettingsPanel::StopBits() const
{
    return TSerialIOClass::StopbitListIndex2API_Value(cbStopBits->currentIndex());
}

int TSearchSettingsPanel::Parity() const
{
    return TSerialIOClass::ParityListIndex2API_Value(cbParity->currentIndex());
}

bool TSearchSettingsPanel::SerialMode() const
{
    return rbSerial->isChecked();
}

QString TSearchSettingsPanel::IpAddress() const
{
    return edIpAddress->text();
}

QString TSearchSettingsPanel::IpPort() const
{
    return edIpPort->text();
}

}  // namespace velmo::gui
