/*
 * Drives the report export, the info dialog and the preview through their public calls, with code
 * answering the dialogs. A test first queues the answers it needs, whenShown handlers for dialogs
 * and ScriptedPrompts for file choices and message boxes, and then makes the call, which returns
 * once those dialogs are closed. Afterwards it checks the recorded prompts, the entries of the
 * folder and the text of the PDF. init() clears the stored settings and makes a new folder for
 * each data row, so files and remembered fields from one row do not reach the next.
 */
#include "exchange/report/reportexport.h"
#include "exchange/report/reportinfodialog.h"
#include "exchange/report/reportpreview.h"
#include "reportfixtures.h"
#include "scriptedprompts.h"
#include "whenshown.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>

using namespace reportfixtures;

namespace {

// Presses the first button whose text matches exactly. QFAIL records the failure but returns from
// this helper alone, so the caller carries on with the dialog unanswered.
void clickButton(QWidget *dialog, const QString &text)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == text) {
            button->click();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no button %1").arg(text)));
}

// Finds a field by its object name. The result is null when there is no such field, and callers
// use it unchecked, so a renamed field breaks the tests here.
QLineEdit *edit(QWidget *dialog, const char *name)
{
    return dialog->findChild<QLineEdit *>(QLatin1String(name));
}

// Answers the next report dialog: fills in the operator and presses "确定", or presses "取消".
void answerInfo(bool accept, const QString &operatorName = QStringLiteral("张伟"))
{
    // Has to be queued before the call that opens the dialog, because that call does not return
    // until the dialog is closed. The operator is typed even when the dialog is then cancelled.
    whenShown<ReportInfoDialog>([accept, operatorName](ReportInfoDialog *dialog) {
        edit(dialog, "operatorEdit")->setText(operatorName);
        clickButton(dialog, accept ? QStringLiteral("确定") : QStringLiteral("取消"));
    });
}

// The source holds a reference to the readings, so they must outlive the export or preview it is
// passed to. It is called with what the info dialog returned and the time of making, and here it
// has content to give in every case.
ReportSource readingsSource(const WindowReadings &readings)
{
    return [&readings](const ReportInfo &info, const QDateTime &made) {
        return std::optional<ReportContent>(
            readingsReport(readings, info, 2, made, MeasuringMode::Sample));
    };
}

// Hidden entries are listed too, so a temporary file left beside the report shows up whatever its
// name.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// Lets a file grow no further than a limit while it lives: writes beyond it fail as they do on
// a full disk.
struct FileSizeLimit
{
    // The soft and hard limits in force before, which the destructor puts back.
    rlimit old{};
    explicit FileSizeLimit(rlim_t bytes)
    {
        // A write past the limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored the write returns an error instead, and the code under test gets to
        // handle it.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        // Starts from the old values so that only the soft limit drops. An unprivileged process
        // may raise its soft limit again up to the hard one, but could not undo a lowered hard
        // limit.
        rlimit limit = old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit holds for the whole process, so the object should live no longer than the call
    // under test.
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old); }
};

} // namespace

// QtTest runs the private slots in the order declared, with initTestCase() once at the start and
// init() before each test and each of its data rows. A slot ending in _data supplies the rows for
// the slot of the same name.
class ReportExportTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Set by init() for the row that is running. Tests compare its complete listing, so whatever
    // they put there themselves counts as well.
    QString folder;

private slots:
    void initTestCase()
    {
        // Must come before the first use of QSettings, so that the paths it works out are the test
        // ones.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(dir.isValid());
        // The settings the dialog remembers into are the test's own, never the user's.
        const QString config =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // A failure here makes QtTest skip the tests, and with them the clear() in init() that
        // would otherwise wipe real settings.
        QVERIFY(config.contains(QLatin1String(".qttest")));
        QVERIFY(QSettings().fileName().startsWith(config));
    }

    void init()
    {
        // The dialog fills its fields from the settings, so a test that expects defaults needs
        // them empty.
        QSettings().clear();
        // Function name and row tag together keep rows apart, as in "failuresa disk that fills
        // up". A test without rows has a null tag, which adds nothing.
        folder = dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) +
                              QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder));
    }

    // Opens the dialog three times: accepted with new values, cancelled with a changed operator,
    // and once more to see which operator was kept.
    void infoDialogRemembersOperatorAndMethod()
    {
        ReportInfo given;
        whenShown<ReportInfoDialog>([](ReportInfoDialog *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("报告信息"));
            QStringList labels;
            for (const QLabel *label : dialog->findChildren<QLabel *>())
                labels << label->text();
            for (const char *label : {"操作员", "样品", "批号", "检测方法", "备注"})
                QVERIFY2(labels.contains(QString::fromUtf8(label)), label);
            // With the settings cleared the operator starts empty, while the method falls back to
            // a default.
            QCOMPARE(edit(dialog, "operatorEdit")->text(), QString());
            QCOMPARE(edit(dialog, "methodEdit")->text(), QStringLiteral("ISO 2813"));
            edit(dialog, "operatorEdit")->setText(QStringLiteral("李娜"));
            edit(dialog, "sampleEdit")->setText(QStringLiteral("样板 A"));
            edit(dialog, "batchEdit")->setText(QStringLiteral("L-1"));
            edit(dialog, "methodEdit")->setText(QStringLiteral("ASTM D523"));
            dialog->findChild<QPlainTextEdit *>("notesEdit")
                ->setPlainText(QStringLiteral("第一行\n第二行"));
            clickButton(dialog, QStringLiteral("确定"));
        });
        // Runs the handler queued above before it returns. An accepted dialog gives the fields as
        // typed, a cancelled one gives nullopt.
        const std::optional<ReportInfo> first = askReportInfo(nullptr);
        QVERIFY(first);
        QCOMPARE(first->operatorName, QStringLiteral("李娜"));
        QCOMPARE(first->sample, QStringLiteral("样板 A"));
        QCOMPARE(first->batch, QStringLiteral("L-1"));
        QCOMPARE(first->testMethod, QStringLiteral("ASTM D523"));
        QCOMPARE(first->notes, QStringLiteral("第一行\n第二行"));

        // Remembered: the operator and the method. Cancelled changes are not.
        whenShown<ReportInfoDialog>([](ReportInfoDialog *dialog) {
            QCOMPARE(edit(dialog, "operatorEdit")->text(), QStringLiteral("李娜"));
            QCOMPARE(edit(dialog, "methodEdit")->text(), QStringLiteral("ASTM D523"));
            QCOMPARE(edit(dialog, "sampleEdit")->text(), QString());
            QCOMPARE(edit(dialog, "batchEdit")->text(), QString());
            QCOMPARE(dialog->findChild<QPlainTextEdit *>("notesEdit")->toPlainText(), QString());
            // A change that is then cancelled. The third opening expects the operator accepted the
            // first time, so storing on cancel would show there.
            edit(dialog, "operatorEdit")->setText(QStringLiteral("王五"));
            clickButton(dialog, QStringLiteral("取消"));
        });
        QVERIFY(!askReportInfo(nullptr));
        whenShown<ReportInfoDialog>([](ReportInfoDialog *dialog) {
            QCOMPARE(edit(dialog, "operatorEdit")->text(), QStringLiteral("李娜"));
            clickButton(dialog, QStringLiteral("取消"));
        });
        QVERIFY(!askReportInfo(nullptr));
    }

    void exportWritesTheReport()
    {
        const WindowReadings readings = knownReadings();
        ScriptedPrompts prompts;
        // Typed without a suffix, so that the export has to add .pdf itself.
        const QString typed = QDir(folder).filePath(QStringLiteral("批次报告"));
        prompts.answerFile(typed);
        answerInfo(true, QStringLiteral("赵六"));
        exportReport(nullptr, readingsSource(readings));

        QCOMPARE(prompts.files.size(), 1);
        QCOMPARE(prompts.files[0].kind, FileRequest::Save);
        QCOMPARE(prompts.files[0].caption, QStringLiteral("导出报告"));
        QCOMPARE(prompts.files[0].filter, QStringLiteral("PDF 文件 (*.pdf)"));
        const QString path = typed + QStringLiteral(".pdf");
        // The exact listing checks two things: the suffix was added once, and no second file was
        // left next to the report.
        QCOMPARE(entries(folder), QStringList{QStringLiteral("批次报告.pdf")});
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].icon, QMessageBox::Information);
        QCOMPARE(prompts.messages[0].title, QStringLiteral("信息"));
        QCOMPARE(prompts.messages[0].text,
                 QStringLiteral("报告已导出：") + QDir::toNativeSeparators(path));
        const QStringList pages = pdfPages(path);
        QVERIFY(!pages.isEmpty());
        QVERIFY(pages[0].contains(QStringLiteral("操作员：赵六")));
        // The pages are joined first so that the count covers the tables of the whole report,
        // wherever the page breaks fall.
        QCOMPARE(tableRows(pages.join(QLatin1Char('\n'))).size(), 7);
    }

    void failures_data()
    {
        // infoAccepted tells how the info dialog is answered, and answer is the path chosen,
        // relative to the folder. A fileLimit of 0 sets no limit. A null warnedPath means that no
        // message is expected, as after a cancel.
        QTest::addColumn<bool>("infoAccepted");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("fileLimit");
        QTest::addColumn<QString>("warnedPath");

        QTest::newRow("cancel in the info dialog") << false << QString() << 0 << QString();
        QTest::newRow("cancel in the save dialog") << true << QString() << 0 << QString();
        // The test creates "not-a-folder" as a plain file, so no path below it can be opened.
        // Unlike a folder with its write permission removed, this fails for a privileged user too.
        QTest::newRow("a folder that cannot be written")
            << true << QStringLiteral("not-a-folder/report.pdf") << 0
            << QStringLiteral("not-a-folder/report.pdf");
        // The folder is writable and the file opens. The failure comes in the middle of writing,
        // once 2048 bytes are reached, when a careless export would already have replaced the
        // earlier report.
        QTest::newRow("a disk that fills up")
            << true << QStringLiteral("report.pdf") << 2048 << QStringLiteral("report.pdf");
    }
    // Nothing is written, nothing is left behind, and whatever was at the path before stays.
    void failures()
    {
        QFETCH(bool, infoAccepted);
        QFETCH(QString, answer);
        QFETCH(int, fileLimit);
        QFETCH(QString, warnedPath);

        QFile plain(QDir(folder).filePath(QStringLiteral("not-a-folder")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QFile earlier(QDir(folder).filePath(QStringLiteral("report.pdf")));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("the report of yesterday");
        earlier.close();
        // Taken after both files exist, so the comparison below notices an added entry as well as
        // a lost one.
        const QStringList before = entries(folder);

        const WindowReadings readings = knownReadings();
        ScriptedPrompts prompts;
        // A null path stands for a save dialog that was cancelled.
        prompts.answerFile(answer.isEmpty() ? QString() : QDir(folder).filePath(answer));
        answerInfo(infoAccepted);
        {
            // The limit goes with this block, so the checks and the test's own log are written
            // without it.
            std::unique_ptr<FileSizeLimit> limit;
            if (fileLimit > 0)
                limit = std::make_unique<FileSizeLimit>(rlim_t(fileLimit));
            exportReport(nullptr, readingsSource(readings));
        }

        // The info dialog comes first. Cancelling it means that the save dialog is not opened at
        // all.
        QCOMPARE(prompts.files.size(), infoAccepted ? 1 : 0);
        QCOMPARE(entries(folder), before);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        // An unchanged listing would not show a report that was truncated or overwritten under the
        // same name, so the content is compared too.
        QCOMPARE(earlier.readAll(), QByteArray("the report of yesterday"));
        if (warnedPath.isEmpty()) {
            QCOMPARE(prompts.messages.size(), 0);
            return;
        }
        QCOMPARE(prompts.messages.size(), 1);
        const MessageRequest &warning = prompts.messages[0];
        QCOMPARE(warning.icon, QMessageBox::Warning);
        QCOMPARE(warning.title, QStringLiteral("导出报告失败"));
        // The warning has two lines: the first names the path that failed, the second gives a
        // reason. The wording of the reason is left open, and it must merely not be blank.
        const QStringList lines = warning.text.split(QLatin1Char('\n'));
        QVERIFY2(
            lines.first().contains(QDir::toNativeSeparators(QDir(folder).filePath(warnedPath))),
            qPrintable(warning.text));
        QVERIFY2(lines.size() == 2 && !lines[1].trimmed().isEmpty(), qPrintable(warning.text));
    }

    void addedSuffixAsksBeforeReplacing_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("yes replaces") << QMessageBox::Yes << true;
        QTest::newRow("no keeps the file") << QMessageBox::No << false;
    }
    // The save dialog asked about "report", not "report.pdf".
    void addedSuffixAsksBeforeReplacing()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, replaced);
        // The file the export ends up with once .pdf is added to the typed "report". It exists
        // already, so the export has to ask.
        const QString path = QDir(folder).filePath(QStringLiteral("report.pdf"));
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("old");
        earlier.close();

        const WindowReadings readings = knownReadings();
        ScriptedPrompts prompts;
        prompts.answerFile(QDir(folder).filePath(QStringLiteral("report")));
        prompts.answer(answer);
        answerInfo(true);
        exportReport(nullptr, readingsSource(readings));

        // Stops the test before the index below when no message came.
        QVERIFY(prompts.messages.size() >= 1);
        QCOMPARE(prompts.messages[0].icon, QMessageBox::Question);
        QVERIFY(prompts.messages[0].text.contains(QDir::toNativeSeparators(path)));
        // The earlier file holds 3 bytes and a real report more than 1000, so the size tells which
        // one is there.
        QCOMPARE(QFileInfo(path).size() > 1000, replaced);
        // After "yes" a second message follows the question. After "no" the question is the last
        // one.
        QCOMPARE(prompts.messages.size(), replaced ? 2 : 1);
    }

    // A long report shows its progress and can be cancelled; the program answers meanwhile
    // (the cancel comes from a timer that must keep ticking while the report is drawn), and
    // cancelling leaves no file.
    void cancelDuringALongReport()
    {
        // Enough readings to keep the drawing going past ten ticks of 20 ms, about 200 ms with the
        // progress dialog on screen.
        const WindowReadings readings = manyReadings(65536);
        ScriptedPrompts prompts;
        prompts.answerFile(QDir(folder).filePath(QStringLiteral("long.pdf")));
        answerInfo(true);
        QProgressDialog *shown = nullptr;
        int ticksShown = 0;
        int pagesAtCancel = 0;
        int pages = 0;
        QTimer heartbeat;
        connect(&heartbeat, &QTimer::timeout, this, [&] {
            // The test on shown comes first, so ticks before the dialog appears are not counted.
            // Ticks 1 to 9 return here and the tenth cancels.
            if (!shown || ++ticksShown < 10)
                return;
            // Stopped before the click, so that no further tick can touch the dialog. The check
            // for exactly 10 ticks relies on it.
            heartbeat.stop();
            // Both values are read before the click because cancelling a QProgressDialog resets
            // it.
            pagesAtCancel = shown->value();
            pages = shown->maximum();
            clickButton(shown, QStringLiteral("取消"));
        });
        heartbeat.start(20);
        // Waits beside the handler for the info dialog. The two are told apart by the type of
        // dialog.
        whenShown<QProgressDialog>([&](QProgressDialog *progress) { shown = progress; });
        exportReport(nullptr, readingsSource(readings));

        // Tells whether the dialog appeared at all. The pointer is not followed here, as the
        // dialog may be gone by now.
        QVERIFY(shown);
        QCOMPARE(ticksShown, 10);
        // Above zero, drawing had begun. Below the maximum, it was still going on, so the cancel
        // cut it short.
        QVERIFY(pagesAtCancel > 0);
        QVERIFY(pagesAtCancel < pages);
        QCOMPARE(entries(folder), QStringList());
        QCOMPARE(prompts.messages.size(), 0);
    }

    // Sends the same readings through the export and the preview and expects equal page counts.
    // More than two pages are required, so that two one-page results cannot agree by chance.
    void previewShowsEveryPage()
    {
        const WindowReadings readings = manyReadings(200);
        const QString pdf = QDir(folder).filePath(QStringLiteral("same.pdf"));
        ScriptedPrompts prompts;
        prompts.answerFile(pdf);
        answerInfo(true);
        exportReport(nullptr, readingsSource(readings));
        const int pdfPageCount = int(pdfPages(pdf).size());
        QVERIFY(pdfPageCount > 2);

        // Stays -1 if the preview does not appear, which no page count can equal.
        int previewPages = -1;
        QString title;
        answerInfo(true);
        whenShown<ReportPreview>([&](ReportPreview *preview) {
            title = preview->windowTitle();
            previewPages = preview->pageCount();
            // Closes the preview, without which previewReport() would not return.
            preview->reject();
        });
        previewReport(nullptr, readingsSource(readings));
        QCOMPARE(title, QStringLiteral("打印预览"));
        QCOMPARE(previewPages, pdfPageCount);
    }
};

QTEST_MAIN(ReportExportTest)
#include "tst_reportexport.moc"
