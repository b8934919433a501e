#include "mainwindowprobe.h"
#include "scriptedprompts.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using namespace probe;

namespace {

// A sub-window that will not close, as a window with unsaved work might.
class StubbornWidget : public QWidget
{
protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

QStringList shownRecentEntries(MainWindow &window)
{
    QStringList shown;
    for (QAction *action : showMenu(recentMenu(window))) {
        if (action->isVisible())
            shown << action->text() + " -> " + action->data().toString();
    }
    return shown;
}

// Remembers a path the way a user does: by opening it. The files do not exist, so each
// opening ends in a warning and a closed window, and the path goes to the list anyway.
void openMissing(MainWindow &window, const QStringList &paths)
{
    for (const QString &path : paths)
        QVERIFY(!window.openPath(path));
    settle();
}

QDateTime settingsFileTime()
{
    return QFileInfo(QSettings().fileName()).lastModified();
}

} // namespace

class TestRecent : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QSettings().clear(); }

    void rememberedPathsMoveToTheFront()
    {
        QTemporaryDir dir;
        ScriptedPrompts prompts;
        MainWindow window;
        QAction *recentEntry = entry(fileMenu(window), "Recent...");
        QVERIFY(!recentEntry->isVisible());
        QVERIFY(!fileMenu(window)
                     ->actions()
                     .at(fileMenu(window)->actions().indexOf(recentEntry) + 1)
                     ->isVisible());
        QVERIFY(shownRecentEntries(window).isEmpty());

        const QString a = dir.filePath("a.txt");
        const QString b = dir.filePath("b.txt");
        openMissing(window, {a, b, a});
        QCOMPARE(storedRecentList(), (QStringList{a, b}));
        QCOMPARE(shownRecentEntries(window), (QStringList{"&1 a.txt -> " + a, "&2 b.txt -> " + b}));
        QVERIFY(recentEntry->isVisible());

        // Another spelling of the same file is another entry.
        const QString other = dir.path() + "/./a.txt";
        openMissing(window, {other});
        QCOMPARE(storedRecentList(), (QStringList{other, a, b}));

        // The next start shows the submenu from the beginning.
        MainWindow next;
        QVERIFY(entry(fileMenu(next), "Recent...")->isVisible());
    }

    void sevenStoredFiveShown()
    {
        QTemporaryDir dir;
        ScriptedPrompts prompts;
        MainWindow window;
        QStringList paths;
        for (int i = 1; i <= 7; ++i)
            paths.prepend(dir.filePath(QString("file%1.txt").arg(i)));
        QStringList opened = paths;
        std::reverse(opened.begin(), opened.end());
        openMissing(window, opened);

        QCOMPARE(storedRecentList(), paths);
        QSettings settings;
        QCOMPARE(settings.value("recentFileList/size").toInt(), 7);
        QStringList expected;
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
        openMissing(window, {b, a});

        // Date the file back: any rewrite would give it the present time.
        const QDateTime past = QDateTime::currentDateTimeUtc().addYears(-10);
        {
            QFile file(QSettings().fileName());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(past, QFileDevice::FileModificationTime));
        }
        QCOMPARE(settingsFileTime(), past);

        openMissing(window, {a});
        QCOMPARE(settingsFileTime(), past);
        QCOMPARE(storedRecentList(), (QStringList{a, b}));

        openMissing(window, {b});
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
        prompts.answerFile(path);
        QVERIFY(QMetaObject::invokeMethod(&window, "saveAs"));
        entry(windowMenu(window), "关闭所有")->trigger();
        settle();

        const QList<QAction *> recent = showMenu(recentMenu(window));
        QCOMPARE(recent.first()->data().toString(), QFileInfo(path).canonicalFilePath());
        recent.first()->trigger();
        QCOMPARE(subWindows(window).size(), 1);
        QCOMPARE(window.activeChild()->displayName(), QString("kept.txt"));
        QCOMPARE(window.statusBar()->currentMessage(), QString("File loaded"));
        QVERIFY(prompts.messages.isEmpty());
    }

    void firstRunSize()
    {
        MainWindow window;
        const QRect available = window.screen()->availableGeometry();
        const int w = available.width();
        const int h = available.height();
        // The position is the frame's, the size the window's own.
        const QPoint position((w - w / 3) / 2, (h - h / 2) / 2);
        const QSize size(w / 3, h / 2);
        QVERIFY(window.windowState() & Qt::WindowMaximized);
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
            window.showNormal();
            window.setGeometry(placed);
            if (maximized)
                window.showMaximized();
            QVERIFY(!QSettings().contains("geometry"));
            QVERIFY(window.close());
        }
        QVERIFY(QSettings().contains("geometry"));

        MainWindow window;
        QCOMPARE(bool(window.windowState() & Qt::WindowMaximized), maximized);
        window.show();
        window.showNormal();
        QCOMPARE(window.geometry(), placed);
    }

    void closeClosesEveryWindowFirst()
    {
        MainWindow window;
        window.show();
        QMetaObject::invokeMethod(&window, "newFile");
        QMetaObject::invokeMethod(&window, "newFile");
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
        QCOMPARE(subWindows(window), QList<QMdiSubWindow *>{stubborn});
        QVERIFY(window.isVisible());
        QVERIFY(!QSettings().contains("geometry"));
    }
};

QTEST_MAIN(TestRecent)
#include "tst_recent.moc"
