#include "app/mainwindow.h"

#include "measure/measurementarea.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QScreen>
#include <QSettings>

namespace {

const char GeometryKey[] = "geometry";

QSettings userSettings()
{
    return QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
}

} // namespace

void MainWindow::restoreWindowGeometry()
{
    QSettings settings = userSettings();
    // Anything but a saved-geometry block that the window takes gives the first-run geometry.
    const QVariant geometry = settings.value(GeometryKey);
    if (geometry.typeId() == QMetaType::QByteArray && restoreGeometry(geometry.toByteArray()))
        return;
    // Centred from the available size alone, not offset by where the available area starts.
    const QRect available = screen()->availableGeometry();
    const Qt::WindowStates state = windowState();
    resize(available.width() / 3, available.height() / 2);
    move((available.width() - width()) / 2, (available.height() - height()) / 2);
    // Resizing a window that already has its native window drops the maximized state; the
    // first start still opens maximized, and this becomes its normal geometry.
    setWindowState(state);
}

void MainWindow::storeWindowGeometry()
{
    QSettings settings = userSettings();
    settings.setValue(GeometryKey, saveGeometry());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    QMdiArea *area = windows->area();
    area->closeAllSubWindows();
    if (area->currentSubWindow()) {
        event->ignore();
        return;
    }
    storeWindowGeometry();
    event->accept();
}
