#include "measure/mdichild.h"
#include "ui_mdichild.h"

void MdiChild::on_pushButton_2_clicked() {}

void MdiChild::on_pushButton_3_clicked() {}

void MdiChild::on_pushButton_5_clicked() {}

void MdiChild::on_pushButton_10_clicked() {}

void MdiChild::standardDone() {}

void MdiChild::on_pushButton_standard_clicked() {}

void MdiChild::on_pushButton_sample_clicked() {}

void MdiChild::on_pushButton_7_clicked() {}

int MdiChild::confirmChoice(const QString &text, const QString &yesText, const QString &noText)
{
    Q_UNUSED(text);
    Q_UNUSED(yesText);
    Q_UNUSED(noText);
    return 0;
}
