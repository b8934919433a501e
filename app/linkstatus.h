#pragma once

#include "link/instrumentlink.h"

#include <QObject>
#include <QPointer>

class InstrumentPorts;
class QLabel;
class QStatusBar;
class QWidget;

// What the user is told about the instrument link: the state of the port in a label of the
// status bar, passing confirmations, and the boxes for a port that will not open, a command the
// closed port refused and the standardisation's result.
class LinkStatus : public QObject
{
    Q_OBJECT

public:
    // How long the instrument's confirmations and the device's connection stay in the status bar.
    static constexpr int ConfirmationMs = 600;
    static constexpr int ConnectedMs = 3000;

    // The label is added to statusBar; boxes are shown over boxParent.
    LinkStatus(InstrumentLink *link, InstrumentPorts *ports, QStatusBar *statusBar,
               QWidget *boxParent, QObject *parent = nullptr);

private:
    void onPortListed(const QString &serialNumber, const QString &portName);
    void onPortOpenFailed(const QString &name, QSerialPort::SerialPortError error,
                          const QString &reason);
    void onPortGone(const QString &name);
    void onCommandRefused(InstrumentLink::Command command);
    void onStandardisationFinished(bool succeeded);
    void confirm(const QString &text);

    InstrumentLink *link;
    QStatusBar *statusBar;
    QPointer<QWidget> boxParent;
    QLabel *label;
};
