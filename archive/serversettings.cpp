/*
 * Keeps the lab server's connection parameters in the user's settings and turns them into open
 * PostgreSQL connections, with failures told in words for the user. Loaded settings go to
 * openServerConnection, which registers a named Qt connection or passes its error to
 * describeServerError for a text and a fault kind. testServerConnection takes the same path under
 * a throwaway name, reads the schema version and takes the connection down again. An empty string
 * from openServerConnection means success, whereas the text from testServerConnection is shown
 * either way.
 */
#include "archive/serversettings.h"

#include "archive/servernotices.h"
#include "archive/serverschema.h"

#include <QCoreApplication>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>

namespace {

// A station that cannot reach the server gives up on the attempt after this long, so that a
// server gone from the network holds up neither the uploader nor a test of the connection.
constexpr int ConnectTimeoutSeconds = 5;

// The lab server's messages, in a context of their own that lupdate can read.
struct ServerText
{
    Q_DECLARE_TR_FUNCTIONS(ServerArchive)
};

// QSettings can be neither copied nor moved, so the object is built directly in the caller's
// variable; giving it a name here before returning it would not compile. load and store both come
// through here and so share one place.
QSettings userSettings()
{
    return QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
}

QString serverName(const ServerSettings &settings)
{
    return QStringLiteral("%1:%2").arg(settings.host).arg(settings.port);
}

} // namespace

// Built once on first use, even if two threads ask together, so the reference returned stays valid
// afterwards.
const QStringList &ServerSettings::sslModes()
{
    static const QStringList modes = {
        QStringLiteral("disable"), QStringLiteral("allow"),     QStringLiteral("prefer"),
        QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full"),
    };
    return modes;
}

// Each field passes its own default as the fallback, so a key that was never stored leaves the
// struct's initial value, such as port 5432.
ServerSettings ServerSettings::load()
{
    QSettings settings = userSettings();
    settings.beginGroup(QStringLiteral("archive"));
    ServerSettings loaded;
    // Only the exact word "server" turns the server on; a missing key or any other word leaves the
    // station with its local archive.
    loaded.useServer = settings.value(QStringLiteral("location")).toString() == "server";
    loaded.host = settings.value(QStringLiteral("host"), loaded.host).toString();
    loaded.port = settings.value(QStringLiteral("port"), loaded.port).toInt();
    loaded.database = settings.value(QStringLiteral("database"), loaded.database).toString();
    loaded.user = settings.value(QStringLiteral("user")).toString();
    // The match below is exact: a stored "Require" is not in the list, so sslMode stays "prefer".
    const QString mode = settings.value(QStringLiteral("sslmode"), loaded.sslMode).toString();
    // Only libpq's own words reach the connection options.
    if (sslModes().contains(mode))
        loaded.sslMode = mode;
    return loaded;
}

// Writes sslMode as it stands; the check against sslModes is made on the way back in and again on
// connecting. The group prefix belongs to the local settings object and ends with it.
void ServerSettings::store() const
{
    QSettings settings = userSettings();
    settings.beginGroup(QStringLiteral("archive"));
    settings.setValue(QStringLiteral("location"),
                      useServer ? QStringLiteral("server") : QStringLiteral("local"));
    settings.setValue(QStringLiteral("host"), host);
    settings.setValue(QStringLiteral("port"), port);
    settings.setValue(QStringLiteral("database"), database);
    settings.setValue(QStringLiteral("user"), user);
    settings.setValue(QStringLiteral("sslmode"), sslMode);
}

// On success the connection stays registered, and the caller has to close and remove it. The
// options bound the wait for a silent server: 5 seconds to connect, keepalive probes on an idle
// connection after 5 seconds and then 3 of them 2 seconds apart, and 5 * 2000 = 10000 milliseconds
// for sent data that nobody acknowledges.
QString openServerConnection(const ServerSettings &settings, const QString &connectionName,
                             ServerFault *fault)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return ServerText::tr("找不到 PostgreSQL 数据库驱动（QPSQL）。");
    // Declared outside the block so that it outlasts the handle: Qt wants no QSqlDatabase of that
    // name left when removeDatabase is called.
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        db.setHostName(settings.host);
        db.setPort(settings.port);
        db.setDatabaseName(settings.database);
        db.setUserName(settings.user);
        // The SSL mode is one of libpq's words (ServerSettings::load keeps no other), so the
        // options carry nothing typed by a user.
        const QString mode =
            ServerSettings::sslModes().contains(settings.sslMode) ? settings.sslMode : "prefer";
        // A server that vanishes in the middle of a statement (a pulled cable sends no reset)
        // is given up on within seconds too, rather than holding the uploader's thread.
        db.setConnectOptions(
            QStringLiteral("sslmode=%1;connect_timeout=%2;application_name=velmora;keepalives=1;"
                           "keepalives_idle=5;keepalives_interval=2;keepalives_count=3;"
                           "tcp_user_timeout=%3")
                .arg(mode)
                .arg(ConnectTimeoutSeconds)
                .arg(ConnectTimeoutSeconds * 2000));
        if (db.open())
            routeServerNotices(db);
        else
            problem = describeServerError(settings, db.lastError(), fault);
    }
    if (!problem.isEmpty())
        QSqlDatabase::removeDatabase(connectionName);
    return problem;
}

// Sorts the error by phrases in its text. The first match wins, so the order of the branches
// counts: an SSL error that also says "server closed the connection" is told as an unreachable
// server.
QString describeServerError(const ServerSettings &settings, const QSqlError &error,
                            ServerFault *fault)
{
    // The database's own text comes first; the driver's text stands in when that is blank.
    const QString detail = error.databaseText().trimmed().isEmpty()
                               ? error.driverText().trimmed()
                               : error.databaseText().trimmed();
    QString meaning;
    // Stays so for a missing database, an SSL failure and whatever no branch recognises.
    ServerFault kind = ServerFault::Unusable;
    if (detail.contains(QLatin1String("password authentication failed")) ||
        detail.contains(QLatin1String("no password supplied")) ||
        detail.contains(QLatin1String("authentication failed"))) {
        // The shortest phrase above also takes in methods without a password, such as "Peer
        // authentication failed".
        meaning =
            ServerText::tr("服务器拒绝了用户 %1 的登录：密码错误或没有密码。密码取自 ~/.pgpass 或 "
                           "PGPASSFILE 指定的密码文件。")
                .arg(settings.user);
        kind = ServerFault::LoginRefused;
    } else if (detail.contains(QLatin1String("does not exist")) &&
               detail.contains(QLatin1String("database"))) {
        meaning = ServerText::tr("服务器 %1 上没有数据库 %2。")
                      .arg(serverName(settings), settings.database);
    } else if (detail.contains(QLatin1String("role")) &&
               detail.contains(QLatin1String("does not exist"))) {
        meaning =
            ServerText::tr("服务器 %1 上没有用户 %2。").arg(serverName(settings), settings.user);
        kind = ServerFault::LoginRefused;
    } else if (detail.contains(QLatin1String("Connection refused")) ||
               detail.contains(QLatin1String("No such file or directory")) ||
               detail.contains(QLatin1String("timeout expired")) ||
               detail.contains(QLatin1String("could not translate host name")) ||
               detail.contains(QLatin1String("No route to host")) ||
               detail.contains(QLatin1String("server closed the connection")) ||
               detail.contains(QLatin1String("terminating connection")) ||
               detail.contains(QLatin1String("no connection to the server")) ||
               detail.contains(QLatin1String("Network is unreachable"))) {
        // The phrases cover a connection lost later as well as one never made, so an error from a
        // running statement is sorted here too.
        meaning =
            ServerText::tr("无法连接服务器 %1：服务器未运行或无法到达。").arg(serverName(settings));
        kind = ServerFault::Unreachable;
    } else if (detail.contains(QLatin1String("SSL"))) {
        meaning = ServerText::tr("与服务器 %1 的 SSL 连接失败（SSL 模式 %2）。")
                      .arg(serverName(settings), settings.sslMode);
    } else {
        meaning = ServerText::tr("无法连接服务器 %1。").arg(serverName(settings));
    }
    if (fault)
        *fault = kind;
    return detail.isEmpty() ? meaning : meaning + QLatin1Char('\n') + detail;
}

QString testServerConnection(const ServerSettings &settings)
{
    // Qt replaces a connection whose name is used again, so concurrent tests each need their own
    // name; the atomic counter gives 1, 2, 3 and so on across threads.
    static QAtomicInt counter;
    const QString name = QStringLiteral("velmora-server-test-%1").arg(++counter);
    const QString problem = openServerConnection(settings, name);
    if (!problem.isEmpty())
        return problem;
    QString result;
    {
        // The false keeps Qt from opening the connection again; openServerConnection has already
        // done so.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        const ServerSchemaState schema = inspectServerSchema(db);
        if (!schema.problem.isEmpty())
            result = schema.problem;
        else if (schema.version == 0)
            result = ServerText::tr("连接成功。服务器上还没有存档，第一次上传时建立。");
        else
            result = ServerText::tr("连接成功。服务器存档版本 %1。").arg(schema.version);
        db.close();
    }
    // Only after the block above has dropped the handle can the name be removed.
    QSqlDatabase::removeDatabase(name);
    return result;
}
