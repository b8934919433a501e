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
};

// A change to a window's readings other than a filing.
struct ArchivedEvent
{
    enum Kind { Reference = 1, Edit = 2, LoadedState = 3 };

    qint64 seq = 0;
    Kind kind = Reference;
    ReadingTable table = ReadingTable::Standard;
    // The new reference row (-1: none), or the edited cell.
    int row = -1;
    int column = -1;
    QString text;
    // The encoded state of a LoadedState event.
    QByteArray state;
    qint64 at = 0;
};

struct SessionCounts
{
    // Rows of the standard table, and sample readings (without reference rows).
    qint64 standardRows = 0;
    qint64 sampleReadings = 0;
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
