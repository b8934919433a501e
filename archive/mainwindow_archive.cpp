/*
 * Ties the main window to the reading archive: shows whether it is on, passes its notices to the
 * user and turns stored sessions back into measurement windows. useArchive() comes first and sets
 * the pointer the rest works with. Recovery at startup and the history dialog then both end in
 * WindowJournal::restore() on a newly created window; recovery may carry a session on, while the
 * history only shows one.
 */
#include "app/mainwindow.h"

#include "archive/historydialog.h"
#include "archive/readingarchive.h"
#include "archive/serverhistory.h"
#include "archive/windowjournal.h"
#include "common/prompts.h"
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
    connect(archive, &ReadingArchive::noticeAdded, this, &MainWindow::tellAboutArchive,
            Qt::QueuedConnection);
    showArchiveState();
    // Before any question: the uploader works on while a box waits for its answer.
    startUploader();
    // What the archive's constructor had to tell was set before any signal was connected, so it is
    // fetched by hand.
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

// Each text is taken before its box opens an event loop, so a second signal for the same notice,
// or a queued call handled meanwhile, finds it empty and shows nothing.
void MainWindow::tellAboutArchive()
{
    const QString notice = archive->takeNotice();
    if (!notice.isEmpty())
        Prompts::warning(this, tr("存档不可用"), notice);
    const QString station = archive->takeStationNotice();
    if (!station.isEmpty())
        Prompts::information(this, tr("存档"), station);
}

void MainWindow::offerRecovery()
{
    // Claiming marks the sessions as this instance's before the question is put, so each must then
    // be either opened or closed.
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

// With carryOn the ids were claimed by recovery. One that cannot be read is then closed, since no
// window will end it. One that reads back in part, say 40 of 42 readings, is shown but not
// continued.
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
        // What could be read is shown; the session stays open for a later attempt.
        if (!session->complete)
            Prompts::warning(this, tr("恢复测量"), ReadingArchive::incompleteText(*session));
        MdiChild *window = createMdiChild();
        window->findChild<WindowJournal *>()->restore(
            *session, carryOn && session->complete ? WindowJournal::Continue : WindowJournal::Show);
    }
}

void MainWindow::showHistory()
{
    if (!archive || !archive->isOn())
        return;
    // On the heap because open() returns at once; closing deletes the dialog together with its
    // children.
    auto *dialog = new HistoryDialog(*archive, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const ServerSettings settings = ServerSettings::load();
    if (settings.useServer)
        dialog->offerServer(new ServerHistory(settings, dialog));
    connect(dialog, &HistoryDialog::sessionRestored, this, [this](const RestoredSession &session) {
        createMdiChild()->findChild<WindowJournal *>()->restore(session, WindowJournal::Show);
    });
    dialog->open();
}
