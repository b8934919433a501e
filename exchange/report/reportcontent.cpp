/*
 * Turns ready-made rows into a table whose row function keeps its own copy of them.
 */
#include "exchange/report/reportcontent.h"

ReportTable ReportTable::ofRows(const QStringList &headers, const QList<ReportRow> &rows)
{
    ReportTable table;
    table.headers = headers;
    table.rowCount = int(rows.size());
    table.row = [rows](int row) { return rows.at(row); };
    return table;
}
