// The Modbus device-identification window: one grid row per object id with its name, category, length and value.
// Owned by the terminal window; filled from each identification answer.
#pragma once

#include <QWidget>

#include "interpreter/ModbusCodec.h"

class QPushButton;
class QTableWidget;

namespace velmo::gui {

class TMODBUS_DevId_Form : public QWidget {
    Q_OBJECT
public:
    explicit TMODBUS_DevId_Form(QWidget* pParent = nullptr);
    // Rows 1..255 from the identification records (record i is object id i).
    void ShowIdentification(const TModbusDevIdStore& Store);
    // Empties the length and value columns.
    void Reset();

    QTableWidget* DevId_StringGrid;
    QPushButton* Ok_Button;
    QPushButton* Reset_Button;

protected:
    void showEvent(QShowEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private:
    void RetranslateUi();
};

}  // namespace velmo::gui
