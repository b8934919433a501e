#include "link/myusb.h"

#include "common/logcategories.h"
#include "link/portpollsource.h"
#include "link/udevsource.h"

void myUSB::registerDeviceNotifications(WId handle)
{
    // Linux announces devices to every listener on a netlink socket, not to a window.
    Q_UNUSED(handle);
    if (UdevSource *source = UdevSource::open(this)) {
        qCInfo(lcUsb).noquote() << "USB hot-plug: listening to" << source->sourceName()
                                << "uevents";
        connect(source, &UdevSource::notified, this, &myUSB::handleNotification);
        return;
    }
    qCInfo(lcUsb) << "USB hot-plug: no uevent monitor available, polling the serial port list";
    auto *poller = new PortPollSource(this);
    connect(poller, &PortPollSource::notified, this, &myUSB::handleNotification);
}

bool myUSB::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result)
{
    // Device changes come from uevents here; window-system events carry none, so they are
    // passed on untouched.
    Q_UNUSED(eventType);
    Q_UNUSED(message);
    Q_UNUSED(result);
    return false;
}
