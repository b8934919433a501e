/*
 * Connects the reading archive to the measurement windows, the status bar and the lab server's
 * uploader. Until useArchive() supplies an archive, the history action is disabled and new windows
 * get no journal. From then on each window carries a WindowJournal as its child, which is also how
 * a restored session gets into a window: a window is added, its journal is looked up, and the
 * journal restores the session. The server settings are loaded afresh wherever they are needed, so
 * a change has to be stored before it can take effect.
 */
#include "archive/archivecontroller.h"

#include "archive/archivesettingsdialog.h"
#include "archive/historydialog.h"
#include "archive/historymodel.h"
#include "archive/readingarchive.h"
#include "archive/serverhistory.h"
#include "archive/serveruploader.h"
#include "archive/windowjournal.h"
#include "common/prompts.h"
#include "measure/mdichild.h"
#include "measure/measurementarea.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>

ArchiveController::ArchiveController(MeasurementArea &windows, QStatusBar *statusBar,
                                     QObject *parent)
    : QObject(parent), windows(windows), statusBar(statusBar)
{
    // Enabled once an archive is in use.
    actionHistory = new QAction(tr("历史记录..."), this);
    actionHistory->setStatusTip(tr("浏览存档中保存的检验记录"));
    actionHistory->setEnabled(false);
    connect(actionHistory, &QAction::triggered, this, &ArchiveController::showHistory);

    actionSettings = new QAction(tr("存档设置..."), this);
    connect(actionSettings, &QAction::triggered, this, &ArchiveController::editSettings);

    // Connected before there is an archive; attachJournal() does nothing until one is set.
    connect(&windows, &MeasurementArea::windowAdded, this, &ArchiveController::attachJournal);
}

// Needs a non-null archive and is meant to be called once: a second call would attach another
// journal to every open window.
void ArchiveController::useArchive(ReadingArchive *readingArchive)
{
    archive = readingArchive;
    // Windows opened before this call were passed over by attachJournal(); later ones come through
    // windowAdded.
    for (MdiChild *window : windows.windows())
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
    connect(archive, &ReadingArchive::noticeAdded, this, &ArchiveController::tellAboutArchive,
            Qt::QueuedConnection);
    showArchiveState();
    // Before any question: the uploader works on while a box waits for its answer.
    startUploader();
    tellAboutArchive();
    offerRecovery();
}

void ArchiveController::attachJournal(MdiChild *window)
{
    // The window owns its journal, so both go together, and findChild() can find it there.
    if (archive)
        new WindowJournal(*archive, window->session(), window);
}

void ArchiveController::showArchiveState()
{
    const bool on = archive && archive->isOn();
    actionHistory->setEnabled(on);
    // Without an archive only the action is disabled; the label is for an archive that has gone
    // off.
    if (on || !archive)
        return;
    if (!archiveStatus) {
        archiveStatus = new QLabel(tr("存档已关闭"), statusBar);
        archiveStatus->setObjectName(QStringLiteral("archiveStatus"));
        statusBar->addPermanentWidget(archiveStatus);
    }
    archiveStatus->setToolTip(archive->problem());
}

// Called both directly and from queued signals, so it may find nothing to say; an empty text opens
// no box.
void ArchiveController::tellAboutArchive()
{
    const QString notice = archive->takeNotice();
    if (!notice.isEmpty())
        Prompts::warning(windows.dialogParent(), tr("存档不可用"), notice);
    const QString station = archive->takeStationNotice();
    if (!station.isEmpty())
        Prompts::information(windows.dialogParent(), tr("存档"), station);
}

void ArchiveController::offerRecovery()
{
    // Each session claimed here must be settled: carried on, shown, or closed as abandoned.
    const QList<qint64> abandoned = archive->claimAbandonedSessions();
    if (abandoned.isEmpty())
        return;
    if (Prompts::question(windows.dialogParent(), tr("恢复测量"),
                          tr("上次运行未正常结束。是否恢复未关闭的测量窗口？")) ==
        QMessageBox::Yes) {
        openArchivedSessions(abandoned, true);
        return;
    }
    // They stay in the history, ended where their readings end.
    for (qint64 id : abandoned)
        archive->closeAbandonedSession(id);
}

// Each id is handled by itself, so one that cannot be read costs a warning and the rest still
// open. With carryOn set, a complete session continues in its window, while an incomplete one is
// only shown.
void ArchiveController::openArchivedSessions(const QList<qint64> &ids, bool carryOn)
{
    for (qint64 id : ids) {
        QString error;
        const std::optional<RestoredSession> session = archive->restoreSession(id, &error);
        if (!session) {
            // A claimed session that cannot be restored is ended here, as nothing else would carry
            // it on.
            if (carryOn)
                archive->closeAbandonedSession(id);
            Prompts::warning(windows.dialogParent(), tr("历史记录"),
                             tr("无法打开记录 %1：%2").arg(id).arg(error));
            continue;
        }
        // What could be read is shown; the session stays open for a later attempt.
        if (!session->complete)
            Prompts::warning(windows.dialogParent(), tr("恢复测量"),
                             ReadingArchive::incompleteText(*session));
        // A check carried on after a crash takes the instrument's readings as it did.
        const bool continues = carryOn && session->complete;
        MdiChild *window = windows.addWindow(continues);
        // A window that only shows a record is titled with the time the session started, to tell
        // it from a check in progress.
        if (!continues)
            window->session().setTitle(historyTimeText(session->summary.startedAt));
        // The journal is already there: addWindow() announces the window through windowAdded, and
        // attachJournal() has run by the time it returns. The lookup is not checked for null, so
        // that order must hold.
        window->findChild<WindowJournal *>()->restore(*session, continues ? WindowJournal::Continue
                                                                          : WindowJournal::Show);
    }
}

void ArchiveController::showHistory()
{
    // Asked again here, since the archive can go off before the action has been disabled.
    if (!archive || !archive->isOn())
        return;
    auto *dialog = new HistoryDialog(*archive, windows.dialogParent());
    // open() returns at once, so the dialog lives on the heap and deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const ServerSettings settings = ServerSettings::load();
    if (settings.useServer)
        dialog->offerServer(new ServerHistory(settings, dialog));
    // A session chosen from the history is only shown: its window is added without taking the
    // instrument's readings.
    connect(dialog, &HistoryDialog::sessionRestored, this, [this](const RestoredSession &session) {
        MdiChild *window = windows.addWindow(false);
        window->session().setTitle(historyTimeText(session.summary.startedAt));
        window->findChild<WindowJournal *>()->restore(session, WindowJournal::Show);
    });
    dialog->open();
}

// Also serves as a restart. The old uploader is deleted before the settings are read, so two never
// work on the archive at once, and switching the server off simply ends here without a new one.
void ArchiveController::startUploader()
{
    delete uploader;
    uploader = nullptr;
    // Hides what the old uploader last reported; the label returns when the new one signals a
    // state with a text.
    if (serverStatus)
        serverStatus->hide();
    const ServerSettings settings = ServerSettings::load();
    if (!settings.useServer || !archive || !archive->isOn())
        return;
    uploader = new ServerUploader(*archive, settings, this);
    connect(uploader, &ServerUploader::stateChanged, this, &ArchiveController::showServerState);
}

// The label is created at the first state change, so a program that uses no server never gets one.
// An empty status text hides it.
void ArchiveController::showServerState()
{
    if (!serverStatus) {
        serverStatus = new QLabel(statusBar);
        serverStatus->setObjectName(QStringLiteral("serverStatus"));
        statusBar->addPermanentWidget(serverStatus);
    }
    const ServerStatusText status = uploader ? uploader->status() : ServerStatusText();
    serverStatus->setVisible(!status.text.isEmpty());
    serverStatus->setText(status.text);
    serverStatus->setToolTip(status.toolTip);
}

void ArchiveController::editSettings()
{
    ArchiveSettingsDialog dialog(ServerSettings::load(), windows.dialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Stored first, because startUploader() loads the settings again instead of taking them from
    // the dialog. A cancelled dialog leaves the running uploader alone.
    dialog.settings().store();
    startUploader();
}
