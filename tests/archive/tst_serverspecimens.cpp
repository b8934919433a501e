// Checks by product on the lab server (the CTest fixture's PostgreSQL cluster): the session's
// product version, the sample numbers and the specimens go up once, a product chosen later
// follows, and the server's history reads the session back as the window had it.

#include "archivefixture.h"

#include "archive/readingarchive.h"
#include "archive/serverhistory.h"
#include "archive/serveruploader.h"
#include "pgcluster.h"
#include "products/serverproductlibrary.h"
#include "ptypeer.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Takes one session from a scripted window through the local archive and an uploader into a
// PostgreSQL database, then reads it back with plain SQL and through ServerHistory. Each round
// flushes the archive first and then runs a fresh uploader until it is online with nothing
// pending. The steps of the single test build on one another: archive, database and window carry
// over, so later counts include the earlier rows. The product's name comes last, because it needs
// a library that the test saves itself.
bool uploadedAll(ReadingArchive &archive, const ServerSettings &settings)
{
    if (!archive.flush())
        return false;
    ServerUploader uploader(archive, settings);
    return PtyPeer::waitUntil(
        [&uploader] {
            // A pending count of zero counts only from an uploader that has reported and is
            // online.
            return uploader.hasReported() && uploader.isOnline() && uploader.pending() == 0;
        },
        30000);
}

// The same rows on both sides, as text, in their sequence.
const char SampleNumbers[] = "SELECT seq || ' ' || coalesce(sample_number, '-') FROM readings"
                             " WHERE session_id = 1 ORDER BY seq";
const char Specimens[] = "SELECT seq || ' ' || sample_number || ' ' || readings || ' ' || mean ||"
                         " ' ' || spread || ' ' || verdict || ' ' || spread_exceeded || ' ' ||"
                         " completed_at FROM specimens WHERE session_id = 1 ORDER BY seq";
const char Events[] = "SELECT seq || ' ' || kind || ' ' || row_index || ' ' || column_index"
                      " FROM events WHERE session_id = 1 ORDER BY seq";
// Needs no WHERE clause, because the database holds one session throughout the test.
const char SessionProduct[] =
    "SELECT product_id || ' v' || product_version || ' ' || passes || ' ' ||"
    " fails FROM sessions";

} // namespace

class TestServerSpecimens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void uploadsSpecimensOnceAndReadsThemBack();

private:
    PgCluster cluster;
};

void TestServerSpecimens::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(cluster.isValid(), qPrintable(cluster.errorString()));
}

void TestServerSpecimens::uploadsSpecimensOnceAndReadsThemBack()
{
    QVERIFY2(cluster.createDatabase("specimens"), qPrintable(cluster.errorString()));
    const ServerSettings settings = cluster.settings("specimens");
    QTemporaryDir folder;
    ReadingArchive archive(folder.filePath("archive.sqlite"));
    QVERIFY2(archive.isOn(), qPrintable(archive.problem()));
    SessionJournal journal(archive);
    JournaledWindow window(&journal);
    // The script has to give at least two readings, two specimens and two events, or the size
    // check in the loop below fails.
    window.play("S862 Q3 #P-0099 X864 X860 X880 X875 X867 U X880 X882 X881");
    QVERIFY(uploadedAll(archive, settings));

    ServerReader server(cluster, "specimens");
    ArchiveReader local(archive.path());
    for (const char *rows : {SampleNumbers, Specimens, Events}) {
        const QStringList uploaded = server.column(rows);
        // Two empty lists would compare equal, so the server's rows must be there before the
        // comparison means anything.
        QVERIFY2(uploaded.size() > 1, qPrintable(uploaded.join('\n')));
        QCOMPARE(uploaded, local.column(rows));
    }
    QCOMPARE(server.value(SessionProduct), QString("7 v1 2 0"));

    // The marks lost between the server's commit and the station's: nothing goes up twice.
    local.column("UPDATE sessions SET uploaded_seq = 0, uploaded_revision = -1");
    QVERIFY(uploadedAll(archive, settings));
    // Two specimens and nine readings, one from S862 and eight from the X steps: the totals of the
    // first upload, although the station's marks said that nothing had gone up.
    QCOMPARE(server.value("SELECT count(*) FROM specimens"), QString("2"));
    QCOMPARE(server.value("SELECT count(*) FROM readings"), QString("9"));

    // The product edited and chosen again, its specimen without a sample number: the
    // session's row follows on the server.
    window.productVersion = 2;
    window.play("# Q3 X850 X851 X852");
    QVERIFY(uploadedAll(archive, settings));
    // Three new readings raise the passes by one, from 2 to 3, since they complete a single
    // specimen.
    QCOMPARE(server.value(SessionProduct), QString("7 v2 3 0"));
    for (const char *rows : {SampleNumbers, Specimens})
        QCOMPARE(server.column(rows), local.column(rows));
    // Only the three new readings match: a bare # files an empty text, which SQL keeps apart from
    // NULL.
    QCOMPARE(server.value("SELECT count(*) FROM readings WHERE sample_number = ''"), QString("3"));

    ServerHistory history(settings);
    QList<SessionSummary> listed;
    history.requestSessions(
        SessionFilter(), this,
        [&listed](const QList<SessionSummary> &sessions, const QString &) { listed = sessions; });
    // The answer arrives through the event loop, which this macro keeps running while it waits.
    QTRY_COMPARE(listed.size(), 1);
    QCOMPARE(listed.first().productId, std::optional<qint64>(7));
    QCOMPARE(listed.first().productVersion, 2);
    std::optional<RestoredSession> restored;
    QString error;
    history.requestRestore(listed.first(), this,
                           [&](const std::optional<RestoredSession> &session, const QString &why) {
                               restored = session;
                               error = why;
                           });
    // Either outcome ends the wait, so a refused restore shows its own message below instead of a
    // timeout.
    QTRY_VERIFY2(restored || !error.isEmpty(), "no answer from the server's history");
    QVERIFY2(restored && restored->complete, qPrintable(error));
    QCOMPARE(describeState(restored->state), describeState(window.readings.state()));
    QCOMPARE(listed.first().productName, QString());

    // Once the shared library is there, the history names the product version from it.
    ServerProductLibrary library(settings);
    Product product;
    product.name = QStringLiteral("面板 S");
    std::optional<QList<Product>> saved;
    library.save({product}, 1000, this,
                 [&saved](const std::optional<QList<Product>> &products, const QList<Product> &,
                          const QString &why) {
                     // Stored before the check, because a failing QVERIFY2 leaves only this lambda
                     // and not the test.
                     saved = products;
                     QVERIFY2(products, qPrintable(why));
                 });
    QTRY_VERIFY(saved);
    // The session was filed under product 7, so its row is pointed at the id the save handed back.
    QVERIFY(server.exec(QStringLiteral("UPDATE sessions SET product_id = %1, product_version = 1")
                            .arg(saved->first().id)));
    // The list still holds the first answer; without clearing it, the wait for one session would
    // pass at once on the old summary.
    listed.clear();
    history.requestSessions(
        SessionFilter(), this,
        [&listed](const QList<SessionSummary> &sessions, const QString &) { listed = sessions; });
    QTRY_COMPARE(listed.size(), 1);
    QCOMPARE(listed.first().productName, QStringLiteral("面板 S"));
}

QTEST_MAIN(TestServerSpecimens)
#include "tst_serverspecimens.moc"
