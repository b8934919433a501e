/*
 * Keeps a table row in compact form: a cell is missing, a value that formats back to the same
 * text, or the text itself. takeCell() makes that choice for texts arriving through filed() and
 * fromCells(), helped by the strict parsers at the top, and cell() turns the result back into text
 * through valueText(). Gloss, temperature and verdict are held as numbers even where the text had
 * to be kept. Parsers and formatters must stay mirror images: accepting a spelling that the
 * formatter writes differently would change the text a caller gets back.
 */
#include "measure/reading.h"

#include "common/language.h"
#include "measure/records.h"

#include <QCoreApplication>

namespace {

// The result texts belong to the measurement window's translation context.
const char PassText[] = QT_TRANSLATE_NOOP("MdiChild", "合格");
const char FailText[] = QT_TRANSLATE_NOOP("MdiChild", "不合格");
// Within a product's limits but inside its warning band.
const char WarningText[] = QT_TRANSLATE_NOOP("MdiChild", "警告");

const QString DegreeSign = QStringLiteral("°");

// Nine digits is the limit because 999999999 still fits both uint and int, while ten digits could
// overflow. Empty text, signs, spaces and digits of other scripts give no value.
std::optional<uint> digits(QStringView text)
{
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    uint value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + uint(c.unicode() - u'0');
    }
    return value;
}

// Two digits at a position, with the separator that must follow them.
std::optional<quint8> twoDigits(QStringView text, qsizetype at, QChar separator)
{
    // A pair at the very end needs no separator, which is how the seconds pass. The size test
    // comes first, so that text[at + 2] is read only where it exists.
    if (at + 2 > text.size() || (at + 2 < text.size() && text[at + 2] != separator))
        return std::nullopt;
    const std::optional<uint> value = digits(text.mid(at, 2));
    return value ? std::optional<quint8>(quint8(*value)) : std::nullopt;
}

// Decimal digits as the program writes a number: no sign, no leading zero but for 0 itself.
std::optional<uint> plainNumber(QStringView text)
{
    // "07" is refused because the number would be written back as "7".
    if (text.size() > 1 && text[0] == u'0')
        return std::nullopt;
    return digits(text);
}

// "-12" as the program writes a whole number, without a leading plus or zeros, and not "-0".
std::optional<int> plainSignedNumber(QStringView text)
{
    const bool negative = text.startsWith(u'-');
    const std::optional<uint> magnitude = plainNumber(negative ? text.mid(1) : text);
    if (!magnitude || (negative && *magnitude == 0))
        return std::nullopt;
    return negative ? -int(*magnitude) : int(*magnitude);
}

// Tenths as formatTenths() writes them: a plain whole number, a point and one digit.
std::optional<int> plainTenths(QStringView text)
{
    // In "12.3" the size is 4, so the point must stand at index 2, with one digit after it and at
    // least one character before it.
    const qsizetype point = text.size() - 2;
    if (point < 1 || text[point] != u'.')
        return std::nullopt;
    const std::optional<int> whole = plainSignedNumber(text.left(point));
    const std::optional<uint> tenth = digits(text.mid(point + 1));
    // "-0.5" has the whole part "-0", which plainSignedNumber() refuses, so it is let through here
    // and becomes -5. "-0.0" stays out, since a stored 0 has no sign to write back.
    const bool negativeZero = text.startsWith(u'-') && text.left(point) == u"-0" && tenth != 0u;
    // With the whole part below 100000 the result is at most 99999 * 10 + 9 = 999999; a nine-digit
    // whole part times ten could overflow int.
    if (!tenth || (!whole && !negativeZero) || (whole && qAbs(*whole) >= 100000))
        return std::nullopt;
    const int magnitude = qAbs(whole.value_or(0)) * 10 + int(*tenth);
    // The sign is taken from the text, because for "-0.5" there is no whole number to carry it.
    return text.startsWith(u'-') ? -magnitude : magnitude;
}

const QString &prefixText(NamePrefix prefix)
{
    // Indexed by the enumerator, so the order here must follow the values of NamePrefix. The texts
    // are built once and handed out by reference.
    static const QString texts[] = {QStringLiteral("Gloss"), QStringLiteral("Std"),
                                    QStringLiteral("Sample")};
    return texts[int(prefix)];
}

// More lenient than plainNumber(): "023" gives 23 here. The limit of 255 is what the eight-bit
// field can hold.
std::optional<int> temperatureFromText(QStringView text)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value > 255)
        return std::nullopt;
    return int(value);
}

} // namespace

QString InstrumentTime::text() const
{
    // "%d/%02d/%02d %02d:%02d:%02d", written straight into its characters: every time cell
    // a table draws or a document holds is made here.
    QChar buffer[20];
    // Twenty characters suffice: a 16-bit year has at most five digits, and five fields of a
    // separator and two digits take fifteen.
    QChar *at = buffer;
    QChar yearDigits[5];
    int yearLength = 0;
    // The year 2024 is collected from its end as 4, 2, 0, 2 and copied out in reverse below. The
    // test of yearLength gives the year 0 its single digit.
    for (uint rest = year; rest > 0 || yearLength == 0; rest /= 10)
        yearDigits[yearLength++] = QChar(char16_t(u'0' + rest % 10));
    while (yearLength > 0)
        *at++ = yearDigits[--yearLength];
    const quint8 fields[] = {month, day, hour, minute, second};
    const char16_t separators[] = {u'/', u'/', u' ', u':', u':'};
    for (int i = 0; i < 5; ++i) {
        *at++ = QChar(separators[i]);
        *at++ = QChar(char16_t(u'0' + fields[i] / 10));
        *at++ = QChar(char16_t(u'0' + fields[i] % 10));
    }
    return QString(buffer, at - buffer);
}

std::optional<InstrumentTime> InstrumentTime::fromText(QStringView text)
{
    const qsizetype slash = text.indexOf(u'/');
    // The year is written without leading zeros, the rest as "MM/DD hh:mm:ss".
    if (slash < 1 || text.size() - slash != 15)
        return std::nullopt;
    const std::optional<uint> year = plainNumber(text.left(slash));
    // In "2024/05/17 09:03:07" the slash is at 4, so the fields start at 5, 8, 11, 14 and 17. The
    // length check above guarantees that all of them lie inside the text.
    const qsizetype at = slash + 1;
    const std::optional<quint8> month = twoDigits(text, at, u'/');
    const std::optional<quint8> day = twoDigits(text, at + 3, u' ');
    const std::optional<quint8> hour = twoDigits(text, at + 6, u':');
    const std::optional<quint8> minute = twoDigits(text, at + 9, u':');
    const std::optional<quint8> second = twoDigits(text, at + 12, QChar());
    // The year must fit 16 bits. The other fields may be any two digits: a month 00 is kept and
    // written back as it came, with no check against the calendar.
    if (!year || *year > 0xFFFF || !month || !day || !hour || !minute || !second)
        return std::nullopt;
    return InstrumentTime{quint16(*year), *month, *day, *hour, *minute, *second};
}

Reading::Reading()
    : verdictCode(0), sourceCode(0), prefix(0), hasGloss(0), hasTemperature(0), judged(0),
      hasTime(0), hasAngle(0), hasNumber(0)
{
    // A new reading has no cells until they are set, so one that is never judged shows no result.
    for (int column = 0; column < SampleColumnCount; ++column)
        setState(column, CellState::Missing);
}

Reading Reading::filed(NamePrefix namePrefix, quint32 counter, const QString &timeText,
                       const QString &angleText, int temperature, int gloss, ReadingSource source)
{
    Reading reading;
    reading.prefix = quint8(namePrefix);
    reading.number = counter;
    reading.hasNumber = 1;
    reading.setState(NameColumn, CellState::Value);
    // Time and angle arrive as text and may be in a form the parsers don't know; takeCell() then
    // keeps them as written.
    reading.takeCell(TimeColumn, QStringView(timeText));
    reading.takeCell(AngleColumn, QStringView(angleText));
    // Narrowed to eight bits without a check, so callers must pass 0 to 255.
    reading.tempture = quint8(temperature);
    reading.hasTemperature = 1;
    reading.setState(TemperatureColumn, CellState::Value);
    reading.glossTenths = gloss;
    reading.hasGloss = 1;
    reading.setState(GlossColumn, CellState::Value);
    reading.sourceCode = quint8(source);
    return reading;
}

Reading Reading::fromCells(const ReadingCells &cells, ReadingSource source)
{
    ReadingCellViews views;
    for (int column = 0; column < SampleColumnCount; ++column) {
        // Bound by reference so that the view points into the caller's text, which outlives the
        // call; a view of a local copy would dangle.
        if (const ReadingCell &cell = cells[size_t(column)])
            views[size_t(column)] = QStringView(*cell);
    }
    return fromCells(views, source);
}

Reading Reading::fromCells(const ReadingCellViews &cells, ReadingSource source)
{
    Reading reading;
    reading.sourceCode = quint8(source);
    // This restores the verdict but not what it was judged against. judgedReference() and
    // judgedTolerance() stay empty until judge() or keepJudgement() supplies both.
    for (int column = 0; column < SampleColumnCount; ++column)
        reading.takeCell(column, cells[size_t(column)]);
    return reading;
}

// Takes a cell's value where its text is exactly what the value formats to, and keeps the text
// otherwise; the gloss, temperature and verdict are read from the text either way. A document
// of a million rows passes through here, so the texts the program writes are recognised
// without building a text to compare them with.
void Reading::takeCell(int column, std::optional<QStringView> cell)
{
    if (!cell) {
        setState(column, CellState::Missing);
        return;
    }
    const QStringView text = *cell;
    switch (column) {
    case NameColumn:
        for (const NamePrefix candidate :
             {NamePrefix::Gloss, NamePrefix::Std, NamePrefix::Sample}) {
            const QString &head = prefixText(candidate);
            if (!text.startsWith(head))
                continue;
            // Padded with zeros to four digits, and no further.
            const QStringView counterText = text.mid(head.size());
            const std::optional<uint> counter = digits(counterText);
            // "Std0012" gives 12 and "Std12345" gives 12345, while "Std12" and "Std00012" stay
            // text because the padded name would differ from them.
            if (counter && (counterText.size() == 4 ||
                            (counterText.size() > 4 && counterText[0] != u'0'))) {
                prefix = quint8(candidate);
                number = *counter;
                hasNumber = 1;
                setState(column, CellState::Value);
                return;
            }
        }
        break;
    case TimeColumn:
        if (const std::optional<InstrumentTime> parsed = InstrumentTime::fromText(text)) {
            time = *parsed;
            hasTime = 1;
            setState(column, CellState::Value);
            return;
        }
        break;
    case AngleColumn:
        if (text.endsWith(DegreeSign)) {
            const std::optional<int> degrees = plainSignedNumber(text.chopped(1));
            // The angle is kept in one signed byte, so 128 and above remain text.
            if (degrees && *degrees >= -128 && *degrees <= 127) {
                // The signed value is stored in an unsigned field: -20 is held as 236, and
                // valueText() casts it back to -20.
                angle = quint8(qint8(*degrees));
                hasAngle = 1;
                setState(column, CellState::Value);
                return;
            }
        }
        break;
    case TemperatureColumn: {
        const std::optional<uint> plain = plainNumber(text);
        // The lenient reading is tried only where the strict one fails. "023" thus yields the
        // temperature 23 but keeps its text, and "300" yields no temperature at all.
        const std::optional<int> value =
            plain && *plain <= 255 ? std::optional<int>(int(*plain)) : temperatureFromText(text);
        hasTemperature = value.has_value();
        tempture = quint8(value.value_or(0));
        if (plain && value) {
            setState(column, CellState::Value);
            return;
        }
        break;
    }
    case GlossColumn: {
        const std::optional<int> plain = plainTenths(text);
        // A spelling that plainTenths() turns down may still be readable by glossFromText(). The
        // gloss is then usable as a number while the cell keeps what was written.
        const std::optional<int> value = plain ? plain : glossFromText(text.toString());
        hasGloss = value.has_value();
        glossTenths = value.value_or(0);
        if (plain) {
            setState(column, CellState::Value);
            return;
        }
        break;
    }
    case ResultColumn: {
        const QString passed = verdictText(Verdict::Pass);
        const QString failed = verdictText(Verdict::Fail);
        const QString warned = verdictText(Verdict::Warning);
        // The three texts of the current language are compared first, and other texts go to the
        // slower search through all languages. A verdict found that way still counts, but its cell
        // stays in the language it was written in.
        const Verdict read = text == passed   ? Verdict::Pass
                             : text == failed ? Verdict::Fail
                             : text == warned ? Verdict::Warning
                                              : verdictFromText(text.toString());
        verdictCode = quint8(read);
        if (text == passed || text == failed || text == warned) {
            setState(column, CellState::Value);
            return;
        }
        break;
    }
    }
    // Reached by breaking out of the switch, when no value form matched.
    setText(column, text.toString());
}

void Reading::setState(int column, CellState cellState)
{
    const int shift = 2 * column;
    // Two bits hold the state of a column: column 2 uses bits 4 and 5, which are cleared before
    // the new state goes in. Sixteen bits have room for eight columns.
    cellStates = quint16((cellStates & ~(3 << shift)) | (int(cellState) << shift));
}

void Reading::setText(int column, const QString &text)
{
    // Made at the first text only, so a reading whose cells all fit their value form carries no
    // text storage.
    if (!texts)
        texts = new Texts;
    texts->cells[size_t(column)] = text;
    setState(column, CellState::Text);
}

QString Reading::valueText(int column) const
{
    // Meaningful only for a cell in the Value state, which cell() checks first; otherwise it would
    // format a field that was never set.
    switch (column) {
    case NameColumn:
        return rowName(prefixText(NamePrefix(prefix)), number);
    case TimeColumn:
        return time.text();
    case AngleColumn:
        return QString::number(qint8(angle)) + DegreeSign;
    case TemperatureColumn:
        return QString::number(tempture);
    case GlossColumn:
        return formatTenths(glossTenths);
    case ResultColumn:
        // Translated at each call, so a result held as a value follows the language of the
        // program.
        return verdictText(verdict());
    }
    return QString();
}

ReadingCell Reading::cell(int column) const
{
    switch (state(column)) {
    case CellState::Value:
        return valueText(column);
    case CellState::Text:
        // The Text state is set in setText() after the storage exists, so the pointer needs no
        // test here.
        return texts->cells[size_t(column)];
    case CellState::Missing:
        break;
    }
    return std::nullopt;
}

ReadingCells Reading::cells() const
{
    ReadingCells all;
    for (int column = 0; column < SampleColumnCount; ++column)
        all[size_t(column)] = cell(column);
    return all;
}

std::optional<int> Reading::gloss() const
{
    return hasGloss ? std::optional<int>(glossTenths) : std::nullopt;
}

std::optional<int> Reading::temperature() const
{
    return hasTemperature ? std::optional<int>(tempture) : std::nullopt;
}

std::optional<quint32> Reading::nameNumber() const
{
    // Editing the name leaves hasNumber set, so the state is checked as well: a name typed by hand
    // gives no number, though the old counter is still stored.
    return hasNumber && state(NameColumn) == CellState::Value ? std::optional<quint32>(number)
                                                              : std::nullopt;
}

std::optional<int> Reading::judgedReference() const
{
    return judged ? std::optional<int>(reference) : std::nullopt;
}

std::optional<int> Reading::judgedTolerance() const
{
    return judged ? std::optional<int>(tolerance) : std::nullopt;
}

// The tolerance is narrowed to eight bits. With Verdict::None the result cell becomes missing, yet
// the reference and tolerance are still recorded as judged.
void Reading::judge(Verdict result, int judgedAgainst, int judgedWithin)
{
    verdictCode = quint8(result);
    reference = judgedAgainst;
    tolerance = quint8(judgedWithin);
    judged = 1;
    setState(ResultColumn, result == Verdict::None ? CellState::Missing : CellState::Value);
}


// Adds the reference and tolerance to a reading whose verdict is already there, as after
// fromCells(), and leaves verdict and result cell untouched.
void Reading::keepJudgement(int judgedAgainst, int judgedWithin)
{
    reference = judgedAgainst;
    tolerance = quint8(judgedWithin);
    judged = 1;
}

void Reading::edit(int column, const QString &text)
{
    if (column < 0 || column >= SampleColumnCount)
        return;
    // Typed text is kept as text even where it has the value form, and the number behind it is
    // read again below. Unreadable gloss or temperature text leaves the reading without that
    // number instead of with the old one.
    setText(column, text);
    if (column == GlossColumn) {
        const std::optional<int> value = glossFromText(text);
        hasGloss = value.has_value();
        glossTenths = value.value_or(0);
    } else if (column == TemperatureColumn) {
        const std::optional<int> value = temperatureFromText(text);
        hasTemperature = value.has_value();
        tempture = quint8(value.value_or(0));
    } else if (column == ResultColumn) {
        // The verdict follows the typed text, but the reference and tolerance of the earlier
        // judgement remain.
        verdictCode = quint8(verdictFromText(text));
    }
}

Reading Reading::referenceCopy() const
{
    // Works on a copy, so the row the reference was taken from keeps its own result.
    Reading copy = *this;
    copy.verdictCode = quint8(Verdict::None);
    copy.setState(ResultColumn, CellState::Missing);
    return copy;
}

QString verdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Pass:
        return QCoreApplication::translate("MdiChild", PassText);
    case Verdict::Fail:
        return QCoreApplication::translate("MdiChild", FailText);
    case Verdict::Warning:
        return QCoreApplication::translate("MdiChild", WarningText);
    case Verdict::None:
        break;
    }
    return QString();
}

Verdict verdictFromText(const QString &text)
{
    // A document may have been written under another language of the program.
    if (text == verdictText(Verdict::Pass) ||
        uilanguage::textInEveryLanguage("MdiChild", PassText).contains(text))
        return Verdict::Pass;
    if (text == verdictText(Verdict::Fail) ||
        uilanguage::textInEveryLanguage("MdiChild", FailText).contains(text))
        return Verdict::Fail;
    if (text == verdictText(Verdict::Warning) ||
        uilanguage::textInEveryLanguage("MdiChild", WarningText).contains(text))
        return Verdict::Warning;
    // Unknown text counts as no verdict; takeCell() and edit() still keep it in the cell.
    return Verdict::None;
}
