#include "measure/mdichild.h"
#include "ui_mdichild.h"

void MdiChild::setupChart() {}

void MdiChild::addChartPoint(ushort value)
{
    Q_UNUSED(value);
}

void MdiChild::clearChart() {}

void MdiChild::onChartPressed(QMouseEvent *event)
{
    Q_UNUSED(event);
}
