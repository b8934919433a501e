#pragma once

#include <QCoreApplication>

// The workbook reader's and writer's texts share one translation context.
class WorkbookText
{
    Q_DECLARE_TR_FUNCTIONS(Workbook)
};
