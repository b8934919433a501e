#include "calibration/duestate.h"

namespace {

// The moment it falls due: 90 % of the interval, rounded down to the millisecond.
qint64 dueSoonAfter(qint64 intervalMs)
{
    return intervalMs * 9 / 10;
}

constexpr qint64 MinimumWaitMs = 1000;

} // namespace

DueState dueState(std::optional<qint64> doneAt, qint64 intervalMs, qint64 now)
{
    if (!doneAt)
        return DueState::Overdue;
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
