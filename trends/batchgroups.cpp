#include "trends/batchgroups.h"

#include <QCoreApplication>
#include <QHash>

QList<Batch> batchesOf(const QList<TrendPoint> &points, int prefixLength)
{
    QList<Batch> batches;
    QHash<QString, qsizetype> index;
    for (const TrendPoint &point : points) {
        const QString name = prefixLength > 0
                                 ? point.sampleNumber.left(prefixLength)
                                 : QCoreApplication::translate("Batch", "%1 工位 %2 会话")
                                       .arg(point.station)
                                       .arg(point.sessionId);
        auto found = index.constFind(name);
        if (found == index.constEnd()) {
            found = index.insert(name, batches.size());
            batches.append(Batch{name, 0, {}});
        }
        Batch &batch = batches[*found];
        ++batch.specimens;
        batch.readings.insert(batch.readings.end(), point.readings.begin(), point.readings.end());
    }
    return batches;
}
