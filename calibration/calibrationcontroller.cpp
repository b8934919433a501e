/*
 * Keeps the calibration state of the connected instrument, shows it in the measurement windows,
 * can refuse measuring when it is overdue, and runs checks against registered tiles. The state
 * lives in standardised, attempted and checked: loadLatest() fills them when the log or the
 * instrument changes, and record() updates them. Both end in refresh(), which passes the due
 * states to the panels and sets the timer for the next change. A check goes from startCheck()
 * through a loop of measureRequested and takeCheckReading() to finishCheck(), which records it,
 * while endCheck() alone drops it unrecorded.
 */
#include "calibration/calibrationcontroller.h"

#include "archive/readingarchive.h"
#include "archive/stationmachine.h"
#include "calibration/calibrationlog.h"
#include "calibration/calibrationlogdialog.h"
#include "calibration/calibrationpanel.h"
#include "calibration/calibrationsettingsdialog.h"
#include "calibration/checksetupdialog.h"
#include "calibration/checktiles.h"
#include "calibration/servercalibrationlog.h"
#include "calibration/tileregisterdialog.h"
#include "common/logcategories.h"
#include "common/prompts.h"
#include "measure/mdichild.h"
#include "measure/measurementarea.h"

#include <QAction>
#include <QDateTime>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace {

// Long enough to be read while the check's first reading is taken.
constexpr int CertificateNoticeMs = 15000;

// What a report names of the calibration: the last standardisation whatever its result, and
// the last check.
CalibrationAtStart reportedCalibration(const std::optional<CalibrationEntry> &standardisation,
                                       const std::optional<CalibrationEntry> &check)
{
    CalibrationAtStart calibration;
    if (standardisation)
        calibration.standardisation = StandardisationResult{
            standardisation->succeeded, QDateTime::fromMSecsSinceEpoch(standardisation->at)};
    // The summary takes serial, certificate and expiry from the tile, so a check entry without one
    // is left out.
    if (check && check->tile)
        calibration.check =
            CheckSummary{check->succeeded,    QDateTime::fromMSecsSinceEpoch(check->at),
                         check->tile->serial, check->tile->certificate,
                         check->tile->expiry, check->deviation};
    return calibration;
}

} // namespace

CalibrationController::CalibrationController(MeasurementArea &windows, QStatusBar *statusBar,
                                             QObject *parent)
    : QObject(parent), windows(windows), statusBar(statusBar),
      settings(CalibrationSettings::load()), dueTimer(new QTimer(this))
{
    actionSettings = new QAction(tr("校准设置..."), this);
    connect(actionSettings, &QAction::triggered, this, &CalibrationController::editSettings);
    actionTiles = new QAction(tr("校验板..."), this);
    connect(actionTiles, &QAction::triggered, this, &CalibrationController::showTiles);
    actionLog = new QAction(tr("校准记录..."), this);
    connect(actionLog, &QAction::triggered, this, &CalibrationController::showLog);

    dueTimer->setObjectName(QStringLiteral("calibrationDueTimer"));
    // Single shot, because refresh() works out a new wait each time it runs.
    dueTimer->setSingleShot(true);
    // A coarse timer may run up to 5 % early: over hours, many wake-ups before the change.
    dueTimer->setTimerType(Qt::PreciseTimer);
    connect(dueTimer, &QTimer::timeout, this, &CalibrationController::refresh);
    connect(&windows, &MeasurementArea::windowAdded, this, &CalibrationController::attachPanel);
    // Windows already open sent their signal before the connection above, so they get their panels
    // here.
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
    // The signal tells only of later replacements, so the present file is opened here.
    openLog();
}

void CalibrationController::openLog()
{
    // The old log goes first, so with the archive off there is none and new entries live only in
    // memory.
    log.reset();
    if (archive && archive->isOn()) {
        log = std::make_unique<CalibrationLog>(archive->path(), archive->stationId());
        // A log that did not open is kept all the same: record() still tries it and tells the user
        // when that fails, while loadLatest() asks isOpen() and falls back to memory.
        if (!log->isOpen())
            qCWarning(lcCalibration) << "Calibration log unavailable:" << log->problem();
    }
    loadLatest();
}

void CalibrationController::setInstrument(const InstrumentInfo &connected)
{
    // The same instrument announcing itself again must not end a running check.
    if (connected == instrument)
        return;
    // A check belongs to the instrument it began on.
    if (running)
        endCheck();
    // Set before loadLatest(), which looks up entries for this instrument.
    instrument = connected;
    loadLatest();
}

// What the log holds for the instrument; what this run has recorded of it when there is no
// log to ask.
void CalibrationController::loadLatest()
{
    if (log && log->isOpen() && !instrument.serial.isEmpty()) {
        const auto latest = [this](CalibrationKind kind, bool succeededOnly) {
            QString error;
            std::optional<CalibrationEntry> found =
                log->latest(kind, instrument, succeededOnly, &error);
            if (!error.isEmpty())
                qCWarning(lcCalibration) << "Cannot read the calibration log:" << error;
            return found;
        };
        // Due times count from the last success, while reports name the last attempt. With a
        // success at 8:00 and a failure at 12:00, standardised holds 8:00 and attempted 12:00, and
        // the interval still runs from 8:00.
        standardised = latest(CalibrationKind::Standardisation, true);
        attempted = latest(CalibrationKind::Standardisation, false);
        checked = latest(CalibrationKind::Check, false);
    } else {
        // Compares model and serial only, so another angle on the same instrument keeps its
        // entries. Without a log, entries dropped here are gone: connecting the first instrument
        // again starts from nothing.
        const auto sameInstrument = [this](const std::optional<CalibrationEntry> &entry) {
            return entry && entry->instrument.model == instrument.model &&
                   entry->instrument.serial == instrument.serial;
        };
        if (!sameInstrument(standardised))
            standardised.reset();
        if (!sameInstrument(attempted))
            attempted.reset();
        if (!sameInstrument(checked))
            checked.reset();
    }
    refresh();
}

void CalibrationController::recordStandardisation(bool succeeded)
{
    // Time, instrument and operator are left for record() to fill in, so that both kinds of entry
    // get them the same way.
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
    // A failed save is reported, but the entry still counts below, until loadLatest() next reads
    // from an open log.
    if (log) {
        QString error;
        if (!log->record(entry, &error)) {
            qCWarning(lcCalibration) << "Cannot log a calibration:" << error;
            Prompts::warning(windows.dialogParent(), tr("校准记录"),
                             tr("无法保存校准记录：%1").arg(error));
        }
    }
    if (entry.kind == CalibrationKind::Standardisation) {
        // Updated whatever the result; standardised changes only on success, so a failed attempt
        // does not restart the interval.
        attempted = entry;
        if (entry.succeeded)
            standardised = entry;
    } else {
        checked = entry;
    }
    refresh();
}

QString CalibrationController::operatorName() const
{
    // A missing source and a name of blanks both fall back to the login name.
    const QString named = operatorSource ? operatorSource().trimmed() : QString();
    return named.isEmpty() ? loginName() : named;
}

std::optional<DueState> CalibrationController::standardisationState() const
{
    // No value means that no instrument is known; one that was never standardised goes on to
    // dueState() with an empty time instead.
    if (instrument.serial.isEmpty())
        return std::nullopt;
    const std::optional<qint64> at = standardised ? std::optional(standardised->at) : std::nullopt;
    return dueState(at, settings.standardisationIntervalMs(), QDateTime::currentMSecsSinceEpoch());
}

std::optional<CheckStatus> CalibrationController::checkStatus() const
{
    if (instrument.serial.isEmpty())
        return std::nullopt;
    // A failed check restarts the interval as well, so its failure is passed on as a separate
    // flag.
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
        // A window may be listed before attachPanel() has given it a panel; that panel gets the
        // state when it is attached.
        if (auto *panel = window->findChild<CalibrationPanel *>())
            panel->showState(standardisation, check);
    }
    // Stopped first, so no old wait is left running when there is no instrument or no change
    // ahead.
    dueTimer->stop();
    if (instrument.serial.isEmpty())
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    std::optional<qint64> wait =
        waitForDueChange(standardised ? std::optional(standardised->at) : std::nullopt,
                         settings.standardisationIntervalMs(), now);
    const std::optional<qint64> checkWait = waitForDueChange(
        checked ? std::optional(checked->at) : std::nullopt, settings.checkIntervalMs(), now);
    // The shorter wait wins, and an empty one gives way: 3 h and 40 min give 40 min, none and 2 h
    // give 2 h, and two empty ones leave the timer off. A wait of 30 days, 2592000000 ms, is over
    // the int limit, so the timer fires after about 24.8 days and refresh() sets the rest.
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
    // Shown at once, since the next refresh() may be hours away.
    panel->showState(standardisationState(), checkStatus());
    connect(panel->checkButton(), &QPushButton::clicked, this,
            [this, window] { pressCheck(window); });
    // The gate reads the settings and state when it is asked, so it needs no new setup when they
    // change.
    window->setMeasureGate([this](MdiChild &measuring) { return allowMeasuring(measuring); });
    MeasurementSession &session = window->session();
    // The session captured by reference is the sender itself, so it exists whenever the call runs.
    connect(&session, &MeasurementSession::readingFiled, this,
            [this, &session](ReadingTable table, int row) { noteFiling(session, table, row); });
    // Comes after the panel was added, so a window opened during a check shows its progress too.
    showCheckProgress();
}

// Only the instrument's own readings: an imported one was not measured now.
void CalibrationController::noteFiling(MeasurementSession &session, ReadingTable table, int row)
{
    const QList<Reading> &rows = session.readings().rows(table);
    // The row is checked against the table before its source is looked at, and without a serial
    // there is no instrument to tie the reading to.
    if (instrument.serial.isEmpty() || row < 0 || row >= rows.size() ||
        rows.at(row).source() != ReadingSource::Instrument)
        return;
    // A session carried on from the archive had its first reading before this one.
    const WindowReadings &record = session.readings();
    // Noted once for each record. If it already has a first filing time, the log is asked for the
    // state before that time; otherwise the present state is used, with the last attempt even if
    // it failed.
    if (!record.calibrationAtStart())
        session.noteCalibrationAtStart(record.firstFiling()
                                           ? calibrationBefore(instrument, *record.firstFiling())
                                           : reportedCalibration(attempted, checked));
    // Judged at the moment of filing, so a standardisation made later does not clear the mark.
    if (standardisationState() == DueState::Overdue)
        session.noteOverdueReading(table, row);
}

CalibrationAtStart CalibrationController::calibrationBefore(const InstrumentInfo &of,
                                                            qint64 before) const
{
    // With no log to ask, the result is empty rather than today's state, which could name a
    // calibration made after the readings.
    if (!log || !log->isOpen() || of.serial.isEmpty())
        return {};
    // Failed entries are asked for too, in line with what reportedCalibration() expects.
    const auto latest = [&](CalibrationKind kind) {
        QString error;
        std::optional<CalibrationEntry> found = log->latest(kind, of, false, &error, before);
        if (!error.isEmpty())
            qCWarning(lcCalibration) << "Cannot read the calibration log:" << error;
        return found;
    };
    return reportedCalibration(latest(CalibrationKind::Standardisation),
                               latest(CalibrationKind::Check));
}

// Nothing is judged while no instrument has announced itself; a reading asked for then finds
// the port closed, or belongs to a running check.
bool CalibrationController::allowMeasuring(MdiChild &window)
{
    const std::optional<DueState> standardisation = standardisationState();
    const std::optional<CheckStatus> check = checkStatus();
    // A running check passes the gate; otherwise an overdue check would block the very readings
    // that make up for it.
    if (!settings.blockWhenOverdue || running || !standardisation || !check)
        return true;
    const QString refusal = DueText::gateRefusal(*standardisation, *check);
    // An empty text means there is nothing to refuse, so DueText decides both whether measuring is
    // blocked and what the user is told.
    if (refusal.isEmpty())
        return true;
    Prompts::warning(&window, tr("过期时禁止测量"), refusal);
    return false;
}

void CalibrationController::showTiles()
{
    if (!log || !log->isOpen()) {
        Prompts::warning(windows.dialogParent(), tr("校验板"),
                         tr("校验板登记保存在存档中，存档不可用时无法使用。"));
        return;
    }
    TileRegisterDialog dialog(*log, settings.certificateWarningDays, windows.dialogParent());
    dialog.exec();
}

void CalibrationController::showLog()
{
    if (!log || !log->isOpen()) {
        Prompts::warning(windows.dialogParent(), tr("校准记录"),
                         tr("校准记录保存在存档中，存档不可用时无法查看。"));
        return;
    }
    QString error;
    // The entries are read before the dialog is made, so a failed read ends in a message and not
    // in an empty list.
    QList<CalibrationEntry> entries = log->entries(&error);
    if (!error.isEmpty()) {
        Prompts::warning(windows.dialogParent(), tr("校准记录"),
                         tr("无法读取校准记录：%1").arg(error));
        return;
    }
    auto *dialog = new CalibrationLogDialog(std::move(entries), false, windows.dialogParent());
    // open() returns at once, so the dialog lives on the heap and deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const ServerSettings server = ServerSettings::load();
    // The server log is offered only when a server is set up; it is a child of the dialog and goes
    // with it.
    if (server.useServer)
        dialog->offerServer(new ServerCalibrationLog(server, dialog));
    dialog->open();
}

void CalibrationController::pressCheck(MdiChild *window)
{
    // One check runs at a time for the whole program, so the button in another window ends it as
    // well.
    if (running)
        endCheck();
    else
        startCheck(window);
}

// A check is refused before its first reading when it could not count: no instrument to
// check, a tile whose certificate has run out, or a tile of another geometry.
void CalibrationController::startCheck(MdiChild *window)
{
    if (instrument.serial.isEmpty()) {
        Prompts::information(window, tr("校验"), tr("请先连接仪器，再校验。"));
        return;
    }
    QString error;
    const QList<CheckTile> tiles = log ? log->tiles(&error) : QList<CheckTile>();
    if (tiles.isEmpty()) {
        Prompts::information(window, tr("校验"),
                             tr("尚未登记校验板：请先在“工具 ▸ 校验板...”中登记。"));
        return;
    }
    CheckSetupDialog dialog(tiles, window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const CheckTile tile = dialog.tile();
    // With 0 warning days, only a certificate that has already run out matters here; one about to
    // run out is looked at further down with the days from the settings.
    if (TileRules::certificateState(tile.expiry, QDate::currentDate(), 0) ==
        CertificateState::Expired) {
        Prompts::warning(
            window, tr("校验"),
            tr("校验板 %1 的证书 %2 已于 %3 过期，不能用于校验。")
                .arg(tile.serial, tile.certificate, tile.expiry.toString(Qt::ISODate)));
        return;
    }
    // An instrument angle that cannot be read is let through, as takeCheckReading() compares the
    // angle of each reading with the tile.
    const std::optional<int> angle = TileRules::readingAngle(instrument.angle);
    if (angle && *angle != tile.angle) {
        Prompts::warning(window, tr("校验"),
                         tr("仪器的角度为 %1，校验板 %2 的角度为 %3°，不能校验。")
                             .arg(instrument.angle, tile.serial)
                             .arg(tile.angle));
        return;
    }
    // A certificate that is still in force counts; the inspector only needs to know it runs
    // out soon, without a box to close.
    if (TileRules::certificateState(tile.expiry, QDate::currentDate(),
                                    settings.certificateWarningDays) ==
        CertificateState::ExpiresSoon)
        statusBar->showMessage(
            tr("证书即将到期：校验板 %1 的证书 %2 有效期至 %3")
                .arg(tile.serial, tile.certificate, tile.expiry.toString(Qt::ISODate)),
            CertificateNoticeMs);
    // Set before the signal, because allowMeasuring() and takeCheckReading() both go by it: a
    // reading asked for earlier could be refused as overdue or not be taken for the check.
    running = RunningCheck{tile, dialog.readings(), {}, window};
    showCheckProgress();
    emit measureRequested();
}

bool CalibrationController::takeCheckReading(const IncomingReading &reading)
{
    // False leaves the reading to the caller; true says that the check has used it up, also when
    // it was cancelled by it.
    if (!running)
        return false;
    const std::optional<int> angle = TileRules::readingAngle(reading.angle);
    // A reading without a usable angle cancels the check as well, since it cannot be shown to
    // match the tile.
    if (!angle || *angle != running->tile.angle) {
        // Copied out because endCheck() clears running. It ends before the message appears, so a
        // reading that comes in meanwhile is not counted.
        const CheckTile tile = running->tile;
        const QPointer<MdiChild> window = running->window;
        endCheck();
        Prompts::warning(window ? window.data() : windows.dialogParent(), tr("校验"),
                         tr("读数的角度 %1 与校验板 %2 的角度 %3° 不符：校验已取消，未记录。")
                             .arg(reading.angle, tile.serial)
                             .arg(tile.angle));
        return true;
    }
    running->readings << reading.gloss;
    // Asks for one reading at a time: with three wanted, the first and second each request another
    // and the third goes on to finishCheck().
    if (running->readings.size() < running->wanted) {
        showCheckProgress();
        emit measureRequested();
        return true;
    }
    finishCheck();
    return true;
}

void CalibrationController::finishCheck()
{
    // A copy, because endCheck() on the next line destroys the original, and the rest needs its
    // tile, readings and window.
    const RunningCheck check = *running;
    endCheck();
    const CheckOutcome outcome = TileRules::judge(check.readings, check.tile);
    CalibrationEntry entry;
    entry.kind = CalibrationKind::Check;
    // A failed check is recorded like a passed one; checkStatus() takes its failure flag from
    // this.
    entry.succeeded = outcome.passed;
    entry.tile = check.tile;
    entry.readings = check.readings;
    entry.mean = outcome.mean;
    entry.deviation = outcome.deviation;
    // Recorded before the verdict is shown, so the log and panels do not wait for the user to
    // close the message.
    record(entry);
    const QString verdict = outcome.passed ? tr("校验通过") : tr("校验失败");
    const QString detail =
        tr("校验板 %1（%2°，证书 %3）：%4 次读数平均 %5 GU，认证值 %6 GU，偏差 %7 GU，允许 ±%8 "
           "GU。")
            .arg(check.tile.serial)
            .arg(check.tile.angle)
            .arg(check.tile.certificate)
            .arg(check.readings.size())
            .arg(QString::number(outcome.mean, 'f', 2), TileRules::glossText(check.tile.certified),
                 QString::number(outcome.deviation, 'f', 2),
                 TileRules::glossText(check.tile.allowed));
    // The window may have been closed during the check; the message then goes to the area's own
    // dialog parent.
    QWidget *parent = check.window ? check.window.data() : windows.dialogParent();
    if (outcome.passed)
        Prompts::information(parent, verdict, verdict + QLatin1Char('\n') + detail);
    else
        Prompts::warning(parent, verdict, verdict + QLatin1Char('\n') + detail);
}

void CalibrationController::endCheck()
{
    // Drops the readings taken so far without recording anything; finishCheck() copies them first.
    running.reset();
    showCheckProgress();
}

void CalibrationController::showCheckProgress()
{
    // No value tells the panels that no check is running. With one of three readings taken they
    // get the pair 1 and 3.
    const std::optional<std::pair<int, int>> progress =
        running ? std::optional(std::pair(int(running->readings.size()), running->wanted))
                : std::nullopt;
    for (MdiChild *window : windows.windows()) {
        if (auto *panel = window->findChild<CalibrationPanel *>())
            panel->showCheckProgress(progress);
    }
}

void CalibrationController::editSettings()
{
    CalibrationSettingsDialog dialog(settings, windows.dialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog's values are taken over only when it is accepted; cancelling leaves settings and
    // the stored copy as they were.
    settings = dialog.settings();
    settings.store();
    // New intervals move the due times though nothing was recorded, so the panels and the timer
    // must be brought up to date.
    refresh();
}
