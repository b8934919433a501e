// Measurement windows checking a product of a real library: the product panel, the specimen
// table, the statistics and the status of a reading at the wrong geometry.
#include "../measure/measurewindow.h"
#include "archive/readingarchive.h"
#include "archive/serversettings.h"
#include "measure/measurementarea.h"
#include "measure/specimentablemodel.h"
#include "measure/statisticsmodel.h"
#include "params/singleton.h"
#include "products/productlibrary.h"
#include "products/productscontroller.h"
#include "scriptedprompts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Builds a product judged against a nominal value. Gloss values are in tenths of a GU, so 850 is
// 85.0 GU. Without a spread limit the spread of a specimen is not judged, and the angle is 60°
// unless given.
Product product(const QString &name, int nominal, ToleranceRule rule, int readings,
                std::optional<int> spreadLimit = std::nullopt, int angle = 60)
{
    Product made;
    made.name = name;
    made.angle = angle;
    made.target = TargetKind::Nominal;
    made.nominal = nominal;
    made.rule = rule;
    made.readingsPerSpecimen = readings;
    made.spreadLimit = spreadLimit;
    return made;
}

// A main window over a measurement area whose windows get their panels from a controller on
// a library of three products: "Panel" (85.0 GU, −2.0 / +3.0 GU warning 0.5 GU, three readings,
// spread 1.0 GU), "Sheen" (30.0 GU nominal, range 28.0–32.0 GU, one reading) and "Mirror"
// (at 20°).
struct ProductWindow
{
    // The order of the members matters. The directory comes first, since the archive's path lies
    // in it, and is removed last. The controller comes after the area it refers to and is
    // destroyed before it.
    QTemporaryDir dir;
    ReadingArchive archive{dir.filePath("archive.sqlite")};
    MeasurementArea area;
    QMainWindow host;
    ProductsController controller{area};
    MdiChild *child = nullptr;

    ProductWindow()
    {
        ProductLibrary library(archive.path());
        QString error;
        // For Panel, 20 and 30 are distances from 850, so 830 to 880 passes, and the warning band
        // of 5 starts inside those limits. For Sheen, 280 and 320 are the limits themselves.
        const QList<Product> products{
            product("Panel", 850, {ToleranceKind::Asymmetric, 20, 30, 5}, 3, 10),
            product("Sheen", 300, {ToleranceKind::Range, 280, 320, {}}, 1),
            product("Mirror", 900, {ToleranceKind::PlusMinus, 20, 20, {}}, 1, {}, 20)};
        // QVERIFY would only return from the constructor and let the test go on with an empty
        // library, so a failure ends the program.
        if (!library.saveAll(products, 0, &error))
            qFatal("%s", qPrintable(error));
        host.setCentralWidget(area.area());
        host.resize(1280, 900);
        // Called once the products are saved, so the list the controller reads already has them.
        controller.useArchive(&archive);
        child = area.addWindow(true);
        // The checks on isVisible() need a window that is really shown.
        host.show();
    }

    MeasurementSession &session() const { return child->session(); }
    template <typename T> T *find(const char *name) const { return child->findChild<T *>(name); }
    QComboBox *selector() const { return find<QComboBox>("productBox"); }
    QTableView *specimens() const { return find<QTableView>("specimenTable"); }
    QTableView *samples() const { return find<QTableView>("tableWidget_3"); }
    QTableView *statistics() const { return find<QTableView>("statisticsTable"); }

    // Sets the index in code, which works on a disabled selector as well;
    // productStaysWhileSamplesAreHeld() relies on that. findText() wants the whole text here, so
    // "Panel" does not find "Panel 副本". A failed QVERIFY returns from this function only, not from
    // the test.
    void choose(const QString &name) const
    {
        const int index = selector()->findText(name);
        QVERIFY(index >= 0);
        selector()->setCurrentIndex(index);
    }
    void sampleMode() const { find<QPushButton>("pushButton_sample")->click(); }
    // Files the readings straight into the session, with no instrument involved. The tables are
    // compared only after settle() and a pass of the event loop, once for the whole batch.
    void read(std::initializer_list<ushort> glosses, const QString &angle = "60°") const
    {
        for (ushort gloss : glosses)
            session().file(IncomingReading{"2024/05/17 09:03:07", angle, 25, gloss,
                                           ReadingSource::Instrument});
        child->settle();
        QCoreApplication::processEvents();
    }
    QString statistic(int row) const { return MeasureWindow::cell(statistics(), row, 2); }
};

} // namespace

// Each test builds its own ProductWindow on a new temporary directory, so no products pass from
// one to another. The stored settings are what they share, and cleanup() resets those.
class tst_ProductWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings().clear();
    }
    // Runs after each test and each data row, failed ones included. serverAwayLeavesTheLastCopy()
    // stores a server that cannot be reached, and this keeps it from the tests that follow.
    void cleanup()
    {
        QSettings().clear();
        Singleton::release();
    }

    // Both limits belong to the pass range: 280 and 320 pass, while one tenth of a GU outside, 279
    // or 321, fails. The casts are needed because the type of each value must match its column.
    void windowJudgesByTheChosenProduct_data()
    {
        QTest::addColumn<ushort>("gloss");
        QTest::addColumn<QString>("result");
        QTest::newRow("lowest limit") << ushort(280) << "合格";
        QTest::newRow("below") << ushort(279) << "不合格";
        QTest::newRow("highest limit") << ushort(320) << "合格";
        QTest::newRow("above") << ushort(321) << "不合格";
    }
    void windowJudgesByTheChosenProduct()
    {
        QFETCH(ushort, gloss);
        QFETCH(QString, result);
        ProductWindow window;
        QCOMPARE(window.selector()->itemText(0), "无");
        // The entry for no product and the three of the library.
        QCOMPARE(window.selector()->count(), 4);
        window.choose("Sheen");
        QCOMPARE(window.session().plan()->productName, "Sheen");
        window.sampleMode();
        // The nominal target stands where the reference would: no standard reading is needed.
        window.read({gloss});
        // Row 0 is the nominal value, so the first reading is in row 1.
        QCOMPARE(MeasureWindow::row(window.samples(), 0).mid(0, 1), QStringList{"标称值"});
        QCOMPARE(MeasureWindow::cell(window.samples(), 1, ResultColumn), result);
        // Sheen takes one reading per specimen, so a single reading fills the specimen and brings
        // its verdict.
        QCOMPARE(MeasureWindow::row(window.specimens(), 0).last(), result);
        QVERIFY(window.specimens()->isVisible());
    }

    // Follows Panel's specimens of three readings through pass, excess spread, warning and fail.
    // The numbers are chosen so that each result occurs once.
    void specimensOfThreeWithTheirSpread()
    {
        ProductWindow window;
        window.choose("Panel");
        window.sampleMode();
        // The first three readings make a full specimen: 850, 852 and 851 average 851, shown as
        // 85.1, with a spread of 0.2. The last two open the next one: their mean of 852.5 is shown
        // as 85.3, and their spread of 15 is over the limit of 10.
        window.read({850, 852, 851, 845, 860});
        const QStringList headings{"试样编号", "读数 1", "读数 2", "读数 3",
                                   "平均值",   "极差",   "结果"};
        for (int column = 0; column < headings.size(); ++column)
            QCOMPARE(window.specimens()->model()->headerData(column, Qt::Horizontal).toString(),
                     headings.at(column));
        QCOMPARE(MeasureWindow::row(window.specimens(), 0),
                 (QStringList{"", "85.0", "85.2", "85.1", "85.1", "0.2", "合格"}));
        // The open specimen fills up; its spread shows before its verdict does.
        QCOMPARE(MeasureWindow::row(window.specimens(), 1),
                 (QStringList{"", "84.5", "86.0", "", "85.3", "1.5", "离散过大"}));
        // 850 fills the open specimen: the mean is 851.67, shown as 85.2, so it passes with its
        // spread of 1.5 still noted. Three readings of 876 lie within the limit of 880 but past
        // 875, where the warning starts. Three of 900 are over the limit and fail.
        window.read({850, 876, 876, 876, 900, 900, 900});
        QCOMPARE(MeasureWindow::column(window.specimens(), 6),
                 (QStringList{"合格", "合格，离散过大", "警告", "不合格"}));
        QCOMPARE(MeasureWindow::cell(window.specimens(), 1, 4), "85.2");

        // A product adds three rows after the usual statistics: the specimens, the warnings and
        // the spreads exceeded.
        QCOMPARE(MeasureWindow::rows(window.statistics()), StatisticsRowCount + 3);
        QCOMPARE(MeasureWindow::cell(window.statistics(), StatisticsModel::SpecimenCountRow, 0),
                 "试样数");
        // The count is of readings, four specimens of three, while pass and fail count specimens.
        // The warning and the excess spread both count as passed, so 3 of 4 gives 75.0%.
        QCOMPARE(window.statistic(CountRow), "12");
        QCOMPARE(window.statistic(PassRow), "3");
        QCOMPARE(window.statistic(FailRow), "1");
        QCOMPARE(window.statistic(PassRateRow), "75.0%");
        QCOMPARE(window.statistic(StatisticsModel::SpecimenCountRow), "4");
        QCOMPARE(window.statistic(StatisticsModel::WarningCountRow), "1");
        QCOMPARE(window.statistic(StatisticsModel::SpreadExceededRow), "1");
    }

    // The number typed goes to the next specimen and counts up when that one is full, unless
    // counting is switched off.
    void sampleNumberFromTheField()
    {
        ProductWindow window;
        window.choose("Panel");
        window.sampleMode();
        auto *field = window.find<QLineEdit>("sampleNumberEdit");
        QCOMPARE(field->accessibleName(), "试样编号");
        // Were Enter left to the window, it would press its default button.
        window.find<QPushButton>("pushButton_2")->setDefault(true);
        // Both spies are set before the key press: one would see the default button start a
        // measurement, the other the window closing.
        QSignalSpy measured(window.child, &MdiChild::measureRequested);
        QSignalSpy finished(window.child, &QDialog::finished);
        field->setFocus();
        QTest::keyClicks(field, "P-0099");
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(window.session().sampleNumber(), "P-0099");
        QCOMPARE(measured.count(), 0);
        QCOMPARE(finished.count(), 0);
        QVERIFY(window.child->isVisible());

        window.read({850, 851, 852});
        QCOMPARE(MeasureWindow::cell(window.specimens(), 0, 0), "P-0099");
        // Counting up keeps the leading zeros: P-0099 becomes P-0100.
        QCOMPARE(field->text(), "P-0100");
        // The specimen still takes P-0100, the number already in the field. Only the step to the
        // next number is left out.
        window.find<QCheckBox>("countUpBox")->setChecked(false);
        window.read({850, 851, 852});
        QCOMPARE(MeasureWindow::column(window.specimens(), 0), (QStringList{"P-0099", "P-0100"}));
        QCOMPARE(field->text(), "P-0100");
    }

    // Undo works back through the open specimen and stops at the last full one, whose verdict
    // stands.
    void undoTakesTheOpenSpecimensLastReading()
    {
        ProductWindow window;
        window.choose("Panel");
        window.sampleMode();
        auto *undo = window.find<QPushButton>("undoReadingButton");
        QVERIFY(!undo->isEnabled());
        window.read({850, 852, 851, 845, 860});
        // Row 0 is the nominal value, so row 4 is the fourth reading, 845, the first of the open
        // specimen. Its name is kept to compare with the one given after the undo.
        const QString fourthName = MeasureWindow::cell(window.samples(), 4, NameColumn);
        QVERIFY(undo->isEnabled());
        undo->click();
        window.child->settle();
        QCoreApplication::processEvents();
        // The nominal value and four readings are left: 860 is gone. With 845 alone the spread is
        // 0.0 and there is no verdict yet.
        QCOMPARE(MeasureWindow::rows(window.samples()), 5);
        QCOMPARE(MeasureWindow::row(window.specimens(), 1),
                 (QStringList{"", "84.5", "", "", "84.5", "0.0", ""}));
        undo->click();
        window.child->settle();
        QCoreApplication::processEvents();
        // Taking 845 as well removes the open specimen's row. Only the full specimen remains, and
        // undo is disabled.
        QCOMPARE(MeasureWindow::rows(window.specimens()), 1);
        QVERIFY(!undo->isEnabled());
        // The name is given again to the next reading.
        window.read({853});
        QCOMPARE(MeasureWindow::rows(window.samples()), 5);
        QCOMPARE(MeasureWindow::cell(window.samples(), 4, NameColumn), fourthName);
        QCOMPARE(MeasureWindow::cell(window.samples(), 4, GlossColumn), "85.3");
    }

    // The same gloss is sent at two angles. At 60° only the nominal row stays in the table and the
    // status bar gives the reason; at Mirror's own 20° the reading is added.
    void readingAtAnotherGeometryIsRefusedWithTheReason()
    {
        ProductWindow window;
        window.choose("Mirror");
        window.sampleMode();
        window.read({900}, "60°");
        QCOMPARE(MeasureWindow::rows(window.samples()), 1);
        QCOMPARE(window.host.statusBar()->currentMessage(),
                 "读数角度 60° 与产品“Mirror”的 20° 不符，未记录");
        window.read({900}, "20°");
        QCOMPARE(MeasureWindow::rows(window.samples()), 2);
    }

    // The bounds themselves give no hint: 700 and 100 stay quiet, 701 and 99 do not.
    void geometryHint_data()
    {
        QTest::addColumn<ushort>("gloss");
        QTest::addColumn<QString>("hint");
        QTest::newRow("high gloss") << ushort(701) << "读数高于 70 GU：ISO 2813 建议改用 20° 测量";
        QTest::newRow("70 GU") << ushort(700) << "";
        QTest::newRow("10 GU") << ushort(100) << "";
        QTest::newRow("matt") << ushort(99) << "读数低于 10 GU：ISO 2813 建议改用 85° 测量";
    }
    void geometryHint()
    {
        QFETCH(ushort, gloss);
        QFETCH(QString, hint);
        ProductWindow window;
        window.choose("Sheen");
        window.sampleMode();
        ScriptedPrompts prompts;
        window.read({gloss});
        auto *label = window.find<QLabel>("geometryHint");
        QCOMPARE(label->isVisible(), !hint.isEmpty());
        if (!hint.isEmpty())
            QCOMPARE(label->text(), hint);
        // The hint is a label in the window and never a message box, which would hold up the next
        // reading.
        QVERIFY(prompts.messages.isEmpty());
        // 30.0 GU lies between the bounds, so the hint goes away with the next ordinary reading.
        window.read({300});
        QVERIFY(!label->isVisible());
    }

    // The samples held were judged by one product, so another cannot be chosen until the session
    // is cleared.
    void productStaysWhileSamplesAreHeld()
    {
        ProductWindow window;
        window.choose("Sheen");
        window.sampleMode();
        window.read({300});
        QVERIFY(!window.selector()->isEnabled());
        QVERIFY(!window.selector()->toolTip().isEmpty());
        // Setting the index in code gets past the disabled selector, so the window must itself
        // keep the plan and set the selector back to Sheen.
        window.choose("Panel");
        QCOMPARE(window.session().plan()->productName, "Sheen");
        QCOMPARE(window.selector()->currentText(), "Sheen");
        window.session().clear();
        QCoreApplication::processEvents();
        QVERIFY(window.selector()->isEnabled());
        window.choose("Panel");
        QCOMPARE(window.session().plan()->productName, "Panel");
    }

    // With "无" the window is today's, the selector apart: the same rows and statistics as a
    // window without products, and nothing else of the panel.
    void noneLeavesTheWindowAsItWas()
    {
        ProductWindow window;
        MeasureWindow plain;
        plain.host.show();
        // Choosing Panel first brings up the rest of the panel, so this checks that it is put away
        // again, not merely that it starts hidden.
        window.choose("Panel");
        window.choose("无");
        QVERIFY(!window.session().plan());
        for (const char *name : {"sampleNumberEdit", "countUpBox", "undoReadingButton",
                                 "geometryHint", "planLabel", "specimenTable"})
            QVERIFY2(!window.find<QWidget>(name)->isVisible(), name);
        QVERIFY(window.selector()->isVisible());
        // Both windows get the same readings. Without a product there is no nominal value, so a
        // standard reading comes first, then three samples.
        for (MdiChild *each : {window.child, plain.child}) {
            each->findChild<QPushButton *>("pushButton_standard")->click();
            each->session().file(
                {"2024/05/17 09:03:07", "60°", 25, 862, ReadingSource::Instrument});
            each->findChild<QPushButton *>("pushButton_sample")->click();
            for (ushort gloss : {862, 865, 880})
                each->session().file(
                    {"2024/05/17 09:03:07", "60°", 25, gloss, ReadingSource::Instrument});
            each->settle();
        }
        QCoreApplication::processEvents();
        // Four rows: the standard and the three samples.
        for (int row = 0; row < 4; ++row)
            QCOMPARE(MeasureWindow::row(window.samples(), row),
                     MeasureWindow::row(plain.sample(), row));
        // The three rows a product adds to the statistics must be gone.
        QCOMPARE(MeasureWindow::rows(window.statistics()), StatisticsRowCount);
        for (int row = 0; row < StatisticsRowCount; ++row)
            QCOMPARE(MeasureWindow::row(window.statistics(), row),
                     MeasureWindow::row(plain.statistics(), row));
    }

    void selectorFollowsTheLibraryAndKeepsTheSessionsVersion()
    {
        ProductWindow window;
        window.choose("Panel");
        // A copy, because it is compared with the session's plan once the library has moved on.
        const InspectionPlan judgedWith = *window.session().plan();
        ProductLibrary library(window.archive.path());
        QString error;
        Product edited = *library.version(judgedWith.productId, 1, &error);
        // Saving the wider band makes version 2 and leaves version 1 as the session knows it.
        edited.rule.above = 40;
        QVERIFY(library.save(edited, 1, &error));
        Product added = product("Added", 500, {ToleranceKind::PlusMinus, 5, 5, {}}, 1);
        QVERIFY(library.save(added, 1, &error));
        // The library was changed behind the controller's back, through another ProductLibrary on
        // the same file, so the controller has to be told.
        window.controller.reloadChoices();
        QVERIFY(window.selector()->findText("Added") > 0);
        // The session's version is no longer the library's, and is shown as the session's.
        QCOMPARE(window.selector()->currentText(), "Panel（第 1 版）");
        // Reloading the choices must not change the limits that the session judges by.
        QCOMPARE(*window.session().plan(), judgedWith);

        // A session restored with the old plan, in a window that never had Panel chosen, must show
        // the old version in the same way.
        ReadingsState restored;
        restored.plan = judgedWith;
        MdiChild *other = window.area.addWindow(false);
        other->session().restore(restored);
        auto *otherSelector = other->findChild<QComboBox *>("productBox");
        QCOMPARE(otherSelector->currentText(), "Panel（第 1 版）");
        QVERIFY(other->findChild<QLabel *>("planLabel")->text().startsWith("第 1 版，60°"));
        // "Panel" without a version is the library's current one. Choosing it moves the session to
        // version 2, and the entry for version 1, now held by nothing in this window, goes away.
        otherSelector->setCurrentIndex(otherSelector->findText("Panel"));
        QCOMPARE(other->session().plan()->productVersion, 2);
        QCOMPARE(otherSelector->findText("Panel（第 1 版）"), -1);
    }

    // A product retired and one copied in 产品库 reach the window's selector once it closes.
    void libraryEditsReachTheWindows()
    {
        ProductWindow window;
        ScriptedPrompts prompts;
        // Set in advance, since the question comes while the timer's function is running.
        prompts.answer(QMessageBox::Yes);
        bool edited = false;
        // Set before the trigger, which returns only when the dialog closes. The function runs in
        // the dialog's event loop, edits the library there and closes it.
        QTimer::singleShot(0, &window.host, [&] {
            auto *dialog = window.host.findChild<QDialog *>("ProductLibraryDialog");
            QVERIFY(dialog);
            auto *table = dialog->findChild<QTableView *>("productTable");
            // Looks a row up by its name each time, since retiring a product may change the rows
            // below it.
            const auto select = [table](const QString &name) {
                for (int row = 0; row < table->model()->rowCount(); ++row) {
                    if (table->model()->index(row, 0).data().toString() == name)
                        table->selectRow(row);
                }
            };
            select("Sheen");
            dialog->findChild<QPushButton *>("retireButton")->click();
            select("Panel");
            dialog->findChild<QPushButton *>("copyButton")->click();
            edited = true;
            // Ends the dialog and so lets trigger() return. The selector is checked only after
            // that.
            dialog->reject();
        });
        window.controller.libraryAction()->trigger();
        // A failed check in the function above returns only from that function; this makes the
        // test itself fail if the edits were not reached.
        QVERIFY(edited);
        QCOMPARE(window.selector()->findText("Sheen"), -1);
        QVERIFY(window.selector()->findText("Panel 副本") > 0);
        // Still four: Sheen has left the list and the copy of Panel has joined it.
        QCOMPARE(window.selector()->count(), 4);
    }

    void serverAwayLeavesTheLastCopy()
    {
        ServerSettings away;
        away.useServer = true;
        away.host = "127.0.0.1";
        away.port = 1;
        // Stored before the window is built, because its constructor hands the archive to the
        // controller, which asks the chosen server then.
        away.store();
        ProductWindow window;
        auto *note = window.find<QLabel>("libraryNote");
        // The note appears once the query has failed, so waiting for it also means the fallback to
        // the file is done.
        QTRY_VERIFY_WITH_TIMEOUT(note->isVisible(), 15000);
        QVERIFY(!note->toolTip().isEmpty());
        // The three products come from the station's own file and can still be chosen, as the next
        // lines check.
        QCOMPARE(window.selector()->count(), 4);
        window.choose("Panel");
        QCOMPARE(window.session().plan()->productName, "Panel");
    }
};

QTEST_MAIN(tst_ProductWindow)
#include "tst_productwindow.moc"
