#pragma once

#include <QCoreApplication>

class TrendsWindow;

// The trend written out: the charts and tables as a PDF page through the report's renderer,
// the charts as a PNG image, the points as an .xlsx workbook. Each asks for its file and tells
// the outcome through the prompts.
class TrendsExport
{
    Q_DECLARE_TR_FUNCTIONS(TrendsExport)

public:
    static void pdf(TrendsWindow &window);
    static void png(TrendsWindow &window);
    static void workbook(TrendsWindow &window);
};
