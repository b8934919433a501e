#include "exchange/documentformat.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

DocumentRow row(std::initializer_list<const char *> texts)
{
    DocumentRow cells;
    for (const char *text : texts) {
        if (text)
            cells << QString::fromUtf8(text);
        else
            cells << DocumentCell();
    }
    return cells;
}

// Readings as a window holds them after two plain readings, the second made the reference,
// and two samples; the texts carry everything a cell can hold.
DocumentContent sampleContent()
{
    DocumentContent content;
    content.plainCount = 2;
    content.standardCount = 0;
    content.sampleCount = 2;
    content.referenceRow = 1;
    content.standardGloss = 862;
    content.standard.columns = 5;
    content.standard.rows << row({"Gloss0000", "2024/05/17 09:03:07", "60°", "25", "85.0"})
                          << row({"Gloss0001", "a, \"quoted\", b", "line one\nline two",
                                  "tab\there", "86.2"});
    content.sample.columns = 6;
    content.sample.rows << row({"Gloss0001", "a, \"quoted\", b", "line one\nline two", "tab\there",
                                "86.2", nullptr})
                        << row({"Sample0000", "光泽度 合格", "back\\slash \\N", "\r\n", "86.4",
                                "合格"})
                        << row({"", " spaces ", "\\", "", "86.7", "不合格"});
    // Both plain readings, at the plain counts they were filed at.
    content.chart << DocumentPoint{0, 85} << DocumentPoint{1, 86};
    return content;
}

QByteArray documentBytes(const DocumentContent &content = sampleContent())
{
    return encodeDocument(content).toUtf8();
}

// The document of sampleContent() with its line `index` (counted from 0) replaced.
QByteArray withLine(int index, const QByteArray &line)
{
    QList<QByteArray> lines = documentBytes().split('\n');
    lines[index] = line;
    return lines.join('\n');
}

QByteArray withContent(const std::function<void(DocumentContent &)> &change)
{
    DocumentContent content = sampleContent();
    change(content);
    return documentBytes(content);
}

// A file of any length made up as it is read: a head, then a pattern over and over. Counts
// what it hands out, so a test can tell how much of a huge file was read.
class GeneratedInput : public QIODevice
{
public:
    GeneratedInput(const QByteArray &head, const QByteArray &pattern, qint64 total)
        : head(head), pattern(pattern), total(total)
    {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return true; }
    qint64 handedOut() const { return position; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        qint64 given = 0;
        while (given < maxSize && position < total) {
            const QByteArray &source = position < head.size() ? head : pattern;
            const qint64 offset =
                position < head.size() ? position : (position - head.size()) % pattern.size();
            const qint64 piece =
                std::min({maxSize - given, total - position, qint64(source.size()) - offset});
            std::memcpy(data + given, source.constData() + offset, size_t(piece));
            given += piece;
            position += piece;
        }
        return given;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray head;
    const QByteArray pattern;
    const qint64 total;
    qint64 position = 0;
};

QString line(int number, const QString &reason)
{
    return QString("第 %1 行：%2").arg(number).arg(reason);
}

const QString NotADocument = "不是 Velmora 文档";
const QString EndsEarly = "文档在此行之前就结束了";

} // namespace

Q_DECLARE_METATYPE(DocumentContent)

class TestDocument : public QObject
{
    Q_OBJECT

private slots:
    void encodingIsReadableText()
    {
        DocumentContent content;
        content.plainCount = 1;
        content.referenceRow = 0;
        content.standardGloss = 862;
        content.standard.columns = 5;
        content.standard.rows << row({"Gloss0000", "2024/05/17 09:03:07", "60°", "25", "86.2"});
        content.sample.columns = 6;
        content.sample.rows << row(
            {"Gloss0000", "2024/05/17 09:03:07", "60°", "25", "86.2", nullptr});
        content.chart << DocumentPoint{0, 86};

        QCOMPARE(encodeDocument(content),
                 QString::fromUtf8("Velmora document\t1\n"
                                   "counters\t1\t0\t0\n"
                                   "reference\t0\n"
                                   "standardGloss\t862\n"
                                   "standard\t5\t1\n"
                                   "Gloss0000\t2024/05/17 09:03:07\t60°\t25\t86.2\n"
                                   "sample\t6\t1\n"
                                   "Gloss0000\t2024/05/17 09:03:07\t60°\t25\t86.2\t\\N\n"
                                   "chart\t1\n"
                                   "0\t86\n"));
    }

    void roundTrip_data()
    {
        QTest::addColumn<DocumentContent>("content");
        QTest::newRow("empty window") << [] {
            DocumentContent content;
            content.standard.columns = 5;
            content.sample.columns = 6;
            return content;
        }();
        QTest::newRow("readings with awkward texts") << sampleContent();
        QTest::newRow("numbers at their limits") << [] {
            // A new table keeps the last reference gloss; the counters add up modulo 65536.
            DocumentContent content = sampleContent();
            content.plainCount = 65535;
            content.standardCount = 3;
            content.sample.rows.clear();
            content.sampleCount = 0;
            content.referenceRow = -1;
            content.standardGloss = -2147483647 - 1;
            content.chart << DocumentPoint{65535, 6553};
            return content;
        }();
        QTest::newRow("cells at their longest") << [] {
            DocumentContent content = sampleContent();
            content.standard.rows[0][1] = QString(32767, u'光');
            content.sample.rows[2][2] = QString(32767, u'\\');
            return content;
        }();
    }

    void roundTrip()
    {
        QFETCH(DocumentContent, content);
        const DecodedDocument decoded = decodeDocument(encodeDocument(content));
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        QVERIFY(decoded.content == content);
    }

    void acceptedVariants_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray crLf = documentBytes();
        crLf.replace("\n", "\r\n");
        QTest::newRow("CR LF line ends") << crLf;
        QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + documentBytes();
        QTest::newRow("no line end after the last line") << documentBytes().chopped(1);
    }

    void acceptedVariants()
    {
        QFETCH(QByteArray, bytes);
        const DecodedDocument decoded = decodeDocument(bytes);
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        QVERIFY(decoded.content == sampleContent());
    }

    // Each crafted document with the reason it is refused for.
    void refusedDocuments_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");

        const QByteArray good = documentBytes();
        QTest::newRow("empty file") << QByteArray() << NotADocument;
        QTest::newRow("only a line end") << QByteArray("\n") << NotADocument;
        QTest::newRow("foreign text") << QByteArray("name,gloss\nA,86.2\n") << NotADocument;
        QTest::newRow("NUL bytes") << QByteArray(4096, '\0') << NotADocument;
        QTest::newRow("zip archive") << QByteArray("PK\x03\x04 not a document") << NotADocument;
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        QTest::newRow("UTF-16") << QByteArray(utf16(encodeDocument(sampleContent())))
                                << NotADocument;
        QTest::newRow("longer magic") << withLine(0, "Velmora documents\t1") << NotADocument;

        // The header.
        QTest::newRow("header with an extra field") << withLine(0, "Velmora document\t1\tcounters")
                                                    << line(1, "文档头应有 2 个字段，而不是 3 个");
        QByteArray crOnly = good;
        crOnly.replace('\n', '\r');
        QTest::newRow("CR-only line ends")
            << crOnly << line(1, "行中有单独的回车符（CR）：文档的行须以换行符（LF 或 CR LF）结束");
        QTest::newRow("version missing")
            << withLine(0, "Velmora document") << line(1, "文档头缺少版本号");
        QTest::newRow("version empty")
            << withLine(0, "Velmora document\t") << line(1, "文档头缺少版本号");
        QTest::newRow("later version")
            << withLine(0, "Velmora document\t2") << line(1, "不支持文档版本“2”");
        QTest::newRow("header not UTF-8")
            << withLine(0, "Velmora document\t\xFF") << line(1, "不是有效的 UTF-8 文本");

        // Records out of place or out of range.
        QTest::newRow("cut after the header")
            << good.left(good.indexOf('\n') + 1) << line(2, EndsEarly);
        QTest::newRow("counters missing")
            << withLine(1, "reference\t1") << line(2, "此处应为“counters”");
        QTest::newRow("counter too big")
            << withLine(1, "counters\t65536\t0\t0") << line(2, "“65536”不是 0 到 65535 之间的整数");
        QTest::newRow("counter not a number")
            << withLine(1, "counters\tx\t0\t0") << line(2, "“x”不是 0 到 65535 之间的整数");
        QTest::newRow("counter padded")
            << withLine(1, "counters\t 2\t0\t2") << line(2, "“ 2”不是 0 到 65535 之间的整数");
        QTest::newRow("counter short")
            << withLine(1, "counters\t1\t2") << line(2, "“counters”应有 3 个值，而不是 2 个");
        QTest::newRow("reference below -1")
            << withLine(2, "reference\t-2") << line(3, "“-2”不是 -1 到 2147483647 之间的整数");
        QTest::newRow("table of 1000 columns")
            << withLine(4, "standard\t1000\t2") << line(5, "“standard”表应有 5 列，而不是 1000 列");
        QTest::newRow("sample table of five columns")
            << withLine(7, "sample\t5\t3") << line(8, "“sample”表应有 6 列，而不是 5 列");
        QTest::newRow("rows beyond the limit")
            << withLine(4, "standard\t5\t2000000000")
            << line(5, "“standard”表有 2000000000 行，超过 1048576 行的上限");
        QTest::newRow("chart beyond the limit")
            << withLine(11, "chart\t1048577")
            << line(12, "图表有 1048577 个点，超过 1048576 个的上限");

        // Rows and cells.
        QTest::newRow("row with a missing cell")
            << withLine(5, "Gloss0000\t2024/05/17 09:03:07\t60°\t25")
            << line(6, "此行有 4 个单元格，而表格有 5 列");
        QTest::newRow("row of 1000 cells")
            << withLine(5, QByteArray(999, '\t')) << line(6, "此行有 1000 个单元格，而表格有 5 列");
        QTest::newRow("broken escape") << withLine(5, "Gloss0000\t\\x\t60°\t25\t85.0")
                                       << line(6, "第 2 个单元格的反斜杠转义无效");
        QTest::newRow("backslash at the end") << withLine(5, "Gloss0000\tx\t60°\t25\t85.0\\")
                                              << line(6, "第 5 个单元格的反斜杠转义无效");
        QTest::newRow("cell beyond the limit")
            << withLine(5, QByteArray(32768, 'x') + "\tx\t60°\t25\t85.0")
            << line(6, "第 1 个单元格长于 32767 个字符的上限");
        QTest::newRow("line beyond the limit")
            << withLine(5, QByteArray(1 << 20, 'x') + "\tx\t60°\t25\t85.0")
            << line(6, "此行长于 1048576 字节的上限");
        QTest::newRow("raw carriage return in a cell")
            << withLine(5, "Gloss0000\tx\r\t60°\t25\t85.0")
            << line(6, "行中有单独的回车符（CR）：文档的行须以换行符（LF 或 CR LF）结束");
        const QList<QPair<const char *, QByteArray>> brokenUtf8{
            {"stray continuation byte", "\x80"},
            {"overlong slash", "\xC0\xAF"},
            {"encoded surrogate", "\xED\xA0\x80"},
            {"sequence cut by the tab", "\xE5\x85"},
            {"beyond U+10FFFF", "\xF4\x90\x80\x80"}};
        for (const auto &[name, bytes] : brokenUtf8)
            QTest::newRow(name) << withLine(5, "Gloss0000\t" + bytes + "\t60°\t25\t85.0")
                                << line(6, "不是有效的 UTF-8 文本");
        QTest::newRow("sequence cut by the line end")
            << withLine(5, "Gloss0000\tx\t60°\t25\t85.0\xE5\x85")
            << line(6, "不是有效的 UTF-8 文本");

        // The document's own length.
        QTest::newRow("more rows announced than written")
            << withLine(4, "standard\t5\t3") << line(8, "此行有 3 个单元格，而表格有 5 列");
        QTest::newRow("fewer rows announced than written")
            << withLine(4, "standard\t5\t1") << line(7, "此处应为“sample”");
        QTest::newRow("rows cut off")
            << good.split('\n').mid(0, 10).join('\n') << line(11, EndsEarly);
        QTest::newRow("chart missing")
            << good.split('\n').mid(0, 11).join('\n') << line(12, EndsEarly);
        QTest::newRow("chart point too big")
            << withLine(12, "65536\t86") << line(13, "“65536”不是 0 到 65535 之间的整数");
        QTest::newRow("chart point without value")
            << withLine(13, "1") << line(14, "图表点应有键和值两个字段");
        QTest::newRow("text after the end") << good + "extra\n"
                                            << line(15, "文档结束后还有多余的文本");
        QTest::newRow("empty line after the end") << good + "\n"
                                                  << line(15, "文档结束后还有多余的文本");

        // Parts that contradict each other, which no window ever writes.
        QTest::newRow("counters below the rows they name")
            << withContent([](DocumentContent &content) { content.plainCount = 0; })
            << "计数器（counters）与标样表不符：标样表有 2 行，普通计数 0 与标样计数 0 "
               "之和却不等于它";
        QTest::newRow("counters above the rows")
            << withContent([](DocumentContent &content) { content.standardCount = 5; })
            << "计数器（counters）与标样表不符：标样表有 2 行，普通计数 2 与标样计数 5 "
               "之和却不等于它";
        QTest::newRow("sample counter below the samples")
            << withContent([](DocumentContent &content) { content.sampleCount = 0; })
            << "计数器（counters）与试样表不符：试样表有 2 个试样，试样计数却是 0";
        QTest::newRow("sample counter without samples")
            << withContent([](DocumentContent &content) {
                   content.sample.rows.resize(1);
                   content.sampleCount = 3;
               })
            << "计数器（counters）与试样表不符：试样表有 0 个试样，试样计数却是 3";
        QTest::newRow("reference outside the table")
            << withLine(2, "reference\t2") << "参考行（reference）2 不在标样表的 2 行之内";
        QTest::newRow("sample rows without a reference")
            << withLine(2, "reference\t-1") << "试样表（sample）有 3 行，但文档没有参考行";
        QTest::newRow("reference gloss other than the reference row's")
            << withLine(3, "standardGloss\t500")
            << "参考光泽度（standardGloss）50.0 与参考行的光泽度“86.2”不符";
        QTest::newRow("reference gloss beyond any number")
            << withContent([](DocumentContent &content) { content.sample.rows[0][4] = "6e82"; })
            << "参考光泽度（standardGloss）86.2 与参考行的光泽度“6e82”不符";
        QTest::newRow("reference gloss not a number")
            << withContent([](DocumentContent &content) { content.sample.rows[0][4] = "nan"; })
            << "参考光泽度（standardGloss）86.2 与参考行的光泽度“nan”不符";
        QTest::newRow("reference row without gloss")
            << withContent([](DocumentContent &content) { content.sample.rows[0][4].reset(); })
            << "试样表（sample）的参考行没有光泽度";
    }

    void refusedDocuments()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const DecodedDocument decoded = decodeDocument(bytes);
        QCOMPARE(decoded.error, reason);
        QVERIFY(decoded.content == DocumentContent());
        QVERIFY(decoded.bytesRead <= bytes.size());
    }

    // Huge inputs are refused having read and held no more than the limit they break.
    void largeInputsAreRefusedEarly_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("fileLimit");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<qint64>("readBound");

        const qint64 megabyte = 1 << 20;
        const qint64 fileLimit = DocumentLimits().fileBytes;
        const QByteArray header = documentBytes().split('\n').mid(0, 4).join('\n') + '\n';
        QTest::newRow("200 MB on one line, not a document")
            << QByteArray() << QByteArray("A") << 200 * megabyte << fileLimit << NotADocument
            << megabyte + 2;
        QTest::newRow("200 MB on one line after the magic")
            << QByteArray("Velmora document\t1") << QByteArray("1") << 200 * megabyte << fileLimit
            << line(1, "此行长于 1048576 字节的上限") << megabyte + 2;
        const QByteArray wideRow = QByteArray(999, '\t') + '\n';
        QTest::newRow("20 MB of 1000-column rows")
            << header + "standard\t1000\t20000\n"
            << wideRow << 20 * megabyte << fileLimit
            << line(5, "“standard”表应有 5 列，而不是 1000 列") << qint64(header.size()) + 22;
        QTest::newRow("20 MB of 1000-cell rows under a five-column header")
            << header + "standard\t5\t20000\n"
            << wideRow << 20 * megabyte << fileLimit
            << line(6, "此行有 1000 个单元格，而表格有 5 列")
            << qint64(header.size()) + 19 + wideRow.size();
        QTest::newRow("a 50 MB cell")
            << header + "standard\t5\t2\nGloss0000\t" << QByteArray("x") << 50 * megabyte
            << fileLimit << line(6, "此行长于 1048576 字节的上限")
            << qint64(header.size()) + 16 + megabyte + 2;
        const QByteArray longRow = QByteArray(30000, 'x') + "\tx\tx\tx\tx\n";
        QTest::newRow("rows beyond the file limit")
            << header + "standard\t5\t1048576\n"
            << longRow << 8 * megabyte << 2 * megabyte << QString("文件长于 2097152 字节的上限")
            << 2 * megabyte + longRow.size();
    }

    void largeInputsAreRefusedEarly()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, pattern);
        QFETCH(qint64, total);
        QFETCH(qint64, fileLimit);
        QFETCH(QString, reason);
        QFETCH(qint64, readBound);
        GeneratedInput input(head, pattern, total);
        DocumentLimits limits;
        limits.fileBytes = fileLimit;

        const DecodedDocument decoded = readDocument(input, limits);
        QCOMPARE(decoded.error, reason);
        QVERIFY2(decoded.bytesRead <= readBound, qPrintable(QString::number(decoded.bytesRead)));
        QVERIFY(decoded.longestLine <= limits.lineBytes + 2);
        // The device itself read ahead by at most its buffer.
        QVERIFY2(input.handedOut() <= readBound + 64 * 1024,
                 qPrintable(QString::number(input.handedOut())));
    }

    void oversizedFileIsRefusedUnread()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("huge.txt");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(documentBytes()) > 0);
            // Sparse: the test asks for no disk space.
            QVERIFY(file.resize(300 << 20));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const DecodedDocument decoded = readDocument(file);
        QCOMPARE(decoded.error, QString("文件有 314572800 字节，超过 268435456 字节的上限"));
        QCOMPARE(decoded.bytesRead, 0);
        QCOMPARE(file.pos(), 0);
    }
};

QTEST_MAIN(TestDocument)
#include "tst_document.moc"
