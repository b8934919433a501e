#pragma once

#include <QList>
#include <QObject>

class MdiChild;
class MeasurementArea;
class QAction;
class QLabel;
class QStatusBar;
class ReadingArchive;
class ServerUploader;

// The reading archive as the user meets it: every window's readings journaled, the windows a
// crash left open offered back, "历史记录..." and "存档设置...", the lab server's uploader, and
// what the status bar says about them.
class ArchiveController : public QObject
{
    Q_OBJECT

public:
    ArchiveController(MeasurementArea &windows, QStatusBar *statusBar, QObject *parent = nullptr);

    QAction *historyAction() const { return actionHistory; }
    QAction *settingsAction() const { return actionSettings; }

    // Journals every window's readings into the archive from now on, says once what is wrong
    // with it, and offers back the windows a crash left open. The archive outlives the
    // controller.
    void useArchive(ReadingArchive *archive);

private:
    void attachJournal(MdiChild *window);
    void showArchiveState();
    void tellAboutArchive();
    void offerRecovery();
    // Sessions shown in new windows; carried on where a dead instance left them, or shown as
    // the history keeps them.
    void openArchivedSessions(const QList<qint64> &ids, bool carryOn);
    void showHistory();
    // Starts uploading to the server the settings name, or stops, after a change of them.
    void startUploader();
    void showServerState();
    void editSettings();

    MeasurementArea &windows;
    QStatusBar *statusBar;
    QAction *actionHistory;
    QAction *actionSettings;
    ReadingArchive *archive = nullptr;
    QLabel *archiveStatus = nullptr;
    ServerUploader *uploader = nullptr;
    QLabel *serverStatus = nullptr;
};
