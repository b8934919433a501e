#include "app/mainwindow.h"

void MainWindow::scanComs() {}

void MainWindow::announceDevice(QString snum, QString com)
{
    Q_UNUSED(snum);
    Q_UNUSED(com);
}

void MainWindow::onDeviceIn(QString, QString, QString) {}

void MainWindow::onDeviceOut(QString, QString, QString) {}

void MainWindow::OpenSerialPort(QString com)
{
    Q_UNUSED(com);
}

void MainWindow::onPortError(int error)
{
    Q_UNUSED(error);
}
