// A product library of 10,000 products, three versions each: "产品库" opened from the archive's
// file until the window is shown (goal 200 ms), and the library read alone. Run offscreen.

#include "archive/readingarchive.h"
#include "products/productlibrary.h"
#include "products/productlibrarydialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Products = 10000;
constexpr int Versions = 3;
// An odd count puts the median on the true middle run: 5 / 2 gives index 2, the third fastest of
// five.
constexpr int Runs = 5;

// Takes a copy, so sorting leaves the caller's runs in order. The list must not be empty, because
// index 0 is read even then.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double elapsedMs(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    // Declared before the archive and the library, so it is destroyed after them and the folder is
    // removed only once both are gone.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("archive.sqlite"));
    ReadingArchive archive(path);
    ProductLibrary library(path);

    QString error;
    QList<Product> added;
    for (int i = 0; i < Products; ++i) {
        Product product;
        // Padding to five digits gives 10,000 distinct names of equal length, from 00000 to 09999.
        product.name = QStringLiteral("产品 %1").arg(i, 5, 10, QLatin1Char('0'));
        product.target = TargetKind::Nominal;
        product.nominal = 300 + i % 600;
        // Cycles through the tolerance kinds by index, so kinds() must hold at least six entries.
        // Both limits are filled in whichever kind is chosen.
        product.rule.kind = ProductRules::kinds().at(i % 6);
        product.rule.below = 20;
        product.rule.above = 900;
        product.readingsPerSpecimen = 1 + i % 10;
        added << product;
    }
    library.saveAll(added, 0, &error);
    // The first save made version 1, so this loop runs for 2 and 3. Each pass reads the products
    // back and changes their notes before saving them again.
    for (int version = 2; version <= Versions; ++version) {
        QList<Product> edits = library.products(true, &error);
        for (Product &product : edits)
            product.notes = QStringLiteral("第 %1 版").arg(version);
        library.saveAll(edits, version, &error);
    }
    if (!error.isEmpty()) {
        std::printf("filling the library failed: %s\n", qPrintable(error));
        return 1;
    }

    std::vector<double> opens;
    std::vector<double> reads;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        library.products(true, &error);
        reads.push_back(elapsedMs(clock));
        // Restarting leaves the plain read out of the opening time, which covers building the
        // dialog, showing it and handling the pending events. The dialog is destroyed after the
        // time is taken, so its teardown is not counted.
        clock.restart();
        ProductLibraryDialog dialog(library);
        dialog.show();
        QCoreApplication::processEvents();
        opens.push_back(elapsedMs(clock));
    }
    std::printf("product library of %d products, %d versions each\n", Products, Versions);
    std::printf("  open until shown: median %.1f ms, worst %.1f ms (goal 200 ms)\n", median(opens),
                *std::max_element(opens.begin(), opens.end()));
    std::printf("  reading the latest versions alone: median %.1f ms\n", median(reads));
    return 0;
}
