#include "params/setting.h"
#include "ui_setting.h"

#include "params/singleton.h"

#include <QIntValidator>
#include <QToolTip>

setting::setting(QWidget *parent) : QDialog(parent), form(new Ui::setting)
{
    form->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    setFixedSize(438, 298);
    setWindowIcon(QIcon());
    form->lineEdit->setValidator(new QIntValidator(0, MaximumTolerance, this));
}

setting::~setting()
{
    delete form;
}

void setting::on_pushButton_ok_clicked()
{
    const QString text = form->lineEdit->text();
    if (!text.isEmpty()) {
        const short value = text.toShort(nullptr, 10);
        // The validator lets 101 to 999 stand as unfinished input; the store holds one byte,
        // so such an entry would wrap (300 would become 44). Refuse it and keep the dialog.
        if (value > MaximumTolerance) {
            form->lineEdit->selectAll();
            form->lineEdit->setFocus();
            QToolTip::showText(form->lineEdit->mapToGlobal(QPoint(0, form->lineEdit->height())),
                               tr("容差范围: 0 - %1").arg(MaximumTolerance), form->lineEdit);
            return;
        }
        Singleton::instance()->tolerance = uchar(value);
    }
    close();
}

void setting::on_pushButton_cancel_clicked()
{
    close();
}
