// The journal of a window's readings: what goes into the archive, in which transaction, and
// whether the window comes back from it exactly as it was.

#include "archivefixture.h"

#include "archive/documenthash.h"
#include "archive/readingarchive.h"
#include "archive/statecodec.h"

#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Plays short scripts into a window whose readings go through a SessionJournal into a
// ReadingArchive, then checks the SQLite file in two ways: by SQL on a connection of its own, and
// by restoring a session and comparing its described state with the live window. Since that second
// connection sees only committed rows, the tests flush, end the journal or run the event loop
// before reading, except where they show that nothing is committed yet. Each test starts with an
// empty folder, so session ids count from 1. The last test leaves the archive out and checks the
// state's byte form alone.
class TestSessionJournal : public QObject
{
    Q_OBJECT

private slots:
    // Test mode moves the standard paths away from the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void restoresTheWindowAsItWas_data();
    void restoresTheWindowAsItWas();
    void keepsEveryFilingWithWhatJudgedIt();
    void clearingEndsOneSessionAndStartsTheNext();
    void endingClosesTheSessionCleanly();
    void windowWithoutReadingsLeavesNoSession();
    void loadedStateIsArchivedWithItsSource();
    void shownSessionBecomesOwnOnlyWhenChanged();
    void documentIsArchivedOnlyWhenChanged();
    void storesOutsideTextVerbatim();
    void instrumentFollowsTheSession();
    void commitsBeforeTheEventLoopWaits();
    void commitsBeforeANestedLoopWaits();
    void waitsForAnotherWriterAndKeepsItsWrites();
    void stateCodecRoundTripsAndRefusesDamage();

private:
    // The name is the same in each test; what keeps the archives apart is the folder that init()
    // makes anew.
    QString archivePath() const { return dir->filePath(QStringLiteral("archive.sqlite")); }
    RestoredSession restoreOnly(ReadingArchive &archive);

    // Held by pointer so that it can be replaced between tests; destroying a QTemporaryDir removes
    // the folder with the archive in it.
    std::unique_ptr<QTemporaryDir> dir;
};

// Qt Test calls this before each test function and each data row, so every row of a data-driven
// test also begins without sessions.
void TestSessionJournal::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestSessionJournal::cleanup()
{
    dir.reset();
}

// Stops the program with qFatal on failure, because QVERIFY returns without a value and cannot be
// used in a function that returns one. It insists on exactly one session, so it suits only tests
// whose script never starts a second.
RestoredSession TestSessionJournal::restoreOnly(ReadingArchive &archive)
{
    QString error;
    const QList<SessionSummary> sessions = archive.listSessions(SessionFilter(), &error);
    if (sessions.size() != 1)
        qFatal("expected one session, found %d (%s)", int(sessions.size()), qPrintable(error));
    std::optional<RestoredSession> restored = archive.restoreSession(sessions.first().id, &error);
    if (!restored)
        qFatal("restore failed: %s", qPrintable(error));
    return *restored;
}

// In the scripts P files a plain reading, S a standard and X a sample; T sets the tolerance, R
// selects the reference row, and E edits a cell, given as table, row, column and text.
void TestSessionJournal::restoresTheWindowAsItWas_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("plain readings") << "P862 P870 P855";
    QTest::newRow("standard then samples") << "S862 X864 X860 X865 X859";
    QTest::newRow("plain, standard, samples with a tolerance change")
        << "P800 S862 T0 X862 X863 T5 X867 X868";
    QTest::newRow("reference moved back to an earlier row") << "P800 P900 X800 R0 X801 X905";
    QTest::newRow("no reference selected") << "P800 P900 R-1";
    QTest::newRow("edited gloss of the reference before selecting it")
        << "P800 P900 E:S:0:4:81.5 R0 X815 X800";
    // Row 0 of the sample table is the copy of the reference, so X864 sits in row 1 and X870 in
    // row 2: the first edit changes the result of 870, the second the name of 864.
    QTest::newRow("edited result and name in the sample table")
        << "S862 X864 X870 E:X:2:5:合格 E:X:1:0:renamed";
    // The first X comes before any reference exists and is refused; P862 then provides one, and
    // X862 is taken.
    QTest::newRow("sample refused without a reference") << "X864 P862 X862";
    QTest::newRow("counter wrap is not needed; a long run") << QString("P850 ").repeated(300);
}

void TestSessionJournal::restoresTheWindowAsItWas()
{
    QFETCH(QString, script);
    // Declared outside the block, because the state is compared once more after the window is
    // gone.
    QString live;
    {
        ReadingArchive archive(archivePath());
        QVERIFY2(archive.isOn(), qPrintable(archive.problem()));
        SessionJournal journal(archive);
        JournaledWindow window(&journal);
        window.play(script);
        live = describeState(window.readings.state());
        // Nothing is flushed before this: the archive has to answer for readings it was given a
        // moment ago.
        const RestoredSession restored = restoreOnly(archive);
        QCOMPARE(describeState(restored.state), live);
        // The journal is still alive here, so its session must not carry an end yet.
        QVERIFY(!restored.summary.endedAt);
    }
    // And again from the file alone, after the program has gone.
    ReadingArchive reopened(archivePath());
    QCOMPARE(describeState(restoreOnly(reopened).state), live);
}

void TestSessionJournal::keepsEveryFilingWithWhatJudgedIt()
{
    ReadingArchive archive(archivePath());
    {
        // The reader below needs committed rows, and leaving this block ends the journal, which
        // commits them.
        SessionJournal journal(archive);
        JournaledWindow window(&journal);
        // With tolerance 3 against 862, the sample 864 is off by 2 and gets verdict 1, while 866
        // is off by 4 and gets verdict 2. After R0 the reference is 800, so the last sample
        // matches exactly, and the sample names start again at Sample0000.
        window.play("P800 S862 T3 X864 X866 R0 X800");
    }
    ArchiveReader reader(archivePath());
    // Every reading in filing order, with its table, name, verdict and what judged it; the
    // samples judged against 862 stay in the archive after the reference moved to row 0.
    QCOMPARE(reader.column("SELECT seq || ' ' || table_kind || ' ' || name || ' ' || gloss || ' '"
                           " || verdict || ' ' || coalesce(reference_gloss, '-') || ' '"
                           " || coalesce(tolerance, '-') || ' ' || source FROM readings"
                           " ORDER BY seq"),
             QStringList({"1 0 Gloss0000 800 0 - - 0", "2 0 Std0000 862 0 - - 0",
                          "3 1 Sample0000 864 1 862 3 0", "4 1 Sample0001 866 2 862 3 0",
                          "6 1 Sample0000 800 1 800 3 0"}));
    // Readings and events share one sequence: the move to row 0 takes number 5, which is why the
    // readings go from 4 to 6. The tolerance change leaves no event; it shows in the tolerance
    // filed with each sample.
    QCOMPARE(reader.column("SELECT seq || ' ' || kind || ' ' || row_index FROM events"),
             QStringList({"5 1 0"}));
    // P800 and S862 are the two standard rows. The three samples count across both references: 864
    // and 800 passed, 866 failed.
    QCOMPARE(reader.value("SELECT standard_rows || ' ' || sample_readings || ' ' || passes ||"
                          " ' ' || fails FROM sessions"),
             QString("2 3 2 1"));
}

void TestSessionJournal::clearingEndsOneSessionAndStartsTheNext()
{
    ReadingArchive archive(archivePath());
    SessionJournal journal(archive);
    JournaledWindow window(&journal);
    window.play("P862 P870 C P900");
    archive.flush();

    ArchiveReader reader(archivePath());
    // The first session is closed with 862 and 870 in it; the second holds only 900 and stays
    // open, as the journal is still alive.
    QCOMPARE(reader.column("SELECT (ended_at IS NOT NULL) || ' ' || clean_end || ' ' ||"
                           " standard_rows FROM sessions ORDER BY id"),
             QStringList({"1 1 2", "0 0 1"}));
    // The cleared readings are still there, under the first session.
    QCOMPARE(
        reader.column("SELECT session_id || ' ' || name FROM readings ORDER BY session_id, seq"),
        QStringList({"1 Gloss0000", "1 Gloss0001", "2 Gloss0000"}));
    QCOMPARE(journal.sessionId(), 2);
}

void TestSessionJournal::endingClosesTheSessionCleanly()
{
    ReadingArchive archive(archivePath());
    {
        SessionJournal journal(archive);
        JournaledWindow window(&journal);
        window.play("P862");
    }
    ArchiveReader reader(archivePath());
    // If ended_at were NULL the whole concatenation would be NULL, so this also proves that an end
    // was written.
    QCOMPARE(reader.value("SELECT (ended_at >= started_at) || ' ' || clean_end FROM sessions"),
             QString("1 1"));
}

void TestSessionJournal::windowWithoutReadingsLeavesNoSession()
{
    ReadingArchive archive(archivePath());
    {
        SessionJournal journal(archive);
        // Neither an instrument nor a clearing may open a session; that waits for the first
        // reading filed.
        journal.instrumentChanged(InstrumentInfo{"VG-60", "VM1", "60°", "Gs"});
        journal.cleared();
        JournaledWindow window(&journal);
        // A sample without a reference is refused, so this step files nothing either.
        window.play("X864");
    }
    ArchiveReader reader(archivePath());
    QCOMPARE(reader.value("SELECT count(*) FROM sessions"), QString("0"));
}

void TestSessionJournal::loadedStateIsArchivedWithItsSource()
{
    ReadingArchive archive(archivePath());
    SessionJournal journal(archive);
    JournaledWindow window(&journal);
    window.play("P800");

    // Without a journal this window only builds a state, and nothing it does reaches the archive.
    JournaledWindow document(nullptr);
    document.play("P862 P870 X870 X880 E:S:1:1:typed-by-hand");
    window.readings.restore(document.readings.state());
    // The window takes the new state first, because the journal reads the rows to archive from the
    // readings it is handed.
    journal.replaced(window.readings, ReadingSource::Document);
    // A reading taken after loading: it goes on with the document's numbering as Sample0002, but
    // with origin 0 and source 0.
    window.play("X871");
    archive.flush();

    ArchiveReader reader(archivePath());
    // The window's earlier readings form a session of their own; the document's rows are
    // readings of the next, marked as coming from a document, the reference copy left out.
    QCOMPARE(reader.column("SELECT session_id || ' ' || origin || ' ' || source || ' ' ||"
                           " table_kind || ' ' || name FROM readings ORDER BY session_id, seq"),
             QStringList({"1 0 0 0 Gloss0000", "2 1 2 0 Gloss0000", "2 1 2 0 Gloss0001",
                          "2 1 2 1 Sample0000", "2 1 2 1 Sample0001", "2 0 0 1 Sample0002"}));
    // The document's two plain rows and two samples, plus X871; counting the copied reference
    // would give one sample too many.
    QCOMPARE(reader.value("SELECT standard_rows || ' ' || sample_readings FROM sessions"
                          " WHERE id = 2"),
             QString("2 3"));
    QString error;
    const std::optional<RestoredSession> restored = archive.restoreSession(2, &error);
    QVERIFY2(restored, qPrintable(error));
    // The document held a cell typed by hand, which must come back too, though it never was a
    // reading of its own.
    QCOMPARE(describeState(restored->state), describeState(window.readings.state()));
}

void TestSessionJournal::shownSessionBecomesOwnOnlyWhenChanged()
{
    ReadingArchive archive(archivePath());
    {
        SessionJournal journal(archive);
        JournaledWindow window(&journal);
        window.play("S862 X864");
    }
    QString error;
    const std::optional<RestoredSession> shown = archive.restoreSession(1, &error);
    QVERIFY2(shown, qPrintable(error));

    SessionJournal journal(archive);
    JournaledWindow window(&journal);
    window.readings.restore(shown->state);
    // Tells the journal what the window now displays; this alone must write nothing, so the count
    // below stays at one session.
    journal.showing(window.readings);
    archive.flush();
    ArchiveReader reader(archivePath());
    QCOMPARE(reader.value("SELECT count(*) FROM sessions"), QString("1"));

    // The first change makes the shown session the window's own: its two rows are copied into
    // session 2 with origin 1, and X870 follows them with origin 0.
    window.play("X870");
    archive.flush();
    QCOMPARE(reader.column("SELECT session_id || ' ' || origin || ' ' || source || ' ' || name"
                           " FROM readings WHERE session_id = 2 ORDER BY seq"),
             QStringList({"2 1 2 Std0000", "2 1 2 Sample0000", "2 0 0 Sample0001"}));
    const std::optional<RestoredSession> continued = archive.restoreSession(2, &error);
    QVERIFY2(continued, qPrintable(error));
    // Session 2 restores completely by itself, without reading on from session 1.
    QCOMPARE(describeState(continued->state), describeState(window.readings.state()));
}

void TestSessionJournal::documentIsArchivedOnlyWhenChanged()
{
    const QString path = dir->filePath(QStringLiteral("readings.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("the document's bytes");
    file.close();
    const QString hash = documentFileHash(path);
    QCOMPARE(hash.size(), 64);
    // A file that cannot be read gives an empty hash rather than an error.
    QVERIFY(documentFileHash(dir->filePath(QStringLiteral("absent.txt"))).isEmpty());

    JournaledWindow document(nullptr);
    document.play("S862 X864 X870");
    ReadingArchive archive(archivePath());
    ArchiveReader reader(archivePath());
    // Counts through the reader's connection, so each call needs a flush before it to see the
    // latest writes.
    const auto sessions = [&] { return reader.value("SELECT count(*) FROM sessions"); };
    {
        SessionJournal journal(archive);
        JournaledWindow window(&journal);
        window.readings.restore(document.readings.state());
        journal.showingDocument(window.readings, QStringLiteral("readings.txt"), hash);
        archive.flush();
        QCOMPARE(sessions(), QString("0"));

        // Changed: the session starts from the document's state and names the document.
        window.play("X866");
        // Before this point the journal only remembered the document's name and hash; they reach
        // the sessions table with the first change.
        archive.flush();
        QCOMPARE(reader.column("SELECT source_name || ' ' || source_hash FROM sessions"),
                 QStringList{QStringLiteral("readings.txt ") + hash});
        QString error;
        const std::optional<RestoredSession> changed =
            archive.restoreSession(journal.sessionId(), &error);
        QVERIFY2(changed, qPrintable(error));
        QCOMPARE(describeState(changed->state), describeState(window.readings.state()));

        // The same document shown again, in this window and in another, adds nothing.
        window.readings.restore(document.readings.state());
        journal.showingDocument(window.readings, QStringLiteral("readings.txt"), hash);
    }
    {
        SessionJournal journal(archive);
        // The readings go straight to the journal here, with no JournaledWindow between; the
        // journal then ends without having started a session.
        WindowReadings shown;
        shown.restore(document.readings.state());
        journal.showingDocument(shown, QStringLiteral("readings.txt"), hash);
    }
    archive.flush();
    QCOMPARE(sessions(), QString("1"));
    // The document's three rows, once, and the one reading filed.
    QCOMPARE(reader.value("SELECT count(*) FROM readings"), QString("4"));
}

void TestSessionJournal::storesOutsideTextVerbatim()
{
    // Workbooks and documents bring any text; none of it may change what a statement does.
    const QStringList texts = {
        QStringLiteral("'); DROP TABLE readings; --"), QStringLiteral("\"quoted\" 'single' `back`"),
        QStringLiteral("100% _under_ \\back\\slash"),  QStringLiteral("x' OR '1'='1"),
        QStringLiteral("多字节 ✓ \t tab \n line"),
    };
    ReadingArchive archive(archivePath());
    SessionJournal journal(archive);
    // The three texts go into model, serial and angle; the serial is the one the filter looks for
    // further down.
    journal.instrumentChanged(InstrumentInfo{texts.at(0), texts.at(3), texts.at(4), "Gs"});
    JournaledWindow window(&journal);
    // Each text is filed both as the time of measuring and as the angle, so the two columns must
    // return the list unchanged and in order.
    for (const QString &text : texts)
        window.file(MeasuringMode::Plain, 862, text, text, ReadingSource::Import);
    // Passed as separate fields instead of through play(), since the text contains spaces and
    // those divide the steps of a script.
    window.edit({"E", "S", "0", "0", texts.at(2)});
    archive.flush();

    ArchiveReader reader(archivePath());
    QCOMPARE(reader.column("SELECT measured_at FROM readings ORDER BY seq"), texts);
    QCOMPARE(reader.column("SELECT angle FROM readings ORDER BY seq"), texts);
    QCOMPARE(reader.value("SELECT text FROM events"), texts.at(2));
    QCOMPARE(reader.value("SELECT model || '|' || serial || '|' || angle FROM sessions"),
             texts.at(0) + '|' + texts.at(3) + '|' + texts.at(4));
    QCOMPARE(describeState(restoreOnly(archive).state), describeState(window.readings.state()));

    QString error;
    SessionFilter filter;
    // The quotes must be matched as characters: the session is found by its serial, which is this
    // very text.
    filter.text = texts.at(3);
    QCOMPARE(archive.listSessions(filter, &error).size(), 1);
    // Taken as a wildcard, a percent sign would match the session. Taken literally it finds
    // nothing, because the sign occurs only in the readings and the edited cell, which the filter
    // does not search.
    filter.text = QStringLiteral("%");
    QCOMPARE(archive.listSessions(filter, &error).size(), 0);
}

void TestSessionJournal::instrumentFollowsTheSession()
{
    const InstrumentInfo first{"VG-60", "VM1", "60°", "Gs"};
    const InstrumentInfo second{"VG-20", "VM2", "20°", "Gs"};
    ReadingArchive archive(archivePath());
    SessionJournal journal(archive);
    JournaledWindow window(&journal);
    journal.instrumentChanged(first);
    window.play("P862");
    // Writes the session with the first instrument, so the second one has to replace values that
    // are already stored.
    archive.flush();
    journal.instrumentChanged(second);
    window.play("C P870");
    archive.flush();

    ArchiveReader reader(archivePath());
    // The first session takes the instrument that arrived during it; the next one starts
    // with the instrument still attached.
    QCOMPARE(reader.column("SELECT model || ' ' || serial || ' ' || angle || ' ' || unit"
                           " FROM sessions ORDER BY id"),
             QStringList({"VG-20 VM2 20° Gs", "VG-20 VM2 20° Gs"}));
    QString error;
    const std::optional<RestoredSession> restored = archive.restoreSession(1, &error);
    QVERIFY2(restored, qPrintable(error));
    // The summary that comes with a restore carries the later instrument as well, not the one the
    // session began with.
    QCOMPARE(restored->summary.instrument, second);
}

void TestSessionJournal::commitsBeforeTheEventLoopWaits()
{
    ReadingArchive archive(archivePath());
    SessionJournal journal(archive);
    JournaledWindow window(&journal);
    // A separate connection, so a count of 0 means not committed yet, even though the archive
    // already has the readings.
    ArchiveReader reader(archivePath());
    window.play("P862 P870");
    // Written in one transaction, and only when the pass ends.
    QCOMPARE(reader.value("SELECT count(*) FROM readings"), QString("0"));
    // Lets the pass end. No flush is called, so the commit has to come from the archive itself.
    QCoreApplication::processEvents();
    QCOMPARE(reader.value("SELECT count(*) FROM readings"), QString("2"));
    QVERIFY(!archive.hasPendingWrites());
}

void TestSessionJournal::commitsBeforeANestedLoopWaits()
{
    ReadingArchive archive(archivePath());
    SessionJournal journal(archive);
    JournaledWindow window(&journal);
    ArchiveReader reader(archivePath());
    window.play("P862");
    // A modal box runs its own loop in the middle of a pass; the reading is on disk while it
    // waits for the user, before the pass that filed it has ended.
    QString seenInside;
    QEventLoop loop;
    // The loop has to wait about 50 ms for this timer, and the commit must come before that wait.
    // The count is taken inside the callback, while the nested loop is still running.
    QTimer::singleShot(50, &loop, [&] {
        seenInside = reader.value("SELECT count(*) FROM readings");
        loop.quit();
    });
    loop.exec();
    QCOMPARE(seenInside, QString("1"));
}

void TestSessionJournal::waitsForAnotherWriterAndKeepsItsWrites()
{
    ReadingArchive archive(archivePath());
    SessionJournal journal(archive);
    JournaledWindow window(&journal);
    ArchiveReader other(archivePath());
    QSqlQuery hold(other.db());
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without writing anything, so the archive
    // cannot commit until it is released.
    QVERIFY(hold.exec("BEGIN IMMEDIATE"));

    window.play("P862");
    // A locked file is a passing failure: flush() reports it, but the archive stays on and keeps
    // the reading among its pending writes.
    QVERIFY(!archive.flush());
    QVERIFY(archive.isOn());
    QVERIFY(archive.hasPendingWrites());

    QVERIFY(hold.exec("COMMIT"));
    // Nobody calls flush() again; the archive has to retry by itself while this macro runs the
    // event loop.
    QTRY_VERIFY(!archive.hasPendingWrites());
    QCOMPARE(other.value("SELECT name FROM readings"), QString("Gloss0000"));
}

void TestSessionJournal::stateCodecRoundTripsAndRefusesDamage()
{
    JournaledWindow window(nullptr);
    // Includes edited cells in both tables, whose texts differ from what was measured, so the
    // codec cannot rebuild them from the readings.
    window.play("P800 S862 X864 X900 E:S:0:4:oops E:X:0:3:x");
    const QByteArray bytes = encodeReadingsState(window.readings.state());
    const std::optional<ReadingsState> decoded = decodeReadingsState(bytes);
    QVERIFY(decoded);
    QCOMPARE(describeState(*decoded), describeState(window.readings.state()));
    // The length must fit exactly: one byte missing is refused, and so is one byte left over.
    QVERIFY(!decodeReadingsState(bytes.left(bytes.size() - 1)));
    QVERIFY(!decodeReadingsState(bytes + 'x'));
    QVERIFY(!decodeReadingsState(QByteArray("not a state")));
    // Otherwise intact bytes, in which only the eight from offset 6 are overwritten, with the
    // largest signed 64-bit number.
    QByteArray huge = bytes;
    // The standard row count, just after the magic and the version.
    huge.replace(6, 8, QByteArray::fromHex("7fffffffffffffff"));
    // A count the remaining bytes cannot possibly fill must be refused, not used to reserve memory
    // or to read past the end.
    QVERIFY(!decodeReadingsState(huge));
}

QTEST_MAIN(TestSessionJournal)
#include "tst_sessionjournal.moc"
