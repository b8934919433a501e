// velmora-sim: a glossmeter on a pseudo-terminal, for trying the program and testing it without
// an instrument. Prints the serial end's path on the first line of standard output; reports on
// standard error; takes console commands on standard input.
#include "app/version.h"
#include "tools/sim/instrumentsimulator.h"
#include "tools/sim/pseudoterminal.h"
#include "tools/sim/simoptions.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// Links the signal handler to the event loop. It is global because a handler is passed nothing but
// the signal number.
int signalPipe[2] = {-1, -1};

// A handler may call only async-signal-safe functions. write is one and Qt's quit isn't, so the
// handler just sends a byte that wakes the notifier in main.
void onTerminationSignal(int)
{
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = ::write(signalPipe[1], &byte, 1);
}

// Taking the reports empties the simulator's list. Lines printed together share one time stamp,
// that of printing.
void printReports(InstrumentSimulator &simulator)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    for (const QString &line : simulator.takeReports())
        fprintf(stderr, "[%s] %s\n", qPrintable(stamp), qPrintable(line));
    fflush(stderr);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-sim"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(VelmoraVersion));
    QString error;
    const std::optional<SimulatorOptions> options = parseSimulatorOptions(app.arguments(), &error);
    if (!options) {
        fprintf(stderr, "velmora-sim: %s\n", qPrintable(error));
        return 2;
    }

    PseudoTerminal line;
    if (!line.open(&error)) {
        fprintf(stderr, "velmora-sim: %s\n", qPrintable(error));
        return 1;
    }
    if (!options->link.isEmpty() && !line.linkAs(options->link, &error)) {
        fprintf(stderr, "velmora-sim: %s\n", qPrintable(error));
        return 1;
    }
    printf("%s\n", qPrintable(line.serialPath()));
    // Standard output is normally buffered when it goes to a pipe, so without the flush a program
    // waiting for the path would not see it.
    fflush(stdout);

    InstrumentSimulator simulator(options->settings, options->seed);
    const auto send = [&](const QByteArray &bytes) {
        if (!bytes.isEmpty() && !line.write(bytes))
            fprintf(stderr, "problem: the serial end is not being read; reply dropped\n");
        // Reports are printed even when there is nothing to send, since a rejected frame gives a
        // report but no reply.
        printReports(simulator);
    };

    QSocketNotifier fromHost(line.fd(), QSocketNotifier::Read);
    QObject::connect(&fromHost, &QSocketNotifier::activated, [&] {
        send(simulator.receive(line.readAvailable(), QDateTime::currentDateTime()));
    });

    QTimer heartbeatTimer;
    QObject::connect(&heartbeatTimer, &QTimer::timeout,
                     [&] { send(simulator.heartbeat(QDateTime::currentDateTime())); });
    // At zero or below the timer stays off, and heartbeats are sent only by the console command.
    if (options->heartbeatSeconds > 0)
        heartbeatTimer.start(options->heartbeatSeconds * 1000);
    QTimer answerWatch;
    QObject::connect(&answerWatch, &QTimer::timeout, [&] {
        simulator.checkHeartbeatAnswer(QDateTime::currentDateTime());
        printReports(simulator);
    });
    // Checking every 100 ms means an overdue answer is noticed about a tenth of a second after the
    // limit at the latest, if the event loop isn't held up.
    answerWatch.start(100);

    // Scan readings leave on time to the millisecond, as the instrument's own clock sends them.
    QTimer scanTimer;
    scanTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&scanTimer, &QTimer::timeout, [&] {
        send(simulator.dueScanReadings(QDateTime::currentDateTime()));
        // A "stop" from the console only clears the rate, so the next tick finds the scan over and
        // ends the timer.
        if (!simulator.scanning())
            scanTimer.stop();
    });

    // A background job reading the terminal would be stopped; ignoring SIGTTIN makes it an error.
    std::signal(SIGTTIN, SIG_IGN);
    QSocketNotifier console(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray typed;
    QObject::connect(&console, &QSocketNotifier::activated, [&] {
        char chunk[512];
        const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
        // End of input closes the console but not the simulator. If the notifier stayed enabled,
        // it would keep firing at the end of the file.
        if (count <= 0) {
            console.setEnabled(false);
            return;
        }
        typed.append(chunk, count);
        qsizetype end;
        // One read may bring several lines or part of one. Whole lines run in order, and the rest
        // waits in typed for its newline.
        while ((end = typed.indexOf('\n')) >= 0) {
            const QString command = QString::fromLocal8Bit(typed.left(end));
            typed.remove(0, end + 1);
            send(simulator.consoleCommand(command, QDateTime::currentDateTime()));
            // The 1 ms tick is only a poll: dueScanReadings decides whether a reading is due. A
            // second scan command keeps the running timer.
            if (simulator.scanning() && !scanTimer.isActive())
                scanTimer.start(1);
            if (simulator.quitRequested())
                app.quit();
        }
    });

    if (::pipe(signalPipe) != 0) {
        fprintf(stderr, "velmora-sim: cannot watch for termination signals\n");
        return 1;
    }
    QSocketNotifier terminated(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&terminated, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    // The handlers come after the pipe and its notifier, as they write to that pipe. Ending
    // through the event loop lets main return and destroy its local objects, which the default
    // signal action would skip.
    std::signal(SIGINT, onTerminationSignal);
    std::signal(SIGTERM, onTerminationSignal);

    fprintf(stderr, "velmora-sim: instrument on %s; type a command or \"help\"\n",
            qPrintable(line.serialPath()));
    return app.exec();
}
