// The archive's file: its schema versions, and every way it can be unusable. The program must
// start and measure whatever the file is, never overwrite or delete one it cannot use, and
// say so once.

#include "archivefixture.h"

#include "archive/archiveschema.h"
#include "archive/readingarchive.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlError>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <unistd.h>

namespace {

// A file that cannot be opened gives the same empty array as an empty file. Callers that compare
// contents before and after therefore also cover a path where nothing exists: both sides come out
// empty, unless a file has appeared there in between.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The checks in here return from this helper, not from the test that called it: a failed write
// marks the test as failed, but the caller still runs on. Truncating matters where the new bytes
// are shorter than the file they replace, since an old tail would otherwise stay behind them.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Runs SQL text statement by statement on a new SQLite file.
void runScript(const QString &path, const QString &script)
{
    ArchiveReader writer(path);
    // The split is at a semicolon that ends a line, so a semicolon inside a line does no harm, but
    // a trigger body with its own line-ending semicolons would be cut apart. The separator is
    // dropped from each part, and the last statement may end in ";\n" because the empty part after
    // it is skipped.
    for (const QString &statement : script.split(QStringLiteral(";\n"), Qt::SkipEmptyParts)) {
        QStringList lines = statement.split(QLatin1Char('\n'));
        // Only lines that begin with the two dashes in their first column go; an indented comment
        // stays in the statement, where SQLite skips it by itself.
        lines.removeIf([](const QString &line) { return line.startsWith(QLatin1String("--")); });
        const QString sql = lines.join(QLatin1Char('\n')).trimmed();
        // A part made of comments alone is empty by now, and executing an empty query would count
        // as a failure.
        if (sql.isEmpty())
            continue;
        QSqlQuery query(writer.db());
        QVERIFY2(query.exec(sql), qPrintable(sql + ": " + query.lastError().text()));
    }
}

// Access checks as an ordinary user would meet them; root passes every permission check.
class Unprivileged
{
public:
    // Only the effective user changes. The process keeps its right to become root again, which the
    // destructor relies on. For an ordinary user both switches are skipped, as the permission
    // checks already apply.
    Unprivileged() : wasRoot(geteuid() == 0)
    {
        if (wasRoot && seteuid(65534) != 0)
            qFatal("cannot drop privileges");
    }
    // This has to run before anything that needs the old rights, such as the removal of the
    // temporary folder in cleanup(). Tests therefore hold the object in an inner block, so that it
    // also runs when a failed check returns early.
    ~Unprivileged()
    {
        if (wasRoot && seteuid(0) != 0)
            qFatal("cannot regain privileges");
    }

private:
    bool wasRoot;
};

// The write bit is missing for the group too, because Unprivileged changes the user but not the
// group, and a group bit could still let the write through. The execute bits stay: without them
// the files inside could not be reached at all, and the test would meet a different refusal.
const QFileDevice::Permissions ReadOnlyFolder = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                QFileDevice::ReadOther | QFileDevice::ExeOther;
const QFileDevice::Permissions OpenFolder =
    ReadOnlyFolder | QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;

} // namespace

class TestArchiveFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void newArchiveIsDurableAndVersioned();
    void migratesFromTheFirstVersion();
    void refusesANewerVersionAndLeavesItAlone();
    void movesAnUnusableFileAside_data();
    void movesAnUnusableFileAside();
    void goesWithoutAnArchiveWhenItCannotWrite_data();
    void goesWithoutAnArchiveWhenItCannotWrite();
    void goesOffOnceWhenTheDiskFills();

private:
    QString archivePath() const { return dir->filePath(QStringLiteral("archive.sqlite")); }
    void makeArchive(const QString &script);

    // Made anew by init() for every test function and every data row, so no row finds the files of
    // the one before.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestArchiveFile::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestArchiveFile::cleanup()
{
    // The write permission has to come back first: in a read-only folder an ordinary user cannot
    // delete the entries, and the temporary folder would be left behind. Qt Test calls this after
    // a failed test as well.
    QFile::setPermissions(dir->path(), OpenFolder);
    dir.reset();
}

// Leaves a finished archive on the disk. The locals go in reverse order, the window and its
// journal before the archive, so callers read or damage the file only after its writer is gone.
void TestArchiveFile::makeArchive(const QString &script)
{
    ReadingArchive archive(archivePath());
    QVERIFY2(archive.isOn(), qPrintable(archive.problem()));
    SessionJournal journal(archive);
    JournaledWindow(&journal).play(script);
}

void TestArchiveFile::newArchiveIsDurableAndVersioned()
{
    // Neither "new" nor "folder" exists in the fresh temporary folder, so the archive has to make
    // the whole path itself.
    const QString path = dir->filePath(QStringLiteral("new/folder/archive.sqlite"));
    ReadingArchive archive(path);
    QVERIFY2(archive.isOn(), qPrintable(archive.problem()));
    QVERIFY(archive.takeNotice().isEmpty());
    // QUuid::fromString() gives a null id for malformed text, so this checks the form of the
    // station id as well as its presence.
    QVERIFY(!QUuid::fromString(archive.stationId()).isNull());
    // A second connection asks while the first is still open. It can see the journal mode because
    // SQLite records write-ahead logging in the database file itself, not just in the connection
    // that chose it.
    ArchiveReader reader(path);
    QCOMPARE(reader.value("PRAGMA user_version"), QString::number(ArchiveSchemaVersion));
    QCOMPARE(reader.value("PRAGMA journal_mode"), QString("wal"));
}

void TestArchiveFile::migratesFromTheFirstVersion()
{
    // If the script were not found, the text would be empty and no table would be made. The fixed
    // station id expected below keeps the test from passing on a brand-new archive in that case.
    runScript(archivePath(), QString::fromUtf8(contentOf(QFINDTESTDATA("archive-v1.sql"))));
    {
        ReadingArchive archive(archivePath());
        QVERIFY2(archive.isOn(), qPrintable(archive.problem()));
        QCOMPARE(archive.stationId(), QString("7c1c3a52-6f0e-4d8e-9a51-0d6f2b8e4c11"));

        QString error;
        const QList<SessionSummary> sessions = archive.listSessions(SessionFilter(), &error);
        QCOMPARE(sessions.size(), 2);
        // The list has the newest session first, so session 1 is at index 1. Its counts can be
        // followed in the readings filed below: one plain and one standard reading make 2 standard
        // rows, and three sample readings make 2 passes and 1 fail.
        const SessionSummary &first = sessions.at(1);
        QCOMPARE(first.counts.standardRows, 2);
        QCOMPARE(first.counts.sampleReadings, 3);
        QCOMPARE(first.counts.passes, 2);
        QCOMPARE(first.counts.fails, 1);
        QCOMPARE(first.lastAt, 1715936642000);
        QCOMPARE(sessions.at(0).counts.standardRows, 1);

        // What the first version journaled comes back as the window held it.
        WindowReadings expected;
        const auto file = [&](MeasuringMode mode, const char *dt, uchar temp, ushort gloss,
                              ReadingSource source = ReadingSource::Instrument) {
            expected.file(IncomingReading{dt, "60°", temp, gloss, source}, mode, 2);
        };
        // These calls have to keep this order. The reference is set after the fourth reading, so
        // only the fifth, the imported one, is filed under it; moving that call would change the
        // expected state.
        file(MeasuringMode::Plain, "2024/05/17 09:03:07", 25, 862);
        file(MeasuringMode::Standard, "2024/05/17 09:03:15", 25, 862);
        file(MeasuringMode::Sample, "2024/05/17 09:03:30", 26, 864);
        file(MeasuringMode::Sample, "2024/05/17 09:03:41", 26, 870);
        expected.setReference(0);
        file(MeasuringMode::Sample, "2024/05/17 09:04:02", 26, 861, ReadingSource::Import);
        const std::optional<RestoredSession> restored = archive.restoreSession(1, &error);
        QVERIFY2(restored, qPrintable(error));
        QCOMPARE(describeState(restored->state), describeState(expected.state()));
        // Five readings and one change of reference are six steps, and the next sequence number is
        // 7.
        QCOMPARE(restored->nextSeq, 7);

        // The first version's instance is gone, so its open session is offered again.
        QCOMPARE(archive.claimAbandonedSessions(), QList<qint64>{2});
        SessionJournal journal(archive);
        JournaledWindow(&journal).play("P900");
    }
    ArchiveReader reader(archivePath());
    QCOMPARE(reader.value("PRAGMA user_version"), QString::number(ArchiveSchemaVersion));
    // A deleted or new session never takes an id the first version gave.
    QCOMPARE(reader.value("SELECT max(id) FROM sessions"), QString("3"));
}

void TestArchiveFile::refusesANewerVersionAndLeavesItAlone()
{
    runScript(archivePath(),
              "CREATE TABLE sessions (id INTEGER PRIMARY KEY, what_comes_next TEXT);\n"
              "PRAGMA user_version = 99;\n");
    // Read before the archive is opened, so that even a change to the header, such as a rewritten
    // version number, would show in the comparison below.
    const QByteArray before = contentOf(archivePath());
    ReadingArchive archive(archivePath());
    QVERIFY(!archive.isOn());
    QVERIFY2(archive.problem().contains("99"), qPrintable(archive.problem()));
    QVERIFY(archive.problem().contains(QDir::toNativeSeparators(archivePath())));
    QVERIFY(archive.takeNotice().contains(archive.problem()));
    QCOMPARE(contentOf(archivePath()), before);
    // The listing is taken while the archive object still exists. A copy set aside, or a log file
    // next to the database, would appear here as a second name.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"archive.sqlite"});
}

void TestArchiveFile::movesAnUnusableFileAside_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("text file") << "text";
    QTest::newRow("random bytes") << "random";
    QTest::newRow("archive with a damaged first page") << "damaged";
    QTest::newRow("archive cut short") << "truncated";
    QTest::newRow("another program's database") << "foreign";
}

void TestArchiveFile::movesAnUnusableFileAside()
{
    QFETCH(QString, kind);
    // Each kind ends as a byte array that is written to the archive's place, so the same array can
    // later be compared with the file that was moved aside.
    QByteArray bytes;
    if (kind == "text") {
        bytes = "This is not a database.\n";
    } else if (kind == "random") {
        // The fixed seed gives the same bytes in every run. 8192 bytes are filled as 2048 values
        // of four bytes, with no rest.
        QRandomGenerator generator(13);
        bytes.resize(8192);
        generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    } else if (kind == "foreign") {
        // This one is a sound SQLite database. It shows that being readable is not enough: a file
        // without the archive's own tables is set aside as well.
        runScript(archivePath(), "CREATE TABLE contacts (name TEXT, phone TEXT);\n"
                                 "INSERT INTO contacts VALUES ('Li', '123');\n");
        bytes = contentOf(archivePath());
    } else {
        makeArchive("P862 P870");
        // The damage covers bytes 100 to 3099 and keeps the length. The cut leaves 1500 bytes,
        // which cannot be a whole number of pages, since SQLite's page sizes are powers of two
        // from 512 up.
        bytes = contentOf(archivePath());
        // The header stays; the schema on the rest of the first page is overwritten.
        if (kind == "damaged")
            bytes.replace(100, 3000, QByteArray(3000, '\xa5'));
        else
            bytes.truncate(1500);
    }
    writeFile(archivePath(), bytes);
    const QDateTime before = QDateTime::currentDateTime();

    ReadingArchive archive(archivePath());
    QVERIFY2(archive.isOn(), qPrintable(archive.problem()));
    // Exactly one match is expected: none would mean that the old file was lost or overwritten,
    // and two that it was moved twice.
    const QStringList aside =
        QDir(dir->path()).entryList({QStringLiteral("archive-damaged-*.sqlite")}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QVERIFY2(aside.first().contains(before.date().toString("yyyy-MM-dd")),
             qPrintable(aside.first()));
    QCOMPARE(contentOf(dir->filePath(aside.first())), bytes);
    const QString notice = archive.takeNotice();
    QVERIFY2(notice.contains(QDir::toNativeSeparators(dir->filePath(aside.first()))),
             qPrintable(notice));
    // Taking the notice also clears it, so the user is told once.
    QVERIFY(archive.takeNotice().isEmpty());

    // A new archive took its place and works.
    {
        SessionJournal journal(archive);
        JournaledWindow(&journal).play("P900");
    }
    QString error;
    // One session, the one just played. The session inside the damaged or shortened archive is not
    // carried over.
    QCOMPARE(archive.listSessions(SessionFilter(), &error).size(), 1);
}

void TestArchiveFile::goesWithoutAnArchiveWhenItCannotWrite_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("read-only folder, no archive yet") << "folder-new";
    QTest::newRow("read-only folder with an archive") << "folder-existing";
    QTest::newRow("read-only archive file") << "file";
    QTest::newRow("folder that cannot be made") << "not-a-folder";
}

void TestArchiveFile::goesWithoutAnArchiveWhenItCannotWrite()
{
    QFETCH(QString, kind);
    // An ordinary user must be able to reach the folder to be refused by it.
    QFile::setPermissions(dir->path(), OpenFolder);
    QString path = archivePath();
    // The two kinds left, "folder-existing" and "file", need an archive from an earlier run. It
    // must be made here, while the folder still accepts writes.
    if (kind != "folder-new" && kind != "not-a-folder")
        makeArchive("P862");
    if (kind == "file") {
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    } else if (kind == "not-a-folder") {
        writeFile(dir->filePath("blocker"), "a file where the folder should be");
        // A regular file stands where a folder would be needed, so the path cannot be created with
        // any permissions, not even by root.
        path = dir->filePath("blocker/velmora/archive.sqlite");
    } else {
        QVERIFY(QFile::setPermissions(dir->path(), ReadOnlyFolder));
    }
    const QByteArray before = contentOf(path);

    {
        // Declared first and so destroyed last: the archive and the journal are opened, used and
        // closed without privileges, and the rights return only for the comparison after the
        // block.
        Unprivileged user;
        ReadingArchive archive(path);
        QVERIFY(!archive.isOn());
        QVERIFY2(!archive.problem().isEmpty(), qPrintable(kind));
        const QString notice = archive.takeNotice();
        QVERIFY2(notice.contains(archive.problem()), qPrintable(notice));
        QVERIFY(archive.takeNotice().isEmpty());
        // Measuring goes on; the journal has nowhere to write and says nothing more.
        SessionJournal journal(archive);
        JournaledWindow(&journal).play("P862 P870");
        QVERIFY(!archive.flush());
        QVERIFY(archive.takeNotice().isEmpty());
    }
    // For "folder-new" and "not-a-folder" both sides are empty, which here means that no file with
    // content was made.
    QCOMPARE(contentOf(path), before);
}

void TestArchiveFile::goesOffOnceWhenTheDiskFills()
{
    // A small file system of its own where the test may mount one; else SQLite's own page
    // limit stands in for the end of the disk.
    const QString mountPoint = dir->filePath(QStringLiteral("small"));
    QDir().mkpath(mountPoint);
    // execute() waits for the command and gives a negative value if it cannot be started, so a
    // missing program and a refused mount both lead to the page limit instead.
    const bool mounted =
        QProcess::execute(QStringLiteral("mount"),
                          {"-t", "tmpfs", "-o", "size=256k", "tmpfs", mountPoint}) == 0;
    // Set up before the archive and the reader, so it runs after both are destroyed. A file system
    // with open files cannot be unmounted, and cleanup() could not remove the folder while it is
    // still mounted.
    const auto unmount = qScopeGuard([&] {
        if (mounted)
            QProcess::execute(QStringLiteral("umount"), {mountPoint});
    });
    const QString path = mountPoint + QStringLiteral("/archive.sqlite");
    ReadingArchive archive(path);
    QVERIFY2(archive.isOn(), qPrintable(archive.problem()));
    if (mounted) {
        // Leave a few pages free.
        QFile filler(mountPoint + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        // write() may report 4096 for bytes that are merely buffered; it is flush() that meets the
        // full disk. Without it the loop would go on past the real end.
        while (filler.write(QByteArray(4096, 'f')) == 4096 && filler.flush()) {
        }
        filler.close();
        // Giving back 16 blocks of 4096 bytes frees 64 KiB of the 256 KiB, so some readings can
        // still be committed before the disk is full.
        QFile::resize(filler.fileName(), filler.size() - 16 * 4096);
    } else {
        QVERIFY(freezeArchiveSize());
    }
    QSignalSpy off(&archive, &ReadingArchive::switchedOff);
    SessionJournal journal(archive);
    JournaledWindow window(&journal);
    int committed = 0;
    // Flushing after every single reading makes the count exact: if reading 40 is the last whose
    // flush succeeds, i is 39 and committed is 40. The limit of 5000 ends the loop if the archive
    // stays on.
    for (int i = 0; i < 5000 && archive.isOn(); ++i) {
        window.play(QStringLiteral("P%1").arg(800 + i % 100));
        if (archive.flush())
            committed = i + 1;
    }
    QVERIFY2(!archive.isOn(), "the disk never filled");
    QCOMPARE(off.size(), 1);
    // The word comes from SQLite's own message for a full database or disk.
    QVERIFY2(archive.problem().contains("full"), qPrintable(archive.problem()));
    QVERIFY(archive.takeNotice().contains(archive.problem()));
    window.play("P900 P901");
    QVERIFY(!archive.flush());
    QCOMPARE(off.size(), 1);
    QVERIFY(archive.takeNotice().isEmpty());
    // What was committed before stays readable.
    ArchiveReader reader(path);
    QCOMPARE(reader.value("SELECT count(*) FROM readings"), QString::number(committed));
    // Without this, a run that had stored nothing would pass the comparison above as zero against
    // zero.
    QVERIFY(committed > 0);
}

QTEST_MAIN(TestArchiveFile)
#include "tst_archivefile.moc"
