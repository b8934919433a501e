// The workbook module against openpyxl, Python's reference implementation, on 65,536 rows of
// six text columns: the streaming export and import alone and through the program's own export
// and import in a shown window, with time, peak memory and file size. Then 1,100,000 rows, two
// sheets: the module's export and re-import, and openpyxl reading that workbook back. openpyxl
// runs in a child /usr/bin/python3 in the same run, so both sides share the machine's load.
// Run offscreen; the measurement window's debug lines go to stderr, so send it to a file.
// usage: bench_workbook [folder to keep the workbooks in]

#include "app/mainwindow.h"
#include "common/prompts.h"
#include "exchange/sheetexport.h"
#include "exchange/sheetrecords.h"
#include "measure/mdichild.h"
#include "measure/measurementarea.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <quazip/quazip.h>
#include <quazip/quazipfileinfo.h>

namespace {

constexpr int Rows = 65536;
constexpr int Columns = 6;
constexpr int LargeRows = 1'100'000;

QString cellText(int row, int column)
{
    switch (column) {
    case 0:
        return QStringLiteral("Sample%1").arg(row, 4, 10, QChar(u'0'));
    case 1: // one reading a second, each with its own time, as the instrument stamps them
        return QStringLiteral("2024/05/17 %1:%2:%3")
            .arg(row / 3600, 2, 10, QChar(u'0'))
            .arg(row / 60 % 60, 2, 10, QChar(u'0'))
            .arg(row % 60, 2, 10, QChar(u'0'));
    case 2:
        return QStringLiteral("60°");
    case 3:
        return QString::number(20 + row % 10);
    case 4:
        return QString::number((800 + row * 37 % 150) / 10.0, 'f', 1);
    default:
        return row % 7 ? QStringLiteral("合格") : QStringLiteral("不合格");
    }
}

// The table's rows made up as the export asks for them, as a window's compact record would
// format its readings.
class GeneratedRows : public WorkbookRowSource
{
public:
    explicit GeneratedRows(int rows) : rows(rows) {}

    qsizetype rowCount() const override { return rows; }
    void row(qsizetype index, SheetRowWriter &cells) const override
    {
        for (int column = 0; column < Columns; ++column)
            cells.text(cellText(int(index), column));
    }

private:
    const int rows;
};

const QStringList Header{QStringLiteral("名称"),     QStringLiteral("测量时间"),
                         QStringLiteral("测量角度"), QStringLiteral("温度"),
                         QStringLiteral("光泽度"),   QStringLiteral("结果")};

long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Peak memory of one phase: the kernel's high-water mark is reset to the current size first.
class PeakMemory
{
public:
    PeakMemory()
    {
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        if (refs.open(QIODevice::WriteOnly))
            refs.write("5");
        baseKb = statusKb("VmRSS:");
    }
    double mbAbove() const { return (statusKb("VmHWM:") - baseKb) / 1024.0; }

private:
    long baseKb;
};

struct Phase
{
    double seconds = 0;
    double peakMb = 0;
    // What openpyxl read: the filled rows of each sheet.
    QList<QByteArray> sheetRows;
};

template <typename Work> Phase measure(Work work)
{
    PeakMemory peak;
    QElapsedTimer clock;
    clock.start();
    work();
    return {clock.nsecsElapsed() / 1e9, peak.mbAbove(), {}};
}

// Answers every question with one button and every file dialog with one path.
class BenchPrompts : public Prompts
{
public:
    QString path;
    QMessageBox::StandardButton question = QMessageBox::Yes;
    int warnings = 0;

    QMessageBox::StandardButton message(const MessageRequest &request) override
    {
        if (request.icon == QMessageBox::Warning)
            ++warnings;
        return request.buttons.testFlag(question) ? question : QMessageBox::Ok;
    }
    QString fileName(const FileRequest &) override { return path; }
};

const char PythonScript[] = R"(
import resource, sys, time
from openpyxl import Workbook, load_workbook
mode, path = sys.argv[1], sys.argv[2]
base = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
start = time.perf_counter()
if mode == "write":
    header = ["名称", "测量时间", "测量角度", "温度", "光泽度", "结果"]
    rows = [line.split("\t") for line in sys.stdin.read().split("\n") if line]
    wb = Workbook(write_only=True)
    ws = wb.create_sheet()
    ws.append(header)
    for row in rows:
        ws.append(row)
    wb.save(path)
else:
    wb = load_workbook(path, read_only=True)
    rows = []
    for ws in wb.worksheets:
        count = 0
        for row in ws.iter_rows(values_only=True):
            count += any(v is not None for v in row)
        rows.append(count)
    wb.close()
seconds = time.perf_counter() - start
peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
print(seconds, (peak - base) / 1024.0, *(rows if mode == "read" else []))
)";

// openpyxl's time and peak memory for one job; the rows to write go in on stdin, outside the
// timed part.
Phase runOpenpyxl(const QString &mode, const QString &path, const QByteArray &input)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(PythonScript), mode, path});
    python.write(input);
    python.closeWriteChannel();
    if (!python.waitForFinished(600000) || python.exitCode() != 0) {
        std::fprintf(stderr, "openpyxl %s failed: %s\n", qPrintable(mode),
                     python.readAllStandardError().constData());
        return {};
    }
    const QList<QByteArray> figures = python.readAllStandardOutput().trimmed().split(' ');
    return {figures.value(0).toDouble(), figures.value(1).toDouble(), figures.mid(2)};
}

// A window whose sample table holds every row: a reference row, then the readings.
ReadingsState sampleTableState()
{
    ReadingsState state;
    ReadingCells referenceCells;
    for (int column = 0; column < StandardColumnCount; ++column)
        referenceCells[size_t(column)] = cellText(0, column);
    state.standard = {Reading::fromCells(referenceCells, ReadingSource::Instrument)};
    state.referenceRow = 0;
    state.referenceGloss = 800;
    state.plainCount = 1;
    for (int row = 0; row < Rows; ++row) {
        ReadingCells cells;
        for (int column = 0; column < Columns; ++column)
            cells[size_t(column)] = cellText(row, column);
        state.sample.append(Reading::fromCells(cells, ReadingSource::Instrument));
    }
    state.sampleCount = quint32(Rows - 1);
    return state;
}

// "导出" and "打开" of a window, as a user presses them.
void press(MdiChild *child, const char *button)
{
    child->findChild<QPushButton *>(QString::fromLatin1(button))->click();
}

// What a part of a package unpacks to, as its zip directory says.
qint64 unpackedSize(const QString &path, const QString &part)
{
    QuaZip zip(path);
    QuaZipFileInfo64 info;
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(part) || !zip.getCurrentFileInfo(&info))
        return -1;
    return qint64(info.uncompressedSize);
}

void printRow(const char *what, const Phase &ours, const Phase &theirs)
{
    std::printf("%-44s %8.3f s %8.1f MB | %8.3f s %8.1f MB | %6.2f\n", what, ours.seconds,
                ours.peakMb, theirs.seconds, theirs.peakMb,
                theirs.seconds > 0 ? ours.seconds / theirs.seconds : 0.0);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // A folder given as the argument keeps the workbooks, to open them in other programs.
    QTemporaryDir temporary;
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path());
    const QString modulePath = dir.filePath(QStringLiteral("module.xlsx"));
    const QString windowPath = dir.filePath(QStringLiteral("window.xlsx"));
    const QString pythonPath = dir.filePath(QStringLiteral("openpyxl.xlsx"));

    QByteArray rowsForPython;
    for (int row = 0; row < Rows; ++row) {
        QStringList cells;
        for (int column = 0; column < Columns; ++column)
            cells << cellText(row, column);
        rowsForPython += cells.join(u'\t').toUtf8() + '\n';
    }

    WorkbookExport exported;
    const Phase moduleWrite =
        measure([&] { exported = exportWorkbook(modulePath, Header, GeneratedRows(Rows)); });
    if (!exported.ok())
        std::fprintf(stderr, "export failed: %s\n", qPrintable(exported.error));
    WorkbookImport imported;
    const Phase moduleRead = measure([&] { imported = importWorkbookReadings(modulePath); });
    if (!imported.ok())
        std::fprintf(stderr, "import failed: %s\n", qPrintable(imported.error));
    const Phase pythonWrite = runOpenpyxl(QStringLiteral("write"), pythonPath, rowsForPython);
    const Phase pythonRead = runOpenpyxl(QStringLiteral("read"), modulePath, {});

    BenchPrompts prompts;
    Prompts::install(&prompts);
    MainWindow window;
    window.show();
    MdiChild *child = window.measurementArea().activeWindow();
    child->session().restore(sampleTableState());
    prompts.path = windowPath;
    prompts.question = QMessageBox::No;
    const Phase windowWrite = measure([&] { press(child, "pushButton_6"); });

    // The window holds readings, so the import asks, is agreed to, and clears them first.
    prompts.path = modulePath;
    prompts.question = QMessageBox::Yes;
    const Phase windowRead = measure([&] {
        press(child, "pushButton_5");
        child->settle();
        QCoreApplication::processEvents();
    });
    const int filed = int(child->session().readings().standardRows().size());
    Prompts::install(nullptr);

    std::printf("%d rows x %d text columns; readings imported %lld of %d\n", Rows, Columns,
                qlonglong(imported.readings.size()), Rows);
    std::printf("%-44s %19s | %19s | %6s\n", "", "this program", "openpyxl", "ratio");
    printRow("export, module alone (write-only writer)", moduleWrite, pythonWrite);
    printRow("export, a window's export button", windowWrite, pythonWrite);
    printRow("import, module alone (read-only reader)", moduleRead, pythonRead);
    printRow("import, until every row is filed (reader)", windowRead, pythonRead);
    std::printf("rows filed in the window: %d of %d; warnings shown: %d\n", filed, Rows,
                prompts.warnings);
    std::printf("file size: module %lld bytes, window %lld bytes, openpyxl %lld bytes\n",
                qlonglong(QFileInfo(modulePath).size()), qlonglong(QFileInfo(windowPath).size()),
                qlonglong(QFileInfo(pythonPath).size()));
    std::printf("goals: module export <= 0.10, module import <= 0.45 of openpyxl\n");

    // A scan too long for one sheet: the export goes on onto a second, and all of it comes back.
    const QString largePath = dir.filePath(QStringLiteral("large.xlsx"));
    WorkbookExport largeExport;
    const Phase largeWrite =
        measure([&] { largeExport = exportWorkbook(largePath, Header, GeneratedRows(LargeRows)); });
    WorkbookImport largeImport;
    const Phase largeRead = measure([&] { largeImport = importWorkbookReadings(largePath); });
    const qsizetype last = largeImport.readings.size() - 1;
    const bool intact = largeImport.ok() && largeImport.readings.size() == LargeRows &&
                        largeImport.readings.dateTime(last) == cellText(LargeRows - 1, 1) &&
                        largeImport.readings.gloss(last) ==
                            ushort(std::lround(cellText(LargeRows - 1, 4).toDouble() * 10));
    const Phase largePython = runOpenpyxl(QStringLiteral("read"), largePath, {});
    std::printf("\n%d rows: %d sheets, %lld bytes%s\n", LargeRows, largeExport.sheets,
                qlonglong(QFileInfo(largePath).size()),
                largeExport.ok() ? "" : qPrintable(" - export failed: " + largeExport.error));
    std::printf("%-44s %8.3f s %8.1f MB\n", "export, module alone", largeWrite.seconds,
                largeWrite.peakMb);
    std::printf("%-44s %8.3f s %8.1f MB  %lld readings%s\n", "re-import, module alone",
                largeRead.seconds, largeRead.peakMb, qlonglong(largeImport.readings.size()),
                intact ? ", the last as written" : qPrintable(" - " + largeImport.error));
    const qint64 fullSheet = unpackedSize(largePath, QStringLiteral("xl/worksheets/sheet1.xml"));
    std::printf("the full sheet unpacks to %lld bytes, %.0f a row; the import takes %lld\n",
                qlonglong(fullSheet), fullSheet / double(MaxSheetRows),
                qlonglong(WorkbookLimits().partBytes));
    std::printf("%-44s %8.3f s %8.1f MB  rows per sheet: %s\n", "openpyxl read-only",
                largePython.seconds, largePython.peakMb,
                largePython.sheetRows.join(", ").constData());
    return 0;
}
