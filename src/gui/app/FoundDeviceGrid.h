// The found-device list: one row per device with its picture and properties, and the PDF / Terminal /
// Configuration buttons laid over their cells for the first MAX_NUM_BUTTONS + 1 devices.
// Owned by the desktop program; the records belong to the main window.
#pragma once

#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <array>
#include <functional>
#include <vector>

#include "interpreter/FoundDevice.h"

namespace velmo::gui {

inline constexpr int MAX_NUM_BUTTONS = 20;  // buttons for the devices 0..MAX_NUM_BUTTONS
inline constexpr int DEVICE_ROW_HEIGHT = 174;
inline constexpr char KVR_ARTICLE_NO[] = "8.4452.00.000";
inline constexpr int HEADER_PADDING = 12;       // each side of a bold column caption
inline constexpr int PICTURE_COLUMN_MIN = 140;  // a picture scaled to the row height fits

// Push button that knows its row (sFctName = row index as text).
class TMyButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    bool bClicked = false;
    QString sFctName;
    int iKey = 0;
};

class TFoundDeviceGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TFoundDeviceGrid(QWidget* pParent = nullptr);

    // The records shown; row r shows record r (rows without a record are drawn empty).
    void SetDevices(const std::vector<TAutoDetectDevPara>* pDevices) { pDev = pDevices; }
    const std::vector<TAutoDetectDevPara>* Devices() const { return pDev; }
    void SetNimboPictures(const QPixmap* pPlain, const QPixmap* pWithWss)
    {
        pNimbo = pPlain;
        pNimboWss = pWithWss;
    }
    void ManageButtons();
    void RetranslateUi();
    void SetButtonsEnabled(bool bEnabled);

    TMyButton* PdfButton(int i) const { return aPdf[i]; }
    TMyButton* TerminalButton(int i) const { return aTerminal[i]; }
    TMyButton* ConfigButton(int i) const { return aConfig[i]; }

    // The property block of column 1 (eleven lines, each ended by CR LF).
    static QString PropertyText(const TAutoDetectDevPara& d);
    // Fonts of the device name and of the property block.
    static QFont NameFont();
    static QFont PropertyFont();
    // The width a column needs for its caption and content; SizeColumns gives every column its natural width.
    int NaturalColumnWidth(int iCol) const;
    void SizeColumns();
    // What "Copy device details" puts on the clipboard: the name line and the property block.
    static QString DeviceDetailsText(const TAutoDetectDevPara& d);
    // Copies the details of device iRow; false when there is none.
    bool CopyDeviceDetails(int iRow);
    // Whether row iRow shows a device, and whether that device is the logger (the one with a configuration).
    bool HasDevice(int iRow) const;
    bool IsLogger(int iRow) const;
    bool ButtonsEnabled() const { return bButtonsEnabled; }
    // The keys of a row, as its tool tip names them.
    QString RowToolTip(int iRow) const;
    // Test hook: gets the context menu instead of it being shown.
    std::function<void(QMenu& Menu)> ContextMenuHook;
    // The picture a record shows: the built-in ones for the NimboSensorUS family, else its definition's.
    const QPixmap* PictureOf(const TAutoDetectDevPara& d) const;

signals:
    void PdfClicked(int iIndex);
    void TerminalClicked(int iIndex);
    void ConfigClicked(int iIndex);

protected:
    void wheelEvent(QWheelEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    bool viewportEvent(QEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class TDeviceCellDelegate;
    TMyButton* MakeButton(int i, void (TFoundDeviceGrid::*Signal)(int));
    const std::vector<TAutoDetectDevPara>* pDev = nullptr;
    const QPixmap* pNimbo = nullptr;
    const QPixmap* pNimboWss = nullptr;
    bool bButtonsEnabled = true;
    std::array<TMyButton*, MAX_NUM_BUTTONS + 1> aPdf{};
    std::array<TMyButton*, MAX_NUM_BUTTONS + 1> aTerminal{};
    std::array<TMyButton*, MAX_NUM_BUTTONS + 1> aConfig{};
};

}  // namespace velmo::gui
