/*
 * Hooks Qt's message handler while an object lives and records text and category side by side
 * before passing each message on.
 */
#include "messagelog.h"

#include <QRegularExpression>

namespace {
MessageLog *active = nullptr;
}

MessageLog::MessageLog()
{
    // The handler is a static function without an object, so it finds the log through this
    // pointer.
    active = this;
    previous = qInstallMessageHandler(&MessageLog::handle);
}

MessageLog::~MessageLog()
{
    qInstallMessageHandler(previous);
    active = nullptr;
}

void MessageLog::handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (!active)
        return;
    active->lines.append(text);
    active->categories.append(QString::fromLatin1(context.category));
    if (active->previous)
        active->previous(type, context, text);
}

QStringList MessageLog::matching(const QString &prefix) const
{
    // Matches a stamp such as "[2024-05-17 09:03:07.123] "; found keeps the whole line.
    static const QRegularExpression stamp(
        QStringLiteral("^\\[\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3}\\] "));
    QStringList found;
    for (const QString &line : lines) {
        QString rest = line;
        rest.remove(stamp);
        if (rest.startsWith(prefix))
            found.append(line);
    }
    return found;
}
