#pragma once

#include "measure/windowreadings.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

// What the archive's benchmarks share: one clock, medians, and readings as an instrument sends
// them.

inline QElapsedTimer clock_;

inline double msSince(qint64 startNs)
{
    return (clock_.nsecsElapsed() - startNs) / 1e6;
}

inline double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * (values.size() - 1) + 0.5))];
}

inline IncomingReading reading(int i)
{
    return IncomingReading{QStringLiteral("2024/05/17 09:%1:%2")
                               .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                               .arg(i % 60, 2, 10, QLatin1Char('0')),
                           QStringLiteral("60°"), uchar(25), ushort(800 + (i * 37) % 150),
                           ReadingSource::Instrument};
}

// What the disk asks for one durable commit, for comparison: one small row, WAL,
// synchronous=FULL, nothing of the archive around it. A disk that has been idle takes longer
// to sync (here 0.17 ms back to back, 0.34 ms after 5 ms, 0.56 ms after 20 ms), so commits are
// spaced by idleMs to compare with commits spaced as the archive's were.
inline double bareCommitMs(const QString &folder, double idleMs = 0)
{
    const QString name = QStringLiteral("bare");
    std::vector<double> costs;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(folder + QStringLiteral("/bare.sqlite"));
        db.open();
        QSqlQuery query(db);
        query.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        query.exec(QStringLiteral("PRAGMA synchronous = FULL"));
        query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS t (a INTEGER, b TEXT)"));
        query.prepare(QStringLiteral("INSERT INTO t VALUES (?, ?)"));
        for (int i = 0; i < 200; ++i) {
            if (idleMs > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(qint64(idleMs * 1000)));
            const qint64 start = clock_.nsecsElapsed();
            db.transaction();
            query.addBindValue(i);
            query.addBindValue(QStringLiteral("2024/05/17 09:03:07"));
            query.exec();
            db.commit();
            costs.push_back(msSince(start));
        }
    }
    QSqlDatabase::removeDatabase(name);
    return percentile(costs, 0.5);
}
