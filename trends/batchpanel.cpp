/*
 * Groups a trend's points into batches, lists them, and compares the selected ones as box plots
 * and as differences of means from the topmost selected batch. New points, another grouping or
 * another prefix length lead to regroup(), which rebuilds the batches and the list; it ends in
 * compare(), as does a change of selection. A list row is also an index into batches, so the two
 * must be rebuilt together. Readings stay in tenths and are divided by 10 only for display.
 */
#include "trends/batchpanel.h"

#include "trends/boxsummary.h"
#include "trends/meandifference.h"

#include <qcustomplot.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QVBoxLayout>

BatchPanel::BatchPanel(QWidget *parent)
    : QWidget(parent), keyBox(new QComboBox), prefixLength(new QSpinBox), list(new QListWidget),
      plot(new QCustomPlot), differences(new QLabel)
{
    keyBox->setObjectName(QStringLiteral("batchKeyBox"));
    keyBox->setAccessibleName(tr("分组方式"));
    keyBox->addItems({tr("按会话"), tr("按样品编号前缀")});
    prefixLength->setObjectName(QStringLiteral("prefixLength"));
    prefixLength->setAccessibleName(tr("前缀长度"));
    prefixLength->setRange(1, 40);
    prefixLength->setValue(2);
    prefixLength->setPrefix(tr("前缀长度 "));
    prefixLength->setEnabled(false);
    list->setObjectName(QStringLiteral("batchList"));
    list->setAccessibleName(tr("批次"));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    plot->setObjectName(QStringLiteral("boxPlot"));
    plot->yAxis->setLabel(tr("光泽度 (GU)"));
    differences->setObjectName(QStringLiteral("batchDifferences"));
    differences->setTextInteractionFlags(Qt::TextSelectableByMouse);
    differences->setWordWrap(true);

    auto *side = new QVBoxLayout;
    side->addWidget(keyBox);
    side->addWidget(prefixLength);
    side->addWidget(new QLabel(tr("选择两个或更多批次：")));
    side->addWidget(list, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(plot, 1);
    right->addWidget(differences);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(side);
    layout->addLayout(right, 1);

    connect(keyBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        prefixLength->setEnabled(index == 1);
        regroup();
    });
    connect(prefixLength, &QSpinBox::valueChanged, this, &BatchPanel::regroup);
    connect(list, &QListWidget::itemSelectionChanged, this, &BatchPanel::compare);
}

void BatchPanel::showPoints(const QList<TrendPoint> &shown)
{
    points = shown;
    regroup();
}

void BatchPanel::groupBy(int length)
{
    // The length is set before the key, so the switch to prefixes already groups by the new
    // length. For 0 the spin box keeps its value, as its range starts at 1.
    if (length > 0)
        prefixLength->setValue(length);
    keyBox->setCurrentIndex(length > 0 ? 1 : 0);
}

void BatchPanel::choose(const QList<int> &rows)
{
    // Without the blocker each setSelected() would run compare(); this way it runs once, at the
    // end. Rows outside the list are skipped, because item() returns null for them.
    const QSignalBlocker blocker(list);
    list->clearSelection();
    for (int row : rows)
        if (QListWidgetItem *item = list->item(row))
            item->setSelected(true);
    compare();
}

QString BatchPanel::differencesText() const
{
    return differences->text();
}

void BatchPanel::regroup()
{
    batches = batchesOf(points, keyBox->currentIndex() == 1 ? prefixLength->value() : 0);
    // batches is already new while the list still has its old rows. A selection signal from
    // clear() would let compare() use old rows as indices into the new batches.
    const QSignalBlocker blocker(list);
    list->clear();
    for (const Batch &batch : std::as_const(batches))
        list->addItem(tr("%1（%2 个试样）").arg(batch.name).arg(batch.specimens));
    compare();
}

void BatchPanel::compare()
{
    QList<int> chosen;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            chosen.append(row);
    plot->clearPlottables();
    // The plot owns the box item through its axes, and clearPlottables() deletes it on the next
    // run.
    auto *boxes = new QCPStatisticalBox(plot->xAxis, plot->yAxis);
    QSharedPointer<QCPAxisTickerText> ticker(new QCPAxisTickerText);
    QStringList lines;
    for (int i = 0; i < chosen.size(); ++i) {
        const Batch &batch = batches.at(chosen.at(i));
        // A batch without readings gets no box but keeps its tick, so the positions of the others
        // still match their names.
        if (const std::optional<BoxSummary> box = boxSummary(batch.readings))
            boxes->addData(i + 1, box->minimum / 10, box->lowerQuartile / 10, box->median / 10,
                           box->upperQuartile / 10, box->maximum / 10);
        ticker->addTick(i + 1, batch.name);
        if (i == 0)
            continue;
        const Batch &first = batches.at(chosen.first());
        // The first batch is subtracted, so a positive figure means this batch has the higher
        // gloss. A difference of 12.3 tenths is shown as 1.23 GU.
        const std::optional<MeanDifference> found = meanDifference(batch.readings, first.readings);
        if (found)
            lines << tr("%1 − %2：%3 GU，95% 置信区间 %4 … %5 GU")
                         .arg(batch.name, first.name)
                         .arg(found->difference / 10, 0, 'f', 2)
                         .arg(found->lower / 10, 0, 'f', 2)
                         .arg(found->upper / 10, 0, 'f', 2);
        else
            lines << tr("%1 − %2：读数太少或没有变差，无法比较").arg(batch.name, first.name);
    }
    if (chosen.size() < 2)
        lines << tr("选择两个或更多批次进行比较。");
    differences->setText(lines.join(QLatin1Char('\n')));
    plot->xAxis->setTicker(ticker);
    plot->rescaleAxes();
    // Replaces the rescaled x range and leaves the y range: boxes at 1 and 2 get 0.5 to 2.5, half
    // a step of room on each side.
    plot->xAxis->setRange(0.5, chosen.size() + 0.5);
    plot->replot(QCustomPlot::rpQueuedReplot);
}
