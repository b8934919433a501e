/*
 * Checks what the main window keeps in QSettings between runs: the list of recently opened files
 * and the window geometry. The recent-file tests open real documents through
 * DocumentController::openPath(), then compare the stored list with the visible menu actions. The
 * damaged-store rows instead write the settings by hand before a MainWindow is built, so the
 * window has to cope with what it finds. The geometry tests close one window and read the result
 * back from the store or from a second window. The tests share one settings store, which init()
 * empties before each test function and data row.
 */
#include "exchange/documentformat.h"
#include "mainwindowprobe.h"
#include "scriptedprompts.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRect>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace probe;

// Writes a damaged store for the paths of a folder and returns the valid entries it holds.
using StoreWriter = std::function<QStringList(const QString &folder)>;
// QFETCH takes column values out of a QVariant, so the function type has to be known to Qt's
// meta-type system before it can be a test column.
Q_DECLARE_METATYPE(StoreWriter)

namespace {

// A sub-window that will not close, as a window with unsaved work might.
class StubbornWidget : public QWidget
{
protected:
    // QMdiSubWindow asks its inner widget to close first and ignores its own close event when that
    // is refused, so this one line keeps the whole sub-window open.
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

// Joins text and data of the visible actions, so that one comparison covers numbering, file name,
// full path and order. Hidden actions are skipped.
QStringList shownRecentEntries(MainWindow &window)
{
    QStringList shown;
    for (QAction *action : showMenu(recentMenu(window))) {
        if (action->isVisible())
            shown << action->text() + " -> " + action->data().toString();
    }
    return shown;
}

// Remembers paths the way a user does: by opening them. Each is a readable document, and the
// windows are closed again so that the next opening of a path reads it anew.
void openDocuments(MainWindow &window, const QStringList &paths)
{
    // A path may occur twice: {a, b, a} creates two files, and the third round finds a.txt already
    // there and opens it again.
    for (const QString &path : paths) {
        if (!QFile::exists(path)) {
            DocumentContent empty;
            empty.standard.columns = StandardColumnCount;
            empty.sample.columns = SampleColumnCount;
            // The file object lives only in this block. Its destructor flushes and closes it
            // before openPath() reads the same path.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(encodeDocument(empty).toUtf8()) > 0);
        }
        QVERIFY(window.findChild<DocumentController *>()->openPath(path));
        area(window)->closeAllSubWindows();
        settle();
    }
}

// Gives what shownRecentEntries() yields for one entry: number 1 and "/tmp/x/kept.txt" become "&1
// kept.txt -> /tmp/x/kept.txt". Name and path go into one arg() call, which fills both places at
// once, so a "%3" inside a file name is not taken for a placeholder.
QString recentText(int number, const QString &path)
{
    return QString("&%1 %2 -> %3").arg(number).arg(QFileInfo(path).fileName(), path);
}

// Reads the time from the file on disk, which tells whether the store was written at all, even if
// the values in it stayed the same.
QDateTime settingsFileTime()
{
    return QFileInfo(QSettings().fileName()).lastModified();
}

} // namespace

class TestRecent : public QObject
{
    Q_OBJECT

private slots:
    // Test mode redirects the standard locations, and on XDG platforms QSettings follows them. It
    // has to be on before init() clears the store, or the user's own settings would be emptied.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QSettings().clear(); }

    void rememberedPathsMoveToTheFront()
    {
        QTemporaryDir dir;
        ScriptedPrompts prompts;
        MainWindow window;
        QAction *recentEntry = entry(fileMenu(window), "&最近的文件");
        QVERIFY(!recentEntry->isVisible());
        // The action right after the submenu's entry has to be hidden with it while the list is
        // empty.
        QVERIFY(!fileMenu(window)
                     ->actions()
                     .at(fileMenu(window)->actions().indexOf(recentEntry) + 1)
                     ->isVisible());
        QVERIFY(shownRecentEntries(window).isEmpty());

        const QString a = dir.filePath("a.txt");
        const QString b = dir.filePath("b.txt");
        // After a and b the list is b, a. Opening a again moves it to the front without a second
        // copy, giving a, b.
        openDocuments(window, {a, b, a});
        QCOMPARE(storedRecentList(), (QStringList{a, b}));
        QCOMPARE(shownRecentEntries(window), (QStringList{"&1 a.txt -> " + a, "&2 b.txt -> " + b}));
        QVERIFY(recentEntry->isVisible());

        // Another spelling of the same file is another entry.
        const QString other = dir.path() + "/./a.txt";
        openDocuments(window, {other});
        QCOMPARE(storedRecentList(), (QStringList{other, a, b}));

        // The next start shows the submenu from the beginning.
        MainWindow next;
        QVERIFY(entry(fileMenu(next), "&最近的文件")->isVisible());
    }

    void sevenStoredFiveShown()
    {
        QTemporaryDir dir;
        ScriptedPrompts prompts;
        MainWindow window;
        // Prepending puts the newest first: file7.txt at index 0, file1.txt at index 6. That is
        // the order the store should end up in.
        QStringList paths;
        for (int i = 1; i <= 7; ++i)
            paths.prepend(dir.filePath(QString("file%1.txt").arg(i)));
        // Opened oldest first, from file1.txt to file7.txt, because the last path opened goes to
        // the front.
        QStringList opened = paths;
        std::reverse(opened.begin(), opened.end());
        openDocuments(window, opened);

        QCOMPARE(storedRecentList(), paths);
        QSettings settings;
        QCOMPARE(settings.value("recentFileList/size").toInt(), 7);
        QStringList expected;
        // paths.at(0) is file7.txt, so the rows run from "&1 file7.txt" to "&5 file3.txt";
        // file2.txt and file1.txt are stored but not shown.
        for (int i = 0; i < 5; ++i)
            expected << QString("&%1 file%2.txt -> %3").arg(i + 1).arg(7 - i).arg(paths.at(i));
        QCOMPARE(shownRecentEntries(window), expected);
    }

    void samePathFirstWritesNothing()
    {
        QTemporaryDir dir;
        ScriptedPrompts prompts;
        MainWindow window;
        const QString a = dir.filePath("a.txt");
        const QString b = dir.filePath("b.txt");
        openDocuments(window, {b, a});

        // Date the file back: any rewrite would give it the present time.
        const QDateTime past = QDateTime::currentDateTimeUtc().addYears(-10);
        {
            QFile file(QSettings().fileName());
            // setFileTime() needs an open file, and ReadWrite does not truncate, so the stored
            // list survives the change of date.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(past, QFileDevice::FileModificationTime));
        }
        // Reads the date back before relying on it: a file system that rounded it would make the
        // next comparison fail for the wrong reason.
        QCOMPARE(settingsFileTime(), past);

        // a.txt is already at the front, so the list would not change and the old date has to
        // stay.
        openDocuments(window, {a});
        QCOMPARE(settingsFileTime(), past);
        QCOMPARE(storedRecentList(), (QStringList{a, b}));

        // The counterpart: b.txt moves from second place to first, which must be written. It also
        // shows that the date does react to a write.
        openDocuments(window, {b});
        QVERIFY(settingsFileTime() != past);
        QCOMPARE(storedRecentList(), (QStringList{b, a}));
    }

    void recentEntryOpensItsFile()
    {
        QTemporaryDir dir;
        ScriptedPrompts prompts;
        MainWindow window;
        window.show();
        const QString path = dir.filePath("kept.txt");
        // The answer has to be in place before the action is triggered, since the file prompt
        // comes up during trigger().
        prompts.answerFile(path);
        entry(fileMenu(window), "&另存为...")->trigger();
        // With no window left, the single one counted further down must come from the recent
        // entry.
        entry(windowMenu(window), "关闭所有")->trigger();
        settle();

        const QList<QAction *> recent = showMenu(recentMenu(window));
        // The entry is compared with the canonical path, so the test also holds where the
        // temporary folder is reached through a symbolic link.
        QCOMPARE(recent.first()->data().toString(), QFileInfo(path).canonicalFilePath());
        recent.first()->trigger();
        QCOMPARE(subWindows(window).size(), 1);
        QCOMPARE(window.measurementArea().activeWindow()->session().displayName(),
                 QString("kept.txt"));
        QCOMPARE(window.statusBar()->currentMessage(), QString("文件已打开"));
        QVERIFY(prompts.messages.isEmpty());
    }

    void failedOpensAreNotRemembered()
    {
        QTemporaryDir dir;
        ScriptedPrompts prompts;
        MainWindow window;
        const QString kept = dir.filePath("kept.txt");
        openDocuments(window, {kept});
        const QString missing = dir.filePath("missing.txt");
        const QString foreign = dir.filePath("foreign.txt");
        // Unlike missing.txt, this file exists and can be read, but its content is not a document.
        // The two failures so cover a path that cannot be opened and a text that cannot be
        // decoded.
        QFile file(foreign);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("name,gloss\n") > 0);
        // The object stays in scope while openPath() reads the file, so it is closed by hand to
        // get the bytes onto the disk.
        file.close();

        QVERIFY(!window.findChild<DocumentController *>()->openPath(missing));
        QVERIFY(!window.findChild<DocumentController *>()->openPath(foreign));
        settle();
        // One message for each of the two failed opens.
        QCOMPARE(prompts.messages.size(), 2);
        QCOMPARE(storedRecentList(), QStringList{kept});
        QCOMPARE(shownRecentEntries(window), QStringList{recentText(1, kept)});
    }

    // The program starts whatever the store holds, and the menu shows what is valid in it.
    void damagedStore_data()
    {
        // A row carries a function instead of finished data, for two reasons: the paths depend on
        // a folder that damagedStore() creates, and init() would clear anything written while the
        // rows are being collected.
        QTest::addColumn<StoreWriter>("write");
        // Replaces the settings file byte by byte, past QSettings, which would write a consistent
        // array with a correct size.
        const auto raw = [](const QByteArray &bytes) {
            QFile file(QSettings().fileName());
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
        };
        // Mimics the INI form of a QSettings array: a size key, then entries numbered from 1 with
        // a backslash between index and key. Two entries are written whatever the size claims.
        const auto group = [](const QString &a, const QString &b, const QByteArray &size) {
            return "[recentFileList]\nsize=" + size + "\n1\\file=" + a.toUtf8() +
                   "\n2\\file=" + b.toUtf8() + "\n";
        };
        QTest::newRow("huge count") << StoreWriter([=](const QString &folder) {
            const QString a = folder + "/a.txt";
            const QString b = folder + "/b.txt";
            // The size claims two billion entries where two exist. Both must still be found, and
            // the start must not depend on walking through the claimed count.
            raw(group(a, b, "2000000000"));
            return QStringList{a, b};
        });
        QTest::newRow("negative count") << StoreWriter([=](const QString &folder) {
            raw(group(folder + "/a.txt", folder + "/b.txt", "-5"));
            return QStringList();
        });
        QTest::newRow("count not a number") << StoreWriter([=](const QString &folder) {
            raw(group(folder + "/a.txt", folder + "/b.txt", "many"));
            return QStringList();
        });
        QTest::newRow("entries of the wrong type") << StoreWriter([](const QString &folder) {
            const QString a = folder + "/a.txt";
            const QString b = folder + "/b.txt";
            // Of these eleven places only a and b count, and a only once although it occurs twice.
            // The byte array looks like an absolute path but has the wrong type; the others are an
            // empty string, a relative path, a path with a NUL character, values that are no
            // strings, and a gap.
            const QVariantList values{QStringList{"x", "y"},
                                      QByteArray("/bytes.txt"),
                                      QRect(1, 2, 3, 4),
                                      42,
                                      QString(),
                                      a,
                                      QString("relative/notes.txt"),
                                      a,
                                      QString(folder + "/nul" + QChar(0) + ".txt"),
                                      QVariant(),
                                      b};
            QSettings settings;
            settings.beginWriteArray("recentFileList");
            for (int i = 0; i < values.size(); ++i) {
                settings.setArrayIndex(i);
                // An invalid value makes the gap: that index gets some other key, so the array has
                // a numbered entry without "file".
                if (values[i].isValid())
                    settings.setValue("file", values[i]);
                else
                    settings.setValue("other", "no file here");
            }
            settings.endArray();
            return QStringList{a, b};
        });
        QTest::newRow("binary junk") << StoreWriter([=](const QString &folder) {
            const QString a = folder + "/a.txt";
            const QString b = folder + "/b.txt";
            QByteArray junk = group(a, b, "2");
            // The fixed seed gives the same noise on each run, so a failure can be repeated. The
            // noise follows a valid group, whose two entries must survive.
            QRandomGenerator noise(7);
            for (int i = 0; i < 4096; ++i)
                junk.append(char(noise.bounded(256)));
            raw(junk);
            return QStringList{a, b};
        });
        // Sixty entries are written and the first fifty expected, file0.txt to file49.txt.
        QTest::newRow("more entries than are kept") << StoreWriter([](const QString &folder) {
            QStringList paths;
            QSettings settings;
            settings.beginWriteArray("recentFileList");
            for (int i = 0; i < 60; ++i) {
                paths << QString("%1/file%2.txt").arg(folder).arg(i);
                settings.setArrayIndex(i);
                settings.setValue("file", paths.last());
            }
            settings.endArray();
            return paths.mid(0, 50);
        });
    }

    void damagedStore()
    {
        QFETCH(StoreWriter, write);
        QTemporaryDir dir;
        const QStringList valid = write(dir.path());
        // A failed check inside the writer returns from the writer alone. Without this line the
        // test would go on with a store that was not written as intended.
        QVERIFY(!QTest::currentTestFailed());

        ScriptedPrompts prompts;
        MainWindow window;
        QCOMPARE(entry(fileMenu(window), "&最近的文件")->isVisible(), !valid.isEmpty());
        QStringList expected;
        for (int i = 0; i < qMin<qsizetype>(valid.size(), 5); ++i)
            expected << recentText(i + 1, valid[i]);
        QCOMPARE(shownRecentEntries(window), expected);

        // The next remembered file rewrites the list clean.
        const QString opened = dir.filePath("opened.txt");
        openDocuments(window, {opened});
        // The new path goes in front of the valid ones and the list is cut at 50. With 50 valid
        // entries that makes 51, and the last one, file49.txt, drops out.
        QStringList kept = QStringList{opened} + valid;
        kept = kept.mid(0, 50);
        QSettings settings;
        settings.beginGroup("recentFileList");
        QCOMPARE(settings.value("size").toInt(), kept.size());
        // Counts the numbered groups really present. Comparing the size key alone would miss old
        // entries left behind it, such as numbers 51 to 60 of the longest row.
        QCOMPARE(settings.childGroups().size(), kept.size());
        settings.endGroup();
        QCOMPARE(storedRecentList(), kept);
    }

    void firstRunSize_data()
    {
        QTest::addColumn<QVariant>("geometry");
        // An invalid QVariant means that nothing is stored; the test writes the key only for a
        // valid one. The three rows expect the same default size.
        QTest::newRow("empty store") << QVariant();
        QTest::newRow("damaged geometry block") << QVariant(QByteArray("\x01\xd9\xd0\xcbjunk"));
        QTest::newRow("geometry of the wrong type") << QVariant(QString("800x600"));
    }

    void firstRunSize()
    {
        QFETCH(QVariant, geometry);
        if (geometry.isValid())
            QSettings().setValue("geometry", geometry);
        MainWindow window;
        const QRect available = window.screen()->availableGeometry();
        const int w = available.width();
        const int h = available.height();
        // The position is the frame's, the size the window's own.
        const QPoint position((w - w / 3) / 2, (h - h / 2) / 2);
        // With 1920x1080 available the size is 640x540 and the position (640, 270), which centres
        // the window.
        const QSize size(w / 3, h / 2);
        QVERIFY(window.windowState() & Qt::WindowMaximized);
        // The window starts maximized, so its ordinary size is visible here only through
        // normalGeometry(); showNormal() below then makes it real.
        QCOMPARE(window.normalGeometry().size(), size);
        window.show();
        QVERIFY(window.isMaximized());
        window.showNormal();
        QCOMPARE(window.pos(), position);
        QCOMPARE(window.size(), size);
    }

    void geometryRestoredOnNextStart_data()
    {
        QTest::addColumn<bool>("maximized");
        QTest::newRow("normal") << false;
        QTest::newRow("maximized") << true;
    }

    void geometryRestoredOnNextStart()
    {
        QFETCH(bool, maximized);
        const QRect placed(40, 50, 420, 330);
        {
            MainWindow window;
            window.show();
            // The window starts maximized and has to leave that state before it is given its
            // rectangle.
            window.showNormal();
            window.setGeometry(placed);
            if (maximized)
                window.showMaximized();
            // Geometry is written on closing, not while the window is moved or resized.
            QVERIFY(!QSettings().contains("geometry"));
            QVERIFY(window.close());
        }
        QVERIFY(QSettings().contains("geometry"));

        MainWindow window;
        QCOMPARE(bool(window.windowState() & Qt::WindowMaximized), maximized);
        window.show();
        // Leaving the maximized state must bring back the rectangle set before, so the stored
        // block has to hold the normal geometry as well as the state.
        window.showNormal();
        QCOMPARE(window.geometry(), placed);
    }

    void closeClosesEveryWindowFirst()
    {
        MainWindow window;
        window.show();
        newWindow(window);
        newWindow(window);
        // One window from the start and two opened here.
        QCOMPARE(subWindows(window).size(), 3);

        QVERIFY(window.close());
        settle();
        QVERIFY(subWindows(window).isEmpty());
        QVERIFY(QSettings().contains("geometry"));
    }

    void refusedCloseKeepsWindowAndGeometry()
    {
        MainWindow window;
        window.show();
        QMdiSubWindow *stubborn = area(window)->addSubWindow(new StubbornWidget);
        stubborn->show();
        area(window)->setActiveSubWindow(stubborn);

        QVERIFY(!window.close());
        settle();
        // The window from the start did close; the stubborn one alone is left and stops the main
        // window from closing.
        QCOMPARE(subWindows(window), QList<QMdiSubWindow *>{stubborn});
        QVERIFY(window.isVisible());
        // A refused close must not store the geometry, since the program goes on running.
        QVERIFY(!QSettings().contains("geometry"));
    }
};

QTEST_MAIN(TestRecent)
#include "tst_recent.moc"
