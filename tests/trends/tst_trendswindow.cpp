// The trends window on a station's archive: opened from the tools menu as a window that takes
// no readings, its charts, rule breaks, capability and batches, the date range and baseline.
#include "../app/mainwindowprobe.h"
#include "../app/uiwalk.h"
#include "common/language.h"
#include "exchange/workbook.h"
#include "scriptedprompts.h"
#include "trends/batchpanel.h"
#include "trends/capabilitypanel.h"
#include "trends/controlchartview.h"
#include "trends/trendswindow.h"
#include "trendstation.h"

#include <qcustomplot.h>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableWidget>

namespace {

constexpr int AnswerMs = 10000;

// The texts of one row, left to right. Every cell of the row must hold an item, since item()
// returns null for a cell that was never set.
QStringList tableRow(QTableWidget *table, int row)
{
    QStringList cells;
    for (int column = 0; column < table->columnCount(); ++column)
        cells << table->item(row, column)->text();
    return cells;
}

} // namespace

class tst_TrendsWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Settings kept from an earlier run must not shape the windows opened below.
        QSettings().clear();
        QVERIFY(station.fill());
    }

    void openedFromTheToolsMenu()
    {
        ScriptedPrompts prompts;
        MainWindow window;
        window.useArchive(&station.archive);
        window.show();
        QMenu *tools = probe::menu(window, "工具(&T)");
        QStringList entries;
        for (QAction *action : tools->actions())
            entries << action->text();
        // Only the first two entries are pinned down, so the menu may grow after them.
        QCOMPARE(entries.mid(0, 2), (QStringList{"产品库...", "趋势分析..."}));
        const qsizetype measuring = window.measurementArea().windows().size();
        probe::entry(tools, "趋势分析...")->trigger();
        const QList<QMdiSubWindow *> frames = probe::subWindows(window);
        QCOMPARE(frames.last()->windowTitle(), "趋势分析");
        QVERIFY(!probe::child(frames.last()));
        // Not a measurement window: readings are routed to those alone.
        QCOMPARE(window.measurementArea().windows().size(), measuring);
        QCOMPARE(window.measurementArea().activeWindow(), nullptr);
        QVERIFY(prompts.messages.isEmpty());

        // The window list names it with the measurement windows, and brings it back.
        window.measurementArea().activate(window.measurementArea().windows().first());
        // The trends window was opened last and is expected last in the list. A measurement window
        // has just been activated, so the entry must be unchecked, and triggering it has a visible
        // effect.
        const QList<QAction *> listed = probe::windowList(window);
        QCOMPARE(listed.size(), frames.size());
        QVERIFY(listed.last()->text().endsWith("趋势分析"));
        QVERIFY(!listed.last()->isChecked());
        listed.last()->trigger();
        QCOMPARE(probe::area(window)->activeSubWindow(), frames.last());
        // With the trends window in front the measurement area has no active window, as checked
        // above, yet the close entry must be enabled for it.
        QAction *close = probe::entry(probe::windowMenu(window), "关闭");
        QVERIFY(close->isEnabled());
    }

    // No archive is handed to this window. The menu entry can still be triggered and answers with
    // exactly one message.
    void refusedWithoutAnArchive()
    {
        ScriptedPrompts prompts;
        MainWindow window;
        probe::entry(probe::menu(window, "工具(&T)"), "趋势分析...")->trigger();
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.at(0).text, "趋势分析读取存档中的测量，存档不可用时无法使用。");
    }

    void chartsTheProduct()
    {
        TrendsWindow &window = *openWindow();
        // openWindow() only warns when the read takes too long; this line turns that into a
        // failure.
        QVERIFY(!window.isLoading());
        const TrendAnalysis &shown = window.analysis();
        QCOMPARE(shown.points.size(), TrendStation::Specimens);
        QCOMPARE(shown.subgroupSize, 3);
        QVERIFY(shown.limits);
        // The default baseline takes the first 25 of the 30 specimens, so the limits rest on fewer
        // points than the chart shows.
        QCOMPARE(shown.limits->points, Baseline::DefaultCount);
        // Tolerances are in tenths of a gloss unit: 85.0 GU ± 2.0 GU has its lower limit at 83.0
        // GU, which is 830.
        QCOMPARE(*shown.tolerance.lower, 830.0);
        QVERIFY(shown.breaks.contains(RuleBreak{TrendStation::Outlier, RunRule::BeyondThreeSigma}));

        auto *table = window.findChild<QTableWidget *>("breakTable");
        QCOMPARE(table->rowCount(), shown.breaks.size());
        // Table rows follow the order of analysis().breaks, so the index in that list is also the
        // row. The contains() check above rules out an index of -1.
        const int row =
            int(shown.breaks.indexOf(RuleBreak{TrendStation::Outlier, RunRule::BeyondThreeSigma}));
        QCOMPARE(tableRow(table, row),
                 (QStringList{"28", "2026-03-20 00:28", "87.10", "1 点超出 3σ"}));

        QCustomPlot *plot = window.charts()->valuePlot();
        // An immediate replot lays out the axes, so that coordToPixel() below works with the final
        // geometry. Specimens are drawn at their index plus one: the outlier, index 27, sits at
        // 28.
        plot->replot();
        const QPointF outlier(plot->xAxis->coordToPixel(TrendStation::Outlier + 1),
                              plot->yAxis->coordToPixel(87.1));
        QVERIFY(window.charts()->toolTipAt(outlier).contains("1 点超出 3σ"));
        // Forty pixels away in both directions there is no point under the cursor, so the tip must
        // be empty.
        QCOMPARE(window.charts()->toolTipAt(outlier + QPointF(40, 40)), QString());

        const QString figures = window.capabilityPanel()->figuresText();
        QVERIFY2(figures.contains("试样数：30"), qPrintable(figures));
        QVERIFY2(!figures.contains("Cpk：—"), qPrintable(figures));
        // The expected text is made from the analysis with the panel's own formatter, so this
        // checks that the panel shows the analysed value and not how the number is written.
        QVERIFY2(figures.contains("Cp：" + CapabilityPanel::indexText(shown.capability.cp)),
                 qPrintable(figures));
    }

    void dateRangeAndBaseline()
    {
        TrendsWindow &window = *openWindow();
        QSignalSpy shownChanged(&window, &TrendsWindow::shownChanged);
        // The same day at both ends selects that whole day, here one session of 15 specimens. The
        // result is checked without waiting, and loadedPoints() still holds all 30: narrowing the
        // range filters what was read before.
        window.setDateRange(TrendStation::sessionDay(1), TrendStation::sessionDay(1));
        QCOMPARE(shownChanged.size(), 1);
        QCOMPARE(window.analysis().points.size(), 15);
        QCOMPARE(window.loadedPoints().size(), TrendStation::Specimens);
        // The baseline still asks for 25 points, but only 15 are shown, so the count is cut to 15.
        QCOMPARE(window.analysis().limits->points, 15);
        QVERIFY(
            window.capabilityPanel()->figuresText().contains("Cp：—（试样少于 25 个（15 个）。）"));

        // Both sessions are shown again, so that a baseline taken from the second one differs from
        // one that uses every point.
        window.setDateRange(TrendStation::sessionDay(1), TrendStation::sessionDay(2));
        window.findChild<QSpinBox *>("baselineCount")->setValue(10);
        QCOMPARE(window.analysis().limits->points, 10);
        // Index 1 switches the baseline from a count to a date range. The count of 10 set above
        // must then no longer matter.
        window.findChild<QComboBox *>("baselineBox")->setCurrentIndex(1);
        window.findChild<QDateEdit *>("baselineFrom")->setDate(TrendStation::sessionDay(2));
        window.findChild<QDateEdit *>("baselineTo")->setDate(TrendStation::sessionDay(2));
        QCOMPARE(window.analysis().limits->points, 15);
        qint64 secondSession = 0;
        // Points are in time order, so those from index 15 on are the second session. Its 15
        // specimens of 3 readings make 45 values, and their plain mean in tenths must be the
        // centre line.
        for (const TrendPoint &point : window.analysis().points.mid(15))
            secondSession += point.sum();
        QCOMPARE(window.analysis().limits->centre, double(secondSession) / 45);
    }

    void comparesBatches()
    {
        TrendsWindow &window = *openWindow();
        BatchPanel *batches = window.batchPanel();
        batches->choose({0});
        QCOMPARE(batches->differencesText(), "选择两个或更多批次进行比较。");
        batches->choose({0, 1});
        // Sessions of one station are named by their number and first specimen's time.
        const QRegularExpression named("^会话 2 · \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d − 会话 1 · ");
        QVERIFY2(named.match(batches->differencesText()).hasMatch(),
                 qPrintable(batches->differencesText()));
        QVERIFY(batches->differencesText().contains("95% 置信区间"));
        batches->groupBy(2);
        // Regrouping rebuilds the list and drops the selection, so the rows are chosen again. Two
        // characters of a sample number such as B2-28 give the batch name B2.
        batches->choose({0, 1});
        QVERIFY2(batches->differencesText().startsWith("B2 − B1："),
                 qPrintable(batches->differencesText()));
    }

    void exports()
    {
        TrendsWindow &window = *openWindow();
        // Two batches are chosen before exporting because the PDF is searched for their comparison
        // line below.
        window.batchPanel()->choose({0, 1});
        ScriptedPrompts prompts;
        QTemporaryDir out;
        // The file answer is queued before the click, as the click asks for the name. A name
        // without a dot is expected to get .pdf added by the export, so "trend" is looked for as
        // trend.pdf.
        const auto exported = [&](const char *button, const QString &name) {
            prompts.answerFile(out.filePath(name));
            window.findChild<QPushButton *>(button)->click();
            return out.filePath(name.contains('.') ? name : name + ".pdf");
        };

        const QString pdf = exported("pdfButton", "trend");
        QProcess text;
        // Needs pdftotext on the search path; if it cannot be started, waitForFinished() returns
        // false and the test fails. The "-" sends the text to standard output.
        text.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(text.waitForFinished(30000));
        const QString page = QString::fromUtf8(text.readAllStandardOutput());
        for (const char *shown : {"面板 A", "X̄-R 控制图（每个试样 3 个读数）", "85.0 GU，±2.0 GU",
                                  "Cpk", "1 点超出 3σ", " − 会话 1 · "})
            QVERIFY2(page.contains(QString::fromUtf8(shown)), shown);

        const QString png = exported("pngButton", "trend.png");
        const QImage image(png);
        QCOMPARE(image.size(), window.charts()->size());

        const QString xlsx = exported("xlsxButton", "trend.xlsx");
        Workbook book(xlsx);
        QVERIFY2(book.isLoaded(), qPrintable(book.errorString()));
        // One header row and one row for each specimen: 31 rows for 30 specimens.
        QCOMPARE(book.lastRow(), TrendStation::Specimens + 1);
        QStringList headers;
        for (int column = 1; column <= 12; ++column)
            headers << book.read(1, column).toString();
        QCOMPARE(headers, (QStringList{"序号", "时间", "工位", "会话", "样品编号", "仪器", "读数 1",
                                       "读数 2", "读数 3", "均值 (GU)", "极差 (GU)", "判异准则"}));
        // Workbook rows count from 1 and the first is the header, so index 27 is found in row 29.
        const int outlier = TrendStation::Outlier + 2;
        QCOMPARE(book.read(outlier, 5).toString(), "B2-28");
        // The workbook holds gloss units, not the tenths used in the analysis: a first reading of
        // 87.0, a mean of 87.1 and a range of 0.2.
        QCOMPARE(book.read(outlier, 7).toDouble(), 87.0);
        QCOMPARE(book.read(outlier, 10).toDouble(), 87.1);
        QCOMPARE(book.read(outlier, 11).toDouble(), 0.2);
        QVERIFY(book.read(outlier, 12).toString().contains("1 点超出 3σ"));

        QCOMPARE(prompts.messages.size(), 3);
        for (const MessageRequest &message : prompts.messages)
            QVERIFY2(message.text.startsWith("已导出："), qPrintable(message.text));
    }

    void englishAndNamed()
    {
        // Set up before the window is built, so that texts translated in its constructor come out
        // in English too.
        UiTranslations english(uilanguage::English);
        Product panel = ProductLibrary(station.path).products(true, &error).first();
        // The archived product has a Chinese name, which is data and not interface text; left as
        // it is, it would be reported by cjkTexts().
        panel.name = "Panel A";
        TrendsWindow window({panel}, {TrendOrigin::local(station.path)});
        window.setDateRange(QDate(2026, 1, 1), QDate(2026, 12, 31));
        window.show();
        QVERIFY(QTest::qWaitFor([&] { return !window.isLoading(); }, AnswerMs));
        // Choosing two batches puts the comparison lines on screen, so they are searched for
        // Chinese text as well.
        window.batchPanel()->choose({0, 1});
        const QStringList chinese = uiwalk::cjkTexts(&window);
        QVERIFY2(chinese.isEmpty(), qPrintable(chinese.join(" / ")));
        const QStringList unnamed = uiwalk::unnamedControls(&window);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(" / ")));
    }

private:
    TrendsWindow *openWindow()
    {
        auto *window =
            new TrendsWindow({*ProductLibrary(station.path).products(true, &error).begin()},
                             {TrendOrigin::local(station.path)});
        // The window is owned by the unique_ptr in windows. If closing deleted it too, it would be
        // destroyed twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        windows.emplace_back(window);
        // The whole year takes in both of the station's sessions, so tests start from all 30
        // specimens.
        window->setDateRange(QDate(2026, 1, 1), QDate(2026, 12, 31));
        window->resize(1200, 800);
        window->show();
        if (!QTest::qWaitFor([window] { return !window->isLoading(); }, AnswerMs))
            qWarning("the trend was not read in time");
        return window;
    }

    TrendStation station;
    QString error;
    // Keeps each window alive after openWindow() returns its plain pointer. Declared after
    // station, so the windows are destroyed before the archive they read.
    std::vector<std::unique_ptr<TrendsWindow>> windows;
};

QTEST_MAIN(tst_TrendsWindow)
#include "tst_trendswindow.moc"
