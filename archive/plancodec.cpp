/*
 * Turns an inspection plan into bytes and back with QDataStream. The stream pair handles the bare
 * fields, in one order that both sides must keep, and leaves the stream version to its caller. The
 * encode and decode pair puts a magic number and a format version in front, for a plan stored by
 * itself.
 */
#include "archive/plancodec.h"

#include <QDataStream>
#include <QIODevice>

namespace {

constexpr quint32 Magic = 0x564d504c; // "VMPL"
constexpr quint16 Version = 1;
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_4;
// As the product library allows them.
constexpr int MostReadingsPerSpecimen = 10;

// An absent value still writes a zero after its flag, so the reader takes the same five bytes
// either way and a present 0 stays distinct from none.
void writeOptional(QDataStream &out, const std::optional<int> &value)
{
    out << bool(value.has_value()) << qint32(value.value_or(0));
}

void readOptional(QDataStream &in, std::optional<int> &value)
{
    bool present = false;
    qint32 read = 0;
    in >> present >> read;
    value = present ? std::optional<int>(read) : std::nullopt;
}

} // namespace

void writeInspectionPlan(QDataStream &out, const InspectionPlan &plan)
{
    out << qint64(plan.productId) << qint32(plan.productVersion) << plan.productName
        << qint32(plan.angle);
    writeOptional(out, plan.nominal);
    out << quint8(plan.rule.kind) << qint32(plan.rule.below) << qint32(plan.rule.above);
    writeOptional(out, plan.rule.warning);
    out << qint32(plan.readingsPerSpecimen);
    writeOptional(out, plan.spreadLimit);
    out << plan.ruleText;
}

bool readInspectionPlan(QDataStream &in, InspectionPlan &plan)
{
    qint64 id = 0;
    qint32 version = 0;
    qint32 angle = 0;
    quint8 kind = 0;
    qint32 below = 0;
    qint32 above = 0;
    qint32 perSpecimen = 0;
    in >> id >> version >> plan.productName >> angle;
    readOptional(in, plan.nominal);
    in >> kind >> below >> above;
    readOptional(in, plan.rule.warning);
    in >> perSpecimen;
    readOptional(in, plan.spreadLimit);
    in >> plan.ruleText;
    if (in.status() != QDataStream::Ok)
        return false;
    // The kind is checked before it is cast to the enum, and a count of 0 or 11 is refused where 1
    // and 10 pass. Setting the status lets a caller that reads more from the stream see the
    // failure too.
    if (kind > quint8(ToleranceKind::Range) || perSpecimen < 1 ||
        perSpecimen > MostReadingsPerSpecimen) {
        in.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    plan.productId = id;
    plan.productVersion = version;
    plan.angle = angle;
    plan.rule.kind = ToleranceKind(kind);
    plan.rule.below = below;
    plan.rule.above = above;
    plan.readingsPerSpecimen = perSpecimen;
    return true;
}

QByteArray encodeInspectionPlan(const std::optional<InspectionPlan> &plan)
{
    QByteArray bytes;
    if (!plan)
        return bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    out << Magic << Version;
    writeInspectionPlan(out, *plan);
    return bytes;
}

// The outer optional tells whether the bytes were valid, the inner one whether there is a product.
// Trailing bytes count as invalid.
std::optional<std::optional<InspectionPlan>> decodeInspectionPlan(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return std::optional<InspectionPlan>();
    QDataStream in(bytes);
    in.setVersion(StreamVersion);
    quint32 magic = 0;
    quint16 version = 0;
    in >> magic >> version;
    InspectionPlan plan;
    if (magic != Magic || version != Version || !readInspectionPlan(in, plan) || !in.atEnd())
        return std::nullopt;
    return std::optional<InspectionPlan>(plan);
}
