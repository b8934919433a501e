// Measurement windows checking a product, in a shown main window over a library of 10,000
// products, three versions each: the library's products read into every window's selector
// (at the start, after 产品库 or a replaced archive), a product chosen in a window holding no
// readings until the window is painted (goal 50 ms), and a specimen's reading filed at 65,536
// sample rows with a product of three readings a specimen, measured as bench_filing measures a
// sample reading (goal 0.3 ms). Run offscreen.

#include "archive/readingarchive.h"
#include "measure/mdichild.h"
#include "measure/measurementarea.h"
#include "products/productlibrary.h"
#include "products/productscontroller.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Also the modulus that picks selector entries below, so the library must really hold this many
// products for each index to exist.
constexpr int Products = 10000;
constexpr int Versions = 3;
constexpr int Runs = 9;
constexpr int Rows = 65536;
constexpr int Filings = 200;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Nearest rank on a sorted copy. For 200 filings and 0.9, 0.9 * 199 + 0.5 is 179.6, cut to index
// 179, the 180th smallest. The list must not be empty, since size() - 1 would wrap around.
double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * (values.size() - 1) + 0.5))];
}

double elapsedMs(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// Writes the products once, then saves them again with new notes for versions 2 and 3. Its own
// library object is gone on return, before the controller is given the archive. On failure it
// prints the error and returns false, so the caller only has to stop.
bool fillLibrary(const QString &path)
{
    ProductLibrary library(path);
    QString error;
    QList<Product> added;
    for (int i = 0; i < Products; ++i) {
        Product product;
        product.name = QStringLiteral("产品 %1").arg(i, 5, 10, QLatin1Char('0'));
        product.target = TargetKind::Nominal;
        product.nominal = 300 + i % 600;
        product.rule.kind = ToleranceKind::PlusMinus;
        product.rule.below = product.rule.above = 20;
        product.readingsPerSpecimen = 3;
        product.spreadLimit = 10;
        added << product;
    }
    library.saveAll(added, 0, &error);
    for (int version = 2; version <= Versions; ++version) {
        QList<Product> edits = library.products(true, &error);
        for (Product &product : edits)
            product.notes = QStringLiteral("第 %1 版").arg(version);
        library.saveAll(edits, version, &error);
    }
    if (!error.isEmpty())
        std::printf("filling the library failed: %s\n", qPrintable(error));
    return error.isEmpty();
}

// Runs the event loop until the pending paints are done.
void paint(QWidget *window)
{
    // repaint() draws at once instead of queueing a paint, so the drawing falls inside the
    // caller's timing when its clock is still running.
    window->repaint();
    QCoreApplication::processEvents();
}

void file(MdiChild *child, int i)
{
    // The gloss stays within 800 to 949 and changes with every reading: 0 gives 800, 1 gives 837
    // and 5 gives 835. As 37 and 150 share no factor, 150 readings in a row take 150 different
    // values.
    child->session().file(IncomingReading{QStringLiteral("2024/05/17 09:03:07"),
                                          QStringLiteral("60°"), 25, ushort(800 + (i * 37) % 150)});
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks the platform plugin when constructed. A platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    ReadingArchive archive(dir.filePath(QStringLiteral("archive.sqlite")));
    if (!fillLibrary(archive.path()))
        return 1;

    MeasurementArea area;
    QMainWindow host;
    host.setCentralWidget(area.area());
    host.resize(1280, 900);
    ProductsController controller(area);
    MdiChild *child = area.addWindow(true);
    host.show();
    paint(&host);

    // Done before the clock starts, so the loop times reloadChoices() alone, with the one window
    // added above.
    controller.useArchive(&archive);
    std::vector<double> loads;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        controller.reloadChoices();
        loads.push_back(elapsedMs(clock));
    }
    std::printf("library of %d products, %d versions each, one window\n", Products, Versions);
    std::printf("  products read into the selector: median %.1f ms, worst %.1f ms (goal 200 ms)\n",
                median(loads), *std::max_element(loads.begin(), loads.end()));

    auto *selector = child->findChild<QComboBox *>(QStringLiteral("productBox"));
    std::vector<double> choices;
    // Runs before any reading is filed, because the goal is for a choice made in an empty window.
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        // Steps of 997 select entries 1, 998, 1995 and so on up to 7977. No entry repeats, so
        // every run changes the selection; setting the current index again would signal no change.
        // Entry 0 is never chosen.
        selector->setCurrentIndex(1 + (run * 997) % Products);
        child->settle();
        paint(&host);
        choices.push_back(elapsedMs(clock));
    }
    std::printf("  a product chosen until painted: median %.2f ms, worst %.2f ms (goal 50 ms)\n",
                median(choices), *std::max_element(choices.begin(), choices.end()));

    // Switches the window before the rows are filed. The product from the last run above is still
    // selected.
    child->findChild<QPushButton *>(QStringLiteral("pushButton_sample"))->click();
    for (int i = 0; i < Rows; ++i)
        file(child, i);
    // Finishes the work left by the bulk filing, so the first timed reading does not pay for it.
    child->settle();
    paint(&host);
    std::vector<double> filing;
    for (int i = 0; i < Filings; ++i) {
        QElapsedTimer clock;
        clock.start();
        // Continues the numbering after the bulk rows, so the record grows from 65,536 readings by
        // one with each filing.
        file(child, Rows + i);
        child->settle();
        // Taken before the paint, so drawing is not counted. Painting after each reading keeps
        // redraw work from piling up into the next one.
        filing.push_back(elapsedMs(clock));
        paint(&host);
    }
    // The row count is read from the session after the timed filings, so it shows what was really
    // stored rather than the constant.
    std::printf("specimen reading filed at %d sample rows, 3 readings a specimen: median %.3f ms, "
                "p90 %.3f ms (goal 0.3 ms)\n",
                int(child->session().readings().sampleRows().size()), median(filing),
                percentile(filing, 0.9));
    return 0;
}
