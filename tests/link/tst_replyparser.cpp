#include "linkfixture.h"
#include "measure/mdichild.h"

#include "link/replyreader.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QtTest>

#include <random>

// Replies written by an instrument peer on a real serial line, and what the main window makes of
// them.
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
    void heartbeatWhilePortClosedKeepsReadingsInOrder();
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
    QTest::newRow("both markers show")
        << QList<QByteArray>{reply::frame(0xD4, QByteArray(2, '\0') + "ReadOKSaveOK")}
        << QList<ushort>() << 0 << QStringList{"读取成功", "存储成功"} << QStringList();
    QTest::newRow("markers in their frames")
        << QList<QByteArray>{reply::frame(0xD4, QByteArray(2, '\0') + "SaveOK") +
                             reply::frame(0xD4, QByteArray(2, '\0') + "ReadOK")}
        << QList<ushort>() << 0 << QStringList{"存储成功", "读取成功"} << QStringList();
    QTest::newRow("standardisation succeeded")
        << QList<QByteArray>{reply::standardisation(0x01)} << QList<ushort>() << 0
        << QStringList{"定标成功"} << QStringList{"信息/定标成功！"};
    QTest::newRow("standardisation failed")
        << QList<QByteArray>{reply::standardisation(0x10)} << QList<ushort>() << 0
        << QStringList{"定标失败"} << QStringList{"信息/定标失败！"};
    QTest::newRow("standardisation result 0")
        << QList<QByteArray>{reply::standardisation(0x00)} << QList<ushort>() << 0 << QStringList()
        << QStringList();
    QTest::newRow("calibration confirmed")
        << QList<QByteArray>{reply::calibration(0x01)} << QList<ushort>() << 0
        << QStringList{"校准成功"} << QStringList();
    QTest::newRow("calibration byte 0") << QList<QByteArray>{reply::calibration(0x00)}
                                        << QList<ushort>() << 0 << QStringList() << QStringList();
}

void tst_ReplyParser::replies()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QList<ushort>, records);
    QFETCH(int, heartbeats);
    QFETCH(QStringList, status);
    QFETCH(QStringList, boxes);

    LinkFixture link;
    QVERIFY(link.openAndConnect());
    QSignalSpy recordSpy(&link.firstSession(), &MeasurementSession::readingFiled);
    QSignalSpy statusSpy(link.window.statusBar(), &QStatusBar::messageChanged);

    for (const QByteArray &chunk : chunks) {
        QVERIFY(link.peer.write(chunk));
        PtyPeer::pump(300);
    }
    QVERIFY(PtyPeer::waitUntil([&] { return recordSpy.size() >= records.size(); }, 3000));
    if (heartbeats > 0)
        QVERIFY(link.peer.waitForFrames(heartbeats, command::FrameSize, 3000));
    PtyPeer::pump(200);

    QCOMPARE(glossValues(link.firstSession()), records);
    QCOMPARE(link.log.matching(QStringLiteral("heartbeat response...")).size(), heartbeats);
    QCOMPARE(link.framesReceived(), QList<QByteArray>(heartbeats, command::heartbeatAnswer()));
    QCOMPARE(shownMessages(statusSpy), status);
    QCOMPARE(link.boxTexts(), boxes);
    for (const MessageRequest &request : link.prompts.messages) {
        QCOMPARE(request.icon, QMessageBox::Information);
        QCOMPARE(request.parent, &link.window);
        QCOMPARE(request.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
}

void tst_ReplyParser::decodedValuesReachTheWindows()
{
    LinkFixture link;
    QVERIFY(link.openAndConnect());
    QSignalSpy recordSpy(&link.firstSession(), &MeasurementSession::readingFiled);
    QSignalSpy productSpy(&link.firstSession(), &MeasurementSession::instrumentChanged);

    QVERIFY(link.peer.write(
        reply::productInfo("SN0042", "GM-60 Pro", 0x3C) +
        reply::measurement("光泽A", QByteArray::fromHex("241231235959"), 20, 23, 1000)));
    QVERIFY(PtyPeer::waitUntil([&] { return recordSpy.size() == 1; }, 3000));

    QCOMPARE(productSpy.size(), 1);
    const WindowReadings &readings = link.firstSession().readings();
    QCOMPARE(readings.instrument(), InstrumentInfo::announced("GM-60 Pro", "SN0042", 60));
    const Reading &record = readings.standardRows().first();
    QCOMPARE(record.text(TimeColumn), QStringLiteral("2024/12/31 23:59:59"));
    QCOMPARE(record.text(AngleColumn), QStringLiteral("20°"));
    QCOMPARE(record.temperature(), 23);
    QCOMPARE(record.gloss(), 1000);
}

void tst_ReplyParser::resultBoxWhileBytesArriveReportsEachResultOnce()
{
    LinkFixture link;
    QVERIFY(link.openAndConnect());
    QSignalSpy recordSpy(&link.firstSession(), &MeasurementSession::readingFiled);

    // While the first result box is open the instrument sends a second burst, and its
    // quiet time passes.
    link.prompts.answer([&](const MessageRequest &) {
        link.peer.write(reply::standardisation(0x10) + reply::measurement(111));
        PtyPeer::pump(400);
        return QMessageBox::Ok;
    });
    QVERIFY(link.peer.write(reply::standardisation(0x01) + reply::measurement(100)));

    QVERIFY(PtyPeer::waitUntil([&] { return recordSpy.size() >= 2; }, 5000));
    PtyPeer::pump(400);
    QCOMPARE(link.boxTexts(), (QStringList{"信息/定标成功！", "信息/定标失败！"}));
    QCOMPARE(glossValues(link.firstSession()), (QList<ushort>{100, 111}));
}

// The heartbeat's answer finds the port closed: the instrument it would answer is gone and
// nobody asked for it, so it goes without a box.
void tst_ReplyParser::heartbeatWhilePortClosedKeepsReadingsInOrder()
{
    LinkFixture link;
    QVERIFY(link.openAndConnect());
    QSignalSpy recordSpy(&link.firstSession(), &MeasurementSession::readingFiled);
    const QString line = link.peer.slavePath();

    // Behind the result box a heartbeat and a reading arrive, then the port is closed; once
    // the box is closed the port is opened again and a further reading arrives.
    link.prompts.answer([&](const MessageRequest &) {
        link.peer.write(reply::heartbeat() + reply::measurement(200));
        PtyPeer::pump(400);
        link.removeDevice(QString(), line);
        return QMessageBox::Ok;
    });
    QVERIFY(link.peer.write(reply::standardisation(0x01)));
    QVERIFY(PtyPeer::waitUntil([&] { return recordSpy.size() >= 1; }, 5000));
    QVERIFY(link.openAndConnect());
    QVERIFY(link.peer.write(reply::measurement(201)));

    QVERIFY(PtyPeer::waitUntil([&] { return recordSpy.size() >= 2; }, 5000));
    PtyPeer::pump(400);
    QCOMPARE(link.boxTexts(), QStringList{"信息/定标成功！"});
    QCOMPARE(glossValues(link.firstSession()), (QList<ushort>{200, 201}));
    QCOMPARE(link.log.matching(QStringLiteral("heartbeat response...")).size(), 1);
    QCOMPARE(link.log.matching(QStringLiteral("heartbeat answer dropped: port not open")).size(),
             1);
    QCOMPARE(link.framesReceived(), QList<QByteArray>());
}

// The readings of a scan reach the table while the scan goes on, not after it.
void tst_ReplyParser::streamShowsRowsWhileItRuns()
{
    constexpr int Readings = 40; // two seconds at 20 a second
    LinkFixture link;
    QVERIFY(link.openAndConnect());
    QTableView *table = standardTable(link.window);
    QVERIFY(table);

    int written = 0;
    int rowsAtLastWrite = -1;
    QTimer scan;
    scan.setTimerType(Qt::PreciseTimer);
    QObject::connect(&scan, &QTimer::timeout, [&] {
        if (written == Readings - 1)
            rowsAtLastWrite = table->model()->rowCount();
        link.peer.write(reply::measurement(ushort(800 + written)));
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
    LinkFixture link;
    QVERIFY(link.openAndConnect());
    QSignalSpy recordSpy(&link.firstSession(), &MeasurementSession::readingFiled);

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
    link.peer.queue(garbage + readings);

    qsizetype mostHeld = 0;
    QVERIFY(PtyPeer::waitUntil(
        [&] {
            if (const ReplyReader *reader = link.window.findChild<ReplyReader *>())
                mostHeld = std::max(mostHeld, reader->heldBytes());
            return recordSpy.size() == Readings;
        },
        60000));
    QCOMPARE(glossValues(link.firstSession()), expected);
    QCOMPARE(link.peer.queuedBytes(), 0);
    const ReplyReader *reader = link.window.findChild<ReplyReader *>();
    QCOMPARE(reader->skippedBytes(), garbage.size());
    QVERIFY2(mostHeld <= wire::ReplyStream::MaxFrameSize + ReplyReader::ReadSize +
                             ReplyReader::PortBufferSize,
             qPrintable(QString::number(mostHeld)));
    QVERIFY(link.prompts.messages.isEmpty());
}

// A thousand heartbeats in one write earn one answer that waits, so "测量" right behind them
// leaves with the next ticks instead of being refused for a full queue.
void tst_ReplyParser::heartbeatFloodLetsMeasureThrough()
{
    LinkFixture link;
    QVERIFY(link.openAndConnect());

    QVERIFY(link.peer.write(reply::heartbeat().repeated(1000)));
    QVERIFY(PtyPeer::waitUntil(
        [&] { return link.log.matching(QStringLiteral("heartbeat response...")).size() == 1000; },
        5000));
    link.invoke("cmd_measure");

    QVERIFY(PtyPeer::waitUntil([&] { return link.framesReceived().contains(command::measure()); },
                               3000));
    PtyPeer::pump(700);
    // A tick may fall among the heartbeats, and the next one then earns a second answer.
    const QList<QByteArray> frames = link.framesReceived();
    QCOMPARE(frames.count(command::measure()), 1);
    QVERIFY2(frames.count(command::heartbeatAnswer()) <= 2,
             qPrintable(QString::number(frames.count(command::heartbeatAnswer()))));
    QCOMPARE(frames.size(),
             frames.count(command::measure()) + frames.count(command::heartbeatAnswer()));
    QVERIFY(link.log.matching(QStringLiteral("skip send")).isEmpty());
    QVERIFY(link.prompts.messages.isEmpty());
}

namespace {

QStringList linkLines;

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
    LinkFixture link;
    linkLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectLinkLines);
    QVERIFY(link.openAndConnect());
    QSignalSpy recordSpy(&link.firstSession(), &MeasurementSession::readingFiled);

    QVERIFY(link.peer.write(QByteArray(1, '\0') + reply::heartbeat() + reply::measurement(862)));
    const bool answered = link.peer.waitForFrames(1, command::FrameSize, 3000);
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QStringLiteral("velmora.link.debug=true"));

    QVERIFY(answered);
    QCOMPARE(recordSpy.size(), 1);
    QCOMPARE(linkLines, QStringList());
}

QTEST_MAIN(tst_ReplyParser)
#include "tst_replyparser.moc"
