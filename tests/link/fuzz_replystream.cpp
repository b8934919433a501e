#include "link/replystream.h"

#include <cstdint>
#include <cstdlib>

// Beyond the sanitizers' own checks, every run must keep the promises the port reader relies on.
// The input is cut into reads of 1 to 64 bytes, each arriving 0 to 255 ms after the one before,
// as its own bytes say.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    constexpr int FrameLimit = 3;
    wire::ReplyStream stream;
    size_t at = 0;
    qint64 ms = 0;
    while (at < size || stream.hasWork()) {
        if (stream.wantsBytes() && at < size) {
            const size_t read = std::min<size_t>(size - at, 1 + data[at] % 64);
            ms += data[at];
            stream.append(
                QByteArrayView(reinterpret_cast<const char *>(data) + at, qsizetype(read)), ms);
            at += read;
            if (stream.pendingBytes() >= wire::ReplyStream::MaxFrameSize + 64)
                abort();
        }
        const wire::ReplyStream::Step step = stream.step(FrameLimit);
        if (step.frames > FrameLimit || step.skipped < 0 || step.dropped < 0)
            abort();
        int frameEvents = 0;
        for (const wire::BurstEvent &event : step.events) {
            if (event.kind != wire::BurstEvent::SaveMarker &&
                event.kind != wire::BurstEvent::ReadMarker)
                ++frameEvents;
            if (event.kind == wire::BurstEvent::Measurement && event.record.dt.size() != 19)
                abort();
        }
        if (frameEvents > step.frames)
            abort();
        // A step that stops short of its limit has taken everything it can decide.
        if (!stream.hasWork() && stream.pendingBytes() >= wire::ReplyStream::MaxFrameSize)
            abort();
    }
    return 0;
}
