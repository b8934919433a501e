/*
 * Runs the report commands from the main window's File menu, on readings taken through the window
 * itself. measure() fills the active window with a standard and five samples, answerInfo() queues
 * the answer to the info dialog, and triggering the menu entry then runs the export or the preview
 * to its end. The exported PDF is read back to see that instrument, standard, tolerance, verdicts
 * and chart arrive in the report.
 */
#include "measure/measurementarea.h"
#include "exchange/report/reportpreview.h"
#include "reportfixtures.h"
#include "scriptedprompts.h"
#include "tests/app/mainwindowprobe.h"
#include "whenshown.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace reportfixtures;

namespace {

// Runs first, if given, while the dialog is open, and then fills in and accepts it. The dialog is
// still used after first, so first must not destroy it.
void answerInfo(std::function<void()> first = {})
{
    whenShown<ReportInfoDialog>([first](ReportInfoDialog *dialog) {
        if (first)
            first();
        dialog->findChild<QLineEdit *>(QStringLiteral("operatorEdit"))
            ->setText(QStringLiteral("张伟"));
        dialog->accept();
    });
}

// A standard of 86.2 GU and five samples, measured in the window as an inspector does.
void measure(MdiChild *child)
{
    MeasurementSession &session = child->session();
    // Supplies the model, serial number and angle that the export test looks for in the PDF.
    session.setInstrument(
        InstrumentInfo::announced(QStringLiteral("GM-60"), QStringLiteral("A1B2C3"), 60));
    // The button pressed decides how the readings filed after it count: here as the standard,
    // after the next click as samples.
    child->findChild<QPushButton *>(QStringLiteral("pushButton_standard"))->click();
    // Gloss is given in tenths: 862 stands for 86.2 GU.
    session.file({QStringLiteral("2024/05/17 09:03:07"), QStringLiteral("60°"), 23, 862});
    child->findChild<QPushButton *>(QStringLiteral("pushButton_sample"))->click();
    // Against 86.2 with a tolerance of 0.2 the differences are +0.2, -0.2, +0.3, -0.3 and 0. The
    // first two lie exactly on the limits and pass, the next two just miss them.
    const ushort samples[] = {864, 860, 865, 859, 862};
    for (ushort gloss : samples)
        session.file({QStringLiteral("2024/05/17 09:04:10"), QStringLiteral("60°"), 24, gloss});
}

MdiChild *activeWindow(MainWindow &window)
{
    return window.measurementArea().activeWindow();
}

QAction *fileEntry(MainWindow &window, const char *text)
{
    // The text must match the menu entry, with its three dots.
    return probe::entry(probe::fileMenu(window), QString::fromUtf8(text));
}

} // namespace

class ReportWindowTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(dir.isValid());
    }
    // Each test starts with nothing remembered by the info dialog.
    void init() { QSettings().clear(); }

    void exportFromTheFileMenu()
    {
        MainWindow window;
        window.show();
        MdiChild *child = activeWindow(window);
        // The window under test has to open with a measuring window already active, as measure()
        // uses it unchecked.
        QVERIFY(child);
        measure(child);

        ScriptedPrompts prompts;
        const QString path = dir.filePath(QStringLiteral("window.pdf"));
        prompts.answerFile(path);
        answerInfo();
        fileEntry(window, "导出报告...")->trigger();

        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].text,
                 QStringLiteral("报告已导出：") + QDir::toNativeSeparators(path));
        const QStringList pages = pdfPages(path);
        const QString text = pages.join(QLatin1Char('\n'));
        // The 60.0% follows from the samples: three of the five are within the tolerance.
        for (const char *expected :
             {"操作员：张伟", "型号：GM-60", "序列号：A1B2C3", "角度：60°", "单位：Gs",
              "参比：Std0000", "参比光泽度：86.2 GU", "容差：±0.2 GU", "60.0%"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        QStringList verdicts;
        for (const QStringList &row : tableRows(text)) {
            // Name, gloss and, for samples, the verdict.
            QStringList shown{row[1], row[6]};
            // The row of a standard ends with its gloss at index 6, so reading a verdict there
            // would run past the end.
            if (row.size() > 7)
                shown << row[7];
            verdicts << shown.join(QLatin1Char(' '));
        }
        // The order is that of the PDF text, in which the standard is listed both before and after
        // the samples.
        QCOMPARE(verdicts,
                 (QStringList{"Std0000 86.2", "Sample0000 86.4 合格", "Sample0001 86.0 合格",
                              "Sample0002 86.5 不合格", "Sample0003 85.9 不合格",
                              "Sample0004 86.2 合格", "Std0000 86.2"}));

        // The window's chart, as vector drawing: its legend is text, and the PDF holds no image.
        QVERIFY(text.contains(QStringLiteral("原始数据")));
        const QStringList images =
            poppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // pdfimages -list prints two heading lines even when it finds nothing, so two lines mean
        // no images.
        QCOMPARE(images.size(), 2);
    }

    // A window that closes while the report dialog is open leaves nothing to report.
    void windowClosedMeanwhile()
    {
        MainWindow window;
        window.show();
        measure(activeWindow(window));
        QMdiSubWindow *subWindow = probe::subWindows(window).first();

        ScriptedPrompts prompts;
        const QString path = dir.filePath(QStringLiteral("closed.pdf"));
        // A path is ready even though none should be needed, so an export that went on regardless
        // would leave a file to be found.
        prompts.answerFile(path);
        // Deletes the subwindow with the measuring window in it while the info dialog waits. The
        // export must notice this after the dialog is accepted, before it asks for the readings.
        answerInfo([subWindow] { delete subWindow; });
        fileEntry(window, "导出报告...")->trigger();

        QVERIFY(!QFile::exists(path));
        QCOMPARE(prompts.messages.size(), 0);
    }

    void previewFromTheFileMenu()
    {
        MainWindow window;
        window.show();
        measure(activeWindow(window));
        answerInfo();
        int pages = 0;
        QString title;
        whenShown<ReportPreview>([&](ReportPreview *preview) {
            title = preview->windowTitle();
            pages = preview->pageCount();
            // Closes the preview so that trigger() returns and the captured values can be checked.
            preview->reject();
        });
        fileEntry(window, "打印预览...")->trigger();
        QCOMPARE(title, QStringLiteral("打印预览"));
        QVERIFY(pages >= 1);
    }
};

QTEST_MAIN(ReportWindowTest)
#include "tst_reportwindow.moc"
