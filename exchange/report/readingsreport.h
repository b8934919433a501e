#pragma once

#include "exchange/report/reportcontent.h"

class QDateTime;
class WindowReadings;
enum class MeasuringMode;
struct ReportInfo;

// The report of a window's readings: its tables, statistics, instrument and reference as the
// window shows them, with what the inspector said in the report dialog. The tolerance in force
// (tenths of a gloss unit) is stated when no sample verdict says which one it was reached with,
// and draws the band around the reference on the chart. The chart shows the samples when the
// window's mode does.
ReportContent readingsReport(const WindowReadings &readings, const ReportInfo &info, int tolerance,
                             const QDateTime &made, MeasuringMode mode);
