// Sessions left open by an instance that died, told apart from those of an instance that still
// runs. The other instance is a real process: this test program started again as a writer.

#include "archivefixture.h"

#include "archive/readingarchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>

namespace {

// Shared by startWriter(), which passes it as the first argument, and main(), which looks for it
// there.
const char WriterFlag[] = "--journal-writer";

// The writer: journals a script into the archive, commits, says so, then either dies on the
// spot or lives until it is killed. Its journal is never ended, as in a crash.
int runWriter(const QString &path, const QString &script, bool die)
{
    ReadingArchive archive(path);
    // The reason reaches the test's own error output, as startWriter() forwards that channel.
    // Since "written" is not printed, the waiting side sees the exit and fails.
    if (!archive.isOn()) {
        std::fprintf(stderr, "%s\n", qPrintable(archive.problem()));
        return 1;
    }
    auto *journal = new SessionJournal(archive);
    JournaledWindow window(journal);
    window.play(script);
    // The commit has to come before the line is printed: the test takes that line as the promise
    // that the readings are in the file.
    archive.flush();
    std::printf("written\n");
    // Output to a pipe is buffered, so without the flush the line would be lost in the kill, or be
    // held back while the writer waits below.
    std::fflush(stdout);
    // Blocks on the pipe from the test. Should the test go away, the pipe closes, getchar()
    // returns and the writer still dies by the signal below.
    if (!die)
        std::getchar();
    // This signal cannot be caught, so no destructor and no exit handler runs; the return after it
    // merely completes the function.
    std::raise(SIGKILL);
    return 0;
}

} // namespace

class TestArchiveRecovery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void offersWhatADeadInstanceLeftOpen();
    void declinedSessionEndsAtItsLastReading();
    void leavesALiveInstancesSessionsAlone();
    void eachAbandonedSessionIsTakenOnce();
    void deadInstanceWithNothingOpenLeavesNoLock();
    void ownerAlteredByHandNamesNoFile();

private:
    QString archivePath() const { return dir->filePath(QStringLiteral("archive.sqlite")); }
    // Starts a writer and waits until its readings are committed.
    void startWriter(QProcess &writer, const QString &script, bool die);

    std::unique_ptr<QTemporaryDir> dir;
};

void TestArchiveRecovery::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestArchiveRecovery::cleanup()
{
    dir.reset();
}

void TestArchiveRecovery::startWriter(QProcess &writer, const QString &script, bool die)
{
    writer.setProgram(QCoreApplication::applicationFilePath());
    // With the program's own name these make the five arguments that main() counts before it turns
    // into a writer.
    writer.setArguments({WriterFlag, archivePath(), script, die ? "die" : "live"});
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writer.start();
    QVERIFY(writer.waitForStarted());
    // Waiting for either event keeps an early death from costing the full 20 seconds: readLine()
    // then gives an empty array and the next check fails.
    QTRY_VERIFY_WITH_TIMEOUT(writer.canReadLine() || writer.state() == QProcess::NotRunning, 20000);
    QCOMPARE(writer.readLine(), QByteArray("written\n"));
    if (die) {
        // The caller must not open the archive while the writer may still hold its lock. A death
        // by signal is reported as a crash, which tells it from the early return of 1.
        QTRY_COMPARE(writer.state(), QProcess::NotRunning);
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
    }
}

void TestArchiveRecovery::offersWhatADeadInstanceLeftOpen()
{
    const QString script = QStringLiteral("P800 S862 X864 X870 R0 X801 E:X:1:5:不合格");
    QProcess writer;
    startWriter(writer, script, true);

    ReadingArchive archive(archivePath());
    const QList<qint64> claimed = archive.claimAbandonedSessions();
    QCOMPARE(claimed, QList<qint64>{1});
    // The lock the dead instance left is gone with its claim.
    QCOMPARE(QDir(archivePath() + ".owners").entryList(QDir::Files),
             QStringList{archive.ownerId() + ".lock"});
    QString error;
    std::optional<RestoredSession> restored = archive.restoreSession(1, &error);
    QVERIFY2(restored, qPrintable(error));
    // Without a journal the same script is played in memory alone. That gives the state to expect,
    // independent of what went through the archive.
    JournaledWindow expected(nullptr);
    expected.play(script);
    QCOMPARE(describeState(restored->state), describeState(expected.readings.state()));

    // Taken up again, the session goes on where it stopped.
    {
        SessionJournal journal(archive);
        JournaledWindow window(&journal);
        // The state, the filed value and the journal are all taken over before anything is played,
        // so that both windows go on from the same point.
        window.readings.restore(restored->state);
        window.filed = expected.filed;
        journal.resume(*restored);
        window.play("X802 P810");
        expected.play("X802 P810");
    }
    restored = archive.restoreSession(1, &error);
    QVERIFY2(restored, qPrintable(error));
    QCOMPARE(describeState(restored->state), describeState(expected.readings.state()));
    QVERIFY(restored->summary.endedAt);
    QVERIFY(restored->summary.cleanEnd);
    // Still one session: the continued readings went into the old one instead of starting another.
    // Its clean end also means that it is no longer offered.
    QCOMPARE(archive.listSessions(SessionFilter(), &error).size(), 1);
    QVERIFY(archive.claimAbandonedSessions().isEmpty());
}

void TestArchiveRecovery::declinedSessionEndsAtItsLastReading()
{
    QProcess writer;
    startWriter(writer, "P800 P801", true);
    ReadingArchive archive(archivePath());
    QCOMPARE(archive.claimAbandonedSessions(), QList<qint64>{1});
    QVERIFY(archive.closeAbandonedSession(1));

    QString error;
    const QList<SessionSummary> sessions = archive.listSessions(SessionFilter(), &error);
    QCOMPARE(sessions.size(), 1);
    // When the writer died is not recorded, so the time of the last reading serves as the end, and
    // the session stays marked as not cleanly ended.
    QCOMPARE(sessions.first().endedAt, std::optional<qint64>(sessions.first().lastAt));
    QVERIFY(!sessions.first().cleanEnd);
    QCOMPARE(sessions.first().counts.standardRows, 2);
    QVERIFY(archive.claimAbandonedSessions().isEmpty());
}

void TestArchiveRecovery::leavesALiveInstancesSessionsAlone()
{
    QProcess writer;
    startWriter(writer, "P800 C P810 P811", false);

    ReadingArchive archive(archivePath());
    QVERIFY(archive.claimAbandonedSessions().isEmpty());
    // Each instance sees the other's sessions, ended or not.
    QString error;
    const QList<SessionSummary> sessions = archive.listSessions(SessionFilter(), &error);
    QCOMPARE(sessions.size(), 2);
    // Newest first: index 1 is the session of P800 that C ended, index 0 the one with P810 and
    // P811 that is still open.
    QVERIFY(sessions.at(1).endedAt && sessions.at(1).cleanEnd);
    QVERIFY(!sessions.at(0).endedAt);
    // Its open session cannot be deleted from under it.
    QVERIFY(archive.deleteSessions({sessions.at(0).id, sessions.at(1).id}, &error));
    // The call above succeeds although it removes just one of the two. The last check of this test
    // shows that the open one was kept, since it can still be claimed.
    QCOMPARE(archive.listSessions(SessionFilter(), &error).size(), 1);

    writer.kill();
    // The kill is only a request until the process is gone; claiming earlier could still find its
    // owner alive.
    QVERIFY(writer.waitForFinished());
    QCOMPARE(archive.claimAbandonedSessions(), QList<qint64>{sessions.at(0).id});
}

void TestArchiveRecovery::eachAbandonedSessionIsTakenOnce()
{
    QProcess writer;
    startWriter(writer, "P800", true);
    // Two instances starting after the crash: the first to look takes the session; the
    // second finds it held by a live instance.
    ReadingArchive first(archivePath());
    // Both are open before either one claims, so the second cannot gain from starting later. Two
    // archives in one process count as two instances here.
    ReadingArchive second(archivePath());
    QCOMPARE(first.claimAbandonedSessions(), QList<qint64>{1});
    QVERIFY(second.claimAbandonedSessions().isEmpty());
}

void TestArchiveRecovery::deadInstanceWithNothingOpenLeavesNoLock()
{
    QProcess writer;
    // C ends the session before the kill, so there is nothing to claim, yet the dead writer's lock
    // still has to go.
    startWriter(writer, "P800 C", true);
    ReadingArchive archive(archivePath());
    QVERIFY(archive.claimAbandonedSessions().isEmpty());
    QCOMPARE(QDir(archivePath() + ".owners").entryList(QDir::Files),
             QStringList{archive.ownerId() + ".lock"});
}

void TestArchiveRecovery::ownerAlteredByHandNamesNoFile()
{
    {
        ReadingArchive archive(archivePath());
        SessionJournal journal(archive);
        JournaledWindow(&journal).play("P800");
    }
    ArchiveReader reader(archivePath());
    QSqlQuery alter(reader.db());
    // Opens the finished session again under an owner that reads as a path. Seen from the
    // "archive.sqlite.owners" folder, the first ".." is the temporary folder and the second its
    // parent.
    QVERIFY(alter.exec("UPDATE sessions SET owner = '../../escaped', ended_at = NULL"));

    ReadingArchive archive(archivePath());
    QCOMPARE(archive.claimAbandonedSessions(), QList<qint64>{1});
    // Both levels are checked, the temporary folder and its parent, where a lock file named after
    // that owner could have landed.
    QVERIFY(!QFileInfo::exists(dir->filePath("escaped.lock")));
    QVERIFY(!QFileInfo::exists(QFileInfo(dir->path()).dir().filePath("escaped.lock")));
    QCOMPARE(QDir(archivePath() + ".owners").entryList(QDir::Files),
             QStringList{archive.ownerId() + ".lock"});
}

// Written out instead of using QTEST_MAIN because the program has two roles and must choose before
// Qt Test reads the arguments. Any other command line, such as the name of one test, goes to the
// tests unchanged.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], WriterFlag) == 0)
        return runWriter(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                         qstrcmp(argv[4], "die") == 0);
    TestArchiveRecovery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_archiverecovery.moc"
