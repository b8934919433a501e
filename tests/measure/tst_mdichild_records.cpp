/*
 * Checks how a measurement window files readings in its standard and sample tables: how rows are
 * named, which row is the reference, how samples are judged against it, and what clearing does.
 * Tests drive a MeasureWindow by script or reading by reading, call settle() and compare the cells
 * the views show. The first sample row repeats the reference, and samples follow it with a verdict
 * in column 5. The tolerance lives in a singleton shared by all windows, so cleanup() releases it
 * after each test.
 */
#include "measurewindow.h"

#include "params/singleton.h"
#include "scriptedprompts.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

namespace {

// Gives the selection as (column, row) points sorted by row and then by column. The selection
// model promises no order, so two equal selections could otherwise differ as lists: row 1, column
// 0 and row 0, column 4 always come out as (4, 0), (0, 1).
QList<QPoint> selectedCells(QTableView *table)
{
    QList<QPoint> cells;
    for (const QModelIndex &index : table->selectionModel()->selectedIndexes())
        cells << QPoint(index.column(), index.row());
    std::sort(cells.begin(), cells.end(),
              [](QPoint a, QPoint b) { return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x()); });
    return cells;
}

} // namespace

class tst_MdiChildRecords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void firstPlainReading();
    void rowNamesFollowTheMode_data();
    void rowNamesFollowTheMode();
    void namesCountPast65535();
    void samplesAreJudged_data();
    void samplesAreJudged();
    void verdictsKeepTheToleranceOfTheirMoment();
    void referenceFollowsTheSelection();
    void sampleWithoutReferenceIsNotFiled_data();
    void sampleWithoutReferenceIsNotFiled();
    void emptyStandardTableIsNotCleared();
    void clearingAsks_data();
    void clearingAsks();
    void productInformation();
    void burstEndsAsSingleReadingsDo();
};

void tst_MdiChildRecords::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void tst_MdiChildRecords::cleanup()
{
    // Runs after each test and each data row. A tolerance of 5 left behind by one test would let a
    // sample 3 tenths off pass in the next.
    Singleton::release();
}

void tst_MdiChildRecords::firstPlainReading()
{
    MeasureWindow window;
    window.read(862, 25);
    window.child->settle();

    QTableView *standard = window.standard();
    QCOMPARE(MeasureWindow::rows(standard), 1);
    const QStringList cells{"Gloss0000", "2024/05/17 09:03:07", "60°", "25", "86.2"};
    QCOMPARE(MeasureWindow::row(standard, 0), cells);
    for (int column = 0; column < 5; ++column)
        QCOMPARE(standard->model()->index(0, column).data(Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignCenter));
    QCOMPARE(standard->currentIndex().row(), 0);
    QCOMPARE(standard->selectionModel()->selectedRows().size(), 1);

    QTableView *sample = window.sample();
    QVERIFY(sample->isHidden());
    // The sample table is hidden outside sample mode but already holds the reference row, ready
    // for the switch.
    QCOMPARE(MeasureWindow::rows(sample), 1);
    QCOMPARE(MeasureWindow::row(sample, 0), cells + QStringList{QString()});
    // An empty text and a missing item look alike in row(); this tells them apart, for the
    // reference has no verdict at all.
    QVERIFY(!MeasureWindow::hasItem(sample, 0, 5));
}

void tst_MdiChildRecords::rowNamesFollowTheMode_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("standardNames");
    QTest::addColumn<QStringList>("sampleNames");
    QTest::newRow("plain") << "862 905" << QStringList{"Gloss0000", "Gloss0001"}
                           << QStringList{"Gloss0001"};
    // Plain, standard and sample readings are counted separately, so the first standard reading is
    // Std0000 although a plain one came before it.
    QTest::newRow("standard after plain")
        << "862 S 870 871" << QStringList{"Gloss0000", "Std0000", "Std0001"}
        << QStringList{"Std0001"};
    QTest::newRow("samples") << "862 X 864 865" << QStringList{"Gloss0000"}
                             << QStringList{"Gloss0000", "Sample0000", "Sample0001"};
    // The second S leaves standard mode. The plain count resumes where it stopped, so 905 becomes
    // Gloss0001.
    QTest::newRow("plain count goes on after standard")
        << "862 S 870 S 905" << QStringList{"Gloss0000", "Std0000", "Gloss0001"}
        << QStringList{"Gloss0001"};
    // S pressed in sample mode goes straight to standard mode. The reading of 870 becomes the
    // reference, drops the old sample and sets the sample count back to 0.
    QTest::newRow("a new reference restarts the samples")
        << "862 X 864 S 870 X 866" << QStringList{"Gloss0000", "Std0000"}
        << QStringList{"Std0000", "Sample0000"};
}

void tst_MdiChildRecords::rowNamesFollowTheMode()
{
    QFETCH(QString, script);
    QFETCH(QStringList, standardNames);
    QFETCH(QStringList, sampleNames);
    MeasureWindow window;
    window.play(script);
    window.child->settle();
    QCOMPARE(MeasureWindow::column(window.standard(), 0), standardNames);
    QCOMPARE(MeasureWindow::column(window.sample(), 0), sampleNames);
}

// The counters are not 16 bits wide: a second "Gloss0000" would name two readings alike.
void tst_MdiChildRecords::namesCountPast65535()
{
    MeasureWindow window;
    // 65537 readings number 0 to 65536, one more than 16 bits can count; a 16-bit counter would be
    // back at 0 for the last. They are filed without settling in between, and the tables are
    // brought up to date once at the end.
    for (int reading = 0; reading < 65537; ++reading)
        window.read(862);
    window.child->settle();
    QTableView *standard = window.standard();
    QCOMPARE(MeasureWindow::cell(standard, 9999, 0), "Gloss9999");
    // Four digits are a minimum width, so the name grows instead of being cut.
    QCOMPARE(MeasureWindow::cell(standard, 10000, 0), "Gloss10000");
    QCOMPARE(MeasureWindow::cell(standard, 65535, 0), "Gloss65535");
    QCOMPARE(MeasureWindow::cell(standard, 65536, 0), "Gloss65536");
    QCOMPARE(window.session().readings().state().chart.constLast().key, 65536u);
    QCOMPARE(standard->currentIndex().row(), 65536);
}

void tst_MdiChildRecords::samplesAreJudged_data()
{
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<int>("gloss");
    QTest::addColumn<QString>("verdict");
    // Tolerance and raw gloss are both in tenths, and the limit itself passes: against 862, a
    // gloss of 864 differs by 2 and passes, 865 differs by 3 and fails. With tolerance 0 only an
    // equal gloss passes.
    QTest::newRow("2: 0.2 above") << 2 << 864 << "合格";
    QTest::newRow("2: 0.2 below") << 2 << 860 << "合格";
    QTest::newRow("2: 0.3 above") << 2 << 865 << "不合格";
    QTest::newRow("2: 0.3 below") << 2 << 859 << "不合格";
    QTest::newRow("0: equal") << 0 << 862 << "合格";
    QTest::newRow("0: 0.1 above") << 0 << 863 << "不合格";
    QTest::newRow("0: 0.1 below") << 0 << 861 << "不合格";
}

void tst_MdiChildRecords::samplesAreJudged()
{
    QFETCH(int, tolerance);
    QFETCH(int, gloss);
    QFETCH(QString, verdict);
    Singleton::instance()->tolerance = uchar(tolerance);
    MeasureWindow window;
    window.play(QStringLiteral("862 X %1").arg(gloss));
    window.child->settle();

    QTableView *sample = window.sample();
    QCOMPARE(MeasureWindow::rows(sample), 2);
    QVERIFY(!MeasureWindow::hasItem(sample, 0, 5));
    QCOMPARE(MeasureWindow::cell(sample, 1, 0), "Sample0000");
    QCOMPARE(MeasureWindow::cell(sample, 1, 4), QString::number(gloss / 10.0, 'f', 1));
    QCOMPARE(MeasureWindow::cell(sample, 1, 5), verdict);
    QCOMPARE(sample->model()->index(1, 5).data(Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignCenter));
    // A sample is filed in the sample table only; the standard table keeps just the reference.
    QCOMPARE(MeasureWindow::rows(window.standard()), 1);
}

void tst_MdiChildRecords::verdictsKeepTheToleranceOfTheirMoment()
{
    MeasureWindow window;
    window.play("862 X 865");
    // The same gloss, 3 tenths above the reference, fails before this change and passes after it.
    // Nothing is settled in between, so the verdict has to be fixed when the reading is filed, not
    // when the table is brought up to date.
    Singleton::instance()->tolerance = 5;
    window.play("865");
    window.child->settle();
    QCOMPARE(MeasureWindow::column(window.sample(), 5), (QStringList{"", "不合格", "合格"}));
}

void tst_MdiChildRecords::referenceFollowsTheSelection()
{
    MeasureWindow window;
    window.play("862 905 871 X 870 872");
    window.child->settle();
    // One reference row for 87.1 and two samples.
    QCOMPARE(MeasureWindow::rows(window.sample()), 3);

    // The user picks the first standard row: 86.2 becomes the reference.
    window.standard()->setCurrentIndex(window.standard()->model()->index(0, 1));
    QTableView *sample = window.sample();
    // Checked without settle(): picking another reference has to drop the old samples at once, as
    // they were judged against 87.1.
    QCOMPARE(MeasureWindow::rows(sample), 1);
    // Any column of the row will do: the click was in column 1, yet the whole row is copied.
    // mid(0, 5) leaves out the verdict column, which the standard table lacks.
    QCOMPARE(MeasureWindow::row(sample, 0).mid(0, 5), MeasureWindow::row(window.standard(), 0));

    window.play("864 865");
    window.child->settle();
    QCOMPARE(MeasureWindow::column(sample, 0),
             (QStringList{"Gloss0000", "Sample0000", "Sample0001"}));
    // Only the new reference explains these verdicts: 86.4 is 2 tenths from 86.2 but 7 from 87.1,
    // where it would have failed.
    QCOMPARE(MeasureWindow::column(sample, 5), (QStringList{"", "合格", "不合格"}));
}

void tst_MdiChildRecords::sampleWithoutReferenceIsNotFiled_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("clearFirst");
    QTest::newRow("fresh window") << "X" << false;
    // Clearing keeps the last reference's gloss; it must not judge anything any more.
    QTest::newRow("after clearing") << "862 X 862" << true;
}

void tst_MdiChildRecords::sampleWithoutReferenceIsNotFiled()
{
    QFETCH(QString, before);
    QFETCH(bool, clearFirst);
    ScriptedPrompts prompts;
    MeasureWindow window;
    window.host.show();
    window.play(before);
    if (clearFirst) {
        prompts.answer(QMessageBox::Yes);
        window.button("pushButton_4")->click();
        QVERIFY(!window.session().readings().holdsReadings());
    }
    QCOMPARE(window.session().mode(), MeasuringMode::Sample);

    // Equal to the cleared reference, so a gloss wrongly kept for judging would pass this reading
    // and file it.
    window.read(862);
    window.child->settle();
    QCOMPARE(MeasureWindow::rows(window.sample()), 0);
    // The reading is not lost silently: its value is reported in the status bar.
    QVERIFY(window.host.statusBar()->currentMessage().contains("86.2"));

    // Sampling works again once a standard reading gives a reference. 901 is 1 tenth from 900 and
    // passes.
    window.play("S 900 X 901");
    window.child->settle();
    QCOMPARE(MeasureWindow::column(window.sample(), 0), (QStringList{"Std0000", "Sample0000"}));
    QCOMPARE(MeasureWindow::cell(window.sample(), 1, 5), "合格");
}

// A window without readings has nothing to lose: "新建" asks nothing and changes nothing.
void tst_MdiChildRecords::emptyStandardTableIsNotCleared()
{
    ScriptedPrompts prompts;
    MeasureWindow window;
    // Watches for clearing itself, since the absence of a question alone would not show that the
    // session was left untouched.
    QSignalSpy cleared(&window.session(), &MeasurementSession::cleared);
    window.button("pushButton_4")->click();
    QVERIFY(prompts.messages.isEmpty());
    QCOMPARE(cleared.size(), 0);
}

void tst_MdiChildRecords::clearingAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes") << int(QMessageBox::Yes);
    QTest::newRow("No") << int(QMessageBox::No);
}

void tst_MdiChildRecords::clearingAsks()
{
    QFETCH(int, answer);
    const bool yes = answer == QMessageBox::Yes;
    ScriptedPrompts prompts;
    prompts.answer(QMessageBox::StandardButton(answer));
    MeasureWindow window;
    window.play("862 905 S 870 X 871");
    window.button("pushButton_4")->click();

    QCOMPARE(prompts.messages.size(), 1);
    const MessageRequest &request = prompts.messages.first();
    QCOMPARE(request.parent, window.child);
    QCOMPARE(request.title, "确认");
    QCOMPARE(request.text, "确定要清除当前数据吗?");
    QCOMPARE(request.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(request.defaultButton, QMessageBox::NoButton);
    window.child->settle();
    // The script leaves three standard rows, two plain and one standard, and two sample rows, the
    // reference and one sample.
    QCOMPARE(MeasureWindow::rows(window.standard()), yes ? 0 : 3);
    QCOMPARE(MeasureWindow::rows(window.sample()), yes ? 0 : 2);
    // The answer does not touch the mode: the window still takes samples after either one.
    QCOMPARE(window.session().mode(), MeasuringMode::Sample);

    window.play("S 880 S 881");
    window.child->settle();
    const QStringList names = MeasureWindow::column(window.standard(), 0);
    // Only the last two names are compared, because after No they follow the three rows that were
    // kept. Yes restarts both counts, while No carries them on to Std0001 and Gloss0002.
    QCOMPARE(names.mid(names.size() - 2),
             yes ? (QStringList{"Std0000", "Gloss0000"}) : (QStringList{"Std0001", "Gloss0002"}));
}

void tst_MdiChildRecords::productInformation()
{
    MeasureWindow window;
    auto *instrument = window.child->findChild<QTableWidget *>("tableWidget_2");
    const auto shown = [instrument] {
        QStringList texts;
        for (int row = 0; row < instrument->rowCount(); ++row)
            texts << (instrument->item(row, 0) ? instrument->item(row, 0)->text() : QString());
        return texts;
    };
    QCOMPARE(shown(), (QStringList{"", "", "", ""}));
    window.session().setInstrument(InstrumentInfo::announced("VM-60", "A1B2C3", 60));
    QCOMPARE(shown(), (QStringList{"VM-60", "A1B2C3", "60°", "Gs"}));
    // A second announcement must replace each value of the first one.
    window.session().setInstrument(InstrumentInfo::announced("VM-20", "Z9", 20));
    QCOMPARE(shown(), (QStringList{"VM-20", "Z9", "20°", "Gs"}));
}

// Readings filed in one event-loop pass must leave what filing them one by one leaves.
void tst_MdiChildRecords::burstEndsAsSingleReadingsDo()
{
    MeasureWindow oneByOne;
    MeasureWindow burst;
    for (MeasureWindow *window : {&oneByOne, &burst}) {
        // Both windows get the same size and are really shown, since the scroll positions compared
        // below depend on the height of the view.
        window->host.resize(900, 700);
        window->host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window->host));
    }
    const QList<ushort> readings{862, 905, 871, 866, 880, 877, 869, 873, 890, 901,
                                 862, 905, 871, 866, 880, 877, 869, 873, 890, 901};
    for (ushort gloss : readings) {
        oneByOne.read(gloss);
        oneByOne.child->settle();
    }
    for (ushort gloss : readings)
        burst.read(gloss);
    // Read before the event loop has run: settling shows what the end of the pass would.
    burst.child->settle();
    QCOMPARE(MeasureWindow::row(burst.sample(), 0), MeasureWindow::row(oneByOne.sample(), 0));
    QCoreApplication::processEvents();

    for (MeasureWindow *window : {&oneByOne, &burst}) {
        window->button("pushButton_sample")->click();
        // 904 is 3 tenths above the last reading, 901, which is the reference in both windows, so
        // it must fail.
        window->read(904);
        QCoreApplication::processEvents();
    }
    QCOMPARE(MeasureWindow::rows(burst.standard()), MeasureWindow::rows(oneByOne.standard()));
    for (int row = 0; row < readings.size(); ++row)
        QCOMPARE(MeasureWindow::row(burst.standard(), row),
                 MeasureWindow::row(oneByOne.standard(), row));
    QCOMPARE(burst.standard()->currentIndex().row(), readings.size() - 1);
    // Guards against rows left selected by readings that the burst passed over.
    QCOMPARE(selectedCells(burst.standard()), selectedCells(oneByOne.standard()));
    QCOMPARE(burst.standard()->verticalScrollBar()->value(),
             oneByOne.standard()->verticalScrollBar()->value());
    // Without this, two tables too short to scroll would agree at 0 and prove nothing.
    QVERIFY(burst.standard()->verticalScrollBar()->value() > 0);
    for (int row = 0; row < 2; ++row)
        QCOMPARE(MeasureWindow::row(burst.sample(), row),
                 MeasureWindow::row(oneByOne.sample(), row));
    QCOMPARE(MeasureWindow::cell(burst.sample(), 1, 5), "不合格");
}

QTEST_MAIN(tst_MdiChildRecords)
#include "tst_mdichild_records.moc"
