#include "app/mainwindow.h"

void MainWindow::sendCmd(QByteArray cmd)
{
    Q_UNUSED(cmd);
}

void MainWindow::UartSend() {}

void MainWindow::cmd_measure() {}

void MainWindow::standard() {}
