/*
 * Asks for what the readings cannot tell: operator, sample, batch, method and notes. The
 * constructor fills the operator and method from the user's settings, and accepting the dialog
 * stores them again before the answers are returned. Cancelling leaves the settings as they were.
 */
#include "exchange/report/reportinfodialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

// The settings keys are shared by the constructor, remember() and rememberedOperator(); changing
// one loses sight of the values stored under the old key.
const char OperatorKey[] = "report/operator";
const char TestMethodKey[] = "report/testMethod";
// Long enough for any sample description or batch; short enough to stay a field of the page.
const int FieldLength = 200;

// QSettings cannot be copied; returning it as a temporary builds it directly in the caller's
// variable.
QSettings userSettings()
{
    return QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
}

QLineEdit *field(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    // Also cuts an initial text that is longer, such as one read from the settings.
    edit->setMaxLength(FieldLength);
    return edit;
}

} // namespace

ReportInfoDialog::ReportInfoDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReportInfoDialog"));
    setWindowTitle(tr("报告信息"));
    const QSettings settings = userSettings();
    operatorEdit = field(this, "operatorEdit", settings.value(OperatorKey).toString());
    sampleEdit = field(this, "sampleEdit");
    batchEdit = field(this, "batchEdit");
    // The default stands in only while the key is missing: a method cleared and accepted is
    // remembered as empty.
    methodEdit =
        field(this, "methodEdit", settings.value(TestMethodKey, defaultTestMethod()).toString());
    notesEdit = new QPlainTextEdit(this);
    notesEdit->setObjectName(QStringLiteral("notesEdit"));
    // Tab leaves the notes for the next control instead of typing a tab character.
    notesEdit->setTabChangesFocus(true);

    auto *form = new QFormLayout;
    const QPair<QString, QWidget *> rows[] = {{tr("操作员"), operatorEdit},
                                              {tr("样品"), sampleEdit},
                                              {tr("批号"), batchEdit},
                                              {tr("检测方法"), methodEdit},
                                              {tr("备注"), notesEdit}};
    for (const auto &[label, edit] : rows) {
        edit->setAccessibleName(label);
        form->addRow(label, edit);
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(420, sizeHint().height());
}

ReportInfo ReportInfoDialog::info() const
{
    // The order must follow the members of ReportInfo, which are filled by position. The notes
    // keep their blanks and line breaks; the single-line fields are trimmed.
    return {operatorEdit->text().trimmed(), sampleEdit->text().trimmed(),
            batchEdit->text().trimmed(), methodEdit->text().trimmed(), notesEdit->toPlainText()};
}

void ReportInfoDialog::remember() const
{
    QSettings settings = userSettings();
    const ReportInfo given = info();
    settings.setValue(OperatorKey, given.operatorName);
    settings.setValue(TestMethodKey, given.testMethod);
}

QString ReportInfoDialog::rememberedOperator()
{
    return userSettings().value(OperatorKey).toString();
}

std::optional<ReportInfo> askReportInfo(QWidget *parent)
{
    ReportInfoDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Stored on acceptance, so the names are kept even if the report itself is cancelled
    // afterwards.
    dialog.remember();
    return dialog.info();
}
