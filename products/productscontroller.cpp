/*
 * Keeps one list of choosable products and hands it to the product panel of each measurement
 * window. The list comes from the library in the archive's file or, with a server chosen, from the
 * server's answer, which is also copied into the file. Both ways end in takeChoices(), which
 * sorts, stores and distributes the list and signals the change. A new or replaced archive file
 * and a closed library dialog both lead back to reloadChoices().
 */
#include "products/productscontroller.h"

#include "archive/readingarchive.h"
#include "common/logcategories.h"
#include "common/prompts.h"
#include "measure/mdichild.h"
#include "measure/measurementarea.h"
#include "products/productlibrary.h"
#include "products/productlibrarydialog.h"
#include "products/productpanel.h"
#include "products/serverproductlibrary.h"

#include <QAction>
#include <QHash>

#include <algorithm>

namespace {

// Each id's latest version, of every version the server holds.
QList<Product> latestOf(const QList<Product> &versions)
{
    // Maps an id to the index of its highest version so far. Versions 1, 3, 2 of one id leave the
    // index of 3, because 2 does not exceed it.
    QHash<qint64, qsizetype> latest;
    for (qsizetype i = 0; i < versions.size(); ++i) {
        const auto found = latest.constFind(versions.at(i).id);
        if (found == latest.cend() || versions.at(*found).version < versions.at(i).version)
            latest.insert(versions.at(i).id, i);
    }
    QList<Product> products;
    products.reserve(latest.size());
    // The hash gives no useful order; takeChoices() sorts the result.
    for (qsizetype i : std::as_const(latest))
        products << versions.at(i);
    return products;
}

} // namespace

ProductsController::ProductsController(MeasurementArea &windows, QObject *parent)
    : QObject(parent), windows(windows)
{
    actionLibrary = new QAction(tr("产品库..."), this);
    connect(actionLibrary, &QAction::triggered, this, &ProductsController::showLibrary);
    connect(&windows, &MeasurementArea::windowAdded, this, &ProductsController::attachPanel);
    for (MdiChild *window : windows.windows())
        attachPanel(window);
}

// Defined here because ProductLibrary is only forward-declared in the header, and the unique_ptr
// needs the full type to delete it.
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
    if (archive && archive->isOn()) {
        products = std::make_unique<ProductLibrary>(archive->path());
        // A library that did not open is dropped at once, so a non-null pointer elsewhere means an
        // open one.
        if (!products->isOpen()) {
            qCWarning(lcArchive) << "Product library unavailable:" << products->problem();
            products.reset();
        }
    }
    reloadChoices();
}

void ProductsController::reloadChoices()
{
    const ServerSettings settings = ServerSettings::load();
    if (!settings.useServer) {
        readFileChoices(QString());
        return;
    }
    // Until the server answers, the windows choose from the last copy.
    readFileChoices(problem);
    // An answer carries the number of its question: once question 5 is asked, the answer to
    // question 4 is dropped.
    const int question = ++asked;
    auto *server = new ServerProductLibrary(settings, this);
    server->fetch(this, [this, server, question](const std::optional<QList<Product>> &,
                                                 const QList<Product> &versions,
                                                 const QString &error) {
        server->deleteLater();
        if (question != asked)
            return;
        if (!error.isEmpty()) {
            qCWarning(lcArchive) << "Server product library unavailable:" << error;
            readFileChoices(error);
            return;
        }
        QString failure;
        // A failed copy is only logged: the windows still get the server's answer.
        if (products && !products->replaceAll(versions, &failure))
            qCWarning(lcArchive) << "Could not keep the server's product library:" << failure;
        // Retired products go after the latest versions are picked. The other way round, a product
        // retired in version 2 would come back as version 1.
        QList<Product> latest = latestOf(versions);
        latest.removeIf([](const Product &product) { return product.retired; });
        takeChoices(std::move(latest), QString());
    });
}

void ProductsController::readFileChoices(const QString &serverProblem)
{
    QList<Product> latest;
    if (products) {
        QString error;
        latest = products->products(false, &error);
        if (!error.isEmpty())
            qCWarning(lcArchive) << "Could not read the product library:" << error;
    }
    takeChoices(std::move(latest), serverProblem);
}

void ProductsController::takeChoices(QList<Product> latest, const QString &serverProblem)
{
    std::sort(latest.begin(), latest.end(), [](const Product &a, const Product &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    current = std::move(latest);
    problem = serverProblem;
    for (MdiChild *window : windows.windows()) {
        if (auto *panel = window->findChild<ProductPanel *>())
            panel->showChoices(current, problem);
    }
    emit choicesChanged();
}

void ProductsController::attachPanel(MdiChild *window)
{
    // takeChoices() reaches only the windows open at that moment, so a new panel is filled here.
    auto *panel = new ProductPanel(*window);
    panel->showChoices(current, problem);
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
    // The dialog owns the server library, which ends with it when this method returns.
    if (server.useServer)
        dialog.offerServer(new ServerProductLibrary(server, &dialog));
    dialog.exec();
    // What the dialog saved, in the file or on the server, is what the windows choose from now.
    reloadChoices();
}
