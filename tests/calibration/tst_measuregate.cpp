// "过期时禁止测量" in a window: "测量" in standard or sample mode held back with the reason
// while the connected instrument is overdue or failed its last check; plain readings, and
// every reading while the setting is off, go as before.
#include "calibrationstation.h"

#include "calibration/calibrationlog.h"
#include "calibration/calibrationsettings.h"
#include "scriptedprompts.h"

#include <QDateTime>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// In milliseconds, to match QDateTime::currentMSecsSinceEpoch().
constexpr qint64 Hour = 3600000;

} // namespace

// Drives a window through a simulated station and observes both outcomes of pressing measure: the
// measureRequested signal or a recorded message box. Each row stores the settings, opens the
// station on a fresh file, writes the log entries and only then announces the instrument. Ages are
// relative to the real clock and judged by the default intervals of 8 and 24 hours, since only the
// blocking switch is changed.
class TestMeasureGate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        QSettings().clear();
        QVERIFY(dir.isValid());
        // A new file name for every row, 1.sqlite, 2.sqlite and so on, so that entries logged for
        // one row cannot put another in force.
        path = dir.filePath(QString("%1.sqlite").arg(++run));
    }

    void gate_data()
    {
        QTest::addColumn<bool>("block");
        QTest::addColumn<MeasuringMode>("mode");
        // Hours since the last standardisation and the last check; negative: none.
        QTest::addColumn<int>("standardisedAgo");
        QTest::addColumn<int>("checkedAgo");
        QTest::addColumn<bool>("checkPassed");
        // The box's first line, empty when the reading is asked for.
        QTest::addColumn<QString>("refusal");

        const QString standardise = "定标已过期：请先点击“定标”为仪器定标。";
        // Nothing was ever done, the worst case, and yet the reading goes through because the
        // setting is off.
        QTest::newRow("off, overdue") << false << MeasuringMode::Standard << -1 << -1 << true << "";
        QTest::newRow("on, in force") << true << MeasuringMode::Standard << 1 << 1 << true << "";
        // The check is 23 h 1 min old, past 90 % of 24 h (21 h 36 min) but not past 24 h; due soon
        // does not block. The standardisation at 7 h 1 min is still short of its 7 h 12 min.
        QTest::newRow("on, check due soon")
            << true << MeasuringMode::Sample << 7 << 23 << true << "";
        QTest::newRow("on, standardisation overdue, standard")
            << true << MeasuringMode::Standard << 9 << 1 << true << standardise;
        QTest::newRow("on, never standardised, sample")
            << true << MeasuringMode::Sample << -1 << 1 << true << standardise;
        QTest::newRow("on, check overdue") << true << MeasuringMode::Standard << 1 << 25 << true
                                           << "校验已过期：请点击“校验”，用校验板校验仪器。";
        QTest::newRow("on, last check failed")
            << true << MeasuringMode::Sample << 1 << 1 << false
            << "上次校验失败：请检查仪器，定标后用校验板重新校验。";
        // The same lack of entries that blocks the other modes leaves a plain reading alone.
        QTest::newRow("on, overdue, plain reading")
            << true << MeasuringMode::Plain << -1 << -1 << true << "";
    }

    void gate()
    {
        QFETCH(bool, block);
        QFETCH(MeasuringMode, mode);
        QFETCH(int, standardisedAgo);
        QFETCH(int, checkedAgo);
        QFETCH(bool, checkPassed);
        QFETCH(QString, refusal);
        // Stored before the station exists, so its windows find the setting in place from the
        // start.
        CalibrationSettings settings;
        settings.blockWhenOverdue = block;
        settings.store();
        ScriptedPrompts prompts;
        CalibrationStation station(path, false);
        QVERIFY(station.connected);
        // A negative age writes no entry at all, which is how a row says "never done". The entries
        // are written before announce(), so they are in the log when the instrument becomes known.
        if (standardisedAgo >= 0)
            log(station, CalibrationKind::Standardisation, standardisedAgo, true);
        if (checkedAgo >= 0)
            log(station, CalibrationKind::Check, checkedAgo, checkPassed);
        QVERIFY(station.announce());

        MdiChild *window = station.firstWindow();
        // A sample is measured against a reference: the window holds one first.
        QVERIFY(station.instrument.measure(925));
        window->session().setMode(mode);
        // Set up after the first reading, so that only the press below is counted.
        QSignalSpy asked(window, &MdiChild::measureRequested);
        window->pressMeasure();
        // Exactly one of the two happens: a request without a box, or a box without a request.
        QCOMPARE(asked.size(), refusal.isEmpty() ? 1 : 0);
        QCOMPARE(prompts.messages.size(), refusal.isEmpty() ? 0 : 1);
        if (!refusal.isEmpty()) {
            QCOMPARE(prompts.messages.at(0).title, "过期时禁止测量");
            // Only the first line is compared; further reasons and the closing line follow after
            // line breaks.
            QCOMPARE(prompts.messages.at(0).text.section('\n', 0, 0), refusal);
        }
    }

    // Without an announced instrument there is nothing to judge.
    void nothingToJudge()
    {
        // Blocking is on and nothing is logged, as for an overdue instrument, but announce() is
        // left out; the request must still go out.
        CalibrationSettings settings;
        settings.blockWhenOverdue = true;
        settings.store();
        ScriptedPrompts prompts;
        CalibrationStation station(path, false);
        QVERIFY(station.connected);
        MdiChild *window = station.firstWindow();
        window->session().setMode(MeasuringMode::Standard);
        QSignalSpy asked(window, &MdiChild::measureRequested);
        window->pressMeasure();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(prompts.messages.size(), 0);
    }

private:
    // Writes one entry through a log of its own, opened on the same file and station id as the
    // station under test.
    void log(CalibrationStation &station, CalibrationKind kind, int hoursAgo, bool succeeded)
    {
        CalibrationLog calibrationLog(path, station.archive.stationId());
        CalibrationEntry entry;
        entry.kind = kind;
        // One minute older than the stated hours, so a row lies clearly on its side of a boundary:
        // 9 becomes 9 h 1 min, past the 8 h interval. The qint64 Hour makes the product 64-bit.
        entry.at = QDateTime::currentMSecsSinceEpoch() - hoursAgo * Hour - 60000;
        entry.instrument = InstrumentInfo::announced("GM-268", "GM0042", 60);
        entry.succeeded = succeeded;
        // Only a check is made against a tile; a standardisation entry leaves the field as it was
        // constructed.
        if (kind == CalibrationKind::Check)
            entry.tile = CheckTile{"T-01", 60, 925, "CAL-1", QDate(2099, 1, 1), 10};
        QString error;
        // On failure this returns from the helper only; the calling test runs on but is still
        // reported as failed.
        QVERIFY2(calibrationLog.record(entry, &error), qPrintable(error));
    }

    // Lives as long as the test object, so all rows share the folder, and it is removed with its
    // files at the end.
    QTemporaryDir dir;
    QString path;
    int run = 0;
};

QTEST_MAIN(TestMeasureGate)
#include "tst_measuregate.moc"
