/*
 * Builds each reply frame as a byte array in three steps: frameHead() makes a zero-filled head,
 * the builder writes its fields at fixed offsets, and finish() appends the trailer. The functions
 * share no state. Bytes that a builder leaves unwritten stay 0x00.
 */
#include "tools/sim/replyencoder.h"

#include "link/wireformat.h"

#include <algorithm>

namespace instrument {

namespace {

// The frame's head, with room for fields up to fieldsEnd; finish() appends the trailer.
QByteArray frameHead(wire::FrameType type, int fieldsEnd)
{
    QByteArray frame(fieldsEnd, '\0');
    frame[0] = wire::FrameHeader;
    frame[1] = char(type);
    // The length counts the trailer before finish() adds it: a heartbeat has 4 + 3 = 7 bytes. It
    // must fit in one byte.
    frame[3] = char(fieldsEnd + wire::FrameTrailer.size());
    return frame;
}

QByteArray finish(QByteArray frame)
{
    return frame.append(wire::FrameTrailer);
}

// UTF-8 text in a fixed field, cut at the field's size and padded with 0x00.
void putText(QByteArray &frame, int offset, int size, const QString &text)
{
    // The size counts encoded bytes, not characters. Replacing as many bytes as are inserted keeps
    // the later offsets in place, and the zero fill serves as padding.
    const QByteArray utf8 = text.toUtf8().left(size);
    frame.replace(offset, utf8.size(), utf8);
}

} // namespace

uchar packedDecimal(int value)
{
    // Without the clamp, 100 would give 0xA0, which is not a pair of decimal digits. 57 becomes
    // 0x57.
    value = std::clamp(value, 0, 99);
    return uchar((value / 10) << 4 | value % 10);
}

QByteArray heartbeatFrame()
{
    return finish(frameHead(wire::HeartbeatFrame, 4));
}

QByteArray productInfoFrame(const QString &serial, const QString &style, quint8 angle)
{
    QByteArray frame = frameHead(wire::ProductInfoFrame, wire::ProductInfoFieldsEnd);
    putText(frame, 6, 10, serial);
    putText(frame, 16, 15, style);
    frame[31] = char(angle);
    return finish(frame);
}

QByteArray measurementFrame(const Reading &reading)
{
    QByteArray frame = frameHead(wire::MeasurementFrame, wire::MeasurementFieldsEnd);
    putText(frame, 6, 10, reading.name);
    const QDate date = reading.taken.date();
    const QTime time = reading.taken.time();
    // The year is sent as an offset from 2000, so 2024 goes out as 0x24. Parts of an invalid date
    // or time are zero or negative and end up as 0x00.
    const int dateTime[6] = {date.year() - 2000, date.month(),  date.day(),
                             time.hour(),        time.minute(), time.second()};
    for (int i = 0; i < 6; ++i)
        frame[16 + i] = char(packedDecimal(dateTime[i]));
    frame[22] = char(reading.angle);
    frame[23] = char(reading.temperature);
    // Capped before the split, then sent low byte first: 862 tenths is 0x035E and goes out as 5E
    // 03.
    const quint16 gloss = quint16(std::min<int>(reading.gloss, MaxGloss));
    frame[24] = char(gloss & 0xFF);
    frame[25] = char(gloss >> 8);
    return finish(frame);
}

QByteArray standardisationFrame(bool succeeded)
{
    QByteArray frame = frameHead(wire::StandardisationFrame, 5);
    frame[4] = char(succeeded ? 0x01 : 0x10);
    return finish(frame);
}

QByteArray calibrationFrame()
{
    // The flag sits at offset 5 here, not at 4 as in the standardisation frame; byte 4 stays 0x00.
    QByteArray frame = frameHead(wire::CalibrationFrame, 6);
    frame[5] = 0x01;
    return finish(frame);
}

QByteArray markerFrame(QByteArrayView text)
{
    // The text sets the frame's length, and the one-byte length field has room for 248 bytes of
    // it: 4 + 248 + 3 = 255.
    QByteArray frame = frameHead(wire::SilentFrame, int(4 + text.size()));
    frame.replace(4, text.size(), text.toByteArray());
    return finish(frame);
}

} // namespace instrument
