#pragma once

#include "measure/glossstatistics.h"
#include "measure/inspectionplan.h"
#include "measure/reading.h"
#include "measure/specimen.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A measurement window's readings as data: what its standard and sample tables show row by row,
// the reference, the counters and the chart. The table models and the chart follow it;
// statistics, documents, workbooks, the report and the archive read it.

// A point of the gloss chart: the plain-reading count it was filed at, and gloss in gloss units.
struct ChartPoint
{
    quint32 key = 0;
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
    quint32 plainCount = 0;
    quint32 standardCount = 0;
    quint32 sampleCount = 0;
    // In the order the points were filed.
    QList<ChartPoint> chart;
    // The product the sample readings are judged by; none: the tolerance around the reference.
    // A nominal target stands in row 0 of the sample table in place of a reference copy.
    std::optional<InspectionPlan> plan;
    // With a product, the sample readings' specimens in order; the last one is open until it
    // has the product's number of readings.
    QList<Specimen> specimens;
};

// What a chart marks the sample readings against, in gloss units: the reference or a product's
// target as a line, or a one-sided rule's limit; and the values that pass as a band, where the
// limits close it on both sides.
struct JudgementMarks
{
    enum Line { Reference, Nominal, LowerLimit, UpperLimit };
    std::optional<double> line;
    Line lineKind = Reference;
    std::optional<double> lower;
    std::optional<double> upper;
};

// Where a reading went.
struct Filing
{
    // Refused: a sample reading without a reference; WrongAngle: a reading at another geometry
    // than the product's.
    enum Outcome { Refused, WrongAngle, Standard, Sample };
    Outcome outcome = Refused;
    int row = -1;
    // The specimen a sample reading joined, and whether it completed it.
    int specimen = -1;
    bool completedSpecimen = false;
};

struct InstrumentInfo
{
    QString model;
    QString serial;
    QString angle; // "60°"
    QString unit;  // "Gs"

    // What the instrument says of itself: its model, serial number and geometry in degrees.
    static InstrumentInfo announced(const QString &model, const QString &serial, int angle);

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

// A check of the instrument on a check tile, as a report names it. Deviation in gloss units.
struct CheckSummary
{
    bool passed = false;
    QDateTime time;
    QString tileSerial;
    QString certificate;
    QDate expiry;
    double deviation = 0;
};

// The instrument's last standardisation and last check as they stood when the first reading
// of the record was filed; either is missing when none was known.
struct CalibrationAtStart
{
    std::optional<StandardisationResult> standardisation;
    std::optional<CheckSummary> check;
};

class WindowReadings
{
public:
    // Plain and standard readings go to the standard table, get a chart point and become the
    // reference; sample readings are judged against the reference with the tolerance (tenths)
    // and are refused while there is no reference row to judge them against. With a product,
    // a reading at another geometry is refused, and sample readings join specimens judged by
    // the product's rule; a specimen's first reading gives it the sample number.
    Filing file(const IncomingReading &reading, MeasuringMode mode, int tolerance,
                const QString &sampleNumber = QString());
    // The product to judge by from now on (none: the tolerance); the sample table restarts.
    void setPlan(const std::optional<InspectionPlan> &plan);
    // Whether an angle cell ("60°" or "60") names the geometry given, in degrees.
    static bool isAtAngle(const QString &angle, int degrees);
    // Takes the open specimen's last reading back out of the sample table; the reading, or
    // none without an open specimen.
    std::optional<Reading> removeLastReading();
    // Makes a standard row the reference (-1: none). The sample table restarts with its copy.
    void setReference(int standardRow);
    // Empties the tables, the counters and the chart; the reference gloss stays.
    void clear();
    // A user's edit of a cell: the text is kept as typed; an edited gloss, temperature or result
    // gives the row the value or verdict it reads as, and the statistics follow.
    void editCell(ReadingTable table, int row, int column, const QString &text);
    // Replaces everything, as a document load or a recovery does.
    void restore(ReadingsState state);

    void setInstrument(const InstrumentInfo &info) { instrumentInfo = info; }
    void noteStandardisation(const StandardisationResult &result) { standardisation = result; }
    // Kept until the readings are cleared or replaced.
    void noteCalibrationAtStart(const CalibrationAtStart &calibration) { atStart = calibration; }
    // A filed reading was taken while the instrument's standardisation was overdue; the record
    // keeps the reading's name.
    void noteOverdueReading(ReadingTable table, int row);
    // When the record's first reading was filed (milliseconds since the epoch), for a record
    // read back from the archive: its report looks the calibration up as it stood then. Kept
    // until the readings are cleared or replaced.
    void noteFirstFiling(qint64 at) { firstFiled = at; }

    const ReadingsState &state() const { return current; }
    const QList<Reading> &standardRows() const { return current.standard; }
    const QList<Reading> &sampleRows() const { return current.sample; }
    const QList<Reading> &rows(ReadingTable table) const;
    int referenceRow() const { return current.referenceRow; }
    int referenceGloss() const { return current.referenceGloss; }
    const std::optional<InspectionPlan> &plan() const { return current.plan; }
    // What sample readings are judged against: the nominal target or the reference.
    int target() const;
    const QList<Specimen> &specimens() const { return current.specimens; }
    SpecimenResult specimenResult(int index) const;
    // The last specimen has some of its readings but not all.
    bool hasOpenSpecimen() const;
    // A sample reading is drawn as failing by its own verdict, or with a product by its
    // specimen's; an open specimen's readings have failed nothing yet.
    bool samplePassed(int row) const;
    // Around the reference with the tolerance given (tenths), or by the product's rule.
    JudgementMarks judgementMarks(int tolerance) const;
    bool holdsReadings() const { return !current.standard.isEmpty(); }
    const InstrumentInfo &instrument() const { return instrumentInfo; }
    const std::optional<StandardisationResult> &lastStandardisation() const
    {
        return standardisation;
    }
    const std::optional<CalibrationAtStart> &calibrationAtStart() const { return atStart; }
    // The names of the readings taken while overdue, in the order they were filed.
    const QStringList &overdueReadings() const { return overdue; }
    const std::optional<qint64> &firstFiling() const { return firstFiled; }

    // The standard table's readings, and the sample readings without the reference row.
    const GlossStatistics &standardStatistics() const { return standardFigures; }
    const GlossStatistics &sampleStatistics() const { return sampleFigures; }
    // With a product: the completed specimens' means and verdicts, and how many of them
    // spread more than the product allows.
    const GlossStatistics &specimenStatistics() const { return specimenFigures; }
    qint64 spreadExceededCount() const { return spreadExceeded; }

private:
    Reading filedRow(const IncomingReading &reading, MeasuringMode mode);
    Filing fileSample(const IncomingReading &reading, int tolerance);
    Filing fileSpecimenReading(Reading row, const QString &sampleNumber);
    void restartSampleTable();
    void countSpecimen(int index);
    void recount(ReadingTable table);
    void recountStandard();
    void recountSample();

    ReadingsState current;
    GlossStatistics standardFigures;
    GlossStatistics sampleFigures;
    GlossStatistics specimenFigures;
    qint64 spreadExceeded = 0;
    InstrumentInfo instrumentInfo;
    std::optional<StandardisationResult> standardisation;
    std::optional<CalibrationAtStart> atStart;
    QStringList overdue;
    std::optional<qint64> firstFiled;
};
