#pragma once

#include "archive/sessionjournal.h"
#include "measure/windowreadings.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

// A window's record driven the way a measurement window drives it, with its journal told of
// every change, from a script of space-separated steps:
//   P862 / S862 / X864   a reading of raw gloss 862 filed in plain, standard or sample mode
//   T3                   the tolerance (tenths) for the sample readings that follow
//   R2                   the user selects standard row 2 as the reference
//   E:S:1:4:86.9         an edited cell: table S or X, row, column, text
//   C                    "新建": the readings are cleared
//   Q3 / N3 / Q0         product 7 chosen, in specimens of 3, judged against the reference
//                        (Q) or a nominal 85.0 GU (N), ±2.0 GU with a warning band of 0.5 GU
//                        and a spread limit of 1.5 GU; Q0 is "无"
//   #P-0099              the sample number the next specimen takes; it counts up after each
//   U                    "撤销上次读数": the open specimen's last reading taken back
struct JournaledWindow
{
    WindowReadings readings;
    SessionJournal *journal = nullptr;
    int tolerance = 2;
    int filed = 0;
    QString sampleNumber;
    // The product's version, for a product edited between checks.
    int productVersion = 1;

    static InspectionPlan testPlan(int perSpecimen, bool nominal, int version)
    {
        InspectionPlan plan;
        plan.productId = 7;
        plan.productVersion = version;
        plan.productName = QStringLiteral("面板 A");
        if (nominal)
            plan.nominal = 850;
        plan.rule.kind = ToleranceKind::PlusMinus;
        plan.rule.below = 20;
        plan.rule.above = 20;
        plan.rule.warning = 5;
        plan.readingsPerSpecimen = perSpecimen;
        plan.spreadLimit = 15;
        plan.ruleText = QStringLiteral("±2.0 GU");
        return plan;
    }

    explicit JournaledWindow(SessionJournal *journal) : journal(journal) {}

    void file(MeasuringMode mode, int gloss, const QString &dt = QString(),
              const QString &angle = QStringLiteral("60°"),
              ReadingSource source = ReadingSource::Instrument)
    {
        IncomingReading incoming;
        incoming.dt = dt.isEmpty() ? QStringLiteral("2024/05/17 09:%1:%2")
                                         .arg(filed / 60 % 60, 2, 10, QLatin1Char('0'))
                                         .arg(filed % 60, 2, 10, QLatin1Char('0'))
                                   : dt;
        incoming.angle = angle;
        incoming.tempture = uchar(20 + filed % 10);
        incoming.gloss = ushort(gloss);
        incoming.source = source;
        ++filed;
        const Filing filing = readings.file(incoming, mode, tolerance, sampleNumber);
        if (journal)
            journal->readingFiled(readings, filing, mode);
        if (filing.completedSpecimen) {
            if (journal)
                journal->specimenCompleted(readings, filing.specimen);
            sampleNumber = nextSampleNumber(sampleNumber);
        }
    }

    void choose(int perSpecimen, bool nominal)
    {
        readings.setPlan(perSpecimen == 0 ? std::nullopt
                                          : std::optional<InspectionPlan>(
                                                testPlan(perSpecimen, nominal, productVersion)));
        if (journal)
            journal->planChanged(readings);
    }

    void removeLast()
    {
        const int row = int(readings.sampleRows().size() - 1);
        if (const std::optional<Reading> removed = readings.removeLastReading(); removed && journal)
            journal->readingRemoved(row, *removed);
    }

    void play(const QString &script)
    {
        for (const QString &step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QChar kind = step.at(0);
            const QString rest = step.mid(1);
            if (kind == QLatin1Char('P'))
                file(MeasuringMode::Plain, rest.toInt());
            else if (kind == QLatin1Char('S'))
                file(MeasuringMode::Standard, rest.toInt());
            else if (kind == QLatin1Char('X'))
                file(MeasuringMode::Sample, rest.toInt());
            else if (kind == QLatin1Char('T'))
                tolerance = rest.toInt();
            else if (kind == QLatin1Char('R'))
                select(rest.toInt());
            else if (kind == QLatin1Char('E'))
                edit(step.split(QLatin1Char(':')));
            else if (kind == QLatin1Char('C'))
                clear();
            else if (kind == QLatin1Char('Q') || kind == QLatin1Char('N'))
                choose(rest.toInt(), kind == QLatin1Char('N'));
            else if (kind == QLatin1Char('#'))
                sampleNumber = rest;
            else if (kind == QLatin1Char('U'))
                removeLast();
            else
                qFatal("unknown script step %s", qPrintable(step));
        }
    }

    void select(int row)
    {
        readings.setReference(row);
        if (journal)
            journal->referenceChanged(row);
    }

    void edit(const QStringList &parts)
    {
        const ReadingTable table =
            parts.at(1) == QLatin1String("S") ? ReadingTable::Standard : ReadingTable::Sample;
        const int row = parts.at(2).toInt();
        const int column = parts.at(3).toInt();
        const QString text = parts.mid(4).join(QLatin1Char(':'));
        readings.editCell(table, row, column, text);
        if (journal)
            journal->cellEdited(table, row, column, text);
    }

    void clear()
    {
        readings.clear();
        if (journal)
            journal->cleared();
    }
};

// Everything a record holds, one line per part, so that two records compare as text and a
// difference shows where it is.
inline QString describeRow(const Reading &row)
{
    QStringList parts;
    for (const ReadingCell &cell : row.cells())
        parts << (cell ? QLatin1Char('"') + *cell + QLatin1Char('"') : QStringLiteral("-"));
    const auto number = [](const std::optional<int> &value) {
        return value ? QString::number(*value) : QStringLiteral("-");
    };
    parts << number(row.gloss()) << number(row.temperature()) << number(row.judgedReference())
          << number(row.judgedTolerance()) << QString::number(int(row.verdict()))
          << QString::number(int(row.source()));
    return parts.join(QLatin1Char(' '));
}

inline QString describeState(const ReadingsState &state)
{
    QStringList lines;
    for (const Reading &row : state.standard)
        lines << QStringLiteral("standard ") + describeRow(row);
    for (const Reading &row : state.sample)
        lines << QStringLiteral("sample ") + describeRow(row);
    lines << QStringLiteral("reference %1 %2").arg(state.referenceRow).arg(state.referenceGloss)
          << QStringLiteral("counters %1 %2 %3")
                 .arg(state.plainCount)
                 .arg(state.standardCount)
                 .arg(state.sampleCount);
    for (const ChartPoint &point : state.chart)
        lines << QStringLiteral("point %1 %2").arg(point.key).arg(point.value);
    if (state.plan) {
        const InspectionPlan &plan = *state.plan;
        lines << QStringLiteral("plan %1 v%2 %3 %4° %5 rule %6 %7 %8 %9 n%10 spread %11 %12")
                     .arg(plan.productId)
                     .arg(plan.productVersion)
                     .arg(plan.productName)
                     .arg(plan.angle)
                     .arg(plan.nominal ? QString::number(*plan.nominal) : QStringLiteral("-"))
                     .arg(int(plan.rule.kind))
                     .arg(plan.rule.below)
                     .arg(plan.rule.above)
                     .arg(plan.rule.warning ? QString::number(*plan.rule.warning)
                                            : QStringLiteral("-"))
                     .arg(plan.readingsPerSpecimen)
                     .arg(plan.spreadLimit ? QString::number(*plan.spreadLimit)
                                           : QStringLiteral("-"))
                     .arg(plan.ruleText);
    }
    for (const Specimen &specimen : state.specimens)
        lines << QStringLiteral("specimen \"%1\" %2+%3")
                     .arg(specimen.sampleNumber)
                     .arg(specimen.firstRow)
                     .arg(specimen.count);
    return lines.join(QLatin1Char('\n'));
}

// A second, independent connection to an archive file, as another program would have.
class ArchiveReader
{
public:
    explicit ArchiveReader(const QString &path)
        : name(QStringLiteral("reader-%1").arg(quintptr(this)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
    }
    ~ArchiveReader()
    {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }

    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }

    // The first column of every row of a query, as text.
    QStringList column(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery query(db());
        query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        QStringList texts;
        if (!query.exec())
            return {QStringLiteral("error: ") + query.lastError().text()};
        while (query.next())
            texts << query.value(0).toString();
        return texts;
    }

    QString value(const QString &sql, const QVariantList &values = {}) const
    {
        const QStringList texts = column(sql, values);
        return texts.isEmpty() ? QString() : texts.first();
    }

private:
    QString name;
};

// The archives this process has open may grow no further: the next page one needs finds the
// disk full, as SQLite reports a full disk. False when no archive is open.
inline bool freezeArchiveSize()
{
    bool frozen = false;
    for (const QString &name : QSqlDatabase::connectionNames()) {
        if (name.startsWith(QLatin1String("velmora-archive-"))) {
            QSqlQuery limit(QSqlDatabase::database(name));
            frozen = limit.exec(QStringLiteral("PRAGMA max_page_count = 1")) || frozen;
        }
    }
    return frozen;
}
