#include "linkfixture.h"

#include <QSerialPort>
#include <QStandardPaths>
#include <QtTest>

// A port that another program holds, as the main window shows it: the box says so and what to
// do, and once the port is free "刷新" opens it and the window says the device is connected. The
// texts for each kind of failure, a port the user may not open among them, are
// tst_instrumentlink's.
class tst_PortOpen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void portInUseThenRefreshOpensIt();
};

void tst_PortOpen::portInUseThenRefreshOpensIt()
{
    LinkFixture f;
    const QString path = f.peer.slavePath();
    QSerialPort otherProgram(path);
    QVERIFY(otherProgram.open(QIODevice::ReadWrite));
    f.lister.addUsbPort(path, QStringLiteral("SIM1"));

    f.scan();

    QCOMPARE(f.prompts.messages.size(), 1);
    QCOMPARE(f.prompts.messages.first().parent, &f.window);
    const QString box = f.boxTexts().constFirst();
    const QString head = "错误/设备通讯端口打开失败！\n通讯端口 " + path + " 正被其他程序占用（";
    QVERIFY2(box.startsWith(head) && box.endsWith("）。\n请关闭该程序，然后点击“刷新”。"),
             qPrintable(box));
    QVERIFY(!box.contains(QStringLiteral("sudo usermod -aG dialout $USER")));
    QCOMPARE(f.statusLine(), "通讯端口未打开：" + path);

    otherProgram.close();
    f.scan();

    QVERIFY(f.peer.waitForFrames(1, command::FrameSize, 3000));
    QCOMPARE(f.framesReceived(), QList<QByteArray>{command::connect()});
    QCOMPARE(f.prompts.messages.size(), 1);
    QCOMPARE(f.statusLine(), QString());
    QCOMPARE(f.window.statusBar()->currentMessage(), QStringLiteral("设备连接:SIM1"));
}

QTEST_MAIN(tst_PortOpen)
#include "tst_portopen.moc"
