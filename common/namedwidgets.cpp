/*
 * Builds line edits and push buttons that their parent, when given, owns and deletes.
 */
#include "common/namedwidgets.h"

#include <QLineEdit>
#include <QPushButton>

QLineEdit *namedField(QWidget *parent, const char *name, const QString &text)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QPushButton *namedButton(QWidget *parent, const char *name, const QString &text)
{
    auto *made = new QPushButton(text, parent);
    made->setObjectName(QLatin1String(name));
    // Inside a QDialog push buttons are auto-default unless told otherwise.
    made->setAutoDefault(false);
    return made;
}
