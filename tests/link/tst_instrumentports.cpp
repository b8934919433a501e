/*
 * Drives the port list and the coordinator that opens its entries through scans, choices,
 * arrivals, removals and hang-ups. Apart from the plain model test, each test builds a Fixture,
 * fills the lister or feeds the USB watcher, and then checks three places: the rows of the model,
 * the event lines recorded from the link, and the frames that reached the pseudo-terminal. A port
 * counts as properly opened when its peer has received exactly one connect frame. Ports are named
 * by full path in some places and without /dev/ in others, so many expectations cut the first five
 * characters off a path.
 */
#include "commandframes.h"
#include "linkevents.h"
#include "messagelog.h"
#include "ptypeer.h"
#include "testportlister.h"

#include "link/instrumentlink.h"
#include "link/instrumentports.h"
#include "link/myusb.h"
#include "link/portlistmodel.h"

#include <QComboBox>
#include <QLoggingCategory>
#include <QSerialPort>
#include <QSignalSpy>
#include <QtTest>

// The one list of ports and the coordinator that opens them on the instrument link: port scans
// through the test's lister, arrivals and removals through the USB watcher, instruments on
// pseudo-terminals.
class tst_InstrumentPorts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Must run before the tests, because some of them compare debug lines, such as the port
        // listing, found in the message log.
        QLoggingCategory::setFilterRules(QStringLiteral("velmora.link.debug=true"));
    }

    void modelListsEachEntryOnce();
    void scanListsUsbPortsAndOpensTheFirst();
    void firstScanAfterStart();
    void refreshOpensNothingAgain();
    void laterViewSeesTheListAtOnce();
    void choosingInTwoViewsOpensOnce();
    void choosingAnotherEntrySwitchesPorts();
    void refreshRetriesTheChosenPort_data();
    void refreshRetriesTheChosenPort();
    void arrivalWhileNoPortIsOpen();
    void arrivalAndRemoval();
    void removalNamesThePort_data();
    void removalNamesThePort();
    void lostPortIsWithdrawnUnderEveryEntry_data();
    void lostPortIsWithdrawnUnderEveryEntry();
};

namespace {

// Split at '#', the second segment is the device id and the third, ABC123, is the serial number
// that shows up in the list entry.
const QString DeviceA =
    QStringLiteral("\\\\?\\USB#VID_1234&PID_5678#ABC123#{a5dcbf10-6530-11d2-901f-00c04fb951ed}");

// The coordinator, its link and an instrument. Members are destroyed in reverse: the link closes
// its port before the peer goes away.
struct Fixture
{
    // Declared first, so it exists before the link and the coordinator are built and is destroyed
    // after them.
    MessageLog log;
    // Tests change its ports between refreshes; the next scan sees what it holds at that moment.
    TestPortLister lister;
    PtyPeer peer;
    InstrumentLink link;
    // Holds a pointer to the link, so it has to be declared after it and is destroyed before it.
    InstrumentPorts ports{&link};
    // Records what the link reports as text: "opened" and "open failed" with the full path,
    // "closed" and "lost" with the name without /dev/.
    LinkEvents events{link};

    // Display texts in row order, so a comparison checks the order of the list as well as its
    // content.
    QStringList entries() const
    {
        QStringList texts;
        const PortListModel *model = ports.model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts.append(model->index(row).data().toString());
        return texts;
    }

    // The interface has to come first: the watcher remembers its serial number and attaches it to
    // the port arrival that follows. DeviceA with /dev/pts/4 ends up as the entry
    // ABC123(/dev/pts/4).
    void arrive(const QString &devicePath, const QString &port)
    {
        ports.watcher()->handleNotification(myUSB::Event::Arrival, myUSB::DeviceType::Interface,
                                            devicePath);
        ports.watcher()->handleNotification(myUSB::Event::Arrival, myUSB::DeviceType::Port, port);
    }
    // Sends no interface notification, so the watcher reports the removal with the serial number
    // it saw last, which may be another device's. The coordinator therefore has to find the entry
    // by its port.
    void remove(const QString &port)
    {
        ports.watcher()->handleNotification(myUSB::Event::Removal, myUSB::DeviceType::Port, port);
    }
};

// Reduces each received frame to its bytes, so a test can compare the whole list with the expected
// commands; a frame too many fails as surely as a missing one.
QList<QByteArray> framesOf(const PtyPeer &peer)
{
    QList<QByteArray> frames;
    for (const PtyPeer::Arrival &frame : peer.frames(command::FrameSize))
        frames.append(frame.bytes);
    return frames;
}

// Builds the text the model shows for a port: SIM1 on /dev/pts/4 gives SIM1(/dev/pts/4).
QString entry(const QString &serial, const PtyPeer &peer)
{
    return serial + QLatin1Char('(') + peer.slavePath() + QLatin1Char(')');
}

} // namespace

void tst_InstrumentPorts::modelListsEachEntryOnce()
{
    PortListModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    QVERIFY(model.add({QStringLiteral("A1B2C3"), QStringLiteral("/dev/ttyUSB0")}));
    // Refused because both serial number and port name match an entry. The next call names the
    // same port with no serial number and another spelling, which makes it a separate entry.
    QVERIFY(!model.add({QStringLiteral("A1B2C3"), QStringLiteral("/dev/ttyUSB0")}));
    QVERIFY(model.add({QString(), QStringLiteral("ttyUSB0")}));
    QVERIFY(model.add({QStringLiteral("X9"), QStringLiteral("COM7")}));

    // Four calls, three insertions: the refused duplicate must not announce a row.
    QCOMPARE(inserted.size(), 3);
    QCOMPARE(model.rowCount(), 3);
    const QModelIndex first = model.index(0);
    QCOMPARE(first.data().toString(), QStringLiteral("A1B2C3(/dev/ttyUSB0)"));
    QCOMPARE(first.data(PortListModel::SerialNumberRole).toString(), QStringLiteral("A1B2C3"));
    QCOMPARE(first.data(PortListModel::PortNameRole).toString(), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(model.index(1).data().toString(), QStringLiteral("(ttyUSB0)"));

    // The port is withdrawn under both of its entries, whichever way each names it.
    const QList<PortEntry> withdrawn = model.removePort(QStringLiteral("ttyUSB0"));
    // Both /dev/ttyUSB0 and ttyUSB0 match the name given; the entries come back in list order, and
    // COM7 stays.
    QCOMPARE(withdrawn.size(), 2);
    QCOMPARE(withdrawn.first().serialNumber, QStringLiteral("A1B2C3"));
    QCOMPARE(model.entries(), (QList<PortEntry>{{QStringLiteral("X9"), QStringLiteral("COM7")}}));
    // Removing a port that is not listed returns an empty list and leaves the rows alone.
    QVERIFY(model.removePort(QStringLiteral("COM3")).isEmpty());
    QCOMPARE(model.rowCount(), 1);
}

void tst_InstrumentPorts::scanListsUsbPortsAndOpensTheFirst()
{
    Fixture f;
    PtyPeer second;
    PortDescription console;
    // Has no vendor or product id, so the scan logs it with those fields empty but does not list
    // it.
    console.portName = QStringLiteral("ttyS9");
    console.description = QStringLiteral("console");
    f.lister.ports.append(console);
    // The ids are logged in hexadecimal without padding: 0x0483 appears as 483.
    f.lister.addUsbPort(f.peer.slavePath(), QStringLiteral("SIM1"), 0x0483, 0x5740);
    f.lister.addUsbPort(second.slavePath(), QStringLiteral("SIM2"));
    QSignalSpy listed(&f.ports, &InstrumentPorts::portListed);

    f.ports.refresh();

    const QString path = f.peer.slavePath();
    // Covers the heading, the console and the first USB port, 15 lines in all. The block of the
    // second port follows in the log but is not compared.
    const QStringList expected{"Available serial ports:",
                               "Port: ttyS9",
                               "SerialNumber: ",
                               "Description: console",
                               "Manufacturer: ",
                               "Vendor ID: ",
                               "Product ID: ",
                               "-----------------------------------",
                               "Port: " + path,
                               "SerialNumber: SIM1",
                               "Description: USB serial",
                               "Manufacturer: Test",
                               "Vendor ID: 483",
                               "Product ID: 5740",
                               "-----------------------------------"};
    const qsizetype start = f.log.lines.indexOf(expected.first());
    QVERIFY(start >= 0);
    QCOMPARE(f.log.lines.mid(start, expected.size()), expected);
    QCOMPARE(f.entries(), (QStringList{entry("SIM1", f.peer), entry("SIM2", second)}));
    QCOMPARE(listed.size(), 2);
    QCOMPARE(listed.first(), (QList<QVariant>{"SIM1", path}));
    // The current row is the entry chosen, the open row the one whose port is really open. They
    // agree here and part when an opening fails.
    QCOMPARE(f.ports.currentRow(), 0);
    QCOMPARE(f.ports.openRow(), 0);

    QVERIFY(f.peer.waitForFrames(1, command::FrameSize, 3000));
    // Gives a second connect frame, or a start-up scan still pending, time to show before the
    // counts are checked.
    PtyPeer::pump(1300);
    QCOMPARE(framesOf(f.peer), QList<QByteArray>{command::connect()});
    // The second port is listed but must stay untouched, since just the first one found is opened.
    QCOMPARE(second.received(), QByteArray());
    // The scan stopped the start-up scan.
    QCOMPARE(f.log.lines.count(QStringLiteral("Available serial ports:")), 1);
}

void tst_InstrumentPorts::firstScanAfterStart()
{
    Fixture f;
    f.lister.addUsbPort(f.peer.slavePath(), QStringLiteral("SIM1"));

    // Nothing calls refresh here: the coordinator scans by itself after FirstScanDelayMs, and the
    // extra 3000 ms leave room for the opening and the connect frame.
    QVERIFY(f.peer.waitForFrames(1, command::FrameSize, InstrumentPorts::FirstScanDelayMs + 3000));
    QCOMPARE(f.entries(), QStringList{entry("SIM1", f.peer)});
    QCOMPARE(framesOf(f.peer), QList<QByteArray>{command::connect()});
    PtyPeer::pump(1300);
    QCOMPARE(f.log.lines.count(QStringLiteral("Available serial ports:")), 1);
}

void tst_InstrumentPorts::refreshOpensNothingAgain()
{
    Fixture f;
    f.lister.addUsbPort(f.peer.slavePath(), QStringLiteral("SIM1"));
    f.ports.refresh();
    QVERIFY(f.peer.waitForFrames(1, command::FrameSize, 3000));
    // Created after the first refresh, so it counts the announcements of the second one alone.
    QSignalSpy listed(&f.ports, &InstrumentPorts::portListed);

    f.ports.refresh();

    // A port found again is announced again, although its entry is already listed and its port
    // already open.
    QCOMPARE(listed.size(), 1);
    QCOMPARE(f.entries(), QStringList{entry("SIM1", f.peer)});
    PtyPeer::pump(700);
    QCOMPARE(framesOf(f.peer), QList<QByteArray>{command::connect()});
    QCOMPARE(f.events.lines, QStringList{"opened " + f.peer.slavePath()});
}

// A window created after the scan lists the port at once and shows it as the open one, without
// opening anything again.
void tst_InstrumentPorts::laterViewSeesTheListAtOnce()
{
    Fixture f;
    PtyPeer second;
    f.lister.addUsbPort(second.slavePath(), QStringLiteral("SIM2"));
    f.lister.addUsbPort(f.peer.slavePath(), QStringLiteral("SIM1"));
    f.ports.refresh();
    // Moves the open port from row 0 to row 1, so that a view which merely starts at its first row
    // would fail the checks below.
    f.ports.choose(1);
    QVERIFY(f.peer.waitForFrames(1, command::FrameSize, 3000));

    QComboBox view;
    view.setModel(f.ports.model());
    // A combo box given a filled model selects row 0 by itself; the open row has to be set
    // explicitly.
    view.setCurrentIndex(f.ports.openRow());

    QCOMPARE(view.count(), 2);
    QCOMPARE(view.currentText(), entry("SIM1", f.peer));
    PtyPeer::pump(700);
    QCOMPARE(framesOf(f.peer), QList<QByteArray>{command::connect()});
    // Switching by choice leaves no "closed" line for the port that was left, unlike a removal.
    QCOMPARE(f.events.lines,
             (QStringList{"opened " + second.slavePath(), "opened " + f.peer.slavePath()}));
}

void tst_InstrumentPorts::choosingInTwoViewsOpensOnce()
{
    Fixture f;
    PtyPeer second;
    f.lister.addUsbPort(second.slavePath(), QStringLiteral("SIM2"));
    f.lister.addUsbPort(f.peer.slavePath(), QStringLiteral("SIM1"));
    f.ports.refresh();
    QComboBox views[2];
    for (QComboBox &view : views) {
        view.setModel(f.ports.model());
        // The activated signal stands for a user's choice; setting the index from code does not
        // emit it, so views that follow the current row cannot trigger an opening.
        QObject::connect(&view, &QComboBox::activated, &f.ports, &InstrumentPorts::choose);
    }

    // The first choice switches from SIM2, opened by the refresh, to SIM1. The second asks for the
    // port already open and must change nothing.
    emit views[0].activated(1);
    emit views[1].activated(1);

    QVERIFY(f.peer.waitForFrames(1, command::FrameSize, 3000));
    PtyPeer::pump(700);
    QCOMPARE(framesOf(f.peer), QList<QByteArray>{command::connect()});
    QCOMPARE(f.events.lines.count("opened " + f.peer.slavePath()), 1);
}

void tst_InstrumentPorts::choosingAnotherEntrySwitchesPorts()
{
    Fixture f;
    PtyPeer second;
    f.lister.addUsbPort(f.peer.slavePath(), QStringLiteral("SIM1"));
    f.lister.addUsbPort(second.slavePath(), QStringLiteral("SIM2"));
    f.ports.refresh();
    QVERIFY(f.peer.waitForFrames(1, command::FrameSize, 3000));
    // Starts after the refresh, so the selection of row 0 is not counted and just the switch to
    // row 1 remains.
    QSignalSpy current(&f.ports, &InstrumentPorts::currentRowChanged);

    f.ports.choose(1);

    QCOMPARE(current.size(), 1);
    QCOMPARE(current.first().first().toInt(), 1);
    QCOMPARE(f.ports.openRow(), 1);
    QVERIFY(second.waitForFrames(1, command::FrameSize, 3000));
    QCOMPARE(framesOf(second), QList<QByteArray>{command::connect()});
    // The link reports its port without /dev/: for /dev/pts/4 the cut at 5 leaves pts/4.
    QCOMPARE(f.link.portName(), second.slavePath().mid(5));
}

void tst_InstrumentPorts::refreshRetriesTheChosenPort_data()
{
    QTest::addColumn<bool>("stillFound");
    QTest::newRow("the scan still finds it") << true;
    QTest::newRow("the scan no longer finds it") << false;
}

// The port is held by another program when it is listed; once that lets go, a refresh opens it
// if a scan still finds it.
void tst_InstrumentPorts::refreshRetriesTheChosenPort()
{
    QFETCH(bool, stillFound);
    Fixture f;
    const QString path = f.peer.slavePath();
    QSerialPort otherProgram(path);
    // While this QSerialPort holds the terminal, the link's own attempt to open it fails.
    QVERIFY(otherProgram.open(QIODevice::ReadWrite));
    f.lister.addUsbPort(path, QStringLiteral("SIM1"));
    f.ports.refresh();
    QCOMPARE(f.events.lines, QStringList{"open failed " + path});
    // A failed opening keeps the choice: row 0 stays current while the open row is -1. That
    // remembered choice is what the next refresh retries.
    QCOMPARE(f.ports.currentRow(), 0);
    QCOMPARE(f.ports.openRow(), -1);

    otherProgram.close();
    if (!stillFound)
        f.lister.ports.clear();
    f.ports.refresh();

    if (!stillFound) {
        PtyPeer::pump(700);
        // Still the single failure from before: a port the scan did not find is not even tried, so
        // no second "open failed" line appears.
        QCOMPARE(f.events.lines, QStringList{"open failed " + path});
        QCOMPARE(f.peer.received(), QByteArray());
        return;
    }
    QCOMPARE(f.events.lines, (QStringList{"open failed " + path, "opened " + path}));
    QCOMPARE(f.ports.openRow(), 0);
    QVERIFY(f.peer.waitForFrames(1, command::FrameSize, 3000));
    QCOMPARE(framesOf(f.peer), QList<QByteArray>{command::connect()});
}

// The port chosen would not open; a device plugged in meanwhile is opened.
void tst_InstrumentPorts::arrivalWhileNoPortIsOpen()
{
    Fixture f;
    // A path that cannot be opened leaves the entry listed and current, with no port open.
    f.lister.addUsbPort(QStringLiteral("/nonexistent/ttyVELMORA"), QStringLiteral("GONE"));
    f.ports.refresh();
    QVERIFY(!f.link.isOpen());

    f.arrive(DeviceA, f.peer.slavePath());

    QCOMPARE(f.entries(), (QStringList{"GONE(/nonexistent/ttyVELMORA)", entry("ABC123", f.peer)}));
    // The failed entry keeps row 0, so the arriving device is appended as row 1 and opened there.
    QCOMPARE(f.ports.openRow(), 1);
    QVERIFY(f.peer.waitForFrames(1, command::FrameSize, 3000));
    QCOMPARE(framesOf(f.peer), QList<QByteArray>{command::connect()});
}

// Two devices come and go, the kernel's way: the device, then its port; the port leaves first.
void tst_InstrumentPorts::arrivalAndRemoval()
{
    Fixture f;
    PtyPeer second;
    QSignalSpy current(&f.ports, &InstrumentPorts::currentRowChanged);

    f.arrive(DeviceA, f.peer.slavePath());
    f.arrive(QStringLiteral("\\\\?\\USB#VID_0403&PID_6001#A50285BI#{guid}"), second.slavePath());

    QCOMPARE(f.entries(), (QStringList{entry("ABC123", f.peer), entry("A50285BI", second)}));
    // The second arrival is listed but does not take over from the port already open.
    QCOMPARE(f.ports.openRow(), 0);
    QVERIFY(f.peer.waitForFrames(1, command::FrameSize, 3000));

    f.remove(f.peer.slavePath());

    QCOMPARE(f.entries(), QStringList{entry("A50285BI", second)});
    // The next listed device takes the place of the one removed.
    QCOMPARE(f.ports.openRow(), 0);
    QVERIFY(second.waitForFrames(1, command::FrameSize, 3000));
    QCOMPARE(framesOf(second), QList<QByteArray>{command::connect()});

    f.remove(second.slavePath());

    QCOMPARE(f.entries(), QStringList());
    QVERIFY(!f.link.isOpen());
    QCOMPARE(f.ports.currentRow(), -1);
    QCOMPARE(f.events.lines,
             (QStringList{"opened " + f.peer.slavePath(), "closed " + f.peer.slavePath().mid(5),
                          "opened " + second.slavePath(), "closed " + second.slavePath().mid(5)}));
    // One change for the first arrival, one for the handover and one for the last removal. The
    // handover is announced even though the row is 0 before and after, because the entry behind it
    // is different.
    QCOMPARE(current.size(), 3);
    QCOMPARE(current.last().first().toInt(), -1);
    PtyPeer::pump(700);
    QCOMPARE(framesOf(f.peer), QList<QByteArray>{command::connect()});
}

void tst_InstrumentPorts::removalNamesThePort_data()
{
    QTest::addColumn<QString>("snum");
    QTest::addColumn<QString>("com"); // %1 is the pseudo-terminal's number
    QTest::addColumn<bool>("samePort");
    QTest::newRow("as listed") << "SIM1"
                               << "/dev/pts/%1" << true;
    QTest::newRow("without /dev/") << "SIM1"
                                   << "pts/%1" << true;
    // The serial number does not match the entry, yet the port must still be closed: the port name
    // decides.
    QTest::newRow("another device's serial number") << "5&2A1C"
                                                    << "/dev/pts/%1" << true;
    // Puts a 9 before the number, so for /dev/pts/4 the removal names /dev/pts/94 and the open
    // port must be left alone.
    QTest::newRow("other port") << "SIM1"
                                << "/dev/pts/9%1" << false;
}

// However the removal names the open port, the port is closed and leaves the list.
void tst_InstrumentPorts::removalNamesThePort()
{
    QFETCH(QString, snum);
    QFETCH(QString, com);
    QFETCH(bool, samePort);
    Fixture f;
    const QString path = f.peer.slavePath();
    // The cut at 9 further down relies on this prefix being exactly nine characters long.
    QVERIFY(path.startsWith(QLatin1String("/dev/pts/")));
    f.lister.addUsbPort(path, QStringLiteral("SIM1"));
    f.ports.refresh();
    QVERIFY(f.peer.waitForFrames(1, command::FrameSize, 3000));

    // Emits the watcher's signal directly, bypassing its pairing of notifications, so that serial
    // number and port name can be combined freely.
    emit f.ports.watcher()->deviceOut(snum, com.arg(path.mid(9)));

    QCOMPARE(f.entries().size(), samePort ? 0 : 1);
    QCOMPARE(f.link.isOpen(), !samePort);
    QCOMPARE(f.events.lines.contains("closed " + path.mid(5)), samePort);
    QCOMPARE(f.ports.currentRow(), samePort ? -1 : 0);
}

void tst_InstrumentPorts::lostPortIsWithdrawnUnderEveryEntry_data()
{
    QTest::addColumn<bool>("anotherListed");
    QTest::newRow("alone") << false;
    QTest::newRow("another device listed") << true;
}

// The line hangs up without a removal: the port leaves the list under each entry it was listed
// with, and the next listed device takes over.
void tst_InstrumentPorts::lostPortIsWithdrawnUnderEveryEntry()
{
    QFETCH(bool, anotherListed);
    Fixture f;
    PtyPeer second;
    const QString path = f.peer.slavePath();
    f.lister.addUsbPort(path, QStringLiteral("SIM1"));
    if (anotherListed)
        f.lister.addUsbPort(second.slavePath(), QStringLiteral("SIM2"));
    f.ports.refresh();
    // The watcher names the same port without its serial number and without /dev/.
    emit f.ports.watcher()->deviceIn(QString(), path.mid(5));
    QVERIFY(f.peer.waitForFrames(1, command::FrameSize, 3000));
    // The arrival adds a second entry for the open port: SIM1(/dev/pts/4) and (pts/4) stand side
    // by side, plus SIM2 if it is listed.
    QCOMPARE(f.ports.model()->rowCount(), anotherListed ? 3 : 2);

    // Hangs up the line with no notification from the watcher, so the link itself has to notice
    // the loss.
    f.peer.closeMaster();

    QVERIFY(
        PtyPeer::waitUntil([&] { return f.events.lines.contains("lost " + path.mid(5)); }, 3000));
    if (!anotherListed) {
        QCOMPARE(f.entries(), QStringList());
        QCOMPARE(f.ports.currentRow(), -1);
        QVERIFY(!f.link.isOpen());
        return;
    }
    QCOMPARE(f.entries(), QStringList{entry("SIM2", second)});
    // Both entries of the lost port are gone, which moves SIM2 up to row 0, and it is opened
    // without a refresh.
    QCOMPARE(f.ports.openRow(), 0);
    QVERIFY(second.waitForFrames(1, command::FrameSize, 3000));
    QCOMPARE(framesOf(second), QList<QByteArray>{command::connect()});
}

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(tst_InstrumentPorts)
#include "tst_instrumentports.moc"
