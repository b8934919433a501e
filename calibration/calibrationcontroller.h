#pragma once

#include "calibration/calibrationentry.h"
#include "calibration/calibrationsettings.h"
#include "calibration/duestate.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class CalibrationLog;
struct IncomingReading;
class MdiChild;
class MeasurementSession;
class MeasurementArea;
class QAction;
class QStatusBar;
class QTimer;
class ReadingArchive;

// Calibration as the user meets it: every standardisation the instrument reports kept in the
// calibration log, the state of the connected instrument's standardisation and check in every
// window, kept up to date by a timer set to the next time it changes, "校准记录...", "校准设置...",
// the register of check tiles ("校验板...") and the checks on them: while a check runs, the
// instrument's readings go to the check and to no window's tables. With "过期时禁止测量" on,
// a window measures no standard or sample while the instrument is overdue or failed its last
// check.
class CalibrationController : public QObject
{
    Q_OBJECT

public:
    // The status bar tells of a tile whose certificate expires soon as its check starts.
    CalibrationController(MeasurementArea &windows, QStatusBar *statusBar,
                          QObject *parent = nullptr);
    ~CalibrationController() override;

    QAction *settingsAction() const { return actionSettings; }
    QAction *tilesAction() const { return actionTiles; }
    QAction *logAction() const { return actionLog; }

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

    // What the log held of the instrument before the time (milliseconds since the epoch), as
    // a report names it; nothing without a log.
    CalibrationAtStart calibrationBefore(const InstrumentInfo &instrument, qint64 before) const;

    bool isChecking() const { return running.has_value(); }
    // A reading of the instrument, taken by the running check; false when no check runs and
    // the reading goes on to the windows.
    bool takeCheckReading(const IncomingReading &reading);

signals:
    // The running check wants its next reading.
    void measureRequested();

private:
    struct RunningCheck
    {
        CheckTile tile;
        int wanted = 1;
        QList<int> readings;
        QPointer<MdiChild> window;
    };

    void attachPanel(MdiChild *window);
    // "过期时禁止测量": whether the window may measure a standard or a sample now.
    bool allowMeasuring(MdiChild &window);
    // What the window's report says of the calibration: the state before its first reading of
    // the instrument (for a session read back from the archive, as the log held it before the
    // session's first reading), and the readings taken while the standardisation was overdue.
    void noteFiling(MeasurementSession &session, ReadingTable table, int row);
    void showTiles();
    void showLog();
    void pressCheck(MdiChild *window);
    void startCheck(MdiChild *window);
    void finishCheck();
    void endCheck();
    void showCheckProgress();
    void openLog();
    void loadLatest();
    void record(CalibrationEntry entry);
    QString operatorName() const;
    void refresh();
    void editSettings();

    MeasurementArea &windows;
    QStatusBar *statusBar;
    QAction *actionSettings;
    QAction *actionTiles;
    QAction *actionLog;
    ReadingArchive *archive = nullptr;
    std::unique_ptr<CalibrationLog> log;
    std::function<QString()> operatorSource;
    CalibrationSettings settings;
    InstrumentInfo instrument;
    std::optional<CalibrationEntry> standardised;
    // The last standardisation whatever its result, for the reports.
    std::optional<CalibrationEntry> attempted;
    std::optional<CalibrationEntry> checked;
    QTimer *dueTimer;
    std::optional<RunningCheck> running;
};
