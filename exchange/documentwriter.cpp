/*
 * Turns a DocumentSource into the tab-separated text lines of a document, one row at a time,
 * through a Writer that gathers UTF-8 in a block and hands it to the device. The source's counts
 * and every chart key are looked at first, since they settle the version and, in a checked run,
 * whether writing starts at all. The header lines follow, then the standard table, the sample
 * table, the specimens of a document with a product, and the chart. For each table row the source
 * calls back into the Writer, which puts down the cells and notes what the row check needs. The
 * first failure sets the error and ends the run.
 */
#include "exchange/documentrules.h"
#include "exchange/documentstream.h"

#include <QIODevice>
#include <QStringEncoder>

#include <algorithm>

namespace {

// The text goes to the device in blocks of about this size.
constexpr qsizetype FlushBytes = 1 << 20;

QString tableKey(ReadingTable table)
{
    return table == ReadingTable::Standard ? QStringLiteral("standard") : QStringLiteral("sample");
}

// These characters would break the layout if written raw: a tab separates cells, a line end
// separates rows, and a backslash starts an escape.
bool isSpecial(QChar c)
{
    return c == u'\\' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Writes a document line by line into blocks of UTF-8, and, when checked, refuses what the
// reader would refuse.
class Writer : public DocumentCellWriter
{
public:
    Writer(QIODevice &device, const DocumentLimits &limits, bool checked)
        : device(device), limits(limits), checked(checked)
    {
        // Room for a block just short of the flush size plus the long row that takes it over, so
        // that the block seldom has to grow.
        block.reserve(2 * FlushBytes);
    }

    // Call it once per Writer: the error, the byte count and the block are not reset between
    // documents. The version is reported after a failure too, while bytesWritten counts only
    // blocks the device took whole, so a window refused by its counts reports 0.
    DocumentWriteResult write(const DocumentSource &source)
    {
        DocumentWriteResult result;
        const bool written = writeAll(source);
        result.error = written ? QString() : error;
        result.version = version;
        result.bytesWritten = flushed;
        return result;
    }

    void text(QStringView text) override
    {
        if (cells > 0)
            block.append('\t');
        // Only noted here, because the source's callback cannot be stopped from inside. The text
        // still enters the block, but checkRow() refuses the row before endLine() could flush it.
        if (text.size() > limits.cellUnits && longCell < 0)
            longCell = cells;
        if (keepGloss && cells == GlossColumn)
            referenceGloss = text.toString();
        appendEscaped(text);
        ++cells;
    }

    void noItem() override
    {
        if (cells > 0)
            block.append('\t');
        if (keepGloss && cells == GlossColumn)
            referenceGloss.reset();
        // Goes around the escaping on purpose. A cell whose text is \N comes out of
        // appendEscaped() with its backslash doubled, so the two cannot be confused.
        block.append("\\N");
        ++cells;
    }

private:
    bool fail(const QString &reason)
    {
        error = reason;
        return false;
    }

    // True means go on: an empty reason is no objection and leaves the error alone, any other
    // reason becomes the error.
    bool refuse(const QString &reason) { return reason.isEmpty() || fail(reason); }

    void appendUtf8(QStringView text)
    {
        // The block is first stretched to the worst case and then cut back to what the encoder
        // wrote. A single é reserves three bytes and keeps two; a surrogate pair reserves six and
        // keeps four.
        const qsizetype old = block.size();
        // Three bytes a UTF-16 code unit at most.
        block.resize(old + 3 * text.size());
        char *end = encoder.appendToBuffer(block.data() + old, text);
        block.resize(end - block.constData());
    }

    void appendEscaped(QStringView text)
    {
        // Text without special characters, the common case, is encoded straight from the view
        // without a copy.
        if (std::none_of(text.begin(), text.end(), isSpecial)) {
            appendUtf8(text);
            return;
        }
        escaped.resize(0);
        for (const QChar c : text) {
            switch (c.unicode()) {
            case u'\\':
                escaped += QLatin1String("\\\\");
                break;
            case u'\t':
                escaped += QLatin1String("\\t");
                break;
            case u'\n':
                escaped += QLatin1String("\\n");
                break;
            case u'\r':
                escaped += QLatin1String("\\r");
                break;
            default:
                escaped += c;
            }
        }
        appendUtf8(escaped);
    }

    void appendNumber(qint64 value)
    {
        // The longest value, the smallest qint64, takes 19 digits and a sign, so 24 characters are
        // enough. The digits are filled in from the end, lowest first.
        char digits[24];
        char *end = digits + sizeof digits;
        char *start = end;
        const bool negative = value < 0;
        // The magnitude is taken in unsigned arithmetic, because negating the smallest qint64
        // would overflow. For -1 the cast gives 2^64 - 1, and 0 minus that wraps round to 1.
        quint64 rest = negative ? 0 - quint64(value) : quint64(value);
        // The body runs before the test so that zero still yields one digit.
        do {
            *--start = char('0' + rest % 10);
            rest /= 10;
        } while (rest > 0);
        if (negative)
            *--start = '-';
        block.append(start, end - start);
    }

    // Writes a key and its numbers as one line: a standard table of 120 rows and five columns
    // gives standard, 5 and 120 with tabs between. It does not go through endLine(), so its bytes
    // are measured against the file limit with the next row.
    void record(QByteArrayView key, std::initializer_list<qint64> values)
    {
        block.append(key);
        for (const qint64 value : values) {
            block.append('\t');
            appendNumber(value);
        }
        block.append('\n');
    }

    bool flush()
    {
        if (block.isEmpty())
            return true;
        // A short write counts as a failure, and its block is then left out of flushed.
        if (device.write(block) != block.size())
            return fail(device.errorString());
        flushed += block.size();
        // Unlike clear(), resizing to zero is meant to keep the allocation for the next block.
        block.resize(0);
        return true;
    }

    bool endLine()
    {
        block.append('\n');
        // Flushed and pending bytes together are the document's length so far, so the limit is
        // tested before the bytes that exceed it reach the device. A document of exactly the limit
        // passes.
        if (checked && flushed + block.size() > limits.fileBytes)
            return fail(DocumentFormatText::tr("文档长于 %1 字节的上限").arg(limits.fileBytes));
        return block.size() < FlushBytes || flush();
    }

    // Runs before anything is put in the block, so a refusal here leaves the device untouched. It
    // needs version to be set already, as the instrument test and both table rules depend on it.
    bool checkCounts(const DocumentHeader &header, qsizetype standardRows, qsizetype sampleRows,
                     qsizetype points)
    {
        for (const auto &[table, rows] : {std::pair(ReadingTable::Standard, standardRows),
                                          std::pair(ReadingTable::Sample, sampleRows)}) {
            if (rows > limits.rows)
                return fail(DocumentFormatText::tr("“%1”表有 %2 行，超过文档 %3 行的上限")
                                .arg(tableKey(table))
                                .arg(rows)
                                .arg(limits.rows));
        }
        if (points > limits.chartPoints)
            return fail(DocumentFormatText::tr("图表有 %1 个点，超过文档 %2 个的上限")
                            .arg(points)
                            .arg(limits.chartPoints));
        const QString *parts[] = {&header.instrument.model, &header.instrument.serial,
                                  &header.instrument.angle, &header.instrument.unit};
        // The first version has no instrument line, so the lengths of these texts do not matter
        // there.
        for (int i = 0; i < 4 && version != DocumentRules::FirstVersion; ++i) {
            if (parts[i]->size() > limits.cellUnits)
                return fail(DocumentFormatText::tr(
                                "仪器信息（instrument）的第 %1 个字段长于 %2 个字符的上限")
                                .arg(i + 1)
                                .arg(limits.cellUnits));
        }
        if (header.plan) {
            for (const QString *text : {&header.plan->productName, &header.plan->ruleText}) {
                if (text->size() > limits.cellUnits)
                    return fail(DocumentFormatText::tr("产品（product）的文字长于 %1 个字符的上限")
                                    .arg(limits.cellUnits));
            }
            if (!refuse(DocumentRules::planContradiction(*header.plan)))
                return false;
        }
        return refuse(DocumentRules::standardTableContradiction(version, header, standardRows)) &&
               refuse(DocumentRules::sampleTableContradiction(version, header, sampleRows));
    }

    // A missing value is a lone minus sign. It cannot be taken for a number, since a negative one
    // has digits after the sign, and it stays distinct from 0.
    void optionalNumber(const std::optional<int> &value)
    {
        block.append('\t');
        if (value)
            appendNumber(*value);
        else
            block.append('-');
    }

    void textField(QStringView text)
    {
        block.append('\t');
        appendEscaped(text);
    }

    // Fields are told apart by their position alone, so changing the order of these calls changes
    // the file format.
    void writePlan(const InspectionPlan &plan)
    {
        block.append("product");
        block.append('\t');
        appendNumber(plan.productId);
        block.append('\t');
        appendNumber(plan.productVersion);
        textField(plan.productName);
        block.append('\t');
        appendNumber(plan.angle);
        optionalNumber(plan.nominal);
        block.append('\t');
        appendNumber(plan.readingsPerSpecimen);
        optionalNumber(plan.spreadLimit);
        block.append('\n');
        block.append("rule");
        textField(DocumentRules::kindName(plan.rule.kind));
        block.append('\t');
        appendNumber(plan.rule.below);
        block.append('\t');
        appendNumber(plan.rule.above);
        optionalNumber(plan.rule.warning);
        textField(plan.ruleText);
        block.append('\n');
    }

    // Call it only when the header has a plan, which it dereferences. The layout is asked in a
    // fixed order: the count before the section starts, then each specimen in turn, and finish()
    // after the last, when earlier blocks may already be on the device.
    bool writeSpecimens(const DocumentSource &source, const DocumentHeader &header,
                        qsizetype sampleRows)
    {
        const qsizetype count = source.specimenCount();
        DocumentRules::SpecimenLayout layout(header.plan->readingsPerSpecimen, sampleRows);
        if (checked && !refuse(layout.countContradiction(count)))
            return false;
        record("specimens", {count});
        for (qsizetype s = 0; s < count; ++s) {
            const Specimen specimen = source.specimen(s);
            if (checked && specimen.sampleNumber.size() > limits.cellUnits)
                return fail(DocumentFormatText::tr("第 %1 个试样的编号长于 %2 个字符的上限")
                                .arg(s + 1)
                                .arg(limits.cellUnits));
            if (checked && !refuse(layout.next(specimen)))
                return false;
            appendEscaped(specimen.sampleNumber);
            block.append('\t');
            appendNumber(specimen.firstRow);
            block.append('\t');
            appendNumber(specimen.count);
            if (!endLine())
                return false;
        }
        return !checked || refuse(layout.finish());
    }

    bool writeAll(const DocumentSource &source)
    {
        const DocumentHeader header = source.header();
        const qsizetype standardRows = source.rowCount(ReadingTable::Standard);
        const qsizetype sampleRows = source.rowCount(ReadingTable::Sample);
        const qsizetype points = source.chartPointCount();
        quint32 largestKey = 0;
        // First pass over the chart, for the largest key only. The source must return the same
        // points again in writeChart(), or a key could turn up that the chosen version does not
        // allow for.
        for (qsizetype p = 0; p < points; ++p)
            largestKey = qMax(largestKey, source.chartPoint(p).key);
        version = documentVersion(header, largestKey);
        if (checked && !checkCounts(header, standardRows, sampleRows, points))
            return false;

        block.append(DocumentRules::Magic);
        block.append('\t');
        appendNumber(version);
        block.append('\n');
        record("counters", {header.plainCount, header.standardCount, header.sampleCount});
        record("reference", {header.referenceRow});
        record("standardGloss", {header.standardGloss});
        if (version != DocumentRules::FirstVersion) {
            block.append("instrument");
            for (const QString &part : {header.instrument.model, header.instrument.serial,
                                        header.instrument.angle, header.instrument.unit}) {
                block.append('\t');
                appendEscaped(part);
            }
            block.append('\n');
        }
        if (header.plan)
            writePlan(*header.plan);
        // The chain keeps the order of the file and stops at the first part that fails. The last
        // flush() sends what is left below the block size.
        return writeTable(source, header, ReadingTable::Standard, standardRows) &&
               writeTable(source, header, ReadingTable::Sample, sampleRows) &&
               (!header.plan || writeSpecimens(source, header, sampleRows)) &&
               writeChart(source, points) && flush();
    }

    bool writeTable(const DocumentSource &source, const DocumentHeader &header, ReadingTable table,
                    qsizetype rows)
    {
        const int columns =
            table == ReadingTable::Standard ? StandardColumnCount : SampleColumnCount;
        record(tableKey(table).toLatin1(), {columns, rows});
        for (qsizetype r = 0; r < rows; ++r) {
            // The row state has to be reset before source.row(), which calls text() and noItem()
            // on this object. A stale cell count would put a tab before the first cell and fail
            // the column check.
            cells = 0;
            longCell = -1;
            // Only the first sample row is the reference row, so the gloss text is copied once per
            // document and not for each row.
            keepGloss = checked && table == ReadingTable::Sample && r == 0;
            source.row(table, r, *this);
            if (checked && !checkRow(header, table, r, columns))
                return false;
            if (!endLine())
                return false;
        }
        return true;
    }

    // Judges a row after its cells are in the block but before its line end. The cell count comes
    // first, so the later tests deal with a row of the right width.
    bool checkRow(const DocumentHeader &header, ReadingTable table, qsizetype row, int columns)
    {
        if (cells != columns)
            return fail(DocumentFormatText::tr("“%1”表第 %2 行有 %3 个单元格，而表格有 %4 列")
                            .arg(tableKey(table))
                            .arg(row + 1)
                            .arg(cells)
                            .arg(columns));
        if (longCell >= 0)
            return fail(DocumentFormatText::tr("“%1”表第 %2 行有一个单元格长于 %3 个字符的上限")
                            .arg(tableKey(table))
                            .arg(row + 1)
                            .arg(limits.cellUnits));
        // A gloss cell without an item is passed on as nullopt, which the rule can tell from an
        // empty text.
        if (keepGloss)
            return refuse(DocumentRules::referenceGlossContradiction(
                header,
                referenceGloss ? std::optional<QStringView>(*referenceGloss) : std::nullopt));
        return true;
    }

    bool writeChart(const DocumentSource &source, qsizetype points)
    {
        record("chart", {points});
        for (qsizetype p = 0; p < points; ++p) {
            const DocumentPoint point = source.chartPoint(p);
            appendNumber(point.key);
            block.append('\t');
            appendNumber(point.value);
            if (!endLine())
                return false;
        }
        return true;
    }

    QIODevice &device;
    const DocumentLimits limits;
    const bool checked;
    // Stateless, so each cell is encoded on its own and half a surrogate pair at the end of one
    // text is not carried into the next.
    QStringEncoder encoder{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
    QByteArray block;
    // Scratch text of appendEscaped(), kept as a member so that its memory is reused from cell to
    // cell.
    QString escaped;
    int version = DocumentRules::FirstVersion;
    qint64 flushed = 0;
    // The row being written: its cells so far, the first too long, and for the sample
    // table's reference row its gloss.
    int cells = 0;
    // Index of the first cell over the limit in the current row, or -1 when there is none.
    int longCell = -1;
    bool keepGloss = false;
    std::optional<QString> referenceGloss;
    QString error;
};

} // namespace

// A plan settles the version before the counts are looked at. Otherwise a single large number is
// enough: with 16 bits as the first version's range, 65535 still fits it and 65536 needs the wide
// version.
int documentVersion(const DocumentHeader &header, quint32 largestChartKey)
{
    if (header.plan)
        return DocumentRules::PlanVersion;
    const quint32 largest =
        std::max({header.plainCount, header.standardCount, header.sampleCount, largestChartKey});
    return largest > DocumentRules::largestCount(DocumentRules::FirstVersion)
               ? DocumentRules::WideVersion
               : DocumentRules::FirstVersion;
}

DocumentWriteResult writeDocument(QIODevice &device, const DocumentSource &source,
                                  const DocumentLimits &limits)
{
    return Writer(device, limits, true).write(source);
}

// Leaves out every check, so only a device error can stop it and the document may contradict
// itself or exceed the limits. The default limits passed here refuse nothing.
DocumentWriteResult DocumentRules::writeAsGiven(QIODevice &device, const DocumentSource &source)
{
    return Writer(device, DocumentLimits(), false).write(source);
}
