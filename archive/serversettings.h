#pragma once

#include <QString>

class QSqlDatabase;
class QSqlError;

// Where the archive lives beyond this station's own journal: nowhere (the local SQLite archive
// only), or a PostgreSQL server that every station of the site uploads to. Kept in the
// per-user settings. There is no password here: libpq reads it from ~/.pgpass or PGPASSFILE,
// or the server authenticates the user its own way.
struct ServerSettings
{
    bool useServer = false;
    QString host = QStringLiteral("localhost");
    int port = 5432;
    QString database = QStringLiteral("velmora");
    QString user;
    // libpq's sslmode: disable, allow, prefer, require, verify-ca, verify-full.
    QString sslMode = QStringLiteral("prefer");

    static ServerSettings load();
    void store() const;
    static const QStringList &sslModes();
};

// Why the server cannot be used, as the status bar tells it apart.
enum class ServerFault {
    // Not running, not reachable, or gone in the middle of a statement.
    Unreachable,
    // The password wrong or missing, or no such user.
    LoginRefused,
    // Anything else: no such database, SSL, an archive on the server this program cannot use.
    Unusable
};

// Opens a connection of the given name to the server, in the calling thread (Qt SQL
// connections belong to the thread that made them), with the server's notices going to the
// archive's log. On failure the connection is removed and the reason, told for the user, is
// returned, its kind in *fault; empty when it is open.
QString openServerConnection(const ServerSettings &settings, const QString &connectionName,
                             ServerFault *fault = nullptr);

// What a failed connection means for the user: the login refused, the database missing, the
// server not there, followed by the server's own words.
QString describeServerError(const ServerSettings &settings, const QSqlError &error,
                            ServerFault *fault = nullptr);

// Connects, checks the archive's schema on the server without changing it, and disconnects:
// what "测试连接" tells the user. Safe to call from any thread.
QString testServerConnection(const ServerSettings &settings);
