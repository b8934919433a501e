#pragma once

#include "calibration/duestate.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

// What a measurement window shows of the connected instrument's calibration: whether its
// standardisation and its check are in force, and the "校验" button that starts a check on a
// tile or, while one runs, cancels it.
class CalibrationPanel : public QWidget
{
    Q_OBJECT

public:
    explicit CalibrationPanel(QWidget *parent = nullptr);

    // Nothing while no instrument is connected.
    void showState(const std::optional<DueState> &standardisation,
                   const std::optional<CheckStatus> &check);
    // How many of a running check's readings have been taken; none while no check runs.
    void showCheckProgress(const std::optional<std::pair<int, int>> &takenOfWanted);
    QPushButton *checkButton() const { return button; }

private:
    QLabel *standardisationLabel;
    QLabel *checkLabel;
    QLabel *progressLabel;
    QPushButton *button;
};
