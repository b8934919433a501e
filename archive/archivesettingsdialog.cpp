/*
 * Turns a ServerSettings value into editable fields and gives the edited result back as a new
 * value; storing it is left to the caller, who reads settings(). The server choice decides which
 * fields can be used. A connection test works on a copy of the current entries in its own thread,
 * and the outcome is shown from the dialog's thread once that one has finished.
 */
#include "archive/archivesettingsdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

namespace {

template <typename Widget> Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

ArchiveSettingsDialog::ArchiveSettingsDialog(const ServerSettings &settings, QWidget *parent)
    : QDialog(parent), localButton(named(new QRadioButton(tr("本机")), "localButton")),
      serverButton(named(new QRadioButton(tr("服务器")), "serverButton")),
      hostEdit(named(new QLineEdit(settings.host), "hostEdit")),
      portSpin(named(new QSpinBox, "portSpin")),
      databaseEdit(named(new QLineEdit(settings.database), "databaseEdit")),
      userEdit(named(new QLineEdit(settings.user), "userEdit")),
      sslCombo(named(new QComboBox, "sslCombo")),
      testButton(named(new QPushButton(tr("测试连接")), "testButton")),
      resultLabel(named(new QLabel, "resultLabel"))
{
    setWindowTitle(tr("存档设置"));
    // Both states are set explicitly: radio buttons exclude each other only among siblings, and
    // these two have no parent until the layouts adopt them.
    localButton->setChecked(!settings.useServer);
    serverButton->setChecked(settings.useServer);
    // The range comes first: a new spin box stops at 99, so a port such as 5432 set before it
    // would be cut to 99.
    portSpin->setRange(1, 65535);
    portSpin->setValue(settings.port);
    sslCombo->addItems(ServerSettings::sslModes());
    // Needs the items in place. A mode missing from the list changes nothing and leaves the first
    // item selected.
    sslCombo->setCurrentText(settings.sslMode);
    resultLabel->setWordWrap(true);
    resultLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *choice = new QHBoxLayout;
    choice->addWidget(localButton);
    choice->addWidget(serverButton);
    choice->addStretch();
    auto *form = new QFormLayout;
    form->addRow(tr("主机"), hostEdit);
    form->addRow(tr("端口"), portSpin);
    form->addRow(tr("数据库"), databaseEdit);
    form->addRow(tr("用户"), userEdit);
    form->addRow(tr("SSL 模式"), sslCombo);
    auto *note =
        new QLabel(tr("密码不保存在本程序中：请写入 ~/.pgpass 或 PGPASSFILE 指定的文件。"));
    note->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(testButton, 0, Qt::AlignLeft);
    layout->addWidget(resultLabel);
    layout->addWidget(buttons);
    setMinimumWidth(420);

    connect(serverButton, &QRadioButton::toggled, this, &ArchiveSettingsDialog::updateEnabled);
    connect(testButton, &QPushButton::clicked, this, &ArchiveSettingsDialog::testConnection);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The check states were set before toggled was connected, so the fields are matched to them
    // once here.
    updateEnabled();
}

ServerSettings ArchiveSettingsDialog::settings() const
{
    ServerSettings chosen;
    // The server fields are returned even when the local archive is chosen, so that choice does
    // not discard them.
    chosen.useServer = serverButton->isChecked();
    chosen.host = hostEdit->text().trimmed();
    chosen.port = portSpin->value();
    chosen.database = databaseEdit->text().trimmed();
    chosen.user = userEdit->text().trimmed();
    chosen.sslMode = sslCombo->currentText();
    return chosen;
}

void ArchiveSettingsDialog::updateEnabled()
{
    const bool server = serverButton->isChecked();
    for (QWidget *field : {static_cast<QWidget *>(hostEdit), static_cast<QWidget *>(portSpin),
                           static_cast<QWidget *>(databaseEdit), static_cast<QWidget *>(userEdit),
                           static_cast<QWidget *>(sslCombo), static_cast<QWidget *>(testButton)})
        field->setEnabled(server);
}

void ArchiveSettingsDialog::testConnection()
{
    // A server that does not answer takes seconds to give up on; the dialog stays live.
    testButton->setEnabled(false);
    resultLabel->setText(tr("正在连接..."));
    // Shared by the thread and the finished handler, so the string survives even if the dialog is
    // destroyed during a test. The settings are copied before the thread starts, which keeps the
    // worker away from the widgets.
    auto outcome = std::make_shared<QString>();
    QThread *tester =
        QThread::create([outcome, tried = settings()] { *outcome = testServerConnection(tried); });
    connect(tester, &QThread::finished, tester, &QObject::deleteLater);
    // The dialog as context makes this run in its thread, and drops the call once the dialog is
    // gone.
    connect(tester, &QThread::finished, this, [this, outcome] {
        resultLabel->setText(*outcome);
        // Goes by the current choice, since the user may have switched to the local archive during
        // the test.
        updateEnabled();
        emit connectionTested(*outcome);
    });
    tester->start();
}
