// What every measurement window shows of the connected instrument's calibration, from the log
// and from what the instrument reports while the program runs, and how it follows the clock:
// a timer set to the next change, never sooner than a second.
#include "calibrationstation.h"

#include "../app/mainwindowprobe.h"
#include "calibration/calibrationlog.h"
#include "calibration/calibrationpanel.h"
#include "calibration/calibrationsettings.h"
#include "scriptedprompts.h"

#include <QDateTime>
#include <QLabel>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

constexpr qint64 Hour = 3600000;

// The two state texts of a window, or "-" for one not shown.
QStringList shownState(MdiChild *window)
{
    QStringList texts;
    for (const char *name : {"standardisationState", "checkState"}) {
        const auto *label = window->findChild<QLabel *>(name);
        texts << (label && label->isVisibleTo(window) ? label->text() : QStringLiteral("-"));
    }
    return texts;
}

QTimer *dueTimer(MainWindow &window)
{
    return window.findChild<QTimer *>("calibrationDueTimer");
}

} // namespace

class TestCalibrationWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        QSettings().clear();
        QVERIFY(dir.isValid());
        path = dir.filePath(QString("%1.sqlite").arg(++run));
    }

    // Nothing while no instrument has announced itself; overdue for one with nothing logged; a
    // standardisation that succeeds makes it valid in every window, one opened later
    // included, and one that fails after it takes nothing away; gone with the port.
    void followsTheInstrument()
    {
        ScriptedPrompts prompts;
        CalibrationStation station(path, false);
        QVERIFY(station.connected);
        MdiChild *first = station.firstWindow();
        QCOMPARE(shownState(first), (QStringList{"-", "-"}));

        QVERIFY(station.announce());
        QCOMPARE(shownState(first), (QStringList{"定标已过期", "校验已过期"}));

        QVERIFY(station.instrument.send(reply::standardisation(0x01)));
        QVERIFY(PtyPeer::waitUntil([&] { return shownState(first).at(0) == "定标有效"; }, 5000));
        MdiChild *second = probe::newWindow(*station.window);
        QCOMPARE(shownState(second), (QStringList{"定标有效", "校验已过期"}));

        QVERIFY(station.instrument.send(reply::standardisation(0x10)));
        QVERIFY(PtyPeer::waitUntil([&] { return logRows(path).size() == 2; }, 5000));
        QCOMPARE(shownState(second), (QStringList{"定标有效", "校验已过期"}));

        // Another instrument on the line has a log of its own.
        QVERIFY(station.announce("GM0077"));
        QCOMPARE(shownState(first), (QStringList{"定标已过期", "校验已过期"}));

        station.window->findChild<InstrumentLink *>()->closePort();
        QCOMPARE(shownState(first), (QStringList{"-", "-"}));
        QCOMPARE(shownState(second), (QStringList{"-", "-"}));
        QVERIFY(!dueTimer(*station.window)->isActive());
    }

    // What the log holds when the instrument announces itself, and the timer that waits for
    // the earlier of the two next changes.
    void stateFromTheLog_data()
    {
        QTest::addColumn<qint64>("standardisedAgo");
        QTest::addColumn<qint64>("checkedAgo");
        QTest::addColumn<bool>("checkPassed");
        QTest::addColumn<QStringList>("shown");
        // The timer's interval, within the time the test takes to get there.
        QTest::addColumn<qint64>("wait");

        QTest::newRow("both in force")
            << 1 * Hour << 2 * Hour << true << QStringList{"定标有效", "校验有效"}
            << qint64(8 * Hour * 9 / 10 - 1 * Hour);
        QTest::newRow("standardisation past 90 %")
            << 7 * Hour + 30 * 60000 << 1 * Hour << true << QStringList{"定标即将到期", "校验有效"}
            << qint64(30 * 60000);
        QTest::newRow("check past 90 %, standardisation overdue")
            << 9 * Hour << 22 * Hour << true << QStringList{"定标已过期", "校验即将到期"}
            << qint64(2 * Hour);
        QTest::newRow("last check failed")
            << 1 * Hour << 1 * Hour << false << QStringList{"定标有效", "校验失败"}
            << qint64(8 * Hour * 9 / 10 - 1 * Hour);
    }

    void stateFromTheLog()
    {
        QFETCH(qint64, standardisedAgo);
        QFETCH(qint64, checkedAgo);
        QFETCH(bool, checkPassed);
        QFETCH(QStringList, shown);
        QFETCH(qint64, wait);
        CalibrationStation station(path, false);
        QVERIFY(station.connected);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        log(station, CalibrationKind::Standardisation, now - standardisedAgo, true);
        log(station, CalibrationKind::Check, now - checkedAgo, checkPassed);
        QVERIFY(station.announce());
        QCOMPARE(shownState(station.firstWindow()), shown);
        const QTimer *timer = dueTimer(*station.window);
        QVERIFY(timer->isActive() && timer->isSingleShot());
        QVERIFY2(timer->interval() <= wait && timer->interval() > wait - 60000,
                 qPrintable(QString::number(timer->interval())));
    }

    // A change a moment away is waited for at least a second, and the windows show it when
    // the timer has run.
    void timerRunsAtTheChange()
    {
        CalibrationStation station(path, false);
        QVERIFY(station.connected);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        log(station, CalibrationKind::Standardisation, now - 8 * Hour + 1200, true);
        QVERIFY(station.announce());
        MdiChild *window = station.firstWindow();
        QCOMPARE(shownState(window).at(0), "定标即将到期");
        const QTimer *timer = dueTimer(*station.window);
        QVERIFY(timer->isActive());
        QVERIFY(timer->interval() >= 1000 && timer->interval() <= 1200);
        QVERIFY(
            PtyPeer::waitUntil([&] { return shownState(window).at(0) == "定标已过期"; }, 10000));
        QVERIFY(!timer->isActive());
    }

    // A shorter interval chosen in "校准设置..." applies to the windows at once.
    void settingsApplyAtOnce()
    {
        ScriptedPrompts prompts;
        CalibrationStation station(path, false);
        QVERIFY(station.connected);
        log(station, CalibrationKind::Standardisation,
            QDateTime::currentMSecsSinceEpoch() - 2 * Hour, true);
        QVERIFY(station.announce());
        QCOMPARE(shownState(station.firstWindow()).at(0), "定标有效");

        QMenu *tools = probe::menu(*station.window, "工具(&T)");
        QVERIFY(tools);
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QSpinBox *>("standardisationHours")->setValue(2);
            dialog->accept();
        });
        probe::entry(tools, "校准设置...")->trigger();
        QCOMPARE(shownState(station.firstWindow()).at(0), "定标已过期");
        QCOMPARE(CalibrationSettings::load().standardisationHours, 2);
    }

private:
    void log(CalibrationStation &station, CalibrationKind kind, qint64 at, bool succeeded)
    {
        CalibrationLog calibrationLog(path, station.archive.stationId());
        CalibrationEntry entry;
        entry.kind = kind;
        entry.at = at;
        entry.instrument = InstrumentInfo::announced("GM-268", "GM0042", 60);
        entry.succeeded = succeeded;
        if (kind == CalibrationKind::Check)
            entry.tile = CheckTile{"T-01", 60, 925, "CAL-1", QDate(2099, 1, 1), 10};
        QString error;
        QVERIFY2(calibrationLog.record(entry, &error), qPrintable(error));
    }

    QTemporaryDir dir;
    QString path;
    int run = 0;
};

QTEST_MAIN(TestCalibrationWindow)
#include "tst_calibrationwindow.moc"
