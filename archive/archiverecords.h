#pragma once

#include "measure/windowreadings.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

// What the archive stores, as plain values. Gloss, reference and tolerance are in tenths of a
// gloss unit; times are milliseconds since the epoch (UTC).

// A row that entered a window's standard or sample table: filed there one by one (replayed on
// restore), or part of a state loaded as a whole. The sequence orders a session's readings
// and events together, and with the station and the session it names the reading for good.
struct ArchivedReading
{
    qint64 seq = 0;
    ReadingTable table = ReadingTable::Standard;
    bool filed = true;
    // What a filed reading needs to be filed again as it was.
    std::optional<MeasuringMode> mode;
    std::optional<int> tolerance;
    ReadingCell name;
    ReadingCell time;
    ReadingCell angle;
    std::optional<int> temperature;
    std::optional<int> gloss;
    Verdict verdict = Verdict::None;
    // The reference a sample reading was judged against.
    std::optional<int> referenceGloss;
    ReadingSource source = ReadingSource::Instrument;
    qint64 filedAt = 0;
    // The sample number of the specimen a reading joined under a product, empty where none
    // was given; none for a reading filed without a product.
    std::optional<QString> sampleNumber;
};

// A specimen once it has all its readings. Gloss figures in tenths of a gloss unit.
struct ArchivedSpecimen
{
    qint64 seq = 0;
    QString sampleNumber;
    QList<int> readings;
    int mean = 0;
    int spread = 0;
    Verdict verdict = Verdict::None;
    bool spreadExceeded = false;
    qint64 completedAt = 0;
};

// A change to a window's readings other than a filing.
struct ArchivedEvent
{
    // Plan: the window's product was chosen, its plan encoded in `state` (none: "无");
    // Removal: the open specimen's last reading, at sample-table `row`, was taken back.
    enum Kind { Reference = 1, Edit = 2, LoadedState = 3, Plan = 4, Removal = 5 };

    qint64 seq = 0;
    Kind kind = Reference;
    ReadingTable table = ReadingTable::Standard;
    // The new reference row (-1: none), the edited cell, or the sample-table row a removal
    // took back with, in `column`, the sequence number of that reading's own row.
    int row = -1;
    int column = -1;
    // The edited cell's text; a removal's reading's name.
    QString text;
    // The encoded state of a LoadedState event, the encoded plan of a Plan event.
    QByteArray state;
    qint64 at = 0;
};

struct SessionCounts
{
    // Rows of the standard table, and sample readings (without reference rows).
    qint64 standardRows = 0;
    qint64 sampleReadings = 0;
    // Sample readings judged one by one, or under a product its completed specimens; a
    // warning passes.
    qint64 passes = 0;
    qint64 fails = 0;
};

// One line of the history.
struct SessionSummary
{
    // The station that measured it. A station's own archive holds sessions of an earlier
    // station where the file came from another computer.
    QString station;
    qint64 id = 0;
    qint64 startedAt = 0;
    std::optional<qint64> endedAt;
    bool cleanEnd = false;
    QString host;
    InstrumentInfo instrument;
    SessionCounts counts;
    qint64 lastAt = 0;
    // The product version the samples were judged with; its name where the library has it.
    std::optional<qint64> productId;
    int productVersion = 0;
    QString productName;
};

// A session read back to be shown again, and continued where it is one a dead instance left.
// A session that could not be read back whole holds what was read before the step that
// failed; it must not be continued, since the window would not hold what the archive does.
struct RestoredSession
{
    SessionSummary summary;
    ReadingsState state;
    qint64 nextSeq = 1;
    // Readings of the session the replay went through, of those its counts name.
    qint64 readingsRead = 0;
    bool complete = true;
    // Why the replay stopped short, for the log.
    QString failure;
    // When the state's first reading was filed, where the archive knows it.
    std::optional<qint64> firstFiledAt;
    // The sequence numbers of the open specimen's readings, for a removal to name.
    QList<qint64> openSeqs;

    qint64 readingsExpected() const
    {
        return summary.counts.standardRows + summary.counts.sampleReadings;
    }
};

// Which sessions the history lists. The text is matched, as typed, against the instrument's
// model and serial and the station's host name; the dates, when set, bound the start (local
// dates, both ends included).
struct SessionFilter
{
    QString text;
    QDate from;
    QDate to;
};
