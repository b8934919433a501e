/*
 * Turns a ReadingsState into bytes and back through QDataStream. The layout is a magic number and
 * a version, the standard and sample rows, the reference, three counters, the chart, and in
 * version 3 the plan and specimens. Writer and reader mirror each other field by field, so a
 * change to one needs the same change in the other, and a new version if older bytes are still to
 * be read. Decoding is all or nothing: a count, code or length that does not fit gives no state.
 */
#include "archive/statecodec.h"

#include "archive/plancodec.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>

namespace {

constexpr quint32 Magic = 0x564d5253; // "VMRS"
// Version 2 counts and keys in 32 bits; a state whose counters and keys all fit in 16 is still
// written in version 1, which every release of the program reads.
constexpr quint16 NarrowVersion = 1;
constexpr quint16 WideVersion = 2;
// Version 3, counted as version 2, adds the product and the specimens; a state without a
// product is written as before, so that a release before products reads it.
constexpr quint16 PlanVersion = 3;
// Fixed, so that the encoding of streamed types does not shift with the Qt release in use; writer
// and reader must both set it.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_4;

template <typename T> void writeOptional(QDataStream &out, const std::optional<T> &value)
{
    // A flag goes first and the value follows only when there is one, so an empty optional is not
    // mistaken for 0.
    out << bool(value.has_value());
    if (value)
        out << *value;
}

template <typename T> void readOptional(QDataStream &in, std::optional<T> &value)
{
    bool present = false;
    in >> present;
    value.reset();
    if (present) {
        T read{};
        in >> read;
        value = read;
    }
}

void writeRows(QDataStream &out, const QList<Reading> &rows)
{
    out << qint64(rows.size());
    for (const Reading &row : rows) {
        for (const ReadingCell &cell : row.cells())
            writeOptional(out, cell);
        // Gloss and temperature are part of the layout, although readRows() drops them and takes
        // both from the cells again.
        writeOptional(out, row.gloss());
        writeOptional(out, row.temperature());
        writeOptional(out, row.judgedReference());
        writeOptional(out, row.judgedTolerance());
        out << quint8(row.verdict()) << quint8(row.source());
    }
}

// The highest verdict code allowed comes from the caller, since it depends on the version of the
// bytes.
bool readRows(QDataStream &in, QList<Reading> &rows, Verdict lastVerdict)
{
    qint64 count = 0;
    in >> count;
    // Every row takes more than one byte, so a count beyond what is left is a damaged state.
    if (in.status() != QDataStream::Ok || count < 0 || count > in.device()->bytesAvailable())
        return false;
    // Only after the check above, so that a damaged count cannot ask for a huge allocation.
    rows.reserve(count);
    for (qint64 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        ReadingCells cells;
        for (ReadingCell &cell : cells)
            readOptional(in, cell);
        // The values follow from the cells; the judgement does not.
        std::optional<int> gloss;
        std::optional<int> temperature;
        std::optional<int> reference;
        std::optional<int> tolerance;
        // All four are read to keep the stream in step, but only the reference and the tolerance
        // are used afterwards.
        readOptional(in, gloss);
        readOptional(in, temperature);
        readOptional(in, reference);
        readOptional(in, tolerance);
        quint8 verdict = 0;
        quint8 source = 0;
        in >> verdict >> source;
        // Both codes are checked before a cast could make an enum value out of a number that has
        // none. The verdict goes no further than this: the judgement is restored from the
        // reference and tolerance below.
        if (verdict > quint8(lastVerdict) || source > quint8(ReadingSource::Document))
            return false;
        Reading row = Reading::fromCells(cells, ReadingSource(source));
        if (reference && tolerance)
            row.keepJudgement(*reference, *tolerance);
        rows.append(row);
    }
    return in.status() == QDataStream::Ok;
}

void writeSpecimens(QDataStream &out, const ReadingsState &state)
{
    out << bool(state.plan.has_value());
    if (state.plan)
        writeInspectionPlan(out, *state.plan);
    out << qint64(state.specimens.size());
    for (const Specimen &specimen : state.specimens)
        out << specimen.sampleNumber << qint32(specimen.firstRow) << qint32(specimen.count);
}

// Specimens in order, each within the sample table and after the one before.
bool readSpecimens(QDataStream &in, ReadingsState &state)
{
    bool planned = false;
    in >> planned;
    if (planned) {
        InspectionPlan plan;
        if (!readInspectionPlan(in, plan))
            return false;
        state.plan = plan;
    }
    qint64 count = 0;
    in >> count;
    // Specimens without a plan are refused, because the loop below takes readingsPerSpecimen from
    // it.
    if (in.status() != QDataStream::Ok || count < 0 || count > in.device()->bytesAvailable() ||
        (count > 0 && !state.plan))
        return false;
    // The first specimen may start at row 1 at the earliest; row 0 is never part of one.
    int end = 1;
    for (qint64 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        Specimen specimen;
        qint32 first = 0;
        qint32 readings = 0;
        in >> specimen.sampleNumber >> first >> readings;
        // With 5 readings per specimen, a first specimen of rows 1 to 3 sets end to 4; the next
        // must then start at 4 or later, hold 1 to 5 readings and stay inside the table. The sum
        // is taken in 64 bits, since two large values from damaged bytes could overflow 32.
        if (first < end || readings < 1 || readings > state.plan->readingsPerSpecimen ||
            qint64(first) + readings > state.sample.size())
            return false;
        specimen.firstRow = first;
        specimen.count = readings;
        end = first + readings;
        state.specimens.append(specimen);
    }
    return in.status() == QDataStream::Ok;
}

} // namespace

QByteArray encodeReadingsState(const ReadingsState &state)
{
    const bool planned = state.plan || !state.specimens.isEmpty();
    // One width serves all counters and keys: a single chart key of 65536 makes the whole state
    // wide.
    const bool narrow =
        !planned &&
        std::max({state.plainCount, state.standardCount, state.sampleCount}) <= 0xFFFF &&
        std::all_of(state.chart.cbegin(), state.chart.cend(),
                    [](const ChartPoint &point) { return point.key <= 0xFFFF; });
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    // All three constants are quint16, so the version takes two bytes whichever is chosen.
    out << Magic << (planned ? PlanVersion : narrow ? NarrowVersion : WideVersion);
    writeRows(out, state.standard);
    writeRows(out, state.sample);
    out << qint32(state.referenceRow) << qint32(state.referenceGloss);
    // The lambda of the same name in decodeReadingsState() has to choose the same width, or
    // everything after the first counter is read out of step.
    const auto count = [&](quint32 value) {
        if (narrow)
            out << quint16(value);
        else
            out << value;
    };
    count(state.plainCount);
    count(state.standardCount);
    count(state.sampleCount);
    out << qint64(state.chart.size());
    for (const ChartPoint &point : state.chart) {
        count(point.key);
        out << point.value;
    }
    // Last in the layout, so that everything between the version and this point is laid out alike
    // in versions 2 and 3.
    if (planned)
        writeSpecimens(out, state);
    return bytes;
}

std::optional<ReadingsState> decodeReadingsState(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(StreamVersion);
    quint32 magic = 0;
    quint16 version = 0;
    in >> magic >> version;
    if (magic != Magic ||
        (version != NarrowVersion && version != WideVersion && version != PlanVersion))
        return std::nullopt;
    // A Warning verdict is accepted only in version 3; in older bytes the same code means damage.
    const Verdict lastVerdict = version == PlanVersion ? Verdict::Warning : Verdict::Fail;
    ReadingsState state;
    if (!readRows(in, state.standard, lastVerdict) || !readRows(in, state.sample, lastVerdict))
        return std::nullopt;
    const auto count = [&](quint32 &value) {
        if (version != NarrowVersion) {
            in >> value;
            return;
        }
        quint16 narrow = 0;
        in >> narrow;
        value = narrow;
    };
    qint32 referenceRow = 0;
    qint32 referenceGloss = 0;
    qint64 points = 0;
    in >> referenceRow >> referenceGloss;
    count(state.plainCount);
    count(state.standardCount);
    count(state.sampleCount);
    in >> points;
    // Each point takes at least two bytes for its key, so more points than bytes left cannot be
    // right.
    if (in.status() != QDataStream::Ok || points < 0 || points > in.device()->bytesAvailable())
        return std::nullopt;
    state.referenceRow = referenceRow;
    state.referenceGloss = referenceGloss;
    state.chart.reserve(points);
    // The stream is not checked on each turn: the number of turns is already bounded, and a stream
    // that ran dry fails the last check below.
    for (qint64 i = 0; i < points; ++i) {
        ChartPoint point;
        count(point.key);
        in >> point.value;
        state.chart.append(point);
    }
    // Needs the sample rows decoded already, since every specimen is held against their number.
    if (version == PlanVersion && !readSpecimens(in, state))
        return std::nullopt;
    // Bytes left over are refused just like bytes missing: both mean the content is not laid out
    // as its version says.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return state;
}
