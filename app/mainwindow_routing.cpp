#include "app/mainwindow.h"

#include "calibration/calibrationcontroller.h"
#include "link/wireformat.h"
#include "measure/mdichild.h"
#include "measure/measurementarea.h"

#include <QDateTime>

// The one place that decides where the instrument's readings go: to every window that takes
// them, and to no other.
QList<MdiChild *> MainWindow::receivingWindows() const
{
    QList<MdiChild *> receiving;
    for (MdiChild *window : windows->windows()) {
        if (window->session().isReceiving())
            receiving.append(window);
    }
    return receiving;
}

void MainWindow::routeReading(const wire::MeasurementRecord &record)
{
    const IncomingReading reading{record.dt, record.angle, record.tempture, record.gloss,
                                  ReadingSource::Instrument};
    // A reading of a check tile enters no window's tables.
    if (calibration->takeCheckReading(reading))
        return;
    for (MdiChild *window : receivingWindows())
        window->session().file(reading);
}

void MainWindow::routeProduct(const wire::ProductInfo &product)
{
    connected =
        InstrumentInfo::announced(product.productStyle, product.productSerial, product.angle);
    calibration->setInstrument(connected);
    for (MdiChild *window : receivingWindows())
        window->session().setInstrument(connected);
}

// The calibration log keeps every result; the windows that take the instrument's readings keep
// its last one, for their reports.
void MainWindow::routeStandardisation(bool succeeded)
{
    calibration->recordStandardisation(succeeded);
    const StandardisationResult result{succeeded, QDateTime::currentDateTime()};
    for (MdiChild *window : receivingWindows())
        window->session().noteStandardisation(result);
}
