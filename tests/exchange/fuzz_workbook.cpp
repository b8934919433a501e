#include "exchange/sheetexport.h"
#include "exchange/sheetrecords.h"
#include "exchange/workbook.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <cstdint>
#include <cstdlib>

// The first byte chooses what the rest is: a whole file, or the XML of a sheet (and, after a
// NUL byte, of the shared strings) packed into an uncompressed workbook, so that mutations
// reach the XML readers instead of dying at the zip's checksums.

namespace {

// Rows and columns run from 1 to this, so 144 cells are compared; content further out is loaded
// but not checked.
constexpr int Probed = 12;

// The process id keeps fuzzers running side by side from overwriting each other's files. Names
// repeat within a process, so each input replaces the last.
QString scratch(const char *name)
{
    return QDir::temp().filePath(QStringLiteral("fuzz_workbook_%1_%2")
                                     .arg(QCoreApplication::applicationPid())
                                     .arg(QLatin1String(name)));
}

// Builds the shortest chain of relationships that leads to both parts: the package points to the
// workbook, whose ids "s" and "t" point to the sheet and the shared strings.
QByteArray package(const QByteArray &sheet, const QByteArray &strings)
{
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QByteArray rels = "http://schemas.openxmlformats.org/package/2006/relationships";
    const QList<QPair<QString, QByteArray>> parts{
        {"_rels/.rels", "<Relationships xmlns=\"" + rels + "\"><Relationship Id=\"a\" Type=\"" +
                            rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<workbook xmlns:r=\"" + rel + "\"><sheets><sheet r:id=\"s\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"" + rels + "\"><Relationship Id=\"s\" Type=\"" + rel +
             "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"t\" Type=\"" + rel +
             "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", sheet},
        {"xl/sharedStrings.xml", strings}};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    for (const auto &[name, content] : parts) {
        QuaZipFile entry(&zip);
        // The zeros are checksum, method and level; method 0 stores the bytes as they are.
        entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, 0, 0);
        entry.write(content);
        entry.close();
    }
    // Closing writes the zip's central directory, so the bytes are no complete package before
    // this.
    zip.close();
    return bytes;
}

// Imported readings as the export writes them: a name, then the date-time, angle, temperature
// and gloss as texts.
class ImportedRows : public WorkbookRowSource
{
public:
    explicit ImportedRows(const SheetReadings &readings) : readings(readings) {}

    qsizetype rowCount() const override { return readings.size(); }
    void row(qsizetype index, SheetRowWriter &cells) const override
    {
        cells.text(u"n");
        cells.text(readings.dateTime(index));
        cells.text(readings.angle(index));
        cells.text(QString::number(readings.temperature(index)));
        cells.text(QString::number(readings.gloss(index) / 10.0, 'f', 1));
    }

private:
    const SheetReadings &readings;
};

// The readings of a workbook, exported and imported again, come back as they were.
void checkImport(const QString &path, const WorkbookLimits &limits)
{
    const WorkbookImport imported = importWorkbookReadings(path, limits);
    if (!imported.ok()) {
        if (imported.error.isEmpty() || !imported.readings.isEmpty())
            abort();
        return;
    }
    const QString copyPath = scratch("readings.xlsx");
    const QStringList header{"名称", "测量时间", "测量角度", "温度", "光泽度"};
    // The copy may be larger than the input: every cell becomes an inline string.
    if (!exportWorkbook(copyPath, header, ImportedRows(imported.readings)).ok())
        abort();
    const WorkbookImport again = importWorkbookReadings(copyPath);
    if (!again.ok() || again.readings.size() != imported.readings.size())
        abort();
    for (qsizetype i = 0; i < again.readings.size(); ++i) {
        if (again.readings.dateTime(i) != imported.readings.dateTime(i) ||
            again.readings.angle(i) != imported.readings.angle(i) ||
            again.readings.temperature(i) != imported.readings.temperature(i) ||
            again.readings.gloss(i) != imported.readings.gloss(i))
            abort();
    }
}

} // namespace

// Whatever loads must also survive being written and read again, cell for cell; so must the
// readings an import takes from it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    QByteArray file = input;
    if (data[0] % 2) {
        const qsizetype split = input.indexOf('\0');
        file =
            split < 0 ? package(input, "<sst/>") : package(input.left(split), input.mid(split + 1));
    }
    const QString path = scratch("in.xlsx");
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
            abort();
    }
    WorkbookLimits limits;
    limits.partBytes = 4 << 20;
    limits.packageBytes = 8 << 20;
    limits.cells = 100'000;
    limits.textUnits = 1 << 20;
    checkImport(path, limits);
    const Workbook loaded(path, limits);
    if (!loaded.isLoaded()) {
        if (loaded.errorString().isEmpty() || !loaded.read(1, 1).isNull())
            abort();
        return 0;
    }
    Workbook copy;
    for (int row = 1; row <= Probed; ++row) {
        for (int column = 1; column <= Probed; ++column)
            copy.write(row, column, loaded.read(row, column));
    }
    const QString copyPath = scratch("copy.xlsx");
    if (!copy.saveAs(copyPath))
        abort();
    const Workbook again(copyPath);
    if (!again.isLoaded())
        abort();
    for (int row = 1; row <= Probed; ++row) {
        for (int column = 1; column <= Probed; ++column) {
            if (again.read(row, column) != loaded.read(row, column))
                abort();
        }
    }
    return 0;
}
