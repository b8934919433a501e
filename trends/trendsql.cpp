/*
 * Builds one SELECT from a trend query, binds its values and turns the rows into points; a second
 * reader collects the stations and serials for the filters. Archive and server share the
 * statement's shape and differ in how a session is joined and which table names the station.
 * Failures are reported through *error, which is left untouched on success, so callers pass it in
 * empty.
 */
#include "trends/trendsql.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// "?, ?, ?" for a list bound value by value.
QString placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    // Zero marks give an empty string, which is why statementFor adds an IN condition only for a
    // list that has entries.
    return marks.join(QStringLiteral(", "));
}

// The text "852 848 855" becomes {852, 848, 855}. Repeated spaces are skipped, and an empty text
// gives no readings.
QList<int> tenthsOf(const QString &text)
{
    QList<int> readings;
    for (const QStringView reading : QStringView(text).split(u' ', Qt::SkipEmptyParts))
        readings.push_back(reading.toInt());
    return readings;
}

// Values are bound by position, so they have to be listed in the order in which their question
// marks appear in the text.
struct Statement
{
    QString sql;
    QVariantList values;
};

Statement statementFor(SessionTable table, const TrendQuery &query)
{
    const bool server = table == SessionTable::Server;
    // On the server a session is found by station and id together; in the station's own archive
    // the id is enough.
    const QString sessionKey = server ? QStringLiteral("s.station = t.station AND "
                                                       "s.session_id = t.session_id")
                                      : QStringLiteral("s.id = t.session_id");
    const QString station = server ? QStringLiteral("t.station") : QStringLiteral("s.station");
    Statement statement;
    QStringList conditions;
    QString time;
    // Both branches select six columns in the same order, so readTrendPoints can read either
    // result. Only the last differs: a text of several readings for a specimen, a single gloss
    // value for a sample reading.
    if (query.productId) {
        time = QStringLiteral("t.completed_at");
        statement.sql = QStringLiteral("SELECT %1, %2, t.session_id, t.sample_number, s.serial,"
                                       " t.readings FROM specimens t JOIN sessions s ON %3")
                            .arg(time, station, sessionKey);
        conditions << QStringLiteral("s.product_id = ?");
        statement.values << *query.productId;
    } else {
        // A sample reading judged against the reference; verdict 0 is the reference row, and
        // readings loaded with a document or a history session (origin 1) are not its own.
        time = QStringLiteral("t.filed_at");
        statement.sql = QStringLiteral("SELECT %1, %2, t.session_id, t.sample_number, s.serial,"
                                       " t.gloss FROM readings t JOIN sessions s ON %3")
                            .arg(time, station, sessionKey);
        conditions << QStringLiteral("s.product_id IS NULL") << QStringLiteral("t.table_kind = 1")
                   << QStringLiteral("t.origin = 0") << QStringLiteral("t.verdict <> 0")
                   << QStringLiteral("t.gloss IS NOT NULL");
    }
    // The range is half-open: a point exactly at the upper bound is left out, so two adjoining
    // ranges never share one.
    conditions << time + QStringLiteral(" >= ?") << time + QStringLiteral(" < ?");
    statement.values << query.from << query.to;
    if (!query.stations.isEmpty()) {
        conditions << station + QStringLiteral(" IN (") + placeholders(query.stations.size()) +
                          QLatin1Char(')');
        // One value for each mark: two stations give "IN (?, ?)" and two entries here.
        for (const QString &name : query.stations)
            statement.values << name;
    }
    if (!query.serials.isEmpty()) {
        conditions << QStringLiteral("s.serial IN (") + placeholders(query.serials.size()) +
                          QLatin1Char(')');
        for (const QString &serial : query.serials)
            statement.values << serial;
    }
    // The two time bounds are present in every query, so WHERE is never left without a condition.
    // The keys after the time settle the order of points with the same time.
    statement.sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND ")) +
                     QStringLiteral(" ORDER BY ") + time + QStringLiteral(", ") + station +
                     QStringLiteral(", t.session_id, t.seq");
    return statement;
}

} // namespace

QList<TrendPoint> readTrendPoints(const QSqlDatabase &db, SessionTable table,
                                  const TrendQuery &query, QString *error)
{
    const Statement statement = statementFor(table, query);
    QSqlQuery sql(db);
    // The rows are read once from first to last, so the driver need not keep those already passed.
    sql.setForwardOnly(true);
    QList<TrendPoint> points;
    if (!sql.prepare(statement.sql)) {
        *error = sql.lastError().text();
        return points;
    }
    for (const QVariant &value : statement.values)
        sql.addBindValue(value);
    if (!sql.exec()) {
        *error = sql.lastError().text();
        return points;
    }
    const bool specimens = query.productId.has_value();
    while (sql.next()) {
        TrendPoint point;
        point.at = sql.value(0).toLongLong();
        point.station = sql.value(1).toString();
        point.sessionId = sql.value(2).toLongLong();
        point.sampleNumber = sql.value(3).toString();
        point.serial = sql.value(4).toString();
        if (specimens)
            point.readings = tenthsOf(sql.value(5).toString());
        else
            point.readings = {sql.value(5).toInt()};
        points.append(std::move(point));
    }
    // next() returns false at the end of the rows and also when fetching fails, so the error is
    // looked at after the loop. Points read before a failure are still returned.
    if (sql.lastError().isValid())
        *error = sql.lastError().text();
    return points;
}

TrendChoices readTrendChoices(const QSqlDatabase &db, QString *error)
{
    TrendChoices choices;
    QSqlQuery sql(db);
    sql.setForwardOnly(true);
    // Runs a statement and appends its first column to a list. A failure leaves that list as it
    // was and does not keep the other statement from running.
    const auto column = [&](const QString &statement, QStringList *into) {
        if (!sql.exec(statement)) {
            *error = sql.lastError().text();
            return;
        }
        while (sql.next())
            *into << sql.value(0).toString();
    };
    column(QStringLiteral("SELECT DISTINCT station FROM sessions WHERE station IS NOT NULL"
                          " ORDER BY station"),
           &choices.stations);
    column(QStringLiteral("SELECT DISTINCT serial FROM sessions WHERE serial IS NOT NULL"
                          " AND serial <> '' ORDER BY serial"),
           &choices.serials);
    return choices;
}
