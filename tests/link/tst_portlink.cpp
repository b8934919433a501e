#include "linkfixture.h"

#include "exchange/documentcontroller.h"
#include <QLoggingCategory>
#include <QSerialPort>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

// Finding, announcing, opening and losing the instrument's port, with real pseudo-terminals
// listed as USB serial ports.
class tst_PortLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QLoggingCategory::setFilterRules(QStringLiteral("velmora.link.debug=true"));
    }

    void scanLogsPortsAndOpensTheFirstUsbPort();
    void refreshAnnouncesAgainWithoutSecondEntry();
    void portWithoutSerialNumber();
    void failedOpeningWarnsAndLeavesPortClosed();
    void failedOpeningIsNeverCalledConnected();
    void twoWindowsReceiveEveryAnnouncementAndRecord();
    void removingTheOpenPortSwitchesToTheNextListed();
    void removalNamesThePort_data();
    void removalNamesThePort();
    void lineHungUpWithoutRemovalEvent_data();
    void lineHungUpWithoutRemovalEvent();
};

namespace {

bool portCountsAsOpen(LinkFixture &link, PtyPeer &peer)
{
    const qsizetype boxes = link.prompts.messages.size();
    peer.clearReceived();
    QMetaObject::invokeMethod(&link.window, "cmd_measure");
    if (link.prompts.messages.size() != boxes)
        return false;
    return peer.waitForFrames(1, command::FrameSize, 3000) &&
           peer.frames(command::FrameSize).constLast().bytes == command::measure();
}

} // namespace

void tst_PortLink::scanLogsPortsAndOpensTheFirstUsbPort()
{
    LinkFixture link;
    PortDescription console;
    console.portName = QStringLiteral("ttyS9");
    console.description = QStringLiteral("console");
    link.lister.ports.append(console);
    link.lister.addUsbPort(link.peer.slavePath(), QStringLiteral("SIM1"), 0x0483, 0x5740);
    QSignalSpy status(link.window.statusBar(), &QStatusBar::messageChanged);

    link.invoke("scanComs");

    const QString path = link.peer.slavePath();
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
    const qsizetype start = link.log.lines.indexOf(expected.first());
    QVERIFY(start >= 0);
    QCOMPARE(link.log.lines.mid(start, expected.size()), expected);
    QCOMPARE(status.first().first().toString(), QStringLiteral("设备连接:SIM1"));
    QCOMPARE(link.entries(link.selectors().first()), QStringList{"SIM1(" + path + ")"});

    // The first entry became current and its port was opened.
    QVERIFY(link.peer.waitForFrames(1, command::FrameSize, 3000));
    QCOMPARE(link.framesReceived(), QList<QByteArray>{command::connect()});
    // The scan stopped the start-up timer: no second scan a second later.
    PtyPeer::pump(1300);
    QCOMPARE(link.log.lines.count(QStringLiteral("Available serial ports:")), 1);
}

void tst_PortLink::refreshAnnouncesAgainWithoutSecondEntry()
{
    LinkFixture link;
    link.lister.addUsbPort(link.peer.slavePath(), QStringLiteral("SIM1"));
    link.invoke("scanComs");
    QVERIFY(link.peer.waitForFrames(1, command::FrameSize, 3000));
    link.window.statusBar()->clearMessage();

    link.invoke("scanComs");

    QCOMPARE(link.window.statusBar()->currentMessage(), QStringLiteral("设备连接:SIM1"));
    QCOMPARE(link.selectors().first()->count(), 1);
    // Nothing was reopened, so no second connect frame.
    PtyPeer::pump(700);
    QCOMPARE(link.framesReceived(), QList<QByteArray>{command::connect()});
}

void tst_PortLink::portWithoutSerialNumber()
{
    LinkFixture link;
    link.lister.addUsbPort(link.peer.slavePath(), QString());
    link.invoke("scanComs");

    QCOMPARE(link.entries(link.selectors().first()),
             QStringList{"(" + link.peer.slavePath() + ")"});
    QVERIFY(link.peer.waitForFrames(1, command::FrameSize, 3000));
    QCOMPARE(link.framesReceived(), QList<QByteArray>{command::connect()});
}

void tst_PortLink::failedOpeningWarnsAndLeavesPortClosed()
{
    LinkFixture link;
    QVERIFY(link.openAndConnect());
    const QString missing = QStringLiteral("/nonexistent/ttyVELMORA");

    link.openPort(missing);

    QCOMPARE(link.prompts.messages.size(), 1);
    const MessageRequest box = link.prompts.messages.first();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.parent, &link.window);
    QCOMPARE(box.title, QStringLiteral("错误"));
    // Which port, and the system's reason.
    QSerialPort probe(missing);
    QVERIFY(!probe.open(QIODevice::ReadWrite));
    QCOMPARE(box.text, "设备通讯端口打开失败！\n通讯端口 " + missing + "：" + probe.errorString());
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(link.statusLine(), "通讯端口未打开：" + missing);
    // The port that was open before is not reopened.
    QVERIFY(!portCountsAsOpen(link, link.peer));
    QCOMPARE(link.boxTexts().last(), QStringLiteral("错误/通讯端口未打开，无法测量！"));
}

// A device announced while its port fails to open is not reported as connected.
void tst_PortLink::failedOpeningIsNeverCalledConnected()
{
    LinkFixture link;
    link.lister.addUsbPort(QStringLiteral("/nonexistent/ttyVELMORA"), QStringLiteral("SIM1"));
    QSignalSpy status(link.window.statusBar(), &QStatusBar::messageChanged);

    link.invoke("scanComs");
    link.invoke("scanComs");

    QCOMPARE(link.prompts.messages.size(), 2);
    for (const QList<QVariant> &change : status)
        QVERIFY2(!change.first().toString().startsWith("设备连接:"),
                 qPrintable(change.first().toString()));
    QVERIFY(!link.window.statusBar()->currentMessage().startsWith("设备连接:"));
    QCOMPARE(link.statusLine(), QStringLiteral("通讯端口未打开：/nonexistent/ttyVELMORA"));
}

void tst_PortLink::twoWindowsReceiveEveryAnnouncementAndRecord()
{
    LinkFixture link;
    link.window.findChild<DocumentController *>()->newDocument();
    QCOMPARE(link.selectors().size(), 2);
    link.lister.addUsbPort(link.peer.slavePath(), QStringLiteral("SIM1"));
    link.invoke("scanComs");

    const QStringList entry{"SIM1(" + link.peer.slavePath() + ")"};
    for (QComboBox *selector : link.selectors())
        QCOMPARE(link.entries(selector), entry);
    // Each selector asked for the port; the second request reopened it.
    QVERIFY(link.peer.waitForFrames(2, command::FrameSize, 3000));
    QCOMPARE(link.framesReceived(), (QList<QByteArray>{command::connect(), command::connect()}));

    QVERIFY(link.peer.write(reply::measurement(862) + reply::measurement(455)));
    const QList<MdiChild *> windows = link.window.measurementArea().windows();
    QCOMPARE(windows.size(), 2);
    QVERIFY(PtyPeer::waitUntil(
        [&] {
            return windows.at(0)->session().readings().standardRows().size() == 2 &&
                   windows.at(1)->session().readings().standardRows().size() == 2;
        },
        3000));
}

void tst_PortLink::removingTheOpenPortSwitchesToTheNextListed()
{
    LinkFixture link;
    PtyPeer second;
    link.lister.addUsbPort(link.peer.slavePath(), QStringLiteral("SIM1"));
    link.lister.addUsbPort(second.slavePath(), QStringLiteral("SIM2"));
    link.invoke("scanComs");
    QVERIFY(link.peer.waitForFrames(1, command::FrameSize, 3000));
    link.peer.clearReceived();

    // Two requests wait when the device goes; they follow the line to the next device.
    link.invoke("cmd_measure");
    link.invoke("standard");
    link.removeDevice(QStringLiteral("SIM1"), link.peer.slavePath());

    QCOMPARE(link.entries(link.selectors().first()),
             QStringList{"SIM2(" + second.slavePath() + ")"});
    QVERIFY(second.waitForFrames(3, command::FrameSize, 3000));
    QCOMPARE(link.framesReceived(second),
             (QList<QByteArray>{command::measure(), command::standardise(), command::connect()}));
    QCOMPARE(link.peer.received(), QByteArray());
    QVERIFY(portCountsAsOpen(link, second));
}

void tst_PortLink::removalNamesThePort_data()
{
    QTest::addColumn<QString>("snum");
    QTest::addColumn<QString>("com"); // %1 is the pseudo-terminal's number
    QTest::addColumn<bool>("entryRemoved");
    QTest::addColumn<bool>("portClosed");
    QTest::newRow("as listed") << "SIM1"
                               << "/dev/pts/%1" << true << true;
    QTest::newRow("without /dev/") << "SIM1"
                                   << "pts/%1" << false << true;
    QTest::newRow("other serial text") << "5&2A1C"
                                       << "/dev/pts/%1" << false << true;
    QTest::newRow("other port") << "SIM1"
                                << "/dev/pts/9%1" << false << false;
}

void tst_PortLink::removalNamesThePort()
{
    QFETCH(QString, snum);
    QFETCH(QString, com);
    QFETCH(bool, entryRemoved);
    QFETCH(bool, portClosed);
    LinkFixture link;
    const QString path = link.peer.slavePath();
    QVERIFY(path.startsWith(QLatin1String("/dev/pts/")));
    link.lister.addUsbPort(path, QStringLiteral("SIM1"));
    link.invoke("scanComs");
    QVERIFY(link.peer.waitForFrames(1, command::FrameSize, 3000));

    link.removeDevice(snum, com.arg(path.mid(9)));

    QCOMPARE(link.selectors().first()->count(), entryRemoved ? 0 : 1);
    QCOMPARE(link.statusLine(), portClosed ? "设备已断开：" + path.mid(5) : QString());
    QCOMPARE(portCountsAsOpen(link, link.peer), !portClosed);
}

void tst_PortLink::lineHungUpWithoutRemovalEvent_data()
{
    QTest::addColumn<bool>("anotherListed");
    QTest::newRow("alone") << false;
    QTest::newRow("another device listed") << true;
}

void tst_PortLink::lineHungUpWithoutRemovalEvent()
{
    QFETCH(bool, anotherListed);
    LinkFixture link;
    PtyPeer second;
    link.lister.addUsbPort(link.peer.slavePath(), QStringLiteral("SIM1"));
    if (anotherListed)
        link.lister.addUsbPort(second.slavePath(), QStringLiteral("SIM2"));
    link.invoke("scanComs");
    QVERIFY(link.peer.waitForFrames(1, command::FrameSize, 3000));
    const QString entry = "SIM1(" + link.peer.slavePath() + ")";
    QVERIFY(link.entries(link.selectors().first()).contains(entry));

    link.peer.closeMaster();

    // Withdrawn as its removal would be.
    QVERIFY(PtyPeer::waitUntil(
        [&] { return !link.entries(link.selectors().first()).contains(entry); }, 3000));
    QVERIFY(link.prompts.messages.isEmpty());
    if (!anotherListed) {
        QCOMPARE(link.selectors().first()->count(), 0);
        // Said until a port is open again, also once a passing message has gone.
        QCOMPARE(link.statusLine(), "设备已断开：" + link.peer.slavePath().mid(5));
        link.window.statusBar()->showMessage(QStringLiteral("存储成功"), 100);
        PtyPeer::pump(400);
        QCOMPARE(link.window.statusBar()->currentMessage(), QString());
        QCOMPARE(link.statusLine(), "设备已断开：" + link.peer.slavePath().mid(5));
        // No longer counted as open: a request is refused instead of written into nothing.
        link.invoke("cmd_measure");
        QCOMPARE(link.boxTexts(), QStringList{"错误/通讯端口未打开，无法测量！"});
        PtyPeer other;
        link.openPort(other.slavePath());
        QCOMPARE(link.statusLine(), QString());
        return;
    }
    // The next listed device takes over, and a port is open again.
    QCOMPARE(link.statusLine(), QString());
    QCOMPARE(link.entries(link.selectors().first()),
             QStringList{"SIM2(" + second.slavePath() + ")"});
    QVERIFY(second.waitForFrames(1, command::FrameSize, 3000));
    QCOMPARE(link.framesReceived(second), QList<QByteArray>{command::connect()});
    QVERIFY(portCountsAsOpen(link, second));
}

QTEST_MAIN(tst_PortLink)
#include "tst_portlink.moc"
