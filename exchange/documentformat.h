#pragma once

#include "exchange/documentstream.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class QIODevice;

// A measurement window's readings as they go to and come from a document file.
//
// The file is UTF-8 text, one record a line, fields separated by tabs:
//
//   Velmora document	<version>
//   counters	<plain>	<standard>	<sample>
//   reference	<row of the standard table, or -1>
//   standardGloss	<raw gloss of the reference, tenths of a gloss unit>
//   instrument	<model>	<serial>	<angle>	<unit>      (version 2 and 3)
//   product	<id>	<version>	<name>	<angle>	<nominal>	<n>	<spread>
//   rule	<kind>	<below>	<above>	<warning band>	<the rule in words>
//   standard	<columns>	<rows>
//   <one line per row, one field per column>
//   sample	<columns>	<rows>
//   <one line per row>
//   specimens	<count>
//   <sample number>	<first row>	<readings>, one line per specimen
//   chart	<points>
//   <key>	<value>, one line per point of the gloss chart
//
// Version 1 holds counters and chart keys of 16 bits (0 to 65535) and no instrument; version 2
// holds counters and chart keys of 32 bits and the instrument that took the readings; version 3
// is version 2 with the product the samples were judged by (product and rule: n readings a
// specimen, at most the spread between them) and the specimens. A document is written in the
// oldest version that holds it, so that programs that know only version 1 go on opening what
// they could. The product's gloss figures are in tenths of a gloss unit (a percent rule's band
// in tenths of a percent), "-" for a nominal target, warning band or spread limit it has not;
// the rule's kind is one of plusMinus, percent, asymmetric, minimum, maximum and range.
//
// Inside a cell, and inside an instrument, product or specimen text, a backslash, tab, line
// feed and carriage return are written \\, \t, \n and \r, so every row stays on one line and
// survives text-mode line-end translation. A cell that holds no table item at all is written
// as the bare field \N.
//
// The reader and writer stream (documentstream.h); what follows holds a whole document in
// memory, for tests, tools and small windows.

using DocumentCell = std::optional<QString>;
using DocumentRow = QList<DocumentCell>;

struct DocumentTable
{
    int columns = 0;
    QList<DocumentRow> rows;

    bool operator==(const DocumentTable &other) const
    {
        return columns == other.columns && rows == other.rows;
    }
};

struct DocumentContent
{
    quint32 plainCount = 0;
    quint32 standardCount = 0;
    quint32 sampleCount = 0;
    int referenceRow = -1;
    int standardGloss = 0;
    InstrumentInfo instrument;
    std::optional<InspectionPlan> plan;
    DocumentTable standard;
    DocumentTable sample;
    QList<Specimen> specimens;
    QList<DocumentPoint> chart;

    DocumentHeader header() const;
    void setHeader(const DocumentHeader &header);

    bool operator==(const DocumentContent &other) const
    {
        return header() == other.header() && standard == other.standard && sample == other.sample &&
               specimens == other.specimens && chart == other.chart;
    }
};

// Fills a DocumentContent from what a reader pushes.
class DocumentContentSink : public DocumentSink
{
public:
    DocumentContent content;

    QString header(const DocumentHeader &header) override;
    QString tableStart(ReadingTable table, qsizetype rows) override;
    QString row(ReadingTable table, qsizetype index, const DocumentCellViews &cells) override;
    QString specimensStart(qsizetype specimens) override;
    QString specimen(qsizetype index, const Specimen &specimen) override;
    QString chartStart(qsizetype points) override;
    QString chartPoint(qsizetype index, DocumentPoint point) override;
};

// Hands a DocumentContent to a writer; rows of another width than their table are given as
// they are, for the writer to refuse.
class DocumentContentSource : public DocumentSource
{
public:
    explicit DocumentContentSource(const DocumentContent &content) : content(content) {}

    DocumentHeader header() const override { return content.header(); }
    qsizetype rowCount(ReadingTable table) const override;
    void row(ReadingTable table, qsizetype index, DocumentCellWriter &cells) const override;
    qsizetype specimenCount() const override { return content.specimens.size(); }
    Specimen specimen(qsizetype index) const override { return content.specimens.at(index); }
    qsizetype chartPointCount() const override { return content.chart.size(); }
    DocumentPoint chartPoint(qsizetype index) const override { return content.chart.at(index); }

private:
    const DocumentContent &content;
};

struct DecodedDocument
{
    DocumentContent content;
    // Empty when the input was a complete, consistent document; otherwise why it was refused,
    // naming the line or the part.
    QString error;
    int version = 0;
    // Bytes taken from the input, and the most of them held at once for one line.
    qint64 bytesRead = 0;
    qsizetype longestLine = 0;

    bool ok() const { return error.isEmpty(); }
};

// The text of the content as it stands, in the version it needs, checked for nothing: tests
// and tools craft faulty documents with it. Windows are saved through writeDocument().
QString encodeDocument(const DocumentContent &content);

// Reads a whole document from an open device line by line, and stops at the first fault; on
// failure the content is empty.
DecodedDocument readDocument(QIODevice &device, const DocumentLimits &limits = DocumentLimits());
DecodedDocument decodeDocument(const QByteArray &bytes,
                               const DocumentLimits &limits = DocumentLimits());
DecodedDocument decodeDocument(const QString &text);

// Why content whose parts contradict each other, as the program never writes them, would
// give wrong names or verdicts once loaded; empty when the parts agree.
QString documentContradiction(const DocumentContent &content);

// Why content is beyond what a document may hold and could not be read back; empty when it
// fits.
QString documentLimitExceeded(const DocumentContent &content,
                              const DocumentLimits &limits = DocumentLimits());
