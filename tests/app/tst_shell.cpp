/*
 * Checks the main window's shell: the state after start, the layout of a measurement window, the
 * look of its measure button, the F9 and Escape keys and the main title. The tests build a real
 * MainWindow, reach its parts by class or object name with findChild(), and act on them with
 * clicks, key events or calls on the session. Signal spies and the scripted prompts then tell what
 * came of it. Object names and visible texts are therefore part of what is tested, and renaming
 * one in the program breaks a test here.
 */
#include "app/mainwindow.h"
#include "link/instrumentlink.h"
#include "link/instrumentports.h"
#include "mainwindowprobe.h"
#include "measure/mdichild.h"
#include "scriptedprompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace {

// Creation order keeps the indexes stable: at(0) stays the window from the start, whichever one is
// active.
QList<QMdiSubWindow *> subWindows(MainWindow &window)
{
    return window.findChild<QMdiArea *>()->subWindowList(QMdiArea::CreationOrder);
}

// Gives null when the sub-window holds some other kind of widget.
MdiChild *child(QMdiSubWindow *subWindow)
{
    return qobject_cast<MdiChild *>(subWindow->widget());
}

// Relative luminance as WCAG defines it: the gamma curve of each channel is undone, then the
// channels are weighted by how bright they look. The weights add up to 1, so black gives 0 and
// white 1.
double luminance(const QColor &colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// The order of the two colours does not matter. The ratio runs from 1 for equal colours to 1.05 /
// 0.05 = 21 for black and white.
double contrast(const QColor &a, const QColor &b)
{
    const double lighter = qMax(luminance(a), luminance(b));
    const double darker = qMin(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

QStringList horizontalLabels(QAbstractItemView *table)
{
    QStringList labels;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        labels << table->model()->headerData(c, Qt::Horizontal).toString();
    return labels;
}

} // namespace

class TestShell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // The store is emptied before each test, so no geometry, recent file or language from an
    // earlier one shapes the window.
    void init() { QSettings().clear(); }

    void startUpState()
    {
        MainWindow window;
        window.show();

        QCOMPARE(window.windowTitle(), QString("My Velmora"));
        QVERIFY(window.windowState() & Qt::WindowMaximized);
        QCOMPARE(window.statusBar()->currentMessage(), QString("就绪"));

        QVERIFY(window.statusBar()->findChildren<QProgressBar *>().isEmpty());
        // Looks at direct children only, so labels nested inside other widgets of the status bar
        // are left out.
        const auto labels =
            window.statusBar()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(!labels.isEmpty());
        for (QLabel *label : labels)
            QVERIFY(label->text().isEmpty());

        const auto windows = subWindows(window);
        QCOMPARE(windows.size(), 1);
        QVERIFY(windows.first()->isMaximized());
        MdiChild *first = child(windows.first());
        QVERIFY(first);
        QCOMPARE(first->windowTitle(), QString());
        // Closing such a window destroys it together with its session's readings, which is why the
        // Escape test below matters.
        QVERIFY(first->testAttribute(Qt::WA_DeleteOnClose));
        // No floor of its own: its layout decides how small it gets, which fits a 1920x1080
        // screen at a scale factor of 2 (tst_legibility), where the old 800x600 did not.
        QVERIFY(first->minimumSize().isNull());

        // Of the link's timers only the first port scan waits, a second after the start.
        auto *ports = window.findChild<InstrumentPorts *>();
        QVERIFY(ports);
        // Collects the intervals of active timers that belong to the ports object or to an
        // InstrumentLink. Timers with other parents, such as those of Qt's widgets, are passed
        // over, as they may run at any time.
        QList<int> running;
        for (const QTimer *timer : window.findChildren<QTimer *>()) {
            if (timer->isActive() &&
                (timer->parent() == ports || qobject_cast<InstrumentLink *>(timer->parent())))
                running << timer->interval();
        }
        QCOMPARE(running, QList<int>{InstrumentPorts::FirstScanDelayMs});
    }

    void measurementWindowLayout()
    {
        MainWindow window;
        window.show();
        MdiChild *first = child(subWindows(window).first());

        auto *standard = first->findChild<QTableView *>("tableWidget");
        auto *sample = first->findChild<QTableView *>("tableWidget_3");
        auto *instrument = first->findChild<QTableWidget *>("tableWidget_2");
        const QStringList reading{"名称", "测量时间", "测量角度", "温度", "光泽度"};
        QCOMPARE(horizontalLabels(standard), reading);
        QCOMPARE(standard->model()->rowCount(), 0);
        QCOMPARE(horizontalLabels(sample), reading + QStringList{"结果"});
        // A new window shows the standard table; the sample table exists from the start but stays
        // hidden.
        QVERIFY(sample->isHidden());
        QVERIFY(standard->isVisible());
        QVERIFY(standard->horizontalHeader()->font().bold());
        QCOMPARE(standard->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
        // The time is sized once for the longest time the instrument writes, not cut short.
        QCOMPARE(standard->horizontalHeader()->sectionResizeMode(1), QHeaderView::Fixed);
        // The column must be wider than a full timestamp of 19 characters in the table's own font,
        // so the check holds for whatever font is in use.
        QVERIFY(standard->horizontalHeader()->sectionSize(1) >
                standard->fontMetrics().horizontalAdvance("2024/05/17 09:03:07"));
        QCOMPARE(standard->verticalHeader()->defaultSectionSize(), 36);

        QCOMPARE(instrument->columnCount(), 1);
        QCOMPARE(instrument->rowCount(), 4);
        QVERIFY(instrument->horizontalHeader()->isHidden());
        QStringList rowLabels;
        for (int r = 0; r < 4; ++r)
            rowLabels << instrument->verticalHeaderItem(r)->text();
        QCOMPARE(rowLabels, (QStringList{"型号", "序列号", "角度", "单位"}));
        QVERIFY(instrument->verticalHeader()->font().bold());

        // The layouts built in stand-in containers now belong to the window and the panel.
        QCOMPARE(first->layout()->objectName(), QString("verticalLayout_5"));
        QCOMPARE(first->findChild<QWidget *>("widget_3")->layout()->objectName(),
                 QString("verticalLayout_6"));
        // inherits() compares class names, so the plot's header is not needed here.
        QVERIFY(first->findChild<QWidget *>("widget")->inherits("QCustomPlot"));
        QCOMPARE(first->findChild<QComboBox *>("comboBox")->count(), 0);

        // Beside the port selector: whether this window takes the instrument's readings.
        auto *receive = first->findChild<QCheckBox *>("receiveCheck");
        QVERIFY(receive);
        QCOMPARE(receive->text(), QString("接收读数"));
        QCOMPARE(receive->accessibleName(), QString("接收读数"));
        QVERIFY(receive->isChecked());
        // The check box and the session have to follow each other: the click changes the session,
        // and setReceiving() then changes the box.
        receive->click();
        QVERIFY(!first->session().isReceiving());
        first->session().setReceiving(true);
        QVERIFY(receive->isChecked());

        // Every button an assistive technology meets has a name and does something.
        for (const QPushButton *button : first->findChildren<QPushButton *>()) {
            // A product's buttons are hidden with "无".
            if (!button->isVisibleTo(first))
                continue;
            QVERIFY2(!button->accessibleName().isEmpty() || !button->text().isEmpty(),
                     qPrintable(button->objectName()));
            QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
        }
    }

    // White on the button's blue, as painted: the background must really be drawn, and the text
    // must stand out from it at the WCAG level for normal text.
    void measureButtonIsReadable()
    {
        MainWindow window;
        // Gives the window a fixed size instead of the screen's, so the button is laid out alike
        // on different machines.
        window.resize(1400, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *button = child(subWindows(window).first())->findChild<QPushButton *>("pushButton_2");
        QCOMPARE(button->text(), QString("测量"));
        QCOMPARE(button->font().pointSize(), 12);
        QVERIFY(button->toolTip().contains("F9"));

        const QImage image = button->grab().toImage();
        // Samples near the left edge at half height, beside the centred text, so that the pixel is
        // background and not part of a letter. The height is the image's own, which stays right on
        // a scaled screen.
        const QColor background = image.pixelColor(4, image.height() / 2);
        // Compares the painted pixel, not a palette entry: a style may leave a palette colour
        // undrawn.
        QCOMPARE(background, QColor("#3e76a0"));
        QCOMPARE(button->palette().color(QPalette::ButtonText), QColor(Qt::white));
        // For #3e76a0 the ratio with white is about 4.9, above the 4.5 asked for. The lighter
        // #4686b6 would reach only about 3.9, while both have a hue of about 206.
        QVERIFY2(contrast(background, Qt::white) >= 4.5,
                 qPrintable(QString::number(contrast(background, Qt::white))));
        // Still the house blue's hue.
        QVERIFY(qAbs(background.hslHue() - QColor("#4686b6").hslHue()) <= 2);
    }

    // F9 presses the active window's "测量", guard included.
    void f9Measures()
    {
        ScriptedPrompts prompts;
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        probe::newWindow(window);
        MdiChild *first = child(subWindows(window).at(0));
        MdiChild *second = child(subWindows(window).at(1));
        // Makes the first window active explicitly, since opening another one may have changed
        // that.
        window.findChild<QMdiArea *>()->setActiveSubWindow(subWindows(window).at(0));
        // Spies on both windows show that the key reaches the active one and not the other as
        // well.
        QSignalSpy firstMeasures(first, &MdiChild::measureRequested);
        QSignalSpy secondMeasures(second, &MdiChild::measureRequested);

        QTest::keyClick(&window, Qt::Key_F9);
        QCOMPARE(firstMeasures.size(), 1);
        QCOMPARE(secondMeasures.size(), 0);

        // Sample mode without a reference: the button's hint, and nothing sent.
        first->findChild<QPushButton *>("pushButton_sample")->click();
        // Drops earlier messages, so that the count below holds just what F9 brings up.
        prompts.messages.clear();
        // Sent to the MDI area this time and not to the main window, so the key is tried from a
        // second place.
        QTest::keyClick(window.findChild<QMdiArea *>(), Qt::Key_F9);
        // Still 1 from the first key press: the guard stopped the request before the signal.
        QCOMPARE(firstMeasures.size(), 1);
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.first().text, QString("请先测量标样... "));
    }

    // Escape never closes a measurement window: its readings would go with it.
    void escapeKeepsTheWindow()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A QPointer becomes null when its widget is destroyed, so the test can ask about the
        // window without touching a dead object.
        QPointer<MdiChild> measuring = child(subWindows(window).first());
        // Files one reading, so there is something to lose and to count at the end.
        measuring->session().file(
            IncomingReading{"2024/05/17 09:03:07", "60°", 25, 862, ReadingSource::Instrument});
        measuring->findChild<QTableView *>("tableWidget")->setFocus();

        // Escape goes to the table, where a user's focus would be, and then to the window itself,
        // in case the table keeps the key to itself.
        QTest::keyClick(measuring->findChild<QTableView *>("tableWidget"), Qt::Key_Escape);
        QTest::keyClick(measuring.data(), Qt::Key_Escape);
        // A window closed with WA_DeleteOnClose is destroyed by a deferred event. No event loop
        // runs here, so the event is delivered by hand; without it the null check would pass even
        // for a closed window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!measuring.isNull());
        QVERIFY(measuring->isVisible());
        QCOMPARE(subWindows(window).size(), 1);
        QCOMPARE(measuring->session().readings().standardRows().size(), 1);
    }

    void activationKeepsTheMainTitle()
    {
        MainWindow window;
        window.show();
        probe::newWindow(window);
        auto *area = window.findChild<QMdiArea *>();
        // A marker title: the check after the activation can only succeed if the title was really
        // set again.
        window.setWindowTitle("something else");
        area->setActiveSubWindow(subWindows(window).at(0));
        QCOMPARE(window.windowTitle(), QString("My Velmora"));

        window.setWindowTitle("something else");
        // The same with no window left, when there is no active window to take a title from.
        area->closeAllSubWindows();
        QCOMPARE(window.windowTitle(), QString("My Velmora"));
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
