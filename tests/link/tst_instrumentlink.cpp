#include "commandframes.h"
#include "linkevents.h"
#include "messagelog.h"
#include "ptypeer.h"
#include "replyframes.h"

#include "link/instrumentlink.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QProcess>
#include <QSerialPort>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

// The instrument link alone, without any window, against an instrument peer on a real serial
// line.
class tst_InstrumentLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("velmora.link.debug=true"));
    }

    void openingConnectsOnce_data();
    void openingConnectsOnce();
    void connectFrameGoesToTheLastOpening();
    void requestFrames_data();
    void requestFrames();
    void replies_data();
    void replies();
    void acceptLimitAndSpacing();
    void heartbeatAnswerOvertakesWaitingFrames();
    void requestRefusedWhilePortClosed_data() { requestFrames_data(); }
    void requestRefusedWhilePortClosed();
    void closingKeepsWaitingFramesForTheNextOpening();
    void fullQueueRefusesSilentlyWhilePortClosed();
    void openFailure_data();
    void openFailure();
    void openWithoutPermission();
    void lostWhenThePeerHangsUp();
    void spacingAfterAStall_data();
    void spacingAfterAStall();
    void receiverHoldingABox();
};

namespace {

// The link and its instrument. Members are destroyed in reverse: the link closes its port before
// the peer goes away.
struct Fixture
{
    MessageLog log;
    PtyPeer peer;
    InstrumentLink link;
    LinkEvents events{link};

    // Opens the peer's line and waits for the connect frame; then forgets it and the opening.
    bool openAndConnect()
    {
        link.openPort(peer.slavePath());
        if (!peer.waitForFrames(1, command::FrameSize, 3000))
            return false;
        const bool connected = frames() == QList<QByteArray>{command::connect()};
        peer.clearReceived();
        events.lines.clear();
        return connected;
    }

    QList<QByteArray> frames() const
    {
        QList<QByteArray> bytes;
        for (const PtyPeer::Arrival &frame : peer.frames(command::FrameSize))
            bytes.append(frame.bytes);
        return bytes;
    }

    // The peer's line as the port names it: pts/7 for /dev/pts/7.
    QString systemName() const { return peer.slavePath().mid(5); }
};

void request(InstrumentLink &link, InstrumentLink::Command command)
{
    if (command == InstrumentLink::Command::Measure)
        link.measure();
    else
        link.standardise();
}

// The peer stamps a frame when its event loop, the link's own, gets to read it: on a busy
// machine a few milliseconds after the link wrote it, which can shorten the next gap by as much.
// Frames sent on the ticks of a timer that catches up after a stall arrive tens of milliseconds
// apart.
constexpr int StampJitterMs = 5;

// Arrival gaps shorter than the link's spacing, as text.
QString closeArrivals(const QList<PtyPeer::Arrival> &frames)
{
    QStringList close;
    for (qsizetype i = 1; i < frames.size(); ++i) {
        const qint64 gap = frames.at(i).at - frames.at(i - 1).at;
        if (gap < InstrumentLink::SendSpacingMs - StampJitterMs)
            close.append(QStringLiteral("frame %1 after %2 ms").arg(i).arg(gap));
    }
    return close.join(QStringLiteral("; "));
}

const char *const OpenPortOption = "--open-port";

// The child's part of openWithoutPermission: open the port and print why it failed.
int openPortAndReport(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    InstrumentLink link;
    QString reason;
    QObject::connect(
        &link, &InstrumentLink::portOpenFailed,
        [&](const QString &, QSerialPort::SerialPortError, const QString &text) { reason = text; });
    link.openPort(QString::fromLocal8Bit(argv[2]));
    QTextStream(stdout) << reason << '\x1f';
    return 0;
}

} // namespace

void tst_InstrumentLink::openingConnectsOnce_data()
{
    QTest::addColumn<bool>("bySystemName");
    QTest::newRow("the same path again") << false;
    QTest::newRow("the same port by its system name") << true;
}

// Every window's selector may ask for the port; only the first asking connects.
void tst_InstrumentLink::openingConnectsOnce()
{
    QFETCH(bool, bySystemName);
    Fixture f;
    QVERIFY2(f.peer.isOpen(), qPrintable(f.peer.errorString()));
    const QString path = f.peer.slavePath();

    f.link.openPort(path);
    QVERIFY(f.link.isOpen());
    QCOMPARE(f.link.portName(), f.systemName());
    f.link.openPort(bySystemName ? f.systemName() : path);

    QVERIFY(f.peer.waitForFrames(1, command::FrameSize, 3000));
    PtyPeer::pump(700);
    QCOMPARE(f.frames(), QList<QByteArray>{command::connect()});
    QCOMPARE(f.events.lines, QStringList{"opened " + path});
    QVERIFY(f.link.isOpen());
}

// A second port opened before the first one's connect frame left: only the second connects.
void tst_InstrumentLink::connectFrameGoesToTheLastOpening()
{
    Fixture f;
    PtyPeer first;
    f.link.openPort(first.slavePath());
    f.link.measure();

    f.link.openPort(f.peer.slavePath());

    QVERIFY(f.peer.waitForFrames(2, command::FrameSize, 3000));
    PtyPeer::pump(700);
    QCOMPARE(f.frames(), (QList<QByteArray>{command::measure(), command::connect()}));
    QCOMPARE(first.received(), QByteArray());
}

void tst_InstrumentLink::requestFrames_data()
{
    QTest::addColumn<InstrumentLink::Command>("command");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<QString>("refused");
    QTest::newRow("measure") << InstrumentLink::Command::Measure << command::measure()
                             << "send cmd: 193"
                             << "refused measure";
    QTest::newRow("standardise") << InstrumentLink::Command::Standardise << command::standardise()
                                 << "send cmd: 194"
                                 << "refused standardise";
}

void tst_InstrumentLink::requestFrames()
{
    QFETCH(InstrumentLink::Command, command);
    QFETCH(QByteArray, frame);
    QFETCH(QString, logged);
    Fixture f;
    QVERIFY(f.openAndConnect());

    request(f.link, command);

    QVERIFY(f.peer.waitForFrames(1, command::FrameSize, 3000));
    QCOMPARE(f.frames(), QList<QByteArray>{frame});
    QCOMPARE(f.log.matching(QStringLiteral("send cmd: ")).last(), logged);
    QCOMPARE(f.events.lines, QStringList());
}

void tst_InstrumentLink::replies_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("heartbeats");

    const QString reading862 = QStringLiteral("reading S1|2024/05/17 09:03:07|60°|25|862");
    const QByteArray saveOk = reply::frame(0xD4, QByteArray(2, '\0') + "SaveOK");
    QTest::newRow("heartbeat answered, reading told")
        << reply::heartbeat() + reply::measurement(862) << QStringList{reading862} << 1;
    QTest::newRow("reading with its own values")
        << reply::measurement("光泽A", QByteArray::fromHex("241231235959"), 20, 23, 1000)
        << QStringList{"reading 光泽A|2024/12/31 23:59:59|20°|23|1000"} << 0;
    QTest::newRow("product information") << reply::productInfo("SN0042", "GM-60 Pro", 0x3C)
                                         << QStringList{"product GM-60 Pro|SN0042|60"} << 0;
    QTest::newRow("standardisation succeeded")
        << reply::standardisation(0x01) << QStringList{"standardised"} << 0;
    QTest::newRow("standardisation failed")
        << reply::standardisation(0x10) << QStringList{"not standardised"} << 0;
    QTest::newRow("standardisation result 0") << reply::standardisation(0x00) << QStringList() << 0;
    QTest::newRow("calibration confirmed")
        << reply::calibration(0x01) << QStringList{"calibrated"} << 0;
    QTest::newRow("both markers") << reply::frame(0xD4, QByteArray(2, '\0') + "ReadOKSaveOK")
                                  << QStringList{"ReadOK", "SaveOK"} << 0;
    QTest::newRow("told in arrival order")
        << reply::measurement(1) + reply::standardisation(0x01) + reply::heartbeat() +
               reply::productInfo("SN0042", "GM-60 Pro", 0x3C) + saveOk + reply::measurement(2)
        << QStringList{"reading S1|2024/05/17 09:03:07|60°|25|1", "standardised",
                       "product GM-60 Pro|SN0042|60", "SaveOK",
                       "reading S1|2024/05/17 09:03:07|60°|25|2"}
        << 1;
}

void tst_InstrumentLink::replies()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, events);
    QFETCH(int, heartbeats);
    Fixture f;
    QVERIFY(f.openAndConnect());

    QVERIFY(f.peer.write(bytes));

    QVERIFY(PtyPeer::waitUntil([&] { return f.events.lines.size() >= events.size(); }, 3000));
    if (heartbeats > 0)
        QVERIFY(f.peer.waitForFrames(heartbeats, command::FrameSize, 3000));
    PtyPeer::pump(400);
    QCOMPARE(f.events.lines, events);
    QCOMPARE(f.frames(), QList<QByteArray>(heartbeats, command::heartbeatAnswer()));
    QCOMPARE(f.log.matching(QStringLiteral("heartbeat response...")).size(), heartbeats);
}

void tst_InstrumentLink::acceptLimitAndSpacing()
{
    Fixture f;
    QVERIFY(f.openAndConnect());

    // The connect frame has just gone, so all of these wait.
    for (int i = 0; i < 7; ++i)
        f.link.measure();
    QCOMPARE(f.log.matching(QStringLiteral("skip send")),
             QStringList{QStringLiteral("skip send 193")});
    QCOMPARE(f.log.matching(QStringLiteral("send cmd cnt: ")).mid(1),
             (QStringList{"send cmd cnt: 0", "send cmd cnt: 1", "send cmd cnt: 2",
                          "send cmd cnt: 3", "send cmd cnt: 4", "send cmd cnt: 5"}));

    QVERIFY(f.peer.waitForFrames(6, command::FrameSize, 5000));
    PtyPeer::pump(700);
    QCOMPARE(f.frames(), QList<QByteArray>(6, command::measure()));
    QCOMPARE(closeArrivals(f.peer.frames(command::FrameSize)), QString());
    QCOMPARE(f.events.lines, QStringList());
}

void tst_InstrumentLink::heartbeatAnswerOvertakesWaitingFrames()
{
    Fixture f;
    QVERIFY(f.openAndConnect());

    for (int i = 0; i < 6; ++i)
        f.link.measure();
    // Two heartbeats before the next frame leaves: the answer waiting answers both.
    QVERIFY(f.peer.write(reply::heartbeat()));
    QVERIFY(PtyPeer::waitUntil(
        [&] { return f.log.matching(QStringLiteral("heartbeat response...")).size() == 1; }, 3000));
    QVERIFY(f.peer.write(reply::heartbeat()));
    QVERIFY(PtyPeer::waitUntil(
        [&] { return f.log.matching(QStringLiteral("heartbeat response...")).size() == 2; }, 3000));

    QVERIFY(f.peer.waitForFrames(7, command::FrameSize, 6000));
    PtyPeer::pump(700);
    const QList<QByteArray> frames = f.frames();
    QCOMPARE(frames.count(command::measure()), 6);
    // A frame leaving between the two heartbeats would have taken the first answer with it.
    const int answers = int(frames.count(command::heartbeatAnswer()));
    QCOMPARE(f.log.matching(QStringLiteral("heartbeat answer already waiting")).size(),
             2 - answers);
    // Appended at the tail it would leave last; at the head it leaves next.
    QVERIFY(frames.indexOf(command::heartbeatAnswer()) < 6);
    QVERIFY(f.log.matching(QStringLiteral("skip send")).isEmpty());
}

void tst_InstrumentLink::requestRefusedWhilePortClosed()
{
    QFETCH(InstrumentLink::Command, command);
    QFETCH(QString, refused);
    Fixture f;

    request(f.link, command);
    request(f.link, command);

    QCOMPARE(f.events.lines, QStringList(2, refused));
    // Refused commands are not kept for a later opening.
    QVERIFY(f.openAndConnect());
    PtyPeer::pump(700);
    QCOMPARE(f.peer.received(), QByteArray());
}

// Frames waiting when the port closes leave first once a port is open again, as they always did.
void tst_InstrumentLink::closingKeepsWaitingFramesForTheNextOpening()
{
    Fixture f;
    QVERIFY(f.openAndConnect());
    for (int i = 0; i < 3; ++i)
        f.link.measure();

    f.link.closePort();
    QVERIFY(!f.link.isOpen());
    QCOMPARE(f.events.lines, QStringList{"closed " + f.systemName()});
    PtyPeer::pump(700);
    QCOMPARE(f.peer.received(), QByteArray());

    f.link.openPort(f.peer.slavePath());
    QVERIFY(f.peer.waitForFrames(4, command::FrameSize, 5000));
    QCOMPARE(f.frames(), (QList<QByteArray>{command::measure(), command::measure(),
                                            command::measure(), command::connect()}));
}

void tst_InstrumentLink::fullQueueRefusesSilentlyWhilePortClosed()
{
    Fixture f;
    QVERIFY(f.openAndConnect());
    for (int i = 0; i < 6; ++i)
        f.link.measure();
    f.link.closePort();

    f.link.standardise();

    QCOMPARE(f.events.lines, QStringList{"closed " + f.systemName()});
    QCOMPARE(f.log.matching(QStringLiteral("skip send")),
             QStringList{QStringLiteral("skip send 194")});
}

void tst_InstrumentLink::openFailure_data()
{
    QTest::addColumn<bool>("held");    // by another program; else the port does not exist
    QTest::addColumn<QString>("text"); // %1 the port, %2 the system's reason
    QTest::newRow("no such port") << false << QStringLiteral("通讯端口 %1：%2");
    QTest::newRow("in use") << true
                            << QStringLiteral("通讯端口 %1 正被其他程序占用（%2）。\n"
                                              "请关闭该程序，然后点击“刷新”。");
}

// The port that was open before is closed, not kept; the failure names the port, the system's
// reason and what to do.
void tst_InstrumentLink::openFailure()
{
    QFETCH(bool, held);
    QFETCH(QString, text);
    Fixture f;
    PtyPeer other;
    const QString path = held ? f.peer.slavePath() : QStringLiteral("/nonexistent/ttyVELMORA");
    QSerialPort otherProgram(f.peer.slavePath());
    if (held)
        QVERIFY(otherProgram.open(QIODevice::ReadWrite));
    f.link.openPort(other.slavePath());
    QVERIFY(f.link.isOpen());
    QSignalSpy failures(&f.link, &InstrumentLink::portOpenFailed);

    f.link.openPort(path);

    QSerialPort probe(path);
    QVERIFY(!probe.open(QIODevice::ReadWrite));
    QCOMPARE(failures.size(), 1);
    QCOMPARE(failures.first().at(0).toString(), path);
    QCOMPARE(failures.first().at(1).value<QSerialPort::SerialPortError>(), probe.error());
    QCOMPARE(failures.first().at(2).toString(), text.arg(path, probe.errorString()));
    QVERIFY(!f.link.isOpen());
    QCOMPARE(f.events.lines, (QStringList{"opened " + other.slavePath(), "open failed " + path}));
    QCOMPARE(f.log.matching(QStringLiteral("opening ")),
             QStringList{"opening " + path + " failed: " + probe.errorString()});
}

// Root may open anything, so the opening is left to an unprivileged child; anyone else is simply
// refused a device node without rights for them.
void tst_InstrumentLink::openWithoutPermission()
{
    constexpr uid_t NobodyId = 65534;
    PtyPeer peer;
    QVERIFY2(peer.isOpen(), qPrintable(peer.errorString()));
    const QString path = peer.slavePath();
    QString reason;
    if (::geteuid() == 0) {
        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({QString::fromLatin1(OpenPortOption), path});
        child.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(NobodyId) != 0 || ::setuid(NobodyId) != 0)
                ::_exit(3);
        });
        child.start();
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        QVERIFY2(out.endsWith(QLatin1Char('\x1f')), qPrintable(out));
        reason = out.chopped(1);
    } else {
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0) == 0);
        InstrumentLink link;
        QSignalSpy failures(&link, &InstrumentLink::portOpenFailed);
        link.openPort(path);
        QCOMPARE(failures.size(), 1);
        reason = failures.first().at(2).toString();
    }
    QVERIFY2(reason.startsWith("没有打开通讯端口 " + path + " 的权限（") &&
                 reason.endsWith("）。\n请在终端运行 sudo usermod -aG dialout $USER，"
                                 "然后注销并重新登录，再点击“刷新”。"),
             qPrintable(reason));
}

void tst_InstrumentLink::lostWhenThePeerHangsUp()
{
    Fixture f;
    QVERIFY(f.openAndConnect());

    f.peer.closeMaster();

    QVERIFY(PtyPeer::waitUntil([&] { return !f.events.lines.isEmpty(); }, 3000));
    QCOMPARE(f.events.lines, QStringList{"lost " + f.systemName()});
    QVERIFY(!f.link.isOpen());
    QCOMPARE(f.log.matching(QStringLiteral("port ")),
             QStringList{"port " + f.systemName() + " lost"});
    // No longer counted as open: a request is refused instead of written into nothing.
    f.link.measure();
    QCOMPARE(f.events.lines.last(), QStringLiteral("refused measure"));
}

void tst_InstrumentLink::spacingAfterAStall_data()
{
    QTest::addColumn<int>("stallAfterMs"); // from the first frame's arrival
    QTest::newRow("at once") << 0;
    QTest::newRow("halfway to the next frame") << 150;
    QTest::newRow("just before the next frame") << 290;
}

// The event loop stands still for a second while frames wait; they still leave apart.
void tst_InstrumentLink::spacingAfterAStall()
{
    QFETCH(int, stallAfterMs);
    Fixture f;
    QVERIFY(f.openAndConnect());
    for (int i = 0; i < 5; ++i)
        f.link.measure();

    QVERIFY(f.peer.waitForFrames(1, command::FrameSize, 3000));
    bool stalled = false;
    QTimer::singleShot(stallAfterMs, [&] {
        QThread::msleep(1000);
        stalled = true;
    });
    QVERIFY(f.peer.waitForFrames(5, command::FrameSize, 6000));

    QVERIFY(stalled);
    QCOMPARE(f.frames(), QList<QByteArray>(5, command::measure()));
    QCOMPARE(closeArrivals(f.peer.frames(command::FrameSize)), QString());
}

// A receiver of the standardisation result holds a box open for ten seconds while the instrument
// sends a heartbeat and a reading every second: every heartbeat is answered and every reading
// told, in order, while the box is open.
void tst_InstrumentLink::receiverHoldingABox()
{
    constexpr int BoxMs = 10000;
    constexpr int Beats = 10;
    Fixture f;
    QVERIFY(f.openAndConnect());

    int beats = 0;
    QTimer instrument;
    instrument.setTimerType(Qt::PreciseTimer);
    const auto beat = [&] {
        f.peer.write(reply::heartbeat() + reply::measurement(ushort(100 + beats)));
        if (++beats == Beats)
            instrument.stop();
    };
    QObject::connect(&instrument, &QTimer::timeout, beat);
    bool boxOpen = false;
    QList<ushort> toldDuringBox;
    qint64 boxClosedAt = 0;
    QObject::connect(&f.link, &InstrumentLink::readingReceived,
                     [&](const wire::MeasurementRecord &reading) {
                         if (boxOpen)
                             toldDuringBox.append(reading.gloss);
                     });
    QObject::connect(&f.link, &InstrumentLink::standardisationFinished, [&] {
        boxOpen = true;
        beat();
        instrument.start(1000);
        QEventLoop box;
        QTimer::singleShot(BoxMs, Qt::PreciseTimer, &box, &QEventLoop::quit);
        box.exec();
        boxOpen = false;
        boxClosedAt = f.peer.elapsed();
    });

    // The result and a reading in one burst: the reading is told while the box is open.
    QVERIFY(f.peer.write(reply::standardisation(0x01) + reply::measurement(99)));
    QVERIFY(PtyPeer::waitUntil([&] { return boxClosedAt > 0; }, BoxMs + 5000));

    QList<ushort> expected{99};
    for (int i = 0; i < Beats; ++i)
        expected.append(ushort(100 + i));
    QCOMPARE(toldDuringBox, expected);
    int answeredDuringBox = 0;
    for (const PtyPeer::Arrival &frame : f.peer.frames(command::FrameSize)) {
        QCOMPARE(frame.bytes, command::heartbeatAnswer());
        if (frame.at <= boxClosedAt)
            ++answeredDuringBox;
    }
    QCOMPARE(answeredDuringBox, Beats);
}

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], OpenPortOption) == 0)
        return openPortAndReport(argc, argv);
    QCoreApplication app(argc, argv);
    tst_InstrumentLink suite;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&suite, argc, argv);
}

#include "tst_instrumentlink.moc"
