// Loading a document's chart into a shown measurement window: 1,000,000 points in random key
// order, and the same points already sorted. The points go in sorted once, in one operation.
// Run offscreen.

#include "app/mainwindow.h"
#include "exchange/documentcontroller.h"
#include "exchange/documentformat.h"
#include "measure/mdichild.h"
#include "measure/measurementarea.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int Points = 1000000;

// Returns the path, or an empty string if the file could not be opened or fully written.
QString writeDocument(const QString &path, bool sorted)
{
    DocumentContent content;
    content.standard.columns = StandardColumnCount;
    content.sample.columns = SampleColumnCount;
    quint32 seed = 12345;
    for (int i = 0; i < Points; ++i) {
        // The fixed seed and the wrap at 32 bits give the same points on every run. The upper 16
        // bits become the key, so a million points share at most 65,536 keys and many keys repeat.
        seed = seed * 1664525u + 1013904223u;
        content.chart.append(DocumentPoint{quint16(seed >> 16), quint16(800 + i % 150)});
    }
    // A stable sort keeps points with equal keys in the order they were generated.
    if (sorted)
        std::stable_sort(
            content.chart.begin(), content.chart.end(),
            [](const DocumentPoint &a, const DocumentPoint &b) { return a.key < b.key; });
    QFile file(path);
    const QByteArray bytes = encodeDocument(content).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The main window keeps its geometry and recent files in the settings: not the user's.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir folder;
    for (const bool sorted : {false, true}) {
        const QString path = writeDocument(
            folder.filePath(sorted ? QStringLiteral("sorted.txt") : QStringLiteral("random.txt")),
            sorted);
        if (path.isEmpty())
            return 1;
        MainWindow window;
        window.resize(1200, 800);
        window.show();
        QCoreApplication::processEvents();
        MdiChild *child = window.measurementArea().activeWindow();
        QElapsedTimer clock;
        clock.start();
        const bool loaded = window.findChild<DocumentController *>()->load(child, path);
        QCoreApplication::processEvents();
        std::printf("%-40s %s in %.3f s (goal <= 2 s)\n",
                    sorted ? "1,000,000 points in key order" : "1,000,000 points in random order",
                    loaded ? "loaded" : "REFUSED", clock.nsecsElapsed() / 1e9);
    }
    return 0;
}
