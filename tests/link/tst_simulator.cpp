/*
 * Drives InstrumentSimulator from the host's side and checks what comes back. Bytes enter through
 * receive or a console line, and the reply goes through wire::ReplyStream, the host's own decoder,
 * so most tests compare decoded events rather than raw bytes. What the simulator has to say about
 * the traffic is read separately, as report lines from takeReports. Time is an argument of each
 * call, so timeouts and scan rates are tested by passing later times, without waiting.
 */
#include "link/replystream.h"
#include "tools/sim/instrumentsimulator.h"
#include "tools/sim/replyencoder.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// Time zero for the tests. Later moments are written as offsets from it, so results do not depend
// on the system clock.
const QDateTime noon(QDate(2024, 5, 17), QTime(12, 0, 0));

// Takes the command byte and its parameter as hex digits and lets the host's encoder add the rest.
// For example "c100" becomes the 11 bytes 55 C1 00 0B 00 00 00 00 00 EC B9: byte 3 is the length,
// 0B = 11, and the last two bytes are the CRC.
QByteArray command(const char *hexText)
{
    return wire::encodeCommandFrame(QByteArray::fromHex(hexText));
}

SimulatorSettings steadySettings()
{
    // Without scatter each reading equals the configured gloss, so tests can compare it exactly.
    // The other settings keep their defaults, and the expected 862, "VG-60" and 60° in the tests
    // below rest on those.
    SimulatorSettings settings;
    settings.scatter = 0;
    return settings;
}

QStringList problems(InstrumentSimulator &simulator)
{
    // Other reports, such as the scan lines, lack this prefix and are left out, so an empty result
    // means no complaint, not silence.
    return simulator.takeReports().filter(QRegularExpression("^problem: "));
}

// Everything the host makes of the simulator's bytes.
QList<wire::BurstEvent> parse(const QByteArray &bytes)
{
    // The stream is new on each call, so an incomplete frame is not carried over to the next one.
    // Callers that collect a reply in pieces must join it before parsing.
    wire::ReplyStream stream;
    stream.append(bytes, 0);
    QList<wire::BurstEvent> events;
    do
        events += stream.step(1000).events;
    while (stream.hasWork());
    return events;
}

// Comparing the whole list of kinds also checks number and order: an extra event fails a test just
// as a wrong one does.
QList<wire::BurstEvent::Kind> kinds(const QList<wire::BurstEvent> &events)
{
    QList<wire::BurstEvent::Kind> result;
    for (const wire::BurstEvent &event : events)
        result << event.kind;
    return result;
}

} // namespace

// QtTest runs each slot once per row of the _data slot with the same name. Each test that needs a
// simulator builds its own, so neither tests nor rows inherit settings, pending heartbeats or
// half-received bytes.
class tst_Simulator : public QObject
{
    Q_OBJECT

private slots:
    void repliesDecodeOnTheHost_data();
    void repliesDecodeOnTheHost();
    void productInformation();
    void measurementCarriesTheReading();
    void readingsScatterAroundTheGloss();
    void noFieldSpellsTheTrailer_data();
    void noFieldSpellsTheTrailer();
    void commandSplitAcrossChunks();
    void faultyFramesAreReported_data();
    void faultyFramesAreReported();
    void heartbeatAnswers_data();
    void heartbeatAnswers();
    void heartbeatAnsweredBeforeTheConnectCommand();
    void missingHeartbeatAnswerReportedOnce();
    void consoleSettings();
    void scanStreamsReadingsUntilStop_data();
    void scanStreamsReadingsUntilStop();
    void scanRateWithinTheLine_data();
    void scanRateWithinTheLine();
};

void tst_Simulator::repliesDecodeOnTheHost_data()
{
    // A row gives a console line, bytes from the host, or both. The expected kind travels as an
    // int, a type QtTest can store without a metatype declaration.
    QTest::addColumn<QByteArray>("fromHost");
    QTest::addColumn<QString>("console");
    QTest::addColumn<bool>("failStandardisation");
    QTest::addColumn<int>("kind");

    QTest::newRow("connect") << command("c0c0") << QString() << false
                             << int(wire::BurstEvent::Product);
    QTest::newRow("measure") << command("c100") << QString() << false
                             << int(wire::BurstEvent::Measurement);
    QTest::newRow("standardise") << command("c200") << QString() << false
                                 << int(wire::BurstEvent::StandardisationSucceeded);
    QTest::newRow("standardise, set to fail")
        << command("c200") << QString() << true << int(wire::BurstEvent::StandardisationFailed);
    // The one row that uses both inputs: the console line switches the outcome first, then the
    // host's command meets it.
    QTest::newRow("console fail") << command("c200") << "fail" << false
                                  << int(wire::BurstEvent::StandardisationFailed);
    QTest::newRow("console measure")
        << QByteArray() << "measure" << false << int(wire::BurstEvent::Measurement);
    QTest::newRow("console save") << QByteArray() << "save" << false
                                  << int(wire::BurstEvent::SaveMarker);
    QTest::newRow("console read") << QByteArray() << "read" << false
                                  << int(wire::BurstEvent::ReadMarker);
    QTest::newRow("console calibrate")
        << QByteArray() << "calibrate" << false << int(wire::BurstEvent::CalibrationSucceeded);
    QTest::newRow("console heartbeat")
        << QByteArray() << "heartbeat" << false << int(wire::BurstEvent::Heartbeat);
}

void tst_Simulator::repliesDecodeOnTheHost()
{
    QFETCH(QByteArray, fromHost);
    QFETCH(QString, console);
    QFETCH(bool, failStandardisation);
    QFETCH(int, kind);

    SimulatorSettings settings = steadySettings();
    settings.failStandardisation = failStandardisation;
    InstrumentSimulator simulator(settings, 1);
    // Runs in every row, with an empty line where none is given, so an empty line must not raise a
    // problem either. Where the host also sends bytes, the console's reply is replaced and only
    // the answer to the host counts.
    QByteArray reply = simulator.consoleCommand(console, noon);
    if (!fromHost.isEmpty())
        reply = simulator.receive(fromHost, noon);

    QCOMPARE(kinds(parse(reply)), QList<wire::BurstEvent::Kind>{wire::BurstEvent::Kind(kind)});
    QCOMPARE(problems(simulator), QStringList());
}

void tst_Simulator::productInformation()
{
    SimulatorSettings settings = steadySettings();
    settings.serial = "SN-0042";
    settings.style = "VG-20/60";
    // Differs from the 60° that a reading shows under the default settings, so a fixed angle in
    // the reply would be noticed.
    settings.angle = 20;
    InstrumentSimulator simulator(settings, 1);

    const QList<wire::BurstEvent> events = parse(simulator.receive(command("c0c0"), noon));
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0].kind, wire::BurstEvent::Product);
    QCOMPARE(events[0].product.productSerial, QString("SN-0042"));
    QCOMPARE(events[0].product.productStyle, QString("VG-20/60"));
    QCOMPARE(events[0].product.angle, uchar(20));
}

void tst_Simulator::measurementCarriesTheReading()
{
    InstrumentSimulator simulator(steadySettings(), 1);
    // Far from noon, with a different value in each date and time field, so swapped fields or a
    // timestamp from the system clock would show up in the text.
    const QDateTime taken(QDate(2031, 12, 31), QTime(23, 59, 58));

    const QList<wire::BurstEvent> events = parse(simulator.receive(command("c100"), taken));
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0].kind, wire::BurstEvent::Measurement);
    const wire::MeasurementRecord &record = events[0].record;
    QCOMPARE(record.name, QString("VG-60"));
    QCOMPARE(record.dt, QString("2031/12/31 23:59:58"));
    QCOMPARE(record.angle, QString::fromUtf8("60°"));
    // Gloss travels in tenths: 862 stands for 86.2, just as a console setting of 90.5 arrives as
    // 905.
    QCOMPARE(record.gloss, ushort(862));
    // A range even with scatter at 0, because that setting does not pin the temperature.
    QVERIFY2(record.tempture >= 23 && record.tempture <= 26, QByteArray::number(record.tempture));
}

void tst_Simulator::readingsScatterAroundTheGloss()
{
    SimulatorSettings settings;
    // In tenths this is 500 with a standard deviation of 3. Five deviations are 15, which gives
    // the bounds 485 and 515 below.
    settings.gloss = 50.0;
    settings.scatter = 0.3;
    InstrumentSimulator simulator(settings, 7);

    QSet<ushort> seen;
    for (int i = 0; i < 200; ++i) {
        const QList<wire::BurstEvent> events = parse(simulator.receive(command("c100"), noon));
        QCOMPARE(events.size(), 1);
        const ushort gloss = events[0].record.gloss;
        // Five standard deviations either side.
        QVERIFY2(gloss >= 485 && gloss <= 515, QByteArray::number(gloss));
        seen << gloss;
    }
    // The set keeps distinct values only. A constant gloss of 500 would pass the range check on
    // each pass but leave one entry here.
    QVERIFY2(seen.size() > 3, "readings do not scatter");
}

void tst_Simulator::noFieldSpellsTheTrailer_data()
{
    QTest::addColumn<int>("temperature");
    QTest::addColumn<int>("gloss");

    // The rows push temperature and gloss towards bytes of FF, alone and together, and beyond the
    // highest gloss, where capping has to set in.
    QTest::newRow("highest gloss") << 23 << instrument::MaxGloss;
    QTest::newRow("gloss beyond the highest is capped") << 23 << 0xFFFF;
    QTest::newRow("temperature FF, gloss FFFF") << 0xFF << 0xFFFF;
    QTest::newRow("low byte FF") << 0xFF << 0x01FF;
}

void tst_Simulator::noFieldSpellsTheTrailer()
{
    QFETCH(int, temperature);
    QFETCH(int, gloss);
    instrument::Reading reading;
    reading.name = "VG-60";
    reading.taken = noon;
    reading.temperature = quint8(temperature);
    reading.gloss = quint16(gloss);

    const QByteArray frame = instrument::measurementFrame(reading);
    // indexOf finds the first occurrence, so this holds only if the trailer appears at the very
    // end and nowhere before. An earlier match gives a smaller index, a missing trailer gives -1.
    QCOMPARE(frame.indexOf(QByteArray(wire::FrameTrailer.data(), 3)), frame.size() - 3);
    const QList<wire::BurstEvent> events = parse(frame);
    QCOMPARE(events.size(), 1);
    // The cap is expected here and not only in its own row: a gloss above MaxGloss must come back
    // as MaxGloss, a lower one unchanged.
    QCOMPARE(int(events[0].record.gloss), qMin(gloss, instrument::MaxGloss));
}

void tst_Simulator::commandSplitAcrossChunks()
{
    InstrumentSimulator simulator(steadySettings(), 1);
    const QByteArray frame = command("c100");
    QByteArray reply;
    // Eleven calls with one byte each. The simulator has to keep the partial frame between calls,
    // must not report it as malformed, and must answer once, when the last byte completes it.
    for (const char byte : frame)
        reply += simulator.receive(QByteArray(1, byte), noon);
    QCOMPARE(kinds(parse(reply)), QList<wire::BurstEvent::Kind>{wire::BurstEvent::Measurement});
    QCOMPARE(problems(simulator), QStringList());
}

void tst_Simulator::faultyFramesAreReported_data()
{
    QTest::addColumn<QByteArray>("fromHost");
    QTest::addColumn<QString>("problem");

    QByteArray wrongCrc = command("c100");
    // Byte 10 is the last CRC byte: B9 with its lowest bit flipped is B8. The report quotes the
    // frame as received and the CRC it should have had.
    wrongCrc[10] = char(wrongCrc[10] ^ 0x01);
    QByteArray wrongLength = command("c100");
    // Claims 12 bytes for a frame of 11. The CRC no longer fits either, but the expected report
    // names the malformed frame, so the form is judged before the CRC.
    wrongLength[3] = 0x0C;
    QTest::newRow("wrong CRC")
        << wrongCrc << "problem: CRC wrong in 55 C1 00 0B 00 00 00 00 00 EC B8: expected EC B9";
    QTest::newRow("wrong length byte")
        << wrongLength << "problem: malformed command frame 55 C1 00 0C 00 00 00 00 00 EC B9";
    // Stray bytes are collected into one report, not one each.
    QTest::newRow("bytes before the header")
        << QByteArray::fromHex("0102") << "problem: ignored bytes before a frame header: 01 02";
    // The encoder gives this frame a correct length and CRC, so the command byte alone is at
    // fault.
    QTest::newRow("unknown command") << command("a500") << "problem: unknown command a5";
}

// Each faulty frame is reported once and answered with nothing; the measure command right behind
// it is still found and answered.
void tst_Simulator::faultyFramesAreReported()
{
    QFETCH(QByteArray, fromHost);
    QFETCH(QString, problem);
    InstrumentSimulator simulator(steadySettings(), 1);

    // Both parts arrive in one chunk, so recovery must happen within a single call. With the wrong
    // length byte, for instance, skipping the claimed 12 bytes would swallow the 55 that opens the
    // measure command.
    const QByteArray reply = simulator.receive(fromHost + command("c100"), noon);
    QCOMPARE(problems(simulator), QStringList{problem});
    QCOMPARE(kinds(parse(reply)), QList<wire::BurstEvent::Kind>{wire::BurstEvent::Measurement});
}

void tst_Simulator::heartbeatAnswers_data()
{
    QTest::addColumn<bool>("heartbeatSent");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("afterMs");
    QTest::addColumn<QStringList>("problems");

    // The limit is inclusive: 1000 ms passes and 1500 ms is late. The malformed answer comes in
    // time, so its parameter is the only complaint.
    const QByteArray answer = command("cf00");
    QTest::newRow("in time") << true << answer << 400 << QStringList();
    QTest::newRow("at the limit") << true << answer << 1000 << QStringList();
    QTest::newRow("late") << true << answer << 1500
                          << QStringList{"problem: late heartbeat answer: 1500 ms"};
    QTest::newRow("without a heartbeat")
        << false << answer << 400 << QStringList{"problem: heartbeat answer without a heartbeat"};
    QTest::newRow("malformed")
        << true << command("cf01") << 400
        << QStringList{"problem: malformed heartbeat answer: parameter 01 instead of 00"};
}

void tst_Simulator::heartbeatAnswers()
{
    QFETCH(bool, heartbeatSent);
    QFETCH(QByteArray, answer);
    QFETCH(int, afterMs);
    QFETCH(QStringList, problems);
    InstrumentSimulator simulator(steadySettings(), 1);
    // Missing answers are held against the host only once it has connected, so the connection is
    // made first. Its reply is not looked at.
    simulator.receive(command("c0c0"), noon);

    if (heartbeatSent)
        QCOMPARE(kinds(parse(simulator.heartbeat(noon))),
                 QList<wire::BurstEvent::Kind>{wire::BurstEvent::Heartbeat});
    // An answer is never answered in turn, whether it is good, late or malformed.
    QCOMPARE(simulator.receive(answer, noon.addMSecs(afterMs)), QByteArray());
    // The qualifier is needed because the fetched column named problems hides the helper function.
    QCOMPARE(::problems(simulator), problems);
}

// A heartbeat sent while the host opens the line is answered ahead of the connect command.
void tst_Simulator::heartbeatAnsweredBeforeTheConnectCommand()
{
    InstrumentSimulator simulator(steadySettings(), 1);
    simulator.heartbeat(noon);

    // One chunk with the answer in front, 300 ms after the heartbeat. It must count although the
    // connect command has not been read yet, and the check at two seconds must then find nothing
    // outstanding.
    simulator.receive(command("cf00") + command("c0c0"), noon.addMSecs(300));
    simulator.checkHeartbeatAnswer(noon.addSecs(2));
    QCOMPARE(problems(simulator), QStringList());
}

void tst_Simulator::missingHeartbeatAnswerReportedOnce()
{
    InstrumentSimulator simulator(steadySettings(), 1);
    simulator.heartbeat(noon);
    // Twice the limit has passed, but no connect command has come, so nobody is expected to
    // answer.
    simulator.checkHeartbeatAnswer(noon.addSecs(2));
    QVERIFY2(problems(simulator).isEmpty(), "reported before anyone could answer");

    simulator.receive(command("c0c0"), noon.addSecs(3));
    // The limit now runs out at 4000 ms. The check at 3900 ms is 900 ms after this heartbeat and
    // stays silent, the one at 4100 ms is 1100 ms after it and reports. The heartbeat from noon
    // must not be reported belatedly.
    simulator.heartbeat(noon.addSecs(3));
    simulator.checkHeartbeatAnswer(noon.addMSecs(3900));
    QCOMPARE(problems(simulator), QStringList());
    simulator.checkHeartbeatAnswer(noon.addMSecs(4100));
    simulator.checkHeartbeatAnswer(noon.addMSecs(4500));
    // Neither the repeated check at 4500 ms nor a new heartbeat may report the same missing answer
    // again.
    simulator.heartbeat(noon.addSecs(6));
    QCOMPARE(problems(simulator), QStringList{"problem: no heartbeat answer within 1000 ms"});
}

void tst_Simulator::consoleSettings()
{
    InstrumentSimulator simulator(steadySettings(), 1);

    simulator.consoleCommand("gloss 90.5", noon);
    // value(0) yields a default event if nothing was decoded, so a missing reply fails the
    // comparison instead of indexing an empty list.
    QCOMPARE(parse(simulator.receive(command("c100"), noon)).value(0).record.gloss, ushort(905));
    // Text that is no number and a gloss out of range are both refused, leaving the earlier 90.5
    // in place.
    simulator.consoleCommand("gloss much", noon);
    simulator.consoleCommand("gloss 2500", noon);
    QCOMPARE(simulator.settings().gloss, 90.5);

    simulator.consoleCommand("fail", noon);
    simulator.consoleCommand("ok", noon);
    QCOMPARE(kinds(parse(simulator.receive(command("c200"), noon))),
             QList<wire::BurstEvent::Kind>{wire::BurstEvent::StandardisationSucceeded});

    QVERIFY(!simulator.quitRequested());
    // Case and surrounding spaces do not matter in console commands.
    simulator.consoleCommand("  QUIT ", noon);
    QVERIFY(simulator.quitRequested());
}

void tst_Simulator::scanStreamsReadingsUntilStop_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("afterMs");
    QTest::addColumn<int>("readings"); // by then, the first one included

    // The first reading is due at once, so the count is the whole intervals elapsed plus one: 49
    // ms at 20 a second is 0.98 intervals, giving 1, and 198.6 a second for one second gives 198 +
    // 1 = 199.
    QTest::newRow("20 a second, just before the second") << "scan 20" << 49 << 1;
    QTest::newRow("20 a second, the second") << "scan 20" << 50 << 2;
    QTest::newRow("20 a second, one second") << "scan 20" << 1000 << 21;
    QTest::newRow("the line's rate, one second") << "SCAN 198.6" << 1000 << 199;
    QTest::newRow("5 a second, three seconds") << "scan 5" << 3000 << 16;
}

void tst_Simulator::scanStreamsReadingsUntilStop()
{
    QFETCH(QString, command);
    QFETCH(int, afterMs);
    QFETCH(int, readings);
    InstrumentSimulator simulator(steadySettings(), 1);

    // Collects the bytes of the start and of the later polls together, so the total is right
    // whichever call delivers the first reading. One late poll must catch up on all readings due
    // by then.
    QByteArray sent = simulator.consoleCommand(command, noon);
    QVERIFY(simulator.scanning());
    // Asked twice at the same moment, the second time nothing more is due.
    for (int i = 0; i < 2; ++i)
        sent += simulator.dueScanReadings(noon.addMSecs(afterMs));
    const QList<wire::BurstEvent> events = parse(sent);
    QCOMPARE(events.size(), readings);
    for (const wire::BurstEvent &event : events)
        QCOMPARE(event.record.gloss, ushort(862));

    simulator.consoleCommand("stop", noon.addMSecs(afterMs));
    QVERIFY(!simulator.scanning());
    // A minute later nothing has built up: stopping drops the schedule rather than pausing it.
    QCOMPARE(simulator.dueScanReadings(noon.addSecs(60)), QByteArray());
    // One line when it starts and one when it stops, not one per reading.
    const QStringList reports = simulator.takeReports();
    // A failed comparison leaves the test, so first() and last() below run only on a list that has
    // entries.
    QCOMPARE(reports.size(), 2);
    QVERIFY2(reports.first().startsWith("scan: "), qPrintable(reports.first()));
    QCOMPARE(reports.last(), QString("scan stopped after %1 readings").arg(readings));
}

void tst_Simulator::scanRateWithinTheLine_data()
{
    QTest::addColumn<QString>("command");
    // One row for each way to miss the range 0.1 to 198.6: no value, too low, too high, and not a
    // number.
    QTest::newRow("no rate") << "scan";
    QTest::newRow("zero") << "scan 0";
    QTest::newRow("faster than the line") << "scan 200";
    QTest::newRow("not a number") << "scan fast";
}

void tst_Simulator::scanRateWithinTheLine()
{
    QFETCH(QString, command);
    InstrumentSimulator simulator(steadySettings(), 1);

    // A refused scan sends nothing, starts nothing and reports the usage line once. The limit
    // appears in that text and in the 198.6 row above, so a change of the line's rate touches
    // both.
    QCOMPARE(simulator.consoleCommand(command, noon), QByteArray());
    QVERIFY(!simulator.scanning());
    QCOMPARE(simulator.takeReports(),
             QStringList{"usage: scan RATE, readings a second from 0.1 to 198.6 (the line's "
                         "limit)"});
}

// No application object is created, as nothing here needs an event loop. The moc output is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(tst_Simulator)
#include "tst_simulator.moc"
