/*
 * Checks the chart of a measurement window: the curve of plain and standard readings, the sample
 * series in its verdict colours, the reference line with its tolerance band, and the label a mouse
 * press leaves. Scripted tests feed a fresh MeasureWindow readings and button presses, call
 * settle() so that pending changes reach the widgets, and then read the plot's points, items and
 * ranges back. The loading tests go through a document to and from the session's state instead.
 * Raw glosses are whole tenths, so 862 is plotted as 86.2. Plottable 0 is the curve and plottable
 * 1 the samples, an order that the helpers and tests rely on.
 */
#include "measurewindow.h"

#include "exchange/documentreadings.h"
#include "scriptedprompts.h"

#include <QStandardPaths>
#include <QTest>
#include <qcustomplot.h>

// Qt Test runs the private slots in the order declared. A slot ending in _data fills a table
// first, and the slot of the same name without that ending then runs once for each row, so the
// column names in the two must match.
class tst_MdiChildChart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void freshChart();
    void points_data();
    void points();
    void pressShowsTheCoordinates();
    void referenceMarks_data();
    void referenceMarks();
    void samplePointsShowTheirVerdict();
    void loadedPointsKeepTheirTenths();
    void unsortedPointsLoadSorted();
};

namespace {

QCustomPlot *chartOf(const MeasureWindow &window)
{
    // Looked up by object name: findChild() gives null if the chart is renamed, and the callers
    // use the pointer unchecked.
    return window.child->findChild<QCustomPlot *>("widget");
}

QCPGraph *curveOf(const MeasureWindow &window)
{
    // The curve must stay the first plottable added to the chart. The cast gives null for a
    // plottable of another kind, which freshChart() checks before anything is read from it.
    return qobject_cast<QCPGraph *>(chartOf(window)->plottable(0));
}

// A document of the window's readings, and the window loaded from one.
DocumentContent documentOf(const MeasureWindow &window)
{
    // Taken from the session's state rather than from the widgets, so comparing two documents
    // compares the stored readings and not what is drawn.
    return documentFromReadings(window.session().readings().state());
}

bool load(MeasureWindow &window, const DocumentContent &content, QString *error)
{
    std::optional<ReadingsState> state = readingsFromDocument(content, error);
    // A document that yields no state leaves the window as it was: restore() is reached only with
    // a complete state, which is moved in because it is not needed here afterwards.
    if (!state)
        return false;
    window.session().restore(std::move(*state));
    return true;
}

// Clicks the left button at a point given in axis coordinates. The point is converted through the
// axes' current ranges, so a range has to be set before the call, not after it.
void pressAt(QCustomPlot *plot, double x, double y)
{
    // Kept in fractions of a pixel: the press test expects the label within 1e-9 of the requested
    // coordinates, which rounding to whole pixels would spoil.
    const QPointF pixel(plot->xAxis->coordToPixel(x), plot->yAxis->coordToPixel(y));
    QMouseEvent press(QEvent::MouseButtonPress, pixel, plot->mapToGlobal(pixel), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent() delivers the event before it returns, so the caller can inspect the chart at
    // once.
    QCoreApplication::sendEvent(plot, &press);
    // The release names the left button as the one that changed, but holds NoButton as the state,
    // since no button is down any longer. It also ends a drag that the press may have begun.
    QMouseEvent release(QEvent::MouseButtonRelease, pixel, plot->mapToGlobal(pixel), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(plot, &release);
}

} // namespace

void tst_MdiChildChart::initTestCase()
{
    // Test mode points QStandardPaths at locations of its own, so that files found through it are
    // not the user's.
    QStandardPaths::setTestModeEnabled(true);
}

void tst_MdiChildChart::freshChart()
{
    MeasureWindow window;
    QCustomPlot *plot = chartOf(window);
    // The curve, and the sample series that shows only in sample mode.
    QCOMPARE(plot->plottableCount(), 2);
    // The hidden sample series still counts as a plottable, but it has no legend entry: the legend
    // below holds one item for two plottables.
    QVERIFY(!plot->plottable(1)->visible());
    QCPGraph *curve = curveOf(window);
    QVERIFY(curve);
    QVERIFY(curve->data()->isEmpty());
    QCOMPARE(curve->name(), "原始数据");
    QCOMPARE(curve->lineStyle(), QCPGraph::lsLine);
    QCOMPARE(curve->scatterStyle().shape(), QCPScatterStyle::ssCircle);
    QCOMPARE(curve->scatterStyle().size(), 6.0);
    QCOMPARE(curve->pen(), QPen(Qt::red, 1));

    QVERIFY(plot->legend->visible());
    QCOMPARE(plot->legend->itemCount(), 1);
    QCOMPARE(plot->axisRect()->insetLayout()->insetAlignment(0), Qt::AlignTop | Qt::AlignLeft);
    QCOMPARE(plot->legend->selectableParts(), QCPLegend::spItems);
    QCOMPARE(plot->interactions(), QCP::iRangeDrag | QCP::iRangeZoom | QCP::iMultiSelect |
                                       QCP::iSelectPlottables | QCP::iSelectAxes |
                                       QCP::iSelectLegend | QCP::iSelectItems | QCP::iSelectOther);

    // This starting range has a size of 999, which decides where a single first point ends up:
    // centred on key 0 it gives -499.5 to 499.5, the range expected by the "one plain" row of
    // points_data().
    QCOMPARE(plot->xAxis->range(), QCPRange(1, 1000));
    QCOMPARE(plot->yAxis->range(), QCPRange(0, 1000));
    QCOMPARE(plot->xAxis->ticker()->tickCount(), 5);
    QCOMPARE(plot->yAxis->ticker()->tickCount(), 7);
    QCOMPARE(plot->xAxis->tickPen(), QPen(Qt::red, 2));
    QCOMPARE(plot->yAxis->tickPen(), QPen(Qt::blue, 2));
    QVERIFY(plot->xAxis->grid()->subGridVisible());
    QCOMPARE(plot->yAxis->grid()->zeroLinePen(), QPen(Qt::black));
}

void tst_MdiChildChart::points_data()
{
    // A script plays readings and presses (see MeasureWindow::play); "C" clears the tables
    // with Yes, "Z" zooms both axes to a range of its own. The value axis spans the readings and
    // the reference band (reference ± 0.2 GU) with a margin of at least 1 GU.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QList<double>>("keys");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QList<double>>("xRange");
    QTest::addColumn<QList<double>>("yRange");
    // One distinct key keeps the key axis's size and centres it.
    QTest::newRow("one plain") << "862" << QList<double>{0} << QList<double>{86.2}
                               << QList<double>{-499.5, 499.5} << QList<double>{85.0, 87.4};
    // The newest reading, 87.1, is the reference, so its band of 86.9 to 87.3 lies within the
    // readings. The axis then runs from 86.2 - 1 to 90.5 + 1.
    QTest::newRow("three plain") << "862 905 871" << QList<double>{0, 1, 2}
                                 << QList<double>{86.2, 90.5, 87.1} << QList<double>{0, 2}
                                 << QList<double>{85.2, 91.5};
    // Two plain readings take keys 0 and 1. The standard readings after them do not advance the
    // key, so all three stand at 2, the key the next plain reading would get.
    QTest::newRow("standard readings share the next plain key")
        << "862 905 S 870 880 899" << QList<double>{0, 1, 2, 2, 2}
        << QList<double>{86.2, 90.5, 87.0, 88.0, 89.9} << QList<double>{0, 2}
        << QList<double>{85.2, 91.5};
    // The samples still stretch the value axis: the band ends at 86.4, but the sample of 86.5
    // raises the top to 87.5. The key axis is left to the one curve point.
    QTest::newRow("samples add no curve point, only sample points")
        << "862 X 864 865" << QList<double>{0} << QList<double>{86.2}
        << QList<double>{-499.5, 499.5} << QList<double>{85.0, 87.5};
    // Three points leave the key axis at 0 to 2. After clearing, the single point at key 0 keeps
    // that size of 2 and is centred, which gives -1 to 1.
    QTest::newRow("cleared chart starts at key 0 again")
        << "862 905 871 C 880" << QList<double>{0} << QList<double>{88.0} << QList<double>{-1, 1}
        << QList<double>{86.8, 89.2};
    QTest::newRow("a zoom gives way to the data")
        << "862 Z 869 S 861" << QList<double>{0, 1, 2} << QList<double>{86.2, 86.9, 86.1}
        << QList<double>{0, 2} << QList<double>{84.9, 87.9};
    // A wide span shows the margin growing beyond 1 GU. The band around 6553.5 reaches 6553.7, and
    // 5 % of that span is 327.685, so the axis runs from 0 - 327.685 to 6553.7 + 327.685. The
    // largest 16-bit gloss must not wrap.
    QTest::newRow("extremes") << "0 65535" << QList<double>{0, 1} << QList<double>{0, 6553.5}
                              << QList<double>{0, 1} << QList<double>{-327.685, 6881.385};
}

void tst_MdiChildChart::points()
{
    QFETCH(QString, script);
    QFETCH(QList<double>, keys);
    QFETCH(QList<double>, values);
    QFETCH(QList<double>, xRange);
    QFETCH(QList<double>, yRange);
    ScriptedPrompts prompts;
    MeasureWindow window;
    QCustomPlot *plot = chartOf(window);
    for (const QString &step : script.split(' ')) {
        if (step == QLatin1String("C")) {
            // The answer is queued before the click, because the question is asked while click()
            // is still running.
            prompts.answer(QMessageBox::Yes);
            window.button("pushButton_4")->click();
            QVERIFY(!window.session().readings().holdsReadings());
        } else if (step == QLatin1String("Z")) {
            // Neither range fits the data, so a chart that kept the user's zoom would fail the
            // range checks below.
            plot->xAxis->setRange(-7, 13);
            plot->yAxis->setRange(70, 75);
        } else {
            window.play(step);
        }
    }
    // Applies what the readings left pending; without it the chart would be up to date only after
    // the event loop had run.
    window.child->settle();

    QCPGraph *curve = curveOf(window);
    QCOMPARE(curve->data()->size(), keys.size());
    for (int i = 0; i < keys.size(); ++i) {
        const QCPGraphData &point = *curve->data()->at(i);
        QCOMPARE(point.key, keys.at(i));
        QCOMPARE(point.value, values.at(i));
    }

    QCOMPARE(plot->xAxis->range().lower, xRange.at(0));
    QCOMPARE(plot->xAxis->range().upper, xRange.at(1));
    QCOMPARE(plot->yAxis->range().lower, yRange.at(0));
    QCOMPARE(plot->yAxis->range().upper, yRange.at(1));
    // The key range must be exactly that of rescaling the key axis to every point.
    const QCPRange x = plot->xAxis->range();
    // rescale() overwrites the range, hence the copy taken above. With one distinct key it keeps
    // the size and centres it, so repeating it on a correct range changes nothing.
    plot->xAxis->rescale();
    QCOMPARE(x.lower, plot->xAxis->range().lower);
    QCOMPARE(x.upper, plot->xAxis->range().upper);
}

void tst_MdiChildChart::pressShowsTheCoordinates()
{
    MeasureWindow window;
    window.host.resize(1000, 800);
    window.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.host));
    QCustomPlot *plot = chartOf(window);
    plot->xAxis->setRange(0, 100);
    plot->yAxis->setRange(0, 100);
    plot->replot();

    // The reference line, its label and the tolerance band come first.
    const int marks = plot->itemCount();
    QCOMPARE(marks, 3);
    // The first press adds two items behind the marks: the tracer at index marks and the label
    // after it. The text rounds the key to a whole number and the value to one decimal, so 85.26
    // reads 85.3, while the position keeps the exact coordinates.
    pressAt(plot, 12.4, 85.26);
    QCOMPARE(plot->itemCount(), marks + 2);
    auto *label = qobject_cast<QCPItemText *>(plot->item(marks + 1));
    auto *tracer = qobject_cast<QCPItemTracer *>(plot->item(marks));
    QVERIFY(label);
    QVERIFY(tracer);
    QCOMPARE(label->text(), "(12, 85.3)");
    QVERIFY(qAbs(label->position->coords().x() - 12.4) < 1e-9);
    QVERIFY(qAbs(label->position->coords().y() - 85.26) < 1e-9);
    QCOMPARE(tracer->position->coords(), label->position->coords());

    // Pressing again moves the same label; pressing may also start a drag of the axes.
    plot->xAxis->setRange(0, 100);
    // The ranges are set back so that the second press is converted with the same scale as the
    // first, even if the first one moved the axes.
    plot->yAxis->setRange(0, 100);
    pressAt(plot, 50, 20);
    QCOMPARE(plot->itemCount(), marks + 2);
    // The same pointer, not just the same count: the item is moved and not deleted and created
    // anew.
    QCOMPARE(plot->item(marks + 1), label);
    QCOMPARE(label->text(), "(50, 20.0)");
    QCOMPARE(tracer->position->coords(), label->position->coords());

    // Clearing the readings clears the points, not the label of a press.
    ScriptedPrompts prompts;
    prompts.answer(QMessageBox::Yes);
    window.play("862");
    window.button("pushButton_4")->click();
    QVERIFY(curveOf(window)->data()->isEmpty());
    QCOMPARE(plot->itemCount(), marks + 2);
    QCOMPARE(label->text(), "(50, 20.0)");
}

void tst_MdiChildChart::referenceMarks_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("present");
    QTest::addColumn<double>("reference");
    QTest::addColumn<QString>("label");
    QTest::newRow("no reading, no reference") << "" << false << 0.0 << QString();
    // While plain or standard readings are taken, each new one becomes the reference, so 905
    // replaces 862.
    QTest::newRow("the newest reading") << "862 905" << true << 90.5 << "标样 90.5";
    QTest::newRow("a standard reading") << "862 S 871" << true << 87.1 << "标样 87.1";
    // Samples never become the reference: 86.2 stays, although 87.0 and 85.0 follow it.
    QTest::newRow("kept while sampling") << "862 X 870 850" << true << 86.2 << "标样 86.2";
    QTest::newRow("gone after clearing") << "862 C" << false << 0.0 << QString();
}

void tst_MdiChildChart::referenceMarks()
{
    QFETCH(QString, script);
    QFETCH(bool, present);
    QFETCH(double, reference);
    QFETCH(QString, label);
    ScriptedPrompts prompts;
    MeasureWindow window;
    for (const QString &step : script.split(' ', Qt::SkipEmptyParts)) {
        if (step == QLatin1String("C")) {
            prompts.answer(QMessageBox::Yes);
            window.button("pushButton_4")->click();
        } else {
            window.play(step);
        }
    }
    window.child->settle();

    QCustomPlot *plot = chartOf(window);
    QCPItemStraightLine *line = nullptr;
    QCPItemRect *band = nullptr;
    QCPItemText *text = nullptr;
    for (int i = 0; i < plot->itemCount(); ++i) {
        QCPAbstractItem *item = plot->item(i);
        // Takes the first item of each type. The marks exist even when there is no reference and
        // are then only hidden, so all three must be found in every row, including those that
        // expect nothing on screen.
        line = line ? line : qobject_cast<QCPItemStraightLine *>(item);
        band = band ? band : qobject_cast<QCPItemRect *>(item);
        text = text ? text : qobject_cast<QCPItemText *>(item);
    }
    QVERIFY(line && band && text);
    QCOMPARE(line->visible(), present);
    QCOMPARE(band->visible(), present);
    QCOMPARE(text->visible(), present);
    if (!present)
        return;
    QCOMPARE(line->point1->coords().y(), reference);
    QCOMPARE(line->point2->coords().y(), reference);
    QCOMPARE(text->text(), label);
    // Reference ± tolerance, the tolerance being 2 tenths.
    QCOMPARE(band->topLeft->coords().y(), reference + 0.2);
    QCOMPARE(band->bottomRight->coords().y(), reference - 0.2);
    QVERIFY(plot->yAxis->range().contains(reference + 0.2));
    QVERIFY(plot->yAxis->range().contains(reference - 0.2));
}

// Drawn, not only configured: each sample point is painted in the colour of its verdict, and
// the band around the reference is shaded.
void tst_MdiChildChart::samplePointsShowTheirVerdict()
{
    MeasureWindow window;
    window.host.resize(1200, 900);
    window.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.host));
    // The first 862 is the reference and the four readings after X are samples. At a tolerance of
    // 2 tenths, 86.2 and 86.3 pass, while 90.0 and 85.0 fail.
    window.play("862 X 862 900 863 850");
    window.child->settle();

    QCustomPlot *plot = chartOf(window);
    QCPAbstractPlottable *samples = plot->plottable(1);
    QCOMPARE(samples->name(), "试样");
    QVERIFY(samples->visible());
    QCOMPARE(plot->legend->itemCount(), 2);
    QVERIFY(plot->legend->hasItemWithPlottable(samples));
    QVERIFY(plot->xAxis2->visible());

    plot->replot();
    // The picture is taken at the widget's own size, so pixels computed from the axes can be
    // looked up in it directly.
    const QImage image = plot->toPixmap().toImage();
    const QList<std::pair<double, bool>> points{
        {86.2, true}, {90.0, false}, {86.3, true}, {85.0, false}};
    for (int row = 1; row <= points.size(); ++row) {
        // Samples are numbered from 1 on the upper key axis, while the values share the curve's
        // left axis.
        const QPoint pixel(qRound(plot->xAxis2->coordToPixel(row)),
                           qRound(plot->yAxis->coordToPixel(points[row - 1].first)));
        const QColor colour = image.pixelColor(pixel);
        // Thresholds instead of exact colours, so that a slightly different shade still counts as
        // green or red.
        const bool green = colour.green() > 100 && colour.red() < 80;
        const bool red = colour.red() > 150 && colour.green() < 80;
        QVERIFY2(points[row - 1].second ? green : red,
                 qPrintable(QStringLiteral("sample %1 at %2,%3 is drawn in %4")
                                .arg(row)
                                .arg(pixel.x())
                                .arg(pixel.y())
                                .arg(colour.name())));
    }

    // Inside the band, away from every point and from the line: a green tint over white.
    const QPoint inBand(plot->axisRect()->left() + 5, qRound(plot->yAxis->coordToPixel(86.3)));
    const QColor tint = image.pixelColor(inBand);
    QVERIFY2(tint.green() > tint.red() + 10 && tint.green() > tint.blue() + 10,
             qPrintable(tint.name()));
    const QPoint outside(plot->axisRect()->left() + 5, qRound(plot->yAxis->coordToPixel(88.0)));
    const QColor untinted = image.pixelColor(outside);
    QVERIFY2(qAbs(untinted.green() - untinted.red()) < 5, qPrintable(untinted.name()));

    // Leaving sample mode takes the series off the chart and out of the legend.
    window.button("pushButton_sample")->click();
    QVERIFY(!samples->visible());
    QVERIFY(!plot->legend->hasItemWithPlottable(samples));
}

// A document holds chart points in whole gloss units; each point takes its tenths back from the
// row it was filed with.
void tst_MdiChildChart::loadedPointsKeepTheirTenths()
{
    MeasureWindow saved;
    saved.play("862 905 S 871");
    saved.child->settle();
    MeasureWindow loaded;
    QString error;
    QVERIFY(load(loaded, documentOf(saved), &error));
    QCPGraph *curve = curveOf(loaded);
    QCOMPARE(curve->data()->size(), 3);
    const QList<double> values{86.2, 90.5, 87.1};
    for (int i = 0; i < values.size(); ++i)
        QCOMPARE(curve->data()->at(i)->value, values.at(i));
    // Saving what was loaded must give the same document, so a round trip loses nothing the format
    // can hold.
    QVERIFY(documentOf(loaded) == documentOf(saved));
}

void tst_MdiChildChart::unsortedPointsLoadSorted()
{
    // Only chart points are filled in. Without table rows there are no tenths to take back, so the
    // values are expected as the whole units stored here.
    DocumentContent content;
    content.standard.columns = StandardColumnCount;
    content.sample.columns = SampleColumnCount;
    constexpr int Points = 200000;
    quint32 seed = 7;
    for (int i = 0; i < Points; ++i) {
        // A fixed seed makes each run use the same keys. Unsigned arithmetic wraps at 2^32, and
        // the upper 16 bits become the key: the first step turns 7 into 1025555898, whose key is
        // 15648.
        seed = seed * 1664525u + 1013904223u;
        content.chart.append(DocumentPoint{quint16(seed >> 16), quint16(i % 1000)});
    }
    MeasureWindow window;
    QString error;
    QVERIFY2(load(window, content, &error), qPrintable(error));

    QCPGraph *curve = curveOf(window);
    QCOMPARE(curve->data()->size(), Points);
    QList<DocumentPoint> expected = content.chart;
    // 200000 points cannot all have different 16-bit keys, so the order among equal keys matters.
    // A stable sort keeps them in document order, and the running values i % 1000 help to show a
    // swap.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const DocumentPoint &a, const DocumentPoint &b) { return a.key < b.key; });
    for (int i = 0; i < Points; ++i) {
        const QCPGraphData &point = *curve->data()->at(i);
        // A plain comparison with a message of its own names the point that differs, which a bare
        // QCOMPARE in this loop would not.
        if (point.key != expected.at(i).key || point.value != expected.at(i).value)
            QFAIL(qPrintable(QStringLiteral("point %1 is (%2, %3), not (%4, %5)")
                                 .arg(i)
                                 .arg(point.key)
                                 .arg(point.value)
                                 .arg(expected.at(i).key)
                                 .arg(expected.at(i).value)));
    }
    QVERIFY(documentOf(window).chart == expected);
}

// Supplies main() with an application object for the widgets. The moc file has to be included
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_MdiChildChart)
#include "tst_mdichild_chart.moc"
