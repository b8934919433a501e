#pragma once

#include "archive/serversettings.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The throw-away PostgreSQL cluster that the CTest fixture postgres_cluster started (see
// tools/pgcluster.sh), as its file VELMORA_PG_ENV describes it. Tests make a database of
// their own on it, and may stop and start the whole cluster.
class PgCluster
{
public:
    PgCluster();

    bool isValid() const { return !port.isEmpty(); }
    QString errorString() const { return error; }
    QString passwordFile() const { return pgpass; }
    QString socketFolder() const { return socket; }

    // A new, empty database of the given name (dropped first when a run left it).
    bool createDatabase(const QString &name);
    // What a station sets to reach a database over TCP, its password in the password file.
    ServerSettings settings(const QString &database) const;

    // pg_ctl on the cluster: stopped at once, as a crash or a pulled cable would, and started.
    bool stop();
    bool start();

private:
    bool pgCtl(const QStringList &arguments);

    QString bin;
    QString data;
    QString socket;
    QString port;
    QString user;
    QString pgpass;
    QString error;
};

// A connection of the test's own to a database of the cluster, over its socket (no password).
class ServerReader
{
public:
    ServerReader(const PgCluster &cluster, const QString &database);
    ~ServerReader();
    ServerReader(const ServerReader &) = delete;
    ServerReader &operator=(const ServerReader &) = delete;

    QSqlDatabase db() const;
    // The first column of every row of a query, as text ("error: ..." when it fails).
    QStringList column(const QString &sql, const QVariantList &values = {}) const;
    QString value(const QString &sql, const QVariantList &values = {}) const;
    bool exec(const QString &sql, QString *error = nullptr) const;

private:
    QString name;
};
