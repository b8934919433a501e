/*
 * Runs a script that starts a local PostgreSQL server, fills settings from the file named to that
 * script, and runs the script again from the destructor to stop the server; settings are complete
 * only once start() has returned true.
 */
#pragma once

#include "archive/serversettings.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>

// A throw-away PostgreSQL cluster for a benchmark, started by the same script as the tests'
// and stopped when this goes.
struct BenchCluster
{
    QString envFile;
    ServerSettings settings;

    bool start(const QString &folder)
    {
        envFile = folder + QStringLiteral("/cluster.env");
        // execute() waits for the script, and a script that crashes or cannot be run gives a
        // negative result, so it counts as a failed start too.
        if (QProcess::execute(QStringLiteral(VELMORA_SOURCE_DIR "/tools/pgcluster.sh"),
                              {QStringLiteral("start"), envFile}) != 0)
            return false;
        QFile file(envFile);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QString value = QString::fromLocal8Bit(line.mid(line.indexOf('=') + 1));
            if (line.startsWith("port="))
                settings.port = value.toInt();
            else if (line.startsWith("pgpass="))
                qputenv("PGPASSFILE", value.toLocal8Bit());
        }
        settings.useServer = true;
        settings.host = QStringLiteral("127.0.0.1");
        settings.database = QStringLiteral("postgres");
        settings.user = QStringLiteral("velmora");
        return true;
    }
    ~BenchCluster()
    {
        // Empty until start() is called; a failed start is still stopped.
        if (!envFile.isEmpty())
            QProcess::execute(QStringLiteral(VELMORA_SOURCE_DIR "/tools/pgcluster.sh"),
                              {QStringLiteral("stop"), envFile});
    }
};
