// The calibration log: every standardisation the instrument reports, whatever its result, kept
// in the archive's file under the instrument that announced itself and the operator, what the
// log gives back as an instrument's latest entries, and what of it a damaged file keeps.
#include "calibrationstation.h"

#include "archive/stationmachine.h"
#include "calibration/calibrationlog.h"
#include "scriptedprompts.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The tests reach the log by three routes: a scripted instrument that reports standardisations to
// a running station, entries recorded directly, and an archive reopened after its file was
// damaged. The results are read back with plain SQL or through latest(). One temporary directory
// serves the whole run, so each case needs a database name of its own, or entries of an earlier
// case would be counted in a later one.
class TestCalibrationLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Qt Test runs this before each test function and again before each data row, so an operator
    // remembered for one row is gone when the next one starts.
    void init()
    {
        QSettings().clear();
        QVERIFY(dir.isValid());
    }

    // In an expected row the field before the operator is the result: the reply 0x01 has to end as
    // 1 and 0x10 as 0.
    void standardisationsAreLogged_data()
    {
        QTest::addColumn<QList<quint8>>("results");
        QTest::addColumn<QString>("rememberedOperator");
        QTest::addColumn<QStringList>("expected");

        // The login depends on the account running the test, so it is looked up here and not
        // written into the expected row.
        const QString login = loginName();
        QTest::newRow("succeeded, the report's operator")
            << QList<quint8>{0x01} << QString("王工") << QStringList{"0|GM-268|GM0042|60°|1|王工"};
        QTest::newRow("failed, no operator named: the login")
            << QList<quint8>{0x10} << QString() << QStringList{"0|GM-268|GM0042|60°|0|" + login};
        QTest::newRow("a failure, then a success")
            << QList<quint8>{0x10, 0x01} << QString("李四")
            << QStringList{"0|GM-268|GM0042|60°|0|李四", "0|GM-268|GM0042|60°|1|李四"};
    }

    void standardisationsAreLogged()
    {
        QFETCH(QList<quint8>, results);
        QFETCH(QString, rememberedOperator);
        QFETCH(QStringList, expected);
        // Set before the station is built, so the program finds this row's operator however early
        // it reads the setting.
        QSettings().setValue("report/operator", rememberedOperator);
        ScriptedPrompts prompts;
        // The data tag makes the file name unique, which keeps the row counts below starting from
        // an empty log.
        const QString path = dir.filePath(QTest::currentDataTag() + QString(".sqlite"));
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        {
            // The station lives only in this block. The comparison after it reads the file once
            // the program's objects are gone, so it sees what was really stored.
            CalibrationStation station(path);
            QVERIFY(station.connected);
            for (quint8 result : results) {
                // The count is taken before sending, because the wait is for one message more than
                // that. With 0x10 and then 0x01, told is 0 and then 1, and the log must hold 1 and
                // then 2 rows: an entry is already stored when the user is told of the result.
                const int told = prompts.messages.size();
                QVERIFY(station.instrument.send(reply::standardisation(result)));
                QVERIFY(PtyPeer::waitUntil([&] { return prompts.messages.size() > told; }, 5000));
                QCOMPARE(logRows(path).size(), told + 1);
            }
        }
        QCOMPARE(logRows(path), expected);
        ArchiveReader reader(path);
        // The earliest entry must not be older than the start of the test, and it must not lie in
        // the future; the exact moment cannot be known here.
        const qint64 at = reader.value("SELECT min(at) FROM calibration_log").toLongLong();
        QVERIFY(at >= before && at <= QDateTime::currentMSecsSinceEpoch());
        QCOMPARE(reader.value("SELECT count(DISTINCT station) FROM calibration_log"), "1");
        QCOMPARE(reader.value("SELECT station FROM calibration_log"),
                 reader.value("SELECT value FROM meta WHERE key = 'station'"));
    }

    // The latest entry of an instrument: its own, not another's; with succeededOnly, the last
    // success even when a failure followed it. A check comes back with its tile and readings.
    void latestEntries()
    {
        const QString path = dir.filePath("latest.sqlite");
        // The archive is opened first because the log is given its station id.
        ReadingArchive archive(path);
        QVERIFY(archive.isOn());
        CalibrationLog log(path, archive.stationId());
        QVERIFY2(log.isOpen(), qPrintable(log.problem()));

        // The two instruments differ in the serial number alone, so a lookup that compared only
        // model and angle would mix them up.
        const InstrumentInfo ours = InstrumentInfo::announced("GM-268", "GM0042", 60);
        const InstrumentInfo other = InstrumentInfo::announced("GM-268", "GM0077", 60);
        const auto entry = [](CalibrationKind kind, const InstrumentInfo &instrument, qint64 at,
                              bool succeeded) {
            CalibrationEntry made;
            made.kind = kind;
            made.instrument = instrument;
            made.at = at;
            made.succeeded = succeeded;
            made.operatorName = "王工";
            return made;
        };
        // The check lies at 1500, between the two standardisations of the same instrument, so a
        // lookup that ignored the kind would return one of their times.
        CalibrationEntry check = entry(CalibrationKind::Check, ours, 1500, false);
        check.tile = CheckTile{"T-01", 60, 925, "CAL-2026-118", QDate(2027, 6, 30), 10};
        // Readings and certified value are in tenths: 939, 941 and 937 average 939, which is 93.9,
        // and against 92.5 that deviates by 1.4.
        check.readings = {939, 941, 937};
        check.mean = 93.9;
        check.deviation = 1.4;

        QString error;
        for (const CalibrationEntry &made :
             {entry(CalibrationKind::Standardisation, ours, 1000, true),
              entry(CalibrationKind::Standardisation, ours, 2000, false),
              entry(CalibrationKind::Standardisation, other, 3000, true), check})
            QVERIFY2(log.record(made, &error), qPrintable(error));

        // Turns "no entry" into -1, a time none of the entries has, so each expectation below is a
        // single number.
        const auto latest = [&](CalibrationKind kind, const InstrumentInfo &instrument,
                                bool succeededOnly, std::optional<qint64> before = std::nullopt) {
            const std::optional<CalibrationEntry> found =
                log.latest(kind, instrument, succeededOnly, &error, before);
            return found ? found->at : -1;
        };
        // The entry at 2000 is newer but failed, so with succeededOnly the answer goes back to
        // 1000.
        QCOMPARE(latest(CalibrationKind::Standardisation, ours, true), 1000);
        QCOMPARE(latest(CalibrationKind::Standardisation, ours, false), 2000);
        QCOMPARE(latest(CalibrationKind::Standardisation, other, false), 3000);
        QCOMPARE(latest(CalibrationKind::Check, other, false), -1);
        // The instrument has a check, but a failed one, so asking for a success finds nothing.
        QCOMPARE(latest(CalibrationKind::Check, ours, true), -1);
        // A report asks for what stood before a reading: an entry logged at that very time
        // came after it.
        QCOMPARE(latest(CalibrationKind::Standardisation, ours, false, 2000), 1000);
        // One millisecond later the entry at 2000 does lie before the limit, which pins the limit
        // as exclusive.
        QCOMPARE(latest(CalibrationKind::Standardisation, ours, false, 2001), 2000);
        QCOMPARE(latest(CalibrationKind::Check, ours, false, 1500), -1);
        // Both conditions together: the only success is at 1000 and the limit leaves it out.
        QCOMPARE(latest(CalibrationKind::Standardisation, ours, true, 1000), -1);

        const std::optional<CalibrationEntry> read =
            log.latest(CalibrationKind::Check, ours, false, &error);
        // The tile is optional too, so both are tested before they are dereferenced; a failed
        // QVERIFY leaves the function.
        QVERIFY(read && read->tile);
        QCOMPARE(read->tile->serial, "T-01");
        QCOMPARE(read->tile->certificate, "CAL-2026-118");
        QCOMPARE(read->tile->expiry, QDate(2027, 6, 30));
        QCOMPARE(read->tile->certified, 925);
        QCOMPARE(read->readings, (QList<int>{939, 941, 937}));
        QCOMPARE(read->deviation, 1.4);
        QCOMPARE(read->succeeded, false);
    }

    // A damaged file is moved aside and its log and register carried into the new one, around
    // the pages that do not read; the ids the old file gave stay taken, since the lab server
    // knows the entries by them.
    void damagedFileKeepsTheLog()
    {
        const QString path = dir.filePath("damaged.sqlite");
        QStringList before;
        {
            // The block closes the archive, the log and the extra connection before the file is
            // overwritten byte by byte below.
            ReadingArchive archive(path);
            QVERIFY(archive.isOn());
            CalibrationLog log(path, archive.stationId());
            QString error;
            QVERIFY(
                log.addTile(CheckTile{"T-01", 60, 925, "CAL-1", QDate(2099, 1, 1), 10}, 0, &error));
            ArchiveReader writer(path);
            QSqlQuery fill(writer.db());
            // One transaction around the 3000 inserts spares a commit for each of them.
            fill.exec("BEGIN");
            fill.prepare("INSERT INTO calibration_log (station, kind, at, model, serial, angle,"
                         " succeeded, operator) VALUES ('s', 0, ?, 'GM-268', 'GM0042', '60°', 1,"
                         " 'a rather long operator name that fills the pages of the log')");
            for (int i = 0; i < 3000; ++i) {
                // The time counts up from 0 with the rows, so every row can be told from the
                // others by it.
                fill.addBindValue(i);
                QVERIFY(fill.exec());
            }
            fill.exec("COMMIT");
            // Pairs id and time, so an entry carried over under a different id would not be found
            // in this list.
            before = writer.column("SELECT id || ':' || at FROM calibration_log ORDER BY id");
        }
        QCOMPARE(before.size(), 3000);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The integer division comes first, so the offset falls on a 4096-byte boundary: with
            // 101 pages it is 50 * 4096 = 204800. The long operator names make the log fill most
            // of the file, so its middle holds log rows.
            const qint64 pages = QFileInfo(path).size() / 4096;
            QVERIFY(file.seek(pages / 2 * 4096));
            file.write(QByteArray(2 * 4096, '\0'));
        }
        // Reopening the damaged file is what sets off the rescue; the test calls nothing else for
        // it.
        ReadingArchive archive(path);
        QVERIFY2(archive.isOn(), qPrintable(archive.problem()));
        ArchiveReader reader(path);
        const QStringList carried =
            reader.column("SELECT id || ':' || at FROM calibration_log ORDER BY id");
        // Fewer than 3000 shows that the zeroed pages did hit the log, more than 2500 that the
        // loss stayed near them.
        QVERIFY2(carried.size() > 2500 && carried.size() < 3000,
                 qPrintable(QString::number(carried.size())));
        for (const QString &entry : carried)
            QVERIFY2(before.contains(entry), qPrintable(entry));
        QCOMPARE(reader.value("SELECT serial FROM check_tiles"), "T-01");
        // The counter must stay at 3000 even if the highest rows were lost, so that the next entry
        // gets 3001.
        QCOMPARE(reader.value("SELECT seq FROM sqlite_sequence WHERE name = 'calibration_log'"),
                 "3000");
    }

private:
    QTemporaryDir dir;
};

QTEST_MAIN(TestCalibrationLog)
#include "tst_calibrationlog.moc"
