#pragma once

#include "trends/batchgroups.h"

#include <QWidget>

class QComboBox;
class QCustomPlot;
class QLabel;
class QListWidget;
class QSpinBox;

// Two or more batches side by side: their box plots, and each one's difference of means from
// the first chosen with its 95 % confidence interval.
class BatchPanel : public QWidget
{
    Q_OBJECT

public:
    explicit BatchPanel(QWidget *parent = nullptr);

    void showPoints(const QList<TrendPoint> &points);
    // By session (0) or by the first prefixLength characters of the sample numbers.
    void groupBy(int prefixLength);
    void choose(const QList<int> &rows);
    QCustomPlot *boxPlot() const { return plot; }
    QString differencesText() const;

private:
    void regroup();
    void compare();

    QList<TrendPoint> points;
    QList<Batch> batches;
    QComboBox *keyBox;
    QSpinBox *prefixLength;
    QListWidget *list;
    QCustomPlot *plot;
    QLabel *differences;
};
