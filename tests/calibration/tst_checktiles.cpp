// The rules for check tiles: what the register refuses and why, when a certificate runs out,
// what a check's readings come to; and the register dialog that applies them.
#include "archive/readingarchive.h"
#include "calibration/calibrationlog.h"
#include "calibration/checktiles.h"
#include "calibration/tileregisterdialog.h"
#include "scriptedprompts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

// Checks the tile rules first as plain functions and then through the dialog that applies them.
// TileRules gets the date, the warning days and whether a tile is already registered as arguments,
// so its tests run on a fixed day and without a register. The dialog tests work on a
// CalibrationLog in a temporary archive and on the real date, with ScriptedPrompts collecting the
// messages and supplying answers. Forms carry values as typed, in GU, while a CheckTile holds
// tenths.
Q_DECLARE_METATYPE(CertificateState)

namespace {

// A fixed day keeps the rule tests independent of the clock. The dialog tests use the current date
// instead, because the dialog is given none.
const QDate Today(2027, 1, 4);

// A form that passes every rule. Each refusal case spoils one field of it, so the reason returned
// can come from that field alone.
TileForm validForm()
{
    TileForm form;
    form.serial = "T-01";
    form.angle = 60;
    form.certified = "92.5";
    form.certificate = "CAL-2026-118";
    form.expiry = Today.addYears(1);
    form.allowed = "1.0";
    return form;
}

} // namespace

class TestCheckTiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void refusals_data()
    {
        // An empty field name leaves the valid form as it is. For "expiry" the value is a number
        // of days from Today, or "invalid" for a null date.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("refusal");

        // The upper limit of 6553.5 GU is 65535 in the tenths a tile stores; 6553.6 is the first
        // value beyond it.
        const QString range = "认证值须为 0 至 6553.5 GU 之间的数，最多一位小数。";
        const QString allowed = "允许偏差须为大于 0、至多 6553.5 GU 的数，最多一位小数。";
        const QString expired = "证书有效期已过，不能登记为新的校验板。";
        QTest::newRow("valid") << ""
                               << "" << false << "";
        QTest::newRow("no serial") << "serial"
                                   << "" << false << "校验板须有序列号。";
        // Spaces alone count as no serial, and the same holds for the certificate number below.
        QTest::newRow("blank serial") << "serial"
                                      << "   " << false << "校验板须有序列号。";
        // Zero is a valid certified value but not a valid allowed deviation, whose smallest
        // accepted value is 0.1.
        QTest::newRow("certified 0") << "certified"
                                     << "0" << false << "";
        QTest::newRow("certified 6553.5") << "certified"
                                          << "6553.5" << false << "";
        QTest::newRow("certified 6553.6") << "certified"
                                          << "6553.6" << false << range;
        QTest::newRow("certified negative") << "certified"
                                            << "-0.1" << false << range;
        QTest::newRow("certified two decimals") << "certified"
                                                << "92.55" << false << range;
        QTest::newRow("certified not a number") << "certified"
                                                << "九十" << false << range;
        // An empty text must not be read as 0, which would be accepted.
        QTest::newRow("certified empty") << "certified"
                                         << "" << false << range;
        QTest::newRow("no certificate") << "certificate"
                                        << " " << false << "校验板须有证书编号。";
        // A certificate still holds on its last day, so an expiry of Today is accepted and the day
        // before is refused.
        QTest::newRow("expires today") << "expiry"
                                       << "0" << false << "";
        QTest::newRow("expired yesterday") << "expiry"
                                           << "-1" << false << expired;
        // A missing date is refused with the same reason as one that has passed.
        QTest::newRow("no expiry") << "expiry"
                                   << "invalid" << false << expired;
        QTest::newRow("allowed 0") << "allowed"
                                   << "0.0" << false << allowed;
        QTest::newRow("allowed 0.1") << "allowed"
                                     << "0.1" << false << "";
        QTest::newRow("angle 45") << "angle"
                                  << "45" << false << "校验板的角度须为 20°、60° 或 85°。";
        // The form itself is valid here; the flag alone causes the refusal. The rules do not look
        // into the register, so the caller has to find out whether serial and angle are taken.
        QTest::newRow("already registered")
            << ""
            << "" << true << "已登记序列号为 T-01、角度为 60° 的校验板。";
    }

    void refusals()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, registered);
        QFETCH(QString, refusal);
        // Starts anew for each case, then one branch at most replaces one field.
        TileForm form = validForm();
        if (field == "serial")
            form.serial = value;
        else if (field == "certified")
            form.certified = value;
        else if (field == "certificate")
            form.certificate = value;
        else if (field == "allowed")
            form.allowed = value;
        else if (field == "angle")
            form.angle = value.toInt();
        else if (field == "expiry")
            form.expiry = value == "invalid" ? QDate() : Today.addDays(value.toInt());
        QString reason;
        const std::optional<CheckTile> tile = TileRules::accept(form, Today, registered, &reason);
        QCOMPARE(reason, refusal);
        // Reason and tile exclude each other: a tile comes back exactly when the reason is empty.
        QCOMPARE(tile.has_value(), refusal.isEmpty());
    }

    void acceptedTileInTenths()
    {
        TileForm form = validForm();
        // The spaces around the serial must be gone from the stored tile, otherwise T-07 could be
        // registered twice under names that look alike.
        form.serial = "  T-07 ";
        form.allowed = "0.5";
        QString reason;
        const std::optional<CheckTile> tile = TileRules::accept(form, Today, false, &reason);
        QVERIFY(tile);
        QCOMPARE(tile->serial, "T-07");
        // "92.5" becomes 925 and "0.5" becomes 5.
        QCOMPARE(tile->certified, 925);
        QCOMPARE(tile->allowed, 5);
        QCOMPARE(tile->expiry, Today.addYears(1));
    }

    void certificateStates_data()
    {
        QTest::addColumn<int>("daysToExpiry");
        QTest::addColumn<int>("warningDays");
        // A column of an enum type goes through QVariant, for which the type is declared as a
        // metatype above.
        QTest::addColumn<CertificateState>("state");

        QTest::newRow("a year left") << 365 << 30 << CertificateState::Valid;
        // The warning begins when fewer days are left than the warning days: 30 left of 30 is
        // still Valid, 29 is ExpiresSoon.
        QTest::newRow("30 days left, warned 30 before") << 30 << 30 << CertificateState::Valid;
        QTest::newRow("29 days left") << 29 << 30 << CertificateState::ExpiresSoon;
        QTest::newRow("its last day") << 0 << 30 << CertificateState::ExpiresSoon;
        // With 0 warning days there is no ExpiresSoon at all: 0 days left is not fewer than 0, and
        // one day later the state is Expired.
        QTest::newRow("its last day, no warning") << 0 << 0 << CertificateState::Valid;
        QTest::newRow("a day after") << -1 << 30 << CertificateState::Expired;
    }

    void certificateStates()
    {
        QFETCH(int, daysToExpiry);
        QFETCH(int, warningDays);
        QFETCH(CertificateState, state);
        QCOMPARE(TileRules::certificateState(Today.addDays(daysToExpiry), Today, warningDays),
                 state);
    }

    // Certified 92.5 GU, allowed 1.0 GU: the boundary passes, a tenth beyond fails, whichever
    // side; several readings are judged by their mean.
    void judgement_data()
    {
        QTest::addColumn<QList<int>>("readings");
        QTest::addColumn<double>("mean");
        // Signed, mean minus certified value: a mean of 91.5 against 92.5 gives -1.0. The limit
        // applies to its size.
        QTest::addColumn<double>("deviation");
        QTest::addColumn<bool>("passed");

        QTest::newRow("on the value") << QList<int>{925} << 92.5 << 0.0 << true;
        QTest::newRow("upper boundary") << QList<int>{935} << 93.5 << 1.0 << true;
        QTest::newRow("a tenth above") << QList<int>{936} << 93.6 << 1.1 << false;
        QTest::newRow("lower boundary") << QList<int>{915} << 91.5 << -1.0 << true;
        QTest::newRow("a tenth below") << QList<int>{914} << 91.4 << -1.1 << false;
        // The readings sum to 2790 tenths, so the mean is 93.0 and 0.5 off. The single reading of
        // 94.0 would fail by itself, being 1.5 off.
        QTest::newRow("mean within, one reading beyond")
            << QList<int>{940, 925, 925} << 93.0 << 0.5 << true;
        // The sum 2806 divided by 3 is 935.33 tenths, a deviation of 1.033 GU. Rounding the mean
        // to a tenth before judging would give 93.5 and pass it.
        QTest::newRow("mean a third of a tenth beyond")
            << QList<int>{936, 935, 935} << 93.5 + 1.0 / 30 << 1.0 + 1.0 / 30 << false;
    }

    void judgement()
    {
        QFETCH(QList<int>, readings);
        QFETCH(double, mean);
        QFETCH(double, deviation);
        QFETCH(bool, passed);
        const CheckTile tile{"T-01", 60, 925, "CAL-1", Today, 10};
        const CheckOutcome outcome = TileRules::judge(readings, tile);
        QCOMPARE(outcome.passed, passed);
        // Means of three readings have no exact binary value, so they are compared within a
        // tolerance far below a tenth.
        QVERIFY(qAbs(outcome.mean - mean) < 1e-9);
        QVERIFY(qAbs(outcome.deviation - deviation) < 1e-9);
    }

    void readingAngles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("angle");

        QTest::newRow("60°") << "60°" << 60;
        QTest::newRow("85°") << "85°" << 85;
        QTest::newRow("no unit") << "20" << 20;
        // The table writes -1 for a text that gives no angle. The function itself returns an empty
        // result, which value_or turns into -1 in the test.
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("words") << "sixty" << -1;
    }

    void readingAngles()
    {
        QFETCH(QString, text);
        QFETCH(int, angle);
        QCOMPARE(TileRules::readingAngle(text).value_or(-1), angle);
    }

    // The dialog registers a tile as typed, refuses a bad one with its reason and stores
    // nothing of it, and removes a tile once the user agrees.
    void registerDialog()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("archive.sqlite");
        ReadingArchive archive(path);
        CalibrationLog log(path, archive.stationId());
        ScriptedPrompts prompts;
        // The 30 is the number of warning days; a certificate with 10 days left is therefore
        // listed as expiring soon.
        TileRegisterDialog dialog(log, 30);
        auto *table = dialog.findChild<QTableWidget *>("tileTable");
        // Fills in and adds a tile the way a user does. Angle and allowed deviation are left
        // alone, so the first tile gets the dialog's initial 60° and 1.0. The result is ready when
        // click returns, and the checks follow without waiting.
        const auto fill = [&](const QString &serial, const QString &certified) {
            dialog.findChild<QLineEdit *>("serialEdit")->setText(serial);
            dialog.findChild<QLineEdit *>("certifiedEdit")->setText(certified);
            dialog.findChild<QLineEdit *>("certificateEdit")->setText("CAL-9");
            dialog.findChild<QDateEdit *>("expiryEdit")->setDate(QDate::currentDate().addDays(10));
            dialog.findChild<QPushButton *>("addButton")->click();
        };
        fill("T-01", "92.5");
        QCOMPARE(prompts.messages.size(), 0);
        QCOMPARE(table->rowCount(), 1);
        QStringList row;
        for (int column = 0; column < table->columnCount(); ++column)
            row << table->item(0, column)->text();
        QCOMPARE(row, (QStringList{"T-01", "60°", "92.5", "CAL-9",
                                   QDate::currentDate().addDays(10).toString(Qt::ISODate), "1.0",
                                   "证书即将到期"}));

        fill("T-02", "7000");
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.at(0).text, "认证值须为 0 至 6553.5 GU 之间的数，最多一位小数。");
        // The certified value differs from the registered tile's, but serial and angle decide
        // whether a tile is already there.
        fill("T-01", "50");
        QCOMPARE(prompts.messages.size(), 2);
        QCOMPARE(prompts.messages.at(1).text, "已登记序列号为 T-01、角度为 60° 的校验板。");
        QString error;
        // Asks the register itself, since a refused tile could be absent from the table and still
        // have been stored.
        QCOMPARE(log.tiles(&error).size(), 1);

        // The same serial at another angle is another tile, so what was refused a moment ago is
        // now accepted.
        dialog.findChild<QComboBox *>("angleBox")->setCurrentText("85°");
        fill("T-01", "50");
        QCOMPARE(table->rowCount(), 2);

        table->selectRow(0);
        // Queued before the click, because the question is asked and answered while click runs.
        prompts.answer(QMessageBox::Yes);
        dialog.findChild<QPushButton *>("removeButton")->click();
        QCOMPARE(table->rowCount(), 1);
        // Both tiles are called T-01, so the angle shows that the selected one went and the other
        // stayed. Removing by serial alone would have taken both.
        QCOMPARE(table->item(0, 1)->text(), "85°");
        QCOMPARE(log.tiles(&error).size(), 1);
    }

    // A registered tile's certificate number, expiry and allowed deviation are edited in its
    // row and kept in the register; an edit that adding would refuse is refused with the same
    // reason, and the row shows what the register still holds.
    void editedInPlace_data()
    {
        // Column 3 is the certificate number, 4 the expiry and 5 the allowed deviation.
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("row");

        const QDate today = QDate::currentDate();
        const QString inAYear = today.addYears(1).toString(Qt::ISODate);
        // The row as registered, which is also what the table must return to after a refused edit.
        const QStringList held{"T-01", "60°", "92.5", "CAL-9", inAYear, "1.0", "证书有效"};
        QTest::newRow("certificate")
            << 3 << " CAL-10 "
            << "" << QStringList{"T-01", "60°", "92.5", "CAL-10", inAYear, "1.0", "证书有效"};
        const QString soon = today.addDays(20).toString(Qt::ISODate);
        // The last column is worked out from the expiry: 20 days left is fewer than the dialog's
        // 30, so the state changes along with the date.
        QTest::newRow("expiry") << 4 << soon << ""
                                << QStringList{"T-01", "60°", "92.5",        "CAL-9",
                                               soon,   "1.0", "证书即将到期"};
        QTest::newRow("allowed") << 5 << "1.5"
                                 << "" << QStringList{"T-01",  "60°", "92.5",    "CAL-9",
                                                      inAYear, "1.5", "证书有效"};
        QTest::newRow("no certificate") << 3 << "  "
                                        << "校验板须有证书编号。" << held;
        QTest::newRow("expired") << 4 << today.addDays(-1).toString(Qt::ISODate)
                                 << "证书有效期已过，不能登记为新的校验板。" << held;
        // A day that does not exist gives no valid date, whatever the current date is, and is
        // refused like an expired certificate.
        QTest::newRow("no date") << 4 << "2027-02-30"
                                 << "证书有效期已过，不能登记为新的校验板。" << held;
        QTest::newRow("allowed zero")
            << 5 << "0"
            << "允许偏差须为大于 0、至多 6553.5 GU 的数，最多一位小数。" << held;
        QTest::newRow("allowed two decimals")
            << 5 << "1.25"
            << "允许偏差须为大于 0、至多 6553.5 GU 的数，最多一位小数。" << held;
    }

    void editedInPlace()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        QFETCH(QStringList, row);
        QTemporaryDir dir;
        const QString path = dir.filePath("archive.sqlite");
        ReadingArchive archive(path);
        CalibrationLog log(path, archive.stationId());
        QString error;
        QVERIFY(log.addTile(
            CheckTile{"T-01", 60, 925, "CAL-9", QDate::currentDate().addYears(1), 10}, 0, &error));
        ScriptedPrompts prompts;
        TileRegisterDialog dialog(log, 30);
        auto *table = dialog.findChild<QTableWidget *>("tileTable");
        QVERIFY(table->item(0, column)->flags() & Qt::ItemIsEditable);
        // Serial and angle identify the tile, the certified value stays as registered, and the
        // state is derived, so none of these can be edited.
        for (int fixed : {0, 1, 2, 6})
            QVERIFY(!(table->item(0, fixed)->flags() & Qt::ItemIsEditable));

        // Changing the item's text makes the table report a changed item, as an edit typed into
        // the cell does.
        table->item(0, column)->setText(text);
        // Lets the dialog finish whatever it has put off to the event loop before messages and
        // cells are read.
        QCoreApplication::processEvents();
        QCOMPARE(prompts.messages.size(), refusal.isEmpty() ? 0 : 1);
        if (!refusal.isEmpty())
            QCOMPARE(prompts.messages.first().text, refusal);
        QStringList shown;
        // The items are fetched again here, as the dialog may have put new ones in their place
        // while handling the edit.
        for (int at = 0; at < table->columnCount(); ++at)
            shown << table->item(0, at)->text();
        QCOMPARE(shown, row);
        // What the register holds, read afresh.
        TileRegisterDialog again(log, 30);
        auto *stored = again.findChild<QTableWidget *>("tileTable");
        // One row still: the edit replaced the registered tile and did not add a second one beside
        // it.
        QCOMPARE(stored->rowCount(), 1);
        for (int at = 0; at < stored->columnCount(); ++at)
            QCOMPARE(stored->item(0, at)->text(), row.at(at));
    }
};

// The dialog tests need the application object this creates.
QTEST_MAIN(TestCheckTiles)
#include "tst_checktiles.moc"
