#pragma once

#include "measure/glossstatistics.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// A measurement window's readings as data: what its standard and sample tables show row by row,
// the typed values behind them, the reference, the counters and the chart. The tables and the
// chart mirror it; statistics, documents, workbooks, the report and the archive read it.

enum class MeasuringMode { Plain = 0, Standard = 1, Sample = 2 };

// The columns of a reading row as the tables show them; only the sample table has a result.
enum ReadingColumn {
    NameColumn = 0,
    TimeColumn,
    AngleColumn,
    TemperatureColumn,
    GlossColumn,
    ResultColumn
};
constexpr int StandardColumnCount = 5;
constexpr int SampleColumnCount = 6;

enum class ReadingTable { Standard, Sample };
enum class Verdict : quint8 { None, Pass, Fail };
enum class ReadingSource : quint8 { Instrument, Import, Document };

// A cell's text, or nothing when the table holds no item there (the reference row's result).
using ReadingCell = std::optional<QString>;

struct Reading
{
    std::array<ReadingCell, SampleColumnCount> cells;
    // Tenths of a gloss unit; empty when the gloss cell holds no number (an edited or loaded cell).
    std::optional<int> gloss;
    std::optional<int> tempture;
    Verdict verdict = Verdict::None;
    // What a sample reading was judged against, both in tenths of a gloss unit; empty where the
    // verdict was not reached here (a loaded document).
    std::optional<int> judgedReference;
    std::optional<int> judgedTolerance;
    ReadingSource source = ReadingSource::Instrument;

    QString text(int column) const { return cells[size_t(column)].value_or(QString()); }
};

// A point of the gloss chart: the plain-reading count it was filed at, and gloss in gloss units.
struct ChartPoint
{
    quint16 key = 0;
    double value = 0;
};

// A reading as it arrives from the instrument or a workbook. Gloss in tenths of a gloss unit.
struct IncomingReading
{
    QString dt;
    QString angle;
    uchar tempture = 0;
    ushort gloss = 0;
    ReadingSource source = ReadingSource::Instrument;
};

// Everything that makes up the record; what documents and the archive store and restore.
struct ReadingsState
{
    QList<Reading> standard;
    // Row 0 is the reference row, a copy of the reference's standard row; the sample readings
    // judged against it follow.
    QList<Reading> sample;
    int referenceRow = -1;
    // The reference's raw gloss, in tenths of a gloss unit. It outlives the rows it came from
    // (clearing keeps it), as the window always did.
    int referenceGloss = 0;
    quint16 plainCount = 0;
    quint16 standardCount = 0;
    quint16 sampleCount = 0;
    // In the order the points were filed.
    QList<ChartPoint> chart;
};

// Where a reading went.
struct Filing
{
    enum Outcome { Refused, Standard, Sample };
    Outcome outcome = Refused;
    int row = -1;
};

struct InstrumentInfo
{
    QString model;
    QString serial;
    QString angle; // "60°"
    QString unit;  // "Gs"

    bool operator==(const InstrumentInfo &other) const
    {
        return model == other.model && serial == other.serial && angle == other.angle &&
               unit == other.unit;
    }
};

struct StandardisationResult
{
    bool succeeded = false;
    QDateTime time;
};

class WindowReadings
{
public:
    // Plain and standard readings go to the standard table, get a chart point and become the
    // reference; sample readings are judged against the reference with the tolerance (tenths)
    // and are refused while there is no reference row to judge them against.
    Filing file(const IncomingReading &reading, MeasuringMode mode, int tolerance);
    // Makes a standard row the reference (-1: none). The sample table restarts with its copy.
    void setReference(int standardRow);
    // Empties the tables, the counters and the chart; the reference gloss stays.
    void clear();
    void clearChart() { current.chart.clear(); }
    // A user's edit of a cell: the text is kept as typed; an edited gloss or result gives the
    // row the value or verdict it reads as, and the statistics follow.
    void editCell(ReadingTable table, int row, int column, const QString &text);
    // Rows put into or taken out of a table by anything but the window itself: they hold what
    // the cells are then given, through editCell.
    void insertRows(ReadingTable table, int first, int count);
    void removeRows(ReadingTable table, int first, int count);
    // Replaces everything, as a document load or a recovery does.
    void restore(ReadingsState state);

    void setInstrument(const InstrumentInfo &info) { instrumentInfo = info; }
    void noteStandardisation(const StandardisationResult &result) { standardisation = result; }

    const ReadingsState &state() const { return current; }
    const QList<Reading> &standardRows() const { return current.standard; }
    const QList<Reading> &sampleRows() const { return current.sample; }
    const QList<Reading> &rows(ReadingTable table) const;
    int referenceRow() const { return current.referenceRow; }
    int referenceGloss() const { return current.referenceGloss; }
    bool holdsReadings() const { return !current.standard.isEmpty(); }
    const InstrumentInfo &instrument() const { return instrumentInfo; }
    const std::optional<StandardisationResult> &lastStandardisation() const
    {
        return standardisation;
    }

    // The standard table's readings, and the sample readings without the reference row.
    const GlossStatistics &standardStatistics() const { return standardFigures; }
    const GlossStatistics &sampleStatistics() const { return sampleFigures; }

private:
    QString nextRowName(MeasuringMode mode);
    QList<Reading> &editableRows(ReadingTable table);
    void recount(ReadingTable table);
    void recountStandard();
    void recountSample();

    ReadingsState current;
    GlossStatistics standardFigures;
    GlossStatistics sampleFigures;
    InstrumentInfo instrumentInfo;
    std::optional<StandardisationResult> standardisation;
};

// The texts a verdict shows in the result column, and the verdict a result text reads as.
QString verdictText(Verdict verdict);
Verdict verdictFromText(const QString &text);
