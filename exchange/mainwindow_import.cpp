#include "app/mainwindow.h"

void MainWindow::importExcelWithQXlsx(QTableWidget *table)
{
    Q_UNUSED(table);
}
