#pragma once

#include "link/myusb.h"
#include "link/ueventdecoder.h"

#include <QObject>
#include <QSocketNotifier>
#include <QString>

struct udev;
struct udev_monitor;

// Hot-plug notifications of USB devices and serial ports from a libudev monitor, delivered on
// the thread that owns the source.
class UdevSource : public QObject
{
    Q_OBJECT

public:
    // Listens to the udev daemon when it runs and to the kernel's own uevents otherwise, since
    // a monitor on the daemon's channel opens fine without the daemon and then stays silent.
    // Returns nullptr when no monitor can be had.
    static UdevSource *open(QObject *parent);
    ~UdevSource() override;

    // "udev" or "kernel".
    QString sourceName() const { return name; }

signals:
    void notified(myUSB::Event event, myUSB::DeviceType type, const QString &name);

private:
    UdevSource(udev *context, udev_monitor *monitor, const QString &name, QObject *parent);
    void receive();

    udev *context;
    udev_monitor *monitor;
    QString name;
    QSocketNotifier notifier;
    UeventDecoder decoder;
};
