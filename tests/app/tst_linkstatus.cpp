/*
 * Runs a real InstrumentLink against a pseudo-terminal peer and checks what LinkStatus makes of
 * it: the lasting text in the status bar's labels, the passing messages, and the recorded boxes.
 * Each test builds its own Fixture, then refreshes the port list, writes reply bytes from the
 * peer, cuts the line or gives a command. Passing messages are mostly gathered by a QSignalSpy set
 * up before the action, because a newer message or a timeout replaces the current one. Losses and
 * replies come in through the event loop, so those tests wait for a condition before they compare.
 */
#include "../link/replyframes.h"
#include "ptypeer.h"
#include "scriptedprompts.h"
#include "testportlister.h"

#include "app/linkstatus.h"
#include "link/instrumentlink.h"
#include "link/instrumentports.h"
#include "link/myusb.h"
#include "link/portlistmodel.h"

#include <QLabel>
#include <QSerialPort>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QtTest>

// What the user reads about the instrument link: the status bar's line and passing messages, and
// the boxes, for a real link on a pseudo-terminal.
class tst_LinkStatus : public QObject
{
    Q_OBJECT

private slots:
    // Moves the writable locations of QStandardPaths to test directories, so a run leaves the
    // user's own files alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void connectedNamesTheOpenDeviceOnly();
    void openFailureWarns();
    void portGone_data();
    void portGone();
    void instrumentConfirmations_data();
    void instrumentConfirmations();
    void refusedCommandWarns_data();
    void refusedCommandWarns();
};

namespace {

// No device has this path, so a port listed under it fails on opening.
const QString MissingPort = QStringLiteral("/nonexistent/ttyVELMORA");

// The members are built in this order and destroyed in reverse. LinkStatus comes last because it
// takes the link, the ports, the status bar and the window, and so it is gone before any of them.
struct Fixture
{
    ScriptedPrompts prompts;
    TestPortLister lister;
    PtyPeer peer;
    InstrumentLink link;
    InstrumentPorts ports{&link};
    QWidget window;
    // Owned by window through Qt's parenting, so nothing here deletes it.
    QStatusBar *statusBar = new QStatusBar(&window);
    LinkStatus status{&link, &ports, statusBar, &window};

    // What the status bar's own line says, beside its passing messages.
    QString statusLine() const
    {
        // Two labels with text at once come out as "a|b" and fail a comparison, instead of one
        // hiding the other. With no text at all the result is an empty string.
        QStringList texts;
        for (const QLabel *label : statusBar->findChildren<QLabel *>()) {
            if (!label->text().isEmpty())
                texts.append(label->text());
        }
        return texts.join(QLatin1Char('|'));
    }

    QStringList boxTexts() const
    {
        QStringList texts;
        for (const MessageRequest &request : prompts.messages)
            texts.append(request.title + QLatin1Char('/') + request.text);
        return texts;
    }

    // Lists the peer as SIM1, and then another device as SIM2, and opens the peer.
    bool openListed(const PtyPeer *another = nullptr)
    {
        lister.addUsbPort(peer.slavePath(), QStringLiteral("SIM1"));
        if (another)
            lister.addUsbPort(another->slavePath(), QStringLiteral("SIM2"));
        // The refresh alone has to open the peer, as openPort is not called here. The result also
        // needs 11 bytes to reach the peer in time.
        ports.refresh();
        return link.isOpen() && peer.waitForBytes(11, 3000);
    }
};

// The status bar also emits messageChanged with an empty text when a message is cleared or times
// out. Those are dropped; order and repeats are kept.
QStringList shownMessages(const QSignalSpy &changes)
{
    QStringList shown;
    for (const QList<QVariant> &change : changes) {
        if (!change.at(0).toString().isEmpty())
            shown.append(change.at(0).toString());
    }
    return shown;
}

} // namespace

// Another device listed beside the open one is not the one connected.
void tst_LinkStatus::connectedNamesTheOpenDeviceOnly()
{
    Fixture f;
    PtyPeer second;
    f.lister.addUsbPort(f.peer.slavePath(), QStringLiteral("SIM1"));
    f.lister.addUsbPort(second.slavePath(), QStringLiteral("SIM2"));
    QSignalSpy messages(f.statusBar, &QStatusBar::messageChanged);

    f.ports.refresh();
    f.statusBar->clearMessage();
    // The port is already open this time and the message was cleared, yet SIM1 is announced again,
    // so two equal messages are expected and none for SIM2.
    f.ports.refresh();

    QCOMPARE(shownMessages(messages), (QStringList{"设备连接:SIM1", "设备连接:SIM1"}));
    QCOMPARE(f.statusLine(), QString());
    QVERIFY(f.prompts.messages.isEmpty());
    // It passes.
    QVERIFY(PtyPeer::waitUntil([&] { return f.statusBar->currentMessage().isEmpty(); },
                               LinkStatus::ConnectedMs + 2000));
}

// A device listed while its port fails to open is never called connected.
void tst_LinkStatus::openFailureWarns()
{
    Fixture f;
    f.lister.addUsbPort(MissingPort, QStringLiteral("SIM1"));
    QSignalSpy messages(f.statusBar, &QStatusBar::messageChanged);

    f.ports.refresh();

    // Opening the same path directly yields the system's own error text, so the expected box holds
    // whatever the platform or language.
    QSerialPort probe(MissingPort);
    QVERIFY(!probe.open(QIODevice::ReadWrite));
    QCOMPARE(f.prompts.messages.size(), 1);
    const MessageRequest box = f.prompts.messages.first();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.parent, &f.window);
    QCOMPARE(box.title, QStringLiteral("错误"));
    QCOMPARE(box.text,
             "设备通讯端口打开失败！\n通讯端口 " + MissingPort + "：" + probe.errorString());
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(f.statusLine(), "通讯端口未打开：" + MissingPort);
    // The spy has listened since before the refresh, so even a message shown briefly and replaced
    // would count.
    QCOMPARE(shownMessages(messages), QStringList());
}

void tst_LinkStatus::portGone_data()
{
    QTest::addColumn<bool>("removed"); // by the watcher; else the line hangs up
    QTest::addColumn<bool>("anotherListed");
    QTest::newRow("line hung up") << false << false;
    QTest::newRow("device removed") << true << false;
    QTest::newRow("line hung up, another device takes over") << false << true;
    QTest::newRow("device removed, another device takes over") << true << true;
}

// Said until a port is open again, also once a passing message has gone.
void tst_LinkStatus::portGone()
{
    QFETCH(bool, removed);
    QFETCH(bool, anotherListed);
    Fixture f;
    PtyPeer second;
    QVERIFY(f.openListed(anotherListed ? &second : nullptr));
    // The connected message is still up, so finding none after the loss shows that the loss took
    // it away.
    QVERIFY(!f.statusBar->currentMessage().isEmpty());

    // Removal is played by emitting the watcher's signal while the peer stays alive; closing the
    // master end makes the open slave hang up.
    if (removed)
        emit f.ports.watcher()->deviceOut(QStringLiteral("SIM1"), f.peer.slavePath());
    else
        f.peer.closeMaster();

    // Withdrawn from the list once the link has told the loss.
    QVERIFY(PtyPeer::waitUntil(
        [&] { return f.ports.model()->rowCount() == (anotherListed ? 1 : 0); }, 3000));
    // The link has moved to SIM2, so no loss is left on display and the checks for a closed port
    // do not apply.
    if (anotherListed) {
        QVERIFY(f.link.isOpen());
        QCOMPARE(f.statusLine(), QString());
        return;
    }
    // mid(5) drops "/dev/", so /dev/pts/3 is named pts/3.
    const QString gone = "设备已断开：" + f.peer.slavePath().mid(5);
    QCOMPARE(f.statusLine(), gone);
    QCOMPARE(f.statusBar->currentMessage(), QString());
    // Lasts 100 ms, less than the pumping that follows, so the line is read after the message has
    // timed out.
    f.statusBar->showMessage(QStringLiteral("存储成功"), 100);
    PtyPeer::pump(400);
    QCOMPARE(f.statusLine(), gone);

    PtyPeer other;
    // Opened by path without being listed: an open port is enough to empty the line.
    f.link.openPort(other.slavePath());
    QCOMPARE(f.statusLine(), QString());
    QVERIFY(f.prompts.messages.isEmpty());
}

void tst_LinkStatus::instrumentConfirmations_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("standardisation succeeded")
        << reply::standardisation(0x01) << QStringList{"定标成功"}
        << QStringList{"信息/定标成功！"};
    QTest::newRow("standardisation failed")
        << reply::standardisation(0x10) << QStringList{"定标失败"}
        << QStringList{"信息/定标失败！"};
    QTest::newRow("calibration") << reply::calibration(0x01) << QStringList{"校准成功"}
                                 << QStringList();
    // One frame carries both markers and must give two messages in that order. The zero bytes are
    // built by count because a C string would end at the first of them.
    QTest::newRow("markers") << reply::frame(0xD4, QByteArray(2, '\0') + "SaveOKReadOK")
                             << QStringList{"存储成功", "读取成功"} << QStringList();
}

void tst_LinkStatus::instrumentConfirmations()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, boxes);
    Fixture f;
    QVERIFY(f.openListed());
    // Set up after opening, so the connected message is not counted.
    QSignalSpy shown(f.statusBar, &QStatusBar::messageChanged);

    QVERIFY(f.peer.write(bytes));

    QVERIFY(
        PtyPeer::waitUntil([&] { return shownMessages(shown).size() == messages.size(); }, 3000));
    QCOMPARE(shownMessages(shown), messages);
    QCOMPARE(f.boxTexts(), boxes);
    for (const MessageRequest &request : f.prompts.messages) {
        QCOMPARE(request.icon, QMessageBox::Information);
        QCOMPARE(request.parent, &f.window);
    }
    // Each passes.
    QVERIFY(PtyPeer::waitUntil([&] { return f.statusBar->currentMessage().isEmpty(); }, 3000));
}

void tst_LinkStatus::refusedCommandWarns_data()
{
    QTest::addColumn<bool>("standardise");
    QTest::addColumn<QString>("text");
    QTest::newRow("measure") << false << QStringLiteral("通讯端口未打开，无法测量！");
    QTest::newRow("standardise") << true << QStringLiteral("通讯端口未打开，无法定标！");
}

void tst_LinkStatus::refusedCommandWarns()
{
    QFETCH(bool, standardise);
    QFETCH(QString, text);
    // Nothing is listed or opened, so the command meets a closed port, and its box must be there
    // as soon as the call returns.
    Fixture f;

    if (standardise)
        f.link.standardise();
    else
        f.link.measure();

    QCOMPARE(f.prompts.messages.size(), 1);
    const MessageRequest box = f.prompts.messages.first();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.parent, &f.window);
    QCOMPARE(box.title, QStringLiteral("错误"));
    QCOMPARE(box.text, text);
}

QTEST_MAIN(tst_LinkStatus)
#include "tst_linkstatus.moc"
