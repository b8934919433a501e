#include "archive/servernotices.h"

#include "common/logcategories.h"

#include <QLibrary>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

namespace {

struct pg_conn;
using NoticeProcessor = void (*)(void *, const char *);
using SetNoticeProcessor = NoticeProcessor (*)(pg_conn *, NoticeProcessor, void *);

void toLog(void *, const char *message)
{
    const QString text = QString::fromUtf8(message).trimmed();
    if (text.startsWith(QLatin1String("WARNING")))
        qCWarning(lcArchive).noquote() << "Server:" << text;
    else
        qCInfo(lcArchive).noquote() << "Server:" << text;
}

// libpq is already loaded with Qt's driver; its function is looked up there rather than
// linked, so that the program needs no libpq of its own to build.
SetNoticeProcessor resolve()
{
    QLibrary shared(QStringLiteral("pq"), 5);
    if (auto function =
            reinterpret_cast<SetNoticeProcessor>(shared.resolve("PQsetNoticeProcessor")))
        return function;
    QLibrary windows(QStringLiteral("libpq"));
    return reinterpret_cast<SetNoticeProcessor>(windows.resolve("PQsetNoticeProcessor"));
}

} // namespace

void routeServerNotices(QSqlDatabase &db)
{
    static const SetNoticeProcessor setProcessor = resolve();
    const QVariant handle = db.driver()->handle();
    // libpq's connection type is struct pg_conn, which the driver's handle names.
    if (!setProcessor || qstrcmp(handle.typeName(), "pg_conn*") != 0) {
        qCWarning(lcArchive) << "The server's notices stay on standard error";
        return;
    }
    if (auto *connection = *static_cast<pg_conn *const *>(handle.data()))
        setProcessor(connection, toLog, nullptr);
}
