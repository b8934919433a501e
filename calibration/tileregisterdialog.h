#pragma once

#include "calibration/calibrationentry.h"

#include <QDialog>

class CalibrationLog;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableWidget;

// "校验板": the register of check tiles with their certificates. A new tile is refused with
// the reason when it has no serial or certificate, a certified value or allowed deviation out
// of range, or a certificate that has run out. A registered tile's certificate number, expiry
// and allowed deviation are edited in its row, under the same refusals.
class TileRegisterDialog : public QDialog
{
    Q_OBJECT

public:
    TileRegisterDialog(CalibrationLog &log, int certificateWarningDays, QWidget *parent = nullptr);

private:
    void addTile();
    void removeTile();
    void editTile(int row, int column, const QString &text);
    void showTiles();

    CalibrationLog &log;
    int warningDays;
    QList<CheckTile> shown;
    QTableWidget *table;
    QLineEdit *serialEdit;
    QComboBox *angleBox;
    QLineEdit *certifiedEdit;
    QLineEdit *certificateEdit;
    QDateEdit *expiryEdit;
    QLineEdit *allowedEdit;
};
