// The archive in the running program: each measurement window a session, every way a reading
// arrives archived with its source, every ordinary way out ending the sessions cleanly, the
// archive being off shown, crash recovery at start, and the history from the File menu.

#include "archivefixture.h"

#include "../app/mainwindowprobe.h"
#include "app/mainwindow.h"
#include "archive/historydialog.h"
#include "archive/readingarchive.h"
#include "exchange/workbook.h"
#include "instrumentline.h"
#include "measure/mdichild.h"
#include "measure/measurementarea.h"
#include "scriptedprompts.h"
#include "testportlister.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <qcustomplot.h>

namespace {

// The program as its entry point builds it, on a given archive file, with an instrument on its
// port.
struct Station
{
    // No port of this machine is listed to the program.
    TestPortLister lister;
    InstrumentLine instrument;
    ReadingArchive archive;
    std::unique_ptr<MainWindow> window;
    bool connected = false;

    explicit Station(const QString &path) : archive(path), window(std::make_unique<MainWindow>())
    {
        window->show();
        window->useArchive(&archive);
        connected = instrument.connectTo(*window);
    }

    QList<MdiChild *> windows() const { return window->measurementArea().windows(); }

    // A reading of the instrument, filed by every window that takes the instrument's readings.
    [[nodiscard]] bool read(ushort gloss) { return connected && instrument.measure(gloss); }

    // What the program does after its event loop has returned.
    void exit() { window.reset(); }
};

QStringList viewTexts(QTableView *view)
{
    const QAbstractItemModel *model = view->model();
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column) {
            const QVariant cell = model->index(row, column).data();
            cells << (cell.isValid() ? cell.toString() : "-");
        }
        texts << cells.join('|');
    }
    return texts;
}

// Everything a window shows of its readings: both tables, the statistics, the chart's points.
QStringList shown(MdiChild *window)
{
    window->settle();
    QCoreApplication::processEvents();
    QStringList texts;
    for (const char *name : {"tableWidget", "tableWidget_3", "statisticsTable"})
        texts << name << viewTexts(window->findChild<QTableView *>(name));
    const auto *graph = qobject_cast<QCPGraph *>(
        window->findChild<QCustomPlot *>(QStringLiteral("widget"))->plottable(0));
    for (const QCPGraphData &point : *graph->data())
        texts << QStringLiteral("point %1 %2").arg(point.key).arg(point.value);
    return texts;
}

QCheckBox *receiveCheck(MdiChild *window)
{
    return window->findChild<QCheckBox *>(QStringLiteral("receiveCheck"));
}

} // namespace

class TestArchiveWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void eachWindowIsASession();
    void importAndDocumentKeepTheirSource();
    void ordinaryWaysOutEndSessionsCleanly_data();
    void ordinaryWaysOutEndSessionsCleanly();
    void archiveOffIsToldOnceAndShown();
    void archiveGoingOffDuringTheRunIsToldOnce();
    void recoveryOffersWhatACrashLeftOpen_data();
    void recoveryOffersWhatACrashLeftOpen();
    void historyOpensASessionInANewWindow();

private:
    QString archivePath() const { return dir->filePath(QStringLiteral("archive.sqlite")); }
    QStringList sessionLines();

    std::unique_ptr<QTemporaryDir> dir;
};

void TestArchiveWindow::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestArchiveWindow::cleanup()
{
    probe::settle();
    dir.reset();
}

// One line per session: ended, cleanly, standard rows, sample readings.
QStringList TestArchiveWindow::sessionLines()
{
    // A new reader for each call sees what has been committed by then. Tests therefore let pending
    // events run after a reading and before they ask.
    ArchiveReader reader(archivePath());
    // The end time is reduced to 0 or 1, so the lines do not depend on the clock. "1 1 3 0" is a
    // session that ended, cleanly, with three standard rows and no sample readings.
    return reader.column("SELECT (ended_at IS NOT NULL) || ' ' || clean_end || ' ' ||"
                         " standard_rows || ' ' || sample_readings FROM sessions ORDER BY id");
}

void TestArchiveWindow::eachWindowIsASession()
{
    ScriptedPrompts prompts;
    Station station(archivePath());
    QVERIFY(station.read(862));
    probe::entry(probe::fileMenu(*station.window), "&新建")->trigger();
    QCOMPARE(station.windows().size(), 2);
    QVERIFY(station.read(870));
    QVERIFY(station.read(871));
    QCoreApplication::processEvents();
    QCOMPARE(sessionLines(), QStringList({"0 0 3 0", "0 0 2 0"}));

    // "新建" in the first window, answered Yes: its session ends, its readings stay.
    prompts.answer(QMessageBox::Yes);
    station.windows().first()->findChild<QPushButton *>("pushButton_4")->click();
    QVERIFY(station.read(880));
    QCoreApplication::processEvents();
    QCOMPARE(sessionLines(), QStringList({"1 1 3 0", "0 0 3 0", "0 0 1 0"}));

    // The history keeps the ended check as the window showed it before it was cleared: the
    // last reading its reference. Clearing the rows once also dropped their selection, which
    // the window took for the user's choice of no reference and journaled into the old session.
    QString error;
    const std::optional<RestoredSession> ended = station.archive.restoreSession(1, &error);
    QVERIFY2(ended, qPrintable(error));
    QCOMPARE(ended->state.referenceRow, 2);
    QCOMPARE(ended->state.sample.size(), 1);
    QCOMPARE(ended->state.sample.first().text(GlossColumn), QString("87.1"));
}

void TestArchiveWindow::importAndDocumentKeepTheirSource()
{
    ScriptedPrompts prompts;
    Workbook book;
    const QStringList header = {"名称", "测量时间", "测量角度", "温度", "光泽度"};
    for (int column = 0; column < header.size(); ++column)
        book.write(1, column + 1, header.at(column));
    for (int row = 2; row <= 4; ++row) {
        book.write(row, 1, QStringLiteral("GM"));
        book.write(row, 2, QStringLiteral("2024/05/17 09:0%1:00").arg(row));
        book.write(row, 3, QStringLiteral("60°"));
        book.write(row, 4, 25.0);
        book.write(row, 5, QStringLiteral("86.%1").arg(row));
    }
    const QString workbook = dir->filePath("import.xlsx");
    QVERIFY(book.saveAs(workbook));
    const QString document = dir->filePath("saved.txt");
    const QString copy = dir->filePath("copy.txt");

    Station station(archivePath());
    prompts.answerFile(workbook);
    station.windows().first()->findChild<QPushButton *>("pushButton_5")->click();
    QCOMPARE(station.windows().first()->session().readings().standardRows().size(), 3);
    prompts.answerFile(document);
    probe::entry(probe::fileMenu(*station.window), "&另存为...")->trigger();
    // Saved by this window, the file is this window's: opening it shows that window. A copy
    // opens in a second one.
    QVERIFY(QFile::copy(document, copy));
    prompts.answerFile(copy);
    probe::entry(probe::fileMenu(*station.window), "&打开...")->trigger();
    QCOMPARE(station.windows().size(), 2);
    QVERIFY(prompts.messages.isEmpty());
    QCoreApplication::processEvents();

    // A document shown is not copied into the archive: opening it twice adds nothing.
    const QString imported = "SELECT session_id || ' ' || source || ' ' || gloss FROM readings"
                             " ORDER BY session_id, seq";
    const QStringList importRows{"1 1 862", "1 1 863", "1 1 864"};
    QCOMPARE(ArchiveReader(archivePath()).column(imported), importRows);
    probe::entry(probe::windowMenu(*station.window), "关闭")->trigger();
    probe::settle();
    prompts.answerFile(copy);
    probe::entry(probe::fileMenu(*station.window), "&打开...")->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(ArchiveReader(archivePath()).column(imported), importRows);

    // Changed, it becomes a session of its own, which names the file it began as.
    MdiChild *opened = station.windows().last();
    opened->session().editCell(ReadingTable::Standard, 0, GlossColumn, "86.9");
    QCoreApplication::processEvents();
    ArchiveReader reader(archivePath());
    QCOMPARE(reader.column(imported), importRows + QStringList({"2 2 862", "2 2 863", "2 2 864"}));
    QCOMPARE(reader.value("SELECT count(*) FROM events WHERE session_id = 2 AND kind = 2"),
             QString("1"));
    QCOMPARE(reader.value("SELECT source_name FROM sessions WHERE id = 2"), QString("copy.txt"));
}

void TestArchiveWindow::ordinaryWaysOutEndSessionsCleanly_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("File, Exit") << "exit";
    QTest::newRow("the window's close button, confirmed") << "close-button";
    QTest::newRow("closing the main window") << "main-window";
    QTest::newRow("closing a measurement window") << "window";
}

void TestArchiveWindow::ordinaryWaysOutEndSessionsCleanly()
{
    QFETCH(QString, way);
    ScriptedPrompts prompts;
    Station station(archivePath());
    probe::entry(probe::fileMenu(*station.window), "&新建")->trigger();
    QVERIFY(station.read(862));
    QVERIFY(station.read(870));
    QCoreApplication::processEvents();
    QCOMPARE(sessionLines(), QStringList({"0 0 2 0", "0 0 2 0"}));

    if (way == "window") {
        probe::subWindows(*station.window).first()->close();
        probe::settle();
        QCOMPARE(sessionLines(), QStringList({"1 1 2 0", "0 0 2 0"}));
        return;
    }
    if (way == "main-window") {
        QVERIFY(station.window->close());
    } else {
        // Both ask the application to quit, which needs its event loop running.
        QTimer::singleShot(0, station.window.get(), [&] {
            if (way == "exit") {
                probe::entry(probe::fileMenu(*station.window), "退出")->trigger();
            } else {
                prompts.answer(QMessageBox::Yes);
                station.windows().first()->findChild<QPushButton *>("pushButton_7")->click();
            }
        });
        // A quit that never comes fails here rather than hanging the suite.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        guard.start(10000);
        QCOMPARE(QCoreApplication::exec(), 0);
    }
    station.exit();
    QCOMPARE(sessionLines(), QStringList({"1 1 2 0", "1 1 2 0"}));
}

void TestArchiveWindow::archiveOffIsToldOnceAndShown()
{
    ScriptedPrompts prompts;
    QFile blocker(dir->filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    Station station(dir->filePath("blocker/archive.sqlite"));

    QCOMPARE(prompts.messages.size(), 1);
    QCOMPARE(prompts.messages.first().title, QString("存档不可用"));
    QCOMPARE(prompts.messages.first().icon, QMessageBox::Warning);
    QVERIFY(prompts.messages.first().text.contains(station.archive.problem()));
    auto *status = station.window->statusBar()->findChild<QLabel *>("archiveStatus");
    QVERIFY(status);
    QVERIFY(status->isVisible());
    QCOMPARE(status->text(), QString("存档已关闭"));
    QCOMPARE(status->toolTip(), station.archive.problem());
    QVERIFY(!probe::entry(probe::fileMenu(*station.window), "历史记录...")->isEnabled());

    // Measuring goes on in memory, without another word.
    QVERIFY(station.read(862));
    QCoreApplication::processEvents();
    QCOMPARE(station.windows().first()->session().readings().standardRows().size(), 1);
    QCOMPARE(prompts.messages.size(), 1);
}

void TestArchiveWindow::archiveGoingOffDuringTheRunIsToldOnce()
{
    ScriptedPrompts prompts;
    Station station(archivePath());
    QVERIFY(prompts.messages.isEmpty());
    QVERIFY(!station.window->statusBar()->findChild<QLabel *>("archiveStatus"));
    QVERIFY(freezeArchiveSize());
    for (int i = 0; i < 200 && station.archive.isOn(); ++i) {
        QVERIFY(station.read(ushort(800 + i)));
        QCoreApplication::processEvents();
    }
    QVERIFY(!station.archive.isOn());
    for (int i = 0; i < 5; ++i) {
        QVERIFY(station.read(900));
        QCoreApplication::processEvents();
    }
    QCOMPARE(prompts.messages.size(), 1);
    QCOMPARE(prompts.messages.first().title, QString("存档不可用"));
    QVERIFY(prompts.messages.first().text.contains("full"));
    QVERIFY(station.window->statusBar()->findChild<QLabel *>("archiveStatus")->isVisible());
}

void TestArchiveWindow::recoveryOffersWhatACrashLeftOpen_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TestArchiveWindow::recoveryOffersWhatACrashLeftOpen()
{
    QFETCH(bool, yes);
    QList<QStringList> before;
    {
        ScriptedPrompts prompts;
        Station crashed(archivePath());
        probe::entry(probe::fileMenu(*crashed.window), "&新建")->trigger();
        MdiChild *first = crashed.windows().first();
        QVERIFY(crashed.read(862));
        first->findChild<QPushButton *>("pushButton_sample")->click();
        QVERIFY(crashed.read(864));
        QVERIFY(crashed.read(870));
        first->settle();
        QAbstractItemModel *sample = first->findChild<QTableView *>("tableWidget_3")->model();
        QVERIFY(sample->setData(sample->index(1, 1), "edited 09:03:07"));
        QVERIFY(crashed.read(855));
        first->findChild<QPushButton *>("pushButton_standard")->click();
        QVERIFY(crashed.read(900));
        first->settle();
        first->findChild<QTableView *>("tableWidget")->selectRow(0);
        QCOMPARE(first->session().readings().referenceRow(), 0);
        for (MdiChild *window : crashed.windows())
            before << shown(window);
        QCoreApplication::processEvents();
    }
    // What a crash leaves: both sessions open, their instance gone.
    {
        ArchiveReader reader(archivePath());
        QSqlQuery crash(reader.db());
        QVERIFY(crash.exec(QStringLiteral("UPDATE sessions SET ended_at = NULL, clean_end = 0,"
                                          " owner = '%1'")
                               .arg(QUuid::createUuid().toString(QUuid::WithoutBraces))));
    }

    ScriptedPrompts prompts;
    prompts.answer(yes ? QMessageBox::Yes : QMessageBox::No);
    Station restarted(archivePath());
    QCOMPARE(prompts.messages.size(), 1);
    const MessageRequest &question = prompts.messages.first();
    QCOMPARE(question.parent, restarted.window.get());
    QCOMPARE(question.title, QString("恢复测量"));
    QCOMPARE(question.text, QString("上次运行未正常结束。是否恢复未关闭的测量窗口？"));
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);

    if (!yes) {
        QCOMPARE(restarted.windows().size(), 1);
        QCOMPARE(sessionLines(), QStringList({"1 0 2 3", "1 0 5 0"}));
        return;
    }
    const QList<MdiChild *> windows = restarted.windows();
    QCOMPARE(windows.size(), 3);
    QCOMPARE(shown(windows.at(1)), before.at(0));
    QCOMPARE(shown(windows.at(2)), before.at(1));
    QCOMPARE(windows.at(1)->session().mode(), MeasuringMode::Plain);
    // The checks go on where they stopped: the windows take the instrument's readings, and a
    // reading lands in the session each belongs to.
    for (MdiChild *window : windows) {
        QVERIFY(window->session().isReceiving());
        QVERIFY(receiveCheck(window)->isChecked());
    }
    QVERIFY(restarted.read(910));
    QCoreApplication::processEvents();
    QCOMPARE(sessionLines(), QStringList({"0 0 3 3", "0 0 6 0", "0 0 1 0"}));
    restarted.exit();
    QCOMPARE(sessionLines(), QStringList({"1 1 3 3", "1 1 6 0", "1 1 1 0"}));
}

// A session from the history is a check that is over: it shows in a window titled with its
// start, takes no reading of the instrument until "接收读数" is checked, and only then becomes a
// session of its own. It once took every reading at once, and grew into a new session of its
// old rows and the new one that the inspector never measured there.
void TestArchiveWindow::historyOpensASessionInANewWindow()
{
    ScriptedPrompts prompts;
    QStringList before;
    {
        Station first(archivePath());
        QVERIFY(first.read(862));
        QVERIFY(first.read(870));
        before = shown(first.windows().first());
    }
    Station station(archivePath());
    QList<QAction *> entries = probe::fileMenu(*station.window)->actions();
    const qsizetype history =
        entries.indexOf(probe::entry(probe::fileMenu(*station.window), "历史记录..."));
    QVERIFY(history > 0);
    QCOMPARE(entries.at(history - 1)->text(), QString("打印预览..."));
    QVERIFY(entries.at(history)->isEnabled());

    entries.at(history)->trigger();
    auto *dialog = station.window->findChild<HistoryDialog *>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    auto *view = dialog->findChild<QTableView *>("sessionView");
    QCOMPARE(view->model()->rowCount(), 1);
    view->selectRow(0);
    dialog->findChild<QPushButton *>("openButton")->click();
    QCOMPARE(station.windows().size(), 2);
    MdiChild *shownWindow = station.windows().at(1);
    QCOMPARE(shown(shownWindow), before);

    const qint64 startedAt = ArchiveReader(archivePath())
                                 .value("SELECT started_at FROM sessions WHERE id = 1")
                                 .toLongLong();
    const QString title =
        QDateTime::fromMSecsSinceEpoch(startedAt).toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    QCOMPARE(shownWindow->session().displayName(), title);
    const QList<QAction *> listed = probe::windowList(*station.window);
    QCOMPARE(listed.size(), 2);
    QCOMPARE(listed.at(1)->text(), QStringLiteral("&2 ") + title);
    QVERIFY(!shownWindow->session().isReceiving());
    QVERIFY(!receiveCheck(shownWindow)->isChecked());

    // Looking adds nothing, and a reading goes to the new window alone.
    QCoreApplication::processEvents();
    QCOMPARE(sessionLines(), QStringList({"1 1 2 0"}));
    QVERIFY(station.read(880));
    QCoreApplication::processEvents();
    QCOMPARE(sessionLines(), QStringList({"1 1 2 0", "0 0 1 0"}));
    QCOMPARE(shown(shownWindow), before);

    // Checked, the window measures on, as a session of its own.
    receiveCheck(shownWindow)->click();
    QVERIFY(shownWindow->session().isReceiving());
    QVERIFY(station.read(890));
    QCoreApplication::processEvents();
    QCOMPARE(sessionLines(), QStringList({"1 1 2 0", "0 0 2 0", "0 0 3 0"}));
}

QTEST_MAIN(TestArchiveWindow)
#include "tst_archivewindow.moc"
