#pragma once

#include "calibration/calibrationentry.h"

#include <QDialog>

class QComboBox;
class QSpinBox;

// The choice of a tile of the register and of how many readings a check takes of it.
class CheckSetupDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MaximumReadings = 10;

    CheckSetupDialog(const QList<CheckTile> &tiles, QWidget *parent = nullptr);

    CheckTile tile() const;
    int readings() const;

private:
    QList<CheckTile> tiles;
    QComboBox *tileBox;
    QSpinBox *countBox;
};
