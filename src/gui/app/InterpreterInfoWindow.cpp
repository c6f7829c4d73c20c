#include "app/InterpreterInfoWindow.h"

#include <QHeaderView>
#include <algorithm>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/QtText.h"
#include "devicedefs/ReadableBytes.h"

namespace velmo::gui {

// The Qt::Window flag makes this a window of its own even with a parent, which still owns and
// deletes it.
TInterpreterInfo_Form::TInterpreterInfo_Form(QWidget* pParent) : QWidget(pParent, Qt::Window)
{
    setWindowTitle(QStringLiteral("InterpreterInfo_Form"));
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pTree = new QTreeWidget(this);
    pTree->setHeaderHidden(true);
    // Column 1 names the control bytes of end markers and separators beside their stored form.
    pTree->setColumnCount(2);
    // Column 0 follows its longest visible text, so the explanations in column 1 are not covered
    // when a branch is opened.
    pTree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    pTree->setIndentation(19);
    pLayout->addWidget(pTree);
    resize(535, 348);
}

QString TInterpreterInfo_Form::BytesText(const std::string& s)
{
    QString r;
    // The unsigned type matters: as a signed char the byte 0xFF would be negative and would not
    // give two hex digits. The padding keeps each byte at three characters, so CR LF becomes
    // "#0D#0A"; an empty string gives an empty text.
    for (const unsigned char c : s) r += QStringLiteral("#%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
    return r;
}

QString TInterpreterInfo_Form::FlagText(bool b)
{
    return b ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

void TInterpreterInfo_Form::SetInterpreterDetails(const TInterpreterSettings& s)
{
    pTree->clear();
    auto* pRoot = new QTreeWidgetItem(pTree, {QStringLiteral("Interpreter: ") + ToQ(s.sInterpreter.str())});
    auto Node = [](QTreeWidgetItem* pParent, const QString& sText) { return new QTreeWidgetItem(pParent, {sText}); };
    auto Value = [&](QTreeWidgetItem* pParent, const QString& sLabel, const QString& sValue) {
        QTreeWidgetItem* pLabel = Node(pParent, sLabel);
        Node(pLabel, sValue);
        return pLabel;
    };
    auto Num = [](long long i) { return QString::number(i); };
    auto Chr = [](char c) { return c ? ToQ(std::string(1, c)) : QString(); };

    auto Readable = [](QTreeWidgetItem* pLabel, const std::string& sBytes) {
        // Only where the stored form does not speak for itself: nothing, a space or a control byte.
        const bool bPlain = !sBytes.empty() && std::all_of(sBytes.begin(), sBytes.end(), [](char c) {
            return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7F;
        });
        if (bPlain) return;
        pLabel->child(0)->setText(1, QStringLiteral("(") + ToQ(ReadableBytes(sBytes)) + QStringLiteral(")"));
    };
    Readable(Value(pRoot, tr("Endekennung"), BytesText(s.sEndeKennung)), s.sEndeKennung);
    Readable(Value(pRoot, tr("Endekennung (Antwort)"), BytesText(s.sEndeKennungAntwort)),
             s.sEndeKennungAntwort);
    Value(pRoot, tr("STX...ETX Rahmen für Befehle"), FlagText(s.bSTX_ETX_Frame_4_Cmds_Req));
    Value(pRoot, tr("STX...ETX Rahmen für Antworten"), FlagText(s.bSTX_ETX_Frame_4_Cmds_Answer));
    Value(pRoot, tr("Befehl (Momentanwerte)"), ToQ(s.sCmdMomentanwerte));
    Value(pRoot, tr("Telegrammnummer (Momentanwerte)"), ToQ(s.sTeleNrMomentanwerte));
    auto CharBytes = [](char c) { return c ? std::string(1, c) : std::string(); };
    Readable(Value(pRoot, tr("Trennzeichen (Momentanwerte)"), Chr(s.cTrennzeichenTele)),
             CharBytes(s.cTrennzeichenTele));
    Readable(Value(pRoot, tr("Trennzeichen Prüfsumme (Momentanwerte)"), Chr(s.cTrennzeichenPruefsumme)),
             CharBytes(s.cTrennzeichenPruefsumme));
    Value(pRoot, tr("Checksumme"), ToQ(s.sChecksumType));
    Value(pRoot, tr("STX...ETX Rahmen für Momentanwerte"), FlagText(s.bSTX_ETX_Frame_4_InstValues));
    Value(pRoot, tr("aufeinander folgende Trennzeichen als 1 Trennzeichen"),
          FlagText(s.bMultipleSepCharAsOne));
    Value(pRoot, tr("Checksumme nur für Momentanwerte"), FlagText(s.bChecksum4TeleOnly));
    Value(pRoot, tr("Pollen der Momentanwerte"), FlagText(s.bPollInstValues));
    Value(pRoot, tr("Sensor mit selbstständiger Telegrammausgabe"), FlagText(s.bDeviceWithAutoInstValues));
    Value(pRoot, tr("Poll-Intervall"), Num(s.iPollIntervall));
    Value(pRoot, tr("Timeout Lesen"), Num(s.iTimeoutRead));
    Value(pRoot, tr("Timeout Schreiben"), Num(s.iTimeoutWrite));
    Value(pRoot, tr("Anzahl Zeichen für Befehl"), Num(s.iNumCharsPerCmd));
    Value(pRoot, tr("Anzahl Wiederholungen"), Num(s.uNumRetries));

    QTreeWidgetItem* pModbus = Node(pRoot, QStringLiteral("MODBUS-RTU"));
    Value(pModbus, tr("Slave Adresse"), Num(s.ModbusRTU.iSlaveAddress));
    QTreeWidgetItem* pRegs = Node(pModbus, tr("Register"));
    if (s.ModbusRTU.aRegisterDef.empty()) Node(pRegs, tr("keine Register definiert"));
    for (size_t i = 0; i < s.ModbusRTU.aRegisterDef.size(); ++i) {
        const TModbusRTU_RegisterDef& r = s.ModbusRTU.aRegisterDef[i];
        QTreeWidgetItem* pReg = Node(pRegs, Num(static_cast<long long>(i)));
        Value(pReg, QStringLiteral("Name"), ToQ(r.sName));
        Value(pReg, tr("Parametername"), ToQ(r.sParaName));
        Value(pReg, tr("Einheit"), ToQ(r.sUnit));
        Value(pReg, tr("Adresse"), Num(r.uRegAddr));
        Value(pReg, tr("Multiplikator"), Num(r.iMultiplikator));
        // Type 0 (a type text that was not recognised) has no name in the table: shown as its number in brackets.
        const QString sType = r.uDataType > 0 && r.uDataType < aMODBUS_RTU_INTERPRETER_TELE_ITEM_FORMAT_TYPES.size()
                                  ? ToQ(std::string(aMODBUS_RTU_INTERPRETER_TELE_ITEM_FORMAT_TYPES[r.uDataType]))
                                  : QStringLiteral("(%1)").arg(r.uDataType);
        Value(pReg, tr("Datentyp"), sType);
        Value(pReg, tr("Bytereihenfolge"), ToQ(r.sByteOrder));
    }
    QTreeWidgetItem* pMbap = Node(pRoot, QStringLiteral("MODBUS-MBAP Header"));
    Value(pMbap, QStringLiteral("Transaction ID"), Num(s.ModbusMBAP_Header.uTransaction_ID));
    Value(pMbap, QStringLiteral("Protocol ID"), Num(s.ModbusMBAP_Header.uProtocol_ID));
    Value(pMbap, QStringLiteral("Unit ID"), Num(s.ModbusMBAP_Header.uUnit_ID));

    auto List = [&](const QString& sLabel, const std::vector<ShortStr>& a) {
        QTreeWidgetItem* pList = Node(pRoot, sLabel);
        if (a.empty()) Node(pList, tr("keine Definitionen"));
        for (size_t i = 0; i < a.size(); ++i)
            Value(Node(pList, Num(static_cast<long long>(i))), QStringLiteral("Format"), ToQ(a[i]));
    };
    List(tr("Momentanwerttelegramm"), s.aConfigInstValues);
    List(tr("Befehle"), s.aConfigCmds);
    pRoot->setExpanded(true);
    // The plain settings show their values at once; the register and list branches stay closed.
    for (int i = 0; i < pRoot->childCount(); ++i) {
        QTreeWidgetItem* p = pRoot->child(i);
        if (p->childCount() == 1 && p->child(0)->childCount() == 0) p->setExpanded(true);
    }
}

}  // namespace velmo::gui
