/*
 * Holds a whole document in memory and joins it to the streaming reader and writer. Reading pushes
 * header, tables, specimens and chart through a sink into a DocumentContent; writing lets
 * DocumentRules::writeAsGiven() take the same parts from a source, which only refers to the
 * content, so the content must outlive it. Two checks look at content already in memory: one for
 * parts that disagree, the other for sizes beyond the limits. Both answer with an empty string
 * when they find nothing, just as the sink does to let reading go on.
 */
#include "exchange/documentformat.h"

#include "exchange/documentrules.h"

#include <QBuffer>

#include <algorithm>

namespace {

// Room made ahead for the rows a table announces: a hostile count costs no more than this.
constexpr qsizetype ReservedRows = 1 << 16;

DocumentTable &tableOf(DocumentContent &content, ReadingTable table)
{
    return table == ReadingTable::Standard ? content.standard : content.sample;
}

const DocumentTable &tableOf(const DocumentContent &content, ReadingTable table)
{
    return table == ReadingTable::Standard ? content.standard : content.sample;
}

// An empty chart gives 0 and so asks for no wider version on account of its keys. Keys 12, 70000
// and 5 give 70000, more than the 65535 that version 1 can hold.
quint32 largestKey(const QList<DocumentPoint> &chart)
{
    quint32 largest = 0;
    for (const DocumentPoint &point : chart)
        largest = qMax(largest, point.key);
    return largest;
}

} // namespace

DocumentHeader DocumentContent::header() const
{
    // The values are matched to the header's fields by position. The three counts share one type,
    // so swapping them would still compile and silently change their meaning.
    return DocumentHeader{plainCount,    standardCount, sampleCount, referenceRow,
                          standardGloss, instrument,    plan};
}

// The inverse of header(): a field carried by only one of the two would be lost between reading
// and writing.
void DocumentContent::setHeader(const DocumentHeader &header)
{
    plainCount = header.plainCount;
    standardCount = header.standardCount;
    sampleCount = header.sampleCount;
    referenceRow = header.referenceRow;
    standardGloss = header.standardGloss;
    instrument = header.instrument;
    plan = header.plan;
}

QString DocumentContentSink::header(const DocumentHeader &header)
{
    content.setHeader(header);
    return {};
}

QString DocumentContentSink::tableStart(ReadingTable table, qsizetype rows)
{
    DocumentTable &target = tableOf(content, table);
    target.columns = table == ReadingTable::Standard ? StandardColumnCount : SampleColumnCount;
    // A table announcing 1,000,000 rows gets room for 65,536; the list grows beyond that only as
    // rows really arrive.
    target.rows.reserve(qMin(rows, ReservedRows));
    return {};
}

QString DocumentContentSink::row(ReadingTable table, qsizetype, const DocumentCellViews &cells)
{
    DocumentRow row;
    row.reserve(cells.size());
    // The views point into the reader's line buffer, which the next line overwrites, so the text
    // is copied. A cell without an item stays apart from an empty one.
    for (const std::optional<QStringView> &cell : cells)
        row.append(cell ? DocumentCell(cell->toString()) : DocumentCell());
    tableOf(content, table).rows.append(std::move(row));
    return {};
}

QString DocumentContentSink::specimensStart(qsizetype specimens)
{
    content.specimens.reserve(qMin(specimens, ReservedRows));
    return {};
}

QString DocumentContentSink::specimen(qsizetype, const Specimen &specimen)
{
    content.specimens.append(specimen);
    return {};
}

QString DocumentContentSink::chartStart(qsizetype points)
{
    content.chart.reserve(qMin(points, ReservedRows));
    return {};
}

QString DocumentContentSink::chartPoint(qsizetype, DocumentPoint point)
{
    content.chart.append(point);
    return {};
}

qsizetype DocumentContentSource::rowCount(ReadingTable table) const
{
    return tableOf(content, table).rows.size();
}

// The index must lie within rowCount(), as at() does not allow for any other.
void DocumentContentSource::row(ReadingTable table, qsizetype index,
                                DocumentCellWriter &cells) const
{
    for (const DocumentCell &cell : tableOf(content, table).rows.at(index)) {
        if (cell)
            cells.text(*cell);
        else
            cells.noItem();
    }
}

QString encodeDocument(const DocumentContent &content)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    DocumentRules::writeAsGiven(buffer, DocumentContentSource(content));
    return QString::fromUtf8(buffer.data());
}

DecodedDocument readDocument(QIODevice &device, const DocumentLimits &limits)
{
    DocumentContentSink sink;
    const DocumentReadResult read = readDocument(device, sink, limits);
    DecodedDocument result;
    // After a fault the sink may still hold the parts read before it; they are dropped here, while
    // the error and the counts are passed on.
    if (read.ok())
        result.content = std::move(sink.content);
    result.error = read.error;
    result.version = read.version;
    result.bytesRead = read.bytesRead;
    result.longestLine = read.longestLine;
    return result;
}

DecodedDocument decodeDocument(const QByteArray &bytes, const DocumentLimits &limits)
{
    QBuffer buffer;
    // The bytes must be set before opening, because QBuffer ignores setData() while it is open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readDocument(buffer, limits);
}

DecodedDocument decodeDocument(const QString &text)
{
    return decodeDocument(text.toUtf8());
}

// Gives the first contradiction found, taking the parts in the order the file has them. No file
// states a version here, so it is worked out from the header and the largest chart key.
QString documentContradiction(const DocumentContent &content)
{
    const DocumentHeader header = content.header();
    const int version = documentVersion(header, largestKey(content.chart));
    QString contradiction =
        DocumentRules::standardTableContradiction(version, header, content.standard.rows.size());
    if (contradiction.isEmpty())
        contradiction =
            DocumentRules::sampleTableContradiction(version, header, content.sample.rows.size());
    if (contradiction.isEmpty() && !content.sample.rows.isEmpty()) {
        // value() gives a cell without an item when the row is too short to have a gloss column,
        // where at() would be out of range.
        const DocumentCell glossCell = content.sample.rows.first().value(GlossColumn);
        contradiction = DocumentRules::referenceGlossContradiction(
            header, glossCell ? std::optional<QStringView>(*glossCell) : std::nullopt);
    }
    if (!contradiction.isEmpty())
        return contradiction;
    // Specimens are laid out by the plan's readings per specimen, so without a plan there must be
    // none, and the plan must not be dereferenced below.
    if (!content.plan)
        return content.specimens.isEmpty()
                   ? QString()
                   : DocumentFormatText::tr("文档没有产品，却有试样（specimens）");
    contradiction = DocumentRules::planContradiction(*content.plan);
    if (!contradiction.isEmpty())
        return contradiction;
    // The layout keeps state from call to call: the specimens go in by order, and finish() is
    // asked only after each of them was accepted.
    DocumentRules::SpecimenLayout layout(content.plan->readingsPerSpecimen,
                                         content.sample.rows.size());
    contradiction = layout.countContradiction(content.specimens.size());
    for (const Specimen &specimen : content.specimens) {
        if (!contradiction.isEmpty())
            break;
        contradiction = layout.next(specimen);
    }
    return contradiction.isEmpty() ? layout.finish() : contradiction;
}

// Lengths are compared in UTF-16 units of the unescaped text, which is also what the reader
// measures. A size equal to its limit still passes.
QString documentLimitExceeded(const DocumentContent &content, const DocumentLimits &limits)
{
    for (const ReadingTable which : {ReadingTable::Standard, ReadingTable::Sample}) {
        const DocumentTable &table = tableOf(content, which);
        const QString key =
            which == ReadingTable::Standard ? QStringLiteral("standard") : QStringLiteral("sample");
        if (table.rows.size() > limits.rows)
            return DocumentFormatText::tr("“%1”表有 %2 行，超过文档 %3 行的上限")
                .arg(key)
                .arg(table.rows.size())
                .arg(limits.rows);
        for (qsizetype r = 0; r < table.rows.size(); ++r) {
            for (const DocumentCell &cell : table.rows[r]) {
                if (cell && cell->size() > limits.cellUnits)
                    return DocumentFormatText::tr("“%1”表第 %2 行有一个单元格长于 %3 个字符的上限")
                        .arg(key)
                        .arg(r + 1)
                        .arg(limits.cellUnits);
            }
        }
    }
    for (qsizetype s = 0; s < content.specimens.size(); ++s) {
        if (content.specimens.at(s).sampleNumber.size() > limits.cellUnits)
            return DocumentFormatText::tr("第 %1 个试样的编号长于 %2 个字符的上限")
                .arg(s + 1)
                .arg(limits.cellUnits);
    }
    if (content.plan && (content.plan->productName.size() > limits.cellUnits ||
                         content.plan->ruleText.size() > limits.cellUnits))
        return DocumentFormatText::tr("产品（product）的文字长于 %1 个字符的上限")
            .arg(limits.cellUnits);
    if (content.chart.size() > limits.chartPoints)
        return DocumentFormatText::tr("图表有 %1 个点，超过文档 %2 个的上限")
            .arg(content.chart.size())
            .arg(limits.chartPoints);
    return {};
}
