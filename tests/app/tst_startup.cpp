/*
 * Checks what happens around program start: taking settings over from the older store, choosing
 * and applying the language, the application icon, and opening a file given at launch.
 * setApplicationIdentity() runs first because it decides which store a plain QSettings() uses. The
 * settings tests then fill the old or the current store and compare both after the call. The file
 * tests write a document or workbook into a shared temporary folder, pass its path to
 * MainWindow::openAtStart(), and look at windows, readings and prompts.
 */
#include "mainwindowprobe.h"
#include "scriptedprompts.h"

#include "app/identity.h"
#include "app/legacysettings.h"
#include "app/version.h"
#include "common/language.h"
#include "exchange/workbook.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QSerialPort>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace probe;

namespace {

// Where versions without an organisation name kept their settings.
QSettings legacyStore()
{
    // QSettings cannot be copied. Returning the temporary directly builds it in the caller's
    // variable, so this must stay a single return expression.
    return QSettings(QString(), QStringLiteral("velmora"));
}

// Two paths become recentFileList/1/file and recentFileList/2/file with a size of 2: index 0 is
// stored as 1, and endArray() writes the size. A shorter list written over a longer one leaves the
// extra entries in place, and just the size tells that they no longer count.
void writeRecentList(QSettings &settings, const QStringList &paths)
{
    settings.beginWriteArray("recentFileList");
    for (int i = 0; i < paths.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue("file", paths.at(i));
    }
    settings.endArray();
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private:
    // One folder serves the whole class, so files of one test are still there in the next. Each
    // test uses file names of its own.
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Has to come before the first QSettings(), which takes its file from the application's
        // identity.
        setApplicationIdentity();
        QVERIFY(dir.isValid());
    }

    void init()
    {
        QSettings().clear();
        // Both stores are emptied, because the carry-over depends on what the old one holds and on
        // whether the current one is in use.
        legacyStore().clear();
    }

    void legacySettingsCarriedOverOnce()
    {
        QSettings legacy = legacyStore();
        // Makes sure that the test fills the file where the older settings lie; otherwise the
        // carry-over would find nothing and fail for an unclear reason.
        QVERIFY2(legacy.fileName().endsWith("/Unknown Organization/velmora.conf"),
                 qPrintable(legacy.fileName()));
        const QStringList recent{dir.filePath("a.txt"), dir.filePath("b.txt")};
        writeRecentList(legacy, recent);
        QWidget sized;
        sized.resize(640, 480);
        const QByteArray geometry = sized.saveGeometry();
        legacy.setValue("geometry", geometry);
        // A key the program does not carry over; it has to stay behind.
        legacy.setValue("unrelated", 7);
        // Puts the values on disk before the carry-over looks for them. The same is done after the
        // later changes.
        legacy.sync();

        QVERIFY(carryOverLegacySettings());
        QSettings current;
        QVERIFY2(current.fileName().endsWith("/Velmora/velmora.conf"),
                 qPrintable(current.fileName()));
        QCOMPARE(recentListIn(current), recent);
        QCOMPARE(current.value("geometry").toByteArray(), geometry);
        QVERIFY(!current.contains("unrelated"));

        // The window of this version offers them.
        {
            MainWindow window;
            QVERIFY(entry(fileMenu(window), "&最近的文件")->isVisible());
        }

        // Once: what the old store holds later stays there, and the old store keeps its own.
        writeRecentList(legacy, {dir.filePath("c.txt")});
        legacy.sync();
        // The current store is now in use, so the second call reports false and the new entry
        // c.txt stays in the old store.
        QVERIFY(!carryOverLegacySettings());
        current.sync();
        QCOMPARE(recentListIn(current), recent);
        QCOMPARE(recentListIn(legacy), QStringList{dir.filePath("c.txt")});
    }

    void nothingToCarryOver_data()
    {
        QTest::addColumn<bool>("currentInUse");
        QTest::addColumn<bool>("legacyOfOurs");
        // The old store has a recent list worth taking, but the current one is in use and wins.
        QTest::newRow("this version already ran") << true << true;
        // The current store is empty, but the old one holds just a foreign key, which is no reason
        // to carry anything over.
        QTest::newRow("no old recent files or geometry") << false << false;
    }

    void nothingToCarryOver()
    {
        QFETCH(bool, currentInUse);
        QFETCH(bool, legacyOfOurs);
        QSettings legacy = legacyStore();
        legacy.setValue("unrelated", 7);
        if (legacyOfOurs)
            writeRecentList(legacy, {dir.filePath("old.txt")});
        legacy.sync();
        QSettings current;
        // The language key alone, without a recent list or geometry, is enough to count as use.
        if (currentInUse)
            current.setValue("language", "en");
        current.sync();
        // The keys are compared before and after the call, so that a value added by mistake shows
        // up whatever its name.
        const QStringList before = current.allKeys();

        QVERIFY(!carryOverLegacySettings());
        current.sync();
        QCOMPARE(current.allKeys(), before);
    }

    // Chinese is the default whatever the system's locale (the suite runs under en_US).
    void storedLanguage_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("language");
        QTest::newRow("nothing stored") << QVariant() << "zh_CN";
        QTest::newRow("English") << QVariant("en") << "en";
        QTest::newRow("Chinese") << QVariant("zh_CN") << "zh_CN";
        QTest::newRow("a language the program lacks") << QVariant("fr") << "zh_CN";
        // A list that contains valid codes is still not a single text, so the default applies.
        QTest::newRow("not text") << QVariant(QStringList{"en", "zh_CN"}) << "zh_CN";
    }

    void storedLanguage()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, language);
        // On a Chinese system the default would equal the system's language, and the test could
        // not tell whether the locale had been followed.
        QVERIFY2(QLocale::system().language() != QLocale::Chinese,
                 "run this suite under a non-Chinese locale, as CTest does");
        if (stored.isValid())
            QSettings().setValue("language", stored);
        QCOMPARE(uilanguage::stored(), language);
    }

    // Qt's own texts (box buttons, file dialogs, serial port errors), the default locale and
    // the program's catalogue follow the language; nothing is stored by it.
    void languageInEffect_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("lookIn");
        QTest::addColumn<QString>("noError");
        QTest::addColumn<QString>("locale");
        QTest::newRow("Chinese") << "zh_CN"
                                 << "取消"
                                 << "查找范围："
                                 << "没有错误发生"
                                 << "zh_CN";
        QTest::newRow("English") << "en"
                                 << "Cancel"
                                 << "Look in:"
                                 << "No error"
                                 << "en_US";
    }

    void languageInEffect()
    {
        QFETCH(QString, language);
        QFETCH(QString, cancel);
        QFETCH(QString, lookIn);
        QFETCH(QString, noError);
        QFETCH(QString, locale);
        {
            // The translations last as long as this object. The block ends its life, so the button
            // made afterwards must read "Cancel" again in both rows.
            const UiTranslations translations(language);
            QDialogButtonBox box(QDialogButtonBox::Cancel);
            QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), cancel);
            QFileDialog dialog;
            // A native dialog brings its own texts from the platform; Qt's own dialog takes them
            // from the loaded translations.
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            QCOMPARE(dialog.labelText(QFileDialog::LookIn), lookIn);
            QSerialPort port;
            // A new port has no error text set yet. clearError() sets the one for "no error",
            // translated at that moment, so it must come after the translations are loaded.
            port.clearError();
            QCOMPARE(port.errorString(), noError);
            QCOMPARE(QLocale().name(), locale);
            QVERIFY2(
                translations.files().contains(QStringLiteral(":/i18n/velmora_%1.qm").arg(language)),
                qPrintable(translations.files().join(' ')));
            // init() emptied the store, so the default is still reported, even in the English row:
            // applying a language does not store it.
            QCOMPARE(uilanguage::stored(), QString("zh_CN"));
        }
        QDialogButtonBox untranslated(QDialogButtonBox::Cancel);
        QCOMPARE(untranslated.button(QDialogButtonBox::Cancel)->text(), QString("Cancel"));
        // The default locale belongs to the whole process; setting it back to C keeps this test
        // from influencing later ones.
        QLocale::setDefault(QLocale::c());
    }

    void applicationIconHasEverySize()
    {
        const QIcon icon = applicationIcon();
        QList<int> sizes;
        for (const QSize &size : icon.availableSizes())
            sizes << size.width();
        // Sorted first, so the comparison does not depend on the order in which the icon lists its
        // sizes.
        std::sort(sizes.begin(), sizes.end());
        QCOMPARE(sizes, (QList<int>{16, 22, 24, 32, 48, 64, 128, 256}));
        const QImage small = icon.pixmap(16, 16).toImage();
        // A listed size might still be blank. An opaque or half-opaque pixel in the middle shows
        // that something is drawn.
        QVERIFY(small.pixelColor(8, 8).alpha() > 0);
    }

    void documentOpensAtStart()
    {
        const QString path = dir.filePath("start.txt");
        {
            ScriptedPrompts prompts;
            MainWindow author;
            author.show();
            MdiChild *child = author.measurementArea().activeWindow();
            child->session().file(
                IncomingReading{"2024/05/17 09:03:07", "60°", 25, 862, ReadingSource::Instrument});
            // Written by a window of its own, which is gone before the next one is built, so the
            // reading can reach the second window only through the file.
            QVERIFY(author.findChild<DocumentController *>()->store(child, path));
        }

        ScriptedPrompts prompts;
        MainWindow window;
        window.show();
        window.openAtStart(path);
        QVERIFY(prompts.messages.isEmpty());
        // The window from the start stays, and the document opens in a second one that becomes
        // active.
        QCOMPARE(subWindows(window).size(), 2);
        QCOMPARE(window.measurementArea().activeWindow()->session().filePath(),
                 QFileInfo(path).canonicalFilePath());
        QCOMPARE(
            window.measurementArea().activeWindow()->session().readings().standardRows().size(), 1);
    }

    void workbookImportedAtStart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("xlsx") << "readings.xlsx";
        // The extension has to be recognised in capitals too, or the workbook would be taken for a
        // document.
        QTest::newRow("XLSX") << "READINGS.XLSX";
    }

    void workbookImportedAtStart()
    {
        QFETCH(QString, name);
        Workbook book;
        const QStringList header{"名称", "测量时间", "测量角度", "温度", "光泽度"};
        // Workbook cells are numbered from 1: header column 0 goes to cell (1, 1), and the data
        // below starts in row 2, so rows[1] lands in row 3.
        for (int column = 0; column < header.size(); ++column)
            book.write(1, column + 1, header.at(column));
        const QVariantList rows[] = {{"VG-60", "2024/05/17 09:03:07", "60°", 25, 862},
                                     {"VG-60", "2024/05/17 09:04:10", "60°", 25, 853}};
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < rows[row].size(); ++column)
                book.write(row + 2, column + 1, rows[row].at(column));
        }
        const QString path = dir.filePath(name);
        QVERIFY(book.saveAs(path));

        ScriptedPrompts prompts;
        MainWindow window;
        window.show();
        // Taken before the import, because the readings must arrive in this existing window;
        // unlike a document, a workbook opens no new one.
        MdiChild *child = window.measurementArea().activeWindow();

        window.openAtStart(path);
        // The path is already known, so no file may be asked for.
        QVERIFY(prompts.files.isEmpty());
        QVERIFY(prompts.messages.isEmpty());
        QCOMPARE(subWindows(window).size(), 1);
        const QList<Reading> &imported = child->session().readings().standardRows();
        QCOMPARE(imported.size(), 2);
        QCOMPARE(imported.at(0).gloss(), 862);
        QCOMPARE(imported.at(1).gloss(), 853);
        QCOMPARE(imported.at(1).source(), ReadingSource::Import);

        // The window's own import still asks the user for its file.
        emit child->importRequested();
        QCOMPARE(prompts.files.size(), 1);
    }

    void unreadableWorkbookAtStart()
    {
        const QString path = dir.filePath("broken.xlsx");
        QFile broken(path);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a workbook");
        broken.close();

        ScriptedPrompts prompts;
        MainWindow window;
        // The main window is not shown here, so the child is taken from the list of windows and
        // does not depend on one being active.
        MdiChild *child = window.measurementArea().windows().first();
        QSignalSpy records(&child->session(), &MeasurementSession::readingFiled);
        window.openAtStart(path);
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.first().title, QString("导入失败"));
        // The message shows the path with the platform's own separators, so the expected text is
        // converted the same way.
        QVERIFY2(prompts.messages.first().text.contains(QDir::toNativeSeparators(path)),
                 qPrintable(prompts.messages.first().text));
        // A workbook that cannot be read must not leave a reading behind.
        QCOMPARE(records.size(), 0);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
