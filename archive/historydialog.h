#pragma once

#include "archive/archiverecords.h"

#include <QDialog>
#include <QList>

class HistoryModel;
class SessionSource;

namespace Ui {
class HistoryDialog;
}

// "历史记录": every session of the archive, newest first, with a text filter and a date range.
// "打开" asks for the chosen sessions to be shown, "删除" removes them after a question. Listing
// the lab server's sessions, of every station, it offers no "删除": the server's record is
// the site's, not one station's.
class HistoryDialog : public QDialog
{
    Q_OBJECT

public:
    HistoryDialog(SessionSource &source, QWidget *parent);
    ~HistoryDialog() override;

    HistoryModel *model() const { return sessions; }

signals:
    // The chosen sessions, in the order they are listed.
    void openRequested(const QList<SessionSummary> &sessions);

private:
    void applyFilter();
    void updateButtons();
    void showProblem();
    QList<int> selectedRows() const;
    void openSelected();
    void deleteSelected();

    Ui::HistoryDialog *form;
    SessionSource &source;
    HistoryModel *sessions;
};
