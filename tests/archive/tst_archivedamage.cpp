// A damaged archive: found by the check when it opens (at once, or beside the running
// program), moved aside with what can still be read carried into a new file, the windows'
// sessions going on there; and a session that reads back only in part said so, never taken
// for a whole one.

#include "archivefixture.h"

#include "../app/mainwindowprobe.h"
#include "app/mainwindow.h"
#include "archive/readingarchive.h"
#include "measure/mdichild.h"
#include "measure/measurementarea.h"
#include "scriptedprompts.h"
#include "testportlister.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int PageSize = 4096;
// No file is small enough to be checked before the archive opens.
constexpr qint64 CheckBeside = 0;

// Overwrites pages of a closed archive with zeros, as a failing disk or a cut power leaves it.
void zeroPages(const QString &path, int first, int count)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(qint64(first) * PageSize));
    QCOMPARE(file.write(QByteArray(count * PageSize, '\0')), qint64(count) * PageSize);
}

int pageCount(const QString &path)
{
    return int(QFileInfo(path).size() / PageSize);
}

// "session:seq:gloss" of every reading of an archive file.
QStringList readingsOf(const QString &path)
{
    return ArchiveReader(path).column(
        "SELECT session_id || ':' || seq || ':' || gloss FROM readings ORDER BY session_id, seq");
}

QStringList asideFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("archive-damaged-*.sqlite")}, QDir::Files);
}

} // namespace

class TestArchiveDamage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void damagedArchiveIsMovedAsideWithWhatReads_data();
    void damagedArchiveIsMovedAsideWithWhatReads();
    void journalsGoOnIntoTheNewFile();
    void productSessionIsCarriedWhole();
    void halfReadSessionIsToldAndKeptOpen();

private:
    QString archivePath() const { return dir->filePath(QStringLiteral("archive.sqlite")); }
    // Three sessions of 2,000 plain readings each; the last left open by a dead instance.
    void makeArchive();

    std::unique_ptr<QTemporaryDir> dir;
};

void TestArchiveDamage::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestArchiveDamage::cleanup()
{
    probe::settle();
    dir.reset();
}

void TestArchiveDamage::makeArchive()
{
    {
        ReadingArchive archive(archivePath());
        QVERIFY(archive.isOn());
        for (int session = 0; session < 3; ++session) {
            SessionJournal journal(archive);
            JournaledWindow window(&journal);
            for (int i = 0; i < 2000; ++i)
                window.file(MeasuringMode::Plain, 800 + (session * 7 + i) % 150);
        }
    }
    // As a crash leaves it.
    ArchiveReader(archivePath()).column("UPDATE sessions SET ended_at = NULL WHERE id = 3");
}

void TestArchiveDamage::damagedArchiveIsMovedAsideWithWhatReads_data()
{
    QTest::addColumn<bool>("beside");
    QTest::newRow("checked at once") << false;
    QTest::newRow("checked beside the running program") << true;
}

void TestArchiveDamage::damagedArchiveIsMovedAsideWithWhatReads()
{
    QFETCH(bool, beside);
    makeArchive();
    const QStringList before = readingsOf(archivePath());
    QCOMPARE(before.size(), 6000);
    const int pages = pageCount(archivePath());
    zeroPages(archivePath(), pages / 2, 4);

    ReadingArchive archive(archivePath(), beside ? CheckBeside : ReadingArchive::CheckAtOnceUpTo);
    QVERIFY2(archive.isOn(), qPrintable(archive.problem()));
    if (beside) {
        QVERIFY(archive.isChecking());
        QSignalSpy replaced(&archive, &ReadingArchive::fileReplaced);
        QSignalSpy finished(&archive, &ReadingArchive::checkFinished);
        QVERIFY(finished.wait(20000));
        QCOMPARE(replaced.size(), 1);
    }
    const QStringList aside = asideFiles(dir->path());
    QCOMPARE(aside.size(), 1);

    // Every reading that reads is carried, as it was; the rest are counted as lost.
    const QStringList carried = readingsOf(archivePath());
    QVERIFY(carried.size() > 4000 && carried.size() < 6000);
    for (const QString &reading : carried)
        QVERIFY2(before.contains(reading), qPrintable(reading));
    const QString notice = archive.takeNotice();
    QVERIFY2(notice.contains(QDir::toNativeSeparators(dir->filePath(aside.first()))),
             qPrintable(notice));
    QVERIFY2(notice.contains(QStringLiteral("其中可读的 %1 条读数已带入新存档，%2 条读数无法读取")
                                 .arg(carried.size())
                                 .arg(6000 - carried.size())),
             qPrintable(notice));

    // The sessions keep their ids and their station; the open one is offered back, and the
    // history counts what was carried.
    ArchiveReader reader(archivePath());
    QCOMPARE(reader.column("SELECT id FROM sessions ORDER BY id"), QStringList({"1", "2", "3"}));
    QCOMPARE(reader.value("SELECT count(DISTINCT station) FROM sessions"), QString("1"));
    QCOMPARE(reader.value("SELECT value FROM meta WHERE key = 'station'"), archive.stationId());
    QCOMPARE(reader.value("SELECT sum(standard_rows) FROM sessions"),
             QString::number(carried.size()));
    QCOMPARE(archive.claimAbandonedSessions(), QList<qint64>{3});
    QCOMPARE(reader.value("PRAGMA quick_check"), QString("ok"));
}

void TestArchiveDamage::journalsGoOnIntoTheNewFile()
{
    makeArchive();
    zeroPages(archivePath(), pageCount(archivePath()) / 2, 4);
    ReadingArchive archive(archivePath(), CheckBeside);
    QSignalSpy finished(&archive, &ReadingArchive::checkFinished);
    SessionJournal journal(archive);
    JournaledWindow window(&journal);
    // Filed while the check runs: into the damaged file, or held for the new one.
    window.play("S862 T3 X864 X866");
    archive.flush();
    QVERIFY(finished.wait(20000));
    QCOMPARE(asideFiles(dir->path()).size(), 1);
    window.play("X870 R0 X801");
    archive.flush();

    // The window's session is whole in the new file, under its id, and comes back as shown.
    QString error;
    const std::optional<RestoredSession> restored =
        archive.restoreSession(journal.sessionId(), &error);
    QVERIFY2(restored, qPrintable(error));
    QVERIFY(restored->complete);
    QCOMPARE(describeState(restored->state), describeState(window.readings.state()));
    QCOMPARE(journal.sessionId(), 4);
    QVERIFY(archive.isOn());
}

void TestArchiveDamage::productSessionIsCarriedWhole()
{
    makeArchive();
    zeroPages(archivePath(), pageCount(archivePath()) / 2, 4);
    ReadingArchive archive(archivePath(), CheckBeside);
    QSignalSpy finished(&archive, &ReadingArchive::checkFinished);
    SessionJournal journal(archive);
    JournaledWindow window(&journal);
    window.play("N3 #P-0099 X850 X880 X851 X852 X853 U");
    archive.flush();
    QVERIFY(finished.wait(20000));
    QCOMPARE(asideFiles(dir->path()).size(), 1);

    // Written into the damaged file before the check found it: its specimens and sample
    // numbers come along, and its counts are the specimens'.
    ArchiveReader reader(archivePath());
    QCOMPARE(reader.column("SELECT sample_number FROM readings WHERE session_id = 4 ORDER BY seq"),
             QStringList({"P-0099", "P-0099", "P-0099", "P-0100", "P-0100"}));
    QCOMPARE(reader.column("SELECT sample_number || ' ' || mean FROM specimens"),
             QStringList({"P-0099 860"}));
    QCOMPARE(reader.value("SELECT product_id || ' ' || passes || ' ' || fails FROM sessions"
                          " WHERE id = 4"),
             QString("7 1 0"));
    QString error;
    const std::optional<RestoredSession> restored = archive.restoreSession(4, &error);
    QVERIFY2(restored && restored->complete, qPrintable(error));
    QCOMPARE(describeState(restored->state), describeState(window.readings.state()));
}

void TestArchiveDamage::halfReadSessionIsToldAndKeptOpen()
{
    makeArchive();
    // Damage in the last session's readings only, near the file's end.
    zeroPages(archivePath(), pageCount(archivePath()) - 6, 2);
    ScriptedPrompts prompts;
    prompts.answer(QMessageBox::Yes);
    TestPortLister lister;
    // Large files are checked beside the program: recovery reads the file before the check
    // has told anything.
    ReadingArchive archive(archivePath(), CheckBeside);
    MainWindow window;
    window.show();
    window.useArchive(&archive);

    QStringList told;
    for (const MessageRequest &message : std::as_const(prompts.messages))
        told << message.text;
    const QStringList incomplete = told.filter(QStringLiteral("恢复不完整："));
    QCOMPARE(incomplete.size(), 1);
    const QStringList figures =
        incomplete.first().section(QStringLiteral("："), 1).remove(" 条读数").split(" / ");
    QCOMPARE(figures.value(1), QString("2000"));
    const int read = figures.value(0).toInt();
    QVERIFY2(read > 0 && read < 2000, qPrintable(incomplete.first()));
    // What was read is shown; the session is not continued and stays open for a later try.
    const QList<MdiChild *> windows = window.measurementArea().windows();
    QVERIFY(std::any_of(windows.cbegin(), windows.cend(), [read](MdiChild *child) {
        return child->session().readings().standardRows().size() == read &&
               !child->session().isReceiving();
    }));
    QSignalSpy finished(&archive, &ReadingArchive::checkFinished);
    QVERIFY(finished.wait(20000));
    QCOMPARE(
        ArchiveReader(archivePath()).value("SELECT ended_at IS NULL FROM sessions WHERE id = 3"),
        QString("1"));
}

QTEST_MAIN(TestArchiveDamage)
#include "tst_archivedamage.moc"
