/*
 * Checks the small conversion and judging functions that need neither a session nor a window: row
 * names, gloss as text and back, the tolerance test, the label of a pressed chart point and the
 * rescaling of an axis. Gloss is held as whole tenths in 16 bits, so 862 is written 86.2. Nearly
 * all the tests are tables: Qt Test runs the function ending in _data first and then calls its
 * partner once for each row. The exception walks through the whole gloss range in one loop.
 */
#include "measure/chartranges.h"
#include "measure/records.h"

#include <QTest>

class tst_Records : public QObject
{
    Q_OBJECT

private slots:
    void rowNames_data();
    void rowNames();
    void glossTexts_data();
    void glossTexts();
    void everyGlossReadsBackAsItself();
    void referenceFromEditedText_data();
    void referenceFromEditedText();
    void judgement_data();
    void judgement();
    void pressLabel_data();
    void pressLabel();
    void rescaledRanges_data();
    void rescaledRanges();
};

void tst_Records::rowNames_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("counter");
    QTest::addColumn<QString>("name");
    QTest::newRow("first plain") << "Gloss" << 0 << "Gloss0000";
    QTest::newRow("padded") << "Std" << 42 << "Std0042";
    QTest::newRow("four digits") << "Gloss" << 9999 << "Gloss9999";
    // Four digits is a minimum width, not a limit: 42 is padded to 0042, while 10000 keeps all
    // five digits.
    QTest::newRow("five digits") << "Gloss" << 10000 << "Gloss10000";
    QTest::newRow("16 bits") << "Sample" << 65535 << "Sample65535";
    // 65536 would come out as 0000 if the counter were cut to 16 bits, and would repeat the name
    // of the first row.
    QTest::newRow("past 16 bits") << "Gloss" << 65536 << "Gloss65536";
    QTest::newRow("a million") << "Std" << 1000000 << "Std1000000";
}

void tst_Records::rowNames()
{
    QFETCH(QString, prefix);
    QFETCH(int, counter);
    QFETCH(QString, name);
    QCOMPARE(rowName(prefix, quint32(counter)), name);
}

void tst_Records::glossTexts_data()
{
    QTest::addColumn<int>("gloss");
    QTest::addColumn<QString>("text");
    QTest::newRow("typical") << 862 << "86.2";
    QTest::newRow("zero") << 0 << "0.0";
    QTest::newRow("largest") << 65535 << "6553.5";
    QTest::newRow("one tenth") << 1 << "0.1";
    QTest::newRow("whole") << 1000 << "100.0";
}

void tst_Records::glossTexts()
{
    QFETCH(int, gloss);
    QFETCH(QString, text);
    QCOMPARE(formatGloss(ushort(gloss)), text);
}

// A document's gloss cells are read back from their text; a value lost on the way would judge every
// sample against the wrong reference after a load.
void tst_Records::everyGlossReadsBackAsItself()
{
    // The counter is an int because a ushort would wrap from 65535 to 0 and the loop would not
    // end.
    for (int gloss = 0; gloss <= 65535; ++gloss) {
        if (glossFromText(formatGloss(ushort(gloss))) != gloss)
            QFAIL(qPrintable(QStringLiteral("%1 reads back as %2")
                                 .arg(gloss)
                                 .arg(glossFromText(formatGloss(ushort(gloss))).value_or(-1))));
    }
}

void tst_Records::referenceFromEditedText_data()
{
    // -1: the text is not a gloss, and a reference set from it is 0.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("reference");
    // 86.29 is 862.9 tenths; the part below a tenth is dropped, not rounded to 863.
    QTest::newRow("more decimals truncate") << "86.29" << 862;
    QTest::newRow("no decimals") << "86" << 860;
    QTest::newRow("spaces around") << " 86.2 " << 862;
    QTest::newRow("not a number") << "abc" << -1;
    QTest::newRow("empty") << "" << -1;
    // This text does parse as a number, so the range has to be checked as well as the syntax.
    QTest::newRow("beyond any gloss") << "1e300" << -1;
}

void tst_Records::referenceFromEditedText()
{
    QFETCH(QString, text);
    QFETCH(int, reference);
    // No gloss is negative, so -1 can stand for an empty result without hiding a real value, 0
    // included.
    QCOMPARE(glossFromText(text).value_or(-1), reference);
}

void tst_Records::judgement_data()
{
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<int>("reference");
    QTest::addColumn<int>("gloss");
    QTest::addColumn<bool>("pass");
    QTest::newRow("2: equal") << 2 << 862 << 862 << true;
    // Both bounds belong to the tolerance: with 862 and 2, the values 860 to 864 pass, and 859 and
    // 865 fail.
    QTest::newRow("2: upper bound") << 2 << 862 << 864 << true;
    QTest::newRow("2: lower bound") << 2 << 862 << 860 << true;
    QTest::newRow("2: above") << 2 << 862 << 865 << false;
    QTest::newRow("2: below") << 2 << 862 << 859 << false;
    QTest::newRow("0: equal") << 0 << 862 << 862 << true;
    QTest::newRow("0: one above") << 0 << 862 << 863 << false;
    QTest::newRow("0: one below") << 0 << 862 << 861 << false;
    QTest::newRow("15: 1.5 away") << 15 << 862 << 877 << true;
    QTest::newRow("15: 1.6 away") << 15 << 862 << 846 << false;
    // The distance has to be taken in full int width. Cut to signed 16 bits, 65535 becomes -1, and
    // cut to 8 bits it becomes 255; either would pass a tolerance of 255.
    QTest::newRow("full scale apart") << 255 << 0 << 65535 << false;
}

void tst_Records::judgement()
{
    QFETCH(int, tolerance);
    QFETCH(int, reference);
    QFETCH(int, gloss);
    QFETCH(bool, pass);
    QCOMPARE(judge(ushort(gloss), reference, tolerance), pass);
}

void tst_Records::pressLabel_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("text");
    QTest::newRow("example") << 12.4 << 85.26 << "(12, 85.3)";
    // x is rounded to a whole number and y to one decimal, which stays even when it is zero.
    QTest::newRow("rounds up") << 999.7 << 1000.04 << "(1000, 1000.0)";
    QTest::newRow("negative") << -3.2 << -0.26 << "(-3, -0.3)";
}

void tst_Records::pressLabel()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QString, text);
    QCOMPARE(pressLabelText(x, y), text);
}

void tst_Records::rescaledRanges_data()
{
    QTest::addColumn<QList<double>>("points");
    QTest::addColumn<double>("currentLower");
    QTest::addColumn<double>("currentUpper");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::newRow("no data keeps the range") << QList<double>{} << 1.0 << 1000.0 << 1.0 << 1000.0;
    // A single value has no extent, so the current size of 1000 is kept and laid evenly around it:
    // 86 - 500 and 86 + 500.
    QTest::newRow("one point keeps the size, centred")
        << QList<double>{86} << 0.0 << 1000.0 << -414.0 << 586.0;
    // Three equal points are treated like one: the size stays 10, giving 86 - 5 and 86 + 5.
    QTest::newRow("equal points stay centred")
        << QList<double>{86, 86, 86} << 80.0 << 90.0 << 81.0 << 91.0;
    QTest::newRow("spread spans the data")
        << QList<double>{90, 86, 87} << 0.0 << 1000.0 << 86.0 << 90.0;
    // 0 is a real lower end here and must not be taken for an unset one.
    QTest::newRow("order does not matter")
        << QList<double>{0, 65535, 2} << 5.0 << 6.0 << 0.0 << 65535.0;
}

void tst_Records::rescaledRanges()
{
    QFETCH(QList<double>, points);
    QFETCH(double, currentLower);
    QFETCH(double, currentUpper);
    QFETCH(double, lower);
    QFETCH(double, upper);
    // With an empty list nothing is included, and the untouched span has to give the current range
    // back.
    DataSpan span;
    for (double point : points)
        span.include(point);
    const AxisRange range = rescaledRange(span, {currentLower, currentUpper});
    // QCOMPARE allows a relative error for doubles, so an expected 0.0 is met only by exactly 0.
    QCOMPARE(range.lower, lower);
    QCOMPARE(range.upper, upper);
}

QTEST_GUILESS_MAIN(tst_Records)
#include "tst_records.moc"
