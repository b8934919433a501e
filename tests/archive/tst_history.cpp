// The history of past checks: what the list shows, how it is filtered, and opening and deleting
// sessions from the dialog.

#include "archivefixture.h"

#include "archive/historydialog.h"
#include "archive/historymodel.h"
#include "archive/readingarchive.h"
#include "products/productlibrary.h"
#include "scriptedprompts.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The text carries no zone, so it is read as local time. The list writes its times in local time
// too, so the same literals serve as input and as expected cells in any time zone.
qint64 at(const QString &localTime)
{
    return QDateTime::fromString(localTime, QStringLiteral("yyyy/MM/dd hh:mm:ss"))
        .toMSecsSinceEpoch();
}

// Joins no cells: each column gives one entry, and a cell without a value becomes an empty string,
// so a comparison also checks that a cell is blank.
QStringList rowTexts(const QAbstractItemModel *model, int row)
{
    QStringList texts;
    // The width is asked of the model, because the product column appears only when some session
    // has a product. The expected lists grow with it.
    for (int column = 0; column < model->columnCount(); ++column)
        texts << model->index(row, column).data().toString();
    return texts;
}

} // namespace

// Every test runs on an archive newly filled by init(). The session ids are 1, 2 and 3 in the
// order written, and the list shows the newest first, so row 0 is session 3, row 1 is session 2
// and row 2 is session 1. The tests pick their rows by this.
class TestHistory : public QObject
{
    Q_OBJECT

private slots:
    // Test mode moves the standard locations to test folders, which keeps the run away from the
    // user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void listsEverySessionNewestFirst();
    void namesTheProductASessionWasJudgedWith();
    void passRateIsWrittenAsInTheStatistics_data();
    void passRateIsWrittenAsInTheStatistics();
    void filtersByTextAndDate_data();
    void filtersByTextAndDate();
    void dialogFiltersAsTheUserTypes();
    void openAsksForTheChosenSessions();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void openSessionCannotBeDeleted();

private:
    // Three sessions: two ended on given days with given instruments, the last still open.
    void fillArchive();

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ReadingArchive> archive;
    // Held for the whole test so that session 3 stays open. Destroying it earlier would end the
    // session and spoil the tests that need one without an end.
    std::unique_ptr<SessionJournal> openJournal;
};

// A failed check here makes Qt Test skip the test function, so the tests can take a working
// archive for granted.
void TestHistory::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    archive = std::make_unique<ReadingArchive>(dir->filePath(QStringLiteral("archive.sqlite")));
    QVERIFY(archive->isOn());
    fillArchive();
}

void TestHistory::cleanup()
{
    // Reverse order of creation: the journal writes into the archive, and the archive's file lies
    // in the directory, which is removed last.
    openJournal.reset();
    archive.reset();
    dir.reset();
}

void TestHistory::fillArchive()
{
    // Readings are written in tenths of a GU. In the first script S862 is the standard 86.2; the
    // samples 86.2, 86.3, 86.4, 86.1 and 86.0 lie within 0.2 of it and 88.0 does not, which gives
    // 5 of 6. The second serial number holds a quote, a percent sign and an underscore for the
    // filter tests.
    const struct
    {
        InstrumentInfo instrument;
        const char *script;
    } sessions[] = {
        {{"VG-60", "VM2024001", "60°", "Gs"}, "S862 X862 X863 X864 X861 X860 X880"},
        {{"VG-20", "A'B%_C", "20°", "Gs"}, "P500 P510"},
    };
    for (const auto &session : sessions) {
        // The journal lives for one pass of the loop, and its session is ended when it goes. That
        // is why sessions 1 and 2 have an end time and session 3 has none.
        SessionJournal journal(*archive);
        journal.instrumentChanged(session.instrument);
        JournaledWindow(&journal).play(session.script);
    }
    openJournal = std::make_unique<SessionJournal>(*archive);
    openJournal->instrumentChanged({"VG-60", "VM2024002", "60°", "Gs"});
    JournaledWindow(openJournal.get()).play("P700");
    // The sessions must be in the file before the updates below, which use a connection of their
    // own. An UPDATE that finds no row still succeeds, so the check on exec() would not notice a
    // missing session.
    archive->flush();

    ArchiveReader reader(archive->path());
    QSqlQuery dates(reader.db());
    // Fixed start times replace the moment of the test run, in the order of the ids: starts[0]
    // belongs to session 1.
    const qint64 starts[] = {at("2024/05/17 09:03:07"), at("2024/05/20 14:00:00"),
                             at("2024/06/01 08:30:00")};
    for (int id = 1; id <= 3; ++id) {
        // The CASE gives a new end only to a session that already has one. Session 3 keeps its
        // NULL and so stays open.
        dates.prepare("UPDATE sessions SET started_at = ?, ended_at = CASE WHEN ended_at IS NULL"
                      " THEN NULL ELSE ? END WHERE id = ?");
        dates.addBindValue(starts[id - 1]);
        // One hour after the start, in milliseconds: 14:00:00 becomes an end at 15:00:00.
        dates.addBindValue(starts[id - 1] + 3600 * 1000);
        dates.addBindValue(id);
        QVERIFY(dates.exec());
    }
}

void TestHistory::listsEverySessionNewestFirst()
{
    HistoryModel model(*archive);
    QStringList headers;
    for (int column = 0; column < model.columnCount(); ++column)
        headers << model.headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers,
             QStringList({"开始时间", "结束时间", "仪器", "序列号", "数据", "试样", "合格率"}));
    QCOMPARE(model.rowCount(), 3);
    // The open session has an empty end time. Its pass rate is empty as well, not 0.0%, since it
    // has no samples to judge.
    QCOMPARE(rowTexts(&model, 0),
             QStringList({"2024/06/01 08:30:00", "", "VG-60", "VM2024002", "1", "0", ""}));
    QCOMPARE(rowTexts(&model, 1), QStringList({"2024/05/20 14:00:00", "2024/05/20 15:00:00",
                                               "VG-20", "A'B%_C", "2", "0", ""}));
    // One standard, six samples of which five within 0.2 GU of 86.2.
    QCOMPARE(rowTexts(&model, 2), QStringList({"2024/05/17 09:03:07", "2024/05/17 10:03:07",
                                               "VG-60", "VM2024001", "1", "6", "83.3%"}));
}

void TestHistory::namesTheProductASessionWasJudgedWith()
{
    // The library works on the archive's own database file, so the session can refer to the
    // product saved here.
    ProductLibrary library(archive->path());
    Product product;
    product.name = QStringLiteral("涂层 C");
    product.rule = ToleranceRule{ToleranceKind::PlusMinus, 20, 20, std::nullopt};
    QString error;
    const std::optional<Product> saved = library.save(product, 1000, &error);
    QVERIFY2(saved, qPrintable(error));
    {
        SessionJournal journal(*archive);
        JournaledWindow window(&journal);
        // The plan goes into the readings first, then the journal is told, and only then are
        // readings played. The samples are thus judged and filed under the product.
        window.readings.setPlan(ProductRules::plan(*saved));
        journal.planChanged(window.readings);
        // X862 equals the standard, while X900 is 3.8 GU away and fails, so one of two samples
        // passes: 50.0%.
        window.play("S862 X862 X900");
    }
    HistoryModel model(*archive);
    // The station's own archive names no stations: the product's column follows the pass rate.
    QCOMPARE(model.columnCount(), int(HistoryModel::StationColumn) + 1);
    // With no station column, the product stands at the index that StationColumn names. Look it up
    // by the last column here, not by a fixed enum value.
    QCOMPARE(model.headerData(model.columnCount() - 1, Qt::Horizontal).toString(), QString("产品"));
    // Newest first: the product's session, then the three without one.
    QCOMPARE(rowTexts(&model, 0).mid(HistoryModel::SampleColumn),
             QStringList({"2", "50.0%", "涂层 C（第 1 版）"}));
    QCOMPARE(rowTexts(&model, 3).mid(HistoryModel::SampleColumn), QStringList({"6", "83.3%", ""}));
}

void TestHistory::passRateIsWrittenAsInTheStatistics_data()
{
    QTest::addColumn<qint64>("passes");
    QTest::addColumn<qint64>("judged");
    QTest::addColumn<QString>("text");
    // With nothing judged there is no rate, so the text is empty. Zero passes out of three is a
    // rate and reads 0.0%.
    QTest::newRow("none judged") << qint64(0) << qint64(0) << "";
    QTest::newRow("all") << qint64(4) << qint64(4) << "100.0%";
    QTest::newRow("none") << qint64(0) << qint64(3) << "0.0%";
    QTest::newRow("five of six") << qint64(5) << qint64(6) << "83.3%";
    // 1/16 is 6.25%, a tie that binary floating point holds exactly. Rounding half to even would
    // write 6.2%.
    QTest::newRow("half away from zero") << qint64(1) << qint64(16) << "6.3%";
    QTest::newRow("two of three") << qint64(2) << qint64(3) << "66.7%";
}

void TestHistory::passRateIsWrittenAsInTheStatistics()
{
    QFETCH(qint64, passes);
    QFETCH(qint64, judged);
    QFETCH(QString, text);
    QCOMPARE(passRateText(passes, judged), text);
}

void TestHistory::filtersByTextAndDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("serials");
    // A null QDate sets no bound on its side, and an empty text matches every session.
    QTest::newRow("everything") << "" << QDate() << QDate()
                                << QStringList({"VM2024002", "A'B%_C", "VM2024001"});
    QTest::newRow("model") << "VG-60" << QDate() << QDate()
                           << QStringList({"VM2024002", "VM2024001"});
    QTest::newRow("serial, any case")
        << "vm2024001" << QDate() << QDate() << QStringList({"VM2024001"});
    QTest::newRow("quote taken as typed") << "A'B" << QDate() << QDate() << QStringList({"A'B%_C"});
    // As a LIKE pattern "%_" would match any text of at least one character, and so all three
    // sessions.
    QTest::newRow("percent taken as typed")
        << "%_" << QDate() << QDate() << QStringList({"A'B%_C"});
    // As a wildcard the underscore would match the "2" in both VM serial numbers.
    QTest::newRow("underscore is no wildcard") << "VM_" << QDate() << QDate() << QStringList();
    QTest::newRow("nothing matches") << "XYZ" << QDate() << QDate() << QStringList();
    // The session began at 14:00 on that day, so the upper bound has to reach to the end of the
    // day, not to its midnight start.
    QTest::newRow("one day, both ends included")
        << "" << QDate(2024, 5, 20) << QDate(2024, 5, 20) << QStringList({"A'B%_C"});
    QTest::newRow("May") << "" << QDate(2024, 5, 1) << QDate(2024, 5, 31)
                         << QStringList({"A'B%_C", "VM2024001"});
    QTest::newRow("May and a model")
        << "VG-60" << QDate(2024, 5, 1) << QDate(2024, 5, 31) << QStringList({"VM2024001"});
}

void TestHistory::filtersByTextAndDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, serials);
    HistoryModel model(*archive);
    model.setFilter(SessionFilter{text, from, to});
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown << model.index(row, HistoryModel::SerialColumn).data().toString();
    QCOMPARE(shown, serials);
    // A failed query could leave an empty list too, which would pass the cases that expect no
    // rows.
    QVERIFY(model.errorString().isEmpty());
}

void TestHistory::dialogFiltersAsTheUserTypes()
{
    HistoryDialog dialog(*archive, nullptr);
    QCOMPARE(dialog.windowTitle(), QString("历史记录"));
    auto *view = dialog.findChild<QTableView *>("sessionView");
    QCOMPARE(view->model()->rowCount(), 3);
    QTest::keyClicks(dialog.findChild<QLineEdit *>("filterEdit"), "VG-20");
    QCOMPARE(view->model()->rowCount(), 1);
    dialog.findChild<QLineEdit *>("filterEdit")->clear();
    // The dates alone change nothing while the box is unchecked: all three rows stay. Once it is
    // checked, the session of 17 May falls out before the lower bound and two remain.
    dialog.findChild<QDateEdit *>("fromDate")->setDate(QDate(2024, 5, 18));
    dialog.findChild<QDateEdit *>("toDate")->setDate(QDate(2024, 6, 30));
    QCOMPARE(view->model()->rowCount(), 3);
    dialog.findChild<QCheckBox *>("dateCheck")->click();
    QCOMPARE(view->model()->rowCount(), 2);
    dialog.findChild<QCheckBox *>("dateCheck")->click();
    QCOMPARE(view->model()->rowCount(), 3);
}

void TestHistory::openAsksForTheChosenSessions()
{
    HistoryDialog dialog(*archive, nullptr);
    // Shown so that the later check that the dialog is no longer visible means something.
    dialog.show();
    auto *view = dialog.findChild<QTableView *>("sessionView");
    auto *open = dialog.findChild<QPushButton *>("openButton");
    QVERIFY(!open->isEnabled());
    QSignalSpy restored(&dialog, &HistoryDialog::sessionRestored);
    // Row 2 is chosen before row 0 on purpose: the sessions must come back as 3, 1, in the order
    // of the list and not of the selection.
    view->selectionModel()->select(view->model()->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->selectionModel()->select(view->model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QVERIFY(open->isEnabled());
    open->click();
    // Read back, in the order listed, as the window shows them.
    QList<qint64> ids;
    for (const QList<QVariant> &arguments : std::as_const(restored))
        ids << arguments.first().value<RestoredSession>().summary.id;
    QCOMPARE(ids, QList<qint64>({3, 1}));
    QCOMPARE(restored.first().first().value<RestoredSession>().state.standard.size(), 1);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestHistory::deleteAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("left");
    QTest::newRow("yes") << int(QMessageBox::Yes) << 2;
    QTest::newRow("no") << int(QMessageBox::No) << 3;
}

void TestHistory::deleteAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(int, left);
    ScriptedPrompts prompts;
    // The answer has to be queued before the click, because the question is asked and answered
    // while the click is handled.
    prompts.answer(QMessageBox::StandardButton(answer));
    HistoryDialog dialog(*archive, nullptr);
    auto *view = dialog.findChild<QTableView *>("sessionView");
    view->selectRow(2);
    dialog.findChild<QPushButton *>("deleteButton")->click();

    QCOMPARE(prompts.messages.size(), 1);
    QCOMPARE(prompts.messages.first().text, QString("确定要删除所选记录吗?"));
    QCOMPARE(prompts.messages.first().buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(view->model()->rowCount(), left);
    ArchiveReader reader(archive->path());
    // The readings go with their session.
    QCOMPARE(reader.value("SELECT count(*) FROM readings WHERE session_id = 1"),
             answer == QMessageBox::Yes ? QString("0") : QString("7"));
}

void TestHistory::openSessionCannotBeDeleted()
{
    HistoryDialog dialog(*archive, nullptr);
    auto *view = dialog.findChild<QTableView *>("sessionView");
    auto *remove = dialog.findChild<QPushButton *>("deleteButton");
    view->selectRow(1);
    QVERIFY(remove->isEnabled());
    // Adding the open session to an ended one disables deleting for the whole selection, rather
    // than leaving the open one out.
    view->selectionModel()->select(view->model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QVERIFY(!remove->isEnabled());
    dialog.findChild<QPushButton *>("closeButton")->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
