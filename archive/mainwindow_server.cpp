/*
 * Runs the uploader that matches the stored server settings and mirrors its state in a status bar
 * label. startUploader() is called when the archive is attached and again after the settings
 * dialog is accepted; it replaces any running uploader.
 */
#include "app/mainwindow.h"

#include "archive/archivesettingsdialog.h"
#include "archive/readingarchive.h"
#include "archive/serveruploader.h"

#include <QStatusBar>

void MainWindow::startUploader()
{
    // The old uploader goes first, so switching the server off in the settings leaves none
    // running.
    delete uploader;
    uploader = nullptr;
    if (serverStatus)
        serverStatus->hide();
    const ServerSettings settings = ServerSettings::load();
    if (!settings.useServer || !archive || !archive->isOn())
        return;
    uploader = new ServerUploader(*archive, settings, this);
    connect(uploader, &ServerUploader::stateChanged, this, &MainWindow::showServerState);
}

void MainWindow::showServerState()
{
    if (!serverStatus) {
        serverStatus = new QLabel(this);
        serverStatus->setObjectName(QStringLiteral("serverStatus"));
        statusBar()->addPermanentWidget(serverStatus);
    }
    const ServerStatusText status = uploader ? uploader->status() : ServerStatusText();
    serverStatus->setVisible(!status.text.isEmpty());
    serverStatus->setText(status.text);
    serverStatus->setToolTip(status.toolTip);
}

void MainWindow::editArchiveSettings()
{
    ArchiveSettingsDialog dialog(ServerSettings::load(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.settings().store();
    startUploader();
}
