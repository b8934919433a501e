/*
 * Holds two tables of readings and a chart as plain numbers, and turns them into cell texts and
 * back. As a source it makes a cell's text from the reading; as a sink it parses the text and,
 * where the parser refuses it, keeps the text in edits, which row() looks up first when writing. A
 * parser must therefore take only text its formatting method would write again, or saving would
 * change the cell. Rows must come in order from 0 into empty tables, because readings are appended
 * while edits are keyed by the given row.
 */
#pragma once

// A window's readings kept the way a record of compact typed readings keeps them: about 24 bytes
// a reading, and a text only for a cell whose text is not what its values would show. It is a
// document's source when saved and its sink when opened, so the benchmark times the document
// format with the work a window does on either side of it.

#include "exchange/documentstream.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <vector>

class CompactWindow : public DocumentSource, public DocumentSink
{
public:
    enum Prefix : quint8 { Gloss, Std, Sample };

    // The members take 18 bytes, which the alignment of the 64-bit seconds rounds up to 24.
    struct Reading
    {
        qint64 seconds = 0; // the date-time, in seconds since 1970 UTC
        quint32 counter = 0;
        quint16 gloss = 0; // tenths of a gloss unit
        quint8 tempture = 0;
        // A position in angles, not degrees: the default 0 stands for 60°.
        quint8 angle = 0;
        Prefix prefix = Gloss;
        // 0 none, 1 pass, 2 fail, 3 no item (the reference row's result)
        quint8 verdict = 0;
    };

    DocumentHeader head;
    std::vector<Reading> tables[2];
    std::vector<DocumentPoint> chart;

    // Plain readings a second apart, and their chart.
    void fill(int readings)
    {
        head = DocumentHeader();
        head.plainCount = quint32(readings);
        head.instrument = InstrumentInfo{QStringLiteral("VG7000"), QStringLiteral("042"),
                                         QStringLiteral("60°"), QStringLiteral("GU")};
        tables[0].resize(size_t(readings));
        chart.resize(size_t(readings));
        const qint64 start =
            QDateTime(QDate(2024, 5, 17), QTime(9, 3, 7), QTimeZone::utc()).toSecsSinceEpoch();
        for (int i = 0; i < readings; ++i) {
            Reading &reading = tables[0][size_t(i)];
            reading.seconds = start + i;
            reading.counter = quint32(i);
            // The product is taken modulo 150, so the values stay within 800 to 949: i = 5 gives
            // 185 % 150 = 35, hence 835, shown as 83.5, with a chart point of 83.
            reading.gloss = quint16(800 + i * 37 % 150);
            reading.tempture = quint8(20 + i % 10);
            chart[size_t(i)] = DocumentPoint{quint32(i), quint16(reading.gloss / 10)};
        }
    }

    qsizetype bytesHeld() const
    {
        // Counts capacity rather than size, so reserved room is included; the texts in edits are
        // not.
        return qsizetype((tables[0].capacity() + tables[1].capacity()) * sizeof(Reading) +
                         chart.capacity() * sizeof(DocumentPoint));
    }

    // DocumentSource
    DocumentHeader header() const override { return head; }
    qsizetype rowCount(ReadingTable table) const override
    {
        return qsizetype(tables[index(table)].size());
    }
    void row(ReadingTable table, qsizetype at, DocumentCellWriter &cells) const override
    {
        const Reading &reading = tables[index(table)][size_t(at)];
        const auto cell = [&](int column, QStringView made) {
            // A kept text wins over the made one; without this, a cell that could not be parsed
            // would be written from the default left in its reading.
            const auto edited = edits.constFind(key(table, at, column));
            cells.text(edited == edits.cend() ? made : QStringView(*edited));
        };
        cell(0, name(reading));
        cell(1, dateTime(reading.seconds));
        cell(2, angles.at(reading.angle));
        cell(3, number(reading.tempture));
        cell(4, gloss(reading.gloss));
        // A row read with verdict 0 has its own text in edits, so the failing text made for it
        // here is not what gets written.
        if (table == ReadingTable::Sample) {
            if (reading.verdict == 3)
                cells.noItem();
            else
                cell(5, reading.verdict == 1 ? QStringLiteral("合格") : QStringLiteral("不合格"));
        }
    }
    qsizetype chartPointCount() const override { return qsizetype(chart.size()); }
    DocumentPoint chartPoint(qsizetype at) const override { return chart[size_t(at)]; }

    // DocumentSink
    QString header(const DocumentHeader &given) override
    {
        head = given;
        return {};
    }
    QString tableStart(ReadingTable table, qsizetype rows) override
    {
        // Reserving the announced rows keeps push_back from growing the vector in steps, which
        // would leave spare capacity in bytesHeld().
        tables[index(table)].reserve(size_t(rows));
        return {};
    }
    QString row(ReadingTable table, qsizetype at, const DocumentCellViews &cells) override
    {
        Reading reading;
        // A missing cell reads as empty text, which the parsers refuse, so for columns 0 to 4 it
        // ends up in edits as a null string.
        const auto text = [&](int column) { return cells[column].value_or(QStringView()); };
        const auto keep = [&](int column) {
            edits.insert(key(table, at, column),
                         cells[column] ? cells[column]->toString() : QString());
        };
        if (!parseName(text(0), reading))
            keep(0);
        if (!parseDateTime(text(1), reading.seconds))
            keep(1);
        const qsizetype angle = angles.indexOf(text(2));
        if (angle >= 0)
            reading.angle = quint8(angle);
        else
            keep(2);
        if (!parseNumber(text(3), 255, reading.tempture))
            keep(3);
        if (!parseGloss(text(4), reading.gloss))
            keep(4);
        if (table == ReadingTable::Sample) {
            if (!cells[5])
                reading.verdict = 3;
            else if (*cells[5] == u"合格")
                reading.verdict = 1;
            else if (*cells[5] == u"不合格")
                reading.verdict = 2;
            else
                keep(5);
        }
        tables[index(table)].push_back(reading);
        return {};
    }
    QString chartStart(qsizetype points) override
    {
        chart.reserve(size_t(points));
        return {};
    }
    QString chartPoint(qsizetype, DocumentPoint point) override
    {
        chart.push_back(point);
        return {};
    }

    qsizetype editedCells() const { return edits.size(); }

private:
    static int index(ReadingTable table) { return table == ReadingTable::Standard ? 0 : 1; }
    static quint64 key(ReadingTable table, qsizetype row, int column)
    {
        // Bits 0 to 2 hold the column, bit 3 the table and the rest the row: row 2, Sample, column
        // 5 gives 32 + 8 + 5 = 45. Columns must stay below 8, or they would run into the table
        // bit.
        return quint64(row) << 4 | quint64(index(table)) << 3 | quint64(column);
    }

    static QString number(quint32 value) { return QString::number(value); }

    QString name(const Reading &reading) const
    {
        static const QString prefixes[] = {QStringLiteral("Gloss"), QStringLiteral("Std"),
                                           QStringLiteral("Sample")};
        // Pads to four digits but does not cut longer counters: 7 gives 0007 and 12345 stays as it
        // is.
        return prefixes[reading.prefix] + QString::number(reading.counter).rightJustified(4, u'0');
    }

    // The date part is formatted once a day of readings.
    QString dateTime(qint64 seconds) const
    {
        const qint64 day = seconds / 86400;
        if (day != cachedDay) {
            cachedDay = day;
            cachedDate = QDateTime::fromSecsSinceEpoch(day * 86400, QTimeZone::utc())
                             .toString(QStringLiteral("yyyy/MM/dd "));
        }
        // For 09:03:07 this is 32587: 32587 / 3600 = 9, 32587 / 60 % 60 = 3 and 32587 % 60 = 7.
        const int inDay = int(seconds - day * 86400);
        QString text = cachedDate;
        text.reserve(19);
        for (const int part : {inDay / 3600, inDay / 60 % 60, inDay % 60}) {
            // The date and its space are 11 characters, so the hours get no colon before them,
            // while the minutes and seconds do.
            if (text.size() > 11)
                text += u':';
            text += QChar(u'0' + part / 10);
            text += QChar(u'0' + part % 10);
        }
        return text;
    }

    static QString gloss(quint16 tenths)
    {
        return QString::number(tenths / 10) + u'.' + QChar(u'0' + tenths % 10);
    }

    static bool digits(QStringView text, quint32 &value)
    {
        // Nine digits at most, so the sum cannot overflow 32 bits. On failure value may already
        // have been changed; callers use it only after true.
        if (text.isEmpty() || text.size() > 9)
            return false;
        value = 0;
        for (const QChar c : text) {
            if (c < u'0' || c > u'9')
                return false;
            value = value * 10 + (c.unicode() - u'0');
        }
        return true;
    }

    template <typename T> static bool parseNumber(QStringView text, quint32 largest, T &value)
    {
        quint32 parsed = 0;
        // A leading zero is refused because number() would not write it back: 020 has to be kept
        // as text, while a single 0 passes.
        if (!digits(text, parsed) || parsed > largest || (text.size() > 1 && text[0] == u'0'))
            return false;
        value = T(parsed);
        return true;
    }

    static bool parseGloss(QStringView text, quint16 &value)
    {
        quint32 units = 0;
        quint32 tenth = 0;
        // Needs exactly one digit after the point: 83.5 gives 83 * 10 + 5 = 835. The units limit
        // alone would let 6553.6 through, which is 65536 and no longer fits, so the sum is checked
        // as well.
        if (text.size() < 3 || text[text.size() - 2] != u'.' ||
            !parseNumber(text.first(text.size() - 2), 6553, units) ||
            !digits(text.last(1), tenth) || units * 10 + tenth > 65535)
            return false;
        value = quint16(units * 10 + tenth);
        return true;
    }

    static bool parseName(QStringView text, Reading &reading)
    {
        static const QString prefixes[] = {QStringLiteral("Sample"), QStringLiteral("Gloss"),
                                           QStringLiteral("Std")};
        // Runs parallel to prefixes above, not in the order of the enum; change both arrays
        // together.
        static const Prefix values[] = {Sample, Gloss, Std};
        for (int i = 0; i < 3; ++i) {
            if (!text.startsWith(prefixes[i]))
                continue;
            const QStringView number = text.sliced(prefixes[i].size());
            quint32 counter = 0;
            // Takes only the padding name() makes: Std0012 passes, Std12 is too short and Std00012
            // has a zero too many.
            if (number.size() < 4 || !digits(number, counter) ||
                (number.size() > 4 && number[0] == u'0'))
                return false;
            reading.prefix = values[i];
            reading.counter = counter;
            return true;
        }
        return false;
    }

    bool parseDateTime(QStringView text, qint64 &seconds)
    {
        quint32 hours = 0;
        quint32 minutes = 0;
        quint32 secs = 0;
        if (text.size() != 19 || text[13] != u':' || text[16] != u':' ||
            !digits(text.sliced(11, 2), hours) || !digits(text.sliced(14, 2), minutes) ||
            !digits(text.sliced(17, 2), secs) || hours > 23 || minutes > 59 || secs > 59)
            return false;
        // Rows of one day share the date part, so the slower date parsing runs only when it
        // changes. cachedDate and cachedDay are shared with dateTime() and must change together.
        if (text.first(11) != cachedDate) {
            const QDate date = QDate::fromString(text.first(10).toString(), u"yyyy/MM/dd");
            if (!date.isValid())
                return false;
            cachedDate = text.first(11).toString();
            cachedDay = QDateTime(date, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch() / 86400;
        }
        seconds = cachedDay * 86400 + hours * 3600 + minutes * 60 + secs;
        return true;
    }

    QList<QString> angles{QStringLiteral("60°"), QStringLiteral("20°"), QStringLiteral("85°")};
    QHash<quint64, QString> edits;
    // No day from 1970 on is -1, so the first such reading formats its date.
    mutable qint64 cachedDay = -1;
    mutable QString cachedDate;
};
