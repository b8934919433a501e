// What a window's report says of the calibration: the last standardisation and the last check
// before the window's first reading of the instrument, and the readings taken while the
// standardisation was overdue.
#include "calibrationstation.h"

#include "archive/windowjournal.h"
#include "calibration/calibrationlog.h"
#include "exchange/report/readingsreport.h"
#include "exchange/report/reportcontent.h"
#include "exchange/report/reportcontroller.h"
#include "exchange/report/reportinfodialog.h"
#include "exchange/report/reportwriter.h"
#include "reportfixtures.h"
#include "scriptedprompts.h"

#include <QDateTime>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// In milliseconds, as the times of the log are.
constexpr qint64 Hour = 3600000;

// Writes a time as the report does. The milliseconds are dropped, so times derived from the
// current moment still compare as text.
QString reportTime(qint64 at)
{
    return QDateTime::fromMSecsSinceEpoch(at).toString("yyyy-MM-dd hh:mm:ss");
}

// Reads the same format back as local time, so the expected values fit whatever time zone the test
// runs in.
qint64 localTime(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), "yyyy-MM-dd hh:mm:ss")
        .toMSecsSinceEpoch();
}

CheckTile tileOne()
{
    return CheckTile{"T-01", 60, 925, "CAL-2026-118", QDate(2027, 6, 30), 10};
}

// Builds an entry for the one instrument these tests use. A check gets a single reading of 927,
// which is 92.7 and so 0.2 above the certified 92.5. The deviation stays the same whether
// succeeded is true or false, so that flag alone decides what the report calls the result.
CalibrationEntry logged(CalibrationKind kind, qint64 at, bool succeeded)
{
    CalibrationEntry entry;
    entry.kind = kind;
    entry.at = at;
    entry.instrument = InstrumentInfo::announced("GM-268", "GM0042", 60);
    entry.succeeded = succeeded;
    if (kind == CalibrationKind::Check) {
        entry.tile = tileOne();
        entry.readings = {927};
        entry.mean = 92.7;
        entry.deviation = 0.2;
    }
    return entry;
}

} // namespace

// A report gets its calibration lines in one of two ways, and the tests cover both. A window that
// measures live notes the state at its first reading, and the report repeats that note; a window
// filled from a document or the archive has no note, so the report asks a lookup for the state
// before its first reading. The cases go from a live station, through bare WindowReadings with a
// scripted lookup, to a session restored from the archive, and compare the finished lines of the
// report.
class TestCalibrationReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QSettings().clear(); }

    // Standardised 9 hours ago (overdue at 8), checked 2 hours ago and failed: the first two
    // readings are taken overdue; a standardisation then ends it, and the report still names
    // the state before the first reading.
    void reportNamesTheStateBeforeTheFirstReading()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("archive.sqlite");
        ScriptedPrompts prompts;
        // The instrument is announced only further down, so the log already holds its history when
        // the program first learns of it.
        CalibrationStation station(path, false);
        QVERIFY(station.connected);
        // Both log times are counted back from this one moment, so the distances to the limit do
        // not depend on when the test runs.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const qint64 standardisedAt = now - 9 * Hour;
        const qint64 checkedAt = now - 2 * Hour;
        {
            CalibrationLog log(path, station.archive.stationId());
            CalibrationEntry standardisation;
            standardisation.at = standardisedAt;
            standardisation.instrument = InstrumentInfo::announced("GM-268", "GM0042", 60);
            standardisation.succeeded = true;
            // Copies time, instrument and result too, so time and result are set anew for the
            // check.
            CalibrationEntry check = standardisation;
            check.kind = CalibrationKind::Check;
            check.at = checkedAt;
            check.succeeded = false;
            check.tile = CheckTile{"T-01", 60, 925, "CAL-2026-118", QDate(2027, 6, 30), 10};
            check.readings = {938};
            check.mean = 93.8;
            // The reading 938 is 93.8, which is 1.3 above the certified 92.5; the report shows it
            // as +1.30.
            check.deviation = 1.3;
            QString error;
            QVERIFY(log.record(standardisation, &error) && log.record(check, &error));
        }
        QVERIFY(station.announce());
        MdiChild *window = station.firstWindow();
        QVERIFY(station.instrument.measure(925));
        QVERIFY(station.instrument.measure(926));
        QVERIFY(station.instrument.send(reply::standardisation(0x01)));
        // Two entries were recorded above, so the third is the new standardisation. The next
        // reading has to wait for it, or it might still count as overdue.
        QVERIFY(PtyPeer::waitUntil([&] { return logRows(path).size() == 3; }, 5000));
        QVERIFY(station.instrument.measure(927));

        const WindowReadings &readings = window->session().readings();
        QCOMPARE(readings.standardRows().size(), 3);
        // The names are read from the window, so the test does not depend on how readings are
        // numbered.
        const QString first = readings.standardRows().at(0).text(NameColumn);
        const QString second = readings.standardRows().at(1).text(NameColumn);
        // The third reading is missing from the list because the standardisation before it had
        // ended the overdue state.
        QCOMPARE(readings.overdueReadings(), (QStringList{first, second}));

        // No lookup is passed, so what the report says can only come from what the window noted
        // while measuring.
        const ReportContent content = readingsReport(
            readings, ReportInfo(), 2, QDateTime::currentDateTime(), MeasuringMode::Plain);
        // Still the standardisation of nine hours ago, although a newer success is in the log by
        // now: the report speaks of the state before the first reading.
        QCOMPARE(content.standardisation, "定标：成功 " + reportTime(standardisedAt));
        QCOMPARE(content.check, "校验：失败 " + reportTime(checkedAt) +
                                    "，校验板 T-01，证书 CAL-2026-118（有效期至 2027-06-30），"
                                    "偏差 +1.30 GU");
        QCOMPARE(content.overdue, QString("定标已过期：读数 %1、%2").arg(first, second));
        // And so says the PDF, in its text layer.
        const QString pdf = dir.filePath("report.pdf");
        QCOMPARE(writeReportPdf(content, pdf, nullptr).status, ReportOutcome::Written);
        const QString text = reportfixtures::pdfPages(pdf).join(QLatin1Char('\n'));
        // Both sides are cut into words and joined without spaces, so a line that wraps on the
        // page is still found.
        for (const QString &line : {content.standardisation, content.check, content.overdue})
            QVERIFY2(reportfixtures::words(text).join(QString()).contains(
                         reportfixtures::words(line).join(QString())),
                     qPrintable(line + "\n---\n" + text));

        // Cleared, the window's next reading is its first again.
        window->session().clear();
        // After clearing, this reading is the first one, so the state is noted anew, now with the
        // fresh standardisation.
        QVERIFY(station.instrument.measure(928));
        QVERIFY(readings.overdueReadings().isEmpty());
        const ReportContent after = readingsReport(
            readings, ReportInfo(), 2, QDateTime::currentDateTime(), MeasuringMode::Plain);
        // The moment at which the instrument's standardisation was logged is not known here, so
        // the test asks only for a success with another time than before.
        QVERIFY2(after.standardisation.startsWith("定标：成功 ") &&
                     after.standardisation != content.standardisation,
                 qPrintable(after.standardisation));
        QVERIFY(after.overdue.isEmpty());
    }

    // A window that did not note its calibration as it measured has it looked up as it stood
    // at its first reading: filed then, where the archive said so, else taken then by the
    // instrument's clock (a document's readings keep no filing times). What the window noted
    // live stands; nothing is asked for a window without an instrument or readings.
    void lookupAtFirstReading_data()
    {
        QTest::addColumn<bool>("instrument");
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<qint64>("filedAt");
        QTest::addColumn<bool>("notedLive");
        // The time the lookup is expected to be asked with; -1 means that it must not be called at
        // all.
        QTest::addColumn<qint64>("asked");

        // The later time comes first on purpose, so the earliest reading has to be searched for
        // and not taken from the top of the list.
        const QStringList times{"2026/03/02 10:15:00", "2026/03/02 09:30:00"};
        const qint64 filed = localTime("2026-03-01 08:00:00");
        // The filing time wins over the instrument's clock, even though the two are a day apart
        // here.
        QTest::newRow("filed") << true << times << filed << false << filed;
        // With no filing time the earliest clock time counts: 09:30, not the 10:15 of the first
        // row.
        QTest::newRow("instrument clock")
            << true << times << qint64(0) << false << localTime("2026-03-02 09:30:00");
        // There is no month 13, so no time can be read, and the report leaves the lines out
        // instead of asking with a wrong moment.
        QTest::newRow("clock unreadable")
            << true << QStringList{"2026/13/02 10:15:00"} << qint64(0) << false << qint64(-1);
        // A filing time is there as well, so only the note can be what keeps the lookup from being
        // called.
        QTest::newRow("noted live") << true << times << filed << true << qint64(-1);
        QTest::newRow("no instrument") << false << times << filed << false << qint64(-1);
        QTest::newRow("no readings") << true << QStringList() << filed << false << qint64(-1);
    }

    void lookupAtFirstReading()
    {
        QFETCH(bool, instrument);
        QFETCH(QStringList, times);
        QFETCH(qint64, filedAt);
        QFETCH(bool, notedLive);
        QFETCH(qint64, asked);

        // Works on the readings alone, without station, window or archive, so each condition can
        // be set by itself.
        WindowReadings readings;
        const InstrumentInfo gm = InstrumentInfo::announced("GM-268", "GM0042", 60);
        if (instrument)
            readings.setInstrument(gm);
        for (const QString &time : times)
            readings.file({time, "60°", 25, 862, ReadingSource::Document}, MeasuringMode::Plain, 2);
        // Zero stands for a window whose filing time is unknown, and then nothing is noted.
        if (filedAt)
            readings.noteFirstFiling(filedAt);
        const qint64 liveAt = localTime("2026-02-28 07:00:00");
        // Only a standardisation is noted and the check is left empty, so the report must have no
        // check line in this row.
        if (notedLive)
            readings.noteCalibrationAtStart(
                {StandardisationResult{true, QDateTime::fromMSecsSinceEpoch(liveAt)}, {}});

        // Differs from the live note in both day and result, so the report's text shows which of
        // the two it was made from.
        const qint64 standardisedAt = localTime("2026-02-27 16:00:00");
        const qint64 checkedAt = localTime("2026-02-27 16:05:00");
        qint64 askedAt = -1;
        InstrumentInfo askedOf;
        // Remembers what it was asked and always gives the same answer. If it is never called,
        // askedAt keeps its -1.
        const CalibrationLookup lookup = [&](const InstrumentInfo &of, qint64 before) {
            askedAt = before;
            askedOf = of;
            return CalibrationAtStart{
                StandardisationResult{false, QDateTime::fromMSecsSinceEpoch(standardisedAt)},
                CheckSummary{true, QDateTime::fromMSecsSinceEpoch(checkedAt), "T-01",
                             "CAL-2026-118", QDate(2027, 6, 30), -0.4}};
        };
        const ReportContent content = readingsReport(
            readings, ReportInfo(), 2, QDateTime::currentDateTime(), MeasuringMode::Plain, lookup);

        QCOMPARE(askedAt, asked);
        // For the rows where nothing may be asked, the scripted answer must not turn up: the
        // report has the live note or no line at all.
        if (asked < 0) {
            QCOMPARE(content.standardisation,
                     notedLive ? "定标：成功 " + reportTime(liveAt) : QString());
            QVERIFY(content.check.isEmpty());
            return;
        }
        // The lookup must be asked about the window's own instrument, not merely with the right
        // time.
        QCOMPARE(askedOf, gm);
        QCOMPARE(content.standardisation, "定标：失败 " + reportTime(standardisedAt));
        QCOMPARE(content.check, "校验：通过 " + reportTime(checkedAt) +
                                    "，校验板 T-01，证书 CAL-2026-118（有效期至 2027-06-30），"
                                    "偏差 -0.40 GU");
        // The lookup answers for the first reading only and says nothing of later ones, so no
        // reading can be called overdue.
        QVERIFY(content.overdue.isEmpty());
    }

    // A session shown again from the archive, as the history and a recovery after a crash
    // show it, reports what the log held before its first reading was filed, not what it
    // holds now; it had no per-reading times, so it names no overdue readings.
    void restoredWindowReportsFromTheLog()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("archive.sqlite");
        ScriptedPrompts prompts;
        CalibrationStation station(path, false);
        QVERIFY(station.connected);
        // Taken before the first reading, so it is a lower limit for the time the archive files
        // that reading under.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const qint64 standardisedAt = now - 9 * Hour;
        const qint64 checkedAt = now - 2 * Hour;
        {
            CalibrationLog log(path, station.archive.stationId());
            QString error;
            QVERIFY(
                log.record(logged(CalibrationKind::Standardisation, standardisedAt, true), &error));
            QVERIFY(log.record(logged(CalibrationKind::Check, checkedAt, true), &error));
        }
        QVERIFY(station.announce());
        MdiChild *measured = station.firstWindow();
        QVERIFY(station.instrument.measure(925));
        QVERIFY(station.instrument.measure(926));
        {
            // Logged after those readings: the report of their session must not name them.
            CalibrationLog log(path, station.archive.stationId());
            QString error;
            // An hour ahead, these entries are certain to lie after the first reading was filed.
            // Both are failures, so a report that took the newest entries would show it in its
            // wording.
            QVERIFY(
                log.record(logged(CalibrationKind::Standardisation, now + Hour, false), &error));
            QVERIFY(log.record(logged(CalibrationKind::Check, now + Hour, false), &error));
        }
        const qint64 id = measured->findChild<WindowJournal *>()->sessionId();
        QString error;
        // The measuring window has been writing its session to the archive all along; it is read
        // back under the id its journal gives.
        const std::optional<RestoredSession> restored = station.archive.restoreSession(id, &error);
        QVERIFY2(restored && restored->complete, qPrintable(error));
        QVERIFY(restored->firstFiledAt);
        // The first filing time is what the lookup is limited by, so it has to fall between the
        // older entries and those an hour ahead.
        QVERIFY(*restored->firstFiledAt >= now && *restored->firstFiledAt < now + Hour);

        MdiChild *shown = station.window->measurementArea().addWindow(false);
        shown->findChild<WindowJournal *>()->restore(*restored, WindowJournal::Show);
        QCOMPARE(shown->session().readings().standardRows().size(), 2);
        // The restored window has no live note, so the lines of the report below must come from
        // the log.
        QVERIFY(!shown->session().readings().calibrationAtStart());

        auto *reports = station.window->findChild<ReportController *>();
        QVERIFY(reports);
        // reportOf() returns a function that makes the report when it is called. Its result is
        // optional and is tested before use.
        const std::optional<ReportContent> content =
            reports->reportOf(shown)(ReportInfo(), QDateTime::currentDateTime());
        QVERIFY(content);
        QCOMPARE(content->model, "GM-268");
        QCOMPARE(content->serial, "GM0042");
        QCOMPARE(content->standardisation, "定标：成功 " + reportTime(standardisedAt));
        // The earlier check passed with 92.7 against 92.5, hence +0.20; the later one failed and
        // must not appear.
        QCOMPARE(content->check, "校验：通过 " + reportTime(checkedAt) +
                                     "，校验板 T-01，证书 CAL-2026-118（有效期至 2027-06-30），"
                                     "偏差 +0.20 GU");
        QVERIFY(content->overdue.isEmpty());

        // Carried on, as after a crash, past a standardisation: its first reading stays the
        // one the archive filed.
        QVERIFY(station.instrument.send(reply::standardisation(0x01)));
        // Two entries from before the readings, two dated an hour ahead and the new one make five.
        QVERIFY(PtyPeer::waitUntil([&] { return logRows(path).size() == 5; }, 5000));
        // Receiving is switched on before measuring, and the new reading then joins the two
        // restored ones as the third row.
        shown->session().setReceiving(true);
        QVERIFY(station.instrument.measure(927));
        QCOMPARE(shown->session().readings().standardRows().size(), 3);
        const std::optional<ReportContent> carriedOn =
            reports->reportOf(shown)(ReportInfo(), QDateTime::currentDateTime());
        QVERIFY(carriedOn);
        // The limit is still the filing time of the first restored reading, so neither the new
        // reading nor the standardisation just logged changes these lines.
        QCOMPARE(carriedOn->standardisation, content->standardisation);
        QCOMPARE(carriedOn->check, content->check);
    }

    // A window with nothing from the log says nothing of checks or overdue readings.
    void nothingKnown()
    {
        // The readings have no instrument, no live note and no lookup, so the three lines must be
        // empty, not filled with placeholders.
        WindowReadings readings;
        readings.file({"2024/05/17 09:03:07", "60°", 25, 862}, MeasuringMode::Plain, 2);
        const ReportContent content = readingsReport(
            readings, ReportInfo(), 2, QDateTime::currentDateTime(), MeasuringMode::Plain);
        QVERIFY(content.standardisation.isEmpty());
        QVERIFY(content.check.isEmpty());
        QVERIFY(content.overdue.isEmpty());
    }
};

QTEST_MAIN(TestCalibrationReport)
#include "tst_calibrationreport.moc"
