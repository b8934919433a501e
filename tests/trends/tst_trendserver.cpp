// A trend read from the lab server's tables on the throw-away cluster, through the loader's
// own connection on its thread.
#include "archive/serverschema.h"
#include "pgcluster.h"
#include "trends/trendloader.h"
#include "trendscene.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

constexpr int AnswerMs = 15000;

QList<QVariant> pointsFrom(const ServerSettings &settings, const TrendQuery &query)
{
    // The spy is attached before load(), so the answer cannot slip past it, and qWaitFor() runs
    // the event loop until loaded arrives or AnswerMs has passed. A timeout gives an empty list,
    // which fails the callers' size check.
    TrendLoader loader(TrendOrigin::lab(settings));
    QSignalSpy loaded(&loader, &TrendLoader::loaded);
    loader.load(query);
    if (!QTest::qWaitFor([&] { return !loaded.isEmpty(); }, AnswerMs))
        return {};
    return loaded.takeFirst();
}

} // namespace

class tst_TrendServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(cluster.isValid(), qPrintable(cluster.errorString()));
        QVERIFY2(cluster.createDatabase("trends"), qPrintable(cluster.errorString()));
        ServerReader server(cluster, "trends");
        QSqlDatabase db = server.db();
        QCOMPARE(prepareServerSchema(db), QString());
        QVERIFY(scene::fill(db, true));
    }

    void points_data() { scene::queries(); }

    void points()
    {
        QFETCH(TrendQuery, query);
        const QList<QVariant> answer = pointsFrom(cluster.settings("trends"), query);
        // The size is checked first: a timed-out answer is empty, and at() needs an existing
        // element. QCOMPARE leaves the test on a mismatch, so the lines below run only with all
        // three arguments.
        QCOMPARE(answer.size(), 3);
        QCOMPARE(answer.at(2).toString(), QString());
        QTEST(scene::described(answer.at(1).value<QList<TrendPoint>>()), "points");
    }

    void serverWithoutAnArchive()
    {
        // This database never goes through prepareServerSchema(), so it has none of the archive's
        // tables. The loader must still answer, with a readable message as its third argument.
        QVERIFY2(cluster.createDatabase("empty"), qPrintable(cluster.errorString()));
        const QList<QVariant> answer = pointsFrom(cluster.settings("empty"), TrendQuery());
        QCOMPARE(answer.size(), 3);
        QCOMPARE(answer.at(2).toString(), "服务器上还没有试样记录。");
    }

private:
    PgCluster cluster;
};

QTEST_GUILESS_MAIN(tst_TrendServer)
#include "tst_trendserver.moc"
