#include "trends/batchgroups.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>

#include <algorithm>

namespace {

// Enough of a station's id to tell stations apart.
constexpr qsizetype StationShown = 8;

} // namespace

QList<Batch> batchesOf(const QList<TrendPoint> &points, int prefixLength)
{
    QList<Batch> batches;
    QHash<QString, qsizetype> byPrefix;
    QHash<QPair<QString, qint64>, qsizetype> bySession;
    // A station is known by its id, which says nothing to a reader: it is named only where the
    // points come from more than one, by the id's first characters.
    const bool severalStations = std::any_of(points.cbegin(), points.cend(), [&](const TrendPoint &p) {
        return p.station != points.constFirst().station;
    });
    for (const TrendPoint &point : points) {
        qsizetype found = batches.size();
        if (prefixLength > 0) {
            const QString name = point.sampleNumber.left(prefixLength);
            found = byPrefix.value(name, found);
            if (found == batches.size()) {
                byPrefix.insert(name, found);
                batches.append(Batch{name, 0, {}});
            }
        } else {
            // Named once a session: a name made for each of a hundred thousand points costs
            // more than the grouping itself.
            const QPair<QString, qint64> key(point.station, point.sessionId);
            found = bySession.value(key, found);
            if (found == batches.size()) {
                bySession.insert(key, found);
                // Sessions are told apart by when they began, as the history lists them.
                QString name = QCoreApplication::translate("Batch", "会话 %1 · %2")
                                   .arg(point.sessionId)
                                   .arg(QDateTime::fromMSecsSinceEpoch(point.at).toString(
                                       QStringLiteral("yyyy-MM-dd HH:mm")));
                if (severalStations)
                    name = point.station.left(StationShown) + QStringLiteral(" · ") + name;
                batches.append(Batch{name, 0, {}});
            }
        }
        Batch &batch = batches[found];
        ++batch.specimens;
        batch.readings.insert(batch.readings.end(), point.readings.begin(), point.readings.end());
    }
    return batches;
}
