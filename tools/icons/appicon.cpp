/*
 * Builds one list of filled and stroked paths on a 256-unit square and renders it in two ways, as
 * SVG text and as an antialiased PNG. Both writers walk the list from appIconShapes in order, so
 * later shapes cover earlier ones in either format. The SVG writer turns each path into path data,
 * while the PNG writer scales its painter from the grid to the requested pixel size. Both create
 * the target's folder when needed and return false if the file can't be written.
 */
#include "tools/icons/appicon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <optional>
#include <vector>

namespace {

// The shapes are laid out on a square of this many units.
constexpr int Grid = 256;

// An empty fill or stroke leaves that part undrawn. strokeWidth is in grid units and counts only
// when stroke is set.
struct Shape
{
    QPainterPath path;
    std::optional<QColor> fill;
    std::optional<QColor> stroke;
    qreal strokeWidth = 0;
};

QPainterPath line(QPointF from, QPointF to)
{
    QPainterPath path(from);
    path.lineTo(to);
    return path;
}

// The order of the list is the stacking order: the beams run to the centres of lamp and sensor,
// and the shapes pushed after them cover the line ends.
std::vector<Shape> appIconShapes()
{
    const QColor body(0x2f, 0x5f, 0x86);
    const QColor surface(0xf4, 0xf6, 0xf8);
    const QColor light(0xff, 0xd2, 0x4a);
    // lamp and sensor lie 64 units to either side of spot and 104 above it, which gives both beams
    // the same slope.
    const QPointF lamp(64, 72);
    const QPointF spot(128, 176);
    const QPointF sensor(192, 72);

    std::vector<Shape> shapes;
    QPainterPath tile;
    tile.addRoundedRect(QRectF(16, 16, 224, 224), 44, 44);
    shapes.push_back({tile, body, std::nullopt, 0});
    QPainterPath sample;
    sample.addRoundedRect(QRectF(36, 180, 184, 36), 8, 8);
    shapes.push_back({sample, surface, std::nullopt, 0});
    // The incident and the reflected beam meet the surface at equal angles, as in the
    // instrument.
    shapes.push_back({line(lamp, spot), std::nullopt, light, 18});
    shapes.push_back({line(spot, sensor), std::nullopt, light.lighter(115), 18});
    QPainterPath source;
    source.addEllipse(lamp, 22, 22);
    shapes.push_back({source, light, std::nullopt, 0});
    QPainterPath detector;
    detector.addRoundedRect(QRectF(sensor.x() - 22, sensor.y() - 22, 44, 44), 8, 8);
    shapes.push_back({detector, surface, std::nullopt, 0});
    QPainterPath glint;
    glint.addEllipse(spot, 14, 14);
    shapes.push_back({glint, Qt::white, std::nullopt, 0});
    return shapes;
}

// QString::number ignores the locale, so the decimal separator is a point, as SVG needs.
QString number(qreal value)
{
    return QString::number(value, 'g', 6);
}

QString svgPathData(const QPainterPath &path)
{
    QStringList parts;
    QPointF subpathStart;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            subpathStart = element;
            parts << QStringLiteral("M%1 %2").arg(number(element.x), number(element.y));
            break;
        case QPainterPath::LineToElement:
            parts << QStringLiteral("L%1 %2").arg(number(element.x), number(element.y));
            break;
        case QPainterPath::CurveToElement: {
            // A cubic curve takes up three elements: this first control point, then the second one
            // and the end point as data elements. The case reads ahead and moves i on to the end
            // point.
            const QPainterPath::Element second = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            parts << QStringLiteral("C%1 %2 %3 %4 %5 %6")
                         .arg(number(element.x), number(element.y), number(second.x),
                              number(second.y), number(end.x), number(end.y));
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
        // i now stands on the last element of its segment. A subpath that ends where it began is
        // closed with Z, while a beam from (64, 72) to (128, 176) stays open.
        const bool subpathEnds = i + 1 == path.elementCount() || path.elementAt(i + 1).isMoveTo();
        if (subpathEnds && i > 0 && QPointF(path.elementAt(i)) == subpathStart)
            parts << QStringLiteral("Z");
    }
    return parts.join(QLatin1Char(' '));
}

bool prepare(const QString &path)
{
    return QDir().mkpath(QFileInfo(path).absolutePath());
}

} // namespace

bool writeAppIconSvg(const QString &path)
{
    QFile file(path);
    if (!prepare(path) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Grid << "\" height=\"" << Grid
        << "\" viewBox=\"0 0 " << Grid << ' ' << Grid << "\">\n";
    for (const Shape &shape : appIconShapes()) {
        out << "  <path d=\"" << svgPathData(shape.path) << "\" fill=\""
            << (shape.fill ? shape.fill->name() : QStringLiteral("none")) << '"';
        // The SVG default is a butt cap, so the round one is written out to match the pen in
        // writeAppIconPng.
        if (shape.stroke)
            out << " stroke=\"" << shape.stroke->name() << "\" stroke-width=\""
                << number(shape.strokeWidth) << "\" stroke-linecap=\"round\"";
        out << "/>\n";
    }
    out << "</svg>\n";
    // The stream buffers its text. Without this flush a failed write could still be pending when
    // the file's error is read.
    out.flush();
    return file.error() == QFileDevice::NoError;
}

bool writeAppIconPng(const QString &path, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Size 64 gives a factor of 0.25, so a beam 18 units wide becomes 4.5 pixels wide.
        p.scale(qreal(size) / Grid, qreal(size) / Grid);
        for (const Shape &shape : appIconShapes()) {
            p.setBrush(shape.fill ? QBrush(*shape.fill) : QBrush(Qt::NoBrush));
            p.setPen(shape.stroke ? QPen(*shape.stroke, shape.strokeWidth, Qt::SolidLine,
                                         Qt::RoundCap, Qt::RoundJoin)
                                  : QPen(Qt::NoPen));
            p.drawPath(shape.path);
        }
    }
    return prepare(path) && image.save(path, "PNG");
}
