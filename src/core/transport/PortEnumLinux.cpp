// Adapter details of serial ports through libudev (sysfs attributes; no udev daemon needed).
#include <libudev.h>
#include <limits.h>
#include <stdlib.h>

#include "transport/PortAccess.h"
#include "transport/PortMap.h"
#include "transport/SerialIO.h"

namespace velmo {

namespace {

// Port details are gathered from the sysfs attributes that libudev exposes, and Attr turns a
// missing device or attribute into an empty text. EnumeratePorts walks the COM numbers of the port
// map and calls GetPortInfo for each port present. GetPortInfo fills what it can find and returns
// a partly filled record when a step fails. Description then joins the filled fields into one
// line.
std::string Attr(udev_device* pDev, const char* sName)
{
    const char* s = pDev ? udev_device_get_sysattr_value(pDev, sName) : nullptr;
    std::string sValue = s ? s : "";
    while (!sValue.empty() && (sValue.back() == '\n' || sValue.back() == ' '))
        sValue.pop_back();
    return sValue;
}

}  // namespace

std::string TPortInfo::Description() const
{
    std::string s = sManufacturer;
    if (!sProduct.empty())
        s += (s.empty() ? "" : " ") + sProduct;
    if (!sSerialNumber.empty())
        s += (s.empty() ? "SN " : " (SN ") + sSerialNumber + (s.empty() ? "" : ")");
    if (!sVidPid.empty())
        s += (s.empty() ? "[" : " [") + sVidPid + "]";
    if (s.empty() && !sDriver.empty())
        s = sDriver;
    if (!sNoAccess.empty())
        s += (s.empty() ? "" : ", ") + std::string("no access: ") + sNoAccess;
    return s;
}

TPortInfo GetPortInfo(const std::string& sPath)
{
    TPortInfo t;
    t.sPath = sPath;
    t.iComNo = GetPortMap().ComNoOf(sPath);
    char aReal[PATH_MAX];
    // Links are resolved first because udev knows the tty by its kernel name: a link to
    // /dev/ttyUSB0 is looked up as "ttyUSB0". If the path does not resolve, only the path and COM
    // number are returned.
    if (!realpath(sPath.c_str(), aReal))
        return t;
    const std::string sReal = aReal;
    const std::string sName = sReal.substr(sReal.rfind('/') + 1);
    udev* pUdev = udev_new();
    if (!pUdev)
        return t;
    udev_device* pTty = udev_device_new_from_subsystem_sysname(pUdev, "tty", sName.c_str());
    if (pTty) {
        // The nearest driver up the tree; newer kernels put generic serial-base devices in between.
        for (udev_device* p = udev_device_get_parent(pTty); p && t.sDriver.empty(); p = udev_device_get_parent(p)) {
            const char* sDrv = udev_device_get_driver(p);
            const char* sSub = udev_device_get_subsystem(p);
            if (sDrv && !(sSub && std::string(sSub) == "serial-base"))
                t.sDriver = sDrv;
        }
        // The USB device (not the interface) carries the descriptor strings.
        udev_device* pUsb = udev_device_get_parent_with_subsystem_devtype(pTty, "usb", "usb_device");
        if (pUsb) {
            t.sManufacturer = Attr(pUsb, "manufacturer");
            t.sProduct = Attr(pUsb, "product");
            t.sSerialNumber = Attr(pUsb, "serial");
            const std::string sVid = Attr(pUsb, "idVendor");
            const std::string sPid = Attr(pUsb, "idProduct");
            if (!sVid.empty() && !sPid.empty())
                t.sVidPid = sVid + ":" + sPid;
        }
        // The parent devices found above belong to pTty and go with it, so they get no unref of
        // their own and must not be used after this line.
        udev_device_unref(pTty);
    }
    udev_unref(pUdev);
    return t;
}

std::vector<TPortInfo> EnumeratePorts()
{
    std::vector<TPortInfo> a;
    const TPortMap tMap = GetPortMap();
    for (int32_t n = 1; n <= PORTMAP_MAX_COM_NO; ++n) {
        if (tMap.PathOf(n).empty() || !TSerialIOClass::CommExists(n - 1))
            continue;
        TPortInfo t = GetPortInfo(tMap.PathOf(n));
        t.iComNo = n;
        if (const int iErr = PortAccessError(t.sPath); iErr != 0)
            t.sNoAccess = PortErrorReason(t.sPath, iErr);
        a.push_back(std::move(t));
    }
    return a;
}

}  // namespace velmo
