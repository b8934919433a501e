#pragma once

#include "products/product.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class MdiChild;
class MeasurementArea;
class ProductLibrary;
class QAction;
class ReadingArchive;

// Products as the user meets them: the library in the archive's file and "产品库...", where
// products are added, edited into new versions, copied and retired; with the lab server
// chosen, the server's library that every station shares, the file keeping its last copy.
// Every measurement window gets a product panel listing the library's current products.
class ProductsController : public QObject
{
    Q_OBJECT

public:
    ProductsController(MeasurementArea &windows, QObject *parent = nullptr);
    ~ProductsController() override;

    QAction *libraryAction() const { return actionLibrary; }

    // Keeps the library in the archive's file from now on. The archive outlives the controller.
    void useArchive(ReadingArchive *archive);
    // None while the archive is off.
    ProductLibrary *library() const { return products.get(); }

    // What a window can choose: each product's latest version that is not retired, by name.
    const QList<Product> &choices() const { return current; }
    // Why the choices are the station's last copy of the server's library; empty when not.
    QString serverProblem() const { return problem; }
    // Reads the choices again: from the server, when it is chosen, else from the file.
    void reloadChoices();

signals:
    void choicesChanged();

private:
    void openLibrary();
    void showLibrary();
    void attachPanel(MdiChild *window);
    void takeChoices(QList<Product> latest, const QString &serverProblem);
    void readFileChoices(const QString &serverProblem);

    MeasurementArea &windows;
    QAction *actionLibrary;
    ReadingArchive *archive = nullptr;
    std::unique_ptr<ProductLibrary> products;
    QList<Product> current;
    QString problem;
    // Counts the questions to the server, so that only the latest answer counts.
    int asked = 0;
};
