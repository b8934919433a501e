// Two stations out of one archive file, against a real PostgreSQL cluster: a file copied to
// another computer goes on as a new station and every reading reaches the server once; a copy
// that went unnoticed writes other content under keys the server holds, and is refused.

#include "archivefixture.h"

#include "archive/readingarchive.h"
#include "archive/serveruploader.h"
#include "messagelog.h"
#include "pgcluster.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int UploadMs = 30000;

// "station:session:seq:gloss" of every reading, on the server and in a station's own file.
QStringList onServer(const ServerReader &server)
{
    return server.column("SELECT station || ':' || session_id || ':' || seq || ':' || gloss"
                         " FROM readings ORDER BY 1");
}

QStringList inArchive(const QString &path)
{
    return ArchiveReader(path).column(
        "SELECT s.station || ':' || r.session_id || ':' || r.seq || ':' || r.gloss"
        " FROM readings r JOIN sessions s ON s.id = r.session_id ORDER BY 1");
}

bool settled(const ServerUploader &uploader)
{
    return uploader.hasReported() && uploader.isOnline() && uploader.pending() == 0;
}

// Runs the uploader on an archive until nothing of it waits.
bool uploadAll(ReadingArchive &archive, const ServerSettings &settings)
{
    ServerUploader uploader(archive, settings);
    return QTest::qWaitFor([&] { return settled(uploader); }, UploadMs) &&
           uploader.conflicts().isEmpty();
}

void copyArchive(const QString &from, const QString &to)
{
    QVERIFY(QFile::copy(from, to));
    QVERIFY(!QFile::exists(from + "-wal") || QFile::copy(from + "-wal", to + "-wal"));
}

// The computer and user a file says it belongs to, as one made elsewhere says.
void madeElsewhere(const QString &path)
{
    ArchiveReader(path).column("UPDATE meta SET value = 'another-computer/inspector'"
                               " WHERE key = 'machine'");
}

void playSession(ReadingArchive &archive, const QString &script)
{
    SessionJournal journal(archive);
    JournaledWindow(&journal).play(script);
}

QString plain(int count, int first)
{
    QStringList steps;
    for (int i = 0; i < count; ++i)
        steps << QStringLiteral("P%1").arg(first + i);
    return steps.join(' ');
}

} // namespace

class TestCopiedStation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void copiedFileGoesOnAsANewStation();
    void otherContentUnderAKeyIsRefused_data();
    void otherContentUnderAKeyIsRefused();

private:
    PgCluster cluster;
};

void TestCopiedStation::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(cluster.isValid(), qPrintable(cluster.errorString()));
}

void TestCopiedStation::copiedFileGoesOnAsANewStation()
{
    QVERIFY(cluster.createDatabase("copied"));
    const ServerSettings settings = cluster.settings("copied");
    QTemporaryDir firstFolder;
    QTemporaryDir secondFolder;
    const QString first = firstFolder.filePath("archive.sqlite");
    const QString second = secondFolder.filePath("archive.sqlite");
    QString station;
    {
        ReadingArchive archive(first);
        station = archive.stationId();
        playSession(archive, plain(30, 800));
        QVERIFY(uploadAll(archive, settings));
        playSession(archive, plain(10, 850));
    }
    // The second session was left open by a crash, and not yet uploaded, when the folder was
    // copied to the new computer.
    ArchiveReader(first).column("UPDATE sessions SET ended_at = NULL WHERE id = 2");
    copyArchive(first, second);
    madeElsewhere(second);

    // The first computer takes its session up again and carries on.
    ReadingArchive original(first);
    QVERIFY(original.takeStationNotice().isEmpty());
    QCOMPARE(original.stationId(), station);
    QCOMPARE(original.claimAbandonedSessions(), QList<qint64>{2});
    {
        QString error;
        const std::optional<RestoredSession> restored = original.restoreSession(2, &error);
        QVERIFY2(restored, qPrintable(error));
        SessionJournal journal(original);
        JournaledWindow window(&journal);
        window.readings.restore(restored->state);
        journal.resume(*restored);
        window.play(plain(5, 900));
    }

    // The copy says once that it is a new station; what it brought stays the first station's.
    ReadingArchive copy(second);
    QCOMPARE(copy.takeStationNotice(), QString("本机存档来自另一台计算机，已作为新工位继续"));
    QVERIFY(copy.takeStationNotice().isEmpty());
    QVERIFY(!copy.stationId().isEmpty() && copy.stationId() != station);
    QCOMPARE(copy.claimAbandonedSessions(), QList<qint64>{2});
    {
        QString error;
        const std::optional<RestoredSession> restored = copy.restoreSession(2, &error);
        QVERIFY2(restored, qPrintable(error));
        QCOMPARE(restored->summary.station, station);
        SessionJournal journal(copy);
        JournaledWindow window(&journal);
        window.readings.restore(restored->state);
        journal.resume(*restored);
        window.play("P950 P951");
        QVERIFY(copy.flush());
        QCOMPARE(journal.sessionId(), 3);
    }
    playSession(copy, plain(4, 960));
    ArchiveReader copied(second);
    QCOMPARE(
        copied.column("SELECT id || ' ' || (station = ?) FROM sessions ORDER BY id", {station}),
        QStringList({"1 1", "2 1", "3 0", "4 0"}));

    // Both upload, the first computer before and after the copy: every reading is on the
    // server once, under the station that measured it.
    QVERIFY(uploadAll(original, settings));
    QVERIFY(uploadAll(copy, settings));
    ServerReader server(cluster, "copied");
    QStringList expected = inArchive(first) + inArchive(second);
    expected.removeDuplicates();
    expected.sort();
    QCOMPARE(onServer(server), expected);
    QCOMPARE(onServer(server).size(), 30 + 15 + 12 + 4);
    QCOMPARE(
        server.column("SELECT (station = ?)::int || ' ' || session_id FROM sessions ORDER BY 1",
                      {station}),
        QStringList({"0 3", "0 4", "1 1", "1 2"}));
    // The first computer's session as it ended there, not as the copy left it.
    QCOMPARE(server.value("SELECT standard_rows FROM sessions WHERE station = ? AND"
                          " session_id = 2",
                          {station}),
             QString("15"));
}

void TestCopiedStation::otherContentUnderAKeyIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("session");
    QTest::addColumn<QString>("found");
    QTest::newRow("another session under the same id")
        << "session" << qint64(2) << "the session's row";
    QTest::newRow("a reading changed") << "reading" << qint64(1) << "reading 5";
}

void TestCopiedStation::otherContentUnderAKeyIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(qint64, session);
    QFETCH(QString, found);
    QVERIFY(cluster.createDatabase("conflict"));
    const ServerSettings settings = cluster.settings("conflict");
    QTemporaryDir firstFolder;
    QTemporaryDir secondFolder;
    const QString first = firstFolder.filePath("archive.sqlite");
    const QString second = secondFolder.filePath("archive.sqlite");
    {
        ReadingArchive archive(first);
        playSession(archive, plain(20, 800));
        QVERIFY(uploadAll(archive, settings));
    }
    // Copied on the same computer and user: nothing tells the copy apart.
    copyArchive(first, second);
    ReadingArchive original(first);
    ReadingArchive copy(second);
    QCOMPARE(copy.stationId(), original.stationId());
    if (kind == "session") {
        playSession(original, plain(10, 850));
        playSession(copy, plain(12, 700));
        // Played back to back, the two may start within one millisecond; on two stations they
        // never would, and the session's row is what tells them apart first.
        ArchiveReader(second).column(
            "UPDATE sessions SET started_at = started_at - 1000 WHERE id = 2");
    } else {
        ArchiveReader(second).column("UPDATE readings SET gloss = 999 WHERE seq = 5");
        ArchiveReader(second).column(
            "UPDATE sessions SET uploaded_seq = 0, uploaded_revision = -1");
    }
    // Another session of the copy's goes up beside the one refused.
    playSession(copy, plain(3, 600));
    const QString other = ArchiveReader(second).value("SELECT max(id) FROM sessions");
    QVERIFY(uploadAll(original, settings));
    ServerReader server(cluster, "conflict");
    const QStringList before = onServer(server);

    MessageLog log;
    ServerUploader uploader(copy, settings);
    QVERIFY(QTest::qWaitFor(
        [&] {
            return !uploader.conflicts().isEmpty() &&
                   server.value("SELECT count(*) FROM readings WHERE session_id = ?", {other}) ==
                       "3";
        },
        UploadMs));
    QCOMPARE(uploader.conflicts().size(), 1);
    QCOMPARE(uploader.conflicts().first().id, session);
    QCOMPARE(uploader.conflicts().first().detail, found);
    // The server keeps what it had; the copy keeps the session's readings waiting.
    QStringList after = onServer(server);
    QCOMPARE(after.size(), before.size() + 3);
    for (const QString &reading : before)
        QVERIFY2(after.contains(reading), qPrintable(reading));
    const qint64 waiting = kind == "session" ? 12 : 20;
    QTRY_COMPARE(uploader.pending(), waiting);
    QCOMPARE(uploader.status().text,
             QStringLiteral("服务器存档冲突（记录 %1），%2 条待上传").arg(session).arg(waiting));
    QVERIFY(uploader.status().toolTip.contains(found));
    QStringList categories;
    for (qsizetype i = 0; i < log.lines.size(); ++i) {
        if (log.lines.at(i).contains("Server archive conflict"))
            categories << log.categories.at(i);
    }
    QCOMPARE(categories, QStringList{"velmora.archive"});
}

QTEST_MAIN(TestCopiedStation)
#include "tst_copiedstation.moc"
