#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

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

// CRC-16/CCITT-FALSE: polynomial 0x1021, initial value 0xFFFF, no reflection, no final XOR.
quint16 crc16(const QByteArray &bytes);

// The 11-byte command frame for a command of code and parameter (a one-byte command has
// parameter 0).
QByteArray encodeCommandFrame(const QByteArray &cmd);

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

// What one parser run found, in the order it must take effect.
struct BurstEvent
{
    enum Kind {
        Heartbeat,               // answer with the heartbeat command
        Product,                 // product
        Measurement,             // record
        StandardisationSucceeded,
        StandardisationFailed,
        CalibrationSucceeded,
        SaveMarker,              // "SaveOK" seen in the unparsed part of the burst
        ReadMarker,              // "ReadOK" seen in the unparsed part of the burst
        Split,                   // a further frame starts; size = bytes left in the burst
    };
    Kind kind;
    MeasurementRecord record;
    ProductInfo product;
    int size = 0;
};

// Splits one burst into frames and decodes them, as one parser run of the host does.
QList<BurstEvent> parseBurst(const QByteArray &burst);

} // namespace wire
