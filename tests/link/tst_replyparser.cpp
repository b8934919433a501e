#include "linkfixture.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

// Reply bursts written by an instrument peer on a real serial line, and what the main window
// makes of them.
class tst_ReplyParser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void burst_data();
    void burst();
    void decodedValuesReachTheWindows();
    void resultBoxWhileBytesArriveReportsEachResultOnce();
    void heartbeatAnswerWarningWhilePortClosedKeepsReadingsInOrder();
};

namespace {

QList<ushort> glossValues(const QSignalSpy &records)
{
    QList<ushort> values;
    for (const QList<QVariant> &record : records)
        values.append(record.at(4).value<ushort>());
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

QStringList runLines(const MessageLog &log)
{
    return log.matching(QStringLiteral("UartDataTrace...size: "));
}

} // namespace

void tst_ReplyParser::burst_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks"); // written with a pause of 300 ms between
    QTest::addColumn<QList<ushort>>("records");
    QTest::addColumn<int>("heartbeats");
    QTest::addColumn<QStringList>("splits");
    QTest::addColumn<QStringList>("status");
    QTest::addColumn<QStringList>("boxes");

    const QByteArray measurementOf862 = reply::measurement(862);
    QTest::newRow("heartbeat and measurement")
        << QList<QByteArray>{reply::heartbeat() + measurementOf862} << QList<ushort>{862} << 1
        << QStringList{"split cmd: size->29"} << QStringList() << QStringList();
    QTest::newRow("three measurements")
        << QList<QByteArray>{reply::measurement(1) + reply::measurement(2) + reply::measurement(3)}
        << QList<ushort>{1, 2, 3} << 0 << QStringList{"split cmd: size->58", "split cmd: size->29"}
        << QStringList() << QStringList();
    QTest::newRow("stray first byte")
        << QList<QByteArray>{QByteArray(1, '\0') + measurementOf862} << QList<ushort>() << 0
        << QStringList() << QStringList() << QStringList();
    QTest::newRow("frame split by a pause")
        << QList<QByteArray>{measurementOf862.left(15),
                             measurementOf862.mid(15) + reply::measurement(500)}
        << QList<ushort>() << 0 << QStringList() << QStringList() << QStringList();
    QTest::newRow("discard frame drops the rest")
        << QList<QByteArray>{reply::discard() + measurementOf862} << QList<ushort>() << 0
        << QStringList() << QStringList() << QStringList();
    QTest::newRow("both markers") << QList<QByteArray>{reply::frame(0xD4, QByteArray(2, '\0') +
                                                                              "ReadOKSaveOK")}
                                  << QList<ushort>() << 0 << QStringList()
                                  << QStringList{"存储成功"} << QStringList();
    QTest::newRow("markers looked for from the current frame on")
        << QList<QByteArray>{reply::frame(0xD4, QByteArray(2, '\0') + "SaveOK") +
                             reply::frame(0xD4, QByteArray(2, '\0') + "ReadOK")}
        << QList<ushort>() << 0 << QStringList{"split cmd: size->13"}
        << QStringList{"存储成功", "读取成功"} << QStringList();
    QTest::newRow("standardisation succeeded")
        << QList<QByteArray>{reply::standardisation(0x01)} << QList<ushort>() << 0 << QStringList()
        << QStringList{"定标成功"} << QStringList{"信息/定标成功！"};
    QTest::newRow("standardisation failed")
        << QList<QByteArray>{reply::standardisation(0x10)} << QList<ushort>() << 0 << QStringList()
        << QStringList{"定标失败"} << QStringList{"信息/定标失败！"};
    QTest::newRow("standardisation result 0")
        << QList<QByteArray>{reply::standardisation(0x00)} << QList<ushort>() << 0 << QStringList()
        << QStringList() << QStringList();
    QTest::newRow("calibration confirmed")
        << QList<QByteArray>{reply::calibration(0x01)} << QList<ushort>() << 0 << QStringList()
        << QStringList{"校准成功"} << QStringList();
    QTest::newRow("calibration byte 0")
        << QList<QByteArray>{reply::calibration(0x00)} << QList<ushort>() << 0 << QStringList()
        << QStringList() << QStringList();
}

void tst_ReplyParser::burst()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QList<ushort>, records);
    QFETCH(int, heartbeats);
    QFETCH(QStringList, splits);
    QFETCH(QStringList, status);
    QFETCH(QStringList, boxes);

    LinkFixture link;
    QVERIFY(link.openAndConnect());
    QSignalSpy recordSpy(&link.window, &MainWindow::requestMdiChildAddRecord);
    QSignalSpy statusSpy(link.window.statusBar(), &QStatusBar::messageChanged);

    for (int i = 0; i < chunks.size(); ++i) {
        QVERIFY(link.peer.write(chunks.at(i)));
        // Each chunk is a burst of its own: wait for its parser run.
        QVERIFY(PtyPeer::waitUntil([&] { return runLines(link.log).size() == i + 1; }, 3000));
    }
    if (heartbeats > 0)
        QVERIFY(link.peer.waitForFrames(heartbeats, command::FrameSize, 3000));
    PtyPeer::pump(200);

    QCOMPARE(runLines(link.log).size(), chunks.size());
    QCOMPARE(glossValues(recordSpy), records);
    QCOMPARE(link.log.matching(QStringLiteral("heartbeat response...")).size(), heartbeats);
    QCOMPARE(link.framesReceived(), QList<QByteArray>(heartbeats, command::heartbeatAnswer()));
    QStringList splitLines = link.log.matching(QStringLiteral("split cmd: size->"));
    for (QString &line : splitLines)
        line = line.section(QLatin1String("] "), 1);
    QCOMPARE(splitLines, splits);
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
    QSignalSpy recordSpy(&link.window, &MainWindow::requestMdiChildAddRecord);
    QSignalSpy productSpy(&link.window, &MainWindow::requestMdiChildUpdateProductInfos);

    QVERIFY(link.peer.write(
        reply::productInfo("SN0042", "GM-60 Pro", 0x3C) +
        reply::measurement("光泽A", QByteArray::fromHex("241231235959"), 20, 23, 1000)));
    QVERIFY(PtyPeer::waitUntil([&] { return recordSpy.size() == 1; }, 3000));

    QCOMPARE(productSpy.size(), 1);
    QCOMPARE(productSpy.first().at(0).toString(), QStringLiteral("GM-60 Pro"));
    QCOMPARE(productSpy.first().at(1).toString(), QStringLiteral("SN0042"));
    QCOMPARE(productSpy.first().at(2).value<uchar>(), uchar(60));
    const QList<QVariant> record = recordSpy.first();
    QCOMPARE(record.at(0).toString(), QStringLiteral("光泽A"));
    QCOMPARE(record.at(1).toString(), QStringLiteral("2024/12/31 23:59:59"));
    QCOMPARE(record.at(2).toString(), QStringLiteral("20°"));
    QCOMPARE(record.at(3).value<uchar>(), uchar(23));
    QCOMPARE(record.at(4).value<ushort>(), ushort(1000));
}

void tst_ReplyParser::resultBoxWhileBytesArriveReportsEachResultOnce()
{
    LinkFixture link;
    QVERIFY(link.openAndConnect());
    QSignalSpy recordSpy(&link.window, &MainWindow::requestMdiChildAddRecord);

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
    QCOMPARE(glossValues(recordSpy), (QList<ushort>{100, 111}));
}

void tst_ReplyParser::heartbeatAnswerWarningWhilePortClosedKeepsReadingsInOrder()
{
    LinkFixture link;
    QVERIFY(link.openAndConnect());
    QSignalSpy recordSpy(&link.window, &MainWindow::requestMdiChildAddRecord);
    const QString line = link.peer.slavePath();

    // Behind the result box a heartbeat and a reading arrive, then the port is closed, so
    // the heartbeat's answer is refused with a warning box; behind that box the port is
    // opened again and a further reading arrives.
    link.prompts.answer([&](const MessageRequest &) {
        link.peer.write(reply::heartbeat() + reply::measurement(200));
        PtyPeer::pump(400);
        link.removeDevice(QString(), line);
        return QMessageBox::Ok;
    });
    link.prompts.answer([&](const MessageRequest &) {
        link.openPort(line);
        link.peer.write(reply::measurement(201));
        PtyPeer::pump(400);
        return QMessageBox::Ok;
    });
    QVERIFY(link.peer.write(reply::standardisation(0x01)));

    QVERIFY(PtyPeer::waitUntil([&] { return recordSpy.size() >= 2; }, 5000));
    PtyPeer::pump(400);
    QCOMPARE(link.boxTexts(), (QStringList{"信息/定标成功！", "错误/设备未连接，无法读取！"}));
    QCOMPARE(glossValues(recordSpy), (QList<ushort>{200, 201}));
    QCOMPARE(link.log.matching(QStringLiteral("heartbeat response...")).size(), 1);
}

QTEST_MAIN(tst_ReplyParser)
#include "tst_replyparser.moc"
