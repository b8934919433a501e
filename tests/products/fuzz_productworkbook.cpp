#include "exchange/workbook.h"
#include "products/productworkbook.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

// A product library workbook's cells come from anyone's spreadsheet. The input is the cells of
// a few rows, separated by 0x1f and the rows by 0x1e; a cell that reads as a number is stored as
// one, as Excel would. Whatever the reader accepts must come back the same once written.

namespace {

Workbook sheetOf(const QString &text)
{
    Workbook workbook;
    const QStringList headings = ProductWorkbook::headings();
    for (int column = 0; column < headings.size(); ++column)
        workbook.write(1, column + 1, headings.at(column));
    const QStringList rows = text.split(QChar(0x1e));
    for (int row = 0; row < rows.size() && row < 64; ++row) {
        const QStringList cells = rows.at(row).split(QChar(0x1f));
        for (int column = 0; column < cells.size() && column < ProductWorkbook::LastColumn;
             ++column) {
            bool number = false;
            const double value = cells.at(column).toDouble(&number);
            workbook.write(row + 2, column + 1,
                           number ? QVariant(value) : QVariant(cells.at(column)));
        }
    }
    return workbook;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_productworkbook";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const std::optional<QList<Product>> read =
        ProductWorkbook::readSheet(sheetOf(text), {}, &error);
    if (!read) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    Workbook written;
    ProductWorkbook::fill(written, *read);
    const std::optional<QList<Product>> again = ProductWorkbook::readSheet(written, {}, &error);
    if (!again || again->size() != read->size())
        std::abort();
    for (qsizetype i = 0; i < read->size(); ++i) {
        if (!again->at(i).sameContent(read->at(i)))
            std::abort();
    }
    return 0;
}
