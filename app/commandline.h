#pragma once

#include <QStringList>

// What the command line asks for. It is read before the application object exists, so that
// --help, --version and mistakes are answered without a display; Qt's own options (-platform,
// -style, -reverse, ...) are let through for QApplication to take.
struct StartRequest
{
    enum Action { Run, ShowHelp, ShowVersion, Fail };
    Action action = Run;
    QStringList ports;
    QString language; // empty: the language chosen in the settings
    QString file;     // empty: none
    QString message;  // the version line, or what is wrong
};

StartRequest parseCommandLine(const QStringList &arguments);

// The --help text. The usage line names the program as it was started when an application
// object exists.
QString commandLineHelp();
