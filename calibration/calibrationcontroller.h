#pragma once

#include "calibration/calibrationentry.h"
#include "calibration/calibrationsettings.h"
#include "calibration/duestate.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class CalibrationLog;
class MdiChild;
class MeasurementArea;
class QAction;
class QTimer;
class ReadingArchive;

// Calibration as the user meets it: every standardisation the instrument reports kept in the
// calibration log, the state of the connected instrument's standardisation and check in every
// window, kept up to date by a timer set to the next time it changes, and "校准设置...".
class CalibrationController : public QObject
{
    Q_OBJECT

public:
    CalibrationController(MeasurementArea &windows, QObject *parent = nullptr);
    ~CalibrationController() override;

    QAction *settingsAction() const { return actionSettings; }

    // Logs into the archive's file from now on. The archive outlives the controller.
    void useArchive(ReadingArchive *archive);
    // Who is at the instrument: the name the report dialog remembers. The login stands in
    // while it gives none.
    void setOperatorSource(std::function<QString()> source) { operatorSource = std::move(source); }

    // The instrument on the open port as it announced itself; empty when none is connected.
    void setInstrument(const InstrumentInfo &instrument);
    // The instrument's standardisation ended; logged at once, under the connected instrument.
    void recordStandardisation(bool succeeded);

    // The connected instrument's last standardisation that succeeded and its last check.
    const std::optional<CalibrationEntry> &lastStandardisation() const { return standardised; }
    const std::optional<CalibrationEntry> &lastCheck() const { return checked; }
    // Empty while no instrument is connected.
    std::optional<DueState> standardisationState() const;
    std::optional<CheckStatus> checkStatus() const;

private:
    void attachPanel(MdiChild *window);
    void openLog();
    void loadLatest();
    void record(CalibrationEntry entry);
    QString operatorName() const;
    void refresh();
    void editSettings();

    MeasurementArea &windows;
    QAction *actionSettings;
    ReadingArchive *archive = nullptr;
    std::unique_ptr<CalibrationLog> log;
    std::function<QString()> operatorSource;
    CalibrationSettings settings;
    InstrumentInfo instrument;
    std::optional<CalibrationEntry> standardised;
    std::optional<CalibrationEntry> checked;
    QTimer *dueTimer;
};
