#pragma once

#include "calibration/calibrationentry.h"

#include <QDialog>

class CalibrationLogModel;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QTableView;
class ServerCalibrationLog;

// "校准记录": the log's standardisations and checks, filtered by instrument and by days, and
// exported as listed to an Excel workbook; the station's own, or every station's from the lab
// server.
class CalibrationLogDialog : public QDialog
{
    Q_OBJECT

public:
    // Entries oldest first; spansStations adds the station column.
    CalibrationLogDialog(QList<CalibrationEntry> entries, bool spansStations,
                         QWidget *parent = nullptr);

    // Adds the choice of "本机" and "服务器"; the server's entries are asked for when chosen.
    void offerServer(ServerCalibrationLog *server);

    // Writes the listed rows, under their headings, to an .xlsx file; false with the reason.
    bool exportTo(const QString &path, QString *error) const;

private:
    void showEntries(QList<CalibrationEntry> entries, bool spansStations);
    void chooseSource(int index);
    void applyFilter();
    void chooseExport();

    QList<CalibrationEntry> local;
    ServerCalibrationLog *server = nullptr;
    CalibrationLogModel *model;
    QHBoxLayout *filters;
    QComboBox *sourceBox = nullptr;
    QLabel *statusLabel;
    QComboBox *instrumentBox;
    QDateEdit *fromEdit;
    QDateEdit *toEdit;
    QTableView *view;
};
