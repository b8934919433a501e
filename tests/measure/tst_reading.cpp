/*
 * Checks that a Reading turns texts into values and gives the same texts back. Rows enter through
 * fromCells() or are built from values with filed(), and are then judged, edited or copied. What a
 * value cannot reproduce must survive as text, while the value getters return nothing for a text
 * they cannot read. The tests therefore look at both sides of a cell, its text and its value, and
 * keep an absent cell apart from an empty one.
 */
#include "measure/reading.h"

#include <QTest>

// A reading keeps values, not texts: a row of texts must come back exactly as it went in, and
// the values behind it must be the ones its texts read as.
class tst_Reading : public QObject
{
    Q_OBJECT

private slots:
    void cellsComeBackExactly_data();
    void cellsComeBackExactly();
    void valuesReadFromCells_data();
    void valuesReadFromCells();
    void instrumentTimes_data();
    void instrumentTimes();
    void filedReadingShowsItsValues();
    void editsKeepTheirText();
    void referenceCopyHasNoResult();
};

namespace {

// Texts beyond SampleColumnCount are ignored, and columns without a text stay as a default
// ReadingCells has them.
ReadingCells row(const QStringList &texts)
{
    ReadingCells cells;
    for (int column = 0; column < texts.size() && column < SampleColumnCount; ++column)
        cells[size_t(column)] = texts.at(column);
    return cells;
}

} // namespace

void tst_Reading::cellsComeBackExactly_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("as the instrument files it")
        << QStringList{"Gloss0000", "2024/05/17 09:03:07", "60°", "25", "86.2", "合格"};
    QTest::newRow("counter past 16 bits")
        << QStringList{"Sample65536", "2099/12/31 23:59:59", "-20°", "0", "6553.5", "不合格"};
    // These texts look like values but would be printed differently: "025" reads as 25 and would
    // come back as "25", so the original text has to be kept.
    QTest::newRow("texts no value gives back")
        << QStringList{"Gloss00001", "02024/05/17 09:03:07", "+20°", "025", "86.20", "Pass"};
    QTest::newRow("free text") << QStringList{"G1", "yesterday", "sixty", "warm", "—", "maybe"};
    QTest::newRow("digits that are not a date")
        << QStringList{"Std0042", "2024/45/99 99:99:99", "127°", "255", "-0.5", ""};
    // Values just past a limit must come back as text, not wrapped around: 4294967296 is one more
    // than a quint32 holds, and 65536 is one past the last year that InstrumentTime takes.
    QTest::newRow("out of range") << QStringList{
        "Gloss4294967296", "65536/01/01 00:00:00", "128°", "256", "1000000", "不合格 "};
    QTest::newRow("empty texts") << QStringList{"", "", "", "", "", ""};
}

void tst_Reading::cellsComeBackExactly()
{
    QFETCH(QStringList, texts);
    const Reading reading = Reading::fromCells(row(texts), ReadingSource::Document);
    for (int column = 0; column < SampleColumnCount; ++column) {
        // An empty text is still a cell; only a cell that was never given has no value.
        QVERIFY(reading.cell(column).has_value());
        QCOMPARE(reading.text(column), texts.at(column));
    }
    QCOMPARE(reading.source(), ReadingSource::Document);
}

// The tables use -1 for "no value" because 0 is a real gloss, temperature and name number; the
// test turns it into std::nullopt before comparing.
void tst_Reading::valuesReadFromCells_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("gloss"); // -1: none
    QTest::addColumn<int>("temperature");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<qint64>("number"); // -1: not a name the program gave
    QTest::newRow("instrument row")
        << QStringList{"Gloss0007", "2024/05/17 09:03:07", "60°", "25", "86.2", "合格"} << 862 << 25
        << int(Verdict::Pass) << qint64(7);
    // Hundredths are cut, not rounded: 86.27 gives 862, where rounding would give 863. The
    // temperature 300 is out of range and yields no value.
    QTest::newRow("gloss cut to tenths as the reference is read")
        << QStringList{"x", "t", "a", "300", "86.27", "不合格"} << 862 << -1 << int(Verdict::Fail)
        << qint64(-1);
    QTest::newRow("result written under the English UI")
        << QStringList{"Sample0001", "t", "a", "0", "0.0", "Fail"} << 0 << 0 << int(Verdict::Fail)
        << qint64(1);
    // Anything after the digits spoils the number, so "Std0001x" does not count as 1.
    QTest::newRow("no number") << QStringList{"Std0001x", "t", "a", "", "—", ""} << -1 << -1
                               << int(Verdict::None) << qint64(-1);
}

void tst_Reading::valuesReadFromCells()
{
    QFETCH(QStringList, texts);
    QFETCH(int, gloss);
    QFETCH(int, temperature);
    QFETCH(int, verdict);
    QFETCH(qint64, number);
    const Reading reading = Reading::fromCells(row(texts), ReadingSource::Import);
    QCOMPARE(reading.gloss(), gloss < 0 ? std::nullopt : std::optional<int>(gloss));
    QCOMPARE(reading.temperature(),
             temperature < 0 ? std::nullopt : std::optional<int>(temperature));
    QCOMPARE(int(reading.verdict()), verdict);
    QCOMPARE(reading.nameNumber(),
             number < 0 ? std::nullopt : std::optional<quint32>(quint32(number)));
}

// Only the form is checked, not the calendar: month 00 and day 99 are taken because two digits
// reproduce them exactly. A leading zero in the year or a single-digit month is refused, since
// printing the values would not give the same text back.
void tst_Reading::instrumentTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("typed");
    QTest::newRow("instrument") << "2024/05/17 09:03:07" << true;
    QTest::newRow("any two digits") << "2000/00/99 99:00:45" << true;
    QTest::newRow("long year") << "65535/01/01 00:00:00" << true;
    QTest::newRow("year too long") << "65536/01/01 00:00:00" << false;
    QTest::newRow("leading zero") << "02024/05/17 09:03:07" << false;
    QTest::newRow("one digit") << "2024/5/17 09:03:07" << false;
    QTest::newRow("other separators") << "2024-05-17 09:03:07" << false;
    QTest::newRow("trailing space") << "2024/05/17 09:03:07 " << false;
    QTest::newRow("no year") << "/05/17 09:03:07" << false;
}

void tst_Reading::instrumentTimes()
{
    QFETCH(QString, text);
    QFETCH(bool, typed);
    const std::optional<InstrumentTime> time = InstrumentTime::fromText(text);
    QCOMPARE(time.has_value(), typed);
    if (time)
        QCOMPARE(time->text(), text);
}

void tst_Reading::filedReadingShowsItsValues()
{
    Reading reading = Reading::filed(NamePrefix::Std, 70000, "2024/05/17 09:03:07", "60°", 25, 862,
                                     ReadingSource::Instrument);
    // The counter is not limited to the four digits it is padded to: 0 gives "0000", while 70000
    // is written in full.
    QCOMPARE(reading.cells()[NameColumn], "Std70000");
    QCOMPARE(reading.text(GlossColumn), "86.2");
    // A newly filed reading has no result cell and no reference until judge() is called.
    QVERIFY(!reading.cell(ResultColumn));
    QCOMPARE(reading.judgedReference(), std::nullopt);
    // The verdict is handed in together with the reference and tolerance it was based on, both in
    // tenths: 86.2 is 0.8 from 87.0, beyond 0.2, hence Fail.
    reading.judge(Verdict::Fail, 870, 2);
    QCOMPARE(reading.text(ResultColumn), "不合格");
    QCOMPARE(reading.judgedReference(), 870);
    QCOMPARE(reading.judgedTolerance(), 2);
}

void tst_Reading::editsKeepTheirText()
{
    Reading reading = Reading::filed(NamePrefix::Gloss, 0, "2024/05/17 09:03:07", "60°", 25, 862,
                                     ReadingSource::Instrument);
    reading.edit(GlossColumn, "80.00");
    // The typed text is shown unchanged although the value behind it is 800, which would print as
    // "80.0".
    QCOMPARE(reading.text(GlossColumn), "80.00");
    QCOMPARE(reading.gloss(), 800);
    reading.edit(GlossColumn, "—");
    QCOMPARE(reading.gloss(), std::nullopt);
    // An edited temperature reads as its text, as it would once the row is loaded again.
    reading.edit(TemperatureColumn, "hot");
    QCOMPARE(reading.text(TemperatureColumn), "hot");
    QCOMPARE(reading.temperature(), std::nullopt);
    reading.edit(TemperatureColumn, "30");
    QCOMPARE(reading.temperature(), 30);
    reading.edit(ResultColumn, "合格");
    QCOMPARE(reading.verdict(), Verdict::Pass);

    // A copy keeps the edits; editing the copy leaves the original alone.
    Reading copy = reading;
    copy.edit(NameColumn, "mine");
    QCOMPARE(copy.text(NameColumn), "mine");
    QCOMPARE(reading.text(NameColumn), "Gloss0000");
    QCOMPARE(copy.text(TemperatureColumn), "30");
}

void tst_Reading::referenceCopyHasNoResult()
{
    const Reading sample =
        Reading::fromCells(row({"Gloss0000", "2024/05/17 09:03:07", "60°", "25", "86.2", "合格"}),
                           ReadingSource::Document);
    const Reading reference = sample.referenceCopy();
    // The result must be absent, not an empty text, as the reference is not judged against itself.
    QVERIFY(!reference.cell(ResultColumn));
    QCOMPARE(reference.verdict(), Verdict::None);
    // Stops before ResultColumn, the one cell in which the copy may differ.
    for (int column = 0; column < ResultColumn; ++column)
        QCOMPARE(reference.cell(column), sample.cell(column));
}

// The guiless main creates only a QCoreApplication, which is enough because no widget is used
// here.
QTEST_GUILESS_MAIN(tst_Reading)
#include "tst_reading.moc"
