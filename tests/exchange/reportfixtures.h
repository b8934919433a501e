#pragma once

#include "exchange/report/readingsreport.h"
#include "exchange/report/reportinfodialog.h"
#include "measure/windowreadings.h"

#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace reportfixtures {

// A standard of 86.2 GU and five samples against it with the default tolerance of 0.2 GU:
// 86.4 and 86.0 pass on the bounds, 86.5 and 85.9 fail just outside, 86.2 passes.
inline WindowReadings knownReadings()
{
    WindowReadings readings;
    readings.setInstrument({QStringLiteral("GM-60"), QStringLiteral("A1B2C3"),
                            QStringLiteral("60°"), QStringLiteral("Gs")});
    readings.noteStandardisation({true, QDateTime(QDate(2024, 5, 17), QTime(8, 55, 0))});
    const auto file = [&readings](MeasuringMode mode, const char *dt, uchar tempture,
                                  ushort gloss) {
        readings.file({QString::fromLatin1(dt), QStringLiteral("60°"), tempture, gloss}, mode, 2);
    };
    file(MeasuringMode::Standard, "2024/05/17 09:03:07", 23, 862);
    file(MeasuringMode::Sample, "2024/05/17 09:04:10", 24, 864);
    file(MeasuringMode::Sample, "2024/05/17 09:04:31", 24, 860);
    file(MeasuringMode::Sample, "2024/05/17 09:05:02", 25, 865);
    file(MeasuringMode::Sample, "2024/05/17 09:05:40", 26, 859);
    file(MeasuringMode::Sample, "2024/05/17 09:06:15", 27, 862);
    return readings;
}

// A product of nominal 85.0 GU, −2.0 / +3.0 GU with a warning band of 0.5 GU, three readings a
// specimen spread at most 1.5 GU: a pass spread too far, a warning, a failure and an open one.
inline WindowReadings productReadings()
{
    InspectionPlan plan;
    plan.productId = 12;
    plan.productVersion = 3;
    plan.productName = QStringLiteral("白色面板");
    plan.nominal = 850;
    plan.rule = ToleranceRule{ToleranceKind::Asymmetric, 20, 30, 5};
    plan.readingsPerSpecimen = 3;
    plan.spreadLimit = 15;
    plan.ruleText = QStringLiteral("85.0 GU，−2.0 / +3.0 GU");
    WindowReadings readings;
    readings.setInstrument({QStringLiteral("GM-60"), QStringLiteral("A1B2C3"),
                            QStringLiteral("60°"), QStringLiteral("Gs")});
    readings.setPlan(plan);
    const QList<QPair<const char *, QList<ushort>>> specimens{{"P-0099", {840, 850, 860}},
                                                              {"P-0100", {830, 832, 834}},
                                                              {"P-0101", {820, 821, 822}},
                                                              {"P-0102", {855}}};
    int second = 0;
    for (const auto &[number, gloss] : specimens) {
        for (const ushort value : gloss)
            readings.file({QStringLiteral("2024/05/17 09:10:%1").arg(second++, 2, 10, QChar(u'0')),
                           QStringLiteral("60°"), 24, value},
                          MeasuringMode::Sample, 2, QString::fromLatin1(number));
    }
    return readings;
}

inline ReportInfo knownInfo()
{
    return {QStringLiteral("张伟"), QStringLiteral("白色涂层样板"), QStringLiteral("B-2024-0517"),
            QStringLiteral("ISO 2813"), QStringLiteral("样板表面清洁后测量。")};
}

inline QDateTime knownTime()
{
    return QDateTime(QDate(2024, 5, 17), QTime(10, 12, 0));
}

// Readings of a standard and count - 1 samples, each with its own time.
inline WindowReadings manyReadings(int count)
{
    WindowReadings readings;
    for (int i = 0; i < count; ++i) {
        const QString dt = QStringLiteral("2024/05/17 %1:%2:%3")
                               .arg(i / 3600 % 24, 2, 10, QChar(u'0'))
                               .arg(i / 60 % 60, 2, 10, QChar(u'0'))
                               .arg(i % 60, 2, 10, QChar(u'0'));
        readings.file({dt, QStringLiteral("60°"), uchar(20 + i % 7), ushort(858 + i % 9)},
                      i == 0 ? MeasuringMode::Standard : MeasuringMode::Sample, 2);
    }
    return readings;
}

// The output of a poppler tool on a file, or a null string when it cannot be run.
inline QString poppler(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of every page, as pdftotext lays it out.
inline QStringList pdfPages(const QString &path)
{
    const QString text = poppler(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-layout"), path, QStringLiteral("-")});
    QStringList pages = text.split(QLatin1Char('\f'));
    // pdftotext ends every page with a form feed.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// A line's texts, the blanks between them taken out.
inline QStringList words(const QString &line)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return line.split(blanks, Qt::SkipEmptyParts);
}

// The table rows of a page: lines that start with a row number and a reading's name.
inline QList<QStringList> tableRows(const QString &page)
{
    static const QRegularExpression row(QStringLiteral("^\\s*\\d+\\s+(Std|Sample|Gloss)\\d+"));
    QList<QStringList> rows;
    for (const QString &line : page.split(QLatin1Char('\n'))) {
        if (row.match(line).hasMatch())
            rows.append(words(line));
    }
    return rows;
}

} // namespace reportfixtures
