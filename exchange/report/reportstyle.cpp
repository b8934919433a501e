/*
 * Turns fixed point sizes and millimetres into one device's pixels: the constructor takes the dots
 * per millimetre from the vertical resolution, and the measures from that. The page layout, the
 * chart size and the font family are static and need no such device; the family is looked up once
 * and then kept.
 */
#include "exchange/report/reportstyle.h"

#include "common/logcategories.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPaintDevice>

namespace {

// In order of preference: the first one installed is used.
const char *const PreferredFamilies[] = {"WenQuanYi Zen Hei", "WenQuanYi Micro Hei",
                                         "Noto Sans CJK SC", "Microsoft YaHei", "SimSun"};

QFont reportFont(qreal points, bool bold = false)
{
    QFont font(ReportStyle::fontFamily());
    font.setPointSizeF(points);
    font.setBold(bold);
    // Kerning moves glyphs by fractions the fast path for table cells does not apply; without
    // it both paths set text alike.
    font.setKerning(false);
    return font;
}

} // namespace

ReportStyle::ReportStyle(const QPaintDevice *device)
    : device(device), page(0, 0, device->width(), device->height()),
      titleFont(reportFont(18, true)), headingFont(reportFont(11, true)),
      labelFont(reportFont(9.5, true)), textFont(reportFont(9.5)),
      tableHeaderFont(reportFont(9, true)), tableFont(reportFont(9)), footerFont(reportFont(8)),
      dotsPerMm(device->logicalDpiY() / 25.4)
{
    // mm reads dotsPerMm, the last member to be initialised, so these measures wait for the
    // constructor's body.
    body = page.adjusted(0, 0, 0, -mm(8));
    cellPadding = mm(0.7);
    sectionGap = mm(4);
    chartHeight = mm(chartSizeMm().height());
    signatureRowHeight = mm(14);
}

QPageLayout ReportStyle::pageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 15, 15, 12),
                       QPageLayout::Millimeter);
}

QSizeF ReportStyle::chartSizeMm()
{
    // A4 is 210 mm wide; less the side margins of 20 and 15 mm, the chart gets 175 mm.
    return QSizeF(pageLayout().paintRect(QPageLayout::Millimeter).width(), 80);
}

QString ReportStyle::fontFamily()
{
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char *name : PreferredFamilies) {
            if (installed.contains(QLatin1String(name)))
                return QString::fromLatin1(name);
        }
        qCWarning(lcReport, "no CJK font is installed; Chinese may be missing from reports");
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

qreal ReportStyle::lineHeight(const QFont &font) const
{
    return QFontMetricsF(font, device).lineSpacing();
}
