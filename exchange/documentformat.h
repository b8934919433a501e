#pragma once

#include <QList>
#include <QString>
#include <optional>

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

struct DecodedDocument
{
    DocumentContent content;
    // Empty when the text was a complete document; otherwise why it was refused.
    QString error;

    bool ok() const { return error.isEmpty(); }
};

QString encodeDocument(const DocumentContent &content);
DecodedDocument decodeDocument(const QString &text);
