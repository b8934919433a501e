#include "exchange/documentformat.h"

#include <QCoreApplication>
#include <QStringList>
#include <climits>

namespace {

const QString Magic = QStringLiteral("Velmora document");
const QString Version = QStringLiteral("1");
const QString MissingCell = QStringLiteral("\\N");
const QChar Separator = u'\t';

QString tr(const char *text)
{
    return QCoreApplication::translate("DocumentFormat", text);
}

QString escapeCell(const DocumentCell &cell)
{
    if (!cell)
        return MissingCell;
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

bool unescapeCell(const QString &field, DocumentCell &cell)
{
    if (field == MissingCell) {
        cell.reset();
        return true;
    }
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != u'\\') {
            out += field[i];
            continue;
        }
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

QString tableLine(const QString &key, const DocumentTable &table)
{
    return key + Separator + QString::number(table.columns) + Separator +
           QString::number(table.rows.size());
}

// Reads the lines of a document one record at a time and remembers the first fault.
class Reader
{
public:
    explicit Reader(const QString &text) : lines(text.split(u'\n'))
    {
        // The final line end leaves one empty piece behind.
        if (text.endsWith(u'\n'))
            lines.removeLast();
        // A raw carriage return can only be part of a CR LF line end: cells escape theirs.
        for (QString &line : lines) {
            if (line.endsWith(u'\r'))
                line.chop(1);
        }
    }

    DecodedDocument read()
    {
        DecodedDocument result;
        DocumentContent &content = result.content;
        if (!readHeader() || !readCounters(content) ||
            !readNumber(QStringLiteral("reference"), -1, INT_MAX, content.referenceRow) ||
            !readNumber(QStringLiteral("standardGloss"), INT_MIN, INT_MAX, content.standardGloss) ||
            !readTable(QStringLiteral("standard"), content.standard) ||
            !readTable(QStringLiteral("sample"), content.sample) || !readChart(content.chart) ||
            !readEnd() || !checkReference(content)) {
            result.content = {};
            result.error = error;
        }
        return result;
    }

private:
    bool fail(const QString &reason)
    {
        error = tr("line %1: %2").arg(next).arg(reason);
        return false;
    }

    bool nextFields(QStringList &fields)
    {
        if (next >= lines.size()) {
            ++next;
            return fail(tr("the document ends too early"));
        }
        fields = lines[next++].split(Separator);
        return true;
    }

    bool record(const QString &key, qsizetype values, QStringList &fields)
    {
        if (!nextFields(fields))
            return false;
        if (fields.first() != key)
            return fail(tr("\"%1\" expected").arg(key));
        if (fields.size() != values + 1)
            return fail(tr("\"%1\" needs %2 values").arg(key).arg(values));
        fields.removeFirst();
        return true;
    }

    bool toNumber(const QString &field, qlonglong low, qlonglong high, qlonglong &value)
    {
        bool ok = false;
        value = field.toLongLong(&ok);
        if (!ok || value < low || value > high || field.trimmed() != field)
            return fail(tr("\"%1\" is not a number from %2 to %3").arg(field).arg(low).arg(high));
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

    bool readHeader()
    {
        if (lines.isEmpty() || lines.first().section(Separator, 0, 0) != Magic) {
            error = tr("not a Velmora document");
            return false;
        }
        QStringList fields;
        if (!nextFields(fields))
            return false;
        if (fields.size() != 2 || fields[1] != Version) {
            error = tr("document version %1 is not supported").arg(fields.value(1));
            return false;
        }
        return true;
    }

    bool readCounters(DocumentContent &content)
    {
        QStringList fields;
        if (!record(QStringLiteral("counters"), 3, fields))
            return false;
        quint16 *counters[] = {&content.plainCount, &content.standardCount, &content.sampleCount};
        for (int i = 0; i < 3; ++i) {
            qlonglong value = 0;
            if (!toNumber(fields[i], 0, 65535, value))
                return false;
            *counters[i] = quint16(value);
        }
        return true;
    }

    bool readTable(const QString &key, DocumentTable &table)
    {
        QStringList fields;
        qlonglong columns = 0;
        qlonglong rows = 0;
        if (!record(key, 2, fields) || !toNumber(fields[0], 1, 1000, columns) ||
            !toNumber(fields[1], 0, INT_MAX, rows))
            return false;
        table.columns = int(columns);
        for (qlonglong r = 0; r < rows; ++r) {
            if (!nextFields(fields))
                return false;
            if (fields.size() != columns)
                return fail(tr("%1 cells found where the table has %2 columns")
                                .arg(fields.size())
                                .arg(columns));
            DocumentRow row(fields.size());
            for (qsizetype c = 0; c < fields.size(); ++c) {
                if (!unescapeCell(fields[c], row[c]))
                    return fail(tr("cell %1 has a broken backslash escape").arg(c + 1));
            }
            table.rows.append(row);
        }
        return true;
    }

    bool readChart(QList<DocumentPoint> &chart)
    {
        QStringList fields;
        qlonglong points = 0;
        if (!record(QStringLiteral("chart"), 1, fields) || !toNumber(fields[0], 0, INT_MAX, points))
            return false;
        for (qlonglong p = 0; p < points; ++p) {
            qlonglong key = 0;
            qlonglong value = 0;
            if (!nextFields(fields))
                return false;
            if (fields.size() != 2)
                return fail(tr("a chart point needs a key and a value"));
            if (!toNumber(fields[0], 0, 65535, key) || !toNumber(fields[1], 0, 65535, value))
                return false;
            chart.append(DocumentPoint{quint16(key), quint16(value)});
        }
        return true;
    }

    bool readEnd()
    {
        if (next < lines.size()) {
            ++next;
            return fail(tr("unexpected text after the end of the document"));
        }
        return true;
    }

    bool checkReference(const DocumentContent &content)
    {
        if (content.referenceRow >= content.standard.rows.size()) {
            error =
                tr("the reference row %1 is not in the standard table").arg(content.referenceRow);
            return false;
        }
        return true;
    }

    QStringList lines;
    qsizetype next = 0;
    QString error;
};

} // namespace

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
    return out.join(u'\n') + u'\n';
}

DecodedDocument decodeDocument(const QString &text)
{
    return Reader(text).read();
}
