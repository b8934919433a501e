#include "app/mainwindow.h"

#include <QFileInfo>

void MainWindow::openAtStart(const QString &path)
{
    if (QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) != 0) {
        openPath(path);
        return;
    }
    // The import a window's "打开" button runs once its file is chosen.
    importWorkbook(path);
}
