#pragma once

#include <QList>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QPainter;
class QRectF;

// Draws the gloss chart into a rectangle of the page, given in the painter's coordinates.
using ChartPainter = std::function<void(QPainter &painter, const QRectF &rect)>;

struct ReportRow
{
    QStringList cells;
    // The row's verdict cell is drawn in the colour of a failure, or of a warning.
    bool failed = false;
    bool warned = false;
};

// A table of the report. Its rows are not held here: they are asked for one at a time, when a
// page that shows them is drawn and when the layout must measure them, so that a table of a
// million readings costs nothing until then. Whatever the row function reads must stay as it
// was for as long as the content lives.
struct ReportTable
{
    QStringList headers;
    int rowCount = 0;
    // Row i's cells, column by column (missing ones are empty), and its verdict.
    std::function<ReportRow(int row)> row;
    // The column that holds the verdict, if any.
    int verdictColumn = -1;

    // What spares the layout from measuring every row. For a column whose cells take known
    // forms, those forms ("Sample00000", "000.0": a digit stands for any digit); the column is
    // sized to the widest of them and its cells are not measured one by one, except in the free
    // rows. A column without forms has each of its cells measured.
    QList<QStringList> cellForms;
    // The rows whose cells may hold any text (edited by hand, read from a file): measured in
    // every column. Ascending.
    QList<int> freeRows;

    // A small table held as it is: every row is measured.
    static ReportTable ofRows(const QStringList &headers, const QList<ReportRow> &rows);
};

// The product a report's samples were judged by, as the report states it.
struct ReportProduct
{
    QString name;
    QString version;     // "3"
    QString rule;        // "85.0 GU，−2.0 / +3.0 GU"
    QString perSpecimen; // "3"
    QString spreadLimit; // "1.5 GU"; empty without a limit
};

// Everything an inspection report shows, as the texts it shows them in. The renderer lays these
// out and draws them; it knows nothing of where they came from. An empty text stays empty on the
// page.
struct ReportContent
{
    // A page of another kind than the inspection report: its title, the captions of the sections
    // it uses otherwise and the sections it leaves out (by ReportLayout::Section), the labels of
    // its sample and batch fields. Empty: the inspection report's own.
    QString title;
    QHash<int, QString> captions;
    QSet<int> omitted;
    QString sampleLabel;
    QString batchLabel;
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
    // The last check before the first reading, with its tile, certificate and deviation.
    QString check;
    // "定标已过期：读数 S1、S2"; empty when no reading was taken while overdue.
    QString overdue;
    QString temperatureRange;

    QString referenceName;
    QString referenceTime;
    QString referenceGloss; // "86.2 GU"
    QString tolerance;      // "±0.2 GU"
    // With a product, it stands in place of the tolerance, and its specimens have a table.
    std::optional<ReportProduct> product;

    ReportTable statisticsTable;
    // Nothing is drawn for an empty chart painter, and no room is kept for it.
    ChartPainter chart;
    ReportTable specimenTable;
    ReportTable sampleTable;
    ReportTable standardTable;
    QString notes;
};
