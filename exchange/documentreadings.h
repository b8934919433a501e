#pragma once

#include "exchange/documentformat.h"
#include "measure/windowreadings.h"

#include <optional>
#include <vector>

// A window's readings as a document holds them, and back. The document keeps what the tables
// show, cell by cell; the values behind the cells are read from their texts on the way in.

// Writes a window's readings: the texts of a row are made as the writer asks for it.
class ReadingsDocumentSource : public DocumentSource
{
public:
    ReadingsDocumentSource(const ReadingsState &state, const InstrumentInfo &instrument);

    DocumentHeader header() const override;
    qsizetype rowCount(ReadingTable table) const override;
    void row(ReadingTable table, qsizetype index, DocumentCellWriter &cells) const override;
    qsizetype specimenCount() const override { return state.specimens.size(); }
    Specimen specimen(qsizetype index) const override { return state.specimens.at(index); }
    qsizetype chartPointCount() const override { return state.chart.size(); }
    DocumentPoint chartPoint(qsizetype index) const override;

private:
    const ReadingsState &state;
    const InstrumentInfo instrument;
    // The chart's points by key, keeping the filing order of equal keys; empty while the filing
    // order is already that order, as it is for every window that filed its own readings.
    std::vector<qsizetype> byKey;
};

// Builds a window's readings from what a reader pushes, apart from any window: they are taken
// only once the whole document has been read.
class ReadingsDocumentSink : public DocumentSink
{
public:
    QString header(const DocumentHeader &header) override;
    QString tableStart(ReadingTable table, qsizetype rows) override;
    QString row(ReadingTable table, qsizetype index, const DocumentCellViews &cells) override;
    QString specimensStart(qsizetype specimens) override;
    QString specimen(qsizetype index, const Specimen &specimen) override;
    QString chartStart(qsizetype points) override;
    QString chartPoint(qsizetype index, DocumentPoint point) override;

    // The readings, once the document has been read whole.
    ReadingsState takeReadings();
    const InstrumentInfo &instrument() const { return readInstrument; }

private:
    ReadingsState state;
    InstrumentInfo readInstrument;
};

// The same for a document held whole, as tests and tools hold one.
DocumentContent documentFromReadings(const ReadingsState &state,
                                     const InstrumentInfo &instrument = InstrumentInfo());
// Empty, with *error set, for content whose tables do not fit a window's.
std::optional<ReadingsState> readingsFromDocument(const DocumentContent &content, QString *error);
