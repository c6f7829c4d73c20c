// The channel tools' modal dialogs: the formula dialog (infix with channel names <-> the logger's RPN text),
// the polynomial dialog (five coefficients with units, invert and LCD flags) and the wind-channel dialog (the
// companion of a vectorial channel). Views of the core's TFormelInput, TPolynomData and TWsWdChList; each dialog
// closes with 1 for "Ok" and -1 for "Abbruch". Owned by the desktop program.
#pragma once

#include <QDialog>
#include <array>

#include "channel_tools/Polynomial.h"
#include "channel_tools/Rpn.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

namespace velmo::gui {

class TFormelInput_Form : public QDialog {
    Q_OBJECT
public:
    explicit TFormelInput_Form(QWidget* pParent = nullptr);
    void InitForm(const ChannelDesc_t* pList, int iChIndex);
    QString Get_RPN_Formula() const;
    QString Get_Formula() const;
    // Bytes for the channel record.
    std::string Get_RPN_Formula_Record() const { return Data.Get_RPN_Formula_Record(); }

    QLineEdit* Formel_RichEdit;
    QListWidget* Operand_ListBox;
    QPushButton* Add_Ch_Operand_Button;
    QListWidget* Operator_ListBox;
    QPushButton* Add_Operator_Button;
    QPlainTextEdit* RPN_Memo;
    QLabel* Fault_Label;  // where the brackets do not pair up ("" when they do)
    QPushButton* Ok_Button;
    QPushButton* Abort_Button;

protected:
    void changeEvent(QEvent* pEvent) override;
    bool eventFilter(QObject* pObj, QEvent* pEvent) override;

private:
    void RetranslateUi();
    // The RPN list and the bracket check follow the formula field as it is typed.
    void FormulaEdited();
    QString FaultText(const TFormulaFault& f) const;
    void InsertOperand();
    void InsertOperator();
    void ShowRpnList();
    void TakeFormulaField();
    size_t CaretBytes() const;
    TFormelInput Data;
    QLabel* pFormulaLabel;
    QLabel* pOperandLabel;
    QLabel* pOperatorLabel;
    QLabel* pRpnLabel;
};

class TInputPolynom_Form : public QDialog {
    Q_OBJECT
public:
    explicit TInputPolynom_Form(QWidget* pParent = nullptr);
    void SetPolynomParaDetails(const ChannelDesc_t* pCh);
    void GetPolynomParaDetails(ChannelDesc_t* pCh) const;

    QTextEdit* Polynom_RichEdit;
    QLineEdit* PolynomView_Edit;
    std::array<QLineEdit*, NUM_POLY_COEF> Para_Edit{};
    std::array<QLineEdit*, NUM_POLY_COEF> Para_Unit_Edit{};
    std::array<QLabel*, NUM_POLY_COEF> Unit_Para_Image{};
    std::array<QCheckBox*, NUM_POLY_COEF> Para_Invert_CheckBox{};
    std::array<QCheckBox*, NUM_POLY_COEF> Para_Disp_LCD_CheckBox{};
    QPushButton* PT100_Settings_Button;
    QPushButton* Default_Settings_Button;
    QPushButton* Ok_Button;
    QPushButton* Abort_Button;

protected:
    void changeEvent(QEvent* pEvent) override;

private:
    void RetranslateUi();
    void FillFields();
    void ValueEdited(int iCoef);
    void UpdateView();
    TPolynomData Data;
    QLabel* pPolynomLabel;
    std::array<QLabel*, NUM_POLY_COEF> pParaLabel{};
    std::array<QLabel*, NUM_POLY_COEF> pUnitLabel{};
    bool bFilling = false;
};

class TSelectWsWdCh_Form : public QDialog {
    Q_OBJECT
public:
    explicit TSelectWsWdCh_Form(QWidget* pParent = nullptr);
    int InitForm(const ChannelDesc_t* pChList, const DeviceDesc_t* pDevList, int iSrc);
    int GetSelChIndex() const;

    QLabel* SelCh_HeaderText_Label;
    QListWidget* SelCh_ListBox;
    QPushButton* OK_Button;
    QPushButton* Abbruch_Button;

protected:
    void changeEvent(QEvent* pEvent) override;

private:
    void RetranslateUi();
    TWsWdChList List;
};

}  // namespace velmo::gui
