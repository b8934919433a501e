#pragma once

#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// One reading of a measurement window as typed values. A window may hold a million of them, so a
// reading keeps numbers, not the texts its table row shows: the texts are made when a cell is
// drawn. Only a cell whose text is not what its value formats to (a user's edit, a cell of a
// loaded document that the program would not have written) keeps a text of its own.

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
// Warning: within a product's limits, inside its warning band; it counts as a pass.
enum class Verdict : quint8 { None, Pass, Fail, Warning };
enum class ReadingSource : quint8 { Instrument, Import, Document };
// The prefix of a row's name: which counter named it.
enum class NamePrefix : quint8 { Gloss, Std, Sample };

// A cell's text, or nothing when the table holds no item there (the reference row's result).
using ReadingCell = std::optional<QString>;
using ReadingCells = std::array<ReadingCell, SampleColumnCount>;
using ReadingCellViews = std::array<std::optional<QStringView>, SampleColumnCount>;

// The instrument's date and time field by field, as its frame packs them: any two decimal
// digits each, so not always a valid calendar date.
struct InstrumentTime
{
    quint16 year = 0;
    quint8 month = 0;
    quint8 day = 0;
    quint8 hour = 0;
    quint8 minute = 0;
    quint8 second = 0;

    // "2024/05/17 09:03:07"
    QString text() const;
    // Only a text that text() gives back exactly.
    static std::optional<InstrumentTime> fromText(QStringView text);
};

class Reading
{
public:
    Reading();

    // A reading as it is filed: every cell shows its value.
    static Reading filed(NamePrefix prefix, quint32 number, const QString &time,
                         const QString &angle, int temperature, int gloss, ReadingSource source);
    // A row of texts as a document or a workbook holds it; each value is read from its cell, and
    // a cell that its value would not format back to exactly keeps its text.
    static Reading fromCells(const ReadingCells &cells, ReadingSource source);
    static Reading fromCells(const ReadingCellViews &cells, ReadingSource source);

    ReadingCell cell(int column) const;
    QString text(int column) const { return cell(column).value_or(QString()); }
    ReadingCells cells() const;
    // Some cell shows a text of its own rather than its value's.
    bool hasOwnText() const { return texts && (cellStates & OwnTextMask) != 0; }

    // Tenths of a gloss unit; empty when the gloss cell holds no number.
    std::optional<int> gloss() const;
    std::optional<int> temperature() const;
    Verdict verdict() const { return Verdict(verdictCode); }
    ReadingSource source() const { return ReadingSource(sourceCode); }
    void setSource(ReadingSource source) { sourceCode = quint8(source); }
    // The name's counter, for a name the program gave.
    std::optional<quint32> nameNumber() const;
    // What a sample reading was judged against, both in tenths of a gloss unit; empty where the
    // verdict was not reached here (a loaded document).
    std::optional<int> judgedReference() const;
    std::optional<int> judgedTolerance() const;

    void judge(Verdict verdict, int reference, int tolerance);
    // What a verdict read back from a cell was once judged against.
    void keepJudgement(int reference, int tolerance);
    // A user's edit: the text is kept as typed; an edited gloss, temperature or result gives
    // the row the value or verdict it reads as, as the cell would once loaded or restored.
    void edit(int column, const QString &text);
    // The reference row of the sample table is its standard row without a result cell.
    Reading referenceCopy() const;

private:
    enum class CellState : quint8 { Value, Text, Missing };
    // The low bit of every column's state, which Text alone sets.
    static constexpr quint16 OwnTextMask = 0x555;
    struct Texts : QSharedData
    {
        std::array<QString, SampleColumnCount> cells;
    };

    CellState state(int column) const { return CellState((cellStates >> (2 * column)) & 3); }
    void setState(int column, CellState state);
    void setText(int column, const QString &text);
    void takeCell(int column, std::optional<QStringView> cell);
    QString valueText(int column) const;

    QSharedDataPointer<Texts> texts;
    InstrumentTime time;
    qint32 glossTenths = 0;
    qint32 reference = 0;
    quint32 number = 0;
    quint8 angle = 0;
    quint8 tempture = 0;
    quint8 tolerance = 0;
    quint8 verdictCode : 2;
    quint8 sourceCode : 2;
    quint8 prefix : 2;
    quint8 hasGloss : 1;
    quint8 hasTemperature : 1;
    quint8 judged : 1;
    quint8 hasTime : 1;
    quint8 hasAngle : 1;
    quint8 hasNumber : 1;
    // Two bits a column: CellState.
    quint16 cellStates = 0;
};
Q_DECLARE_TYPEINFO(Reading, Q_RELOCATABLE_TYPE);

// The texts a verdict shows in the result column, and the verdict a result text reads as.
QString verdictText(Verdict verdict);
Verdict verdictFromText(const QString &text);
