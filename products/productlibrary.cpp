/*
 * Reads and writes the products table of one SQLite file through a named Qt connection that lives
 * as long as the object. The constructor opens and probes the file and keeps the failure text,
 * which the public calls test through isOpen() before they touch the database. Writes run between
 * begin() and finish(), with the SQL itself left to productsql, so a failed step rolls the whole
 * change back.
 */
#include "products/productlibrary.h"

#include "products/productsql.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Numbers the connection names, the first being velmora-products-1: Qt replaces a connection when
// another is added under its name.
int connectionCounter = 0;

// A write transaction from its start, so that two programs on one file never give out the
// same id or version.
bool begin(QSqlDatabase db, QString *error)
{
    QSqlQuery transaction(db);
    if (transaction.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return true;
    *error = transaction.lastError().text();
    return false;
}

// Ends what begin() started. With ok false the error text stays as the failed step left it; a
// COMMIT that fails writes its own reason and is rolled back too.
bool finish(QSqlDatabase db, bool ok, QString *error)
{
    QSqlQuery transaction(db);
    if (ok && transaction.exec(QStringLiteral("COMMIT")))
        return true;
    if (ok)
        *error = transaction.lastError().text();
    transaction.exec(QStringLiteral("ROLLBACK"));
    return false;
}

} // namespace

ProductLibrary::ProductLibrary(const QString &archivePath)
    : connectionName(QStringLiteral("velmora-products-%1").arg(++connectionCounter))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(archivePath);
    // Another instance holds the file for one pass of its event loop at a time.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        problemText = db.lastError().text();
        return;
    }
    // WHERE 0 counts no rows, yet the statement still fails when there is no products table, so a
    // file without one counts as not open.
    QSqlQuery pragma(db);
    if (!pragma.exec(QStringLiteral("PRAGMA synchronous = FULL")) ||
        !pragma.exec(QStringLiteral("SELECT count(*) FROM products WHERE 0")))
        problemText = pragma.lastError().text();
}

ProductLibrary::~ProductLibrary()
{
    QSqlDatabase::database(connectionName, false).close();
    QSqlDatabase::removeDatabase(connectionName);
}

QSqlDatabase ProductLibrary::database() const
{
    return QSqlDatabase::database(connectionName, false);
}

QList<Product> ProductLibrary::products(bool withRetired, QString *error) const
{
    if (!isOpen()) {
        *error = problemText;
        return {};
    }
    QSqlDatabase db = database();
    return productsql::latestVersions(db, withRetired, error);
}

std::optional<Product> ProductLibrary::version(qint64 id, int version, QString *error) const
{
    if (!isOpen()) {
        *error = problemText;
        return std::nullopt;
    }
    QSqlDatabase db = database();
    return productsql::version(db, id, version, error);
}

std::optional<QList<Product>> ProductLibrary::saveAll(const QList<Product> &products, qint64 at,
                                                      QString *error)
{
    if (!isOpen()) {
        *error = problemText;
        return std::nullopt;
    }
    QSqlDatabase db = database();
    if (!begin(db, error))
        return std::nullopt;
    const std::optional<QList<Product>> saved = productsql::save(db, products, at, error);
    if (!finish(db, saved.has_value(), error))
        return std::nullopt;
    return saved;
}

std::optional<Product> ProductLibrary::save(const Product &product, qint64 at, QString *error)
{
    const std::optional<QList<Product>> saved = saveAll({product}, at, error);
    if (!saved)
        return std::nullopt;
    return saved->constFirst();
}

bool ProductLibrary::replaceAll(const QList<Product> &versions, QString *error)
{
    if (!isOpen()) {
        *error = problemText;
        return false;
    }
    QSqlDatabase db = database();
    // The order carries the logic: a failed begin() skips the rest, and replace() runs as an
    // argument, before finish() decides between COMMIT and ROLLBACK.
    return begin(db, error) && finish(db, productsql::replace(db, versions, error), error);
}
