// What a window's report says of the calibration: the last standardisation and the last check
// before the window's first reading of the instrument, and the readings taken while the
// standardisation was overdue.
#include "calibrationstation.h"

#include "calibration/calibrationlog.h"
#include "exchange/report/readingsreport.h"
#include "exchange/report/reportcontent.h"
#include "exchange/report/reportinfodialog.h"
#include "exchange/report/reportwriter.h"
#include "reportfixtures.h"
#include "scriptedprompts.h"

#include <QDateTime>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr qint64 Hour = 3600000;

QString reportTime(qint64 at)
{
    return QDateTime::fromMSecsSinceEpoch(at).toString("yyyy-MM-dd hh:mm:ss");
}

} // namespace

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
        CalibrationStation station(path, false);
        QVERIFY(station.connected);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const qint64 standardisedAt = now - 9 * Hour;
        const qint64 checkedAt = now - 2 * Hour;
        {
            CalibrationLog log(path, station.archive.stationId());
            CalibrationEntry standardisation;
            standardisation.at = standardisedAt;
            standardisation.instrument = InstrumentInfo::announced("GM-268", "GM0042", 60);
            standardisation.succeeded = true;
            CalibrationEntry check = standardisation;
            check.kind = CalibrationKind::Check;
            check.at = checkedAt;
            check.succeeded = false;
            check.tile = CheckTile{"T-01", 60, 925, "CAL-2026-118", QDate(2027, 6, 30), 10};
            check.readings = {938};
            check.mean = 93.8;
            check.deviation = 1.3;
            QString error;
            QVERIFY(log.record(standardisation, &error) && log.record(check, &error));
        }
        QVERIFY(station.announce());
        MdiChild *window = station.firstWindow();
        QVERIFY(station.instrument.measure(925));
        QVERIFY(station.instrument.measure(926));
        QVERIFY(station.instrument.send(reply::standardisation(0x01)));
        QVERIFY(PtyPeer::waitUntil([&] { return logRows(path).size() == 3; }, 5000));
        QVERIFY(station.instrument.measure(927));

        const WindowReadings &readings = window->session().readings();
        QCOMPARE(readings.standardRows().size(), 3);
        const QString first = readings.standardRows().at(0).text(NameColumn);
        const QString second = readings.standardRows().at(1).text(NameColumn);
        QCOMPARE(readings.overdueReadings(), (QStringList{first, second}));

        const ReportContent content = readingsReport(
            readings, ReportInfo(), 2, QDateTime::currentDateTime(), MeasuringMode::Plain);
        QCOMPARE(content.standardisation, "定标：成功 " + reportTime(standardisedAt));
        QCOMPARE(content.check, "校验：失败 " + reportTime(checkedAt) +
                                    "，校验板 T-01，证书 CAL-2026-118（有效期至 2027-06-30），"
                                    "偏差 +1.30 GU");
        QCOMPARE(content.overdue, QString("定标已过期：读数 %1、%2").arg(first, second));
        // And so says the PDF, in its text layer.
        const QString pdf = dir.filePath("report.pdf");
        QCOMPARE(writeReportPdf(content, pdf, nullptr).status, ReportOutcome::Written);
        const QString text = reportfixtures::pdfPages(pdf).join(QLatin1Char('\n'));
        for (const QString &line : {content.standardisation, content.check, content.overdue})
            QVERIFY2(reportfixtures::words(text).join(QString()).contains(
                         reportfixtures::words(line).join(QString())),
                     qPrintable(line + "\n---\n" + text));

        // Cleared, the window's next reading is its first again.
        window->session().clear();
        QVERIFY(station.instrument.measure(928));
        QVERIFY(readings.overdueReadings().isEmpty());
        const ReportContent after = readingsReport(
            readings, ReportInfo(), 2, QDateTime::currentDateTime(), MeasuringMode::Plain);
        QVERIFY2(after.standardisation.startsWith("定标：成功 ") &&
                     after.standardisation != content.standardisation,
                 qPrintable(after.standardisation));
        QVERIFY(after.overdue.isEmpty());
    }

    // A window with nothing from the log says nothing of checks or overdue readings.
    void nothingKnown()
    {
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
