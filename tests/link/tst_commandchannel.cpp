#include "linkfixture.h"

#include <QLoggingCategory>
#include <QStandardPaths>
#include <QtTest>

// The user's commands, from the active measurement window's buttons to the instrument on a real
// serial line, or to the box that says why they cannot go. The link's queue itself, its spacing
// and its heartbeat answers are tst_instrumentlink's.
class tst_CommandChannel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Keeps settings and data files of the test run apart from the user's own.
        QStandardPaths::setTestModeEnabled(true);
        // Debug output of this category is switched on because the tests match logged texts such
        // as "send cmd: ".
        QLoggingCategory::setFilterRules(QStringLiteral("velmora.link.debug=true"));
    }

    void buttonSendsItsFrame_data();
    void buttonSendsItsFrame();
    void buttonWithoutOpenPortWarns_data() { buttonSendsItsFrame_data(); }
    void buttonWithoutOpenPortWarns();
    void windowThatDoesNotReceiveSendsNothing();
};

namespace {

void press(LinkFixture &f, bool standardise)
{
    if (standardise)
        f.standardise();
    else
        f.measure();
}

} // namespace

void tst_CommandChannel::buttonSendsItsFrame_data()
{
    QTest::addColumn<bool>("standardise"); // "定标"; else "测量"
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("refused"); // the box while no port is open
    QTest::newRow("测量") << false << command::measure() << "通讯端口未打开，无法测量！";
    QTest::newRow("定标") << true << command::standardise() << "通讯端口未打开，无法定标！";
}

void tst_CommandChannel::buttonSendsItsFrame()
{
    QFETCH(bool, standardise);
    QFETCH(QByteArray, frame);
    LinkFixture f;
    QVERIFY2(f.peer.isOpen(), qPrintable(f.peer.errorString()));
    QVERIFY(f.openAndConnect());

    press(f, standardise);

    QVERIFY(f.peer.waitForFrames(1, command::FrameSize, 3000));
    PtyPeer::pump(400);
    QCOMPARE(f.framesReceived(), QList<QByteArray>{frame});
    QVERIFY(f.prompts.messages.isEmpty());
}

// The box says what is wrong: no port is open, whatever device may be plugged in. It belongs to
// the main window, not to the measurement window that was pressed.
void tst_CommandChannel::buttonWithoutOpenPortWarns()
{
    QFETCH(bool, standardise);
    QFETCH(QString, refused);
    LinkFixture f;

    press(f, standardise);
    press(f, standardise);

    QCOMPARE(f.prompts.messages.size(), 2);
    for (const MessageRequest &request : f.prompts.messages) {
        QCOMPARE(request.icon, QMessageBox::Warning);
        QCOMPARE(request.parent, &f.window);
        QCOMPARE(request.title, QStringLiteral("错误"));
        QCOMPARE(request.text, refused);
        QCOMPARE(request.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
}

// Its reading would go to the windows that receive, not to it: "测量" says so and asks the
// instrument for nothing.
void tst_CommandChannel::windowThatDoesNotReceiveSendsNothing()
{
    LinkFixture f;
    QVERIFY(f.openAndConnect());
    MdiChild *child = f.activeWindow();
    f.setReceiving(child, false);

    f.measure();

    PtyPeer::pump(700);
    QCOMPARE(f.peer.received(), QByteArray());
    QCOMPARE(f.prompts.messages.size(), 1);
    const MessageRequest &hint = f.prompts.messages.first();
    QCOMPARE(hint.parent, child);
    QCOMPARE(hint.icon, QMessageBox::Information);
    QCOMPARE(hint.text, QStringLiteral("本窗口不接收读数：请先勾选“接收读数”，再测量。"));

    f.setReceiving(child, true);
    f.measure();
    QVERIFY(f.peer.waitForFrames(1, command::FrameSize, 3000));
    QCOMPARE(f.framesReceived(), QList<QByteArray>{command::measure()});
}

// The fixture holds a main window, so the test needs the widget application that this macro sets
// up. The moc include below is needed because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_CommandChannel)
#include "tst_commandchannel.moc"
