/*
 * Lists archived sessions through a HistoryModel and lets the user filter, reopen or delete them.
 * The filter widgets build a SessionFilter for the model, and the model's reset and loading
 * signals drive the buttons and the problem label. Opening is asynchronous: each chosen session is
 * requested from the current source, the answers are collected by position, and when the last one
 * is in they are emitted together in list order. The local source is a reference and so is there
 * throughout, while the server is an optional pointer that may be null.
 */
#include "archive/historydialog.h"
#include "ui_historydialog.h"

#include "archive/historymodel.h"
#include "archive/readingarchive.h"
#include "archive/sessionsource.h"
#include "common/prompts.h"

#include <QHeaderView>
#include <QItemSelectionModel>

HistoryDialog::HistoryDialog(SessionSource &local, QWidget *parent)
    : QDialog(parent), form(new Ui::HistoryDialog), local(local),
      sessions(new HistoryModel(local, this))
{
    form->setupUi(this);
    form->sessionView->setModel(sessions);
    // The instrument's names take what room there is; times and figures keep their width.
    QHeaderView *header = form->sessionView->horizontalHeader();
    // The mode for all sections has to be set first, since it would overwrite the two stretched
    // columns below. The model must already be attached, because single sections can only be set
    // once they exist.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(HistoryModel::InstrumentColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(HistoryModel::SerialColumn, QHeaderView::Stretch);
    form->sessionView->verticalHeader()->hide();
    form->deleteButton->setVisible(!local.spansStations());
    const QDate today = QDate::currentDate();
    // Both dates are set before their signals are connected, so filling in the default month does
    // not start another query.
    form->fromDate->setDate(today.addMonths(-1));
    form->toDate->setDate(today);

    connect(form->filterEdit, &QLineEdit::textChanged, this, &HistoryDialog::applyFilter);
    connect(form->dateCheck, &QCheckBox::toggled, this, [this](bool checked) {
        form->fromDate->setEnabled(checked);
        form->toDate->setEnabled(checked);
        applyFilter();
    });
    connect(form->fromDate, &QDateEdit::dateChanged, this, &HistoryDialog::applyFilter);
    connect(form->toDate, &QDateEdit::dateChanged, this, &HistoryDialog::applyFilter);
    // A model reset clears the selection without emitting selectionChanged, so the buttons need
    // this second trigger or they would stay enabled with nothing selected.
    connect(sessions, &QAbstractItemModel::modelReset, this, &HistoryDialog::updateButtons);
    connect(sessions, &HistoryModel::loadingChanged, this, &HistoryDialog::showProblem);
    connect(form->serverButton, &QRadioButton::toggled, this, &HistoryDialog::chooseSource);
    // The selection model comes into being with setModel above; connecting before that call would
    // miss it.
    connect(form->sessionView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &HistoryDialog::updateButtons);
    connect(form->sessionView, &QAbstractItemView::doubleClicked, this,
            &HistoryDialog::openSelected);
    connect(form->openButton, &QPushButton::clicked, this, &HistoryDialog::openSelected);
    connect(form->deleteButton, &QPushButton::clicked, this, &HistoryDialog::deleteSelected);
    connect(form->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // The model began its first query in its own constructor, before loadingChanged was connected,
    // so the label is brought up to date by hand.
    showProblem();
}

HistoryDialog::~HistoryDialog()
{
    // The form is a plain object without a QObject parent, so it is deleted here; the model has
    // this dialog as its parent and goes with it.
    delete form;
}

void HistoryDialog::offerServer(SessionSource *offered)
{
    server = offered;
    form->localButton->setVisible(server != nullptr);
    form->serverButton->setVisible(server != nullptr);
}

void HistoryDialog::chooseSource()
{
    // The toggled signal of the server button fires both when it is checked and when it is
    // unchecked, so this one slot handles both directions.
    SessionSource &chosen = form->serverButton->isChecked() && server ? *server : local;
    if (&chosen == &sessions->currentSource())
        return;
    form->deleteButton->setVisible(!chosen.spansStations());
    sessions->setSource(chosen);
}

void HistoryDialog::applyFilter()
{
    SessionFilter filter;
    filter.text = form->filterEdit->text();
    // With the box unchecked the filter's dates stay as SessionFilter initialises them, whatever
    // the date fields show.
    if (form->dateCheck->isChecked()) {
        filter.from = form->fromDate->date();
        filter.to = form->toDate->date();
    }
    sessions->setFilter(filter);
}

QList<int> HistoryDialog::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : form->sessionView->selectionModel()->selectedRows())
        rows << index.row();
    // The selection reports rows in no promised order; sorting makes sessions open in the order
    // they are listed.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void HistoryDialog::updateButtons()
{
    const QList<int> rows = selectedRows();
    // A session still being written belongs to its window until it ends.
    const bool allEnded = std::all_of(rows.cbegin(), rows.cend(), [this](int row) {
        return sessions->session(row).endedAt.has_value();
    });
    form->openButton->setEnabled(!rows.isEmpty());
    form->deleteButton->setEnabled(!rows.isEmpty() && allEnded);
}

void HistoryDialog::showProblem()
{
    if (restoring > 0)
        form->problemLabel->setText(tr("正在读取记录..."));
    else if (sessions->isLoading() && sessions->currentSource().answersLater())
        form->problemLabel->setText(tr("正在查询服务器..."));
    else
        form->problemLabel->setText(sessions->errorString());
}

void HistoryDialog::openSelected()
{
    QList<SessionSummary> chosen;
    for (int row : selectedRows())
        chosen << sessions->session(row);
    // A double click reaches this slot even while the open button is disabled, so a batch still
    // under way is caught here.
    if (chosen.isEmpty() || restoring > 0)
        return;
    SessionSource &source = sessions->currentSource();
    // Each answer keeps its place, so that the windows open in the order listed.
    auto answers = std::make_shared<QList<std::optional<RestoredSession>>>(chosen.size());
    auto errors = std::make_shared<QStringList>();
    // The full count is set before the first request. Counting up inside the loop would let a
    // source that answers at once bring it to zero after one session and finish too early.
    restoring = int(chosen.size());
    form->openButton->setEnabled(false);
    showProblem();
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        // The summary is copied into the callback, since the model's list may be replaced before
        // the answer arrives.
        const SessionSummary summary = chosen.at(i);
        source.requestRestore(
            summary, this,
            [this, i, summary, answers, errors](const std::optional<RestoredSession> &restored,
                                                const QString &error) {
                (*answers)[i] = restored;
                if (!restored)
                    *errors << tr("无法打开记录 %1：%2").arg(summary.id).arg(error);
                // Answers may come in any order, and the one that brings the count to zero
                // finishes the batch. With three sessions it goes 3, 2, 1, 0.
                if (--restoring == 0)
                    finishOpening(*answers, *errors);
            });
    }
}

void HistoryDialog::finishOpening(const QList<std::optional<RestoredSession>> &answers,
                                  const QStringList &errors)
{
    // Failed requests come first, in order of arrival, then the partly read sessions in list
    // order, all told in one message before any session is emitted.
    QStringList told = errors;
    for (const std::optional<RestoredSession> &restored : answers) {
        if (restored && !restored->complete)
            told << ReadingArchive::incompleteText(*restored);
    }
    if (!told.isEmpty())
        Prompts::warning(this, tr("历史记录"), told.join(QLatin1Char('\n')));
    for (const std::optional<RestoredSession> &restored : answers) {
        if (restored)
            emit sessionRestored(*restored);
    }
    showProblem();
    // One restored session is enough to close the dialog. If none came back it stays open, and the
    // buttons are set again from the selection.
    if (std::any_of(answers.cbegin(), answers.cend(), [](const auto &answer) { return answer; }))
        accept();
    else
        updateButtons();
}

void HistoryDialog::deleteSelected()
{
    QList<qint64> ids;
    for (int row : selectedRows())
        ids << sessions->session(row).id;
    SessionSource &source = sessions->currentSource();
    if (ids.isEmpty() || source.spansStations())
        return;
    if (Prompts::question(this, tr("确认"), tr("确定要删除所选记录吗?")) != QMessageBox::Yes)
        return;
    QString error;
    if (!source.deleteSessions(ids, &error))
        Prompts::warning(this, tr("历史记录"), tr("无法删除所选记录：%1").arg(error));
    // The list is read again after a failed deletion too, so it shows what the archive now holds.
    sessions->reload();
}
