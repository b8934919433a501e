#pragma once

#include <QByteArray>
#include "measure/windowreadings.h"

#include <QList>
#include <QString>
#include <optional>

class QIODevice;

// A measurement window's readings as they go to and come from a document file.
//
// The file is UTF-8 text, one record a line, fields separated by tabs:
//
//   Velmora document	1
//   counters	<plain>	<standard>	<sample>
//   reference	<row of the standard table, or -1>
//   standardGloss	<raw gloss of the reference, tenths of a gloss unit>
//   standard	<columns>	<rows>
//   <one line per row, one field per column>
//   sample	<columns>	<rows>
//   <one line per row>
//   chart	<points>
//   <key>	<value>, one line per point of the gloss chart
//
// Inside a cell a backslash, tab, line feed and carriage return are written \\, \t, \n and
// \r, so every row stays on one line and survives text-mode line-end translation. A cell
// that holds no table item at all is written as the bare field \N.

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

// A point of the gloss chart: the plain-reading count it was filed at, and whole gloss units.
struct DocumentPoint
{
    quint16 key = 0;
    quint16 value = 0;

    bool operator==(const DocumentPoint &other) const
    {
        return key == other.key && value == other.value;
    }
};

struct DocumentContent
{
    quint16 plainCount = 0;
    quint16 standardCount = 0;
    quint16 sampleCount = 0;
    int referenceRow = -1;
    int standardGloss = 0;
    DocumentTable standard;
    DocumentTable sample;
    QList<DocumentPoint> chart;

    bool operator==(const DocumentContent &other) const
    {
        return plainCount == other.plainCount && standardCount == other.standardCount &&
               sampleCount == other.sampleCount && referenceRow == other.referenceRow &&
               standardGloss == other.standardGloss && standard == other.standard &&
               sample == other.sample && chart == other.chart;
    }
};

// What a document may hold. Each limit lies well above anything the program writes and is
// checked while reading, before anything beyond it is decoded, so a hostile file costs at
// most one line of memory before it is refused.
struct DocumentLimits
{
    // A window of a million readings writes about 50 MB.
    qint64 fileBytes = qint64(256) << 20;
    // Line end excluded. A row of six cells at their longest is under 600 KB.
    qsizetype lineBytes = qsizetype(1) << 20;
    // UTF-16 code units: as many as a table cell's editor accepts and an Excel cell holds, so
    // neither typing nor an import can put a longer text into a table.
    qsizetype cellUnits = 32767;
    // Rows of each table, and points of the chart: days of readings at the instrument's pace.
    // A window that holds more (a huge import) is refused on saving, not written unreadable.
    qsizetype rows = qsizetype(1) << 20;
    qsizetype chartPoints = qsizetype(1) << 20;
};

struct DecodedDocument
{
    DocumentContent content;
    // Empty when the input was a complete, consistent document; otherwise why it was refused,
    // naming the line or the part.
    QString error;
    // Bytes taken from the input, and the most of them held at once for one line.
    qint64 bytesRead = 0;
    qsizetype longestLine = 0;

    bool ok() const { return error.isEmpty(); }
};

QString encodeDocument(const DocumentContent &content);

// Reads a document from an open device line by line, and stops at the first fault.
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
