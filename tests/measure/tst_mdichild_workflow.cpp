/*
 * Drives the measurement window by its buttons and checks the resulting modes, signals, dialogs
 * and prompts. MeasureWindow supplies the window and plays scripts of presses and readings, signal
 * spies count what the window asks of the rest of the program, and ScriptedPrompts answers message
 * boxes and records each request for inspection. Prompts and spies have to be in place before the
 * click they observe. Two tests also need a running event loop, one inside a modal dialog and one
 * for leaving the application, so they schedule their steps with zero timers first.
 */
#include "measurewindow.h"

#include "scriptedprompts.h"

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

class tst_MdiChildWorkflow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void modeTransitions_data();
    void modeTransitions();
    void measureGuard_data();
    void measureGuard();
    void refreshAndOpen();
    void standardisation_data();
    void standardisation();
    void confirmChoice_data();
    void confirmChoice();
    void quit_data();
    void quit();
};

namespace {

const QString Blue = QStringLiteral("color: rgb(0, 0, 255);");
const QString Black = QStringLiteral("color: rgb(0, 0, 0);");

} // namespace

void tst_MdiChildWorkflow::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

// Mode 0 is plain, 1 standard and 2 sample. Pressing the button of the active mode returns to 0,
// while pressing the other one switches directly, so "S X S S" runs 0, 1, 2, 1, 0. The style
// sheets are empty only until the first press; a return to 0 leaves both buttons black, not
// unstyled.
void tst_MdiChildWorkflow::modeTransitions_data()
{
    QTest::addColumn<QString>("presses");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("sampleShown");
    QTest::addColumn<QString>("standardStyle");
    QTest::addColumn<QString>("sampleStyle");
    QTest::newRow("before any press") << "" << 0 << false << QString() << QString();
    QTest::newRow("0 standard -> 1") << "S" << 1 << true << Blue << Black;
    QTest::newRow("1 standard -> 0") << "S S" << 0 << false << Black << Black;
    QTest::newRow("2 standard -> 1") << "X S" << 1 << true << Blue << Black;
    QTest::newRow("0 sample -> 2") << "X" << 2 << true << Black << Blue;
    QTest::newRow("2 sample -> 0") << "X X" << 0 << false << Black << Black;
    QTest::newRow("1 sample -> 2") << "S X" << 2 << true << Black << Blue;
    QTest::newRow("round trip") << "S X S S" << 0 << false << Black << Black;
}

void tst_MdiChildWorkflow::modeTransitions()
{
    QFETCH(QString, presses);
    QFETCH(int, mode);
    QFETCH(bool, sampleShown);
    QFETCH(QString, standardStyle);
    QFETCH(QString, sampleStyle);
    MeasureWindow window;
    // Two plain readings give two standard rows, and the sample table gets one row for the
    // reference. Switching modes must neither add rows nor alter that one.
    window.play("862 905");
    window.child->settle();
    // Taken before the presses, as the value that the row must still have after them.
    const QStringList reference = MeasureWindow::row(window.sample(), 0);

    window.play(presses);
    QCOMPARE(int(window.session().mode()), mode);
    // isVisible() would also depend on the host window being shown, which this test does not do;
    // isHidden() tells the table's own state.
    QCOMPARE(!window.sample()->isHidden(), sampleShown);
    QCOMPARE(window.button("pushButton_standard")->styleSheet(), standardStyle);
    QCOMPARE(window.button("pushButton_sample")->styleSheet(), sampleStyle);
    QCOMPARE(MeasureWindow::rows(window.standard()), 2);
    QCOMPARE(MeasureWindow::rows(window.sample()), 1);
    QCOMPARE(MeasureWindow::row(window.sample(), 0), reference);
}

// Measuring is refused only in sample mode without a reference. "S 870 X" passes because the
// standard reading 87.0 has become the reference by the time the sample mode starts.
void tst_MdiChildWorkflow::measureGuard_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("refused");
    QTest::newRow("sample mode, no reference") << "X" << true;
    QTest::newRow("sample mode after a standard reading") << "S 870 X" << false;
    QTest::newRow("plain mode, empty") << "" << false;
    QTest::newRow("standard mode, empty") << "S" << false;
}

void tst_MdiChildWorkflow::measureGuard()
{
    QFETCH(QString, script);
    QFETCH(bool, refused);
    ScriptedPrompts prompts;
    MeasureWindow window;
    QSignalSpy measure(window.child, &MdiChild::measureRequested);
    window.play(script);
    window.button("pushButton_2")->click();

    // Refusal and request exclude each other: either one signal and no message, or one message and
    // no signal.
    QCOMPARE(measure.size(), refused ? 0 : 1);
    QCOMPARE(prompts.messages.size(), refused ? 1 : 0);
    if (refused) {
        const MessageRequest &hint = prompts.messages.first();
        QCOMPARE(hint.parent, window.child);
        QCOMPARE(hint.icon, QMessageBox::Information);
        QCOMPARE(hint.title, "提示");
        QCOMPARE(hint.text, "请先测量标样... ");
        QCOMPARE(hint.buttons, QMessageBox::Ok);
    }
}

void tst_MdiChildWorkflow::refreshAndOpen()
{
    MeasureWindow window;
    QSignalSpy refresh(window.child, &MdiChild::refreshRequested);
    QSignalSpy import(window.child, &MdiChild::importRequested);
    window.button("pushButton_3")->click();
    QCOMPARE(refresh.size(), 1);
    // Checked before the second click, so a refresh button that also asked for an import would be
    // caught.
    QCOMPARE(import.size(), 0);
    window.button("pushButton_5")->click();
    QCOMPARE(import.size(), 1);
}

void tst_MdiChildWorkflow::standardisation_data()
{
    QTest::addColumn<bool>("pressStart");
    QTest::newRow("开始定标") << true;
    QTest::newRow("title bar") << false;
}

void tst_MdiChildWorkflow::standardisation()
{
    QFETCH(bool, pressStart);
    MeasureWindow window;
    window.host.show();
    QSignalSpy standard(window.child, &MdiChild::standardiseRequested);

    // Becomes null when the dialog is deleted, which the check after the click relies on. For the
    // same reason the title, sizes and styles are copied out while the dialog is still open.
    QPointer<QDialog> dialog;
    QString title;
    QSize minimum, maximum;
    bool iconEmpty = false;
    QString startStyle;
    // Must be scheduled before the click on pushButton_10: that click does not return until the
    // modal dialog closes, so the dialog can only be inspected and closed from a timer running in
    // its event loop.
    QTimer::singleShot(0, window.child, [&] {
        dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), "standard");
        QCOMPARE(dialog->parentWidget(), window.child);
        title = dialog->windowTitle();
        minimum = dialog->minimumSize();
        maximum = dialog->maximumSize();
        iconEmpty = dialog->windowIcon().isNull();
        auto *start = dialog->findChild<QPushButton *>("pushButton");
        QVERIFY(start);
        QCOMPARE(start->text(), "开始定标");
        startStyle = start->styleSheet();
        // Both ways out must end the dialog, but only the start button may lead to
        // standardiseRequested.
        if (pressStart)
            start->click();
        else
            dialog->close();
    });
    window.button("pushButton_10")->click();

    QCOMPARE(title, "定标");
    // Equal minimum and maximum sizes keep the user from resizing the dialog.
    QCOMPARE(minimum, QSize(321, 213));
    QCOMPARE(maximum, QSize(321, 213));
    QVERIFY(iconEmpty);
    QCOMPARE(startStyle, "QPushButton {color: #000000;padding-left: 1px;text-align: "
                         "center;}QPushButton:pressed {   padding-top: 2px;   padding-left: "
                         "2px;}QPushButton:disabled {   background-color: #cccccc;}");
    QCOMPARE(standard.size(), pressStart ? 1 : 0);
    // Closed either way, and deleted with it.
    QVERIFY(!dialog);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void tst_MdiChildWorkflow::confirmChoice_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes") << int(QMessageBox::Yes);
    QTest::newRow("No") << int(QMessageBox::No);
}

// The caller gets back the button pressed: Yes stands for the first label and No for the second.
// Since No is also the escape button, dismissing the box counts as the second choice, while Enter
// takes the first.
void tst_MdiChildWorkflow::confirmChoice()
{
    QFETCH(int, answer);
    ScriptedPrompts prompts;
    prompts.answer(QMessageBox::StandardButton(answer));
    MeasureWindow window;
    QCOMPARE(window.child->confirmChoice("导出哪张表?", "标样", "试样"), answer);

    QCOMPARE(prompts.messages.size(), 1);
    const MessageRequest &request = prompts.messages.first();
    QCOMPARE(request.parent, window.child);
    QCOMPARE(request.title, "确认");
    QCOMPARE(request.text, "导出哪张表?");
    QCOMPARE(request.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(request.defaultButton, QMessageBox::Yes);
    QCOMPARE(request.escapeButton, QMessageBox::No);
    QCOMPARE(request.buttonTexts.value(QMessageBox::Yes), "标样");
    QCOMPARE(request.buttonTexts.value(QMessageBox::No), "试样");
}

void tst_MdiChildWorkflow::quit_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("quits");
    QTest::newRow("确认") << int(QMessageBox::Yes) << true;
    QTest::newRow("取消") << int(QMessageBox::No) << false;
}

void tst_MdiChildWorkflow::quit()
{
    QFETCH(int, answer);
    QFETCH(bool, quits);
    ScriptedPrompts prompts;
    prompts.answer(QMessageBox::StandardButton(answer));
    // Deleted by hand at the end, after the state of the child has been checked.
    auto *window = new MeasureWindow;
    window->host.show();
    // A QPointer, so the check after the loop works whether the child was only closed or already
    // deleted.
    QPointer<MdiChild> child = window->child;

    // Stops the loop with another code if the button leaves the application running; dropped
    // with the context object if the loop has already ended.
    {
        QObject context;
        // Runs once exec() has started, since a quit requested before the loop is running would
        // have no effect.
        QTimer::singleShot(0, &context, [&] {
            window->button("pushButton_7")->click();
            QTimer::singleShot(0, &context, [] { QCoreApplication::exit(7); });
        });
        // The exit code tells the outcomes apart: 0 when the button ended the application, 7 when
        // the fallback timer had to.
        QCOMPARE(QCoreApplication::exec(), quits ? 0 : 7);
    }

    QCOMPARE(prompts.messages.size(), 1);
    const MessageRequest &request = prompts.messages.first();
    QCOMPARE(request.title, "确认");
    QCOMPARE(request.text, "    退出应用? ");
    QCOMPARE(request.buttonTexts.value(QMessageBox::Yes), "确认");
    QCOMPARE(request.buttonTexts.value(QMessageBox::No), "取消");
    QCOMPARE(request.escapeButton, QMessageBox::No);
    // A deleted child and a hidden one both count as gone; after No the child must still exist and
    // be visible.
    QCOMPARE(child && child->isVisible(), !quits);
    delete window;
}

QTEST_MAIN(tst_MdiChildWorkflow)
#include "tst_mdichild_workflow.moc"
