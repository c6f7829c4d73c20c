/*
 * Listens to the udev monitor socket through Qt's event loop and turns each event into one of
 * three signals. A failed setup step leaves the object without a notifier, so it stays silent.
 */
#include "app/PortWatcher.h"

#include <libudev.h>

#include <QSocketNotifier>
#include <cstring>

namespace velmo::gui {

TPortWatcher::TPortWatcher(QObject* pParent) : QObject(pParent)
{
    pUdev = udev_new();
    if (!pUdev) return;
    pMonitor = udev_monitor_new_from_netlink(pUdev, "udev");
    if (!pMonitor) return;
    // The filter is set before receiving starts, so other subsystems' events are not queued.
    udev_monitor_filter_add_match_subsystem_devtype(pMonitor, "tty", nullptr);
    if (udev_monitor_enable_receiving(pMonitor) < 0) {
        udev_monitor_unref(pMonitor);
        pMonitor = nullptr;
        return;
    }
    pNotifier = new QSocketNotifier(udev_monitor_get_fd(pMonitor), QSocketNotifier::Read, this);
    connect(pNotifier, &QSocketNotifier::activated, this, &TPortWatcher::OnReadable);
}

TPortWatcher::~TPortWatcher()
{
    // The notifier goes first, because releasing the monitor closes the descriptor it watches.
    delete pNotifier;
    if (pMonitor) udev_monitor_unref(pMonitor);
    if (pUdev) udev_unref(pUdev);
}

void TPortWatcher::SetActive(bool b)
{
    bActive = b;
}

void TPortWatcher::OnReadable()
{
    // The event is read even while inactive; left in the socket, it would trigger the notifier
    // again and again.
    udev_device* pDev = udev_monitor_receive_device(pMonitor);
    if (!pDev) return;
    const char* pAction = udev_device_get_action(pDev);
    // Copied because the action text belongs to the device, which is released next.
    const std::string sAction = pAction ? pAction : "";
    udev_device_unref(pDev);
    // While the hook is removed (language switch) events are dropped, as the message then reaches no one.
    if (!bActive) return;
    if (sAction == "add")
        emit DeviceArrived();
    else if (sAction == "remove")
        emit DeviceRemoved();
    else
        emit DevNodesChanged();
}

}  // namespace velmo::gui
