#pragma once

#include "exchange/report/reportcontent.h"

#include <functional>
#include <optional>

class QDateTime;
class QWidget;
struct ReportInfo;

// Makes the content of a report from what a window holds at the moment it is called, with what
// the inspector said in the report dialog; nothing when the window is gone meanwhile.
using ReportSource =
    std::function<std::optional<ReportContent>(const ReportInfo &info, const QDateTime &made)>;

// "导出报告...": asks for the report's information and a PDF file, writes it, and says how it
// went. Cancelling either dialog or the progress writes nothing.
void exportReport(QWidget *parent, const ReportSource &source);

// "打印预览...": asks for the report's information and shows the report in its preview, from
// which it is printed. The preview, the print and the PDF come from the same renderer.
void previewReport(QWidget *parent, const ReportSource &source);
