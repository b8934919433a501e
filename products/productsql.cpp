/*
 * Reads and writes product versions as rows of one table, over a connection the caller supplies. A
 * changed product gets a new row: save() checks names against the latest versions, and saveOne()
 * numbers and inserts the row, so older versions stay readable through version(). replace() is the
 * exception and empties the table first. Failures are reported through the error text; save() and
 * replace() can stop halfway, so their caller must roll back when they fail.
 */
#include "products/productsql.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// productOf() reads these columns by position and insert() binds them in the same order; a new
// column has to be added in all three places.
const char Columns[] = "SELECT id, version, name, angle, target_kind, nominal, rule_kind, below,"
                       " above, warning, readings, spread, notes, retired, saved_at FROM products";
// Ends inside the WHERE clause so that latestVersions() can append a further AND. That condition
// then tests the latest version only: a product retired in version 3 is left out, not shown as
// version 2.
const char LatestVersions[] =
    " WHERE version = (SELECT max(version) FROM products AS later WHERE later.id = products.id)";

// The query must stand on a row. Target and rule kinds are stored as the enums' numbers, so
// renumbering an enum would change the meaning of saved rows.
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
    // NULL means no warning band, which is kept apart from a band of 0.
    if (!query.value(9).isNull())
        product.rule.warning = query.value(9).toInt();
    product.readingsPerSpecimen = query.value(10).toInt();
    if (!query.value(11).isNull())
        product.spreadLimit = query.value(11).toInt();
    product.notes = query.value(12).toString();
    product.retired = query.value(13).toInt() != 0;
    product.savedAt = query.value(14).toLongLong();
    return product;
}

QVariant optionalValue(const std::optional<int> &value)
{
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<int>());
}

// A null QString is bound as NULL; the columns hold an empty text instead.
QString present(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

QList<Product> listed(QSqlDatabase &db, const QString &sql, QString *error)
{
    QList<Product> found;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql)) {
        *error = query.lastError().text();
        return found;
    }
    // Cleared on success, because an empty list alone does not tell an empty table from a failed
    // query; save() tests this text.
    error->clear();
    while (query.next())
        found << productOf(query);
    return found;
}

bool insert(QSqlDatabase &db, const Product &product, QString *error)
{
    QSqlQuery insert(db);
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
    insert.addBindValue(product.savedAt);
    if (insert.exec())
        return true;
    *error = insert.lastError().text();
    return false;
}

std::optional<Product> saveOne(QSqlDatabase &db, Product product, qint64 at, QString *error)
{
    // Id 0 marks a new product. An empty table gives id 1, and ids 1, 2 and 5 give 6. The number
    // stays free only while the caller's transaction keeps other writers out.
    if (product.id == 0) {
        QSqlQuery next(db);
        if (!next.exec(QStringLiteral("SELECT coalesce(max(id), 0) + 1 FROM products")) ||
            !next.next()) {
            *error = next.lastError().text();
            return std::nullopt;
        }
        product.id = next.value(0).toLongLong();
        product.version = 1;
    } else {
        const std::optional<Product> last = productsql::latest(db, product.id, error);
        if (!last)
            return std::nullopt;
        // Tested before the version check, so an unchanged product adds no row and is no conflict
        // even when it was read from an older version.
        if (last->sameContent(product) && last->retired == product.retired)
            return last;
        // A change made to an older version would undo what another station saved since.
        if (product.version != last->version) {
            *error = ProductRules::tr("产品“%1”已在别处改为第 %2 版，请重新打开产品库。")
                         .arg(last->name)
                         .arg(last->version);
            return std::nullopt;
        }
        product.version = last->version + 1;
    }
    product.savedAt = at;
    if (!insert(db, product, error))
        return std::nullopt;
    return product;
}

} // namespace

namespace productsql {

// Here a missing id is an error, unlike in version(), where it gives nothing and an empty error
// text.
std::optional<Product> latest(QSqlDatabase &db, qint64 id, QString *error)
{
    QSqlQuery query(db);
    query.prepare(QLatin1String(Columns) +
                  QLatin1String(" WHERE id = ? ORDER BY version DESC LIMIT 1"));
    query.addBindValue(id);
    if (!query.exec()) {
        *error = query.lastError().text();
        return std::nullopt;
    }
    if (!query.next()) {
        *error = QStringLiteral("no product %1").arg(id);
        return std::nullopt;
    }
    return productOf(query);
}

QList<Product> latestVersions(QSqlDatabase &db, bool withRetired, QString *error)
{
    QString sql = QLatin1String(Columns) + QLatin1String(LatestVersions);
    if (!withRetired)
        sql += QLatin1String(" AND retired = 0");
    // Both databases sort names without regard to case the same way only for ASCII; the order
    // is the program's, not the collation's.
    QList<Product> found = listed(db, sql + QLatin1String(" ORDER BY id"), error);
    // Stable over the id order of the query: names that differ only in case stay sorted by id.
    std::stable_sort(found.begin(), found.end(), [](const Product &a, const Product &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return found;
}

QList<Product> allVersions(QSqlDatabase &db, QString *error)
{
    return listed(db, QLatin1String(Columns) + QLatin1String(" ORDER BY id, version"), error);
}

std::optional<Product> version(QSqlDatabase &db, qint64 id, int version, QString *error)
{
    QSqlQuery query(db);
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

std::optional<QList<Product>> save(QSqlDatabase &db, const QList<Product> &products, qint64 at,
                                   QString *error)
{
    // Names are checked here too, inside the transaction: another station may have taken one
    // since this one listed the library.
    QList<Product> current = latestVersions(db, true, error);
    if (!error->isEmpty())
        return std::nullopt;
    QList<Product> saved;
    for (const Product &product : products) {
        // Retired products are in the list too, so their names stay taken. A product's own id is
        // skipped, which lets it keep its name.
        const bool taken = std::any_of(current.cbegin(), current.cend(), [&](const Product &other) {
            return other.id != product.id &&
                   other.name.compare(product.name, Qt::CaseInsensitive) == 0;
        });
        if (taken) {
            *error = ProductRules::tr("已有名为“%1”的产品。").arg(product.name);
            return std::nullopt;
        }
        const std::optional<Product> one = saveOne(db, product, at, error);
        if (!one)
            return std::nullopt;
        saved << *one;
        // The list follows each save, so later products are checked against earlier ones. Renaming
        // A to B first frees A for the next product; in the other order the new A is refused.
        current.removeIf([&](const Product &other) { return other.id == one->id; });
        current << *one;
    }
    error->clear();
    return saved;
}

bool replace(QSqlDatabase &db, const QList<Product> &versions, QString *error)
{
    QSqlQuery remove(db);
    if (!remove.exec(QStringLiteral("DELETE FROM products"))) {
        *error = remove.lastError().text();
        return false;
    }
    // Rows keep the ids, versions and save times given; nothing is renumbered.
    for (const Product &product : versions) {
        if (!insert(db, product, error))
            return false;
    }
    return true;
}

} // namespace productsql
