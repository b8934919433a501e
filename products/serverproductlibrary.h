#pragma once

#include "archive/serversettings.h"
#include "products/product.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QThread;

// The product library every station shares on the lab server, asked on a thread of its own
// through its own connection, so that a server that is slow or away never holds up the
// program; an answer that does not come in time is given up on. Its table is created on the
// first use, with a version of its own, and migrated like the archive's.
class ServerProductLibrary : public QObject
{
    Q_OBJECT

public:
    static constexpr int AnswerWithinMs = 10000;
    // The server's version of the product table this program knows.
    static constexpr int SchemaVersion = 1;
    // The products saved (none when nothing was asked to be saved, or on failure), every
    // version the server holds afterwards, or the reason there are none.
    using Answered = std::function<void(const std::optional<QList<Product>> &saved,
                                        const QList<Product> &versions, const QString &error)>;

    explicit ServerProductLibrary(const ServerSettings &settings, QObject *parent = nullptr);
    // Does not wait: a question the server has not answered is left to end on its own.
    ~ServerProductLibrary() override;

    // done is called on context's thread, once, unless context is gone by then.
    void fetch(QObject *context, Answered done);
    // All of them or none, as ProductLibrary::saveAll, in one transaction on the server.
    void save(const QList<Product> &changes, qint64 at, QObject *context, Answered done);

private:
    void ask(const std::optional<QList<Product>> &changes, qint64 at, QObject *context,
             Answered done);

    QThread *thread;
    QObject *worker;
    ServerSettings settings;
    QString connectionName;
};
