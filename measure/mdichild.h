#pragma once

#include "measure/chartranges.h"

#include <QDialog>
#include <QString>

struct DocumentContent;
class QCPCurve;
class QCPItemText;
class QCPItemTracer;
class QMouseEvent;
class QPushButton;
class QTableWidget;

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
    int measuringMode() const { return mode; }

    QTableWidget *standardTable() const;
    QTableWidget *sampleTable() const;

    // Tables and records (measure/mdichild_records.cpp)
    // Filing a reading adds its row, its cells and its chart point at once, and leaves the
    // selection of the new row (which sets the reference row) and the scrolling to one step
    // per event-loop pass. settle() takes that step now; every operation here that reads the
    // reference or the selection, and the two table accessors, call it first.
    void settle();

signals:
    void requestMainWindowAction(QString);
    void requestMainWindowMeasure();
    void requestMainWindowRefresh();
    void requestMainWindowExport2Excel(uchar);
    void requestMainWindowImportExcel2Table(QTableWidget *table);
    void requestMainWindowStandard();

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

private:
    // Layout (measure/mdichild.cpp)
    void applyStyles();
    void setupTables();

    // Tables and records (measure/mdichild_records.cpp)
    QString rowName();
    void copyReferenceRow();
    void resetTables();
    int appendReading(QTableWidget *table, const QString &dt, const QString &angle,
                      uchar tempture, ushort gloss);
    void fileSample(const QString &dt, const QString &angle, uchar tempture, ushort gloss);
    void scheduleSettle();
    void showNotice(const QString &text);
    bool selectPending = false;
    bool standardScrollPending = false;
    bool sampleScrollPending = false;
    bool settleQueued = false;

    // Workflow (measure/mdichild_workflow.cpp)
    void switchMode(int buttonMode, QPushButton *button, QPushButton *otherButton);

    // Chart (measure/mdichild_chart.cpp)
    void setupChart();
    void addChartPoint(ushort value);
    void thinMarkers();
    void onChartPressed(QMouseEvent *event);
    DataSpan keySpan;
    DataSpan valueSpan;

    Ui::MdiChild *form;
    QString filePath;
    bool untitled = true;
    quint16 plainCount = 0;
    quint16 standardCount = 0;
    quint16 sampleCount = 0;
    int mode = 0;
    int standardGloss = 0;
    QDialog *standardisationDialog = nullptr;
    QCPCurve *curve = nullptr;
    QCPItemTracer *pressTracer = nullptr;
    QCPItemText *pressLabel = nullptr;
};
