/*
 * Tests the command line at two levels. The parse rows feed argument lists to parseCommandLine
 * inside this process and compare the request it returns, down to the exact message of a refusal.
 * The later tests start the built program and simulator as child processes without a display and
 * compare exit code and output, so they also cover how a request becomes text. The files that
 * stand for ports lie in a temporary folder made before the rows use it.
 */
#include "app/commandline.h"
#include "app/identity.h"
#include "app/version.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(StartRequest::Action)

namespace {

// The defaults describe a run that gave no result: no row expects code -1, so a program that
// crashed or never finished fails its test even where empty output is expected.
struct Run
{
    int code = -1;
    QString out;
    QString err;
};

// Runs one of the real programs the way a terminal without a display does: no X or Wayland
// display and no platform chosen for Qt.
Run runWithoutDisplay(const QString &program, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An inherited QT_QPA_PLATFORM=offscreen would let a program that creates its GUI application
    // too early still answer, and the test would miss it.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run run;
    // False after 20 seconds or when the program could not start; a crash shows in the exit
    // status. What was printed is then dropped, and the QProcess destructor kills a child that
    // still runs.
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.code = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// helpWithoutDisplay expects the usage line to repeat this path exactly as it is passed to the
// process.
const QString Program = QStringLiteral(VELMORA_PROGRAM);
const QString Simulator = QStringLiteral(VELMORA_SIMULATOR);

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so the files made in it exist for every test function and
    // are removed at the end.
    QTemporaryDir dir;
    QString existing;

private slots:
    void initTestCase()
    {
        setApplicationIdentity();
        QVERIFY(dir.isValid());
        // An empty ordinary file stands for a port; the rows that use it rely only on the path
        // existing.
        existing = dir.filePath("ttyFAKE0");
        QFile port(existing);
        QVERIFY(port.open(QIODevice::WriteOnly));
    }

    // Each row gives the arguments without the program name, then the expected request in column
    // order; the last three strings are language, file and message.
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<StartRequest::Action>("action");
        QTest::addColumn<QStringList>("ports");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");

        const QString other = dir.filePath("ttyFAKE1");
        QFile(other).open(QIODevice::WriteOnly);
        const QString parenthesised = dir.filePath("tty(1)");
        QFile(parenthesised).open(QIODevice::WriteOnly);
        const QString missing = dir.filePath("ttyGONE");
        const QString version = QStringLiteral("velmora %1").arg(VelmoraVersion);
        const QString portNeedsPath =
            QStringLiteral("--port needs a path, for example --port /dev/pts/3");
        const QStringList none;

        QTest::newRow("nothing") << none << StartRequest::Run << none << ""
                                 << ""
                                 << "";
        QTest::newRow("--help") << QStringList{"--help"} << StartRequest::ShowHelp << none << ""
                                << ""
                                << "";
        QTest::newRow("-h") << QStringList{"-h"} << StartRequest::ShowHelp << none << ""
                            << ""
                            << "";
        QTest::newRow("help wins over the rest")
            << QStringList{"--lang", "en", "-h", "a.txt"} << StartRequest::ShowHelp << none << ""
            << ""
            << "";
        QTest::newRow("--version")
            << QStringList{"--version"} << StartRequest::ShowVersion << none << ""
            << "" << version;
        QTest::newRow("ports, repeated and with =")
            << QStringList{"--port", existing, "--port=" + other} << StartRequest::Run
            << QStringList{existing, other} << ""
            << ""
            << "";
        QTest::newRow("port without a value")
            << QStringList{"--port"} << StartRequest::Fail << none << ""
            << "" << portNeedsPath;
        QTest::newRow("port empty") << QStringList{"--port="} << StartRequest::Fail << none << ""
                                    << "" << portNeedsPath;
        // The file was created above, so the refusal can come only from the parentheses and not
        // from a missing path.
        QTest::newRow("port with parentheses")
            << QStringList{"--port", parenthesised} << StartRequest::Fail << none << ""
            << ""
            << QStringLiteral("port path '%1' must not contain parentheses").arg(parenthesised);
        // One good port does not save the request: the message has to name the second path, the
        // one never created.
        QTest::newRow("port that does not exist")
            << QStringList{"--port", existing, "--port", missing} << StartRequest::Fail << none
            << ""
            << "" << QStringLiteral("port path '%1' does not exist").arg(missing);
        QTest::newRow("--lang en")
            << QStringList{"--lang", "en"} << StartRequest::Run << none << "en"
            << ""
            << "";
        QTest::newRow("--lang=zh_CN")
            << QStringList{"--lang=zh_CN"} << StartRequest::Run << none << "zh_CN"
            << ""
            << "";
        QTest::newRow("--lang fr")
            << QStringList{"--lang", "fr"} << StartRequest::Fail << none << ""
            << ""
            << "--lang takes zh_CN or en, not 'fr'";
        QTest::newRow("--lang without a value")
            << QStringList{"--lang"} << StartRequest::Fail << none << ""
            << ""
            << "--lang needs a language: zh_CN or en";
        QTest::newRow("a file") << QStringList{"readings.xlsx"} << StartRequest::Run << none << ""
                                << "readings.xlsx"
                                << "";
        // After a bare -- the leading dash no longer marks an option, so -odd.txt is taken as the
        // file.
        QTest::newRow("a file named like an option")
            << QStringList{"--", "-odd.txt"} << StartRequest::Run << none << ""
            << "-odd.txt"
            << "";
        QTest::newRow("two files")
            << QStringList{"a.txt", "b.txt"} << StartRequest::Fail << none << ""
            << ""
            << "one file at a time: 'a.txt' and 'b.txt' were both given";
        QTest::newRow("unknown option")
            << QStringList{"--bogus"} << StartRequest::Fail << none << ""
            << ""
            << "unknown option '--bogus'; velmora --help lists the options";
        // The message names the option without its value: -colour=red is reported as -colour.
        QTest::newRow("unknown option with a value")
            << QStringList{"a.txt", "-colour=red"} << StartRequest::Fail << none << ""
            << ""
            << "unknown option '-colour'; velmora --help lists the options";
        // Qt's own options stay for QApplication; "-reverse" is not "-r -e -v ...".
        QTest::newRow("Qt's options")
            << QStringList{"-platform", "offscreen", "-reverse", "-style=fusion", "a.txt"}
            << StartRequest::Run << none << ""
            << "a.txt"
            << "";
    }

    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(StartRequest::Action, action);
        QFETCH(QStringList, ports);
        QFETCH(QString, language);
        QFETCH(QString, file);
        QFETCH(QString, message);

        const StartRequest request = parseCommandLine(QStringList{"velmora"} + arguments);
        QCOMPARE(request.action, action);
        QCOMPARE(request.message, message);
        // For help, version and failure these fields stay unchecked; that is why the help row with
        // --lang en and a.txt can leave language and file empty.
        if (action == StartRequest::Run) {
            QCOMPARE(request.ports, ports);
            QCOMPARE(request.language, language);
            QCOMPARE(request.file, file);
        }
    }

    void helpNamesEveryOption()
    {
        const QString help = commandLineHelp();
        for (const char *expected :
             {"-h, --help", "--version", "--port <PATH>", "--lang <language>", "[file]"})
            QVERIFY2(help.contains(QLatin1String(expected)), expected);
        // Qt's options are accepted, as the parse rows show, but must stay out of the help; on
        // failure the whole text is printed.
        QVERIFY2(!help.contains(QLatin1String("platform")), qPrintable(help));
    }

    // The real programs, started with no display at all.
    void programsWithoutDisplay_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");

        const QString version = QString::fromLatin1(VelmoraVersion);
        QTest::newRow("--version")
            << Program << QStringList{"--version"} << 0 << "velmora " + version + "\n"
            << "";
        QTest::newRow("simulator --version")
            << Simulator << QStringList{"--version"} << 0 << "velmora-sim " + version + "\n"
            << "";
        // A refusal is expected as exit code 2, nothing on standard output, and the parser's
        // message on standard error, behind "velmora: " and ended by a newline.
        QTest::newRow("unknown option")
            << Program << QStringList{"--bogus"} << 2 << ""
            << "velmora: unknown option '--bogus'; velmora --help lists the options\n";
        QTest::newRow("--lang fr") << Program << QStringList{"--lang", "fr"} << 2 << ""
                                   << "velmora: --lang takes zh_CN or en, not 'fr'\n";
        QTest::newRow("missing port")
            << Program << QStringList{"--port", "/dev/velmora-no-such-port"} << 2 << ""
            << "velmora: port path '/dev/velmora-no-such-port' does not exist\n";
        QTest::newRow("two files") << Program << QStringList{"a.txt", "b.txt"} << 2 << ""
                                   << "velmora: one file at a time: 'a.txt' and 'b.txt' were "
                                      "both given\n";
    }

    void programsWithoutDisplay()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);

        const Run run = runWithoutDisplay(program, arguments);
        // Standard error goes first: QCOMPARE leaves the function at the first mismatch, so a
        // failing run reports the program's own complaint rather than a bare exit code.
        QCOMPARE(run.err, err);
        QCOMPARE(run.out, out);
        QCOMPARE(run.code, code);
    }

    void helpWithoutDisplay_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("--help") << "--help";
        QTest::newRow("-h") << "-h";
    }

    void helpWithoutDisplay()
    {
        QFETCH(QString, option);
        const Run run = runWithoutDisplay(Program, {option});
        QCOMPARE(run.err, QString());
        // A run that did not finish also has empty standard error, so it passes the check above
        // and is caught here by its -1.
        QCOMPARE(run.code, 0);
        // The usage line contains the path the program was started by, so it is checked apart from
        // the rest. Calling section with start 1 then drops that line on both sides: of the lines
        // a, b and c it keeps b and c.
        QVERIFY2(run.out.startsWith("Usage: " + Program + " [options] [file]\n"),
                 qPrintable(run.out));
        // Past the usage line, the same text as the parser's help.
        QCOMPARE(run.out.section(QLatin1Char('\n'), 1),
                 commandLineHelp().section(QLatin1Char('\n'), 1));
    }
};

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
