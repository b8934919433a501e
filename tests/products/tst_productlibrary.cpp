// The product library in the archive's file: an edit is a new version and the old one reads
// back with its old limits, a retired product stays readable; and "产品库", which adds, edits,
// copies and retires products, and refuses a bad form with its reason and saves nothing.
#include "../archive/archivefixture.h"
#include "app/mainwindow.h"
#include "archive/readingarchive.h"
#include "products/productlibrary.h"
#include "products/productlibrarydialog.h"
#include "products/productlistmodel.h"
#include "scriptedprompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// A product with its optional fields filled in, so that a save which dropped one would fail the
// comparison of content. Numbers are in tenths: 85.0 GU, −2.0 / +3.0, a warning band of 0.5 and a
// spread limit of 1.5. The id is not set, so saving it adds a new product.
Product panel()
{
    Product product;
    product.name = "面板 A";
    product.target = TargetKind::Nominal;
    product.nominal = 850;
    product.rule.kind = ToleranceKind::Asymmetric;
    product.rule.below = 20;
    product.rule.above = 30;
    product.rule.warning = 5;
    product.readingsPerSpecimen = 3;
    product.spreadLimit = 15;
    product.notes = "客户图纸 7-A";
    return product;
}

// Keeps the order the library returns, so comparing the list checks order as well as membership.
QStringList listedNames(const ProductLibrary &library, bool withRetired)
{
    QString error;
    QStringList names;
    for (const Product &product : library.products(withRetired, &error))
        names << product.name;
    return names;
}

// Finds the entry by its visible text, mnemonic included, and returns null when the menu or entry
// is missing, so callers check it before use.
QAction *toolsEntry(MainWindow &window, const QString &text)
{
    for (QAction *menu : window.menuBar()->actions()) {
        if (menu->text() != "工具(&T)" || !menu->menu())
            continue;
        for (QAction *entry : menu->menu()->actions()) {
            if (entry->text() == text)
                return entry;
        }
    }
    return nullptr;
}

QString cell(QTableView *table, int row, int column)
{
    return table->model()->index(row, column).data().toString();
}

} // namespace

// Each test gets its own archive file in a temporary directory, and the libraries open that same
// file by path. The first tests call the library directly, the dialog test works through widgets
// found by object name, and the last two cover a damaged file and the main window's menu.
class TestProductLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        dir.reset(new QTemporaryDir);
        path = dir->filePath("archive.sqlite");
        // The archive opens the file first, and the tests then open a ProductLibrary on the same
        // path.
        archive.reset(new ReadingArchive(path));
        QVERIFY(archive->isOn());
    }

    void cleanup()
    {
        // The archive lets go of its file before the directory holding it is removed; an open file
        // can't be deleted on every platform.
        archive.reset();
        dir.reset();
    }

    void versions()
    {
        ProductLibrary library(path);
        QVERIFY2(library.isOpen(), qPrintable(library.problem()));
        QString error;
        const std::optional<Product> first = library.save(panel(), 1000, &error);
        QVERIFY2(first, qPrintable(error));
        QCOMPARE(first->version, 1);
        QVERIFY(first->sameContent(panel()));

        // The copy carries the id and version handed out by the first save, which is what makes
        // the next save an edit and not a second product.
        Product widened = *first;
        widened.rule.above = 40;
        const std::optional<Product> second = library.save(widened, 2000, &error);
        QVERIFY2(second, qPrintable(error));
        QCOMPARE(second->id, first->id);
        QCOMPARE(second->version, 2);
        // A save that changes nothing is no new version.
        const std::optional<Product> unchanged = library.save(widened, 3000, &error);
        // The object saved here still carries version 1, although version 2 is stored. It goes
        // through because its content equals the stored one; a differing change based on an old
        // version is refused, as the shared file test shows.
        QVERIFY(unchanged);
        QCOMPARE(unchanged->version, 2);

        // An old check keeps its old limits.
        const std::optional<Product> old = library.version(first->id, 1, &error);
        QVERIFY(old);
        QCOMPARE(old->rule.above, 30);
        QVERIFY(old->sameContent(panel()));
        // 885 is above 850 + 30 = 880 and fails under version 1. Version 2 allows 890, and with
        // the warning band of 5 its clear part ends at exactly 885, so the next line expects a
        // pass and not a warning.
        QCOMPARE(old->rule.judge(885, old->nominal), RuleVerdict::Fail);
        QCOMPARE(library.version(first->id, 2, &error)->rule.judge(885, 850), RuleVerdict::Pass);

        Product trim;
        trim.name = "饰条";
        const std::optional<Product> other = library.save(trim, 4000, &error);
        QVERIFY(other);
        QVERIFY(other->id != first->id);
        // Two products, though three versions are stored by now: the list shows a product once, in
        // its latest version.
        QCOMPARE(library.products(false, &error).size(), 2);

        // Retiring is an ordinary save with the flag set, so it adds version 3 and leaves the
        // earlier versions readable.
        Product retiring = *second;
        retiring.retired = true;
        const std::optional<Product> retired = library.save(retiring, 5000, &error);
        QVERIFY2(retired, qPrintable(error));
        QCOMPARE(retired->version, 3);
        QVERIFY(retired->retired);
        QCOMPARE(listedNames(library, false), QStringList{"饰条"});
        QCOMPARE(listedNames(library, true), (QStringList{"面板 A", "饰条"}));
        QVERIFY(library.version(first->id, 2, &error));
        Product unknown = trim;
        // Given a name nobody holds, so the refusal can only come from the unknown id and not from
        // a name clash.
        unknown.name = "无此产品";
        unknown.id = 99;
        QVERIFY(!library.save(unknown, 6000, &error));
        QCOMPARE(error, "no product 99");
        // A name another product holds is refused by the library itself.
        Product clash = trim;
        // The name is held by the product just retired and differs in case only, so retired
        // products still count and case doesn't.
        clash.name = "面板 a";
        clash.id = other->id;
        QVERIFY(!library.save(clash, 7000, &error));
        QCOMPARE(error, "已有名为“面板 a”的产品。");
    }

    // A second program on the same file sees what the first saved and numbers after it.
    void sharedFile()
    {
        ProductLibrary one(path);
        // Two library objects on one path stand in for two programs.
        ProductLibrary two(path);
        QString error;
        const std::optional<Product> added = one.save(panel(), 1000, &error);
        QVERIFY(added);
        Product edited = *added;
        edited.notes = "第二版";
        const std::optional<Product> saved = two.save(edited, 2000, &error);
        QVERIFY(saved);
        QCOMPARE(saved->version, 2);
        // The first library sees the other's edit without being reopened, so it must read the file
        // again and not answer from an earlier list.
        QCOMPARE(one.products(false, &error).value(0).notes, "第二版");
        // A change the first made to version 1 meanwhile would undo the second's: refused.
        Product stale = *added;
        // Based on version 1 while the file holds version 2. Saving it would bring back the old
        // notes along with the new limit, so the version the edit started from decides.
        stale.rule.below = 50;
        QVERIFY(!one.save(stale, 3000, &error));
        QCOMPARE(error, "产品“面板 A”已在别处改为第 2 版，请重新打开产品库。");
        QCOMPARE(one.products(false, &error).value(0).version, 2);
    }

    void dialog()
    {
        ProductLibrary library(path);
        // Collects the messages the dialog shows and supplies the answers to its questions, so
        // that no prompt waits for a user.
        ScriptedPrompts prompts;
        ProductLibraryDialog dialog(library);
        auto *table = dialog.findChild<QTableView *>("productTable");
        const auto edit = [&](const char *name) { return dialog.findChild<QLineEdit *>(name); };
        const auto press = [&](const char *name) {
            dialog.findChild<QPushButton *>(name)->click();
        };

        // Empty name: refused, nothing saved.
        press("addButton");
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.at(0).text, "产品须有名称。");
        QCOMPARE(table->model()->rowCount(), 0);

        edit("nameEdit")->setText("面板 A");
        auto *target = dialog.findChild<QComboBox *>("targetBox");
        target->setCurrentIndex(target->findText("标称值"));
        edit("nominalEdit")->setText("85");
        auto *kind = dialog.findChild<QComboBox *>("kindBox");
        kind->setCurrentIndex(kind->findText("− / + GU"));
        edit("belowEdit")->setText("2");
        edit("aboveEdit")->setText("3");
        dialog.findChild<QSpinBox *>("readingsBox")->setValue(3);
        press("addButton");
        // Still the one message from the empty form, which means this add was not refused.
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(table->model()->rowCount(), 1);
        QCOMPARE(cell(table, 0, ProductListModel::Rule), "85.0 GU，−2.0 / +3.0 GU");
        QCOMPARE(cell(table, 0, ProductListModel::Readings), "3");
        QCOMPARE(cell(table, 0, ProductListModel::Version), "1");

        // The same name again, whatever its case: refused.
        edit("nameEdit")->setText("面板 a");
        press("addButton");
        QCOMPARE(prompts.messages.size(), 2);
        QCOMPARE(prompts.messages.at(1).text, "已有名为“面板 a”的产品。");

        // Crossing limits refused when editing; the product keeps its version.
        table->setCurrentIndex(QModelIndex());
        table->setCurrentIndex(table->model()->index(0, 0));
        QCOMPARE(edit("nameEdit")->text(), "面板 A");
        kind->setCurrentIndex(kind->findText("范围"));
        edit("belowEdit")->setText("90");
        edit("aboveEdit")->setText("80");
        press("saveButton");
        QCOMPARE(prompts.messages.size(), 3);
        QCOMPARE(prompts.messages.at(2).text, "范围的最小值不能大于最大值。");
        QCOMPARE(cell(table, 0, ProductListModel::Version), "1");

        // Only the upper limit is corrected: the refused save must have left the chosen kind and
        // the lower limit of 90 in the form.
        edit("aboveEdit")->setText("95");
        press("saveButton");
        QCOMPARE(prompts.messages.size(), 3);
        QCOMPARE(cell(table, 0, ProductListModel::Rule), "90.0 – 95.0 GU");
        QCOMPARE(cell(table, 0, ProductListModel::Version), "2");

        press("copyButton");
        // The copy is chosen now; copying the first again takes the next free name.
        QCOMPARE(table->currentIndex().row(), 1);
        // Back to the original row, since copying the copy would test a different name.
        table->setCurrentIndex(table->model()->index(0, 0));
        press("copyButton");
        QCOMPARE(table->model()->rowCount(), 3);
        QCOMPARE(cell(table, 1, ProductListModel::Name), "面板 A 副本");
        QCOMPARE(cell(table, 2, ProductListModel::Name), "面板 A 副本 2");
        QCOMPARE(cell(table, 1, ProductListModel::Rule), "90.0 – 95.0 GU");

        table->setCurrentIndex(table->model()->index(0, 0));
        // The answer is set before the click because the question is asked, and answered, while
        // the click is still being handled.
        prompts.answer(QMessageBox::No);
        press("retireButton");
        QCOMPARE(table->model()->rowCount(), 3);
        prompts.answer(QMessageBox::Yes);
        press("retireButton");
        // The retired product leaves the list but not the file; ticking the box in the next line
        // brings it back with its state and version 3.
        QCOMPARE(table->model()->rowCount(), 2);
        dialog.findChild<QCheckBox *>("retiredBox")->setChecked(true);
        QCOMPARE(table->model()->rowCount(), 3);
        QCOMPARE(cell(table, 0, ProductListModel::State), "已停用");
        QCOMPARE(cell(table, 0, ProductListModel::Version), "3");
        // A retired product's name stays taken.
        edit("nameEdit")->setText("面板 A");
        press("addButton");
        QCOMPARE(prompts.messages.constLast().text, "已有名为“面板 A”的产品。");
        QString error;
        // Counts in the library itself, retired ones included, to prove the refused add stored
        // nothing.
        QCOMPARE(library.products(true, &error).size(), 3);

        // A copy of a retired product is in use.
        table->setCurrentIndex(table->model()->index(0, 0));
        press("copyButton");
        QCOMPARE(table->model()->rowCount(), 4);
        // The row is taken from the selection, which moves to the new copy, so the test doesn't
        // assume where the list places it.
        const int copied = table->currentIndex().row();
        QCOMPARE(cell(table, copied, ProductListModel::Name), "面板 A 副本 3");
        QCOMPARE(cell(table, copied, ProductListModel::State), "在用");
    }

    // A damaged file is moved aside and the library carried into the new one around the pages
    // that do not read, every version that reads as it was.
    void damagedFileKeepsTheLibrary()
    {
        const QString damaged = dir->filePath("damaged.sqlite");
        // One text per stored version, carrying id, version, name and lower limit, so old and new
        // file can be compared row by row.
        const QString versions = "SELECT id || ':' || version || ':' || name || ':' || below"
                                 " FROM products ORDER BY id, version";
        QStringList before;
        {
            // The block closes the archive and library before the file is overwritten underneath
            // them.
            ReadingArchive original(damaged);
            QVERIFY(original.isOn());
            ProductLibrary library(damaged);
            QList<Product> products;
            // Notes of 200 characters, 600 bytes each in UTF-8, spread the 3000 products over
            // hundreds of pages, so that losing two pages costs only a small share of the rows.
            for (int i = 0; i < 3000; ++i) {
                Product product = panel();
                product.name = QString("产品 %1").arg(i);
                product.notes = QString(200, QChar(u'注'));
                products << product;
            }
            QString error;
            QVERIFY2(library.saveAll(products, 0, &error), qPrintable(error));
            // One edited product gives a second version, which makes 3001 rows and puts both
            // versions to the test.
            Product edited = library.products(false, &error).value(0);
            edited.rule.below = 25;
            QVERIFY(library.save(edited, 1, &error));
            before = ArchiveReader(damaged).column(versions);
        }
        QCOMPARE(before.size(), 3001);
        {
            QFile file(damaged);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Dividing by the page size before multiplying puts the offset on a page boundary: for
            // 501 pages it is 250 × 4096. Two whole pages from there are overwritten with zeros,
            // and the start of the file stays intact.
            const qint64 pages = QFileInfo(damaged).size() / 4096;
            QVERIFY(file.seek(pages / 2 * 4096));
            file.write(QByteArray(2 * 4096, '\0'));
        }
        // Opening the archive is what detects the damage and carries the rows over; afterwards the
        // same path names the new file.
        ReadingArchive salvaged(damaged);
        QVERIFY2(salvaged.isOn(), qPrintable(salvaged.problem()));
        const QStringList carried = ArchiveReader(damaged).column(versions);
        // Fewer than 3001 proves the zeroed pages really cost some rows, and more than 2500 that
        // the rest was carried past them.
        QVERIFY2(carried.size() > 2500 && carried.size() < 3001,
                 qPrintable(QString::number(carried.size())));
        // Whatever was carried must match an original row exactly; a half-read or renumbered
        // version would not be found.
        for (const QString &version : carried)
            QVERIFY2(before.contains(version), qPrintable(version));
        ProductLibrary library(damaged);
        QVERIFY(library.isOpen());
    }

    // 工具(T) ▸ 产品库... shows the library of the archive's file; without an archive it says
    // why it cannot.
    void menuEntry()
    {
        {
            // Saved through a library of its own that is closed again, so the dialog can only show
            // the product by reading the file.
            ProductLibrary library(path);
            QString error;
            QVERIFY(library.save(panel(), 1000, &error));
        }
        ScriptedPrompts prompts;
        MainWindow window;
        QAction *entry = toolsEntry(window, "产品库...");
        QVERIFY(entry);
        entry->trigger();
        // The window has no archive yet, so the entry answers with a message instead of opening
        // the dialog.
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.at(0).text, "产品库保存在存档中，存档不可用时无法使用。");

        // The fixture keeps ownership and outlives the window, which is destroyed at the end of
        // the test, before cleanup resets the archive.
        window.useArchive(archive.get());
        QStringList shown;
        // Must be queued before the trigger, which blocks while the dialog is open. Should another
        // window be active, nothing is recorded and the comparison at the end fails.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<ProductLibraryDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown << dialog->windowTitle();
            auto *table = dialog->findChild<QTableView *>("productTable");
            shown << cell(table, 0, ProductListModel::Name);
            // Ends the modal dialog so that the trigger returns.
            dialog->reject();
        });
        entry->trigger();
        QCOMPARE(shown, (QStringList{"产品库", "面板 A"}));
    }

private:
    // Members are destroyed in reverse order, so the archive goes before the directory even
    // without cleanup.
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    std::unique_ptr<ReadingArchive> archive;
};

QTEST_MAIN(TestProductLibrary)
#include "tst_productlibrary.moc"
