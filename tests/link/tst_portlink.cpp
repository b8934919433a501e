#include "linkfixture.h"

#include <QLoggingCategory>
#include <QSerialPort>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

// Finding, announcing, opening and losing the instrument's port as the main window shows it: its
// measurement windows' selectors, its status bar and its boxes, with real pseudo-terminals listed
// as USB serial ports. The list and the openings themselves are tst_instrumentports's, the texts
// tst_linkstatus's.
class tst_PortLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Moves the standard paths to Qt's test locations before any window exists, so a run does
        // not touch the user's own files.
        QStandardPaths::setTestModeEnabled(true);
        QLoggingCategory::setFilterRules(QStringLiteral("velmora.link.debug=true"));
    }

    void refreshListsAnnouncesAndOpensOnce();
    void portWithoutSerialNumber();
    void failedOpeningWarnsAndLeavesPortClosed();
    void failedOpeningIsNeverCalledConnected();
    void twoWindowsShareOnePortAndOnlyReceivingWindowsRecord();
    void laterWindowShowsTheInstrumentOfTheOpenPort_data();
    void laterWindowShowsTheInstrumentOfTheOpenPort();
    void removingTheOpenPortSwitchesToTheNextListed();
};

namespace {

// "测量" in the active window reaches the instrument on peer, rather than a box.
bool portCountsAsOpen(LinkFixture &f, PtyPeer &peer)
{
    const qsizetype boxes = f.prompts.messages.size();
    peer.clearReceived();
    f.measure();
    if (f.prompts.messages.size() != boxes)
        return false;
    return peer.waitForFrames(1, command::FrameSize, 3000) &&
           peer.frames(command::FrameSize).constLast().bytes == command::measure();
}

QStringList shownMessages(const QSignalSpy &changes)
{
    QStringList shown;
    for (const QList<QVariant> &change : changes) {
        if (!change.at(0).toString().isEmpty())
            shown.append(change.at(0).toString());
    }
    return shown;
}

int standardRows(const MdiChild *window)
{
    return int(window->session().readings().standardRows().size());
}

} // namespace

// "刷新" lists the USB port, not the console, makes it current and opens it; pressed again it
// says the device is connected once more, and neither lists nor opens it a second time.
void tst_PortLink::refreshListsAnnouncesAndOpensOnce()
{
    LinkFixture f;
    PortDescription console;
    console.portName = QStringLiteral("ttyS9");
    console.description = QStringLiteral("console");
    f.lister.ports.append(console);
    f.lister.addUsbPort(f.peer.slavePath(), QStringLiteral("SIM1"));
    QSignalSpy status(f.window.statusBar(), &QStatusBar::messageChanged);

    f.scan();

    const QString entry = "SIM1(" + f.peer.slavePath() + ")";
    QComboBox *selector = f.selectors().first();
    QCOMPARE(f.entries(selector), QStringList{entry});
    QCOMPARE(selector->currentIndex(), 0);
    QCOMPARE(shownMessages(status), QStringList{"设备连接:SIM1"});
    QVERIFY(f.peer.waitForFrames(1, command::FrameSize, 3000));

    f.window.statusBar()->clearMessage();
    f.scan();

    QCOMPARE(f.window.statusBar()->currentMessage(), QStringLiteral("设备连接:SIM1"));
    QCOMPARE(f.entries(selector), QStringList{entry});
    PtyPeer::pump(700);
    QCOMPARE(f.framesReceived(), QList<QByteArray>{command::connect()});
    QVERIFY(f.prompts.messages.isEmpty());
}

void tst_PortLink::portWithoutSerialNumber()
{
    LinkFixture f;
    f.lister.addUsbPort(f.peer.slavePath(), QString());
    f.scan();

    QCOMPARE(f.entries(f.selectors().first()), QStringList{"(" + f.peer.slavePath() + ")"});
    QVERIFY(f.peer.waitForFrames(1, command::FrameSize, 3000));
    QCOMPARE(f.framesReceived(), QList<QByteArray>{command::connect()});
}

void tst_PortLink::failedOpeningWarnsAndLeavesPortClosed()
{
    LinkFixture f;
    QVERIFY(f.openAndConnect());
    const QString missing = QStringLiteral("/nonexistent/ttyVELMORA");

    f.openPort(missing);

    QCOMPARE(f.prompts.messages.size(), 1);
    const MessageRequest box = f.prompts.messages.first();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.parent, &f.window);
    QCOMPARE(box.title, QStringLiteral("错误"));
    // Which port, and the system's reason.
    QSerialPort probe(missing);
    QVERIFY(!probe.open(QIODevice::ReadWrite));
    QCOMPARE(box.text, "设备通讯端口打开失败！\n通讯端口 " + missing + "：" + probe.errorString());
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(f.statusLine(), "通讯端口未打开：" + missing);
    // The port that was open before is not open any more.
    QVERIFY(!portCountsAsOpen(f, f.peer));
    QCOMPARE(f.boxTexts().last(), QStringLiteral("错误/通讯端口未打开，无法测量！"));
}

// A device listed while its port fails to open is not reported as connected, neither when it is
// listed nor when "刷新" tries its port again.
void tst_PortLink::failedOpeningIsNeverCalledConnected()
{
    LinkFixture f;
    f.lister.addUsbPort(QStringLiteral("/nonexistent/ttyVELMORA"), QStringLiteral("SIM1"));
    QSignalSpy status(f.window.statusBar(), &QStatusBar::messageChanged);

    f.scan();
    f.scan();

    QCOMPARE(f.prompts.messages.size(), 2);
    for (const MessageRequest &request : f.prompts.messages)
        QCOMPARE(request.parent, &f.window);
    for (const QString &shown : shownMessages(status))
        QVERIFY2(!shown.startsWith("设备连接:"), qPrintable(shown));
    QCOMPARE(f.statusLine(), QStringLiteral("通讯端口未打开：/nonexistent/ttyVELMORA"));
}

// Both windows' selectors are views of the one list: the port is opened once, whichever selector
// asks, and the other follows the choice. A reading goes into every window that receives, a new
// window included, and into no other.
void tst_PortLink::twoWindowsShareOnePortAndOnlyReceivingWindowsRecord()
{
    LinkFixture f;
    PtyPeer second;
    MdiChild *first = f.windows().first();
    MdiChild *later = f.newWindow();
    QCOMPARE(f.windows().size(), 2);
    QVERIFY(later->session().isReceiving());
    f.lister.addUsbPort(f.peer.slavePath(), QStringLiteral("SIM1"));
    f.lister.addUsbPort(second.slavePath(), QStringLiteral("SIM2"));
    QSignalSpy status(f.window.statusBar(), &QStatusBar::messageChanged);

    f.scan();

    const QStringList entries{"SIM1(" + f.peer.slavePath() + ")",
                              "SIM2(" + second.slavePath() + ")"};
    for (QComboBox *selector : f.selectors()) {
        QCOMPARE(f.entries(selector), entries);
        QCOMPARE(selector->currentIndex(), 0);
    }
    QCOMPARE(shownMessages(status), QStringList{"设备连接:SIM1"});
    QVERIFY(f.peer.waitForFrames(1, command::FrameSize, 3000));

    f.choose(first, 1);
    f.choose(later, 1);

    QVERIFY(second.waitForFrames(1, command::FrameSize, 3000));
    PtyPeer::pump(700);
    QCOMPARE(f.framesReceived(), QList<QByteArray>{command::connect()});
    QCOMPARE(f.framesReceived(second), QList<QByteArray>{command::connect()});
    for (QComboBox *selector : f.selectors())
        QCOMPARE(selector->currentIndex(), 1);

    QVERIFY(second.write(reply::measurement(862) + reply::measurement(455)));
    QVERIFY(PtyPeer::waitUntil([&] { return standardRows(first) == 2 && standardRows(later) == 2; },
                               3000));

    f.setReceiving(first, false);
    QVERIFY(second.write(reply::measurement(300)));

    QVERIFY(PtyPeer::waitUntil([&] { return standardRows(later) == 3; }, 3000));
    PtyPeer::pump(300);
    QCOMPARE(standardRows(first), 2);
    QVERIFY(f.prompts.messages.isEmpty());
}

void tst_PortLink::laterWindowShowsTheInstrumentOfTheOpenPort_data()
{
    QTest::addColumn<QString>("then"); // what happens to the port after the announcement
    QTest::addColumn<bool>("shown");
    QTest::newRow("still open") << "" << true;
    QTest::newRow("another port opened") << "other" << false;
    QTest::newRow("another port failed to open") << "missing" << false;
    QTest::newRow("the device removed") << "removed" << false;
}

// A window opened later shows the instrument that announced itself on the port open now, and
// none once that port has been left, whether or not another opened in its place.
void tst_PortLink::laterWindowShowsTheInstrumentOfTheOpenPort()
{
    QFETCH(QString, then);
    QFETCH(bool, shown);
    LinkFixture f;
    PtyPeer other;
    QVERIFY(f.openAndConnect());
    QSignalSpy announced(&f.firstSession(), &MeasurementSession::instrumentChanged);
    QVERIFY(f.peer.write(reply::productInfo("SN0042", "GM-60 Pro", 0x3C)));
    QVERIFY(PtyPeer::waitUntil([&] { return announced.size() == 1; }, 3000));

    if (then == "other")
        f.openPort(other.slavePath());
    else if (then == "missing")
        f.openPort(QStringLiteral("/nonexistent/ttyVELMORA"));
    else if (then == "removed")
        f.removeDevice(QString(), f.peer.slavePath());
    MdiChild *later = f.newWindow();

    const InstrumentInfo expected =
        shown ? InstrumentInfo::announced("GM-60 Pro", "SN0042", 60) : InstrumentInfo();
    QCOMPARE(later->session().readings().instrument(), expected);
    // The window that took the instrument's readings keeps the instrument, for its report.
    QCOMPARE(f.firstSession().readings().instrument(),
             InstrumentInfo::announced("GM-60 Pro", "SN0042", 60));
}

void tst_PortLink::removingTheOpenPortSwitchesToTheNextListed()
{
    LinkFixture f;
    PtyPeer second;
    f.lister.addUsbPort(f.peer.slavePath(), QStringLiteral("SIM1"));
    f.lister.addUsbPort(second.slavePath(), QStringLiteral("SIM2"));
    f.scan();
    QVERIFY(f.peer.waitForFrames(1, command::FrameSize, 3000));
    f.peer.clearReceived();

    // Two requests wait when the device goes; they follow the line to the next device.
    f.measure();
    f.standardise();
    f.removeDevice(QStringLiteral("SIM1"), f.peer.slavePath());

    QComboBox *selector = f.selectors().first();
    QCOMPARE(f.entries(selector), QStringList{"SIM2(" + second.slavePath() + ")"});
    QCOMPARE(selector->currentIndex(), 0);
    QVERIFY(second.waitForFrames(3, command::FrameSize, 3000));
    QCOMPARE(f.framesReceived(second),
             (QList<QByteArray>{command::measure(), command::standardise(), command::connect()}));
    QCOMPARE(f.peer.received(), QByteArray());
    QVERIFY(portCountsAsOpen(f, second));
    QCOMPARE(f.statusLine(), QString());
    QVERIFY(f.prompts.messages.isEmpty());
}

QTEST_MAIN(tst_PortLink)
#include "tst_portlink.moc"
