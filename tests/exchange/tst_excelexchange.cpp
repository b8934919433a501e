/*
 * Tests how readings travel between the windows of the main window and xlsx workbooks, in both
 * directions. A test queues its answers to message boxes and file dialogs in ScriptedPrompts,
 * builds a MainWindow, gives a window readings, and then presses a button or triggers a menu
 * entry. Afterwards it compares the recorded prompts, the cells of the written sheet and the texts
 * the window holds. Answers have to be queued before the click, because the dialogs are answered
 * while the click is being handled. The workbooks lie in one temporary folder shared by the whole
 * run, so a file name used twice means the same file. Some import tests call the workbook reader
 * directly, without a window.
 */
#include "../app/mainwindowprobe.h"
#include "app/mainwindow.h"
#include "exchange/sheetrecords.h"
#include "exchange/workbook.h"
#include "measure/mdichild.h"
#include "measure/measurementarea.h"
#include "scriptedprompts.h"
#include "workbookfixtures.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using namespace fixtures;

namespace {

// A reading as the main window hands it to the windows.
struct FiledRecord
{
    // Left empty on both sides of a comparison: filed() gives no name and unnamed() blanks the
    // expected one.
    QString name;
    QString dt;
    QString angle;
    uchar tempture = 0;
    // Tenths of a gloss unit: the cell text "86.2" is 862 here, and the largest value, 65535,
    // shows as "6553.5".
    ushort gloss = 0;

    // QCOMPARE on a QList<FiledRecord> compares element by element through this operator. A field
    // added to the record has to be added here too, or a difference in it goes unnoticed.
    bool operator==(const FiledRecord &other) const
    {
        return name == other.name && dt == other.dt && angle == other.angle &&
               tempture == other.tempture && gloss == other.gloss;
    }
};

using Rows = QList<QStringList>;

// The headings of the first five columns, in the order the tests index them: column 4 is the
// gloss. Tests of wider sheets append "结果" and "试样编号" to this list.
const QStringList ReadingHeader{"名称", "测量时间", "测量角度", "温度", "光泽度"};
// askedToClear() recognises the question by this exact text. If the application words it
// differently, the tests that expect no question would still pass, so the two have to change
// together.
const QString ClearQuestion = "确定要清除当前数据吗?";

// Windows are counted from the oldest, and index 0 exists as soon as the MainWindow is built. The
// index must be in range, since QList::at() does not tolerate one that is not.
MdiChild *childAt(MainWindow &window, int index)
{
    return window.measurementArea().windows().at(index);
}

// Turns rows of texts into readings. A null QString leaves its cell unset while an empty one sets
// it to empty text; the sample table's reference row depends on that difference, because its
// result cell does not exist.
QList<Reading> readingsOf(const Rows &rows)
{
    QList<Reading> readings;
    for (const QStringList &texts : rows) {
        ReadingCells cells;
        for (int column = 0; column < texts.size(); ++column) {
            if (!texts[column].isNull())
                cells[size_t(column)] = texts[column];
        }
        // The source is Instrument, so readings put in by a test can be told from imported ones,
        // which carry ReadingSource::Import.
        readings << Reading::fromCells(cells, ReadingSource::Instrument);
    }
    return readings;
}

// A window showing the rows given, as a loaded document would.
void fill(MdiChild *child, const Rows &standard, const Rows &sample = {})
{
    // Both tables are replaced in one step and nothing is filed, so the names and results stand as
    // the rows give them. Readings that go through fileReading() get their names from the window
    // instead.
    ReadingsState state;
    state.standard = readingsOf(standard);
    state.sample = readingsOf(sample);
    child->session().restore(state);
}

// The texts of a table's rows as the window holds them; "<none>" where it holds no cell.
Rows texts(MdiChild *child, ReadingTable table)
{
    Rows rows;
    for (const Reading &reading : child->session().readings().rows(table)) {
        QStringList cells;
        // The two tables differ in width. For the standard table this gives the five columns of
        // StandardRows, so the result can be compared with that constant directly.
        const int columns =
            table == ReadingTable::Standard ? StandardColumnCount : SampleColumnCount;
        for (int column = 0; column < columns; ++column)
            cells << reading.cell(column).value_or(QStringLiteral("<none>"));
        rows << cells;
    }
    return rows;
}

// The readings of the standard table as a sheet row would give them, the names left out: a
// window names its readings itself.
QList<FiledRecord> filed(MdiChild *child)
{
    QList<FiledRecord> records;
    // A reading without a temperature or gloss gives -1, which narrows to 255 as uchar and to
    // 65535 as ushort.
    for (const Reading &reading : child->session().readings().standardRows())
        records << FiledRecord{QString(), reading.text(TimeColumn), reading.text(AngleColumn),
                               uchar(reading.temperature().value_or(-1)),
                               ushort(reading.gloss().value_or(-1))};
    return records;
}

// Takes its list by value, so the caller's expected records keep their names;
// roundTripThroughAFile still reads its list after filing from it.
QList<FiledRecord> unnamed(QList<FiledRecord> records)
{
    for (FiledRecord &record : records)
        record.name.clear();
    return records;
}

// The sheet's cells of rows 1..rows and columns 1..columns; "<null>" marks an empty cell, and
// a cell that is not text shows as "<not text>".
Rows sheetRows(const QString &path, int rows, int columns)
{
    // Opens the file afresh and reads what was really saved. Callers ask for a row or column more
    // than they expect to be filled, and "<null>" there shows that nothing was written beyond the
    // table.
    const Workbook book(path);
    Rows result;
    for (int row = 1; row <= rows; ++row) {
        QStringList cells;
        for (int column = 1; column <= columns; ++column) {
            const QVariant cell = book.read(row, column);
            // The null test comes first because an absent cell has no text type either. A cell
            // holding empty text is not null and comes out as "", and a number cell fails the
            // comparison even when its value is right, which is how the tests hold the export to
            // text.
            cells << (cell.isNull()                         ? QStringLiteral("<null>")
                      : cell.typeId() == QMetaType::QString ? cell.toString()
                                                            : QStringLiteral("<not text>"));
        }
        result << cells;
    }
    return result;
}

// The values cover the ends of the ranges: gloss "0.0" is 0, "6553.5" is 65535 in tenths, and 255
// is the largest temperature a uchar holds.
const Rows StandardRows{{"Gloss0000", "2024/05/17 09:03:07", "60°", "25", "86.2"},
                        {"Gloss0001", "2024/05/17 09:03:09", "60°", "26", "0.0"},
                        {"Gloss0002", "2024/05/17 09:03:11", "60°", "255", "6553.5"}};
// The first row repeats the last standard row, the reference the samples are judged against. Its
// result is a null QString, thus a cell that does not exist; the second row has all six cells.
const Rows SampleRows{{"Gloss0002", "2024/05/17 09:03:11", "60°", "255", "6553.5", QString()},
                      {"Sample0000", "2024/05/17 09:04:00", "60°", "24", "6553.4", "合格"}};

// The child must own a QPushButton with this object name. click() emits the signal before it
// returns, and the tests look at files, prompts and tables straight afterwards.
void press(MdiChild *child, const char *button)
{
    child->findChild<QPushButton *>(QString::fromLatin1(button))->click();
}

// "导出" and "打开" of a window.
void startExport(MdiChild *child)
{
    press(child, "pushButton_6");
}

void startImport(MdiChild *child)
{
    press(child, "pushButton_5");
}

// The windows the import asked whether their readings may be cleared.
QList<QWidget *> askedToClear(const ScriptedPrompts &prompts)
{
    // Order and repeats are kept: a window asked twice appears twice. Comparing with a list of one
    // window therefore also checks that it was asked once.
    QList<QWidget *> asked;
    for (const MessageRequest &request : prompts.messages) {
        if (request.text == ClearQuestion)
            asked << request.parent;
    }
    return asked;
}

// Gives the sequence of boxes in one string: "确认|信息" is a question followed by a report of
// success, and no boxes at all give an empty string.
QString messageTitles(const ScriptedPrompts &prompts)
{
    QStringList titles;
    for (const MessageRequest &request : prompts.messages)
        titles << request.title;
    return titles.join(u'|');
}

// Files a reading the way the instrument's readings arrive, so the window names it and chooses the
// table by its mode. Time, angle and temperature are fixed and the gloss, in tenths, is what tells
// readings apart: 500 is 50.0.
void fileReading(MdiChild *child, ushort gloss)
{
    child->session().file(IncomingReading{"2024/05/17 08:00:00", "60°", 20, gloss});
}

// A product of three readings a specimen at 60°, judged against 85.0 GU or, without the
// nominal, against the window's reference.
InspectionPlan panelPlan(bool nominal)
{
    InspectionPlan plan;
    plan.productId = 4;
    plan.productVersion = 1;
    plan.productName = "面板";
    // In tenths, as readings are: 850 is 85.0 GU. Left unset, the plan takes its target from a
    // measured standard reading, and importing specimens then needs such a reading in the file.
    if (nominal)
        plan.nominal = 850;
    // Also in tenths: 20 below and 20 above the target. With the nominal of 850 the range is 830
    // to 870, so readings of 840, 850 and 860 lie inside it and 880 does not.
    plan.rule = ToleranceRule{ToleranceKind::PlusMinus, 20, 20, std::nullopt};
    // The fourth reading starts a new specimen: four readings filed from "P-0099" on give "P-0099
    // ×3" and "P-0100 ×1".
    plan.readingsPerSpecimen = 3;
    // Plain text, not derived from the numbers above; change it along with them.
    plan.ruleText = "85.0 GU，±2.0 GU";
    return plan;
}

// The sample numbers and sizes of a window's specimens: "P-0099 ×3".
QStringList specimensOf(MdiChild *child)
{
    QStringList specimens;
    for (const Specimen &specimen : child->session().readings().specimens())
        specimens << QString("%1 ×%2").arg(specimen.sampleNumber).arg(specimen.count);
    return specimens;
}

} // namespace

// Lets QVariant carry the type, as the data tables of Qt Test need. The macro specialises a Qt
// template and so has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(FiledRecord)

class TestExcelExchange : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, and its files go with it. Since files stay between tests,
    // a test that checks for a file's presence removes the old one first.
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
    // Set once the script has succeeded, so Python is started once for all the tests that need its
    // files. After a failure it stays false and the next caller tries again.
    bool openpyxlFilesMade = false;
    // What the last run of the script wrote as errors, kept so the test that fails can print it.
    QString openpyxlProblem;

    // Writes the rows from A1 on and returns the file's path, or a null string if saving failed.
    // List indexes start at 0 and sheet cells at 1, hence the + 1. A null text leaves its cell out
    // of the sheet, while an empty text is written as a cell.
    QString saveRows(const QString &name, const Rows &rows)
    {
        Workbook book;
        for (int row = 0; row < rows.size(); ++row) {
            for (int column = 0; column < rows[row].size(); ++column) {
                if (!rows[row][column].isNull())
                    book.write(row + 1, column + 1, rows[row][column]);
            }
        }
        const QString file = path(name);
        return book.saveAs(file) ? file : QString();
    }

    bool makeOpenpyxlFiles()
    {
        if (openpyxlFilesMade)
            return true;
        // The folder is passed as an argument, so no path has to be quoted into the script. It
        // also writes numbers.xlsx, a name sampleNumbersOfASheet uses for its own sheets; that
        // test is declared earlier and Qt Test runs slots in order of declaration, so the import
        // rows find the script's file.
        const QByteArray script = R"(
import sys
from openpyxl import Workbook
folder = sys.argv[1]
header = ["名称", "测量时间", "测量角度", "温度", "光泽度"]
wb = Workbook()
ws = wb.active
ws.append(header)
ws.append(["Gloss0000", "2024/05/17 09:03:07", "60°", "25", "86.2"])
ws.append(["Gloss0001", "2024/05/17 09:04:00", "20°", "26", "853"])
wb.save(folder + "/shared.xlsx")
wb = Workbook(write_only=True)
ws = wb.create_sheet()
ws.append(header + ["结果"])
ws.append(["Sample0000", "2024/05/17 10:00:00", "85°", "24", "91.5", "合格"])
wb.save(folder + "/inline.xlsx")
wb = Workbook()
ws = wb.active
ws.append(header)
ws.append(["a", "dt", "60°", 25, 853])
ws.append(["b", "dt", "60°", 255, 65535])
ws.append(["c", "dt", "60°", 25.0, 86.2])
wb.save(folder + "/numbers.xlsx")
wb = Workbook()
ws = wb.active
ws.append(header)
ws.append(["a", "dt", "60°", 25, "86.2"])
ws.append(["b", "dt", "60°", 26, "86.3"])
ws.append([None, "dt", "60°", 27, "86.4"])
ws.append(["d", "dt", "60°", 28, "86.5"])
wb.save(folder + "/gap.xlsx")
wb = Workbook()
ws = wb.active
ws.append(header + ["结果", "试样编号"])
ws.append(["标称值", "", "60°", "", "85.0", "", ""])
ws.append(["a", "dt", "60°", 25, 84.0, None, "P-1"])
ws.append(["b", "dt", "60°", 25, 84.5, None, 17])
ws.append(["c", "dt", "60°", 25, 85.0])
wb.save(folder + "/numbered.xlsx")
)";
        QByteArray errors;
        // The script prints nothing, so empty output is a success and a null byte array is what
        // marks failure. isEmpty() would take a good run for a failed one.
        openpyxlFilesMade = !runPython(script, {dir.path()}, &errors).isNull();
        openpyxlProblem = QString::fromUtf8(errors);
        return openpyxlFilesMade;
    }

private slots:
    void initTestCase()
    {
        // Has to happen before a window is built: from here on QStandardPaths gives out test
        // locations, not the user's own folders.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(dir.isValid());
    }
    // Qt Test calls this before each test function and again for each of its data rows, so
    // settings stored by one window do not reach the next.
    void init() { QSettings().clear(); }

    // n runs down column A from A1, m along row 1 from A1; both stop at the first empty cell.
    void sheetRecordsFollowTheCounts_data()
    {
        QTest::addColumn<Rows>("sheet");
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("accepted");
        const QStringList reading{"n", "dt", "60°", "25", "86.2"};
        QTest::newRow("three rows") << Rows{ReadingHeader, reading, reading, reading} << 3 << true;
        // A3 is empty, so n stops at 2: the header and one reading. The complete reading in row 4
        // is not reached.
        QTest::newRow("gap in column A ends the rows")
            << Rows{ReadingHeader, reading, {QString(), "dt", "60°", "25", "86.2"}, reading} << 1
            << true;
        QTest::newRow("header only") << Rows{ReadingHeader} << 0 << true;
        QTest::newRow("empty sheet") << Rows{} << 0 << true;
        // m is 4, one short of the five columns a reading needs, and there is a row to read: the
        // sheet is refused.
        QTest::newRow("short header with rows")
            << Rows{{"名称", "测量时间", "测量角度", "温度"}, reading} << 0 << false;
        // C1 is empty, so m stops at 2 although D1 and E1 are filled, and the sheet is refused
        // like one with a short header.
        QTest::newRow("gap in the header with rows")
            << Rows{{"名称", "测量时间", QString(), "温度", "光泽度"}, reading} << 0 << false;
        // With no row below the header there is nothing to read, so its width is not held against
        // it.
        QTest::newRow("short header alone") << Rows{{"名称", "测量时间"}} << 0 << true;
        // m is 7. More than five columns are accepted, and the surplus ones do not disturb the
        // reading.
        QTest::newRow("wider header")
            << Rows{ReadingHeader + QStringList{"结果", "备注"}, reading} << 1 << true;
    }
    void sheetRecordsFollowTheCounts()
    {
        QFETCH(Rows, sheet);
        QFETCH(int, records);
        QFETCH(bool, accepted);
        Workbook book;
        for (int row = 0; row < sheet.size(); ++row) {
            for (int column = 0; column < sheet[row].size(); ++column) {
                // Skipping the null texts is what makes the gaps in the sheet. Written as empty
                // text, they would be cells.
                if (!sheet[row][column].isNull())
                    book.write(row + 1, column + 1, sheet[row][column]);
            }
        }
        const QString file = path(QStringLiteral("counts.xlsx"));
        QVERIFY(book.saveAs(file));
        const WorkbookImport imported = importWorkbookReadings(file);
        QCOMPARE(imported.ok(), accepted);
        QCOMPARE(imported.readings.size(), records);
        // Refused and empty sheets have no first reading to look at. Temperature and gloss are
        // widened to int so that both sides of QCOMPARE have one type; "86.2" has to arrive as
        // 862.
        if (records > 0) {
            QCOMPARE(imported.readings.dateTime(0), QString("dt"));
            QCOMPARE(imported.readings.angle(0), QString("60°"));
            QCOMPARE(int(imported.readings.temperature(0)), 25);
            QCOMPARE(int(imported.readings.gloss(0)), 862);
        }
    }

    // The column of sample numbers is read where the export writes it, under its heading; a
    // nominal target's row, which holds no temperature, is no reading.
    void sampleNumbersOfASheet_data()
    {
        QTest::addColumn<Rows>("sheet");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QList<ushort>>("gloss");
        QTest::addColumn<QStringList>("numbers");
        // Puts the result in the sixth column and the sample numbers in the seventh, as the export
        // of a product's sample table does.
        const QStringList header = ReadingHeader + QStringList{"结果", "试样编号"};
        // Has a name, an angle and a gloss like a reading, but neither a time nor a temperature.
        const QStringList nominal{"标称值", "", "60°", "", "85.0", "", ""};
        const auto reading = [](const char *gloss, const char *number) {
            return QStringList{"Sample0000", "dt", "60°", "25", gloss, "", number};
        };
        // The blank number in the middle keeps its place in the list, so numbers and readings stay
        // aligned by index.
        QTest::newRow("numbers below their heading")
            << Rows{header, reading("84.0", "P-1"), reading("84.1", ""), reading("84.2", "7")}
            << true << QList<ushort>{840, 841, 842} << QStringList{"P-1", "", "7"};
        QTest::newRow("nominal target's row passed over")
            << Rows{header, nominal, reading("84.0", "P-1")} << true << QList<ushort>{840}
            << QStringList{"P-1"};
        // The name alone does not make a target row: this one has a temperature, so it counts as a
        // reading of 85.0.
        QTest::newRow("a reading named like the target row keeps its number")
            << Rows{header, {"标称值", "dt", "60°", "25", "85.0", "", "P-1"}} << true
            << QList<ushort>{850} << QStringList{"P-1"};
        // The row is passed over directly below the heading and nowhere else. Further down it is a
        // reading without a temperature, and that refuses the whole sheet, the good reading above
        // it included.
        QTest::newRow("target row below the first record is refused")
            << Rows{header, reading("84.0", "P-1"), nominal} << false << QList<ushort>{}
            << QStringList{};
        QTest::newRow("no heading, no numbers")
            << Rows{ReadingHeader + QStringList{"结果", "备注"}, reading("84.0", "P-1")} << true
            << QList<ushort>{840} << QStringList{};
        // The heading stands in the sixth column, not the seventh, so the numbers are not taken.
        // The readings themselves still are.
        QTest::newRow("heading in another column")
            << Rows{ReadingHeader + QStringList{"试样编号"},
                    {"Sample0000", "dt", "60°", "25", "84.0", "P-1"}}
            << true << QList<ushort>{840} << QStringList{};
        // Cut to its first five cells to fit the plain header. Without a sample number column the
        // row is treated as a reading, and its missing temperature refuses the sheet.
        QTest::newRow("without the heading the target row is refused")
            << Rows{ReadingHeader, nominal.mid(0, 5)} << false << QList<ushort>{} << QStringList{};
    }
    void sampleNumbersOfASheet()
    {
        QFETCH(Rows, sheet);
        QFETCH(bool, accepted);
        QFETCH(QList<ushort>, gloss);
        QFETCH(QStringList, numbers);
        const QString file = saveRows(QStringLiteral("numbers.xlsx"), sheet);
        const WorkbookImport imported = importWorkbookReadings(file);
        QCOMPARE(imported.ok(), accepted);
        QList<ushort> read;
        QStringList readNumbers;
        for (qsizetype i = 0; i < imported.readings.size(); ++i) {
            read << imported.readings.gloss(i);
            // Keeps two cases apart: a sheet without a number column leaves readNumbers empty,
            // while a sheet with blank numbers adds an empty string for each.
            if (imported.readings.hasSampleNumbers())
                readNumbers << imported.readings.sampleNumber(i);
        }
        QCOMPARE(read, gloss);
        QCOMPARE(readNumbers, numbers);
    }

    // The question names the tables; the answer picks the one written, and nothing is asked
    // of a window with nothing to export.
    void chooser_data()
    {
        QTest::addColumn<int>("standardRows");
        QTest::addColumn<int>("sampleRows");
        QTest::addColumn<bool>("asks");
        // NoButton: the box is closed with Escape.
        QTest::addColumn<int>("answer");
        // Which table the file should hold: 0 the standard table, 1 the sample table, -1 no file
        // at all.
        QTest::addColumn<int>("exported");
        const int none = -1;
        QTest::newRow("both tables empty") << 0 << 0 << false << int(QMessageBox::Yes) << none;
        QTest::newRow("standard only, 导出标样") << 3 << 0 << true << int(QMessageBox::Yes) << 0;
        // Choosing the empty table ends the export quietly: the question is the one box shown, and
        // no file dialog follows.
        QTest::newRow("standard only, 导出试样") << 3 << 0 << true << int(QMessageBox::No) << none;
        QTest::newRow("sample only, 导出试样") << 0 << 2 << true << int(QMessageBox::No) << 1;
        QTest::newRow("sample only, 导出标样") << 0 << 2 << true << int(QMessageBox::Yes) << none;
        QTest::newRow("both, 导出标样") << 3 << 2 << true << int(QMessageBox::Yes) << 0;
        QTest::newRow("both, 导出试样") << 3 << 2 << true << int(QMessageBox::No) << 1;
        // Escape has the effect of the "No" button, which here is labelled 导出试样, so the sample
        // table is written.
        QTest::newRow("both, Escape") << 3 << 2 << true << int(QMessageBox::NoButton) << 1;
    }
    void chooser()
    {
        QFETCH(int, standardRows);
        QFETCH(int, sampleRows);
        QFETCH(bool, asks);
        QFETCH(int, answer);
        QFETCH(int, exported);
        const QString file = path(QStringLiteral("chosen.xlsx"));
        // The data rows share this file name. A file left by the previous row would satisfy the
        // check for existence at the end, or spoil it where no file is expected.
        QFile::remove(file);
        ScriptedPrompts prompts;
        if (answer != QMessageBox::NoButton)
            prompts.answer(QMessageBox::StandardButton(answer));
        prompts.answerFile(file);
        MainWindow window;
        window.show();
        MdiChild *child = childAt(window, 0);
        fill(child, StandardRows.mid(0, standardRows), SampleRows.mid(0, sampleRows));

        startExport(child);

        if (asks) {
            QVERIFY(!prompts.messages.isEmpty());
            const MessageRequest &question = prompts.messages.first();
            QCOMPARE(question.parent, child);
            QCOMPARE(question.title, QString("确认"));
            QCOMPARE(question.text, QString("请选择需要导出的数据集... "));
            QCOMPARE(question.buttonTexts.value(QMessageBox::Yes), QString("导出标样"));
            QCOMPARE(question.buttonTexts.value(QMessageBox::No), QString("导出试样"));
        }
        // An empty table is not offered a file.
        QCOMPARE(prompts.files.size(), exported < 0 ? 0 : 1);
        // A finished export gives "确认|信息", a choice of the empty table "确认", and a window with
        // nothing to export an empty string.
        QCOMPARE(messageTitles(prompts),
                 QString(asks ? "确认" : "") + QString(exported < 0 ? "" : "|信息"));
        // The sixth heading tells the tables apart: the standard table leaves F1 without a cell,
        // the sample table puts "结果" there.
        if (exported == 0)
            QCOMPARE(sheetRows(file, 1, 6), Rows({ReadingHeader + QStringList{"<null>"}}));
        if (exported == 1)
            QCOMPARE(sheetRows(file, 1, 6), Rows({ReadingHeader + QStringList{"结果"}}));
        QCOMPARE(QFile::exists(file), exported >= 0);
    }

    void exportWritesTheTableAsText()
    {
        ScriptedPrompts prompts;
        const QString file = path(QStringLiteral("standard.xlsx"));
        prompts.answer(QMessageBox::Yes);
        prompts.answerFile(file);
        MainWindow window;
        window.show();
        MdiChild *child = childAt(window, 0);
        fill(child, StandardRows);

        startExport(child);

        QCOMPARE(prompts.files.size(), 1);
        const FileRequest &dialog = prompts.files.first();
        QCOMPARE(dialog.kind, FileRequest::Save);
        QCOMPARE(dialog.parent, child);
        QCOMPARE(dialog.caption, QString("保存文件"));
        QCOMPARE(dialog.directory, QString());
        QCOMPARE(dialog.filter, QString("Excel 文件 (*.xlsx)"));
        QCOMPARE(prompts.messages.size(), 2);
        const MessageRequest &done = prompts.messages.last();
        QCOMPARE(done.icon, QMessageBox::Information);
        // The question and the file dialog belong to the child that exports, the report of the
        // outcome to the main window.
        QCOMPARE(done.parent, &window);
        QCOMPARE(done.title, QString("信息"));
        QCOMPARE(done.text, QString("导出成功"));
        QCOMPARE(done.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

        // Header and three readings fill four rows of five columns. The fifth row and the sixth
        // column are read as well and have to be without cells.
        QCOMPARE(
            sheetRows(file, 5, 6),
            Rows({ReadingHeader + QStringList{"<null>"}, StandardRows[0] + QStringList{"<null>"},
                  StandardRows[1] + QStringList{"<null>"}, StandardRows[2] + QStringList{"<null>"},
                  QStringList(6, "<null>")}));
    }

    // A cell without an item, the reference row's result, is written as empty text.
    void exportFillsGapsOfTheSampleTable()
    {
        ScriptedPrompts prompts;
        const QString file = path(QStringLiteral("sample.xlsx"));
        prompts.answer(QMessageBox::No);
        prompts.answerFile(file);
        MainWindow window;
        window.show();
        MdiChild *child = childAt(window, 0);
        fill(child, {}, SampleRows);

        startExport(child);

        QCOMPARE(messageTitles(prompts), QString("确认|信息"));
        // The missing result is expected as "", a cell with empty text; "<null>" would mean that
        // no cell was written. The second row comes through unchanged.
        QCOMPARE(sheetRows(file, 3, 6),
                 Rows({{"名称", "测量时间", "测量角度", "温度", "光泽度", "结果"},
                       SampleRows[0].mid(0, 5) + QStringList{""},
                       SampleRows[1]}));
    }

    void cancelledSaveDialogWritesNothing()
    {
        ScriptedPrompts prompts;
        // No file name is queued, which makes the save dialog come back cancelled.
        prompts.answer(QMessageBox::Yes);
        MainWindow window;
        window.show();
        MdiChild *child = childAt(window, 0);
        fill(child, StandardRows);
        // Earlier tests leave files in the folder, so it cannot be expected to be empty. Comparing
        // the full listing also catches a file written under an unexpected name.
        const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files);

        startExport(child);

        QCOMPARE(prompts.files.size(), 1);
        QCOMPARE(messageTitles(prompts), QString("确认"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), filesBefore);
    }

    void failedExportIsReported()
    {
        ScriptedPrompts prompts;
        // The folder in this path is not created, so saving has to fail there.
        const QString file = path(QStringLiteral("missing-folder/standard.xlsx"));
        prompts.answer(QMessageBox::Yes);
        prompts.answerFile(file);
        MainWindow window;
        window.show();
        MdiChild *child = childAt(window, 0);
        fill(child, StandardRows);

        startExport(child);

        QCOMPARE(prompts.messages.size(), 2);
        const MessageRequest &failure = prompts.messages.last();
        QCOMPARE(failure.icon, QMessageBox::Warning);
        QCOMPARE(failure.parent, &window);
        QCOMPARE(failure.title, QString("导出失败"));
        QVERIFY2(failure.text.contains(QDir::toNativeSeparators(file)), qPrintable(failure.text));
        // Repeats the failing save to learn the error text, which may depend on the system, and
        // then looks for it in the box.
        Workbook probe;
        probe.saveAs(file);
        QVERIFY2(failure.text.contains(probe.errorString()), qPrintable(failure.text));
        QVERIFY(!QFile::exists(file));
    }

    // 文件 ▸ 导出... asks once and exports the active window; a window's own "导出" exports that
    // window, whichever window is active. The menu once asked every window in turn and wrote
    // the active window's table at each answer.
    void exportTakesTheWindowItIsAskedFor_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("exported");
        QTest::newRow("导出... with the older window active") << true << 0 << 0;
        QTest::newRow("导出... with the newer window active") << true << 1 << 1;
        QTest::newRow("the older window's 导出, the newer active") << false << 1 << 0;
        QTest::newRow("the newer window's 导出, the older active") << false << 0 << 1;
    }
    void exportTakesTheWindowItIsAskedFor()
    {
        QFETCH(bool, fromMenu);
        QFETCH(int, active);
        QFETCH(int, exported);
        ScriptedPrompts prompts;
        const QString file = path(QStringLiteral("asked-for.xlsx"));
        QFile::remove(file);
        prompts.answer(QMessageBox::Yes);
        prompts.answerFile(file);
        MainWindow window;
        window.show();
        probe::entry(probe::fileMenu(window), "&新建")->trigger();
        // The windows get tables of different length, one row and two, so the sheet shows which
        // window was exported.
        const QList<Rows> standard{StandardRows.mid(0, 1), StandardRows.mid(1, 2)};
        fill(childAt(window, 0), standard[0], SampleRows.mid(0, 1));
        fill(childAt(window, 1), standard[1], SampleRows);
        window.measurementArea().activate(childAt(window, active));
        // The test is about which window is active, so the activation is checked before anything
        // is exported.
        QCOMPARE(window.measurementArea().activeWindow(), childAt(window, active));

        if (fromMenu)
            probe::entry(probe::fileMenu(window), "导出...")->trigger();
        else
            startExport(childAt(window, exported));

        QCOMPARE(messageTitles(prompts), QString("确认|信息"));
        QCOMPARE(prompts.messages.first().parent, childAt(window, exported));
        QCOMPARE(prompts.files.size(), 1);
        // One row for the header and one past the end, which has to be empty. For the newer window
        // that is 2 + 2 = 4 rows.
        QCOMPARE(sheetRows(file, int(standard[exported].size()) + 2, 5),
                 Rows({ReadingHeader}) + standard[exported] + Rows({QStringList(5, "<null>")}));
    }

    void cancelledOpenDialogChangesNothing()
    {
        ScriptedPrompts prompts;
        MainWindow window;
        window.show();
        MdiChild *child = childAt(window, 0);
        // Gives the window something to lose. That no box appears then shows that the clear
        // question waits until a file has been chosen.
        fileReading(child, 500);
        const Rows before = texts(child, ReadingTable::Standard);

        startImport(child);

        QCOMPARE(prompts.files.size(), 1);
        const FileRequest &dialog = prompts.files.first();
        QCOMPARE(dialog.kind, FileRequest::Open);
        QCOMPARE(dialog.parent, child);
        QCOMPARE(dialog.caption, QString("选择Excel文件"));
        QCOMPARE(dialog.directory, QString());
        QCOMPARE(dialog.filter, QString("Excel 文件 (*.xlsx)"));
        QVERIFY(prompts.messages.isEmpty());
        QCOMPARE(texts(child, ReadingTable::Standard), before);
    }

    void importsWhatOpenpyxlWrites_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<FiledRecord>>("records");
        // The name is not filed: the window names its readings itself.
        QTest::newRow("shared strings")
            << "shared.xlsx"
            << QList<FiledRecord>{{"", "2024/05/17 09:03:07", "60°", 25, 862},
                                  {"", "2024/05/17 09:04:00", "20°", 26, 853}};
        QTest::newRow("inline strings, six columns")
            << "inline.xlsx" << QList<FiledRecord>{{"", "2024/05/17 10:00:00", "85°", 24, 915}};
        // The same column mixes two notations: 853 without a fraction is taken as tenths, while
        // 86.2 is in gloss units and becomes 862. 65535 is the largest gloss that fits.
        QTest::newRow("numbers, up to the top of their range")
            << "numbers.xlsx"
            << QList<FiledRecord>{{"", "dt", "60°", 25, 853},
                                  {"", "dt", "60°", 255, 65535},
                                  {"", "dt", "60°", 25, 862}};
        // The third reading has no name, so the count stops above it and the complete fourth one
        // is left out as well.
        QTest::newRow("a gap in column A ends the rows")
            << "gap.xlsx"
            << QList<FiledRecord>{{"", "dt", "60°", 25, 862}, {"", "dt", "60°", 26, 863}};
    }
    void importsWhatOpenpyxlWrites()
    {
        QFETCH(QString, file);
        QFETCH(QList<FiledRecord>, records);
        // A machine without openpyxl skips the test; a script that fails where openpyxl is present
        // fails it, with the script's errors as the message.
        if (!openpyxlAvailable())
            QSKIP("/usr/bin/python3 has no openpyxl; the README's set-up installs it");
        QVERIFY2(makeOpenpyxlFiles(), qPrintable(openpyxlProblem));
        ScriptedPrompts prompts;
        prompts.answerFile(path(file));
        MainWindow window;
        window.show();
        MdiChild *child = childAt(window, 0);

        // An empty window has nothing to lose: the import goes ahead unasked.
        startImport(child);

        QVERIFY(prompts.messages.isEmpty());
        QCOMPARE(filed(child), unnamed(records));
        for (const Reading &reading : child->session().readings().standardRows())
            QCOMPARE(reading.source(), ReadingSource::Import);
    }

    // Sample numbers as openpyxl writes them, a number cell among them; a row without one has
    // none, and the target row heading the sheet is passed over.
    void importsTheSampleNumbersOpenpyxlWrites()
    {
        if (!openpyxlAvailable())
            QSKIP("/usr/bin/python3 has no openpyxl; the README's set-up installs it");
        QVERIFY2(makeOpenpyxlFiles(), qPrintable(openpyxlProblem));
        const WorkbookImport imported = importWorkbookReadings(path("numbered.xlsx"));
        QVERIFY2(imported.ok(), qPrintable(imported.error));
        QVERIFY(imported.readings.hasSampleNumbers());
        // Four rows follow the heading. The target row is not counted, so index 0 is the row
        // numbered "P-1".
        QCOMPARE(imported.readings.size(), 3);
        QCOMPARE(imported.readings.sampleNumber(0), QString("P-1"));
        // Stored as the number 17 and read back as its text.
        QCOMPARE(imported.readings.sampleNumber(1), QString("17"));
        QCOMPARE(imported.readings.sampleNumber(2), QString());
        QCOMPARE(int(imported.readings.gloss(1)), 845);
    }

    // The table is cleared (if the window agrees) and nothing follows.
    void headerOnlyAndEmptySheets_data()
    {
        QTest::addColumn<Rows>("sheet");
        QTest::newRow("header only") << Rows{ReadingHeader};
        QTest::newRow("empty sheet") << Rows{};
        QTest::newRow("short header alone") << Rows{{"名称"}};
    }
    void headerOnlyAndEmptySheets()
    {
        QFETCH(Rows, sheet);
        ScriptedPrompts prompts;
        prompts.answerFile(saveRows(QStringLiteral("header.xlsx"), sheet));
        prompts.answer(QMessageBox::Yes);
        MainWindow window;
        window.show();
        MdiChild *child = childAt(window, 0);
        // An empty window would consent unasked, so a reading is filed first to bring up the
        // question.
        fileReading(child, 500);

        startImport(child);

        QCOMPARE(askedToClear(prompts), QList<QWidget *>{child});
        QVERIFY(!child->session().readings().holdsReadings());
    }

    // Only the window whose "打开" was pressed is asked whether its readings may go, and only
    // it takes the workbook's; a window with nothing in it consents unasked. Every window that
    // held readings was once asked, and each was cleared and filled.
    void importAsksOnlyItsWindow_data()
    {
        // One letter a window, oldest first: E empty, R holds readings.
        QTest::addColumn<QString>("windows");
        // An index into the letters of "windows", and so also the window's index in the
        // measurement area.
        QTest::addColumn<int>("target");
        // What the target answers when asked.
        QTest::addColumn<bool>("agrees");
        QTest::addColumn<bool>("imported");
        QTest::newRow("one empty window") << "E" << 0 << true << true;
        QTest::newRow("one window, agreeing") << "R" << 0 << true << true;
        QTest::newRow("one window, refusing") << "R" << 0 << false << false;
        // The queued answer is "No" and yet the import goes through, because the empty target is
        // not asked. Were it asked, the import would be cancelled and the row would fail.
        QTest::newRow("empty window, another with readings") << "ER" << 0 << false << true;
        QTest::newRow("both with readings, older agrees") << "RR" << 0 << true << true;
        QTest::newRow("both with readings, older refuses") << "RR" << 0 << false << false;
        QTest::newRow("both with readings, newer agrees") << "RR" << 1 << true << true;
        QTest::newRow("newer empty, older with readings") << "RE" << 1 << false << true;
    }
    void importAsksOnlyItsWindow()
    {
        QFETCH(QString, windows);
        QFETCH(int, target);
        QFETCH(bool, agrees);
        QFETCH(bool, imported);
        ScriptedPrompts prompts;
        prompts.answerFile(saveRows(QStringLiteral("asked.xlsx"),
                                    {ReadingHeader, StandardRows[1], StandardRows[2]}));
        prompts.answer(agrees ? QMessageBox::Yes : QMessageBox::No);
        MainWindow window;
        window.show();
        // Starts at 1 because the main window already opens with one window.
        for (int i = 1; i < windows.size(); ++i)
            probe::entry(probe::fileMenu(window), "&新建")->trigger();
        QList<Rows> before;
        for (int i = 0; i < windows.size(); ++i) {
            // Each window gets a gloss of its own, 50.0 for the first and 50.1 for the second, so
            // readings that land in the wrong window show.
            if (windows[i] == u'R')
                fileReading(childAt(window, i), ushort(500 + i));
            before << texts(childAt(window, i), ReadingTable::Standard);
        }
        MdiChild *importer = childAt(window, target);

        startImport(importer);

        const bool asked = windows[target] == u'R';
        QCOMPARE(askedToClear(prompts), asked ? QList<QWidget *>{importer} : QList<QWidget *>{});
        for (int i = 0; i < windows.size(); ++i) {
            const Rows shown = texts(childAt(window, i), ReadingTable::Standard);
            // Two rows mean the old reading was replaced; had the workbook been appended there
            // would be three. The gloss is compared, not the name, which the window gives itself.
            if (i == target && imported) {
                QCOMPARE(shown.size(), 2);
                QCOMPARE(shown.at(1).at(4), StandardRows[2].at(4));
            } else {
                QCOMPARE(shown, before.at(i));
            }
        }
        // Checked in both directions: the message stands after a refusal and has to be absent
        // after an import.
        QCOMPARE(window.statusBar()->currentMessage() == QStringLiteral("导入已取消"), !imported);
    }

    // A workbook opened from the File menu, or named on the command line, goes into the active
    // window, which alone is asked; with no window open, into a new one.
    void workbookOpenedAsAFile_data()
    {
        QTest::addColumn<bool>("commandLine");
        QTest::addColumn<bool>("windowsOpen");
        QTest::newRow("文件 ▸ 打开...") << false << true;
        QTest::newRow("文件 ▸ 打开... with no window open") << false << false;
        QTest::newRow("command line") << true << true;
    }
    void workbookOpenedAsAFile()
    {
        QFETCH(bool, commandLine);
        QFETCH(bool, windowsOpen);
        const QString workbook = saveRows(QStringLiteral("opened.xlsx"),
                                          {ReadingHeader, StandardRows[1], StandardRows[2]});
        ScriptedPrompts prompts;
        prompts.answerFile(workbook);
        prompts.answer(QMessageBox::Yes);
        MainWindow window;
        window.show();
        probe::entry(probe::fileMenu(window), "&新建")->trigger();
        // A QPointer, because closing the windows deletes the child; it then turns null and no
        // longer points at the old address.
        const QPointer<MdiChild> older = childAt(window, 0);
        fileReading(older, 500);
        fileReading(childAt(window, 1), 501);
        // Makes the older window active explicitly, so that "active" and "newest" are different
        // windows and a mix-up between them shows.
        window.measurementArea().activate(older);
        const Rows newerBefore = texts(childAt(window, 1), ReadingTable::Standard);
        if (!windowsOpen) {
            probe::entry(probe::windowMenu(window), "关闭所有")->trigger();
            probe::settle();
            QVERIFY(window.measurementArea().windows().isEmpty());
        }

        // openAtStart() is given the path, whereas the menu entry asks for it and gets the file
        // queued above.
        if (commandLine)
            window.openAtStart(workbook);
        else
            probe::entry(probe::fileMenu(window), "&打开...")->trigger();

        MdiChild *filled = window.measurementArea().activeWindow();
        QVERIFY(filled);
        QCOMPARE(older.isNull(), !windowsOpen);
        // With the windows closed, older is null and filled is not, so the comparison is false
        // just as windowsOpen is.
        QCOMPARE(filled == older, windowsOpen);
        QCOMPARE(askedToClear(prompts),
                 windowsOpen ? QList<QWidget *>{older.data()} : QList<QWidget *>{});
        // "0.0" arrives as gloss 0 and "6553.5" as 65535, so both ends of the range survive this
        // way in.
        QCOMPARE(filed(filled), unnamed({{"", "2024/05/17 09:03:09", "60°", 26, 0},
                                         {"", "2024/05/17 09:03:11", "60°", 255, 65535}}));
        if (windowsOpen)
            QCOMPARE(texts(childAt(window, 1), ReadingTable::Standard), newerBefore);
    }

    // The window whose "打开" was pressed keeps its readings; a box says why.
    void sampleModeKeepsItsReadings()
    {
        const QString workbook = saveRows(QStringLiteral("while-sampling.xlsx"),
                                          {ReadingHeader, StandardRows[1], StandardRows[2]});
        ScriptedPrompts prompts;
        prompts.answerFile(workbook);
        prompts.answer(QMessageBox::Yes);
        MainWindow window;
        window.show();
        MdiChild *child = childAt(window, 0);
        // Filed before the mode changes, this reading becomes the standard that the next one is
        // judged against.
        fileReading(child, 862);
        press(child, "pushButton_sample");
        fileReading(child, 863);
        const Rows standard = texts(child, ReadingTable::Standard);
        const Rows sample = texts(child, ReadingTable::Sample);
        // The reference row and the one sample reading. Without this check, an empty sample table
        // would pass as one that was kept.
        QCOMPARE(sample.size(), 2);

        startImport(child);

        // The warning is the one box: the window refuses before asking whether its data may be
        // cleared, though a "Yes" is queued.
        QCOMPARE(prompts.messages.size(), 1);
        const MessageRequest &warning = prompts.messages.first();
        QCOMPARE(warning.icon, QMessageBox::Warning);
        QCOMPARE(warning.parent, child);
        QCOMPARE(warning.title, QString("导入失败"));
        QCOMPARE(warning.text,
                 QString("窗口处于试样测量模式：导入会清除标样，试样读数将无从判定。\n"
                         "请先结束试样测量，再导入文件 %1。")
                     .arg(QDir::toNativeSeparators(workbook)));
        QCOMPARE(child->session().mode(), MeasuringMode::Sample);
        QCOMPARE(texts(child, ReadingTable::Standard), standard);
        QCOMPARE(texts(child, ReadingTable::Sample), sample);
    }

    // The window asks before clearing its data; "No" keeps the table and imports nothing.
    void noAnswerKeepsTheTable()
    {
        ScriptedPrompts prompts;
        prompts.answerFile(saveRows(QStringLiteral("kept.xlsx"),
                                    {ReadingHeader, StandardRows[1], StandardRows[2]}));
        prompts.answer(QMessageBox::No);
        MainWindow window;
        window.show();
        MdiChild *child = childAt(window, 0);
        fileReading(child, 500);
        const Rows before = texts(child, ReadingTable::Standard);

        startImport(child);

        // The question is the one box; that the import was cancelled is told in the status bar.
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.first().text, ClearQuestion);
        QCOMPARE(prompts.messages.first().parent, child);
        QCOMPARE(texts(child, ReadingTable::Standard), before);
        QCOMPARE(window.statusBar()->currentMessage(), QString("导入已取消"));
    }

    // Refused before any question: the table that was there stays, and the user is told why.
    void refusedFilesLeaveTheTablesAlone_data()
    {
        QTest::addColumn<QString>("file");
        // The files are made here because the data function runs once, ahead of the test's rows,
        // and the rows need carry no more than a path.
        const QString corrupt = path(QStringLiteral("corrupt.xlsx"));
        writeFile(corrupt, QByteArray(4096, '\x5a'));
        QTest::newRow("corrupt file") << corrupt;
        const QString broken = path(QStringLiteral("broken.xlsx"));
        // The package around the sheet is complete, but the row ends while its cell is still open,
        // so the fault lies in the XML and not in the zip.
        writeFile(broken, zipPackage(standardParts(worksheet(
                              "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>名称</t></is>"
                              "</row>"))));
        QTest::newRow("broken XML") << broken;
        const QString bomb = path(QStringLiteral("bomb.xlsx"));
        // Unpacks to 32 MiB more than the limit for one part. The limit is taken from
        // WorkbookLimits, so the file stays too large if that value changes, and the cast keeps
        // the arithmetic in 64 bits.
        writeZipBomb(bomb, WorkbookLimits().partBytes + (qint64(32) << 20));
        QTest::newRow("zip bomb") << bomb;
        QTest::newRow("short header")
            << saveRows(QStringLiteral("short-header.xlsx"),
                        {{"名称", "测量时间", "测量角度"}, StandardRows[0]});
        // "7000.0" would be 70000 in tenths, above the 65535 a ushort holds. The valid row before
        // it is not imported either.
        QTest::newRow("gloss past the instrument's field")
            << saveRows(QStringLiteral("out-of-range.xlsx"),
                        {ReadingHeader,
                         StandardRows[0],
                         {"Gloss0001", "2024/05/17 09:03:09", "60°", "25", "7000.0"}});
        QTest::newRow("missing file") << path(QStringLiteral("gone.xlsx"));
    }
    void refusedFilesLeaveTheTablesAlone()
    {
        QFETCH(QString, file);
        ScriptedPrompts prompts;
        prompts.answerFile(file);
        prompts.answer(QMessageBox::Yes);
        MainWindow window;
        window.show();
        MdiChild *child = childAt(window, 0);
        // The window holds readings, so a clear question would come up if the import got that far
        // before noticing the bad file.
        fill(child, StandardRows);

        startImport(child);

        QVERIFY(askedToClear(prompts).isEmpty());
        QCOMPARE(texts(child, ReadingTable::Standard), StandardRows);
        QCOMPARE(prompts.messages.size(), 1);
        const MessageRequest &warning = prompts.messages.first();
        QCOMPARE(warning.icon, QMessageBox::Warning);
        QCOMPARE(warning.parent, child);
        QCOMPARE(warning.title, QString("导入失败"));
        QVERIFY2(warning.text.contains(QDir::toNativeSeparators(file)), qPrintable(warning.text));
    }

    // What a window shows is what it shows after its own table was exported and read back.
    void roundTripThroughAFile()
    {
        ScriptedPrompts prompts;
        const QString file = path(QStringLiteral("round-trip.xlsx"));
        prompts.answer(QMessageBox::Yes);
        prompts.answerFile(file);
        // Queued twice: once for the save dialog, once for the open dialog.
        prompts.answerFile(file);
        prompts.answer(QMessageBox::Yes);
        MainWindow window;
        window.show();
        MdiChild *child = childAt(window, 0);
        // Covers zero and the largest values, three angles, and a reading with neither time nor
        // angle, whose cells are empty text. The names are not passed on when filing and are
        // blanked before comparing.
        const QList<FiledRecord> readings{{"VG", "2024/05/17 09:03:07", "60°", 25, 862},
                                          {"VG", "2024/05/17 09:03:09", "20°", 0, 0},
                                          {"VG", "2024/05/17 09:03:11", "85°", 255, 65535},
                                          {"VG", "", "", 31, 853}};
        for (const FiledRecord &r : readings)
            child->session().file(IncomingReading{r.dt, r.angle, r.tempture, r.gloss});
        const Rows standard = texts(child, ReadingTable::Standard);
        const Rows sample = texts(child, ReadingTable::Sample);
        // Makes sure the table is filled before the round trip, so that the comparison afterwards
        // is not between two empty tables. 853 has to show as "85.3".
        QCOMPARE(standard.size(), readings.size());
        QCOMPARE(standard.last().at(4), QString("85.3"));

        startExport(child);
        startImport(child);

        QCOMPARE(messageTitles(prompts), QString("确认|信息|确认"));
        QCOMPARE(texts(child, ReadingTable::Standard), standard);
        QCOMPARE(texts(child, ReadingTable::Sample), sample);
        QCOMPARE(filed(child), unnamed(readings));
    }

    // A product's sample table carries each reading's specimen's number; the standard table,
    // and every table of a window without a product, stay as they were.
    void productSampleTableCarriesTheNumbers()
    {
        ScriptedPrompts prompts;
        const QString samples = path(QStringLiteral("specimens.xlsx"));
        const QString standards = path(QStringLiteral("standards.xlsx"));
        // The first export's "导出成功" takes an answer too.
        prompts.answer(QMessageBox::No);
        prompts.answer(QMessageBox::Ok);
        prompts.answer(QMessageBox::Yes);
        prompts.answerFile(samples);
        prompts.answerFile(standards);
        MainWindow window;
        window.show();
        MdiChild *child = childAt(window, 0);
        // Filed while the window is in plain mode, so it lands in the standard table, which the
        // second export writes.
        fileReading(child, 862);
        child->session().setPlan(panelPlan(true));
        child->session().setSampleNumber("P-0099");
        press(child, "pushButton_sample");
        for (const ushort gloss : {840, 850, 860, 870})
            fileReading(child, gloss);
        QCOMPARE(specimensOf(child), QStringList({"P-0099 ×3", "P-0100 ×1"}));

        startExport(child);
        startExport(child);

        QCOMPARE(messageTitles(prompts), QString("确认|信息|确认|信息"));
        const QStringList sampleHeader = ReadingHeader + QStringList{"结果", "试样编号"};
        // Header, target row and four readings make six rows; the eighth column is read to show
        // that the numbers are the last one.
        const Rows sheet = sheetRows(samples, 6, 8);
        QCOMPARE(sheet.first(), sampleHeader + QStringList{"<null>"});
        // The plan's nominal of 850 appears as "85.0". Time and temperature are cells with empty
        // text, which is how the import knows the row for a target.
        QCOMPARE(sheet.at(1), QStringList({"标称值", "", "60°", "", "85.0", "", "", "<null>"}));
        QStringList numbers;
        for (const QStringList &row : sheet.mid(2))
            numbers << row.at(6);
        // Each reading's row repeats its specimen's number, so the fourth reading carries the next
        // one.
        QCOMPARE(numbers, QStringList({"P-0099", "P-0099", "P-0099", "P-0100"}));
        QCOMPARE(sheetRows(standards, 2, 6).first(), ReadingHeader + QStringList{"<null>"});
    }

    // What the inspector gets back from a product's sample sheet: in a window of the product,
    // its specimens with their numbers, judged by the product; in a window without one, the
    // readings as plain readings, as any sample sheet gave them.
    void productSampleSheetImported_data()
    {
        QTest::addColumn<bool>("product");
        QTest::newRow("into the product's window") << true;
        QTest::newRow("into a window without a product") << false;
    }
    void productSampleSheetImported()
    {
        QFETCH(bool, product);
        ScriptedPrompts prompts;
        const QString file = path(QStringLiteral("specimens-back.xlsx"));
        prompts.answer(QMessageBox::No);
        prompts.answerFile(file);
        MainWindow window;
        window.show();
        MdiChild *source = childAt(window, 0);
        source->session().setPlan(panelPlan(true));
        // The number counts up from here: five readings at three a specimen make "A7" complete and
        // leave "A8" with two.
        source->session().setSampleNumber("A7");
        press(source, "pushButton_sample");
        for (const ushort gloss : {840, 850, 860, 870, 880})
            fileReading(source, gloss);
        startExport(source);
        QCOMPARE(messageTitles(prompts), QString("确认|信息"));

        probe::entry(probe::fileMenu(window), "&新建")->trigger();
        MdiChild *target = childAt(window, 1);
        if (product)
            target->session().setPlan(panelPlan(true));
        // A number the file does not contain, set to see whether an import of plain readings
        // leaves the window's own number alone.
        target->session().setSampleNumber("kept apart");
        prompts.answerFile(file);
        startImport(target);

        // No box has been added since the export: the target was empty, so it was not asked. If a
        // warning did appear, its text is printed as the reason.
        QVERIFY2(messageTitles(prompts) == QString("确认|信息"),
                 qPrintable(prompts.messages.last().text));
        // The sheet was exported from a window in sample mode, but importing it does not switch
        // the target's mode.
        QCOMPARE(target->session().mode(), MeasuringMode::Plain);
        const WindowReadings &readings = target->session().readings();
        if (product) {
            // The plan has a nominal, so no standard reading is needed and the imported readings
            // go to the sample table.
            QVERIFY(readings.standardRows().isEmpty());
            QCOMPARE(texts(target, ReadingTable::Sample), texts(source, ReadingTable::Sample));
            QCOMPARE(specimensOf(target), QStringList({"A7 ×3", "A8 ×2"}));
            // "A7" has 840, 850 and 860, all within 830 to 870.
            QCOMPARE(readings.specimenResult(0).verdict, Verdict::Pass);
            // The first sample row is the target row, not an imported reading, so it is left out
            // of the check.
            for (const Reading &reading : readings.sampleRows().mid(1))
                QCOMPARE(reading.source(), ReadingSource::Import);
        } else {
            QCOMPARE(readings.sampleRows().size(), 1);
            QList<ushort> gloss;
            for (const Reading &reading : readings.standardRows())
                gloss << ushort(reading.gloss().value_or(0));
            QCOMPARE(gloss, QList<ushort>({840, 850, 860, 870, 880}));
            QCOMPARE(target->session().sampleNumber(), QString("kept apart"));
        }
    }

    // Judged against a measured reference, specimens need the reading that gives it first;
    // refused before the window is asked to clear what it holds.
    void specimensWithoutTheirReferenceAreRefused()
    {
        ScriptedPrompts prompts;
        const QString file =
            saveRows(QStringLiteral("no-reference.xlsx"),
                     {ReadingHeader + QStringList{"结果", "试样编号"},
                      {"Sample0000", "2024/05/17 09:04:00", "60°", "24", "85.0", "", "P-1"}});
        prompts.answerFile(file);
        MainWindow window;
        window.show();
        MdiChild *child = childAt(window, 0);
        // Without a nominal the target has to come from a standard reading.
        child->session().setPlan(panelPlan(false));
        // The window's own standard reading does not help, since an import replaces what the
        // window holds: the file itself has to bring the reference before its first specimen.
        fileReading(child, 862);
        const Rows standard = texts(child, ReadingTable::Standard);

        startImport(child);

        QVERIFY(askedToClear(prompts).isEmpty());
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.first().title, QString("导入失败"));
        QCOMPARE(prompts.messages.first().text,
                 QString("无法导入文件 %1。\n产品“面板”以标样为目标，但试样“P-1”的读数之前没有"
                         "标样读数，试样读数将无从判定。")
                     .arg(QDir::toNativeSeparators(file)));
        QCOMPARE(texts(child, ReadingTable::Standard), standard);
    }

    // A product's window files no reading of another geometry; an import that would drop one
    // is refused whole, before the window is asked to clear.
    void readingsAtAnotherAngleAreRefused()
    {
        ScriptedPrompts prompts;
        const QString file =
            saveRows(QStringLiteral("other-angle.xlsx"),
                     {ReadingHeader,
                      {"Gloss0000", "2024/05/17 09:04:00", "60°", "24", "85.0"},
                      {"Gloss0001", "2024/05/17 09:05:00", "20°", "24", "85.2"}});
        prompts.answerFile(file);
        MainWindow window;
        window.show();
        MdiChild *child = childAt(window, 0);
        child->session().setPlan(panelPlan(true));
        // At 60° like the product, so the window accepts it and has something to lose when the
        // import is tried.
        fileReading(child, 862);
        const Rows standard = texts(child, ReadingTable::Standard);

        startImport(child);

        QVERIFY(askedToClear(prompts).isEmpty());
        QCOMPARE(prompts.messages.size(), 1);
        // Counts readings from 1 without the header: the second reading stands in the sheet's
        // third row. The first one fits the product and is still not imported.
        QCOMPARE(prompts.messages.first().text,
                 QString("无法导入文件 %1。\n第 2 条读数（2024/05/17 09:05:00）的角度 20° 与产品"
                         "“面板”的 60° 不符，未导入任何读数。")
                     .arg(QDir::toNativeSeparators(file)));
        QCOMPARE(texts(child, ReadingTable::Standard), standard);
    }
};

// Supplies main() with the application object that the windows need. The moc output is included
// after the class because Q_OBJECT is used in a source file, not in a header.
QTEST_MAIN(TestExcelExchange)
#include "tst_excelexchange.moc"
