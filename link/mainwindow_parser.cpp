#include "app/mainwindow.h"

void MainWindow::UartRead() {}

void MainWindow::UartDataTrace() {}

void MainWindow::dispatchFrame(const QByteArray &frame)
{
    Q_UNUSED(frame);
}
