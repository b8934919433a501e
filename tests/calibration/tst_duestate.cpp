// When a standardisation or a check falls due and runs out, what the window calls each state,
// and the settings that set the intervals.
#include "calibration/calibrationsettings.h"
#include "calibration/calibrationsettingsdialog.h"
#include "calibration/duestate.h"
#include "scriptedprompts.h"

#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>

// Checks the pure due-time functions, their texts and the settings behind them, with no instrument
// and no wall clock. Fixed times go through dueState, nextDueChange and waitForDueChange; the
// resulting states are then given directly to the DueText functions, so a failure there does not
// depend on the time arithmetic. The settings cases go from the limits, through storing and
// loading, to the dialog that applies the same limits. Stored settings are the state the tests
// share, so they are cleared before each one. DueState and the optional time are declared as
// metatypes because the data tables carry them as columns.
Q_DECLARE_METATYPE(DueState)
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// In milliseconds, the unit of every time and interval here; qint64 keeps the products below in 64
// bits.
constexpr qint64 Hour = 3600000;
// A fixed moment handed in as an argument, so the results are the same whenever the test runs.
constexpr qint64 Done = 1'700'000'000'000;

} // namespace

class TestDueState : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests, so that QStandardPaths already answers with its test locations
    // when the first settings are touched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Qt Test calls this before every test function and every data row, so no row sees settings
    // stored by an earlier one.
    void init() { QSettings().clear(); }

    // An 8-hour interval falls due at 7 h 12 min and runs out at 8 h, each boundary to the
    // millisecond belonging to the later state.
    void boundaries_data()
    {
        QTest::addColumn<std::optional<qint64>>("doneAt");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<DueState>("state");
        QTest::addColumn<std::optional<qint64>>("nextChange");
        QTest::addColumn<std::optional<qint64>>("wait");

        // Multiplied before it is divided, so nothing is rounded: 28,800,000 ms * 9 / 10 =
        // 25,920,000 ms, which is 7 h 12 min.
        const qint64 dueSoon = Done + 8 * Hour * 9 / 10;
        const qint64 overdue = Done + 8 * Hour;
        // A data row checks that the streamed type is the column's type, so a bare qint64 has to
        // be wrapped before it goes into an optional column.
        const auto at = [](qint64 value) { return std::optional<qint64>(value); };
        const std::optional<qint64> none;
        QTest::newRow("just done")
            << at(Done) << Done << DueState::Valid << at(dueSoon) << at(dueSoon - Done);
        // Only 1 ms remains, yet the expected wait is 1000: a wait is not shorter than one second,
        // while nextChange stays exact.
        QTest::newRow("1 ms before 90 %")
            << at(Done) << dueSoon - 1 << DueState::Valid << at(dueSoon) << at(1000);
        // At the boundary itself the state is already the later one, and the next change is the
        // end of the interval, 2,880,000 ms or 48 min away.
        QTest::newRow("exactly 90 %")
            << at(Done) << dueSoon << DueState::DueSoon << at(overdue) << at(overdue - dueSoon);
        QTest::newRow("1 ms before 100 %")
            << at(Done) << overdue - 1 << DueState::DueSoon << at(overdue) << at(1000);
        // Overdue is the last state: without a new standardisation or check nothing changes any
        // more, so there is neither a next change nor a wait.
        QTest::newRow("exactly 100 %") << at(Done) << overdue << DueState::Overdue << none << none;
        QTest::newRow("long overdue")
            << at(Done) << overdue + 30 * 24 * Hour << DueState::Overdue << none << none;
        // A missing time counts as overdue, not as valid, and leaves no change to wait for.
        QTest::newRow("never done") << none << Done << DueState::Overdue << none << none;
        // With now one hour before doneAt the age is negative, which still counts as valid. The
        // wait grows by that hour, from 7 h 12 min to 8 h 12 min.
        QTest::newRow("done after now, the clock set back")
            << at(Done) << Done - Hour << DueState::Valid << at(dueSoon)
            << at(dueSoon - Done + Hour);
    }

    void boundaries()
    {
        QFETCH(std::optional<qint64>, doneAt);
        QFETCH(qint64, now);
        QFETCH(DueState, state);
        QFETCH(std::optional<qint64>, nextChange);
        QFETCH(std::optional<qint64>, wait);
        const qint64 interval = 8 * Hour;
        QCOMPARE(dueState(doneAt, interval, now), state);
        QCOMPARE(nextDueChange(doneAt, interval, now), nextChange);
        QCOMPARE(waitForDueChange(doneAt, interval, now), wait);
        // Ties the functions together: the moment announced as the next change has to give another
        // state, or a caller waking up then would find nothing new. Rows without a next change
        // skip this.
        if (nextChange)
            QVERIFY(dueState(doneAt, interval, *nextChange) != state);
    }

    void texts_data()
    {
        QTest::addColumn<DueState>("state");
        QTest::addColumn<bool>("lastFailed");
        QTest::addColumn<QString>("standardisation");
        QTest::addColumn<QString>("check");

        QTest::newRow("valid") << DueState::Valid << false << "定标有效"
                               << "校验有效";
        QTest::newRow("due soon") << DueState::DueSoon << false << "定标即将到期"
                                  << "校验即将到期";
        QTest::newRow("overdue") << DueState::Overdue << false << "定标已过期"
                                 << "校验已过期";
        // A failed check outranks its own state, so the check reads as failed although its
        // interval still runs. The standardisation text takes the state alone and is unaffected.
        QTest::newRow("failed, in time") << DueState::Valid << true << "定标有效"
                                         << "校验失败";
    }

    void texts()
    {
        QFETCH(DueState, state);
        QFETCH(bool, lastFailed);
        QFETCH(QString, standardisation);
        QFETCH(QString, check);
        QCOMPARE(DueText::standardisation(state), standardisation);
        QCOMPARE(DueText::check(CheckStatus{state, lastFailed}), check);
    }

    // Due soon still lets measuring go; each reason says what to do, a failed check before an
    // overdue one since a new check is what both need.
    void gate_data()
    {
        QTest::addColumn<DueState>("standardisation");
        QTest::addColumn<DueState>("check");
        QTest::addColumn<bool>("lastFailed");
        QTest::addColumn<QStringList>("reasons");

        const QString standardise = "定标已过期：请先点击“定标”为仪器定标。";
        const QString failed = "上次校验失败：请检查仪器，定标后用校验板重新校验。";
        const QString recheck = "校验已过期：请点击“校验”，用校验板校验仪器。";
        QTest::newRow("both valid") << DueState::Valid << DueState::Valid << false << QStringList();
        QTest::newRow("both due soon")
            << DueState::DueSoon << DueState::DueSoon << false << QStringList();
        QTest::newRow("standardisation overdue")
            << DueState::Overdue << DueState::Valid << false << QStringList{standardise};
        QTest::newRow("check overdue")
            << DueState::Valid << DueState::Overdue << false << QStringList{recheck};
        QTest::newRow("last check failed, in time")
            << DueState::Valid << DueState::Valid << true << QStringList{failed};
        // Both the failure and the overdue check apply here, but only the failure is expected; the
        // standardisation reason comes first.
        QTest::newRow("all of it")
            << DueState::Overdue << DueState::Overdue << true << QStringList{standardise, failed};
    }

    void gate()
    {
        QFETCH(DueState, standardisation);
        QFETCH(DueState, check);
        QFETCH(bool, lastFailed);
        QFETCH(QStringList, reasons);
        const QString refusal =
            DueText::gateRefusal(standardisation, CheckStatus{check, lastFailed});
        // Without a reason the refusal is wholly empty; the closing line about what stays possible
        // must not appear on its own.
        if (reasons.isEmpty()) {
            QCOMPARE(refusal, QString());
            return;
        }
        // The rows list only the reasons. The closing line is appended here, so two reasons make
        // three lines separated by line breaks.
        QCOMPARE(refusal,
                 (reasons << "标样和样品的测量在此之前不可进行；普通测量不受影响。").join('\n'));
    }

    void settingsRefused_data()
    {
        QTest::addColumn<int>("standardisationHours");
        QTest::addColumn<int>("checkHours");
        QTest::addColumn<int>("warningDays");
        QTest::addColumn<QString>("refusal");

        QTest::newRow("defaults") << 8 << 24 << 30 << QString();
        // The lowest accepted values: an interval needs at least one hour, while 0 days of warning
        // is allowed.
        QTest::newRow("one hour, no warning") << 1 << 1 << 0 << QString();
        QTest::newRow("standardisation every 0 h")
            << 0 << 24 << 30 << "定标间隔须为 1 至 8784 小时。";
        QTest::newRow("check every 0 h") << 8 << 0 << 30 << "校验间隔须为 1 至 8784 小时。";
        // One hour above the limit; 8784 is 366 * 24, so a leap year still fits.
        QTest::newRow("check beyond a year") << 8 << 8785 << 30 << "校验间隔须为 1 至 8784 小时。";
        QTest::newRow("negative warning") << 8 << 24 << -1 << "证书到期提醒须为 0 至 3660 天。";
    }

    void settingsRefused()
    {
        QFETCH(int, standardisationHours);
        QFETCH(int, checkHours);
        QFETCH(int, warningDays);
        QFETCH(QString, refusal);
        CalibrationSettings settings;
        settings.standardisationHours = standardisationHours;
        settings.checkHours = checkHours;
        settings.certificateWarningDays = warningDays;
        // An empty refusal means the settings are accepted. Each refused row has one value out of
        // range, so the text shows which field was judged.
        QCOMPARE(settings.refusal(), refusal);
    }

    // Defaults for a new user; what was stored comes back; a value that could not have been
    // stored (an edited file) takes the default rather than a zero interval.
    void settingsStored()
    {
        // init() has emptied the store, so these values can only be the defaults.
        CalibrationSettings loaded = CalibrationSettings::load();
        QCOMPARE(loaded.standardisationHours, 8);
        QCOMPARE(loaded.checkHours, 24);
        QCOMPARE(loaded.certificateWarningDays, 30);
        QCOMPARE(loaded.blockWhenOverdue, false);

        // Every value differs from its default, so a field that was not stored or not read back
        // shows up. The 0 warning days must return as 0 and not be taken for a missing value.
        CalibrationSettings chosen;
        chosen.standardisationHours = 4;
        chosen.checkHours = 12;
        chosen.certificateWarningDays = 0;
        chosen.blockWhenOverdue = true;
        chosen.store();
        loaded = CalibrationSettings::load();
        QCOMPARE(loaded.standardisationHours, 4);
        QCOMPARE(loaded.checkHours, 12);
        QCOMPARE(loaded.certificateWarningDays, 0);
        QCOMPARE(loaded.blockWhenOverdue, true);

        // Written past store() to imitate an edited file: one number out of range and one text
        // that is no number, which QVariant converts to 0.
        QSettings().setValue("calibration/standardisationHours", 0);
        QSettings().setValue("calibration/checkHours", "often");
        loaded = CalibrationSettings::load();
        QCOMPARE(loaded.standardisationHours, 8);
        QCOMPARE(loaded.checkHours, 24);
    }

    // The dialog refuses an interval of 0 with the reason and stays open until it is put right.
    void dialogRefusesZero()
    {
        // Set up before the dialog, so that it is there to record the message accept() raises.
        ScriptedPrompts prompts;
        // Braces, because with parentheses the line would declare a function instead of a dialog.
        CalibrationSettingsDialog dialog{CalibrationSettings()};
        // The spin box is found by its object name. It has to let 0 through: QSpinBox clamps to
        // its range, and a value clamped to 1 would draw no refusal.
        dialog.findChild<QSpinBox *>("checkHours")->setValue(0);
        dialog.accept();
        // Rejected is also the result of a dialog nobody has closed, so this shows only that
        // accept() did not go through; the recorded message shows why.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.at(0).text, "校验间隔须为 1 至 8784 小时。");

        dialog.findChild<QSpinBox *>("checkHours")->setValue(12);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.settings().checkHours, 12);
        // Still the one message from the first attempt: the accepted values raise no further box.
        QCOMPARE(prompts.messages.size(), 1);
    }
};

// The class is defined in a .cpp file, so the moc output has to be included after it for the slots
// to be found and the test to link.
QTEST_MAIN(TestDueState)
#include "tst_duestate.moc"
