#include "app/mainwindow.h"

#include "common/prompts.h"
#include "archive/historydialog.h"
#include "archive/readingarchive.h"
#include "archive/serverhistory.h"
#include "archive/windowjournal.h"
#include "measure/mdichild.h"

#include <QAction>
#include <QStatusBar>

void MainWindow::useArchive(ReadingArchive *readingArchive)
{
    archive = readingArchive;
    for (MdiChild *window : measurementWindows())
        attachJournal(window);
    // Told on the next pass: the archive goes off in the middle of committing, where no box
    // should open its event loop.
    connect(
        archive, &ReadingArchive::switchedOff, this,
        [this] {
            showArchiveState();
            tellAboutArchive();
        },
        Qt::QueuedConnection);
    showArchiveState();
    // Before any question: the uploader works on while a box waits for its answer.
    startUploader();
    tellAboutArchive();
    offerRecovery();
}

WindowJournal *MainWindow::attachJournal(MdiChild *window)
{
    return archive ? new WindowJournal(*archive, window) : nullptr;
}

void MainWindow::showArchiveState()
{
    const bool on = archive && archive->isOn();
    actionHistory->setEnabled(on);
    if (on || !archive)
        return;
    if (!archiveStatus) {
        archiveStatus = new QLabel(tr("存档已关闭"), this);
        archiveStatus->setObjectName(QStringLiteral("archiveStatus"));
        statusBar()->addPermanentWidget(archiveStatus);
    }
    archiveStatus->setToolTip(archive->problem());
}

void MainWindow::tellAboutArchive()
{
    const QString notice = archive->takeNotice();
    if (!notice.isEmpty())
        Prompts::warning(this, tr("存档不可用"), notice);
}

void MainWindow::offerRecovery()
{
    const QList<qint64> abandoned = archive->claimAbandonedSessions();
    if (abandoned.isEmpty())
        return;
    if (Prompts::question(this, tr("恢复测量"),
                          tr("上次运行未正常结束。是否恢复未关闭的测量窗口？")) ==
        QMessageBox::Yes) {
        openArchivedSessions(abandoned, true);
        return;
    }
    // They stay in the history, ended where their readings end.
    for (qint64 id : abandoned)
        archive->closeAbandonedSession(id);
}

void MainWindow::openArchivedSessions(const QList<qint64> &ids, bool carryOn)
{
    for (qint64 id : ids) {
        QString error;
        const std::optional<RestoredSession> session = archive->restoreSession(id, &error);
        if (!session) {
            if (carryOn)
                archive->closeAbandonedSession(id);
            Prompts::warning(this, tr("历史记录"), tr("无法打开记录 %1：%2").arg(id).arg(error));
            continue;
        }
        MdiChild *window = createMdiChild();
        window->findChild<WindowJournal *>()->restore(*session, carryOn ? WindowJournal::Continue
                                                                        : WindowJournal::Show);
    }
}

void MainWindow::showHistory()
{
    if (!archive || !archive->isOn())
        return;
    const ServerSettings settings = ServerSettings::load();
    // The server's history, with its connection, lives as long as the dialog's connection
    // to this window, which holds it.
    std::shared_ptr<SessionSource> server;
    if (settings.useServer)
        server = std::make_shared<ServerHistory>(settings);
    SessionSource *source = server ? server.get() : static_cast<SessionSource *>(archive);
    auto *dialog = new HistoryDialog(*source, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &HistoryDialog::openRequested, this,
            [this, source, server](const QList<SessionSummary> &sessions) {
                for (const SessionSummary &session : sessions) {
                    QString error;
                    const std::optional<RestoredSession> restored =
                        source->restoreListed(session, &error);
                    if (!restored) {
                        Prompts::warning(this, tr("历史记录"),
                                         tr("无法打开记录 %1：%2").arg(session.id).arg(error));
                        continue;
                    }
                    createMdiChild()->findChild<WindowJournal *>()->restore(*restored,
                                                                            WindowJournal::Show);
                }
            });
    dialog->open();
}
