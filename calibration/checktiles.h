#pragma once

#include "calibration/calibrationentry.h"

#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The rules for check tiles and checks, as pure functions: what a new tile of the register
// must be, whether its certificate is in force, and what a check's readings come to.

// The register's entry form as the user filled it in; gloss values as typed, in gloss units.
struct TileForm
{
    QString serial;
    int angle = 60;
    QString certified;
    QString certificate;
    QDate expiry;
    QString allowed = QStringLiteral("1.0");
};

enum class CertificateState { Valid, ExpiresSoon, Expired };

struct CheckOutcome
{
    // In gloss units; the deviation is the mean less the certified value.
    double mean = 0;
    double deviation = 0;
    bool passed = false;
};

class TileRules
{
    Q_DECLARE_TR_FUNCTIONS(TileRules)

public:
    // The tile, or the reason it cannot be registered; a tile of the same serial and angle is
    // already there when registered is true.
    static std::optional<CheckTile> accept(const TileForm &form, const QDate &today,
                                           bool registered, QString *refusal);
    // The certificate runs out after its expiry day; warningDays before it, it expires soon.
    static CertificateState certificateState(const QDate &expiry, const QDate &today,
                                             int warningDays);
    static QString certificateText(CertificateState state);
    // Passes when the mean is within the allowed deviation of the certified value, the
    // boundary included; judged in whole tenths, so that the boundary is exact.
    static CheckOutcome judge(const QList<int> &readings, const CheckTile &tile);
    // The degrees of a reading's angle text ("60°"); none when it names none.
    static std::optional<int> readingAngle(const QString &text);
    // A gloss value in gloss units with one decimal, as the register shows it.
    static QString glossText(int tenths);
};
