#include "calibration/calibrationcontroller.h"

#include "archive/readingarchive.h"
#include "archive/stationmachine.h"
#include "calibration/calibrationlog.h"
#include "calibration/calibrationpanel.h"
#include "calibration/calibrationsettingsdialog.h"
#include "common/logcategories.h"
#include "common/prompts.h"
#include "measure/mdichild.h"
#include "measure/measurementarea.h"

#include <QAction>
#include <QDateTime>
#include <QTimer>

CalibrationController::CalibrationController(MeasurementArea &windows, QObject *parent)
    : QObject(parent), windows(windows), settings(CalibrationSettings::load()),
      dueTimer(new QTimer(this))
{
    actionSettings = new QAction(tr("校准设置..."), this);
    connect(actionSettings, &QAction::triggered, this, &CalibrationController::editSettings);

    dueTimer->setObjectName(QStringLiteral("calibrationDueTimer"));
    dueTimer->setSingleShot(true);
    connect(dueTimer, &QTimer::timeout, this, &CalibrationController::refresh);
    connect(&windows, &MeasurementArea::windowAdded, this, &CalibrationController::attachPanel);
    for (MdiChild *window : windows.windows())
        attachPanel(window);
}

CalibrationController::~CalibrationController() = default;

void CalibrationController::useArchive(ReadingArchive *readingArchive)
{
    archive = readingArchive;
    // A damaged file is replaced under the same path; this connection would still read the old
    // one.
    connect(archive, &ReadingArchive::fileReplaced, this, &CalibrationController::openLog);
    openLog();
}

void CalibrationController::openLog()
{
    log.reset();
    if (archive && archive->isOn()) {
        log = std::make_unique<CalibrationLog>(archive->path(), archive->stationId());
        if (!log->isOpen())
            qCWarning(lcCalibration) << "Calibration log unavailable:" << log->problem();
    }
    loadLatest();
}

void CalibrationController::setInstrument(const InstrumentInfo &connected)
{
    if (connected == instrument)
        return;
    instrument = connected;
    loadLatest();
}

// What the log holds for the instrument; what this run has recorded of it when there is no
// log to ask.
void CalibrationController::loadLatest()
{
    if (log && log->isOpen() && !instrument.serial.isEmpty()) {
        QString error;
        standardised = log->latest(CalibrationKind::Standardisation, instrument, true, &error);
        checked = log->latest(CalibrationKind::Check, instrument, false, &error);
        if (!error.isEmpty())
            qCWarning(lcCalibration) << "Cannot read the calibration log:" << error;
    } else {
        const auto sameInstrument = [this](const std::optional<CalibrationEntry> &entry) {
            return entry && entry->instrument.model == instrument.model &&
                   entry->instrument.serial == instrument.serial;
        };
        if (!sameInstrument(standardised))
            standardised.reset();
        if (!sameInstrument(checked))
            checked.reset();
    }
    refresh();
}

void CalibrationController::recordStandardisation(bool succeeded)
{
    CalibrationEntry entry;
    entry.kind = CalibrationKind::Standardisation;
    entry.succeeded = succeeded;
    record(entry);
}

void CalibrationController::record(CalibrationEntry entry)
{
    entry.at = QDateTime::currentMSecsSinceEpoch();
    entry.instrument = instrument;
    entry.operatorName = operatorName();
    if (log) {
        QString error;
        if (!log->record(entry, &error)) {
            qCWarning(lcCalibration) << "Cannot log a calibration:" << error;
            Prompts::warning(windows.dialogParent(), tr("校准记录"),
                             tr("无法保存校准记录：%1").arg(error));
        }
    }
    if (entry.kind == CalibrationKind::Standardisation && entry.succeeded)
        standardised = entry;
    else if (entry.kind == CalibrationKind::Check)
        checked = entry;
    refresh();
}

QString CalibrationController::operatorName() const
{
    const QString named = operatorSource ? operatorSource().trimmed() : QString();
    return named.isEmpty() ? loginName() : named;
}

std::optional<DueState> CalibrationController::standardisationState() const
{
    if (instrument.serial.isEmpty())
        return std::nullopt;
    const std::optional<qint64> at = standardised ? std::optional(standardised->at) : std::nullopt;
    return dueState(at, settings.standardisationIntervalMs(), QDateTime::currentMSecsSinceEpoch());
}

std::optional<CheckStatus> CalibrationController::checkStatus() const
{
    if (instrument.serial.isEmpty())
        return std::nullopt;
    const std::optional<qint64> at = checked ? std::optional(checked->at) : std::nullopt;
    return CheckStatus{
        dueState(at, settings.checkIntervalMs(), QDateTime::currentMSecsSinceEpoch()),
        checked && !checked->succeeded};
}

// Every window shows the same instrument's state; one timer, set to the earlier of the two
// next changes, keeps them all up to date.
void CalibrationController::refresh()
{
    const std::optional<DueState> standardisation = standardisationState();
    const std::optional<CheckStatus> check = checkStatus();
    for (MdiChild *window : windows.windows()) {
        if (auto *panel = window->findChild<CalibrationPanel *>())
            panel->showState(standardisation, check);
    }
    dueTimer->stop();
    if (instrument.serial.isEmpty())
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    std::optional<qint64> wait =
        waitForDueChange(standardised ? std::optional(standardised->at) : std::nullopt,
                         settings.standardisationIntervalMs(), now);
    const std::optional<qint64> checkWait = waitForDueChange(
        checked ? std::optional(checked->at) : std::nullopt, settings.checkIntervalMs(), now);
    if (!wait || (checkWait && *checkWait < *wait))
        wait = checkWait;
    // QTimer takes an int: a wait beyond it is cut short, and the next one set then.
    if (wait)
        dueTimer->start(int(std::min<qint64>(*wait, std::numeric_limits<int>::max())));
}

void CalibrationController::attachPanel(MdiChild *window)
{
    auto *panel = new CalibrationPanel(window);
    window->addToModePanel(panel);
    panel->showState(standardisationState(), checkStatus());
}

void CalibrationController::editSettings()
{
    CalibrationSettingsDialog dialog(settings, windows.dialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    settings = dialog.settings();
    settings.store();
    refresh();
}
