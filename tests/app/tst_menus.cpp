/*
 * Works the main window's menus by triggering their actions and checks what follows in the
 * document windows, the status bar, the stored settings and the prompts. ScriptedPrompts is given
 * the file dialogs' answers beforehand and records the requests, so the sizes of its lists show
 * whether a question was asked at all. Entries are found by their exact menu text, ampersand
 * included. Stored settings outlive a test, so init() clears them before each one. Where a test
 * closes document windows, it calls settle() before it counts those that remain.
 */
#include "mainwindowprobe.h"
#include "scriptedprompts.h"

#include "app/version.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using namespace probe;

namespace {

// The entries that need an active window and are enabled and disabled together. New and Export are
// not among them, as they also work with no window open.
const QStringList WindowActions{"&保存",    "&另存为...", "导出报告...", "打印预览...", "关闭",
                                "关闭所有", "&平铺",      "&叠加",       "向前",        "向后"};

QAction *fileEntry(MainWindow &window, const QString &text)
{
    return entry(fileMenu(window), text);
}

// Looks in the File menu first and turns to the Window menu only when the text is not found there.
// The result can still be null if neither has it.
QAction *anyEntry(MainWindow &window, const QString &text)
{
    QAction *action = entry(fileMenu(window), text);
    return action ? action : entry(windowMenu(window), text);
}

// Saves the active window under path through Save As, the way a user does.
void saveActiveAs(MainWindow &window, ScriptedPrompts &prompts, const QString &path)
{
    // Queued before the trigger, because the dialog is asked for while the action runs.
    prompts.answerFile(path);
    fileEntry(window, "&另存为...")->trigger();
    // A failure here returns from this helper only: it is recorded, but the calling test carries
    // on.
    QVERIFY(QFile::exists(path));
}

} // namespace

class TestMenus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Tests leave a language or a recent list behind, as languageMenu and saveAndSaveAs do;
    // clearing them first makes each test independent of the order.
    void init() { QSettings().clear(); }

    void menuBarLayout()
    {
        MainWindow window;
        QStringList bar;
        for (QAction *action : window.menuBar()->actions())
            bar << (action->isSeparator() ? "-" : action->text());
        QCOMPARE(bar, (QStringList{"文件(&F)", "工具(&T)", "窗口(&W)", "-", "帮助(&H)"}));
        // Compared character by character, spaces included, so any change of style has to be made
        // here too.
        QCOMPARE(window.menuBar()->styleSheet(),
                 QString("QMenuBar {   background-color: #595959;   color: white;}"
                         "QMenuBar::item {   color: white;}"
                         "QMenu {   background-color: #595959;   color: white;   border: 1px "
                         "solid #ddd;}"
                         "QMenu::item:selected {   color: #b6b6b6;}"));

        QStringList file;
        for (QAction *action : fileMenu(window)->actions())
            file << (action->isSeparator() ? "-" : action->text());
        QCOMPARE(file,
                 (QStringList{"&新建", "&打开...", "&保存", "&另存为...", "导出...", "导出报告...",
                              "打印预览...", "历史记录...", "-", "&最近的文件", "-", "设置...",
                              "存档设置...", "语言", "-", "切换布局方向", "-", "退出"}));

        struct Expected
        {
            const char *text;
            // Turned into key sequences by keyBindings, so the expected shortcuts are those of the
            // platform the test runs on.
            QKeySequence::StandardKey key;
            const char *tip;
            // True demands an icon; false leaves it open, as the loop then checks nothing.
            bool icon;
        };
        const Expected expected[] = {
            {"&新建", QKeySequence::New, "新建一个文档", true},
            {"&打开...", QKeySequence::Open, "打开已有的文档", true},
            {"&保存", QKeySequence::Save, "将文档保存到磁盘", true},
            {"&另存为...", QKeySequence::SaveAs, "以新的名称保存文档", false},
            {"退出", QKeySequence::Quit, "退出应用程序", false},
            {"向前", QKeySequence::NextChild, "将焦点移到下一个窗口", false},
            {"向后", QKeySequence::PreviousChild, "将焦点移到上一个窗口", false},
        };
        for (const Expected &e : expected) {
            QAction *action = anyEntry(window, e.text);
            // Stops at a missing entry and names it, before the null pointer is used below.
            QVERIFY2(action, e.text);
            // Compares the whole list of bindings, not just the first. Where the platform has none
            // for a key, the action must have none either.
            QCOMPARE(action->shortcuts(), QKeySequence::keyBindings(e.key));
            QCOMPARE(action->statusTip(), QString(e.tip));
            // Our own images stand in where the desktop theme has no icon.
            if (e.icon)
                QVERIFY2(!action->icon().isNull(), e.text);
        }
        QCOMPARE(fileEntry(window, "导出...")->statusTip(),
                 QString("将表格内容导出为 Excel 工作簿"));
        QAction *about = entry(menu(window, "帮助(&H)"), "&关于");
        QCOMPARE(about->statusTip(), QString("显示本程序的“关于”框"));
    }

    void actionsFollowTheActiveWindow()
    {
        MainWindow window;
        window.show();
        // A new main window already holds one active document, which other tests here count on.
        QVERIFY(window.measurementArea().activeWindow());
        for (const QString &text : WindowActions)
            QVERIFY2(anyEntry(window, text)->isEnabled(), qPrintable(text));
        QCOMPARE(windowList(window).size(), 1);
        // Index 8 is the separator behind the eight entries and separators of the fixed part, 0 to
        // 7. It parts them from the window list and shows only while there are windows to list.
        QVERIFY(windowMenu(window)->actions().at(8)->isVisible());

        anyEntry(window, "关闭所有")->trigger();
        settle();
        QVERIFY(subWindows(window).isEmpty());
        QVERIFY(!window.measurementArea().activeWindow());
        for (const QString &text : WindowActions)
            QVERIFY2(!anyEntry(window, text)->isEnabled(), qPrintable(text));
        QVERIFY(fileEntry(window, "&新建")->isEnabled());
        QVERIFY(fileEntry(window, "导出...")->isEnabled());
        QStringList fixed;
        for (QAction *action : showMenu(windowMenu(window)))
            fixed << (action->isSeparator() ? "-" : action->text());
        QCOMPARE(fixed, (QStringList{"关闭", "关闭所有", "-", "&平铺", "&叠加", "-", "向前", "向后",
                                     "-"}));
        // With no windows listed, that separator is the last action and would otherwise end the
        // menu with a stray line.
        QVERIFY(!windowMenu(window)->actions().last()->isVisible());

        // There is no settle() before the checks: the entries must be enabled by the time the
        // trigger returns.
        fileEntry(window, "&新建")->trigger();
        for (const QString &text : WindowActions)
            QVERIFY2(anyEntry(window, text)->isEnabled(), qPrintable(text));
        QVERIFY(windowMenu(window)->actions().at(8)->isVisible());
    }

    void windowMenuListsTenWindows()
    {
        MainWindow window;
        window.show();
        // Nine more beside the document the window starts with, ten in all.
        for (int i = 0; i < 9; ++i)
            fileEntry(window, "&新建")->trigger();
        const QList<QMdiSubWindow *> windows = subWindows(window);
        QCOMPARE(windows.size(), 10);

        QList<QAction *> list = windowList(window);
        QCOMPARE(list.size(), 10);
        for (int i = 0; i < 10; ++i) {
            const QString name = child(windows.at(i))->session().displayName();
            QVERIFY(name.endsWith(".txt"));
            // Places 1 to 9 get their digit as the mnemonic, so i = 1 gives "&2 name". The tenth
            // reads "10 name" without an ampersand, as a mnemonic is a single character.
            const QString expected =
                i < 9 ? QString("&%1 %2").arg(i + 1).arg(name) : QString("10 %1").arg(name);
            QCOMPARE(list.at(i)->text(), expected);
            QVERIFY(list.at(i)->isCheckable());
            // The window created last is the active one, so only the last entry is checked.
            QCOMPARE(list.at(i)->isChecked(), i == 9);
        }

        list.at(2)->trigger();
        QCOMPARE(window.measurementArea().activeWindow(), child(windows.at(2)));
        // Asked for anew instead of reusing the earlier action pointers, since a rebuilt list may
        // hold other actions.
        list = windowList(window);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(list.at(i)->isChecked(), i == 2);

        // An entry outlives no window: closing one drops it from the rebuilt list.
        windows.at(2)->close();
        settle();
        list = windowList(window);
        QCOMPARE(list.size(), 9);
        // The entry behind the closed one moves up and is renumbered from 4 to 3. The windows list
        // was taken before the closing, so that window is still at index 3 there.
        QCOMPARE(list.at(2)->text(),
                 QString("&3 %1").arg(child(windows.at(3))->session().displayName()));
    }

    void saveAndSaveAs()
    {
        QTemporaryDir dir;
        ScriptedPrompts prompts;
        MainWindow window;
        window.show();

        // Save of a new document asks for a name; the recent list is only for Save As.
        const QString first = dir.filePath("first.txt");
        prompts.answerFile(first);
        // Cleared before each save, so the text found afterwards must come from that save and not
        // from an earlier one.
        window.statusBar()->clearMessage();
        fileEntry(window, "&保存")->trigger();
        QCOMPARE(window.statusBar()->currentMessage(), QString("文件已保存"));
        QVERIFY(QFile::exists(first));
        QVERIFY(storedRecentList().isEmpty());

        window.statusBar()->clearMessage();
        fileEntry(window, "&保存")->trigger();
        // Still the one request from the first save: the document has a file now and is written
        // without asking.
        QCOMPARE(prompts.files.size(), 1);
        QCOMPARE(window.statusBar()->currentMessage(), QString("文件已保存"));
        QVERIFY(storedRecentList().isEmpty());

        const QString second = dir.filePath("second.txt");
        prompts.answerFile(second);
        window.statusBar()->clearMessage();
        fileEntry(window, "&另存为...")->trigger();
        QCOMPARE(prompts.files.size(), 2);
        QCOMPARE(window.statusBar()->currentMessage(), QString("文件已保存"));
        // The stored path is canonical, so the expected one is resolved too; a temporary folder
        // reached through a symbolic link would differ otherwise.
        QCOMPARE(storedRecentList(), QStringList{QFileInfo(second).canonicalFilePath()});
        QCOMPARE(window.measurementArea().activeWindow()->session().displayName(),
                 QString("second.txt"));

        // Cancelled, or failed: no message, the list stays.
        window.statusBar()->clearMessage();
        // No answer is queued for this request, and that counts as cancelling it.
        fileEntry(window, "&另存为...")->trigger();
        // The name is accepted but its folder does not exist, so it is the writing that fails.
        // That gives the single box, while the cancelled request before it gives none.
        prompts.answerFile(dir.filePath("missing folder/third.txt"));
        fileEntry(window, "&另存为...")->trigger();
        // Four requests so far: the first save, Save As, the cancelled one and the failed one.
        QCOMPARE(prompts.files.size(), 4);
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.first().title, QString("保存失败"));
        QCOMPARE(window.statusBar()->currentMessage(), QString());
        QCOMPARE(storedRecentList(), QStringList{QFileInfo(second).canonicalFilePath()});
        // An answer left in the queue would mean that an expected dialog did not ask for it.
        QVERIFY(prompts.exhausted());
    }

    void openingAnOpenFileActivatesIt()
    {
        QTemporaryDir dir;
        ScriptedPrompts prompts;
        MainWindow window;
        window.show();
        MdiChild *saved = window.measurementArea().activeWindow();
        const QString path = dir.filePath("open.txt");
        saveActiveAs(window, prompts, path);
        // Another document takes over as the active one, so that opening the file again has a
        // visible effect.
        fileEntry(window, "&新建")->trigger();
        QVERIFY(window.measurementArea().activeWindow() != saved);
        const QStringList recent = storedRecentList();
        window.statusBar()->clearMessage();

        // The extra "/./" spells the same file differently, so comparing the path as plain text
        // would miss the open window. Activating that window counts as success.
        QVERIFY(window.findChild<DocumentController *>()->openPath(dir.path() + "/./open.txt"));
        QCOMPARE(window.measurementArea().activeWindow(), saved);
        QCOMPARE(subWindows(window).size(), 2);
        // Nothing was loaded, so there is no message about an opened file and the recent list
        // keeps its order.
        QCOMPARE(window.statusBar()->currentMessage(), QString());
        QCOMPARE(storedRecentList(), recent);
        QVERIFY(prompts.messages.isEmpty());
    }

    void openLoadsIntoANewWindow()
    {
        QTemporaryDir dir;
        ScriptedPrompts prompts;
        MainWindow window;
        window.show();
        const QString path = dir.filePath("loaded.txt");
        // Creates a valid file to open. All windows are then closed, so the one counted below can
        // only come from opening it.
        saveActiveAs(window, prompts, path);
        anyEntry(window, "关闭所有")->trigger();
        settle();

        prompts.answerFile(path);
        fileEntry(window, "&打开...")->trigger();
        QCOMPARE(prompts.files.last().kind, FileRequest::Open);
        QCOMPARE(prompts.files.last().parent, &window);
        QCOMPARE(subWindows(window).size(), 1);
        QCOMPARE(window.measurementArea().activeWindow()->session().displayName(),
                 QString("loaded.txt"));
        // The loaded document is tied to its file and does not pass for a new one.
        QVERIFY(!window.measurementArea().activeWindow()->session().isUntitled());
        QCOMPARE(window.statusBar()->currentMessage(), QString("文件已打开"));
        QCOMPARE(storedRecentList().first(), path);

        // A cancelled open dialog does nothing.
        fileEntry(window, "&打开...")->trigger();
        QCOMPARE(subWindows(window).size(), 1);
    }

    void failedOpen_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Empty bytes mean no file at all, because failedOpen() writes one only when there is
        // something to put in it.
        QTest::newRow("missing file") << QByteArray();
        QTest::newRow("foreign file") << QByteArray("name,gloss\nA,86.2\n");
    }

    void failedOpen()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.txt");
        if (!bytes.isEmpty()) {
            // The file object ends with this block, which closes and flushes the file before
            // openPath() reads it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        ScriptedPrompts prompts;
        MainWindow window;
        window.show();
        MdiChild *before = window.measurementArea().activeWindow();
        window.statusBar()->clearMessage();

        QVERIFY(!window.findChild<DocumentController *>()->openPath(path));
        settle();
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.first().title, QString("打开失败"));
        // Only the beginning is fixed; what follows the line break is left open for both rows.
        QVERIFY(prompts.messages.first().text.startsWith("无法读取文件 " + path + "。\n"));
        // A failed load must leave no empty window behind and must not take the focus from the
        // earlier one.
        QCOMPARE(subWindows(window).size(), 1);
        QCOMPARE(window.measurementArea().activeWindow(), before);
        QCOMPARE(window.statusBar()->currentMessage(), QString());
        QVERIFY(storedRecentList().isEmpty());
    }

    void aboutBox()
    {
        ScriptedPrompts prompts;
        MainWindow window;
        entry(menu(window, "帮助(&H)"), "&关于")->trigger();
        QCOMPARE(prompts.messages.size(), 1);
        const MessageRequest box = prompts.messages.first();
        QVERIFY(box.about);
        QCOMPARE(box.parent, &window);
        QCOMPARE(box.title, QString("关于 Velmora"));
        // Built from the program's own version constant, so a new version number needs no change
        // here.
        QVERIFY2(box.text.contains(QString("<b>My Velmora</b> 版本 %1").arg(VelmoraVersion)),
                 qPrintable(box.text));
        QVERIFY2(box.text.contains("光泽度仪的桌面客户端"), qPrintable(box.text));
    }

    // The letter in brackets is the one Alt opens the menu with.
    void menusOpenWithAlt_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("title");
        QTest::newRow("Alt+F") << Qt::Key_F << "文件(&F)";
        QTest::newRow("Alt+T") << Qt::Key_T << "工具(&T)";
        QTest::newRow("Alt+W") << Qt::Key_W << "窗口(&W)";
        QTest::newRow("Alt+H") << Qt::Key_H << "帮助(&H)";
    }

    void menusOpenWithAlt()
    {
        QFETCH(Qt::Key, key);
        QFETCH(QString, title);
        MainWindow window;
        window.show();
        // A key with Alt reaches the menu bar only in an active window, so the key press has to
        // wait for that.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QMenu *opened = menu(window, title);
        QVERIFY(opened);

        QTest::keyClick(&window, key, Qt::AltModifier);
        QTRY_VERIFY(opened->isVisible());
        // Being the active popup shows that this letter opened this menu and no other.
        QCOMPARE(QApplication::activePopupWidget(), opened);
        // An open popup keeps hold of the keyboard and mouse, so it is closed before the next row.
        opened->close();
    }

    void languageMenu()
    {
        ScriptedPrompts prompts;
        MainWindow window;
        QAction *languageEntry = fileEntry(window, "语言");
        QVERIFY(languageEntry && languageEntry->menu());
        QMenu *languages = languageEntry->menu();
        QStringList names;
        for (QAction *action : languages->actions()) {
            names << action->text();
            QVERIFY(action->isCheckable());
        }
        QCOMPARE(names, (QStringList{"中文", "English"}));
        QAction *chinese = entry(languages, "中文");
        QAction *english = entry(languages, "English");
        // init() removed any stored language, so this is the default.
        QVERIFY(chinese->isChecked());
        QVERIFY(!english->isChecked());

        // Stored for the next start, which a box says in both languages.
        english->trigger();
        QCOMPARE(QSettings().value("language").toString(), QString("en"));
        QVERIFY(english->isChecked());
        QVERIFY(!chinese->isChecked());
        QCOMPARE(prompts.messages.size(), 1);
        const MessageRequest box = prompts.messages.first();
        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(box.parent, &window);
        QCOMPARE(box.title, QString("语言 / Language"));
        QVERIFY2(box.text.contains("下次启动") && box.text.contains("next time the program starts"),
                 qPrintable(box.text));

        // The language already chosen changes nothing and says nothing.
        english->trigger();
        QCOMPARE(prompts.messages.size(), 1);

        // Plays the next start: a new main window takes its checked entry from the stored setting,
        // not from the first window.
        MainWindow next;
        QVERIFY(entry(fileEntry(next, "语言")->menu(), "English")->isChecked());

        chinese->trigger();
        QCOMPARE(QSettings().value("language").toString(), QString("zh_CN"));
        // Three triggers, but two boxes: only the two that changed the language count.
        QCOMPARE(prompts.messages.size(), 2);
    }

    // The menu's export asks one question, of the active window, whatever other windows hold.
    void exportAsksTheActiveWindowOnce()
    {
        ScriptedPrompts prompts;
        MainWindow window;
        window.show();
        MdiChild *first = window.measurementArea().activeWindow();
        MdiChild *second = newWindow(window);
        // Both windows hold a reading, so asking once for every window with data would give two
        // boxes.
        for (MdiChild *child : {first, second})
            child->session().file(
                IncomingReading{"2024/05/17 09:03:07", "60°", 25, 862, ReadingSource::Instrument});
        fileEntry(window, "导出...")->trigger();
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.first().text, QString("请选择需要导出的数据集... "));
        // The window created last is the active one, and the question has to belong to it.
        QCOMPARE(prompts.messages.first().parent, second);
    }

    void layoutDirectionToggles()
    {
        MainWindow window;
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
        fileEntry(window, "切换布局方向")->trigger();
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        // The direction belongs to the application, not to this window, so switching back also
        // restores it for whatever runs next.
        fileEntry(window, "切换布局方向")->trigger();
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    }
};

QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
