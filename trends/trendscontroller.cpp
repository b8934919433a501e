/*
 * Provides the action that opens a trends window. It checks that the archive is on, reads the
 * products from the archive's file, lists the origins to choose from and places the window in the
 * MDI area. Until useArchive has supplied an archive, the action only shows a warning.
 */
#include "trends/trendscontroller.h"

#include "archive/readingarchive.h"
#include "common/logcategories.h"
#include "common/prompts.h"
#include "measure/measurementarea.h"
#include "products/productlibrary.h"
#include "trends/trendswindow.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

TrendsController::TrendsController(MeasurementArea &windows, QObject *parent)
    : QObject(parent), windows(windows)
{
    actionTrends = new QAction(tr("趋势分析..."), this);
    connect(actionTrends, &QAction::triggered, this, &TrendsController::showTrends);
}

void TrendsController::useArchive(ReadingArchive *readingArchive)
{
    archive = readingArchive;
}

void TrendsController::showTrends()
{
    if (!archive || !archive->isOn()) {
        Prompts::warning(windows.dialogParent(), tr("趋势分析"),
                         tr("趋势分析读取存档中的测量，存档不可用时无法使用。"));
        return;
    }
    QList<Product> products;
    {
        // With the lab server chosen, the file holds the last copy of the server's library.
        const ProductLibrary library(archive->path());
        QString error;
        products = library.products(true, &error);
        // A failed read is logged and does not stop the window from opening with the list that
        // came back.
        if (!error.isEmpty())
            qCWarning(lcArchive) << "Products unavailable for the trends:" << error;
    }
    // The station's archive is the first entry, so the new window starts with it even when the
    // server is offered too.
    QList<TrendOrigin> origins{TrendOrigin::local(archive->path())};
    const ServerSettings server = ServerSettings::load();
    if (server.useServer)
        origins.append(TrendOrigin::lab(server));
    auto *window = new TrendsWindow(products, origins);
    QMdiSubWindow *frame = windows.area()->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->showMaximized();
}
