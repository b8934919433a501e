#include "eventtext.h"
#include "link/replystream.h"
#include "replyframes.h"
#include "tools/sim/instrumentsimulator.h"
#include "tools/sim/replyencoder.h"

#include <QTest>

#include <random>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The whole-burst parse the host ran before the stream, after 100 ms of quiet: the model that
// the stream must agree with on well-formed bursts. A burst that does not begin with a header, or
// holds no trailer, is dropped whole; a frame ends at the first trailer after its start and its
// fields are read at their fixed offsets, also beyond that trailer; the next frame starts right
// behind the trailer, its header untested; a discard frame drops the rest of the burst. Markers
// are left out: this parse reported a marker again for every frame before it in the burst.
QList<wire::BurstEvent> referenceParse(const QByteArray &burst)
{
    QList<wire::BurstEvent> events;
    const QByteArrayView bytes(burst);
    if (bytes.size() <= 3 || bytes[0] != wire::FrameHeader || !bytes.contains(wire::FrameTrailer))
        return events;
    qsizetype start = 0;
    while (true) {
        const qsizetype pos = bytes.indexOf(wire::FrameTrailer, start);
        if (pos < 0)
            break;
        const QByteArrayView frame = bytes.sliced(start);
        if (uchar(frame[1]) == wire::DiscardFrame)
            break;
        if (const std::optional<wire::BurstEvent> event = wire::decodeFrame(frame))
            events.append(*event);
        const qsizetype next = pos + 3;
        if (next + 1 >= bytes.size())
            break;
        start = next;
    }
    return events;
}

bool isMarker(const wire::BurstEvent &event)
{
    return event.kind == wire::BurstEvent::SaveMarker || event.kind == wire::BurstEvent::ReadMarker;
}

QStringList withoutMarkers(const QList<wire::BurstEvent> &events)
{
    QList<wire::BurstEvent> kept = events;
    kept.removeIf(isMarker);
    return describe(kept);
}

QStringList markersOnly(const QList<wire::BurstEvent> &events)
{
    QList<wire::BurstEvent> kept = events;
    kept.removeIf([](const wire::BurstEvent &event) { return !isMarker(event); });
    return describe(kept);
}

struct Arrival
{
    qint64 at = 0; // ms
    QByteArray bytes;
};

struct Fed
{
    QList<wire::BurstEvent> events;
    qsizetype skipped = 0;
    qsizetype dropped = 0;
};

// Feeds arrivals as the port reader does: bytes go in only while the stream wants them, and
// steps of random length run between arrivals, so parsing lags behind the line at times.
Fed feed(const QList<Arrival> &arrivals, std::mt19937 &random)
{
    wire::ReplyStream stream;
    Fed fed;
    std::uniform_int_distribution<int> limit(1, 4);
    std::uniform_int_distribution<int> extraSteps(0, 2);
    const auto step = [&] {
        const wire::ReplyStream::Step step = stream.step(limit(random));
        fed.events += step.events;
        fed.skipped += step.skipped;
        fed.dropped += step.dropped;
    };
    for (const Arrival &arrival : arrivals) {
        while (!stream.wantsBytes())
            step();
        stream.append(arrival.bytes, arrival.at);
        for (int i = extraSteps(random); i > 0; --i)
            step();
    }
    do
        step();
    while (stream.hasWork());
    return fed;
}

// Bursts cut into reads at random points: pauses inside a burst stay below the quiet time, pauses
// between bursts reach it.
QList<Arrival> cut(const QList<QByteArray> &bursts, std::mt19937 &random)
{
    QList<Arrival> arrivals;
    qint64 at = 0;
    for (const QByteArray &burst : bursts) {
        at += wire::ReplyStream::QuietMs + std::uniform_int_distribution<int>(0, 300)(random);
        // Some reads take a byte, some a frame or two, some the whole burst.
        const int longest =
            std::uniform_int_distribution<int>(0, 3)(random) == 0 ? int(burst.size()) : 40;
        for (qsizetype pos = 0; pos < burst.size();) {
            const qsizetype size = std::uniform_int_distribution<qsizetype>(
                1, std::min<qsizetype>(longest, burst.size() - pos))(random);
            arrivals.append({at, burst.mid(pos, size)});
            pos += size;
            at += std::uniform_int_distribution<int>(0, wire::ReplyStream::QuietMs - 1)(random);
        }
    }
    return arrivals;
}

// Well-formed reply streams: every frame type, the markers, discard frames and fields that hold FF
// bytes, in bursts that begin with a frame.
class StreamGenerator
{
public:
    explicit StreamGenerator(quint32 seed) : random(seed) {}

    struct Stream
    {
        QList<QByteArray> bursts;
        QStringList markers; // the markers that must show, in order
        int noise = 0;       // marker text outside frames, skipped once read
    };

    Stream stream()
    {
        Stream result;
        for (int b = pick(1, 6); b > 0; --b) {
            QByteArray burst;
            bool discarded = false;
            for (int f = pick(1, 8); f > 0; --f) {
                if (f == 1 && !burst.isEmpty() && pick(0, 5) == 0) {
                    // Marker text behind the last frame, outside any frame.
                    const QByteArrayView marker = markerText(result, discarded);
                    burst += marker.toByteArray();
                    if (!discarded)
                        result.noise += int(marker.size());
                    break;
                }
                burst += frame(result, discarded);
            }
            result.bursts.append(burst);
        }
        return result;
    }

    std::mt19937 random;

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    QByteArrayView markerText(Stream &stream, bool discarded)
    {
        const bool save = pick(0, 1) == 0;
        if (!discarded)
            stream.markers.append(save ? QStringLiteral("SaveOK") : QStringLiteral("ReadOK"));
        return save ? wire::SaveMarkerText : wire::ReadMarkerText;
    }

    QByteArray frame(Stream &stream, bool &discarded)
    {
        switch (pick(0, 12)) {
        case 0:
            return pick(0, 1) ? hex("55 CF 00 07 FF FF FF") : reply::heartbeat();
        case 1:
            return reply::productInfo(pick(0, 1) ? "VM2024001" : "0123456789",
                                      pick(0, 1) ? "VG-60" : "GM-60 Pro Max 1",
                                      quint8(pick(0, 90)));
        case 2:
            return pick(0, 1)
                       ? reply::standardisation(quint8(pick(0, 2) == 0 ? 0x10 : pick(0, 1)))
                       : hex(pick(0, 1) ? "55 C2 00 08 01 FF FF FF" : "55 C2 00 08 10 FF FF FF");
        case 3:
            return reply::calibration(quint8(pick(0, 1)));
        case 4:
            return reply::frame(wire::SilentFrame,
                                QByteArray(2, '\0') + markerText(stream, discarded).toByteArray());
        case 5:
            if (pick(0, 2) == 0) {
                discarded = true;
                return pick(0, 1) ? reply::discard() : hex("55 02 00 07 FF FF FF");
            }
            return reply::heartbeat();
        default:
            return measurement();
        }
    }

    QByteArray measurement()
    {
        // "UϏ" spells a header and the heartbeat type inside the name.
        static const QList<QByteArray> names{"VG-60", "光泽A", "ABCDEFGHIJ", "UϏ", ""};
        QByteArray date;
        for (const int value :
             {pick(0, 99), pick(1, 12), pick(1, 28), pick(0, 23), pick(0, 59), pick(0, 59)})
            date += char(instrument::packedDecimal(value));
        static const QList<int> angles{0x3C, 0x14, 0x55, 0xEC, 0xFF};
        const int angle = angles.at(pick(0, int(angles.size()) - 1));
        int tempture = pick(0, 3) == 0 ? 0xFF : pick(0, 0xFE);
        // A gloss high byte of FF right before the trailer made the old parse swallow the next
        // frame (the stream files it; see the noise cases). The instrument sends no such value,
        // but for the one case where FF FF FF stands inside the fields.
        int gloss = pick(0, 3) == 0 ? pick(0, 0xFE) << 8 | 0xFF : pick(0, 0xFEFF);
        if (angle != 0xFF && pick(0, 5) == 0) {
            tempture = 0xFF;
            gloss = 0xFFFF;
        }
        if (pick(0, 15) == 0)
            date[4] = char(0x3A); // not packed decimal: a frame, but no reading
        return reply::measurement(names.at(pick(0, int(names.size()) - 1)), date, qint8(angle),
                                  quint8(tempture), quint16(gloss));
    }
};

// What the simulator sends in a session: product information, heartbeats, readings on request and
// in a scan at the line's rate, standardisation results, a calibration and the markers. Each
// reply is a burst of its own, but the scan, whose readings leave 5 ms apart.
QList<QByteArray> simulatorSession()
{
    SimulatorSettings settings;
    settings.failStandardisation = false;
    InstrumentSimulator simulator(settings, 11);
    QDateTime now(QDate(2024, 5, 17), QTime(9, 3, 7));
    const auto command = [](QByteArrayView cmd) {
        return wire::encodeCommandFrame(cmd.toByteArray());
    };
    QList<QByteArray> bursts;
    bursts << simulator.receive(command(wire::ConnectCommand), now);
    bursts << simulator.heartbeat(now.addSecs(1));
    bursts << simulator.receive(command(wire::MeasureCommand), now.addSecs(2));
    bursts << simulator.consoleCommand(QStringLiteral("save"), now.addSecs(3));
    bursts << simulator.receive(command(wire::StandardiseCommand), now.addSecs(4));
    simulator.consoleCommand(QStringLiteral("fail"), now);
    bursts << simulator.receive(command(wire::StandardiseCommand), now.addSecs(5));
    bursts << simulator.consoleCommand(QStringLiteral("calibrate"), now.addSecs(6));
    bursts << simulator.consoleCommand(QStringLiteral("read"), now.addSecs(7));
    QByteArray scan = simulator.consoleCommand(QStringLiteral("scan 198.6"), now.addSecs(8));
    for (int ms = 1; ms <= 500; ++ms)
        scan += simulator.dueScanReadings(now.addSecs(8).addMSecs(ms));
    simulator.consoleCommand(QStringLiteral("stop"), now);
    bursts << scan;
    bursts << simulator.heartbeat(now.addSecs(9)) + simulator.measurement(now.addSecs(9));
    return bursts;
}

const QString record862 = QString::fromUtf8("record S1|2024/05/17 09:03:07|60°|25|862");

QString recordOf(int gloss)
{
    return QString(record862).replace("|862", "|" + QString::number(gloss));
}

} // namespace

class tst_ReplyStream : public QObject
{
    Q_OBJECT

private slots:
    void matchesTheWholeBurstParse_data();
    void matchesTheWholeBurstParse();
    void noise_data();
    void noise();
    void boundedUnderAnyStream_data();
    void boundedUnderAnyStream();
};

void tst_ReplyStream::matchesTheWholeBurstParse_data()
{
    QTest::addColumn<QList<QByteArray>>("bursts");
    QTest::addColumn<QStringList>("markers");
    QTest::addColumn<int>("noise");
    QTest::addColumn<quint32>("seed");

    const QByteArray m862 = reply::measurement(862);
    QTest::newRow("recorded: simulator session")
        << simulatorSession() << QStringList{"SaveOK", "ReadOK"} << 0 << 1u;
    QTest::newRow("recorded: heartbeat and measurement")
        << QList<QByteArray>{reply::heartbeat() + m862} << QStringList() << 0 << 2u;
    QTest::newRow("recorded: three measurements")
        << QList<QByteArray>{reply::measurement(1) + reply::measurement(2) + reply::measurement(3)}
        << QStringList() << 0 << 3u;
    QTest::newRow("recorded: trailer inside temperature and gloss")
        << QList<QByteArray>{reply::measurement("S1", hex("240517090307"), 60, 0xFF, 0xFFFF) +
                             reply::heartbeat() + m862}
        << QStringList() << 0 << 4u;
    QTest::newRow("recorded: marker frames and a discard")
        << QList<QByteArray>{reply::frame(0xD4, QByteArray(2, '\0') + "ReadOKSaveOK") + m862,
                             m862 + reply::discard() + reply::measurement(500) +
                                 reply::frame(0xD4, QByteArray(2, '\0') + "SaveOK"),
                             reply::measurement(501) + "ReadOK"}
        << QStringList{"ReadOK", "SaveOK", "ReadOK"} << 6 << 5u;

    for (quint32 seed = 100; seed < 400; ++seed) {
        StreamGenerator generator(seed);
        const StreamGenerator::Stream stream = generator.stream();
        QTest::addRow("generated %u", seed)
            << stream.bursts << stream.markers << stream.noise << seed;
    }
}

// However the bursts are cut into reads and whatever the shorter pauses, the stream asks for what
// the whole-burst parse asked for, in the same order, and shows every marker once.
void tst_ReplyStream::matchesTheWholeBurstParse()
{
    QFETCH(QList<QByteArray>, bursts);
    QFETCH(QStringList, markers);
    QFETCH(int, noise);
    QFETCH(quint32, seed);

    QList<wire::BurstEvent> expected;
    for (const QByteArray &burst : bursts)
        expected += referenceParse(burst);

    std::mt19937 random(seed);
    for (int cutting = 0; cutting < 20; ++cutting) {
        const Fed fed = feed(cut(bursts, random), random);
        QCOMPARE(withoutMarkers(fed.events), describe(expected));
        QCOMPARE(markersOnly(fed.events), markers);
        // No byte of a frame passed for noise.
        QCOMPARE(fed.skipped, noise);
    }
}

void tst_ReplyStream::noise_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QList<int>>("pausesMs"); // before each chunk
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<int>("dropped");
    QTest::addColumn<int>("pending"); // bytes still waiting for the rest of their frame

    const QByteArray m862 = reply::measurement(862);
    const QByteArray m1 = reply::measurement(1);
    const QByteArray m2 = reply::measurement(2);
    const QList<int> together;
    const QList<int> longPause{0, 300};
    const QByteArray zero(1, '\0');

    QTest::newRow("stray byte before a frame")
        << QList<QByteArray>{zero + m862} << together << QStringList{record862} << 1 << 0 << 0;
    QTest::newRow("stray byte between frames")
        << QList<QByteArray>{m1 + zero + m2} << together << QStringList{recordOf(1), recordOf(2)}
        << 1 << 0 << 0;
    QTest::newRow("stray byte after a frame")
        << QList<QByteArray>{m1 + zero} << together << QStringList{recordOf(1)} << 1 << 0 << 0;
    QTest::newRow("stray byte before a long scan")
        << QList<QByteArray>{zero, m1, m2, m862} << QList<int>{0, 5, 50, 50}
        << QStringList{recordOf(1), recordOf(2), record862} << 1 << 0 << 0;
    QTest::newRow("stray header before a frame")
        << QList<QByteArray>{hex("55") + m1} << together << QStringList{recordOf(1)} << 1 << 0 << 0;
    QTest::newRow("frame split by a long pause")
        << QList<QByteArray>{m862.left(15), m862.mid(15) + reply::measurement(500)} << longPause
        << QStringList{record862, recordOf(500)} << 0 << 0 << 0;
    QTest::newRow("frame split into single bytes") <<
        [&] {
            QList<QByteArray> bytes;
            for (const char byte : m862)
                bytes << QByteArray(1, byte);
            return bytes;
        }() << QList<int>(m862.size(), 150) << QStringList{record862}
                                                   << 0 << 0 << 0;
    QTest::newRow("incomplete tail waits") << QList<QByteArray>{m1 + m2.left(20)} << together
                                           << QStringList{recordOf(1)} << 0 << 0 << 20;
    QTest::newRow("discard drops the rest of its burst")
        << QList<QByteArray>{reply::discard() + m862, m1} << QList<int>{0, 50} << QStringList() << 0
        << int(m862.size() + m1.size()) << 0;
    QTest::newRow("discard ends with the burst")
        << QList<QByteArray>{m1 + reply::discard() + m862, m2} << longPause
        << QStringList{recordOf(1), recordOf(2)} << 0 << int(m862.size()) << 0;
    QTest::newRow("garbage then frames") << QList<QByteArray>{[] {
        std::mt19937 random(7);
        QByteArray garbage;
        for (int i = 0; i < 3000; ++i)
            garbage += char(std::uniform_int_distribution<int>(0, 255)(random));
        return garbage;
    }() + m1 + reply::heartbeat() + m2} << together
                                         << QStringList{recordOf(1), "heartbeat", recordOf(2)}
                                         << 3000 << 0 << 0;
    QTest::newRow("truncated frame then a frame") << QList<QByteArray>{m1.left(10) + m2} << together
                                                  << QStringList{recordOf(2)} << 10 << 0 << 0;
    QTest::newRow("truncated short frame then a heartbeat")
        << QList<QByteArray>{hex("55 C2 00") + reply::heartbeat()} << together
        << QStringList{"heartbeat"} << 3 << 0 << 0;
    QTest::newRow("header and type in noise before a frame")
        << QList<QByteArray>{hex("55 CF 00 00") + m1} << together << QStringList{recordOf(1)} << 4
        << 0 << 0;
    QTest::newRow("unknown type is noise") << QList<QByteArray>{hex("55 77 00 07 FF FF FF") + m862}
                                           << together << QStringList{record862} << 7 << 0 << 0;
    QTest::newRow("trailer inside temperature and gloss")
        << QList<QByteArray>{reply::measurement("S1", hex("240517090307"), 60, 0xFF, 0xFFFF) +
                             reply::heartbeat()}
        << together
        << QStringList{QString::fromUtf8("record S1|2024/05/17 09:03:07|60°|255|65535"),
                       "heartbeat"}
        << 0 << 0 << 0;
    QTest::newRow("gloss high byte FF no longer swallows the next frame")
        << QList<QByteArray>{reply::measurement(0xFF03) + m862} << together
        << QStringList{recordOf(0xFF03), record862} << 0 << 0 << 0;
    QTest::newRow("corrupt date: no reading, the next frame still read")
        << QList<QByteArray>{reply::measurement("S1", hex("2405173A0307"), 60, 25, 7) + m862}
        << together << QStringList{record862} << 0 << 0 << 0;
    QTest::newRow("marker split across reads")
        << QList<QByteArray>{m1 + "Sav", "eOK"} << QList<int>{0, 20}
        << QStringList{recordOf(1), "SaveOK"} << 6 << 0 << 0;
    QTest::newRow("each marker shows, in order")
        << QList<QByteArray>{"SaveOK", "xxReadOK"} << longPause << QStringList{"SaveOK", "ReadOK"}
        << 14 << 0 << 0;
    QTest::newRow("marker dropped with its burst") << QList<QByteArray>{reply::discard() + "SaveOK"}
                                                   << together << QStringList() << 0 << 6 << 0;
}

void tst_ReplyStream::noise()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QList<int>, pausesMs);
    QFETCH(QStringList, events);
    QFETCH(int, skipped);
    QFETCH(int, dropped);
    QFETCH(int, pending);

    wire::ReplyStream stream;
    QList<wire::BurstEvent> seen;
    qsizetype skippedSeen = 0;
    qsizetype droppedSeen = 0;
    qint64 at = 0;
    for (int i = 0; i < chunks.size(); ++i) {
        at += pausesMs.value(i);
        stream.append(chunks.at(i), at);
        do {
            const wire::ReplyStream::Step step = stream.step(2);
            seen += step.events;
            skippedSeen += step.skipped;
            droppedSeen += step.dropped;
        } while (stream.hasWork());
    }
    QCOMPARE(describe(seen), events);
    QCOMPARE(skippedSeen, skipped);
    QCOMPARE(droppedSeen, dropped);
    QCOMPARE(stream.pendingBytes(), pending);
}

void tst_ReplyStream::boundedUnderAnyStream_data()
{
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<int>("repeats");
    QTest::addColumn<int>("frames");

    std::mt19937 random(3);
    QByteArray noise;
    for (int i = 0; i < (1 << 20); ++i)
        noise += char(std::uniform_int_distribution<int>(0, 255)(random));
    // Headers and known types everywhere, and nothing that ends a frame.
    QByteArray headers;
    for (int i = 0; i < 4096; ++i)
        headers += hex(i % 2 ? "55 C1" : "55 CF");
    QTest::newRow("random bytes") << noise << 1 << 0;
    QTest::newRow("headers without trailers") << headers << 64 << 0;
    QTest::newRow("short frames of an unknown type") << hex("55 77 FF FF FF") << 200000 << 0;
    QTest::newRow("heartbeats without pause") << reply::heartbeat() << 100000 << 100000;
}

// At most the longest frame plus one read waits unparsed, and no step takes more frames than it
// was allowed, whatever the line delivers.
void tst_ReplyStream::boundedUnderAnyStream()
{
    QFETCH(QByteArray, pattern);
    QFETCH(int, repeats);
    QFETCH(int, frames);
    constexpr int ReadSize = 4096;
    constexpr int FrameLimit = 32;

    const QByteArray line = pattern.repeated(repeats);
    wire::ReplyStream stream;
    qsizetype taken = 0;
    qsizetype mostPending = 0;
    int framesSeen = 0;
    qint64 at = 0;
    while (taken < line.size() || stream.hasWork()) {
        if (stream.wantsBytes() && taken < line.size()) {
            const QByteArray read = line.mid(taken, ReadSize);
            stream.append(read, at++);
            taken += read.size();
        }
        mostPending = std::max(mostPending, stream.pendingBytes());
        const wire::ReplyStream::Step step = stream.step(FrameLimit);
        QVERIFY(step.frames <= FrameLimit);
        QCOMPARE(step.events.size(), step.frames);
        framesSeen += step.frames;
    }
    QVERIFY2(mostPending < wire::ReplyStream::MaxFrameSize + ReadSize,
             qPrintable(QString::number(mostPending)));
    QCOMPARE(framesSeen, frames);
}

QTEST_APPLESS_MAIN(tst_ReplyStream)
#include "tst_replystream.moc"
