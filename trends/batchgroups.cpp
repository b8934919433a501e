#include "trends/batchgroups.h"

#include <QCoreApplication>
#include <QHash>

QList<Batch> batchesOf(const QList<TrendPoint> &points, int prefixLength)
{
    QList<Batch> batches;
    QHash<QString, qsizetype> byPrefix;
    QHash<QPair<QString, qint64>, qsizetype> bySession;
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
                batches.append(Batch{QCoreApplication::translate("Batch", "%1 工位 %2 会话")
                                         .arg(point.station)
                                         .arg(point.sessionId),
                                     0,
                                     {}});
            }
        }
        Batch &batch = batches[found];
        ++batch.specimens;
        batch.readings.insert(batch.readings.end(), point.readings.begin(), point.readings.end());
    }
    return batches;
}
