// Real programs uploading into one lab server: two stations at once, and a station killed in
// the middle of its uploads. Whatever happens, the server ends up with each reading of each
// station once, in the order of its session.

#include "archivefixture.h"

#include "pgcluster.h"
#include "programrun.h"
#include "ptypeer.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A station's program set to upload into the database, its password in the cluster's file.
void configure(Program &program, const PgCluster &cluster, const QString &database)
{
    program.setEnvironment("PGPASSFILE", cluster.passwordFile());
    const ServerSettings settings = cluster.settings(database);
    QSettings file(program.settingsPath(), QSettings::IniFormat);
    file.setValue("archive/location", "server");
    file.setValue("archive/host", settings.host);
    file.setValue("archive/port", settings.port);
    file.setValue("archive/database", settings.database);
    file.setValue("archive/user", settings.user);
    file.setValue("archive/sslmode", settings.sslMode);
}

QString stationOf(const Program &program)
{
    return ArchiveReader(program.archivePath())
        .value("SELECT value FROM meta WHERE key = 'station'");
}

// Every reading of a station as "session:seq:gloss", on the server and in its own archive.
QStringList onServer(const ServerReader &server, const QString &station)
{
    return server.column("SELECT session_id || ':' || seq || ':' || gloss FROM readings"
                         " WHERE station = ? ORDER BY session_id, seq",
                         {station});
}

QStringList inArchive(const Program &program)
{
    return ArchiveReader(program.archivePath())
        .column("SELECT session_id || ':' || seq || ':' || gloss FROM readings"
                " ORDER BY session_id, seq");
}

QStringList glossOf(const QStringList &readings)
{
    QStringList gloss;
    for (const QString &reading : readings)
        gloss << reading.section(':', 2);
    return gloss;
}

QStringList texts(const QList<int> &values)
{
    QStringList list;
    for (int value : values)
        list << QString::number(value);
    return list;
}

} // namespace

class TestServerStations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void twoStationsStreamIntoOneServer();
    void killedStationUploadsEachReadingOnce();

private:
    PgCluster cluster;
};

void TestServerStations::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(cluster.isValid(), qPrintable(cluster.errorString()));
}

void TestServerStations::twoStationsStreamIntoOneServer()
{
    QVERIFY(cluster.createDatabase("stations"));
    QTemporaryDir firstHome;
    QTemporaryDir secondHome;
    Program first(VELMORA_PROGRAM, firstHome.path());
    Program second(VELMORA_PROGRAM, secondHome.path());
    configure(first, cluster, "stations");
    configure(second, cluster, "stations");
    PtyPeer firstPeer;
    PtyPeer secondPeer;
    QVERIFY(first.start(firstPeer));
    QVERIFY(second.start(secondPeer));

    ReadingStream firstStream(firstPeer, 100);
    ReadingStream secondStream(secondPeer, 5000);
    PtyPeer::pump(2500);
    firstStream.stop();
    secondStream.stop();

    ServerReader server(cluster, "stations");
    const QString firstStation = stationOf(first);
    const QString secondStation = stationOf(second);
    QVERIFY(!firstStation.isEmpty() && firstStation != secondStation);
    const QStringList firstSent = texts(firstStream.sentGloss());
    const QStringList secondSent = texts(secondStream.sentGloss());
    QVERIFY(PtyPeer::waitUntil(
        [&] {
            return glossOf(onServer(server, firstStation)) == firstSent &&
                   glossOf(onServer(server, secondStation)) == secondSent;
        },
        20000));
    QCOMPARE(onServer(server, firstStation), inArchive(first));
    QCOMPARE(onServer(server, secondStation), inArchive(second));
    QCOMPARE(server.value("SELECT count(DISTINCT station) FROM sessions"), QString("2"));
    QVERIFY(first.terminate(10000));
    QVERIFY(second.terminate(10000));
}

void TestServerStations::killedStationUploadsEachReadingOnce()
{
    QVERIFY(cluster.createDatabase("killed"));
    QTemporaryDir home;
    Program program(VELMORA_PROGRAM, home.path());
    configure(program, cluster, "killed");
    PtyPeer peer;
    QVERIFY(program.start(peer));
    ReadingStream stream(peer, 100, 5);
    ServerReader server(cluster, "killed");
    // Killed once its uploads are under way, in the middle of the stream.
    QVERIFY(PtyPeer::waitUntil(
        [&] { return server.value("SELECT count(*) FROM readings").toInt() > 0; }, 10000));
    PtyPeer::pump(700);
    program.kill();
    stream.stop();
    const QString station = stationOf(program);
    const QStringList archived = inArchive(program);
    QVERIFY(archived.size() > 100);

    // Started again on the same journal; its question about the open session waits unanswered
    // while the uploader carries on.
    PtyPeer again;
    QVERIFY(program.start(again));
    QVERIFY(PtyPeer::waitUntil([&] { return onServer(server, station) == archived; }, 20000));
    QCOMPARE(server.value("SELECT count(*) FROM readings"), QString::number(archived.size()));
    program.kill();
}

QTEST_MAIN(TestServerStations)
#include "tst_serverstations.moc"
