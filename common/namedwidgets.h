#pragma once

#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

// The fields and buttons of the program's dialogs, named so that tests and the accessibility
// bus find them. A dialog's button never presses on Enter: Enter belongs to the field it is in.
QLineEdit *namedField(QWidget *parent, const char *name, const QString &text = QString());
QPushButton *namedButton(QWidget *parent, const char *name, const QString &text);
