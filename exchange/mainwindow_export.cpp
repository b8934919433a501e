#include "app/mainwindow.h"

void MainWindow::export2excel(uchar flag)
{
    Q_UNUSED(flag);
}

void MainWindow::exportTable(QTableWidget *table)
{
    Q_UNUSED(table);
}
