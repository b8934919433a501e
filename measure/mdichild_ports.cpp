#include "measure/mdichild.h"
#include "ui_mdichild.h"

void MdiChild::updateComInfo(QString snum, QString com)
{
    Q_UNUSED(snum);
    Q_UNUSED(com);
}

void MdiChild::removeComInfo(QString snum, QString com)
{
    Q_UNUSED(snum);
    Q_UNUSED(com);
}

void MdiChild::on_comboBox_currentTextChanged(QString arg1)
{
    Q_UNUSED(arg1);
}
