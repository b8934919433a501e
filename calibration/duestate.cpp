/*
 * Works out from a time done and an interval whether something is in force, when that changes
 * next, and the words for it. The timing functions build on one another, from dueState() to
 * nextDueChange() to waitForDueChange(), so the boundaries are set in one place.
 */
#include "calibration/duestate.h"

#include <QStringList>

namespace {

// The moment it falls due: 90 % of the interval, rounded down to the millisecond.
qint64 dueSoonAfter(qint64 intervalMs)
{
    // For 8 hours, 28,800,000 ms, this gives 25,920,000 ms, or 7 h 12 min. Multiplying first
    // leaves the rounding to the end.
    return intervalMs * 9 / 10;
}

constexpr qint64 MinimumWaitMs = 1000;

} // namespace

DueState dueState(std::optional<qint64> doneAt, qint64 intervalMs, qint64 now)
{
    if (!doneAt)
        return DueState::Overdue;
    // A time done that lies after now gives a negative elapsed time, which counts as valid.
    const qint64 elapsed = now - *doneAt;
    if (elapsed >= intervalMs)
        return DueState::Overdue;
    return elapsed >= dueSoonAfter(intervalMs) ? DueState::DueSoon : DueState::Valid;
}

std::optional<qint64> nextDueChange(std::optional<qint64> doneAt, qint64 intervalMs, qint64 now)
{
    switch (dueState(doneAt, intervalMs, now)) {
    case DueState::Valid:
        return *doneAt + dueSoonAfter(intervalMs);
    case DueState::DueSoon:
        return *doneAt + intervalMs;
    case DueState::Overdue:
        break;
    }
    return std::nullopt;
}

std::optional<qint64> waitForDueChange(std::optional<qint64> doneAt, qint64 intervalMs, qint64 now)
{
    const std::optional<qint64> change = nextDueChange(doneAt, intervalMs, now);
    if (!change)
        return std::nullopt;
    // A change 200 ms away is waited for 1000 ms, so a state may be shown up to about a second
    // late near a boundary.
    return std::max(*change - now, MinimumWaitMs);
}

QString DueText::standardisation(DueState state)
{
    switch (state) {
    case DueState::Valid:
        return tr("定标有效");
    case DueState::DueSoon:
        return tr("定标即将到期");
    case DueState::Overdue:
        break;
    }
    return tr("定标已过期");
}

QString DueText::check(const CheckStatus &status)
{
    // A failure hides the due state: a failed check is never called valid, however recent.
    if (status.lastFailed)
        return tr("校验失败");
    switch (status.due) {
    case DueState::Valid:
        return tr("校验有效");
    case DueState::DueSoon:
        return tr("校验即将到期");
    case DueState::Overdue:
        break;
    }
    return tr("校验已过期");
}

QString DueText::gateRefusal(DueState standardisation, const CheckStatus &check)
{
    QStringList reasons;
    if (standardisation == DueState::Overdue)
        reasons << tr("定标已过期：请先点击“定标”为仪器定标。");
    // A failed check that is also overdue gives the failure alone, since the new check it asks for
    // settles both.
    if (check.lastFailed)
        reasons << tr("上次校验失败：请检查仪器，定标后用校验板重新校验。");
    else if (check.due == DueState::Overdue)
        reasons << tr("校验已过期：请点击“校验”，用校验板校验仪器。");
    if (reasons.isEmpty())
        return QString();
    // Added after the test for no reasons, as this closing line would otherwise make the text
    // non-empty and hold back a reading that may go ahead.
    reasons << tr("标样和样品的测量在此之前不可进行；普通测量不受影响。");
    return reasons.join(QLatin1Char('\n'));
}
