// Checks by product in the archive: the product a window chose, its specimens, their sample
// numbers and the readings taken back, journaled in the session's sequence and read back as
// the window had them.

#include "archivefixture.h"

#include "archive/plancodec.h"
#include "archive/readingarchive.h"
#include "archive/statecodec.h"
#include "archive/windowjournal.h"
#include "measure/measurementsession.h"
#include "products/productlibrary.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Plays short scripts of readings, product choices and undos into a window wired to a session
// journal, then checks what reached the archive. Two views are compared: the session restored
// through ReadingArchive, described as text beside the live window, and the raw rows that
// ArchiveReader fetches with SQL. The exact sequence numbers matter, because readings, events and
// completed specimens share one numbering per session and replay depends on that order. Tests
// share no data: init() gives each run a new directory, so the first session written has id 1. A
// journal is created before the window that points to it, so it also outlives that window.
class TestSpecimenJournal : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests and points Qt's standard locations at test directories, so
    // nothing here touches the user's own settings or data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void restoresTheWindowAsItWas_data();
    void restoresTheWindowAsItWas();
    void journalsSpecimensInTheSessionsSequence();
    void everySessionOfAWindowBeginsWithItsProduct();
    void loadedStateNamesItsSpecimens();
    void shownSessionTakesAnotherProductAfterItsState();
    void keepsTheProductVersionItWasJudgedWith();
    void continuedSessionTakesTheNextSampleNumber();
    void stateCodecCarriesProductAndSpecimens();
    void damagedProductChoiceStopsTheReplay();

private:
    // Valid only between init() and cleanup(), since dir is null outside a test.
    QString archivePath() const { return dir->filePath(QStringLiteral("archive.sqlite")); }
    RestoredSession restore(ReadingArchive &archive, qint64 id);

    std::unique_ptr<QTemporaryDir> dir;
};

// Qt Test calls this before each test function and before each data row, so each row starts
// without an archive file. When the check fails, the test itself is not run.
void TestSpecimenJournal::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestSpecimenJournal::cleanup()
{
    // Destroying the temporary directory deletes the archive in it. By then the test's own archive
    // and reader objects have gone out of scope.
    dir.reset();
}

// Fetches a session that must be restorable in full. QVERIFY cannot be used here because it
// returns without a value, so a failure ends the whole run through qFatal. A test that expects a
// partial restore has to call restoreSession() itself.
RestoredSession TestSpecimenJournal::restore(ReadingArchive &archive, qint64 id)
{
    QString error;
    std::optional<RestoredSession> restored = archive.restoreSession(id, &error);
    // A session that was read back only in part counts as a failure too; its failure text is then
    // added to the message.
    if (!restored || !restored->complete)
        qFatal("session %lld not restored: %s %s", id, qPrintable(error),
               restored ? qPrintable(restored->failure) : "");
    return *restored;
}

void TestSpecimenJournal::restoresTheWindowAsItWas_data()
{
    // In the scripts S files a standard reading and X a sample reading, in tenths: X864 is 86.4. Q
    // and N choose a product, N one with a nominal target, and the digit is its readings per
    // specimen, with Q0 for none. # sets the sample number, U takes the last reading back, C
    // clears the window, and E:X:1:4:86.0 writes 86.0 into column 4 of sample row 1.
    QTest::addColumn<QString>("script");
    // The first specimen is 864, 860, 880 with a spread of 20. U removes 867, so the second one
    // becomes 866, 861, 879.
    QTest::newRow("specimens of three, a spread over the limit, one reading taken back")
        << "S862 Q3 #P-0099 X864 X860 X880 X866 X867 U X861 X879";
    QTest::newRow("nominal target, single readings at the limits")
        << "N1 #A7 X850 X867 X870 X871 X829 X830";
    QTest::newRow("product chosen before the reference") << "Q2 S862 X864 X866 X870";
    // The first U empties the specimen and the second finds no sample reading left to remove. 851
    // and 852 must then file as if the specimen had just begun.
    QTest::newRow("open specimen emptied, then taken back with none open")
        << "N3 #S-1 X850 U U X851 X852";
    QTest::newRow("product changed, then none") << "S862 Q3 X864 X865 Q1 #B9 X860 Q0 X861";
    // The second edit puts text that is not a number into a reading, which has to survive the
    // replay as well.
    QTest::newRow("edited reading of a specimen") << "N3 X850 E:X:1:4:86.0 X849 X851 E:X:2:4:x";
    QTest::newRow("new reference restarts the specimens") << "S862 Q2 X864 S870 X871 X872";
}

// Compares the restored state with the live one twice: while the journal is still at work, and
// again after everything was closed and the file opened anew.
void TestSpecimenJournal::restoresTheWindowAsItWas()
{
    QFETCH(QString, script);
    // Declared outside the block because the expected text has to outlive the window it describes.
    QString live;
    {
        ReadingArchive archive(archivePath());
        QVERIFY2(archive.isOn(), qPrintable(archive.problem()));
        SessionJournal journal(archive);
        JournaledWindow window(&journal);
        window.play(script);
        live = describeState(window.readings.state());
        QCOMPARE(describeState(restore(archive, 1).state), live);
    }
    // A second archive object on the same file, so nothing held in memory by the first can help
    // the result.
    ReadingArchive reopened(archivePath());
    QCOMPARE(describeState(restore(reopened, 1).state), live);
}

// Follows one script down to its rows. Seq 1 is the standard and 2 the product choice; readings 3
// to 5 complete a specimen, which takes 6. 7 and 8 are readings, 9 takes 8 back, 10 and 11
// complete the second specimen at 12, and 13 and 14 stay in an open third.
void TestSpecimenJournal::journalsSpecimensInTheSessionsSequence()
{
    ReadingArchive archive(archivePath());
    {
        SessionJournal journal(archive);
        JournaledWindow window(&journal);
        window.play("S862 Q3 #P-0099 X864 X860 X880 X875 X867 U X880 X882 X881 X900");
    }
    ArchiveReader reader(archivePath());
    // The specimen's row follows its last reading; the reading taken back stays, and the
    // removal names its row in the table and its row in the archive.
    QCOMPARE(reader.column("SELECT seq || ' ' || name || ' ' || coalesce(sample_number, '-')"
                           " FROM readings ORDER BY seq"),
             QStringList({"1 Std0000 -", "3 Sample0000 P-0099", "4 Sample0001 P-0099",
                          "5 Sample0002 P-0099", "7 Sample0003 P-0100", "8 Sample0004 P-0100",
                          "10 Sample0004 P-0100", "11 Sample0005 P-0100", "13 Sample0006 P-0101",
                          "14 Sample0007 P-0101"}));
    // Kind 4 is the product choice, which carries a state blob and no table position. Kind 5 is a
    // removal: row_index 5 is the row in the sample table, where row 0 is not a sample, and
    // column_index 8 is the seq of the archived reading.
    QCOMPARE(reader.column("SELECT seq || ' ' || kind || ' ' || row_index || ' ' ||"
                           " column_index || ' ' || coalesce(text, '') || ' ' ||"
                           " (coalesce(length(state), 0) > 0) FROM events ORDER BY seq"),
             QStringList({"2 4 -1 -1  1", "9 5 5 8 Sample0004 0"}));
    // Means in tenths rounded halves away from zero; the second's, 87.9, is 0.3 GU inside the
    // upper limit, within the warning band.
    QCOMPARE(
        reader.column("SELECT seq || ' ' || sample_number || ' ' || readings || ' ' || mean"
                      " || ' ' || spread || ' ' || verdict || ' ' || spread_exceeded ||"
                      " ' ' || (completed_at > 0) FROM specimens ORDER BY seq"),
        QStringList({"6 P-0099 864 860 880 868 20 1 1 1", "12 P-0100 875 880 882 879 7 3 0 1"}));
    // The specimens are counted, not their readings; the open one not yet.
    QCOMPARE(reader.value("SELECT product_id || ' ' || product_version || ' ' || standard_rows ||"
                          " ' ' || sample_readings || ' ' || passes || ' ' || fails FROM sessions"),
             QString("7 1 1 9 2 0"));
}

// Checks that a product choice alone opens no session, and that each session the window does open
// records the choice as its first step, even when the product was chosen before an earlier
// session.
void TestSpecimenJournal::everySessionOfAWindowBeginsWithItsProduct()
{
    ReadingArchive archive(archivePath());
    SessionJournal journal(archive);
    JournaledWindow window(&journal);
    // A product chosen and changed without a reading leaves no session behind.
    window.play("Q3 N1");
    archive.flush();
    ArchiveReader reader(archivePath());
    QCOMPARE(reader.value("SELECT count(*) FROM sessions"), QString("0"));

    // No sample number given: the readings are still a specimen's, and counted as one.
    window.play("X850 X880 C X851");
    // The journal is still alive, so pending writes are flushed before the separate reader queries
    // the file.
    archive.flush();
    // C ends session 1, and 851 opens session 2 without a new product command in the script.
    QCOMPARE(reader.column("SELECT id || ' ' || product_id || ' ' || product_version FROM sessions"
                           " ORDER BY id"),
             QStringList({"1 7 1", "2 7 1"}));
    QCOMPARE(reader.column("SELECT session_id || ' ' || seq || ' ' || kind FROM events"
                           " ORDER BY session_id, seq"),
             QStringList({"1 1 4", "2 1 4"}));
    QCOMPARE(reader.value("SELECT passes || ' ' || fails FROM sessions WHERE id = 1"),
             QString("1 1"));
    // quote() tells an empty string from NULL: a specimen's reading without a number stores '',
    // whereas a standard reading stores NULL.
    QCOMPARE(reader.column("SELECT quote(sample_number) FROM readings WHERE session_id = 1"),
             QStringList({"''", "''"}));
    QCOMPARE(describeState(restore(archive, 2).state), describeState(window.readings.state()));

    // "无" chosen in a session already written: the session no longer names a product.
    window.play("Q0");
    archive.flush();
    QCOMPARE(reader.value("SELECT coalesce(product_id, 'none') FROM sessions WHERE id = 2"),
             QString("none"));
    QCOMPARE(describeState(restore(archive, 2).state), describeState(window.readings.state()));
}

// Loads a document's readings into a journaled window, then files and removes across the border
// between the two. The product choice takes seq 1, the document's readings 2, 3, 4 and 6, its full
// specimen 5, and the window's own reading 7.
void TestSpecimenJournal::loadedStateNamesItsSpecimens()
{
    ReadingArchive archive(archivePath());
    SessionJournal journal(archive);
    JournaledWindow window(&journal);
    // Has no journal, so playing the document's script writes nothing to the archive.
    JournaledWindow document(nullptr);
    document.play("N3 #D-01 X850 X851 X852 X853");
    window.readings.restore(document.readings.state());
    // Called after restore(), because the journal records the readings the window now holds.
    journal.replaced(window.readings, ReadingSource::Document);
    window.play("X854 U U");
    archive.flush();

    // The first U removes sample row 5, archived as 7; the second removes row 4, archived as 6.
    // Loaded readings can therefore be taken back just like filed ones.
    ArchiveReader reader(archivePath());
    // Taken back: the reading filed, then the document's.
    QCOMPARE(reader.column("SELECT seq || ' ' || row_index || ' ' || column_index FROM events"
                           " WHERE kind = 5 ORDER BY seq"),
             QStringList({"8 5 7", "9 4 6"}));
    // Origin is 1 for the document's readings and 0 for the one filed in the window. The rows of
    // both removed readings remain.
    QCOMPARE(reader.column("SELECT seq || ' ' || origin || ' ' || name || ' ' ||"
                           " coalesce(sample_number, '-') FROM readings ORDER BY seq"),
             QStringList({"2 1 Sample0000 D-01", "3 1 Sample0001 D-01", "4 1 Sample0002 D-01",
                          "6 1 Sample0003 D-02", "7 0 Sample0004 D-02"}));
    QCOMPARE(reader.column("SELECT seq || ' ' || sample_number || ' ' || mean FROM specimens"),
             QStringList({"5 D-01 851"}));
    QCOMPARE(reader.value("SELECT product_id || ' ' || passes FROM sessions"), QString("7 1"));
    QCOMPARE(describeState(restore(archive, 1).state), describeState(window.readings.state()));
}

// Shows an archived session in a new window, then chooses version 2 of its product. The new
// session must keep the old state as its first step, so that the replay starts from what was
// shown.
void TestSpecimenJournal::shownSessionTakesAnotherProductAfterItsState()
{
    ReadingArchive archive(archivePath());
    {
        SessionJournal journal(archive);
        JournaledWindow window(&journal);
        window.play("S862 Q3 #P-1 X864 X865 X866 X867");
    }
    SessionJournal journal(archive);
    JournaledWindow window(&journal);
    window.readings.restore(restore(archive, 1).state);
    journal.showing(window.readings);
    // Used by the next Q command, so the script picks the same product in a newer version.
    window.productVersion = 2;
    window.play("Q3 X870");
    archive.flush();

    // The shown state first, under the product it was judged with, then the new choice.
    ArchiveReader reader(archivePath());
    QCOMPARE(reader.column("SELECT kind FROM events WHERE session_id = 2 ORDER BY seq"),
             QStringList({"3", "4"}));
    QCOMPARE(reader.value("SELECT count(*) FROM specimens WHERE session_id = 2"), QString("1"));
    // The session row names the latest choice, although its first step still holds the state under
    // version 1.
    QCOMPARE(reader.value("SELECT product_version FROM sessions WHERE id = 2"), QString("2"));
    const RestoredSession restored = restore(archive, 2);
    QCOMPARE(describeState(restored.state), describeState(window.readings.state()));
    QCOMPARE(restored.state.plan->productVersion, 2);
}

// Checks that a session carries its own copy of the limits. Specimen means are 863 and 837: both
// lie within 850 ± 20, but 863 is outside the later 850 ± 5.
void TestSpecimenJournal::keepsTheProductVersionItWasJudgedWith()
{
    ReadingArchive archive(archivePath());
    // The library works on the same file as the archive.
    ProductLibrary library(archivePath());
    QVERIFY2(library.isOpen(), qPrintable(library.problem()));
    Product product;
    product.name = QStringLiteral("外壳 B");
    product.target = TargetKind::Nominal;
    product.nominal = 850;
    product.rule = ToleranceRule{ToleranceKind::PlusMinus, 20, 20, std::nullopt};
    product.readingsPerSpecimen = 2;
    QString error;
    const std::optional<Product> first = library.save(product, 1000, &error);
    QVERIFY2(first, qPrintable(error));
    QCOMPARE(first->version, 1);

    QString judged;
    {
        SessionJournal journal(archive);
        JournaledWindow window(&journal);
        window.readings.setPlan(ProductRules::plan(*first));
        // The plan was set on the readings directly rather than by a script command, so the
        // journal has to be told before the first reading is filed.
        journal.planChanged(window.readings);
        window.play("X860 X866 X835 X839");
        judged = describeState(window.readings.state());
        QCOMPARE(window.readings.specimenResult(0).verdict, Verdict::Pass);
    }
    // The product tightened afterwards: the old check keeps its limits and its verdicts.
    Product edited = *first;
    edited.rule = ToleranceRule{ToleranceKind::PlusMinus, 5, 5, std::nullopt};
    const std::optional<Product> second = library.save(edited, 2000, &error);
    QVERIFY2(second, qPrintable(error));
    QCOMPARE(second->version, 2);

    const RestoredSession restored = restore(archive, 1);
    QCOMPARE(describeState(restored.state), judged);
    QCOMPARE(restored.state.plan->productVersion, 1);
    QCOMPARE(restored.state.plan->rule.below, 20);
    QCOMPARE(restored.summary.productId, std::optional<qint64>(first->id));
    QCOMPARE(restored.summary.productVersion, 1);
    QCOMPARE(restored.summary.productName, QStringLiteral("外壳 B"));
    // Judges the restored readings afresh from the restored plan, which shows that the verdicts do
    // not depend on the library's current version.
    WindowReadings shown;
    shown.restore(restored.state);
    QCOMPARE(shown.specimenResult(0).verdict, Verdict::Pass);
    QCOMPARE(shown.specimenResult(1).verdict, Verdict::Pass);
    // What the new version would have made of the same readings.
    WindowReadings rejudged;
    rejudged.setPlan(ProductRules::plan(*second));
    // mid(1) skips row 0 of the sample table, which is not a sample reading. A row without a gloss
    // value would be filed as 0.
    for (const Reading &row : restored.state.sample.mid(1)) {
        IncomingReading again{row.text(TimeColumn), row.text(AngleColumn), 20,
                              ushort(row.gloss().value_or(0)), ReadingSource::Instrument};
        rejudged.file(again, MeasuringMode::Sample, 0);
    }
    QCOMPARE(rejudged.specimenResult(0).verdict, Verdict::Fail);
}

// Continues a session in a second window, once with the sample number counting up and once with it
// fixed. Three readings fill P-0099, and the fourth opens the next specimen: P-0100 when counting,
// otherwise P-0099 again.
void TestSpecimenJournal::continuedSessionTakesTheNextSampleNumber()
{
    ReadingArchive archive(archivePath());
    const InspectionPlan plan = JournaledWindow::testPlan(3, true, 1);
    const auto fileAt = [](MeasurementSession &session, int gloss) {
        session.file(IncomingReading{"2024/05/17 09:00:00", "60°", 20, ushort(gloss),
                                     ReadingSource::Instrument});
    };
    for (const bool counting : {true, false}) {
        MeasurementSession measured;
        WindowJournal journal(archive, measured, nullptr);
        measured.setPlan(plan);
        measured.setMode(MeasuringMode::Sample);
        measured.setCountsUp(counting);
        measured.setSampleNumber(QStringLiteral("P-0099"));
        for (const int gloss : {850, 852, 855, 851})
            fileAt(measured, gloss);
        archive.flush();
        const qint64 id = journal.sessionId();
        // A session a dead instance left: the window continues it with the number it showed,
        // in the open specimen.
        MeasurementSession continued;
        continued.setCountsUp(counting);
        WindowJournal again(archive, continued, nullptr);
        again.restore(restore(archive, id), WindowJournal::Continue);
        QCOMPARE(continued.sampleNumber(),
                 counting ? QStringLiteral("P-0100") : QStringLiteral("P-0099"));
        QCOMPARE(continued.sampleNumber(), measured.sampleNumber());
        continued.setMode(MeasuringMode::Sample);
        // The reading filed before the crash taken back, then one filed after it.
        QVERIFY(continued.removeLastReading());
        fileAt(continued, 853);
        QCOMPARE(continued.readings().specimens().constLast().sampleNumber,
                 continued.sampleNumber());
        QVERIFY(continued.removeLastReading());
        fileAt(continued, 854);
        QCOMPARE(describeState(restore(archive, id).state),
                 describeState(continued.readings().state()));
    }
    // Each removal names the archived reading it took back: the first filed before the crash.
    ArchiveReader reader(archivePath());
    // The product takes seq 1, three readings 2 to 4, their specimen 5 and the fourth reading 6.
    // The first removal is 7, so 853 is archived as 8 and named by the second. Both passes of the
    // loop give the same numbers.
    QCOMPARE(reader.column("SELECT column_index || ' ' || text FROM events WHERE kind = 5"
                           " ORDER BY session_id, seq"),
             QStringList({"6 Sample0003", "8 Sample0003", "6 Sample0003", "8 Sample0003"}));
}

// Round-trips a state with a product, a full and an open specimen and a reading edited to x, then
// checks the format number and the refusal of damaged input.
void TestSpecimenJournal::stateCodecCarriesProductAndSpecimens()
{
    JournaledWindow window(nullptr);
    window.play("S862 Q3 #P-0099 X864 X860 X880 X866 E:X:4:4:x");
    const QByteArray bytes = encodeReadingsState(window.readings.state());
    const std::optional<ReadingsState> decoded = decodeReadingsState(bytes);
    QVERIFY(decoded);
    QCOMPARE(describeState(*decoded), describeState(window.readings.state()));
    // A state without a product is written as a release before products wrote it.
    JournaledWindow plain(nullptr);
    plain.play("S862 X864");
    // The length is given explicitly because the literal begins with a zero byte, where a plain C
    // string would end. The two bytes at offset 4 hold 1 without a product and 3 with one.
    QCOMPARE(encodeReadingsState(plain.readings.state()).mid(4, 2), QByteArray("\x00\x01", 2));
    QCOMPARE(bytes.mid(4, 2), QByteArray("\x00\x03", 2));
    // One missing byte at the end must be enough for the decoder to refuse the state.
    QVERIFY(!decodeReadingsState(bytes.left(bytes.size() - 1)));

    // Specimens beyond the sample table, overlapping, or larger than the product allows.
    const QList<QList<Specimen>> damaged = {
        {Specimen{"A", 1, 3}, Specimen{"B", 4, 2}, Specimen{"C", 6, 1}},
        {Specimen{"A", 1, 3}, Specimen{"B", 3, 1}},
        {Specimen{"A", 1, 4}},
        {Specimen{"A", 0, 1}},
    };
    // The sample table has readings in rows 1 to 4 and the product allows three per specimen. The
    // lists in turn reach row 5 and beyond, use row 3 twice, hold four readings, and start at row
    // 0.
    for (const QList<Specimen> &specimens : damaged) {
        ReadingsState state = window.readings.state();
        state.specimens = specimens;
        QVERIFY(!decodeReadingsState(encodeReadingsState(state)));
    }
}

// Checks that an unreadable product choice ends the replay at that step and keeps what was read
// before it.
void TestSpecimenJournal::damagedProductChoiceStopsTheReplay()
{
    InspectionPlan tooMany = JournaledWindow::testPlan(3, false, 1);
    tooMany.readingsPerSpecimen = 11;
    QVERIFY(!decodeInspectionPlan(encodeInspectionPlan(tooMany)));
    // Empty bytes are a valid record of no product: the outer optional is set and the inner one is
    // empty. A damaged record leaves the outer one empty.
    QCOMPARE(decodeInspectionPlan(QByteArray()),
             std::optional<std::optional<InspectionPlan>>(std::optional<InspectionPlan>()));

    ReadingArchive archive(archivePath());
    {
        SessionJournal journal(archive);
        JournaledWindow window(&journal);
        window.play("S862 Q3 X864 X865 X866 X867");
    }
    // Overwrites the product choice at seq 2 with a single zero byte, after the journal has gone.
    ArchiveReader(archivePath()).column("UPDATE events SET state = x'00' WHERE kind = 4");
    // The samples would be judged without the product: the session is read back only in part.
    QString error;
    // Calls the archive directly because the restore() helper would abort on an incomplete
    // session.
    const std::optional<RestoredSession> restored = archive.restoreSession(1, &error);
    QVERIFY2(restored, qPrintable(error));
    QVERIFY(!restored->complete);
    // Only the standard at seq 1 precedes the damaged step; the four samples after it are not
    // read.
    QCOMPARE(restored->readingsRead, 1);
    QVERIFY2(restored->failure.contains("step 2"), qPrintable(restored->failure));
}

// Supplies main() and runs the private slots. The moc output is included below it because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSpecimenJournal)
#include "tst_specimenjournal.moc"
