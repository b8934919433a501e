#pragma once

#include "products/product.h"

#include <QDialog>

class ProductLibrary;
class ProductListModel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTableView;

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
};
