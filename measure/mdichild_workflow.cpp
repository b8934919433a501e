#include "measure/mdichild.h"
#include "ui_mdichild.h"

#include "common/prompts.h"
#include "measure/standarddialog.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

const char ActiveModeStyle[] = "color: rgb(0, 0, 255);";
const char InactiveModeStyle[] = "color: rgb(0, 0, 0);";

} // namespace

void MdiChild::on_pushButton_standard_clicked()
{
    switchMode(MeasuringMode::Standard, form->pushButton_standard, form->pushButton_sample);
}

void MdiChild::on_pushButton_sample_clicked()
{
    switchMode(MeasuringMode::Sample, form->pushButton_sample, form->pushButton_standard);
}

// Both mode buttons work alike: the first press shows the sample table in the button's mode,
// a second press hides it again, and a press while the other mode is on changes over.
void MdiChild::switchMode(MeasuringMode buttonMode, QPushButton *button, QPushButton *otherButton)
{
    settle();
    otherButton->setStyleSheet(InactiveModeStyle);
    if (form->tableWidget_3->isHidden()) {
        form->tableWidget_3->show();
        mode = buttonMode;
        button->setStyleSheet(ActiveModeStyle);
    } else if (mode == buttonMode) {
        form->tableWidget_3->hide();
        mode = MeasuringMode::Plain;
        button->setStyleSheet(InactiveModeStyle);
    } else {
        mode = buttonMode;
        button->setStyleSheet(ActiveModeStyle);
    }
    showSampleSeries();
}

void MdiChild::on_pushButton_2_clicked()
{
    settle();
    if (mode == MeasuringMode::Sample && record.sampleRows().isEmpty()) {
        Prompts::information(nullptr, tr("提示"), tr("请先测量标样... "));
        return;
    }
    emit requestMainWindowMeasure();
}

void MdiChild::pressMeasure()
{
    if (form->pushButton_2->isEnabled())
        form->pushButton_2->click();
}

void MdiChild::on_pushButton_3_clicked()
{
    emit requestMainWindowRefresh();
}

void MdiChild::on_pushButton_5_clicked()
{
    settle();
    emit requestMainWindowImportExcel2Table(form->tableWidget);
}

void MdiChild::on_pushButton_10_clicked()
{
    const StandardisationDialog built = buildStandardisationDialog(this);
    standardisationDialog = built.dialog;
    connect(built.startButton, &QPushButton::clicked, this, &MdiChild::standardDone);
    // The dialog's event loop may outlive this window (the application can quit meanwhile).
    const QPointer<MdiChild> self(this);
    built.dialog->exec();
    if (self)
        standardisationDialog = nullptr;
}

void MdiChild::standardDone()
{
    emit requestMainWindowStandard();
    if (standardisationDialog)
        standardisationDialog->close();
}

void MdiChild::on_pushButton_7_clicked()
{
    if (confirmChoice(tr("    退出应用? "), tr("确认"), tr("取消")) == QMessageBox::Yes)
        QCoreApplication::quit();
}

int MdiChild::confirmChoice(const QString &text, const QString &yesText, const QString &noText)
{
    MessageRequest request;
    request.title = tr("确认");
    request.text = text;
    request.buttons = QMessageBox::Yes | QMessageBox::No;
    request.defaultButton = QMessageBox::Yes;
    request.escapeButton = QMessageBox::No;
    request.buttonTexts = {{QMessageBox::Yes, yesText}, {QMessageBox::No, noText}};
    return Prompts::current().message(request);
}
