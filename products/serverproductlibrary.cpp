/*
 * Asks the PostgreSQL server for the product library on a separate thread. fetch() and save() both
 * go through ask(), which hands the question to the worker; askServer() then connects, prepares
 * the table, saves the changes if there are any, reads all versions and closes the connection. The
 * answer returns through the application object to the caller's callback, unless the context is
 * gone or the deadline came first. Each library object has one thread, so its questions run one
 * after another.
 */
#include "products/serverproductlibrary.h"

#include "products/productsql.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

// Qt's connection names are shared by the whole process; the counter keeps two library objects
// from using the same one.
QAtomicInt connectionCounter;

// Stations that use the library for the first time together take turns creating it.
constexpr qint64 ProductSchemaLock = 0x56454c4d50524f44; // "VELMPROD"

// Only the warning band and the spread limit may be NULL. The primary key makes the database
// refuse a version number given twice for one id.
const char CreateTable[] = "CREATE TABLE products ("
                           " id bigint NOT NULL,"
                           " version integer NOT NULL,"
                           " name text NOT NULL,"
                           " angle integer NOT NULL,"
                           " target_kind integer NOT NULL, nominal integer NOT NULL,"
                           " rule_kind integer NOT NULL, below integer NOT NULL,"
                           " above integer NOT NULL,"
                           " warning integer,"
                           " readings integer NOT NULL,"
                           " spread integer,"
                           " notes text NOT NULL,"
                           " retired integer NOT NULL,"
                           " saved_at bigint NOT NULL,"
                           " PRIMARY KEY (id, version))";

bool run(QSqlDatabase &db, const QString &statement, QString *error)
{
    QSqlQuery query(db);
    if (query.exec(statement))
        return true;
    *error = query.lastError().text();
    return false;
}

bool rollBack(QSqlDatabase &db)
{
    db.rollback();
    return false;
}

// The table and its version, made on the first use; a newer version is left alone.
bool prepareTable(QSqlDatabase &db, QString *error)
{
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    // The lock belongs to the transaction: commit or rollback releases it. It must be taken before
    // the version is looked up, or two stations could both find 0 and create the table.
    query.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(?)"));
    query.addBindValue(ProductSchemaLock);
    if (!query.exec() ||
        !run(db,
             QStringLiteral("CREATE TABLE IF NOT EXISTS product_schema (version integer NOT"
                            " NULL)"),
             error)) {
        // run() fills in its own error, so an empty text means the lock query failed. This relies
        // on the error being empty on entry.
        if (error->isEmpty())
            *error = query.lastError().text();
        return rollBack(db);
    }
    query.finish();
    if (!query.exec(QStringLiteral("SELECT coalesce(max(version), 0) FROM product_schema")) ||
        !query.next()) {
        *error = query.lastError().text();
        return rollBack(db);
    }
    const int found = query.value(0).toInt();
    query.finish();
    if (found > ServerProductLibrary::SchemaVersion) {
        *error = QCoreApplication::translate(
                     "ServerProductLibrary",
                     "服务器上的产品库版本（%1）比本程序认识的版本（%2）新，本程序不会改动它。")
                     .arg(found)
                     .arg(ServerProductLibrary::SchemaVersion);
        return rollBack(db);
    }
    // Version 0 means that none is recorded yet. The table and its version row are made in one
    // transaction, so neither remains if the other fails.
    if (found == 0 &&
        (!run(db, QString::fromLatin1(CreateTable), error) ||
         !run(db, QStringLiteral("INSERT INTO product_schema (version) VALUES (1)"), error)))
        return rollBack(db);
    if (!db.commit()) {
        *error = db.lastError().text();
        return rollBack(db);
    }
    return true;
}

std::optional<QList<Product>> saveOnServer(QSqlDatabase &db, const QList<Product> &changes,
                                           qint64 at, QString *error)
{
    if (!db.transaction()) {
        *error = db.lastError().text();
        return std::nullopt;
    }
    // Ids and versions are numbered from what the table holds: one station at a time.
    std::optional<QList<Product>> saved;
    // Taken before save() reads anything. This mode shuts out other writers and other holders of
    // it, while plain reads go on.
    if (run(db, QStringLiteral("LOCK TABLE products IN SHARE ROW EXCLUSIVE MODE"), error))
        saved = productsql::save(db, changes, at, error);
    // commit() runs only after a successful save. The database's error is taken only when commit()
    // failed, so that the reason given by save() is not overwritten.
    if (!saved || !db.commit()) {
        if (saved)
            *error = db.lastError().text();
        db.rollback();
        return std::nullopt;
    }
    return saved;
}

void askServer(const ServerSettings &settings, const QString &name,
               const std::optional<QList<Product>> &changes, qint64 at,
               std::optional<QList<Product>> *saved, QList<Product> *versions, QString *error)
{
    *error = openServerConnection(settings, name);
    if (error->isEmpty()) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (prepareTable(db, error)) {
            if (changes)
                *saved = saveOnServer(db, *changes, at, error);
            // Read after the commit. When only this reading fails, the caller gets both the saved
            // products and an error.
            if (!changes || *saved)
                *versions = productsql::allVersions(db, error);
        }
    }
    // One question at a time: the connection is not kept between them.
    if (QSqlDatabase::contains(name)) {
        // The handle above is out of scope by now, as removeDatabase() needs the connection to be
        // no longer in use.
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

} // namespace

ServerProductLibrary::ServerProductLibrary(const ServerSettings &settings, QObject *parent)
    : QObject(parent), thread(new QThread), worker(new QObject), settings(settings),
      connectionName(
          QStringLiteral("velmora-server-products-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
    thread->setObjectName(QStringLiteral("velmora-server-products"));
    // An object with a parent cannot be moved to another thread, so the worker has none and is
    // deleted when the thread finishes.
    worker->moveToThread(thread);
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

ServerProductLibrary::~ServerProductLibrary()
{
    // Does not wait: a question in progress runs to its end before the thread stops.
    thread->quit();
}

void ServerProductLibrary::fetch(QObject *context, Answered done)
{
    ask(std::nullopt, 0, context, std::move(done));
}

void ServerProductLibrary::save(const QList<Product> &changes, qint64 at, QObject *context,
                                Answered done)
{
    ask(changes, at, context, std::move(done));
}

// The answer travels by the application object, which outlives any context; whichever of the
// answer and the deadline comes first is given, the other dropped.
void ServerProductLibrary::ask(const std::optional<QList<Product>> &changes, qint64 at,
                               QObject *context, Answered done)
{
    // Read and set without a lock, so context must live in the application object's thread, where
    // both callbacks then run.
    auto answered = std::make_shared<bool>(false);
    // The deadline ends the waiting, not the work: a save may still be committed after it.
    QTimer::singleShot(AnswerWithinMs, context, [answered, done] {
        if (!std::exchange(*answered, true))
            done(std::nullopt, {},
                 QCoreApplication::translate("ServerProductLibrary", "服务器没有在 10 秒内答复。"));
    });
    const QPointer<QObject> guard(context);
    // Captures copies of the settings and the name rather than this, which may be deleted while
    // the worker is still busy.
    QMetaObject::invokeMethod(
        worker, [guard, answered, done, changes, at, settings = settings, name = connectionName] {
            std::optional<QList<Product>> saved;
            QList<Product> versions;
            QString error;
            askServer(settings, name, changes, at, &saved, &versions, &error);
            QMetaObject::invokeMethod(QCoreApplication::instance(),
                                      [guard, answered, done, saved, versions, error] {
                                          if (guard && !std::exchange(*answered, true))
                                              done(saved, versions, error);
                                      });
        });
}
