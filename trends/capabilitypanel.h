#pragma once

#include "trends/trendanalysis.h"

#include <QWidget>

class QCustomPlot;
class QLabel;

// Cp, Cpk, Pp and Ppk with the count, mean and standard deviations they were computed from,
// "—" and the reason where an index has none; and a histogram of every reading with the
// product's limits.
class CapabilityPanel : public QWidget
{
    Q_OBJECT

public:
    explicit CapabilityPanel(QWidget *parent = nullptr);

    void showAnalysis(const TrendAnalysis &analysis);
    QCustomPlot *histogram() const { return plot; }
    QString figuresText() const;

    static QString indexText(const CapabilityIndex &index);

private:
    QLabel *figures;
    QCustomPlot *plot;
};
