#pragma once

#include <QString>

struct ReportContent;
class QWidget;

struct ReportOutcome
{
    enum Status { Written, Cancelled, Failed };
    Status status = Failed;
    // The system's reason for a failure.
    QString error;
};

// Writes the report as a PDF at path, with a progress dialog over parent for long reports. The
// file appears complete or not at all: a failure or a cancel leaves whatever was at the path
// before untouched.
ReportOutcome writeReportPdf(const ReportContent &content, const QString &path, QWidget *parent);
