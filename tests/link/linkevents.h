/*
 * Subscribes to an InstrumentLink's signals on construction and turns each one received into a
 * line of text appended to a public list. A test builds it before it drives the link, then
 * compares the list with the lines it expects.
 */
#pragma once

#include "link/instrumentlink.h"

#include <QObject>
#include <QStringList>

// Everything an instrument link tells, one line of text per event in the order told, so that a
// comparison shows what differs.
class LinkEvents : public QObject
{
public:
    // Events told before construction are not recorded. The class needs no Q_OBJECT, as it only
    // receives signals, through lambdas.
    explicit LinkEvents(InstrumentLink &link)
    {
        // Passing this as context ends the connection when the recorder is destroyed, so no lambda
        // writes to a list that is gone.
        connect(&link, &InstrumentLink::readingReceived, this,
                [this](const wire::MeasurementRecord &r) {
                    // The first call fills the three texts at once; the next two fill %4 and %5 in
                    // turn.
                    add(QStringLiteral("reading %1|%2|%3|%4|%5")
                            .arg(r.name, r.dt, r.angle)
                            .arg(r.tempture)
                            .arg(r.gloss));
                });
        connect(&link, &InstrumentLink::productInfoReceived, this,
                [this](const wire::ProductInfo &p) {
                    add(QStringLiteral("product %1|%2|%3")
                            .arg(p.productStyle, p.productSerial)
                            .arg(p.angle));
                });
        connect(&link, &InstrumentLink::standardisationFinished, this, [this](bool succeeded) {
            add(succeeded ? QStringLiteral("standardised") : QStringLiteral("not standardised"));
        });
        connect(&link, &InstrumentLink::calibrationSucceeded, this,
                [this] { add(QStringLiteral("calibrated")); });
        connect(&link, &InstrumentLink::saveConfirmed, this,
                [this] { add(QStringLiteral("SaveOK")); });
        connect(&link, &InstrumentLink::readConfirmed, this,
                [this] { add(QStringLiteral("ReadOK")); });
        connect(&link, &InstrumentLink::portOpened, this,
                [this](const QString &name) { add(QStringLiteral("opened ") + name); });
        // The error code and its text are left out, so expected lines depend on the port name
        // alone.
        connect(&link, &InstrumentLink::portOpenFailed, this,
                [this](const QString &name, QSerialPort::SerialPortError, const QString &) {
                    add(QStringLiteral("open failed ") + name);
                });
        connect(&link, &InstrumentLink::portClosed, this,
                [this](const QString &name) { add(QStringLiteral("closed ") + name); });
        connect(&link, &InstrumentLink::portLost, this,
                [this](const QString &name) { add(QStringLiteral("lost ") + name); });
        connect(&link, &InstrumentLink::commandRefused, this,
                [this](InstrumentLink::Command command) {
                    // Any command other than Measure is recorded as standardise.
                    add(command == InstrumentLink::Command::Measure
                            ? QStringLiteral("refused measure")
                            : QStringLiteral("refused standardise"));
                });
    }

    QStringList lines;

private:
    void add(const QString &line) { lines.append(line); }
};
