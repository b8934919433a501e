/*
 * Offers the given tiles in a box, with a count of readings beside it, and returns the pair
 * chosen. The dialog keeps its own copy of the tiles, and tile() finds the choice by its position
 * in that copy.
 */
#include "calibration/checksetupdialog.h"

#include "calibration/checktiles.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

CheckSetupDialog::CheckSetupDialog(const QList<CheckTile> &tiles, QWidget *parent)
    : QDialog(parent), tiles(tiles), tileBox(new QComboBox(this)), countBox(new QSpinBox(this))
{
    setObjectName(QStringLiteral("CheckSetupDialog"));
    setWindowTitle(tr("校验"));
    tileBox->setObjectName(QStringLiteral("tileBox"));
    // One item a tile, in the list's order: tile() relies on the box's index being the list's, so
    // the box must be neither sorted nor given an extra item.
    for (const CheckTile &tile : tiles)
        tileBox->addItem(tr("%1 · %2° · %3 GU · 证书 %4，有效期至 %5")
                             .arg(tile.serial)
                             .arg(tile.angle)
                             .arg(TileRules::glossText(tile.certified), tile.certificate,
                                  tile.expiry.toString(Qt::ISODate)));
    countBox->setObjectName(QStringLiteral("countBox"));
    // Starting the range at 1 also lifts the new box's value from 0 to 1, so a check has at least
    // one reading.
    countBox->setRange(1, MaximumReadings);

    auto *form = new QFormLayout;
    form->addRow(tr("校验板"), tileBox);
    form->addRow(tr("读数次数"), countBox);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("开始校验"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

CheckTile CheckSetupDialog::tile() const
{
    // With no tiles the index is -1, for which value() returns a default tile instead of reading
    // outside the list.
    return tiles.value(tileBox->currentIndex());
}

int CheckSetupDialog::readings() const
{
    return countBox->value();
}
