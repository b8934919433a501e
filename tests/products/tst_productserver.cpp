// The product library on the lab server, shared by every station: made on its first use, every
// station's changes numbered on the server and seen by the others, the station's file keeping
// the last copy for when the server is away, and a name another station took meanwhile
// refused there.
#include "../archive/archivefixture.h"
#include "app/mainwindow.h"
#include "archive/readingarchive.h"
#include "pgcluster.h"
#include "measure/mdichild.h"
#include "measure/measurementarea.h"
#include "products/productlibrary.h"
#include "products/productlibrarydialog.h"
#include "products/productlistmodel.h"
#include "products/productscontroller.h"
#include "products/serverproductlibrary.h"
#include "scriptedprompts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// An upper bound, in milliseconds, for each wait on the server. The QTRY checks and qWaitFor
// return as soon as their condition holds, so the full 15 seconds pass only when an answer fails
// to come.
constexpr int AnswerMs = 15000;

// A station: its own archive file and the library in it.
struct Station
{
    explicit Station(const QString &path) : archive(path), library(path) {}
    // Declared before the library, so it is built first and destroyed last. Both are given the
    // same path and so share one file.
    ReadingArchive archive;
    ProductLibrary library;
};

QString noticeOf(const ProductLibraryDialog &dialog)
{
    return dialog.findChild<QLabel *>("serverNotice")->text();
}

// Reads the rows through the table's own model, in the order shown, as name and version: "面板 A
// v1". Comparing the whole list also catches rows that should not be there.
QStringList listed(const ProductLibraryDialog &dialog)
{
    QStringList rows;
    const QAbstractItemModel *model = dialog.findChild<QTableView *>("productTable")->model();
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, ProductListModel::Name).data().toString() + " v" +
                    model->index(row, ProductListModel::Version).data().toString();
    return rows;
}

// Types the band as a user would, in GU: "2" is stored as 20, in tenths. A disabled button ignores
// click(), so callers first wait for answered(). The save finishes after this returns, so they
// then wait for its result.
void addProduct(ProductLibraryDialog &dialog, const QString &name, const QString &band)
{
    dialog.findChild<QLineEdit *>("nameEdit")->setText(name);
    dialog.findChild<QLineEdit *>("belowEdit")->setText(band);
    dialog.findChild<QPushButton *>("addButton")->click();
}

// True once the notice is no longer the querying text, which a failed query brings about as well
// as a successful one. The text must match the dialog's own exactly, or this is true from the
// start and the waits end at once.
bool answered(const ProductLibraryDialog &dialog)
{
    return noticeOf(dialog) != "正在查询服务器...";
}

} // namespace

// The slots run in the order declared and share one cluster. sharedByStations() creates the
// "products" database and leaves 面板 A at version 2 and 饰条 at version 1 in it, which
// menuEntryAsksTheServer() expects to find. windowsChooseFromTheServer() has a database of its
// own, and serverAway() connects to neither.
class TestProductServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // A failure here in initTestCase() makes QTest skip the slots, none of which could get its
        // settings without the cluster.
        QVERIFY2(cluster.isValid(), qPrintable(cluster.errorString()));
    }

    // Station one adds a product, station two changes it, and then both try to take the same name.
    // Each dialog has a scope of its own, so the next one starts from what is on the server and in
    // the files, with nothing carried over in memory.
    void sharedByStations()
    {
        QVERIFY2(cluster.createDatabase("products"), qPrintable(cluster.errorString()));
        const ServerSettings settings = cluster.settings("products");
        ScriptedPrompts prompts;
        Station one(dir.filePath("one.sqlite"));
        Station two(dir.filePath("two.sqlite"));
        QString error;
        // What a station had before it chose the server is not the server's: the copy replaces
        // it.
        Product own;
        own.name = "本机产品";
        QVERIFY(two.library.save(own, 0, &error));

        {
            ProductLibraryDialog dialog(one.library);
            dialog.offerServer(new ServerProductLibrary(settings, &dialog));
            // Checked before the event loop runs again, so the answer cannot have been handled
            // yet: nothing may be added until the server's list is known.
            QVERIFY(!dialog.findChild<QPushButton *>("addButton")->isEnabled());
            QTRY_VERIFY_WITH_TIMEOUT(answered(dialog), AnswerMs);
            QCOMPARE(noticeOf(dialog), "服务器产品库，所有工位共用。");
            QVERIFY(dialog.findChild<QPushButton *>("addButton")->isEnabled());
            addProduct(dialog, "面板 A", "2");
            QTRY_COMPARE_WITH_TIMEOUT(listed(dialog), QStringList{"面板 A v1"}, AnswerMs);
        }
        ServerReader server(cluster, "products");
        QCOMPARE(server.value("SELECT version FROM product_schema"), "1");
        QCOMPARE(server.column("SELECT name || ':' || version || ':' || below FROM products"),
                 QStringList{"面板 A:1:20"});

        {
            ProductLibraryDialog dialog(two.library);
            dialog.offerServer(new ServerProductLibrary(settings, &dialog));
            QTRY_VERIFY_WITH_TIMEOUT(answered(dialog), AnswerMs);
            // An exact list: 本机产品, saved in this station's file above, must be gone.
            QCOMPARE(listed(dialog), QStringList{"面板 A v1"});
            auto *table = dialog.findChild<QTableView *>("productTable");
            // The row is made current before the band is changed, so that saving makes a new
            // version of 面板 A and not a second product.
            table->setCurrentIndex(table->model()->index(0, 0));
            dialog.findChild<QLineEdit *>("belowEdit")->setText("3");
            dialog.findChild<QPushButton *>("saveButton")->click();
            QTRY_COMPARE_WITH_TIMEOUT(listed(dialog), QStringList{"面板 A v2"}, AnswerMs);
        }
        // A change adds a row and leaves the old one: 2 GU stays as 1:20 beside the new 2:30. The
        // brackets around the list keep the macro from splitting it at its comma.
        QCOMPARE(server.column("SELECT version || ':' || below FROM products ORDER BY version"),
                 (QStringList{"1:20", "2:30"}));
        // The second station's file holds the server's copy, old versions included.
        QCOMPARE(two.library.products(true, &error).size(), 1);
        // Product 1 at version 1 still has its band of 20, though the current version has 30.
        QCOMPARE(two.library.version(1, 1, &error)->rule.below, 20);
        QVERIFY(prompts.messages.isEmpty());

        // The first station's dialog listed the library before the second took a name.
        ProductLibraryDialog stale(one.library);
        stale.offerServer(new ServerProductLibrary(settings, &stale));
        // Waiting here fixes what this dialog knows: 面板 A alone. The clash over 饰条 below is then
        // one its own list cannot show.
        QTRY_VERIFY_WITH_TIMEOUT(answered(stale), AnswerMs);
        {
            ProductLibraryDialog other(two.library);
            other.offerServer(new ServerProductLibrary(settings, &other));
            QTRY_VERIFY_WITH_TIMEOUT(answered(other), AnswerMs);
            addProduct(other, "饰条", "1");
            QTRY_COMPARE_WITH_TIMEOUT(listed(other).size(), 2, AnswerMs);
        }
        addProduct(stale, "饰条", "5");
        // No message had been given up to the check above, so the first one here is the refusal.
        QTRY_COMPARE_WITH_TIMEOUT(prompts.messages.size(), 1, AnswerMs);
        QCOMPARE(prompts.messages.at(0).text, "无法保存产品：已有名为“饰条”的产品。");
        // The refused product with its 5 GU band left no second row behind.
        QCOMPARE(server.value("SELECT count(*) FROM products WHERE name = '饰条'"), "1");
    }

    // With the server chosen in 存档设置, 工具(T) ▸ 产品库... shows the server's library.
    void menuEntryAsksTheServer()
    {
        ServerSettings settings = cluster.settings("products");
        settings.useServer = true;
        settings.store();
        ScriptedPrompts prompts;
        Station station(dir.filePath("menu.sqlite"));
        MainWindow window;
        window.useArchive(&station.archive);
        QAction *entry = nullptr;
        for (QAction *menu : window.menuBar()->actions()) {
            if (menu->text() == "工具(&T)") {
                for (QAction *item : menu->menu()->actions()) {
                    if (item->text() == "产品库...")
                        entry = item;
                }
            }
        }
        QVERIFY(entry);
        QStringList shown;
        // Set before the trigger, because trigger() does not return while the modal dialog is
        // open. The timer fires in the dialog's event loop, reads it there and closes it.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<ProductLibraryDialog *>(QApplication::activeModalWidget());
            // With no dialog open, the list stays empty and the comparison at the end fails.
            if (!dialog)
                return;
            if (QTest::qWaitFor([&] { return answered(*dialog); }, AnswerMs))
                shown << noticeOf(*dialog) << listed(*dialog);
            // Reached whether or not the server answered, since an open dialog would hold
            // trigger() for good.
            dialog->reject();
        });
        entry->trigger();
        // Back to the default settings before the comparison, which leaves the slot when it fails
        // and would pass the chosen server on to the next one.
        ServerSettings().store();
        QCOMPARE(shown, (QStringList{"服务器产品库，所有工位共用。", "面板 A v2", "饰条 v1"}));
    }

    // A measurement window chooses among the server's products, and its station's file keeps
    // them for when the server is away.
    void windowsChooseFromTheServer()
    {
        QVERIFY2(cluster.createDatabase("windows"), qPrintable(cluster.errorString()));
        ServerSettings settings = cluster.settings("windows");
        settings.useServer = true;
        settings.store();
        ServerProductLibrary server(settings);
        Product shared;
        shared.name = "共用产品";
        shared.rule.below = shared.rule.above = 5;
        Product retired;
        retired.name = "已停用";
        retired.retired = true;
        bool saved = false;
        // The answer comes later through the callback, which writes to a local variable, so the
        // slot waits for it. A failed QVERIFY2 in the lambda leaves only the lambda: saved then
        // stays false and the wait fails.
        server.save({shared, retired}, 0, this,
                    [&](const std::optional<QList<Product>> &products, const QList<Product> &,
                        const QString &error) {
                        QVERIFY2(products, qPrintable(error));
                        saved = true;
                    });
        QTRY_VERIFY_WITH_TIMEOUT(saved, AnswerMs);

        ScriptedPrompts prompts;
        Station station(dir.filePath("window.sqlite"));
        MeasurementArea area;
        ProductsController controller(area);
        MdiChild *window = area.addWindow(true);
        // The window is already open at this point, so the list has to reach existing windows too.
        controller.useArchive(&station.archive);
        auto *selector = window->findChild<QComboBox *>("productBox");
        // Two entries: the one for no product and 共用产品. The retired product is not offered.
        QTRY_COMPARE_WITH_TIMEOUT(selector->count(), 2, AnswerMs);
        ServerSettings().store();
        QCOMPARE(selector->itemText(1), "共用产品");
        // The area is never shown, so isVisible() would be false whatever the note's state.
        // isVisibleTo() tells whether it would show along with the window.
        QVERIFY(!window->findChild<QLabel *>("libraryNote")->isVisibleTo(window));
        QString error;
        // Asked for with retired products included, the file holds both, although the selector
        // offers one.
        QCOMPARE(station.library.products(true, &error).size(), 2);
        selector->setCurrentIndex(1);
        QCOMPARE(window->session().plan()->productName, "共用产品");
        QCOMPARE(window->session().plan()->rule.below, 5);
        // The area belongs to whoever shows it; here nobody does.
        delete area.area();
    }

    // A server that is not there: the last copy, said so, and nothing to change.
    void serverAway()
    {
        ScriptedPrompts prompts;
        Station station(dir.filePath("away.sqlite"));
        QString error;
        // The copy keeps the id and version it is given, so version 3 must appear in the list
        // without versions 1 and 2 in the file.
        QVERIFY(station.library.replaceAll({[] {
                                               Product copy;
                                               copy.id = 7;
                                               copy.version = 3;
                                               copy.name = "上次副本";
                                               return copy;
                                           }()},
                                           &error));
        ServerSettings settings = cluster.settings("products");
        settings.host = "127.0.0.1";
        // Nothing is expected to listen on this port of the local machine, so the connection
        // fails.
        settings.port = 1;
        ProductLibraryDialog dialog(station.library);
        dialog.offerServer(new ServerProductLibrary(settings, &dialog));
        QTRY_VERIFY_WITH_TIMEOUT(answered(dialog), AnswerMs);
        // Only the start and the end are compared, as the reason between the brackets depends on
        // the failure.
        QVERIFY2(noticeOf(dialog).startsWith("服务器产品库不可用（"), qPrintable(noticeOf(dialog)));
        QVERIFY(noticeOf(dialog).endsWith("）：显示本机保存的上次副本，不能修改。"));
        QCOMPARE(listed(dialog), QStringList{"上次副本 v3"});
        for (const char *name :
             {"addButton", "saveButton", "copyButton", "retireButton", "importButton"})
            QVERIFY2(!dialog.findChild<QPushButton *>(name)->isEnabled(), name);
        // Exporting only reads the library, so the last copy is enough for it.
        QVERIFY(dialog.findChild<QPushButton *>("exportButton")->isEnabled());
    }

private:
    // One cluster for the whole class, which is what lets a later slot see an earlier one's
    // products.
    PgCluster cluster;
    QTemporaryDir dir;
};

QTEST_MAIN(TestProductServer)
#include "tst_productserver.moc"
