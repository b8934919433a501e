#pragma once

#include "link/wireformat.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace wire {

// The instrument's replies as one continuous stream. Bytes go in as they arrive; every complete
// frame comes out as its event at once; an incomplete tail waits for the rest of its frame, however
// long the pause; bytes that cannot begin a frame are skipped, and the stream picks up again at
// the next frame start.
//
// A frame start is the header, a known type, and the trailer where a frame of that type ends:
// right behind the fields of a measurement or product information frame, and for the short types
// at the first trailer after their fields, within ShortFrameMaxSize bytes, with no other frame
// start before it. Bytes inside a field rarely pass that test, so after noise the stream finds
// the real frames and not pieces of them.
//
// A discard frame drops what follows it up to the end of its burst: a burst ends where the line is
// quiet for QuietMs.
class ReplyStream
{
public:
    // The longest frame: product information.
    static constexpr int MaxFrameSize = ProductInfoFieldsEnd + 3;
    static constexpr int ShortFrameMaxSize = 24;
    static constexpr qint64 QuietMs = 100;

    struct Step
    {
        QList<BurstEvent> events;
        int frames = 0;        // frames taken, whether or not they asked for anything
        qsizetype skipped = 0; // bytes that began no frame
        qsizetype dropped = 0; // bytes dropped behind a discard frame
    };

    // True while no complete frame can be waiting. Appending only then keeps the unparsed bytes
    // below MaxFrameSize plus one append.
    bool wantsBytes() const { return pendingBytes() < MaxFrameSize; }
    // arrivalMs: when the bytes arrived, in milliseconds on a monotonic clock.
    void append(QByteArrayView bytes, qint64 arrivalMs);
    // Takes at most maxFrames frames and the noise around them, in the order they arrived.
    Step step(int maxFrames);
    // The last step stopped at its frame limit, so another can go on without new bytes.
    bool hasWork() const { return stoppedAtLimit; }
    qsizetype pendingBytes() const { return buffer.size() - head; }

private:
    // Moves past n bytes, reporting the markers that end among them.
    void take(qsizetype n, QList<BurstEvent> &events);
    // Moves past everything up to the end of the current burst; false when it lies beyond the
    // bytes at hand.
    bool dropToBurstEnd(qsizetype &dropped);

    QByteArray buffer;
    qsizetype head = 0;           // first unparsed byte
    qsizetype markerScanFrom = 0; // a marker starting before this was reported or dropped
    QList<qsizetype> burstStarts; // offsets into buffer
    std::optional<qint64> lastArrivalMs;
    bool discarding = false;
    bool stoppedAtLimit = false;
};

} // namespace wire
