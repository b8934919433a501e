#pragma once

#include <QStringList>

struct Options
{
    QStringList ports;
    QString error;
};

// The program's own options. Qt's own (-platform, -style, ...) have been taken out of the
// arguments by QApplication already.
Options parseOptions(const QStringList &arguments);
