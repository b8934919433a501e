#include "exchange/report/chartthinning.h"
#include "exchange/report/glosschart.h"
#include "exchange/report/reportstyle.h"
#include "measure/verdictgraph.h"

#include <QImage>
#include <QMap>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <random>
#include <tuple>

namespace {

// The window's reference colour, and the tolerance band's green over white paper.
const QColor ReferenceColour(30, 60, 160);
const QColor BandOnWhite(210, 238, 210);

bool near(QRgb pixel, const QColor &colour)
{
    const int tolerance = 12;
    return qAbs(qRed(pixel) - colour.red()) <= tolerance &&
           qAbs(qGreen(pixel) - colour.green()) <= tolerance &&
           qAbs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// The chart drawn at dpi into its rectangle, margin millimetres of white paper around it.
QImage drawn(const ChartPainter &chart, int dpi, qreal margin, QRectF *rect = nullptr)
{
    const QSizeF size = ReportStyle::chartSizeMm();
    const qreal perMm = dpi / 25.4;
    QImage image(qRound((size.width() + 2 * margin) * perMm),
                 qRound((size.height() + 2 * margin) * perMm), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(perMm * 1000));
    image.setDotsPerMeterY(qRound(perMm * 1000));
    image.fill(Qt::white);
    const QRectF target(margin * perMm, margin * perMm, size.width() * perMm,
                        size.height() * perMm);
    QPainter painter(&image);
    chart(painter, target);
    if (rect)
        *rect = target;
    return image;
}

// The rows in which a colour covers at least a share of the image's width.
QList<int> rowsOf(const QImage &image, const QColor &colour, qreal share)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        const auto count =
            std::count_if(line, line + image.width(), [&](QRgb p) { return near(p, colour); });
        if (count >= image.width() * share)
            rows.append(y);
    }
    return rows;
}

// The centres of the blots of a colour, left to right; blots apart by more than a few pixels
// across are separate.
QList<QPointF> blots(const QImage &image, const QColor &colour)
{
    QMap<int, QList<int>> columns;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (near(line[x], colour))
                columns[x].append(y);
        }
    }
    QList<QPointF> centres;
    int lastX = -100;
    qreal sumX = 0;
    qreal sumY = 0;
    int count = 0;
    const auto close = [&] {
        if (count > 0)
            centres.append(QPointF(sumX / count, sumY / count));
        sumX = sumY = count = 0;
    };
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        if (it.key() - lastX > 3)
            close();
        for (int y : it.value()) {
            sumX += it.key();
            sumY += y;
            ++count;
        }
        lastX = it.key();
    }
    close();
    return centres;
}

qreal middle(const QList<int> &rows)
{
    return rows.isEmpty() ? -1 : (rows.first() + rows.last()) / 2.0;
}

// A standard of 86.2 GU and five samples against it with a tolerance of 0.2 GU: 86.4 and 86.0
// pass on the bounds, 86.5 and 85.9 fail, 86.2 passes.
GlossChartData knownChart()
{
    GlossChartData data;
    data.readings = {QPointF(0, 86.2)};
    data.samples = {
        {1, 86.4, true}, {2, 86.0, true}, {3, 86.5, false}, {4, 85.9, false}, {5, 86.2, true}};
    data.samplesShown = true;
    data.marks.line = 86.2;
    data.marks.lower = 86.0;
    data.marks.upper = 86.4;
    return data;
}

} // namespace

class ReportChartTest : public QObject
{
    Q_OBJECT

private slots:
    void drawnFromData_data()
    {
        QTest::addColumn<bool>("samplesShown");
        QTest::addColumn<bool>("reference");
        QTest::newRow("sample mode") << true << true;
        QTest::newRow("standard mode") << false << true;
        QTest::newRow("no reference") << true << false;
    }
    // The reference line lies in the middle of the tolerance band, passing samples lie in the
    // band in their colour, failing ones outside it in theirs, in the order of their rows.
    void drawnFromData()
    {
        QFETCH(bool, samplesShown);
        QFETCH(bool, reference);
        GlossChartData data = knownChart();
        data.samplesShown = samplesShown;
        if (!reference)
            data.marks = {};
        const QImage image = drawn(glossChart(data, ReportStyle::chartSizeMm()), 300, 0);

        const QList<int> line = rowsOf(image, ReferenceColour, 0.2);
        const QList<int> band = rowsOf(image, BandOnWhite, 0.2);
        const QList<QPointF> passed = blots(image, VerdictGraph::PassColour);
        const QList<QPointF> failed = blots(image, VerdictGraph::FailColour);
        QCOMPARE(!line.isEmpty(), reference);
        QCOMPARE(!band.isEmpty(), reference);
        if (!samplesShown) {
            QVERIFY(passed.isEmpty());
            QVERIFY(failed.isEmpty());
            return;
        }
        // Each disc, and the legend's one of each colour above them.
        QCOMPARE(passed.size(), 4);
        QCOMPARE(failed.size(), 3);
        const QList<QPointF> passes = passed.mid(1);
        const QList<QPointF> fails = failed.mid(1);
        QVERIFY(passes[1].x() < fails[0].x() && fails[1].x() < passes[2].x());
        if (!reference)
            return;
        const qreal top = band.first();
        const qreal bottom = band.last();
        QVERIFY2(qAbs(middle(line) - (top + bottom) / 2) <= 3,
                 qPrintable(QStringLiteral("line at %1, band %2 to %3")
                                .arg(middle(line))
                                .arg(top)
                                .arg(bottom)));
        for (const QPointF &pass : passes)
            QVERIFY2(pass.y() >= top - 3 && pass.y() <= bottom + 3,
                     qPrintable(QString::number(pass.y())));
        QVERIFY(fails[0].y() < top);
        QVERIFY(fails[1].y() > bottom);
        QVERIFY(qAbs(passes[2].y() - middle(line)) <= 3);
    }

    void chartFillsItsRectangle_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::newRow("screen") << 96;
        QTest::newRow("print") << 300;
        QTest::newRow("fine print") << 600;
    }
    // The chart is recorded once and scaled to the rectangle it is given, on a device of any
    // resolution: it neither spills over it nor leaves most of it blank.
    void chartFillsItsRectangle()
    {
        QFETCH(int, dpi);
        QRectF rect;
        const QImage image =
            drawn(glossChart(knownChart(), ReportStyle::chartSizeMm()), dpi, 20, &rect);
        QRect ink;
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(line[x]) < 200)
                    ink |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY(!ink.isEmpty());
        QVERIFY2(rect.adjusted(-2, -2, 2, 2).contains(QRectF(ink)),
                 qPrintable(QStringLiteral("ink %1,%2 %3x%4")
                                .arg(ink.x())
                                .arg(ink.y())
                                .arg(ink.width())
                                .arg(ink.height())));
        QVERIFY(ink.width() > rect.width() * 0.9);
        QVERIFY(ink.height() > rect.height() * 0.8);
    }

    void thinLine_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("perKey");
        QTest::addColumn<int>("columns");
        QTest::newRow("many points a column") << 100000 << 3 << 500;
        QTest::newRow("fewer points than columns") << 300 << 1 << 500;
        QTest::newRow("one key for all") << 1000 << 1000 << 500;
    }
    // The points kept are some of the line's, in its order, and in every column the first,
    // the last, the lowest and the highest of the line's are among them.
    void thinLine()
    {
        QFETCH(int, count);
        QFETCH(int, perKey);
        QFETCH(int, columns);
        std::mt19937 random(7);
        std::uniform_real_distribution<double> gloss(80, 90);
        QList<QPointF> points;
        for (int i = 0; i < count; ++i)
            points.append(QPointF(i / perKey, gloss(random)));
        const ChartGrid grid{0, points.last().x(), columns, 80, 90, 300};
        const QList<QPointF> kept = ::thinLine(points, grid);
        if (count <= columns)
            QCOMPARE(kept, points);
        QVERIFY(kept.size() <= 4 * columns);

        qsizetype at = 0;
        for (const QPointF &point : kept) {
            while (at < points.size() && points.at(at) != point)
                ++at;
            QVERIFY2(at < points.size(), "a point kept out of the line's order");
        }
        using Column = std::tuple<QPointF, QPointF, double, double>;
        const auto summarise = [&grid](const QList<QPointF> &line) {
            QMap<int, Column> found;
            for (const QPointF &p : line) {
                const int column = grid.column(p.x());
                if (!found.contains(column)) {
                    found.insert(column, {p, p, p.y(), p.y()});
                    continue;
                }
                Column &c = found[column];
                std::get<1>(c) = p;
                std::get<2>(c) = qMin(std::get<2>(c), p.y());
                std::get<3>(c) = qMax(std::get<3>(c), p.y());
            }
            return found;
        };
        QCOMPARE(summarise(kept), summarise(points));
    }

    // One marker of each kind a cell, the last drawn; a million samples come down to what the
    // cells can show.
    void thinMarkers()
    {
        std::mt19937 random(11);
        std::normal_distribution<double> gloss(86.2, 0.3);
        QList<QPointF> points;
        QList<int> kinds;
        for (int row = 1; row <= 1000000; ++row) {
            const double value = gloss(random);
            points.append(QPointF(row, value));
            kinds.append(qAbs(value - 86.2) <= 0.2 ? 1 : 0);
        }
        const ChartGrid grid{0, 1000001, 640, 84, 88, 300};
        const QList<int> kept = ::thinMarkers(points, kinds, grid);

        QMap<std::tuple<int, int, int>, int> last;
        for (int i = 0; i < points.size(); ++i)
            last[{grid.column(points[i].x()), grid.row(points[i].y()), kinds[i]}] = i;
        QList<int> expected = last.values();
        std::sort(expected.begin(), expected.end());
        QCOMPARE(kept, expected);
        QVERIFY(kept.size() < 640 * 300);
    }
};

QTEST_MAIN(ReportChartTest)
#include "tst_reportchart.moc"
