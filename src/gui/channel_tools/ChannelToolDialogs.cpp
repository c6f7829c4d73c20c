// The formula, polynomial and wind-channel dialogs.
#include "channel_tools/ChannelToolDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/Messages.h"
#include "app/QtText.h"

namespace velmo::gui {

namespace {

QPushButton* PlainButton(QWidget* pParent)
{
    auto* b = new QPushButton(pParent);
    b->setAutoDefault(false);  // Enter in a field never closes the dialog
    return b;
}

// The stretch in front pushes both buttons to the right. The row has no parent yet; the caller
// hands it to a layout, which then owns it.
QHBoxLayout* OkCancelRow(QPushButton* pOk, QPushButton* pCancel)
{
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    h->addWidget(pOk);
    h->addWidget(pCancel);
    return h;
}

}  // namespace

// --- formula -------------------------------------------------------------------------------------------------

TFormelInput_Form::TFormelInput_Form(QWidget* pParent) : QDialog(pParent)
{
    // Data holds the formula and the widgets mirror it: text from the field goes into Data, which
    // builds the RPN list that ShowRpnList displays. The connections come after all widgets exist,
    // and RetranslateUi comes last because it sets texts on nearly all of them.
    setObjectName("FormelInput_Form");
    pFormulaLabel = new QLabel(this);
    Formel_RichEdit = new QLineEdit(this);
    Formel_RichEdit->setObjectName("Formel_RichEdit");
    // Lets eventFilter see Return before the line edit does.
    Formel_RichEdit->installEventFilter(this);
    pOperandLabel = new QLabel(this);
    Operand_ListBox = new QListWidget(this);
    Operand_ListBox->setObjectName("Operand_ListBox");
    Add_Ch_Operand_Button = PlainButton(this);
    Add_Ch_Operand_Button->setObjectName("Add_Ch_Operand_Button");
    pOperatorLabel = new QLabel(this);
    Operator_ListBox = new QListWidget(this);
    Operator_ListBox->setObjectName("Operator_ListBox");
    // The rows follow OperatorTypes exactly; InsertOperator uses the row number as an index into
    // that table, so the list must not be sorted or filtered.
    for (auto s : OperatorTypes) Operator_ListBox->addItem(ToQ(std::string(s)));
    Add_Operator_Button = PlainButton(this);
    Add_Operator_Button->setObjectName("Add_Operator_Button");
    pRpnLabel = new QLabel(this);
    RPN_Memo = new QPlainTextEdit(this);
    RPN_Memo->setObjectName("RPN_Memo");
    RPN_Memo->setReadOnly(true);
    // Mouse events of a scrolling text box arrive at its viewport, so a filter on RPN_Memo itself
    // would miss the double click.
    RPN_Memo->viewport()->installEventFilter(this);
    Fault_Label = new QLabel(this);
    Fault_Label->setObjectName("Fault_Label");
    Fault_Label->setWordWrap(true);
    {
        QPalette p = Fault_Label->palette();
        p.setColor(QPalette::WindowText, QColor(0xD0, 0, 0));
        Fault_Label->setPalette(p);
    }
    Ok_Button = PlainButton(this);
    Ok_Button->setObjectName("Ok_Button");
    Abort_Button = PlainButton(this);
    Abort_Button->setObjectName("Abort_Button");

    auto* grid = new QGridLayout;
    grid->addWidget(pOperandLabel, 0, 0);
    grid->addWidget(pOperatorLabel, 0, 1);
    grid->addWidget(pRpnLabel, 0, 2);
    grid->addWidget(Operand_ListBox, 1, 0);
    grid->addWidget(Operator_ListBox, 1, 1);
    // Spans two rows, so the RPN text reaches down beside the two insert buttons.
    grid->addWidget(RPN_Memo, 1, 2, 2, 1);
    grid->addWidget(Add_Ch_Operand_Button, 2, 0);
    grid->addWidget(Add_Operator_Button, 2, 1);
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(pFormulaLabel);
    top->addWidget(Formel_RichEdit, 1);
    v->addLayout(top);
    v->addWidget(Fault_Label);
    v->addLayout(grid, 1);
    v->addLayout(OkCancelRow(Ok_Button, Abort_Button));
    resize(640, 360);

    connect(Add_Ch_Operand_Button, &QPushButton::clicked, this, &TFormelInput_Form::InsertOperand);
    connect(Operand_ListBox, &QListWidget::itemDoubleClicked, this, &TFormelInput_Form::InsertOperand);
    connect(Add_Operator_Button, &QPushButton::clicked, this, &TFormelInput_Form::InsertOperator);
    connect(Operator_ListBox, &QListWidget::itemDoubleClicked, this, &TFormelInput_Form::InsertOperator);
    // textChanged also fires when code sets the text, so InitForm and both insert methods refresh
    // the RPN list and the fault label through FormulaEdited without calling it.
    connect(Formel_RichEdit, &QLineEdit::textChanged, this, &TFormelInput_Form::FormulaEdited);
    connect(Ok_Button, &QPushButton::clicked, this, [this] {
        // Takes the field over once more, so that what is checked and handed out is exactly the
        // text on display.
        TakeFormulaField();
        Data.Generate_RPN_List();
        ShowRpnList();
        // A formula whose brackets do not pair up would be stored as another computation: refused, with the
        // place of the fault, and the caret put there.
        const TFormulaFault f = CheckFormulaBrackets(Data.FormulaText());
        if (!f.Ok()) {
            ShowMessage(this, windowTitle(), FaultText(f));
            Formel_RichEdit->setFocus();
            // iPos counts from 1 and the caret from 0: a fault at place 4 puts the caret at 3,
            // directly before the bracket. The return keeps the dialog open.
            Formel_RichEdit->setCursorPosition(f.iPos - 1);
            return;
        }
        done(1);
    });
    // Edits remain in Data after a cancel; the result -1 is what tells the caller not to fetch the
    // formula.
    connect(Abort_Button, &QPushButton::clicked, this, [this] { done(-1); });
    RetranslateUi();
}

void TFormelInput_Form::RetranslateUi()
{
    setWindowTitle(tr("Formel eingeben"));
    pFormulaLabel->setText(tr("Formel:"));
    pOperandLabel->setText(tr("Operand:"));
    pOperatorLabel->setText(tr("Operator:"));
    pRpnLabel->setText(tr("Formel (RPN):"));
    Add_Ch_Operand_Button->setText(tr("Operand einfügen"));
    Add_Operator_Button->setText(tr("Operator einfügen"));
    Ok_Button->setText(tr("Ok"));
    Abort_Button->setText(tr("Abbruch"));
}

void TFormelInput_Form::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(e);
}

// Sees the events of the formula field and of the RPN viewport before they do. Returning true ends
// an event here; whatever is not handled goes on to QDialog.
bool TFormelInput_Form::eventFilter(QObject* pObj, QEvent* e)
{
    if (pObj == Formel_RichEdit && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) return true;  // the formula stays one line
    }
    if (pObj == RPN_Memo->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        // A double click rebuilds the RPN list from the field. Ending the event here also keeps
        // the text box from selecting a word.
        TakeFormulaField();
        Data.Generate_RPN_List();
        ShowRpnList();
        return true;
    }
    return QDialog::eventFilter(pObj, e);
}

// Loads the dialog for one channel. Data must come first, because the operand list and the formula
// text are both read from it.
void TFormelInput_Form::InitForm(const ChannelDesc_t* pList, int iChIndex)
{
    Data.InitForm(pList, iChIndex, IsGermanActive());
    Operand_ListBox->clear();
    for (const auto& s : Data.OperandList()) Operand_ListBox->addItem(ToQ(s));
    Formel_RichEdit->setText(ToQ(Data.FormulaText()));
    // setText signals a change only when the text differs. When the same formula is loaded again
    // FormulaEdited does not run, so the list is shown explicitly.
    ShowRpnList();
}

QString TFormelInput_Form::Get_RPN_Formula() const { return ToQ(Data.Get_RPN_Formula()); }
QString TFormelInput_Form::Get_Formula() const { return ToQ(Data.Get_Formula()); }

// Gives an empty text for paired brackets, which is also how FormulaEdited clears the fault label.
// bUnclosed separates an opening bracket without a partner from a closing one without.
QString TFormelInput_Form::FaultText(const TFormulaFault& f) const
{
    if (f.Ok()) return QString();
    return f.bUnclosed ? tr("Die Klammer an Stelle %1 wird nicht geschlossen.").arg(f.iPos)
                       : tr("Zur Klammer an Stelle %1 fehlt die öffnende Klammer.").arg(f.iPos);
}

// Runs on every change of the field, so a bracket just opened is reported while the user is still
// typing. That is a hint in the label and blocks nothing; the refusal happens in the Ok handler.
void TFormelInput_Form::FormulaEdited()
{
    TakeFormulaField();
    Data.Generate_RPN_List();
    ShowRpnList();
    Fault_Label->setText(FaultText(CheckFormulaBrackets(Data.FormulaText())));
}

void TFormelInput_Form::ShowRpnList()
{
    QStringList l;
    for (const auto& s : Data.RpnList()) l << ToQ(s);
    RPN_Memo->setPlainText(l.join('\n'));
}

// Must run before any Data call that works on the formula text or takes an offset into it, since
// Data knows nothing of the widget.
void TFormelInput_Form::TakeFormulaField() { Data.SetFormulaText(FromQ(Formel_RichEdit->text())); }

// Data works on a std::string, so the caret is needed as a byte offset and not as a character
// position. The text left of it is converted and measured: behind one character that converts to
// two bytes, position 1 becomes offset 2. With a selection its start counts, because the cursor
// may stand at either end.
size_t TFormelInput_Form::CaretBytes() const
{
    const int iPos = Formel_RichEdit->hasSelectedText() ? Formel_RichEdit->selectionStart()
                                                          : Formel_RichEdit->cursorPosition();
    return FromQ(Formel_RichEdit->text().left(iPos)).size();
}

// Inserts the chosen channel at the caret. The field is taken over first so that the offset from
// CaretBytes fits the text Data holds; if Data refuses the row, the field stays as it is.
void TFormelInput_Form::InsertOperand()
{
    TakeFormulaField();
    const size_t uCaret = CaretBytes();
    const int iRow = Operand_ListBox->currentRow();
    if (!Data.InsertOperand(iRow, uCaret)) return;
    // The length of the list entry moves the caret: from position 2, an entry of three characters
    // leads to 5. This relies on Data inserting the operand just as the list shows it.
    const QString sIns = iRow >= 0 ? Operand_ListBox->item(iRow)->text() : QString();
    const int iCaret = Formel_RichEdit->hasSelectedText() ? Formel_RichEdit->selectionStart()
                                                            : Formel_RichEdit->cursorPosition();
    // The caret position has to be read before this call, because setText drops the selection and
    // moves the cursor to the end.
    Formel_RichEdit->setText(ToQ(Data.FormulaText()));
    Formel_RichEdit->setCursorPosition(iCaret + static_cast<int>(sIns.size()));
    Formel_RichEdit->setFocus();
}

// Works like InsertOperand, but a template can leave a place for an argument, which decides where
// the caret goes.
void TFormelInput_Form::InsertOperator()
{
    TakeFormulaField();
    const size_t uCaret = CaretBytes();
    const int iRow = Operator_ListBox->currentRow();
    // The table access further down relies on this call refusing row -1, which currentRow() gives
    // when no operator is chosen.
    if (!Data.InsertOperator(iRow, uCaret)) return;
    const int iCaret = Formel_RichEdit->hasSelectedText() ? Formel_RichEdit->selectionStart()
                                                            : Formel_RichEdit->cursorPosition();
    Formel_RichEdit->setText(ToQ(Data.FormulaText()));
    // The caret goes into the template's first gap, where the argument is typed.
    const QString sOp = ToQ(std::string(OperatorTypes[static_cast<size_t>(iRow)]));
    // An operator with a template moves the caret one place further. From position 4, an operator
    // of three characters leads to 4 + 3 + 1 = 8 with a template and to 7 without.
    const int iGap = OperatorTemplate(iRow).empty() ? 0 : 1;
    Formel_RichEdit->setCursorPosition(iCaret + static_cast<int>(sOp.size()) + iGap);
    Formel_RichEdit->setFocus();
}

// --- polynomial ----------------------------------------------------------------------------------------------

TInputPolynom_Form::TInputPolynom_Form(QWidget* pParent) : QDialog(pParent)
{
    // Each coefficient gets one set of widgets, held in arrays under the same index. Data keeps
    // the values: every edit is written to it at once, and UpdateView derives the formula, the
    // unit lines and the warnings from it.
    setObjectName("InputPolynom_Form");
    Polynom_RichEdit = new QTextEdit(this);
    Polynom_RichEdit->setObjectName("Polynom_RichEdit");
    Polynom_RichEdit->setReadOnly(true);
    pPolynomLabel = new QLabel(this);
    PolynomView_Edit = new QLineEdit(this);
    PolynomView_Edit->setObjectName("PolynomView_Edit");
    PolynomView_Edit->setReadOnly(true);
    const QPixmap warn = style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(24, 24);
    // One letter per coefficient, used for labels and object names. NUM_POLY_COEF must not exceed
    // the five letters, or the index runs past them.
    static const char* const kLetters = "abcde";
    auto* grid = new QGridLayout;
    for (int k = 0; k < NUM_POLY_COEF; ++k) {
        const size_t i = static_cast<size_t>(k);
        const QString sL = QString(QChar(kLetters[k]));
        pParaLabel[i] = new QLabel(this);
        Para_Edit[i] = new QLineEdit(this);
        Para_Edit[i]->setObjectName("Para_" + sL + "_Edit");
        // Room for a long sample value plus 16 pixels for frame and margins, so that small
        // coefficients are readable without scrolling.
        Para_Edit[i]->setMinimumWidth(Para_Edit[i]->fontMetrics().horizontalAdvance("-0.000000006405170") + 16);
        pUnitLabel[i] = new QLabel(this);
        Para_Unit_Edit[i] = new QLineEdit(this);
        Para_Unit_Edit[i]->setObjectName("Para_" + sL + "_Unit_Edit");
        Para_Unit_Edit[i]->setMaxLength(CH_UNIT_LENGTH);
        Unit_Para_Image[i] = new QLabel(this);
        Unit_Para_Image[i]->setObjectName("Unit_Para_" + sL + "_Image");
        Unit_Para_Image[i]->setPixmap(warn);
        Unit_Para_Image[i]->setFixedSize(24, 24);
        // Hidden until UpdateView finds a warning for this coefficient's unit.
        Unit_Para_Image[i]->hide();
        Para_Invert_CheckBox[i] = new QCheckBox(this);
        Para_Invert_CheckBox[i]->setObjectName("Para_" + sL + "_Invert_CheckBox");
        Para_Disp_LCD_CheckBox[i] = new QCheckBox(this);
        Para_Disp_LCD_CheckBox[i]->setObjectName("Para_" + sL + "_Disp_LCD_CheckBox");
        // a, b, c in the first row, d and e in the second; each coefficient a block of four lines.
        const int r = k < 3 ? 0 : 4, c = (k < 3 ? k : k - 3) * 3;
        // A block is three columns wide: label, field and warning sign. For e, k is 4, so r is 4
        // and c is (4 - 3) * 3 = 3, which puts it right below b.
        grid->addWidget(pParaLabel[i], r, c);
        grid->addWidget(Para_Edit[i], r, c + 1);
        grid->addWidget(pUnitLabel[i], r + 1, c);
        grid->addWidget(Para_Unit_Edit[i], r + 1, c + 1);
        grid->addWidget(Unit_Para_Image[i], r + 1, c + 2);
        grid->addWidget(Para_Invert_CheckBox[i], r + 2, c + 1);
        grid->addWidget(Para_Disp_LCD_CheckBox[i], r + 3, c + 1);
        // textEdited reports typing but not setText, so the fields can be filled by code without
        // coming back here.
        connect(Para_Edit[i], &QLineEdit::textEdited, this, [this, k] { ValueEdited(k); });
        connect(Para_Unit_Edit[i], &QLineEdit::textEdited, this, [this, k](const QString& s) {
            Data.SetUnitText(k, FromQ(s));
            UpdateView();
        });
        // toggled, unlike textEdited, also fires when code sets the box. The bFilling test keeps
        // FillFields from writing back into Data and redrawing the view halfway through.
        connect(Para_Invert_CheckBox[i], &QCheckBox::toggled, this, [this, k](bool b) {
            if (bFilling) return;
            Data.SetInvert(k, b);
            UpdateView();
        });
        connect(Para_Disp_LCD_CheckBox[i], &QCheckBox::toggled, this, [this, k](bool b) {
            if (!bFilling) Data.SetLcd(k, b);
        });
    }
    PT100_Settings_Button = PlainButton(this);
    PT100_Settings_Button->setObjectName("PT100_Settings_Button");
    Default_Settings_Button = PlainButton(this);
    Default_Settings_Button->setObjectName("Default_Settings_Button");
    Ok_Button = PlainButton(this);
    Ok_Button->setObjectName("Ok_Button");
    Abort_Button = PlainButton(this);
    Abort_Button->setObjectName("Abort_Button");

    auto* v = new QVBoxLayout(this);
    // Room for five text lines, though UpdateView writes three: the larger type and the raised
    // exponents need the extra height.
    Polynom_RichEdit->setFixedHeight(Polynom_RichEdit->fontMetrics().height() * 5 + 12);
    v->addWidget(Polynom_RichEdit);
    auto* line = new QHBoxLayout;
    line->addWidget(pPolynomLabel);
    line->addWidget(PolynomView_Edit, 1);
    v->addLayout(line);
    v->addLayout(grid);
    // Wide enough for a complete polynomial of the fourth degree with 15 decimals in each
    // coefficient.
    PolynomView_Edit->setMinimumWidth(PolynomView_Edit->fontMetrics().horizontalAdvance(
                                          "-0.000000006405170*x^4 + 0.000003903900000*x^3 + 0.000185057800000*x^2 + "
                                          "2.429894000000000*x + -248.099500000000000") +
                                      16);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(PT100_Settings_Button);
    buttons->addWidget(Default_Settings_Button);
    buttons->addStretch(1);
    buttons->addWidget(Ok_Button);
    buttons->addWidget(Abort_Button);
    v->addLayout(buttons);

    // The presets change Data alone, so FillFields has to bring the new values into the widgets.
    // The default button works the same way.
    connect(PT100_Settings_Button, &QPushButton::clicked, this, [this] {
        Data.PT100Settings();
        FillFields();
    });
    connect(Default_Settings_Button, &QPushButton::clicked, this, [this] {
        Data.DefaultSettings();
        FillFields();
    });
    // Nothing has to be collected on Ok, as each edit is already in Data. Cancel does not undo the
    // edits; the caller must call GetPolynomParaDetails after the result 1 alone.
    connect(Ok_Button, &QPushButton::clicked, this, [this] { done(1); });
    connect(Abort_Button, &QPushButton::clicked, this, [this] { done(-1); });
    // Both calls end in UpdateView, which touches the formula line, the text view and all warning
    // signs, so they must stay behind the creation of the widgets.
    RetranslateUi();
    FillFields();
}

void TInputPolynom_Form::RetranslateUi()
{
    setWindowTitle(tr("Eingabe Polynom"));
    pPolynomLabel->setText(tr("Polynom:"));
    static const char* const kLetters = "abcde";
    for (size_t i = 0; i < NUM_POLY_COEF; ++i) {
        pParaLabel[i]->setText(QString(QChar(kLetters[i])) + ":");
        pUnitLabel[i]->setText(tr("Einheit:"));
        Para_Invert_CheckBox[i]->setText(tr("Invertierung"));
        Para_Disp_LCD_CheckBox[i]->setText(tr("Anzeige im LCD"));
    }
    PT100_Settings_Button->setText(tr("PT100-Einstellungen"));
    Default_Settings_Button->setText(tr("Default-Einstellungen"));
    Ok_Button->setText(tr("Ok"));
    Abort_Button->setText(tr("Abbruch"));
    // The unit lines contain translated words put together in UpdateView, so the view is rebuilt
    // after a language change.
    UpdateView();
}

void TInputPolynom_Form::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(e);
}

void TInputPolynom_Form::SetPolynomParaDetails(const ChannelDesc_t* pCh)
{
    Data.SetPolynomParaDetails(pCh);
    FillFields();
}

void TInputPolynom_Form::GetPolynomParaDetails(ChannelDesc_t* pCh) const { Data.GetPolynomParaDetails(pCh); }

// Brings all of Data into the widgets. bFilling silences the check boxes meanwhile, and the view
// is updated once at the end, when all coefficients are in place.
void TInputPolynom_Form::FillFields()
{
    bFilling = true;
    for (int k = 0; k < NUM_POLY_COEF; ++k) {
        const size_t i = static_cast<size_t>(k);
        Para_Edit[i]->setText(ToQ(Data.ValueText(k)));
        Para_Unit_Edit[i]->setText(ToQ(Data.UnitText(k)));
        Para_Invert_CheckBox[i]->setChecked(Data.Invert(k));
        Para_Disp_LCD_CheckBox[i]->setChecked(Data.Lcd(k));
    }
    bFilling = false;
    UpdateView();
}

// Data decides whether the text is a number. When it refuses, the field returns to Data's value,
// and since setText does not fire textEdited this does not call the method again.
void TInputPolynom_Form::ValueEdited(int k)
{
    const size_t i = static_cast<size_t>(k);
    // A text that is no number puts the last value back at once.
    if (!Data.SetValueText(k, FromQ(Para_Edit[i]->text()))) Para_Edit[i]->setText(ToQ(Data.ValueText(k)));
    UpdateView();
}

// Rebuilds everything that is derived from Data: the plain formula line, the formatted text and
// the warning signs. Every change of a value, unit or inversion has to end here, or the display no
// longer matches Data.
void TInputPolynom_Form::UpdateView()
{
    PolynomView_Edit->setText(ToQ(Data.PolynomLine()));
    const auto lines = Data.ViewLines();
    // The formula in bold with its exponents raised; the unit lines regular.
    QString f = ToQ(lines[0]).toHtmlEscaped();
    // Turns "x4" into x<sup>4</sup>, e[1] being the digit. The text was escaped beforehand;
    // escaping it afterwards would show the tags as text. The first hit of each power is replaced,
    // and a power that does not occur is skipped.
    for (const char* e : {"x4", "x3", "x2"}) {
        const int p = f.indexOf(e);
        if (p >= 0) f.replace(p, 2, QString("x<sup>%1</sup>").arg(QChar(e[1])));
    }
    // Keeps what follows the first colon and puts the translated label before it. Without a colon,
    // find gives npos and npos + 1 wraps to 0, so the whole line is kept.
    const QString sX = tr("Einheit von x:") + ToQ(lines[1].substr(lines[1].find(':') + 1));
    const QString sY = tr("Einheit von y:") + ToQ(lines[2].substr(lines[2].find(':') + 1));
    // Units are free text, so both lines are escaped as they go in; a "<" in a unit would
    // otherwise be read as markup.
    Polynom_RichEdit->setHtml("<div style=\"font-size:12pt\"><b>" + f + "</b><br>" + sX.toHtmlEscaped() + "<br>" +
                              sY.toHtmlEscaped() + "</div>");
    const auto w = Data.UnitWarnings();
    for (size_t i = 0; i < NUM_POLY_COEF; ++i) Unit_Para_Image[i]->setVisible(w[i]);
}

// --- wind channel --------------------------------------------------------------------------------------------

TSelectWsWdCh_Form::TSelectWsWdCh_Form(QWidget* pParent) : QDialog(pParent)
{
    setObjectName("SelectWsWdCh_Form");
    SelCh_HeaderText_Label = new QLabel(this);
    SelCh_HeaderText_Label->setObjectName("SelCh_HeaderText_Label");
    SelCh_ListBox = new QListWidget(this);
    SelCh_ListBox->setObjectName("SelCh_ListBox");
    OK_Button = PlainButton(this);
    OK_Button->setObjectName("OK_Button");
    Abbruch_Button = PlainButton(this);
    Abbruch_Button->setObjectName("Abbruch_Button");
    auto* v = new QVBoxLayout(this);
    v->addWidget(SelCh_HeaderText_Label);
    v->addWidget(SelCh_ListBox, 1);
    v->addLayout(OkCancelRow(OK_Button, Abbruch_Button));
    resize(480, 320);
    connect(OK_Button, &QPushButton::clicked, this, [this] { done(1); });
    connect(Abbruch_Button, &QPushButton::clicked, this, [this] { done(-1); });
    // A double click chooses the entry and confirms it in one step, with the same result as Ok.
    connect(SelCh_ListBox, &QListWidget::itemDoubleClicked, this, [this] { done(1); });
    RetranslateUi();
}

void TSelectWsWdCh_Form::RetranslateUi()
{
    setWindowTitle(tr("Verknüpften Kanal wählen"));
    OK_Button->setText(tr("Ok"));
    Abbruch_Button->setText(tr("Abbruch"));
    // The header is a translation key known only at run time. tr() returns it unchanged when the
    // active language has no entry for it.
    SelCh_HeaderText_Label->setText(tr(List.sHeader.c_str()));
}

void TSelectWsWdCh_Form::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(e);
}

// Fills List and shows its entries in the same order, so that a row can be turned back into a
// channel by GetSelChIndex. The count from InitWsWdChList is passed on to the caller.
int TSelectWsWdCh_Form::InitForm(const ChannelDesc_t* pChList, const DeviceDesc_t* pDevList, int iSrc)
{
    const int n = InitWsWdChList(pChList, pDevList, iSrc, IsGermanActive(), List);
    SelCh_ListBox->clear();
    for (const auto& s : List.entries) SelCh_ListBox->addItem(ToQ(s));
    // Set here as well as in RetranslateUi, because the header comes with the newly filled List
    // and no language change may follow.
    SelCh_HeaderText_Label->setText(tr(List.sHeader.c_str()));
    return n;
}

// The row is a position among the listed entries, so List translates it into the channel index.
// The selection is asked, not the current row, since a list can have a current row with nothing
// selected; without a selection the answer is -1, also after Ok.
int TSelectWsWdCh_Form::GetSelChIndex() const
{
    const auto sel = SelCh_ListBox->selectedItems();
    return sel.isEmpty() ? -1 : List.GetSelChIndex(SelCh_ListBox->row(sel.first()));
}

}  // namespace velmo::gui
