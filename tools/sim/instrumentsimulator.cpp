/*
 * Turns host command bytes and console lines into the frames a glossmeter would send. receive cuts
 * the byte stream into command frames, checks them and passes the good ones to answer, while
 * consoleCommand changes settings or has frames built on request. What happened is gathered as
 * text in m_reports until the caller fetches it with takeReports. The class has no clock of its
 * own: the time comes in as now, so the caller has to keep calling checkHeartbeatAnswer and,
 * during a scan, dueScanReadings.
 */
#include "tools/sim/instrumentsimulator.h"

#include "link/wireformat.h"
#include "tools/sim/replyencoder.h"

#include <algorithm>
#include <utility>

namespace {

const QString ConsoleHelp = QStringLiteral(
    "commands: measure, scan RATE, stop, save, read, fail, ok, gloss VALUE, scatter VALUE, "
    "calibrate, heartbeat, quit");

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// Header, code, parameter, length 11, five zero bytes, CRC: what the host's frames always hold.
bool isWellFormedCommand(const QByteArray &frame)
{
    // receive has already found the header and cut a whole frame, so these indexes are in range.
    // Code and parameter aren't judged here but in answer, and the CRC is compared in receive.
    if (uchar(frame[3]) != wire::CommandFrameSize)
        return false;
    for (int i = 4; i < 9; ++i) {
        if (frame[i] != '\0')
            return false;
    }
    return true;
}

// The high byte comes first: 0x12 0x34 gives 0x1234. Without the uchar casts, a byte of 0x80 or
// more could be sign-extended and spoil the result.
quint16 frameCrc(const QByteArray &frame)
{
    return quint16(uchar(frame[9]) << 8 | uchar(frame[10]));
}

} // namespace

// The same seed and the same sequence of calls repeat the same gloss and temperature values.
InstrumentSimulator::InstrumentSimulator(const SimulatorSettings &settings, quint32 seed)
    : m_settings(settings), m_random(seed)
{}

QByteArray InstrumentSimulator::receive(const QByteArray &bytes, const QDateTime &now)
{
    // A chunk may end in the middle of a frame, so the unfinished rest stays in m_pending for the
    // next call.
    m_pending += bytes;
    QByteArray replies;
    while (!m_pending.isEmpty()) {
        const qsizetype header = m_pending.indexOf(wire::FrameHeader);
        // Without a header everything pending is junk. With three stray bytes before one, junk is
        // 3, and the next pass finds the header at index 0.
        const qsizetype junk = header < 0 ? m_pending.size() : header;
        if (junk > 0) {
            // Bytes skipped while looking for the next header after a rejected frame were part of
            // it.
            if (!m_resynchronising)
                problem(QStringLiteral("ignored bytes before a frame header: %1")
                            .arg(hex(m_pending.left(junk))));
            m_pending.remove(0, junk);
            continue;
        }
        // From here on m_pending starts with a header, so the run of skipped bytes is over.
        m_resynchronising = false;
        if (m_pending.size() < wire::CommandFrameSize)
            break;
        const QByteArray frame = m_pending.left(wire::CommandFrameSize);
        // The CRC covers the nine bytes before it, header included.
        const quint16 expected = wire::crc16(frame.left(9));
        if (!isWellFormedCommand(frame) || frameCrc(frame) != expected) {
            problem(isWellFormedCommand(frame)
                        ? QStringLiteral("CRC wrong in %1: expected %2")
                              .arg(hex(frame))
                              .arg(hex(QByteArray(1, char(expected >> 8)) + char(expected & 0xFF)))
                        : QStringLiteral("malformed command frame %1").arg(hex(frame)));
            // Only one byte goes, not the whole frame, because the start of a good frame may lie
            // within the rejected bytes.
            m_pending.remove(0, 1);
            m_resynchronising = true;
            continue;
        }
        m_pending.remove(0, wire::CommandFrameSize);
        if (!m_hostSpoke) {
            // A host opening the line discards what was waiting there, heartbeats included,
            // unless its first word answers one that reached it.
            m_hostSpoke = true;
            if (uchar(frame[1]) != wire::HeartbeatFrame)
                m_heartbeatSent.reset();
        }
        replies += answer(uchar(frame[1]), uchar(frame[2]), now);
    }
    return replies;
}

// Returns the reply to one checked command. The result is empty for a heartbeat answer, which gets
// no reply, and for an unknown code.
QByteArray InstrumentSimulator::answer(uchar code, uchar parameter, const QDateTime &now)
{
    switch (code) {
    case wire::ProductInfoFrame:
        report(QStringLiteral("connect command: product information %1 %2 %3°")
                   .arg(m_settings.style, m_settings.serial)
                   .arg(m_settings.angle));
        return instrument::productInfoFrame(m_settings.serial, m_settings.style, m_settings.angle);
    case wire::MeasurementFrame:
        return measurement(now);
    case wire::StandardisationFrame:
        report(m_settings.failStandardisation
                   ? QStringLiteral("standardisation command: failure sent")
                   : QStringLiteral("standardisation command: success sent"));
        return instrument::standardisationFrame(!m_settings.failStandardisation);
    case wire::HeartbeatFrame:
        // A wrong parameter leaves m_heartbeatSent set, so the heartbeat still counts as
        // unanswered and can be reported as overdue later.
        if (parameter != 0)
            problem(QStringLiteral("malformed heartbeat answer: parameter %1 instead of 00")
                        .arg(parameter, 2, 16, QLatin1Char('0')));
        else
            heartbeatAnswered(now);
        return {};
    default:
        problem(QStringLiteral("unknown command %1").arg(code, 2, 16, QLatin1Char('0')));
        return {};
    }
}

QByteArray InstrumentSimulator::heartbeat(const QDateTime &now)
{
    // The previous heartbeat is checked first, because the next line overwrites the time it was
    // sent.
    checkHeartbeatAnswer(now);
    m_heartbeatSent = now;
    m_heartbeatOverdueReported = false;
    return instrument::heartbeatFrame();
}

void InstrumentSimulator::checkHeartbeatAnswer(const QDateTime &now)
{
    // Before the host has sent anything, nobody is there to answer.
    if (!m_hostSpoke || !m_heartbeatSent || m_heartbeatOverdueReported)
        return;
    // An answer after exactly the limit is still in time: with 1000 ms, 1001 is the first overdue
    // value. m_heartbeatSent is kept, so an answer that comes after all is reported as late with
    // its delay.
    if (m_heartbeatSent->msecsTo(now) > m_settings.heartbeatAnswerLimitMs) {
        problem(QStringLiteral("no heartbeat answer within %1 ms")
                    .arg(m_settings.heartbeatAnswerLimitMs));
        m_heartbeatOverdueReported = true;
    }
}

void InstrumentSimulator::heartbeatAnswered(const QDateTime &now)
{
    if (!m_heartbeatSent) {
        problem(QStringLiteral("heartbeat answer without a heartbeat"));
        return;
    }
    const qint64 elapsed = m_heartbeatSent->msecsTo(now);
    // Clearing the time ends the wait. A second answer to the same heartbeat is then reported as
    // one without a heartbeat.
    m_heartbeatSent.reset();
    if (elapsed > m_settings.heartbeatAnswerLimitMs)
        problem(QStringLiteral("late heartbeat answer: %1 ms").arg(elapsed));
    else
        report(QStringLiteral("heartbeat answered in %1 ms").arg(elapsed));
}

QByteArray InstrumentSimulator::measurement(const QDateTime &now)
{
    return reading(now, true);
}

QByteArray InstrumentSimulator::reading(const QDateTime &now, bool reported)
{
    double gloss = m_settings.gloss;
    // A normal distribution needs a deviation above zero, so a scatter of 0 skips it and sends the
    // set gloss unchanged.
    if (m_settings.scatter > 0)
        gloss += std::normal_distribution<double>(0.0, m_settings.scatter)(m_random);
    instrument::Reading reading;
    reading.name = m_settings.name;
    reading.taken = now;
    reading.angle = qint8(m_settings.angle);
    reading.temperature = quint8(std::uniform_int_distribution<int>(23, 26)(m_random));
    // Gloss is sent in tenths of a unit: 86.2 becomes 862. Scatter can push a low value below
    // zero, and without the clamp -0.3 would become -3 and wrap to a large number in the cast.
    reading.gloss = quint16(std::clamp(qRound(gloss * 10), 0, instrument::MaxGloss));
    if (reported)
        report(QStringLiteral("reading: %1 GU at %2 °C")
                   .arg(reading.gloss / 10.0, 0, 'f', 1)
                   .arg(reading.temperature));
    return instrument::measurementFrame(reading);
}

QByteArray InstrumentSimulator::dueScanReadings(const QDateTime &now)
{
    if (!scanning())
        return {};
    // Counts the readings due since the start, and the loop sends those still missing, so a late
    // call catches up. The added 1 makes the first one due at 0 ms: at 10 a second, 250 ms gives 2
    // + 1 = 3, for 0, 100 and 200 ms.
    const qint64 due = qint64(m_scanStart.msecsTo(now) * m_scanRate / 1000) + 1;
    QByteArray frames;
    // A scan reports its count when it stops rather than every reading.
    for (; m_scanSent < due; ++m_scanSent)
        frames += reading(now, false);
    return frames;
}

QByteArray InstrumentSimulator::scanCommand(const QStringList &words, const QDateTime &now)
{
    // words keeps the case as typed, unlike the lowered copy in consoleCommand, so the comparison
    // has to ignore it.
    if (words[0].compare(QLatin1String("stop"), Qt::CaseInsensitive) == 0) {
        if (scanning())
            report(QStringLiteral("scan stopped after %1 readings").arg(m_scanSent));
        else
            report(QStringLiteral("no scan runs"));
        m_scanRate = 0;
        return {};
    }
    bool ok = false;
    // value(1) gives an empty string when the rate is left out. The conversion then fails and
    // leads to the usage line, and a scan already running goes on unchanged.
    const double rate = words.value(1).toDouble(&ok);
    if (!ok || rate < 0.1 || rate > instrument::WireReadingsPerSecond) {
        report(QStringLiteral("usage: scan RATE, readings a second from 0.1 to %1 (the line's "
                              "limit)")
                   .arg(instrument::WireReadingsPerSecond, 0, 'f', 1));
        return {};
    }
    // A new scan replaces a running one: time and count start again, and the first reading leaves
    // with this call.
    m_scanRate = rate;
    m_scanStart = now;
    m_scanSent = 0;
    report(QStringLiteral("scan: %1 readings a second until \"stop\"").arg(rate));
    return dueScanReadings(now);
}

QByteArray InstrumentSimulator::consoleCommand(const QString &line, const QDateTime &now)
{
    // Runs of blanks collapse to one, and a blank line gives no words and is passed over without a
    // report.
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    const QString command = words[0].toLower();
    bool numberOk = false;
    // Parsed ahead for gloss and scatter, which test numberOk; the other commands ignore it.
    const double number = words.value(1).toDouble(&numberOk);
    if (command == QLatin1String("measure"))
        return measurement(now);
    if (command == QLatin1String("scan") || command == QLatin1String("stop"))
        return scanCommand(words, now);
    if (command == QLatin1String("save") || command == QLatin1String("read")) {
        const QByteArrayView marker =
            command == QLatin1String("save") ? wire::SaveMarkerText : wire::ReadMarkerText;
        report(QStringLiteral("marker %1 sent").arg(QString::fromLatin1(marker.toByteArray())));
        return instrument::markerFrame(marker);
    }
    if (command == QLatin1String("calibrate")) {
        report(QStringLiteral("calibration confirmation sent"));
        return instrument::calibrationFrame();
    }
    if (command == QLatin1String("heartbeat"))
        return heartbeat(now);
    if (command == QLatin1String("fail") || command == QLatin1String("ok")) {
        // This only sets the outcome. The frame itself is sent when the host next asks for a
        // standardisation.
        m_settings.failStandardisation = command == QLatin1String("fail");
        report(m_settings.failStandardisation ? QStringLiteral("standardisation will fail")
                                              : QStringLiteral("standardisation will succeed"));
    } else if (command == QLatin1String("gloss")) {
        if (numberOk && number >= 0 && number <= instrument::MaxGloss / 10.0) {
            m_settings.gloss = number;
            report(QStringLiteral("gloss now %1 GU").arg(number));
        } else {
            report(
                QStringLiteral("usage: gloss VALUE, from 0 to %1").arg(instrument::MaxGloss / 10));
        }
    } else if (command == QLatin1String("scatter")) {
        if (numberOk && number >= 0 && number <= 100) {
            m_settings.scatter = number;
            report(QStringLiteral("scatter now %1 GU").arg(number));
        } else {
            report(QStringLiteral("usage: scatter VALUE, from 0 to 100"));
        }
    } else if (command == QLatin1String("help")) {
        report(ConsoleHelp);
    } else if (command == QLatin1String("quit")) {
        // Nothing stops here: the caller has to ask quitRequested after the command.
        m_quit = true;
    } else {
        report(QStringLiteral("unknown command \"%1\"; %2").arg(words[0], ConsoleHelp));
    }
    return {};
}

QStringList InstrumentSimulator::takeReports()
{
    // The exchange leaves an empty list behind, so each line is handed out once.
    return std::exchange(m_reports, {});
}

void InstrumentSimulator::report(const QString &line)
{
    m_reports << line;
}

void InstrumentSimulator::problem(const QString &line)
{
    m_reports << QStringLiteral("problem: ") + line;
}
