// The product library as an .xlsx workbook: every rule written and read back as it was, read by
// openpyxl and written by it, and a workbook with a bad row refused with the row and the
// reason, nothing of it imported.
#include "../exchange/workbookfixtures.h"
#include "archive/readingarchive.h"
#include "exchange/workbook.h"
#include "products/productlibrary.h"
#include "products/productlibrarydialog.h"
#include "products/productworkbook.h"
#include "scriptedprompts.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Sets the name and the rule alone, so the other fields keep the defaults of Product. GU amounts
// are held in tenths: below and above of 20 with PlusMinus read as ±2.0 GU.
Product made(const QString &name, ToleranceKind kind, int below, int above)
{
    Product product;
    product.name = name;
    product.rule.kind = kind;
    product.rule.below = below;
    product.rule.above = above;
    return product;
}

// Every rule, both targets, and the optional fields set and unset.
QList<Product> everyRule()
{
    // Stays first in the list, because readByOpenpyxl takes just that entry and expects its
    // values.
    Product asymmetric = made("面板 A", ToleranceKind::Asymmetric, 20, 30);
    asymmetric.target = TargetKind::Nominal;
    asymmetric.nominal = 850;
    asymmetric.rule.warning = 5;
    asymmetric.readingsPerSpecimen = 3;
    asymmetric.spreadLimit = 15;
    // The line break checks that notes of more than one line survive in a single cell.
    asymmetric.notes = "图纸 7-A\n第二行";
    Product percent = made("粉末涂层", ToleranceKind::Percent, 75, 75);
    percent.target = TargetKind::Nominal;
    percent.nominal = 923;
    Product range = made("Trim", ToleranceKind::Range, 300, 700);
    range.angle = 85;
    return {asymmetric,
            percent,
            made("内饰", ToleranceKind::PlusMinus, 3, 3),
            made("哑光", ToleranceKind::Maximum, 0, 50),
            made("高光", ToleranceKind::Minimum, 800, 0),
            range};
}

// A workbook of the headings and the rows given, cell texts as a user would type them.
void writeRows(const QString &path, const QList<QStringList> &rows)
{
    // Goes around ProductWorkbook::write, which takes finished products, so that a test can put a
    // wrong or missing text into any cell.
    Workbook workbook;
    const QStringList headings = ProductWorkbook::headings();
    for (int column = 0; column < headings.size(); ++column)
        workbook.write(1, column + 1, headings.at(column));
    // Workbook counts rows and columns from 1 and row 1 holds the headings, so rows.at(0) lands in
    // sheet row 2 and rows.at(1) in row 3. That is the row the messages in badRows_data name.
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows.at(row).size(); ++column) {
            // An empty text leaves its cell unwritten, which is how a row gets a missing value.
            if (!rows.at(row).at(column).isEmpty())
                workbook.write(row + 2, column + 1, rows.at(row).at(column));
        }
    }
    QVERIFY2(workbook.saveAs(path), qPrintable(workbook.errorString()));
}

const QStringList GoodRow{"面板 A", "60", "标称值", "85", "−/+ GU", "2", "3", "", "3", "", ""};

} // namespace

// Every test works in a temporary folder of its own, so no workbook or archive carries over to the
// next. The later tests go through the dialog's buttons, with ScriptedPrompts answering the file
// dialogs and message boxes that a click brings up.
class TestProductWorkbook : public QObject
{
    Q_OBJECT

private slots:
    // Test mode sends the standard per-user locations to separate test folders, away from the
    // user's own data and settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void roundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("products.xlsx");
        QString error;
        QVERIFY2(ProductWorkbook::write(everyRule(), path, &error), qPrintable(error));
        const std::optional<QList<Product>> read = ProductWorkbook::read(path, {}, &error);
        QVERIFY2(read, qPrintable(error));
        QCOMPARE(read->size(), everyRule().size());
        // Products are compared by position, so the order of the rows has to survive as well as
        // their content.
        for (int row = 0; row < read->size(); ++row) {
            QVERIFY2(read->at(row).sameContent(everyRule().at(row)),
                     qPrintable(read->at(row).name));
            // The product list given to read is empty, so no row can match a known product and the
            // id stays 0. importIntoLibrary passes the library's products and gets their ids back.
            QCOMPARE(read->at(row).id, 0);
        }
    }

    void readByOpenpyxl()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("products.xlsx");
        QString error;
        QVERIFY(ProductWorkbook::write(everyRule().mid(0, 1), path, &error));
        QByteArray errors;
        // Prints one line per sheet row, cells joined with "|" and an empty cell as nothing, so
        // headings and values can be compared as plain text.
        const QByteArray out = fixtures::runPython(R"py(
import sys
from openpyxl import load_workbook
sheet = load_workbook(sys.argv[1]).active
for row in sheet.iter_rows(values_only=True):
    print("|".join("" if v is None else str(v) for v in row))
)py",
                                                   {path}, &errors);
        QVERIFY2(!out.isNull(), errors.constData());
        const QStringList lines = QString::fromUtf8(out).trimmed().split('\n');
        QCOMPARE(lines.at(0), ProductWorkbook::headings().join('|'));
        // Tenths go out as GU: nominal 850 becomes 85, warning 5 becomes 0.5 and spreadLimit 15
        // becomes 1.5. The break inside the notes splits this row over two printed lines. value()
        // gives an empty string when a line is missing, so the comparison fails instead of
        // indexing past the end.
        QCOMPARE(lines.value(1), "面板 A|60|标称值|85|−/+ GU|2|3|0.5|3|1.5|图纸 7-A");
        QCOMPARE(lines.value(2), "第二行");
    }

    void writtenByOpenpyxl()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("lab.xlsx");
        QByteArray errors;
        // A mix that a person's own workbook may hold: numbers beside numbers typed as text, an
        // angle with its degree sign, blank cells and an empty row between two products.
        const QByteArray out = fixtures::runPython(R"py(
import sys
from openpyxl import Workbook
book = Workbook()
sheet = book.active
sheet.append(["名称", "角度 (°)", "目标", "标称值 (GU)", "规则", "下侧", "上侧", "警告带 (GU)",
              "读数/试样", "离散限 (GU)", "备注"])
sheet.append(["Qualicoat 70", "60°", "标称值", 70, "± GU", 7, None, 1.5, 3, 2.5, "Class 1"])
sheet.append([])
sheet.append(["Sheen", 85, "标样", None, "最大值", None, "5.0", None, "1", None, None])
book.save(sys.argv[1])
)py",
                                                   {path}, &errors);
        QVERIFY2(!out.isNull(), errors.constData());
        QString error;
        const std::optional<QList<Product>> read = ProductWorkbook::read(path, {}, &error);
        QVERIFY2(read, qPrintable(error));
        // The empty row is skipped; it neither ends the reading nor counts as a product without a
        // name.
        QCOMPARE(read->size(), 2);
        // The ± rule needs just the lower column: 7 with a blank upper cell gives ±7.0 GU.
        QCOMPARE(ProductRules::ruleText(read->at(0)), "70.0 GU，±7.0 GU");
        QCOMPARE(read->at(0).rule.warning, 15);
        QCOMPARE(read->at(0).spreadLimit, 25);
        QCOMPARE(read->at(0).readingsPerSpecimen, 3);
        QCOMPARE(read->at(0).notes, "Class 1");
        QCOMPARE(read->at(1).angle, 85);
        // A maximum takes its limit from the upper column, here the text "5.0", and the lower one
        // may stay blank.
        QCOMPARE(ProductRules::ruleText(read->at(1)), "≤ 5.0 GU");
    }

    void badRows_data()
    {
        // Column 0: the heading of the first column.
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("value");
        // The reason as the dialog shows it after its own opening words, which badRows puts in
        // front.
        QTest::addColumn<QString>("error");

        QTest::newRow("no name") << int(ProductWorkbook::Name) << ""
                                 << "第 3 行：产品须有名称。";
        // Differs from the name in GoodRow by case alone, so names that differ just in case count
        // as the same.
        QTest::newRow("name twice in the file") << int(ProductWorkbook::Name) << "面板 a"
                                                << "第 3 行：已有名为“面板 a”的产品。";
        QTest::newRow("angle 45") << int(ProductWorkbook::Angle) << "45"
                                  << "第 3 行：产品的角度须为 20°、60° 或 85°。";
        QTest::newRow("unknown target") << int(ProductWorkbook::Target) << "nominal"
                                        << "第 3 行：目标须为“标样”或“标称值”。";
        // One tenth above the largest nominal value that is accepted, 6553.5.
        QTest::newRow("nominal beyond")
            << int(ProductWorkbook::Nominal) << "6553.6"
            << "第 3 行：标称值须为 0 至 6553.5 GU 之间的数，最多一位小数。";
        QTest::newRow("unknown rule")
            << int(ProductWorkbook::Rule) << "±"
            << "第 3 行：规则须为 ± GU、± %、−/+ GU、最小值、最大值、范围 之一。";
        QTest::newRow("n 11") << int(ProductWorkbook::Readings) << "11"
                              << "第 3 行：每个试样的读数须为 1 至 10 个。";
        // The headings are at fault here, so the message names row 1 and not a product row.
        QTest::newRow("a heading changed") << 0 << "Name"
                                           << "第 1 行：标题须为 名称、角度 (°)、目标、标称值 "
                                              "(GU)、规则、下侧、上侧、警告带 (GU)、"
                                              "读数/试样、离散限 (GU)、备注。";
        // A blank count of readings is refused like one out of range; no default is put in its
        // place.
        QTest::newRow("n missing") << int(ProductWorkbook::Readings) << ""
                                   << "第 3 行：每个试样的读数须为 1 至 10 个。";
    }

    // The second product row is bad: the dialog imports not even the first, and says which row
    // and why.
    void badRows()
    {
        QFETCH(int, column);
        QFETCH(QString, value);
        QFETCH(QString, error);

        QTemporaryDir dir;
        const QString path = dir.filePath("lab.xlsx");
        QStringList bad = GoodRow;
        // A name of its own keeps the row from being refused as a duplicate of GoodRow before the
        // value under test matters.
        bad[0] = "面板 B";
        // Columns count from 1 and list positions from 0, hence the subtraction.
        if (column > 0)
            bad[column - 1] = value;
        writeRows(path, {GoodRow, bad});
        if (column == 0) {
            // Both product rows are valid in this case, so the changed heading is the sole reason
            // for the refusal.
            Workbook renamed(path);
            renamed.write(1, ProductWorkbook::Name, value);
            QVERIFY(renamed.saveAs(path));
        }

        ReadingArchive archive(dir.filePath("archive.sqlite"));
        ProductLibrary library(archive.path());
        ScriptedPrompts prompts;
        ProductLibraryDialog dialog(library);
        // Queued before the click, because the dialog asks for the file while click() runs;
        // without an answer the request would come back as cancelled.
        prompts.answerFile(path);
        dialog.findChild<QPushButton *>("importButton")->click();
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.at(0).text, "无法导入产品库，未导入任何产品：" + error);
        QString readError;
        QCOMPARE(library.products(true, &readError).size(), 0);
    }

    // A row naming a product of the library is its next version; the others are new.
    void importIntoLibrary()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("lab.xlsx");
        ReadingArchive archive(dir.filePath("archive.sqlite"));
        ProductLibrary library(archive.path());
        QString error;
        Product old = made("面板 A", ToleranceKind::PlusMinus, 20, 20);
        // The id given on saving is needed below to look up both versions of this product.
        const std::optional<Product> kept = library.save(old, 1000, &error);
        QVERIFY(kept);
        QVERIFY(library.save(made("其他", ToleranceKind::Minimum, 100, 0), 1000, &error));
        QStringList renamed = GoodRow;
        renamed[0] = "New";
        writeRows(path, {GoodRow, renamed});

        ScriptedPrompts prompts;
        ProductLibraryDialog dialog(library);
        prompts.answerFile(path);
        dialog.findChild<QPushButton *>("importButton")->click();
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.at(0).text,
                 "已从 " + QDir::toNativeSeparators(path) + " 导入 2 个产品。");
        const QList<Product> products = library.products(true, &error);
        // The two saved products and "New"; the row for 面板 A adds a version and not a product.
        QCOMPARE(products.size(), 3);
        const std::optional<Product> edited = library.version(kept->id, 2, &error);
        QVERIFY(edited);
        QCOMPARE(ProductRules::ruleText(*edited), "85.0 GU，−2.0 / +3.0 GU");
        // The first version keeps its old rule after the import.
        QCOMPARE(ProductRules::ruleText(*library.version(kept->id, 1, &error)), "标样，±2.0 GU");
        // The open dialog's table shows the imported product without being made again.
        QCOMPARE(dialog.findChild<QTableView *>("productTable")->model()->rowCount(), 3);

        // What the dialog lists goes out.
        const QString out = dir.filePath("out.xlsx");
        prompts.answerFile(out);
        dialog.findChild<QPushButton *>("exportButton")->click();
        QCOMPARE(prompts.messages.constLast().text,
                 "已将 3 个产品导出到 " + QDir::toNativeSeparators(out) + "。");
        // Given the library's products, read finds each row's product and returns its id.
        const std::optional<QList<Product>> again = ProductWorkbook::read(out, products, &error);
        QVERIFY(again);
        QCOMPARE(again->size(), 3);
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(again->at(row).id, products.at(row).id);
            QVERIFY(again->at(row).sameContent(products.at(row)));
        }
    }

    // The library goes out under a name that gets ".xlsx"; a file already there under it is
    // replaced only when the user says so.
    void exportAsksBeforeReplacingUnderTheAddedSuffix()
    {
        QTemporaryDir dir;
        ReadingArchive archive(dir.filePath("archive.sqlite"));
        ProductLibrary library(archive.path());
        QString error;
        QVERIFY(library.save(made("面板 A", ToleranceKind::PlusMinus, 20, 20), 1000, &error));
        const QString path = dir.filePath("library");
        QFile existing(path + ".xlsx");
        // Known content that shows later whether the file was touched.
        QVERIFY(existing.open(QIODevice::WriteOnly) && existing.write("kept") == 4);
        existing.close();

        ScriptedPrompts prompts;
        ProductLibraryDialog dialog(library);
        prompts.answerFile(path);
        prompts.answer(QMessageBox::No);
        dialog.findChild<QPushButton *>("exportButton")->click();
        // The question is the one message: after No, no export is reported.
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.at(0).title, QString("导出产品库"));
        QCOMPARE(prompts.messages.at(0).text,
                 QString("%1.xlsx 已存在。\n要替换它吗？").arg(QDir::toNativeSeparators(path)));
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("kept"));
        existing.close();

        prompts.answerFile(path);
        prompts.answer(QMessageBox::Yes);
        dialog.findChild<QPushButton *>("exportButton")->click();
        // The first question, the second question and the report after Yes.
        QCOMPARE(prompts.messages.size(), 3);
        const std::optional<QList<Product>> written =
            ProductWorkbook::read(path + ".xlsx", library.products(true, &error), &error);
        QVERIFY2(written, qPrintable(error));
        QCOMPARE(written->size(), 1);
    }
};

// The test class is declared in this source file, so the moc output for its Q_OBJECT is included
// here too.
QTEST_MAIN(TestProductWorkbook)
#include "tst_productworkbook.moc"
