#pragma once

#include "measure/windowreadings.h"

#include <QObject>

// One measurement window's check as data: its readings, the mode they are filed in, whether it
// takes the instrument's readings, the instrument that took them and the file they belong to.
// Everything that changes the readings goes through here and is signalled, once per change;
// the tables, the chart, the statistics and the archive's journal follow these signals, and
// documents, workbooks and the report read the record. No widgets.
class MeasurementSession : public QObject
{
    Q_OBJECT

public:
    explicit MeasurementSession(QObject *parent = nullptr);

    const WindowReadings &readings() const { return record; }
    MeasuringMode mode() const { return measuringMode; }
    // Readings of the instrument reach only the sessions that take them.
    bool isReceiving() const { return receiving; }

    // Files a reading by the mode, judging sample readings with the product's rule, or without
    // one with the tolerance in force. A new specimen takes the sample number; once it is
    // complete the number counts up, unless counting up is off.
    Filing file(const IncomingReading &reading);
    // The product to judge the samples by (none: the tolerance); the sample table restarts.
    void setPlan(const std::optional<InspectionPlan> &plan);
    const std::optional<InspectionPlan> &plan() const { return record.plan(); }
    // Takes the open specimen's last reading back; false without an open specimen.
    bool removeLastReading();

    // The number the next specimen takes, as typed or scanned.
    QString sampleNumber() const { return number; }
    void setSampleNumber(const QString &sampleNumber);
    bool countsUp() const { return counting; }
    void setCountsUp(bool on);
    void setMode(MeasuringMode mode);
    void setReceiving(bool on);
    // A user's choice of the reference among the standard rows (-1: none).
    void selectReference(int standardRow);
    void editCell(ReadingTable table, int row, int column, const QString &text);
    // Empties the tables, the counters and the chart.
    void clear();
    // Replaces the readings, as a document, a recovery or the history does.
    void restore(ReadingsState state);
    void setInstrument(const InstrumentInfo &info);
    void noteStandardisation(const StandardisationResult &result);
    void noteCalibrationAtStart(const CalibrationAtStart &calibration);
    void noteOverdueReading(ReadingTable table, int row);
    void noteFirstFiling(qint64 at);

    // The file the readings belong to, in its canonical form; a new window's is a numbered name
    // that no file has yet.
    QString filePath() const { return path; }
    bool isUntitled() const { return untitled; }
    void setFile(const QString &filePath, bool isUntitled);
    // What the window list calls the window: the file's name, or a title of its own.
    QString displayName() const;
    void setTitle(const QString &title);

signals:
    void readingFiled(ReadingTable table, int row);
    // A sample reading with no reference to be judged against.
    void readingRefused(const IncomingReading &reading);
    // A reading at another geometry than the product's.
    void readingAtWrongAngle(const IncomingReading &reading);
    // The reading was the last of the open specimen; it is out of the sample table now.
    void readingRemoved(int row, const Reading &reading);
    void specimenCompleted(int specimen);
    void planChanged();
    void sampleNumberChanged(const QString &sampleNumber);
    void referenceSelected(int standardRow);
    void cellEdited(ReadingTable table, int row, int column);
    void cleared();
    void replaced();
    void instrumentChanged();
    void modeChanged(MeasuringMode mode);
    void receivingChanged(bool on);
    void fileChanged();

private:
    WindowReadings record;
    MeasuringMode measuringMode = MeasuringMode::Plain;
    bool receiving = false;
    QString number;
    bool counting = true;
    QString path;
    bool untitled = true;
    QString title;
};
