#pragma once

#include "products/product.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The product library in the reading archive's file, on a connection of its own: the archive
// has created and migrated its table by the time this opens. A product is never changed in
// place: saving an edit or retiring it adds its next version, so that every version a session
// was judged with reads back as it was. With the lab server chosen, the file keeps the last
// copy of the server's library.
class ProductLibrary
{
public:
    explicit ProductLibrary(const QString &archivePath);
    ~ProductLibrary();
    ProductLibrary(const ProductLibrary &) = delete;
    ProductLibrary &operator=(const ProductLibrary &) = delete;

    bool isOpen() const { return problemText.isEmpty(); }
    QString problem() const { return problemText; }

    // Each product's latest version by name, the retired ones too when asked for.
    QList<Product> products(bool withRetired, QString *error) const;
    std::optional<Product> version(qint64 id, int version, QString *error) const;
    // A product of id 0 is added as version 1 of the next id; any other, made to its id's
    // latest version, is saved as the next one (retired too, when it is), unless it changes
    // nothing: the latest comes back then. The product as saved, with its id and version.
    std::optional<Product> save(const Product &product, qint64 at, QString *error);
    // All of them or none, each as save() does.
    std::optional<QList<Product>> saveAll(const QList<Product> &products, qint64 at,
                                          QString *error);
    // The library becomes exactly these versions: the copy of the server's.
    bool replaceAll(const QList<Product> &versions, QString *error);

private:
    QSqlDatabase database() const;

    QString connectionName;
    QString problemText;
};
