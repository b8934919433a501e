#pragma once

#include "measure/windowreadings.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// What the calibration log keeps, as plain values. Gloss values are in tenths of a gloss unit
// where they are integers; times are milliseconds since the epoch (UTC).

enum class CalibrationKind { Standardisation = 0, Check = 1 };

// A check tile of the register, with its certificate.
struct CheckTile
{
    QString serial;
    // Degrees of the geometry the tile is certified at.
    int angle = 60;
    int certified = 0;
    QString certificate;
    // The last day the certificate is valid.
    QDate expiry;
    int allowed = 10;
};

// One standardisation or one check of an instrument.
struct CalibrationEntry
{
    CalibrationKind kind = CalibrationKind::Standardisation;
    qint64 at = 0;
    // The station that logged it; filled in when the log is read.
    QString station;
    InstrumentInfo instrument;
    bool succeeded = false;
    QString operatorName;
    // A check's tile as its register held it, its readings and what they came to, in gloss
    // units.
    std::optional<CheckTile> tile;
    QList<int> readings;
    double mean = 0;
    double deviation = 0;
};
