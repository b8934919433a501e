#include "measurewindow.h"

#include "scriptedprompts.h"

#include <QStandardPaths>
#include <QTest>
#include <qcustomplot.h>

class tst_MdiChildChart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void freshChart();
    void points_data();
    void points();
    void pressShowsTheCoordinates();
};

namespace {

QCustomPlot *chartOf(const MeasureWindow &window)
{
    return window.child->findChild<QCustomPlot *>("widget");
}

QCPCurve *curveOf(const MeasureWindow &window)
{
    return qobject_cast<QCPCurve *>(chartOf(window)->plottable(0));
}

void pressAt(QCustomPlot *plot, double x, double y)
{
    const QPointF pixel(plot->xAxis->coordToPixel(x), plot->yAxis->coordToPixel(y));
    QMouseEvent press(QEvent::MouseButtonPress, pixel, plot->mapToGlobal(pixel), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(plot, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pixel, plot->mapToGlobal(pixel), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(plot, &release);
}

} // namespace

void tst_MdiChildChart::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void tst_MdiChildChart::freshChart()
{
    MeasureWindow window;
    QCustomPlot *plot = chartOf(window);
    QCOMPARE(plot->plottableCount(), 1);
    QCPCurve *curve = curveOf(window);
    QVERIFY(curve);
    QVERIFY(curve->data()->isEmpty());
    QCOMPARE(curve->name(), "原始数据");
    QCOMPARE(curve->lineStyle(), QCPCurve::lsLine);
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
    // with Yes, "Z" zooms both axes to a range of its own.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QList<double>>("keys");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QList<double>>("xRange");
    QTest::addColumn<QList<double>>("yRange");
    // One distinct value keeps the axis's size and centres it.
    QTest::newRow("one plain") << "862" << QList<double>{0} << QList<double>{86}
                               << QList<double>{-499.5, 499.5} << QList<double>{-414, 586};
    QTest::newRow("three plain") << "862 905 871" << QList<double>{0, 1, 2}
                                 << QList<double>{86, 90, 87} << QList<double>{0, 2}
                                 << QList<double>{86, 90};
    QTest::newRow("standard readings share the next plain key")
        << "862 905 S 870 880 899" << QList<double>{0, 1, 2, 2, 2}
        << QList<double>{86, 90, 87, 88, 89} << QList<double>{0, 2} << QList<double>{86, 90};
    QTest::newRow("samples add none") << "862 X 864 865" << QList<double>{0} << QList<double>{86}
                                      << QList<double>{-499.5, 499.5} << QList<double>{-414, 586};
    QTest::newRow("cleared chart starts at key 0 again")
        << "862 905 871 C 880" << QList<double>{0} << QList<double>{88} << QList<double>{-1, 1}
        << QList<double>{86, 90};
    QTest::newRow("one value after a zoom keeps the zoomed size")
        << "862 Z 869 S 861" << QList<double>{0, 1, 2} << QList<double>{86, 86, 86}
        << QList<double>{0, 2} << QList<double>{83.5, 88.5};
    QTest::newRow("extremes") << "0 65535" << QList<double>{0, 1} << QList<double>{0, 6553}
                              << QList<double>{0, 1} << QList<double>{0, 6553};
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
            prompts.answer(QMessageBox::Yes);
            bool cleared = false;
            window.child->newTable(cleared);
            QVERIFY(cleared);
        } else if (step == QLatin1String("Z")) {
            plot->xAxis->setRange(-7, 13);
            plot->yAxis->setRange(70, 75);
        } else {
            window.play(step);
        }
    }

    QCPCurve *curve = curveOf(window);
    QCOMPARE(curve->data()->size(), keys.size());
    for (int i = 0; i < keys.size(); ++i) {
        const QCPCurveData &point = *curve->data()->at(i);
        QCOMPARE(point.key, keys.at(i));
        QCOMPARE(point.t, keys.at(i) - 1);
        QCOMPARE(point.value, values.at(i));
    }

    QCOMPARE(plot->xAxis->range().lower, xRange.at(0));
    QCOMPARE(plot->xAxis->range().upper, xRange.at(1));
    QCOMPARE(plot->yAxis->range().lower, yRange.at(0));
    QCOMPARE(plot->yAxis->range().upper, yRange.at(1));
    // The ranges must be exactly those of rescaling the axes to every point.
    const QCPRange x = plot->xAxis->range();
    const QCPRange y = plot->yAxis->range();
    plot->rescaleAxes();
    QCOMPARE(x.lower, plot->xAxis->range().lower);
    QCOMPARE(x.upper, plot->xAxis->range().upper);
    QCOMPARE(y.lower, plot->yAxis->range().lower);
    QCOMPARE(y.upper, plot->yAxis->range().upper);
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

    pressAt(plot, 12.4, 85.26);
    QCOMPARE(plot->itemCount(), 2);
    auto *label = qobject_cast<QCPItemText *>(plot->item(1));
    auto *tracer = qobject_cast<QCPItemTracer *>(plot->item(0));
    QVERIFY(label);
    QVERIFY(tracer);
    QCOMPARE(label->text(), "(12, 85.3)");
    QVERIFY(qAbs(label->position->coords().x() - 12.4) < 1e-9);
    QVERIFY(qAbs(label->position->coords().y() - 85.26) < 1e-9);
    QCOMPARE(tracer->position->coords(), label->position->coords());

    // Pressing again moves the same label; pressing may also start a drag of the axes.
    plot->xAxis->setRange(0, 100);
    plot->yAxis->setRange(0, 100);
    pressAt(plot, 50, 20);
    QCOMPARE(plot->itemCount(), 2);
    QCOMPARE(plot->item(1), label);
    QCOMPARE(label->text(), "(50, 20.0)");
    QCOMPARE(tracer->position->coords(), label->position->coords());

    window.child->clearChart();
    QCOMPARE(plot->itemCount(), 2);
    QCOMPARE(label->text(), "(50, 20.0)");
}

QTEST_MAIN(tst_MdiChildChart)
#include "tst_mdichild_chart.moc"
