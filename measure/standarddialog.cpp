/*
 * Builds the standardisation dialog from its form and hands it to the caller, who connects the
 * start button and runs it.
 */
#include "measure/standarddialog.h"
#include "ui_standard.h"

#include <QCoreApplication>
#include <QDialog>
#include <QIcon>
#include <QPushButton>

namespace {

const char StartButtonStyle[] =
    "QPushButton {color: #000000;padding-left: 1px;text-align: center;}QPushButton:pressed {   "
    "padding-top: 2px;   padding-left: 2px;}QPushButton:disabled {   background-color: #cccccc;}";

} // namespace

StandardisationDialog buildStandardisationDialog(QWidget *parent)
{
    auto *dialog = new QDialog(parent);
    // The form may go out of scope: the widgets it created belong to the dialog.
    Ui::standard form;
    form.setupUi(dialog);
    // The start button goes with the dialog, so neither pointer may be used after closing.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QCoreApplication::translate("MdiChild", "定标"));
    dialog->setFixedSize(321, 213);
    form.pushButton->setStyleSheet(StartButtonStyle);
    dialog->setWindowIcon(QIcon());
    dialog->setModal(true);
    return {dialog, form.pushButton};
}
