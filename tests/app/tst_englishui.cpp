#include "mainwindowprobe.h"
#include "scriptedprompts.h"
#include "testportlister.h"
#include "uiwalk.h"

#include "app/localeenvironment.h"
#include "archive/historydialog.h"
#include "archive/readingarchive.h"
#include "common/language.h"
#include "exchange/report/reportinfodialog.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QXmlStreamReader>

#include <functional>
#include <memory>

using namespace probe;

namespace {

// The restart box speaks both languages, so that whoever chose the language can read it.
bool isRestartBox(const MessageRequest &box)
{
    return box.title.contains(QLatin1String("Language"));
}

// A language is named in its own script, in the language menu only.
bool isLanguageEntry(const uiwalk::Shown &shown)
{
    auto *action = qobject_cast<QAction *>(shown.object);
    return action && action->text() == QString::fromUtf8("中文");
}

} // namespace

// With English chosen, a user sees no Chinese, Japanese or Korean character anywhere the
// program can show without an instrument: menus, windows in every mode, dialogs, boxes and
// Qt's own file dialogs.
class TestEnglishUi : public QObject
{
    Q_OBJECT

    std::unique_ptr<UiTranslations> translations;
    QStringList found;

    void walk(QObject *root, const QString &where)
    {
        for (const QString &text : uiwalk::cjkTexts(root, isLanguageEntry))
            found << where + QStringLiteral(": ") + text;
    }

    // Walks every box the program asked for, as the interactive prompts would show it.
    void walkBoxes(const ScriptedPrompts &prompts)
    {
        for (const MessageRequest &request : prompts.messages) {
            if (isRestartBox(request))
                continue;
            const std::unique_ptr<QMessageBox> box = InteractivePrompts::buildMessageBox(request);
            walk(box.get(), QStringLiteral("box \"%1\"").arg(request.title));
        }
        // A folder with files of a few bytes, whose sizes the dialogs write in words; one for
        // each filter.
        QTemporaryDir folder;
        for (const char *name : {"reading.txt", "reading.xlsx", "report.pdf"}) {
            QFile small(folder.filePath(QLatin1String(name)));
            QVERIFY(small.open(QIODevice::WriteOnly));
            small.write("862\n");
        }
        for (const FileRequest &request : prompts.files) {
            const std::unique_ptr<QFileDialog> dialog =
                InteractivePrompts::buildFileDialog(request);
            dialog->setOption(QFileDialog::DontUseNativeDialog);
            dialog->setDirectory(folder.path());
            dialog->setViewMode(QFileDialog::Detail);
            dialog->show();
            auto *files = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
            QVERIFY(files);
            QTRY_VERIFY(files->model()->rowCount(files->rootIndex()) > 0);
            walk(dialog.get(), QStringLiteral("file dialog \"%1\"").arg(request.caption));
            dialog->close();
        }
    }

    // Runs open, which shows modal dialogs one after another; each is walked, then left by
    // leave (rejected when leave returns false). Returns how many were shown.
    int walkModals(const QString &where, const std::function<void()> &open,
                   const std::function<bool(QDialog *)> &leave = {})
    {
        QList<QWidget *> seen;
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || seen.contains(modal))
                return;
            seen << modal;
            walk(modal, where + QStringLiteral(" ") + uiwalk::describe(modal));
            auto *dialog = qobject_cast<QDialog *>(modal);
            if (dialog && !(leave && leave(dialog)))
                dialog->reject();
        });
        poll.start();
        open();
        poll.stop();
        return int(seen.size());
    }

    // A failure's message is cut short; every text found gets a line of its own.
    void reportFound()
    {
        for (const QString &text : std::as_const(found))
            qWarning().noquote() << text;
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 texts").arg(found.size())));
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings().clear();
        translations = std::make_unique<UiTranslations>(uilanguage::English);
    }

    void cleanupTestCase() { translations.reset(); }

    void init() { found.clear(); }

    // The catalogue gives every text of the program an English form that keeps its
    // placeholders, so that also the texts no walk reaches (a damaged file's reason, a full
    // disk) come out in English.
    void catalogueIsComplete()
    {
        QFile file(qEnvironmentVariable("VELMORA_SOURCE_DIR") +
                   QStringLiteral("/translations/velmora_en.ts"));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        QXmlStreamReader xml(&file);
        QString context;
        QString source;
        int messages = 0;
        const QRegularExpression placeholder(QStringLiteral("%L?\\d+"));
        auto placeholders = [&placeholder](const QString &text) {
            QStringList all;
            for (const QRegularExpressionMatch &match : placeholder.globalMatch(text))
                all << match.captured().remove(QLatin1Char('L'));
            all.sort();
            return all;
        };
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                const bool unfinished =
                    xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
                const QString text = xml.readElementText();
                const QString where = context + QStringLiteral(": ") + source;
                ++messages;
                if (unfinished || text.isEmpty())
                    found << where + QStringLiteral(" has no translation");
                else if (uiwalk::hasCjk(text))
                    found << where + QStringLiteral(" => ") + text;
                else if (placeholders(text) != placeholders(source))
                    found << where + QStringLiteral(" => ") + text +
                                 QStringLiteral(" (placeholders differ)");
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(messages > 100);
        reportFound();
    }

    // The default locale, and so dates, numbers and Qt's dialogs, follows the language.
    void localeIsEnglish()
    {
        QCOMPARE(QLocale().language(), QLocale::English);
        QCOMPARE(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("&Open"));
    }

    void mainWindowAndItsMenus()
    {
        QTemporaryDir dir;
        ReadingArchive archive(dir.filePath(QStringLiteral("archive.sqlite")));
        ScriptedPrompts prompts;
        MainWindow window;
        window.useArchive(&archive);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(archive.isOn());

        QList<QMenu *> menus;
        for (QAction *action : window.menuBar()->actions()) {
            if (action->menu())
                menus << action->menu();
        }
        while (!menus.isEmpty()) {
            for (QAction *action : showMenu(menus.takeFirst())) {
                if (action->menu())
                    menus << action->menu();
            }
        }
        walk(&window, QStringLiteral("main window"));

        // The measurement window in each mode, with readings that pass and fail.
        MdiChild *child = window.measurementArea().activeWindow();
        QVERIFY(child);
        for (const char *mode : {"pushButton_standard", "pushButton_sample"}) {
            child->findChild<QPushButton *>(mode)->click();
            child->session().file(IncomingReading{QStringLiteral("2024/05/17 09:03:07"),
                                                  QStringLiteral("60°"), 21, 862,
                                                  ReadingSource::Instrument});
            child->session().file(IncomingReading{QStringLiteral("2024/05/17 09:03:08"),
                                                  QStringLiteral("60°"), 21, 700,
                                                  ReadingSource::Instrument});
            QCoreApplication::processEvents();
            walk(&window, QStringLiteral("measurement window in %1").arg(mode));
        }
        // The reference heads the sample table.
        QCOMPARE(child->findChild<QTableView *>("tableWidget_3")->model()->rowCount(), 3);

        // Without a port: measuring and standardising say so.
        child->pressMeasure();
        QCOMPARE(walkModals(QStringLiteral("standardisation"),
                            [child] { child->findChild<QPushButton *>("pushButton_10")->click(); }),
                 1);

        // A port that cannot be opened, found by a refresh.
        TestPortLister ports;
        ports.addUsbPort(dir.filePath(QStringLiteral("ttyUSB9")), QStringLiteral("SIM9"));
        child->findChild<QPushButton *>("pushButton_3")->click();
        QTRY_VERIFY(!prompts.messages.isEmpty() &&
                    prompts.messages.last().text.contains(QLatin1String("ttyUSB9")));
        walk(window.statusBar(), QStringLiteral("status bar after a failed opening"));

        // Every entry of the File and Window menus that asks or shows something.
        // Each entry by its source text, in the context of the class that owns it.
        const auto trigger = [&window](const char *source, const char *context = "MainWindow") {
            const QString text = QCoreApplication::translate(context, source);
            QList<QMenu *> menus;
            for (QAction *action : window.menuBar()->actions()) {
                if (action->menu())
                    menus << action->menu();
            }
            while (!menus.isEmpty()) {
                for (QAction *action : menus.takeFirst()->actions()) {
                    if (action->text() == text) {
                        action->trigger();
                        return true;
                    }
                    if (action->menu())
                        menus << action->menu();
                }
            }
            return false;
        };
        QVERIFY(trigger("&打开...", "DocumentController"));
        QVERIFY(trigger("&另存为...", "DocumentController"));
        QVERIFY(trigger("导出...", "WorkbookController"));
        QVERIFY(trigger("&关于"));
        QCOMPARE(walkModals(QStringLiteral("settings"), [&] { QVERIFY(trigger("设置...")); }), 1);
        QCOMPARE(walkModals(QStringLiteral("report"),
                            [&] { QVERIFY(trigger("导出报告...", "ReportController")); }),
                 1);
        // The report's details accepted, then the preview itself.
        QCOMPARE(walkModals(
                     QStringLiteral("print preview"),
                     [&] { QVERIFY(trigger("打印预览...", "ReportController")); },
                     [](QDialog *dialog) {
                         if (!qobject_cast<ReportInfoDialog *>(dialog))
                             return false;
                         dialog->accept();
                         return true;
                     }),
                 2);
        QVERIFY(trigger("历史记录...", "ArchiveController"));
        auto *history = window.findChild<HistoryDialog *>();
        QVERIFY(history);
        QTRY_VERIFY(history->isVisible());
        walk(history, QStringLiteral("history"));
        history->close();

        // The window's own buttons: a new table, an import, an export.
        prompts.answer(QMessageBox::No);
        child->findChild<QPushButton *>("pushButton_4")->click();
        child->findChild<QPushButton *>("pushButton_5")->click();
        child->findChild<QPushButton *>("pushButton_6")->click();
        prompts.answer(QMessageBox::No);
        child->findChild<QPushButton *>("pushButton_7")->click();
        QVERIFY(trigger("English"));

        QVERIFY(prompts.messages.size() >= 8);
        QVERIFY(prompts.files.size() >= 3);
        QVERIFY(isRestartBox(prompts.messages.last()));
        walkBoxes(prompts);
        reportFound();
    }
};

int main(int argc, char *argv[])
{
    // As the program does before its application object fixes the system locale, which the
    // suite's environment makes Chinese.
    matchSystemLocale(uilanguage::English);
    QApplication app(argc, argv);
    TestEnglishUi test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_englishui.moc"
