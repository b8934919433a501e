// 趋势分析 on 100,000 specimens of three readings (300,000 readings) of one product, from the
// station's archive and from the lab server (a throw-away cluster started with
// tools/pgcluster.sh, removed at the end): the window opened until its charts are drawn (goals
// 1 s and 2 s), the points read alone, and each change of the date range until the charts are
// drawn again (goal 200 ms). Run offscreen.

#include "benchcluster.h"

#include "archive/readingarchive.h"
#include "archive/serverschema.h"
#include "products/productlibrary.h"
#include "trends/controlchartview.h"
#include "trends/trendswindow.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Fills two archives with the same invented year of specimens and times the trends code on each.
// main() fills the local SQLite file and runs bench() on it, then starts a cluster, fills that and
// runs bench() again, so the two reports differ only in where the points come from. Every timing
// works by polling: a signal handler sets a local variable, and a loop pumps Qt events until that
// variable changes or a time limit passes. The figures are only printed; no goal is checked
// against them.
constexpr int Specimens = 100000;
// Gives 250 specimens a session. Must divide Specimens evenly: with 300, the last specimens would
// fall in session 301, for which fill() inserts no row.
constexpr int Sessions = 400;
// Odd, so that median() has a true middle value.
constexpr int Runs = 5;
// 2026 has 365 days, the same length that fill() spreads the specimens over.
const QDate FirstDay(2026, 1, 1);

// Takes its own copy, so sorting leaves the caller's order alone. The list must not be empty; an
// even count gives the upper of the two middle values.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double elapsedMs(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// A year of checks: sessions of 250 specimens each, one a minute and a half apart, on three
// stations; the gloss wanders around 85.0 GU. One transaction for all.
void fill(QSqlDatabase db, bool server, qint64 productId)
{
    // The fixed seed gives both archives identical readings, since the server branch draws no
    // extra random numbers.
    QRandomGenerator random(26);
    QSqlQuery query(db);
    query.exec(QStringLiteral("BEGIN"));
    const qint64 start = FirstDay.startOfDay().toMSecsSinceEpoch();
    // 31,536,000,000 ms over 100,000 specimens is 315,360 ms each, so the last one still falls
    // inside the year. The LL keeps the product from overflowing a 32-bit int.
    const qint64 step = 365LL * 24 * 3600000 / Specimens;
    const QString station[] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    for (int session = 1; session <= Sessions; ++session) {
        query.prepare(server ? QStringLiteral("INSERT INTO sessions (station, session_id, host,"
                                              " started_at, serial, product_id, product_version)"
                                              " VALUES (?, ?, 'pc', ?, 'S1', ?, 1)")
                             : QStringLiteral("INSERT INTO sessions (station, id, owner, host,"
                                              " started_at, ended_at, clean_end, serial,"
                                              " product_id, product_version)"
                                              " VALUES (?, ?, 'me', 'pc', ?, ?, 1, 'S1', ?, 1)"));
        // The start of a session is the time of its first specimen: session 2 starts 250 steps in,
        // where i is 250 in the loop below.
        const qint64 at = start + qint64(session - 1) * (Specimens / Sessions) * step;
        query.addBindValue(station[session % 3]);
        query.addBindValue(session);
        query.addBindValue(at);
        if (!server)
            query.addBindValue(at + 3600000);
        query.addBindValue(productId);
        query.exec();
    }
    // Prepared once and bound afresh for each row. The values must be added in the order of the
    // columns, and only the server's table takes a station here.
    query.prepare(
        server ? QStringLiteral("INSERT INTO specimens (station, session_id, seq, sample_number,"
                                " readings, mean, spread, verdict, spread_exceeded, completed_at)"
                                " VALUES (?, ?, ?, ?, ?, 0, 0, 1, 0, ?)")
               : QStringLiteral("INSERT INTO specimens (session_id, seq, sample_number, readings,"
                                " mean, spread, verdict, spread_exceeded, completed_at)"
                                " VALUES (?, ?, ?, ?, 0, 0, 1, 0, ?)"));
    for (int i = 0; i < Specimens; ++i) {
        // Specimens 0 to 249 go to session 1, 250 to 499 to session 2. The station must follow
        // from the session number just as in the loop above, or the rows would not match their
        // session.
        const int session = 1 + i / (Specimens / Sessions);
        // One base from 840 to 859 for the three readings, each adding 0 to 4: they lie between
        // 840 and 863 and differ by at most 4.
        const int base = 840 + int(random.bounded(20));
        if (server)
            query.addBindValue(station[session % 3]);
        query.addBindValue(session);
        // Counts on through all sessions instead of starting again at 1 in each.
        query.addBindValue(i + 1);
        query.addBindValue(QStringLiteral("P%1-%2").arg(session).arg(i));
        query.addBindValue(QStringLiteral("%1 %2 %3")
                               .arg(base + int(random.bounded(5)))
                               .arg(base + int(random.bounded(5)))
                               .arg(base + int(random.bounded(5))));
        query.addBindValue(start + qint64(i) * step);
        query.exec();
    }
    query.exec(QStringLiteral("COMMIT"));
}

// Constructed until its charts are drawn with every point, in ms.
double openWindow(const QList<Product> &products, const TrendOrigin &origin,
                  std::unique_ptr<TrendsWindow> *kept)
{
    QElapsedTimer clock;
    clock.start();
    auto window = std::make_unique<TrendsWindow>(products, QList<TrendOrigin>{origin});
    // The unique_ptr owns the window, so Qt must not delete it as well when it closes.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setDateRange(FirstDay, FirstDay.addYears(1));
    // Zero means not drawn yet. If 60 s pass first, zero is also what the caller gets as the time.
    double drawn = 0;
    TrendsWindow *shown = window.get();
    QObject::connect(shown->charts()->valuePlot(), &QCustomPlot::afterReplot, shown,
                     [&drawn, &clock, shown] {
                         if (!shown->isLoading() && shown->analysis().points.size() == Specimens)
                             drawn = elapsedMs(clock);
                     });
    window->resize(1600, 1000);
    window->show();
    while (drawn == 0 && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    *kept = std::move(window);
    return drawn;
}

// A change of the date range until both charts are drawn again, in ms.
double changeRange(TrendsWindow &window, const QDate &from, const QDate &to)
{
    // Counts the replots of both charts together. The handlers are connected before the range is
    // set, so a replot made inside setDateRange() counts too.
    int replots = 0;
    const auto count = [&replots] { ++replots; };
    const QMetaObject::Connection values =
        QObject::connect(window.charts()->valuePlot(), &QCustomPlot::afterReplot, &window, count);
    const QMetaObject::Connection ranges =
        QObject::connect(window.charts()->rangePlot(), &QCustomPlot::afterReplot, &window, count);
    QElapsedTimer clock;
    clock.start();
    window.setDateRange(from, to);
    // After 10 s without two replots the wait ends, and the time returned is then about 10,000 ms,
    // not zero.
    while (replots < 2 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double ms = elapsedMs(clock);
    // The handlers refer to the local counter, while the window lives on for the next call, so
    // they must go before returning.
    QObject::disconnect(values);
    QObject::disconnect(ranges);
    return ms;
}

void bench(const char *name, const QList<Product> &products, const TrendOrigin &origin)
{
    std::vector<double> loads;
    std::vector<double> opens;
    for (int run = 0; run < Runs; ++run) {
        TrendLoader loader(origin);
        TrendQuery query;
        query.productId = products.first().id;
        // Zero means nothing has arrived, so a result without points would be waited for until the
        // limit.
        qsizetype read = 0;
        QElapsedTimer clock;
        clock.start();
        QObject::connect(
            &loader, &TrendLoader::loaded, &loader,
            [&read](quint64, const QList<TrendPoint> &points) { read = points.size(); });
        loader.load(query);
        while (read == 0 && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        loads.push_back(elapsedMs(clock));
    }
    // Each run hands over its new window and destroys the one before, after the time was taken.
    // The last one stays for the range changes.
    std::unique_ptr<TrendsWindow> window;
    for (int run = 0; run < Runs; ++run)
        opens.push_back(openWindow(products, origin, &window));
    std::vector<double> changes;
    // Ninety days hold about 24,660 specimens. The ranges starting in November and December run
    // past the data; the December one finds only some 8,500.
    for (int month = 0; month < 12; ++month)
        changes.push_back(
            changeRange(*window, FirstDay.addMonths(month), FirstDay.addMonths(month).addDays(90)));
    // Back to the whole year, the largest redraw, as the thirteenth value.
    changes.push_back(changeRange(*window, FirstDay, FirstDay.addYears(1)));
    std::printf("%s: %d specimens (%d readings)\n", name, Specimens, Specimens * 3);
    std::printf("  points read alone:              median %7.1f ms\n", median(loads));
    std::printf("  window opened until drawn:      median %7.1f ms (max %.1f)\n", median(opens),
                *std::max_element(opens.begin(), opens.end()));
    std::printf("  date range changed until drawn: median %7.1f ms (max %.1f)\n", median(changes),
                *std::max_element(changes.begin(), changes.end()));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    // Declared first so that it is destroyed last, after the archive, the library and the cluster
    // that use its folder.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("archive.sqlite"));
    ReadingArchive archive(path);
    ProductLibrary library(path);
    Product panel;
    panel.name = QStringLiteral("面板 A");
    panel.target = TargetKind::Nominal;
    panel.nominal = 850;
    panel.rule.below = 20;
    panel.rule.above = 20;
    panel.readingsPerSpecimen = 3;
    QString error;
    // The saved copy carries the id that the rows in both archives refer to.
    const Product saved = *library.save(panel, 0, &error);
    {
        // The braces end the handle's life before removeDatabase(), which Qt requires. The name is
        // used again for the server below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "fill");
        db.setDatabaseName(path);
        db.open();
        fill(db, false, saved.id);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    bench("station's archive", {saved}, TrendOrigin::local(path));

    BenchCluster cluster;
    if (!cluster.start(dir.path())) {
        std::printf("lab server: no cluster (tools/pgcluster.sh failed)\n");
        return 1;
    }
    {
        // An empty result means the connection is open; otherwise it holds the text to print.
        const QString name = openServerConnection(cluster.settings, QStringLiteral("fill"));
        if (!name.isEmpty()) {
            std::printf("lab server: %s\n", qPrintable(name));
            return 1;
        }
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("fill"));
        prepareServerSchema(db);
        fill(db, true, saved.id);
        // Gives PostgreSQL's planner statistics on the rows just inserted, so that it does not
        // plan the timed queries without them.
        QSqlQuery(db).exec(QStringLiteral("ANALYZE"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    bench("lab server", {saved}, TrendOrigin::lab(cluster.settings));
    return 0;
}
