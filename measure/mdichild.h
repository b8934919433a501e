#pragma once

#include "measure/chartranges.h"
#include "measure/windowreadings.h"

#include <QDialog>
#include <QString>

struct DocumentContent;
class QCustomPlot;
class QCPCurve;
class QCPItemRect;
class QCPItemStraightLine;
class QCPItemText;
class QCPItemTracer;
class QKeyEvent;
class QMouseEvent;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class VerdictGraph;

namespace Ui {
class MdiChild;
}

class MdiChild : public QDialog
{
    Q_OBJECT

public:
    explicit MdiChild(QWidget *parent);
    ~MdiChild() override;

    // Document operations (exchange/mdichild_document.cpp)
    void newDocument();
    bool saveDocument();
    bool saveDocumentAs();
    bool storeDocument(const QString &path);
    bool loadDocument(const QString &path);
    QString displayName() const;
    QString currentFile() const { return filePath; }
    bool isUntitled() const { return untitled; }
    // The readings and what is needed to show them again as they were: the document content.
    DocumentContent documentContent() const;
    // Replaces the readings; refuses, changing nothing, content whose tables do not fit.
    bool applyDocumentContent(const DocumentContent &content, QString &error);

    // Workflow (measure/mdichild_workflow.cpp)
    int confirmChoice(const QString &text, const QString &yesText, const QString &noText);
    // Presses "测量", with the same guard as a click.
    void pressMeasure();
    MeasuringMode measuringMode() const { return mode; }

    QTableWidget *standardTable() const;
    QTableWidget *sampleTable() const;

    // Tables and records (measure/mdichild_records.cpp)
    // The window's readings. Filing a reading puts it here and adds its row, cells and chart
    // point at once; the selection of the new row, the scrolling and the statistics table follow
    // in one step per event-loop pass. settle() takes that step now; every operation here that
    // reads the selection or the widgets calls it first.
    const WindowReadings &readings() const { return record; }
    void settle();
    // Files a reading by the window's mode, as addRecord does, keeping where it came from.
    void fileReading(const IncomingReading &reading);
    // Where the readings that addRecord receives come from: the instrument, unless a workbook
    // is being imported.
    void setIncomingSource(ReadingSource source) { incomingSource = source; }
    // Asks whether the readings may be cleared; a window that holds none consents unasked.
    bool consentToClear();
    // Empties the tables, the counters and the chart.
    void resetTables();
    // Replaces the readings, as a document load or a recovery does; the window is in plain mode.
    void restoreReadings(ReadingsState state);
    void noteStandardisation(const StandardisationResult &result);
    // The column headers the tables show.
    static QStringList columnLabels(ReadingTable table);

    // Chart (measure/mdichild_chart.cpp)
    // Draws the reference band again after the tolerance has changed.
    void refreshReferenceMarks();
    // The gloss chart, for those who draw it elsewhere (a report draws it as vector graphics).
    QCustomPlot *chart() const;

signals:
    void requestMainWindowAction(QString);
    void requestMainWindowMeasure();
    void requestMainWindowRefresh();
    void requestMainWindowExport2Excel(uchar);
    void requestMainWindowImportExcel2Table(QTableWidget *table);
    void requestMainWindowStandard();

    // What happens to the readings, for those who keep them beyond the window.
    void readingFiled(ReadingTable table, int row);
    void readingsCleared();
    void readingsReplaced();
    void instrumentChanged();
    // A user's change: a standard row selected as the reference, a cell edited.
    void referenceSelected(int standardRow);
    void cellEdited(ReadingTable table, int row, int column);

public slots:
    void on_comboBox_currentTextChanged(QString arg1);
    void updateComInfo(QString snum, QString com);
    void removeComInfo(QString snum, QString com);
    void addRecord(QString name, QString dt, QString angle, uchar tempture, ushort gloss);
    void clearChart();
    void newTable(bool &bYes);
    void updateProductInfos(QString productStyle, QString productSerial, uchar angle);
    void on_pushButton_6_clicked();

private slots:
    void on_pushButton_2_clicked();
    void on_pushButton_3_clicked();
    void on_pushButton_4_clicked();
    void on_pushButton_5_clicked();
    void on_pushButton_10_clicked();
    void standardDone();
    void on_pushButton_standard_clicked();
    void on_pushButton_sample_clicked();
    void on_tableWidget_itemSelectionChanged();
    void on_pushButton_7_clicked();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Layout (measure/mdichild.cpp)
    void applyStyles();
    void setupTables();
    void setupStatisticsTable();
    void fitStatisticsColumns(const QStringList &labels);

    // Tables and records (measure/mdichild_records.cpp)
    void appendRow(QTableWidget *table, const Reading &reading);
    void fillTable(QTableWidget *table, const QList<Reading> &rows);
    void mirrorSampleTable();
    void followOutsideChanges(QTableWidget *table, ReadingTable which);
    void scheduleSettle();
    void showNotice(const QString &text);
    void showStatistics();
    bool selectPending = false;
    bool sampleRebuildPending = false;
    bool standardScrollPending = false;
    bool sampleScrollPending = false;
    bool statisticsPending = false;
    bool settleQueued = false;
    // Set while the window itself changes the tables, so that only a user's edits and
    // selections reach the record.
    bool mirroring = false;

    // Workflow (measure/mdichild_workflow.cpp)
    void switchMode(MeasuringMode buttonMode, QPushButton *button, QPushButton *otherButton);

    // Chart (measure/mdichild_chart.cpp)
    void setupChart();
    void addChartPoint(const ChartPoint &point);
    void addSamplePoint(int row);
    void rebuildChart();
    void rebuildSampleSeries();
    void rescaleValueAxis();
    void showSampleSeries();
    void thinMarkers();
    void onChartPressed(QMouseEvent *event);
    DataSpan keySpan;
    DataSpan valueSpan;
    DataSpan sampleSpan;

    Ui::MdiChild *form;
    WindowReadings record;
    QString filePath;
    bool untitled = true;
    MeasuringMode mode = MeasuringMode::Plain;
    ReadingSource incomingSource = ReadingSource::Instrument;
    QDialog *standardisationDialog = nullptr;
    QCPCurve *curve = nullptr;
    VerdictGraph *sampleSeries = nullptr;
    QCPItemStraightLine *referenceLine = nullptr;
    QCPItemText *referenceLabel = nullptr;
    QCPItemRect *toleranceBand = nullptr;
    QCPItemTracer *pressTracer = nullptr;
    QCPItemText *pressLabel = nullptr;
};
