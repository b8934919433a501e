#pragma once

#include <QObject>

class MeasurementArea;
class QAction;
class ReadingArchive;

// "趋势分析...": opens a trends window of the station's archive, and with the lab server chosen
// of the server's too, in the windows' area beside the measurement windows. It is not one of
// them, so it never takes the instrument's readings.
class TrendsController : public QObject
{
    Q_OBJECT

public:
    TrendsController(MeasurementArea &windows, QObject *parent = nullptr);

    QAction *trendsAction() const { return actionTrends; }
    // The archive outlives the controller.
    void useArchive(ReadingArchive *archive);

private:
    void showTrends();

    MeasurementArea &windows;
    QAction *actionTrends;
    ReadingArchive *archive = nullptr;
};
