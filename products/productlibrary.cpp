#include "products/productlibrary.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

int connectionCounter = 0;

const char Columns[] = "SELECT id, version, name, angle, target_kind, nominal, rule_kind, below,"
                       " above, warning, readings, spread, notes, retired FROM products";
const char LatestVersions[] =
    " WHERE version = (SELECT max(version) FROM products AS later WHERE later.id = products.id)";

Product productOf(const QSqlQuery &query)
{
    Product product;
    product.id = query.value(0).toLongLong();
    product.version = query.value(1).toInt();
    product.name = query.value(2).toString();
    product.angle = query.value(3).toInt();
    product.target = TargetKind(query.value(4).toInt());
    product.nominal = query.value(5).toInt();
    product.rule.kind = ToleranceKind(query.value(6).toInt());
    product.rule.below = query.value(7).toInt();
    product.rule.above = query.value(8).toInt();
    if (!query.value(9).isNull())
        product.rule.warning = query.value(9).toInt();
    product.readingsPerSpecimen = query.value(10).toInt();
    if (!query.value(11).isNull())
        product.spreadLimit = query.value(11).toInt();
    product.notes = query.value(12).toString();
    product.retired = query.value(13).toInt() != 0;
    return product;
}

QVariant optionalValue(const std::optional<int> &value)
{
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<int>());
}

// A null QString is bound as NULL; the notes column holds an empty text instead.
QString present(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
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
    QList<Product> found;
    if (!isOpen()) {
        *error = problemText;
        return found;
    }
    QSqlQuery query(database());
    query.setForwardOnly(true);
    QString sql = QLatin1String(Columns) + QLatin1String(LatestVersions);
    if (!withRetired)
        sql += QLatin1String(" AND retired = 0");
    if (!query.exec(sql + QLatin1String(" ORDER BY name COLLATE NOCASE, id"))) {
        *error = query.lastError().text();
        return found;
    }
    error->clear();
    while (query.next())
        found << productOf(query);
    return found;
}

std::optional<Product> ProductLibrary::version(qint64 id, int version, QString *error) const
{
    if (!isOpen()) {
        *error = problemText;
        return std::nullopt;
    }
    QSqlQuery query(database());
    query.prepare(QLatin1String(Columns) + QLatin1String(" WHERE id = ? AND version = ?"));
    query.addBindValue(id);
    query.addBindValue(version);
    if (!query.exec()) {
        *error = query.lastError().text();
        return std::nullopt;
    }
    error->clear();
    if (!query.next())
        return std::nullopt;
    return productOf(query);
}

std::optional<Product> ProductLibrary::latest(qint64 id, QString *error) const
{
    QSqlQuery query(database());
    query.prepare(QLatin1String(Columns) +
                  QLatin1String(" WHERE id = ? ORDER BY version DESC LIMIT 1"));
    query.addBindValue(id);
    if (!query.exec()) {
        *error = query.lastError().text();
        return std::nullopt;
    }
    if (!query.next())
        return std::nullopt;
    return productOf(query);
}

bool ProductLibrary::insert(const Product &product, qint64 at, QString *error)
{
    QSqlQuery insert(database());
    insert.prepare(QStringLiteral(
        "INSERT INTO products (id, version, name, angle, target_kind, nominal, rule_kind, below,"
        " above, warning, readings, spread, notes, retired, saved_at)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    insert.addBindValue(product.id);
    insert.addBindValue(product.version);
    insert.addBindValue(present(product.name));
    insert.addBindValue(product.angle);
    insert.addBindValue(int(product.target));
    insert.addBindValue(product.nominal);
    insert.addBindValue(int(product.rule.kind));
    insert.addBindValue(product.rule.below);
    insert.addBindValue(product.rule.above);
    insert.addBindValue(optionalValue(product.rule.warning));
    insert.addBindValue(product.readingsPerSpecimen);
    insert.addBindValue(optionalValue(product.spreadLimit));
    insert.addBindValue(present(product.notes));
    insert.addBindValue(product.retired ? 1 : 0);
    insert.addBindValue(at);
    if (insert.exec())
        return true;
    *error = insert.lastError().text();
    return false;
}

bool ProductLibrary::begin(QString *error)
{
    QSqlQuery transaction(database());
    if (transaction.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return true;
    *error = transaction.lastError().text();
    return false;
}

bool ProductLibrary::commit(QString *error)
{
    QSqlQuery transaction(database());
    if (transaction.exec(QStringLiteral("COMMIT")))
        return true;
    *error = transaction.lastError().text();
    rollBack();
    return false;
}

void ProductLibrary::rollBack()
{
    QSqlQuery(database()).exec(QStringLiteral("ROLLBACK"));
}

std::optional<Product> ProductLibrary::saveInside(Product product, bool newId, qint64 at,
                                                  QString *error)
{
    if (newId) {
        QSqlQuery next(database());
        if (!next.exec(QStringLiteral("SELECT coalesce(max(id), 0) + 1 FROM products")) ||
            !next.next()) {
            *error = next.lastError().text();
            return std::nullopt;
        }
        product.id = next.value(0).toLongLong();
        product.version = 1;
    } else {
        const std::optional<Product> last = latest(product.id, error);
        if (!last) {
            if (error->isEmpty())
                *error = QStringLiteral("no product %1").arg(product.id);
            return std::nullopt;
        }
        if (last->sameContent(product) && last->retired == product.retired)
            return last;
        product.version = last->version + 1;
    }
    if (!insert(product, at, error))
        return std::nullopt;
    return product;
}

// In one write transaction, so that two stations on one file never give out the same id or
// version.
std::optional<Product> ProductLibrary::saveVersion(Product product, bool newId, qint64 at,
                                                   QString *error)
{
    if (!isOpen()) {
        *error = problemText;
        return std::nullopt;
    }
    error->clear();
    if (!begin(error))
        return std::nullopt;
    const std::optional<Product> saved = saveInside(std::move(product), newId, at, error);
    if (!saved) {
        rollBack();
        return std::nullopt;
    }
    if (!commit(error))
        return std::nullopt;
    return saved;
}

bool ProductLibrary::saveAll(const QList<Product> &products, qint64 at, QString *error)
{
    if (!isOpen()) {
        *error = problemText;
        return false;
    }
    error->clear();
    if (!begin(error))
        return false;
    for (const Product &product : products) {
        if (!saveInside(product, product.id == 0, at, error)) {
            rollBack();
            return false;
        }
    }
    return commit(error);
}

std::optional<Product> ProductLibrary::add(const Product &product, qint64 at, QString *error)
{
    Product added = product;
    added.retired = false;
    return saveVersion(added, true, at, error);
}

std::optional<Product> ProductLibrary::edit(const Product &product, qint64 at, QString *error)
{
    return saveVersion(product, false, at, error);
}

std::optional<Product> ProductLibrary::retire(qint64 id, qint64 at, QString *error)
{
    if (!isOpen()) {
        *error = problemText;
        return std::nullopt;
    }
    error->clear();
    std::optional<Product> last = latest(id, error);
    if (!last) {
        if (error->isEmpty())
            *error = QStringLiteral("no product %1").arg(id);
        return std::nullopt;
    }
    last->retired = true;
    return saveVersion(*last, false, at, error);
}
