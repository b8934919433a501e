#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

// The instrument's side of the wire: reply frames as the glossmeter sends them. Each is 0x55, the
// type, 0x00, the frame's length, the fields at their fixed offsets, then FF FF FF.
namespace instrument {

// A measurement frame is 29 bytes of 10 bits each at 57600 baud: the most readings a second the
// line can carry.
constexpr double WireReadingsPerSecond = 57600.0 / 10 / 29;

// Highest gloss the simulated instrument reports, in tenths of a gloss unit. Keeping the high byte
// far below 0xFF means no field can ever spell the trailer.
constexpr int MaxGloss = 20000;

struct Reading
{
    QString name;
    QDateTime taken;
    qint8 angle = 60;
    quint8 temperature = 23;
    quint16 gloss = 0; // tenths of a gloss unit, at most MaxGloss
};

// 0..99 as two decimal digits, high nibble first.
uchar packedDecimal(int value);

QByteArray heartbeatFrame();
QByteArray productInfoFrame(const QString &serial, const QString &style, quint8 angle);
QByteArray measurementFrame(const Reading &reading);
QByteArray standardisationFrame(bool succeeded);
QByteArray calibrationFrame();
// The host looks for a marker anywhere in a burst; it travels inside a frame type it ignores.
QByteArray markerFrame(QByteArrayView text);

} // namespace instrument
