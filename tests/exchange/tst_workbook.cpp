/*
 * Checks the workbook reader and writer together with the two helpers they rest on, cell
 * references and text escapes. Written workbooks are read back through Workbook, as raw XML and
 * through openpyxl, while hand-built packages stand in for files from other programs, damaged ones
 * and oversized ones. The data functions supply the rows, and the test function of the same name
 * turns each package into a file and loads it. Failures are checked for their after-effects too:
 * an error text, no leftover cells, and an untouched older file on disk.
 */
#include "exchange/cellreference.h"
#include "exchange/sheettext.h"
#include "exchange/workbook.h"
#include "fulldisk.h"
#include "workbookfixtures.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace fixtures;

// Lets a whole package description travel through a QTest data column and come back out with
// QFETCH.
Q_DECLARE_METATYPE(fixtures::Parts)

namespace {

// Builds one cell with inline text. The text goes in as it is, without XML escaping, which the
// rows that pass entities or ready-made escapes depend on.
QByteArray inlineCell(const QByteArray &ref, const QByteArray &text)
{
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// The text of one part of a package on disk.
QByteArray partOf(const QString &path, const QString &name)
{
    QuaZip zip(path);
    // A missing part and an unreadable zip both give an empty array, so callers test for emptiness
    // before trusting the content.
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(name))
        return {};
    QuaZipFile entry(&zip);
    return entry.open(QIODevice::ReadOnly) ? entry.readAll() : QByteArray();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestWorkbook : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
    // Writes the parts as a zip into the test's folder and returns its path. The counter gives
    // every call its own name, such as fixture1.xlsx and then fixture2.xlsx, so one data row never
    // loads another's file.
    QString packageFile(const Parts &parts)
    {
        const QString file = path(QStringLiteral("fixture%1.xlsx").arg(++fixtureCount));
        writeFile(file, zipPackage(parts));
        return file;
    }
    int fixtureCount = 0;

private slots:
    // Columns count in letters without a zero digit, so the rows sit where the letter count or the
    // leading letter changes: Z is 26, AA is 27, AZ is 52, BA is 53, and AAA is 26 * 26 + 26 + 1 =
    // 703. The last row is the sheet's far corner, where XFD is 24 * 676 + 6 * 26 + 4 = 16384.
    void cellReferences_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("reference");
        QTest::newRow("first cell") << 1 << 1 << "A1";
        QTest::newRow("last single letter") << 7 << 26 << "Z7";
        QTest::newRow("first double letter") << 10 << 27 << "AA10";
        QTest::newRow("AZ") << 3 << 52 << "AZ3";
        QTest::newRow("BA") << 3 << 53 << "BA3";
        QTest::newRow("ZZ then AAA") << 1 << 703 << "AAA1";
        QTest::newRow("last cell of a sheet") << 1048576 << 16384 << "XFD1048576";
    }
    void cellReferences()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, reference);
        QCOMPARE(cellReference(row, column), reference);
        int parsedRow = 0;
        int parsedColumn = 0;
        QVERIFY(parseCellReference(reference, &parsedRow, &parsedColumn));
        QCOMPARE(parsedRow, row);
        QCOMPARE(parsedColumn, column);
        // Lower-case letters are accepted when parsing, although cellReference() writes capitals.
        QVERIFY(parseCellReference(reference.toLower(), &parsedRow, &parsedColumn));
        QCOMPARE(parsedColumn, column);
    }

    void badCellReferences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("letters only") << "AB";
        QTest::newRow("digits only") << "12";
        QTest::newRow("row 0") << "A0";
        QTest::newRow("digits first") << "1A";
        // One past the last row, 1048576; the next entry is one past the last column, since XFE is
        // 16385.
        QTest::newRow("row past the sheet") << "A1048577";
        QTest::newRow("column past the sheet") << "XFE1";
        // This and the next entry are far too large for an int, so a parser that accumulates
        // digits without checking could wrap round to a plausible position.
        QTest::newRow("huge column") << "ZZZZZZZZZZZZ1";
        QTest::newRow("huge row") << "A99999999999999999999";
        QTest::newRow("absolute reference") << "$A$1";
        QTest::newRow("inner blank") << "A 1";
    }
    void badCellReferences()
    {
        QFETCH(QString, text);
        // A value no valid reference can yield, so the checks below prove that a failed parse
        // leaves both outputs untouched rather than setting one of them first.
        int row = -7;
        int column = -7;
        QVERIFY(!parseCellReference(text, &row, &column));
        QCOMPARE(row, -7);
        QCOMPARE(column, -7);
    }

    // Pairs of plain text and its form in the sheet, checked in both directions. Characters that
    // XML cannot carry, or would change, become _xHHHH_ with four hexadecimal digits.
    void sheetTextEscapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("plain") << "Gloss0001"
                               << "Gloss0001";
        QTest::newRow("Chinese") << "不合格"
                                 << "不合格";
        QTest::newRow("tab and line feed stay") << "a\tb\nc"
                                                << "a\tb\nc";
        // Only the carriage return is escaped. An XML parser turns a raw CR LF into a single LF,
        // so the return would otherwise be lost on reading.
        QTest::newRow("carriage return") << "a\r\nb"
                                         << "a_x000D_\nb";
        QTest::newRow("control character") << QString("x") + QChar(1) + "y"
                                           << "x_x0001_y";
        // Left alone, this text would be decoded to the letter A. Escaping its first underscore as
        // _x005F_ makes the decoder give back the seven original characters.
        QTest::newRow("literal escape is protected") << "_x0041_"
                                                     << "_x005F_x0041_";
        QTest::newRow("underscore alone") << "a_b_x"
                                          << "a_b_x";
        // Half a surrogate pair has no valid UTF-8 form, so it is escaped, while the complete pair
        // in the next row passes through unchanged.
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << "_xD800_";
        QTest::newRow("surrogate pair stays") << QString::fromUtf8("😀") << QString::fromUtf8("😀");
    }
    void sheetTextEscapes()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(encodeSheetText(text), encoded);
        QCOMPARE(decodeSheetText(encoded), text);
    }

    // The second column differs from the first only where the file format loses a distinction:
    // integers return as doubles, and a null string returns as an empty one. Everything else has
    // to survive unchanged, outer blanks, line breaks and control characters included.
    void writtenValuesReadBack_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("readBack");
        QTest::newRow("Chinese text") << QVariant("测量角度") << QVariant("测量角度");
        QTest::newRow("empty text is a cell") << QVariant(QString()) << QVariant(QString(""));
        QTest::newRow("outer blanks") << QVariant("  60° ") << QVariant("  60° ");
        QTest::newRow("markup characters") << QVariant("<a & b>\"'") << QVariant("<a & b>\"'");
        QTest::newRow("line breaks") << QVariant("a\r\nb\nc") << QVariant("a\r\nb\nc");
        QTest::newRow("control character")
            << QVariant(QString("a") + QChar(2)) << QVariant(QString("a") + QChar(2));
        QTest::newRow("literal escape") << QVariant("_x0041_") << QVariant("_x0041_");
        QTest::newRow("integer") << QVariant(853) << QVariant(853.0);
        QTest::newRow("fraction") << QVariant(86.25) << QVariant(86.25);
        QTest::newRow("negative") << QVariant(-0.1) << QVariant(-0.1);
        QTest::newRow("boolean") << QVariant(true) << QVariant(true);
        // The type written decides the type read, so text that looks like a number is not
        // converted.
        QTest::newRow("number text stays text") << QVariant("86.2") << QVariant("86.2");
        QTest::newRow("longest text Excel takes")
            << QVariant(QString(32767, u'光')) << QVariant(QString(32767, u'光'));
        // Each written as _x000D_: the limit counts the text, not its escapes.
        QTest::newRow("longest text of escaped characters")
            << QVariant(QString(32767, u'\r')) << QVariant(QString(32767, u'\r'));
    }
    void writtenValuesReadBack()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, readBack);
        Workbook book;
        QVERIFY(book.write(2, 3, value));
        // A second cell further down the sheet. If the tested value broke the markup or shifted
        // the position count, this one would not come back.
        QVERIFY(book.write(10, 27, QStringLiteral("after")));
        const QString file = path(QStringLiteral("value.xlsx"));
        QVERIFY2(book.saveAs(file), qPrintable(book.errorString()));

        const Workbook loaded(file);
        QVERIFY2(loaded.isLoaded(), qPrintable(loaded.errorString()));
        const QVariant cell = loaded.read(2, 3);
        // Types are compared first because QVariant's own comparison can call an int and a double
        // equal, which would hide a change of type.
        QCOMPARE(cell.typeId(), readBack.typeId());
        QCOMPARE(cell, readBack);
        QCOMPARE(loaded.read(10, 27), QVariant("after"));
        // Cells never written read as null, and so does the position 0, 0, which lies outside the
        // sheet because rows and columns start at 1.
        QVERIFY(loaded.read(1, 1).isNull());
        QVERIFY(loaded.read(2, 4).isNull());
        QVERIFY(loaded.read(0, 0).isNull());
    }

    // Rows are written out of order, one cell twice and one cell emptied again by a null QVariant.
    // Positions start at 1 and end at the sheet limits; a write outside them returns false and
    // sets the error text.
    void writeKeepsTheLastValueAndEmptiesOnNull()
    {
        Workbook book;
        QVERIFY(book.write(3, 1, "c"));
        QVERIFY(book.write(1, 1, "a"));
        QVERIFY(book.write(3, 1, "C"));
        QVERIFY(book.write(2, 1, 2));
        QVERIFY(book.write(2, 1, QVariant()));
        QCOMPARE(book.read(1, 1), QVariant("a"));
        QVERIFY(book.read(2, 1).isNull());
        QCOMPARE(book.read(3, 1), QVariant("C"));
        QVERIFY(!book.write(0, 1, "x"));
        QVERIFY(!book.write(1, MaxSheetColumns + 1, "x"));
        QVERIFY(!book.write(MaxSheetRows + 1, 1, "x"));
        QVERIFY(!book.errorString().isEmpty());
    }

    // The parts and markup other programs rely on: a dimension, rows in order with their
    // numbers, cell references, and text as inline strings.
    void writtenSheetLayout()
    {
        // The cells are written last to first, so the order found in the file must come from the
        // writer and not from the calls.
        Workbook book;
        book.write(10, 27, "z");
        book.write(1, 1, "a");
        book.write(1, 2, " b");
        const QString file = path(QStringLiteral("layout.xlsx"));
        QVERIFY(book.saveAs(file));

        for (const char *part : {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                                 "xl/_rels/workbook.xml.rels", "xl/styles.xml"})
            QVERIFY2(!partOf(file, part).isEmpty(), part);
        // Parsed with a plain XML reader instead of Workbook, so a mistake shared by the writer
        // and the reader cannot cancel itself out.
        QXmlStreamReader xml(partOf(file, "xl/worksheets/sheet1.xml"));
        QStringList rows, cells, types;
        QString dimension, preserve;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const auto attributes = xml.attributes();
            if (xml.name() == u"dimension")
                dimension = attributes.value("ref").toString();
            else if (xml.name() == u"row")
                rows << attributes.value("r").toString();
            else if (xml.name() == u"c")
                cells << attributes.value("r").toString(),
                    types << attributes.value("t").toString();
            else if (xml.name() == u"t")
                preserve += attributes.value("xml:space").toString() + u'|';
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // The range spans from the first used row and column to the last ones: row 10 and column
        // 27, which is AA.
        QCOMPARE(dimension, QString("A1:AA10"));
        // Rows 2 to 9 hold nothing and are not written at all.
        QCOMPARE(rows, QStringList({"1", "10"}));
        QCOMPARE(cells, QStringList({"A1", "B1", "AA10"}));
        QCOMPARE(types, QStringList({"inlineStr", "inlineStr", "inlineStr"}));
        // One entry per text element, each closed by a bar. Only " b" has an outer blank, so only
        // the second carries xml:space, without which other programs may drop that blank.
        QCOMPARE(preserve, QString("|preserve||"));
    }

    // A workbook without any cell still has to save as a package that loads.
    void emptyWorkbookSaves()
    {
        Workbook book;
        const QString file = path(QStringLiteral("empty.xlsx"));
        QVERIFY(book.saveAs(file));
        const Workbook loaded(file);
        QVERIFY(loaded.isLoaded());
        QVERIFY(loaded.read(1, 1).isNull());
    }

    void failedSaveSaysWhy()
    {
        Workbook book;
        book.write(1, 1, "x");
        // The folder does not exist, so the system's own reason is expected. The second attempt
        // names an existing folder as the file, where only the presence of a reason is checked.
        QVERIFY(!book.saveAs(path(QStringLiteral("no/such/folder/out.xlsx"))));
        QCOMPARE(book.errorString(), QString("No such file or directory"));
        QVERIFY(!book.saveAs(dir.path()));
        QVERIFY(!book.errorString().isEmpty());
    }

    // The system's reason, and the part being written when it came, reach the user; the
    // workbook saved before stays as it was.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("part");
        // At about 100 bytes a row, 20000 rows need some 2 MB, roughly eight times the 256 KiB
        // disk, so writing fails in the middle of the sheet.
        QTest::newRow("no space left")
            << "full" << 20000 << "无法写入工作簿部件 xl/worksheets/sheet1.xml：";
        // All of it fits the file's buffer; only the final flush fails.
        QTest::newRow("small workbook on a nearly full disk")
            << "nearly full" << 40 << "无法写入工作簿的 zip 目录：";
        // The expected part is empty here: the message is the system's reason alone, with no part
        // of the workbook named.
        QTest::newRow("read-only file system") << "read-only" << 1 << QString();
    }

    void fullDiskKeepsTheOldFile()
    {
        QFETCH(QString, condition);
        QFETCH(int, rows);
        QFETCH(QString, part);
        FullDisk disk(256 * 1024);
        if (!disk.isUsable())
            QSKIP("neither a tmpfs nor a file size limit is available here");
        const QString file = disk.filePath(QStringLiteral("export.xlsx"));
        // The older file is saved while the disk still has room and is writable. Its bytes are
        // kept so that the failed save can be compared with them.
        Workbook small;
        small.write(1, 1, "before");
        QVERIFY2(small.saveAs(file), qPrintable(small.errorString()));
        const QByteArray before = readFile(file);
        QStringList files{"export.xlsx"};
        if (condition == "nearly full") {
            // Leaves 4096 bytes, about what 40 rows of 100 bytes take before the package's other
            // parts are added. The filler file then belongs to the expected folder listing.
            if (!disk.fillLeaving(4096))
                QSKIP("the folder is no file system of its own here");
            files.append("filler");
        }
        if (condition == "read-only" && !disk.makeReadOnly())
            QSKIP("the folder is no file system of its own here");

        // Text that deflate can barely shrink: about 100 bytes a row in the archive.
        Workbook book;
        // The multiply-and-add sequence wraps at 32 bits and starts from a fixed value, so the
        // text looks random to the compressor but is the same on every run. Four cells a row each
        // hold up to eight hexadecimal digits three times over.
        quint32 noise = 1;
        for (int row = 1; row <= rows; ++row) {
            for (int column = 1; column <= 4; ++column) {
                noise = noise * 1664525u + 1013904223u;
                book.write(row, column, QString::number(noise, 16).repeated(3));
            }
        }
        QVERIFY(!book.saveAs(file));
        QCOMPARE(book.errorString(), part + disk.reason());
        QCOMPARE(readFile(file), before);
        // The listing includes hidden files and must match exactly, so a temporary file left
        // behind by the failed save would show up here.
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
    }

    // The first column holds the package, the second maps references to the values they must give,
    // and the third lists references that must read as null.
    void readsWhatSpreadsheetProgramsWrite_data()
    {
        QTest::addColumn<Parts>("parts");
        QTest::addColumn<QVariantMap>("expected");
        QTest::addColumn<QStringList>("empty");

        // A cell holds an index into the shared list, so A1 and D1 both give entry 0. Rich runs
        // are joined, "Glo" and "ss 1" becoming "Gloss 1", while the text inside the phonetic hint
        // must not be appended to the word it explains.
        QTest::newRow("shared strings with rich runs and phonetic hints")
            << standardParts(
                   worksheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                             "<c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" t=\"s\"><v>2</v></c>"
                             "<c r=\"D1\" t=\"s\"><v>0</v></c></row>"),
                   sharedStrings("<si><t>名称</t></si>"
                                 "<si><r><rPr><b/></rPr><t>Glo</t></r>"
                                 "<r><t xml:space=\"preserve\">ss 1</t></r></si>"
                                 "<si><t>漢字</t><rPh sb=\"0\" eb=\"1\"><t>かんじ</t></rPh></si>"))
            << QVariantMap{{"A1", "名称"}, {"B1", "Gloss 1"}, {"C1", "漢字"}, {"D1", "名称"}}
            << QStringList{"E1", "A2"};
        // An empty text element is still a cell with text: C1 reads as an empty string, unlike D1,
        // which is absent and reads as null.
        QTest::newRow("inline strings, plain and in runs")
            << standardParts(worksheet(
                   "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">  "
                   "lead</t></is></c><c r=\"B1\" t=\"inlineStr\"><is><r><t>a</t></r><r><t>b</t>"
                   "</r></is></c><c r=\"C1\" t=\"inlineStr\"><is><t/></is></c></row>"))
            << QVariantMap{{"A1", "  lead"}, {"B1", "ab"}, {"C1", ""}} << QStringList{"D1"};
        // A missing type means a number, just like t="n". The style index on C1 does not alter the
        // value, and exponent notation is understood, so 1E3 gives 1000.
        QTest::newRow("numbers")
            << standardParts(worksheet("<row r=\"1\"><c r=\"A1\"><v>853</v></c>"
                                       "<c r=\"B1\" t=\"n\"><v>86.25</v></c>"
                                       "<c r=\"C1\" s=\"3\"><v>1E3</v></c>"
                                       "<c r=\"D1\"><v>-0.5</v></c></row>"))
            << QVariantMap{{"A1", 853.0}, {"B1", 86.25}, {"C1", 1000.0}, {"D1", -0.5}}
            << QStringList{"E1"};
        QTest::newRow("booleans") << standardParts(
                                         worksheet("<row r=\"1\"><c r=\"A1\" t=\"b\"><v>1</v></c>"
                                                   "<c r=\"B1\" t=\"b\"><v>0</v></c></row>"))
                                  << QVariantMap{{"A1", true}, {"B1", false}} << QStringList{"C1"};
        // Formulas are not calculated. C1 has no stored result and therefore reads as empty, and
        // the error in D1 comes back as its text.
        QTest::newRow("formulas give their cached values")
            << standardParts(worksheet(
                   "<row r=\"1\"><c r=\"A1\"><f>1+1</f><v>2</v></c>"
                   "<c r=\"B1\" t=\"str\"><f>\"a\"&amp;\"b\"</f><v>ab</v></c>"
                   "<c r=\"C1\"><f>A1*2</f></c><c r=\"D1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"
                   "</row>"))
            << QVariantMap{{"A1", 2.0}, {"B1", "ab"}, {"D1", "#DIV/0!"}} << QStringList{"C1"};
        // B1 claims to be a shared string but gives no index. It has to stay empty rather than
        // fall back to entry 0 or fail the load.
        QTest::newRow("styled cells without a value are empty")
            << standardParts(worksheet("<row r=\"1\"><c r=\"A1\" s=\"1\"/><c r=\"B1\" s=\"1\" "
                                       "t=\"s\"/><c r=\"C1\"><v>5</v></c></row>"))
            << QVariantMap{{"C1", 5.0}} << QStringList{"A1", "B1"};
        QTest::newRow("sparse rows and cells")
            << standardParts(worksheet("<row r=\"3\"><c r=\"D3\"><v>4</v></c></row>"
                                       "<row r=\"10\" spans=\"27:27\">" +
                                           inlineCell("AA10", "far") + "</row>",
                                       "D3:AA10"))
            << QVariantMap{{"D3", 4.0}, {"AA10", "far"}}
            << QStringList{"A1", "A3", "D4", "Z10", "AB10"};
        // Without references the position is counted: each cell follows the one before it, and
        // each row starts again at column A.
        QTest::newRow("no r attributes")
            << standardParts(worksheet("<row><c t=\"inlineStr\"><is><t>a</t></is></c><c><v>2</v>"
                                       "</c></row><row><c><v>3</v></c></row>"))
            << QVariantMap{{"A1", "a"}, {"B1", 2.0}, {"A2", 3.0}} << QStringList{"C1", "B2"};
        // A given reference moves the count. After C2 the next cell is D2, and the row after row 2
        // is row 3, starting at A.
        QTest::newRow("r attributes on some cells only")
            << standardParts(worksheet("<row r=\"2\"><c r=\"C2\"><v>1</v></c><c><v>2</v></c>"
                                       "</row><row><c><v>3</v></c></row>"))
            << QVariantMap{{"C2", 1.0}, {"D2", 2.0}, {"A3", 3.0}} << QStringList{"A2", "B2", "A1"};
        // The declared range covers A1 alone, yet C3 must be read, so the dimension is no more
        // than a hint.
        QTest::newRow("wrong dimension")
            << standardParts(worksheet("<row r=\"1\">" + inlineCell("A1", "x") +
                                           "</row>"
                                           "<row r=\"3\">" +
                                           inlineCell("C3", "y") + "</row>",
                                       "A1:A1"))
            << QVariantMap{{"A1", "x"}, {"C3", "y"}} << QStringList{"B2"};
        // Cells are placed by their reference and not by file order, and the later of two entries
        // for A1 wins.
        QTest::newRow("no dimension, rows out of order, one cell twice")
            << standardParts("<worksheet xmlns=\"" + MainNs + "\"><sheetData><row r=\"2\">" +
                             inlineCell("A2", "second") + "</row><row r=\"1\">" +
                             inlineCell("A1", "old") + inlineCell("A1", "first") +
                             "</row></sheetData></worksheet>")
            << QVariantMap{{"A1", "first"}, {"A2", "second"}} << QStringList{"B1"};
        // Elements are recognised by their namespace and local name, so the prefix a program
        // chooses makes no difference.
        QTest::newRow("prefixed namespace")
            << standardParts("<x:worksheet xmlns:x=\"" + MainNs +
                             "\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\" t=\"inlineStr\">"
                             "<x:is><x:t>p</x:t></x:is></x:c></x:row></x:sheetData>"
                             "</x:worksheet>")
            << QVariantMap{{"A1", "p"}} << QStringList{"B1"};
        // Adjacent escapes are decoded one after the other. What decoding yields is not decoded
        // again, so B1 ends as the literal text _x0041_ and not as the letter A.
        QTest::newRow("escaped characters")
            << standardParts(worksheet("<row r=\"1\">" + inlineCell("A1", "a_x000D__x000A_b") +
                                       inlineCell("B1", "_x005F_x0041_") + "</row>"))
            << QVariantMap{{"A1", "a\r\nb"}, {"B1", "_x0041_"}} << QStringList{};
        QTest::newRow("empty sheet")
            << standardParts(worksheet("")) << QVariantMap{} << QStringList{"A1"};
        QTest::newRow("sheet without sheetData")
            << standardParts("<worksheet xmlns=\"" + MainNs + "\"/>") << QVariantMap{}
            << QStringList{"A1"};
    }
    // Loads the package and checks the type before the value, so that a number delivered as text
    // fails with the name of its cell.
    void readsWhatSpreadsheetProgramsWrite()
    {
        QFETCH(Parts, parts);
        QFETCH(QVariantMap, expected);
        QFETCH(QStringList, empty);
        const Workbook book(packageFile(parts));
        QVERIFY2(book.isLoaded(), qPrintable(book.errorString()));
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            int row = 0;
            int column = 0;
            QVERIFY(parseCellReference(it.key(), &row, &column));
            const QVariant cell = book.read(row, column);
            QVERIFY2(cell.typeId() == it.value().typeId(), qPrintable(it.key()));
            QCOMPARE(cell, it.value());
        }
        for (const QString &reference : empty) {
            int row = 0;
            int column = 0;
            QVERIFY(parseCellReference(reference, &row, &column));
            QVERIFY2(book.read(row, column).isNull(), qPrintable(reference));
        }
    }

    // The sheet is the first one the workbook lists, wherever its relationships put it; a file
    // that merely looks like a sheet is never read in its place.
    void findsTheFirstSheetThroughRelationships_data()
    {
        QTest::addColumn<Parts>("parts");
        const QByteArray real = worksheet("<row r=\"1\">" + inlineCell("A1", "real") + "</row>");
        const QByteArray decoy = worksheet("<row r=\"1\">" + inlineCell("A1", "decoy") + "</row>");
        const QByteArray packageLinks =
            relationships(relationship("rId1", "officeDocument", "xl/workbook.xml"));

        // Targets are relative to the folder of the part that owns the relationship, so
        // data/Readings 1.xml means xl/data/Readings 1.xml.
        QTest::newRow("non-standard sheet name")
            << Parts{{"_rels/.rels", packageLinks},
                     {"xl/workbook.xml", workbook({"rId7"})},
                     {"xl/_rels/workbook.xml.rels",
                      relationships(relationship("rId7", "worksheet", "data/Readings 1.xml"))},
                     {"xl/worksheets/sheet1.xml", decoy},
                     {"xl/data/Readings 1.xml", real}};
        // The order in the workbook decides. It names rId2 first, which leads to sheet2.xml,
        // although rId1 comes first among the relationships.
        QTest::newRow("first listed sheet, not the first file")
            << Parts{{"_rels/.rels", packageLinks},
                     {"xl/workbook.xml", workbook({"rId2", "rId1"})},
                     {"xl/_rels/workbook.xml.rels",
                      relationships(relationship("rId1", "worksheet", "worksheets/sheet1.xml") +
                                    relationship("rId2", "worksheet", "worksheets/sheet2.xml"))},
                     {"xl/worksheets/sheet1.xml", decoy},
                     {"xl/worksheets/sheet2.xml", real}};
        // A leading slash starts at the package root. From book/ the dotted target climbs one
        // level and its %20 becomes a blank, which gives sheets/my sheet.xml.
        QTest::newRow("absolute, percent-encoded and dotted targets")
            << Parts{{"_rels/.rels",
                      relationships(relationship("rId1", "officeDocument", "/book/main.xml"))},
                     {"book/main.xml", workbook({"a"})},
                     {"book/_rels/main.xml.rels",
                      relationships(relationship("a", "worksheet", "./../sheets/my%20sheet.xml"))},
                     {"xl/worksheets/sheet1.xml", decoy},
                     {"sheets/my sheet.xml", real}};
        // The kind of relationship tells a chart sheet from a worksheet, so the first entry is
        // skipped even though its target holds readable cells.
        QTest::newRow("chart sheet listed first is passed over")
            << Parts{{"_rels/.rels", packageLinks},
                     {"xl/workbook.xml", workbook({"rId1", "rId2"})},
                     {"xl/_rels/workbook.xml.rels",
                      relationships(relationship("rId1", "chartsheet", "chartsheets/sheet1.xml") +
                                    relationship("rId2", "worksheet", "worksheets/data.xml"))},
                     {"xl/chartsheets/sheet1.xml", decoy},
                     {"xl/worksheets/data.xml", real}};
        // The targets and the stored names differ in case only, and still have to match.
        QTest::newRow("part names in another case")
            << Parts{{"_rels/.rels",
                      relationships(relationship("rId1", "officeDocument", "XL/Workbook.xml"))},
                     {"xl/workbook.xml", workbook({"rId1"})},
                     {"xl/_rels/workbook.xml.rels",
                      relationships(relationship("rId1", "worksheet", "Worksheets/SHEET1.XML"))},
                     {"xl/worksheets/sheet1.xml", real}};
        // There is no package relationship part here, so the workbook must be located through the
        // content type declared for it, in this case the macro-enabled one.
        QTest::newRow("workbook found by its content type") << Parts{
            {"[Content_Types].xml",
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
             "content-types\"><Override PartName=\"/main/book.xml\" ContentType=\""
             "application/vnd.ms-excel.sheet.macroEnabled.main+xml\"/></Types>"},
            {"main/book.xml", workbook({"s"})},
            {"main/_rels/book.xml.rels", relationships(relationship("s", "worksheet", "s.xml"))},
            {"xl/worksheets/sheet1.xml", decoy},
            {"main/s.xml", real}};
    }
    void findsTheFirstSheetThroughRelationships()
    {
        QFETCH(Parts, parts);
        const Workbook book(packageFile(parts));
        QVERIFY2(book.isLoaded(), qPrintable(book.errorString()));
        QCOMPARE(book.read(1, 1), QVariant("real"));
    }

    // Each row is a file that must not load, with optional limits for cells and for bytes in a
    // part. Zero in either column keeps the default limit.
    void refusesDamagedOrHostileFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("cellLimit");
        QTest::addColumn<qint64>("partLimit");
        const QByteArray good = zipPackage(
            standardParts(worksheet("<row r=\"1\">" + inlineCell("A1", "name") + "</row>")));

        QTest::newRow("empty file") << QByteArray("") << 0 << qint64(0);
        QTest::newRow("not a zip")
            << QByteArray("名称,测量时间\nGloss0000,2024\n") << 0 << qint64(0);
        // A zip keeps its directory at the end, so cutting the file in half removes the list of
        // its parts.
        QTest::newRow("truncated zip") << good.left(good.size() / 2) << 0 << qint64(0);
        QTest::newRow("zip of something else")
            << zipPackage({{"readme.txt", "hello"}}) << 0 << qint64(0);
        QTest::newRow("word processing document")
            << zipPackage(
                   {{"_rels/.rels",
                     relationships(relationship("rId1", "officeDocument", "word/document.xml"))},
                    {"word/document.xml", "<w:document xmlns:w=\"urn:w\"><w:body/></w:document>"}})
            << 0 << qint64(0);
        // Keeps just the first three parts, so the workbook points to a sheet that is not in the
        // package.
        QTest::newRow("workbook without its sheet")
            << zipPackage(standardParts({}).mid(0, 3)) << 0 << qint64(0);
        QTest::newRow("broken sheet XML")
            << zipPackage(standardParts(
                   worksheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>x</is></c></row>")))
            << 0 << qint64(0);
        QTest::newRow("sheet cut short")
            << zipPackage(standardParts("<worksheet xmlns=\"" + MainNs +
                                        "\"><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v>"))
            << 0 << qint64(0);
        QTest::newRow("broken shared strings")
            << zipPackage(standardParts(worksheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                                                  "</row>"),
                                        sharedStrings("<si><t>a</si>")))
            << 0 << qint64(0);
        // Ten times ten times ten characters make 1000, well under the cell limit of 32767, so the
        // length check cannot be what refuses this row.
        QTest::newRow("entity expansion")
            << zipPackage(standardParts(
                   "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaaaa\">"
                   "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;"
                   "&b;&b;&b;&b;&b;\">]><worksheet xmlns=\"" +
                   MainNs + "\"><sheetData><row r=\"1\">" + inlineCell("A1", "&c;") +
                   "</row></sheetData></worksheet>"))
            << 0 << qint64(0);
        // The list has a single entry, so index 5 points past its end.
        QTest::newRow("missing shared string")
            << zipPackage(standardParts(worksheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c>"
                                                  "</row>"),
                                        sharedStrings("<si><t>a</t></si>")))
            << 0 << qint64(0);
        QTest::newRow("row beyond the last")
            << zipPackage(standardParts(worksheet("<row r=\"1048577\"><c><v>1</v></c></row>"))) << 0
            << qint64(0);
        QTest::newRow("column beyond the last")
            << zipPackage(standardParts(worksheet("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>")))
            << 0 << qint64(0);
        // XFD is the last column, 16384. The next cell has no reference, so counting on puts it at
        // 16385, which a check of written references alone would not notice.
        QByteArray wideRow = "<row r=\"1\"><c r=\"XFD1\"><v>1</v></c><c><v>2</v></c></row>";
        QTest::newRow("cells running past the last column")
            << zipPackage(standardParts(worksheet(wideRow))) << 0 << qint64(0);
        QTest::newRow("more cells than allowed")
            << zipPackage(standardParts(
                   worksheet("<row><c><v>1</v></c><c><v>2</v></c><c><v>3</v></c></row>")))
            << 2 << qint64(0);
        // The same package that serves as the sound example, refused here because of the 200-byte
        // limit on a part.
        QTest::newRow("part larger than allowed") << good << 0 << qint64(200);
        // One character more than the 32767 that a cell may hold. The next row puts the same
        // length into the shared list, which is read by a different route.
        QTest::newRow("cell longer than Excel allows")
            << zipPackage(standardParts(worksheet(
                   "<row r=\"1\">" + inlineCell("A1", QByteArray(32768, 'x')) + "</row>")))
            << 0 << qint64(0);
        QTest::newRow("shared string longer than Excel allows")
            << zipPackage(
                   standardParts(worksheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"),
                                 sharedStrings("<si><t>" + QByteArray(32768, 'x') + "</t></si>")))
            << 0 << qint64(0);

        // The second argument asks for no compression, so the text appears literally in the
        // archive and can be altered there. The replacement has the same length, which keeps all
        // offsets valid: the XML still parses and only the checksum disagrees.
        QByteArray stored = zipPackage(
            standardParts(worksheet("<row r=\"1\">" + inlineCell("A1", "checksum") + "</row>")), 0);
        stored.replace("checksum", "chexksum");
        QTest::newRow("damaged part, well-formed but with a wrong checksum")
            << stored << 0 << qint64(0);
    }
    void refusesDamagedOrHostileFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, cellLimit);
        QFETCH(qint64, partLimit);
        WorkbookLimits limits;
        if (cellLimit)
            limits.cells = cellLimit;
        if (partLimit)
            limits.partBytes = partLimit;
        const QString file = path(QStringLiteral("hostile.xlsx"));
        QVERIFY(writeFile(file, bytes));

        Workbook book;
        QVERIFY(!book.load(file, limits));
        QVERIFY(!book.isLoaded());
        QVERIFY(!book.errorString().isEmpty());
        // Nothing read before the fault was found may remain visible.
        QVERIFY(book.read(1, 1).isNull());
    }

    void refusesAMissingFile()
    {
        const Workbook book(path(QStringLiteral("nothing-here.xlsx")));
        QVERIFY(!book.isLoaded());
        QVERIFY(!book.errorString().isEmpty());
    }

    // A file that fails to load leaves nothing of what the workbook held before.
    void failedLoadEmptiesTheWorkbook()
    {
        // The first load has to succeed, otherwise the empty cell at the end would prove nothing.
        Workbook book(packageFile(
            standardParts(worksheet("<row r=\"1\">" + inlineCell("A1", "before") + "</row>"))));
        QVERIFY(book.isLoaded());
        QVERIFY(!book.load(path(QStringLiteral("nothing-here.xlsx"))));
        QVERIFY(book.read(1, 1).isNull());
    }

    // Its sheet unpacks to far more than any part may: the read stops at the limit instead of
    // believing the zip's declared size or reading on.
    void zipBombIsRefused()
    {
        const QString file = path(QStringLiteral("bomb.xlsx"));
        // The default limit for a part plus 32 MiB, so the sheet still exceeds it if the default
        // is changed.
        const qint64 unpacked = WorkbookLimits().partBytes + (qint64(32) << 20);
        QVERIFY(writeZipBomb(file, unpacked));
        // Confirms that the fixture is a bomb at all: on disk it takes less than a hundredth of
        // its unpacked size.
        QVERIFY(QFileInfo(file).size() < unpacked / 100);
        const Workbook book(file);
        QVERIFY(!book.isLoaded());
        // The message must be the one about unpacked size, since a load that failed for another
        // reason would not show that the limit works.
        QVERIFY2(book.errorString().contains(QStringLiteral("解压后大于")),
                 qPrintable(book.errorString()));
    }

    // Has an independent library read the written file, and is skipped where that library is not
    // installed. The values cover text, text that looks like numbers, outer blanks, markup
    // characters, real numbers, a boolean and a cell far from the rest.
    void openpyxlReadsWhatWeWrite()
    {
        if (!openpyxlAvailable())
            QSKIP("/usr/bin/python3 has no openpyxl; the README's set-up installs it");
        Workbook book;
        const QStringList header{"名称", "测量时间", "测量角度", "温度", "光泽度", "结果"};
        for (int column = 0; column < header.size(); ++column)
            book.write(1, column + 1, header[column]);
        book.write(2, 1, "Sample0000");
        book.write(2, 2, "2024/05/17 09:03:07");
        book.write(2, 3, "60°");
        book.write(2, 4, "25");
        book.write(2, 5, "86.2");
        book.write(2, 6, "不合格");
        book.write(3, 1, "  blank  ");
        book.write(3, 2, 853);
        book.write(3, 3, 86.25);
        book.write(3, 4, true);
        book.write(3, 5, "<&>");
        book.write(12, 28, "AB12");
        const QString file = path(QStringLiteral("for-openpyxl.xlsx"));
        QVERIFY(book.saveAs(file));

        // Both of openpyxl's readers: the ordinary one checks the whole package.
        const QByteArray script = R"(
import json, sys
from openpyxl import load_workbook
result = {}
for read_only in (False, True):
    wb = load_workbook(sys.argv[1], read_only=read_only)
    ws = wb.worksheets[0]
    cells = {}
    for row in ws.iter_rows():
        for cell in row:
            if cell.value is not None:
                cells[cell.coordinate] = cell.value
    result["read_only" if read_only else "full"] = cells
print(json.dumps(result, ensure_ascii=False))
)";
        QByteArray errors;
        const QByteArray out = runPython(script, {file}, &errors);
        // A null result means the script failed, and its error output then becomes the test's
        // message.
        QVERIFY2(!out.isNull(), errors.constData());
        const QJsonObject result = QJsonDocument::fromJson(out).object();
        for (const QString mode : {"full", "read_only"}) {
            const QVariantMap cells = result.value(mode).toObject().toVariantMap();
            // Six headings, six cells in row 2, five in row 3 and the single AB12 make 18. An
            // exact count also catches cells that should not be there.
            QCOMPARE(cells.size(), 6 + 6 + 5 + 1);
            for (int column = 0; column < header.size(); ++column)
                QCOMPARE(cells.value(cellReference(1, column + 1)).toString(), header[column]);
            QCOMPARE(cells.value("C2").toString(), QString("60°"));
            QCOMPARE(cells.value("E2").toString(), QString("86.2"));
            QCOMPARE(cells.value("F2").toString(), QString("不合格"));
            QCOMPARE(cells.value("A3").toString(), QString("  blank  "));
            QCOMPARE(cells.value("B3").toInt(), 853);
            QCOMPARE(cells.value("C3").toDouble(), 86.25);
            // The type is checked because a boolean written as the number 1 would still convert to
            // true.
            QCOMPARE(cells.value("D3").typeId(), QMetaType::Bool);
            QCOMPARE(cells.value("E3").toString(), QString("<&>"));
            QCOMPARE(cells.value("AB12").toString(), QString("AB12"));
        }
    }
};

// Needs no graphical application, so the tests run without a display.
QTEST_GUILESS_MAIN(TestWorkbook)
#include "tst_workbook.moc"
