#pragma once

#include "calibration/calibrationsettings.h"

#include <QDialog>

class QSpinBox;

// "校准设置": the intervals and the certificate warning. Settings that cannot be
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
};
