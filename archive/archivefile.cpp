#include "archive/archivefile.h"

#include "archive/archiveschema.h"
#include "common/logcategories.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// While opening, another instance may be migrating the file or taking over its sessions.
const char ConnectOptions[] = "QSQLITE_BUSY_TIMEOUT=5000";
// Once open, another instance holds the write lock for one pass of its event loop; a write
// that waits longer than this is tried again on a later pass rather than freeze the window.
constexpr int RunningBusyTimeoutMs = 250;

// The archive's messages, in the context of the archive's other texts.
struct ArchiveText
{
    Q_DECLARE_TR_FUNCTIONS(ReadingArchive)
};

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

struct Probe
{
    // Damaged: an archive of this program whose pages do not hold together.
    enum Kind { New, Usable, Unusable, Damaged, Newer, Failed };
    Kind kind = New;
    int version = 0;
    QString detail;
};

// SQLite's own words ("database or disk is full") rather than the driver's.
QString errorText(const QSqlError &error)
{
    return error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
}

bool isUnusable(const QSqlError &error)
{
    const int code = sqliteResultCode(error.nativeErrorCode());
    return code == SqliteCorrupt || code == SqliteNotADatabase;
}

Probe failure(const QSqlError &error, int version = 0)
{
    if (!isUnusable(error))
        return Probe{Probe::Failed, 0, errorText(error)};
    return Probe{version > 0 ? Probe::Damaged : Probe::Unusable, version, errorText(error)};
}

// Looks at an existing file without writing to it, so that a newer archive is left exactly as
// it was: read-only, and before the journal mode is set.
Probe probeConnection(QSqlDatabase &db, const QString &path, qint64 checkUpTo, bool *checked)
{
    QSqlError error;
    const int version = archiveSchemaVersion(db, &error);
    if (error.isValid())
        return failure(error);
    const bool foreign = holdsForeignTables(db, &error);
    if (error.isValid())
        return failure(error, version);
    if (version > ArchiveSchemaVersion)
        return Probe{Probe::Newer, version, QString()};
    if (version == 0)
        return foreign ? Probe{Probe::Unusable, 0, ArchiveText::tr("文件不是本程序的存档")}
                       : Probe{Probe::New, 0, QString()};
    // The sessions table is what the history reads first; damage there shows at once.
    QSqlQuery sessions(db);
    if (!sessions.exec(QStringLiteral("SELECT count(*) FROM sessions")) || !sessions.next())
        return failure(sessions.lastError(), version);
    sessions.finish();
    // The rest of the file is only read when it is needed; a small file is checked at once, a
    // large one beside the running program.
    const qint64 size = QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size();
    if (size <= checkUpTo) {
        QSqlQuery check(db);
        check.setForwardOnly(true);
        QStringList found;
        if (check.exec(QStringLiteral("PRAGMA quick_check"))) {
            while (check.next())
                found << check.value(0).toString();
        }
        if (check.lastError().isValid())
            return failure(check.lastError(), version);
        *checked = true;
        if (found != QStringList{QStringLiteral("ok")})
            return Probe{Probe::Damaged, version, found.value(0)};
    }
    return Probe{Probe::Usable, version, QString()};
}

Probe probe(const QString &path, const QString &connectionName, qint64 checkUpTo, bool *checked)
{
    if (!QFileInfo::exists(path)) {
        *checked = true;
        return Probe{};
    }
    const QString name = connectionName + QStringLiteral("-probe");
    Probe result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;") +
                             QLatin1String(ConnectOptions));
        result =
            db.open() ? probeConnection(db, path, checkUpTo, checked) : failure(db.lastError());
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

QString asidePath(const QString &path)
{
    const QFileInfo info(path);
    const QString stem = info.dir().filePath(
        info.completeBaseName() + QStringLiteral("-damaged-") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss")));
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString candidate = stem + suffix;
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo::exists(candidate + "-wal"); ++n)
        candidate = stem + QStringLiteral("-%1").arg(n) + suffix;
    return candidate;
}

// The file and its write-ahead log move together: the log holds committed readings, and a
// log left behind would be replayed into the new archive.
bool moveAside(const QString &path, const QString &target, QString *error)
{
    if (!QFile::rename(path, target)) {
        *error = ArchiveText::tr("无法将 %1 改名为 %2").arg(native(path), native(target));
        return false;
    }
    for (const char *companion : {"-wal", "-shm"}) {
        if (QFileInfo::exists(path + companion) &&
            !QFile::rename(path + companion, target + companion)) {
            *error = ArchiveText::tr("无法将 %1 改名为 %2")
                         .arg(native(path + companion), native(target + companion));
            return false;
        }
    }
    return true;
}

QString cannotUse(const QString &path, const QString &detail)
{
    return ArchiveText::tr("无法打开或写入存档 %1：%2").arg(native(path), detail);
}

QString refusedAsNewer(const QString &path, int version)
{
    return ArchiveText::tr("存档 %1 的版本（%2）比本程序认识的版本（%3）新，本程序不会改动它。")
        .arg(native(path))
        .arg(version)
        .arg(ArchiveSchemaVersion);
}

// The journal mode, the durability and the schema, then a write: a file or folder that cannot
// be written shows here rather than at the first reading.
QString prepareForWriting(QSqlDatabase &db, const QString &path)
{
    QSqlQuery mode(db);
    if (!mode.exec(QStringLiteral("PRAGMA journal_mode = WAL")) || !mode.next())
        return cannotUse(path, errorText(mode.lastError()));
    if (mode.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        return cannotUse(path, ArchiveText::tr("无法切换到预写日志模式"));
    mode.finish();
    QSqlQuery pragma(db);
    if (!pragma.exec(QStringLiteral("PRAGMA synchronous = FULL")))
        return cannotUse(path, errorText(pragma.lastError()));
    QSqlError error;
    const int version = archiveSchemaVersion(db, &error);
    if (!error.isValid() && version > ArchiveSchemaVersion)
        return refusedAsNewer(path, version);
    if (error.isValid() || !migrateArchiveSchema(db, version, &error))
        return cannotUse(path, errorText(error));
    // SQLite quietly opens a file it may not write read-only; only a write shows it.
    QSqlQuery probe(db);
    const bool writable =
        probe.exec(QStringLiteral("BEGIN IMMEDIATE")) &&
        probe.exec(QStringLiteral("UPDATE meta SET value = value WHERE key = 'station'"));
    const QString problem = writable ? QString() : cannotUse(path, errorText(probe.lastError()));
    QSqlQuery rollback(db);
    rollback.exec(QStringLiteral("ROLLBACK"));
    rollback.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(RunningBusyTimeoutMs));
    return problem;
}

} // namespace

int sqliteResultCode(const QString &nativeErrorCode)
{
    bool ok = false;
    const int code = nativeErrorCode.toInt(&ok);
    // Qt turns on SQLite's extended codes; their low byte is the primary code.
    return ok ? code & 0xff : 0;
}

bool moveArchiveAside(const QString &path, QString *target, QString *error)
{
    *target = asidePath(path);
    return moveAside(path, *target, error);
}

ArchiveOpening openArchiveFile(const QString &path, const QString &connectionName, qint64 checkUpTo)
{
    ArchiveOpening opening;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        opening.problem = ArchiveText::tr("无法创建存档文件夹 %1。").arg(native(folder));
        return opening;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        opening.problem = ArchiveText::tr("找不到 SQLite 数据库驱动（QSQLITE）。");
        return opening;
    }

    const Probe found = probe(path, connectionName, checkUpTo, &opening.checked);
    switch (found.kind) {
    case Probe::Failed:
        opening.problem = cannotUse(path, found.detail);
        return opening;
    case Probe::Newer:
        opening.problem = refusedAsNewer(path, found.version);
        return opening;
    case Probe::Unusable:
    case Probe::Damaged: {
        const QString target = asidePath(path);
        QString error;
        if (!moveAside(path, target, &error)) {
            opening.problem = ArchiveText::tr("存档 %1 无法使用（%2），也无法移开：%3")
                                  .arg(native(path), found.detail, error);
            return opening;
        }
        qCWarning(lcArchive) << "Moved the unusable archive" << path << "to" << target << ":"
                             << found.detail;
        opening.movedAsideTo = target;
        opening.movedAsideReason = found.detail;
        opening.checked = true;
        break;
    }
    case Probe::New:
    case Probe::Usable:
        break;
    }

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
        db.setConnectOptions(QLatin1String(ConnectOptions));
        opening.problem =
            db.open() ? prepareForWriting(db, path) : cannotUse(path, errorText(db.lastError()));
        if (opening.isOpen() && found.kind == Probe::Damaged)
            opening.salvage = salvageArchive(db, opening.movedAsideTo);
        if (!opening.isOpen())
            db.close();
    }
    if (!opening.isOpen())
        QSqlDatabase::removeDatabase(connectionName);
    return opening;
}
