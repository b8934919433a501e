/*
 * Runs the upload to the server beside the local archive and shows in the status bar when it falls
 * behind. A change of settings replaces the uploader as a whole instead of altering the running
 * one.
 */
#include "app/mainwindow.h"

#include "archive/archivesettingsdialog.h"
#include "archive/readingarchive.h"
#include "archive/serveruploader.h"

#include <QStatusBar>

void MainWindow::startUploader()
{
    // The old uploader goes first and its label is hidden, since no further signal from it would
    // do so. The pointer stays null when the server is unused or the archive is off.
    delete uploader;
    uploader = nullptr;
    if (serverStatus)
        serverStatus->hide();
    const ServerSettings settings = ServerSettings::load();
    if (!settings.useServer || !archive || !archive->isOn())
        return;
    uploader = new ServerUploader(archive->path(), archive->stationId(), settings, this);
    connect(uploader, &ServerUploader::stateChanged, this, &MainWindow::showServerState);
}

void MainWindow::showServerState()
{
    if (!serverStatus) {
        serverStatus = new QLabel(this);
        serverStatus->setObjectName(QStringLiteral("serverStatus"));
        statusBar()->addPermanentWidget(serverStatus);
    }
    // The readings are safe in the local archive meanwhile; the count tells how far behind the
    // server is.
    const bool offline = uploader && !uploader->isOnline();
    // Having no uploader counts as not offline, which keeps the label hidden.
    serverStatus->setVisible(offline);
    if (!offline)
        return;
    serverStatus->setText(tr("服务器存档离线，%1 条待上传").arg(uploader->pending()));
    serverStatus->setToolTip(uploader->problem());
}

void MainWindow::editArchiveSettings()
{
    ArchiveSettingsDialog dialog(ServerSettings::load(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Stored before the restart, because startUploader() loads the settings again.
    dialog.settings().store();
    startUploader();
}
