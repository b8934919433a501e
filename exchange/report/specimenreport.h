#pragma once

#include "exchange/report/reportcontent.h"

class WindowReadings;
struct InspectionPlan;

// What a report adds for a window judged by a product: the product and its rule, each specimen
// with its sample number, readings, mean, range and verdict, and statistics that count
// specimens.

ReportProduct reportProduct(const InspectionPlan &plan);

// One row a specimen, in the order they were measured; the open one shows what it has so far.
// The texts of a row are made when it is drawn or measured.
ReportTable specimenTable(const WindowReadings &readings);

// The window's statistics, with the completed specimens' column: their means, the verdicts
// that count specimens, and the counts of warnings and of specimens spread beyond the limit.
ReportTable specimenStatisticsTable(const WindowReadings &readings);
