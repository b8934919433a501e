// A check on a tile in the running program: "校验" in a window, the instrument's readings taken
// by the check and by no window's tables, the verdict logged and told; and the checks that
// are refused, before the first reading or at a reading of another angle.
#include "calibrationstation.h"

#include "calibration/calibrationlog.h"
#include "scriptedprompts.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// A 60° reading of the instrument, as its frame says it.
QByteArray readingFrame(quint16 gloss, qint8 angle = 60)
{
    return reply::measurement("S1", QByteArray::fromHex("240517090307"), angle, 25, gloss);
}

QString checkState(MdiChild *window)
{
    return window->findChild<QLabel *>("checkState")->text();
}

QPushButton *checkButton(MdiChild *window)
{
    return window->findChild<QPushButton *>("checkButton");
}

} // namespace

class TestCheckFlow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        QSettings().clear();
        QSettings().setValue("report/operator", "王工");
        QVERIFY(dir.isValid());
        path = dir.filePath(QString("%1.sqlite").arg(++run));
    }

    // Tile T-01 certified 92.5 GU at 60°, allowed 1.0 GU.
    void check_data()
    {
        QTest::addColumn<QList<int>>("readings");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QString>("state");

        QTest::newRow("one reading, passed")
            << QList<int>{930} << "校验通过"
            << "1|GM-268|GM0042|60°|1|王工|T-01|CAL-2026-118|930|93.00|0.50"
            << "校验有效";
        QTest::newRow("three readings, failed")
            << QList<int>{940, 936, 938} << "校验失败"
            << "1|GM-268|GM0042|60°|0|王工|T-01|CAL-2026-118|940 936 938|93.80|1.30"
            << "校验失败";
    }

    void check()
    {
        QFETCH(QList<int>, readings);
        QFETCH(QString, verdict);
        QFETCH(QString, logged);
        QFETCH(QString, state);
        ScriptedPrompts prompts;
        CalibrationStation station(path);
        QVERIFY(station.connected);
        registerTiles(station);
        MdiChild *window = station.firstWindow();
        QCOMPARE(checkState(window), "校验已过期");

        startCheck(window, 0, int(readings.size()));
        QCOMPARE(checkButton(window)->text(), "取消校验");
        for (int i = 0; i < readings.size(); ++i) {
            QCOMPARE(window->findChild<QLabel *>("checkProgress")->text(),
                     QString("校验中 %1/%2").arg(i).arg(readings.size()));
            const int told = prompts.messages.size();
            QVERIFY(station.instrument.send(readingFrame(quint16(readings.at(i)))));
            if (i + 1 < readings.size())
                QVERIFY(PtyPeer::waitUntil(
                    [&] {
                        return window->findChild<QLabel *>("checkProgress")->text() ==
                               QString("校验中 %1/%2").arg(i + 1).arg(readings.size());
                    },
                    5000));
            else
                QVERIFY(PtyPeer::waitUntil([&] { return prompts.messages.size() > told; }, 5000));
        }
        QCOMPARE(prompts.messages.last().title, verdict);
        QVERIFY(prompts.messages.last().text.startsWith(verdict + "\n"));
        QCOMPARE(logRows(path), QStringList{logged});
        QCOMPARE(checkState(window), state);
        QCOMPARE(checkButton(window)->text(), "校验");
        QVERIFY(window->session().readings().standardRows().isEmpty());

        // The check is over: the next reading is the window's again.
        QVERIFY(station.instrument.measure(862));
        QCOMPARE(window->session().readings().standardRows().size(), 1);
    }

    // A reading at another angle than the tile's ends the check with nothing logged, and goes
    // into no table.
    void readingOfAnotherAngle()
    {
        ScriptedPrompts prompts;
        CalibrationStation station(path);
        QVERIFY(station.connected);
        registerTiles(station);
        MdiChild *window = station.firstWindow();
        startCheck(window, 0, 2);
        QVERIFY(station.instrument.send(readingFrame(925)));
        const int told = prompts.messages.size();
        QVERIFY(station.instrument.send(readingFrame(925, 85)));
        QVERIFY(PtyPeer::waitUntil([&] { return prompts.messages.size() > told; }, 5000));
        QCOMPARE(prompts.messages.last().text,
                 "读数的角度 85° 与校验板 T-01 的角度 60° 不符：校验已取消，未记录。");
        QCOMPARE(logRows(path), QStringList());
        QVERIFY(window->session().readings().standardRows().isEmpty());
        QCOMPARE(checkButton(window)->text(), "校验");
        QCOMPARE(checkState(window), "校验已过期");
    }

    // Refused before the first reading: an expired certificate, a tile of another geometry
    // than the instrument's; the readings that follow are the window's.
    void refusedAtTheStart_data()
    {
        QTest::addColumn<int>("tile");
        QTest::addColumn<QString>("refusal");

        QTest::newRow("certificate expired")
            << 1
            << QString("校验板 T-02 的证书 CAL-OLD 已于 %1 过期，不能用于校验。")
                   .arg(QDate::currentDate().addDays(-1).toString(Qt::ISODate));
        QTest::newRow("another angle")
            << 2 << "仪器的角度为 60°，校验板 T-03 的角度为 85°，不能校验。";
    }

    void refusedAtTheStart()
    {
        QFETCH(int, tile);
        QFETCH(QString, refusal);
        ScriptedPrompts prompts;
        CalibrationStation station(path);
        QVERIFY(station.connected);
        registerTiles(station);
        MdiChild *window = station.firstWindow();
        startCheck(window, tile, 1);
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.at(0).text, refusal);
        QCOMPARE(checkButton(window)->text(), "校验");
        QVERIFY(station.instrument.measure(925));
        QCOMPARE(window->session().readings().standardRows().size(), 1);
        QCOMPARE(logRows(path), QStringList());
    }

    // A tile whose certificate runs out within the warning days (30 unless set) is checked on,
    // and the status bar says so; no box stops the check.
    void certificateExpiringSoon_data()
    {
        QTest::addColumn<int>("tile");
        QTest::addColumn<int>("warningDays");
        QTest::addColumn<QString>("notice");

        const QString soon = QString("证书即将到期：校验板 T-04 的证书 CAL-SOON 有效期至 %1")
                                 .arg(QDate::currentDate().addDays(10).toString(Qt::ISODate));
        QTest::newRow("within the default") << 3 << 0 << soon;
        // The status bar goes on saying what it said before.
        QTest::newRow("in force for a year") << 0 << 0 << QString("就绪");
        QTest::newRow("within the days set") << 3 << 11 << soon;
        QTest::newRow("beyond the days set") << 3 << 10 << QString("就绪");
    }

    void certificateExpiringSoon()
    {
        QFETCH(int, tile);
        QFETCH(int, warningDays);
        QFETCH(QString, notice);
        if (warningDays)
            QSettings().setValue("calibration/certificateWarningDays", warningDays);
        ScriptedPrompts prompts;
        CalibrationStation station(path);
        QVERIFY(station.connected);
        registerTiles(station);
        MdiChild *window = station.firstWindow();
        startCheck(window, tile, 1);
        QCOMPARE(station.window->statusBar()->currentMessage(), notice);
        QCOMPARE(prompts.messages.size(), 0);
        QCOMPARE(checkButton(window)->text(), "取消校验");
        QVERIFY(station.instrument.send(readingFrame(925)));
        QVERIFY(PtyPeer::waitUntil([&] { return prompts.messages.size() == 1; }, 5000));
        QCOMPARE(prompts.messages.first().title, "校验通过");
        QCOMPARE(logRows(path).size(), 1);
    }

    // Cancelled by the button or by the port closing: nothing logged.
    void cancelled()
    {
        ScriptedPrompts prompts;
        CalibrationStation station(path);
        QVERIFY(station.connected);
        registerTiles(station);
        MdiChild *window = station.firstWindow();
        startCheck(window, 0, 2);
        QVERIFY(station.instrument.send(readingFrame(925)));
        QVERIFY(PtyPeer::waitUntil(
            [&] { return window->findChild<QLabel *>("checkProgress")->text() == "校验中 1/2"; },
            5000));
        checkButton(window)->click();
        QCOMPARE(checkButton(window)->text(), "校验");
        QVERIFY(station.instrument.measure(925));
        QCOMPARE(window->session().readings().standardRows().size(), 1);

        startCheck(window, 0, 2);
        station.window->findChild<InstrumentLink *>()->closePort();
        QCOMPARE(checkButton(window)->text(), "校验");
        QCOMPARE(logRows(path), QStringList());
        QCOMPARE(prompts.messages.size(), 0);
    }

private:
    // T-01 60° valid, T-02 60° expired yesterday, T-03 85° valid, T-04 60° expiring in 10
    // days, in the register's order.
    void registerTiles(CalibrationStation &station)
    {
        CalibrationLog log(path, station.archive.stationId());
        const QDate today = QDate::currentDate();
        QString error;
        for (const CheckTile &tile :
             {CheckTile{"T-01", 60, 925, "CAL-2026-118", today.addYears(1), 10},
              CheckTile{"T-02", 60, 925, "CAL-OLD", today.addDays(-1), 10},
              CheckTile{"T-03", 85, 990, "CAL-85", today.addYears(1), 10},
              CheckTile{"T-04", 60, 925, "CAL-SOON", today.addDays(10), 10}})
            QVERIFY2(log.addTile(tile, 0, &error), qPrintable(error));
    }

    // "校验", the tile chosen by its place in the list and the number of readings.
    void startCheck(MdiChild *window, int tile, int readings)
    {
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog && dialog->objectName() == "CheckSetupDialog");
            dialog->findChild<QComboBox *>("tileBox")->setCurrentIndex(tile);
            dialog->findChild<QSpinBox *>("countBox")->setValue(readings);
            answered = true;
            dialog->accept();
        });
        checkButton(window)->click();
        QVERIFY(answered);
    }

    QTemporaryDir dir;
    QString path;
    int run = 0;
};

QTEST_MAIN(TestCheckFlow)
#include "tst_checkflow.moc"
