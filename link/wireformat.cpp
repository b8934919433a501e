/*
 * Encodes commands and decodes replies of the instrument's binary format. Commands get a checksum
 * from crc16(); replies go through decodeFrame(), which picks a decoder by the type byte and wraps
 * its result in an event. The decoders check length and field contents but not header or trailer,
 * so framing has to be settled before they are called.
 */
#include "link/wireformat.h"

namespace wire {

namespace {

uchar byteAt(QByteArrayView bytes, qsizetype offset)
{
    // Plain char may be signed; without the cast a byte such as 0x90 could come out negative.
    return uchar(bytes[offset]);
}

} // namespace

// Works bit by bit from the highest bit, with polynomial 0x1021 and no final inversion. Empty
// input gives the start value 0xFFFF, and the ASCII digits 123456789 give 0x29B1.
quint16 crc16(const QByteArray &bytes)
{
    quint16 crc = 0xFFFF;
    for (const char c : bytes) {
        crc ^= quint16(uchar(c)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

QByteArray encodeCommandFrame(const QByteArray &cmd)
{
    // Leaves off the two checksum bytes, which are appended once the rest is filled in. Command
    // bytes beyond the second are ignored, missing ones are sent as zero.
    QByteArray frame(CommandFrameSize - 2, '\0');
    frame[0] = FrameHeader;
    frame[1] = cmd.size() > 0 ? cmd[0] : '\0';
    frame[2] = cmd.size() > 1 ? cmd[1] : '\0';
    // The length byte counts the whole frame, checksum included, and is itself covered by the
    // checksum.
    frame[3] = char(CommandFrameSize);
    const quint16 crc = crc16(frame);
    frame.append(char(crc >> 8));
    frame.append(char(crc & 0xFF));
    return frame;
}

// Each half of the byte is one decimal digit: 0x25 gives 25, while 0x1A is refused because its low
// half is 10.
std::optional<int> decodePackedDecimal(uchar byte)
{
    const int high = byte >> 4;
    const int low = byte & 0x0F;
    if (high > 9 || low > 9)
        return std::nullopt;
    return high * 10 + low;
}

QString formatInstrumentDateTime(int yearAfter2000, int month, int day, int hour, int minute,
                                 int second)
{
    return QString::asprintf("%d/%02d/%02d %02d:%02d:%02d", yearAfter2000 + 2000, month, day, hour,
                             minute, second);
}

QString decodeTextField(QByteArrayView field)
{
    // A field that fills its whole width has no NUL and is taken entire.
    const qsizetype end = field.indexOf('\0');
    return QString::fromUtf8(end < 0 ? field : field.first(end));
}

std::optional<MeasurementRecord> decodeMeasurement(QByteArrayView frame)
{
    // The reads below reach offset 25, so MeasurementFieldsEnd must be at least 26.
    if (frame.size() < MeasurementFieldsEnd)
        return std::nullopt;
    int dateTime[6];
    for (int i = 0; i < 6; ++i) {
        // One byte that is not packed decimal rejects the whole record, so no partly decoded time
        // gets out.
        const std::optional<int> value = decodePackedDecimal(byteAt(frame, 16 + i));
        if (!value)
            return std::nullopt;
        dateTime[i] = *value;
    }
    MeasurementRecord record;
    record.name = decodeTextField(frame.sliced(6, 10));
    record.dt = formatInstrumentDateTime(dateTime[0], dateTime[1], dateTime[2], dateTime[3],
                                         dateTime[4], dateTime[5]);
    // Read as a signed byte: 0xFB becomes -5°.
    record.angle = QString::number(qint8(byteAt(frame, 22))) + QStringLiteral("°");
    record.tempture = byteAt(frame, 23);
    // Low byte first.
    record.gloss = ushort(byteAt(frame, 24) | (byteAt(frame, 25) << 8));
    return record;
}

std::optional<ProductInfo> decodeProductInfo(QByteArrayView frame)
{
    if (frame.size() < ProductInfoFieldsEnd)
        return std::nullopt;
    ProductInfo info;
    info.productSerial = decodeTextField(frame.sliced(6, 10));
    info.productStyle = decodeTextField(frame.sliced(16, 15));
    info.angle = byteAt(frame, 31);
    return info;
}

namespace {

BurstEvent eventOf(BurstEvent::Kind kind)
{
    BurstEvent event;
    event.kind = kind;
    return event;
}

} // namespace

// An empty result means nothing to report: a type without an event, fields that do not decode, or
// a status byte with no case here. ReplyStream still counts such a frame as taken.
std::optional<BurstEvent> decodeFrame(QByteArrayView frame)
{
    if (frame.size() < 2)
        return std::nullopt;
    switch (byteAt(frame, 1)) {
    case HeartbeatFrame:
        return eventOf(BurstEvent::Heartbeat);
    case ProductInfoFrame:
        if (const std::optional<ProductInfo> info = decodeProductInfo(frame)) {
            BurstEvent event = eventOf(BurstEvent::Product);
            event.product = *info;
            return event;
        }
        break;
    case MeasurementFrame:
        if (const std::optional<MeasurementRecord> record = decodeMeasurement(frame)) {
            BurstEvent event = eventOf(BurstEvent::Measurement);
            event.record = *record;
            return event;
        }
        break;
    case StandardisationFrame:
        // Standardisation carries its result in byte 4, calibration in byte 5; for calibration
        // only success produces an event.
        if (frame.size() >= StandardisationFieldsEnd && byteAt(frame, 4) == 0x01)
            return eventOf(BurstEvent::StandardisationSucceeded);
        if (frame.size() >= StandardisationFieldsEnd && byteAt(frame, 4) == 0x10)
            return eventOf(BurstEvent::StandardisationFailed);
        break;
    case CalibrationFrame:
        if (frame.size() >= CalibrationFieldsEnd && byteAt(frame, 5) == 0x01)
            return eventOf(BurstEvent::CalibrationSucceeded);
        break;
    }
    return std::nullopt;
}

} // namespace wire
