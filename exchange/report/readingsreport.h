#pragma once

#include "exchange/report/reportcontent.h"

#include <functional>

class QDateTime;
class WindowReadings;
enum class MeasuringMode;
struct CalibrationAtStart;
struct InstrumentInfo;
struct ReportInfo;

// The instrument's last standardisation and last check logged before a time (milliseconds
// since the epoch), as the calibration log holds them.
using CalibrationLookup =
    std::function<CalibrationAtStart(const InstrumentInfo &instrument, qint64 before)>;

// The report of a window's readings: its tables, statistics, instrument and reference as the
// window shows them, with what the inspector said in the report dialog. The tolerance in force
// (tenths of a gloss unit) is stated when no sample verdict says which one it was reached with,
// and draws the band around the reference on the chart. The chart shows the samples when the
// window's mode does. A window that did not note the calibration as it measured has it looked
// up as it stood before its first reading: filed then, where the archive knew it, else taken
// then by the instrument's clock.
ReportContent readingsReport(const WindowReadings &readings, const ReportInfo &info, int tolerance,
                             const QDateTime &made, MeasuringMode mode,
                             const CalibrationLookup &lookup = {});
