/*
 * Drives a real main window against a pseudo-terminal peer and checks which command frames reach
 * the line, in what order and how far apart. Requests go in through the window's slots, wait in a
 * queue and leave one by one on a send timer. Each test builds its own LinkFixture, so no queue or
 * log carries over. Most first call openAndConnect, which consumes the connect frame, so that
 * later counts cover only the frames under test. Results are read from the peer's received bytes,
 * the captured log and the scripted message boxes.
 */
#include "linkfixture.h"

#include <QLoggingCategory>
#include <QStandardPaths>
#include <QtTest>

// The command channel as the instrument sees it: frames arriving on a real serial line.
class tst_CommandChannel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Keeps settings and data files of the test run apart from the user's own.
        QStandardPaths::setTestModeEnabled(true);
        // Debug output of this category is switched on because the tests match logged texts such
        // as "send cmd: ".
        QLoggingCategory::setFilterRules(QStringLiteral("velmora.link.debug=true"));
    }

    void connectFrameFirstAfterOpening();
    void requestFrames_data();
    void requestFrames();
    void oneFramePerTickAndSeventhDropped();
    void heartbeatAnswerOvertakesWaitingFrames();
    void framesQueuedBeforeClosingGoFirstAfterReopening();
    // Shares the rows of requestFrames: that test reads the frame and logged columns, this one the
    // refused column.
    void requestWithoutOpenPortWarns_data() { requestFrames_data(); }
    void requestWithoutOpenPortWarns();
    void fullQueueRefusesSilentlyWhilePortClosed();
};

void tst_CommandChannel::connectFrameFirstAfterOpening()
{
    LinkFixture link;
    QVERIFY2(link.peer.isOpen(), qPrintable(link.peer.errorString()));
    // Taken before the port opens, so the measured delay cannot come out shorter than the real
    // one.
    const qint64 opened = link.peer.elapsed();
    link.openPort(link.peer.slavePath());

    QVERIFY(link.peer.waitForFrames(1, command::FrameSize, 3000));
    const QList<PtyPeer::Arrival> frames = link.peer.frames(command::FrameSize);
    QCOMPARE(frames.first().bytes, command::connect());
    // The first frame waits for the first tick of the send timer.
    QVERIFY2(frames.first().at - opened >= 250,
             qPrintable(QString::number(frames.first().at - opened)));
    // The pseudo-terminal refuses DTR; that is no failed opening.
    QVERIFY(link.prompts.messages.isEmpty());
    // The logged count is the number of frames already waiting when one is queued, so the first
    // shows 0.
    QCOMPARE(link.log.matching(QStringLiteral("send cmd cnt: ")),
             QStringList{QStringLiteral("send cmd cnt: 0")});
    // The number is the frame's type byte in decimal: 0xC0 is 192, 0xC1 is 193 and 0xC2 is 194.
    QCOMPARE(link.log.matching(QStringLiteral("send cmd: ")), QStringList{"send cmd: 192"});
}

void tst_CommandChannel::requestFrames_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<QString>("refused"); // the box while no port is open
    QTest::newRow("measure") << QByteArray("cmd_measure") << command::measure() << "193"
                             << "通讯端口未打开，无法测量！";
    QTest::newRow("standardise") << QByteArray("standard") << command::standardise() << "194"
                                 << "通讯端口未打开，无法定标！";
}

void tst_CommandChannel::requestFrames()
{
    QFETCH(QByteArray, slot);
    QFETCH(QByteArray, frame);
    QFETCH(QString, logged);
    LinkFixture link;
    QVERIFY(link.openAndConnect());

    link.invoke(slot.constData());
    QVERIFY(link.peer.waitForFrames(1, command::FrameSize, 3000));
    QCOMPARE(link.framesReceived(), QList<QByteArray>{frame});
    // The connect frame logged its own line earlier, so only the last one belongs to this request.
    QCOMPARE(link.log.matching(QStringLiteral("send cmd: ")).last(), "send cmd: " + logged);
}

void tst_CommandChannel::oneFramePerTickAndSeventhDropped()
{
    LinkFixture link;
    QVERIFY(link.openAndConnect());

    // The loop never returns to the event loop, so no timer tick can take a frame out in between.
    // Six requests fill the queue and the seventh is refused.
    for (int i = 0; i < 7; ++i)
        link.invoke("cmd_measure");
    QCOMPARE(link.log.matching(QStringLiteral("skip send")),
             QStringList{QStringLiteral("skip send 193")});
    // mid(1) leaves out the connect frame's line. The six accepted requests then find 0 to 5
    // frames ahead of them.
    QCOMPARE(link.log.matching(QStringLiteral("send cmd cnt: ")).mid(1),
             (QStringList{"send cmd cnt: 0", "send cmd cnt: 1", "send cmd cnt: 2",
                          "send cmd cnt: 3", "send cmd cnt: 4", "send cmd cnt: 5"}));

    QVERIFY(link.peer.waitForFrames(6, command::FrameSize, 5000));
    // Two more ticks pass in 700 ms, enough for a wrongly kept seventh frame to arrive and be
    // counted.
    PtyPeer::pump(700);
    const QList<PtyPeer::Arrival> frames = link.peer.frames(command::FrameSize);
    QCOMPARE(frames.size(), 6);
    for (int i = 0; i < frames.size(); ++i) {
        QCOMPARE(frames.at(i).bytes, command::measure());
        // One frame per 300 ms tick, never two in one.
        if (i > 0)
            QVERIFY2(frames.at(i).at - frames.at(i - 1).at >= 200,
                     qPrintable(QString::number(frames.at(i).at - frames.at(i - 1).at)));
    }
}

void tst_CommandChannel::heartbeatAnswerOvertakesWaitingFrames()
{
    LinkFixture link;
    QVERIFY(link.openAndConnect());

    for (int i = 0; i < 6; ++i)
        link.invoke("cmd_measure");
    // Two heartbeats before the next tick: the answer waiting answers both.
    QVERIFY(link.peer.write(reply::heartbeat()));
    // Waiting for the log line makes sure the first heartbeat has been handled before the second
    // is written.
    QVERIFY(PtyPeer::waitUntil(
        [&] { return link.log.matching(QStringLiteral("heartbeat response...")).size() == 1; },
        3000));
    QVERIFY(link.peer.write(reply::heartbeat()));
    QVERIFY(PtyPeer::waitUntil(
        [&] { return link.log.matching(QStringLiteral("heartbeat response...")).size() == 2; },
        3000));

    // Six requests plus at least one answer; the pump afterwards lets a second answer arrive, if
    // there is one.
    QVERIFY(link.peer.waitForFrames(7, command::FrameSize, 6000));
    PtyPeer::pump(700);
    const QList<QByteArray> frames = link.framesReceived();
    QCOMPARE(frames.count(command::measure()), 6);
    // A tick between the two heartbeats would have sent the first answer already.
    const int answers = int(frames.count(command::heartbeatAnswer()));
    QCOMPARE(link.log.matching(QStringLiteral("heartbeat answer already waiting")).size(),
             2 - answers);
    // Appended at the tail it would leave last; at the head it leaves with the next tick.
    QVERIFY(frames.indexOf(command::heartbeatAnswer()) < 6);
    // The answer must not be turned away, nor cost a request its place, although six requests were
    // queued before it.
    QVERIFY(link.log.matching(QStringLiteral("skip send")).isEmpty());
}

void tst_CommandChannel::framesQueuedBeforeClosingGoFirstAfterReopening()
{
    LinkFixture link;
    QVERIFY(link.openAndConnect());

    for (int i = 0; i < 3; ++i)
        link.invoke("cmd_measure");
    link.removeDevice(QString(), link.peer.slavePath());
    // The three requests are still queued when the port closes. Two tick lengths of silence show
    // that nothing is sent while it stays closed.
    PtyPeer::pump(700);
    QCOMPARE(link.peer.received(), QByteArray());

    link.openPort(link.peer.slavePath());
    QVERIFY(link.peer.waitForFrames(4, command::FrameSize, 5000));
    // Reopening queues its connect frame behind what was kept, so connect arrives fourth.
    QCOMPARE(link.framesReceived(), (QList<QByteArray>{command::measure(), command::measure(),
                                                       command::measure(), command::connect()}));
    QVERIFY(link.prompts.messages.isEmpty());
}

// The box says what is wrong: no port is open, whatever device may be plugged in.
void tst_CommandChannel::requestWithoutOpenPortWarns()
{
    QFETCH(QByteArray, slot);
    QFETCH(QString, refused);
    LinkFixture link;
    link.invoke(slot.constData());
    // The second call shows that every refusal raises its own box, not just the first.
    link.invoke(slot.constData());

    QCOMPARE(link.prompts.messages.size(), 2);
    for (const MessageRequest &request : link.prompts.messages) {
        QCOMPARE(request.icon, QMessageBox::Warning);
        QCOMPARE(request.parent, &link.window);
        QCOMPARE(request.title, QStringLiteral("错误"));
        QCOMPARE(request.text, refused);
        QCOMPARE(request.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
    // Refused commands are not kept for a later opening.
    QVERIFY(link.openAndConnect());
    // openAndConnect already fails if a kept command goes out ahead of the connect frame; the wait
    // catches one that would follow it.
    PtyPeer::pump(700);
    QCOMPARE(link.peer.received(), QByteArray());
}

void tst_CommandChannel::fullQueueRefusesSilentlyWhilePortClosed()
{
    LinkFixture link;
    QVERIFY(link.openAndConnect());
    for (int i = 0; i < 6; ++i)
        link.invoke("cmd_measure");
    link.removeDevice(QString(), link.peer.slavePath());

    // The full queue is noticed before the closed port, so this request is only logged as skipped,
    // by its type 194. With room in the queue it would raise the warning box instead.
    link.invoke("standard");
    QVERIFY(link.prompts.messages.isEmpty());
    QCOMPARE(link.log.matching(QStringLiteral("skip send")),
             QStringList{QStringLiteral("skip send 194")});
}

// The fixture holds a main window, so the test needs the widget application that this macro sets
// up. The moc include below is needed because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_CommandChannel)
#include "tst_commandchannel.moc"
