/*
 * Tests the print preview as a widget: which page it draws, how it moves and zooms, and what it
 * sends to a printer. Expected values come from PrinterLayout, a second layout of the same content
 * made without the preview. countedReport() makes content that records in a shared Drawn which
 * rows and charts get painted, so a test can compare what was drawn with what the layout puts on a
 * page. Printing runs through ScriptedPrompts, which turns the printer into a PDF writer whose
 * pages are read back as text.
 */
#include "exchange/report/reportlayout.h"
#include "exchange/report/reportpageview.h"
#include "exchange/report/reportpreview.h"
#include "exchange/report/reportstyle.h"
#include "reportfixtures.h"
#include "scriptedprompts.h"
#include "tests/app/uiwalk.h"
#include "whenshown.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QSet>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace reportfixtures;

namespace {

// What the renderer was asked to draw: the sample rows, and the chart.
struct Drawn
{
    // Zero-based row numbers. As a set it is unaffected by a row being drawn twice, but it also
    // keeps rows from earlier paints, so an unwanted page must not be painted even once.
    QSet<int> rows;
    // A plain count, so a chart drawn twice shows as 2.
    int charts = 0;
};

// A report whose sample table of count rows is known by its forms: no row is asked for until a
// page that shows it is drawn, so the rows asked for are the rows drawn.
ReportContent countedReport(int count, const std::shared_ptr<Drawn> &drawn)
{
    ReportContent content =
        readingsReport(knownReadings(), knownInfo(), 2, knownTime(), MeasuringMode::Sample);
    // The original painter is copied before content.chart is replaced. The wrapper counts the call
    // and passes it on, so the page looks the same as without counting.
    const ChartPainter chart = content.chart;
    content.chart = [chart, drawn](QPainter &painter, const QRectF &rect) {
        ++drawn->charts;
        chart(painter, rect);
    };
    ReportTable &table = content.sampleTable;
    table.rowCount = count;
    // Holds the shared pointer by value, so the record lives as long as any copy of the content.
    // Row 0 gives the number "1" and the name "Sample00000".
    table.row = [drawn](int row) {
        drawn->rows.insert(row);
        return ReportRow{{QString::number(row + 1),
                          QStringLiteral("Sample%1").arg(row, 5, 10, QChar(u'0')),
                          QStringLiteral("2024/05/17 09:04:10"), QStringLiteral("60°"),
                          QStringLiteral("24"), QStringLiteral("86.4"), QStringLiteral("合格")},
                         false};
    };
    // One sample form for each of the seven columns, from which the layout can size the table
    // without asking for rows. They have to be as wide as the widest real cell: "00000" covers row
    // numbers up to 99999, and the longer of the two verdicts stands for both.
    table.cellForms = {{QStringLiteral("00000")},
                       {QStringLiteral("Sample00000")},
                       {QStringLiteral("0000/00/00 00:00:00")},
                       {QStringLiteral("00°")},
                       {QStringLiteral("000")},
                       {QStringLiteral("0000.0")},
                       {QStringLiteral("不合格")}};
    return content;
}

// The report laid out as the preview lays it out.
struct PrinterLayout
{
    // The layout is given a pointer to this printer. Being declared first, the printer is
    // destroyed last.
    QPrinter printer{QPrinter::HighResolution};
    // A pointer because the layout can be made only after the page layout has been set on the
    // printer in the constructor body.
    std::unique_ptr<ReportLayout> layout;

    explicit PrinterLayout(const ReportContent &content)
    {
        printer.setPageLayout(ReportStyle::pageLayout());
        layout = std::make_unique<ReportLayout>(content, &printer);
    }

    // Collects the sample rows that the layout places on a page, counted from zero. Tables other
    // than the sample table are passed over, and a page without sample rows gives an empty set.
    QSet<int> sampleRows(int page) const
    {
        QSet<int> rows;
        for (const PagePiece &piece : layout->pieces(page)) {
            if (piece.kind == PagePiece::Table && piece.part == ReportLayout::SampleTable) {
                // The range is half open: a piece with first 3 and last 6 holds rows 3, 4 and 5.
                for (int row = piece.first; row < piece.last; ++row)
                    rows.insert(row);
            }
        }
        return rows;
    }
    bool hasChart(int page) const
    {
        const QList<PagePiece> &pieces = layout->pieces(page);
        return std::any_of(pieces.cbegin(), pieces.cend(),
                           [](const PagePiece &piece) { return piece.kind == PagePiece::Chart; });
    }
};

// Finds an action by object name. It gives null for an unknown name, and callers use the result
// unchecked.
QAction *action(ReportPreview &preview, const char *name)
{
    return preview.findChild<QAction *>(QLatin1String(name));
}

// Shows a preview wider than high, so that a whole page in view leaves no room for another.
void show(ReportPreview &preview)
{
    preview.resize(900, 600);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
}

// Paints what the view shows now.
void paint(ReportPreview &preview)
{
    // repaint() paints at once, where update() would wait for the event loop, so Drawn is up to
    // date when this returns. A scroll area shows its content on the viewport, so that is the
    // widget to repaint.
    preview.findChild<ReportPageView *>()->viewport()->repaint();
}

} // namespace

class ReportPreviewTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        // Sends the standard locations to test folders, away from the user's own.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(dir.isValid());
    }

    void drawsOnlyThePageShown_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("first") << 0;
        QTest::newRow("in the middle") << 150;
        // The number of the last page is known only after layout, so -1 stands for it and is
        // resolved in the test.
        QTest::newRow("last") << -1;
    }
    // Of a report of three hundred pages the renderer draws the page in view, and nothing of
    // the others: neither their rows nor the chart on the first.
    void drawsOnlyThePageShown()
    {
        QFETCH(int, page);
        const auto drawn = std::make_shared<Drawn>();
        const ReportContent content = countedReport(20000, drawn);
        const PrinterLayout expected(content);
        // Laying out the report must not ask for a row. Otherwise the rows recorded later would
        // not be the rows drawn.
        QCOMPARE(drawn->rows.size(), 0);
        if (page < 0)
            page = expected.layout->pageCount() - 1;

        ReportPreview preview(content);
        QCOMPARE(preview.pageCount(), expected.layout->pageCount());
        // Makes sure that page 150 really lies inside the report, with many pages on either side.
        QVERIFY(preview.pageCount() > 300);
        // The zoom and the page are set before the window is shown. The record adds up from the
        // first paint, so the first page appearing for a moment would add its rows and its chart.
        action(preview, "fitPageAction")->trigger();
        preview.showPage(page);
        show(preview);
        paint(preview);

        QCOMPARE(preview.currentPage(), page);
        // Pages count from 0 in the code and from 1 in the box: page 150 shows as 151.
        QCOMPARE(preview.findChild<QSpinBox *>("pageNumber")->value(), page + 1);
        // Equality works both ways: a missing row fails, and so does a row from a neighbouring
        // page.
        QCOMPARE(drawn->rows, expected.sampleRows(page));
        QCOMPARE(drawn->charts, expected.hasChart(page) ? 1 : 0);
    }

    // Going from page to page, by the buttons and by number, and fitting the page to the view.
    void navigation()
    {
        const auto drawn = std::make_shared<Drawn>();
        ReportPreview preview(countedReport(500, drawn));
        show(preview);
        auto *number = preview.findChild<QSpinBox *>("pageNumber");
        auto *view = preview.findChild<ReportPageView *>();
        const int count = preview.pageCount();
        QVERIFY(count > 5);
        QCOMPARE(preview.findChild<QLabel *>("pageTotal")->text(),
                 QStringLiteral("共 %1 页").arg(count));
        QCOMPARE(number->maximum(), count);
        QCOMPARE(preview.currentPage(), 0);
        // On the first page there is nothing to go back to, and on the last, checked further down,
        // nothing to go on to.
        QVERIFY(!action(preview, "previousPageAction")->isEnabled());

        // Two steps from page 0 lead to page 2, which the box shows as 3.
        action(preview, "nextPageAction")->trigger();
        action(preview, "nextPageAction")->trigger();
        QCOMPARE(preview.currentPage(), 2);
        QCOMPARE(number->value(), 3);
        action(preview, "previousPageAction")->trigger();
        QCOMPARE(preview.currentPage(), 1);
        number->setValue(count);
        QCOMPARE(preview.currentPage(), count - 1);
        QVERIFY(!action(preview, "nextPageAction")->isEnabled());
        QVERIFY(action(preview, "previousPageAction")->isEnabled());

        // The paper's width and height on the screen at the view's zoom.
        const auto paperOnScreen = [view] {
            const QSizeF mm = ReportStyle::pageLayout().fullRect(QPageLayout::Millimeter).size();
            // Millimetres become inches and then pixels: a paper 210 mm wide at 96 dpi and zoom 1
            // takes 210 / 25.4 * 96, about 794 pixels.
            return QSizeF(mm.width() / 25.4 * view->logicalDpiX() * view->zoom(),
                          mm.height() / 25.4 * view->logicalDpiY() * view->zoom());
        };
        // Measured once and used for both fits, so the expected sizes rest on the viewport keeping
        // this size.
        const QSize room = view->viewport()->size();
        action(preview, "fitWidthAction")->trigger();
        QVERIFY(action(preview, "fitWidthAction")->isChecked());
        // The view keeps 32 pixels of the width free. One pixel of difference is allowed for
        // rounding.
        QVERIFY(qAbs(paperOnScreen().width() - (room.width() - 32)) <= 1);
        action(preview, "fitPageAction")->trigger();
        QVERIFY(!action(preview, "fitWidthAction")->isChecked());
        QVERIFY(paperOnScreen().height() <= room.height() - 32 + 1);
        // A whole page is limited by its height or its width, depending on the shape of the view.
        // One of the two must fill its room, or the page was made smaller than needed.
        QVERIFY(qAbs(paperOnScreen().height() - (room.height() - 32)) <= 1 ||
                qAbs(paperOnScreen().width() - (room.width() - 32)) <= 1);
        // The page shown stays shown whatever the zoom.
        QCOMPARE(preview.currentPage(), count - 1);

        const qreal fitted = view->zoom();
        action(preview, "zoomInAction")->trigger();
        // A zoom step is a factor of 1.25. From a fitted zoom of 0.8 it leads to 1.0, and the
        // label then reads qRound(0.8 * 125), that is 100%.
        QCOMPARE(view->zoom(), fitted * 1.25);
        // Zooming by hand ends the fitting, so its action must not stay checked.
        QVERIFY(!action(preview, "fitPageAction")->isChecked());
        QCOMPARE(preview.findChild<QLabel *>("zoomText")->text(),
                 QStringLiteral("%1%").arg(qRound(fitted * 125)));
        action(preview, "zoomOutAction")->trigger();
        // The first step out undoes the step in and the second goes one below the fit: 0.8, 1.0,
        // 0.8, 0.64.
        action(preview, "zoomOutAction")->trigger();
        QCOMPARE(view->zoom(), fitted / 1.25);
        QCOMPARE(preview.currentPage(), count - 1);
    }

    void printing_data()
    {
        // Holds a QPrinter::PrintRange as an int, cast back when the printer is set up. from and
        // to count pages from 1 and include both ends, and a to of -1 means the last page.
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("printed");
        QTest::addColumn<QString>("folder");
        QTest::newRow("all pages") << int(QPrinter::AllPages) << 1 << -1 << true << QString();
        QTest::newRow("a page range") << int(QPrinter::PageRange) << 2 << 3 << true << QString();
        // Page 4 on paper is the page that showPage(3) brings into view.
        QTest::newRow("the page shown")
            << int(QPrinter::CurrentPage) << 4 << 4 << true << QString();
        QTest::newRow("cancelled") << int(QPrinter::AllPages) << 1 << -1 << false << QString();
        // The target folder is not created, so the PDF cannot be opened and printing fails at its
        // start.
        QTest::newRow("a printer that cannot start")
            << int(QPrinter::AllPages) << 1 << -1 << true << QStringLiteral("no such folder");
    }
    // The print dialog sets up the printer; the pages chosen in it reach the printer, here one
    // that prints to a PDF, as the preview shows them.
    void printing()
    {
        QFETCH(int, range);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, printed);
        QFETCH(QString, folder);
        const WindowReadings readings = manyReadings(300);
        ReportPreview preview(
            readingsReport(readings, knownInfo(), 2, knownTime(), MeasuringMode::Sample));
        show(preview);
        const int count = preview.pageCount();
        // The range 2 to 3 and the current page 4 must exist in the report.
        QVERIFY(count > 4);
        if (to < 0)
            to = count;
        preview.showPage(3);
        const QString path = QDir(dir.filePath(folder))
                                 .filePath(QString::fromLatin1(QTest::currentDataTag()) + ".pdf");

        ScriptedPrompts prompts;
        // Plays the part of the print dialog: it sets up the printer it is handed and returns
        // whether the user pressed print. The lambda refers to locals of the test, which are alive
        // while the action runs.
        prompts.answerPrint([&](const PrintRequest &request) {
            request.printer->setOutputFormat(QPrinter::PdfFormat);
            request.printer->setOutputFileName(path);
            request.printer->setPrintRange(QPrinter::PrintRange(range));
            // The page numbers are given for a range alone. For the current page the preview has
            // to work out the page itself.
            if (range == QPrinter::PageRange)
                request.printer->setFromTo(from, to);
            return printed;
        });
        action(preview, "printAction")->trigger();
        QCOMPARE(prompts.prints.size(), 1);
        QCOMPARE(prompts.prints[0].pageCount, count);
        QCOMPARE(prompts.prints[0].parent, &preview);
        // The printer has been set up by now, yet a cancelled dialog must leave neither a file nor
        // a message.
        if (!printed) {
            QVERIFY(!QFile::exists(path));
            QCOMPARE(prompts.messages.size(), 0);
            return;
        }
        if (!folder.isEmpty()) {
            QVERIFY(!QFile::exists(path));
            QCOMPARE(prompts.messages.size(), 1);
            QCOMPARE(prompts.messages[0].icon, QMessageBox::Warning);
            QCOMPARE(prompts.messages[0].title, QStringLiteral("打印失败"));
            return;
        }
        QCOMPARE(prompts.messages.size(), 0);
        const QStringList pages = pdfPages(path);
        // Both ends count: pages 2 to 3 give 3 - 2 + 1 = 2.
        QCOMPARE(pages.size(), to - from + 1);
        const PrinterLayout shown(
            readingsReport(readings, knownInfo(), 2, knownTime(), MeasuringMode::Sample));
        for (int i = 0; i < pages.size(); ++i) {
            // The first PDF page of the range 2 to 3 is page 1 counted from zero. Its footer must
            // still read page 2 of the whole report, not page 1 of 2.
            const int page = from - 1 + i;
            QVERIFY(
                pages[i].contains(QStringLiteral("第 %1 页，共 %2 页").arg(page + 1).arg(count)));
            QList<int> numbers;
            // The first cell is the row number printed from 1, so one is taken off to compare with
            // the layout's rows.
            for (const QStringList &row : tableRows(pages[i]))
                numbers.append(row.first().toInt() - 1);
            // A QSet has no fixed order, while the rows on paper run upwards.
            QList<int> expected = shown.sampleRows(page).values();
            std::sort(expected.begin(), expected.end());
            // Other table rows may follow the sample rows on a page, so only as many as the layout
            // expects are compared. Pages without sample rows are left out.
            if (!expected.isEmpty())
                QCOMPARE(numbers.mid(0, expected.size()), expected);
        }
        if (range == QPrinter::AllPages)
            QVERIFY(pages.last().contains(QStringLiteral("审核：")));
    }

    // A long print shows its progress and stops between two pages when cancelled; a file
    // printed to is not left holding the pages drawn so far.
    void cancelWhilePrinting()
    {
        // Long enough for the progress dialog to come up while pages are still waiting to be
        // printed.
        ReportPreview preview(readingsReport(manyReadings(20000), knownInfo(), 2, knownTime(),
                                             MeasuringMode::Sample));
        show(preview);
        const QString path = dir.filePath(QStringLiteral("cancelled.pdf"));
        ScriptedPrompts prompts;
        prompts.answerPrint([&path](const PrintRequest &request) {
            request.printer->setOutputFormat(QPrinter::PdfFormat);
            request.printer->setOutputFileName(path);
            request.printer->setPrintRange(QPrinter::AllPages);
            return true;
        });
        // Stays -1 when no progress dialog appears, which the check below turns into a failure.
        int drawnAtCancel = -1;
        whenShown<QProgressDialog>([&drawnAtCancel](QProgressDialog *progress) {
            // Read before cancel(), which resets the dialog and its value.
            drawnAtCancel = progress->value();
            progress->cancel();
        });
        action(preview, "printAction")->trigger();

        QVERIFY(drawnAtCancel >= 0);
        QVERIFY(drawnAtCancel < preview.pageCount());
        // The printer opens its file when printing starts, so cancelling has to remove it.
        QVERIFY(!QFile::exists(path));
        QCOMPARE(prompts.messages.size(), 0);
    }

    // The window keeps its title, and an assistive technology has a name for every control.
    void namesEveryControl()
    {
        const auto drawn = std::make_shared<Drawn>();
        ReportPreview preview(countedReport(100, drawn));
        show(preview);
        QCOMPARE(preview.windowTitle(), QStringLiteral("打印预览"));
        QCOMPARE(preview.objectName(), QStringLiteral("reportPreview"));
        // Returns the controls without a name, and the failure message lists them.
        const QStringList unnamed = uiwalk::unnamedControls(&preview);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join('\n')));
        QCOMPARE(preview.findChild<ReportPageView *>()->accessibleName(),
                 QStringLiteral("报告页面"));
    }
};

QTEST_MAIN(ReportPreviewTest)
#include "tst_reportpreview.moc"
