/*
 * Exercises the routes by which a device change can reach a myUSB watcher on Linux. One test opens
 * the udev monitor directly, one registers a watcher and reads the line it logs, one pushes
 * window-system events through the native filter, and one drives the port poll by hand. The poll
 * reads its ports from a NamedPorts object whose list is changed between two readings, so no
 * hardware has to come or go. The log test collects text in a global list, which it clears before
 * use.
 */
#include "link/myusb.h"
#include "link/portlister.h"
#include "link/portpollsource.h"
#include "link/udevsource.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QtTest>

// The Linux side of the watcher: the uevent monitor, the native event filter, and the polled
// port list for machines where no monitor can be had.
class tst_HotplugSources : public QObject
{
    Q_OBJECT

private slots:
    void monitorOpensOnTheRightChannel();
    void watcherLogsItsSource();
    void filterPassesEveryEventOn_data();
    void filterPassesEveryEventOn();
    void pollReportsChanges_data();
    void pollReportsChanges();
};

namespace {

// Registers itself as the port lister for as long as it lives, so it must be built before, and
// destroyed after, the objects that ask for ports.
class NamedPorts : public PortLister
{
public:
    NamedPorts() { PortLister::install(this); }
    ~NamedPorts() override { PortLister::install(nullptr); }

    // Built afresh from names on every call, so a changed list shows at the next reading. Only
    // portName is filled in; the other fields keep their defaults.
    QList<PortDescription> availablePorts() const override
    {
        QList<PortDescription> ports;
        for (const QString &name : names) {
            PortDescription port;
            port.portName = name;
            ports.append(port);
        }
        return ports;
    }

    QStringList names;
};

// Global because a Qt message handler is a plain function pointer and cannot capture a local list.
QStringList messages;

void collect(QtMsgType, const QMessageLogContext &, const QString &text)
{
    messages.append(text);
}

} // namespace

void tst_HotplugSources::monitorOpensOnTheRightChannel()
{
    // Without the daemon its channel stays silent, so only the kernel's will do.
    const QString expected =
        QFile::exists(QStringLiteral("/run/udev/control")) ? QStringLiteral("udev") : "kernel";

    std::unique_ptr<UdevSource> source(UdevSource::open(nullptr));

    // Must come before the next line: on null it ends the test instead of calling sourceName()
    // through a null pointer.
    QVERIFY(source);
    QCOMPARE(source->sourceName(), expected);
}

void tst_HotplugSources::watcherLogsItsSource()
{
    // The line is a diagnostic, quiet unless its category is switched on.
    QLoggingCategory::setFilterRules(QStringLiteral("velmora.usb.info=true"));
    myUSB watcher;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    watcher.registerDeviceNotifications(0);
    // Put back before the first check, because a failing QCOMPARE returns at once and would leave
    // collect() installed for later tests.
    qInstallMessageHandler(previous);

    // The machine decides which kind is created, so both are counted: the sum must be 1, which
    // rules out none at all as well as a monitor and a poll side by side.
    const qsizetype sources = watcher.findChildren<UdevSource *>().size() +
                              watcher.findChildren<PortPollSource *>().size();
    QCOMPARE(sources, 1);
    const QStringList lines = messages.filter(QStringLiteral("USB hot-plug:"));
    QCOMPARE(lines.size(), 1);
    if (const auto *source = watcher.findChild<UdevSource *>())
        QVERIFY2(lines.first().contains(source->sourceName()), qPrintable(lines.first()));
    else
        QVERIFY2(lines.first().contains(QStringLiteral("polling")), qPrintable(lines.first()));
}

void tst_HotplugSources::filterPassesEveryEventOn_data()
{
    QTest::addColumn<QByteArray>("eventType");
    QTest::addColumn<bool>("nullMessage");

    // Four types, each with a null and a non-null message, give eight rows. The empty type is one
    // of them.
    for (const char *type :
         {"xcb_generic_event_t", "windows_generic_MSG", "windows_dispatcher_MSG", ""}) {
        QTest::addRow("%s, null message", type) << QByteArray(type) << true;
        QTest::addRow("%s, zeroed message", type) << QByteArray(type) << false;
    }
}

// Window-system events carry no device changes here: each one goes on untouched, whatever
// its type, and the message is never read.
void tst_HotplugSources::filterPassesEveryEventOn()
{
    QFETCH(QByteArray, eventType);
    QFETCH(bool, nullMessage);

    myUSB watcher;
    // Gives the watcher an id, a serial number and a port name to remember, so an event wrongly
    // taken for a device change would show as an altered value below.
    watcher.handleNotification(
        myUSB::Event::Arrival, myUSB::DeviceType::Interface,
        "\\\\?\\USB#VID_1234&PID_5678#ABC123#{a5dcbf10-6530-11d2-901f-00c04fb951ed}");
    watcher.handleNotification(myUSB::Event::Arrival, myUSB::DeviceType::Port, "ttyUSB0");
    // The spies are attached after the two arrivals above, since the port arrival itself emits
    // deviceIn and would be counted.
    QSignalSpy arrivals(&watcher, &myUSB::deviceIn);
    QSignalSpy removals(&watcher, &myUSB::deviceOut);
    quint64 zeroes[8] = {};
    // A value the filter has no reason to write, so that any store through the pointer is noticed.
    qintptr result = 42;

    // False tells Qt to go on handling the event; true would swallow it.
    QVERIFY(!watcher.nativeEventFilter(eventType, nullMessage ? nullptr : zeroes, &result));

    QCOMPARE(result, qintptr(42));
    QCOMPARE(arrivals.size() + removals.size(), 0);
    QCOMPARE(watcher.lastDeviceId, QStringLiteral("VID_1234&PID_5678"));
    QCOMPARE(watcher.lastSerialNumber, QStringLiteral("ABC123"));
    QCOMPARE(watcher.lastPortName, QStringLiteral("ttyUSB0"));
}

void tst_HotplugSources::pollReportsChanges_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("notifications");

    QTest::newRow("ports present at start are not reported")
        << QStringList{"ttyS0", "ttyUSB0"} << QStringList{"ttyS0", "ttyUSB0"} << QStringList{};
    QTest::newRow("arrival") << QStringList{"ttyS0"} << QStringList{"ttyS0", "ttyUSB0"}
                             << QStringList{"arrival ttyUSB0"};
    QTest::newRow("removal") << QStringList{"ttyS0", "ttyACM0"} << QStringList{"ttyS0"}
                             << QStringList{"removal ttyACM0"};
    // Also fixes the order within one reading: removals are reported before arrivals.
    QTest::newRow("swap between two readings")
        << QStringList{"ttyUSB0", "ttyUSB1"} << QStringList{"ttyUSB1", "ttyACM0"}
        << QStringList{"removal ttyUSB0", "arrival ttyACM0"};
    QTest::newRow("order of the list does not matter")
        << QStringList{"ttyUSB0", "ttyUSB1"} << QStringList{"ttyUSB1", "ttyUSB0"} << QStringList{};
}

void tst_HotplugSources::pollReportsChanges()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QStringList, notifications);

    NamedPorts lister;
    lister.names = before;
    // Must be built while the lister still holds the old list. The rows expect differences from
    // that list at the first poll(), so the starting state is read here.
    PortPollSource source(nullptr);
    QStringList reported;
    connect(&source, &PortPollSource::notified,
            [&](myUSB::Event event, myUSB::DeviceType type, const QString &name) {
                // Inside the lambda a failing QCOMPARE leaves only the lambda: the test is marked
                // failed, and the entry is missing from reported.
                QCOMPARE(type, myUSB::DeviceType::Port);
                reported.append((event == myUSB::Event::Arrival ? "arrival " : "removal ") + name);
            });

    lister.names = after;
    source.poll();
    QCOMPARE(reported, notifications);

    // What was reported is known now: a second reading of the same list is quiet.
    reported.clear();
    source.poll();
    QCOMPARE(reported, QStringList{});
}

QTEST_MAIN(tst_HotplugSources)
#include "tst_hotplugsources.moc"
