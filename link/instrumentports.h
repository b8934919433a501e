#pragma once

#include "link/portentry.h"

#include <QObject>
#include <QString>
#include <qwindowdefs.h>

#include <optional>

class InstrumentLink;
class PortListModel;
class QTimer;
class myUSB;

// Which port the instrument link uses. Keeps the one list of ports that every port selector
// shows, fed by port scans and by the USB watcher, and opens ports on the link: the first one
// listed while none is open, the one the user chooses, the one that takes the place of a port
// that went away.
class InstrumentPorts : public QObject
{
    Q_OBJECT

public:
    // The first scan, once the program has started.
    static constexpr int FirstScanDelayMs = 1000;

    explicit InstrumentPorts(InstrumentLink *link, QObject *parent = nullptr);
    ~InstrumentPorts() override;

    PortListModel *model() const { return ports; }
    myUSB *watcher() const { return usb; }
    // Starts listening for devices that come and go. Windows sends the notifications to a
    // window, whose handle is window; elsewhere it is not used.
    void watchDevices(WId window);

    // The row of the entry chosen last, whether its port opened or not; -1 when none is listed.
    int currentRow() const;
    // The row of the entry whose port is open; -1 when none is.
    int openRow() const;

public slots:
    // Scans the ports ("刷新"). The port chosen last is tried again if it is not open and the
    // scan still finds it.
    void refresh();
    // Opens the entry's port, unless it is the one open already.
    void choose(int row);

signals:
    // A scan or an arrival listed this port, whether or not it was listed already.
    void portListed(const QString &serialNumber, const QString &portName);
    void currentRowChanged(int row);

private:
    void onDeviceIn(const QString &serialNumber, const QString &portName);
    void onDeviceOut(const QString &portName);
    // Takes the port out of the list under every entry it is listed with.
    void withdraw(const QString &portName);
    // Lists the entry. The first new entry of a scan or an arrival is opened while no port is.
    void list(const PortEntry &entry, bool &opening);
    // The chosen entry left the list from row: the entry now there, or else the last, takes
    // its place.
    void chooseSuccessor(int row);

    InstrumentLink *link;
    PortListModel *ports;
    myUSB *usb;
    QTimer *firstScan;
    std::optional<PortEntry> chosen;
};
