#pragma once

#include "archive/archiverecords.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <optional>

class HistoryModel;
class SessionSource;

namespace Ui {
class HistoryDialog;
}

// "历史记录": every session of the archive, newest first, with a text filter and a date range.
// "打开" reads the chosen sessions back and hands them on to be shown, "删除" removes them after
// a question. With the lab server offered, "本机" and "服务器" choose whose sessions are listed:
// the station's own are always there, whatever the server does, and the server's come when it
// answers ("正在查询服务器..."). Listing the server's sessions, of every station, it offers no
// "删除": the server's record is the site's, not one station's.
class HistoryDialog : public QDialog
{
    Q_OBJECT

public:
    HistoryDialog(SessionSource &local, QWidget *parent);
    ~HistoryDialog() override;

    // Offers the lab server's sessions beside the station's own.
    void offerServer(SessionSource *server);

    HistoryModel *model() const { return sessions; }

signals:
    // A chosen session read back, in the order they are listed. One read back only in part
    // has been told to the user.
    void sessionRestored(const RestoredSession &session);

private:
    void chooseSource();
    void applyFilter();
    void updateButtons();
    void showProblem();
    QList<int> selectedRows() const;
    void openSelected();
    void finishOpening(const QList<std::optional<RestoredSession>> &answers,
                       const QStringList &errors);
    void deleteSelected();

    Ui::HistoryDialog *form;
    SessionSource &local;
    SessionSource *server = nullptr;
    HistoryModel *sessions;
    // Sessions asked for by "打开" and not yet read back.
    int restoring = 0;
};
