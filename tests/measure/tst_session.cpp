/*
 * Drives a MeasurementSession with made-up readings and checks what its table and statistics
 * models report. A filed reading is in the session at once, but a model takes new rows in later:
 * either when the event loop runs or when the test calls sync(). Changes that take rows away or
 * replace them, such as choosing a reference, clearing or restoring, show in the model without
 * either. The models hold on to the session they are built with, so each test declares the session
 * first and it is destroyed last.
 */
#include "measure/measurementsession.h"
#include "measure/readingtablemodel.h"
#include "measure/statisticsmodel.h"
#include "params/singleton.h"

#include <QSignalSpy>
#include <QTest>

// The session and its table models, without a window: what the views of a measurement window
// are told, and what they read.
class tst_Session : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function, so that settings kept in the singleton do not
    // carry over into the next one.
    void cleanup() { Singleton::release(); }
    void burstIsAnnouncedOnce();
    void referenceChangeRestartsTheSampleTable();
    void editedCellKeepsItsTextAndCounts();
    void referenceRowIsNotEditable();
    void sampleWithoutReferenceIsRefused();
    void clearAndRestoreStartTheTablesOver();
    void aMillionReadingsReadBackByIndex();
};

namespace {

// Time, angle and source are fixed; the tests tell readings apart by gloss and, in the large test,
// by temperature.
IncomingReading reading(ushort gloss, uchar temperature = 25)
{
    return IncomingReading{QStringLiteral("2024/05/17 09:03:07"), QStringLiteral("60°"),
                           temperature, gloss, ReadingSource::Instrument};
}

QString text(const QAbstractItemModel &model, int row, int column)
{
    return model.index(row, column).data().toString();
}

} // namespace

void tst_Session::burstIsAnnouncedOnce()
{
    MeasurementSession session;
    ReadingTableModel standard(session, ReadingTable::Standard);
    // The spy has to exist before the readings are filed, or an announcement made too early would
    // go unnoticed.
    QSignalSpy inserted(&standard, &QAbstractItemModel::rowsInserted);
    for (ushort gloss = 860; gloss < 870; ++gloss)
        session.file(reading(gloss));
    // The session holds them at once; the view hears of them at the end of the pass.
    QCOMPARE(session.readings().standardRows().size(), 10);
    QCOMPARE(standard.rowCount(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(standard.rowCount(), 10);
    QCOMPARE(inserted.size(), 1);
    // The arguments of rowsInserted are parent, first and last, so one signal covers rows 0 to 9.
    QCOMPARE(inserted.first().at(1).toInt(), 0);
    QCOMPARE(inserted.first().at(2).toInt(), 9);
    QCOMPARE(text(standard, 9, NameColumn), "Gloss0009");
    QCOMPARE(text(standard, 9, GlossColumn), "86.9");
}

void tst_Session::referenceChangeRestartsTheSampleTable()
{
    MeasurementSession session;
    ReadingTableModel sample(session, ReadingTable::Sample);
    // Without a call to setMode, readings are filed as standards: these two become Gloss0000 and
    // Gloss0001, and the later one is the reference when sampling starts.
    session.file(reading(862));
    session.file(reading(905));
    session.setMode(MeasuringMode::Sample);
    session.file(reading(906));
    session.file(reading(899));
    sample.sync();
    // Row 0 is the reference and the two samples follow. 899 is 6 tenths from 905 and fails.
    QCOMPARE(sample.rowCount(), 3);
    QCOMPARE(text(sample, 0, NameColumn), "Gloss0001");
    QCOMPARE(text(sample, 2, ResultColumn), "不合格");

    QSignalSpy chosen(&session, &MeasurementSession::referenceSelected);
    session.selectReference(0);
    QCOMPARE(chosen.size(), 1);
    // Choosing another reference drops the samples judged against the old one, leaving only the
    // new reference in row 0.
    QCOMPARE(sample.rowCount(), 1);
    QCOMPARE(text(sample, 0, NameColumn), "Gloss0000");
    // The reference is not judged, so its result cell holds no value at all.
    QVERIFY(!sample.index(0, ResultColumn).data().isValid());
    session.file(reading(863));
    sample.sync();
    // Sample names start again from 0000 with the new reference. 863 is 1 tenth from 862 and
    // passes.
    QCOMPARE(text(sample, 1, NameColumn), "Sample0000");
    QCOMPARE(text(sample, 1, ResultColumn), "合格");
    // Only the new sample counts; neither the reference row nor the dropped samples are in the
    // figures.
    QCOMPARE(session.readings().sampleStatistics().count(), 1);
}

void tst_Session::editedCellKeepsItsTextAndCounts()
{
    MeasurementSession session;
    ReadingTableModel standard(session, ReadingTable::Standard);
    StatisticsModel statistics(session);
    session.file(reading(862));
    session.file(reading(870));
    standard.sync();
    QSignalSpy changed(&standard, &QAbstractItemModel::dataChanged);
    QSignalSpy figures(&statistics, &QAbstractItemModel::dataChanged);
    QSignalSpy edited(&session, &MeasurementSession::cellEdited);

    // The typed text and the number are kept side by side: the cell goes on showing 80.00, where
    // formatting 800 would give 80.0.
    QVERIFY(standard.setData(standard.index(0, GlossColumn), "80.00"));
    QCOMPARE(text(standard, 0, GlossColumn), "80.00");
    QCOMPARE(session.readings().standardRows().at(0).gloss(), 800);
    QCOMPARE(edited.size(), 1);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex(), standard.index(0, GlossColumn));
    // The statistics model is checked only after the event loop has run, and must have signalled
    // once.
    QCoreApplication::processEvents();
    QCOMPARE(figures.size(), 1);
    // (800 + 870) / 2 is 835; the 862 that was overwritten no longer counts.
    QCOMPARE(text(statistics, MeanRow, StatisticsModel::StandardColumn), "83.5");
    QCOMPARE(text(statistics, MinimumRow, StatisticsModel::StandardColumn), "80.0");
}

void tst_Session::referenceRowIsNotEditable()
{
    MeasurementSession session;
    ReadingTableModel sample(session, ReadingTable::Sample);
    session.file(reading(862));
    session.setMode(MeasuringMode::Sample);
    session.file(reading(863));
    sample.sync();
    for (int column = 0; column < SampleColumnCount; ++column)
        QVERIFY(!(sample.flags(sample.index(0, column)) & Qt::ItemIsEditable));
    // Clearing the editable flag does not stop a direct call, so setData has to refuse the
    // reference row itself.
    QVERIFY(!sample.setData(sample.index(0, GlossColumn), "1.0"));
    QCOMPARE(text(sample, 0, GlossColumn), "86.2");
    QVERIFY(sample.flags(sample.index(1, GlossColumn)) & Qt::ItemIsEditable);
}

void tst_Session::sampleWithoutReferenceIsRefused()
{
    MeasurementSession session;
    QSignalSpy refused(&session, &MeasurementSession::readingRefused);
    QSignalSpy filed(&session, &MeasurementSession::readingFiled);
    session.setMode(MeasuringMode::Sample);
    // The refusal is reported twice, as the returned outcome and as a signal that carries the
    // reading, and nothing is stored.
    QCOMPARE(session.file(reading(862)).outcome, Filing::Refused);
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.first().first().value<IncomingReading>().gloss, 862);
    QCOMPARE(filed.size(), 0);
    QVERIFY(session.readings().sampleRows().isEmpty());
}

void tst_Session::clearAndRestoreStartTheTablesOver()
{
    MeasurementSession session;
    ReadingTableModel standard(session, ReadingTable::Standard);
    for (ushort gloss = 860; gloss < 865; ++gloss)
        session.file(reading(gloss));
    standard.sync();
    // A copy, not a reference, so that clear() below leaves it whole for restore().
    const ReadingsState kept = session.readings().state();

    // Rows gone from the session are gone from the view before anything can draw them.
    QSignalSpy removed(&standard, &QAbstractItemModel::rowsRemoved);
    session.clear();
    QCOMPARE(standard.rowCount(), 0);
    QCOMPARE(removed.size(), 1);
    QVERIFY(!standard.index(3, 0).data().isValid());

    session.restore(kept);
    QCOMPARE(standard.rowCount(), 5);
    QCOMPARE(text(standard, 4, NameColumn), "Gloss0004");
    // The counters go on where the restored state left them.
    session.file(reading(870));
    standard.sync();
    QCOMPARE(text(standard, 5, NameColumn), "Gloss0005");
}

void tst_Session::aMillionReadingsReadBackByIndex()
{
    constexpr int Readings = 1000000;
    MeasurementSession session;
    ReadingTableModel standard(session, ReadingTable::Standard);
    // Gloss repeats every 65536 readings and temperature every 256, so the expected cells follow
    // from the row alone: row 500000 has temperature 32 and gloss 4124.8.
    for (int i = 0; i < Readings; ++i)
        session.file(reading(ushort(i % 65536), uchar(i % 256)));
    QCoreApplication::processEvents();
    QCOMPARE(standard.rowCount(), Readings);
    // 65535 and 65536 lie on either side of the gloss wrap: 6553.5 is followed by 0.0.
    for (int row : {0, 65535, 65536, 500000, Readings - 1}) {
        QCOMPARE(text(standard, row, NameColumn),
                 QStringLiteral("Gloss%1").arg(row, 4, 10, QLatin1Char('0')));
        QCOMPARE(text(standard, row, TemperatureColumn), QString::number(row % 256));
        QCOMPARE(text(standard, row, GlossColumn), QString::number((row % 65536) / 10.0, 'f', 1));
    }
    const QList<ChartPoint> &chart = session.readings().state().chart;
    QCOMPARE(chart.size(), Readings);
    // Chart keys count from 0 and go on past 16 bits.
    QCOMPARE(chart.constLast().key, quint32(Readings - 1));
    QCOMPARE(session.readings().standardStatistics().count(), Readings);
}

QTEST_GUILESS_MAIN(tst_Session)
#include "tst_session.moc"
