// "校准记录": the log's entries as the window lists them, the filter by instrument and days,
// the export to a workbook, and the window opened from the Tools menu on the archive's log.
#include "calibrationstation.h"

#include "../app/mainwindowprobe.h"
#include "calibration/calibrationlog.h"
#include "calibration/calibrationlogdialog.h"
#include "calibration/calibrationlogmodel.h"
#include "calibration/servercalibrationlog.h"
#include "exchange/workbook.h"
#include "scriptedprompts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a local time in December 2026. The model shows local times as well, so at(2, 9) reads
// "2026/12/02 09:00:00" in whatever time zone the test runs.
qint64 at(int day, int hour)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, 0)).toMSecsSinceEpoch();
}

// Leaves the kind at its default, which the model lists as a standardisation, and sets no tile or
// readings, so those cells stay empty.
CalibrationEntry standardisation(const QString &serial, qint64 when, bool succeeded)
{
    CalibrationEntry entry;
    entry.at = when;
    entry.instrument = InstrumentInfo::announced("GM-268", serial, 60);
    entry.succeeded = succeeded;
    entry.operatorName = "王工";
    return entry;
}

// Starts from a failed standardisation of the same instrument and turns it into a check. The
// numbers agree with each other: 940, 936 and 938 average 938, that is 93.8, which is 1.3 above
// the certified 92.5.
CalibrationEntry check(const QString &serial, qint64 when)
{
    CalibrationEntry entry = standardisation(serial, when, false);
    entry.kind = CalibrationKind::Check;
    entry.tile = CheckTile{"T-01", 60, 925, "CAL-1", QDate(2027, 6, 30), 10};
    entry.readings = {940, 936, 938};
    entry.mean = 93.8;
    entry.deviation = 1.3;
    return entry;
}

// Three days of two instruments: GM0042 standardised on the 1st, failed a check on the 2nd,
// failed a standardisation on the 3rd; GM0077 standardised on the 2nd.
QList<CalibrationEntry> fixture()
{
    // The order matters: the tests below take entries by position and expect them listed by rising
    // time. The last two are only an hour apart but on different days, which is what tests the day
    // limits of the filter.
    return {standardisation("GM0042", at(1, 8), true), check("GM0042", at(2, 9)),
            standardisation("GM0077", at(2, 23), true), standardisation("GM0042", at(3, 0), false)};
}

// Joins the cells of each row with bars, so a whole table compares as a list of strings; the
// station cell appears only while the model has that column.
QStringList listed(const CalibrationLogModel &model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells << model.cellText(row, column);
        rows << cells.join('|');
    }
    return rows;
}

} // namespace

// The same four fixture entries go first through the bare model, where filter and columns are
// compared as text, and then through the dialog, whose fields are found by object name and
// operated as a user would. Message boxes and file dialogs are answered by ScriptedPrompts, which
// also keeps the messages for the tests to read. The last case uses no fixture: a station logs a
// standardisation itself and the window is opened from its menu.
class TestCalibrationLogWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void filter_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("times");

        // A null date leaves that side of the range open, as an empty serial stands for all
        // instruments.
        const QDate none;
        QTest::newRow("everything")
            << "" << none << none << QStringList{"01 08", "02 09", "02 23", "03 00"};
        QTest::newRow("one instrument")
            << "GM0042" << none << none << QStringList{"01 08", "02 09", "03 00"};
        // The last day counts in full: 23:00 on the 2nd is listed, while midnight of the 3rd is
        // already outside.
        QTest::newRow("one day, both ends included")
            << "" << QDate(2026, 12, 2) << QDate(2026, 12, 2) << QStringList{"02 09", "02 23"};
        QTest::newRow("from a day")
            << "GM0042" << QDate(2026, 12, 2) << none << QStringList{"02 09", "03 00"};
        QTest::newRow("to a day") << "" << none << QDate(2026, 12, 1) << QStringList{"01 08"};
        // The only entry of this instrument is from the 2nd, one day before the range begins.
        QTest::newRow("nothing in range")
            << "GM0077" << QDate(2026, 12, 3) << QDate(2026, 12, 31) << QStringList();
    }

    void filter()
    {
        QFETCH(QString, serial);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, times);
        CalibrationLogModel model;
        // The filter is set after the entries, so the model has to narrow what it already holds.
        model.setEntries(fixture(), false);
        CalibrationFilter filter;
        filter.allInstruments = serial.isEmpty();
        filter.model = "GM-268";
        filter.serial = serial;
        filter.setDays(from, to);
        model.setFilter(filter);
        QStringList shown;
        // Cuts day and hour out of the time cell: from "2026/12/02 09:00:00" the five characters
        // at position 8 are "02 09".
        for (int row = 0; row < model.rowCount(); ++row)
            shown << model.cellText(row, CalibrationLogModel::TimeColumn).mid(8, 5);
        QCOMPARE(shown, times);
    }

    // The columns of a standardisation and a check; the station only with several stations.
    void rows()
    {
        CalibrationLogModel model;
        // The first two entries are one of each kind. The standardisation has three empty cells
        // between kind and result, where the check shows tile, value and deviation.
        model.setEntries(fixture().mid(0, 2), false);
        QCOMPARE(model.columnCount(), 9);
        QCOMPARE(
            listed(model),
            (QStringList{"2026/12/01 08:00:00|GM-268|GM0042|定标||||定标成功|王工",
                         "2026/12/02 09:00:00|GM-268|GM0042|校验|T-01|93.80|1.30|校验失败|王工"}));
        // A list of its own, so the station name can be set without touching the other entries.
        QList<CalibrationEntry> stations = fixture().mid(3);
        stations[0].station = "station-b";
        // Setting entries again replaces the earlier ones, so one row remains, and true adds the
        // station as a tenth column.
        model.setEntries(stations, true);
        QCOMPARE(model.columnCount(), 10);
        QCOMPARE(listed(model),
                 QStringList{"2026/12/03 00:00:00|GM-268|GM0042|定标||||定标失败|王工|station-b"});
    }

    // The window filters as its fields are changed and exports what it lists, under the
    // headings, to a workbook.
    void windowFiltersAndExports()
    {
        QTemporaryDir dir;
        ScriptedPrompts prompts;
        CalibrationLogDialog dialog(fixture(), false);
        auto *view = dialog.findChild<QTableView *>("logView");
        QCOMPARE(view->model()->rowCount(), 4);
        // The range starts at the day of the earliest entry, so nothing is hidden before the user
        // changes a field.
        QCOMPARE(dialog.findChild<QDateEdit *>("fromEdit")->date(), QDate(2026, 12, 1));
        QCOMPARE(dialog.findChild<QDateEdit *>("toEdit")->date(), QDate::currentDate());

        auto *instruments = dialog.findChild<QComboBox *>("instrumentBox");
        // Two instruments and one item more, under which all four entries are listed.
        QCOMPARE(instruments->count(), 3);
        instruments->setCurrentText("GM-268 GM0042");
        QCOMPARE(view->model()->rowCount(), 3);
        // Both filters apply together: of the three entries of GM0042 the one from the 1st drops
        // out, leaving the check and the failed standardisation.
        dialog.findChild<QDateEdit *>("fromEdit")->setDate(QDate(2026, 12, 2));
        QCOMPARE(view->model()->rowCount(), 2);

        const QString path = dir.filePath("log");
        // The answer is queued before the click, because click() runs the whole export, file
        // dialog included, before it returns.
        prompts.answerFile(path);
        dialog.findChild<QPushButton *>("exportButton")->click();
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.at(0).text,
                 QString("已将 2 条记录导出到 %1.xlsx。").arg(QDir::toNativeSeparators(path)));
        Workbook book(path + ".xlsx");
        QVERIFY2(book.isLoaded(), qPrintable(book.errorString()));
        QStringList rows;
        // Row 1 holds the headings and rows 2 and 3 the listed entries. Row 4 is read to show that
        // nothing follows: nine empty cells joined make eight bars.
        for (int row = 1; row <= 4; ++row) {
            QStringList cells;
            for (int column = 1; column <= 9; ++column)
                cells << book.read(row, column).toString();
            rows << cells.join('|');
        }
        QCOMPARE(rows, (QStringList{
                           "时间|仪器|序列号|类型|校验板|值 (GU)|偏差 (GU)|结果|操作员",
                           "2026/12/02 09:00:00|GM-268|GM0042|校验|T-01|93.80|1.30|校验失败|王工",
                           "2026/12/03 00:00:00|GM-268|GM0042|定标||||定标失败|王工", "||||||||"}));
    }

    // A name without ".xlsx" gets it; a file already there under that name, which the save
    // dialog never asked about, is replaced only when the user says so.
    void exportAsksBeforeReplacingUnderTheAddedSuffix()
    {
        QTemporaryDir dir;
        ScriptedPrompts prompts;
        CalibrationLogDialog dialog(fixture(), false);
        const QString path = dir.filePath("log");
        QFile existing(path + ".xlsx");
        // Four known bytes that are no workbook, so it shows later whether the file was kept or
        // replaced.
        QVERIFY(existing.open(QIODevice::WriteOnly) && existing.write("kept") == 4);
        existing.close();

        // Two answers in the order they are needed: the name for the file dialog, then the reply
        // to the question about replacing.
        prompts.answerFile(path);
        prompts.answer(QMessageBox::No);
        dialog.findChild<QPushButton *>("exportButton")->click();
        // Only the question was shown; after a No there is no message about an export.
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.at(0).title, QString("导出校准记录"));
        QCOMPARE(prompts.messages.at(0).text,
                 QString("%1.xlsx 已存在。\n要替换它吗？").arg(QDir::toNativeSeparators(path)));
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("kept"));
        existing.close();

        prompts.answerFile(path);
        prompts.answer(QMessageBox::Yes);
        dialog.findChild<QPushButton *>("exportButton")->click();
        // The first question, the second one, and the report of the export that followed the Yes.
        QCOMPARE(prompts.messages.size(), 3);
        // The old four bytes would not load as a workbook, so loading shows that the file was
        // replaced.
        QVERIFY(Workbook(path + ".xlsx").isLoaded());
    }

    // A server that is not there lists nothing and says why; the station's own log is still
    // there to go back to.
    void serverAway()
    {
        ServerSettings settings;
        settings.useServer = true;
        settings.host = "127.0.0.1";
        // A port on this very machine where normally nothing listens, so the query fails without
        // needing a network.
        settings.port = 1;
        settings.user = "velmora";
        CalibrationLogDialog dialog(fixture(), false);
        // The dialog is the parent and deletes the server log with itself.
        dialog.offerServer(new ServerCalibrationLog(settings, &dialog));
        // Fetched once and used to the end, so the view must keep this model while the source
        // changes.
        const QAbstractItemModel *model = dialog.findChild<QTableView *>("logView")->model();
        auto *status = dialog.findChild<QLabel *>("statusLabel");
        dialog.findChild<QComboBox *>("sourceBox")->setCurrentIndex(1);
        // Checked straight after the switch: the own entries are gone and the waiting text is
        // shown before the server could answer.
        QCOMPARE(status->text(), "正在查询服务器...");
        QCOMPARE(model->rowCount(), 0);
        QVERIFY(PtyPeer::waitUntil([&] { return status->text() != "正在查询服务器..."; }, 15000));
        // The dialog is never shown, so isVisible() would be false for the label in any case;
        // isVisibleTo() asks whether it would show along with the dialog.
        QVERIFY(status->isVisibleTo(&dialog) && !status->text().isEmpty());
        QCOMPARE(model->rowCount(), 0);
        // Back at the station's own log, the four entries return without a new query and the error
        // text disappears.
        dialog.findChild<QComboBox *>("sourceBox")->setCurrentIndex(0);
        QCOMPARE(model->rowCount(), 4);
        QVERIFY(!status->isVisibleTo(&dialog));
    }

    // From the Tools menu, on what the program logged.
    void openedFromTheMenu()
    {
        QTemporaryDir dir;
        ScriptedPrompts prompts;
        CalibrationStation station(dir.filePath("archive.sqlite"));
        QVERIFY(station.connected);
        QVERIFY(station.instrument.send(reply::standardisation(0x01)));
        // The entry is stored before the message appears, so once the message is there the window
        // can be opened on it.
        QVERIFY(PtyPeer::waitUntil([&] { return prompts.messages.size() == 1; }, 5000));
        probe::entry(probe::menu(*station.window, "工具(&T)"), "校准记录...")->trigger();
        auto *dialog = station.window->findChild<CalibrationLogDialog *>();
        // The dialog is still open after trigger() has returned, so the menu entry does not block
        // until it is closed.
        QVERIFY(dialog && dialog->isVisible());
        const QAbstractItemModel *model = dialog->findChild<QTableView *>("logView")->model();
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->index(0, CalibrationLogModel::ResultColumn).data().toString(), "定标成功");
        dialog->close();
    }
};

QTEST_MAIN(TestCalibrationLogWindow)
#include "tst_calibrationlogwindow.moc"
