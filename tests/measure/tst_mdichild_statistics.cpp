/*
 * Checks the statistics table of the measurement window, with plain readings in column 1 and
 * samples in column 2. The tests mostly drive a MeasureWindow by script, where S and X press the
 * standard and sample buttons and a number files a reading in tenths, so 862 shows as 86.2. A
 * whole column is then read through shown() and compared as one string, which catches a wrong
 * figure in any row. The later tests reach the same table by selecting a row, clearing, loading a
 * document, importing a workbook and editing a cell.
 */
#include "measurewindow.h"

#include "app/mainwindow.h"
#include "exchange/documentreadings.h"
#include "exchange/workbook.h"
#include "params/singleton.h"
#include "scriptedprompts.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Null when the window has no table of that name; layout() checks for this before it uses the
// table.
QTableView *statisticsOf(MdiChild *child)
{
    return child->findChild<QTableView *>("statisticsTable");
}

// A column of the statistics table as shown, "|"-joined from "数量" down to "合格率".
QString shown(MdiChild *child, int column)
{
    // Settling here means a test need not do it between a change and its comparison.
    child->settle();
    QStringList texts = MeasureWindow::column(statisticsOf(child), column);
    return texts.join(u'|');
}

// Nine cells joined by eight bars: the count reads 0 and the other rows stay blank, so an empty
// column shows no mean or pass rate of zero.
const QString Empty = QStringLiteral("0||||||||");

} // namespace

class tst_MdiChildStatistics : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Qt Test runs this after each test function and each data row, so Singleton is released
    // before the next one starts.
    void cleanup() { Singleton::release(); }
    void layout();
    void readings_data();
    void readings();
    void newReferenceBySelection();
    void clearedAfterYes();
    void afterDocumentLoad();
    void afterImport();
    void editedGlossCell();
};

void tst_MdiChildStatistics::layout()
{
    MeasureWindow window;
    window.host.show();
    QTableView *table = statisticsOf(window.child);
    QVERIFY(table);
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    QStringList headers;
    for (int column = 0; column < table->model()->columnCount(); ++column)
        headers << table->model()->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"统计", "数据", "试样"}));
    QCOMPARE(MeasureWindow::column(table, 0),
             (QStringList{"数量", "平均值", "标准偏差", "最小值", "最大值", "极差", "合格",
                          "不合格", "合格率"}));
    QCOMPARE(shown(window.child, 1), Empty);
    QCOMPARE(shown(window.child, 2), Empty);
    // Visible in every mode.
    QVERIFY(table->isVisible());
    // From the plain mode this click leads to the sample mode, and the standard button then
    // switches straight to the standard mode, so all three modes are seen.
    window.button("pushButton_sample")->click();
    QVERIFY(table->isVisible());
    window.button("pushButton_standard")->click();
    QVERIFY(table->isVisible());
}

// The deviation divides by n - 1: 86.2 and 86.3 each lie 0.05 from their mean 86.25, giving
// sqrt(0.005 / 1) = 0.07, and the mean is shown as 86.3. For a single reading that divisor would
// be 0, so the cell is blank while the range is 0.0. The last three cells stay blank for plain
// readings, which carry no verdict.
void tst_MdiChildStatistics::readings_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("sample");
    QTest::newRow("one reading") << "862"
                                 << "1|86.2||86.2|86.2|0.0|||" << Empty;
    QTest::newRow("two readings") << "862 863"
                                  << "2|86.3|0.07|86.2|86.3|0.1|||" << Empty;
    // Reference 90.0, tolerance 0.2: 90.1 passes, 90.5 fails.
    QTest::newRow("a pass and a fail") << "S 862 900 X 901 905"
                                       << "2|88.1|2.69|86.2|90.0|3.8|||"
                                       << "2|90.3|0.28|90.1|90.5|0.4|1|1|50.0%";
    // 86.7 and 86.3 lie exactly 0.2 from the reference 86.5 and still pass, so the limit itself is
    // within tolerance. Only 87.0 fails, and 5 / 6 gives 83.3%.
    QTest::newRow("five of six pass") << "S 865 X 865 866 864 867 863 870"
                                      << "1|86.5||86.5|86.5|0.0|||"
                                      << "6|86.6|0.25|86.3|87.0|0.7|5|1|83.3%";
    // A new plain reading is the reference now: the samples start again below it.
    QTest::newRow("a new reference empties the sample column")
        << "S 862 X 862 900 X 870"
        << "2|86.6|0.57|86.2|87.0|0.8|||" << Empty;
}

void tst_MdiChildStatistics::readings()
{
    QFETCH(QString, script);
    QFETCH(QString, data);
    QFETCH(QString, sample);
    MeasureWindow window;
    window.play(script);
    QCOMPARE(shown(window.child, 1), data);
    QCOMPARE(shown(window.child, 2), sample);
}

void tst_MdiChildStatistics::newReferenceBySelection()
{
    MeasureWindow window;
    window.host.show();
    window.play("S 862 900 X 901 905");
    window.child->settle();
    // Row 0 holds 86.2, so selecting it replaces the reference 90.0, and the samples judged
    // against 90.0 leave the column.
    window.standard()->selectRow(0);
    QCOMPARE(shown(window.child, 2), Empty);
    // The window is still in sample mode: 86.3 is 0.1 from the new reference and passes, 85.9 is
    // 0.3 away and fails. The plain readings keep their figures.
    window.play("863 859");
    QCOMPARE(shown(window.child, 2), "2|86.1|0.28|85.9|86.3|0.4|1|1|50.0%");
    QCOMPARE(shown(window.child, 1), "2|88.1|2.69|86.2|90.0|3.8|||");
}

void tst_MdiChildStatistics::clearedAfterYes()
{
    // Answers are used in the order they are queued: the first click on pushButton_4 gets No and
    // must change nothing, the second gets Yes and empties both columns.
    ScriptedPrompts prompts;
    prompts.answer(QMessageBox::No);
    prompts.answer(QMessageBox::Yes);
    MeasureWindow window;
    window.play("862 X 862 900");
    window.button("pushButton_4")->click();
    QCOMPARE(shown(window.child, 1), "1|86.2||86.2|86.2|0.0|||");
    window.button("pushButton_4")->click();
    QCOMPARE(shown(window.child, 1), Empty);
    QCOMPARE(shown(window.child, 2), Empty);
}

void tst_MdiChildStatistics::afterDocumentLoad()
{
    DocumentContent content;
    content.plainCount = 2;
    content.sampleCount = 2;
    content.referenceRow = 1;
    content.standardGloss = 870;
    content.standard.columns = 5;
    content.standard.rows = {{"Gloss0000", "dt", "60°", "25", "86.2"},
                             {"Gloss0001", "dt", "60°", "25", "87.0"}};
    // The first sample row is the copy of the reference and has no result; sampleCount leaves it
    // out. The figures therefore cover 87.1 and 88.0 alone, with the mean 87.55 shown as 87.6 and
    // a minimum of 87.1, not 87.0.
    content.sample.columns = 6;
    content.sample.rows = {{"Gloss0001", "dt", "60°", "25", "87.0", std::nullopt},
                           {"Sample0000", "dt", "60°", "25", "87.1", "合格"},
                           {"Sample0001", "dt", "60°", "25", "88.0", "不合格"}};
    content.chart = {{0, 86}, {1, 87}};
    MeasureWindow window;
    // These readings must vanish: a restore that only added rows would show a count of 5, not 2.
    window.play("500 600 700");
    QString error;
    std::optional<ReadingsState> state = readingsFromDocument(content, &error);
    QVERIFY2(state, qPrintable(error));
    window.session().restore(std::move(*state));
    QCOMPARE(shown(window.child, 1), "2|86.6|0.57|86.2|87.0|0.8|||");
    QCOMPARE(shown(window.child, 2), "2|87.6|0.64|87.1|88.0|0.9|1|1|50.0%");
}

void tst_MdiChildStatistics::afterImport()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("readings.xlsx");
    Workbook book;
    const QStringList header{"名称", "测量时间", "测量角度", "温度", "光泽度"};
    for (int column = 0; column < header.size(); ++column)
        book.write(1, column + 1, header.at(column));
    const QStringList glosses{"86.2", "86.4", "87.0"};
    // Rows and columns of the workbook count from 1 and row 1 holds the headings, so reading 0
    // goes to row 2.
    for (int row = 0; row < glosses.size(); ++row) {
        book.write(row + 2, 1, QStringLiteral("G%1").arg(row));
        book.write(row + 2, 2, QStringLiteral("2024/05/17 09:03:07"));
        book.write(row + 2, 3, QStringLiteral("60°"));
        book.write(row + 2, 4, QStringLiteral("25"));
        book.write(row + 2, 5, glosses.at(row));
    }
    QVERIFY(book.saveAs(file));

    // Both answers are queued before the import button is pressed, because the prompts come up
    // during that click.
    ScriptedPrompts prompts;
    prompts.answerFile(file);
    prompts.answer(QMessageBox::Yes);
    MainWindow main;
    main.show();
    auto *child =
        qobject_cast<MdiChild *>(main.findChild<QMdiArea *>()->subWindowList().first()->widget());
    // A reading of 50.0 is there before the import; the count of 3 and the minimum of 86.2
    // afterwards show that the imported rows replaced it.
    child->session().file(IncomingReading{"dt", "60°", 25, 500, ReadingSource::Instrument});
    child->findChild<QPushButton *>("pushButton_5")->click();
    QCOMPARE(shown(child, 1), "3|86.5|0.42|86.2|87.0|0.8|||");
    QCOMPARE(shown(child, 2), Empty);
}

// Cells stay editable; the statistics describe what the table shows.
void tst_MdiChildStatistics::editedGlossCell()
{
    MeasureWindow window;
    window.play("862 870");
    window.child->settle();
    QAbstractItemModel *model = window.standard()->model();
    // With 80.0 in place of 86.2 the two values are 7.0 apart, so the deviation is 7.0 / sqrt(2) =
    // 4.95.
    QVERIFY(model->setData(model->index(0, 4), "80.0"));
    QCOMPARE(shown(window.child, 1), "2|83.5|4.95|80.0|87.0|7.0|||");
    // A text that is no number is accepted by the model, but its row drops out of the figures: the
    // count falls to 1 and the deviation goes blank.
    QVERIFY(model->setData(model->index(0, 4), "—"));
    QCOMPARE(shown(window.child, 1), "1|87.0||87.0|87.0|0.0|||");
}

// The .moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_MdiChildStatistics)
#include "tst_mdichild_statistics.moc"
