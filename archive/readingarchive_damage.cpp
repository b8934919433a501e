#include "archive/readingarchive.h"

#include "archive/archivefile.h"
#include "archive/archivesalvage.h"
#include "archive/stationmachine.h"
#include "common/logcategories.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QThread>

namespace {

struct CheckOutcome
{
    QString damage;
    bool failed = false;
    qint64 ms = 0;
};

} // namespace

// The check reads a snapshot of the file through a connection of its own, so the program
// measures and commits meanwhile.
void ReadingArchive::startCheck()
{
    auto outcome = std::make_shared<CheckOutcome>();
    const QString path = filePath;
    const QString name = connectionName + QStringLiteral("-check");
    checkThread = QThread::create([path, name, outcome] {
        QElapsedTimer clock;
        clock.start();
        outcome->damage = quickCheckArchive(path, name, &outcome->failed);
        outcome->ms = clock.elapsed();
    });
    checkThread->setObjectName(QStringLiteral("velmora-archive-check"));
    connect(checkThread, &QThread::finished, this, [this, outcome] {
        checkThread->wait();
        delete checkThread;
        checkThread = nullptr;
        qCInfo(lcArchive) << "Checked" << filePath << "beside the program in" << outcome->ms
                          << "ms";
        if (outcome->failed)
            qCWarning(lcArchive) << "Could not check" << filePath;
        else if (!outcome->damage.isEmpty())
            finishCheck(outcome->damage);
        emit checkFinished();
    });
    checkThread->start(QThread::LowPriority);
}

void ReadingArchive::finishCheck(const QString &damage)
{
    qCWarning(lcArchive) << "Archive" << filePath << "is damaged:" << damage;
    replaceDamagedFile(damage.section(QLatin1Char('\n'), 0, 0));
}

// Found damaged while the windows write to it: the file is moved aside and a new one takes
// its place with all that can be read of the old, the sessions of this run included, under
// their own ids. The journals' sessions carry on there; what they filed since the last commit
// waits in memory and is written to the new file, so nothing filed is lost.
void ReadingArchive::replaceDamagedFile(const QString &damage)
{
    if (!on)
        return;
    if (replacing) {
        switchOff(damage);
        return;
    }
    replacing = true;
    const auto done = qScopeGuard([this] { replacing = false; });
    retryTimer.stop();
    statements.clear();
    database().close();
    QSqlDatabase::removeDatabase(connectionName);
    QString target;
    QString error;
    if (!moveArchiveAside(filePath, &target, &error)) {
        switchOff(damage + QStringLiteral("; ") + error);
        return;
    }
    qCWarning(lcArchive) << "Moved the damaged archive" << filePath << "to" << target;
    const ArchiveOpening opening = openArchiveFile(filePath, connectionName, 0);
    if (!opening.isOpen()) {
        switchOff(opening.problem);
        return;
    }
    QSqlDatabase db = database();
    const SalvageResult salvage = salvageArchive(db, target);
    // The station this run writes as, whether or not the damaged file still told it.
    QSqlQuery identity(db);
    for (const auto &[key, value] : {std::pair{QStringLiteral("station"), station},
                                     {QStringLiteral("machine"), thisMachine()}}) {
        identity.prepare(QStringLiteral("INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)"));
        identity.addBindValue(key);
        identity.addBindValue(value);
        identity.exec();
    }
    const QString told = movedAsideText(filePath, damage, target, salvage);
    notice = notice.isEmpty() ? told : notice + QStringLiteral("\n\n") + told;
    commitPending();
    emit fileReplaced();
    emit noticeAdded();
}
