/*
 * Builds a temporary archive with one product and thirty specimens for tests that need stored
 * data. Constructing the object sets up the directory and the archive on its file; fill() then
 * saves the product through the library and inserts sessions and specimens with SQL over a
 * connection of its own. productId stays 0 until the product is saved, so check that fill()
 * returned true before using it.
 */
#pragma once

#include "archive/readingarchive.h"
#include "products/productlibrary.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

// A station's archive holding product "面板 A" (85.0 ± 2.0 GU, three readings a specimen)
// checked in two sessions of 15 specimens, on 10 and 20 March 2026, batches B1 and B2; the
// 28th specimen reads far too high.
struct TrendStation
{
    static constexpr int Specimens = 30;
    // Counted from 0, so this is the specimen with seq 28, sample "B2-28".
    static constexpr int Outlier = 27;

    // The order of these members matters: path needs dir, and archive needs path. On destruction
    // the archive goes first and the directory is removed last.
    QTemporaryDir dir;
    QString path = dir.filePath("archive.sqlite");
    ReadingArchive archive{path};
    qint64 productId = 0;

    static QDate sessionDay(int session) { return QDate(2026, 3, session == 1 ? 10 : 20); }

    bool fill()
    {
        ProductLibrary library(path);
        Product panel;
        panel.name = "面板 A";
        panel.target = TargetKind::Nominal;
        // In tenths of a unit, as are the rule's distances: 850 ± 20 is 85.0 ± 2.0.
        panel.nominal = 850;
        panel.rule.below = 20;
        panel.rule.above = 20;
        panel.readingsPerSpecimen = 3;
        QString error;
        const std::optional<Product> saved = library.save(panel, 0, &error);
        if (!saved)
            return false;
        productId = saved->id;
        bool ok = true;
        {
            // The block ends db and the queries before removeDatabase(), which must not be called
            // while a connection is still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "station");
            db.setDatabaseName(path);
            ok = db.open();
            for (int session = 1; ok && session <= 2; ++session) {
                QSqlQuery insert(db);
                insert.prepare("INSERT INTO sessions (id, owner, host, started_at, station,"
                               " serial, product_id, product_version, ended_at, clean_end)"
                               " VALUES (?, 'me', 'pc', ?, 'A', 'S1', ?, 1, ?, 1)");
                const qint64 started = sessionDay(session).startOfDay().toMSecsSinceEpoch();
                insert.addBindValue(session);
                insert.addBindValue(started);
                insert.addBindValue(productId);
                // One hour after the start; the specimens lie at minutes 1 to 30, so they fall
                // inside their session.
                insert.addBindValue(started + 3'600'000);
                ok = insert.exec();
            }
            for (int i = 0; ok && i < Specimens; ++i) {
                const int session = i < Specimens / 2 ? 1 : 2;
                // The remainders vary the readings in a repeatable way: i = 4 gives "849 850 852",
                // and i = 16, in session 2, gives "849 852 852".
                const QString readings = i == Outlier ? QStringLiteral("870 871 872")
                                                      : QStringLiteral("%1 %2 %3")
                                                            .arg(848 + i % 3)
                                                            .arg(850 + (session == 2 ? 2 : 0))
                                                            .arg(852 - i % 2);
                QSqlQuery insert(db);
                insert.prepare("INSERT INTO specimens (session_id, seq, sample_number, readings,"
                               " mean, spread, verdict, spread_exceeded, completed_at)"
                               " VALUES (?, ?, ?, ?, 0, 0, 1, 0, ?)");
                insert.addBindValue(session);
                // The number runs on across the sessions, so session 2 begins at seq 16 with
                // sample "B2-16".
                insert.addBindValue(i + 1);
                insert.addBindValue(QStringLiteral("B%1-%2").arg(session).arg(i + 1));
                insert.addBindValue(readings);
                insert.addBindValue(
                    sessionDay(session).startOfDay().addSecs(60 * (i + 1)).toMSecsSinceEpoch());
                ok = insert.exec();
            }
        }
        QSqlDatabase::removeDatabase("station");
        return ok;
    }
};
