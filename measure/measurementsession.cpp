/*
 * Passes changes to the readings record and then signals them, so a listener that reads the record
 * finds the new state. file() is the busiest path: the record decides the outcome, and that
 * outcome selects the signals. Mode, receiving, sample number and instrument signal real changes
 * only, whereas setPlan(), clear() and restore() signal on each call.
 */
#include "measure/measurementsession.h"

#include "common/logcategories.h"
#include "params/singleton.h"

#include <QFileInfo>

MeasurementSession::MeasurementSession(QObject *parent) : QObject(parent) {}

Filing MeasurementSession::file(const IncomingReading &reading)
{
    const Filing filing =
        record.file(reading, measuringMode, Singleton::instance()->tolerance, number);
    switch (filing.outcome) {
    case Filing::Refused:
        qCDebug(lcRecords) << "Sample reading" << reading.gloss << "refused: no reference row";
        emit readingRefused(reading);
        return filing;
    case Filing::WrongAngle:
        // Reads the plan without a check, so this outcome must come only while a product is set.
        qCDebug(lcRecords) << "Reading at" << reading.angle << "refused: the product is measured at"
                           << record.plan()->angle;
        emit readingAtWrongAngle(reading);
        return filing;
    case Filing::Standard:
    case Filing::Sample:
        break;
    }
    emit readingFiled(filing.outcome == Filing::Standard ? ReadingTable::Standard
                                                         : ReadingTable::Sample,
                      filing.row);
    if (filing.completedSpecimen) {
        // The order matters: the reading is announced first, then its specimen, and the sample
        // number moves on last, so listeners to the first two still see the number the specimen
        // took.
        emit specimenCompleted(filing.specimen);
        if (counting)
            setSampleNumber(nextSampleNumber(number));
    }
    return filing;
}

void MeasurementSession::setPlan(const std::optional<InspectionPlan> &plan)
{
    record.setPlan(plan);
    emit planChanged();
}

bool MeasurementSession::removeLastReading()
{
    // Worked out before the removal, while the row still exists: with five sample rows the signal
    // names row 4.
    const int row = int(record.sampleRows().size() - 1);
    const std::optional<Reading> removed = record.removeLastReading();
    if (!removed)
        return false;
    emit readingRemoved(row, *removed);
    return true;
}

void MeasurementSession::setSampleNumber(const QString &sampleNumber)
{
    // Stopping at an equal value also ends the echo when an input field writes back the number it
    // was just told.
    if (sampleNumber == number)
        return;
    number = sampleNumber;
    emit sampleNumberChanged(number);
}

void MeasurementSession::setCountsUp(bool on)
{
    counting = on;
}

void MeasurementSession::setMode(MeasuringMode mode)
{
    if (mode == measuringMode)
        return;
    measuringMode = mode;
    emit modeChanged(mode);
}

void MeasurementSession::setReceiving(bool on)
{
    if (on == receiving)
        return;
    receiving = on;
    emit receivingChanged(on);
}

void MeasurementSession::selectReference(int standardRow)
{
    record.setReference(standardRow);
    // Reports the row the record now holds, which need not be the one asked for.
    emit referenceSelected(record.referenceRow());
}

void MeasurementSession::editCell(ReadingTable table, int row, int column, const QString &text)
{
    const QList<Reading> &rows = record.rows(table);
    // Rows outside the table are dropped silently, so a late edit of a removed row signals
    // nothing.
    if (row < 0 || row >= rows.size() || column < 0 || column >= SampleColumnCount)
        return;
    record.editCell(table, row, column, text);
    emit cellEdited(table, row, column);
}

void MeasurementSession::clear()
{
    record.clear();
    emit cleared();
}

void MeasurementSession::restore(ReadingsState state)
{
    record.restore(std::move(state));
    emit replaced();
}

void MeasurementSession::setInstrument(const InstrumentInfo &info)
{
    if (record.instrument() == info)
        return;
    record.setInstrument(info);
    emit instrumentChanged();
}

void MeasurementSession::noteStandardisation(const StandardisationResult &result)
{
    // Noted without a signal, like the three notes below; a view that shows them has to read the
    // record itself.
    record.noteStandardisation(result);
}

void MeasurementSession::noteCalibrationAtStart(const CalibrationAtStart &calibration)
{
    record.noteCalibrationAtStart(calibration);
}

void MeasurementSession::noteOverdueReading(ReadingTable table, int row)
{
    record.noteOverdueReading(table, row);
}

void MeasurementSession::noteFirstFiling(qint64 at)
{
    record.noteFirstFiling(at);
}

void MeasurementSession::setFile(const QString &filePath, bool isUntitled)
{
    path = filePath;
    untitled = isUntitled;
    emit fileChanged();
}

QString MeasurementSession::displayName() const
{
    // A title hides the file name until it is set to empty again.
    return title.isEmpty() ? QFileInfo(path).fileName() : title;
}

void MeasurementSession::setTitle(const QString &text)
{
    title = text;
    emit fileChanged();
}
