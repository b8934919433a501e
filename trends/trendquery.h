#pragma once

#include <QStringList>
#include <QtGlobal>

#include <limits>
#include <optional>

// Which specimens a trend shows: those of one product (every version), or the sample readings
// of sessions measured without a product; completed in [from, to), milliseconds since the
// epoch; of the stations and instruments (by serial) listed, or of all when a list is empty.
struct TrendQuery
{
    std::optional<qint64> productId;
    qint64 from = 0;
    qint64 to = std::numeric_limits<qint64>::max();
    QStringList stations;
    QStringList serials;
};
