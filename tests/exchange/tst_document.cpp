/*
 * Checks the text format of measurement documents from both ends: the exact text each version is
 * written as, what comes back when it is read again, and the exact reason for which a malformed
 * document is refused. Crafted inputs start from awkwardContent() or planContent(), are encoded
 * without any check for contradictions, and have single lines swapped, so that one rule breaks at
 * a known line. The expected line numbers therefore hang on the line layout of those two fixtures.
 * Generated devices, windows and sinks stand at the two ends of readDocument() and
 * writeDocument(), so large documents can pass through without being held as content.
 */
#include "documentfixtures.h"
#include "exchange/documentformat.h"
#include "exchange/wholefilewriter.h"
#include "fulldisk.h"
#include "measure/mdichild.h"
#include "scriptedprompts.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

namespace {

QByteArray documentBytes(const DocumentContent &content = awkwardContent())
{
    // encodeDocument() writes contradictory content as it is given, where writeDocument() refuses
    // it. The refusal tests depend on this: it is how they get bytes that only a reader's check
    // can catch.
    return encodeDocument(content).toUtf8();
}

// The document of awkwardContent() with its line `index` (counted from 0) replaced.
QByteArray withLine(int index, const QByteArray &line)
{
    QList<QByteArray> lines = documentBytes().split('\n');
    lines[index] = line;
    return lines.join('\n');
}

// The document of awkwardContent() with several of its lines replaced.
QByteArray withLines(const QList<QPair<int, QByteArray>> &replacements)
{
    // Several lines change together when one alone would trip an earlier check, such as a row
    // count that must go on agreeing with the counters.
    QList<QByteArray> lines = documentBytes().split('\n');
    for (const auto &[index, line] : replacements)
        lines[index] = line;
    return lines.join('\n');
}

QByteArray withContent(const std::function<void(DocumentContent &)> &change)
{
    // The change is made to the content before encoding, so escapes and line count follow from it.
    // withLine() instead puts in raw bytes that no encoder has to be able to produce.
    DocumentContent content = awkwardContent();
    change(content);
    return documentBytes(content);
}

// The same for the document of planContent().
QByteArray withPlanLine(int index, const QByteArray &line)
{
    QList<QByteArray> lines = documentBytes(planContent()).split('\n');
    lines[index] = line;
    return lines.join('\n');
}

DocumentContent changedPlan(const std::function<void(DocumentContent &)> &change)
{
    // Works on a fresh copy of the fixture, so one data row's change cannot reach another. The
    // content itself is returned for tests that hand it to the writer or compare it after a round
    // trip; withPlan() turns the same into bytes.
    DocumentContent content = planContent();
    change(content);
    return content;
}

QByteArray withPlan(const std::function<void(DocumentContent &)> &change)
{
    return documentBytes(changedPlan(change));
}

// A file of any length made up as it is read: a head, then a pattern over and over. Counts
// what it hands out, so a test can tell how much of a huge file was read.
class GeneratedInput : public QIODevice
{
public:
    // The pattern must not be empty when total is larger than the head, since readData() takes a
    // remainder by its size.
    GeneratedInput(const QByteArray &head, const QByteArray &pattern, qint64 total)
        : head(head), pattern(pattern), total(total)
    {
        open(QIODevice::ReadOnly);
    }

    // A sequential device has no length to announce, so a reader cannot refuse it by its size and
    // has to keep to its limits while it reads. oversizedFileIsRefusedUnread() covers the other
    // case, a file whose size is known.
    bool isSequential() const override { return true; }
    // Counts what QIODevice has fetched, its read-ahead buffer included, and so may be more than
    // the reader has consumed.
    qint64 handedOut() const { return position; }

protected:
    // Fills the request piece by piece, each piece running at most to the end of the head or of
    // one repetition of the pattern. With a head of 4 bytes, a pattern of 3, a total of 9 and a
    // request for 8, the pieces are 4, 3 and 1. The next call resumes at offset (8 - 4) % 3 = 1 in
    // the pattern and gives the one byte left.
    qint64 readData(char *data, qint64 maxSize) override
    {
        qint64 given = 0;
        while (given < maxSize && position < total) {
            const QByteArray &source = position < head.size() ? head : pattern;
            const qint64 offset =
                position < head.size() ? position : (position - head.size()) % pattern.size();
            // Three bounds meet here: the room left in the caller's buffer, the bytes left in the
            // file, and the bytes left in the source. Dropping the last one would copy past the
            // end of the head or the pattern.
            const qint64 piece =
                std::min({maxSize - given, total - position, qint64(source.size()) - offset});
            std::memcpy(data + given, source.constData() + offset, size_t(piece));
            given += piece;
            position += piece;
        }
        return given;
    }
    // QIODevice declares this pure virtual, so it has to exist; the device is opened for reading
    // only and answers a write with failure.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray head;
    const QByteArray pattern;
    const qint64 total;
    qint64 position = 0;
};

// A window of plain, then standard readings and samples judged against the last of them, made
// up row by row as the writer asks: it holds no row. A chart point per standard-table row,
// keyed from firstKey on. With a product, each sample is a specimen of its own.
class GeneratedWindow : public DocumentSource
{
public:
    // With samples there must be at least one plain or standard reading, because the sample table
    // starts with a copy of the last of them. With none, plain + standard - 1 would wrap round in
    // 32 bits.
    GeneratedWindow(quint32 plain, quint32 standard, quint32 samples, quint32 firstKey)
        : plain(plain), standard(standard), samples(samples), firstKey(firstKey)
    {}

    InstrumentInfo instrument;
    std::optional<InspectionPlan> plan;

    // Row 0 of the sample table bears the name of the reference reading, so the samples are
    // shifted by one. With 2 plain, no standard and 3 samples, the sample table reads Gloss0001,
    // Sample0000, Sample0001, Sample0002. rightJustified() pads to four digits but does not cut,
    // so counter 65535 keeps all five.
    QString name(ReadingTable table, qsizetype index) const
    {
        const auto named = [](const char *prefix, qsizetype counter) {
            return QString::fromLatin1(prefix) + QString::number(counter).rightJustified(4, u'0');
        };
        if (table == ReadingTable::Sample)
            return index == 0 ? name(ReadingTable::Standard, plain + standard - 1)
                              : named("Sample", index - 1);
        return index < plain ? named("Gloss", index) : named("Std", index - plain);
    }

    DocumentHeader header() const override
    {
        DocumentHeader header;
        header.plainCount = plain;
        header.standardCount = standard;
        header.sampleCount = samples;
        // The reference is the last row of the standard table, counted from 0, or -1 for a window
        // without samples. The sample table's first row repeats that same reading, which is what
        // the reader's check of the reference expects.
        header.referenceRow = samples ? int(plain + standard) - 1 : -1;
        // In tenths of a gloss unit: it has to match the "86.2" that row() writes, or the writer
        // refuses the document as contradicting itself.
        header.standardGloss = 862;
        header.instrument = instrument;
        header.plan = plan;
        return header;
    }
    qsizetype rowCount(ReadingTable table) const override
    {
        if (table == ReadingTable::Standard)
            return plain + standard;
        // The reference row comes on top of the samples, but a window without samples has no
        // reference row either, so the table is then empty and not one row long.
        return samples ? samples + 1 : 0;
    }
    // The cells go out in column order, five for the standard table and six for the sample table.
    // The sixth is the verdict; the reference row is not judged against itself and so has no item
    // there, which is different from an empty text.
    void row(ReadingTable table, qsizetype index, DocumentCellWriter &cells) const override
    {
        cells.text(name(table, index));
        cells.text(u"2024/05/17 09:03:07");
        cells.text(u"60°");
        cells.text(u"25");
        cells.text(u"86.2");
        if (table == ReadingTable::Sample) {
            if (index == 0)
                cells.noItem();
            else
                cells.text(u"合格");
        }
    }
    qsizetype specimenCount() const override { return plan ? samples : 0; }
    Specimen specimen(qsizetype index) const override
    {
        // Specimen 0 sits on row 1, since row 0 is the reference. Each one holds a single reading,
        // so a plan given to this window must ask for one reading a specimen; with more, all but
        // the last specimen would be open and the document refused.
        return Specimen{QStringLiteral("P-%1").arg(index), int(index + 1), 1};
    }
    qsizetype chartPointCount() const override { return plain + standard; }
    DocumentPoint chartPoint(qsizetype index) const override
    {
        // Keys run on without gaps, so the last one is firstKey + plain + standard - 1. That is
        // how a row of the version test puts the highest key exactly on or just past 16 bits.
        return DocumentPoint{quint32(firstKey + index), 86};
    }

private:
    const quint32 plain;
    const quint32 standard;
    const quint32 samples;
    const quint32 firstKey;
};

// Keeps only counts and the last of each kind, as a window's compact record would keep little.
class CountingSink : public DocumentSink
{
public:
    DocumentHeader received;
    // Index 0 is the standard table and 1 the sample table, for the counts as for the last names.
    qsizetype rows[2] = {0, 0};
    QString lastName[2];
    qsizetype specimens = 0;
    QString lastSpecimen;
    qsizetype points = 0;
    quint32 lastKey = 0;

    // An empty answer means that the sink accepts the event and reading goes on; any text would
    // end it as the reason for refusal.
    QString header(const DocumentHeader &given) override
    {
        received = given;
        return {};
    }
    QString tableStart(ReadingTable, qsizetype) override { return {}; }
    QString row(ReadingTable table, qsizetype, const DocumentCellViews &cells) override
    {
        const int which = table == ReadingTable::Standard ? 0 : 1;
        ++rows[which];
        // The name cell is taken to be present. It always is in what GeneratedWindow writes, the
        // source this sink is used with; a document with an absent name would need a check first.
        lastName[which] = cells[NameColumn]->toString();
        return {};
    }
    QString specimensStart(qsizetype) override { return {}; }
    QString specimen(qsizetype, const Specimen &specimen) override
    {
        ++specimens;
        lastSpecimen = specimen.sampleNumber;
        return {};
    }
    QString chartStart(qsizetype) override { return {}; }
    QString chartPoint(qsizetype, DocumentPoint point) override
    {
        ++points;
        lastKey = point.key;
        return {};
    }
};

// Takes a document whole, and refuses it at one event: "header", "table" (the table's start),
// "row", "chart" (the chart's start) or "point", of the given table and index.
class RefusingSink : public DocumentContentSink
{
public:
    // An event that has no table or row of its own is reported as the standard table and index 0,
    // so "header" and "chart" must be asked for with just those values, and "point" with the
    // standard table. A combination that never occurs refuses nothing.
    RefusingSink(const QString &event, ReadingTable table, qsizetype index)
        : event(event), table(table), index(index)
    {}

    QStringList events;

    QString header(const DocumentHeader &given) override
    {
        return answer("header", ReadingTable::Standard, 0, DocumentContentSink::header(given));
    }
    QString tableStart(ReadingTable which, qsizetype rows) override
    {
        return answer("table", which, 0, DocumentContentSink::tableStart(which, rows));
    }
    QString row(ReadingTable which, qsizetype at, const DocumentCellViews &cells) override
    {
        return answer("row", which, at, DocumentContentSink::row(which, at, cells));
    }
    QString chartStart(qsizetype points) override
    {
        return answer("chart", ReadingTable::Standard, 0, DocumentContentSink::chartStart(points));
    }
    QString chartPoint(qsizetype at, DocumentPoint point) override
    {
        return answer("point", ReadingTable::Standard, at,
                      DocumentContentSink::chartPoint(at, point));
    }

private:
    // Notes the event before comparing it, so the refused one is counted among the events too. The
    // base class has already taken the event by then; its own answer passes through unless this is
    // the event to refuse. Specimen events are not overridden here and do not show up in the list.
    QString answer(const char *what, ReadingTable which, qsizetype at, const QString &taken)
    {
        events << QStringLiteral("%1 %2 %3")
                      .arg(QLatin1String(what))
                      .arg(which == ReadingTable::Standard ? "standard" : "sample")
                      .arg(at);
        if (event == QLatin1String(what) && table == which && index == at)
            return QStringLiteral("refused here");
        return taken;
    }

    const QString event;
    const ReadingTable table;
    const qsizetype index;
};

// Builds the form in which the reader reports a fault tied to a line, with lines counted from 1.
QString line(int number, const QString &reason)
{
    return QString("第 %1 行：%2").arg(number).arg(reason);
}

const QString NotADocument = "不是 Velmora 文档";
const QString EndsEarly = "文档在此行之前就结束了";

} // namespace

// Lets these types be columns of the data tables below. The macro specialises a Qt template, so it
// has to stand outside the anonymous namespace and before the first use.
Q_DECLARE_METATYPE(DocumentContent)
Q_DECLARE_METATYPE(DocumentLimits)
Q_DECLARE_METATYPE(ReadingTable)

class TestDocument : public QObject
{
    Q_OBJECT

private slots:
    // The text each version is written as; version 1 as the program has always written it.
    void encodingIsReadableText_data()
    {
        QTest::addColumn<DocumentContent>("content");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("text");

        // The same content is changed step by step from one version's row to the next, so the
        // order of the blocks matters. Each row keeps a copy as it was when added.
        DocumentContent content;
        content.plainCount = 1;
        content.referenceRow = 0;
        content.standardGloss = 862;
        content.standard.columns = 5;
        content.standard.rows << documentRow(
            {"Gloss0000", "2024/05/17 09:03:07", "60°", "25", "86.2"});
        // The reference reading comes first in the sample table with a null sixth cell, which is
        // written as \N. An empty text would be written as nothing between the tabs, so the two
        // remain distinct when read.
        content.sample.columns = 6;
        content.sample.rows << documentRow(
            {"Gloss0000", "2024/05/17 09:03:07", "60°", "25", "86.2", nullptr});
        content.chart << DocumentPoint{0, 86};
        QTest::newRow("version 1")
            << content << 1
            << QString::fromUtf8("Velmora document\t1\n"
                                 "counters\t1\t0\t0\n"
                                 "reference\t0\n"
                                 "standardGloss\t862\n"
                                 "standard\t5\t1\n"
                                 "Gloss0000\t2024/05/17 09:03:07\t60°\t25\t86.2\n"
                                 "sample\t6\t1\n"
                                 "Gloss0000\t2024/05/17 09:03:07\t60°\t25\t86.2\t\\N\n"
                                 "chart\t1\n"
                                 "0\t86\n");

        // A chart key of 17 bits needs version 2, which brings the instrument along.
        content.chart.first().key = 70000;
        // The tab and the backslash would break the field apart or read as an escape; they come
        // out as \t and \\. The empty last field leaves a tab at the end of the line.
        content.instrument = InstrumentInfo{"VG\t7000", "SN\\042", "60°", ""};
        QTest::newRow("version 2")
            << content << 2
            << QString::fromUtf8("Velmora document\t2\n"
                                 "counters\t1\t0\t0\n"
                                 "reference\t0\n"
                                 "standardGloss\t862\n"
                                 "instrument\tVG\\t7000\tSN\\\\042\t60°\t\n"
                                 "standard\t5\t1\n"
                                 "Gloss0000\t2024/05/17 09:03:07\t60°\t25\t86.2\n"
                                 "sample\t6\t1\n"
                                 "Gloss0000\t2024/05/17 09:03:07\t60°\t25\t86.2\t\\N\n"
                                 "chart\t1\n"
                                 "70000\t86\n");

        // A product brings version 3 whatever the counters; "-" stands for a figure it lacks.
        InspectionPlan plan;
        // The nominal and the spread limit stay unset and give the two "-" on the product line,
        // and the rule's missing warning band gives the third. The angle 60 and the single reading
        // a specimen come from the plan's defaults.
        plan.productId = 3;
        plan.productVersion = 1;
        plan.productName = "Gloss 60";
        plan.rule = ToleranceRule{ToleranceKind::PlusMinus, 2, 2, std::nullopt};
        plan.ruleText = QString::fromUtf8("标样，±0.2 GU");
        content.plan = plan;
        // Takes the key back into 16 bits, so that nothing but the product can account for version
        // 3.
        content.chart.first().key = 0;
        content.sampleCount = 1;
        // With a plan every sample row must belong to a specimen, so the row, the sample counter
        // and the specimen on row 1 are added together.
        content.sample.rows << documentRow(
            {"Sample0000", "2024/05/17 09:03:08", "60°", "25", "86.3", "合格"});
        content.specimens << Specimen{"P-1", 1, 1};
        QTest::newRow("version 3")
            << content << 3
            << QString::fromUtf8("Velmora document\t3\n"
                                 "counters\t1\t0\t1\n"
                                 "reference\t0\n"
                                 "standardGloss\t862\n"
                                 "instrument\tVG\\t7000\tSN\\\\042\t60°\t\n"
                                 "product\t3\t1\tGloss 60\t60\t-\t1\t-\n"
                                 "rule\tplusMinus\t2\t2\t-\t标样，±0.2 GU\n"
                                 "standard\t5\t1\n"
                                 "Gloss0000\t2024/05/17 09:03:07\t60°\t25\t86.2\n"
                                 "sample\t6\t2\n"
                                 "Gloss0000\t2024/05/17 09:03:07\t60°\t25\t86.2\t\\N\n"
                                 "Sample0000\t2024/05/17 09:03:08\t60°\t25\t86.3\t合格\n"
                                 "specimens\t1\n"
                                 "P-1\t1\t1\n"
                                 "chart\t1\n"
                                 "0\t86\n");
    }

    void encodingIsReadableText()
    {
        QFETCH(DocumentContent, content);
        QFETCH(int, version);
        QFETCH(QString, text);
        // The encoder, the checked writer and the decoder are each held against the same literal
        // text. An error shared by encoding and decoding would survive a plain round trip, but not
        // this.
        QCOMPARE(encodeDocument(content), text);

        QBuffer written;
        written.open(QIODevice::WriteOnly);
        const DocumentWriteResult result = writeDocument(written, DocumentContentSource(content));
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.version, version);
        // Counted in UTF-8 bytes, not characters: the degree sign, for one, takes two.
        QCOMPARE(result.bytesWritten, written.size());
        QCOMPARE(QString::fromUtf8(written.data()), text);

        const DecodedDocument decoded = decodeDocument(text);
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        QCOMPARE(decoded.version, version);
        // Holds for version 1 as well, though it carries no instrument, because the content of
        // that row leaves its instrument at the default.
        QVERIFY(decoded.content == content);
    }

    // Version 2 is written only when a counter or a chart key needs more than 16 bits, version
    // 3 whenever there is a product, and only then.
    void versionAtTheSixteenBitEdge_data()
    {
        QTest::addColumn<quint32>("plain");
        QTest::addColumn<quint32>("standard");
        QTest::addColumn<quint32>("samples");
        QTest::addColumn<quint32>("firstKey");
        QTest::addColumn<bool>("product");
        QTest::addColumn<int>("version");
        QTest::newRow("plain counter 65535") << 65535u << 0u << 0u << 0u << false << 1;
        QTest::newRow("plain counter 65536") << 65536u << 0u << 0u << 0u << false << 2;
        QTest::newRow("standard counter 65536") << 0u << 65536u << 0u << 0u << false << 2;
        // The one plain reading is there to be the reference; samples without one would be
        // refused. Its copy makes the sample table 65536 rows long, which shows that the counter
        // decides the version and not the number of rows.
        QTest::newRow("sample counter 65535") << 1u << 0u << 65535u << 0u << false << 1;
        QTest::newRow("sample counter 65536") << 1u << 0u << 65536u << 0u << false << 2;
        // Two points from key 65534 end at 65535, the last key of 16 bits; starting one higher
        // ends at 65536 and needs version 2.
        QTest::newRow("chart key 65535") << 2u << 0u << 0u << 65534u << false << 1;
        QTest::newRow("chart key 65536") << 2u << 0u << 0u << 65535u << false << 2;
        QTest::newRow("product, no samples") << 1u << 0u << 0u << 0u << true << 3;
        QTest::newRow("product, sample counter 65535") << 1u << 0u << 65535u << 0u << true << 3;
        QTest::newRow("product, sample counter 65536") << 1u << 0u << 65536u << 0u << true << 3;
    }

    void versionAtTheSixteenBitEdge()
    {
        QFETCH(quint32, plain);
        QFETCH(quint32, standard);
        QFETCH(quint32, samples);
        QFETCH(quint32, firstKey);
        QFETCH(bool, product);
        QFETCH(int, version);
        GeneratedWindow window(plain, standard, samples, firstKey);
        window.instrument = InstrumentInfo{"VG7000", "042", "60°", "GU"};
        if (product) {
            // Judged against the window's reference, each sample a specimen.
            window.plan = planContent().plan;
            // The nominal of planContent() is 85.0 GU, which the window's first sample row of 86.2
            // would contradict. Without a nominal, that row is the reference and the samples are
            // judged against it.
            window.plan->nominal.reset();
            window.plan->readingsPerSpecimen = 1;
        }

        QBuffer file;
        file.open(QIODevice::WriteOnly);
        const DocumentWriteResult written = writeDocument(file, window);
        QVERIFY2(written.ok(), qPrintable(written.error));
        QCOMPARE(written.version, version);
        QVERIFY(file.data().startsWith("Velmora document\t" + QByteArray::number(version) + '\n'));

        // Reopening puts the position back to the start and keeps the bytes; left as it was, the
        // buffer would be open for writing only.
        file.close();
        file.open(QIODevice::ReadOnly);
        CountingSink sink;
        const DocumentReadResult read = readDocument(file, sink);
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.version, version);
        DocumentHeader expected = window.header();
        // Version 1 has no instrument line, so the window's instrument is lost in writing and the
        // reader gives back the default.
        if (version == 1)
            expected.instrument = InstrumentInfo();
        QVERIFY(sink.received == expected);
        QCOMPARE(sink.rows[0], qsizetype(plain + standard));
        QCOMPARE(sink.lastName[0], window.name(ReadingTable::Standard, plain + standard - 1));
        QCOMPARE(sink.rows[1], qsizetype(samples ? samples + 1 : 0));
        // Index samples, not samples - 1, is the last row, because row 0 is the reference.
        if (samples)
            QCOMPARE(sink.lastName[1], window.name(ReadingTable::Sample, samples));
        QCOMPARE(sink.specimens, qsizetype(product ? samples : 0));
        if (product && samples)
            QCOMPARE(sink.lastSpecimen, QString("P-%1").arg(samples - 1));
        QCOMPARE(sink.points, qsizetype(plain + standard));
        QCOMPARE(sink.lastKey, firstKey + plain + standard - 1);
    }

    void roundTrip_data()
    {
        QTest::addColumn<DocumentContent>("content");
        QTest::newRow("empty window") << [] {
            DocumentContent content;
            content.standard.columns = 5;
            content.sample.columns = 6;
            return content;
        }();
        QTest::newRow("readings with awkward texts") << awkwardContent();
        QTest::newRow("numbers at their limits") << [] {
            // A new table keeps the last reference gloss; the counters add up modulo 65536.
            DocumentContent content = awkwardContent();
            content.plainCount = 65535;
            // 65535 + 3 = 65538, which is 2 modulo 65536: the two rows the standard table holds. A
            // plain comparison of the sum with the row count would refuse this document.
            content.standardCount = 3;
            content.sample.rows.clear();
            content.sampleCount = 0;
            // Without sample rows no row has to agree with the reference gloss, so it may take the
            // lowest int there is. It is written as a difference because 2147483648 does not fit
            // an int as a literal.
            content.referenceRow = -1;
            content.standardGloss = -2147483647 - 1;
            content.chart << DocumentPoint{65535, 6553};
            return content;
        }();
        QTest::newRow("cells at their longest") << [] {
            DocumentContent content = awkwardContent();
            // The limit of 32767 counts characters of the text itself, not bytes in the file. This
            // cell takes 3 bytes a character, 98301 in all, and the one below doubles to 65534
            // backslashes when escaped; both lines stay well under the line limit.
            content.standard.rows[0][1] = QString(32767, u'光');
            content.sample.rows[2][2] = QString(32767, u'\\');
            return content;
        }();
        // A nominal target needs no reference row.
        QTest::newRow("nominal target, an open specimen") << planContent();
        QTest::newRow("nominal target before the first sample") << changedPlan([](auto &content) {
            // The row that remains is the one with the nominal value, which is there before
            // anything is measured. The sample counter and the specimens have to go with the
            // samples, or the parts would contradict each other.
            content.sample.rows.resize(1);
            content.sampleCount = 0;
            content.specimens.clear();
        });
        QTest::newRow("judged against the reference, numbers awkward") << [] {
            DocumentContent content = awkwardContent();
            content.plan = planContent().plan;
            // The fixture has two samples, so one specimen of two readings from row 1 covers them
            // all. Its number begins with the very characters that stand for an absent cell and
            // goes on with a tab and a line feed, so it comes back whole only if it is escaped.
            content.plan->nominal.reset();
            content.plan->readingsPerSpecimen = 2;
            content.plan->productId = std::numeric_limits<qint64>::max();
            content.specimens << Specimen{"\\N\t\n ", 1, 2};
            return content;
        }();
        const QList<QPair<const char *, ToleranceRule>> rules{
            {"± rule", {ToleranceKind::PlusMinus, 5, 5, std::nullopt}},
            {"percent rule", {ToleranceKind::Percent, 1000, 1000, 1}},
            {"minimum", {ToleranceKind::Minimum, 0, 0, std::nullopt}},
            {"maximum", {ToleranceKind::Maximum, 0, 65535, 65535}},
            {"range of one value", {ToleranceKind::Range, 850, 850, std::nullopt}}};
        for (const auto &[name, rule] : rules)
            QTest::newRow(name) << changedPlan([rule = rule](DocumentContent &content) {
                content.plan->rule = rule;
                content.plan->spreadLimit.reset();
            });
    }

    void roundTrip()
    {
        QFETCH(DocumentContent, content);
        const DecodedDocument decoded = decodeDocument(encodeDocument(content));
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        QVERIFY(decoded.content == content);
    }

    void acceptedVariants_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray crLf = documentBytes();
        // Line feeds inside texts are written as escapes, so the only ones replaced here are the
        // line ends.
        crLf.replace("\n", "\r\n");
        QTest::newRow("CR LF line ends") << crLf;
        QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + documentBytes();
        QTest::newRow("no line end after the last line") << documentBytes().chopped(1);
    }

    void acceptedVariants()
    {
        QFETCH(QByteArray, bytes);
        const DecodedDocument decoded = decodeDocument(bytes);
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        QVERIFY(decoded.content == awkwardContent());
    }

    // Each crafted document with the reason it is refused for.
    void refusedDocuments_data()
    {
        // Where a check fails decides the line reported: a fault in one record is named there,
        // while two parts that disagree are named at the later of them, once both are known. Line
        // n of the file is index n - 1 in withLine() and withPlanLine().
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");

        const QByteArray good = documentBytes();
        QTest::newRow("empty file") << QByteArray() << NotADocument;
        QTest::newRow("only a line end") << QByteArray("\n") << NotADocument;
        QTest::newRow("foreign text") << QByteArray("name,gloss\nA,86.2\n") << NotADocument;
        QTest::newRow("NUL bytes") << QByteArray(4096, '\0') << NotADocument;
        QTest::newRow("zip archive") << QByteArray("PK\x03\x04 not a document") << NotADocument;
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        QTest::newRow("UTF-16") << QByteArray(utf16(encodeDocument(awkwardContent())))
                                << NotADocument;
        // The first field has to match as a whole; a test for a mere prefix would let this one in.
        QTest::newRow("longer magic") << withLine(0, "Velmora documents\t1") << NotADocument;

        // The header.
        QTest::newRow("header with an extra field") << withLine(0, "Velmora document\t1\tcounters")
                                                    << line(1, "文档头应有 2 个字段，而不是 3 个");
        QByteArray crOnly = good;
        crOnly.replace('\n', '\r');
        QTest::newRow("CR-only line ends")
            << crOnly << line(1, "行中有单独的回车符（CR）：文档的行须以换行符（LF 或 CR LF）结束");
        QTest::newRow("version missing")
            << withLine(0, "Velmora document") << line(1, "文档头缺少版本号");
        QTest::newRow("version empty")
            << withLine(0, "Velmora document\t") << line(1, "文档头缺少版本号");
        QTest::newRow("later version")
            << withLine(0, "Velmora document\t4") << line(1, "不支持文档版本“4”");
        QTest::newRow("version 2 without its instrument")
            << withLine(0, "Velmora document\t2") << line(5, "此处应为“instrument”");
        QTest::newRow("header not UTF-8")
            << withLine(0, "Velmora document\t\xFF") << line(1, "不是有效的 UTF-8 文本");

        // Records out of place or out of range.
        QTest::newRow("cut after the header")
            << good.left(good.indexOf('\n') + 1) << line(2, EndsEarly);
        QTest::newRow("counters missing")
            << withLine(1, "reference\t1") << line(2, "此处应为“counters”");
        QTest::newRow("counter too big")
            << withLine(1, "counters\t65536\t0\t0") << line(2, "“65536”不是 0 到 65535 之间的整数");
        QTest::newRow("counter not a number")
            << withLine(1, "counters\tx\t0\t0") << line(2, "“x”不是 0 到 65535 之间的整数");
        QTest::newRow("counter padded")
            << withLine(1, "counters\t 2\t0\t2") << line(2, "“ 2”不是 0 到 65535 之间的整数");
        QTest::newRow("counter short")
            << withLine(1, "counters\t1\t2") << line(2, "“counters”应有 3 个值，而不是 2 个");
        QTest::newRow("reference below -1")
            << withLine(2, "reference\t-2") << line(3, "“-2”不是 -1 到 2147483647 之间的整数");
        QTest::newRow("table of 1000 columns")
            << withLine(4, "standard\t1000\t2") << line(5, "“standard”表应有 5 列，而不是 1000 列");
        QTest::newRow("sample table of five columns")
            << withLine(7, "sample\t5\t3") << line(8, "“sample”表应有 6 列，而不是 5 列");
        // The row count disagrees with the counters as well, but the limit is looked at first. So
        // an absurd number is refused by itself, before anything is worked out from it.
        QTest::newRow("rows beyond the limit")
            << withLine(4, "standard\t5\t2000000000")
            << line(5, "“standard”表有 2000000000 行，超过 8388608 行的上限");
        QTest::newRow("chart beyond the limit")
            << withLine(11, "chart\t8388609")
            << line(12, "图表有 8388609 个点，超过 8388608 个的上限");
        // Refused before a sink could reserve room for them.
        QTest::newRow("more rows than the rest of the file holds")
            << withLine(7, "sample\t6\t40")
            << line(8, "“sample”表有 40 行，文件余下的部分却容不下这么多行");
        QTest::newRow("more points than the rest of the file holds")
            << withLine(11, "chart\t4")
            << line(12, "图表有 4 个点，文件余下的部分却容不下这么多点");

        // Rows and cells.
        QTest::newRow("row with a missing cell")
            << withLine(5, "Gloss0000\t2024/05/17 09:03:07\t60°\t25")
            << line(6, "此行有 4 个单元格，而表格有 5 列");
        // 999 tabs part 1000 empty cells.
        QTest::newRow("row of 1000 cells")
            << withLine(5, QByteArray(999, '\t')) << line(6, "此行有 1000 个单元格，而表格有 5 列");
        QTest::newRow("broken escape") << withLine(5, "Gloss0000\t\\x\t60°\t25\t85.0")
                                       << line(6, "第 2 个单元格的反斜杠转义无效");
        QTest::newRow("backslash at the end") << withLine(5, "Gloss0000\tx\t60°\t25\t85.0\\")
                                              << line(6, "第 5 个单元格的反斜杠转义无效");
        // One character over the limit. In the next row, 1048576 bytes in the first cell already
        // fill the line, so the line limit stops it before any cell is measured.
        QTest::newRow("cell beyond the limit")
            << withLine(5, QByteArray(32768, 'x') + "\tx\t60°\t25\t85.0")
            << line(6, "第 1 个单元格长于 32767 个字符的上限");
        QTest::newRow("line beyond the limit")
            << withLine(5, QByteArray(1 << 20, 'x') + "\tx\t60°\t25\t85.0")
            << line(6, "此行长于 1048576 字节的上限");
        QTest::newRow("raw carriage return in a cell")
            << withLine(5, "Gloss0000\tx\r\t60°\t25\t85.0")
            << line(6, "行中有单独的回车符（CR）：文档的行须以换行符（LF 或 CR LF）结束");
        // The bytes decode to, in turn: nothing, as no sequence was begun; "/" in two bytes where
        // one will do; U+D800; the first two of the three bytes of 光; and U+110000, one past the
        // last code point. In the fourth case the decoder must not swallow the tab as the missing
        // byte.
        const QList<QPair<const char *, QByteArray>> brokenUtf8{
            {"stray continuation byte", "\x80"},
            {"overlong slash", "\xC0\xAF"},
            {"encoded surrogate", "\xED\xA0\x80"},
            {"sequence cut by the tab", "\xE5\x85"},
            {"beyond U+10FFFF", "\xF4\x90\x80\x80"}};
        for (const auto &[name, bytes] : brokenUtf8)
            QTest::newRow(name) << withLine(5, "Gloss0000\t" + bytes + "\t60°\t25\t85.0")
                                << line(6, "不是有效的 UTF-8 文本");
        QTest::newRow("sequence cut by the line end")
            << withLine(5, "Gloss0000\tx\t60°\t25\t85.0\xE5\x85")
            << line(6, "不是有效的 UTF-8 文本");

        // The document's own length.
        QTest::newRow("more rows announced than written")
            << withLines({{1, "counters\t3\t0\t2"}, {4, "standard\t5\t3"}})
            << line(8, "此行有 3 个单元格，而表格有 5 列");
        // Counter and reference are lowered to suit a table of one row, so the first thing wrong
        // is the second row standing where the sample table should begin.
        QTest::newRow("fewer rows announced than written")
            << withLines({{1, "counters\t1\t0\t2"}, {2, "reference\t0"}, {4, "standard\t5\t1"}})
            << line(7, "此处应为“sample”");
        QTest::newRow("rows cut off")
            << good.split('\n').mid(0, 10).join('\n') << line(11, EndsEarly);
        QTest::newRow("chart missing")
            << good.split('\n').mid(0, 11).join('\n') << line(12, EndsEarly);
        QTest::newRow("chart point too big")
            << withLine(12, "65536\t86") << line(13, "“65536”不是 0 到 65535 之间的整数");
        QTest::newRow("chart point without value")
            << withLine(13, "1") << line(14, "图表点应有键和值两个字段");
        QTest::newRow("text after the end") << good + "extra\n"
                                            << line(15, "文档结束后还有多余的文本");
        QTest::newRow("empty line after the end") << good + "\n"
                                                  << line(15, "文档结束后还有多余的文本");

        // Parts that contradict each other, which no window ever writes.
        QTest::newRow("counters below the rows they name")
            << withContent([](DocumentContent &content) { content.plainCount = 0; })
            << "第 5 行：计数器（counters）与标样表不符：标样表有 2 行，普通计数 0 与标样计数 0 "
               "之和却不等于它";
        QTest::newRow("counters above the rows")
            << withContent([](DocumentContent &content) { content.standardCount = 5; })
            << "第 5 行：计数器（counters）与标样表不符：标样表有 2 行，普通计数 2 与标样计数 5 "
               "之和却不等于它";
        QTest::newRow("sample counter below the samples")
            << withContent([](DocumentContent &content) { content.sampleCount = 0; })
            << "第 8 行：计数器（counters）与试样表不符：试样表有 2 个试样，试样计数却是 0";
        QTest::newRow("sample counter without samples")
            << withContent([](DocumentContent &content) {
                   content.sample.rows.resize(1);
                   content.sampleCount = 3;
               })
            << "第 8 行：计数器（counters）与试样表不符：试样表有 0 个试样，试样计数却是 3";
        QTest::newRow("reference outside the table")
            << withLine(2, "reference\t2") << "第 5 行：参考行（reference）2 不在标样表的 2 行之内";
        QTest::newRow("sample rows without a reference")
            << withLine(2, "reference\t-1") << "第 8 行：试样表（sample）有 3 行，但文档没有参考行";
        QTest::newRow("reference gloss other than the reference row's")
            << withLine(3, "standardGloss\t500")
            << "第 9 行：参考光泽度（standardGloss）50.0 与参考行的光泽度“86.2”不符";
        // "6e82" is a valid floating-point number far beyond any int, and "nan" below may parse as
        // one too. Both must end as a mismatch and not slip through a conversion to tenths.
        QTest::newRow("reference gloss beyond any number")
            << withContent([](DocumentContent &content) { content.sample.rows[0][4] = "6e82"; })
            << "第 9 行：参考光泽度（standardGloss）86.2 与参考行的光泽度“6e82”不符";
        QTest::newRow("reference gloss not a number")
            << withContent([](DocumentContent &content) { content.sample.rows[0][4] = "nan"; })
            << "第 9 行：参考光泽度（standardGloss）86.2 与参考行的光泽度“nan”不符";
        QTest::newRow("reference row without gloss")
            << withContent([](DocumentContent &content) { content.sample.rows[0][4].reset(); })
            << "第 9 行：试样表（sample）的参考行没有光泽度";

        // The product and its specimens.
        const QByteArray rule = documentBytes(planContent()).split('\n').at(6);
        QTest::newRow("version 3 without its product")
            << withPlanLine(5, rule) << line(6, "此处应为“product”");
        QTest::newRow("product without its rule")
            << withPlanLine(6, "standard\t5\t0") << line(7, "此处应为“rule”");
        QTest::newRow("unknown rule kind")
            << withPlanLine(6, "rule\tsquare\t20\t30\t5\tx") << line(7, "不认识容差规则“square”");
        QTest::newRow("rule limit beyond 6553.5 GU")
            << withPlanLine(6, "rule\tasymmetric\t20\t65536\t5\tx")
            << line(7, "“65536”不是 0 到 65535 之间的整数");
        // The fields are parted at the tabs first, so the backslash ends the name with nothing to
        // escape and does not join it to the angle behind the tab.
        QTest::newRow("product name with a broken escape")
            << withPlanLine(5, "product\t7\t2\ta\\\t60\t850\t3\t15")
            << line(6, "产品名称（product）的反斜杠转义无效");
        QTest::newRow("eleven readings a specimen")
            << withPlan([](auto &content) { content.plan->readingsPerSpecimen = 11; })
            << line(7, "产品每个试样的读数 11 不在 1 至 10 之间");
        QTest::newRow("range whose minimum is above its maximum") << withPlan([](auto &content) {
            content.plan->rule = ToleranceRule{ToleranceKind::Range, 40, 30, std::nullopt};
        }) << line(7, "产品范围的最小值 4.0 大于最大值 3.0");
        QTest::newRow("angle no product has")
            << withPlan([](auto &content) { content.plan->angle = 45; })
            << line(7, "产品的角度 45 不是 20°、60° 或 85°");
        QTest::newRow("nominal other than the target row's")
            << withPlan([](auto &content) { content.plan->nominal = 800; })
            << line(10, "产品的标称值 80.0 与试样表标称值行的光泽度“85.0”不符");
        QTest::newRow("reference product without a reference row")
            << withPlan([](auto &content) { content.plan->nominal.reset(); })
            << line(9, "试样表（sample）有 8 行，但文档没有参考行");
        QTest::newRow("more specimens than readings")
            << withPlanLine(17, "specimens\t8")
            << line(18, "有 8 个试样（specimens），试样表却只有 7 个读数");
        QTest::newRow("specimen of two fields")
            << withPlanLine(18, "P-0099\t1") << line(19, "试样应有编号、首行和读数三个字段");
        QTest::newRow("specimen of more readings than the product's")
            << withPlanLine(18, "P-0099\t1\t4")
            << line(19, "第 1 个试样（specimens）有 4 个读数，而产品每个试样有 1 至 3 个");
        QTest::newRow("specimen of no readings")
            << withPlanLine(20, "P-0101\t7\t0")
            << line(21, "第 3 个试样（specimens）有 0 个读数，而产品每个试样有 1 至 3 个");
        // Three readings from row 0 cover rows 0 to 2, and row 0 holds the nominal value, not a
        // reading. At the other end, two readings from row 7 would reach row 8 where the last is
        // 7.
        QTest::newRow("specimen over the reference row")
            << withPlanLine(18, "P-0099\t0\t3")
            << line(19,
                    "第 1 个试样（specimens）的第 0 至 2 行不在试样表的读数（第 1 至 7 行）之内");
        QTest::newRow("specimen past the last row")
            << withPlanLine(20, "P-0101\t7\t2")
            << line(21,
                    "第 3 个试样（specimens）的第 7 至 8 行不在试样表的读数（第 1 至 7 行）之内");
        // The first specimen holds rows 1 to 3, so a second one starting at 3 takes row 3 twice;
        // the next two cases leave a row to nobody. Together the specimens have to cover every
        // reading exactly once, in order.
        QTest::newRow("overlapping specimens")
            << withPlanLine(19, "P-0100\t3\t3")
            << line(20, "第 2 个试样（specimens）与前一个试样重叠");
        QTest::newRow("reading between specimens") << withPlan([](auto &content) {
            content.specimens = {Specimen{"A", 1, 3}, Specimen{"B", 5, 3}};
        }) << line(20, "试样表（sample）第 4 行不属于任何试样");
        QTest::newRow("readings after the last specimen")
            << withPlan([](auto &content) { content.specimens.removeLast(); })
            << line(20, "试样表（sample）第 7 行不属于任何试样");
        // B has rows 4 and 5 of the three readings asked for. An open specimen is allowed as the
        // last, so the fault cannot be told until C follows, and C's line is the one named.
        QTest::newRow("open specimen before the last") << withPlan([](auto &content) {
            content.specimens = {Specimen{"A", 1, 3}, Specimen{"B", 4, 2}, Specimen{"C", 6, 2}};
        }) << line(21, "第 3 个试样（specimens）之前的试样不足 3 个读数");
    }

    void refusedDocuments()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const DecodedDocument decoded = decodeDocument(bytes);
        QCOMPARE(decoded.error, reason);
        // A refusal must not leave the parts read up to then in the result: the content is
        // compared with a default one, even for faults on the last lines.
        QVERIFY(decoded.content == DocumentContent());
        QVERIFY(decoded.bytesRead <= bytes.size());
    }

    // A sink's refusal ends the reading at once, on the line it came with.
    void sinkRefusesTheDocument_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<ReadingTable>("table");
        QTest::addColumn<qsizetype>("index");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("events");
        const ReadingTable standard = ReadingTable::Standard;
        const ReadingTable sample = ReadingTable::Sample;
        QTest::newRow("header") << "header" << standard << qsizetype(0) << 4 << 1;
        QTest::newRow("standard table") << "table" << standard << qsizetype(0) << 5 << 2;
        QTest::newRow("second standard row") << "row" << standard << qsizetype(1) << 7 << 4;
        QTest::newRow("sample table") << "table" << sample << qsizetype(0) << 8 << 5;
        QTest::newRow("last sample row") << "row" << sample << qsizetype(2) << 11 << 8;
        QTest::newRow("chart") << "chart" << standard << qsizetype(0) << 12 << 9;
        QTest::newRow("last chart point") << "point" << standard << qsizetype(1) << 14 << 11;
    }

    void sinkRefusesTheDocument()
    {
        QFETCH(QString, event);
        QFETCH(ReadingTable, table);
        QFETCH(qsizetype, index);
        QFETCH(int, line);
        QFETCH(int, events);
        QBuffer file;
        file.setData(documentBytes());
        file.open(QIODevice::ReadOnly);
        RefusingSink sink(event, table, index);

        const DocumentReadResult read = readDocument(file, sink);
        // The global qualifier is needed because the fetched int named line hides the function.
        QCOMPARE(read.error, ::line(line, "refused here"));
        QCOMPARE(sink.events.size(), events);
        const QByteArray bytes = documentBytes();
        // Steps over as many line feeds as the refused line's number and ends just behind that
        // line. bytesRead must match exactly: nothing after the refused line may count as read.
        qsizetype through = 0;
        for (int i = 0; i < line; ++i)
            through = bytes.indexOf('\n', through) + 1;
        QCOMPARE(read.bytesRead, through);
    }

    // What the writer refuses, so that no document it writes fails to open.
    void writerRefusesWhatWouldNotOpen_data()
    {
        QTest::addColumn<DocumentContent>("content");
        QTest::addColumn<DocumentLimits>("limits");
        QTest::addColumn<QString>("reason");
        // Each case lowers one limit or spoils one part and leaves the rest valid, so only one
        // check can give the reason. The writer's reasons name tables and rows, counted from 1,
        // but no lines of a file.
        const DocumentLimits limits;
        DocumentLimits fewRows;
        fewRows.rows = 1;
        QTest::newRow("rows beyond the limit")
            << awkwardContent() << fewRows << "“standard”表有 2 行，超过文档 1 行的上限";
        DocumentLimits fewPoints;
        fewPoints.chartPoints = 1;
        QTest::newRow("chart beyond the limit")
            << awkwardContent() << fewPoints << "图表有 2 个点，超过文档 1 个的上限";
        DocumentLimits shortCells;
        shortCells.cellUnits = 10;
        QTest::newRow("cell beyond the limit")
            << awkwardContent() << shortCells
            << "“standard”表第 1 行有一个单元格长于 10 个字符的上限";
        DocumentLimits smallFile;
        smallFile.fileBytes = 200;
        QTest::newRow("file beyond the limit")
            << awkwardContent() << smallFile << "文档长于 200 字节的上限";
        DocumentContent narrow = awkwardContent();
        narrow.sample.rows[1].removeLast();
        QTest::newRow("row narrower than its table")
            << narrow << limits << "“sample”表第 2 行有 5 个单元格，而表格有 6 列";
        DocumentContent counted = awkwardContent();
        counted.plainCount = 7;
        QTest::newRow("counters other than the rows")
            << counted << limits
            << "计数器（counters）与标样表不符：标样表有 2 行，普通计数 7 与标样计数 0 "
               "之和却不等于它";
        DocumentContent judged = awkwardContent();
        judged.standardGloss = 500;
        QTest::newRow("reference gloss other than the reference row's")
            << judged << limits << "参考光泽度（standardGloss）50.0 与参考行的光泽度“86.2”不符";
        // The first specimen covers rows 1 to 3, so moving the second one's start from 4 to 3
        // makes them share row 3.
        QTest::newRow("overlapping specimens")
            << changedPlan([](auto &content) { content.specimens[1].firstRow = 3; }) << limits
            << "第 2 个试样（specimens）与前一个试样重叠";
        QTest::newRow("product without readings per specimen")
            << changedPlan([](auto &content) { content.plan->readingsPerSpecimen = 0; }) << limits
            << "产品每个试样的读数 0 不在 1 至 10 之间";
        // As long as the rule in words, the longest text of planContent().
        DocumentLimits shortNumbers;
        shortNumbers.cellUnits = 22;
        QTest::newRow("sample number beyond the limit") << changedPlan([](auto &content) {
            content.specimens[2].sampleNumber = QString(23, u'9');
        }) << shortNumbers << "第 3 个试样的编号长于 22 个字符的上限";
    }

    void writerRefusesWhatWouldNotOpen()
    {
        QFETCH(DocumentContent, content);
        QFETCH(DocumentLimits, limits);
        QFETCH(QString, reason);
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        const DocumentWriteResult written =
            writeDocument(file, DocumentContentSource(content), limits);
        QCOMPARE(written.error, reason);
    }

    // The system's reason for a failed write is the writer's.
    void writerSaysWhyTheDiskRefused()
    {
        FullDisk disk(64 * 1024);
        if (!disk.isUsable())
            QSKIP("neither a tmpfs nor a file size limit is available here");
        WholeFileWriter file(disk.filePath("readings.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A row takes at least 43 bytes, so 20000 of them come to some 860 kB and cannot fit on 64
        // KiB. The write has to fail partway, and after that commit() must refuse, so that no
        // shortened file is taken for a whole one.
        const DocumentWriteResult written = writeDocument(file, GeneratedWindow(20000, 0, 0, 0));
        QCOMPARE(written.error, disk.reason());
        QVERIFY(!file.commit());
    }

    // Huge inputs are refused having read and held no more than the limit they break.
    void largeInputsAreRefusedEarly_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("fileLimit");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<qint64>("readBound");

        // Held in 64 bits, so the totals multiplied from it are worked out in 64 bits too.
        const qint64 megabyte = 1 << 20;
        const qint64 fileLimit = DocumentLimits().fileBytes;
        // The header of a window of `plain` plain readings and no reference.
        const auto header = [](int plain) {
            return "Velmora document\t1\ncounters\t" + QByteArray::number(plain) +
                   "\t0\t0\nreference\t-1\nstandardGloss\t0\n";
        };
        // One line may be read up to the line limit and two bytes more, the same bound the test
        // puts on longestLine. In the cases below, the bound is the head up to the offending line
        // plus that line, with a few bytes to spare.
        QTest::newRow("200 MB on one line, not a document")
            << QByteArray() << QByteArray("A") << 200 * megabyte << fileLimit << NotADocument
            << megabyte + 2;
        QTest::newRow("200 MB on one line after the magic")
            << QByteArray("Velmora document\t1") << QByteArray("1") << 200 * megabyte << fileLimit
            << line(1, "此行长于 1048576 字节的上限") << megabyte + 2;
        const QByteArray wideRow = QByteArray(999, '\t') + '\n';
        // The table line itself is 20 bytes, so a bound of 22 means that not one of the wide rows
        // may be read: the column count alone is enough to refuse.
        QTest::newRow("20 MB of 1000-column rows")
            << header(20000) + "standard\t1000\t20000\n"
            << wideRow << 20 * megabyte << fileLimit
            << line(5, "“standard”表应有 5 列，而不是 1000 列")
            << qint64(header(20000).size()) + 22;
        QTest::newRow("20 MB of 1000-cell rows under a five-column header")
            << header(20000) + "standard\t5\t20000\n"
            << wideRow << 20 * megabyte << fileLimit
            << line(6, "此行有 1000 个单元格，而表格有 5 列")
            << qint64(header(20000).size()) + 19 + wideRow.size();
        QTest::newRow("a 50 MB cell")
            << header(2) + "standard\t5\t2\nGloss0000\t" << QByteArray("x") << 50 * megabyte
            << fileLimit << line(6, "此行长于 1048576 字节的上限")
            << qint64(header(2).size()) + 16 + megabyte + 2;
        const QByteArray longRow = QByteArray(30000, 'x') + "\tx\tx\tx\tx\n";
        // 1048576 is 16 times 65536, so counters of 0 agree with it, and it is below the limit on
        // rows. Nothing but the lowered file limit of 2 MB can then stop the reading, and it has
        // to do so within one row of 30009 bytes past the limit.
        QTest::newRow("rows beyond the file limit")
            // 1,048,576 is 0 in the 16 bits of version 1's counters.
            << header(0) + "standard\t5\t1048576\n"
            << longRow << 8 * megabyte << 2 * megabyte << QString("文件长于 2097152 字节的上限")
            << 2 * megabyte + longRow.size();
    }

    void largeInputsAreRefusedEarly()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, pattern);
        QFETCH(qint64, total);
        QFETCH(qint64, fileLimit);
        QFETCH(QString, reason);
        QFETCH(qint64, readBound);
        GeneratedInput input(head, pattern, total);
        DocumentLimits limits;
        limits.fileBytes = fileLimit;

        const DecodedDocument decoded = readDocument(input, limits);
        QCOMPARE(decoded.error, reason);
        QVERIFY2(decoded.bytesRead <= readBound, qPrintable(QString::number(decoded.bytesRead)));
        QVERIFY(decoded.longestLine <= limits.lineBytes + 2);
        // The device itself read ahead by at most its buffer.
        QVERIFY2(input.handedOut() <= readBound + 64 * 1024,
                 qPrintable(QString::number(input.handedOut())));
    }

    void oversizedFileIsRefusedUnread()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("huge.txt");
        {
            QFile file(path);
            // A valid document stands at the start, so the refusal can come from the size alone.
            // The inner scope closes the file, and with it flushes the writes, before it is opened
            // again for reading.
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(documentBytes()) > 0);
            // Sparse: the test asks for no disk space.
            QVERIFY(file.resize(qint64(1100) << 20));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const DecodedDocument decoded = readDocument(file);
        // 1100 times 1048576 is 1153433600 bytes, against a default limit of 1 GiB. A file tells
        // its size in advance, so unlike with GeneratedInput no byte may be read, and the position
        // stays at 0.
        QCOMPARE(decoded.error, QString("文件有 1153433600 字节，超过 1073741824 字节的上限"));
        QCOMPARE(decoded.bytesRead, 0);
        QCOMPARE(file.pos(), 0);
    }
};

// The test class is declared in a .cpp file, so the code moc generates for it has to be included
// here, after the class, for the slots to be found and run.
QTEST_MAIN(TestDocument)
#include "tst_document.moc"
