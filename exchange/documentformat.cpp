/*
 * Turns a window's readings into the tab-separated document text and reads such text back,
 * refusing input that is damaged, over the limits or at odds with itself. Writing is one pass that
 * joins escaped cells into lines. Reading goes through Reader, which pulls one line at a time from
 * the device into a fixed buffer, checks its bytes, decodes it and stores the values, stopping at
 * the first fault. The records carry no position of their own, so the writer and the reader must
 * keep the same order of records. The consistency check runs last, once the end of the input has
 * been confirmed.
 */
#include "exchange/documentformat.h"

#include "measure/records.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileDevice>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const QString Magic = QStringLiteral("Velmora document");
const QString Version = QStringLiteral("1");
// Cannot be mistaken for text: a cell that really holds \N has its backslash doubled on writing,
// so it comes out as \\N.
const QString MissingCell = QStringLiteral("\\N");
const QChar Separator = u'\t';

// The texts of the document reader and writer, in one translation context.
class DocumentFormatText
{
    // Supplies a static tr(), which the free functions and Reader need because they are not
    // QObjects.
    Q_DECLARE_TR_FUNCTIONS(DocumentFormat)
};

// Keeps a missing cell apart from an empty one: the first becomes \N, the second an empty field.
// The backslash itself must be escaped too, or a cell holding a backslash and the letter t would
// come back as a tab.
QString escapeCell(const DocumentCell &cell)
{
    if (!cell)
        return MissingCell;
    const auto special = [](QChar c) {
        return c == u'\\' || c == u'\t' || c == u'\n' || c == u'\r';
    };
    // Text without special characters is returned as it is, with no second string built.
    if (std::none_of(cell->cbegin(), cell->cend(), special))
        return *cell;
    QString out;
    out.reserve(cell->size());
    for (const QChar c : *cell) {
        switch (c.unicode()) {
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Reverses escapeCell. Returns false for a backslash at the end of the field or before any
// character but \, t, n and r, and then leaves cell as it was.
bool unescapeCell(QStringView field, DocumentCell &cell)
{
    // Has to come before the escape loop, where N is not a known escape. The marker counts only as
    // the whole field, so a\N is refused.
    if (field == MissingCell) {
        cell.reset();
        return true;
    }
    if (!field.contains(u'\\')) {
        cell = field.toString();
        return true;
    }
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != u'\\') {
            out += field[i];
            continue;
        }
        // Steps onto the character after the backslash, so both are consumed together: in \\t the
        // second backslash is used up by the first, and the t stays a plain letter.
        if (++i == field.size())
            return false;
        switch (field[i].unicode()) {
        case u'\\':
            out += u'\\';
            break;
        case u't':
            out += u'\t';
            break;
        case u'n':
            out += u'\n';
            break;
        case u'r':
            out += u'\r';
            break;
        default:
            return false;
        }
    }
    cell = out;
    return true;
}

// The row count tells the reader how many of the following lines belong to the table, since rows
// have no key word of their own.
QString tableLine(const QString &key, const DocumentTable &table)
{
    return key + Separator + QString::number(table.columns) + Separator +
           QString::number(table.rows.size());
}

// Takes tenths of a gloss unit: 853 gives "85.3".
QString glossText(int gloss)
{
    return QString::number(gloss / 10.0, 'f', 1);
}

// Reads a document one line at a time, never holding more than one line, and remembers the
// first fault.
class Reader
{
public:
    Reader(QIODevice &device, const DocumentLimits &limits)
        : device(device), limits(limits),
          // Room for the longest line allowed, its CR LF and the terminating NUL of readLine.
          buffer(limits.lineBytes + 3, Qt::Uninitialized)
    {}

    // Content is handed out complete or not at all: after any fault the partly filled parts are
    // replaced by an empty document and the error is passed on.
    DecodedDocument read()
    {
        DecodedDocument result;
        DocumentContent &content = result.content;
        // The && chain fixes the order in which lines are consumed and stops at the first step
        // that returns false, so the error kept is that step's. The contradiction check needs the
        // whole content and therefore stands last.
        const bool complete =
            readHeader() && readCounters(content) &&
            readNumber(QStringLiteral("reference"), -1, INT_MAX, content.referenceRow) &&
            readNumber(QStringLiteral("standardGloss"), INT_MIN, INT_MAX, content.standardGloss) &&
            readTable(QStringLiteral("standard"), StandardColumnCount, content.standard) &&
            readTable(QStringLiteral("sample"), SampleColumnCount, content.sample) &&
            readChart(content.chart) && readEnd() && check(documentContradiction(content));
        // Set before the outcome is looked at, so refused input also reports how much of it was
        // taken.
        result.bytesRead = bytesRead;
        result.longestLine = longestLine;
        if (!complete) {
            result.content = {};
            result.error = error;
        }
        return result;
    }

private:
    enum class Line { Read, End, Failed };

    // Names the line taken last, so it has to be called before another takeLine. Returning false
    // lets a caller report and stop in a single statement.
    bool fail(const QString &reason)
    {
        error = DocumentFormatText::tr("第 %1 行：%2").arg(lineNumber).arg(reason);
        return false;
    }

    // Gives no line number, because a contradiction lies between parts of the document and not in
    // one line. An empty text means agreement.
    bool check(const QString &contradiction)
    {
        error = contradiction;
        return error.isEmpty();
    }

    // Takes the next line's bytes, without its line end, into raw.
    Line takeLine()
    {
        ++lineNumber;
        const qint64 size = device.readLine(buffer.data(), buffer.size());
        // A blank line still brings its line feed and has a size of 1, so 0 or less means that
        // nothing was read. For a file, the error state then tells a failed read from the end.
        if (size <= 0) {
            const auto *file = qobject_cast<const QFileDevice *>(&device);
            if (file && file->error() != QFileDevice::NoError) {
                error = DocumentFormatText::tr("读取第 %1 行时出错：%2")
                            .arg(lineNumber)
                            .arg(file->errorString());
                return Line::Failed;
            }
            return Line::End;
        }
        // Both figures include the line end.
        bytesRead += size;
        longestLine = qMax(longestLine, qsizetype(size));
        // Counts what really arrives, which also covers sequential devices, whose size
        // readDocument does not test.
        if (bytesRead > limits.fileBytes) {
            error = DocumentFormatText::tr("文件长于 %1 字节的上限").arg(limits.fileBytes);
            return Line::Failed;
        }
        // A view into buffer, not a copy: the next takeLine overwrites the bytes, so a line must
        // be decoded before another is taken.
        raw = QByteArrayView(buffer.constData(), size);
        // The carriage return is dropped only together with a line feed. A last line without a
        // line feed is accepted, but a carriage return left at its end stays in raw and is refused
        // by lineFits.
        if (raw.endsWith('\n')) {
            raw.chop(1);
            if (raw.endsWith('\r'))
                raw.chop(1);
        }
        return Line::Read;
    }

    // A raw carriage return can only be part of a CR LF line end: cells escape theirs.
    bool lineFits()
    {
        if (raw.contains('\r'))
            return fail(DocumentFormatText::tr(
                "行中有单独的回车符（CR）：文档的行须以换行符（LF 或 CR LF）结束"));
        // A row too long for the buffer arrives cut off, yet still above the limit: with a limit
        // of 10 bytes, readLine hands over up to 12. Reading stops here, so the rest is not taken
        // for a new line.
        if (raw.size() > limits.lineBytes)
            return fail(DocumentFormatText::tr("此行长于 %1 字节的上限").arg(limits.lineBytes));
        return true;
    }

    bool decodeLine(QString &text)
    {
        // Stateless makes a sequence cut off at the end of the line an error instead of something
        // to be continued later. ConvertInitialBom keeps a U+FEFF at the start of a line as text,
        // where the decoder would otherwise drop it from the first cell.
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless |
                                   QStringConverter::Flag::ConvertInitialBom);
        // The assignment to a QString is what runs the decoder, so hasError means something only
        // after it.
        text = decoder.decode(raw);
        if (decoder.hasError())
            return fail(DocumentFormatText::tr("不是有效的 UTF-8 文本"));
        return true;
    }

    bool nextFields(QStringList &fields)
    {
        const Line line = takeLine();
        if (line == Line::Failed)
            return false;
        if (line == Line::End)
            return fail(DocumentFormatText::tr("文档在此行之前就结束了"));
        QString text;
        if (!lineFits() || !decodeLine(text))
            return false;
        // Empty fields are kept, so even a blank line yields one field and fields.first() in
        // record has something to return.
        fields = text.split(Separator);
        return true;
    }

    // Reads a line that starts with a key word. The key is removed at the end, so fields[0] is the
    // first value; a counters line splits into 4 fields and leaves 3.
    bool record(const QString &key, qsizetype values, QStringList &fields)
    {
        if (!nextFields(fields))
            return false;
        if (fields.first() != key)
            return fail(DocumentFormatText::tr("此处应为“%1”").arg(key));
        if (fields.size() != values + 1)
            return fail(DocumentFormatText::tr("“%1”应有 %2 个值，而不是 %3 个")
                            .arg(key)
                            .arg(values)
                            .arg(fields.size() - 1));
        fields.removeFirst();
        return true;
    }

    // Both bounds are inclusive. On failure value may already hold the rejected number, so callers
    // must not use it.
    bool toNumber(const QString &field, qlonglong low, qlonglong high, qlonglong &value)
    {
        bool ok = false;
        value = field.toLongLong(&ok);
        // toLongLong skips surrounding white space, so the comparison with the trimmed field is
        // what refuses " 5".
        if (!ok || value < low || value > high || field.trimmed() != field)
            return fail(DocumentFormatText::tr("“%1”不是 %2 到 %3 之间的整数")
                            .arg(field)
                            .arg(low)
                            .arg(high));
        return true;
    }

    // The bounds are ints, so the cast back to int loses nothing, and value is left alone on
    // failure.
    bool readNumber(const QString &key, int low, int high, int &value)
    {
        QStringList fields;
        qlonglong number = 0;
        if (!record(key, 1, fields) || !toNumber(fields[0], low, high, number))
            return false;
        value = int(number);
        return true;
    }

    bool readHeader()
    {
        const Line line = takeLine();
        if (line == Line::Failed)
            return false;
        // A byte order mark is accepted at the very start of the input and must be removed by
        // hand, as decodeLine would keep it and the comparison below would fail.
        if (line == Line::Read && raw.startsWith("\xEF\xBB\xBF"))
            raw = raw.sliced(3);
        const QByteArray magic = Magic.toUtf8();
        // Compared as bytes before the length and UTF-8 checks, so that a file of another kind is
        // reported as not being a document instead of as a bad line. The text must end there or be
        // followed by a tab; a longer word starting the same way does not match.
        if (line == Line::End || !raw.startsWith(magic) ||
            (raw.size() > magic.size() && raw[magic.size()] != '\t')) {
            error = DocumentFormatText::tr("不是 Velmora 文档");
            return false;
        }
        QString text;
        if (!lineFits() || !decodeLine(text))
            return false;
        const QStringList fields = text.split(Separator);
        if (fields.size() < 2 || fields[1].isEmpty())
            return fail(DocumentFormatText::tr("文档头缺少版本号"));
        if (fields.size() > 2)
            return fail(
                DocumentFormatText::tr("文档头应有 2 个字段，而不是 %1 个").arg(fields.size()));
        if (fields[1] != Version)
            return fail(DocumentFormatText::tr("不支持文档版本“%1”").arg(fields[1]));
        return true;
    }

    bool readCounters(DocumentContent &content)
    {
        QStringList fields;
        if (!record(QStringLiteral("counters"), 3, fields))
            return false;
        // The same order as encodeDocument writes: plain, standard, sample. The bound of 65535
        // below lets each value fit its quint16.
        quint16 *counters[] = {&content.plainCount, &content.standardCount, &content.sampleCount};
        for (int i = 0; i < 3; ++i) {
            qlonglong value = 0;
            if (!toNumber(fields[i], 0, 65535, value))
                return false;
            *counters[i] = quint16(value);
        }
        return true;
    }

    bool readTable(const QString &key, int columns, DocumentTable &table)
    {
        QStringList fields;
        qlonglong declaredColumns = 0;
        qlonglong rows = 0;
        if (!record(key, 2, fields) || !toNumber(fields[0], 1, INT_MAX, declaredColumns) ||
            !toNumber(fields[1], 0, INT_MAX, rows))
            return false;
        // The column count is fixed by the program, so the declared one serves as a check and is
        // not used to size anything.
        if (declaredColumns != columns)
            return fail(DocumentFormatText::tr("“%1”表应有 %2 列，而不是 %3 列")
                            .arg(key)
                            .arg(columns)
                            .arg(declaredColumns));
        // Refused on the declared count, before the first row is read.
        if (rows > limits.rows)
            return fail(DocumentFormatText::tr("“%1”表有 %2 行，超过 %3 行的上限")
                            .arg(key)
                            .arg(rows)
                            .arg(limits.rows));
        table.columns = columns;
        // No room is reserved for the declared count; the list grows with the rows that really
        // arrive, and input that ends early fails in readRow.
        for (qlonglong r = 0; r < rows; ++r) {
            DocumentRow row;
            if (!readRow(columns, row))
                return false;
            table.rows.append(row);
        }
        return true;
    }

    // The cells are counted in the raw bytes before the line is decoded.
    bool readRow(int columns, DocumentRow &row)
    {
        const Line line = takeLine();
        if (line == Line::Failed)
            return false;
        if (line == Line::End)
            return fail(DocumentFormatText::tr("文档在此行之前就结束了"));
        if (!lineFits())
            return false;
        // Tabs inside cells are escaped and no multi-byte UTF-8 character contains a tab byte, so
        // each tab is a separator: 5 tabs make 6 cells.
        const qsizetype cells = std::count(raw.begin(), raw.end(), '\t') + 1;
        if (cells != columns)
            return fail(DocumentFormatText::tr("此行有 %1 个单元格，而表格有 %2 列")
                            .arg(cells)
                            .arg(columns));
        QString text;
        if (!decodeLine(text))
            return false;
        row.reserve(columns);
        qsizetype start = 0;
        for (int c = 0; c < columns; ++c) {
            // The count above guarantees a tab after every cell but the last, so indexOf finds
            // one; the last cell runs to the end of the text.
            const qsizetype end = c + 1 < columns ? text.indexOf(Separator, start) : text.size();
            DocumentCell cell;
            if (!unescapeCell(QStringView(text).sliced(start, end - start), cell))
                return fail(DocumentFormatText::tr("第 %1 个单元格的反斜杠转义无效").arg(c + 1));
            // Measured after unescaping, in UTF-16 units: a cell of 20000 tabs takes 40000
            // characters in the file but counts as 20000.
            if (cell && cell->size() > limits.cellUnits)
                return fail(DocumentFormatText::tr("第 %1 个单元格长于 %2 个字符的上限")
                                .arg(c + 1)
                                .arg(limits.cellUnits));
            row.append(std::move(cell));
            start = end + 1;
        }
        return true;
    }

    bool readChart(QList<DocumentPoint> &chart)
    {
        QStringList fields;
        qlonglong points = 0;
        if (!record(QStringLiteral("chart"), 1, fields) || !toNumber(fields[0], 0, INT_MAX, points))
            return false;
        if (points > limits.chartPoints)
            return fail(DocumentFormatText::tr("图表有 %1 个点，超过 %2 个的上限")
                            .arg(points)
                            .arg(limits.chartPoints));
        for (qlonglong p = 0; p < points; ++p) {
            qlonglong key = 0;
            qlonglong value = 0;
            // Points are bare pairs without a key word, so they are read with nextFields and not
            // with record.
            if (!nextFields(fields))
                return false;
            if (fields.size() != 2)
                return fail(DocumentFormatText::tr("图表点应有键和值两个字段"));
            if (!toNumber(fields[0], 0, 65535, key) || !toNumber(fields[1], 0, 65535, value))
                return false;
            // Points keep the order of the file; neither rising nor distinct keys are required.
            chart.append(DocumentPoint{quint16(key), quint16(value)});
        }
        return true;
    }

    // Even a blank line after the last chart point counts as extra text; the line feed that ends
    // that point's own line does not.
    bool readEnd()
    {
        switch (takeLine()) {
        case Line::Failed:
            return false;
        case Line::Read:
            return fail(DocumentFormatText::tr("文档结束后还有多余的文本"));
        case Line::End:
            break;
        }
        return true;
    }

    // Borrowed: the caller opens the device and keeps it alive while reading.
    QIODevice &device;
    const DocumentLimits limits;
    QByteArray buffer;
    QByteArrayView raw;
    qint64 lineNumber = 0;
    qint64 bytesRead = 0;
    qsizetype longestLine = 0;
    QString error;
};

} // namespace

// Checks neither limits nor consistency; documentLimitExceeded and documentContradiction do that
// separately. A record added or moved here needs the same change in Reader::read.
QString encodeDocument(const DocumentContent &content)
{
    QStringList out;
    out << Magic + Separator + Version;
    out << QStringLiteral("counters") + Separator + QString::number(content.plainCount) +
               Separator + QString::number(content.standardCount) + Separator +
               QString::number(content.sampleCount);
    out << QStringLiteral("reference") + Separator + QString::number(content.referenceRow);
    out << QStringLiteral("standardGloss") + Separator + QString::number(content.standardGloss);
    const std::pair<QString, const DocumentTable *> tables[] = {
        {QStringLiteral("standard"), &content.standard},
        {QStringLiteral("sample"), &content.sample}};
    for (const auto &[key, table] : tables) {
        out << tableLine(key, *table);
        for (const DocumentRow &row : table->rows) {
            QStringList fields;
            for (const DocumentCell &cell : row)
                fields << escapeCell(cell);
            out << fields.join(Separator);
        }
    }
    out << QStringLiteral("chart") + Separator + QString::number(content.chart.size());
    for (const DocumentPoint &point : content.chart)
        out << QString::number(point.key) + Separator + QString::number(point.value);
    // The final line feed ends the last record, so every line of the document is closed.
    return out.join(u'\n') + u'\n';
}

DecodedDocument readDocument(QIODevice &device, const DocumentLimits &limits)
{
    // Refuses an oversized input before a byte is read, leaving bytesRead at 0. A sequential
    // device cannot tell its full size and is left to the count in takeLine.
    if (!device.isSequential() && device.size() > limits.fileBytes) {
        DecodedDocument refused;
        refused.error = DocumentFormatText::tr("文件有 %1 字节，超过 %2 字节的上限")
                            .arg(device.size())
                            .arg(limits.fileBytes);
        return refused;
    }
    return Reader(device, limits).read();
}

DecodedDocument decodeDocument(const QByteArray &bytes, const DocumentLimits &limits)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readDocument(buffer, limits);
}

// The UTF-8 bytes select the QByteArray overload, so text passes the same checks, under the
// default limits.
DecodedDocument decodeDocument(const QString &text)
{
    return decodeDocument(text.toUtf8());
}

// Tests the counters first, then the range of the reference row, then the sample table against the
// reference. As a case of wrapped counters, 65540 rows with a plain count of 65530 and a standard
// count of 10 agree, since both sides come to 4.
QString documentContradiction(const DocumentContent &content)
{
    const qsizetype standardRows = content.standard.rows.size();
    const qsizetype sampleRows = content.sample.rows.size();
    // Every row of the standard table was named by the plain or the standard counter and every
    // sample row below the reference by the sample counter; only a new table or a new
    // reference restarts them. So each count of rows equals its counters, modulo the counters'
    // 16 bits. Counters below the rows would name the next reading after one already there.
    if (quint16(content.plainCount + content.standardCount) != quint16(standardRows))
        return DocumentFormatText::tr(
                   "计数器（counters）与标样表不符：标样表有 %1 行，普通计数 %2 与标样计数 %3 "
                   "之和却不等于它")
            .arg(standardRows)
            .arg(content.plainCount)
            .arg(content.standardCount);
    // Row 0 is the reference and not a sample, so 5 rows mean 4 samples; qMax keeps an empty table
    // at 0 instead of -1.
    const qsizetype samples = qMax<qsizetype>(sampleRows - 1, 0);
    if (content.sampleCount != quint16(samples))
        return DocumentFormatText::tr(
                   "计数器（counters）与试样表不符：试样表有 %1 个试样，试样计数却是 %2")
            .arg(samples)
            .arg(content.sampleCount);
    if (content.referenceRow < -1 || content.referenceRow >= standardRows)
        return DocumentFormatText::tr("参考行（reference）%1 不在标样表的 %2 行之内")
            .arg(content.referenceRow)
            .arg(standardRows);
    // Has to come before rows.first() below, which needs a row. Without sample rows a missing
    // reference is no contradiction.
    if (sampleRows == 0)
        return {};
    // Row 0 of the sample table is the reference every verdict below it was judged against.
    if (content.referenceRow < 0)
        return DocumentFormatText::tr("试样表（sample）有 %1 行，但文档没有参考行").arg(sampleRows);
    // value() gives a missing cell when the row is too short, so a short row ends in the message
    // below and not in an access out of range.
    const DocumentCell &referenceGlossCell = content.sample.rows.first().value(GlossColumn);
    if (!referenceGlossCell)
        return DocumentFormatText::tr("试样表（sample）的参考行没有光泽度");
    // A gloss cell that holds no number gives the window a reference of 0.
    if (glossFromText(*referenceGlossCell).value_or(0) != content.standardGloss)
        return DocumentFormatText::tr("参考光泽度（standardGloss）%1 与参考行的光泽度“%2”不符")
            .arg(glossText(content.standardGloss), *referenceGlossCell);
    return {};
}

// Applies to content in memory the limits on rows, cell lengths and chart points that Reader
// applies to a file, so saving can be refused beforehand.
QString documentLimitExceeded(const DocumentContent &content, const DocumentLimits &limits)
{
    const std::pair<QString, const DocumentTable *> tables[] = {
        {QStringLiteral("standard"), &content.standard},
        {QStringLiteral("sample"), &content.sample}};
    for (const auto &[key, table] : tables) {
        // Tested before the cells, so a table with too many rows is refused without walking
        // through them.
        if (table->rows.size() > limits.rows)
            return DocumentFormatText::tr("“%1”表有 %2 行，超过文档 %3 行的上限")
                .arg(key)
                .arg(table->rows.size())
                .arg(limits.rows);
        // The message gives the row's place in its table, counted from 1, not a line of the file.
        for (qsizetype r = 0; r < table->rows.size(); ++r) {
            for (const DocumentCell &cell : table->rows[r]) {
                if (cell && cell->size() > limits.cellUnits)
                    return DocumentFormatText::tr("“%1”表第 %2 行有一个单元格长于 %3 个字符的上限")
                        .arg(key)
                        .arg(r + 1)
                        .arg(limits.cellUnits);
            }
        }
    }
    if (content.chart.size() > limits.chartPoints)
        return DocumentFormatText::tr("图表有 %1 个点，超过文档 %2 个的上限")
            .arg(content.chart.size())
            .arg(limits.chartPoints);
    return {};
}
