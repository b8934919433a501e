#include "linkfixture.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

// A device plugged in and pulled out while the program runs, from the watcher's notifications
// to the port selectors of two measurement windows and the instrument's line, on a
// pseudo-terminal.
class tst_UsbHotplug : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void arrivalOpensOnceAndRemovalCloses();
};

namespace {

const QString Device =
    QStringLiteral("\\\\?\\USB#VID_1234&PID_5678#ABC123#{a5dcbf10-6530-11d2-901f-00c04fb951ed}");

int standardRows(const MdiChild *window)
{
    return int(window->session().readings().standardRows().size());
}

} // namespace

void tst_UsbHotplug::arrivalOpensOnceAndRemovalCloses()
{
    // No port is present at start-up, so only the watcher announces one.
    LinkFixture f;
    QVERIFY2(f.peer.isOpen(), qPrintable(f.peer.errorString()));
    MdiChild *first = f.windows().first();
    MdiChild *later = f.newWindow();
    // The first window no longer takes readings; the new one does, as every new window does.
    f.setReceiving(first, false);
    myUSB *watcher = f.ports().watcher();
    QSignalSpy status(f.window.statusBar(), &QStatusBar::messageChanged);

    // The device first, then its port: the order in which the kernel announces them.
    const QString port = f.peer.slavePath();
    watcher->handleNotification(myUSB::Event::Arrival, myUSB::DeviceType::Interface, Device);
    watcher->handleNotification(myUSB::Event::Arrival, myUSB::DeviceType::Port, port);

    const QString entry = "ABC123(" + port + ")";
    for (const QComboBox *selector : f.selectors()) {
        QCOMPARE(f.entries(selector), QStringList{entry});
        QCOMPARE(selector->currentIndex(), 0);
    }
    QVERIFY(!status.isEmpty());
    QCOMPARE(status.first().first().toString(), QStringLiteral("设备连接:ABC123"));
    // Opened once for both windows: one connect frame on the line.
    QVERIFY(f.peer.waitForFrames(1, command::FrameSize, 3000));
    PtyPeer::pump(700);
    QCOMPARE(f.framesReceived(), QList<QByteArray>{command::connect()});

    QVERIFY(f.peer.write(reply::measurement(862)));
    QVERIFY(PtyPeer::waitUntil([&] { return standardRows(later) == 1; }, 3000));
    PtyPeer::pump(300);
    QCOMPARE(standardRows(first), 0);
    QVERIFY(f.prompts.messages.isEmpty());

    // The port leaves before the device that carries it.
    watcher->handleNotification(myUSB::Event::Removal, myUSB::DeviceType::Port, port);
    watcher->handleNotification(myUSB::Event::Removal, myUSB::DeviceType::Interface, Device);

    for (const QComboBox *selector : f.selectors())
        QCOMPARE(f.entries(selector), QStringList{});
    QCOMPARE(f.statusLine(), "设备已断开：" + port.mid(5));
    // Closed: "测量" finds no line to write to and says so, and nothing more reaches the
    // instrument.
    f.peer.clearReceived();
    f.measure();
    QCOMPARE(f.boxTexts(), QStringList{"错误/通讯端口未打开，无法测量！"});
    QCOMPARE(f.prompts.messages.first().parent, &f.window);
    PtyPeer::pump(700);
    QCOMPARE(f.peer.received(), QByteArray());
}

QTEST_MAIN(tst_UsbHotplug)
#include "tst_usbhotplug.moc"
