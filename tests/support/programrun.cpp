/*
 * Runs the real executable against a pseudo-terminal and feeds it readings. Program prepares an
 * environment that keeps the run inside one home folder, then starts, ends or kills the process.
 * ReadingStream writes one measurement frame per timer tick and records what it sent, so a test
 * can compare that with what was stored. It needs a running event loop to tick.
 */
#include "programrun.h"

#include "../link/replyframes.h"
#include "ptypeer.h"

#include <QDirIterator>

Program::Program(const QString &executable, const QString &home)
    : executable(executable), home(home), dataFolder(home + QStringLiteral("/data")),
      environment(QProcessEnvironment::systemEnvironment())
{
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataFolder);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Standard output is discarded, while errors go on to the test's own error output.
    process.setStandardOutputFile(QProcess::nullDevice());
}

Program::~Program()
{
    if (process.state() != QProcess::NotRunning)
        kill();
}

void Program::setEnvironment(const QString &name, const QString &value)
{
    environment.insert(name, value);
}

QString Program::settingsPath() const
{
    return home + QStringLiteral("/config/Velmora/velmora.conf");
}

bool Program::start(PtyPeer &peer)
{
    process.setProcessEnvironment(environment);
    process.start(executable, {QStringLiteral("--port"), peer.slavePath()});
    // The peer counts everything received since its last clearReceived(), so bytes from an earlier
    // run on the same peer would end this wait early.
    return process.waitForStarted() && peer.waitForBytes(11, 20000);
}

void Program::kill()
{
    process.kill();
    process.waitForFinished();
}

bool Program::terminate(int timeoutMs)
{
    process.terminate();
    // On a timeout the process is left running, and the destructor kills it.
    return process.waitForFinished(timeoutMs);
}

QString Program::archivePath() const
{
    QDirIterator files(dataFolder, {QStringLiteral("archive.sqlite")}, QDir::Files,
                       QDirIterator::Subdirectories);
    return files.hasNext() ? files.next() : QString();
}

ReadingStream::ReadingStream(PtyPeer &peer, int firstGloss, int intervalMs)
    : peer(peer), nextGloss(firstGloss)
{
    connect(&timer, &QTimer::timeout, this, [this] {
        // A plain peer would name the constructor's parameter, which the lambda doesn't capture.
        this->peer.write(reply::measurement(quint16(nextGloss)));
        sent.append({this->peer.elapsed(), nextGloss++});
    });
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(intervalMs);
}

QList<int> ReadingStream::sentGloss() const
{
    QList<int> gloss;
    for (const Sent &reading : sent)
        gloss << reading.gloss;
    return gloss;
}
