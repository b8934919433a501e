#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The instrument's wire formats as pure functions: bytes in, values out. No port, no timer.
namespace wire {

constexpr char FrameHeader = char(0x55);
constexpr int CommandFrameSize = 11;

enum FrameType : quint8 {
    ProductInfoFrame = 0xC0,
    MeasurementFrame = 0xC1,
    StandardisationFrame = 0xC2,
    HeartbeatFrame = 0xCF,
    CalibrationFrame = 0xD2,
    SilentFrame = 0xD4,
    DiscardFrame = 0x02,
};

// The host's commands: code, then parameter. A reply frame of the same type answers each.
constexpr QByteArrayView ConnectCommand("\xC0\xC0", 2);
constexpr QByteArrayView MeasureCommand("\xC1\x00", 2);
constexpr QByteArrayView StandardiseCommand("\xC2\x00", 2);
constexpr QByteArrayView HeartbeatAnswer("\xCF\x00", 2);

// CRC-16/CCITT-FALSE: polynomial 0x1021, initial value 0xFFFF, no reflection, no final XOR.
quint16 crc16(const QByteArray &bytes);

// The 11-byte command frame for a command of code and parameter (a one-byte command has
// parameter 0).
QByteArray encodeCommandFrame(const QByteArray &cmd);

// Every reply frame ends with these three bytes; they are not escaped inside fields.
constexpr QByteArrayView FrameTrailer("\xFF\xFF\xFF", 3);
constexpr QByteArrayView SaveMarkerText("SaveOK");
constexpr QByteArrayView ReadMarkerText("ReadOK");

// Smallest number of bytes, counted from a frame's header, that hold every field its type reads.
constexpr int MeasurementFieldsEnd = 26;
constexpr int ProductInfoFieldsEnd = 32;
constexpr int StandardisationFieldsEnd = 5;
constexpr int CalibrationFieldsEnd = 6;

// One reading as the measurement frame carries it. Gloss in tenths of a gloss unit.
struct MeasurementRecord
{
    QString name;
    QString dt;
    QString angle;
    uchar tempture = 0;
    ushort gloss = 0;
};

struct ProductInfo
{
    QString productStyle;
    QString productSerial;
    uchar angle = 0;
};

// What the replies ask of the host, in the order it must take effect.
struct BurstEvent
{
    enum Kind {
        Heartbeat,   // answer with the heartbeat command
        Product,     // product
        Measurement, // record
        StandardisationSucceeded,
        StandardisationFailed,
        CalibrationSucceeded,
        SaveMarker, // "SaveOK" on the line
        ReadMarker, // "ReadOK" on the line
    };
    Kind kind;
    MeasurementRecord record;
    ProductInfo product;
};

// Two decimal digits, high nibble first. Empty when a nibble is not a decimal digit.
std::optional<int> decodePackedDecimal(uchar byte);

// "2024/05/17 09:03:07" from the instrument's year after 2000 and the other five values.
QString formatInstrumentDateTime(int yearAfter2000, int month, int day, int hour, int minute,
                                 int second);

// A text field: UTF-8 up to its first 0x00 byte, or the whole field.
QString decodeTextField(QByteArrayView field);

// frame: bytes from a frame's header on; fields sit at fixed offsets. Empty when the bytes end
// before the last field, or when the date is not packed decimal: such a frame is corrupt and
// yields no reading at all.
std::optional<MeasurementRecord> decodeMeasurement(QByteArrayView frame);
std::optional<ProductInfo> decodeProductInfo(QByteArrayView frame);

// The event one reply frame asks for by its type and fields, if any.
std::optional<BurstEvent> decodeFrame(QByteArrayView frame);

} // namespace wire
