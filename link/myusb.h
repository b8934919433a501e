#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>
#include <qwindowdefs.h>

// Watches USB serial devices come and go. The pairing of port and interface notifications
// is platform-free (handleNotification); each platform feeds it from its own source.
class myUSB : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    enum class Event { Arrival, Removal };
    enum class DeviceType { Port, Interface };

    explicit myUSB(QObject *parent = nullptr);

    // Windows sends device notifications to a window, handle; elsewhere it is not needed.
    void registerDeviceNotifications(WId handle);
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    void handleNotification(Event event, DeviceType type, const QString &name);

    QString lastPortName;
    QString lastDeviceId;
    QString lastSerialNumber;

signals:
    void deviceIn(QString serialNumber, QString portName);
    void deviceOut(QString serialNumber, QString portName);
};
