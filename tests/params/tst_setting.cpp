/*
 * Drives the tolerance dialog through its widgets and checks what ends up in the one-byte
 * tolerance of the shared Singleton. Each case starts from a released store, sets a tolerance,
 * types an entry and presses a button, then checks both whether the dialog went away and what was
 * stored. The last test goes through the main window's menu action instead and checks that the
 * store is back at its initial value once the window is gone.
 */
#include "app/mainwindow.h"
#include "params/setting.h"
#include "params/singleton.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

class TestSetting : public QObject
{
    Q_OBJECT

private:
    // Opens a fresh dialog, types the entry, presses the button and reports whether the
    // dialog went away.
    static bool enter(const QString &typed, const char *button)
    {
        // The guarded pointer turns null when the dialog is deleted, which is how a closed dialog
        // is told from one that stayed open after a refusal.
        QPointer<setting> dialog = new setting(nullptr);
        dialog->show();
        auto *edit = dialog->findChild<QLineEdit *>("lineEdit");
        edit->setFocus();
        QTest::keyClicks(edit, typed);
        QTest::mouseClick(dialog->findChild<QPushButton *>(button), Qt::LeftButton);
        // No event loop runs here, so a deletion the dialog has only scheduled must be delivered
        // by hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const bool closed = dialog.isNull();
        // Frees a dialog that refused its entry; for one already gone the pointer is null and the
        // delete does nothing.
        delete dialog.data();
        return closed;
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs before each test function and each data row, so a tolerance stored by one case can't
    // reach the next.
    void init() { Singleton::release(); }

    void storeStartsAtTwoTenths() { QCOMPARE(int(Singleton::instance()->tolerance), 2); }

    void entries_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("after");

        QTest::newRow("zero") << 2 << "0" << QByteArray("pushButton_ok") << true << 0;
        QTest::newRow("fifteen") << 2 << "15" << QByteArray("pushButton_ok") << true << 15;
        QTest::newRow("leading zeros") << 2 << "050" << QByteArray("pushButton_ok") << true << 50;
        QTest::newRow("limit") << 2 << "100" << QByteArray("pushButton_ok") << true << 100;
        // Starting from 7 rather than the initial 2 tells a kept value from a reset one.
        QTest::newRow("empty keeps") << 7 << "" << QByteArray("pushButton_ok") << true << 7;
        QTest::newRow("cancel keeps") << 7 << "15" << QByteArray("pushButton_cancel") << true << 7;
        QTest::newRow("lone plus") << 7 << "+" << QByteArray("pushButton_ok") << true << 0;
        // 101 to 999 would wrap in the one-byte store (300 became 44): refused, dialog kept.
        QTest::newRow("101 refused") << 7 << "101" << QByteArray("pushButton_ok") << false << 7;
        QTest::newRow("200 refused") << 7 << "200" << QByteArray("pushButton_ok") << false << 7;
        QTest::newRow("300 refused") << 7 << "300" << QByteArray("pushButton_ok") << false << 7;
        QTest::newRow("999 refused") << 7 << "999" << QByteArray("pushButton_ok") << false << 7;
        // The field takes only three digits, so typing 1000 leaves 100, which is within the limit
        // and is stored.
        QTest::newRow("fourth digit blocked")
            << 7 << "1000" << QByteArray("pushButton_ok") << true << 100;
    }

    void entries()
    {
        QFETCH(int, before);
        QFETCH(QString, typed);
        QFETCH(QByteArray, button);
        QFETCH(bool, closes);
        QFETCH(int, after);

        Singleton::instance()->tolerance = uchar(before);
        QCOMPARE(enter(typed, button.constData()), closes);
        QCOMPARE(int(Singleton::instance()->tolerance), after);
    }

    void reopenedDialogShowsAnEmptyField()
    {
        QVERIFY(enter("15", "pushButton_ok"));
        setting dialog(nullptr);
        QCOMPARE(dialog.findChild<QLineEdit *>("lineEdit")->text(), QString());
        QCOMPARE(dialog.size(), QSize(438, 298));
        // Equal minimum and maximum sizes mean the user can't resize the dialog.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    }

    void mainWindowOpensItModallyAndReleasesTheStore()
    {
        QString title;
        bool modal = false;
        {
            MainWindow window;
            // Queued before the action is triggered, because the trigger does not return until the
            // modal dialog closes; the timer fires inside the dialog's own event loop. A failed
            // check in the lambda leaves only the lambda.
            QTimer::singleShot(0, [&] {
                QWidget *dialog = QApplication::activeModalWidget();
                QVERIFY(dialog);
                title = dialog->windowTitle();
                modal = dialog->isModal();
                QTest::keyClicks(dialog->findChild<QLineEdit *>("lineEdit"), "15");
                QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_ok"),
                                  Qt::LeftButton);
            });
            for (QAction *action : window.findChildren<QAction *>()) {
                if (action->text() == QStringLiteral("设置..."))
                    action->trigger();
            }
            // Checked while the window is still alive, since its destruction at the end of the
            // block releases the store. The 2 expected further down comes from a newly created
            // one.
            QCOMPARE(int(Singleton::instance()->tolerance), 15);
        }
        QCOMPARE(title, QString("设置"));
        QVERIFY(modal);
        QCOMPARE(int(Singleton::instance()->tolerance), 2);
    }
};

QTEST_MAIN(TestSetting)
#include "tst_setting.moc"
