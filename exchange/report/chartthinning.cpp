#include "exchange/report/chartthinning.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

int cell(double value, double lower, double upper, int count)
{
    if (!(upper > lower))
        return 0;
    const double at = std::floor((value - lower) / (upper - lower) * count);
    return int(qBound(0.0, at, double(count - 1)));
}

} // namespace

int ChartGrid::column(double key) const
{
    return cell(key, keyLower, keyUpper, columns);
}

int ChartGrid::row(double value) const
{
    return cell(value, valueLower, valueUpper, rows);
}

QList<QPointF> thinLine(const QList<QPointF> &points, const ChartGrid &grid)
{
    QList<QPointF> kept;
    const qsizetype count = points.size();
    for (qsizetype first = 0; first < count;) {
        const int column = grid.column(points.at(first).x());
        qsizetype last = first;
        qsizetype lowest = first;
        qsizetype highest = first;
        while (last + 1 < count && grid.column(points.at(last + 1).x()) == column) {
            ++last;
            if (points.at(last).y() < points.at(lowest).y())
                lowest = last;
            if (points.at(last).y() > points.at(highest).y())
                highest = last;
        }
        qsizetype picked[] = {first, lowest, highest, last};
        std::sort(std::begin(picked), std::end(picked));
        const auto end = std::unique(std::begin(picked), std::end(picked));
        for (auto it = std::begin(picked); it != end; ++it)
            kept.append(points.at(*it));
        first = last + 1;
    }
    return kept;
}

QList<int> thinMarkers(const QList<QPointF> &points, const QList<int> &kinds, const ChartGrid &grid)
{
    QList<int> kept;
    const int kindCount =
        points.isEmpty() ? 1 : *std::max_element(kinds.cbegin(), kinds.cend()) + 1;
    // The last marker of each kind in each row of one column at a time, and the cells taken.
    std::vector<int> lastInCell(size_t(grid.rows) * size_t(kindCount), -1);
    std::vector<int> taken;
    const int count = int(points.size());
    for (int first = 0; first < count;) {
        const int column = grid.column(points.at(first).x());
        int index = first;
        for (; index < count && grid.column(points.at(index).x()) == column; ++index) {
            const size_t cell =
                size_t(grid.row(points.at(index).y())) * kindCount + kinds.at(index);
            if (lastInCell[cell] < 0)
                taken.push_back(int(cell));
            lastInCell[cell] = index;
        }
        const qsizetype before = kept.size();
        for (int cell : taken) {
            kept.append(lastInCell[size_t(cell)]);
            lastInCell[size_t(cell)] = -1;
        }
        taken.clear();
        std::sort(kept.begin() + before, kept.end());
        first = index;
    }
    return kept;
}
