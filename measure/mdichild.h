#pragma once

#include "measure/measurementsession.h"

#include <QDialog>
#include <QString>

#include <functional>

class GlossChart;
class QAbstractItemModel;
class QKeyEvent;
class QPushButton;
class QTableView;
class ReadingTableModel;
class SpecimenTableModel;
class StatisticsModel;

namespace Ui {
class MdiChild;
}

// The measurement window: the view of one session. Its tables and chart show the session's
// readings; its buttons change the session or ask for what lies beyond the window (the
// instrument, files), which whoever hosts the window provides.
class MdiChild : public QDialog
{
    Q_OBJECT

public:
    explicit MdiChild(QWidget *parent);
    ~MdiChild() override;

    MeasurementSession &session() { return measurement; }
    const MeasurementSession &session() const { return measurement; }

    // Presses "测量", with the same guard as a click.
    void pressMeasure();
    // A question with two answers, Yes and No, under the texts given.
    int confirmChoice(const QString &text, const QString &yesText, const QString &noText);
    // Asks whether the readings may be cleared; a window that holds none consents unasked.
    bool consentToClear();
    // Draws the reference band again after the tolerance has changed.
    void refreshReferenceMarks();
    // Shows now what the tables would show at the end of this event-loop pass: the rows filed
    // meanwhile, the newest standard row selected, both tables scrolled to their ends.
    void settle();

    // A feature's widget, placed below the standardisation and mode buttons.
    void addToModePanel(QWidget *widget);
    // A feature's widget in the bar at the top, after the port selector and "接收读数".
    void addToTopBar(QWidget *widget);
    // A feature's notice about the readings, at the right of the readings' caption.
    void addToCaptionBar(QWidget *widget);
    // A short text in the main window's status bar.
    void showNotice(const QString &text);
    // Asked before "测量" in standard or sample mode asks for a reading; false holds the
    // reading back, the gate having told the user why.
    using MeasureGate = std::function<bool(MdiChild &window)>;
    void setMeasureGate(MeasureGate gate) { measureGate = std::move(gate); }

    // The port selector as a view of the program's list of ports, set to a row of it (-1: none).
    void showPorts(QAbstractItemModel *ports, int currentRow);
    void showPortRow(int row);

signals:
    void measureRequested();
    void standardiseRequested();
    void refreshRequested();
    // The user chose an entry of the list of ports.
    void portRowChosen(int row);
    // "打开": readings from a workbook into this window.
    void importRequested();
    // "导出": this window's readings to a workbook.
    void exportRequested();

private slots:
    void on_pushButton_2_clicked();
    void on_pushButton_3_clicked();
    void on_pushButton_4_clicked();
    void on_pushButton_5_clicked();
    void on_pushButton_6_clicked();
    void on_pushButton_7_clicked();
    void on_pushButton_10_clicked();
    void on_pushButton_standard_clicked();
    void on_pushButton_sample_clicked();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Layout (measure/mdichild.cpp)
    static QFont tableFont(bool bold);
    // What a cell or a heading adds to its text's width.
    static int cellPadding(const QWidget *view);
    void applyStyles();
    void setupStatisticsTable();
    void fitStatisticsColumns();
    void showInstrument();

    // Tables (measure/mdichild_tables.cpp)
    void setupTables();
    void setupSpecimenTable();
    void showPlan();
    void followSelection();
    void scheduleSettle();
    bool selectPending = false;
    bool settleQueued = false;
    // Set while the window itself selects a row, and while rows of the standard table go, so
    // that only a user's choice of a row makes it the reference.
    bool selecting = false;
    bool rowsGoing = false;

    // Port selector and receiving (measure/mdichild_ports.cpp)
    void followReceiving();

    // Workflow (measure/mdichild_workflow.cpp)
    void switchMode(MeasuringMode buttonMode);
    void showMode();

    Ui::MdiChild *form;
    MeasurementSession measurement;
    ReadingTableModel *standardModel = nullptr;
    ReadingTableModel *sampleModel = nullptr;
    SpecimenTableModel *specimenModel = nullptr;
    QTableView *specimenTable = nullptr;
    StatisticsModel *statisticsModel = nullptr;
    GlossChart *chart = nullptr;
    QDialog *standardisationDialog = nullptr;
    MeasureGate measureGate;
};
