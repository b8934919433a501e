#pragma once

#include "products/product.h"
#include "trends/trendanalysis.h"
#include "trends/trendloader.h"
#include "trends/trendsreport.h"

#include <QWidget>

class BatchPanel;
class CapabilityPanel;
class ControlChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QSpinBox;
class QTableWidget;

// "趋势分析": the specimens of a product, or the sample readings of sessions without one, across
// checks, from the station's archive or the lab server. It is a view of the archive and never
// a measurement window: it takes no readings. A product, station or instrument chosen asks the
// loader for every point; the date range then only picks among the points already read, so
// that moving it redraws at once.
class TrendsWindow : public QWidget
{
    Q_OBJECT

public:
    // Choosing the server among the origins lists its stations too.
    TrendsWindow(const QList<Product> &products, const QList<TrendOrigin> &origins,
                 QWidget *parent = nullptr);
    ~TrendsWindow() override;

    const TrendAnalysis &analysis() const { return shown; }
    // The points read for the current choice, before the date range.
    const QList<TrendPoint> &loadedPoints() const { return loaded; }
    bool isLoading() const { return waitingFor != 0; }
    void setDateRange(const QDate &from, const QDate &to);
    // The filters and the batch comparison as the PDF page names them.
    TrendsReportInfo reportInfo() const;

    ControlChartView *charts() const { return chartView; }
    CapabilityPanel *capabilityPanel() const { return capability; }
    BatchPanel *batchPanel() const { return batches; }

signals:
    // After each redraw: the points read, or the reason they could not be, are shown.
    void shownChanged();

private:
    void chooseOrigin();
    void reload();
    void takePoints(quint64 ticket, const QList<TrendPoint> &points, const QString &error);
    void takeChoices(quint64 ticket, const TrendChoices &choices, const QString &error);
    void redraw();
    void fillBreaks();
    std::optional<Product> chosenProduct() const;

    QList<Product> products;
    QList<TrendOrigin> origins;
    TrendLoader *loader = nullptr;
    quint64 waitingFor = 0;
    quint64 choicesTicket = 0;
    QList<TrendPoint> loaded;
    QString loadError;
    TrendAnalysis shown;

    QComboBox *originBox;
    QComboBox *productBox;
    QComboBox *stationBox;
    QComboBox *instrumentBox;
    QDateEdit *fromEdit;
    QDateEdit *toEdit;
    QComboBox *baselineBox;
    QSpinBox *baselineCount;
    QDateEdit *baselineFrom;
    QDateEdit *baselineTo;
    QLabel *status;
    ControlChartView *chartView;
    QTableWidget *breakTable;
    CapabilityPanel *capability;
    BatchPanel *batches;
};
