#pragma once

#include "calibration/duestate.h"

#include <QWidget>

#include <optional>

class QLabel;

// What a measurement window shows of the connected instrument's calibration: whether its
// standardisation and its check are in force.
class CalibrationPanel : public QWidget
{
    Q_OBJECT

public:
    explicit CalibrationPanel(QWidget *parent = nullptr);

    // Nothing while no instrument is connected.
    void showState(const std::optional<DueState> &standardisation,
                   const std::optional<CheckStatus> &check);

private:
    QLabel *standardisationLabel;
    QLabel *checkLabel;
};
