// Draws the program's icon resources and its application icon, so that no icon file is copied
// from a theme.
#include "tools/icons/appicon.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

namespace {

// Width and height of each image in pixels. The drawing functions use coordinates on this 64 by 64
// square directly, so a change here crops or pads the icons instead of scaling them.
constexpr int Size = 64;
const QColor Ink(0x3a, 0x4a, 0x5a);
const QColor Paper(0xf4, 0xf6, 0xf8);
const QColor Accent(0x46, 0x86, 0xb6);

// A line is centred on its coordinates, so the default width of 4 reaches 2 pixels beyond them on
// each side.
QPen inkPen(qreal width = 4)
{
    return QPen(Ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Shared base of drawNew and drawExport. It leaves the ink pen and the paper brush set on the
// painter, so callers set their own pen for what they add.
void drawPage(QPainter &p)
{
    QPainterPath page;
    page.moveTo(14, 6);
    page.lineTo(40, 6);
    page.lineTo(52, 18);
    page.lineTo(52, 58);
    page.lineTo(14, 58);
    page.closeSubpath();
    p.setPen(inkPen());
    p.setBrush(Paper);
    p.drawPath(page);
    // The fold joins both ends of the cut corner, (40, 6) and (52, 18). A polyline isn't filled,
    // whatever brush is set.
    p.drawPolyline(QPolygonF({QPointF(40, 6), QPointF(40, 18), QPointF(52, 18)}));
}

void drawNew(QPainter &p)
{
    drawPage(p);
    p.setPen(QPen(Accent, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(33, 28), QPointF(33, 48));
    p.drawLine(QPointF(23, 38), QPointF(43, 38));
}

void drawOpen(QPainter &p)
{
    p.setPen(inkPen());
    p.setBrush(QColor(0xe8, 0xc5, 0x6a));
    QPainterPath back;
    back.moveTo(6, 14);
    back.lineTo(24, 14);
    back.lineTo(29, 20);
    back.lineTo(54, 20);
    back.lineTo(54, 52);
    back.lineTo(6, 52);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(0xf5, 0xd9, 0x8c));
    // The front shares the lower corners (6, 52) and (54, 52) with the back but leans right to x =
    // 60. It is drawn second to cover the lower part of the back.
    p.drawPolygon(QPolygonF({QPointF(6, 52), QPointF(14, 28), QPointF(60, 28), QPointF(54, 52)}));
}

void drawSave(QPainter &p)
{
    p.setPen(inkPen());
    p.setBrush(Accent);
    p.drawRoundedRect(QRectF(8, 8, 48, 48), 4, 4);
    // The ink pen outlines all the shapes here and only the brush changes. The small dark
    // rectangle comes last because it lies inside the upper pale one.
    p.setBrush(Paper);
    p.drawRect(QRectF(18, 8, 28, 16));
    p.drawRect(QRectF(16, 36, 32, 20));
    p.setBrush(Ink);
    p.drawRect(QRectF(36, 11, 6, 10));
}

void drawExport(QPainter &p)
{
    drawPage(p);
    p.setPen(QPen(Accent, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The shaft starts on the page and ends at x = 58, past the page's right edge at 52.
    p.drawLine(QPointF(22, 40), QPointF(58, 40));
    p.drawPolyline(QPolygonF({QPointF(48, 30), QPointF(58, 40), QPointF(48, 50)}));
}

void drawPowerOff(QPainter &p)
{
    QPen pen(QColor(0xc0, 0x39, 0x2b), 6, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // An open ring under a vertical bar: the usual power symbol.
    p.drawArc(QRectF(12, 14, 40, 40), 120 * 16, -240 * 16);
    p.drawLine(QPointF(32, 8), QPointF(32, 32));
}

void drawRefresh(QPainter &p)
{
    QPen pen(Accent, 6, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, anticlockwise from three o'clock. The arc starts at
    // 60° near (42, 15), where the arrowhead goes, and sweeps 270° to 330°, leaving a quarter
    // open.
    p.drawArc(QRectF(12, 12, 40, 40), 60 * 16, 270 * 16);
    // With the 6-pixel pen still set, the arrowhead would grow by 3 pixels on each side.
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    p.drawPolygon(QPolygonF({QPointF(36, 4), QPointF(50, 14), QPointF(34, 22)}));
}

bool write(const QString &path, const std::function<void(QPainter &)> &draw)
{
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is saved.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR APP_ID [SIZE...]\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString appId = QString::fromLocal8Bit(argv[2]);
    // The chain stops at the first failure, and ok then skips the application icon too, so a run
    // prints at most one error.
    bool ok = write(out + "/new.png", drawNew) && write(out + "/open.png", drawOpen) &&
              write(out + "/save.png", drawSave) && write(out + "/icons/new.png", drawNew) &&
              write(out + "/icons/open.png", drawOpen) &&
              write(out + "/icons/export.png", drawExport) &&
              write(out + "/icons/poweroff.png", drawPowerOff) &&
              write(out + "/icons/refresh.png", drawRefresh);

    // The application icon in the layout of the hicolor icon theme.
    const QString svg = out + "/hicolor/scalable/apps/" + appId + ".svg";
    if (ok && !writeAppIconSvg(svg)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(svg));
        ok = false;
    }
    for (int i = 3; ok && i < argc; ++i) {
        const int size = QString::fromLocal8Bit(argv[i]).toInt();
        const QString png =
            QStringLiteral("%1/hicolor/%2x%2/apps/%3.png").arg(out).arg(size).arg(appId);
        // toInt gives 0 for text that isn't a number, so such an argument is refused here together
        // with zero and negative sizes. A size of 48 goes to hicolor/48x48/apps.
        if (size <= 0 || !writeAppIconPng(png, size)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(png));
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
