// The small modal selection dialogs of the terminal start without a search: serial port, connection type,
// interpreter and baud rate. Owned by the desktop program. Each returns 1 / a value for OK and -1 for cancel.
#pragma once

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace velmo::gui {

// Common frame: prompt label, the dialog's own controls, "Ok" and "Abbruch".
class TSelectDialogBase : public QDialog {
    Q_OBJECT
public:
    explicit TSelectDialogBase(QWidget* pParent);
    // Shows the dialog modally and gives its result (1 / the value, -1 for cancel).
    virtual int Execute() = 0;

protected:
    void changeEvent(QEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;
    virtual void RetranslateUi();
    // The control that has the focus when the dialog opens.
    virtual QWidget* FirstFocus() const { return nullptr; }
    void AddButtons();
    QLabel* pPrompt;
    QPushButton* pOk;
    QPushButton* pCancel;
};

class TSelectComPort_Form : public TSelectDialogBase {
    Q_OBJECT
public:
    explicit TSelectComPort_Form(QWidget* pParent = nullptr);
    int Execute() override;
    QListWidget* ComPorts_ListBox;
    QString sLastSelComPort;

protected:
    void RetranslateUi() override;
    QWidget* FirstFocus() const override;

private:
    QLabel* pPortLabel;
};

class TSelect_IP_Or_COM_Form : public TSelectDialogBase {
    Q_OBJECT
public:
    explicit TSelect_IP_Or_COM_Form(QWidget* pParent = nullptr);
    int Execute() override;
    // 0: "Ethernet (Telnet)", 1: serial port.
    int GetInterfaceType() const;
    QRadioButton* pEthernet;
    QRadioButton* pSerial;

protected:
    void RetranslateUi() override;
    QWidget* FirstFocus() const override;
};

class TSelectInterpreter_Form : public TSelectDialogBase {
    Q_OBJECT
public:
    explicit TSelectInterpreter_Form(QWidget* pParent = nullptr);
    // enVELMO_INTERPRETER (2), enMODBUS_RTU_INTERPRETER (4) or enASCII_INTERPRETER (3); -1 for cancel.
    int Execute() override;
    int ResultOfSelection() const;
    QButtonGroup* Interpreter_RadioGroup;

protected:
    void RetranslateUi() override;
    QWidget* FirstFocus() const override;
};

class TSelectBaudrate_Form : public TSelectDialogBase {
    Q_OBJECT
public:
    explicit TSelectBaudrate_Form(QWidget* pParent = nullptr);
    // The baud rate; -1 for cancel.
    int Execute() override;
    int ResultOfSelection() const;
    QComboBox* Baudrates_ComboBox;

protected:
    void RetranslateUi() override;
    QWidget* FirstFocus() const override;

private:
    QLabel* pBaudLabel;
};

}  // namespace velmo::gui
