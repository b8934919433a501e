#pragma once

#include "products/product.h"

#include <QDialog>

#include <functional>

class ProductLibrary;
class ProductListModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QPlainTextEdit;
class QSpinBox;
class QTableView;
class ServerProductLibrary;

// "产品库": the library's products, and a form to add one, save an edit of the chosen one as
// its next version, copy it or retire it. A form the rules refuse is refused with the reason
// and nothing is saved. The listed products export to an .xlsx workbook, and a workbook's
// products import as new products or new versions of those of their names; a workbook with a
// bad row imports nothing.
class ProductLibraryDialog : public QDialog
{
    Q_OBJECT

public:
    ProductLibraryDialog(ProductLibrary &library, QWidget *parent = nullptr);

    // The lab server's library, shared by every station: asked for at once, it replaces the
    // copy in the station's file, and changes are saved on the server. While it does not
    // answer, the dialog shows the last copy, says so, and changes nothing.
    void offerServer(ServerProductLibrary *server);

private:
    ProductForm form() const;
    void showForm(const ProductForm &form);
    void showProducts(qint64 selectId);
    void showChosen();
    // The chosen product; none when no row is.
    std::optional<Product> chosen() const;
    // Every listed name, retired products' too, but the product's own.
    QStringList takenNames(qint64 exceptId) const;
    // The rules' product from the form, or none after telling why.
    std::optional<Product> acceptedForm(qint64 exceptId);
    void addProduct();
    void saveProduct();
    void copyProduct();
    void retireProduct();
    void followKind();
    void exportProducts();
    void importProducts();
    // Saves all the changes or none, on the server when there is one; then, with the products
    // as saved, the continuation. failure takes the reason as %1.
    void commit(const QList<Product> &changes, const QString &failure,
                std::function<void(const QList<Product> &saved)> then);
    void takeServerCopy(const QList<Product> &versions);
    void allowChanges(bool allowed);

    ProductLibrary &library;
    QList<Product> all;
    ProductListModel *model;
    QTableView *table;
    QCheckBox *retiredBox;
    QLineEdit *nameEdit;
    QComboBox *angleBox;
    QComboBox *targetBox;
    QLineEdit *nominalEdit;
    QComboBox *kindBox;
    QLineEdit *belowEdit;
    QLineEdit *aboveEdit;
    QLineEdit *warningEdit;
    QSpinBox *readingsBox;
    QLineEdit *spreadEdit;
    QPlainTextEdit *notesEdit;
    QLabel *notice;
    ServerProductLibrary *server = nullptr;
    bool serverAnswered = false;
    QList<QPushButton *> changeButtons;
};
