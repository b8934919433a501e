#pragma once

#include <QCoreApplication>
#include <QString>

#include <optional>

// Whether a standardisation or a check is still in force, as pure functions of the time it was
// done, its interval and the time now (milliseconds since the epoch). It falls due at 90 % of
// the interval and is overdue at 100 %; each boundary belongs to the later state.

enum class DueState { Valid, DueSoon, Overdue };

// Never done counts as overdue: there is nothing to show for the instrument.
DueState dueState(std::optional<qint64> doneAt, qint64 intervalMs, qint64 now);
// The next time after now at which the state changes; none once it is overdue.
std::optional<qint64> nextDueChange(std::optional<qint64> doneAt, qint64 intervalMs, qint64 now);
// How long a timer waits for that change: never less than a second, so that the state is
// never asked for more often than once a second.
std::optional<qint64> waitForDueChange(std::optional<qint64> doneAt, qint64 intervalMs, qint64 now);

// The state of the connected instrument's checks: their due state, and whether the last one
// failed.
struct CheckStatus
{
    DueState due = DueState::Overdue;
    bool lastFailed = false;
};

class DueText
{
    Q_DECLARE_TR_FUNCTIONS(DueText)

public:
    static QString standardisation(DueState state);
    static QString check(const CheckStatus &status);
    // Why "过期时禁止测量" holds back a standard or sample reading, and what to do, one line a
    // reason; empty when it lets it go. Due soon is still in force.
    static QString gateRefusal(DueState standardisation, const CheckStatus &check);
};
