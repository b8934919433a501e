// The calibration log on the lab server: every entry of the station's log goes up once, under
// the station and the entry's id, after the sessions; an entry sent again changes nothing.
#include "../archive/archivefixture.h"
#include "archive/readingarchive.h"
#include "archive/serveruploader.h"
#include "calibration/calibrationlog.h"
#include "pgcluster.h"
#include "ptypeer.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const char ServerRows[] =
    "SELECT entry_id || '|' || kind || '|' || serial || '|' || succeeded || '|' || operator ||"
    " coalesce('|' || tile_serial || '|' || certificate || '|' || certificate_expiry || '|' ||"
    " certified || '|' || readings || '|' || round(mean::numeric, 2) || '|' ||"
    " round(deviation::numeric, 2), '') FROM calibration_log WHERE station = ? ORDER BY entry_id";

} // namespace

class TestCalibrationServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(cluster.isValid(), qPrintable(cluster.errorString()));
    }

    void logGoesUpOnce()
    {
        QVERIFY2(cluster.createDatabase("calibration"), qPrintable(cluster.errorString()));
        QTemporaryDir dir;
        const QString path = dir.filePath("archive.sqlite");
        ReadingArchive archive(path);
        QVERIFY(archive.isOn());
        CalibrationLog log(path, archive.stationId());
        CalibrationEntry standardisation;
        standardisation.at = 1000;
        standardisation.instrument = InstrumentInfo::announced("GM-268", "GM0042", 60);
        standardisation.succeeded = true;
        standardisation.operatorName = "王工";
        CalibrationEntry check = standardisation;
        check.kind = CalibrationKind::Check;
        check.at = 2000;
        check.succeeded = false;
        check.tile = CheckTile{"T-01", 60, 925, "CAL-2026-118", QDate(2027, 6, 30), 10};
        check.readings = {940, 936};
        check.mean = 93.8;
        check.deviation = 1.3;
        QString error;
        QVERIFY(log.record(standardisation, &error) && log.record(check, &error));

        ServerReader server(cluster, "calibration");
        const QVariantList station{archive.stationId()};
        const QStringList expected{
            "1|0|GM0042|1|王工",
            "2|1|GM0042|0|王工|T-01|CAL-2026-118|2027-06-30|925|940 936|93.80|1.30"};
        {
            ServerUploader uploader(archive, cluster.settings("calibration"));
            QVERIFY(PtyPeer::waitUntil(
                [&] { return server.column(ServerRows, station).size() == 2; }, 30000));
            QCOMPARE(server.column(ServerRows, station), expected);

            QVERIFY(log.record(standardisation, &error));
            QVERIFY(PtyPeer::waitUntil(
                [&] { return server.column(ServerRows, station).size() == 3; }, 30000));
        }
        // The mark lost, as if the station died between the server's commit and its own.
        ArchiveReader(path).column("DELETE FROM meta WHERE key = 'calibration_uploaded'");
        {
            ServerUploader uploader(archive, cluster.settings("calibration"));
            QVERIFY(PtyPeer::waitUntil(
                [&] {
                    return ArchiveReader(path).value(
                               "SELECT value FROM meta WHERE key = 'calibration_uploaded'") == "3";
                },
                30000));
        }
        QCOMPARE(server.column(ServerRows, station).mid(0, 2), expected);
        QCOMPARE(server.value("SELECT count(*) FROM calibration_log"), "3");
    }

private:
    PgCluster cluster;
};

QTEST_MAIN(TestCalibrationServer)
#include "tst_calibrationserver.moc"
