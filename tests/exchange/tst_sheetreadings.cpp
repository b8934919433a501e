/*
 * Checks the export and import of gloss readings through real .xlsx files in one temporary
 * directory. Export tests feed generated or listed rows to exportWorkbook, then open the package's
 * XML parts directly to look at sheet names and cells. Import tests go the other way: sheets
 * written in a small shorthand are zipped into a package and passed to importWorkbookReadings,
 * whose result is flattened into Expected values for comparison. A slot with a _data partner runs
 * once for each row of that table. Two slots exchange files with openpyxl, so agreement does not
 * rest on this program's own reader and writer alone.
 */
#include "exchange/sheetexport.h"
#include "exchange/sheetrecords.h"
#include "exchange/workbookreader.h"
#include "workbookfixtures.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <functional>
#include <optional>

using namespace fixtures;

namespace {

using Rows = QList<QStringList>;

// Six headings, one more than the five the import requires. Export and round-trip tests use this
// list, so they also show that the extra 结果 column does not disturb the import.
const QStringList ReadingHeader{"名称", "测量时间", "测量角度", "温度", "光泽度", "结果"};

// Rows made up as the export asks for them, none held.
class MadeRows : public WorkbookRowSource
{
public:
    using Cells = std::function<QStringList(qsizetype row)>;

    // The parameters share the members' names; in the initialiser list the outer name is the
    // member and the inner one the parameter.
    MadeRows(qsizetype count, Cells cells) : count(count), cells(std::move(cells)) {}

    qsizetype rowCount() const override { return count; }
    void row(qsizetype index, SheetRowWriter &writer) const override
    {
        // The function runs again on every request, so it must give the same cells for the same
        // index. Every cell goes out as text, even temperature and gloss.
        for (const QString &text : cells(index))
            writer.text(text);
    }

private:
    const qsizetype count;
    const Cells cells;
};

// The lambda holds its own copy of the list, so the source stays valid after the caller's list is
// gone.
MadeRows listed(const Rows &rows)
{
    return MadeRows(rows.size(), [rows](qsizetype row) { return rows.at(row); });
}

// A reading as the export writes it: name, date-time, angle, temperature, gloss, result.
QStringList reading(qsizetype row)
{
    // The values follow from the row alone, so a test can call this again for what it expects. Row
    // 1 gives Sample0001, 09:00:01, 20°, 21 and (800 + 37) / 10 = 83.7. Gloss stays between 80.0
    // and 94.9 and temperature between 20 and 29, well inside the import's ranges. The time
    // repeats after 3600 rows.
    return {QStringLiteral("Sample%1").arg(row, 4, 10, QChar(u'0')),
            QStringLiteral("2024/05/17 09:%1:%2")
                .arg(row / 60 % 60, 2, 10, QChar(u'0'))
                .arg(row % 60, 2, 10, QChar(u'0')),
            row % 2 ? QStringLiteral("20°") : QStringLiteral("60°"),
            QString::number(20 + row % 10),
            QString::number((800 + row * 37 % 150) / 10.0, 'f', 1),
            QStringLiteral("合格")};
}

// A package that does not open and a part that is not there both give an empty array. The
// sheet-edge test relies on this when no second sheet is expected.
QByteArray partOf(const QString &path, const QString &name)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(name))
        return {};
    // The entry reads whichever file the archive has made current, so setCurrentFile must come
    // first. It is declared after the archive and so is destroyed before it.
    QuaZipFile entry(&zip);
    return entry.open(QIODevice::ReadOnly) ? entry.readAll() : QByteArray();
}

QStringList sheetNames(const QString &path)
{
    QXmlStreamReader xml(partOf(path, "xl/workbook.xml"));
    QStringList names;
    while (!xml.atEnd()) {
        // The comparison is with the whole element name, so the enclosing sheets element does not
        // match. Names are collected in document order, which is the order the tests compare.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"sheet")
            names << xml.attributes().value("name").toString();
    }
    return names;
}

// The texts of a small sheet part, row by row.
Rows sheetTexts(const QByteArray &sheet)
{
    QXmlStreamReader xml(sheet);
    Rows rows;
    while (!xml.atEnd()) {
        xml.readNext();
        // A row's start opens a new list and the texts after it go into the last one, so a text
        // must lie inside a row. Number cells keep their value in a v element and leave no trace
        // here. Empty input ends the loop with no rows at all.
        if (xml.isStartElement() && xml.name() == u"row")
            rows.append(QStringList());
        else if (xml.isStartElement() && xml.name() == u"t")
            rows.last().append(xml.readElementText());
    }
    return rows;
}

// A sheet part of a few rows of cells, each "A1=text" an inline string, "A1#number" a number,
// "A1?1" a truth value.
QByteArray sheetOf(const QList<QStringList> &rows)
{
    QByteArray data;
    // Rows are written in the order given, without sorting or filling gaps. The fixtures for
    // missing and misplaced rows depend on that.
    for (const QStringList &cells : rows) {
        int row = 0;
        int column = 0;
        QByteArray cellsXml;
        for (const QString &cell : cells) {
            // The first marker splits the cell, so later ones belong to the value: "E3=-0.1"
            // becomes reference E3 and value -0.1. A cell without a marker would give -1 here and
            // break the lookup in the switch, so every fixture cell needs one.
            const qsizetype split = cell.indexOf(QRegularExpression("[=#?]"));
            const QString reference = cell.left(split);
            // The row number comes from the cells' own references, and the last cell decides it.
            // All cells in one list must therefore name the same row; the column is not used.
            parseCellReference(reference, &row, &column);
            const QByteArray value = cell.mid(split + 1).toUtf8();
            const QByteArray ref = reference.toLatin1();
            switch (cell.at(split).unicode()) {
            case u'=':
                // The value is put into the XML as it stands, so fixture texts must not contain
                // markup characters such as & or <.
                cellsXml +=
                    "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + value + "</t></is></c>";
                break;
            case u'#':
                cellsXml += "<c r=\"" + ref + "\"><v>" + value + "</v></c>";
                break;
            default:
                cellsXml += "<c r=\"" + ref + "\" t=\"b\"><v>" + value + "</v></c>";
            }
        }
        data += "<row r=\"" + QByteArray::number(row) + "\">" + cellsXml + "</row>";
    }
    return worksheet(data);
}

// A package of the given sheet parts, listed in the workbook as S1, S2, ...
Parts sheetsPackage(const QList<QByteArray> &sheets)
{
    QByteArray links;
    QList<QByteArray> ids;
    Parts parts{
        {"_rels/.rels", relationships(relationship("rId1", "officeDocument", "xl/workbook.xml"))}};
    for (int i = 0; i < sheets.size(); ++i) {
        const QByteArray id = "rId" + QByteArray::number(i + 1);
        // The relationship target is relative to the xl folder, while the part's name in the
        // package is the full path. The first sheet is linked as worksheets/sheet1.xml and stored
        // as xl/worksheets/sheet1.xml.
        const QByteArray target = "worksheets/sheet" + QByteArray::number(i + 1) + ".xml";
        links += relationship(id, "worksheet", target);
        ids << id;
        parts.append({"xl/" + QString::fromLatin1(target), sheets.at(i)});
    }
    // The same ids go into the workbook's sheet list and into its relationships. They must match,
    // because a reader finds a sheet's part through its id.
    parts.append({"xl/workbook.xml", workbook(ids)});
    parts.append({"xl/_rels/workbook.xml.rels", relationships(links)});
    return parts;
}

// The five headings the import needs, as cells of row 1 in the shorthand of sheetOf.
const QStringList Header{"A1=名称", "B1=测量时间", "C1=测量角度", "D1=温度", "E1=光泽度"};

// Temperature and gloss bring their own marker, so the caller chooses the cell type as well as the
// value. dataRow(2, "#25", "=86.2") gives a number in D2 and a text in E2. The date-time is dt2,
// which tells the tests which row a reading came from.
QStringList dataRow(int row, const QString &temperature, const QString &gloss)
{
    const QString n = QString::number(row);
    return {"A" + n + "=Gloss", "B" + n + "=dt" + n, "C" + n + "=60°", "D" + n + temperature,
            "E" + n + gloss};
}

// The part of a reading that the tests compare; the sample name is not among the fields, so these
// comparisons say nothing about it. Gloss is in tenths: 853 stands for 85.3.
struct Expected
{
    QString dateTime;
    QString angle;
    int temperature;
    int gloss;
};

// Copies the readings field by field into plain values, so a whole import can be compared in one
// step, order and number included.
QList<Expected> readingsOf(const SheetReadings &readings)
{
    QList<Expected> all;
    for (qsizetype i = 0; i < readings.size(); ++i)
        all.append(
            {readings.dateTime(i), readings.angle(i), readings.temperature(i), readings.gloss(i)});
    return all;
}

// Lists of Expected are compared through this operator. A field added to the struct must be added
// here too, or differences in it would go unnoticed.
bool operator==(const Expected &a, const Expected &b)
{
    return a.dateTime == b.dateTime && a.angle == b.angle && a.temperature == b.temperature &&
           a.gloss == b.gloss;
}

} // namespace

// These let both types serve as test table columns. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Parts)
Q_DECLARE_METATYPE(QList<Expected>)

class TestSheetReadings : public QObject
{
    Q_OBJECT

private:
    // Shared by all slots and removed with the test object. Tests pick different file names, so
    // one does not meet another's files.
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
    QString packageFile(const Parts &parts)
    {
        // The counter is raised before use, so the packages are fixture1.xlsx, fixture2.xlsx and
        // so on, and no table row reads an earlier row's file.
        const QString file = path(QStringLiteral("fixture%1.xlsx").arg(++fixtureCount));
        writeFile(file, zipPackage(parts));
        return file;
    }
    int fixtureCount = 0;

private slots:
    // Excel's sheet holds 1,048,576 rows; with the header repeated on every sheet, 1,048,575
    // readings fill the first one exactly. One cell a row keeps the files small.
    void exportSplitsAtTheSheetEdge_data()
    {
        // A column's type must be exactly the type streamed into it, which is why the counts below
        // are wrapped in qsizetype.
        QTest::addColumn<qsizetype>("rows");
        QTest::addColumn<QStringList>("sheets");
        QTest::addColumn<Rows>("second");
        QTest::newRow("1,048,575 readings")
            << qsizetype(1048575) << QStringList{"Sheet1"} << Rows();
        // One reading too many for the first sheet: the second then holds the repeated header and
        // that reading, numbered 1048576.
        QTest::newRow("1,048,576 readings")
            << qsizetype(1048576) << QStringList{"Sheet1", "Sheet1 (2)"}
            << Rows{{"n"}, {"1048576"}};
        QTest::newRow("1,048,577 readings")
            << qsizetype(1048577) << QStringList{"Sheet1", "Sheet1 (2)"}
            << Rows{{"n"}, {"1048576"}, {"1048577"}};
    }

    void exportSplitsAtTheSheetEdge()
    {
        QFETCH(qsizetype, rows);
        QFETCH(QStringList, sheets);
        QFETCH(Rows, second);
        const QString file = path(QStringLiteral("edge.xlsx"));
        // Each reading's text is its number counted from 1, so a reading lost or repeated at the
        // split shows in the compared cells. The rows are made on demand, so over a million of
        // them are never held as a list.
        const WorkbookExport written = exportWorkbook(
            file, {"n"},
            MadeRows(rows, [](qsizetype row) { return QStringList{QString::number(row + 1)}; }));
        QVERIFY2(written.ok(), qPrintable(written.error));
        QCOMPARE(written.rowsWritten, rows);
        QCOMPARE(written.sheets, sheets.size());
        QCOMPARE(sheetNames(file), sheets);

        // The first sheet is full: its header and 1,048,575 readings, the last of them in row
        // 1,048,576.
        const QByteArray first = partOf(file, "xl/worksheets/sheet1.xml");
        QVERIFY(first.contains("<dimension ref=\"A1:A1048576\"/>"));
        // The space after the name keeps the count to row start tags. It includes the header,
        // hence the full MaxSheetRows rather than one less.
        QCOMPARE(first.count("<row "), qsizetype(MaxSheetRows));
        QVERIFY(first.endsWith("<row r=\"1048576\"><c r=\"A1048576\" t=\"inlineStr\"><is><t>"
                               "1048575</t></is></c></row></sheetData></worksheet>"));
        // In the first case there is no second part; both sides are then empty lists.
        QCOMPARE(sheetTexts(partOf(file, "xl/worksheets/sheet2.xml")), second);
    }

    // The import reads every sheet in order and takes each one's row 1 for its header.
    void importReadsEverySheet()
    {
        const QString file = path(QStringLiteral("sheets.xlsx"));
        WorkbookLimits fourRows;
        // Four rows less the header leave three readings a sheet, so seven readings split into 3,
        // 3 and 1. The third sheet holds the header and reading 6.
        fourRows.sheetRows = 4;
        const WorkbookExport written =
            exportWorkbook(file, ReadingHeader, MadeRows(7, reading), fourRows);
        QVERIFY2(written.ok(), qPrintable(written.error));
        QCOMPARE(written.sheets, 3);
        QCOMPARE(sheetNames(file), QStringList({"Sheet1", "Sheet1 (2)", "Sheet1 (3)"}));
        QCOMPARE(sheetTexts(partOf(file, "xl/worksheets/sheet3.xml")),
                 Rows({ReadingHeader, reading(6)}));

        const WorkbookImport imported = importWorkbookReadings(file);
        QVERIFY2(imported.ok(), qPrintable(imported.error));
        QCOMPARE(imported.sheets, 3);
        QList<Expected> expected;
        for (qsizetype row = 0; row < 7; ++row) {
            const QStringList cells = reading(row);
            // Gloss was exported as text with one decimal and comes back in tenths: "83.7" becomes
            // 837. Rounding is needed because the product of a double and ten may fall just below
            // the whole number.
            expected.append(
                {cells[1], cells[2], cells[3].toInt(), qRound(cells[4].toDouble() * 10)});
        }
        QCOMPARE(readingsOf(imported.readings), expected);
    }

    // Each sheet gives the rows of its unbroken run down column A; a chart sheet gives none.
    void importFollowsEachSheetsRun_data()
    {
        QTest::addColumn<Parts>("parts");
        QTest::addColumn<QList<Expected>>("readings");
        // Mixes the cell forms on purpose: the number 853 is already in tenths, while the text
        // 86.2 is a decimal and becomes 862. Temperature is read alike from a number and from a
        // text.
        const QByteArray full =
            sheetOf({Header, dataRow(2, "#25", "#853"), dataRow(3, "=26", "=86.2")});
        QTest::newRow("two sheets")
            << sheetsPackage({full, sheetOf({Header, dataRow(2, "#27", "=0.0")})})
            << QList<Expected>{
                   {"dt2", "60°", 25, 853}, {"dt3", "60°", 26, 862}, {"dt2", "60°", 27, 0}};
        // Neither sheet without readings ends the import or counts as an error; the sheet after
        // them is still read.
        QTest::newRow("an empty sheet and one of a header alone between")
            << sheetsPackage({sheetOf({}), sheetOf({{"A1=名称"}}), full})
            << QList<Expected>{{"dt2", "60°", 25, 853}, {"dt3", "60°", 26, 862}};
        // The rows after a gap are not readings, whatever they hold.
        QTest::newRow("a gap in column A ends the sheet's readings")
            << sheetsPackage({sheetOf({Header,
                                       dataRow(2, "#25", "#853"),
                                       {"B3=dt3", "D3=warm", "E3=bad"},
                                       dataRow(4, "#1", "#1")}),
                              full})
            << QList<Expected>{
                   {"dt2", "60°", 25, 853}, {"dt2", "60°", 25, 853}, {"dt3", "60°", 26, 862}};
        // Here row 3 is absent altogether. Row 4 has a filled A cell but values that would be
        // refused, so success shows that it was not read.
        QTest::newRow("a missing row ends them too")
            << sheetsPackage({sheetOf({Header, dataRow(2, "#25", "#853"), dataRow(4, "=x", "=y")})})
            << QList<Expected>{{"dt2", "60°", 25, 853}};
        // Column A needs only to be filled, not to be text. The number 45429.5 is kept as its
        // digits, the truth value 0 reads as "false", and 86.25 rounds to 863 tenths.
        QTest::newRow("numbers and truth values in the text columns")
            << sheetsPackage(
                   {sheetOf({Header, {"A2?1", "B2#45429.5", "C2?0", "D2#20", "E2#86.25"}})})
            << QList<Expected>{{"45429.5", "false", 20, 863}};
    }

    void importFollowsEachSheetsRun()
    {
        QFETCH(Parts, parts);
        QFETCH(QList<Expected>, readings);
        const WorkbookImport imported = importWorkbookReadings(packageFile(parts));
        QVERIFY2(imported.ok(), qPrintable(imported.error));
        QCOMPARE(readingsOf(imported.readings), readings);
    }

    // A reading's cell that is not a number in range stops the import, which returns nothing and
    // says where and what.
    void importRefusesBadCells_data()
    {
        QTest::addColumn<Parts>("parts");
        QTest::addColumn<QString>("reason");
        // Puts the tested cells in row 3 after a good row 2. The import has therefore read a valid
        // reading before it fails, and that one must be dropped as well.
        const auto one = [](const QString &temperature, const QString &gloss) {
            return sheetsPackage(
                {sheetOf({Header, dataRow(2, "#25", "#853"), dataRow(3, temperature, gloss)})});
        };
        QTest::newRow("gloss with its unit")
            << one("#25", "=86.2 GU") << "第 3 行 E 列的光泽度“86.2 GU”不是 0 到 6553.5 之间的数值";
        QTest::newRow("negative gloss")
            << one("#25", "=-0.1") << "第 3 行 E 列的光泽度“-0.1”不是 0 到 6553.5 之间的数值";
        QTest::newRow("gloss past the instrument's field")
            << one("#25", "=7000.0") << "第 3 行 E 列的光泽度“7000.0”不是 0 到 6553.5 之间的数值";
        // A whole number counts as tenths, so 70000 is past 65535, the tenths of 6553.5. The
        // message quotes the cell as written, not the converted value.
        QTest::newRow("whole tenths past the field")
            << one("#25", "#70000") << "第 3 行 E 列的光泽度“70000”不是 0 到 6553.5 之间的数值";
        QTest::newRow("gloss as a truth value")
            << one("#25", "?1") << "第 3 行 E 列的光泽度“true”不是 0 到 6553.5 之间的数值";
        QTest::newRow("no gloss") << sheetsPackage(
                                         {sheetOf({Header, {"A2=a", "B2=b", "C2=c", "D2#25"}})})
                                  << "第 2 行 E 列没有光泽度";
        QTest::newRow("temperature past 255")
            << one("#300", "#853") << "第 3 行 D 列的温度“300”不是 0 到 255 之间的整数";
        QTest::newRow("temperature with a fraction")
            << one("#25.5", "#853") << "第 3 行 D 列的温度“25.5”不是 0 到 255 之间的整数";
        QTest::newRow("negative temperature")
            << one("=-1", "#853") << "第 3 行 D 列的温度“-1”不是 0 到 255 之间的整数";
        QTest::newRow("temperature in words")
            << one("=warm", "#853") << "第 3 行 D 列的温度“warm”不是 0 到 255 之间的整数";
        QTest::newRow("no temperature")
            << sheetsPackage({sheetOf({Header, {"A2=a", "B2=b", "C2=c", "E2#853"}})})
            << "第 2 行 D 列没有温度";
        // Of the 50 characters the first 40 are quoted, followed by an ellipsis.
        QTest::newRow("a long cell is quoted in part")
            << one("#25", "=" + QString(50, u'x'))
            << "第 3 行 E 列的光泽度“" + QString(40, u'x') + "…”不是 0 到 6553.5 之间的数值";
        QTest::newRow("the sheet is named when there are several")
            << sheetsPackage(
                   {sheetOf({Header, dataRow(2, "#25", "#853")}),
                    sheetOf({Header, dataRow(2, "#25", "#853"), dataRow(3, "#25", "=86.2 GU")})})
            << "工作表“S2”第 3 行 E 列的光泽度“86.2 GU”不是 0 到 6553.5 之间的数值";
        QTest::newRow("short header with readings")
            << sheetsPackage({sheetOf(
                   {{"A1=名称", "B1=测量时间", "C1=测量角度"}, dataRow(2, "#25", "#853")})})
            << "表头只有 3 列，少于导入所需的 5 列（名称、测量时间、测量角度、温度、光泽度）。";
        // Columns are counted from A up to the first gap. With C1 missing, the count is 2 although
        // D1 and E1 are filled.
        QTest::newRow("short header on the second sheet")
            << sheetsPackage({sheetOf({Header, dataRow(2, "#25", "#853")}),
                              sheetOf({{"A1=名称", "B1=测量时间", "D1=温度", "E1=光泽度"},
                                       dataRow(2, "#25", "#853")})})
            << "工作表“S2”的表头只有 2 列，少于导入所需的 5 "
               "列（名称、测量时间、测量角度、温度、光泽度）。";
        // Row 3 straight after the header already leaves a gap, so the run of readings is over
        // when row 2 appears. The order is still checked, and this message names the sheet even
        // though there is just one.
        QTest::newRow("rows out of order")
            << sheetsPackage(
                   {sheetOf({Header, dataRow(3, "#25", "#853"), dataRow(2, "#25", "#853")})})
            << "工作表“S1”的行未按行号排列：第 2 行出现在第 3 行之后";
    }

    void importRefusesBadCells()
    {
        QFETCH(Parts, parts);
        QFETCH(QString, reason);
        const WorkbookImport imported = importWorkbookReadings(packageFile(parts));
        QCOMPARE(imported.error, reason);
        QVERIFY(imported.readings.isEmpty());
    }

    // What a temperature or gloss cell reads as; -1 where it is refused.
    void cellValues_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("gloss");
        QTest::addColumn<int>("temperature");
        // The kinds travel through the table as int and are cast back in cellValues.
        const int text = int(SheetCell::Kind::Text);
        const int number = int(SheetCell::Kind::Number);
        const int truth = int(SheetCell::Kind::Boolean);
        // Text rows carry the number 0.0, so a reader that looked at the wrong member would give 0
        // instead of the expected value. A whole text is taken as tenths for gloss and as it
        // stands for temperature.
        QTest::newRow("whole text") << text << 0.0 << "25" << 25 << 25;
        QTest::newRow("whole text with blanks") << text << 0.0 << " 853 " << 853 << -1;
        QTest::newRow("exported decimal text") << text << 0.0 << "86.2" << 862 << -1;
        QTest::newRow("exported zero") << text << 0.0 << "0.0" << 0 << 0;
        // The upper edge: 6553.5 is 65535 tenths, the largest value a 16-bit field holds. The text
        // 6553.6 further down would be 65536 and is refused.
        QTest::newRow("exported top of range") << text << 0.0 << "6553.5" << 65535 << -1;
        QTest::newRow("decimal text rounds to a tenth") << text << 0.0 << "86.25" << 863 << -1;
        QTest::newRow("decimal text in exponent form") << text << 0.0 << "8.62e1" << 862 << -1;
        QTest::newRow("whole text past the field") << text << 0.0 << "70000" << -1 << -1;
        QTest::newRow("decimal text past the field") << text << 0.0 << "6553.6" << -1 << -1;
        QTest::newRow("whole number is tenths") << number << 853.0 << "853" << 853 << -1;
        QTest::newRow("whole number at the top") << number << 65535.0 << "65535" << 65535 << -1;
        QTest::newRow("whole number past the field") << number << 65536.0 << "65536" << -1 << -1;
        QTest::newRow("number with a fraction") << number << 86.2 << "86.2" << 862 << -1;
        // Rounding is to the nearest tenth: 0.06 is 0.6 tenths and becomes 1, while 0.04 is 0.4
        // tenths and becomes 0.
        QTest::newRow("small fraction rounds up") << number << 0.06 << "0.06" << 1 << -1;
        QTest::newRow("small fraction rounds down") << number << 0.04 << "0.04" << 0 << -1;
        QTest::newRow("temperature number") << number << 255.0 << "255" << 255 << 255;
        QTest::newRow("temperature past 255") << number << 256.0 << "256" << 256 << -1;
        QTest::newRow("not a number") << text << 0.0 << "abc" << -1 << -1;
        QTest::newRow("empty text") << text << 0.0 << "" << -1 << -1;
        QTest::newRow("negative text") << text << 0.0 << "-5" << -1 << -1;
        QTest::newRow("negative fraction") << number << -86.2 << "-86.2" << -1 << -1;
        // Qt's conversion to double accepts "inf", so a successful conversion alone is not enough
        // to take the cell.
        QTest::newRow("not a finite number") << text << 0.0 << "inf" << -1 << -1;
        // The kind decides here: the text "1" would be a valid value in a text cell.
        QTest::newRow("truth value") << truth << 0.0 << "1" << -1 << -1;
    }

    void cellValues()
    {
        QFETCH(int, kind);
        QFETCH(double, number);
        QFETCH(QString, text);
        QFETCH(int, gloss);
        QFETCH(int, temperature);
        SheetCell cell;
        cell.kind = SheetCell::Kind(kind);
        cell.number = number;
        cell.text = text;
        const std::optional<ushort> readGloss = glossFromCell(cell);
        const std::optional<uchar> readTemperature = temperatureFromCell(cell);
        // Accepted values are unsigned, so -1 can stand for a refusal without being mistaken for a
        // reading.
        QCOMPARE(readGloss ? int(*readGloss) : -1, gloss);
        QCOMPARE(readTemperature ? int(*readTemperature) : -1, temperature);
    }

    // An export that could not be read back, or that would not fit, writes nothing and says why.
    void exportFailuresWriteNothing_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<int>("sheetRows");
        QTest::addColumn<int>("sheets");
        QTest::addColumn<qint64>("partBytes");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<qsizetype>("written");
        const Rows three{reading(0), reading(1), reading(2)};
        // With two rows a sheet, one of them the header, three readings need three sheets and two
        // are allowed. This shows before any row is written, hence the count 0.
        QTest::newRow("more rows than the sheets hold")
            << three << 2 << 2 << (qint64(512) << 20)
            << "3 行需要 3 个工作表，超过一个工作簿 2 个工作表的上限" << qsizetype(0);
        Rows longCell = three;
        // One character past the limit of 32767. It sits in the second reading, so one reading has
        // been written when the export stops.
        longCell[1][1] = QString(32768, u'x');
        QTest::newRow("a cell longer than a sheet's cell holds")
            << longCell << MaxSheetRows << 8 << (qint64(512) << 20)
            << "要导出的第 2 行有一个单元格长于 32767 个字符，Excel 的单元格容不下" << qsizetype(1);
        Rows wide = three;
        wide[2] << "extra";
        QTest::newRow("more cells than the header")
            << wide << MaxSheetRows << 8 << (qint64(512) << 20)
            << "要导出的第 3 行的单元格多于表头的 6 列" << qsizetype(2);
        // The limit of 600 bytes applies to the unpacked sheet part, not to the zipped file, and
        // is reached after the first reading has been counted.
        QTest::newRow("a sheet larger than the import takes")
            << three << MaxSheetRows << 8 << qint64(600)
            << "工作表“Sheet1”解压后将大于 600 字节，本程序无法再导入它" << qsizetype(1);
    }

    void exportFailuresWriteNothing()
    {
        QFETCH(Rows, rows);
        QFETCH(int, sheetRows);
        QFETCH(int, sheets);
        QFETCH(qint64, partBytes);
        QFETCH(QString, reason);
        QFETCH(qsizetype, written);
        const QString file = path(QStringLiteral("refused.xlsx"));
        // The target exists beforehand, so the test can tell a failed export that leaves the old
        // file alone from one that empties or removes it.
        QVERIFY(writeFile(file, "what was there before"));
        WorkbookLimits limits;
        limits.sheetRows = sheetRows;
        limits.sheets = sheets;
        limits.partBytes = partBytes;

        const WorkbookExport exported = exportWorkbook(file, ReadingHeader, listed(rows), limits);
        QCOMPARE(exported.error, reason);
        QCOMPARE(exported.rowsWritten, written);
        QFile kept(file);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("what was there before"));
        // The listing would also show a partly written file left beside the target, as long as its
        // name contains "refused". The filter ignores what other tests put in the directory.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).filter("refused"),
                 QStringList{"refused.xlsx"});
    }

    // openpyxl, both its readers, sees every sheet we write, each with its header.
    void openpyxlReadsSeveralSheets()
    {
        if (!openpyxlAvailable())
            QSKIP("/usr/bin/python3 has no openpyxl; the README's set-up installs it");
        const QString file = path(QStringLiteral("for-openpyxl.xlsx"));
        WorkbookLimits fourRows;
        fourRows.sheetRows = 4;
        QVERIFY(exportWorkbook(file, ReadingHeader, MadeRows(7, reading), fourRows).ok());

        const QByteArray script = R"(
import json, sys
from openpyxl import load_workbook
result = {}
for read_only in (False, True):
    wb = load_workbook(sys.argv[1], read_only=read_only)
    result["read_only" if read_only else "full"] = [
        [ws.title, [list(row) for row in ws.iter_rows(values_only=True)]] for ws in wb.worksheets]
print(json.dumps(result, ensure_ascii=False))
)";
        QByteArray errors;
        const QByteArray out = runPython(script, {file}, &errors);
        QVERIFY2(!out.isNull(), errors.constData());
        QJsonArray expected;
        for (int sheet = 0; sheet < 3; ++sheet) {
            QJsonArray rows{QJsonArray::fromStringList(ReadingHeader)};
            // Sheets take readings 0 to 2, 3 to 5 and 6 alone; qMin cuts the last range off at the
            // seven readings. Temperature and gloss are expected as strings because the export
            // writes every cell as text.
            for (int row = sheet * 3; row < qMin(7, sheet * 3 + 3); ++row)
                rows.append(QJsonArray::fromStringList(reading(row)));
            expected.append(QJsonArray{exportSheetName(sheet), rows});
        }
        const QJsonObject result = QJsonDocument::fromJson(out).object();
        QCOMPARE(result.value("full").toArray(), expected);
        QCOMPARE(result.value("read_only").toArray(), expected);
    }

    // Sheets openpyxl writes, with its shared strings and numbers, import in order.
    void importsSheetsOpenpyxlWrites()
    {
        if (!openpyxlAvailable())
            QSKIP("/usr/bin/python3 has no openpyxl; the README's set-up installs it");
        const QString file = path(QStringLiteral("from-openpyxl.xlsx"));
        // The raw string needs its own delimiter because the title "Readings (2)" contains a
        // closing bracket followed by a quote, which would end a plain one.
        const QByteArray script = R"py(
import sys
from openpyxl import Workbook
wb = Workbook()
header = ["名称", "测量时间", "测量角度", "温度", "光泽度"]
first = wb.active
first.title = "Readings"
first.append(header)
first.append(["Gloss0000", "2024/05/17 09:03:07", "60°", "25", "86.2"])
first.append(["Gloss0001", "2024/05/17 09:03:08", "60°", 26, 853])
wb.create_chartsheet("Chart")
second = wb.create_sheet("Readings (2)")
second.append(header)
second.append(["Gloss0002", "2024/05/17 09:03:09", "20°", 27.0, 86.25])
wb.save(sys.argv[1])
)py";
        QByteArray errors;
        // The script prints nothing, so an empty result is fine and a null one is taken as
        // failure.
        QVERIFY2(!runPython(script, {file}, &errors).isNull(), errors.constData());
        const WorkbookImport imported = importWorkbookReadings(file);
        QVERIFY2(imported.ok(), qPrintable(imported.error));
        // The chart sheet between the two is not counted, and it does not stop the import from
        // reaching the second one.
        QCOMPARE(imported.sheets, 2);
        QCOMPARE(readingsOf(imported.readings),
                 QList<Expected>({{"2024/05/17 09:03:07", "60°", 25, 862},
                                  {"2024/05/17 09:03:08", "60°", 26, 853},
                                  {"2024/05/17 09:03:09", "20°", 27, 863}}));
    }
};

// Runs the slots under a core application, without a display. The moc output is included because
// the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestSheetReadings)
#include "tst_sheetreadings.moc"
