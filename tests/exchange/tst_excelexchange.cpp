#include "app/mainwindow.h"
#include "exchange/sheetrecords.h"
#include "exchange/workbook.h"
#include "measure/mdichild.h"
#include "scriptedprompts.h"
#include "workbookfixtures.h"

#include <QDir>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace fixtures;

namespace {

// A reading as the main window hands it to the windows.
struct FiledRecord
{
    QString name;
    QString dt;
    QString angle;
    uchar tempture = 0;
    ushort gloss = 0;

    bool operator==(const FiledRecord &other) const
    {
        return name == other.name && dt == other.dt && angle == other.angle &&
               tempture == other.tempture && gloss == other.gloss;
    }
};

using Rows = QList<QStringList>;

const QStringList ReadingHeader{"名称", "测量时间", "测量角度", "温度", "光泽度"};

QMdiArea *area(MainWindow &window)
{
    return window.findChild<QMdiArea *>();
}

MdiChild *childAt(MainWindow &window, int index)
{
    return qobject_cast<MdiChild *>(
        area(window)->subWindowList(QMdiArea::CreationOrder).at(index)->widget());
}

void fill(QTableWidget *table, const Rows &rows)
{
    table->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows[row].size(); ++column) {
            if (!rows[row][column].isNull())
                table->setItem(row, column, new QTableWidgetItem(rows[row][column]));
        }
    }
}

Rows texts(QTableWidget *table)
{
    Rows rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column) {
            const QTableWidgetItem *item = table->item(row, column);
            cells << (item ? item->text() : QStringLiteral("<none>"));
        }
        rows << cells;
    }
    return rows;
}

// The sheet's cells of rows 1..rows and columns 1..columns; "<null>" marks an empty cell, and
// a cell that is not text shows as "<not text>".
Rows sheetRows(const QString &path, int rows, int columns)
{
    const Workbook book(path);
    Rows result;
    for (int row = 1; row <= rows; ++row) {
        QStringList cells;
        for (int column = 1; column <= columns; ++column) {
            const QVariant cell = book.read(row, column);
            cells << (cell.isNull()                         ? QStringLiteral("<null>")
                      : cell.typeId() == QMetaType::QString ? cell.toString()
                                                            : QStringLiteral("<not text>"));
        }
        result << cells;
    }
    return result;
}

const Rows StandardRows{{"Gloss0000", "2024/05/17 09:03:07", "60°", "25", "86.2"},
                        {"Gloss0001", "2024/05/17 09:03:09", "60°", "26", "0.0"},
                        {"Gloss0002", "2024/05/17 09:03:11", "60°", "255", "6553.5"}};
const Rows SampleRows{{"Gloss0002", "2024/05/17 09:03:11", "60°", "255", "6553.5", QString()},
                      {"Sample0000", "2024/05/17 09:04:00", "60°", "24", "6553.4", "合格"}};

// Records as the main window emits them, and the windows' answer to the new-table question
// given by a handler connected after every window, so that its answer is the one that counts.
// What an import did: the clearing questions it asked and the readings it broadcast.
struct ImportLog
{
    const ScriptedPrompts &prompts;
    QList<FiledRecord> records;

    ImportLog(MainWindow &window, const ScriptedPrompts &prompts) : prompts(prompts)
    {
        QObject::connect(
            &window, &MainWindow::requestMdiChildAddRecord, &window,
            [this](QString name, QString dt, QString angle, uchar tempture, ushort gloss) {
                records.append({name, dt, angle, tempture, gloss});
            });
    }

    int questions() const
    {
        int asked = 0;
        for (const MessageRequest &request : prompts.messages)
            asked += request.text == QStringLiteral("确定要清除当前数据吗?");
        return asked;
    }
};

void startImport(MdiChild *child)
{
    emit child->requestMainWindowImportExcel2Table(child->standardTable());
}

QString messageTitles(const ScriptedPrompts &prompts)
{
    QStringList titles;
    for (const MessageRequest &request : prompts.messages)
        titles << request.title;
    return titles.join(u'|');
}

} // namespace

Q_DECLARE_METATYPE(FiledRecord)

class TestExcelExchange : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
    bool openpyxlFilesMade = false;
    QString openpyxlProblem;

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
)";
        QByteArray errors;
        openpyxlFilesMade = !runPython(script, {dir.path()}, &errors).isNull();
        openpyxlProblem = QString::fromUtf8(errors);
        return openpyxlFilesMade;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(dir.isValid());
    }
    void init() { QSettings().clear(); }

    // n runs down column A from A1, m along row 1 from A1; both stop at the first empty cell.
    void sheetRecordsFollowTheCounts_data()
    {
        QTest::addColumn<Rows>("sheet");
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("accepted");
        const QStringList reading{"n", "dt", "60°", "25", "86.2"};
        QTest::newRow("three rows") << Rows{ReadingHeader, reading, reading, reading} << 3 << true;
        QTest::newRow("gap in column A ends the rows")
            << Rows{ReadingHeader, reading, {QString(), "dt", "60°", "25", "86.2"}, reading} << 1
            << true;
        QTest::newRow("header only") << Rows{ReadingHeader} << 0 << true;
        QTest::newRow("empty sheet") << Rows{} << 0 << true;
        QTest::newRow("short header with rows")
            << Rows{{"名称", "测量时间", "测量角度", "温度"}, reading} << 0 << false;
        QTest::newRow("gap in the header with rows")
            << Rows{{"名称", "测量时间", QString(), "温度", "光泽度"}, reading} << 0 << false;
        QTest::newRow("short header alone") << Rows{{"名称", "测量时间"}} << 0 << true;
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
                if (!sheet[row][column].isNull())
                    book.write(row + 1, column + 1, sheet[row][column]);
            }
        }
        const QString file = path(QStringLiteral("counts.xlsx"));
        QVERIFY(book.saveAs(file));
        const WorkbookImport imported = importWorkbookReadings(file);
        QCOMPARE(imported.ok(), accepted);
        QCOMPARE(imported.readings.size(), records);
        if (records > 0) {
            QCOMPARE(imported.readings.dateTime(0), QString("dt"));
            QCOMPARE(imported.readings.angle(0), QString("60°"));
            QCOMPARE(int(imported.readings.temperature(0)), 25);
            QCOMPARE(int(imported.readings.gloss(0)), 862);
        }
    }

    void chooser_data()
    {
        QTest::addColumn<int>("standardRows");
        QTest::addColumn<int>("sampleRows");
        QTest::addColumn<bool>("asks");
        // NoButton: the box is closed with Escape.
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("exported");
        const int none = -1;
        QTest::newRow("both tables empty") << 0 << 0 << false << int(QMessageBox::Yes) << none;
        QTest::newRow("standard only, 导出标样") << 3 << 0 << true << int(QMessageBox::Yes) << 0;
        QTest::newRow("standard only, 导出试样") << 3 << 0 << true << int(QMessageBox::No) << none;
        QTest::newRow("sample only, 导出试样") << 0 << 2 << true << int(QMessageBox::No) << 1;
        QTest::newRow("sample only, 导出标样") << 0 << 2 << true << int(QMessageBox::Yes) << none;
        QTest::newRow("both, 导出标样") << 3 << 2 << true << int(QMessageBox::Yes) << 0;
        QTest::newRow("both, 导出试样") << 3 << 2 << true << int(QMessageBox::No) << 1;
        QTest::newRow("both, Escape") << 3 << 2 << true << int(QMessageBox::NoButton) << 1;
    }
    void chooser()
    {
        QFETCH(int, standardRows);
        QFETCH(int, sampleRows);
        QFETCH(bool, asks);
        QFETCH(int, answer);
        QFETCH(int, exported);
        ScriptedPrompts prompts;
        if (answer != QMessageBox::NoButton)
            prompts.answer(QMessageBox::StandardButton(answer));
        MainWindow window;
        window.show();
        MdiChild *child = childAt(window, 0);
        fill(child->standardTable(), StandardRows.mid(0, standardRows));
        fill(child->sampleTable(), SampleRows.mid(0, sampleRows));
        QSignalSpy requests(child, &MdiChild::requestMainWindowExport2Excel);

        child->on_pushButton_6_clicked();

        QCOMPARE(prompts.messages.size(), asks ? 1 : 0);
        if (asks) {
            const MessageRequest &question = prompts.messages.first();
            QCOMPARE(question.title, QString("确认"));
            QCOMPARE(question.text, QString("请选择需要导出的数据集... "));
            QCOMPARE(question.buttonTexts.value(QMessageBox::Yes), QString("导出标样"));
            QCOMPARE(question.buttonTexts.value(QMessageBox::No), QString("导出试样"));
        }
        QCOMPARE(requests.size(), exported < 0 ? 0 : 1);
        if (exported >= 0)
            QCOMPARE(requests.first().first().value<uchar>(), uchar(exported));
        // The export asked for a file and was cancelled: nothing else was shown.
        QCOMPARE(prompts.files.size(), exported < 0 ? 0 : 1);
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
        fill(child->standardTable(), StandardRows);

        child->on_pushButton_6_clicked();

        QCOMPARE(prompts.files.size(), 1);
        const FileRequest &dialog = prompts.files.first();
        QCOMPARE(dialog.kind, FileRequest::Save);
        QCOMPARE(dialog.parent, nullptr);
        QCOMPARE(dialog.caption, QString("保存文件"));
        QCOMPARE(dialog.directory, QString());
        QCOMPARE(dialog.filter, QString("Excel 文件 (*.xlsx)"));
        QCOMPARE(prompts.messages.size(), 2);
        const MessageRequest &done = prompts.messages.last();
        QCOMPARE(done.icon, QMessageBox::Information);
        QCOMPARE(done.parent, nullptr);
        QCOMPARE(done.title, QString("信息"));
        QCOMPARE(done.text, QString("导出成功"));
        QCOMPARE(done.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

        QCOMPARE(
            sheetRows(file, 5, 6),
            Rows({ReadingHeader + QStringList{"<null>"}, StandardRows[0] + QStringList{"<null>"},
                  StandardRows[1] + QStringList{"<null>"}, StandardRows[2] + QStringList{"<null>"},
                  QStringList(6, "<null>")}));
    }

    // A cell without an item is written as empty text; the headers are the table's own,
    // whatever has become of the header items.
    void exportFillsGapsOfTheSampleTable()
    {
        ScriptedPrompts prompts;
        const QString file = path(QStringLiteral("sample.xlsx"));
        prompts.answer(QMessageBox::No);
        prompts.answerFile(file);
        MainWindow window;
        window.show();
        MdiChild *child = childAt(window, 0);
        QTableWidget *sample = child->sampleTable();
        fill(sample, SampleRows);
        delete sample->takeHorizontalHeaderItem(2);

        child->on_pushButton_6_clicked();

        QCOMPARE(messageTitles(prompts), QString("确认|信息"));
        QCOMPARE(sheetRows(file, 3, 6),
                 Rows({{"名称", "测量时间", "测量角度", "温度", "光泽度", "结果"},
                       SampleRows[0].mid(0, 5) + QStringList{""},
                       SampleRows[1]}));
    }

    void cancelledSaveDialogWritesNothing()
    {
        ScriptedPrompts prompts;
        prompts.answer(QMessageBox::Yes);
        MainWindow window;
        window.show();
        MdiChild *child = childAt(window, 0);
        fill(child->standardTable(), StandardRows);
        const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files);

        child->on_pushButton_6_clicked();

        QCOMPARE(prompts.files.size(), 1);
        QCOMPARE(messageTitles(prompts), QString("确认"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), filesBefore);
    }

    void failedExportIsReported()
    {
        ScriptedPrompts prompts;
        const QString file = path(QStringLiteral("missing-folder/standard.xlsx"));
        prompts.answer(QMessageBox::Yes);
        prompts.answerFile(file);
        MainWindow window;
        window.show();
        MdiChild *child = childAt(window, 0);
        fill(child->standardTable(), StandardRows);

        child->on_pushButton_6_clicked();

        QCOMPARE(prompts.messages.size(), 2);
        const MessageRequest &failure = prompts.messages.last();
        QCOMPARE(failure.icon, QMessageBox::Warning);
        QCOMPARE(failure.parent, nullptr);
        QCOMPARE(failure.title, QString("导出失败"));
        QVERIFY2(failure.text.contains(QDir::toNativeSeparators(file)), qPrintable(failure.text));
        Workbook probe;
        probe.saveAs(file);
        QVERIFY2(failure.text.contains(probe.errorString()), qPrintable(failure.text));
        QVERIFY(!QFile::exists(file));
    }

    // The menu's export reaches every window in creation order; each answer exports a table of
    // the active window, whichever window asked.
    void exportTakesTheActiveWindow()
    {
        ScriptedPrompts prompts;
        const QString first = path(QStringLiteral("active-standard.xlsx"));
        const QString second = path(QStringLiteral("active-sample.xlsx"));
        prompts.answer(QMessageBox::Yes);
        prompts.answerFile(first);
        prompts.answer(QMessageBox::No);
        prompts.answerFile(second);
        MainWindow window;
        window.show();
        window.show();
        QVERIFY(QMetaObject::invokeMethod(&window, "newFile"));
        MdiChild *older = childAt(window, 0);
        MdiChild *newer = childAt(window, 1);
        fill(older->standardTable(), StandardRows.mid(0, 1));
        fill(older->sampleTable(), SampleRows.mid(0, 1));
        fill(newer->standardTable(), StandardRows.mid(1, 2));
        fill(newer->sampleTable(), SampleRows);
        area(window)->setActiveSubWindow(area(window)->subWindowList(QMdiArea::CreationOrder)[0]);
        QCOMPARE(window.activeChild(), older);

        emit window.requestMdiChildExport();

        QCOMPARE(messageTitles(prompts), QString("确认|信息|确认|信息"));
        QCOMPARE(sheetRows(first, 3, 5),
                 Rows({ReadingHeader, StandardRows[0], QStringList(5, "<null>")}));
        QCOMPARE(sheetRows(second, 3, 6),
                 Rows({ReadingHeader + QStringList{"结果"},
                       SampleRows[0].mid(0, 5) + QStringList{""}, QStringList(6, "<null>")}));
    }

    void cancelledOpenDialogChangesNothing()
    {
        ScriptedPrompts prompts;
        MainWindow window;
        window.show();
        ImportLog log(window, prompts);

        startImport(childAt(window, 0));

        QCOMPARE(prompts.files.size(), 1);
        const FileRequest &dialog = prompts.files.first();
        QCOMPARE(dialog.kind, FileRequest::Open);
        QCOMPARE(dialog.parent, nullptr);
        QCOMPARE(dialog.caption, QString("选择Excel文件"));
        QCOMPARE(dialog.directory, QString());
        QCOMPARE(dialog.filter, QString("Excel 文件 (*.xlsx)"));
        QCOMPARE(log.questions(), 0);
        QVERIFY(prompts.messages.isEmpty());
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
        QTest::newRow("numbers, up to the top of their range")
            << "numbers.xlsx"
            << QList<FiledRecord>{{"", "dt", "60°", 25, 853},
                                  {"", "dt", "60°", 255, 65535},
                                  {"", "dt", "60°", 25, 862}};
        QTest::newRow("a gap in column A ends the rows")
            << "gap.xlsx"
            << QList<FiledRecord>{{"", "dt", "60°", 25, 862}, {"", "dt", "60°", 26, 863}};
    }
    void importsWhatOpenpyxlWrites()
    {
        QFETCH(QString, file);
        QFETCH(QList<FiledRecord>, records);
        if (!openpyxlAvailable())
            QSKIP("/usr/bin/python3 has no openpyxl; the README's set-up installs it");
        QVERIFY2(makeOpenpyxlFiles(), qPrintable(openpyxlProblem));
        ScriptedPrompts prompts;
        prompts.answerFile(path(file));
        MainWindow window;
        window.show();
        ImportLog log(window, prompts);

        // A single empty window has nothing to lose: the import goes ahead unasked.
        startImport(childAt(window, 0));

        QVERIFY(prompts.messages.isEmpty());
        QCOMPARE(log.records, records);
        QCOMPARE(childAt(window, 0)->readings().standardRows().size(), records.size());
        for (const Reading &reading : childAt(window, 0)->readings().standardRows())
            QCOMPARE(reading.source, ReadingSource::Import);
    }

    // The table is cleared (if the windows agree) and nothing follows.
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
        child->addRecord("VG", "2024/05/17 08:00:00", "60°", 20, 500);
        ImportLog log(window, prompts);

        startImport(child);

        QCOMPARE(log.questions(), 1);
        QVERIFY(log.records.isEmpty());
        QCOMPARE(child->standardTable()->rowCount(), 0);
    }

    // Every window that holds readings is asked before any is cleared; one refusal keeps them
    // all, and windows with nothing in them consent unasked.
    void importAsksEveryWindowFirst_data()
    {
        // One letter a window, oldest first: E empty, Y holds readings and agrees, N refuses.
        QTest::addColumn<QString>("windows");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("imported");
        QTest::newRow("one empty window") << "E" << 0 << true;
        QTest::newRow("one agreeing window") << "Y" << 1 << true;
        QTest::newRow("older agrees, newer empty") << "YE" << 1 << true;
        QTest::newRow("older refuses, newer empty") << "NE" << 1 << false;
        QTest::newRow("older empty, newer refuses") << "EN" << 1 << false;
        QTest::newRow("first agrees, second refuses") << "YN" << 2 << false;
        QTest::newRow("first refuses, second not asked") << "NY" << 1 << false;
        QTest::newRow("both agree") << "YY" << 2 << true;
    }
    void importAsksEveryWindowFirst()
    {
        QFETCH(QString, windows);
        QFETCH(int, questions);
        QFETCH(bool, imported);
        ScriptedPrompts prompts;
        prompts.answerFile(saveRows(QStringLiteral("asked.xlsx"),
                                    {ReadingHeader, StandardRows[1], StandardRows[2]}));
        MainWindow window;
        window.show();
        for (int i = 1; i < windows.size(); ++i)
            QMetaObject::invokeMethod(&window, "newFile");
        QList<Rows> before;
        for (int i = 0; i < windows.size(); ++i) {
            MdiChild *child = childAt(window, i);
            if (windows[i] != u'E')
                child->addRecord("VG", "2024/05/17 08:00:00", "60°", 20, ushort(500 + i));
            before << texts(child->standardTable());
        }
        for (const QChar answer : windows) {
            if (answer != u'E')
                prompts.answer(answer == u'Y' ? QMessageBox::Yes : QMessageBox::No);
        }
        ImportLog log(window, prompts);

        startImport(childAt(window, 0));

        QCOMPARE(log.questions(), questions);
        QCOMPARE(log.records.size(), imported ? 2 : 0);
        for (int i = 0; i < windows.size(); ++i) {
            const Rows shown = texts(childAt(window, i)->standardTable());
            if (imported) {
                QCOMPARE(shown.size(), 2);
                QCOMPARE(shown.at(1).at(4), StandardRows[2].at(4));
            } else {
                QCOMPARE(shown, before.at(i));
            }
        }
        QCOMPARE(window.statusBar()->currentMessage() == QStringLiteral("导入已取消"), !imported);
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
        child->addRecord("VG", "2024/05/17 08:00:00", "60°", 20, 500);
        const Rows before = texts(child->standardTable());
        QSignalSpy records(&window, &MainWindow::requestMdiChildAddRecord);

        startImport(child);

        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.first().text, QString("确定要清除当前数据吗?"));
        QCOMPARE(records.size(), 0);
        QCOMPARE(texts(child->standardTable()), before);
    }

    // Refused before any question: the table that was there stays, and the user is told why.
    void refusedFilesLeaveTheTablesAlone_data()
    {
        QTest::addColumn<QString>("file");
        const QString corrupt = path(QStringLiteral("corrupt.xlsx"));
        writeFile(corrupt, QByteArray(4096, '\x5a'));
        QTest::newRow("corrupt file") << corrupt;
        const QString broken = path(QStringLiteral("broken.xlsx"));
        writeFile(broken, zipPackage(standardParts(worksheet(
                              "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>名称</t></is>"
                              "</row>"))));
        QTest::newRow("broken XML") << broken;
        const QString bomb = path(QStringLiteral("bomb.xlsx"));
        writeZipBomb(bomb, WorkbookLimits().partBytes + (qint64(32) << 20));
        QTest::newRow("zip bomb") << bomb;
        QTest::newRow("short header")
            << saveRows(QStringLiteral("short-header.xlsx"),
                        {{"名称", "测量时间", "测量角度"}, StandardRows[0]});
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
        fill(child->standardTable(), StandardRows);
        ImportLog log(window, prompts);

        startImport(child);

        QCOMPARE(log.questions(), 0);
        QVERIFY(log.records.isEmpty());
        QCOMPARE(texts(child->standardTable()), StandardRows);
        QCOMPARE(prompts.messages.size(), 1);
        const MessageRequest &warning = prompts.messages.first();
        QCOMPARE(warning.icon, QMessageBox::Warning);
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
        prompts.answerFile(file);
        prompts.answer(QMessageBox::Yes);
        MainWindow window;
        window.show();
        window.show();
        MdiChild *child = childAt(window, 0);
        const QList<FiledRecord> readings{{"VG", "2024/05/17 09:03:07", "60°", 25, 862},
                                          {"VG", "2024/05/17 09:03:09", "20°", 0, 0},
                                          {"VG", "2024/05/17 09:03:11", "85°", 255, 65535},
                                          {"VG", "", "", 31, 853}};
        for (const FiledRecord &r : readings)
            child->addRecord(r.name, r.dt, r.angle, r.tempture, r.gloss);
        QCoreApplication::processEvents();
        const Rows standard = texts(child->standardTable());
        const Rows sample = texts(child->sampleTable());
        QCOMPARE(standard.size(), readings.size());
        QCOMPARE(standard.last().at(4), QString("85.3"));

        child->on_pushButton_6_clicked();
        startImport(child);
        QCoreApplication::processEvents();

        QCOMPARE(messageTitles(prompts), QString("确认|信息|确认"));
        QCOMPARE(texts(child->standardTable()), standard);
        QCOMPARE(texts(child->sampleTable()), sample);
    }
};

QTEST_MAIN(TestExcelExchange)
#include "tst_excelexchange.moc"
