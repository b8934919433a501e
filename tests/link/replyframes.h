#pragma once

#include <QByteArray>

// Reply frames as the instrument sends them: header 0x55, type, fields at fixed offsets from
// the header, trailer FF FF FF. The field bytes the host does not read are zero.
namespace reply {

inline QByteArray frame(quint8 type, const QByteArray &fieldsFromOffset2)
{
    return QByteArray(1, char(0x55)) + char(type) + fieldsFromOffset2 + QByteArray(3, char(0xFF));
}

inline QByteArray textField(const QByteArray &text, int size)
{
    return text.left(size) + QByteArray(size - qMin(size, int(text.size())), '\0');
}

inline QByteArray heartbeat()
{
    return frame(0xCF, QByteArray(4, '\0'));
}

// date: year after 2000, month, day, hour, minute, second, each in packed decimal.
inline QByteArray measurement(const QByteArray &name, const QByteArray &date, qint8 angle,
                              quint8 tempture, quint16 gloss)
{
    return frame(0xC1, QByteArray(4, '\0') + textField(name, 10) + date + char(angle) +
                           char(tempture) + char(gloss & 0xFF) + char(gloss >> 8));
}

inline QByteArray measurement(quint16 gloss)
{
    return measurement("S1", QByteArray::fromHex("240517090307"), 60, 25, gloss);
}

inline QByteArray productInfo(const QByteArray &serial, const QByteArray &style, quint8 angle)
{
    return frame(0xC0,
                 QByteArray(4, '\0') + textField(serial, 10) + textField(style, 15) + char(angle));
}

inline QByteArray standardisation(quint8 result)
{
    return frame(0xC2, QByteArray(2, '\0') + char(result) + '\0');
}

inline QByteArray calibration(quint8 result)
{
    return frame(0xD2, QByteArray(3, '\0') + char(result));
}

inline QByteArray discard()
{
    return frame(0x02, QByteArray(4, '\0'));
}

} // namespace reply
