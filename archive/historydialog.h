#pragma once

#include <QDialog>
#include <QList>

class HistoryModel;
class ReadingArchive;

namespace Ui {
class HistoryDialog;
}

// "历史记录": every session of the archive, newest first, with a text filter and a date range.
// "打开" asks for the chosen sessions to be shown, "删除" removes them after a question.
class HistoryDialog : public QDialog
{
    Q_OBJECT

public:
    HistoryDialog(ReadingArchive &archive, QWidget *parent);
    ~HistoryDialog() override;

    HistoryModel *model() const { return sessions; }

signals:
    // Session ids in the order they are listed.
    void openRequested(const QList<qint64> &sessionIds);

private:
    void applyFilter();
    void updateButtons();
    void showProblem();
    QList<int> selectedRows() const;
    void openSelected();
    void deleteSelected();

    Ui::HistoryDialog *form;
    ReadingArchive &archive;
    HistoryModel *sessions;
};
