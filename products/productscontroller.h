#pragma once

#include <QObject>

#include <memory>

class MeasurementArea;
class ProductLibrary;
class QAction;
class ReadingArchive;

// Products as the user meets them: the library in the archive's file and "产品库...", where
// products are added, edited into new versions, copied and retired; with the lab server
// chosen, the server's library that every station shares, the file keeping its last copy.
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

private:
    void openLibrary();
    void showLibrary();

    MeasurementArea &windows;
    QAction *actionLibrary;
    ReadingArchive *archive = nullptr;
    std::unique_ptr<ProductLibrary> products;
};
