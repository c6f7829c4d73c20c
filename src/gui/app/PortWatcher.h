// Watches serial devices arriving and leaving (udev, subsystem "tty") for the main window.
// Owned by the desktop program. Without a udev daemon (containers) it simply reports nothing.
#pragma once

#include <QObject>

class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace velmo::gui {

class TPortWatcher : public QObject {
    Q_OBJECT
public:
    explicit TPortWatcher(QObject* pParent = nullptr);
    ~TPortWatcher() override;
    void SetActive(bool bActive);  // the hook installed or removed
    bool IsActive() const { return bActive; }

signals:
    void DeviceArrived();
    void DeviceRemoved();
    void DevNodesChanged();

private:
    void OnReadable();
    udev* pUdev = nullptr;
    udev_monitor* pMonitor = nullptr;
    QSocketNotifier* pNotifier = nullptr;
    bool bActive = false;
};

}  // namespace velmo::gui
