#pragma once

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <algorithm>
#include <vector>

// What the disk asks for one durable commit, for comparison: one small row, WAL,
// synchronous=FULL, nothing of the archive around it.
inline double bareCommitMs(const QString &folder)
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
        query.exec(QStringLiteral("CREATE TABLE t (a INTEGER, b TEXT)"));
        query.prepare(QStringLiteral("INSERT INTO t VALUES (?, ?)"));
        for (int i = 0; i < 200; ++i) {
            QElapsedTimer clock;
            clock.start();
            db.transaction();
            query.addBindValue(i);
            query.addBindValue(QStringLiteral("2024/05/17 09:03:07"));
            query.exec();
            db.commit();
            costs.push_back(clock.nsecsElapsed() / 1e6);
        }
    }
    // The handle and query have gone out of scope by now; Qt warns about removing a connection
    // that is still in use.
    QSqlDatabase::removeDatabase(name);
    std::sort(costs.begin(), costs.end());
    // With 200 samples this is index 100, the upper of the two middle values.
    return costs[costs.size() / 2];
}
