#pragma once

#include "calibration/calibrationsettings.h"

#include <QDialog>

class QCheckBox;
class QSpinBox;

// "校准设置": the intervals, the certificate warning and the gate. Settings that cannot be
// taken are refused with the reason, and the dialog stays open.
class CalibrationSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CalibrationSettingsDialog(const CalibrationSettings &settings,
                                       QWidget *parent = nullptr);

    CalibrationSettings settings() const;
    void accept() override;

private:
    QSpinBox *standardisationHours;
    QSpinBox *checkHours;
    QSpinBox *warningDays;
    QCheckBox *blockWhenOverdue;
};
