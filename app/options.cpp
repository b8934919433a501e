/*
 * Reads the port paths from the command line, as "--port PATH" or "--port=PATH", repeatable and
 * kept in order. The first bad argument ends parsing with a message in error; ports accepted
 * before it stay in the result, so callers test error first.
 */
#include "app/options.h"

#include <QFileInfo>

Options parseOptions(const QStringList &arguments)
{
    Options options;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        QString value;
        if (argument == QLatin1String("--port")) {
            if (i + 1 >= arguments.size()) {
                options.error = QStringLiteral("--port needs a path, for example --port /dev/pts/3");
                return options;
            }
            // Steps past the value: with "--port" at index 1, the path is read from 2 and the loop
            // resumes at 3.
            value = arguments.at(++i);
        } else if (argument.startsWith(QLatin1String("--port="))) {
            value = argument.mid(7);
        } else {
            options.error = QStringLiteral("unknown option '%1'; the only option is --port PATH")
                                .arg(argument);
            return options;
        }
        // Catches "--port=" with nothing behind it, and an empty argument after "--port".
        if (value.isEmpty()) {
            options.error = QStringLiteral("--port needs a path, for example --port /dev/pts/3");
            return options;
        }
        // A port name may not hold parentheses: the port selector cuts the name out of
        // "serial(name)".
        if (value.contains(QLatin1Char('(')) || value.contains(QLatin1Char(')'))) {
            options.error = QStringLiteral("port path '%1' must not contain parentheses").arg(value);
            return options;
        }
        if (!QFileInfo::exists(value)) {
            options.error = QStringLiteral("port path '%1' does not exist").arg(value);
            return options;
        }
        options.ports.append(value);
    }
    return options;
}
