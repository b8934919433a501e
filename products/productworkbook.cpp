/*
 * Turns products into worksheet rows and rows back into products. Writing goes through fill(), one
 * row per product below the headings. Reading goes through readSheet(), which checks the headings,
 * builds a ProductForm from each row's texts and lets ProductRules::accept() turn it into a
 * product. A row whose name is in the library takes over that product's id and version, so that
 * saving a change makes its next version. The first refused row ends the reading with no products
 * at all.
 */
#include "products/productworkbook.h"

#include "exchange/workbook.h"

#include <QVariant>

namespace {

// In the order of the Column enum, which starts at 1, so the heading at index 0 belongs to column
// 1. readSheet() demands these exact texts: a workbook written before a change here would be
// refused.
const char *const Headings[] = {"名称", "角度 (°)",    "目标",      "标称值 (GU)", "规则", "下侧",
                                "上侧", "警告带 (GU)", "读数/试样", "离散限 (GU)", "备注"};

struct Word
{
    ToleranceKind kind;
    const char *text;
};
// Serves both directions, ruleWord() when writing and ruleOf() when reading, so a written word
// reads back as the same kind.
const Word RuleWords[] = {
    {ToleranceKind::PlusMinus, "± GU"},    {ToleranceKind::Percent, "± %"},
    {ToleranceKind::Asymmetric, "−/+ GU"}, {ToleranceKind::Minimum, "最小值"},
    {ToleranceKind::Maximum, "最大值"},    {ToleranceKind::Range, "范围"},
};
const char MeasuredWord[] = "标样";
const char NominalWord[] = "标称值";

QString ruleWord(ToleranceKind kind)
{
    for (const Word &word : RuleWords) {
        if (word.kind == kind)
            return QString::fromUtf8(word.text);
    }
    return {};
}

std::optional<ToleranceKind> ruleOf(const QString &text)
{
    // Plain spaces are dropped on both sides, so "±GU" and "± GU" name the same rule.
    const QString wanted = QString(text).remove(QLatin1Char(' '));
    for (const Word &word : RuleWords) {
        if (QString::fromUtf8(word.text).remove(QLatin1Char(' ')) == wanted)
            return word.kind;
    }
    return std::nullopt;
}

// A cell as the form would hold it typed: a number in its shortest decimal form.
QString cellText(const QVariant &value)
{
    // Fifteen digits hide binary rounding: 0.1 + 0.2 comes out as 0.3 rather than
    // 0.30000000000000004.
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString().trimmed();
}

// Products hold these figures as whole tenths, so 25 is written as 2.5.
QVariant figure(int tenths)
{
    return tenths / 10.0;
}

} // namespace

QStringList ProductWorkbook::headings()
{
    QStringList texts;
    for (const char *heading : Headings)
        texts << QString::fromUtf8(heading);
    return texts;
}

bool ProductWorkbook::write(const QList<Product> &products, const QString &path, QString *error)
{
    Workbook workbook;
    fill(workbook, products);
    if (workbook.saveAs(path))
        return true;
    *error = workbook.errorString();
    return false;
}

void ProductWorkbook::fill(Workbook &workbook, const QList<Product> &products)
{
    const QStringList titles = headings();
    for (int column = Name; column <= LastColumn; ++column)
        workbook.write(1, column, titles.at(column - 1));
    int row = 2;
    for (const Product &product : products) {
        // Used only for its empty texts: a bound the form leaves empty gets no cell, while the
        // figures written come from the product.
        const ProductForm form = ProductForm::of(product);
        workbook.write(row, Name, product.name);
        workbook.write(row, Angle, product.angle);
        workbook.write(
            row, Target,
            QString::fromUtf8(product.target == TargetKind::Nominal ? NominalWord : MeasuredWord));
        if (product.target == TargetKind::Nominal)
            workbook.write(row, Nominal, figure(product.nominal));
        workbook.write(row, Rule, ruleWord(product.rule.kind));
        if (!form.below.isEmpty())
            workbook.write(row, Below, figure(product.rule.below));
        if (!form.above.isEmpty())
            workbook.write(row, Above, figure(product.rule.above));
        if (product.rule.warning)
            workbook.write(row, Warning, figure(*product.rule.warning));
        workbook.write(row, Readings, product.readingsPerSpecimen);
        if (product.spreadLimit)
            workbook.write(row, Spread, figure(*product.spreadLimit));
        if (!product.notes.isEmpty())
            workbook.write(row, Notes, product.notes);
        ++row;
    }
}

std::optional<QList<Product>> ProductWorkbook::read(const QString &path,
                                                    const QList<Product> &library, QString *error)
{
    Workbook workbook;
    if (!workbook.load(path)) {
        *error = workbook.errorString();
        return std::nullopt;
    }
    return readSheet(workbook, library, error);
}

std::optional<QList<Product>>
ProductWorkbook::readSheet(const Workbook &workbook, const QList<Product> &library, QString *error)
{
    // Another workbook, a table of readings say, is not read as products row by row.
    const QStringList titles = headings();
    for (int column = Name; column <= LastColumn; ++column) {
        if (cellText(workbook.read(1, column)) != titles.at(column - 1)) {
            *error = tr("第 %1 行：%2")
                         .arg(1)
                         .arg(tr("标题须为 %1。").arg(titles.join(QStringLiteral("、"))));
            return std::nullopt;
        }
    }
    QList<Product> found;
    QStringList namesInFile;
    for (int row = 2; row <= workbook.lastRow(); ++row) {
        QStringList cells;
        for (int column = Name; column <= LastColumn; ++column)
            cells << cellText(workbook.read(row, column));
        // A blank row is skipped rather than ending the sheet, and the row numbers in errors still
        // match the sheet.
        if (cells.join(QString()).isEmpty())
            continue;
        const auto refuse = [&](const QString &reason) {
            *error = tr("第 %1 行：%2").arg(row).arg(reason);
            return std::nullopt;
        };
        ProductForm form;
        form.name = cells.at(Name - 1);
        bool ok = false;
        // Takes 60 as a number or "60°" as text; 60.5 does not convert and is refused.
        form.angle = QString(cells.at(Angle - 1)).remove(QChar(u'°')).toInt(&ok);
        if (!ok)
            return refuse(ProductRules::tr("产品的角度须为 20°、60° 或 85°。"));
        const QString target = cells.at(Target - 1);
        if (target == QString::fromUtf8(NominalWord))
            form.target = TargetKind::Nominal;
        else if (target == QString::fromUtf8(MeasuredWord))
            form.target = TargetKind::Measured;
        else
            return refuse(
                tr("目标须为“%1”或“%2”。")
                    .arg(QString::fromUtf8(MeasuredWord), QString::fromUtf8(NominalWord)));
        form.nominal = cells.at(Nominal - 1);
        const std::optional<ToleranceKind> kind = ruleOf(cells.at(Rule - 1));
        if (!kind) {
            QStringList words;
            for (const Word &word : RuleWords)
                words << QString::fromUtf8(word.text);
            return refuse(tr("规则须为 %1 之一。").arg(words.join(QStringLiteral("、"))));
        }
        form.kind = *kind;
        form.below = cells.at(Below - 1);
        form.above = cells.at(Above - 1);
        form.warning = cells.at(Warning - 1);
        form.readingsPerSpecimen = cells.at(Readings - 1).toInt(&ok);
        // A text that is no whole number is passed on as 0, leaving the verdict to
        // ProductRules::accept().
        if (!ok)
            form.readingsPerSpecimen = 0;
        form.spreadLimit = cells.at(Spread - 1);
        // Read without cellText(), so spaces around a note are still there at this point.
        form.notes = workbook.read(row, Notes).toString();

        const auto sameName = [&](const QString &name) {
            return name.trimmed().compare(form.name.trimmed(), Qt::CaseInsensitive) == 0;
        };
        QString refusal;
        std::optional<Product> product = ProductRules::accept(form, namesInFile, &refusal);
        if (!product)
            return refuse(refusal);
        // The names of the rows above go into accept() with each later row. Names in the library
        // do not, since matching one is how a row changes a product.
        namesInFile << product->name;
        const auto existing = std::find_if(library.cbegin(), library.cend(),
                                           [&](const Product &p) { return sameName(p.name); });
        if (existing != library.cend()) {
            // The version is the one the library list held. If that is 2, saving a change makes
            // version 3, provided 2 is still the latest by then. The sheet has no retired column,
            // so that state is carried over.
            product->id = existing->id;
            product->version = existing->version;
            product->retired = existing->retired;
        }
        found << *product;
    }
    return found;
}
