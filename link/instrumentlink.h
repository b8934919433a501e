#pragma once

#include "link/wireformat.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <functional>

class QTimer;
class ReplyReader;

// The instrument at the far end of the serial line, spoken to in commands and heard as typed
// events. It owns the port, the send queue and its pacing, the reply reader and the heartbeat
// answers, and shows nothing itself.
//
// It never waits for its receivers. Heartbeats are answered inside the parse step; everything
// else the line says is told after the step has ended, in arrival order, from a queue that any
// event loop drains, the nested loop of a box a receiver has opened included. So while a receiver
// holds a box open, bytes are still read and parsed, heartbeats answered and readings told.
//
// What the operations cause (opened, open failed, closed, refused) is told at once, inside the
// call; what the line causes (readings, results, markers, the loss of the port) through the queue.
class InstrumentLink : public QObject
{
    Q_OBJECT

public:
    // The user's requests, so that a receiver can say which one the closed port refused.
    enum class Command { Measure, Standardise };
    Q_ENUM(Command)

    static constexpr qint32 BaudRate = 57600;
    // The instrument takes one command at a time: frames leave at least this far apart.
    static constexpr int SendSpacingMs = 300;
    // Besides heartbeat answers the queue takes frames only while it holds this many or fewer.
    static constexpr int QueueAcceptLimit = 5;

    explicit InstrumentLink(QObject *parent = nullptr);

    bool isOpen() const;
    // The port opened or tried last as the system names it: "ttyUSB0", "pts/3" for /dev/pts/3,
    // "COM3".
    QString portName() const;
    const ReplyReader &replyReader() const { return *reader; }

public slots:
    // Opens the port, closing another one that is open, and queues the connect command. The
    // port that is open already stays as it is, and is not connected again.
    void openPort(const QString &name);
    void closePort();
    void measure();
    void standardise();

signals:
    void readingReceived(const wire::MeasurementRecord &reading);
    void productInfoReceived(const wire::ProductInfo &product);
    void standardisationFinished(bool succeeded);
    void calibrationSucceeded();
    // "SaveOK" and "ReadOK" on the line.
    void saveConfirmed();
    void readConfirmed();

    // name as openPort was given it.
    void portOpened(const QString &name);
    // reason: which port failed and why, and what the user can do about it.
    void portOpenFailed(const QString &name, QSerialPort::SerialPortError error,
                        const QString &reason);
    // name as portName() gives it. Closed by closePort(); lost when the line failed under it.
    void portClosed(const QString &name);
    void portLost(const QString &name);
    // The port is not open, so the command cannot go.
    void commandRefused(InstrumentLink::Command command);

private:
    // Port (link/instrumentlink.cpp)
    void onPortError(QSerialPort::SerialPortError error);
    void onReadyRead();
    void parseStep();
    // Answers a heartbeat now; posts the rest.
    void handle(const wire::BurstEvent &event);
    void post(std::function<void()> notice);
    void deliver();

    // Command queue (link/instrumentlink_commands.cpp)
    void request(Command command, QByteArrayView cmd);
    // False when the command cannot go because the port is not open; a full queue refuses
    // silently.
    bool queueCommand(QByteArrayView cmd);
    void scheduleSend();
    void sendNext();

    QSerialPort *port;
    ReplyReader *reader;
    QTimer *parseTimer;
    QTimer *deliverTimer;
    QTimer *sendTimer;
    QList<QByteArray> sendQueue;
    // Since the last frame went out; invalid before the first.
    QElapsedTimer sinceWrite;
    QList<std::function<void()>> notices;
};
