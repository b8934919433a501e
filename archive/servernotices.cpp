#include "archive/servernotices.h"

#include "common/logcategories.h"

#include <QLibrary>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

namespace {

struct PGconn;
using NoticeProcessor = void (*)(void *, const char *);
using SetNoticeProcessor = NoticeProcessor (*)(PGconn *, NoticeProcessor, void *);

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
    if (auto function = reinterpret_cast<SetNoticeProcessor>(shared.resolve("PQsetNoticeProcessor")))
        return function;
    QLibrary windows(QStringLiteral("libpq"));
    return reinterpret_cast<SetNoticeProcessor>(windows.resolve("PQsetNoticeProcessor"));
}

} // namespace

void routeServerNotices(QSqlDatabase &db)
{
    static const SetNoticeProcessor setProcessor = resolve();
    const QVariant handle = db.driver()->handle();
    if (!setProcessor || qstrcmp(handle.typeName(), "PGconn*") != 0) {
        qCWarning(lcArchive) << "The server's notices stay on standard error";
        return;
    }
    if (auto *connection = *static_cast<PGconn *const *>(handle.data()))
        setProcessor(connection, toLog, nullptr);
}
