/*
 * Builds reports from fixture readings and checks them from two sides: as PDF files read back with
 * the poppler tools, and as layouts made in memory on a PDF writer. Most tests turn readings into
 * a ReportContent, write it with written(), split the text into pages and pass these to checkPages
 * before looking at their own details. The layout tests use PdfLayout instead, which shows where a
 * table is cut and how tall a row is, things the extracted text does not tell. The pagination test
 * needs both: a trial layout supplies the row count, and the written file must then agree with a
 * layout of the same content. The files go into one temporary directory shared by the tests, so
 * their names have to differ.
 */
#include "exchange/report/celltext.h"
#include "exchange/report/readingsreport.h"
#include "exchange/report/reportlayout.h"
#include "exchange/report/reportstyle.h"
#include "exchange/report/reportwriter.h"
#include "reportfixtures.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace reportfixtures;

namespace {

// A failed write is logged and the path is returned all the same, so the reason stands in the test
// log ahead of whatever check then fails on the file.
QString written(const QTemporaryDir &dir, const QString &name, const ReportContent &content)
{
    const QString path = dir.filePath(name);
    const ReportOutcome outcome = writeReportPdf(content, path, nullptr);
    if (outcome.status != ReportOutcome::Written)
        qWarning() << "report not written:" << outcome.error;
    return path;
}

// A report laid out on the device a PDF of it is written on.
struct PdfLayout
{
    // The order of these members matters. The writer keeps a pointer to the buffer and the layout
    // is made on the writer, and members are destroyed in reverse, so the layout goes first and
    // the buffer last.
    QBuffer buffer;
    QPdfWriter writer{&buffer};
    std::unique_ptr<ReportLayout> layout;

    explicit PdfLayout(const ReportContent &content)
    {
        // The page size and margins have to be on the writer before the layout is made, because
        // the layout is worked out on this device.
        writer.setPageLayout(ReportStyle::pageLayout());
        layout = std::make_unique<ReportLayout>(content, &writer);
    }

    // The table pieces of a part, page by page.
    QList<QPair<int, PagePiece>> tablePieces(int part) const
    {
        // Each piece is paired with its zero-based page index, which a test can use directly on
        // the list of page texts. A table that runs over three pages gives three entries, in page
        // order.
        QList<QPair<int, PagePiece>> found;
        for (int page = 0; page < layout->pageCount(); ++page) {
            for (const PagePiece &piece : layout->pieces(page)) {
                if (piece.kind == PagePiece::Table && piece.part == part)
                    found.append({page, piece});
            }
        }
        return found;
    }
};

// The whole line has to match, word for word, so a line with one word more is no match. That lets
// a short list prove that a cell is blank: {"合格", "3"} is found only if nothing stands in the
// column between or after them.
bool hasLine(const QString &text, const QStringList &expected)
{
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (words(line) == expected)
            return true;
    }
    return false;
}

// The row numbers of every table row in the report, in the order they appear.
QList<int> rowNumbers(const QStringList &pages)
{
    // A first cell that is no number becomes 0 here, which the comparison with oneTo() then shows
    // up as a wrong row.
    QList<int> numbers;
    for (const QString &page : pages) {
        for (const QStringList &row : tableRows(page))
            numbers.append(row.first().toInt());
    }
    return numbers;
}

// Gives 1, 2, 3 for a count of 3 and an empty list for 0. Callers append a further 1 for the
// single row of the standard table, whose numbering starts afresh.
QList<int> oneTo(int count)
{
    QList<int> numbers;
    for (int i = 1; i <= count; ++i)
        numbers.append(i);
    return numbers;
}

} // namespace

// The directory lives as long as the test object and is removed with it, so a file written by one
// test is still there while later ones run.
class ReportTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Every page has its footer with the right total, and every page that holds table rows
    // shows the column headers above the first of them.
    void checkPages(const QStringList &pages)
    {
        // A check that fails in here returns from this function, not from the test that called it.
        // The test is marked as failed but carries on with its next line.
        for (int i = 0; i < pages.size(); ++i) {
            const QString footer =
                QStringLiteral("第 %1 页，共 %2 页").arg(i + 1).arg(pages.size());
            QVERIFY2(pages[i].contains(footer), qPrintable(footer));
            const QStringList lines = pages[i].split(QLatin1Char('\n'));
            // Both hold the index of the first matching line on the page, or -1 if there is none.
            // Later tables on the same page do not change them, so what is compared is the first
            // header with the first row.
            int header = -1;
            int firstRow = -1;
            for (int l = 0; l < lines.size(); ++l) {
                // Two words are enough to know the header by, and the columns after them may
                // differ from table to table.
                if (header < 0 && words(lines[l]).mid(0, 2) == QStringList{"序号", "名称"})
                    header = l;
                if (firstRow < 0 && !tableRows(lines[l]).isEmpty())
                    firstRow = l;
            }
            if (firstRow >= 0)
                QVERIFY2(
                    header >= 0 && header < firstRow,
                    qPrintable(QStringLiteral("page %1 has rows without a header").arg(i + 1)));
            // A header on a page must have rows below it (or be an empty table's).
            if (header >= 0 && firstRow < 0)
                QVERIFY2(pages[i].contains(QStringLiteral("无记录")),
                         qPrintable(QStringLiteral("page %1 ends with a bare header").arg(i + 1)));
        }
    }

private slots:
    void initTestCase()
    {
        // Test mode points the standard paths at separate locations, which keeps the user's own
        // settings and data out of the run. If a check in this function fails, Qt Test runs none
        // of the tests.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(dir.isValid());
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                 "pdftotext (poppler-utils) is needed");
    }

    void knownWindow()
    {
        const ReportContent content =
            readingsReport(knownReadings(), knownInfo(), 2, knownTime(), MeasuringMode::Sample);
        const QStringList pages = pdfPages(written(dir, "known.pdf", content));
        QVERIFY(!pages.isEmpty());
        checkPages(pages);
        const QString text = pages.join(QLatin1Char('\n'));

        for (const char *expected : {"光泽度检测报告",
                                     "报告日期：2024-05-17 10:12:00",
                                     "程序：My Velmora 0.1",
                                     "操作员：张伟",
                                     "样品：白色涂层样板",
                                     "批号：B-2024-0517",
                                     "检测方法：ISO 2813",
                                     "型号：GM-60",
                                     "序列号：A1B2C3",
                                     "角度：60°",
                                     "单位：Gs",
                                     "定标：成功 2024-05-17 08:55:00",
                                     "温度范围：23 ~ 27",
                                     "参比：Std0000",
                                     "参比时间：2024/05/17 09:03:07",
                                     "参比光泽度：86.2 GU",
                                     "容差：±0.2 GU",
                                     "样板表面清洁后测量。",
                                     "检验员：",
                                     "审核：",
                                     "日期："})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);

        // The samples 86.4, 86.0, 86.5, 85.9 and 86.2 add up to 431.0, so their mean is 86.2. The
        // squared differences add up to 0.26, and divided by 4, one less than the count, they give
        // a deviation of 0.25; dividing by 5 would give 0.23. Three of five pass, hence 60.0%. The
        // deviation and the verdict counts have one number because the single standard has none.
        const QList<QStringList> statistics{{"统计", "数据", "试样"},
                                            {"数量", "1", "5"},
                                            {"平均值", "86.2", "86.2"},
                                            {"标准偏差", "0.25"},
                                            {"最小值", "86.2", "85.9"},
                                            {"最大值", "86.2", "86.5"},
                                            {"极差", "0.0", "0.6"},
                                            {"合格", "3"},
                                            {"不合格", "2"},
                                            {"合格率", "60.0%"}};
        for (const QStringList &row : statistics)
            QVERIFY2(hasLine(text, row), qPrintable(row.join(QLatin1Char(' '))));

        QList<QStringList> rows;
        for (const QString &page : pages)
            rows += tableRows(page);
        // The limits themselves pass: 86.4 and 86.0 are exactly 0.2 from the standard's 86.2,
        // while 86.5 and 85.9 are 0.3 away and fail. The standard has no verdict, so its row has
        // one cell fewer. It appears twice, as the first row of the sample table and as the one
        // row of the standard table.
        const QList<QStringList> expected{
            {"1", "Std0000", "2024/05/17", "09:03:07", "60°", "23", "86.2"},
            {"2", "Sample0000", "2024/05/17", "09:04:10", "60°", "24", "86.4", "合格"},
            {"3", "Sample0001", "2024/05/17", "09:04:31", "60°", "24", "86.0", "合格"},
            {"4", "Sample0002", "2024/05/17", "09:05:02", "60°", "25", "86.5", "不合格"},
            {"5", "Sample0003", "2024/05/17", "09:05:40", "60°", "26", "85.9", "不合格"},
            {"6", "Sample0004", "2024/05/17", "09:06:15", "60°", "27", "86.2", "合格"},
            {"1", "Std0000", "2024/05/17", "09:03:07", "60°", "23", "86.2"}};
        QCOMPARE(rows, expected);
    }

    // A product's report states the product and its rule, and lists the specimens with their
    // numbers and readings, the warning and the spread marked; its statistics count specimens.
    void productWindow()
    {
        const ReportContent content =
            readingsReport(productReadings(), knownInfo(), 2, knownTime(), MeasuringMode::Sample);
        const QStringList pages = pdfPages(written(dir, "product.pdf", content));
        QVERIFY(!pages.isEmpty());
        checkPages(pages);
        const QString text = pages.join(QLatin1Char('\n'));
        for (const char *expected :
             {"产品与规则", "产品：白色面板", "产品版本：3", "规则：85.0 GU，−2.0 / +3.0 GU",
              "参比：标称值", "参比光泽度：85.0 GU", "每个试样读数：3", "离散限：1.5 GU",
              "试样结果"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        // The product's rule has lower and upper limits of its own and takes the place of the
        // plain tolerance, so that label must be gone.
        QVERIFY(!text.contains(QStringLiteral("容差：")));

        // The rule allows 83.0 to 88.0. P-0099 passes with a mean of 85.0, but its range of 2.0 is
        // above the limit of 1.5; P-0100 passes at 83.2 with a warning; P-0101 fails at 82.1.
        // P-0102 has one reading of three and is left out of the specimen figures, though its
        // reading counts: 3 × 3 + 1 = 10. The specimen mean is 250.3 / 3 = 83.4 and the mean of
        // readings 836.4 / 10 = 83.6. The warned specimen counts as passed, giving 2 of 3.
        const QList<QStringList> lines{
            {"序号", "试样编号", "读数", "1", "读数", "2", "读数", "3", "平均值", "极差", "结果",
             "离散"},
            {"1", "P-0099", "84.0", "85.0", "86.0", "85.0", "2.0", "合格", "离散过大"},
            {"2", "P-0100", "83.0", "83.2", "83.4", "83.2", "0.4", "警告"},
            {"3", "P-0101", "82.0", "82.1", "82.2", "82.1", "0.2", "不合格"},
            {"4", "P-0102", "85.5", "85.5", "0.0", "未完成"},
            {"统计", "数据", "试样读数", "试样"},
            {"数量", "0", "10", "3"},
            {"平均值", "83.6", "83.4"},
            {"合格", "2"},
            {"不合格", "1"},
            {"合格率", "66.7%"},
            {"警告", "1"},
            {"离散过大", "1"}};
        for (const QStringList &line : lines)
            QVERIFY2(hasLine(text, line), qPrintable(line.join(QLatin1Char(' '))));
        // The sample table shows the readings themselves, the nominal target in its row 0.
        QCOMPARE(tableRows(text).size(), 10);

        const QString plain = pdfPages(written(dir, "plain.pdf",
                                               readingsReport(knownReadings(), knownInfo(), 2,
                                                              knownTime(), MeasuringMode::Sample)))
                                  .join(QLatin1Char('\n'));
        // The search also matches inside longer words, so 离散 rules out 离散限 and 离散过大 as well.
        for (const char *absent : {"产品", "试样结果", "离散", "警告", "试样读数"})
            QVERIFY2(!plain.contains(QString::fromUtf8(absent)), absent);
    }

    void fontsAreEmbedded()
    {
        const ReportContent content =
            readingsReport(knownReadings(), knownInfo(), 2, knownTime(), MeasuringMode::Sample);
        const QString fonts =
            poppler(QStringLiteral("pdffonts"), {written(dir, "fonts.pdf", content)});
        // The first two lines pdffonts prints are its column titles and a rule, not fonts.
        const QStringList lines = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        QVERIFY(!lines.isEmpty());
        bool cjk = false;
        for (const QString &line : lines) {
            const QStringList columns = words(line);
            // The type of a CID font is two words, such as CID TrueType, which makes the embedded
            // flag the fifth word of the line. The size is tested first so that a short line fails
            // instead of being read past its end.
            QVERIFY2(columns.size() > 4 && columns[4] == QLatin1String("yes"), qPrintable(line));
            cjk = cjk || line.contains(QLatin1String("WenQuanYi"));
        }
        QVERIFY2(cjk, qPrintable(fonts));
    }

    void emptyWindow()
    {
        const ReportContent content =
            readingsReport(WindowReadings(), ReportInfo(), 2, knownTime(), MeasuringMode::Sample);
        const QStringList pages = pdfPages(written(dir, "empty.pdf", content));
        // The first page, and the tables below the empty chart on the second.
        QCOMPARE(pages.size(), 2);
        checkPages(pages);
        const QString text = pages.join(QLatin1Char('\n'));
        // One for the sample table and one for the standard table. The same words are what lets
        // checkPages accept their headers with no rows below.
        QCOMPARE(text.count(QStringLiteral("无记录")), 2);
        // Fields without a value stay empty; nothing is made up for them.
        QVERIFY(hasLine(pages[0], {"型号：", "序列号："}));
        // The labels and nothing else on the line show that both values are blank.
        QVERIFY(hasLine(pages[0], {"参比：", "参比时间："}));
        QVERIFY(!text.contains(QStringLiteral("定标：")));
        QVERIFY(hasLine(pages[0], {"数量", "0", "0"}));
    }

    void pagination_data()
    {
        QTest::addColumn<int>("rowsPast");
        QTest::addColumn<int>("noteLines");
        QTest::newRow("table ends at a page's end") << 0 << 1;
        QTest::newRow("one row over") << 1 << 1;
        QTest::newRow("long note") << -1 << 150;
    }
    void pagination()
    {
        QFETCH(int, rowsPast);
        QFETCH(int, noteLines);

        // The sample rows that end the table's second page exactly, and that many plus rowsPast;
        // a negative rowsPast keeps the table short.
        int rows = 6;
        // A piece's last is the row after its final one. If the second piece runs from row 20 up
        // to 57, a table of 57 rows ends exactly there and 58 rows put one on a third page. The
        // trial table must reach a third page, or its second piece would end with the data and not
        // with the page.
        if (rowsPast >= 0) {
            const PdfLayout probe(readingsReport(manyReadings(400), ReportInfo(), 2, knownTime(),
                                                 MeasuringMode::Sample));
            const auto pieces = probe.tablePieces(ReportLayout::SampleTable);
            QVERIFY(pieces.size() > 2);
            rows = pieces[1].second.last + rowsPast;
        }
        ReportInfo info;
        QStringList notes;
        for (int i = 1; i <= noteLines; ++i)
            notes << QStringLiteral("备注第 %1 行。").arg(i);
        info.notes = notes.join(QLatin1Char('\n'));
        const ReportContent content =
            readingsReport(manyReadings(rows), info, 2, knownTime(), MeasuringMode::Sample);

        const PdfLayout layout(content);
        const auto pieces = layout.tablePieces(ReportLayout::SampleTable);
        // Row 0 is the standard with its one-line cells and stands for the height of an ordinary
        // row.
        if (rowsPast == 0) {
            // The page is full: not even one more row would have fitted under the last.
            const PagePiece &last = pieces.last().second;
            const qreal room = layout.layout->style().body.bottom() - (last.top + last.height);
            QVERIFY(room < layout.layout->geometry(ReportLayout::SampleTable).rowHeight(0));
            QCOMPARE(pieces.size(), 2);
        }
        if (rowsPast == 1) {
            QCOMPARE(pieces.size(), 3);
            QCOMPARE(pieces.last().second.last - pieces.last().second.first, 1);
        }

        const QStringList pages =
            pdfPages(written(dir, QStringLiteral("pages-%1.pdf").arg(rows), content));
        // The file was laid out separately from the layout above, so equal page counts tie the
        // pieces examined here to the pages actually written. The page index taken from a piece is
        // used on the text further down.
        QCOMPARE(pages.size(), layout.layout->pageCount());
        checkPages(pages);
        // Every row once, in order: the sample table, then the standard table's one row.
        QCOMPARE(rowNumbers(pages), oneTo(rows) << 1);
        if (rowsPast == 1) {
            const QString &alone = pages[pieces.last().first];
            QVERIFY(alone.contains(QStringLiteral("试样数据（续）")));
            QCOMPARE(tableRows(alone).first().first(), QString::number(rows));
        }

        const QString text = pages.join(QLatin1Char('\n'));
        // The search resumes behind the note just found, which proves the order as well as the
        // presence. A missing note gives -1 and fails the comparison with the position.
        int at = 0;
        for (const QString &note : notes) {
            const int found = text.indexOf(note, at);
            QVERIFY2(found >= at, qPrintable(note));
            QCOMPARE(text.count(note), 1);
            at = found + int(note.size());
        }
        QVERIFY(text.indexOf(QStringLiteral("检验员："), at) > 0);
        QVERIFY(pages.last().contains(QStringLiteral("审核：")));
        // The signatures never stand alone on a page of their own.
        QVERIFY(pages.last().contains(notes.last()));
        if (noteLines > 100)
            QVERIFY(text.contains(QStringLiteral("备注（续）")));
    }

    // With the chart above it, the sample table of a standard and five samples would open with
    // a row or two at the foot of the first page; it opens with three or more, or on the next.
    void tablesOpenWithSeveralRows()
    {
        ReportContent content =
            readingsReport(knownReadings(), knownInfo(), 2, knownTime(), MeasuringMode::Sample);
        // This chart draws nothing. The room it takes on the page is what counts here, and the
        // report is laid out but not written.
        content.chart = [](QPainter &, const QRectF &) {};
        const PdfLayout layout(content);
        const auto pieces = layout.tablePieces(ReportLayout::SampleTable);
        // With last being the row after the final one, a piece from 0 to 3 holds three rows.
        QVERIFY(pieces.first().second.last - pieces.first().second.first >= 3);
    }

    // A cell edited to text wider than its column, or holding line breaks, wraps inside its
    // row; nothing of it is lost and no row is added.
    void longCellsWrap()
    {
        WindowReadings readings = knownReadings();
        const QString longName = QStringLiteral("第一段很长很长很长很长很长很长的试样名称") +
                                 QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ").repeated(3);
        // Row 2 counts from zero, so this is the row numbered 3 in the report, measured at
        // 09:04:31. The line break makes the name wrap even where the width would not.
        readings.editCell(ReadingTable::Sample, 2, NameColumn,
                          longName + QStringLiteral("\n第二段"));
        const ReportContent content =
            readingsReport(readings, knownInfo(), 2, knownTime(), MeasuringMode::Sample);
        // Taking out all white space undoes the wrapping, and the row's date and time, which the
        // extraction puts between the wrapped lines, are then removed in their joined form. What
        // remains must hold the name in one run.
        const QString path = written(dir, "wrapped.pdf", content);
        // The row's other cells sit beside the wrapped lines, in the text's reading order.
        const QString raw = poppler(QStringLiteral("pdftotext"), {path, QStringLiteral("-")})
                                .remove(QRegularExpression(QStringLiteral("\\s")))
                                .remove(QStringLiteral("2024/05/1709:04:31"));
        QVERIFY2(raw.contains(longName + QStringLiteral("第二段")), qPrintable(raw));
        const QStringList pages = pdfPages(path);
        checkPages(pages);
        // Here the signatures did not fit under the note: they took it along.
        QVERIFY(pages.last().contains(QStringLiteral("检验员：")));
        QVERIFY(pages.last().contains(knownInfo().notes));
        const PdfLayout layout(content);
        // The edited row grows to three lines or more while its neighbour stays at one, so the
        // extra height belongs to that row alone.
        QVERIFY(layout.layout->geometry(ReportLayout::SampleTable).lines(2) >= 3);
        QCOMPARE(layout.layout->geometry(ReportLayout::SampleTable).lines(1), 1);
    }

    void cellForms_data()
    {
        QTest::addColumn<bool>("formsForAll");
        QTest::addColumn<QList<int>>("freeRows");
        QTest::newRow("forms for every column") << true << QList<int>{};
        QTest::newRow("a free row") << true << QList<int>{57};
        QTest::newRow("a column without forms") << false << QList<int>{};
    }
    // Where the forms say how wide a column's cells are, its rows are not asked for until a page
    // shows them; a free row is measured, and wraps when its text is wider than its column.
    void cellForms()
    {
        QFETCH(bool, formsForAll);
        QFETCH(QList<int>, freeRows);
        const QString longName = QStringLiteral("手工输入的很长很长的试样名称").repeated(6);
        // Collects the rows the table is asked for. The row function below holds a reference to it
        // and is called during layout and again during writing, so it has to outlive the content.
        QSet<int> asked;
        ReportContent content =
            readingsReport(knownReadings(), knownInfo(), 2, knownTime(), MeasuringMode::Sample);
        ReportTable &table = content.sampleTable;
        table.headers = QStringList{"序号", "名称", "光泽度"};
        table.rowCount = 200;
        table.verdictColumn = -1;
        table.row = [&asked, &freeRows, longName](int row) {
            asked.insert(row);
            // The number is padded with the digit 8 to five places, so row 199 becomes
            // Sample88199, as many characters as the form given for this column.
            const QString name = freeRows.contains(row)
                                     ? longName
                                     : QStringLiteral("Sample%1").arg(row, 5, 10, QChar(u'8'));
            return ReportRow{{QString::number(row + 1), name, QStringLiteral("8888.8")}, false};
        };
        // The entries go by column. With this one alone, the second and third columns have no
        // forms and their width must come from the cells, which makes the layout ask for all 200
        // rows.
        table.cellForms = {{QStringLiteral("000")}};
        if (formsForAll)
            table.cellForms << QStringList{QStringLiteral("Sample00000")}
                            << QStringList{QStringLiteral("0000.0")};
        table.freeRows = freeRows;

        const PdfLayout layout(content);
        const TableGeometry &geometry = layout.layout->geometry(ReportLayout::SampleTable);
        if (formsForAll)
            QCOMPARE(asked, QSet<int>(freeRows.cbegin(), freeRows.cend()));
        else
            QCOMPARE(asked.size(), 200);
        for (int row : freeRows)
            QVERIFY(geometry.lines(row) > 1);
        // No row but the free ones may be recorded as tall; the others are taken to be one line
        // high.
        QCOMPARE(geometry.tallRows.size(), freeRows.size());

        // Emptied after the layout so that the writing is counted by itself: by the end of it, all
        // 200 rows must have been asked for.
        asked.clear();
        const QString path =
            written(dir, QStringLiteral("forms-%1.pdf").arg(QTest::currentDataTag()), content);
        QCOMPARE(asked.size(), 200);
        const QString raw = poppler(QStringLiteral("pdftotext"), {path, QStringLiteral("-")})
                                .remove(QRegularExpression(QStringLiteral("\\s")));
        // The last row without its white space: number 200, name Sample88199 and value 8888.8.
        QVERIFY(raw.contains(QStringLiteral("200Sample881998888.8")));
        if (!freeRows.isEmpty())
            // The row's number and gloss sit beside its wrapped name, the next row below it.
            QVERIFY(QString(raw)
                        .remove(QStringLiteral("8888.8"))
                        .contains(QStringLiteral("58") + longName + QStringLiteral("59Sample")));
    }

    // A long table: every row once and in order, the last of them on the table's last page
    // with its verdict, and the page count in every footer.
    void longTable()
    {
        const int count = 65536;
        const QStringList pages =
            pdfPages(written(dir, "long.pdf",
                             readingsReport(manyReadings(count), ReportInfo(), 2, knownTime(),
                                            MeasuringMode::Sample)));
        QVERIFY(pages.size() > 1000);
        checkPages(pages);
        QCOMPARE(rowNumbers(pages), oneTo(count) << 1);
        // This search relies on the row order having been checked just before. A table without row
        // 65536 would already have failed there, so the page index is valid and the search below
        // it finds its row.
        int lastRowPage = -1;
        for (int page = 0; page < pages.size(); ++page) {
            for (const QStringList &row : tableRows(pages[page])) {
                if (row.first() == QString::number(count))
                    lastRowPage = page;
            }
        }
        const QList<QStringList> rows = tableRows(pages[lastRowPage]);
        const QStringList last =
            *std::find_if(rows.cbegin(), rows.cend(), [](const QStringList &row) {
                return row.first() == QString::number(count);
            });
        // The standard takes row 1 and the sample names start at zero, so row n is sample n − 2,
        // here 65534.
        QCOMPARE(last.mid(0, 2), (QStringList{QString::number(count), "Sample65534"}));
        QVERIFY(last.last() == QStringLiteral("合格") || last.last() == QStringLiteral("不合格"));
        // The standard table follows on the same page or the next.
        QVERIFY(pages.size() - lastRowPage <= 2);
    }

    // Tolerances are given in tenths of a unit: 2 is stated as 0.2 and 15 as 1.5. A value used
    // more than once is stated once, and the one in force appears only when no sample has been
    // judged.
    void toleranceStated_data()
    {
        QTest::addColumn<QList<int>>("judgedWith");
        QTest::addColumn<int>("inForce");
        QTest::addColumn<QString>("stated");
        QTest::newRow("no sample judged") << QList<int>{} << 3 << QStringLiteral("±0.3 GU");
        QTest::newRow("one tolerance") << QList<int>{2, 2} << 5 << QStringLiteral("±0.2 GU");
        QTest::newRow("changed between samples")
            << QList<int>{2, 5, 2} << 5 << QStringLiteral("±0.2 GU、±0.5 GU");
        QTest::newRow("a whole unit and more") << QList<int>{15} << 15 << QStringLiteral("±1.5 GU");
    }
    // The report states the tolerance its verdicts were reached with, not one set afterwards.
    void toleranceStated()
    {
        QFETCH(QList<int>, judgedWith);
        QFETCH(int, inForce);
        QFETCH(QString, stated);
        WindowReadings readings;
        readings.file({QStringLiteral("2024/05/17 09:03:07"), QStringLiteral("60°"), 23, 862},
                      MeasuringMode::Standard, inForce);
        // Each sample is filed with the tolerance of its own moment, while the report is later
        // given the one in force, so the two can differ.
        for (int tolerance : judgedWith)
            readings.file({QStringLiteral("2024/05/17 09:04:00"), QStringLiteral("60°"), 23, 864},
                          MeasuringMode::Sample, tolerance);
        QCOMPARE(readingsReport(readings, ReportInfo(), inForce, knownTime(), MeasuringMode::Sample)
                     .tolerance,
                 stated);
    }

    void plainCells_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("plain");
        QTest::newRow("time") << QStringLiteral("2024/05/17 09:03:07") << true;
        QTest::newRow("angle") << QStringLiteral("60°") << true;
        QTest::newRow("verdict") << QStringLiteral("不合格") << true;
        QTest::newRow("name") << QStringLiteral("Sample0001") << true;
        QTest::newRow("percentage") << QStringLiteral("83.3%") << true;
        QTest::newRow("empty") << QString() << true;
        // From here on the texts have no plain width: control characters, a mark that combines
        // with the letter before it, letters that join, a character of two UTF-16 units and a
        // private code point.
        QTest::newRow("line break") << QStringLiteral("a\nb") << false;
        QTest::newRow("tab") << QStringLiteral("a\tb") << false;
        QTest::newRow("combining accent") << QStringLiteral("e\u0301") << false;
        QTest::newRow("script that needs shaping") << QStringLiteral("مرحبا") << false;
        QTest::newRow("outside the basic plane") << QStringLiteral("\U0001F600") << false;
        QTest::newRow("private use") << QStringLiteral("\uE000") << false;
    }
    // Cells set without the text engine measure as the text engine measures them.
    void plainCells()
    {
        QFETCH(QString, text);
        QFETCH(bool, plain);
        QBuffer buffer;
        QPdfWriter writer(&buffer);
        // The style, the cell font and the reference metrics are all made on the same writer, so
        // the widths compared are in the same device units.
        const ReportStyle style(&writer);
        const CellTextFont cells(style.tableFont, &writer);
        const std::optional<qreal> width = cells.plainWidth(text);
        // A mismatch ends the test here, so the width is known to be present wherever it is read
        // below.
        QCOMPARE(width.has_value(), plain);
        if (plain) {
            const qreal expected = QFontMetricsF(style.tableFont, &writer).horizontalAdvance(text);
            // One percent plus half a unit: a width of 200 may be off by 2.5, and the empty text,
            // with an expected width of 0, by 0.5.
            QVERIFY2(qAbs(*width - expected) <= expected * 0.01 + 0.5,
                     qPrintable(QStringLiteral("%1 against %2").arg(*width).arg(expected)));
        }
    }
};

// The application object this creates is needed before fonts can be measured. The moc output is
// included below because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(ReportTest)
#include "tst_report.moc"
