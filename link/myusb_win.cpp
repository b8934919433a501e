#include "link/myusb.h"

#include "common/logcategories.h"
#include "link/devicenotify_win.h"

void myUSB::registerDeviceNotifications(WId handle)
{
    const std::array<bool, 2> registered =
        registerUsbDeviceNotifications(reinterpret_cast<HWND>(handle));
    for (bool ok : registered)
        qCDebug(lcUsb) << (ok ? "register ok" : "register err");
}

bool myUSB::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result)
{
    // Both of Qt's Windows event types carry a MSG; no message is consumed, each goes on to its
    // window.
    Q_UNUSED(eventType);
    Q_UNUSED(result);
    const auto *msg = static_cast<const MSG *>(message);
    DeviceChange change;
    if (decodeDeviceChange(msg->message, msg->wParam, msg->lParam, change))
        handleNotification(change.arrival ? Event::Arrival : Event::Removal,
                           change.port ? DeviceType::Port : DeviceType::Interface,
                           QString::fromStdWString(change.name));
    return false;
}
