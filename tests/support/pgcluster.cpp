/*
 * Gives database tests a PostgreSQL server to work on. The constructor reads key=value lines from
 * the file named in the environment, and the other methods build on those values: createDatabase()
 * prepares a database, settings() describes it for a TCP connection, and stop() and start() run
 * pg_ctl. ServerReader opens its own named Qt connection over the server's socket, so a test can
 * look at the data independently of the program. Failures are kept as text for errorString() or
 * handed back to the caller.
 */
#include "pgcluster.h"

#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <unistd.h>

PgCluster::PgCluster()
{
    const QString path = qEnvironmentVariable("VELMORA_PG_ENV");
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("no cluster described in VELMORA_PG_ENV (%1)").arg(path);
        return;
    }
    QString foundPort;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // Lines without an equals sign are skipped. The split is at the first one, so a value may
        // contain more.
        const int equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals);
        const QString value = QString::fromLocal8Bit(line.mid(equals + 1));
        if (key == "bin")
            bin = value;
        else if (key == "data")
            data = value;
        else if (key == "socket")
            socket = value;
        else if (key == "port")
            foundPort = value;
        else if (key == "user")
            user = value;
        else if (key == "pgpass")
            pgpass = value;
    }
    // isValid() tests the port alone, so it is set last, after the whole file has been read.
    port = foundPort;
    // libpq reads the password file named here when a test's station connects over TCP.
    qputenv("PGPASSFILE", pgpass.toLocal8Bit());
}

bool PgCluster::createDatabase(const QString &name)
{
    // The connection goes to the postgres database because a session can't drop the database it is
    // connected to. FORCE ends sessions left over from an earlier run.
    ServerReader admin(*this, QStringLiteral("postgres"));
    // A name of the test's own, quoted as an identifier.
    const QString quoted = QLatin1Char('"') + name + QLatin1Char('"');
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted));
    return admin.exec(QStringLiteral("CREATE DATABASE %1").arg(quoted), &error);
}

ServerSettings PgCluster::settings(const QString &database) const
{
    ServerSettings settings;
    settings.useServer = true;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = port.toInt();
    settings.database = database;
    settings.user = user;
    settings.sslMode = QStringLiteral("prefer");
    return settings;
}

bool PgCluster::pgCtl(const QStringList &arguments)
{
    QString program = bin + QStringLiteral("/pg_ctl");
    QStringList all = QStringList{QStringLiteral("-D"), data} + arguments;
    // The cluster belongs to the postgres system user when the tests run as root.
    if (::geteuid() == 0) {
        // pg_ctl refuses to run as root. The double dash ends runuser's own options, so -D and the
        // rest reach pg_ctl.
        all = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                          program} +
              all;
        program = QStringLiteral("runuser");
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, all);
    // This is also false when the program can't be started or takes over 60 seconds.
    const bool ok = process.waitForFinished(60000) &&
                    process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok)
        error = QString::fromLocal8Bit(process.readAll());
    return ok;
}

bool PgCluster::stop()
{
    return pgCtl({QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")});
}

bool PgCluster::start()
{
    // -w waits until the server is ready. The port and socket folder are the ones read from the
    // file, so settings() and new readers still fit after a restart.
    return pgCtl({QStringLiteral("-l"), data + QStringLiteral("/../log"), QStringLiteral("-w"),
                  QStringLiteral("-o"),
                  QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1").arg(port, socket),
                  QStringLiteral("start")});
}

ServerReader::ServerReader(const PgCluster &cluster, const QString &database)
    : name(QStringLiteral("server-reader-%1").arg(quintptr(this)))
{
    const ServerSettings settings = cluster.settings(database);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    // libpq takes a folder path as host to mean the Unix socket in it.
    db.setHostName(cluster.socketFolder());
    db.setPort(settings.port);
    db.setDatabaseName(database);
    db.setUserName(settings.user);
    db.open();
}

ServerReader::~ServerReader()
{
    // The temporary handle is gone at the end of this statement, as removeDatabase() needs no copy
    // to be in use.
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

QSqlDatabase ServerReader::db() const
{
    // With false the connection is returned as it is; the default would try to open a closed one.
    return QSqlDatabase::database(name, false);
}

QStringList ServerReader::column(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query(db());
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        return {QStringLiteral("error: ") + query.lastError().text()};
    QStringList texts;
    while (query.next())
        texts << query.value(0).toString();
    return texts;
}

QString ServerReader::value(const QString &sql, const QVariantList &values) const
{
    // No row gives a null string, while a failed query passes its "error: ..." text through as the
    // value.
    const QStringList texts = column(sql, values);
    return texts.isEmpty() ? QString() : texts.first();
}

bool ServerReader::exec(const QString &sql, QString *error) const
{
    QSqlQuery query(db());
    if (query.exec(sql))
        return true;
    if (error)
        *error = query.lastError().text();
    return false;
}
