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

// Opens a connection of the given name to the server, in the calling thread (Qt SQL
// connections belong to the thread that made them). On failure the connection is removed and
// the reason, told for the user, is returned; empty when it is open.
QString openServerConnection(const ServerSettings &settings, const QString &connectionName);

// What a failed connection means for the user: the login refused, the database missing, the
// server not there, followed by the server's own words.
QString describeServerError(const ServerSettings &settings, const QSqlError &error);

// Connects, checks the archive's schema on the server without changing it, and disconnects:
// what "测试连接" tells the user. Safe to call from any thread.
QString testServerConnection(const ServerSettings &settings);
