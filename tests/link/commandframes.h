#pragma once

#include <QByteArray>

// The four command frames as the host writes them.
namespace command {
inline QByteArray connect()
{
    return QByteArray::fromHex("55c0c00b0000000000dd7f");
}
inline QByteArray measure()
{
    return QByteArray::fromHex("55c1000b0000000000ecb9");
}
inline QByteArray standardise()
{
    return QByteArray::fromHex("55c2000b000000000024cc");
}
inline QByteArray heartbeatAnswer()
{
    return QByteArray::fromHex("55cf000b000000000072a8");
}
constexpr int FrameSize = 11;
} // namespace command
