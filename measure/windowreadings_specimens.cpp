/*
 * Judges a window's sample readings by a product's plan and keeps its specimens in step with the
 * sample table. A filed reading joins the open specimen or starts a new one; once the specimen is
 * full, its result enters the specimen figures. Specimens point into the sample table by row, so
 * the table, the specimens and the figures have to change together.
 */
#include "measure/windowreadings.h"

#include "measure/records.h"

#include <QCoreApplication>

namespace {

// The geometry an angle cell names: "60°" or "60".
std::optional<int> angleOf(const QString &text)
{
    // At most three digits are read, and nothing but a degree sign may follow: "60°" and "60" give
    // 60, while "60 °", "1234" and an empty cell give none.
    qsizetype end = 0;
    while (end < text.size() && end < 3 && text.at(end) >= u'0' && text.at(end) <= u'9')
        ++end;
    if (end == 0 || (end < text.size() && text.mid(end) != QStringLiteral("°")))
        return std::nullopt;
    return text.left(end).toInt();
}

// Row 0 of a sample table judged against a nominal target: the target where a reference copy
// would stand, so that the table, its documents and its report show what the samples met.
Reading nominalRow(const InspectionPlan &plan)
{
    ReadingCells cells;
    cells[NameColumn] = QCoreApplication::translate("MdiChild", "标称值");
    cells[TimeColumn] = QString();
    cells[AngleColumn] = QString::number(plan.angle) + QStringLiteral("°");
    cells[TemperatureColumn] = QString();
    cells[GlossColumn] = formatTenths(plan.nominal.value_or(0));
    return Reading::fromCells(cells, ReadingSource::Instrument);
}

} // namespace

bool WindowReadings::isAtAngle(const QString &angle, int degrees)
{
    return angleOf(angle) == degrees;
}

void WindowReadings::setPlan(const std::optional<InspectionPlan> &plan)
{
    // Row 0 is rebuilt from the plan, so the plan has to be in place before the restart.
    current.plan = plan;
    restartSampleTable();
}

int WindowReadings::target() const
{
    return current.plan && current.plan->nominal ? *current.plan->nominal : current.referenceGloss;
}

bool WindowReadings::hasOpenSpecimen() const
{
    return current.plan && !current.specimens.isEmpty() &&
           current.specimens.constLast().count < current.plan->readingsPerSpecimen;
}

SpecimenResult WindowReadings::specimenResult(int index) const
{
    if (!current.plan || index < 0 || index >= current.specimens.size())
        return {};
    return ::specimenResult(current.specimens.at(index), current.sample, *current.plan, target());
}

Filing WindowReadings::fileSpecimenReading(Reading row, const QString &sampleNumber)
{
    const int perSpecimen = current.plan->readingsPerSpecimen;
    // Needs a plan to be set. The specimen's first row is the table size before the append: with a
    // target in row 0, the first specimen starts at row 1.
    if (current.specimens.isEmpty() || current.specimens.constLast().count >= perSpecimen)
        current.specimens.append(Specimen{sampleNumber, int(current.sample.size()), 0});
    Specimen &open = current.specimens.last();
    ++open.count;
    Filing filing;
    filing.outcome = Filing::Sample;
    filing.row = int(current.sample.size());
    filing.specimen = int(current.specimens.size() - 1);
    filing.completedSpecimen = open.count >= perSpecimen;
    // A reading of a larger specimen has no verdict of its own: the specimen's mean has.
    row.judge(Verdict::None, target(), 0);
    if (const std::optional<int> gloss = row.gloss())
        sampleFigures.add(*gloss);
    current.sample.append(row);
    if (filing.completedSpecimen) {
        // The verdict is worked out from the table, so the row must be appended before it can be
        // judged.
        if (perSpecimen == 1)
            current.sample.last().judge(specimenResult(filing.specimen).verdict, target(), 0);
        countSpecimen(filing.specimen);
    }
    return filing;
}

std::optional<Reading> WindowReadings::removeLastReading()
{
    if (!hasOpenSpecimen())
        return std::nullopt;
    Specimen &open = current.specimens.last();
    // A specimen left without readings goes too, so the next reading opens a new one with its own
    // sample number.
    if (--open.count == 0)
        current.specimens.removeLast();
    const Reading removed = current.sample.takeLast();
    // The next reading takes the name again, as the counter counts the rows the table holds.
    --current.sampleCount;
    recountSample();
    return removed;
}

void WindowReadings::restartSampleTable()
{
    current.sample.clear();
    current.sampleCount = 0;
    current.specimens.clear();
    sampleFigures.clear();
    specimenFigures.clear();
    spreadExceeded = 0;
    // A nominal target goes before a reference copy; with neither, the table stays empty.
    if (current.plan && current.plan->nominal)
        current.sample.append(nominalRow(*current.plan));
    else if (current.referenceRow >= 0 && current.referenceRow < current.standard.size())
        current.sample.append(current.standard.at(current.referenceRow).referenceCopy());
}

void WindowReadings::countSpecimen(int index)
{
    const SpecimenResult result = specimenResult(index);
    if (!result.complete)
        return;
    if (result.mean)
        specimenFigures.add(*result.mean);
    specimenFigures.addVerdict(result.verdict);
    if (result.spreadExceeded)
        ++spreadExceeded;
}

bool WindowReadings::samplePassed(int row) const
{
    if (!current.plan)
        return current.sample.at(row).verdict() == Verdict::Pass;
    const int specimen = specimenOfRow(current.specimens, row);
    // A row in no specimen passes, as does one whose specimen has any verdict but a fail.
    return specimen < 0 || specimenResult(specimen).verdict != Verdict::Fail;
}

JudgementMarks WindowReadings::judgementMarks(int tolerance) const
{
    JudgementMarks marks;
    // Asks for the reference row, not the gloss, since the gloss outlives a cleared row and would
    // still draw a line.
    const bool targeted = current.referenceRow >= 0 || (current.plan && current.plan->nominal);
    if (!current.plan) {
        if (targeted) {
            // With a reference of 850 and a tolerance of 20, the line is at 85.0 and the band runs
            // from 83.0 to 87.0.
            marks.line = current.referenceGloss / 10.0;
            marks.lower = (current.referenceGloss - tolerance) / 10.0;
            marks.upper = (current.referenceGloss + tolerance) / 10.0;
        }
        return marks;
    }
    const ToleranceRule &rule = current.plan->rule;
    // Limits of their own stand without a target; relative ones wait for it.
    if (rule.isRelative() && !targeted)
        return marks;
    const RuleLimits limits = rule.limits(target());
    if (rule.isRelative()) {
        marks.line = target() / 10.0;
        marks.lineKind = current.plan->nominal ? JudgementMarks::Nominal : JudgementMarks::Reference;
    } else if (!limits.upper) {
        marks.line = *limits.lower / 10.0;
        marks.lineKind = JudgementMarks::LowerLimit;
        return marks;
    } else if (!limits.lower) {
        marks.line = *limits.upper / 10.0;
        marks.lineKind = JudgementMarks::UpperLimit;
        return marks;
    }
    // Both limits are needed here. A fixed rule with two limits, say 800 and 900, gets a band from
    // 80.0 to 90.0 and no line.
    marks.lower = *limits.lower / 10.0;
    marks.upper = *limits.upper / 10.0;
    return marks;
}
