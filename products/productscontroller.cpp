#include "products/productscontroller.h"

#include "archive/readingarchive.h"
#include "common/logcategories.h"
#include "common/prompts.h"
#include "measure/measurementarea.h"
#include "products/productlibrary.h"
#include "products/productlibrarydialog.h"
#include "products/serverproductlibrary.h"

#include <QAction>

ProductsController::ProductsController(MeasurementArea &windows, QObject *parent)
    : QObject(parent), windows(windows)
{
    actionLibrary = new QAction(tr("产品库..."), this);
    connect(actionLibrary, &QAction::triggered, this, &ProductsController::showLibrary);
}

ProductsController::~ProductsController() = default;

void ProductsController::useArchive(ReadingArchive *readingArchive)
{
    archive = readingArchive;
    // A damaged file is replaced under the same path; this connection would still read the old
    // one.
    connect(archive, &ReadingArchive::fileReplaced, this, &ProductsController::openLibrary);
    openLibrary();
}

void ProductsController::openLibrary()
{
    products.reset();
    if (!archive || !archive->isOn())
        return;
    products = std::make_unique<ProductLibrary>(archive->path());
    if (!products->isOpen()) {
        qCWarning(lcArchive) << "Product library unavailable:" << products->problem();
        products.reset();
    }
}

void ProductsController::showLibrary()
{
    if (!products) {
        Prompts::warning(windows.dialogParent(), tr("产品库"),
                         tr("产品库保存在存档中，存档不可用时无法使用。"));
        return;
    }
    ProductLibraryDialog dialog(*products, windows.dialogParent());
    const ServerSettings server = ServerSettings::load();
    if (server.useServer)
        dialog.offerServer(new ServerProductLibrary(server, &dialog));
    dialog.exec();
}
