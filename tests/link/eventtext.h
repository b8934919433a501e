/*
 * Renders decoded reply events as text that tests can compare as string lists; the list overload
 * calls the single-event one for each entry and keeps their order.
 */
#pragma once

#include "link/wireformat.h"

#include <QStringList>

// Reply events as one line of text each, so that a comparison shows what differs.
inline QString describe(const wire::BurstEvent &event)
{
    switch (event.kind) {
    case wire::BurstEvent::Heartbeat:
        return QStringLiteral("heartbeat");
    case wire::BurstEvent::Product:
        // Style comes before serial here, the reverse of the order in the reply frame.
        return QStringLiteral("product %1 %2 %3")
            .arg(event.product.productStyle, event.product.productSerial)
            .arg(event.product.angle);
    case wire::BurstEvent::Measurement:
        // The three texts are filled in by one arg call, then the two remaining values take %4 and
        // %5 in turn.
        return QStringLiteral("record %1|%2|%3|%4|%5")
            .arg(event.record.name, event.record.dt, event.record.angle)
            .arg(event.record.tempture)
            .arg(event.record.gloss);
    case wire::BurstEvent::StandardisationSucceeded:
        return QStringLiteral("standardisation ok");
    case wire::BurstEvent::StandardisationFailed:
        return QStringLiteral("standardisation failed");
    case wire::BurstEvent::CalibrationSucceeded:
        return QStringLiteral("calibration ok");
    case wire::BurstEvent::SaveMarker:
        return QStringLiteral("SaveOK");
    case wire::BurstEvent::ReadMarker:
        return QStringLiteral("ReadOK");
    }
    // Reached only by a kind without a case above, so it shows up in a comparison instead of
    // vanishing.
    return QStringLiteral("unknown event");
}

inline QStringList describe(const QList<wire::BurstEvent> &events)
{
    QStringList lines;
    for (const wire::BurstEvent &event : events)
        lines << describe(event);
    return lines;
}
