#include "link/wireformat.h"

#include <cstdint>
#include <cstdlib>

// Beyond the sanitizers' own checks, every run must keep the promises the link glue relies on.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray burst =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<wire::BurstEvent> events = wire::parseBurst(burst);
    if (!events.isEmpty() && burst.at(0) != wire::FrameHeader)
        abort();
    qsizetype left = burst.size();
    int markers = 0;
    for (const wire::BurstEvent &event : events) {
        switch (event.kind) {
        case wire::BurstEvent::Split:
            // The rest always holds at least two bytes and shrinks with every frame.
            if (event.size < 2 || event.size >= left)
                abort();
            left = event.size;
            markers = 0;
            break;
        case wire::BurstEvent::SaveMarker:
        case wire::BurstEvent::ReadMarker:
            if (++markers > 1)
                abort();
            break;
        case wire::BurstEvent::Measurement:
            if (event.record.dt.size() != 19)
                abort();
            break;
        default:
            break;
        }
    }
    return 0;
}
