/*
 * Receives uevents from libudev and emits them as notifications. open() builds the monitor and
 * hands it to a new source, whose socket notifier calls receive() when data is waiting. Each
 * device is copied into a plain Uevent, released, and passed to the decoder, which picks the
 * events worth emitting.
 */
#include "link/udevsource.h"

#include <QFile>

#include <libudev.h>

namespace {

QString fromUtf8(const char *text)
{
    // libudev returns null for a value it does not have; that becomes a null string here.
    return text ? QString::fromUtf8(text) : QString();
}

Uevent readUevent(udev_device *device)
{
    Uevent uevent;
    for (udev_list_entry *entry = udev_device_get_properties_list_entry(device); entry;
         entry = udev_list_entry_get_next(entry))
        uevent.properties.insert(fromUtf8(udev_list_entry_get_name(entry)),
                                 fromUtf8(udev_list_entry_get_value(entry)));
    // These insertions come after the property list, so the values from libudev's own getters
    // replace listed ones of the same name.
    if (const char *action = udev_device_get_action(device))
        uevent.properties.insert(QStringLiteral("ACTION"), fromUtf8(action));
    if (const char *subsystem = udev_device_get_subsystem(device))
        uevent.properties.insert(QStringLiteral("SUBSYSTEM"), fromUtf8(subsystem));
    if (const char *devtype = udev_device_get_devtype(device))
        uevent.properties.insert(QStringLiteral("DEVTYPE"), fromUtf8(devtype));
    if (const char *devpath = udev_device_get_devpath(device))
        uevent.properties.insert(QStringLiteral("DEVPATH"), fromUtf8(devpath));

    if (uevent.properties.value(QStringLiteral("DEVTYPE")) == QLatin1String("usb_device")) {
        for (const char *attribute : usbDeviceAttributes) {
            // An attribute that cannot be read is left out rather than stored empty, so the
            // decoder can tell it is missing and fall back.
            if (const char *value = udev_device_get_sysattr_value(device, attribute))
                uevent.attributes.insert(QString::fromLatin1(attribute), fromUtf8(value));
        }
    }
    return uevent;
}

} // namespace

UdevSource *UdevSource::open(QObject *parent)
{
    udev *context = udev_new();
    if (!context)
        return nullptr;
    const char *name = QFile::exists(QStringLiteral("/run/udev/control")) ? "udev" : "kernel";
    udev_monitor *monitor = udev_monitor_new_from_netlink(context, name);
    // The filters are set before receiving is enabled, so unwanted events are not queued first.
    // Once this succeeds, the new source owns both the monitor and the context; on a failure at
    // any step they are released below.
    if (monitor &&
        udev_monitor_filter_add_match_subsystem_devtype(monitor, "usb", "usb_device") >= 0 &&
        udev_monitor_filter_add_match_subsystem_devtype(monitor, "tty", nullptr) >= 0 &&
        udev_monitor_enable_receiving(monitor) >= 0 && udev_monitor_get_fd(monitor) >= 0)
        return new UdevSource(context, monitor, QString::fromLatin1(name), parent);
    if (monitor)
        udev_monitor_unref(monitor);
    udev_unref(context);
    return nullptr;
}

UdevSource::UdevSource(udev *context, udev_monitor *monitor, const QString &name, QObject *parent)
    : QObject(parent), context(context), monitor(monitor), name(name),
      notifier(udev_monitor_get_fd(monitor), QSocketNotifier::Read)
{
    connect(&notifier, &QSocketNotifier::activated, this, &UdevSource::receive);
}

UdevSource::~UdevSource()
{
    // Releasing the monitor closes its socket, so the notifier must stop watching that descriptor
    // first.
    notifier.setEnabled(false);
    udev_monitor_unref(monitor);
    udev_unref(context);
}

void UdevSource::receive()
{
    // The socket is non-blocking: drain what is queued so that no event waits for the next one.
    while (udev_device *device = udev_monitor_receive_device(monitor)) {
        const Uevent uevent = readUevent(device);
        udev_device_unref(device);
        if (const auto notification = decoder.decode(uevent))
            emit notified(notification->event, notification->type, notification->name);
    }
}
