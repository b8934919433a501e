#pragma once

#include "trends/trendanalysis.h"

#include <QString>

// The points of a trend as an .xlsx sheet, one row a specimen under the headings 序号, 时间,
// 工位, 会话, 样品编号, 仪器, 读数 1…n, 均值 (GU), 极差 (GU), 判异准则; figures as numbers in
// gloss units. The file is replaced only when all of it was written.
bool writeTrendWorkbook(const QString &path, const TrendAnalysis &analysis, QString *error);
