/*
 * Turns the window's buttons into session changes, checks and signals. The mode buttons settle the
 * tables first and then change the session's mode, and showMode() draws that mode. Measuring
 * passes a chain of checks before measureRequested() goes out, while refresh, import, export and
 * standardisation are handed on as signals for others to carry out. Message boxes go through
 * Prompts.
 */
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
    switchMode(MeasuringMode::Standard);
}

void MdiChild::on_pushButton_sample_clicked()
{
    switchMode(MeasuringMode::Sample);
}

// Both mode buttons work alike: the first press shows the sample table in the button's mode,
// a second press hides it again, and a press while the other mode is on changes over.
void MdiChild::switchMode(MeasuringMode buttonMode)
{
    // Readings already filed may still wait for the queued settle(), so the tables take them in
    // before the mode changes.
    settle();
    measurement.setMode(measurement.mode() == buttonMode ? MeasuringMode::Plain : buttonMode);
}

void MdiChild::showMode()
{
    // Both button colours and the table's visibility come from the session's mode, so they agree
    // even when the mode was not changed by a button.
    const MeasuringMode mode = measurement.mode();
    form->tableWidget_3->setVisible(mode != MeasuringMode::Plain);
    form->pushButton_standard->setStyleSheet(mode == MeasuringMode::Standard ? ActiveModeStyle
                                                                             : InactiveModeStyle);
    form->pushButton_sample->setStyleSheet(mode == MeasuringMode::Sample ? ActiveModeStyle
                                                                         : InactiveModeStyle);
}

void MdiChild::on_pushButton_2_clicked()
{
    settle();
    // The reading would go to the windows that take readings, not to this one.
    if (!measurement.isReceiving()) {
        Prompts::information(this, tr("提示"),
                             tr("本窗口不接收读数：请先勾选“接收读数”，再测量。"));
        return;
    }
    if (measurement.mode() == MeasuringMode::Sample &&
        measurement.readings().sampleRows().isEmpty()) {
        Prompts::information(this, tr("提示"), tr("请先测量标样... "));
        return;
    }
    // Plain mode skips the gate, and without a gate set the measurement goes ahead. A gate that
    // answers false ends the press with no message from here.
    if (measurement.mode() != MeasuringMode::Plain && measureGate && !measureGate(*this))
        return;
    emit measureRequested();
}

void MdiChild::pressMeasure()
{
    // Clicking the button sends the call through the same checks as a user's press.
    if (form->pushButton_2->isEnabled())
        form->pushButton_2->click();
}

void MdiChild::on_pushButton_3_clicked()
{
    emit refreshRequested();
}

void MdiChild::on_pushButton_5_clicked()
{
    emit importRequested();
}

void MdiChild::on_pushButton_6_clicked()
{
    emit exportRequested();
}

void MdiChild::on_pushButton_10_clicked()
{
    const StandardisationDialog built = buildStandardisationDialog(this);
    standardisationDialog = built.dialog;
    connect(built.startButton, &QPushButton::clicked, this, [this] {
        emit standardiseRequested();
        if (standardisationDialog)
            standardisationDialog->close();
    });
    // The dialog's event loop may outlive this window (the application can quit meanwhile).
    const QPointer<MdiChild> self(this);
    built.dialog->exec();
    // Past exec() members may be touched only if the window is still alive.
    if (self)
        standardisationDialog = nullptr;
}

void MdiChild::on_pushButton_7_clicked()
{
    if (confirmChoice(tr("    退出应用? "), tr("确认"), tr("取消")) == QMessageBox::Yes)
        QCoreApplication::quit();
}

int MdiChild::confirmChoice(const QString &text, const QString &yesText, const QString &noText)
{
    MessageRequest request;
    request.parent = this;
    request.title = tr("确认");
    request.text = text;
    request.buttons = QMessageBox::Yes | QMessageBox::No;
    request.defaultButton = QMessageBox::Yes;
    request.escapeButton = QMessageBox::No;
    // Only the captions change: callers still compare the answer with Yes or No, whatever the
    // buttons say. Enter picks Yes, Escape picks No.
    request.buttonTexts = {{QMessageBox::Yes, yesText}, {QMessageBox::No, noText}};
    return Prompts::current().message(request);
}
