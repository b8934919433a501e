#include "measure/mdichild.h"
#include "ui_mdichild.h"

void MdiChild::addRecord(QString name, QString dt, QString angle, uchar tempture, ushort gloss)
{
    Q_UNUSED(name);
    Q_UNUSED(dt);
    Q_UNUSED(angle);
    Q_UNUSED(tempture);
    Q_UNUSED(gloss);
}

QString MdiChild::rowName()
{
    return {};
}

void MdiChild::copyReferenceRow() {}

void MdiChild::resetTables() {}

void MdiChild::newTable(bool &bYes)
{
    bYes = false;
}

void MdiChild::on_pushButton_4_clicked() {}

void MdiChild::on_tableWidget_itemSelectionChanged() {}

void MdiChild::updateProductInfos(QString productStyle, QString productSerial, uchar angle)
{
    Q_UNUSED(productStyle);
    Q_UNUSED(productSerial);
    Q_UNUSED(angle);
}
