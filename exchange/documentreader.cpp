/*
 * Reads a document's tab-separated text from a device line by line and pushes each part into a
 * sink once it is checked, so the whole need not be held in memory. LineInput cuts the bytes into
 * lines; Reader strips the line ends, decodes and splits the fields, checks their ranges and calls
 * the sink. The order of the steps is fixed, since later ones rely on the version, header and
 * sample row count that earlier ones left. The first fault ends the reading, so a sink may have
 * received parts of a document that is then refused.
 */
#include "exchange/documentrules.h"
#include "exchange/documentstream.h"

#include <QFileDevice>
#include <QIODevice>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Bytes asked of the device at a time.
constexpr qint64 BlockBytes = 64 * 1024;

// A device's lines one at a time, as QIODevice::readLine() into a buffer of the longest line
// allowed gives them: up to and including the line feed, and a longer line cut after
// lineBytes + 2 bytes, where it is certainly too long. Holds that much and one block.
class LineInput
{
public:
    // End comes only after the last bytes were handed out; Failed means that a file device
    // reported an error.
    enum class Status { Line, End, Failed };

    // The 2 extra bytes leave room for CR LF: with a limit of 100, a line of 100 bytes and its
    // line end is 102 bytes and comes out whole.
    LineInput(QIODevice &device, qsizetype lineBytes)
        : device(device), piece(lineBytes + 2), buffer(piece + BlockBytes, Qt::Uninitialized)
    {}

    // The view points into the buffer and holds only until the next call, which may move the
    // bytes.
    Status next(QByteArrayView &line)
    {
        for (;;) {
            const qsizetype available = end - start;
            const qsizetype searched = qMin(available, piece);
            const char *begin = buffer.constData() + start;
            // The search resumes after the bytes already looked at, so a long line that takes
            // several fills is not searched from its start each time.
            const auto *feed = static_cast<const char *>(
                std::memchr(begin + scanned, '\n', size_t(searched - scanned)));
            qsizetype size = -1;
            // The order matters: a line feed wins, then a full piece is cut, and only once the
            // device has ended is the rest given out as a last line without line feed.
            if (feed)
                size = feed - begin + 1;
            else if (available >= piece)
                size = piece;
            else if (ended)
                size = available;
            // A line feed or a cut gives at least 1 byte, so 0 can only mean that the device has
            // ended and nothing is left.
            if (size == 0)
                return Status::End;
            if (size > 0) {
                line = QByteArrayView(begin, size);
                start += size;
                scanned = 0;
                return Status::Line;
            }
            scanned = searched;
            if (!fill())
                return Status::Failed;
        }
    }

    QString errorString() const { return device.errorString(); }

private:
    // Called with less than a piece after start, so a whole block always fits.
    bool fill()
    {
        // Moves the unread rest to the front to make room for the block. The two ranges may
        // overlap, hence memmove().
        std::memmove(buffer.data(), buffer.constData() + start, size_t(end - start));
        end -= start;
        start = 0;
        const qint64 got = device.read(buffer.data() + end, BlockBytes);
        const auto *file = qobject_cast<const QFileDevice *>(&device);
        // A read can give nothing both at the end and on an error; for a file, its error state
        // tells the two apart. Any other device is taken to have ended.
        if (got <= 0) {
            if (file && file->error() != QFileDevice::NoError)
                return false;
            ended = true;
            return true;
        }
        end += got;
        return true;
    }

    QIODevice &device;
    // Must stay declared before the buffer: members are initialised in this order, and the
    // buffer's size is computed from it.
    const qsizetype piece;
    QByteArray buffer;
    // The bytes from start up to end are read from the device but not yet handed out.
    qsizetype start = 0;
    qsizetype end = 0;
    // Bytes after start already known to hold no line feed.
    qsizetype scanned = 0;
    bool ended = false;
};

// Reads a whole number the way the document's records are written, straight from the line's
// bytes: ASCII digits only. Anything else goes the slow way, which names the fault.
bool quickNumber(QByteArrayView digits, quint64 &value)
{
    // Ten digits reach 9,999,999,999, which covers any 32-bit number and cannot overflow 64 bits.
    // The caller still has to check the range.
    if (digits.isEmpty() || digits.size() > 10)
        return false;
    value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + quint64(c - '0');
    }
    return true;
}

// Undoes the cell escapes within the text, which only ever shortens it; the new length, or -1
// for a broken escape.
qsizetype unescapeInPlace(QChar *text, qsizetype size)
{
    // The write position never passes the read position, so no unread character is overwritten.
    // The four characters a, backslash, t, b become a, tab, b, and 3 is returned.
    qsizetype out = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (text[i] != u'\\') {
            text[out++] = text[i];
            continue;
        }
        // A backslash as the last character has nothing to escape.
        if (++i == size)
            return -1;
        switch (text[i].unicode()) {
        case u'\\':
            text[out++] = u'\\';
            break;
        case u't':
            text[out++] = u'\t';
            break;
        case u'n':
            text[out++] = u'\n';
            break;
        case u'r':
            text[out++] = u'\r';
            break;
        // This includes N: \N stands for a missing item only as a whole field, which readRow()
        // picks out beforehand, so x\N is refused.
        default:
            return -1;
        }
    }
    return out;
}

QString tableKey(ReadingTable table)
{
    return table == ReadingTable::Standard ? QStringLiteral("standard") : QStringLiteral("sample");
}

// Reads a document one line at a time into a sink, and remembers the first fault.
class Reader
{
public:
    Reader(QIODevice &device, DocumentSink &sink, const DocumentLimits &limits)
        : device(device), sink(sink), limits(limits), input(device, limits.lineBytes)
    {}

    DocumentReadResult read()
    {
        DocumentReadResult result;
        // The chain stops at the first step that gives false, and each such step has set the
        // error. Specimens are read only in the version that has a plan.
        const bool complete =
            readHeaderLine() && readHeaderRecords() && readTable(ReadingTable::Standard) &&
            readTable(ReadingTable::Sample) &&
            (version != DocumentRules::PlanVersion || readSpecimens()) && readChart() && readEnd();
        if (!complete)
            result.error = error;
        // Filled in after a failure too; the version is still 0 when the header line itself was
        // refused.
        result.version = version;
        result.bytesRead = bytesRead;
        result.longestLine = longestLine;
        return result;
    }

private:
    // End is no fault by itself: readEnd() wants it, while takeExpectedLine() turns it into one.
    enum class Line { Read, End, Failed };

    // Gives false so that a caller can return it directly. The number is that of the line last
    // asked for.
    bool fail(const QString &reason)
    {
        error = DocumentFormatText::tr("第 %1 行：%2").arg(lineNumber).arg(reason);
        return false;
    }

    // Turns the reason given by a rule or the sink into the reader's result: an empty one lets
    // reading go on, any other becomes the error.
    bool refuse(const QString &reason) { return reason.isEmpty() || fail(reason); }

    // Takes the next line's bytes, without its line end, into raw.
    Line takeLine()
    {
        // Counted before reading, so that a read error or an early end names the line that was
        // wanted.
        ++lineNumber;
        QByteArrayView line;
        switch (input.next(line)) {
        case LineInput::Status::Failed:
            error = DocumentFormatText::tr("读取第 %1 行时出错：%2")
                        .arg(lineNumber)
                        .arg(input.errorString());
            return Line::Failed;
        case LineInput::Status::End:
            return Line::End;
        case LineInput::Status::Line:
            break;
        }
        // Counts the line end as well, since leftFor() subtracts this from the device's size.
        bytesRead += line.size();
        longestLine = qMax(longestLine, line.size());
        // Checked as the bytes come, because a sequential device has no size to compare
        // beforehand.
        if (bytesRead > limits.fileBytes) {
            error = DocumentFormatText::tr("文件长于 %1 字节的上限").arg(limits.fileBytes);
            return Line::Failed;
        }
        raw = line;
        if (raw.endsWith('\n')) {
            raw.chop(1);
            // A carriage return goes only together with a line feed; one that ends the last line
            // alone stays and is refused by lineFits().
            if (raw.endsWith('\r'))
                raw.chop(1);
        }
        return Line::Read;
    }

    bool takeExpectedLine()
    {
        const Line line = takeLine();
        if (line == Line::End)
            return fail(DocumentFormatText::tr("文档在此行之前就结束了"));
        // On a failed read takeLine() has already set the error, so it must not be replaced here.
        return line == Line::Read;
    }

    // A raw carriage return can only be part of a CR LF line end: cells escape theirs.
    bool lineFits()
    {
        if (raw.contains('\r'))
            return fail(DocumentFormatText::tr(
                "行中有单独的回车符（CR）：文档的行须以换行符（LF 或 CR LF）结束"));
        // takeLine() passes on a cut line with all its lineBytes + 2 bytes, as there is no line
        // feed to chop, and so it is found too long here.
        if (raw.size() > limits.lineBytes)
            return fail(DocumentFormatText::tr("此行长于 %1 字节的上限").arg(limits.lineBytes));
        return true;
    }

    // Decodes the line into the scratch buffer, which the row's cells then point into.
    bool decodeLine()
    {
        // The decoder does not check the room it writes into. UTF-8 gives at most one UTF-16 unit
        // per byte, so the line's byte count is enough. The buffer only grows, and may hold
        // leftovers of longer lines after the decoded part.
        if (scratch.size() < raw.size() + 2)
            scratch.resize(raw.size() + 2);
        const QChar *end = decoder.appendToBuffer(scratch.data(), raw);
        decoded = QStringView(scratch.constData(), end - scratch.constData());
        // Invalid bytes decode to replacement characters, which would pass as ordinary text
        // without this check.
        if (decoder.hasError())
            return fail(DocumentFormatText::tr("不是有效的 UTF-8 文本"));
        return true;
    }

    bool nextFields(QStringList &fields)
    {
        if (!takeExpectedLine() || !lineFits() || !decodeLine())
            return false;
        // The fields are copies, so they outlast the line and can be unescaped in place.
        fields = decoded.toString().split(u'\t');
        return true;
    }

    // Leaves only the values in fields: a counters line splits into 4 fields, and 3 remain once
    // the key is removed. Splitting gives at least one field even for an empty line, so first() is
    // valid.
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

    bool toNumber(const QString &field, qlonglong low, qlonglong high, qlonglong &value)
    {
        bool ok = false;
        value = field.toLongLong(&ok);
        // toLongLong() skips white space around a number, so the comparison with the trimmed text
        // is what refuses " 5".
        if (!ok || value < low || value > high || field.trimmed() != field)
            return fail(DocumentFormatText::tr("“%1”不是 %2 到 %3 之间的整数")
                            .arg(field)
                            .arg(low)
                            .arg(high));
        return true;
    }

    bool readNumber(const QString &key, int low, int high, int &value)
    {
        QStringList fields;
        qlonglong number = 0;
        if (!record(key, 1, fields) || !toNumber(fields[0], low, high, number))
            return false;
        value = int(number);
        return true;
    }

    // The start is tested on the raw bytes first, so that some other kind of file is reported as
    // no document rather than as a line with bad text.
    bool readHeaderLine()
    {
        const Line line = takeLine();
        if (line == Line::Failed)
            return false;
        // Removed by hand, as the decoder is set to keep a byte order mark as a character.
        if (line == Line::Read && raw.startsWith("\xEF\xBB\xBF"))
            raw = raw.sliced(3);
        const QByteArrayView magic(DocumentRules::Magic);
        // The magic text must be followed by a tab or the line's end, so a longer word that merely
        // begins with it is not accepted. An empty file ends up here too.
        if (line == Line::End || !raw.startsWith(magic) ||
            (raw.size() > magic.size() && raw[magic.size()] != '\t')) {
            error = DocumentFormatText::tr("不是 Velmora 文档");
            return false;
        }
        if (!lineFits() || !decodeLine())
            return false;
        const QList<QStringView> fields = decoded.split(u'\t');
        if (fields.size() < 2 || fields[1].isEmpty())
            return fail(DocumentFormatText::tr("文档头缺少版本号"));
        if (fields.size() > 2)
            return fail(
                DocumentFormatText::tr("文档头应有 2 个字段，而不是 %1 个").arg(fields.size()));
        // The version is compared as text, so 02 is not taken for 2.
        if (fields[1] == QString::number(DocumentRules::FirstVersion))
            version = DocumentRules::FirstVersion;
        else if (fields[1] == QString::number(DocumentRules::WideVersion))
            version = DocumentRules::WideVersion;
        else if (fields[1] == QString::number(DocumentRules::PlanVersion))
            version = DocumentRules::PlanVersion;
        else
            return fail(DocumentFormatText::tr("不支持文档版本“%1”").arg(fields[1]));
        return true;
    }

    bool readHeaderRecords()
    {
        QStringList fields;
        if (!record(QStringLiteral("counters"), 3, fields))
            return false;
        // In the order in which the record lists the counters.
        quint32 *counters[] = {&header.plainCount, &header.standardCount, &header.sampleCount};
        for (int i = 0; i < 3; ++i) {
            qlonglong value = 0;
            // The upper bound depends on the version, so the header line must have been read
            // before.
            if (!toNumber(fields[i], 0, DocumentRules::largestCount(version), value))
                return false;
            *counters[i] = quint32(value);
        }
        // The records are read in file order, and the sink gets the header once, complete, before
        // any table.
        return readNumber(QStringLiteral("reference"), -1, INT_MAX, header.referenceRow) &&
               readNumber(QStringLiteral("standardGloss"), INT_MIN, INT_MAX,
                          header.standardGloss) &&
               (version == DocumentRules::FirstVersion || readInstrument()) &&
               (version != DocumentRules::PlanVersion || readPlan()) && refuse(sink.header(header));
    }

    // Undoes a text field's escapes in place; what names the field in the reason.
    bool unescapeField(QString &field, const QString &what)
    {
        const qsizetype size = unescapeInPlace(field.data(), field.size());
        if (size < 0)
            return fail(DocumentFormatText::tr("%1的反斜杠转义无效").arg(what));
        // Measured after unescaping: ten characters with one \t among them count as nine.
        if (size > limits.cellUnits)
            return fail(
                DocumentFormatText::tr("%1长于 %2 个字符的上限").arg(what).arg(limits.cellUnits));
        field.truncate(size);
        return true;
    }

    // A figure of the product, or "-" for none.
    bool toOptionalNumber(const QString &field, qlonglong high, std::optional<int> &value)
    {
        // Absence is kept apart from 0, which is a figure like any other.
        if (field == u'-') {
            value.reset();
            return true;
        }
        qlonglong number = 0;
        if (!toNumber(field, 0, high, number))
            return false;
        value = int(number);
        return true;
    }

    bool readPlan()
    {
        InspectionPlan plan;
        QStringList fields;
        // Holds the id, version, angle and readings per specimen, in that order. Only the id may
        // exceed an int, so it alone is not narrowed below.
        qlonglong numbers[4] = {};
        if (!record(QStringLiteral("product"), 7, fields) ||
            !toNumber(fields[0], 0, LLONG_MAX, numbers[0]) ||
            !toNumber(fields[1], 0, INT_MAX, numbers[1]) ||
            !unescapeField(fields[2], DocumentFormatText::tr("产品名称（product）")) ||
            !toNumber(fields[3], 0, INT_MAX, numbers[2]) ||
            !toOptionalNumber(fields[4], 0xFFFF, plan.nominal) ||
            !toNumber(fields[5], 0, INT_MAX, numbers[3]) ||
            !toOptionalNumber(fields[6], 0xFFFF, plan.spreadLimit))
            return false;
        // The product's values are taken over here because the rule record reuses the same list of
        // fields.
        plan.productId = numbers[0];
        plan.productVersion = int(numbers[1]);
        plan.productName = fields[2];
        plan.angle = int(numbers[2]);
        plan.readingsPerSpecimen = int(numbers[3]);

        qlonglong below = 0;
        qlonglong above = 0;
        if (!record(QStringLiteral("rule"), 5, fields))
            return false;
        const std::optional<ToleranceKind> kind = DocumentRules::kindFromName(fields[0]);
        if (!kind)
            return fail(DocumentFormatText::tr("不认识容差规则“%1”").arg(fields[0]));
        if (!toNumber(fields[1], 0, 0xFFFF, below) || !toNumber(fields[2], 0, 0xFFFF, above) ||
            !toOptionalNumber(fields[3], 0xFFFF, plan.rule.warning) ||
            !unescapeField(fields[4], DocumentFormatText::tr("容差规则的文字（rule）")))
            return false;
        plan.rule.kind = *kind;
        plan.rule.below = int(below);
        plan.rule.above = int(above);
        plan.ruleText = fields[4];
        // The plan reaches the header only after this check, so the specimen layout is never built
        // from one that contradicts itself.
        if (!refuse(DocumentRules::planContradiction(plan)))
            return false;
        header.plan = plan;
        return true;
    }

    bool readSpecimens()
    {
        QStringList fields;
        qlonglong count = 0;
        if (!record(QStringLiteral("specimens"), 1, fields) ||
            !toNumber(fields[0], 0, INT_MAX, count))
            return false;
        // Needs the plan, which readPlan() has set in this version, and the sample table's row
        // count, so it can only run after that table.
        DocumentRules::SpecimenLayout layout(header.plan->readingsPerSpecimen, sampleRows);
        if (!refuse(layout.countContradiction(count)))
            return false;
        // A specimen is at least an empty number, two digits, two tabs and its line end.
        if (!leftFor(count, 5))
            return fail(
                DocumentFormatText::tr("有 %1 个试样，文件余下的部分却容不下这么多行").arg(count));
        if (!refuse(sink.specimensStart(count)))
            return false;
        for (qsizetype s = 0; s < count; ++s) {
            qlonglong numbers[2] = {};
            if (!nextFields(fields))
                return false;
            if (fields.size() != 3)
                return fail(DocumentFormatText::tr("试样应有编号、首行和读数三个字段"));
            if (!unescapeField(fields[0], DocumentFormatText::tr("试样编号")) ||
                !toNumber(fields[1], 0, INT_MAX, numbers[0]) ||
                !toNumber(fields[2], 0, INT_MAX, numbers[1]))
                return false;
            const Specimen specimen{fields[0], int(numbers[0]), int(numbers[1])};
            // The layout is asked first, so the sink gets only specimens that follow on from the
            // ones before.
            if (!refuse(layout.next(specimen)) || !refuse(sink.specimen(s, specimen)))
                return false;
        }
        return refuse(layout.finish());
    }

    bool readInstrument()
    {
        QStringList fields;
        if (!record(QStringLiteral("instrument"), 4, fields))
            return false;
        // In the order of the record's fields, which the number in the messages below counts from
        // 1.
        QString *parts[] = {&header.instrument.model, &header.instrument.serial,
                            &header.instrument.angle, &header.instrument.unit};
        for (int i = 0; i < 4; ++i) {
            QString &field = fields[i];
            const qsizetype size = unescapeInPlace(field.data(), field.size());
            if (size < 0)
                return fail(
                    DocumentFormatText::tr("仪器信息（instrument）的第 %1 个字段的反斜杠转义无效")
                        .arg(i + 1));
            if (size > limits.cellUnits)
                return fail(DocumentFormatText::tr(
                                "仪器信息（instrument）的第 %1 个字段长于 %2 个字符的上限")
                                .arg(i + 1)
                                .arg(limits.cellUnits));
            field.truncate(size);
            *parts[i] = field;
        }
        return true;
    }

    // What is left of the file holds at least `lines` lines of `bytes` bytes each, the last
    // perhaps without its line end; unknown for a sequential device.
    bool leftFor(qsizetype lines, qsizetype bytes) const
    {
        if (device.isSequential() || lines == 0)
            return true;
        // Three chart points of at least 4 bytes need 11, the last line end being optional. The
        // bytes read are those of lines handed out, so what LineInput holds in advance still
        // counts as left.
        return qint64(lines) * bytes - 1 <= device.size() - bytesRead;
    }

    bool readTable(ReadingTable table)
    {
        const QString key = tableKey(table);
        const int columns =
            table == ReadingTable::Standard ? StandardColumnCount : SampleColumnCount;
        QStringList fields;
        qlonglong declaredColumns = 0;
        qlonglong rows = 0;
        if (!record(key, 2, fields) || !toNumber(fields[0], 1, INT_MAX, declaredColumns) ||
            !toNumber(fields[1], 0, INT_MAX, rows))
            return false;
        // The count is declared in the file but must equal the fixed one, since cells are found by
        // their column.
        if (declaredColumns != columns)
            return fail(DocumentFormatText::tr("“%1”表应有 %2 列，而不是 %3 列")
                            .arg(key)
                            .arg(columns)
                            .arg(declaredColumns));
        if (rows > limits.rows)
            return fail(DocumentFormatText::tr("“%1”表有 %2 行，超过 %3 行的上限")
                            .arg(key)
                            .arg(rows)
                            .arg(limits.rows));
        // A row is at least its tabs and its line end.
        if (!leftFor(rows, columns))
            return fail(DocumentFormatText::tr("“%1”表有 %2 行，文件余下的部分却容不下这么多行")
                            .arg(key)
                            .arg(rows));
        const QString contradiction =
            table == ReadingTable::Standard
                ? DocumentRules::standardTableContradiction(version, header, rows)
                : DocumentRules::sampleTableContradiction(version, header, rows);
        // All checks on the announced count come before the sink hears of it, as a sink may make
        // room for that many rows.
        if (!refuse(contradiction) || !refuse(sink.tableStart(table, rows)))
            return false;
        // Kept for readSpecimens(), which divides these rows among the specimens.
        if (table == ReadingTable::Sample)
            sampleRows = rows;
        for (qsizetype r = 0; r < rows; ++r) {
            if (!readRow(table, columns, r))
                return false;
        }
        return true;
    }

    // The cells are counted in the raw bytes before the line is decoded.
    bool readRow(ReadingTable table, int columns, qsizetype index)
    {
        if (!takeExpectedLine() || !lineFits())
            return false;
        // Tabs within a cell are escaped, so each raw tab separates two cells. Counting bytes is
        // enough, because in UTF-8 a tab byte is never part of another character.
        const qsizetype cells = std::count(raw.begin(), raw.end(), '\t') + 1;
        if (cells != columns)
            return fail(DocumentFormatText::tr("此行有 %1 个单元格，而表格有 %2 列")
                            .arg(cells)
                            .arg(columns));
        if (!decodeLine())
            return false;
        // The same memory that decoded views. Unescaping a field writes only within that field, so
        // the tabs after it stay where the search expects them.
        QChar *text = scratch.data();
        cellViews.clear();
        qsizetype start = 0;
        for (int c = 0; c < columns; ++c) {
            const qsizetype end = c + 1 < columns ? decoded.indexOf(u'\t', start) : decoded.size();
            const QStringView field = decoded.sliced(start, end - start);
            // A cell whose text really is \N is written with its backslash doubled, so it does not
            // match here.
            if (field == u"\\N") {
                cellViews.append(std::nullopt);
            } else {
                const qsizetype size = field.contains(u'\\')
                                           ? unescapeInPlace(text + start, field.size())
                                           : field.size();
                if (size < 0)
                    return fail(
                        DocumentFormatText::tr("第 %1 个单元格的反斜杠转义无效").arg(c + 1));
                if (size > limits.cellUnits)
                    return fail(DocumentFormatText::tr("第 %1 个单元格长于 %2 个字符的上限")
                                    .arg(c + 1)
                                    .arg(limits.cellUnits));
                cellViews.append(QStringView(text + start, size));
            }
            start = end + 1;
        }
        // The reference's gloss is checked against the first sample row alone, before the sink
        // gets that row.
        if (table == ReadingTable::Sample && index == 0 &&
            !refuse(DocumentRules::referenceGlossContradiction(header, cellViews[GlossColumn])))
            return false;
        // The views hold only during this call; the next line is decoded over them.
        return refuse(sink.row(table, index, cellViews));
    }

    bool readPoint(DocumentPoint &point)
    {
        if (!takeExpectedLine())
            return false;
        const qsizetype tab = raw.indexOf('\t');
        quint64 key = 0;
        quint64 value = 0;
        // Most points take this quick way without being decoded: plain digits hold neither a stray
        // carriage return nor invalid UTF-8.
        if (tab < 0 || !quickNumber(raw.first(tab), key) ||
            !quickNumber(raw.sliced(tab + 1), value) ||
            key > DocumentRules::largestCount(version) || value > 0xFFFF) {
            // The slow way mainly finds the reason to report, but it can also succeed: 00000000007
            // has too many digits for the quick way and still reads as 7.
            QStringList fields;
            if (!lineFits() || !decodeLine())
                return false;
            fields = decoded.toString().split(u'\t');
            if (fields.size() != 2)
                return fail(DocumentFormatText::tr("图表点应有键和值两个字段"));
            qlonglong slowKey = 0;
            qlonglong slowValue = 0;
            if (!toNumber(fields[0], 0, DocumentRules::largestCount(version), slowKey) ||
                !toNumber(fields[1], 0, 0xFFFF, slowValue))
                return false;
            key = quint64(slowKey);
            value = quint64(slowValue);
        }
        point = DocumentPoint{quint32(key), quint16(value)};
        return true;
    }

    bool readChart()
    {
        QStringList fields;
        qlonglong points = 0;
        if (!record(QStringLiteral("chart"), 1, fields) || !toNumber(fields[0], 0, INT_MAX, points))
            return false;
        // Refused before chartStart(), so the sink never makes room for more points than the
        // limit.
        if (points > limits.chartPoints)
            return fail(DocumentFormatText::tr("图表有 %1 个点，超过 %2 个的上限")
                            .arg(points)
                            .arg(limits.chartPoints));
        // A point is at least a digit, a tab, a digit and its line end.
        if (!leftFor(points, 4))
            return fail(DocumentFormatText::tr("图表有 %1 个点，文件余下的部分却容不下这么多点")
                            .arg(points));
        if (!refuse(sink.chartStart(points)))
            return false;
        for (qsizetype p = 0; p < points; ++p) {
            DocumentPoint point;
            if (!readPoint(point) || !refuse(sink.chartPoint(p, point)))
                return false;
        }
        return true;
    }

    bool readEnd()
    {
        switch (takeLine()) {
        case Line::Failed:
            return false;
        // Even an empty line counts as text here: the last record may have its own line end, but
        // nothing after it.
        case Line::Read:
            return fail(DocumentFormatText::tr("文档结束后还有多余的文本"));
        case Line::End:
            break;
        }
        return true;
    }

    QIODevice &device;
    DocumentSink &sink;
    const DocumentLimits limits;
    LineInput input;
    // Stateless makes each line stand alone: a character cut off at a line's end is an error and
    // does not run on into the next line. The other flag keeps a byte order mark at the start of a
    // line as text.
    QStringDecoder decoder{QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom};
    // Points into the input's buffer, so it holds only until the next line is taken.
    QByteArrayView raw;
    QString scratch;
    QStringView decoded;
    // Kept as a member so that its room is used again for each row.
    DocumentCellViews cellViews;
    DocumentHeader header;
    qsizetype sampleRows = 0;
    int version = 0;
    qint64 lineNumber = 0;
    qint64 bytesRead = 0;
    qsizetype longestLine = 0;
    QString error;
};

} // namespace

DocumentReadResult readDocument(QIODevice &device, DocumentSink &sink, const DocumentLimits &limits)
{
    // Refuses too large a file before any line is read, leaving the version and counts as they
    // start. A size equal to the limit passes; sequential devices are held to it line by line in
    // takeLine().
    if (!device.isSequential() && device.size() > limits.fileBytes) {
        DocumentReadResult refused;
        refused.error = DocumentFormatText::tr("文件有 %1 字节，超过 %2 字节的上限")
                            .arg(device.size())
                            .arg(limits.fileBytes);
        return refused;
    }
    return Reader(device, sink, limits).read();
}
