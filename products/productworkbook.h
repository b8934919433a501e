#pragma once

#include "products/product.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <optional>

class Workbook;

// The product library as an .xlsx workbook, one row a product below a row of headings, so that
// a lab can prepare its products in Excel. The headings and the words of the target and rule
// columns are the file's own and the same under every language of the program. Gloss figures
// are in gloss units (a percent rule's band in percent), as numbers or texts.
class ProductWorkbook
{
    Q_DECLARE_TR_FUNCTIONS(ProductWorkbook)

public:
    enum Column {
        Name = 1,
        Angle,
        Target,
        Nominal,
        Rule,
        Below,
        Above,
        Warning,
        Readings,
        Spread,
        Notes,
        LastColumn = Notes
    };
    static QStringList headings();

    static bool write(const QList<Product> &products, const QString &path, QString *error);
    // The workbook's products: a row naming a product of the library is its next version, any
    // other a new product (id 0). None when a row is refused; the error names the row and the
    // reason, and nothing of the workbook may be saved.
    static std::optional<QList<Product>> read(const QString &path, const QList<Product> &library,
                                              QString *error);
    // The same, of a workbook already loaded.
    static std::optional<QList<Product>> readSheet(const Workbook &workbook,
                                                   const QList<Product> &library, QString *error);
    // The rows as write() puts them, for a workbook saved elsewhere.
    static void fill(Workbook &workbook, const QList<Product> &products);
};
