#include "linkfixture.h"

#include <QProcess>
#include <QSerialPort>
#include <QStandardPaths>
#include <QtTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

// A port that will not open: the box names the port and the reason, and says what to do, telling
// a port the user may not open from one that another program holds.
class tst_PortOpen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void portWithoutPermission();
    void portInUseThenRefreshOpensIt();
};

namespace {

constexpr uid_t NobodyId = 65534;
const char *const OpenPortOption = "--open-port";

const QString FailureHead = QStringLiteral("设备通讯端口打开失败！\n");
const QString DialoutAdvice = QStringLiteral("sudo usermod -aG dialout $USER");

// The child's part: open the port in a main window and print the box and the status line.
int openPortAndReport(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    ScriptedPrompts prompts;
    MainWindow window;
    QMetaObject::invokeMethod(&window, "OpenSerialPort",
                              Q_ARG(QString, QString::fromLocal8Bit(argv[2])));
    QStringList boxes;
    for (const MessageRequest &request : prompts.messages)
        boxes.append(request.title + QLatin1Char('/') + request.text);
    QTextStream(stdout) << boxes.join(QLatin1Char('\x1e')) << '\x1f';
    return 0;
}

bool isBox(const QString &box, const QString &port, const QString &cause, const QString &end)
{
    return box.startsWith("错误/" + FailureHead + cause.arg(port)) && box.endsWith(end);
}

} // namespace

// Root may open anything, so the opening is left to an unprivileged child; anyone else is simply
// refused a device node without rights for them.
void tst_PortOpen::portWithoutPermission()
{
    PtyPeer peer;
    QVERIFY2(peer.isOpen(), qPrintable(peer.errorString()));
    const QString path = peer.slavePath();
    QString box;
    if (::geteuid() == 0) {
        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({QString::fromLatin1(OpenPortOption), path});
        child.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(NobodyId) != 0 || ::setuid(NobodyId) != 0)
                ::_exit(3);
        });
        child.start();
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        QVERIFY2(out.endsWith(QLatin1Char('\x1f')), qPrintable(out));
        box = out.chopped(1);
    } else {
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0) == 0);
        LinkFixture link;
        link.openPort(path);
        QCOMPARE(link.prompts.messages.size(), 1);
        box = link.boxTexts().constFirst();
    }
    QVERIFY2(isBox(box, path, "没有打开通讯端口 %1 的权限（",
                   "）。\n请在终端运行 " + DialoutAdvice + "，然后注销并重新登录，再点击“刷新”。"),
             qPrintable(box));
}

// The port is held by another program: no dialout advice, and once it lets go a refresh opens
// the port.
void tst_PortOpen::portInUseThenRefreshOpensIt()
{
    LinkFixture link;
    const QString path = link.peer.slavePath();
    QSerialPort otherProgram(path);
    QVERIFY(otherProgram.open(QIODevice::ReadWrite));
    link.lister.addUsbPort(path, QStringLiteral("SIM1"));

    link.invoke("scanComs");

    QCOMPARE(link.prompts.messages.size(), 1);
    const QString box = link.boxTexts().constFirst();
    QVERIFY2(
        isBox(box, path, "通讯端口 %1 正被其他程序占用（", "）。\n请关闭该程序，然后点击“刷新”。"),
        qPrintable(box));
    QVERIFY(!box.contains(DialoutAdvice));
    QCOMPARE(link.statusLine(), "通讯端口未打开：" + path);

    otherProgram.close();
    link.invoke("scanComs");

    QVERIFY(link.peer.waitForFrames(1, command::FrameSize, 3000));
    QCOMPARE(link.framesReceived(), QList<QByteArray>{command::connect()});
    QCOMPARE(link.prompts.messages.size(), 1);
    QCOMPARE(link.statusLine(), QString());
    QCOMPARE(link.window.statusBar()->currentMessage(), QStringLiteral("设备连接:SIM1"));
}

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], OpenPortOption) == 0)
        return openPortAndReport(argc, argv);
    QApplication app(argc, argv);
    tst_PortOpen suite;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&suite, argc, argv);
}

#include "tst_portopen.moc"
