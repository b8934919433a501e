#pragma once

#include <QStringList>
#include <QtGlobal>

// Collects the program's Qt debug output for the lifetime of the object, so tests can check
// the diagnostic lines. Messages still reach the previous handler.
class MessageLog
{
public:
    MessageLog();
    ~MessageLog();
    MessageLog(const MessageLog &) = delete;
    MessageLog &operator=(const MessageLog &) = delete;

    QStringList lines;
    // The logging category of each line, in the same order.
    QStringList categories;
    // The lines that start with prefix, or that contain it after a "[time] " stamp.
    QStringList matching(const QString &prefix) const;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text);

    QtMessageHandler previous = nullptr;
};
