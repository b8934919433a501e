/*
 * Cuts a byte stream into frames and text markers. append() trims what is already parsed, notes
 * where a quiet line began a new burst, and adds the bytes; step() then walks head forward,
 * turning frames into events and counting noise. The private helpers move head together with
 * markerScanFrom, so a marker is reported once even when it straddles two moves. Offsets in head,
 * markerScanFrom and burstStarts refer to the same buffer and must shift together when its front
 * is cut.
 */
#include "link/replystream.h"

#include <algorithm>

namespace wire {

namespace {

// The trimming and the scans step back MarkerSize - 1 bytes, which is right only while both
// markers have this length.
constexpr qsizetype MarkerSize = 6;
static_assert(SaveMarkerText.size() == MarkerSize && ReadMarkerText.size() == MarkerSize);

struct FrameLayout
{
    int minSize; // fields and trailer
    int maxSize;
};

// Measurement and product information frames end right behind their fields. The short types
// carry a field or two, or none, and their length is not fixed: they end at the first trailer.
std::optional<FrameLayout> layoutOf(uchar type)
{
    constexpr int Trailer = int(FrameTrailer.size());
    constexpr int Short = ReplyStream::ShortFrameMaxSize;
    switch (type) {
    case MeasurementFrame:
        return FrameLayout{MeasurementFieldsEnd + Trailer, MeasurementFieldsEnd + Trailer};
    case ProductInfoFrame:
        return FrameLayout{ProductInfoFieldsEnd + Trailer, ProductInfoFieldsEnd + Trailer};
    case StandardisationFrame:
        return FrameLayout{StandardisationFieldsEnd + Trailer, Short};
    case CalibrationFrame:
        return FrameLayout{CalibrationFieldsEnd + Trailer, Short};
    case HeartbeatFrame:
    case SilentFrame:
    case DiscardFrame:
        return FrameLayout{2 + Trailer, Short};
    }
    return std::nullopt;
}

// Reads the byte after at as well, so at + 1 must lie within bytes.
bool startsFrame(QByteArrayView bytes, qsizetype at)
{
    return bytes[at] == FrameHeader && layoutOf(uchar(bytes[at + 1]));
}

enum class Match { Frame, NotFrame, NeedMore };

// bytes begin with a header. On a match, size is the frame's length.
Match matchFrame(QByteArrayView bytes, qsizetype &size)
{
    if (bytes.size() < 2)
        return Match::NeedMore;
    const std::optional<FrameLayout> layout = layoutOf(uchar(bytes[1]));
    if (!layout)
        return Match::NotFrame;
    const qsizetype firstTrailer = layout->minSize - FrameTrailer.size();
    if (layout->minSize == layout->maxSize) {
        if (bytes.size() < layout->minSize)
            return Match::NeedMore;
        if (bytes.sliced(firstTrailer, FrameTrailer.size()) != FrameTrailer)
            return Match::NotFrame;
        size = layout->minSize;
        return Match::Frame;
    }
    // Starts right behind the type byte, before a trailer can count, so that a frame start among
    // the fields is noticed too. The maximum is tested ahead of the bytes at hand, so a header
    // that has used up its 24 bytes is rejected without waiting for more.
    for (qsizetype at = 2;; ++at) {
        if (at + FrameTrailer.size() > layout->maxSize)
            return Match::NotFrame;
        if (at + FrameTrailer.size() > bytes.size())
            return Match::NeedMore;
        if (at >= firstTrailer && bytes.sliced(at, FrameTrailer.size()) == FrameTrailer) {
            size = at + FrameTrailer.size();
            return Match::Frame;
        }
        // A short frame holds no other frame start: this header was noise, or the rest of its
        // frame was lost.
        if (startsFrame(bytes, at))
            return Match::NotFrame;
    }
}

BurstEvent markerEvent(BurstEvent::Kind kind)
{
    BurstEvent event;
    event.kind = kind;
    return event;
}

} // namespace

void ReplyStream::append(QByteArrayView bytes, qint64 arrivalMs)
{
    // The few bytes before head stay, so a marker split across two takes is still seen whole.
    const qsizetype keepFrom = std::max<qsizetype>(0, head - (MarkerSize - 1));
    // With head at 20, 15 bytes go and head becomes 5.
    if (keepFrom > 0) {
        buffer.remove(0, keepFrom);
        head -= keepFrom;
        markerScanFrom = std::max<qsizetype>(0, markerScanFrom - keepFrom);
        // head is already shifted here, so keepFrom + head is its old value: burst starts behind
        // it are forgotten, the others move along with the buffer.
        burstStarts.removeIf([&](qsizetype start) { return start < keepFrom + head; });
        for (qsizetype &start : burstStarts)
            start -= keepFrom;
    }
    // Noted before the bytes are added, so the offset is that of the first new byte. The very
    // first append has no predecessor and marks no burst.
    if (lastArrivalMs && arrivalMs - *lastArrivalMs >= QuietMs)
        burstStarts.append(buffer.size());
    lastArrivalMs = arrivalMs;
    buffer.append(bytes);
}

ReplyStream::Step ReplyStream::step(int maxFrames)
{
    Step result;
    stoppedAtLimit = false;
    // This view stays valid through the loop because neither take() nor dropToBurstEnd() changes
    // the buffer.
    const QByteArrayView bytes(buffer);
    while (true) {
        if (discarding) {
            if (!dropToBurstEnd(result.dropped))
                break;
        }
        if (head == bytes.size())
            break;
        // Tested after the end of the buffer, so the limit is flagged only when bytes remain.
        if (result.frames == maxFrames) {
            stoppedAtLimit = true;
            break;
        }
        qsizetype header = bytes.indexOf(FrameHeader, head);
        if (header < 0)
            header = bytes.size();
        if (header > head) {
            result.skipped += header - head;
            take(header - head, result.events);
            continue;
        }
        qsizetype size = 0;
        const Match match = matchFrame(bytes.sliced(head), size);
        // head stays on the header, and the next step matches the frame again from its start.
        if (match == Match::NeedMore)
            break;
        // Gives up the header byte alone, since a real frame may begin in the bytes right behind
        // it.
        if (match == Match::NotFrame) {
            ++result.skipped;
            take(1, result.events);
            continue;
        }
        const QByteArrayView frame = bytes.sliced(head, size);
        ++result.frames;
        if (const std::optional<BurstEvent> event = decodeFrame(frame))
            result.events.append(*event);
        // Passes the frame without take(), so no marker ending inside it is reported.
        if (uchar(frame[1]) == DiscardFrame) {
            head += size;
            markerScanFrom = head;
            discarding = true;
            continue;
        }
        take(size, result.events);
    }
    return result;
}

void ReplyStream::take(qsizetype n, QList<BurstEvent> &events)
{
    const QByteArrayView bytes(buffer);
    const qsizetype end = head + n;
    // Reaches back for a marker that began before head. With head 20 and n 4, a marker on bytes 16
    // to 21 is found from 15; markerScanFrom then becomes 19, which keeps it from being found
    // again.
    const qsizetype from = std::max(markerScanFrom, head - (MarkerSize - 1));
    const QByteArrayView window = bytes.sliced(from, end - from);
    qsizetype save = window.indexOf(SaveMarkerText);
    qsizetype read = window.indexOf(ReadMarkerText);
    while (save >= 0 || read >= 0) {
        // Takes whichever marker comes first, so the events keep stream order.
        if (read < 0 || (save >= 0 && save < read)) {
            events.append(markerEvent(BurstEvent::SaveMarker));
            save = window.indexOf(SaveMarkerText, save + MarkerSize);
        } else {
            events.append(markerEvent(BurstEvent::ReadMarker));
            read = window.indexOf(ReadMarkerText, read + MarkerSize);
        }
    }
    head = end;
    markerScanFrom = std::max(markerScanFrom, end - (MarkerSize - 1));
}

bool ReplyStream::dropToBurstEnd(qsizetype &dropped)
{
    // A burst starting exactly at head counts, and then nothing is dropped. With head 40, a start
    // at 50 and 60 bytes held, 10 are dropped and parsing resumes at 50.
    const auto next = std::find_if(burstStarts.cbegin(), burstStarts.cend(),
                                   [&](qsizetype start) { return start >= head; });
    const qsizetype end = next == burstStarts.cend() ? buffer.size() : *next;
    dropped += end - head;
    head = end;
    markerScanFrom = head;
    // discarding stays set, so later bytes are dropped as well until an append follows a quiet
    // gap.
    if (next == burstStarts.cend())
        return false;
    discarding = false;
    return true;
}

} // namespace wire
