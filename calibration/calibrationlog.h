#pragma once

#include "calibration/calibrationentry.h"

#include <QList>
#include <QSqlDatabase>

class QSqlQuery;
#include <QString>

#include <optional>

// The calibration log and the register of check tiles in the reading archive's file, on a
// connection of its own: the archive
// has created and migrated the tables by the time this opens, and its readings' writes never
// wait on a standardisation's. Every record is committed durably before the call returns.
class CalibrationLog
{
public:
    // station: the archive's station id, stored with each record.
    CalibrationLog(const QString &archivePath, const QString &station);
    ~CalibrationLog();
    CalibrationLog(const CalibrationLog &) = delete;
    CalibrationLog &operator=(const CalibrationLog &) = delete;

    bool isOpen() const { return problemText.isEmpty(); }
    QString problem() const { return problemText; }

    bool record(const CalibrationEntry &entry, QString *error);
    // The instrument's latest entry of the kind; with succeededOnly, its latest success; with
    // before, the latest logged before that time.
    std::optional<CalibrationEntry> latest(CalibrationKind kind, const InstrumentInfo &instrument,
                                           bool succeededOnly, QString *error,
                                           std::optional<qint64> before = std::nullopt) const;

    // Every entry, oldest first.
    QList<CalibrationEntry> entries(QString *error) const;
    // The columns a listing selects, and the entry of a row of them: the same on the server.
    static QString listedColumns();
    static CalibrationEntry listedEntry(const QSqlQuery &query);

    // The register, by serial and angle.
    QList<CheckTile> tiles(QString *error) const;
    bool addTile(const CheckTile &tile, qint64 at, QString *error);
    bool removeTile(const QString &serial, int angle, QString *error);
    // The certificate and allowed deviation of the registered tile of that serial and angle.
    bool updateTile(const CheckTile &tile, QString *error);

private:
    QSqlDatabase database() const;

    QString connectionName;
    QString station;
    QString problemText;
};
