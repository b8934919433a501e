#pragma once

#include "archive/serversettings.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// "存档设置": the local archive alone ("本机"), or the lab server besides ("服务器") with where
// it is and how to reach it. "测试连接" tries the connection in a thread of its own and says
// what happened. There is no password field: libpq reads the password file.
class ArchiveSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    ArchiveSettingsDialog(const ServerSettings &settings, QWidget *parent);

    ServerSettings settings() const;

signals:
    // A test of the connection has ended; its outcome is in the result label.
    void connectionTested(const QString &outcome);

private:
    void updateEnabled();
    void testConnection();

    QRadioButton *localButton;
    QRadioButton *serverButton;
    QLineEdit *hostEdit;
    QSpinBox *portSpin;
    QLineEdit *databaseEdit;
    QLineEdit *userEdit;
    QComboBox *sslCombo;
    QPushButton *testButton;
    QLabel *resultLabel;
};
