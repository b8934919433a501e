#pragma once

#include <QCoreApplication>

// The report's own texts share one translation context: ReportText::tr("备注").
class ReportText
{
    Q_DECLARE_TR_FUNCTIONS(ReportText)
};
