#include "linkfixture.h"

#include "link/replyreader.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QtTest>

#include <random>

// Replies written by an instrument peer on a real serial line, and what the main window makes of
// them: rows in its measurement windows, messages in its status bar, boxes over it. What the link
// tells of each reply is tst_instrumentlink's, the texts told for it tst_linkstatus's.
class tst_ReplyParser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QLoggingCategory::setFilterRules(QStringLiteral("velmora.link.debug=true"));
    }

    void replies_data();
    void replies();
    void decodedValuesReachTheWindows();
    void streamShowsRowsWhileItRuns();
    void garbageThenFramesFiledWithBoundedBuffer();
    void heartbeatFloodLetsMeasureThrough();
    void resultBoxWhileBytesArriveReportsEachResultOnce();
    void heartbeatBehindABoxAnsweredAcrossReopening();
    void quietByDefault();
};

namespace {

// The glosses the first window filed, in the order it filed them.
QList<ushort> glossValues(const MeasurementSession &session)
{
    QList<ushort> values;
    for (const Reading &reading : session.readings().standardRows())
        values.append(ushort(reading.gloss().value_or(0)));
    return values;
}

// QStatusBar also emits messageChanged with an empty text when a message is cleared. Those are
// left out, so only what the user could read is compared.
QStringList shownMessages(const QSignalSpy &changes)
{
    QStringList shown;
    for (const QList<QVariant> &change : changes) {
        if (!change.at(0).toString().isEmpty())
            shown.append(change.at(0).toString());
    }
    return shown;
}

QTableView *standardTable(MainWindow &window)
{
    return window.findChild<QTableView *>(QStringLiteral("tableWidget"));
}

} // namespace

void tst_ReplyParser::replies_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks"); // written with a pause of 300 ms between
    QTest::addColumn<QList<ushort>>("records");
    QTest::addColumn<int>("heartbeats");
    QTest::addColumn<QStringList>("status");
    QTest::addColumn<QStringList>("boxes");

    const QByteArray measurementOf862 = reply::measurement(862);
    QTest::newRow("heartbeat and measurement")
        << QList<QByteArray>{reply::heartbeat() + measurementOf862} << QList<ushort>{862} << 1
        << QStringList() << QStringList();
    QTest::newRow("three measurements")
        << QList<QByteArray>{reply::measurement(1) + reply::measurement(2) + reply::measurement(3)}
        << QList<ushort>{1, 2, 3} << 0 << QStringList() << QStringList();
    QTest::newRow("stray first byte is skipped")
        << QList<QByteArray>{QByteArray(1, '\0') + measurementOf862} << QList<ushort>{862} << 0
        << QStringList() << QStringList();
    QTest::newRow("frame split by a pause is joined")
        << QList<QByteArray>{measurementOf862.left(15),
                             measurementOf862.mid(15) + reply::measurement(500)}
        << QList<ushort>{862, 500} << 0 << QStringList() << QStringList();
    QTest::newRow("discard frame drops the rest of its burst")
        << QList<QByteArray>{reply::discard() + measurementOf862, reply::measurement(500)}
        << QList<ushort>{500} << 0 << QStringList() << QStringList();
    QTest::newRow("standardisation succeeded")
        << QList<QByteArray>{reply::standardisation(0x01)} << QList<ushort>() << 0
        << QStringList{"定标成功"} << QStringList{"信息/定标成功！"};
}

void tst_ReplyParser::replies()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QList<ushort>, records);
    QFETCH(int, heartbeats);
    QFETCH(QStringList, status);
    QFETCH(QStringList, boxes);

    LinkFixture f;
    QVERIFY(f.openAndConnect());
    QSignalSpy recordSpy(&f.firstSession(), &MeasurementSession::readingFiled);
    QSignalSpy statusSpy(f.window.statusBar(), &QStatusBar::messageChanged);

    for (const QByteArray &chunk : chunks) {
        QVERIFY(f.peer.write(chunk));
        PtyPeer::pump(300);
    }
    QVERIFY(PtyPeer::waitUntil([&] { return recordSpy.size() >= records.size(); }, 3000));
    if (heartbeats > 0)
        QVERIFY(f.peer.waitForFrames(heartbeats, command::FrameSize, 3000));
    PtyPeer::pump(200);

    QCOMPARE(glossValues(f.firstSession()), records);
    QCOMPARE(f.log.matching(QStringLiteral("heartbeat response...")).size(), heartbeats);
    QCOMPARE(f.framesReceived(), QList<QByteArray>(heartbeats, command::heartbeatAnswer()));
    QCOMPARE(shownMessages(statusSpy), status);
    QCOMPARE(f.boxTexts(), boxes);
    for (const MessageRequest &request : f.prompts.messages) {
        QCOMPARE(request.icon, QMessageBox::Information);
        QCOMPARE(request.parent, &f.window);
        QCOMPARE(request.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
}

void tst_ReplyParser::decodedValuesReachTheWindows()
{
    LinkFixture f;
    QVERIFY(f.openAndConnect());
    QSignalSpy recordSpy(&f.firstSession(), &MeasurementSession::readingFiled);
    QSignalSpy productSpy(&f.firstSession(), &MeasurementSession::instrumentChanged);

    QVERIFY(f.peer.write(
        reply::productInfo("SN0042", "GM-60 Pro", 0x3C) +
        reply::measurement("光泽A", QByteArray::fromHex("241231235959"), 20, 23, 1000)));
    QVERIFY(PtyPeer::waitUntil([&] { return recordSpy.size() == 1; }, 3000));

    QCOMPARE(productSpy.size(), 1);
    const WindowReadings &readings = f.firstSession().readings();
    QCOMPARE(readings.instrument(), InstrumentInfo::announced("GM-60 Pro", "SN0042", 60));
    const Reading &record = readings.standardRows().first();
    QCOMPARE(record.text(TimeColumn), QStringLiteral("2024/12/31 23:59:59"));
    QCOMPARE(record.text(AngleColumn), QStringLiteral("20°"));
    QCOMPARE(record.temperature(), 23);
    QCOMPARE(record.gloss(), 1000);
}

void tst_ReplyParser::resultBoxWhileBytesArriveReportsEachResultOnce()
{
    LinkFixture f;
    QVERIFY(f.openAndConnect());
    QSignalSpy recordSpy(&f.firstSession(), &MeasurementSession::readingFiled);

    // While the first result box is open the instrument sends a second burst, and its
    // quiet time passes.
    f.prompts.answer([&](const MessageRequest &) {
        f.peer.write(reply::standardisation(0x10) + reply::measurement(111));
        PtyPeer::pump(400);
        return QMessageBox::Ok;
    });
    QVERIFY(f.peer.write(reply::standardisation(0x01) + reply::measurement(100)));

    QVERIFY(PtyPeer::waitUntil([&] { return recordSpy.size() >= 2; }, 5000));
    PtyPeer::pump(400);
    QCOMPARE(f.boxTexts(), (QStringList{"信息/定标成功！", "信息/定标失败！"}));
    QCOMPARE(glossValues(f.firstSession()), (QList<ushort>{100, 111}));
}

// Behind the result box a heartbeat and a reading arrive: the heartbeat is answered while the box
// is open, for the instrument counts unanswered heartbeats, and the reading is filed. Then the
// device goes and comes back; its next reading follows the first, and the box was shown once.
void tst_ReplyParser::heartbeatBehindABoxAnsweredAcrossReopening()
{
    LinkFixture f;
    QVERIFY(f.openAndConnect());
    QSignalSpy recordSpy(&f.firstSession(), &MeasurementSession::readingFiled);
    const QString line = f.peer.slavePath();

    QList<QByteArray> answeredBehindTheBox;
    f.prompts.answer([&](const MessageRequest &) {
        f.peer.write(reply::heartbeat() + reply::measurement(200));
        f.peer.waitForFrames(1, command::FrameSize, 3000);
        answeredBehindTheBox = f.framesReceived();
        f.peer.clearReceived();
        f.removeDevice(QString(), line);
        return QMessageBox::Ok;
    });
    QVERIFY(f.peer.write(reply::standardisation(0x01)));
    QVERIFY(PtyPeer::waitUntil([&] { return recordSpy.size() >= 1; }, 5000));
    QCOMPARE(answeredBehindTheBox, QList<QByteArray>{command::heartbeatAnswer()});
    QVERIFY(!f.link().isOpen());

    QVERIFY(f.openAndConnect());
    QVERIFY(f.peer.write(reply::measurement(201)));

    QVERIFY(PtyPeer::waitUntil([&] { return recordSpy.size() >= 2; }, 5000));
    PtyPeer::pump(400);
    QCOMPARE(f.boxTexts(), QStringList{"信息/定标成功！"});
    QCOMPARE(glossValues(f.firstSession()), (QList<ushort>{200, 201}));
    QCOMPARE(f.log.matching(QStringLiteral("heartbeat response...")).size(), 1);
    QCOMPARE(f.framesReceived(), QList<QByteArray>());
}

// The readings of a scan reach the table while the scan goes on, not after it.
void tst_ReplyParser::streamShowsRowsWhileItRuns()
{
    constexpr int Readings = 40; // two seconds at 20 a second
    LinkFixture f;
    QVERIFY(f.openAndConnect());
    QTableView *table = standardTable(f.window);
    QVERIFY(table);

    int written = 0;
    int rowsAtLastWrite = -1;
    QTimer scan;
    scan.setTimerType(Qt::PreciseTimer);
    QObject::connect(&scan, &QTimer::timeout, [&] {
        if (written == Readings - 1)
            rowsAtLastWrite = table->model()->rowCount();
        f.peer.write(reply::measurement(ushort(800 + written)));
        if (++written == Readings)
            scan.stop();
    });
    scan.start(50);
    QVERIFY(PtyPeer::waitUntil([&] { return table->model()->rowCount() == Readings; }, 10000));

    // Filed while the stream ran: all but the last few frames before the last one left.
    QVERIFY2(rowsAtLastWrite >= Readings / 2, qPrintable(QString::number(rowsAtLastWrite)));
    QCOMPARE(table->model()->index(Readings - 1, 4).data().toString(), QStringLiteral("83.9"));
}

// A wrong device on the port sends without pause, then the instrument a long run of readings;
// every reading is filed, and what the program holds meanwhile never grows beyond a frame and a
// read on top of the port's own buffer.
void tst_ReplyParser::garbageThenFramesFiledWithBoundedBuffer()
{
    constexpr int Readings = 2000;
    LinkFixture f;
    QVERIFY(f.openAndConnect());
    QSignalSpy recordSpy(&f.firstSession(), &MeasurementSession::readingFiled);

    std::mt19937 random(5);
    QByteArray garbage(2 << 20, '\0');
    for (char &byte : garbage)
        byte = char(std::uniform_int_distribution<int>(0, 255)(random));
    QByteArray readings;
    QList<ushort> expected;
    for (int i = 0; i < Readings; ++i) {
        readings += reply::measurement(ushort(i));
        expected.append(ushort(i));
    }
    f.peer.queue(garbage + readings);

    qsizetype mostHeld = 0;
    QVERIFY(PtyPeer::waitUntil(
        [&] {
            mostHeld = std::max(mostHeld, f.link().replyReader().heldBytes());
            return recordSpy.size() == Readings;
        },
        60000));
    QCOMPARE(glossValues(f.firstSession()), expected);
    QCOMPARE(f.peer.queuedBytes(), 0);
    QCOMPARE(f.link().replyReader().skippedBytes(), garbage.size());
    QVERIFY2(mostHeld <= wire::ReplyStream::MaxFrameSize + ReplyReader::ReadSize +
                             ReplyReader::PortBufferSize,
             qPrintable(QString::number(mostHeld)));
    QVERIFY(f.prompts.messages.isEmpty());
}

// A thousand heartbeats in one write earn one answer that waits, so "测量" right behind them
// leaves next instead of being refused for a full queue.
void tst_ReplyParser::heartbeatFloodLetsMeasureThrough()
{
    LinkFixture f;
    QVERIFY(f.openAndConnect());

    QVERIFY(f.peer.write(reply::heartbeat().repeated(1000)));
    QVERIFY(PtyPeer::waitUntil(
        [&] { return f.log.matching(QStringLiteral("heartbeat response...")).size() == 1000; },
        5000));
    f.measure();

    QVERIFY(
        PtyPeer::waitUntil([&] { return f.framesReceived().contains(command::measure()); }, 3000));
    PtyPeer::pump(700);
    // An answer may leave among the heartbeats, and those behind it then earn a second one.
    const QList<QByteArray> frames = f.framesReceived();
    QCOMPARE(frames.count(command::measure()), 1);
    QVERIFY2(frames.count(command::heartbeatAnswer()) <= 2,
             qPrintable(QString::number(frames.count(command::heartbeatAnswer()))));
    QCOMPARE(frames.size(),
             frames.count(command::measure()) + frames.count(command::heartbeatAnswer()));
    QVERIFY(f.log.matching(QStringLiteral("skip send")).isEmpty());
    QVERIFY(f.prompts.messages.isEmpty());
}

namespace {

QStringList linkLines;

// Keeps only categories starting with velmora.link, so output from Qt or other parts of the
// program cannot fail the test.
void collectLinkLines(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    if (QByteArrayView(context.category).startsWith("velmora.link"))
        linkLines.append(text);
}

} // namespace

// An ordinary session prints nothing of the link's per reading, heartbeat or skipped byte.
void tst_ReplyParser::quietByDefault()
{
    QLoggingCategory::setFilterRules(QString());
    LinkFixture f;
    linkLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectLinkLines);
    QVERIFY(f.openAndConnect());
    QSignalSpy recordSpy(&f.firstSession(), &MeasurementSession::readingFiled);

    QVERIFY(f.peer.write(QByteArray(1, '\0') + reply::heartbeat() + reply::measurement(862)));
    const bool answered = f.peer.waitForFrames(1, command::FrameSize, 3000);
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QStringLiteral("velmora.link.debug=true"));

    QVERIFY(answered);
    QCOMPARE(recordSpy.size(), 1);
    QCOMPARE(linkLines, QStringList());
}

QTEST_MAIN(tst_ReplyParser)
#include "tst_replyparser.moc"
