#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;
class QRectF;

// Draws the gloss chart into a rectangle of the page, given in the painter's coordinates.
using ChartPainter = std::function<void(QPainter &painter, const QRectF &rect)>;

struct ReportRow
{
    QStringList cells;
    // The row's verdict cell is drawn in the colour of a failure.
    bool failed = false;
};

struct ReportTable
{
    QStringList headers;
    QList<ReportRow> rows;
    // The column that holds the verdict, if any.
    int verdictColumn = -1;
};

// Everything an inspection report shows, as the texts it shows them in. The renderer lays these
// out and draws them; it knows nothing of where they came from. An empty text stays empty on the
// page.
struct ReportContent
{
    QString made;    // "2024-05-17 10:12:00"
    QString program; // "My Velmora 0.1"
    QString operatorName;
    QString sample;
    QString batch;
    QString testMethod;

    QString model;
    QString serial;
    QString angle; // "60°"
    QString unit;  // "Gs"
    // "定标：成功 2024-05-17 09:00:00"; empty when there was none.
    QString standardisation;
    QString temperatureRange;

    QString referenceName;
    QString referenceTime;
    QString referenceGloss; // "86.2 GU"
    QString tolerance;      // "±0.2 GU"

    ReportTable statisticsTable;
    // Nothing is drawn for an empty chart painter, and no room is kept for it.
    ChartPainter chart;
    ReportTable sampleTable;
    ReportTable standardTable;
    QString notes;
};
