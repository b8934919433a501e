// The calibration log on the lab server: every entry of the station's log goes up once, under
// the station and the entry's id, after the sessions; an entry sent again changes nothing.
// "校准记录" lists every station's from the server.
#include "../archive/archivefixture.h"
#include "archive/readingarchive.h"
#include "archive/serveruploader.h"
#include "calibration/calibrationlog.h"
#include "calibration/calibrationlogdialog.h"
#include "calibration/calibrationlogmodel.h"
#include "calibration/servercalibrationlog.h"
#include "messagelog.h"
#include "pgcluster.h"
#include "ptypeer.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Drives the calibration log's way from a station's SQLite file to a PostgreSQL database and back
// into the log window. Entries are written with CalibrationLog, a ServerUploader opened on the
// same archive carries them up, and the server is read back as one joined text per row. The local
// meta key calibration_uploaded holds the id of the last entry known to be up; deleting it makes
// the next uploader begin again at entry 1. Uploads run in the background, so results are polled
// with a time limit, and an uploader is ended by its scope before the data beneath it is changed.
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
        // Keeps the standard paths in Qt's test locations, away from the user's own files. A
        // failure in this function makes Qt Test skip the tests, so they need not check the
        // cluster again.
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
        // Copied before the kind is set, so the check shares instrument and operator with the
        // standardisation, whose kind is the default, 0 on the server.
        CalibrationEntry check = standardisation;
        check.kind = CalibrationKind::Check;
        check.at = 2000;
        check.succeeded = false;
        // Certified value and allowed deviation are in tenths of a GU: 92.5 and 1.0. The readings
        // 94.0 and 93.6 have the mean 93.8, which is 1.3 off and so a failed check.
        check.tile = CheckTile{"T-01", 60, 925, "CAL-2026-118", QDate(2027, 6, 30), 10};
        check.readings = {940, 936};
        check.mean = 93.8;
        check.deviation = 1.3;
        QString error;
        QVERIFY(log.record(standardisation, &error) && log.record(check, &error));

        ServerReader server(cluster, "calibration");
        const QVariantList station{archive.stationId()};
        // In SQL, joining text with NULL gives NULL, so coalesce drops the whole tile part of a
        // row without a tile: the standardisation ends at the operator. Mean and deviation are
        // rounded to two places, hence 93.80 and 1.30.
        const QStringList expected{
            "1|0|GM0042|1|王工",
            "2|1|GM0042|0|王工|T-01|CAL-2026-118|2027-06-30|925|940 936|93.80|1.30"};
        {
            ServerUploader uploader(archive, cluster.settings("calibration"));
            QVERIFY(PtyPeer::waitUntil(
                [&] { return server.column(ServerRows, station).size() == 2; }, 30000));
            QCOMPARE(server.column(ServerRows, station), expected);

            // Logged while the uploader is running, which has to notice it without a restart. Its
            // content equals entry 1, but it gets the id 3 and is a row of its own.
            QVERIFY(log.record(standardisation, &error));
            QVERIFY(PtyPeer::waitUntil(
                [&] { return server.column(ServerRows, station).size() == 3; }, 30000));
        }
        // The mark lost, as if the station died between the server's commit and its own.
        ArchiveReader(path).column("DELETE FROM meta WHERE key = 'calibration_uploaded'");
        {
            ServerUploader uploader(archive, cluster.settings("calibration"));
            // The server holds its three rows before this uploader starts, so a row count would
            // prove nothing. The mark reaching 3 shows that each entry was sent again and
            // accepted.
            QVERIFY(PtyPeer::waitUntil(
                [&] {
                    return ArchiveReader(path).value(
                               "SELECT value FROM meta WHERE key = 'calibration_uploaded'") == "3";
                },
                30000));
        }
        QCOMPARE(server.column(ServerRows, station).mid(0, 2), expected);
        // Counted without the station filter, so a repeat stored under another key would show up
        // too.
        QCOMPARE(server.value("SELECT count(*) FROM calibration_log"), "3");
    }

    // An entry whose key the server holds with other content (a copied file's station that
    // logged on) is refused as a session would be: the server keeps what it had, the entry and
    // those after it wait, and the station is told. Each column of the entry counts.
    void conflictingEntryWaits_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<qint64>("entry");

        // The updates name no station: each data row has its own database, with the entries of one
        // station.
        QTest::newRow("operator")
            << "UPDATE calibration_log SET operator = '李工' WHERE entry_id = 1" << qint64(1);
        QTest::newRow("deviation")
            << "UPDATE calibration_log SET deviation = 1.4 WHERE entry_id = 2" << qint64(2);
        // With tile_serial NULL, ServerRows shows nothing of the tile part, though the other tile
        // columns keep their values.
        QTest::newRow("tile gone")
            << "UPDATE calibration_log SET tile_serial = NULL WHERE entry_id = 2" << qint64(2);
        // The column at is not part of ServerRows, so this change is seen through the reported
        // conflict and not in the rows compared.
        QTest::newRow("time") << "UPDATE calibration_log SET at = 1001 WHERE entry_id = 1"
                              << qint64(1);
    }

    void conflictingEntryWaits()
    {
        QFETCH(QString, change);
        QFETCH(qint64, entry);
        // The cluster outlives the data rows, so each needs a name of its own; the tag "tile gone"
        // gives conflicttilegone.
        const QString database =
            QStringLiteral("conflict%1").arg(QTest::currentDataTag()).remove(QLatin1Char(' '));
        QVERIFY2(cluster.createDatabase(database), qPrintable(cluster.errorString()));
        QTemporaryDir dir;
        const QString path = dir.filePath("archive.sqlite");
        ReadingArchive archive(path);
        CalibrationLog log(path, archive.stationId());
        CalibrationEntry standardisation;
        standardisation.at = 1000;
        standardisation.instrument = InstrumentInfo::announced("GM-268", "GM0042", 60);
        standardisation.succeeded = true;
        standardisation.operatorName = "王工";
        CalibrationEntry check = standardisation;
        check.kind = CalibrationKind::Check;
        check.at = 2000;
        check.tile = CheckTile{"T-01", 60, 925, "CAL-2026-118", QDate(2027, 6, 30), 10};
        check.readings = {927};
        check.mean = 92.7;
        check.deviation = 0.2;
        QString error;
        QVERIFY(log.record(standardisation, &error) && log.record(check, &error));

        ServerReader server(cluster, database);
        const QVariantList station{archive.stationId()};
        {
            ServerUploader uploader(archive, cluster.settings(database));
            QVERIFY(PtyPeer::waitUntil(
                [&] { return server.column(ServerRows, station).size() == 2; }, 30000));
        }
        server.column(change);
        // Taken after the change: this is the content the server must still hold once the upload
        // has been refused. It has two rows, so the comparison below also proves that entry 3 did
        // not go up.
        const QStringList held = server.column(ServerRows, station);
        // The mark lost, so that both entries go again, and one logged since.
        ArchiveReader(path).column("DELETE FROM meta WHERE key = 'calibration_uploaded'");
        QVERIFY(log.record(standardisation, &error));

        // Created before the uploader so that it catches the conflict message from the start.
        MessageLog messages;
        ServerUploader uploader(archive, cluster.settings(database));
        QVERIFY(QTest::qWaitFor([&] { return !uploader.conflicts().isEmpty(); }, 30000));
        QCOMPARE(uploader.conflicts().size(), 1);
        QCOMPARE(uploader.conflicts().first().kind, UploadConflict::CalibrationEntry);
        QCOMPARE(uploader.conflicts().first().id, entry);
        QCOMPARE(uploader.conflicts().first().station, archive.stationId());
        QCOMPARE(server.column(ServerRows, station), held);
        const QString mark =
            ArchiveReader(path).value("SELECT value FROM meta WHERE key = 'calibration_uploaded'");
        // The mark stops just before the refused entry. With a conflict at 2, entry 1 is found
        // equal and the mark becomes 1; with a conflict at 1 nothing is confirmed and no mark is
        // written.
        QCOMPARE(mark, entry == 1 ? QString() : QString("1"));
        // The 0 does not count the log entries held back, although entry 3 is still waiting.
        QCOMPARE(uploader.status().text,
                 QStringLiteral("服务器存档冲突（校准记录 %1），0 条待上传").arg(entry));
        QVERIFY2(
            uploader.status().toolTip.contains(QStringLiteral("校准记录 %1（记于 ").arg(entry)) &&
                uploader.status().toolTip.contains(archive.stationId()),
            qPrintable(uploader.status().toolTip));
        // Collecting the category of each matching line checks two things at once: the conflict is
        // logged once, and under the archive's category.
        QStringList categories;
        for (qsizetype i = 0; i < messages.lines.size(); ++i) {
            if (messages.lines.at(i).contains("Server archive conflict: calibration log entry"))
                categories << messages.categories.at(i);
        }
        QCOMPARE(categories, QStringList{"velmora.archive"});
    }

    void logWindowListsEveryStation()
    {
        QVERIFY2(cluster.createDatabase("stations"), qPrintable(cluster.errorString()));
        QTemporaryDir dir;
        QStringList stations;
        QList<CalibrationEntry> firstLocal;
        for (const char *serial : {"GM0042", "GM0077"}) {
            const QString path = dir.filePath(QString(serial) + ".sqlite");
            ReadingArchive archive(path);
            stations << archive.stationId();
            CalibrationLog log(path, archive.stationId());
            CalibrationEntry entry;
            // The station was appended just above, so the two entries are at 1000 and 2000.
            entry.at = 1000 * stations.size();
            entry.instrument = InstrumentInfo::announced("GM-268", serial, 60);
            entry.succeeded = true;
            QString error;
            QVERIFY(log.record(entry, &error));
            if (firstLocal.isEmpty())
                firstLocal = log.entries(&error);
            // Declared after the archive it works on, so it is destroyed first at the end of each
            // pass.
            ServerUploader uploader(archive, cluster.settings("stations"));
            ServerReader server(cluster, "stations");
            QVERIFY(PtyPeer::waitUntil(
                [&] {
                    return server.value("SELECT count(*) FROM calibration_log") ==
                           QString::number(stations.size());
                },
                30000));
        }

        CalibrationLogDialog dialog(firstLocal, false);
        dialog.offerServer(new ServerCalibrationLog(cluster.settings("stations"), &dialog));
        // Fetched once and used across both switches of the source, so the dialog has to refill
        // this model and not give the view another.
        const QAbstractItemModel *model = dialog.findChild<QTableView *>("logView")->model();
        QCOMPARE(model->rowCount(), 1);
        dialog.findChild<QComboBox *>("sourceBox")->setCurrentIndex(1);
        QVERIFY(PtyPeer::waitUntil([&] { return model->rowCount() == 2; }, 15000));
        // Station is the last column: the server's list shows the full ColumnCount, and the local
        // list stops at the index of StationColumn.
        QCOMPARE(model->columnCount(), int(CalibrationLogModel::ColumnCount));
        QStringList shown;
        for (int row = 0; row < 2; ++row)
            shown << model->index(row, CalibrationLogModel::SerialColumn).data().toString() + " " +
                         model->index(row, CalibrationLogModel::StationColumn).data().toString();
        QCOMPARE(shown, (QStringList{"GM0042 " + stations.at(0), "GM0077 " + stations.at(1)}));
        // The dialog is not shown, so isVisible would be false whatever the label's state;
        // isVisibleTo asks whether it would appear with the dialog.
        QVERIFY(!dialog.findChild<QLabel *>("statusLabel")->isVisibleTo(&dialog));

        dialog.findChild<QComboBox *>("sourceBox")->setCurrentIndex(0);
        // Checked without waiting: going back to the local entries must take effect within
        // setCurrentIndex.
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->columnCount(), int(CalibrationLogModel::StationColumn));
    }

private:
    // Shared by the tests of this class, which stay independent by each creating a database under
    // another name.
    PgCluster cluster;
};

// Provides the application object that the dialog and the polling need. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestCalibrationServer)
#include "tst_calibrationserver.moc"
