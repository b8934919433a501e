/*
 * Feeds sequences of notifications to the watcher and checks the signals it emits and the values
 * it keeps. An interface notification stores the device id and serial number cut from its path and
 * emits nothing; a port notification stores the port name and emits deviceIn or deviceOut with the
 * serial number stored last. The pairing thus rests on order alone, and several rows pin down what
 * follows when devices interleave. Each data row is a list of steps, the expected emissions and
 * the expected final values.
 */
#include "link/myusb.h"

#include <QList>
#include <QtTest>

// The watcher's pairing of interface and port notifications, driven by notification sequences
// as any platform's source delivers them.
class tst_myUSB : public QObject
{
    Q_OBJECT

private slots:
    void notifications_data();
    void notifications();
};

namespace {

// The arguments of one handleNotification call; name is a port name or a device path, depending on
// type.
struct Step
{
    myUSB::Event event;
    myUSB::DeviceType type;
    QString name;
};

Step portIn(const QString &name)
{
    return {myUSB::Event::Arrival, myUSB::DeviceType::Port, name};
}
Step portOut(const QString &name)
{
    return {myUSB::Event::Removal, myUSB::DeviceType::Port, name};
}
Step interfaceIn(const QString &path)
{
    return {myUSB::Event::Arrival, myUSB::DeviceType::Interface, path};
}
Step interfaceOut(const QString &path)
{
    return {myUSB::Event::Removal, myUSB::DeviceType::Interface, path};
}

const QString deviceA =
    QStringLiteral("\\\\?\\USB#VID_1234&PID_5678#ABC123#{a5dcbf10-6530-11d2-901f-00c04fb951ed}");
// Differs from deviceA in both id and serial number, so an expectation shows which of the two
// paths was used last.
const QString deviceB =
    QStringLiteral("\\\\?\\USB#VID_0403&PID_6001#A50285BI#{a5dcbf10-6530-11d2-901f-00c04fb951ed}");

// Emissions written as "signal|serial|port", remembered values as "id|serial|port", so a mismatch
// shows as text.
struct Recorder
{
    // Has to be built before the first step, or early emissions are missed. The lambdas capture
    // this, so the recorder must stay in place while notifications are fed.
    explicit Recorder(myUSB &watcher)
    {
        QObject::connect(&watcher, &myUSB::deviceIn, [this](QString serial, QString port) {
            emissions.append(QStringList{"in", serial, port}.join('|'));
        });
        QObject::connect(&watcher, &myUSB::deviceOut, [this](QString serial, QString port) {
            emissions.append(QStringList{"out", serial, port}.join('|'));
        });
    }
    QStringList emissions;
};

// Empty values leave their bars standing: a port COM3 with no interface seen before it gives
// ||COM3.
QString remembered(const myUSB &watcher)
{
    return QStringList{watcher.lastDeviceId, watcher.lastSerialNumber, watcher.lastPortName}.join(
        '|');
}

} // namespace

// Makes Step known to the meta-type system, so that QList<Step> can serve as a data column; it
// belongs at global scope, after the type is complete.
Q_DECLARE_METATYPE(Step)

void tst_myUSB::notifications_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QStringList>("emissions");
    QTest::addColumn<QString>("remembered");

    QTest::newRow("port arrival before any interface")
        << QList<Step>{portIn("COM3")} << QStringList{"in||COM3"} << "||COM3";
    QTest::newRow("interface then port")
        << QList<Step>{interfaceIn(deviceA), portIn("COM7")} << QStringList{"in|ABC123|COM7"}
        << "VID_1234&PID_5678|ABC123|COM7";
    QTest::newRow("interface alone emits nothing")
        << QList<Step>{interfaceIn(deviceA)} << QStringList{} << "VID_1234&PID_5678|ABC123|";
    // Empty segments still count: SER9 stays in third place and is taken as the serial number,
    // while the id becomes empty.
    QTest::newRow("empty segment 1")
        << QList<Step>{interfaceIn("\\\\?\\USB##SER9#{a5dcbf10-6530-11d2-901f-00c04fb951ed}"),
                       portIn("COM4")}
        << QStringList{"in|SER9|COM4"} << "|SER9|COM4";
    // An empty serial number replaces ABC123 rather than leaving it, so the port is not credited
    // to the earlier device.
    QTest::newRow("empty serial segment kept")
        << QList<Step>{interfaceIn(deviceA), interfaceIn("\\\\?\\USB#VID_1A86&PID_7523##{guid}"),
                       portIn("COM5")}
        << QStringList{"in||COM5"} << "VID_1A86&PID_7523||COM5";
    QTest::newRow("three segments are enough")
        << QList<Step>{interfaceIn("prefix#VID_0001&PID_0002#S1"), portIn("COM6")}
        << QStringList{"in|S1|COM6"} << "VID_0001&PID_0002|S1|COM6";
    // With no third segment the path is ignored as a whole; even its id, VID_9999, is not stored.
    QTest::newRow("two-segment path keeps the values")
        << QList<Step>{interfaceIn(deviceA), interfaceIn("\\\\?\\USB#VID_9999&PID_0001"),
                       portIn("COM7")}
        << QStringList{"in|ABC123|COM7"} << "VID_1234&PID_5678|ABC123|COM7";
    QTest::newRow("empty path keeps the values")
        << QList<Step>{interfaceIn(deviceA), interfaceOut(QString()), portOut("COM7")}
        << QStringList{"out|ABC123|COM7"} << "VID_1234&PID_5678|ABC123|COM7";
    // A removed interface updates the stored values just as an arriving one does, so COM8 leaves
    // with the serial number of deviceB.
    QTest::newRow("interface removal then port removal")
        << QList<Step>{interfaceIn(deviceA), portIn("COM7"), interfaceOut(deviceB), portOut("COM8")}
        << QStringList{"in|ABC123|COM7", "out|A50285BI|COM8"} << "VID_0403&PID_6001|A50285BI|COM8";
    // Only one serial number is held. The interface of deviceB overwrites that of deviceA before
    // either port arrives, so both ports are reported with A50285BI.
    QTest::newRow("two devices interleaved")
        << QList<Step>{interfaceIn(deviceA), interfaceIn(deviceB), portIn("COM7"), portIn("COM8")}
        << QStringList{"in|A50285BI|COM7", "in|A50285BI|COM8"} << "VID_0403&PID_6001|A50285BI|COM8";
    // The removal of COM7 carries the serial number of deviceB, and COM7 becomes the last port
    // name. Receivers of deviceOut therefore cannot rely on the serial number.
    QTest::newRow("removal reported with another device's values")
        << QList<Step>{interfaceIn(deviceA), portIn("COM7"), interfaceIn(deviceB), portIn("COM8"),
                       portOut("COM7")}
        << QStringList{"in|ABC123|COM7", "in|A50285BI|COM8", "out|A50285BI|COM7"}
        << "VID_0403&PID_6001|A50285BI|COM7";
    // Linux takes the port away before the device that carries it.
    QTest::newRow("port leaves before its device")
        << QList<Step>{interfaceIn(deviceA), portIn("ttyUSB0"), portOut("ttyUSB0"),
                       interfaceOut(deviceA)}
        << QStringList{"in|ABC123|ttyUSB0", "out|ABC123|ttyUSB0"}
        << "VID_1234&PID_5678|ABC123|ttyUSB0";
}

void tst_myUSB::notifications()
{
    QFETCH(QList<Step>, steps);
    QFETCH(QStringList, emissions);
    QFETCH(QString, remembered);

    // A new watcher for each row, so no id, serial number or port name carries over from the row
    // before.
    myUSB watcher;
    Recorder recorder(watcher);
    for (const Step &step : steps)
        watcher.handleNotification(step.event, step.type, step.name);

    QCOMPARE(recorder.emissions, emissions);
    // The :: is needed because the variable fetched above hides the function of the same name.
    QCOMPARE(::remembered(watcher), remembered);
}

QTEST_MAIN(tst_myUSB)
#include "tst_myusb.moc"
