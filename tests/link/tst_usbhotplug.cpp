#include "app/mainwindow.h"
#include "exchange/documentcontroller.h"
#include "link/myusb.h"
#include "ptypeer.h"
#include "scriptedprompts.h"
#include "testportlister.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QtTest>

// A device plugged in and pulled out while the program runs, from the watcher's notifications
// to the port selectors and the instrument's line, on a pseudo-terminal.
class tst_UsbHotplug : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void arrivalOpensAndRemovalCloses();
};

namespace {

QStringList entries(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

const QByteArray connectFrame = QByteArray::fromHex("55c0c00b0000000000dd7f");
constexpr int frameSize = 11;

} // namespace

void tst_UsbHotplug::arrivalOpensAndRemovalCloses()
{
    // No port is present at start-up, so only the watcher announces one.
    TestPortLister noPorts;
    ScriptedPrompts prompts;
    PtyPeer instrument;
    QVERIFY2(instrument.isOpen(), qPrintable(instrument.errorString()));
    MainWindow window;
    window.findChild<DocumentController *>()->newDocument();
    auto *watcher = window.findChild<myUSB *>();
    QVERIFY(watcher);
    const QList<QComboBox *> selectors =
        window.findChildren<QComboBox *>(QStringLiteral("comboBox"));
    QCOMPARE(selectors.size(), 2);
    QSignalSpy status(window.statusBar(), &QStatusBar::messageChanged);

    // The device first, then its port: the order in which the kernel announces them.
    const QString port = instrument.slavePath();
    watcher->handleNotification(
        myUSB::Event::Arrival, myUSB::DeviceType::Interface,
        "\\\\?\\USB#VID_1234&PID_5678#ABC123#{a5dcbf10-6530-11d2-901f-00c04fb951ed}");
    watcher->handleNotification(myUSB::Event::Arrival, myUSB::DeviceType::Port, port);

    const QString entry = "ABC123(" + port + ")";
    for (const QComboBox *selector : selectors)
        QCOMPARE(entries(selector), QStringList{entry});
    QVERIFY(!status.isEmpty());
    QCOMPARE(status.first().first().toString(), QStringLiteral("设备连接:ABC123"));
    // Opened by each selector in turn: the line carries the connect frame of both openings.
    QVERIFY(instrument.waitForFrames(2, frameSize, 3000));
    QCOMPARE(instrument.frames(frameSize).at(0).bytes, connectFrame);
    QCOMPARE(instrument.frames(frameSize).at(1).bytes, connectFrame);
    QVERIFY(prompts.messages.isEmpty());

    // The port leaves before the device that carries it.
    watcher->handleNotification(myUSB::Event::Removal, myUSB::DeviceType::Port, port);
    watcher->handleNotification(
        myUSB::Event::Removal, myUSB::DeviceType::Interface,
        "\\\\?\\USB#VID_1234&PID_5678#ABC123#{a5dcbf10-6530-11d2-901f-00c04fb951ed}");

    for (const QComboBox *selector : selectors)
        QCOMPARE(entries(selector), QStringList{});
    // Closed: a measure request finds no line to write to and says so, and nothing more
    // reaches the instrument.
    instrument.clearReceived();
    QMetaObject::invokeMethod(&window, "cmd_measure");
    QCOMPARE(prompts.messages.size(), 1);
    QCOMPARE(prompts.messages.first().text, QStringLiteral("通讯端口未打开，无法测量！"));
    PtyPeer::pump(700);
    QCOMPARE(instrument.received(), QByteArray());
}

QTEST_MAIN(tst_UsbHotplug)
#include "tst_usbhotplug.moc"
