/*
 * Supplies one fixed set of sessions, specimens and readings, the statements that write it into an
 * open database, and queries paired with the points they should give back. fill() expects the
 * tables to exist and handles two layouts of them; queries() fills the data table of a test
 * function, and described() turns loaded points into the text that table holds. The expected texts
 * follow from the constant rows, so a change to a row has to be carried into them.
 */
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTest>
#include <QVariant>

#include "trends/trendpoint.h"
#include "trends/trendquery.h"

// The same checks written into a station's archive or the lab server's tables: product 7
// measured on two stations and two instruments (one with a serial that would break a statement
// built from text), product 8 beside it, and a session without a product whose sample table
// holds a reference row, a standard row and loaded rows besides its own judged readings.
namespace scene {

constexpr qint64 T0 = 1'767'000'000'000;

struct Session
{
    const char *station;
    qint64 id;
    const char *serial;
    // An invalid QVariant is bound as NULL, which is how session 4 comes to have no product.
    QVariant product;
};

struct Specimen
{
    const char *station;
    qint64 session;
    qint64 seq;
    const char *sample;
    const char *readings;
    qint64 at;
};

struct Reading
{
    qint64 seq;
    int tableKind;
    int origin;
    int verdict;
    int gloss;
    qint64 at;
};

inline const QList<Session> &sessions()
{
    static const QList<Session> all = {
        {"A", 1, "S1", qint64(7)},
        {"A", 2, "S2", qint64(7)},
        {"A", 3, "S1", qint64(8)},
        {"A", 4, "S1", QVariant()},
        {"B", 5, "x'); DROP TABLE sessions; --", qint64(7)},
    };
    return all;
}

inline const QList<Specimen> &specimens()
{
    // The second specimen of session 1 is later than those of sessions 2 and 5, so reading session
    // by session would give product 7's points in the wrong order.
    static const QList<Specimen> all = {
        {"A", 1, 1, "B1-01", "850 852 854", T0 + 1000},
        {"A", 1, 2, "B1-02", "860 861 862", T0 + 3000},
        {"A", 2, 1, "B2-01", "840 842 844", T0 + 2000},
        {"A", 3, 1, "C-01", "500 500 500", T0 + 1500},
        {"B", 5, 1, "B1-03", "830 831 832", T0 + 2500},
    };
    return all;
}

// Of session 4.
inline const QList<Reading> &readings()
{
    // Only seq 2 and 5 are expected back. Seq 1 is set apart by verdict 0, seq 3 by table kind 0
    // and seq 4 by origin 1, so each of the three tests one condition alone.
    static const QList<Reading> all = {
        {1, 1, 0, 0, 865, T0 + 50},  {2, 1, 0, 1, 870, T0 + 100}, {3, 0, 0, 1, 999, T0 + 150},
        {4, 1, 1, 1, 998, T0 + 160}, {5, 1, 0, 2, 880, T0 + 200},
    };
    return all;
}

// Binds values to the placeholders by position, so their order must match the statement. A failure
// is logged with the SQL and returned as false.
inline bool run(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (query.exec())
        return true;
    qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return false;
}

// The station's file keys its sessions by id alone and names the station in a column.
inline bool fill(QSqlDatabase db, bool server)
{
    bool ok = true;
    // Once ok is false, the && keeps every later statement from running, so the log shows the
    // first failure only.
    for (const Session &s : sessions())
        ok = ok && run(db,
                       server ? QStringLiteral("INSERT INTO sessions (station, session_id, host,"
                                               " started_at, serial, product_id)"
                                               " VALUES (?, ?, 'pc', ?, ?, ?)")
                              : QStringLiteral("INSERT INTO sessions (station, id, owner, host,"
                                               " started_at, serial, product_id)"
                                               " VALUES (?, ?, 'me', 'pc', ?, ?, ?)"),
                       {s.station, s.id, T0, s.serial, s.product});
    for (const Specimen &s : specimens()) {
        QVariantList values = {s.session, s.seq, s.sample, s.readings, s.at};
        // The station is the first column and placeholder in the server layout, so its value has
        // to go to the front: six bound values there, five in the station's file.
        if (server)
            values.prepend(s.station);
        ok = ok && run(db,
                       QStringLiteral("INSERT INTO specimens (%1session_id, seq, sample_number,"
                                      " readings, mean, spread, verdict, spread_exceeded,"
                                      " completed_at) VALUES (%2?, ?, ?, ?, 0, 0, 1, 0, ?)")
                           .arg(server ? "station, " : "", server ? "?, " : ""),
                       values);
    }
    for (const Reading &r : readings()) {
        // The 4 here and the "A" below tie these rows to the session without a product in
        // sessions().
        QVariantList values = {4, r.seq, r.tableKind, r.origin, r.verdict, r.gloss, r.at};
        if (server)
            values.prepend("A");
        ok = ok && run(db,
                       QStringLiteral("INSERT INTO readings (%1session_id, seq, table_kind, origin,"
                                      " verdict, gloss, source, filed_at)"
                                      " VALUES (%2?, ?, ?, ?, ?, ?, 0, ?)")
                           .arg(server ? "station, " : "", server ? "?, " : ""),
                       values);
    }
    return ok;
}

// "station/session/sample:readings" a point, in order.
inline QStringList described(const QList<TrendPoint> &points)
{
    QStringList texts;
    for (const TrendPoint &point : points) {
        QStringList readings;
        for (int reading : point.readings)
            readings << QString::number(reading);
        // A point without a sample number leaves the third part empty, as in "A/4/:870".
        texts << QStringLiteral("%1/%2/%3:%4")
                     .arg(point.station)
                     .arg(point.sessionId)
                     .arg(point.sampleNumber, readings.join(QLatin1Char(' ')));
    }
    return texts;
}

inline void queries()
{
    QTest::addColumn<TrendQuery>("query");
    QTest::addColumn<QStringList>("points");
    TrendQuery product;
    product.productId = 7;
    QTest::newRow("product, in time order")
        << product
        << QStringList{"A/1/B1-01:850 852 854", "A/2/B2-01:840 842 844", "B/5/B1-03:830 831 832",
                       "A/1/B1-02:860 861 862"};
    TrendQuery dates = product;
    // The start is included and the end is not: of the offsets 1000, 2000, 2500 and 3000, only
    // 2000 and 2500 remain.
    dates.from = T0 + 2000;
    dates.to = T0 + 3000;
    QTest::newRow("date range, its end left out")
        << dates << QStringList{"A/2/B2-01:840 842 844", "B/5/B1-03:830 831 832"};
    TrendQuery station = product;
    station.stations = {"B"};
    QTest::newRow("station") << station << QStringList{"B/5/B1-03:830 831 832"};
    TrendQuery instruments = product;
    // The second serial holds a quote, which would end a string literal early if pasted into the
    // SQL; bound as a value it matches session 5.
    instruments.serials = {"S2", "x'); DROP TABLE sessions; --"};
    QTest::newRow("instruments, a serial bound as it is")
        << instruments << QStringList{"A/2/B2-01:840 842 844", "B/5/B1-03:830 831 832"};
    // With no product set, the expected points come from the readings of session 4, one point to a
    // reading, and not from specimens.
    TrendQuery none;
    QTest::newRow("sessions without a product") << none << QStringList{"A/4/:870", "A/4/:880"};
    TrendQuery unknown;
    unknown.productId = 9;
    QTest::newRow("product never measured") << unknown << QStringList{};
}

} // namespace scene

// Needed for addColumn() and QFETCH to carry a TrendQuery; it has to stand outside the namespace.
Q_DECLARE_METATYPE(TrendQuery)
