#pragma once

#include "products/product.h"

#include <QList>
#include <QString>

#include <optional>

class QSqlDatabase;

// The product table's statements, the same on a station's SQLite file and on the lab server:
// the columns and the SQL they use are common to both. Writes run inside a transaction the
// caller holds, which keeps other writers of the table out until it ends.
namespace productsql {

// Each product's latest version by name, the retired ones too when asked for.
QList<Product> latestVersions(QSqlDatabase &db, bool withRetired, QString *error);
// Every version, by id and version.
QList<Product> allVersions(QSqlDatabase &db, QString *error);
std::optional<Product> version(QSqlDatabase &db, qint64 id, int version, QString *error);
std::optional<Product> latest(QSqlDatabase &db, qint64 id, QString *error);
// A product of id 0 is added as version 1 of the next id; any other becomes the next version
// of its id, unless it changes nothing. A change must name the latest version it was made
// to, and a name must be no other product's. The products as saved, in the order given.
std::optional<QList<Product>> save(QSqlDatabase &db, const QList<Product> &products, qint64 at,
                                   QString *error);
// The table holds exactly the versions given afterwards.
bool replace(QSqlDatabase &db, const QList<Product> &versions, QString *error);

} // namespace productsql
