#pragma once

#include <QAbstractNativeEventFilter>
#include <QString>
#include <QWidget>

// Watches USB serial devices come and go. The pairing of port and interface notifications
// is platform-free (handleNotification); each platform feeds it from its own source.
class myUSB : public QWidget, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    enum class Event { Arrival, Removal };
    enum class DeviceType { Port, Interface };

    myUSB();

    void registerDeviceNotifications(WId handle);
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    void handleNotification(Event event, DeviceType type, const QString &name);

    QString lastPortName;
    QString lastDeviceId;
    QString lastSerialNumber;

signals:
    void deviceIn(QString, QString, QString);
    void deviceOut(QString, QString, QString);
};
