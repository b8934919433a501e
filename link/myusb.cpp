#include "link/myusb.h"

myUSB::myUSB() : QWidget(nullptr) {}

void myUSB::registerDeviceNotifications(WId handle)
{
    Q_UNUSED(handle);
}

bool myUSB::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result)
{
    Q_UNUSED(eventType);
    Q_UNUSED(message);
    Q_UNUSED(result);
    return false;
}

void myUSB::handleNotification(Event event, DeviceType type, const QString &name)
{
    Q_UNUSED(event);
    Q_UNUSED(type);
    Q_UNUSED(name);
}
