#pragma once

#include <QCoreApplication>
#include <QString>

// How long a standardisation and a check stay in force, how early a tile's certificate is
// warned of, and whether an overdue instrument may measure standards and samples. Kept in the
// per-user settings, group "calibration".
struct CalibrationSettings
{
    Q_DECLARE_TR_FUNCTIONS(CalibrationSettings)

public:
    static constexpr int MaximumHours = 24 * 366;
    static constexpr int MaximumWarningDays = 3660;

    int standardisationHours = 8;
    int checkHours = 24;
    int certificateWarningDays = 30;
    bool blockWhenOverdue = false;

    // A value missing or out of range in the file takes its default.
    static CalibrationSettings load();
    void store() const;
    // Why the settings cannot be taken; empty when they can.
    QString refusal() const;

    qint64 standardisationIntervalMs() const { return qint64(standardisationHours) * 3600000; }
    qint64 checkIntervalMs() const { return qint64(checkHours) * 3600000; }
};
