#pragma once

#include "measure/windowreadings.h"

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <optional>

class QIODevice;

// Documents read and written one row at a time: the reader pushes what it decodes into a
// sink, the writer pulls rows from a source, so neither side ever holds a whole window's
// texts. The layout of the file is described in documentformat.h.

// What a document says before its tables.
struct DocumentHeader
{
    quint32 plainCount = 0;
    quint32 standardCount = 0;
    quint32 sampleCount = 0;
    int referenceRow = -1;
    // Raw gloss of the reference, tenths of a gloss unit.
    int standardGloss = 0;
    // Carried from version 2 on; empty when a version 1 document is read.
    InstrumentInfo instrument;
    // The product the samples were judged by; only version 3 carries one, and every version 3
    // document does.
    std::optional<InspectionPlan> plan;

    bool operator==(const DocumentHeader &other) const
    {
        return plainCount == other.plainCount && standardCount == other.standardCount &&
               sampleCount == other.sampleCount && referenceRow == other.referenceRow &&
               standardGloss == other.standardGloss && instrument == other.instrument &&
               plan == other.plan;
    }
};

// A point of the gloss chart: the plain-reading count it was filed at, and whole gloss units.
struct DocumentPoint
{
    quint32 key = 0;
    quint16 value = 0;

    bool operator==(const DocumentPoint &other) const
    {
        return key == other.key && value == other.value;
    }
};

// What a document may hold. Every limit is checked while reading, before anything beyond it
// is decoded, so a hostile file costs at most one line of memory before it is refused; the
// writer refuses a window beyond them rather than write a file that would not open.
struct DocumentLimits
{
    // The rows below at the program's own 45 to 60 bytes a row, both tables full and a chart
    // point for every standard row, come to about 1 GB.
    qint64 fileBytes = qint64(1) << 30;
    // Line end excluded. A row of six cells at their longest is under 600 KB.
    qsizetype lineBytes = qsizetype(1) << 20;
    // UTF-16 code units: as many as a table cell's editor accepts and an Excel cell holds, so
    // neither typing nor an import can put a longer text into a table.
    qsizetype cellUnits = 32767;
    // Rows of each table, and points of the chart: 8,388,608, more readings than a window holds
    // in its memory budget (some five million at 40 bytes each), and about what the eight
    // sheets of an export's workbook hold.
    qsizetype rows = qsizetype(1) << 23;
    qsizetype chartPoints = qsizetype(1) << 23;
};

// The cells of one row as the reader hands them over: the cell's text, or nothing for a cell
// that holds no table item (written \N). The views are valid during the call only.
using DocumentCellViews = QVarLengthArray<std::optional<QStringView>, SampleColumnCount>;

// Receives what a document holds, in the order the file holds it. Each call returns an empty
// string to go on, or the reason the document is refused: reading then stops, and the reason
// is reported with the line. A document can still fail after the sink has taken rows (a file
// cut short), so a sink keeps what it receives apart until readDocument() reports success.
class DocumentSink
{
public:
    virtual ~DocumentSink() = default;

    virtual QString header(const DocumentHeader &header) = 0;
    // The rows the table announces, checked against the limits and, where the device knows its
    // size, against what is left of the file: only then may a sink reserve room for them all.
    virtual QString tableStart(ReadingTable table, qsizetype rows) = 0;
    virtual QString row(ReadingTable table, qsizetype index, const DocumentCellViews &cells) = 0;
    // After the sample table, for a document with a product: its specimens in order.
    virtual QString specimensStart(qsizetype specimens) = 0;
    virtual QString specimen(qsizetype index, const Specimen &specimen) = 0;
    virtual QString chartStart(qsizetype points) = 0;
    virtual QString chartPoint(qsizetype index, DocumentPoint point) = 0;
};

// Takes the cells of one row from a source, left to right. The text is written out during the
// call, so a temporary may be passed.
class DocumentCellWriter
{
public:
    virtual void text(QStringView text) = 0;
    // A cell that holds no table item (the reference row's result).
    virtual void noItem() = 0;

protected:
    ~DocumentCellWriter() = default;
};

// What a document is written from. Rows are asked for in order, once each; chart points twice,
// the first pass to choose the version.
class DocumentSource
{
public:
    virtual ~DocumentSource() = default;

    virtual DocumentHeader header() const = 0;
    virtual qsizetype rowCount(ReadingTable table) const = 0;
    // Gives each cell of the row to cells: five for the standard table, six for the sample one.
    virtual void row(ReadingTable table, qsizetype index, DocumentCellWriter &cells) const = 0;
    // Written only when the header has a product.
    virtual qsizetype specimenCount() const = 0;
    virtual Specimen specimen(qsizetype index) const = 0;
    virtual qsizetype chartPointCount() const = 0;
    // In the chart's own order, by key.
    virtual DocumentPoint chartPoint(qsizetype index) const = 0;
};

struct DocumentReadResult
{
    // Empty when the input was a complete, consistent document; otherwise why it was refused,
    // naming the line.
    QString error;
    int version = 0;
    // Bytes of the lines taken from the input, and the longest of them (line end included).
    qint64 bytesRead = 0;
    qsizetype longestLine = 0;

    bool ok() const { return error.isEmpty(); }
};

struct DocumentWriteResult
{
    // Empty when the whole document was written.
    QString error;
    int version = 0;
    qint64 bytesWritten = 0;

    bool ok() const { return error.isEmpty(); }
};

// The oldest version that holds the header and the chart keys: 1 while each fits 16 bits, so
// that programs that read only version 1 open every document they could before; 3 for a
// document with a product.
int documentVersion(const DocumentHeader &header, quint32 largestChartKey);

// Reads a document line by line into the sink and stops at the first fault.
DocumentReadResult readDocument(QIODevice &device, DocumentSink &sink,
                                const DocumentLimits &limits = DocumentLimits());

// Writes the source's document in the version it needs. A window beyond the limits, or one
// whose parts contradict each other, is refused with the reason, so that whatever this writes
// opens again; counts are checked before the first row, cells as they come. The device is
// written in blocks of about a megabyte and after a failure holds part of a document: write
// to a WholeFileWriter and commit only on success.
DocumentWriteResult writeDocument(QIODevice &device, const DocumentSource &source,
                                  const DocumentLimits &limits = DocumentLimits());
