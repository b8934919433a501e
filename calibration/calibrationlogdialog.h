#pragma once

#include "calibration/calibrationentry.h"

#include <QDialog>

class CalibrationLogModel;
class QComboBox;
class QDateEdit;
class QTableView;

// "校准记录": the log's standardisations and checks, filtered by instrument and by days, and
// exported as listed to an Excel workbook.
class CalibrationLogDialog : public QDialog
{
    Q_OBJECT

public:
    // Entries oldest first; spansStations adds the station column.
    CalibrationLogDialog(QList<CalibrationEntry> entries, bool spansStations,
                         QWidget *parent = nullptr);

    // Writes the listed rows, under their headings, to an .xlsx file; false with the reason.
    bool exportTo(const QString &path, QString *error) const;

private:
    void applyFilter();
    void chooseExport();

    CalibrationLogModel *model;
    QComboBox *instrumentBox;
    QDateEdit *fromEdit;
    QDateEdit *toEdit;
    QTableView *view;
};
