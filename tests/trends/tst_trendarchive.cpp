// A trend read from a station's archive file, made by the program's own archive, through the
// loader's read-only connection on its thread.
#include "archive/readingarchive.h"
#include "trends/trendloader.h"
#include "trendscene.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Only an upper bound: the waits end as soon as the answer arrives, so a missing answer alone
// costs the ten seconds.
constexpr int AnswerMs = 10000;

// The loader's answer to its last question.
template <typename Ask> QList<QVariant> answerOf(TrendLoader &loader, Ask ask)
{
    // Both spies listen before ask() runs, so a quick answer cannot be missed. Whichever signal
    // comes first ends the wait; a timeout gives an empty list, which callers notice by checking
    // for three entries.
    QSignalSpy loaded(&loader, &TrendLoader::loaded);
    QSignalSpy choices(&loader, &TrendLoader::choicesLoaded);
    ask();
    if (!QTest::qWaitFor([&] { return !loaded.isEmpty() || !choices.isEmpty(); }, AnswerMs))
        return {};
    return loaded.isEmpty() ? choices.takeFirst() : loaded.takeFirst();
}

} // namespace

class tst_TrendArchive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Set before the archive is made, so paths looked up through QStandardPaths from here on
        // are test locations and not the user's own.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(dir.isValid());
        path = dir.filePath("archive.sqlite");
        // Has to come before scene::fill(), which only inserts and relies on the archive to have
        // made the tables.
        ReadingArchive archive(path);
        QVERIFY2(archive.isOn(), qPrintable(archive.problem()));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fill");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QVERIFY(scene::fill(db, false));
        }
        QSqlDatabase::removeDatabase("fill");
    }

    void points_data() { scene::queries(); }

    void points()
    {
        QFETCH(TrendQuery, query);
        TrendLoader loader(TrendOrigin::local(path));
        const QList<QVariant> answer = answerOf(loader, [&] { loader.load(query); });
        // An answer holds the question's number, the result and an error text, which is empty on
        // success.
        QCOMPARE(answer.size(), 3);
        QCOMPARE(answer.at(2).toString(), QString());
        QTEST(scene::described(answer.at(1).value<QList<TrendPoint>>()), "points");
    }

    void choices()
    {
        TrendLoader loader(TrendOrigin::local(path));
        const QList<QVariant> answer = answerOf(loader, [&] { loader.loadChoices(); });
        QCOMPARE(answer.size(), 3);
        const TrendChoices choices = answer.at(1).value<TrendChoices>();
        // Each name is listed once and in order, although station A has four sessions and serial
        // S1 three.
        QCOMPARE(choices.stations, (QStringList{"A", "B"}));
        QCOMPARE(choices.serials, (QStringList{"S1", "S2", "x'); DROP TABLE sessions; --"}));
    }

    void answersInTheOrderAsked()
    {
        TrendLoader loader(TrendOrigin::local(path));
        QSignalSpy loaded(&loader, &TrendLoader::loaded);
        TrendQuery all;
        all.productId = 7;
        TrendQuery last = all;
        // The start is included, so only sample B1-02, at exactly this time, is left for the
        // second question.
        last.from = scene::T0 + 3000;
        const quint64 first = loader.load(all);
        const quint64 second = loader.load(last);
        // The second question is asked without waiting for the first. Neither may be dropped, and
        // each answer must carry the number its load() call returned.
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 2, AnswerMs);
        QCOMPARE(loaded.at(0).at(0).toULongLong(), first);
        QCOMPARE(loaded.at(1).at(0).toULongLong(), second);
        QCOMPARE(loaded.at(1).at(1).value<QList<TrendPoint>>().size(), 1);
    }

    void missingFileIsNotMade()
    {
        const QString missing = dir.filePath("none.sqlite");
        TrendLoader loader(TrendOrigin::local(missing));
        TrendQuery query;
        const QList<QVariant> answer = answerOf(loader, [&] { loader.load(query); });
        QCOMPARE(answer.size(), 3);
        // SQLite by default creates a file that does not exist when opening it. The loader must
        // instead answer with an error text and leave the directory as it was.
        QVERIFY(!answer.at(2).toString().isEmpty());
        QVERIFY(!QFile::exists(missing));
    }

private:
    QTemporaryDir dir;
    QString path;
};

QTEST_GUILESS_MAIN(tst_TrendArchive)
#include "tst_trendarchive.moc"
