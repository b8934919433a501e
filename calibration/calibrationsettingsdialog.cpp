/*
 * Shows the calibration settings in fields and hands back what was entered. The constructor fills
 * the fields; OK leads to accept(), which gathers them through settings() and closes the dialog
 * when refusal() has nothing against them. Nothing is stored here: the caller takes the values
 * from settings() once the dialog is accepted.
 */
#include "calibration/calibrationsettingsdialog.h"

#include "common/prompts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// From 0, so that an interval of 0 can be typed and is refused with its reason rather than
// quietly turned into 1.
QSpinBox *numberField(QWidget *parent, const char *name, int value, int maximum)
{
    auto *field = new QSpinBox(parent);
    field->setObjectName(QLatin1String(name));
    // The range comes before the value: a new spin box ends at 99, so a value of 720 set first
    // would be cut to 99.
    field->setRange(0, maximum);
    field->setValue(value);
    return field;
}

} // namespace

CalibrationSettingsDialog::CalibrationSettingsDialog(const CalibrationSettings &settings,
                                                     QWidget *parent)
    : QDialog(parent),
      standardisationHours(numberField(this, "standardisationHours", settings.standardisationHours,
                                       CalibrationSettings::MaximumHours)),
      checkHours(
          numberField(this, "checkHours", settings.checkHours, CalibrationSettings::MaximumHours)),
      warningDays(numberField(this, "certificateWarningDays", settings.certificateWarningDays,
                              CalibrationSettings::MaximumWarningDays)),
      blockWhenOverdue(new QCheckBox(tr("过期时禁止测量"), this))
{
    setObjectName(QStringLiteral("CalibrationSettingsDialog"));
    setWindowTitle(tr("校准设置"));
    blockWhenOverdue->setObjectName(QStringLiteral("blockWhenOverdue"));
    blockWhenOverdue->setChecked(settings.blockWhenOverdue);

    // Made without a parent: adding it to the outer layout below gives it an owner and places its
    // fields in the dialog.
    auto *form = new QFormLayout;
    form->addRow(tr("定标间隔（小时）"), standardisationHours);
    form->addRow(tr("校验间隔（小时）"), checkHours);
    form->addRow(tr("证书到期提醒（天）"), warningDays);
    form->addRow(blockWhenOverdue);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CalibrationSettingsDialog::accept);
    // Cancel skips the range test, so the dialog can be left while a field holds a value that
    // would be refused.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Reads the fields as they stand, in range or not, which is what lets accept() test them before
// closing.
CalibrationSettings CalibrationSettingsDialog::settings() const
{
    CalibrationSettings chosen;
    chosen.standardisationHours = standardisationHours->value();
    chosen.checkHours = checkHours->value();
    chosen.certificateWarningDays = warningDays->value();
    chosen.blockWhenOverdue = blockWhenOverdue->isChecked();
    return chosen;
}

void CalibrationSettingsDialog::accept()
{
    // The fields cannot go above their maximum and the warning may be 0 days, so what is refused
    // here is an interval of 0 hours.
    const QString refusal = settings().refusal();
    if (!refusal.isEmpty()) {
        Prompts::warning(this, tr("校准设置"), refusal);
        return;
    }
    // The base class's accept() is what closes the dialog with the accepted result; returning
    // before it keeps the dialog and its values on screen.
    QDialog::accept();
}
